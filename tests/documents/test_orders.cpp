// Order routines on a real database, where orders differ from quotations:
// the number with the day and its give-back when a new order is voided, the
// three recomputes keeping what shipments delivered, posting (refused twice,
// blank lines of that order only), reversal and voiding of a posted order,
// copies from a quotation number, into a new order and into a shipment, the
// import into the open shipment, the reminder flag and the sheet marks.
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/orders.h"

namespace doc = sl::documents;
using sl::test::TestLine;

// Each slot seeds rows through the fixture f from DocumentTest, calls one order routine on db(),
// and then reads the tables back through f to check what changed.
class TestOrders : public sl::test::DocumentTest {
    Q_OBJECT
private slots:
    void newOrderNumberWithTheDay_data();
    void newOrderNumberWithTheDay();
    void voidingGivesANewNumberBack();
    void recomputeKeepsWhatShipmentsDelivered_data();
    void recomputeKeepsWhatShipmentsDelivered();
    void supplierSheetCoversOneSupplier();
    void postingRefusals_data();
    void postingRefusals();
    void postingRemovesOnlyItsBlankLines();
    void reversalAndVoidingOfPostedOrder();
    void linesFromQuotationNumber();
    void copyIntoNewOrder();
    void copyIntoShipmentLinksTheLines();
    void importIntoOpenShipment();
    void reminderFlag();
    void sheetMarksAndDeliveryDate();
};

namespace {
// Order number shaped like the numbers createOrder issues: two digits each of year, month and day,
// then a four-digit sequence.
const QString kOrder = QStringLiteral("2403050001");
const QString kCustomer = QStringLiteral("000012");

// Reaches the connection through the global frdm, so frdm must already point at a live data module
// when any slot runs.
sl::Database &db() { return *sl::frdm->ADOCon; }
} // namespace

void TestOrders::newOrderNumberWithTheDay_data()
{
    // The program's display date format, applied only while createOrder runs.
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QDate>("today");
    // The planlist counter before the call: the day digits are 00 and the last four digits are the
    // sequence to issue next.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("nextStored");
    // The stored counter names an earlier month, so the sequence restarts: 0001 is issued with the
    // day filled in, and 0002 with day 00 is stored as the next number.
    QTest::newRow("new month restarts, the day in digits 5-6")
        << "yyyy-mm-dd" << QDate(2010, 3, 15) << "1002000042" << "1003150001" << "1003000002";
    // Same month: the stored sequence 0042 is issued unchanged with the day in digits 5-6, and
    // 0043 is stored for the next order.
    QTest::newRow("sequence goes on") << "yyyy-mm-dd" << QDate(2024, 3, 31) << "2403000042" << "2403310042"
                                      << "2403000043";
    // The display format cannot move year, month or day.
    QTest::newRow("day first display") << "dd-mm-yy" << QDate(2024, 3, 7) << "2403000042" << "2403070042"
                                       << "2403000043";
    QTest::newRow("month first display") << "mm-dd-yyyy" << QDate(2024, 12, 9) << "2412000005" << "2412090005"
                                         << "2412000006";
}

void TestOrders::newOrderNumberWithTheDay()
{
    QFETCH(QString, dateFormat);
    QFETCH(QDate, today);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(QString, nextStored);
    // The format is set only around createOrder and reset before any QCOMPARE, so an early return
    // from a failing compare cannot leave it for later slots.
    sl::setProgramDateFormat('-', dateFormat);
    f->setNextNumber(QStringLiteral("planlist"), stored);
    const QString no = doc::createOrder(db(), today);
    sl::setFixedDateFormat();
    QCOMPARE(no, expected);
    // The counter goes back with 00 in the day digits whatever day was issued.
    QCOMPARE(f->nextNumber(QStringLiteral("planlist")), nextStored);
    const doc::StoredOrder o = doc::readOrder(db(), no);
    QVERIFY(o.exists);
    QVERIFY(!o.posted);
    QCOMPARE(o.header.billdate, today);
    QCOMPARE(o.header.outdate, today);
    QCOMPARE(o.header.djh, no);
    // createOrder also writes exactly one detail line that carries the new number as its
    // mainintno.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), no, QStringLiteral("mainintno")), QStringList{no});
}

