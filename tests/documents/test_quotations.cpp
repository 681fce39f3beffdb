// Quotation routines on a real database: a new quotation's number from the
// date, the recompute written back, posting into the customer history (row
// appended or updated, refusals, the blank-line clean-up of that quotation
// only), voiding, copying into a new quotation and into an order, lines taken
// in by a history number, and that a failure half-way leaves every table as
// it was.
#include "data/errors.h"
#include "data/formats.h"
#include "data/numbering.h"
#include "data/starterrows.h"
#include "documentfixture.h"
#include "documents/quotations.h"
#include "support/enginefaults.h"

namespace doc = sl::documents;
using sl::test::TestLine;

// Registers QList<TestLine> so historyNumberRefusals_data can put line lists into its table and
// QFETCH can read them back.
Q_DECLARE_METATYPE(QList<TestLine>)

class TestQuotations : public sl::test::DocumentTest {
    Q_OBJECT
private slots:
    void newQuotationNumberFromTheDate_data();
    void newQuotationNumberFromTheDate();
    void customerNumberIsPadded_data();
    void customerNumberIsPadded();
    void recomputeWritesLinesAndTotals();
    void postingRecordsHistory_data();
    void postingRecordsHistory();
    void postingMarksLinesAndRemovesOnlyItsBlankLines();
    void postingRefusals_data();
    void postingRefusals();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void voidingKeepsTheNumberDrawn();
    void copyIntoNewQuotation();
    void copyIntoOrder();
    void linesFromHistoryNumber();
    void historyNumberRefusals_data();
    void historyNumberRefusals();
    void blankLinesOfOneDocument_data();
    void blankLinesOfOneDocument();
    void freshOfficeQuotation();
};

// Each row gives the display date format, the stored next number and the expected number. The date
// 2031-07-15 gives the prefix "3107": year 31, month 07.
void TestQuotations::newQuotationNumberFromTheDate_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // The stored number belongs to June (3106). The July number starts its sequence again at
    // 000001, giving 3107000001.
    QTest::newRow("first of a new month") << "yyyy-mm-dd" << "3106000042" << "3107000001";
    // The stored number is already in July, so it is used as it stands: 3107000042.
    QTest::newRow("sequence goes on") << "yyyy-mm-dd" << "3107000042" << "3107000042";
    // The display format cannot move the year and month.
    QTest::newRow("day first display") << "dd-mm-yy" << "3107000007" << "3107000007";
    QTest::newRow("month first display") << "mm-dd-yyyy" << "3107000007" << "3107000007";
}

void TestQuotations::newQuotationNumberFromTheDate()
{
    QFETCH(QString, dateFormat);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The display format is set only around createQuotation and reset before any QCOMPARE. A
    // failing comparison returns early and would otherwise leave the format for the following
    // tests.
    sl::setProgramDateFormat('-', dateFormat);
    f->setNextNumber(QStringLiteral("bjlist"), stored);
    const QDate day(2031, 7, 15);
    const QString no = doc::createQuotation(*sl::frdm->ADOCon, day);
    sl::setFixedDateFormat();
    QCOMPARE(no, expected);
    const doc::StoredQuotation q = doc::readQuotation(*sl::frdm->ADOCon, no);
    // A new quotation exists unposted and carries the date passed in.
    QVERIFY(q.exists);
    QVERIFY(!q.posted);
    QCOMPARE(q.header.billdate, day);
    // One blank line to fill.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spmc")), QStringList{QString()});
}

void TestQuotations::customerNumberIsPadded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // The typed text is trimmed and padded to six digits, " 12 " → "000012".
    QTest::newRow("short number") << " 12 " << "000012";
    QTest::newRow("whole number") << "000012" << "000012";
    // Only the last six characters are used: "99000012" → "000012".
    QTest::newRow("longer text keeps its last six") << "99000012" << "000012";
    // No customer 000013 exists, so nothing is found and the comparison uses an empty number.
    QTest::newRow("unknown") << "13" << "";
    QTest::newRow("empty") << "" << "";
}

