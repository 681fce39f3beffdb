// Every factory template printed over a demo office by the window that
// prints it, through that window's own print action: the quotation editor,
// the order editor and its two sheets, the shipment editor and the posted
// shipment view, the catalogue's quick prints and the two partner lists. A
// paper that shows a field name or expression in brackets, or that the
// preview refuses because a dataset it reads was not handed over, fails.
// The company row and the settings start closed: each print opens what it
// reads. The delivery note has no print button; it is laid out with the
// shipment editor's own print datasets.
#include "catalogue/catalogue.h"
#include "catalogue/kcsp.h"
#include "data/demodata.h"
#include "demoorder.h"
#include "demoquotation.h"
#include "demoshipment.h"
#include "documentfixture.h"
#include "documents/bjdetail.h"
#include "documents/foutdetail.h"
#include "documents/outdetail.h"
#include "documents/plandetail.h"
#include "documents/plandetail2.h"
#include "paperchecks.h"
#include "partners/customer.h"
#include "partners/partners.h"
#include "partners/provider.h"
#include "report/previewwindow.h"
#include "report/reportapi.h"
#include "report/templatestore.h"

#include <QDir>
#include <QFileInfo>

using namespace sl;
using namespace sl::documents;
using sl::test::DocumentFixture;

namespace {

// The shipment editor with its print datasets in reach.
class ShipmentEditor : public Tfroutdetail {
public:
    using DocumentEditorBase::reportBindings;
};

// How each template is printed: the window and the action that prints it.
struct PrintPath {
    const char *window;
    const char *action;
};

const QHash<QString, PrintPath> &printPaths()
{
    static const QHash<QString, PrintPath> paths = {
        {"bjdetail", {"quotation", "ToolButtonPrint0"}},       {"bjdetail1", {"quotation", "ToolButtonPrint1"}},
        {"bjdetail2", {"quotation", "ToolButtonPrint2"}},      {"bjdetail3", {"quotation", "ToolButtonPrint3"}},
        {"bjdetail4", {"quotation", "ActionPrintPictures"}},   {"bjdetailen1", {"quotation", "ActionPrintEnglish1"}},
        {"bjdetailen2", {"quotation", "ActionPrintEnglish2"}}, {"plandetail", {"order", "ToolButtonPrint"}},
        {"plandetail1", {"order", "ToolButtonPrintStock"}},    {"plandetail4", {"order", "ActionPrintPictures"}},
        {"plandetail2", {"customer sheet", ""}},               {"plandetail3", {"supplier sheet", ""}},
        {"outbgd", {"shipment", "ToolButtonPrintCustoms"}},    {"outzsd", {"shipment", "ToolButtonPrintPacking"}},
        {"outfp", {"shipment", "ToolButtonPrintInvoice"}},     {"outdetail", {"posted shipment", "ToolButtonPrintShipment"}},
        {"outfhd", {"shipment datasets", ""}},                 {"kcsp", {"catalogue", "ActionInternalQuote"}},
        {"kcsp2", {"catalogue", "ActionCustomerQuote"}},       {"kcsppic", {"catalogue", "ActionBrowsePictures"}},
        {"kcsppics", {"catalogue", "ActionPictureSet"}},       {"customer", {"customers", "ToolButtonPrint"}},
        {"provider", {"suppliers", "ToolButtonPrint"}},
    };
    return paths;
}

// Printed text that is template code rather than data.
QStringList codeOnPaper(const rpt::Document &doc)
{
    static const QRegularExpression code(QStringLiteral("\\[[^\\[\\]]*\\]|RMDBDataSet"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &line : test::printedLines(doc))
        if (code.match(line).hasMatch()) out << line;
    return out;
}

} // namespace

class TestFactoryPapers : public sl::test::DocumentTest {
    Q_OBJECT
private slots:
    void everyTemplatePrintsData_data();
    void everyTemplatePrintsData();
};

void TestFactoryPapers::everyTemplatePrintsData_data()
{
    QTest::addColumn<QString>("name");
    const QString factory = qEnvironmentVariable("SLTRADES_SOURCE_DIR") + QStringLiteral("/report0");
    const QStringList files = QDir(factory).entryList({QStringLiteral("*.rmf")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(factory));
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestFactoryPapers::everyTemplatePrintsData()
{
    QFETCH(QString, name);
    // Papers of windows outside the documents' editors, printed over their
    // own data by their own tests.
    static const QHash<QString, const char *> elsewhere = {
        {"label100x150", "test_labelprint"}, {"label2a4", "test_labelprint"}, {"label4a4", "test_labelprint"},
        {"loadplan", "test_loadwindow"},     {"salesanalysis", "test_analysiswindow"},
    };
    if (elsewhere.contains(name)) QSKIP(qPrintable(QStringLiteral("printed by %1").arg(QLatin1String(elsewhere.value(name)))));
    QVERIFY2(printPaths().contains(name), qPrintable(QStringLiteral("no window prints %1").arg(name)));
    const PrintPath path = printPaths().value(name);
    const QString window = QLatin1String(path.window);
    const QString action = QLatin1String(path.action);

    // A demo office with a quotation, an order with marks and notes in the
    // settings, and a shipment of the same customer.
    Database &db = *frdm->ADOCon;
    fillDemoData(db, DemoSizes{12, 3, 3, 1});
    test::setDemoMarks(db, QString(), QString());
    const QString customer = db.scalar(QStringLiteral("select intno from customer order by intno")).toString();
    const QString quotation = test::makeDemoQuotation(db, customer, 4);
    const QString order = test::makeDemoOrder(db, 4);
    const QString shipment = test::makeDemoShipment(db, customer, 4);
    rpt::installFactoryTemplates();
    frdm->ATcompany->close();
    frdm->Atconfig->close();

    rpt::Document doc;
    bool shown = false;
    rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) {
        doc = w.document();
        shown = true;
    });
    auto trigger = [&](QAction *a) {
        QVERIFY2(a, qPrintable(action));
        a->trigger();
    };
    if (window == QLatin1String("quotation")) {
        session().docflag = QStringLiteral("F");
        session().curbjintno = quotation;
        auto *e = new Tfrbjdetail;
        e->show();
        trigger(e->toolAction(action));
    } else if (window == QLatin1String("order") || window.endsWith(QLatin1String("sheet"))) {
        session().docflag = QStringLiteral("F");
        session().curplanintno = order;
        auto *e = new Tfrplandetail;
        e->show();
        if (window == QLatin1String("order")) {
            trigger(e->toolAction(action));
        } else {
            e->lines()->first();
            if (window.startsWith(QLatin1String("customer"))) e->openCustomerSheet();
            else e->openSupplierSheet();
            auto *sheet = qobject_cast<OrderSheet *>(e->sheet());
            QVERIFY(sheet);
            sheet->printClick();
        }
    } else if (window == QLatin1String("shipment") || window == QLatin1String("shipment datasets")) {
        session().docflag = QStringLiteral("F");
        session().curoutintno = shipment;
        auto *e = new ShipmentEditor;
        e->show();
        if (action.isEmpty()) rpt::previewTemplate(name, e->reportBindings(), e);
        else trigger(e->toolAction(action));
    } else if (window == QLatin1String("posted shipment")) {
        session().docflag = QStringLiteral("F");
        session().curoutintno = shipment;
        auto *v = new Tfrfoutdetail;
        v->show();
        trigger(v->toolAction(action));
    } else if (window == QLatin1String("catalogue")) {
        session().opno = QStringLiteral("999");
        TFrkcsp *w = openCatalogue(nullptr, callmode::Menu);
        f->flush();
        w->markAllListed();
        trigger(w->menuAction(action));
    } else if (window == QLatin1String("customers")) {
        trigger(openCustomerList(nullptr)->action(action));
    } else {
        trigger(openSupplierList(nullptr)->action(action));
    }
    rpt::setPreviewPresenter({});

    QVERIFY2(shown, qPrintable(f->msgs.texts().join(QStringLiteral(" | "))));
    QVERIFY(doc.pageCount() >= 1);
    QCOMPARE(codeOnPaper(doc), QStringList());
}

QTEST_MAIN(TestFactoryPapers)
#include "test_factorypapers.moc"