void TestOrders::voidingGivesANewNumberBack()
{
    f->setNextNumber(QStringLiteral("planlist"), QStringLiteral("2403000042"));
    const QDate day(2024, 3, 5);
    const QString first = doc::createOrder(db(), day);
    // Voiding the newest new order (true) returns true, deletes its lines and rewinds the counter,
    // so the next createOrder issues the same number again.
    QVERIFY(doc::voidOrder(db(), first, true));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from plandetail where mainintno=:p1"), {{"p1", first}}).toInt(), 0);
    QCOMPARE(doc::createOrder(db(), day), first);

    // An existing order keeps the sequence where it is.
    const QString next = f->nextNumber(QStringLiteral("planlist"));
    // With false the order still disappears, but voidOrder returns false and the counter does not
    // move.
    QVERIFY(!doc::voidOrder(db(), first, false));
    QCOMPARE(f->nextNumber(QStringLiteral("planlist")), next);
    QVERIFY(!doc::readOrder(db(), first).exists);

    // A new order voided after a later one was drawn keeps its number spent.
    const QString a = doc::createOrder(db(), day);
    const QString b = doc::createOrder(db(), day);
    // a is no longer the latest number drawn, so voiding it returns false and nothing is rewound;
    // the next number is neither a nor b.
    QVERIFY(!doc::voidOrder(db(), a, true));
    QVERIFY(doc::createOrder(db(), day) != b);
}

void TestOrders::recomputeKeepsWhatShipmentsDelivered_data()
{
    // Which of the three recomputes runs; variants 1 and 2 work on an order stored as posted.
    QTest::addColumn<int>("variant");  // 0 editor, 1 posted view, 2 supplier sheet
    QTest::addColumn<double>("cartons");
    QTest::addColumn<double>("css");
    QTest::addColumn<double>("csl");
    QTest::addColumn<double>("amount");
    // 10 cartons of 12; a posted shipment took 6, a reversed one 4 (given
    // back) and an unposted one 3 (not yet shipped): 4 cartons are left.
    QTest::newRow("editor") << 0 << 10.0 << 4.0 << 48.0 << 240.0;
    QTest::newRow("posted view") << 1 << 10.0 << 4.0 << 48.0 << 240.0;
    // The supplier sheet reprices the same 120 pieces at the factory price: 120 x 1.1 = 132.
    QTest::newRow("supplier sheet") << 2 << 10.0 << 4.0 << 48.0 << 132.0;
    // Cartons lowered below what was shipped: nothing left, never negative.
    QTest::newRow("editor, over-shipped") << 0 << 5.0 << 0.0 << 0.0 << 120.0;
    QTest::newRow("posted view, over-shipped") << 1 << 5.0 << 0.0 << 0.0 << 120.0;
    QTest::newRow("supplier sheet, over-shipped") << 2 << 5.0 << 0.0 << 0.0 << 66.0;
}

void TestOrders::recomputeKeepsWhatShipmentsDelivered()
{
    QFETCH(int, variant);
    QFETCH(double, cartons);
    QFETCH(double, css);
    QFETCH(double, csl);
    QFETCH(double, amount);
    // The last argument stores the order as posted for the posted view and the supplier sheet.
    f->addOrder(kOrder, kCustomer, {}, variant != 0);
    const QString line = f->addOrderLine(kOrder, {.spmc = "积木", .sl_s = 12, .dj = 2, .ss = 10});
    f->addShipment(QStringLiteral("2403000001"), kCustomer, {{.spmc = "积木", .ss = 6, .planintno = line}}, true);
    // This shipment is posted, then marked cancelled by the next statement, which makes it the
    // reversed one.
    f->addShipment(QStringLiteral("2403000002"), kCustomer, {{.spmc = "积木", .ss = 4, .planintno = line}}, true);
    f->exec(QStringLiteral("update outlist set cancel=true where intno='2403000002'"));
    // Posted flag false: this shipment has not yet shipped and must not reduce what is left.
    f->addShipment(QStringLiteral("2403000003"), kCustomer, {{.spmc = "积木", .ss = 3, .planintno = line}}, false);
    // Fills each shipment line's quantity from its cartons times its pieces per carton.
    f->exec(QStringLiteral("update outdetail set sl=ss*sl_s"));
    // The first shipment's posting left the line like this.
    f->exec(QStringLiteral("update plandetail set ss=:p1, css=4, csl=48, djh='已发货', cancel=true"), {{"p1", cartons}});

    doc::HeaderTotals t;
    switch (variant) {
    case 0: t = doc::recomputeOrder(db(), kOrder); break;
    case 1: t = doc::recomputePostedOrder(db(), kOrder); break;
    // Any variant other than 0 and 1 prepares the sheet for supplier 000001.
    default: t = doc::prepareSupplierSheet(db(), kOrder, QStringLiteral("000001")); break;
    }
    const auto value = [&](const char *c) {
        return f->scalar(QStringLiteral("select %1 from plandetail where intno=:p1").arg(QLatin1String(c)), {{"p1", line}});
    };
    QCOMPARE(value("css").toDouble(), css);
    QCOMPARE(value("csl").toDouble(), csl);
    // The piece quantity is recomputed from cartons x 12 pieces per carton.
    QCOMPARE(value("sl").toDouble(), cartons * 12);
    QCOMPARE(value("amount").toDouble(), amount);
    QCOMPARE(t.amount, amount);
    // hjss is the carton total, 10 or 5 here.
    QCOMPARE(t.hjss, cartons);
    // The settlement's mark stays.
    QCOMPARE(value("djh").toString(), QStringLiteral("已发货"));
    // The recompute also writes the amount into the order header.
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), kOrder, QStringLiteral("amount")).toDouble(), amount);
}

