// Renders the five shipment papers (customs declaration, packing list,
// commercial invoice, shipment note, delivery note) to PNG pages for a
// shipment of one page, one of 40 lines over several pages and a new one
// without lines or terms, into the folder given as argument (default
// screenshots/shipments). The lines and the header are bound as the
// shipment editor binds them. Not a test; run it with
// QT_QPA_PLATFORM=offscreen.
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "demopapers.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace sl;

namespace {

const char *const kPapers[] = {"outbgd", "outzsd", "outfp", "outdetail", "outfhd"};

void companyLogo(Database &db)
{
    QImage logo(240, 220, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(10, 10, 200, 200);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 72, QFont::Bold));
    p.drawText(QRect(10, 10, 200, 200), Qt::AlignCenter, QStringLiteral("晟"));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db.exec(QStringLiteral("update company set pic=:p1"), {{"p1", png}});
}

// Every page of template `name` over shipment `no`, as the editor prints it.
void renderPaper(const QString &out, const QString &name, const QString &no, const QString &tag)
{
    Dataset *lines = frdm->AQoutdetail;
    lines->close();
    lines->setSql(QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"));
    lines->setParam(QStringLiteral("p1"), no);
    lines->open();
    Dataset *header = frdm->AQoutlist;
    header->close();
    header->setSql(QStringLiteral("select * from outlist where intno=:p1"));
    header->setParam(QStringLiteral("p1"), no);
    header->open();
    rpt::Document doc;
    rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
    rpt::previewTemplate(name, {{QStringLiteral("RMDBDataSet1"), lines},
                                {QStringLiteral("RMDBDataSet2"), header},
                                {QStringLiteral("RMDBDataSet3"), frdm->ATcompany}});
    rpt::setPreviewPresenter({});
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString file = QStringLiteral("%1/%2-%3-p%4.png").arg(out, name, tag).arg(p + 1);
        rpt::renderPage(doc, p, 110).save(file);
        std::printf("%s\n", qPrintable(file));
    }
    lines->close();
    header->close();
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setFont(songti(13));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/shipments");
    QDir().mkpath(out);
    QTemporaryDir home;
    setProgramFolder(home.path());

    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    fillDemoData(db, DemoSizes{200, 5, 8, 5});
    test::fillDemoCompany(db);
    companyLogo(db);
    dm.ATcompany->open();
    dm.applySettings(true);
    session().opno = QStringLiteral("999");
    rpt::installFactoryTemplates();

    const QString onePage = test::makeDemoShipment(db, 6);
    const QString forty = test::makeDemoShipment(db, 40, 3);
    const QString empty = test::makeEmptyShipment(db);
    for (const char *name : kPapers) {
        renderPaper(out, QLatin1String(name), onePage, QStringLiteral("6"));
        renderPaper(out, QLatin1String(name), forty, QStringLiteral("40"));
        renderPaper(out, QLatin1String(name), empty, QStringLiteral("empty"));
    }
    return 0;
}
