// Filling lines in the three document editors. The code box fills the blank
// line "新增行" made, wherever the lines' order shows it (orders are sorted by
// supplier, so a blank line comes first), and so does "选取历史价" after
// "新增行". A shipment line refilled with other goods by any path no longer
// names the order line it came from, so posting it settles nothing there.
// Posting a shipment that carries more than an order line has open asks
// first. A price entered by any path is kept as the price format shows it,
// and the amount is that price times the quantity.
#include "catalogue/kcsp.h"
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/bjdetail.h"
#include "documents/orders.h"
#include "documents/outdetail.h"
#include "documents/pricecalctab.h"
#include "documents/plandetail.h"
#include "documents/settlement.h"
#include "documents/shipments.h"

#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>

using namespace sl;
using namespace sl::documents;
using sl::test::DocumentFixture;
using sl::test::PartnerFixture;

namespace {

const QString kCustomer = QStringLiteral("000012");
const QString kNumber = QStringLiteral("2403000001");
const QString kOrderA = QStringLiteral("2403050001");
const QString kOrderB = QStringLiteral("2403050002");

enum class Editor { Quotation, Order, Shipment };

QString lineTable(Editor e)
{
    return e == Editor::Quotation ? QStringLiteral("bjdetail") : e == Editor::Order ? QStringLiteral("plandetail")
                                                                                     : QStringLiteral("outdetail");
}

// A document of each kind with two filled lines of two suppliers, the one
// of the later supplier first.
void addDocument(DocumentFixture &f, Editor e)
{
    const QList<sl::test::TestLine> lines{{.spmc = "积木", .spintno = "0000000001", .pvid = "000002"},
                                          {.spmc = "小车", .spintno = "0000000002", .pvid = "000001"}};
    if (e == Editor::Quotation) {
        f.addQuotation(kNumber, kCustomer, {});
        for (const auto &l : lines) f.addLine(kNumber, l);
    } else if (e == Editor::Order) {
        f.addOrder(kNumber, kCustomer, lines);
    } else {
        f.addShipment(kNumber, kCustomer, lines);
    }
    // The test lines do not carry their supplier into quotations and shipments.
    f.exec(QStringLiteral("update %1 set pvid='000002' where spmc='积木'").arg(lineTable(e)));
    f.exec(QStringLiteral("update %1 set pvid='000001' where spmc='小车'").arg(lineTable(e)));
}

DocumentEditorBase *openEditor(Editor e, const QString &number = kNumber)
{
    Session &s = session();
    s.docflag = QStringLiteral("F");
    DocumentEditorBase *w = nullptr;
    if (e == Editor::Quotation) {
        s.curbjintno = number;
        w = new Tfrbjdetail;
    } else if (e == Editor::Order) {
        s.curplanintno = number;
        w = new Tfrplandetail;
    } else {
        s.curoutintno = number;
        w = new Tfroutdetail;
    }
    w->show();
    return w;
}

// The focus arrives in the code box, as after "新增行" or a click into it.
void focusCodeBox(DocumentEditorBase *e)
{
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(e->codeEdit(), &in);
}

// Shows the lines newest first, as another sort order would.
void showNewestFirst(DocumentEditorBase *e, Editor kind)
{
    Dataset *ds = e->lines();
    const QString current = ds->asString(QStringLiteral("intno"));
    ds->close();
    ds->setSql(QStringLiteral("select * from %1 where mainintno=:p1 order by intno desc").arg(lineTable(kind)));
    ds->setParam(QStringLiteral("p1"), kNumber);
    ds->open();
    ds->locate(QStringLiteral("intno"), current);
}

QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

int tabOf(DocumentEditorBase *e, const QString &caption)
{
    for (int i = 0; i < e->tabs()->count(); ++i)
        if (e->tabs()->tabText(i) == caption) return i;
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(Editor)

class TestLineFilling : public sl::test::DocumentTest {
    Q_OBJECT

    Database &db() { return *frdm->ADOCon; }

    void fillOffice()
    {
        f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1);
        f->addSupplier(QStringLiteral("000001"), QStringLiteral("P1"), QStringLiteral("澄海玩具厂"));
        f->addSupplier(QStringLiteral("000002"), QStringLiteral("P2"), QStringLiteral("汕头玩具厂"));
        f->addProduct(QStringLiteral("0000000001"), QStringLiteral("G1"), QStringLiteral("积木"));
        f->addProduct(QStringLiteral("0000000002"), QStringLiteral("G2"), QStringLiteral("小车"));
        f->addProduct(QStringLiteral("0000000009"), QStringLiteral("G9"), QStringLiteral("飞机"), QStringLiteral("6901234567892"));
    }

private slots:
    void codeFillsTheAddedLine_data();
    void codeFillsTheAddedLine();
    void historyPriceFillsTheAddedLine();
    void refilledShipmentLineLeavesItsOrder_data();
    void refilledShipmentLineLeavesItsOrder();
    void postingAsksBeforeOverDelivering();
    void pricesKeptAsShown_data();
    void pricesKeptAsShown();
};

void TestLineFilling::codeFillsTheAddedLine_data()
{
    QTest::addColumn<Editor>("editor");
    QTest::addColumn<bool>("newestFirst"); // the lines shown newest first
    QTest::addColumn<bool>("filledCurrent"); // a filled line clicked before the code box
    QTest::addColumn<QString>("code");
    for (auto [name, e] : {std::pair{"quotation", Editor::Quotation}, {"order", Editor::Order},
                           {"shipment", Editor::Shipment}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: by number").arg(name))) << e << false << false << "G9";
        QTest::newRow(qPrintable(QStringLiteral("%1: newest first").arg(name))) << e << true << false << "G9";
        QTest::newRow(qPrintable(QStringLiteral("%1: a filled line clicked").arg(name))) << e << false << true << "G9";
        QTest::newRow(qPrintable(QStringLiteral("%1: barcode, newest first").arg(name)))
            << e << true << true << "6901234567892";
    }
}

void TestLineFilling::codeFillsTheAddedLine()
{
    QFETCH(Editor, editor);
    QFETCH(bool, newestFirst);
    QFETCH(bool, filledCurrent);
    QFETCH(QString, code);
    fillOffice();
    addDocument(*f, editor);
    QPointer<DocumentEditorBase> e = openEditor(editor);
    e->addLineClick();
    if (newestFirst) showNewestFirst(e, editor);
    if (filledCurrent) QVERIFY(e->lines()->locate(QStringLiteral("spmc"), QStringLiteral("积木")));
    focusCodeBox(e);
    e->codeEdit()->setText(code);
    e->codeEntered();
    QCOMPARE(f->lineColumn(lineTable(editor), kNumber, QStringLiteral("spmc")), (QStringList{"积木", "小车", "飞机"}));
    QCOMPARE(e->lines()->asString(QStringLiteral("spmc")), QStringLiteral("飞机"));

    // Without a blank line the code box keeps to the newest line, as before.
    focusCodeBox(e);
    e->codeEdit()->setText(QStringLiteral("G2"));
    e->codeEntered();
    QCOMPARE(f->lineColumn(lineTable(editor), kNumber, QStringLiteral("spmc")), (QStringList{"积木", "小车", "小车"}));
    e->close();
}

void TestLineFilling::historyPriceFillsTheAddedLine()
{
    fillOffice();
    addDocument(*f, Editor::Order);
    f->addHistory(QStringLiteral("0000000009"), kCustomer, QStringLiteral("G9"), QStringLiteral("HH"),
                  QStringLiteral("历史品"), 9.5);
    QPointer<DocumentEditorBase> e = openEditor(Editor::Order);
    e->addLineClick();
    focusCodeBox(e);
    const int history = tabOf(e, QStringLiteral("客户历史报价"));
    QVERIFY(history > 0);
    e->tabs()->setCurrentIndex(history);
    e->findChild<QPushButton *>(QStringLiteral("ButtonTakeHistory"))->click();
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kNumber, QStringLiteral("spmc")),
             (QStringList{"积木", "小车", "历史品"}));
    e->close();
}