void TestOrders::supplierSheetCoversOneSupplier()
{
    // Two lines from two suppliers, the second sold in dozens.
    f->addOrder(kOrder, kCustomer,
                {{.spmc = "积木", .sl_s = 12, .dj = 2, .ss = 10, .pvid = "000001"},
                 {.spmc = "小车", .sl_s = 6, .spds = "DOZ", .dj = 3, .ss = 2, .pvid = "000002"}});
    doc::recomputeOrder(db(), kOrder);
    // Only supplier 000002's line is repriced and totalled: 2 cartons x 6 x 12 pieces = 144 pieces
    // at 1.1. The line of 000001 keeps its selling amount of 240.
    const doc::HeaderTotals sheet = doc::prepareSupplierSheet(db(), kOrder, QStringLiteral("000002"));
    // 2 cartons x 6 dozen x 1.1 factory price.
    QCOMPARE(sheet.amount, 2 * 6 * 12 * 1.1);
    QCOMPARE(sheet.hjss, 2.0);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("amount")),
             (QStringList{QStringLiteral("240"), QString::number(2 * 6 * 12 * 1.1)}));
    // The editor's recompute restores the selling prices and all totals.
    const doc::HeaderTotals all = doc::recomputeOrder(db(), kOrder);
    // 240 + 144 x 3 = 672, and 10 + 2 = 12 cartons.
    QCOMPARE(all.amount, 240 + 144 * 3.0);
    QCOMPARE(all.hjss, 12.0);
}

void TestOrders::postingRefusals_data()
{
    QTest::addColumn<QString>("custintno");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("message");
    QTest::newRow("already posted") << kCustomer << true << doc::kOrderAlreadyPosted;
    // An empty customer number stands for an order without a customer.
    QTest::newRow("no customer") << "" << false << doc::kOrderNoCustomer;
    // This number is never added as a customer, so the lookup fails.
    QTest::newRow("no such customer") << "000099" << false << doc::kOrderCustomerMissing;
}

void TestOrders::postingRefusals()
{
    QFETCH(QString, custintno);
    QFETCH(bool, posted);
    QFETCH(QString, message);
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addOrder(kOrder, custintno, {{.spmc = "积木"}, {.spmc = ""}}, posted);
    const QString before = f->snapshot();
    // Each refusal returns its message constant; the unchanged snapshot shows nothing was written
    // and the blank line survived.
    QCOMPARE(doc::postOrder(db(), kOrder), std::optional<QString>(message));
    QCOMPARE(f->snapshot(), before);
}

void TestOrders::postingRemovesOnlyItsBlankLines()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    const QString other = QStringLiteral("2403050002");
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木"}, {.spmc = ""}});
    // A second order with only a blank line, to check that posting is limited to kOrder.
    f->addOrder(other, kCustomer, {{.spmc = ""}});
    QCOMPARE(doc::postOrder(db(), kOrder), std::nullopt);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("spmc")), QStringList{QStringLiteral("积木")});
    // Posting sets the pass column on the lines that remain.
    QVERIFY(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("pass")).first() != QLatin1String("0"));
    QVERIFY(doc::readOrder(db(), kOrder).posted);
    // The other order is being filled: its blank line stays.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), other, QStringLiteral("spmc")).size(), 1);
    // Posting twice is refused.
    QCOMPARE(doc::postOrder(db(), kOrder), std::optional<QString>(doc::kOrderAlreadyPosted));
}