void TestQuotations::customerNumberIsPadded()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    f->addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1);
    const auto c = doc::findCustomer(*sl::frdm->ADOCon, typed);
    QCOMPARE(c ? c->intno : QString(), found);
    if (c) QCOMPARE(c->name, QStringLiteral("Toys Inc"));
}

void TestQuotations::recomputeWritesLinesAndTotals()
{
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"),
                    {{.spmc = "积木", .sl_s = 10, .spds = "DOZ", .dj = 1.5, .sptj = 1.2},
                     {.spmc = "小车", .sl_s = 10, .spds = "doz", .dj = 1.5, .sptj = 0.8},
                     {.spmc = "熊", .sl_s = 6, .dj = 2, .sptj = 2.0}});
    doc::QuotationHeader h;
    h.custintno = QStringLiteral("000012");
    h.custname = QStringLiteral("新客户");
    h.billdate = QDate(2024, 3, 6);
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 7.25;
    // The header passed in is written to bjlist together with the recomputed lines and totals.
    const doc::HeaderTotals t = doc::recomputeQuotation(*sl::frdm->ADOCon, QStringLiteral("2403000001"), &h);
    // Only "DOZ" counts dozens; the totals count cartons and dozens as they are.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000001"), QStringLiteral("sl")),
             (QStringList{"120", "10", "6"}));
    // amount = sl × dj: 120 × 1.5 = 180, 10 × 1.5 = 15 and 6 × 2 = 12.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000001"), QStringLiteral("amount")),
             (QStringList{"180", "15", "12"}));
    // hjsl sums sl_s rather than sl: 10 + 10 + 6 = 26. hjtj sums sptj: 1.2 + 0.8 + 2.0 = 4.0.
    QCOMPARE(t.hjsl, 26.0);
    QCOMPARE(t.hjtj, 4.0);
    // The header amount is the sum of the line amounts: 180 + 15 + 12 = 207.
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), QStringLiteral("2403000001"), QStringLiteral("amount")).toDouble(), 207.0);
    const doc::StoredQuotation q = doc::readQuotation(*sl::frdm->ADOCon, QStringLiteral("2403000001"));
    QCOMPARE(q.header.custname, QStringLiteral("新客户"));
    QCOMPARE(q.header.billdate, QDate(2024, 3, 6));
    QCOMPARE(q.header.hbhl, 7.25);
}

// Each row says whether a history row already exists, the prices of the sample's lines, and the
// expected row count and price.
void TestQuotations::postingRecordsHistory_data()
{
    QTest::addColumn<bool>("historyBefore");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("price");
    QTest::newRow("history row appended") << false << QList<double>{3.2} << 1 << 3.2;
    QTest::newRow("history row updated") << true << QList<double>{3.2} << 1 << 3.2;
    // Two lines of the same sample leave one history row, holding the price of the later line,
    // 4.4.
    QTest::newRow("same sample twice: the second line stays") << false << QList<double>{3.2, 4.4} << 1 << 4.4;
}