void TestLineFilling::refilledShipmentLineLeavesItsOrder_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"code", "barcode", "history price", "history number", "catalogue pick",
                             "import into the open shipment"})
        QTest::newRow(path) << path;
}

// Two orders; the shipment's only line came from order A and is refilled
// with other goods. Posting then leaves both orders as they were.
void TestLineFilling::refilledShipmentLineLeavesItsOrder()
{
    QFETCH(QString, path);
    fillOffice();
    f->addOrder(kOrderA, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .ss = 10}}, true);
    f->addOrder(kOrderB, kCustomer, {{.spmc = "小车", .spintno = "0000000002", .ss = 7}}, true);
    const QString lineA = f->lineColumn(QStringLiteral("plandetail"), kOrderA, QStringLiteral("intno")).first();
    f->addShipment(kNumber, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .ss = 3, .planintno = lineA}});
    const QString older = QStringLiteral("2403000009");
    f->addShipment(older, kCustomer, {{.spmc = "旧货", .spintno = "0000000002", .ss = 2, .planintno = lineA}}, true);
    f->exec(QStringLiteral("update outlist set cancel=true where intno=:p1"), {{"p1", older}});
    // A history row of the line's own sample: the history tab shows only those.
    f->addHistory(QStringLiteral("0000000001"), kCustomer, QStringLiteral("G9"), QStringLiteral("HH"),
                  QStringLiteral("历史品"), 9.5);

    QPointer<DocumentEditorBase> e = openEditor(Editor::Shipment);
    const QString line = e->lines()->asString(QStringLiteral("intno"));
    if (path == QLatin1String("code") || path == QLatin1String("barcode")) {
        focusCodeBox(e);
        e->codeEdit()->setText(path == QLatin1String("code") ? QStringLiteral("G9") : QStringLiteral("6901234567892"));
        e->codeEntered();
    } else if (path == QLatin1String("history price")) {
        e->tabs()->setCurrentIndex(tabOf(e, QStringLiteral("客户历史报价")));
        e->findChild<QPushButton *>(QStringLiteral("ButtonTakeHistory"))->click();
    } else if (path == QLatin1String("history number")) {
        QCOMPARE(copyLinesFromShipmentNumber(db(), kNumber, older), std::nullopt);
    } else if (path == QLatin1String("catalogue pick")) {
        e->pickSamples();
        f->flush();
        QVERIFY(TFrkcsp::instance());
        TFrkcsp::instance()->pickClick();
        f->flush();
    } else {
        QCOMPARE(importOrderIntoShipment(db(), kOrderB, kNumber, line), std::nullopt);
    }
    QVERIFY(e->lines()->active());
    e->close();
    f->flush();
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), kNumber, QStringLiteral("planintno")), QStringList{""});

    QCOMPARE(postShipment(db(), kNumber), std::nullopt);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrderA, QStringLiteral("css")), QStringList{"10"});
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrderB, QStringLiteral("css")), QStringList{"7"});
}

