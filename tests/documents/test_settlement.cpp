// Posting shipments and reversing them on a real database: an order line of
// 10 cartons of 12 shipped in two shipments, with reversals and order
// recomputes in between; what the posting writes into the lines and the
// customer history, carton numbers typed into the lines kept; refusals and
// failures half-way that leave every table as it was; two programs posting
// or reversing the same shipment at once, of which exactly one succeeds; and
// order lines taken into a shipment by order number; a partly shipped order
// copied into a new shipment and the over-delivery a posting asks about;
// cartons typed over in a posted shipment.
#include "data/appconfig.h"
#include "data/errors.h"
#include "documentfixture.h"
#include "documents/orders.h"
#include "documents/settlement.h"
#include "support/enginefaults.h"

#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace doc = sl::documents;
using sl::test::TestLine;

namespace {

const QString kCustomer = QStringLiteral("000012");
const QString kOrder = QStringLiteral("2403050001");
const QString kFirst = QStringLiteral("2403000001");  // 6 cartons
const QString kSecond = QStringLiteral("2403000002"); // 4 cartons
const QString kBeyond = QStringLiteral("2403000003"); // 12 cartons: more than ordered
const QString kImported = QStringLiteral("2403000004"); // 6 cartons, naming no order line

struct OrderLineState {
    double css = 0, csl = 0;
    bool cancel = false;
    QString djh;
};

} // namespace

Q_DECLARE_METATYPE(OrderLineState)

class TestSettlement : public sl::test::DocumentTest {
    Q_OBJECT

    sl::Database &db() { return *sl::frdm->ADOCon; }

    // An order line of 10 cartons of 12 pieces and the shipments that take
    // from it. Returns the order line's number.
    QString orderAndShipments()
    {
        f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
        f->addProduct(QStringLiteral("0000000005"), QStringLiteral("A-5"), QStringLiteral("积木"));
        f->addOrder(kOrder, kCustomer, {});
        const QString line =
            f->addOrderLine(kOrder, {.spmc = "积木", .spintno = "0000000005", .sl_s = 12, .ss = 10});
        for (auto [number, cartons, plan] : {std::tuple{kFirst, 6.0, line}, {kSecond, 4.0, line},
                                             {kBeyond, 12.0, line}, {kImported, 6.0, QString()}})
            f->addShipment(number, kCustomer,
                           {{.spmc = "积木", .spintno = "0000000005", .sl_s = 12, .ss = cartons, .planintno = plan}});
        return line;
    }

    OrderLineState orderLine(const QString &intno)
    {
        const sl::ResultSet rs = db().query(QStringLiteral("select css, csl, cancel, djh from plandetail where intno=:p1"),
                                            {{QStringLiteral("p1"), intno}});
        return {rs.rows[0].value(0).toDouble(), rs.rows[0].value(1).toDouble(), rs.rows[0].value(2).toBool(),
                rs.rows[0].value(3).toString()};
    }

private slots:
    void settlingAnOrderLine_data();
    void settlingAnOrderLine();
    void postingWritesLinesAndHistory();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failureHalfwayChangesNothing_data();
    void failureHalfwayChangesNothing();
    void twoProgramsAtOnce_data();
    void twoProgramsAtOnce();
    void orderLinesByNumber();
    void partlyShippedOrder();
    void cartonsTypedInAPostedShipment();
    void orderNumberRefusals_data();
    void orderNumberRefusals();
};

void TestSettlement::settlingAnOrderLine_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<OrderLineState>("expected");
    QTest::addColumn<QString>("secondHeader"); // pass/cancel of the second shipment

    const OrderLineState open{10, 120, false, QString()};
    const OrderLineState afterFirst{4, 48, false, QString()};
    const OrderLineState shipped{0, 0, true, doc::kShippedMark};
    const OrderLineState reopened{4, 48, false, QStringLiteral(" ")};
    QTest::newRow("nothing posted") << QStringList{} << open << "00";
    QTest::newRow("first posted") << QStringList{"post 1"} << afterFirst << "00";
    QTest::newRow("both posted: shipped") << QStringList{"post 1", "post 2"} << shipped << "10";
    QTest::newRow("second reversed: reopened") << QStringList{"post 1", "post 2", "cancel 2"} << reopened << "11";
    QTest::newRow("recompute after the first") << QStringList{"post 1", "recompute"} << afterFirst << "00";
    QTest::newRow("recompute in between") << QStringList{"post 1", "recompute", "post 2"} << shipped << "10";
    QTest::newRow("recompute after the reversal")
        << QStringList{"post 1", "post 2", "cancel 2", "recompute"} << reopened << "11";
    QTest::newRow("posted view recompute after both")
        << QStringList{"post 1", "post 2", "posted recompute"} << shipped << "10";
    // Never below zero, and the reversal gives back only what was ordered.
    QTest::newRow("shipped beyond the order") << QStringList{"post 1", "post 3"} << shipped << "00";
    QTest::newRow("beyond, then reversed")
        << QStringList{"post 1", "post 3", "cancel 3"} << OrderLineState{4, 48, false, QStringLiteral(" ")} << "00";
    // Lines brought in by the order side's import name no order line.
    QTest::newRow("imported lines settle nothing") << QStringList{"post 4"} << open << "00";
}