void TestQuotations::postingRecordsHistory()
{
    QFETCH(bool, historyBefore);
    QFETCH(QList<double>, prices);
    QFETCH(int, rows);
    QFETCH(double, price);
    f->addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"), QStringLiteral("USD"), 7.1);
    f->addCustomer(QStringLiteral("000013"), QStringLiteral("C13"), QStringLiteral("Other"));
    // An existing history row for this customer and sample, numbered 0000000005 with price 1.0,
    // which posting must update rather than duplicate.
    if (historyBefore) f->addHistory(QStringLiteral("0000000005"), QStringLiteral("000012"), QStringLiteral("G1"),
                                     QStringLiteral("H1"), QStringLiteral("旧品名"), 1.0);
    // Another customer's row of the same sample is not touched.
    f->exec(QStringLiteral("insert into cproduct (intno1, intno, spintno, dj) values ('0000000009', '000013', '0000000005', 9)"));
    QList<TestLine> lines;
    for (double p : prices) lines.append({.spmc = "积木", .spintno = "0000000005", .spds = "DOZ", .dj = p});
    // A line with no sample number makes no history row, which is why rows stays 1.
    lines.append({.spmc = "无样品行"});
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"), lines);

    // nullopt means the post succeeded. A refusal returns its message instead.
    QCOMPARE(doc::postQuotation(*sl::frdm->ADOCon, QStringLiteral("2403000001")), std::nullopt);
    QCOMPARE(f->count(QStringLiteral("select count(*) from cproduct where intno='000012'")), rows);
    QCOMPARE(f->scalar(QStringLiteral("select dj from cproduct where intno='000012'")).toDouble(), price);
    QCOMPARE(f->scalar(QStringLiteral("select spmc from cproduct where intno='000012'")).toString(), QStringLiteral("积木"));
    QCOMPARE(f->scalar(QStringLiteral("select hbzl from cproduct where intno='000012'")).toString(), QStringLiteral("USD"));
    QCOMPARE(f->scalar(QStringLiteral("select sprate from cproduct where intno='000012'")).toDouble(), 7.1);
    QCOMPARE(f->scalar(QStringLiteral("select spds from cproduct where intno='000012'")).toString(), QStringLiteral("DOZ"));
    QVERIFY(f->scalar(QStringLiteral("select spdate from cproduct where intno='000012'")).toString().startsWith("2024-03-05"));
    QCOMPARE(f->scalar(QStringLiteral("select dj from cproduct where intno='000013'")).toDouble(), 9.0);
    // A new row takes the next history number, after the other customer's.
    QCOMPARE(f->scalar(QStringLiteral("select intno1 from cproduct where intno='000012'")).toString(),
             historyBefore ? QStringLiteral("0000000005") : QStringLiteral("0000000010"));
}

void TestQuotations::postingMarksLinesAndRemovesOnlyItsBlankLines()
{
    f->addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"), {{.spmc = "积木"}, {.spmc = ""}});
    f->addQuotation(QStringLiteral("2403000002"), QStringLiteral("000012"), {{.spmc = ""}});
    QCOMPARE(doc::postQuotation(*sl::frdm->ADOCon, QStringLiteral("2403000001")), std::nullopt);
    // Posting sets pass to "1" on the header and, as checked below, on each remaining line.
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), QStringLiteral("2403000001"), QStringLiteral("pass")), QStringLiteral("1"));
    const QString no = QStringLiteral("2403000001");
    // The blank line of the posted quotation is removed, so only 积木 is left.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spmc")), QStringList{"积木"});
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("billname")), QStringList{"出货单"});
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("billtype")), QStringList{"01"});
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("custname")), QStringList{"Toys Inc"});
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("djh")), QStringList{"C-77"});
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("pass")), QStringList{"1"});
    QVERIFY(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("billdate")).value(0).startsWith("2024-03-05"));
    // The other quotation is someone else's: its blank line stays.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000002"), QStringLiteral("spmc")), QStringList{""});
}

void TestQuotations::postingRefusals_data()
{
    QTest::addColumn<QString>("custintno");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("message");
    QTest::newRow("already posted") << "000012" << true << doc::kAlreadyPosted;
    // A number of only spaces counts as no customer chosen.
    QTest::newRow("no customer") << " " << false << doc::kNoCustomerChosen;
    QTest::newRow("customer vanished") << "000099" << false << doc::kCustomerMissingAtPost;
    // The number exactly as the header holds it.
    QTest::newRow("unpadded number") << "12" << false << doc::kCustomerMissingAtPost;
}

void TestQuotations::postingRefusals()
{
    QFETCH(QString, custintno);
    QFETCH(bool, posted);
    QFETCH(QString, message);
    f->addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addQuotation(QStringLiteral("2403000001"), custintno, {{.spmc = "积木", .spintno = "0000000005"}, {.spmc = ""}}, posted);
    const QString before = f->snapshot();
    QCOMPARE(doc::postQuotation(*sl::frdm->ADOCon, QStringLiteral("2403000001")), std::optional<QString>(message));
    // A refused post leaves the whole database unchanged.
    QCOMPARE(f->snapshot(), before);
}