void TestOrders::reversalAndVoidingOfPostedOrder()
{
    f->addCustomer(kCustomer, QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木"}}, true);
    // A posted order cannot be voided before it is reversed; this call must leave it in place for
    // the cancelOrder that follows.
    QCOMPARE(doc::voidPostedOrder(db(), kOrder), std::optional<QString>(doc::kOrderVoidNeedsCancel));
    QCOMPARE(doc::cancelOrder(db(), kOrder), std::nullopt);
    QVERIFY(doc::readOrder(db(), kOrder).cancelled);
    // The reversal marks the lines as well as the header.
    QVERIFY(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("cancel")).first() != QLatin1String("0"));
    QCOMPARE(doc::cancelOrder(db(), kOrder), std::optional<QString>(doc::kOrderAlreadyCancelled));
    // After the reversal, voiding deletes both the header and the lines.
    QCOMPARE(doc::voidPostedOrder(db(), kOrder), std::nullopt);
    QVERIFY(!doc::readOrder(db(), kOrder).exists);
    QVERIFY(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("intno")).isEmpty());

    // A customer number that names nobody: the reversal stops.
    f->addOrder(QStringLiteral("2403050002"), QStringLiteral("000099"), {{.spmc = "积木"}}, true);
    QCOMPARE(doc::cancelOrder(db(), QStringLiteral("2403050002")), std::optional<QString>(doc::kOrderCancelNoCustomer));
    QVERIFY(!doc::readOrder(db(), QStringLiteral("2403050002")).cancelled);
}

void TestOrders::linesFromQuotationNumber()
{
    // The carried-forward line is padded with spaces, so it must still be skipped after trimming.
    f->addQuotation(QStringLiteral("2403000007"), kCustomer,
                    {{.spmc = "积木", .spintno = "0000000001", .spds = "DOZ"},
                     {.spmc = " 上期结转 "},
                     {.spmc = "小车", .spintno = "0000000002"}});
    f->addOrder(kOrder, kCustomer, {{.spmc = "旧货"}, {.spmc = ""}});
    // A number that matches no quotation exactly is refused; "7" is not taken as a sequence
    // number.
    QCOMPARE(doc::copyLinesFromQuotationIntoOrder(db(), kOrder, QStringLiteral("7")),
             std::optional<QString>(doc::kNoSuchQuotationNumber));
    QCOMPARE(doc::copyLinesFromQuotationIntoOrder(db(), kOrder, QStringLiteral("2403000007")), std::nullopt);
    // The last (blank) line takes the first quotation line; carried-forward stays behind.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("spmc")),
             (QStringList{QStringLiteral("旧货"), QStringLiteral("积木"), QStringLiteral("小车")}));
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("spds")).at(1), QStringLiteral("DOZ"));
    // Copied lines start at 1 carton.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("ss")).at(2), QStringLiteral("1"));
    // A history order number the same way.
    f->addOrder(QStringLiteral("2403050009"), kCustomer, {{.spmc = "飞机"}});
    // The first number receives the lines and the second supplies them: afterwards 2403050009
    // holds exactly kOrder's three lines and its 飞机 line is gone.
    QCOMPARE(doc::copyLinesFromOrderNumber(db(), QStringLiteral("2403050009"), kOrder), std::nullopt);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), QStringLiteral("2403050009"), QStringLiteral("spmc")),
             (QStringList{QStringLiteral("旧货"), QStringLiteral("积木"), QStringLiteral("小车")}));
}

void TestOrders::copyIntoNewOrder()
{
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 8}, {.spmc = "上期结转"}});
    f->setNextNumber(QStringLiteral("planlist"), QStringLiteral("2403000010"));
    doc::OrderHeader h;
    h.custintno = kCustomer;
    h.custname = QStringLiteral("Toys Inc");
    h.djh = QStringLiteral("C-88");
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 7.1;
    // The stored counter 2403000010 is issued with the new order's day filled in, giving
    // 2403200010.
    const QString no = doc::copyOrder(db(), kOrder, h, QDate(2024, 3, 20));
    QCOMPARE(no, QStringLiteral("2403200010"));
    const doc::StoredOrder o = doc::readOrder(db(), no);
    QCOMPARE(o.header.djh, QStringLiteral("C-88"));
    QCOMPARE(o.header.outdate, QDate(2024, 3, 20));
    // Only one line arrives at 1 carton; the carried-forward line is not copied.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), no, QStringLiteral("ss")), QStringList{QStringLiteral("1")});
}

void TestOrders::copyIntoShipmentLinksTheLines()
{
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 8}, {.spmc = "小车", .ss = 3}});
    const QStringList orderLines = f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("intno"));
    f->setNextNumber(QStringLiteral("outlist"), QStringLiteral("2403000004"));
    doc::OrderHeader h;
    h.custintno = kCustomer;
    h.custname = QStringLiteral("Toys Inc");
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 7.1;
    // A shipment takes the stored outlist counter as it is, with no day filled in.
    const QString no = doc::copyOrderToShipment(db(), kOrder, h, QDate(2024, 3, 20));
    QCOMPARE(no, QStringLiteral("2403000004"));
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), no, QStringLiteral("custintno")), kCustomer);
    // Each shipment line links to its order line through planintno, in the order of the order's
    // lines.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), no, QStringLiteral("planintno")), orderLines);
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), no, QStringLiteral("ss")),
             (QStringList{QStringLiteral("8"), QStringLiteral("3")}));
}