void TestSettlement::settlingAnOrderLine()
{
    QFETCH(QStringList, steps);
    QFETCH(OrderLineState, expected);
    QFETCH(QString, secondHeader);
    const QString line = orderAndShipments();
    const QStringList shipments{kFirst, kSecond, kBeyond, kImported};
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, -2);
        const QString number = shipments.value(step.section(' ', -1).toInt() - 1);
        if (step == QLatin1String("recompute")) doc::recomputeOrder(db(), kOrder);
        else if (step == QLatin1String("posted recompute")) doc::recomputePostedOrder(db(), kOrder);
        else if (verb == QLatin1String("post")) QCOMPARE(doc::postShipment(db(), number), std::nullopt);
        else QCOMPARE(doc::cancelShipment(db(), number), std::nullopt);
    }
    const OrderLineState got = orderLine(line);
    QCOMPARE(got.css, expected.css);
    QCOMPARE(got.csl, expected.csl);
    QCOMPARE(got.cancel, expected.cancel);
    QCOMPARE(got.djh, expected.djh);
    const doc::StoredShipment second = doc::readShipment(db(), kSecond);
    QCOMPARE(QString("%1%2").arg(int(second.posted)).arg(int(second.cancelled)), secondHeader);
    QCOMPARE(f->count(QStringLiteral("select count(*) from outdetail where mainintno=:p1 and cancel=true"), {{"p1", kSecond}}),
             second.cancelled ? 1 : 0);
    // A reversal leaves the shipment posted: it stays in the posted view.
    if (steps.contains(QStringLiteral("post 1"))) QVERIFY(doc::readShipment(db(), kFirst).posted);
}

void TestSettlement::postingWritesLinesAndHistory()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addProduct(QStringLiteral("0000000005"), QStringLiteral("A-5"), QStringLiteral("积木"));
    f->addShipment(kFirst, kCustomer,
                   {{.spmc = "积木", .spintno = "0000000005", .dj = 2.25, .ss = 3, .djh = "C-01"},
                    {.spmc = "小车", .ss = 2},
                    {.spmc = ""}});
    // Another shipment's blank line is being filled meanwhile.
    f->addShipment(kSecond, kCustomer, {{.spmc = "积木", .spintno = "0000000005", .dj = 2.75}, {.spmc = ""}});
    f->exec(QStringLiteral("update outlist set djh='H-9' where intno=:p1"), {{"p1", kFirst}});

    QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);
    QVERIFY(doc::readShipment(db(), kFirst).posted);
    const auto lines = [&](const QString &number, const char *c) {
        return f->lineColumn(QStringLiteral("outdetail"), number, QLatin1String(c));
    };
    QCOMPARE(lines(kFirst, "spmc"), (QStringList{"积木", "小车"}));
    QCOMPARE(lines(kSecond, "spmc"), (QStringList{"积木", ""}));
    // Typed carton numbers stay; the header's fills the others.
    QCOMPARE(lines(kFirst, "djh"), (QStringList{"C-01", "H-9"}));
    QCOMPARE(lines(kFirst, "billname"), (QStringList{"出货单", "出货单"}));
    QCOMPARE(lines(kFirst, "billtype"), (QStringList{"01", "01"}));
    QCOMPARE(lines(kFirst, "custname"), (QStringList{"Toys Inc", "Toys Inc"}));
    QVERIFY(lines(kFirst, "billdate").value(0).startsWith("2024-03-05"));
    QCOMPARE(f->count(QStringLiteral("select count(*) from outdetail where mainintno=:p1 and pass=true"), {{"p1", kFirst}}), 2);

    // A sample never quoted to the customer: a new history row with the
    // shipped terms and the catalogue's product size.
    const auto history = [&](const char *c) {
        return f->column(QStringLiteral("select %1 from cproduct where intno=:p1 order by intno1").arg(QLatin1String(c)),
                         {{"p1", kCustomer}});
    };
    QCOMPARE(history("spintno"), QStringList{"0000000005"});
    QCOMPARE(history("intno1"), QStringList{"0000000001"});
    QCOMPARE(history("dj").value(0).toDouble(), 2.25);
    QCOMPARE(history("l1").value(0).toDouble(), 20.0);
    // Currency, rate, unit and counting unit are the quotation's to write.
    QCOMPARE(history("hbzl"), QStringList{QString()});

    // Posting the same sample again overwrites that row.
    QCOMPARE(doc::postShipment(db(), kSecond), std::nullopt);
    QCOMPARE(history("spintno"), QStringList{"0000000005"});
    QCOMPARE(history("dj").value(0).toDouble(), 2.75);
    QCOMPARE(lines(kSecond, "spmc"), QStringList{"积木"});
    // No carton number anywhere: the lines keep theirs empty.
    QVERIFY(lines(kSecond, "djh").value(0).trimmed().isEmpty());
}