// Each routine with a table that refuses the write it makes last or in the
// middle: everything stays as it was.
void TestQuotations::failureChangesNothing_data()
{
    // Each row names the routine to run, and the table and statement kind that refuseWrites makes
    // fail.
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::newRow("post: history refuses a new row") << "post" << "cproduct" << "INSERT";
    QTest::newRow("post: lines refuse the blank-line delete") << "post" << "bjdetail" << "DELETE";
    QTest::newRow("void: lines refuse the delete") << "void" << "bjdetail" << "DELETE";
    QTest::newRow("copy: lines refuse the copy") << "copy" << "bjdetail" << "INSERT";
    QTest::newRow("order: order lines refuse the copy") << "order" << "plandetail" << "INSERT";
    QTest::newRow("history number: a second line is refused") << "history" << "bjdetail" << "INSERT";
    QTest::newRow("new quotation: its blank line is refused") << "new" << "bjdetail" << "INSERT";
}

void TestQuotations::failureChangesNothing()
{
    QFETCH(QString, routine);
    QFETCH(QString, table);
    QFETCH(QString, event);
    sl::Database &db = *sl::frdm->ADOCon;
    f->addCustomer(QStringLiteral("000012"), QStringLiteral("C12"), QStringLiteral("Toys Inc"));
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"),
                    {{.spmc = "积木", .spintno = "0000000005"}, {.spmc = "小车", .spintno = "0000000006"}, {.spmc = ""}});
    f->addQuotation(QStringLiteral("2403000002"), QStringLiteral("000012"), {{.spmc = ""}});
    // From here on, every statement of the given kind on this table fails with the given message.
    sl::test::refuseWrites(db, table, event, QStringLiteral("磁盘已满"));
    const QString before = f->snapshot();
    // The header is read before the routine runs, because copyQuotation and copyQuotationToOrder
    // take it as an argument.
    const doc::QuotationHeader h = doc::readQuotation(db, QStringLiteral("2403000001")).header;
    const QDate day(2024, 3, 9);
    bool failed = false;
    try {
        if (routine == "post") doc::postQuotation(db, QStringLiteral("2403000001"));
        else if (routine == "void") doc::voidQuotation(db, QStringLiteral("2403000001"));
        else if (routine == "copy") doc::copyQuotation(db, QStringLiteral("2403000001"), h, day);
        else if (routine == "order") doc::copyQuotationToOrder(db, QStringLiteral("2403000001"), h, day);
        else if (routine == "history") doc::copyLinesFromQuotationNumber(db, QStringLiteral("2403000002"), QStringLiteral("2403000001"));
        else if (routine == "new") doc::createQuotation(db, day);
    } catch (const sl::DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    // After the failure no transaction is left open. The snapshot then shows that every earlier
    // write was rolled back too.
    QVERIFY(!db.inTransaction());
    QCOMPARE(f->snapshot(), before);
}

void TestQuotations::voidingKeepsTheNumberDrawn()
{
    sl::Database &db = *sl::frdm->ADOCon;
    const QDate day(2024, 3, 9);
    // The next stored number 2403000001 fits the 2024-03-09 date, so createQuotation returns it.
    f->setNextNumber(QStringLiteral("bjlist"), QStringLiteral("2403000001"));
    // Another quotation's line, to show that voiding deletes only the voided quotation's lines.
    f->addQuotation(QStringLiteral("2403000099"), QString(), {{.spmc = "别人的"}});
    const QString no = doc::createQuotation(db, day);
    doc::voidQuotation(db, no);
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjlist where intno=:p1"), {{"p1", no}}), 0);
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjdetail where mainintno=:p1"), {{"p1", no}}), 0);
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000099"), QStringLiteral("spmc")), QStringList{"别人的"});
    // The voided number is not handed out again; the next quotation is 2403000002.
    QCOMPARE(doc::createQuotation(db, day), QStringLiteral("2403000002"));
}