// 60 of 100 cartons shipped; the copy proposes 40, the clerk types 100 again.
void TestLineFilling::postingAsksBeforeOverDelivering()
{
    fillOffice();
    f->addOrder(kOrderA, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .sl_s = 12, .ss = 100}}, true);
    const QString lineA = f->lineColumn(QStringLiteral("plandetail"), kOrderA, QStringLiteral("intno")).first();
    const QString first = QStringLiteral("2403000008");
    f->addShipment(first, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .sl_s = 12, .ss = 60, .planintno = lineA}});
    QCOMPARE(postShipment(db(), first), std::nullopt);
    f->addShipment(kNumber, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .sl_s = 12, .ss = 100, .planintno = lineA}});

    QPointer<DocumentEditorBase> e = openEditor(Editor::Shipment);
    auto *shipment = qobject_cast<Tfroutdetail *>(e.data());
    QVERIFY(shipment);
    // Sure to post; not beyond the order.
    f->msgs.answer(MsgResult::Ok);
    f->msgs.answer(MsgResult::Cancel);
    shipment->postClick();
    QVERIFY(f->msgs.last().startsWith(kOverDeliveryQuestion));
    QVERIFY2(f->msgs.last().contains(QStringLiteral("积木")), qPrintable(f->msgs.last()));
    QVERIFY(!readShipment(db(), kNumber).posted);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrderA, QStringLiteral("css")), QStringList{"40"});
    // Going on anyway: the order line has nothing left.
    f->msgs.answer(MsgResult::Ok);
    f->msgs.answer(MsgResult::Ok);
    shipment->postClick();
    f->flush();
    QVERIFY(readShipment(db(), kNumber).posted);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrderA, QStringLiteral("css")), QStringList{"0"});
    QCOMPARE(f->msgs.unusedAnswers(), 0);
}