void TestSettlement::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("message");
    QTest::newRow("posting twice") << "post" << kCustomer << true << false << doc::kShipmentAlreadyPosted;
    QTest::newRow("posting a reversed one") << "post" << kCustomer << true << true << doc::kShipmentAlreadyPosted;
    QTest::newRow("no customer") << "post" << "  " << false << false << doc::kShipmentNoCustomer;
    QTest::newRow("unknown customer") << "post" << "000099" << false << false << doc::kShipmentCustomerMissing;
    QTest::newRow("reversing twice") << "cancel" << kCustomer << true << true << doc::kShipmentAlreadyCancelled;
    QTest::newRow("reversing, unknown customer") << "cancel" << "000099" << true << false
                                                 << doc::kShipmentCancelNoCustomer;
    QTest::newRow("voiding a standing posting") << "void" << kCustomer << true << false
                                                << doc::kShipmentVoidNeedsCancel;
}

void TestSettlement::refusalsChangeNothing()
{
    QFETCH(QString, routine);
    QFETCH(QString, customer);
    QFETCH(bool, posted);
    QFETCH(bool, cancelled);
    QFETCH(QString, message);
    const QString line = orderAndShipments();
    Q_UNUSED(line);
    f->exec(QStringLiteral("update outlist set custintno=:c, pass=:p, cancel=:x where intno=:k"),
            {{"c", customer}, {"p", posted}, {"x", cancelled}, {"k", kFirst}});
    f->addShipmentLine(kFirst, {.spmc = ""});
    const QString before = f->snapshot();
    std::optional<QString> refusal;
    if (routine == "post") refusal = doc::postShipment(db(), kFirst);
    else if (routine == "cancel") refusal = doc::cancelShipment(db(), kFirst);
    else refusal = doc::voidPostedShipment(db(), kFirst);
    QCOMPARE(refusal, std::optional<QString>(message));
    QCOMPARE(f->snapshot(), before);
}

void TestSettlement::failureHalfwayChangesNothing_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::newRow("posting: order line refused") << "post" << "plandetail" << "UPDATE";
    QTest::newRow("posting: history row refused") << "post" << "cproduct" << "UPDATE";
    QTest::newRow("posting: blank line kept") << "post" << "outdetail" << "DELETE";
    QTest::newRow("reversal: order line refused") << "cancel" << "plandetail" << "UPDATE";
    QTest::newRow("reversal: lines refused") << "cancel" << "outdetail" << "UPDATE";
}

void TestSettlement::failureHalfwayChangesNothing()
{
    QFETCH(QString, routine);
    QFETCH(QString, table);
    QFETCH(QString, event);
    orderAndShipments();
    f->addShipmentLine(kSecond, {.spmc = ""});
    QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);
    sl::test::refuseWrites(db(), table, event, QStringLiteral("磁盘已满"));
    const QString before = f->snapshot();
    bool failed = false;
    try {
        if (routine == "post") doc::postShipment(db(), kSecond);
        else doc::cancelShipment(db(), kFirst);
    } catch (const sl::Error &e) {
        failed = e.message().contains(QStringLiteral("磁盘已满"));
    }
    QVERIFY(failed);
    QCOMPARE(f->snapshot(), before);
}

void TestSettlement::twoProgramsAtOnce_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<OrderLineState>("expected");
    QTest::newRow("posting") << "post" << doc::kShipmentAlreadyPosted << OrderLineState{4, 48, false, QString()};
    QTest::newRow("reversing") << "cancel" << doc::kShipmentAlreadyCancelled
                               << OrderLineState{10, 120, false, QString()};
}