void TestOrders::importIntoOpenShipment()
{
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木", .ss = 8}, {.spmc = "小车", .ss = 3}});
    // 积木 has 2 cartons still to ship out of 8.
    f->exec(QStringLiteral("update plandetail set css=2 where spmc='积木'"));
    const QString ship = QStringLiteral("2403000001");
    f->addShipment(ship, kCustomer, {{.spmc = "旧货"}, {.spmc = "填好的"}});
    // The last shipment line, which counts as the current one and is overwritten by the import.
    const QString current = f->lineColumn(QStringLiteral("outdetail"), ship, QStringLiteral("intno")).last();
    QCOMPARE(doc::importOrderIntoShipment(db(), kOrder, ship, current), std::nullopt);
    // The current line is overwritten; cartons still to ship; no order link.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), ship, QStringLiteral("spmc")),
             (QStringList{QStringLiteral("旧货"), QStringLiteral("积木"), QStringLiteral("小车")}));
    // 旧货 keeps its 1 carton, 积木 takes its 2 outstanding cartons, and 小车 takes 3.
    QCOMPARE(f->lineColumn(QStringLiteral("outdetail"), ship, QStringLiteral("ss")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // A posted shipment takes nothing.
    f->exec(QStringLiteral("update outlist set pass=true"));
    const QString before = f->snapshot();
    // The refusal returns its message, and the unchanged snapshot shows that nothing was written.
    QCOMPARE(doc::importOrderIntoShipment(db(), kOrder, ship, current), std::optional<QString>(doc::kShipmentNotOpen));
    QCOMPARE(f->snapshot(), before);
}

void TestOrders::reminderFlag()
{
    f->addOrder(kOrder, kCustomer, {});
    // Each state can only be switched to the other: clearing a flag that is not set, or setting
    // one that is already set, returns a message.
    QCOMPARE(doc::setOrderReminder(db(), kOrder, false), std::optional<QString>(doc::kNotReminder));
    QCOMPARE(doc::setOrderReminder(db(), kOrder, true), std::nullopt);
    QVERIFY(doc::readOrder(db(), kOrder).awake);
    QCOMPARE(doc::setOrderReminder(db(), kOrder, true), std::optional<QString>(doc::kAlreadyReminder));
    QCOMPARE(doc::setOrderReminder(db(), kOrder, false), std::nullopt);
    QVERIFY(!doc::readOrder(db(), kOrder).awake);
}

void TestOrders::sheetMarksAndDeliveryDate()
{
    // The stored front picture path carries leading and trailing spaces, and the inner path is
    // empty.
    f->exec(QStringLiteral("insert into mark (intno, mark, rmark, lmark, nmark, rpicpath, npicpath) values "
                           "('0000000001', 'M-1', 'FRONT', 'SIDE', 'INNER', ' /pics/a.jpg ', '')"));
    f->addOrder(kOrder, kCustomer, {{.spmc = "积木"}, {.spmc = "小车"}});
    const QString last = f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("intno")).last();
    QCOMPARE(doc::findMark(db(), QStringLiteral("NONE")), std::nullopt);
    // The lookup trims the number it is given as well as the stored picture path.
    const auto m = doc::findMark(db(), QStringLiteral(" M-1 "));
    QVERIFY(m);
    QCOMPARE(m->rpicpath, QStringLiteral("/pics/a.jpg"));
    // The mark goes on the given line only; the delivery date and the remark go into the order
    // header.
    doc::saveSheet(db(), kOrder, last, *m, QDate(2024, 5, 1), QStringLiteral("客户要求"), std::nullopt);
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), kOrder, QStringLiteral("mark")),
             (QStringList{QString(), QStringLiteral("M-1")}));
    const doc::StoredOrder o = doc::readOrder(db(), kOrder);
    QCOMPARE(o.header.outdate, QDate(2024, 5, 1));
    QCOMPARE(o.remark1, QStringLiteral("客户要求"));
    // Copies the mark into the config row, where the fields of the last order sheet are kept.
    doc::saveLastMarks(db(), *m);
    QCOMPARE(f->scalar(QStringLiteral("select lmark from config")).toString(), QStringLiteral("SIDE"));
}

QTEST_MAIN(TestOrders)
#include "test_orders.moc"