void TestQuotations::copyIntoNewQuotation()
{
    sl::Database &db = *sl::frdm->ADOCon;
    f->setNextNumber(QStringLiteral("bjlist"), QStringLiteral("2403000010"));
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"),
                    {{.spmc = "积木", .spintno = "0000000005", .sl_s = 10, .spds = "DOZ", .dj = 1.5},
                     {.spmc = " 上期结转 "},
                     {.spmc = "小车", .spintno = "0000000006", .dj = 2.0}},
                    true);
    // Every source line gets ss 5, so the copy's ss of 1 and the untouched source can both be told
    // apart.
    f->exec(QStringLiteral("update bjdetail set ss=5"));
    doc::QuotationHeader h = doc::readQuotation(db, QStringLiteral("2403000001")).header;
    // The copy takes its header from `h`, including this remark, rather than from the stored
    // header.
    h.remark = QStringLiteral("再报一次");
    const QString no = doc::copyQuotation(db, QStringLiteral("2403000001"), h, QDate(2024, 3, 9));
    QCOMPARE(no, QStringLiteral("2403000010"));
    const doc::StoredQuotation q = doc::readQuotation(db, no);
    QVERIFY(!q.posted);
    QCOMPARE(q.header.billdate, QDate(2024, 3, 9));
    QCOMPARE(q.header.remark, QStringLiteral("再报一次"));
    QCOMPARE(q.header.hbzl, QStringLiteral("USD"));
    // Carried-forward lines stay behind; one carton each; dozens stay dozens.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spmc")), (QStringList{"积木", "小车"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("ss")), (QStringList{"1", "1"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spds")), (QStringList{"DOZ", "PCS"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("splbh")), (QStringList{"01", "01"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("l1")), (QStringList{"20", "20"}));
    // Copying does not change the source quotation's lines.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000001"), QStringLiteral("ss")),
             (QStringList{"5", "5", "5"}));
}

void TestQuotations::copyIntoOrder()
{
    sl::Database &db = *sl::frdm->ADOCon;
    // The order counter starts at 2403000023. The order number below keeps the last four digits of
    // its sequence, 0023.
    f->setNextNumber(QStringLiteral("planlist"), QStringLiteral("2403000023"));
    f->addQuotation(QStringLiteral("2403000001"), QStringLiteral("000012"),
                    {{.spmc = "积木", .spintno = "0000000005", .spds = "DOZ"}, {.spmc = "上期结转"}});
    doc::QuotationHeader h = doc::readQuotation(db, QStringLiteral("2403000001")).header;
    h.employee = QStringLiteral("王五");
    // A day-first display format is set for the copy and reset before the comparisons. It must not
    // change the number's year, month and day.
    sl::setProgramDateFormat('/', QStringLiteral("dd/mm/yy"));
    const QString no = doc::copyQuotationToOrder(db, QStringLiteral("2403000001"), h, QDate(2024, 3, 9));
    sl::setFixedDateFormat();
    // Year, month, the day, and the last four digits of the sequence.
    QCOMPARE(no, QStringLiteral("2403090023"));
    // The order's djh holds the same number as its intno.
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), no, QStringLiteral("djh")), no);
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), no, QStringLiteral("employee")), QStringLiteral("王五"));
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), no, QStringLiteral("hbzl")), QStringLiteral("USD"));
    QCOMPARE(f->headerValue(QStringLiteral("planlist"), no, QStringLiteral("pass")), QStringLiteral("0"));
    QVERIFY(f->headerValue(QStringLiteral("planlist"), no, QStringLiteral("outdate")).startsWith("2024-03-09"));
    // The carried-forward line is not copied to the order.
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), no, QStringLiteral("spmc")), QStringList{"积木"});
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), no, QStringLiteral("spds")), QStringList{"DOZ"});
    QCOMPARE(f->lineColumn(QStringLiteral("plandetail"), no, QStringLiteral("ss")), QStringList{"1"});
    // The order counter advances by one, to 2403000024.
    QCOMPARE(f->nextNumber(QStringLiteral("planlist")), QStringLiteral("2403000024"));
}