void TestSettlement::twoProgramsAtOnce()
{
    QFETCH(QString, routine);
    QFETCH(QString, refusal);
    QFETCH(OrderLineState, expected);
    const QString line = orderAndShipments();
    if (routine == "cancel") QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);

    // Two programs, each doing it as soon as the same moment has come.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLTRADES_HOME"), f->folder.path());
    const QString at = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    QProcess programs[2];
    for (QProcess &p : programs) {
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-machine"), routine, kFirst, at});
    }
    QStringList answers;
    for (QProcess &p : programs) {
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        answers << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    answers.sort();
    QCOMPARE(answers, (QStringList{QStringLiteral("done"), refusal}));
    const OrderLineState got = orderLine(line);
    QCOMPARE(got.css, expected.css);
    QCOMPARE(got.csl, expected.csl);
    QCOMPARE(f->count(QStringLiteral("select count(*) from cproduct where intno=:p1"), {{"p1", kCustomer}}), 1);
}

void TestSettlement::orderLinesByNumber()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addOrder(kOrder, kCustomer, {});
    const QString blocks = f->addOrderLine(kOrder, {.spmc = "积木", .spintno = "0000000005", .ss = 10});
    f->addOrderLine(kOrder, {.spmc = "上期结转", .ss = 3});
    const QString cars = f->addOrderLine(kOrder, {.spmc = "小车", .spintno = "0000000006", .ss = 7});
    // Something shipped already: the intake still takes the full cartons.
    f->exec(QStringLiteral("update plandetail set css=2, csl=24 where intno=:p1"), {{"p1", blocks}});
    f->addShipment(kFirst, kCustomer, {{.spmc = "旧货", .ss = 1}, {.spmc = ""}});

    QCOMPARE(doc::copyOrderLinesIntoShipment(db(), kFirst, QStringLiteral("2403050001 ")), std::nullopt);
    const auto lines = [&](const char *c) {
        return f->lineColumn(QStringLiteral("outdetail"), kFirst, QLatin1String(c));
    };
    QCOMPARE(lines("spmc"), (QStringList{"旧货", "积木", "小车"}));
    QCOMPARE(lines("ss"), (QStringList{"1", "10", "7"}));
    QCOMPARE(lines("planintno"), (QStringList{"", blocks, cars}));
    QCOMPARE(lines("spintno"), (QStringList{"", "0000000005", "0000000006"}));
    // No recompute: the quantities wait for the next one.
    QCOMPARE(doc::readShipment(db(), kFirst).totals.hjss, 0.0);

    // Posting them settles the order lines.
    QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);
    QCOMPARE(orderLine(blocks).css, 0.0);
    QCOMPARE(orderLine(cars).djh, doc::kShippedMark);
}

void TestSettlement::orderNumberRefusals_data()
{
    QTest::addColumn<QList<TestLine>>("shipmentLines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no line") << QList<TestLine>{} << kOrder << doc::kNoLineToFill;
    QTest::newRow("last line carried forward") << QList<TestLine>{{.spmc = " 上期结转 "}} << kOrder << doc::kNoLineToFill;
    QTest::newRow("no such order") << QList<TestLine>{{.spmc = ""}} << "2403059999" << doc::kNoSuchOrderNumber;
    QTest::newRow("only carried-forward lines") << QList<TestLine>{{.spmc = ""}} << "2403050002"
                                                << doc::kNoSuchOrderNumber;
}

void TestSettlement::orderNumberRefusals()
{
    QFETCH(QList<TestLine>, shipmentLines);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 10}});
    f->addOrder(QStringLiteral("2403050002"), kCustomer, {{.spmc = "上期结转", .ss = 3}});
    f->addShipment(kFirst, kCustomer, shipmentLines);
    const QString before = f->snapshot();
    QCOMPARE(doc::copyOrderLinesIntoShipment(db(), kFirst, typed), std::optional<QString>(message));
    QCOMPARE(f->snapshot(), before);
}