void TestLineFilling::pricesKeptAsShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("amount");
    // The line: 12 pieces; a sample and the history: 24 pieces a carton.
    QTest::newRow("typed") << "typed" << 1.8 << 21.6;
    QTest::newRow("calculator 选取报价") << "calculator" << 1.44 << 17.28;
    QTest::newRow("history price") << "history price" << 1.8 << 43.2;
    QTest::newRow("code") << "code" << 1.8 << 43.2;
    QTest::newRow("catalogue pick") << "catalogue pick" << 1.8 << 43.2;
    QTest::newRow("history number") << "history number" << 1.8 << 21.6;
    QTest::newRow("copy into an order") << "copy into an order" << 1.8 << 21.6;
}

// Prices shown with two decimals; every source offers 1.797 (the calculator
// its own 1.438). After "刷新" the line keeps the price it shows, and the
// amount is that price times the quantity.
void TestLineFilling::pricesKeptAsShown()
{
    QFETCH(QString, path);
    QFETCH(double, dj);
    QFETCH(double, amount);
    fillOffice();
    f->exec(QStringLiteral("update product set dj=1.797"));
    f->exec(QStringLiteral("update config set priceformat='0.00'"));
    frdm->applySettings(false);
    f->addQuotation(kNumber, kCustomer, {{.spmc = "积木", .spintno = "0000000001", .dj = 1.5}});
    const QString older = QStringLiteral("2403000009");
    f->addQuotation(older, kCustomer, {{.spmc = "旧货", .spintno = "0000000002", .dj = 1.797}}, true);
    f->addHistory(QStringLiteral("0000000001"), kCustomer, QStringLiteral("G1"), QStringLiteral("HH"),
                  QStringLiteral("历史品"), 1.797);
    // What the calculator needs: a factory price and a volume.
    f->exec(QStringLiteral("update bjdetail set dj_j=10, sptj=0.0707814, l=0, w=0, h=0 where mainintno=:p1"),
            {{"p1", kNumber}});

    QPointer<DocumentEditorBase> e = openEditor(Editor::Quotation);
    auto *quotation = qobject_cast<Tfrbjdetail *>(e.data());
    QString table = QStringLiteral("bjdetail");
    QString number = kNumber;
    if (path == QLatin1String("typed")) {
        Dataset *ds = e->lines();
        ds->edit();
        ds->setText(QStringLiteral("dj"), QStringLiteral("1.797"));
        ds->post();
    } else if (path == QLatin1String("calculator")) {
        edit(e, "Edit17")->setText(QStringLiteral("USD"));
        edit(e, "Edit10")->setText(QStringLiteral("7.60"));
        e->tabs()->setCurrentIndex(1);
        QCOMPARE(quotation->calculator()->box(QStringLiteral("espdjw"))->text(), QStringLiteral("1.438"));
        f->msgs.answer(MsgResult::Ok);
        quotation->calculator()->findChild<QPushButton *>(QStringLiteral("ButtonTakePrice"))->click();
    } else if (path == QLatin1String("history price")) {
        e->tabs()->setCurrentIndex(tabOf(e, QStringLiteral("客户历史报价")));
        e->findChild<QPushButton *>(QStringLiteral("ButtonTakeHistory"))->click();
    } else if (path == QLatin1String("code")) {
        e->codeEdit()->setText(QStringLiteral("G9"));
        e->codeEntered();
    } else if (path == QLatin1String("catalogue pick")) {
        e->pickSamples();
        f->flush();
        QVERIFY(TFrkcsp::instance());
        TFrkcsp::instance()->pickClick();
        f->flush();
    } else if (path == QLatin1String("history number")) {
        QCOMPARE(copyLinesFromQuotationNumber(db(), kNumber, older), std::nullopt);
        e->refreshLines();
    } else {
        QuotationHeader h;
        h.custintno = kCustomer;
        number = copyQuotationToOrder(db(), older, h, QDate(2024, 3, 5));
        table = QStringLiteral("plandetail");
        recomputeOrder(db(), number);
    }
    if (table == QLatin1String("bjdetail")) e->recompute();
    e->close();
    f->flush();
    QCOMPARE(f->scalar(QStringLiteral("select dj from %1 where mainintno=:p1").arg(table), {{"p1", number}}).toDouble(), dj);
    QCOMPARE(f->scalar(QStringLiteral("select amount from %1 where mainintno=:p1").arg(table), {{"p1", number}}).toDouble(),
             amount);
}

QTEST_MAIN(TestLineFilling)
#include "test_linefilling.moc"
