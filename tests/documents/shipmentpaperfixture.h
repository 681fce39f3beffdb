#pragma once
// A program folder with the factory templates and a database with the
// company's letterhead, where a shipment's papers print as the shipment
// editor prints them (its datasets bound through the editor's own binding).
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demopapers.h"
#include "documents/documenteditor.h"
#include "report/layout.h"
#include "report/previewwindow.h"
#include "report/reportapi.h"
#include "report/templatestore.h"
#include "support/scriptedmessages.h"
#include "support/testfolder.h"

#include <QDebug>
#include <memory>

namespace sl::test {

struct ShipmentPaperFixture {
    TestFolder folder;
    ScriptedMessages msgs;
    std::unique_ptr<Tfrdm> dm;

    ShipmentPaperFixture()
    {
        session() = Session();
        dm = std::make_unique<Tfrdm>();
        frdm = dm.get();
        dm->connectDatabase();
        fillDemoCompany(db());
        dm->ATcompany->open();
        dm->applySettings(true);
        rpt::installFactoryTemplates();
    }
    ~ShipmentPaperFixture()
    {
        dm->AQoutdetail->close();
        dm->AQoutlist->close();
        dm.reset();
        frdm = nullptr;
        session() = Session();
    }
    Database &db() { return *dm->ADOCon; }

    QList<rpt::Binding> bind(const QString &shipment)
    {
        Dataset *lines = dm->AQoutdetail;
        lines->close();
        lines->setSql(QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"));
        lines->setParam(QStringLiteral("p1"), shipment);
        lines->open();
        Dataset *header = dm->AQoutlist;
        header->close();
        header->setSql(QStringLiteral("select * from outlist where intno=:p1"));
        header->setParam(QStringLiteral("p1"), shipment);
        header->open();
        return documents::paperBindings(lines, header);
    }

    // The paper as the preview would show it.
    rpt::Document print(const QString &name, const QString &shipment)
    {
        rpt::Document doc;
        rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
        const bool shown = rpt::previewTemplate(name, bind(shipment));
        rpt::setPreviewPresenter({});
        if (!shown) qWarning() << "not shown:" << name << msgs.texts();
        return doc;
    }
};

} // namespace sl::test