void TestQuotations::linesFromHistoryNumber()
{
    sl::Database &db = *sl::frdm->ADOCon;
    f->addQuotation(QStringLiteral("0000000007"), QStringLiteral("000012"),
                    {{.spmc = "积木", .spintno = "0000000005", .spds = "DOZ", .dj = 3},
                     {.spmc = "上期结转"},
                     {.spmc = "小车", .spintno = "0000000006", .dj = 4}});
    // The target quotation has a line and a blank last line to fill.
    f->addQuotation(QStringLiteral("2403000002"), QStringLiteral("000012"), {{.spmc = "熊", .dj = 1}, {.spmc = ""}});
    // "7" is the history number 0000000007.
    QCOMPARE(doc::copyLinesFromQuotationNumber(db, QStringLiteral("2403000002"), QStringLiteral(" 7")), std::nullopt);
    const QString no = QStringLiteral("2403000002");
    // The copied lines fill the blank last line and are appended after it, skipping the 上期结转 line.
    // The result is 熊, 积木, 小车.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spmc")), (QStringList{"熊", "积木", "小车"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("dj")), (QStringList{"1", "3", "4"}));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("spds")), (QStringList{"PCS", "DOZ", "PCS"}));
    // Copied lines keep their prices and units but take ss 1 each.
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), no, QStringLiteral("ss")), (QStringList{"1", "1", "1"}));
}

void TestQuotations::historyNumberRefusals_data()
{
    QTest::addColumn<QList<TestLine>>("lines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // An empty target has no line to fill.
    QTest::newRow("no line") << QList<TestLine>{} << "0000000007" << doc::kNoLineToFill;
    // Only a blank last line can take copied lines, so a carried-forward last line is refused even
    // though an earlier line is blank.
    QTest::newRow("last line carried forward") << QList<TestLine>{{.spmc = ""}, {.spmc = "上期结转"}} << "0000000007"
                                               << doc::kNoLineToFill;
    QTest::newRow("unknown number") << QList<TestLine>{{.spmc = ""}} << "0000000008" << doc::kNoSuchHistoryNumber;
    // Quotation 0000000009 has only a carried-forward line, which counts the same as an unknown
    // number.
    QTest::newRow("only carried-forward lines") << QList<TestLine>{{.spmc = ""}} << "0000000009" << doc::kNoSuchHistoryNumber;
}

void TestQuotations::historyNumberRefusals()
{
    QFETCH(QList<TestLine>, lines);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    f->addQuotation(QStringLiteral("0000000007"), QString(), {{.spmc = "积木"}});
    f->addQuotation(QStringLiteral("0000000009"), QString(), {{.spmc = "上期结转"}});
    f->addQuotation(QStringLiteral("2403000002"), QString(), lines);
    // The snapshot comparison proves each refusal writes nothing.
    const QString before = f->snapshot();
    QCOMPARE(doc::copyLinesFromQuotationNumber(*sl::frdm->ADOCon, QStringLiteral("2403000002"), typed),
             std::optional<QString>(message));
    QCOMPARE(f->snapshot(), before);
}

void TestQuotations::blankLinesOfOneDocument_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("left");
    // Closing removes the line with no number (无号) as well as the blank line. Posting keeps 无号 and
    // removes only the blank line.
    QTest::newRow("closing: no name or no number") << int(doc::BlankLines::WithoutNameOrNumber) << QStringList{"积木"};
    QTest::newRow("posting: no name") << int(doc::BlankLines::WithoutName) << QStringList{"无号", "积木"};
}

void TestQuotations::blankLinesOfOneDocument()
{
    QFETCH(int, which);
    QFETCH(QStringList, left);
    // A named line without a number, a line, a blank line.
    f->addQuotation(QStringLiteral("2403000001"), QString(), {{.spmc = "无号"}, {.spmc = "积木"}, {.spmc = ""}});
    // Clears the number of the line stored as 0000000001, which the case comments call the 无号
    // line.
    f->exec(QStringLiteral("update bjdetail set intno='' where intno='0000000001'"));
    f->addQuotation(QStringLiteral("2403000002"), QString(), {{.spmc = ""}});
    doc::removeBlankLines(*sl::frdm->ADOCon, QStringLiteral("bjdetail"), QStringLiteral("2403000001"), doc::BlankLines(which));
    QCOMPARE(f->lineColumn(QStringLiteral("bjdetail"), QStringLiteral("2403000001"), QStringLiteral("spmc")), left);
    // The second quotation is being filled elsewhere: its blank line stays.
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjdetail where mainintno='2403000002'")), 1);
    // A table name like this one makes removeBlankLines throw sl::Error.
    QVERIFY_EXCEPTION_THROWN(doc::removeBlankLines(*sl::frdm->ADOCon, QStringLiteral("bjdetail; drop table x"),
                                                   QStringLiteral("1"), doc::BlankLines::WithoutName),
                             sl::Error);
}