// An order line of 100 cartons of which a posted shipment took 60: "转抄出货"
// proposes the 40 still to ship, leaves out a line shipped in full and
// copies an untouched line with all its cartons; a shipment carrying more
// than is open is named, line by line, in the question posting asks.
void TestSettlement::partlyShippedOrder()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addProduct(QStringLiteral("0000000005"), QStringLiteral("A-5"), QStringLiteral("积木"));
    f->addOrder(kOrder, kCustomer, {});
    const QString partly = f->addOrderLine(kOrder, {.spmc = "积木", .spintno = "A-5", .sl_s = 12, .ss = 100});
    const QString shipped = f->addOrderLine(kOrder, {.spmc = "小车", .spintno = "A-6", .sl_s = 6, .ss = 5});
    const QString untouched = f->addOrderLine(kOrder, {.spmc = "毛绒熊", .spintno = "A-7", .sl_s = 24, .ss = 8});
    f->addShipment(kFirst, kCustomer,
                   {{.spmc = "积木", .spintno = "A-5", .sl_s = 12, .ss = 60, .planintno = partly},
                    {.spmc = "小车", .spintno = "A-6", .sl_s = 6, .ss = 5, .planintno = shipped}});
    // Nothing was open beyond what it carries.
    QVERIFY(doc::overDeliveries(db(), kFirst).empty());
    QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);

    doc::OrderHeader h;
    h.custintno = kCustomer;
    h.custname = QStringLiteral("Toys Inc");
    // The copy's number comes after the shipments made above.
    f->setNextNumber(QStringLiteral("outlist"), QStringLiteral("2403000010"));
    const QString copy = doc::copyOrderToShipment(db(), kOrder, h, QDate(2024, 3, 20));
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), copy, QStringLiteral("planintno")), (QStringList{partly, untouched}));
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), copy, QStringLiteral("ss")), (QStringList{"40", "8"}));
    QVERIFY(doc::overDeliveries(db(), copy).empty());

    // The clerk types the full 100 again, and a shipment names the line
    // shipped in full.
    f->exec(QStringLiteral("update outdetail set ss=100 where planintno=:p1 and mainintno=:p2"), {{"p1", partly}, {"p2", copy}});
    f->addShipment(kSecond, kCustomer, {{.spmc = "小车", .spintno = "A-6", .sl_s = 6, .ss = 1, .planintno = shipped}});
    const std::vector<doc::OverDelivery> over = doc::overDeliveries(db(), copy);
    QCOMPARE(int(over.size()), 1);
    QCOMPARE(over[0].spmc, QStringLiteral("积木"));
    QCOMPARE(over[0].shippingSs, 100.0);
    QCOMPARE(over[0].shippingSl, 1200.0);
    QCOMPARE(over[0].openSs, 40.0);
    QCOMPARE(over[0].openSl, 480.0);
    const QString question = doc::overDeliveryQuestion(over);
    QVERIFY(question.startsWith(doc::kOverDeliveryQuestion));
    QVERIFY2(question.contains(QStringLiteral("A-5 积木")) && question.contains(QStringLiteral("100")) &&
                 question.contains(QStringLiteral("40")),
             qPrintable(question));
    QCOMPARE(int(doc::overDeliveries(db(), kSecond).size()), 1);
    // A shipment naming no order line delivers nothing beyond.
    f->addShipment(kImported, kCustomer, {{.spmc = "积木", .spintno = "A-5", .sl_s = 12, .ss = 500}});
    QVERIFY(doc::overDeliveries(db(), kImported).empty());
}

// Cartons typed over in a posted shipment: its quantity follows, and the
// order's open cartons and open pieces change together.
void TestSettlement::cartonsTypedInAPostedShipment()
{
    const QString line = orderAndShipments();
    QCOMPARE(doc::postShipment(db(), kFirst), std::nullopt);
    QCOMPARE(orderLine(line).css, 4.0);
    QCOMPARE(orderLine(line).csl, 48.0);
    f->exec(QStringLiteral("update outdetail set ss=5 where mainintno=:p1"), {{"p1", kFirst}});
    doc::restatePostedShipment(db(), kFirst);
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), kFirst, QStringLiteral("sl")), QStringList{"60"});
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kFirst, QStringLiteral("hjss")), QStringLiteral("5"));
    QCOMPARE(orderLine(line).css, 5.0);
    QCOMPARE(orderLine(line).csl, 60.0);
    // The posted order's "刷新" counts the same.
    doc::recomputePostedOrder(db(), kOrder);
    QCOMPARE(orderLine(line).css, 5.0);
    QCOMPARE(orderLine(line).csl, 60.0);
}


// Another machine: posts or reverses one shipment at a given moment and
// prints "done" or the refusal.
static int otherMachine(const QStringList &args)
{
    try {
        sl::Database db;
        db.open(sl::databasePath(), sl::databaseKey());
        const qint64 at = args.value(3).toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < at) QThread::msleep(1);
        const std::optional<QString> refusal =
            args.value(1) == QLatin1String("post") ? doc::postShipment(db, args.value(2)) : doc::cancelShipment(db, args.value(2));
        std::printf("%s\n", refusal ? qPrintable(*refusal) : "done");
        return 0;
    } catch (const sl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--other-machine") == 0) {
        QCoreApplication app(argc, argv);
        return otherMachine(app.arguments().mid(1));
    }
    QApplication app(argc, argv);
    TestSettlement t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_settlement.moc"