// A new office (a database without its settings row, as the program makes
// it): the lists hold the starter rows, so the quotation's default currency
// has its rate and a quotation in dollars is made and posted without a visit
// to any list window. Lists that already have rows keep them.
void TestQuotations::freshOfficeQuotation()
{
    sl::Database &db = *sl::frdm->ADOCon;
    // Without its settings row, the database is treated as a new office when it connects.
    f->exec(QStringLiteral("delete from config"));
    // ptype already has a row, so no starter rows are added to it, as the check below shows.
    f->exec(QStringLiteral("insert into ptype (intno, id, name, name1) values ('0000000001', '09', '自定类', 'OWN')"));
    // Starter lists are switched on only around this connect and switched off right after it.
    sl::setStarterListsForNewDatabases(true);
    sl::frdm->connectDatabase();
    sl::setStarterListsForNewDatabases(false);

    // Connecting recreates the settings row.
    QCOMPARE(f->count(QStringLiteral("select count(*) from config")), 1);
    QCOMPARE(f->column(QStringLiteral("select name from ptype")), QStringList{"自定类"});
    QCOMPARE(f->column(QStringLiteral("select hjtype from pcyh order by intno")),
             (QStringList{"20'GP", "40'GP", "40'HQ", "45'HQ"}));
    QVERIFY(f->column(QStringLiteral("select name from package")).contains(QStringLiteral("开窗彩盒")));
    QVERIFY(f->count(QStringLiteral("select count(*) from country where cybj='常用'")) >= 10);
    // The five listed currencies each get a positive rate from the starter rows.
    for (const char *c : {"USD", "EUR", "HKD", "GBP", "JPY"})
        QVERIFY2(doc::findCurrencyRate(db, QLatin1String(c)).value_or(0) > 0, c);
    // A fresh header's default currency has the rate 1.0.
    QCOMPARE(doc::findCurrencyRate(db, doc::QuotationHeader().hbzl), std::optional<double>(1.0));
    // The customer editor's 币种 list.
    sl::frdm->AQhbzl->open();
    QCOMPARE(sl::frdm->AQhbzl->recordCount(), 6);
    sl::frdm->AQhbzl->close();

    f->addCustomer(QStringLiteral("000001"), QStringLiteral("C01"), QStringLiteral("Toys Inc"), QStringLiteral("USD"),
                   *doc::findCurrencyRate(db, QStringLiteral("USD")));
    const QString no = doc::createQuotation(db, QDate(2024, 3, 5));
    doc::QuotationHeader h;
    h.custintno = QStringLiteral("000001");
    h.custname = QStringLiteral("Toys Inc");
    h.billdate = QDate(2024, 3, 5);
    h.hbzl = QStringLiteral("USD");
    // The header's rate comes from the starter currency list.
    h.hbhl = *doc::findCurrencyRate(db, h.hbzl);
    doc::saveQuotationHeader(db, no, h);
    // Fills the new quotation's blank line so that posting has a named line to keep.
    f->exec(QStringLiteral("update bjdetail set spmc='积木', sl_s=12, dj=1.5 where mainintno=:p1"), {{"p1", no}});
    doc::recomputeQuotation(db, no, &h);
    QCOMPARE(doc::postQuotation(db, no), std::nullopt);
    QCOMPARE(f->headerValue(QStringLiteral("bjlist"), no, QStringLiteral("hbzl")), QStringLiteral("USD"));

    // Starting again adds nothing: the office has its settings row now.
    sl::setStarterListsForNewDatabases(true);
    sl::frdm->connectDatabase();
    sl::setStarterListsForNewDatabases(false);
    QCOMPARE(f->count(QStringLiteral("select count(*) from hbzl")), 6);
}

QTEST_MAIN(TestQuotations)
#include "test_quotations.moc"
