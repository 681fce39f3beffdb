// Shipment routines on a real database: a new shipment's number from the
// date, the recompute by the shipment rules, the export terms stored and
// shown again, copying into a new shipment (terms from the tab or from the
// stored header, what stays behind), voiding and leaving (only this
// shipment's blank lines go), lines taken in by the number of an older
// shipment, and that a failure half-way leaves every table as it was.
#include "data/errors.h"
#include "data/formats.h"
#include "documentfixture.h"
#include "documents/outdetail_terms.h"
#include "documents/shipments.h"
#include "support/enginefaults.h"

#include <QComboBox>
#include <QLineEdit>

namespace doc = sl::documents;
using sl::test::TestLine;

// Registers the list type with Qt's meta-type system so that addColumn<QList<TestLine>> and QFETCH
// can carry whole sets of shipment lines as data rows, as leavingTheEditor_data and
// historyNumberRefusals_data do.
Q_DECLARE_METATYPE(QList<TestLine>)

namespace {
// Shipment number used by most tests, in the form newShipmentNumberFromTheDate checks: two digits
// of year, two of month, then a six-digit sequence (here March 2024, number 1).
const QString kShip = QStringLiteral("2403000001");
}

// f is not declared here, so it comes from DocumentTest, which gives each test a database with the
// fixture's customer, rates and sequences.
class TestShipments : public sl::test::DocumentTest {
    Q_OBJECT

    QStringList lines(const QString &number, const char *column)
    {
        // Returns one column of a shipment's outdetail lines as text. The tests compare the result
        // as an ordered list, so the order lineColumn returns is part of what they check.
        return f->lineColumn(QStringLiteral("outdetail"), number, QLatin1String(column));
    }

private slots:
    // Each _data function fills a table that QTest runs its same-named slot over, once per row.
    void newShipmentNumberFromTheDate_data();
    void newShipmentNumberFromTheDate();
    void recomputeByTheShipmentRules();
    void termsStoredAndShownAgain();
    void termsTabNumbers_data();
    void termsTabNumbers();
    void copyIntoNewShipment_data();
    void copyIntoNewShipment();
    void voidingKeepsTheNumberDrawn();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void leavingTheEditor_data();
    void leavingTheEditor();
    void linesFromHistoryNumber();
    void historyNumberRefusals_data();
    void historyNumberRefusals();
};

void TestShipments::newShipmentNumberFromTheDate_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // The stored number is from June 2031 while the day is in July 2031, so the sequence starts
    // again at 000001 under 3107.
    QTest::newRow("first of a new month") << "yyyy-mm-dd" << "3106000042" << "3107000001";
    // A stored number already in the day's year and month is handed out unchanged, and the counter
    // moves on by one.
    QTest::newRow("sequence goes on") << "yyyy-mm-dd" << "3107000042" << "3107000042";
    // The display format cannot move the year and month.
    QTest::newRow("day first display") << "dd/mm/yy" << "3107000007" << "3107000007";
}

void TestShipments::newShipmentNumberFromTheDate()
{
    QFETCH(QString, dateFormat);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The separator follows the format: "dd/mm/yy" contains '/', so '/' is used; "yyyy-mm-dd" gets
    // '-'.
    sl::setProgramDateFormat(dateFormat.contains('/') ? '/' : '-', dateFormat);
    f->setNextNumber(QStringLiteral("outlist"), stored);
    const QDate day(2031, 7, 15);
    const QString no = doc::createShipment(*sl::frdm->ADOCon, day);
    // Restored before any QCOMPARE, because a failing compare returns at once and would leave the
    // next test with this display format.
    sl::setFixedDateFormat();
    QCOMPARE(no, expected);
    // The counter must move past the number just drawn, written as ten zero-padded digits:
    // 3107000042 leads to "3107000043".
    QCOMPARE(f->nextNumber(QStringLiteral("outlist")), QStringLiteral("%1").arg(expected.toLongLong() + 1, 10, 10, QChar('0')));
    const doc::StoredShipment s = doc::readShipment(*sl::frdm->ADOCon, no);
    QVERIFY(s.exists);
    QVERIFY(!s.posted);
    QCOMPARE(s.header.billdate, day);
    // One blank line to fill.
    QCOMPARE(lines(no, "spmc"), QStringList{QString()});
    // The quotations' sequence is another.
    QCOMPARE(f->count(QStringLiteral("select count(*) from bjlist")), 0);
}

void TestShipments::recomputeByTheShipmentRules()
{
    f->addShipment(kShip, QStringLiteral("000012"),
                   {{.spmc = "积木", .sl_s = 10, .spds = "DOZ", .dj = 1.5, .ss = 2},
                    {.spmc = "小车", .sl_s = 10, .spds = "doz", .dj = 1.5, .ss = 2},
                    {.spmc = "散货", .sl_s = 0, .dj = 2, .ss = 0}});
    // A quantity typed while the cartons are 0 stands; a carton without one
    // of its measures keeps its volume.
    f->exec(QStringLiteral("update outdetail set sl=500 where spmc='散货'"));
    // One measure at 0 makes the carton's size unknown, so its stored volume of 0.5 is kept rather
    // than recomputed.
    f->exec(QStringLiteral("update outdetail set h=0, sptj=0.5 where spmc='小车'"));
    doc::ShipmentHeader h;
    h.custintno = QStringLiteral("000012");
    h.remark = QStringLiteral("急单");
    h.billdate = QDate(2024, 3, 6);
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 7.25;
    // Passing the header makes the recompute store the header boxes as well. readShipment later
    // shows the remark and rate.
    const doc::HeaderTotals t = doc::recomputeShipment(*sl::frdm->ADOCon, kShip, &h);
    QCOMPARE(lines(kShip, "sl"), (QStringList{"240", "20", "500"}));
    QCOMPARE(lines(kShip, "amount"), (QStringList{"360", "30", "1000"}));
    // 60 x 40 x 50 cm in cubic feet.
    QCOMPARE(lines(kShip, "sptj").first().toDouble(), 4.2384);
    QCOMPARE(lines(kShip, "sptj").at(1), QStringLiteral("0.5"));
    // Cartons 2 + 2 + 0 = 4. The quantity total of 40 is 10 × 2 for each of the first two lines,
    // not the 760 summed in the sl column.
    QCOMPARE(t.hjss, 4.0);
    QCOMPARE(t.hjsl, 40.0);
    QCOMPARE(t.hjtj, 2 * 4.2384 + 2 * 0.5);
    QCOMPARE(t.hjmz, 36.0);
    // 360 + 30 + 1000.
    QCOMPARE(f->headerValue(QStringLiteral("outlist"), kShip, QStringLiteral("amount")).toDouble(), 1390.0);
    const doc::StoredShipment s = doc::readShipment(*sl::frdm->ADOCon, kShip);
    QCOMPARE(s.header.remark, QStringLiteral("急单"));
    QCOMPARE(s.header.hbhl, 7.25);
    QCOMPARE(s.totals.hjtj, t.hjtj);
}

void TestShipments::termsStoredAndShownAgain()
{
    sl::Database &db = *sl::frdm->ADOCon;
    f->addShipment(kShip, QStringLiteral("000012"), {{.spmc = "积木"}});
    doc::ShipmentTerms t;
    t.trademeans = QStringLiteral("C&F");
    // The spaces are deliberate: the stored text must keep them, with no trimming.
    t.hph = QStringLiteral(" INV-7 ");
    t.hjtype = QStringLiteral("40'HQ");
    t.destport = QStringLiteral("汉堡");
    t.paymeans = QStringLiteral("到付");
    t.yjl = 3.456;
    t.bsh = 0;
    t.zjh = 880;
    doc::ShipmentHeader h = doc::readShipment(db, kShip).header;
    h.remark = QStringLiteral("在条款页前输入");
    // With the header, boxes typed on the lines tab before the terms tab are saved in the same
    // call.
    doc::saveShipmentTerms(db, kShip, t, &h);
    const doc::StoredShipment s = doc::readShipment(db, kShip);
    // Texts as typed, numbers unrounded; the lines tab's boxes with them.
    QCOMPARE(s.terms.hph, QStringLiteral(" INV-7 "));
    QCOMPARE(s.terms.trademeans, QStringLiteral("C&F"));
    QCOMPARE(s.terms.hjtype, QStringLiteral("40'HQ"));
    QCOMPARE(s.terms.yjl, 3.456);
    QCOMPARE(s.terms.zjh, 880.0);
    // hyh was never set on t, so saving the whole terms struct writes its default 0 over the
    // fixture's 1500.5.
    QCOMPARE(s.terms.hyh, 0.0);
    QCOMPARE(s.header.remark, QStringLiteral("在条款页前输入"));
    // The header passed in still holds the fixture currency, so saving it leaves hbzl as it was.
    QCOMPARE(s.header.hbzl, QStringLiteral("USD"));
    // Without the header boxes only the terms change.
    t.hph = QStringLiteral("INV-8");
    // Without the header argument, the remark written above must survive untouched.
    doc::saveShipmentTerms(db, kShip, t);
    QCOMPARE(doc::readShipment(db, kShip).terms.hph, QStringLiteral("INV-8"));
    QCOMPARE(doc::readShipment(db, kShip).header.remark, QStringLiteral("在条款页前输入"));
}

void TestShipments::termsTabNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    // Stored at full precision, shown rounded to two decimals.
    QTest::newRow("two decimals shown") << "3.456" << 3.456 << "3.46";
    QTest::newRow("empty counts 0") << "" << 0.0 << "0.00";
    QTest::newRow("blank counts 0") << "  " << 0.0 << "0.00";
    QTest::newRow("whole number") << "1500" << 1500.0 << "1500.00";
}

void TestShipments::termsTabNumbers()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    f->addShipment(kShip, QStringLiteral("000012"), {});
    doc::ShipmentTermsTab tab;
    tab.showTerms(doc::readShipment(*sl::frdm->ADOCon, kShip).terms);
    // The fixture's stored terms: hyh 1500.5 and trade means F.O.B, shown as the tab formats them.
    QCOMPARE(tab.box(QStringLiteral("Ehyh"))->text(), QStringLiteral("1500.50"));
    QCOMPARE(tab.combo(QStringLiteral("Cbtrademeans"))->currentText(), QStringLiteral("F.O.B"));
    // Both number boxes get the same text, so one expected value serves for both.
    for (const char *name : {"Eyjl", "Ebsh"}) tab.box(QLatin1String(name))->setText(typed);
    doc::saveShipmentTerms(*sl::frdm->ADOCon, kShip, tab.terms());
    const doc::ShipmentTerms t = doc::readShipment(*sl::frdm->ADOCon, kShip).terms;
    QCOMPARE(t.yjl, stored);
    QCOMPARE(t.bsh, stored);
    // The untouched box round-trips: the shown "1500.50" reads back as 1500.5.
    QCOMPARE(t.hyh, 1500.5);
    tab.showTerms(t);
    QCOMPARE(tab.box(QStringLiteral("Eyjl"))->text(), shown);
    // Text that is not a number is refused, not stored as 0.
    tab.box(QStringLiteral("Ebgh"))->setText(QStringLiteral("1.2.3"));
    // terms() reads every box, so the one bad box makes the whole read throw, and nothing is
    // saved.
    QVERIFY_EXCEPTION_THROWN(tab.terms(), sl::ConversionError);
}

void TestShipments::copyIntoNewShipment_data()
{
    QTest::addColumn<bool>("termsShown");
    QTest::newRow("terms tab not shown: the stored terms") << false;
    QTest::newRow("terms tab shown: its boxes") << true;
}

void TestShipments::copyIntoNewShipment()
{
    QFETCH(bool, termsShown);
    sl::Database &db = *sl::frdm->ADOCon;
    // The copy draws this number from the outlist sequence.
    f->setNextNumber(QStringLiteral("outlist"), QStringLiteral("2403000023"));
    f->addShipment(kShip, QStringLiteral("000012"),
                   {{.spmc = "积木", .spintno = "0000000005", .spds = "DOZ", .ss = 5, .djh = "1-5", .planintno = "0000000031"},
                    {.spmc = "上期结转"},
                    {.spmc = "小车", .spintno = "0000000006", .ss = 3, .djh = "6-8"}});
    doc::ShipmentHeader h = doc::readShipment(db, kShip).header;
    h.employee = QStringLiteral("王五");
    // hbhl on h differs from both expected outcomes, so the assertion on 389 shows the copy
    // ignores it.
    h.hbhl = 6.5; // the lines tab's rate: the copy takes the terms' rate
    // nullopt means the terms tab was never opened, and the copy falls back to the stored terms:
    // F.O.B, INV-1, bgh 300, rate 7.1.
    std::optional<doc::ShownTerms> shown;
    if (termsShown) {
        doc::ShownTerms s;
        s.terms.trademeans = QStringLiteral("C.I.F");
        s.terms.hph = QStringLiteral("INV-9");
        s.terms.paymeans = QStringLiteral("预付");
        // Set so that their absence in the copy (394–395) shows they are dropped even when shown.
        s.terms.zjh = 99;
        s.terms.bgh = 12.5;
        s.hbhl = 7.3;
        shown = s;
    }
    const QString no = doc::copyShipment(db, kShip, h, shown, QDate(2024, 3, 9));
    QCOMPARE(no, QStringLiteral("2403000023"));
    const doc::StoredShipment c = doc::readShipment(db, no);
    QVERIFY(!c.posted);
    QCOMPARE(c.header.billdate, QDate(2024, 3, 9));
    QCOMPARE(c.header.employee, QStringLiteral("王五"));
    QCOMPARE(c.header.custname, QStringLiteral("Toys Inc"));
    QCOMPARE(c.header.hbzl, QStringLiteral("USD"));
    // Taken from the terms tab when it is given, otherwise from the stored header, never from h.
    QCOMPARE(c.header.hbhl, termsShown ? 7.3 : 7.1);
    QCOMPARE(c.terms.trademeans, termsShown ? QStringLiteral("C.I.F") : QStringLiteral("F.O.B"));
    QCOMPARE(c.terms.hph, termsShown ? QStringLiteral("INV-9") : QStringLiteral("INV-1"));
    QCOMPARE(c.terms.bgh, termsShown ? 12.5 : 300.0);
    // The ocean freight payment and the loading fee stay behind.
    QCOMPARE(c.terms.paymeans, QString());
    QCOMPARE(c.terms.zjh, 0.0);
    // One carton a line; no order line, no carton number; no carried-forward line.
    QCOMPARE(lines(no, "spmc"), (QStringList{"积木", "小车"}));
    QCOMPARE(lines(no, "ss"), (QStringList{"1", "1"}));
    QCOMPARE(lines(no, "spds"), (QStringList{"DOZ", "PCS"}));
    QCOMPARE(lines(no, "planintno"), (QStringList{"", ""}));
    QCOMPARE(lines(no, "djh"), (QStringList{"", ""}));
    // The old shipment is unchanged.
    QCOMPARE(lines(kShip, "ss"), (QStringList{"5", "1", "3"}));
    QCOMPARE(lines(kShip, "djh"), (QStringList{"1-5", "", "6-8"}));
    QCOMPARE(doc::readShipment(db, kShip).terms.paymeans, QStringLiteral("TT"));
}

void TestShipments::voidingKeepsTheNumberDrawn()
{
    sl::Database &db = *sl::frdm->ADOCon;
    f->setNextNumber(QStringLiteral("outlist"), QStringLiteral("2403000001"));
    // A line of another shipment, to show that voiding deletes only this shipment's lines.
    f->addShipment(QStringLiteral("2403000099"), QString(), {{.spmc = "别人的"}});
    const QString no = doc::createShipment(db, QDate(2024, 3, 9));
    f->addShipmentLine(no, {.spmc = "积木"});
    doc::voidShipment(db, no);
    QCOMPARE(f->count(QStringLiteral("select count(*) from outlist where intno=:p1"), {{"p1", no}}), 0);
    QCOMPARE(f->count(QStringLiteral("select count(*) from outdetail where mainintno=:p1"), {{"p1", no}}), 0);
    QCOMPARE(lines(QStringLiteral("2403000099"), "spmc"), QStringList{"别人的"});
    // The number drawn by createShipment is not given back on voiding: the counter stays at
    // 2403000002.
    QCOMPARE(f->nextNumber(QStringLiteral("outlist")), QStringLiteral("2403000002"));
}

void TestShipments::failureChangesNothing_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    // Each row names the routine, then the table and SQL event that refuseWrites makes fail, so
    // every routine is broken at a write it needs.
    QTest::newRow("void: lines refuse the delete") << "void" << "outdetail" << "DELETE";
    QTest::newRow("copy: lines refuse the copy") << "copy" << "outdetail" << "INSERT";
    // The first copied line fills the target's existing blank line; only the second needs an
    // INSERT, so a partial write must be rolled back.
    QTest::newRow("history number: a second line is refused") << "history" << "outdetail" << "INSERT";
    // The header and the drawn number are written before the blank line is refused, and the
    // snapshot must show them undone too.
    QTest::newRow("new shipment: its blank line is refused") << "new" << "outdetail" << "INSERT";
    // 2403000002 has only a blank line, so leaving it tries to delete its header.
    QTest::newRow("leave: the header refuses the delete") << "leave" << "outlist" << "DELETE";
    QTest::newRow("recompute: the header refuses its totals") << "recompute" << "outlist" << "UPDATE";
    QTest::newRow("terms: the header refuses them") << "terms" << "outlist" << "UPDATE";
}

void TestShipments::failureChangesNothing()
{
    QFETCH(QString, routine);
    QFETCH(QString, table);
    QFETCH(QString, event);
    sl::Database &db = *sl::frdm->ADOCon;
    f->addShipment(kShip, QStringLiteral("000012"),
                   {{.spmc = "积木", .spintno = "0000000005", .ss = 4}, {.spmc = "小车", .ss = 2}, {.spmc = ""}});
    // A shipment left with a blank line only.
    f->addShipment(QStringLiteral("2403000002"), QStringLiteral("000012"), {{.spmc = ""}});
    // Installed before the snapshot, so the refusal itself is part of the "before" state.
    sl::test::refuseWrites(db, table, event, QStringLiteral("磁盘已满"));
    // A snapshot of the tables; equality after the failure means every partial write was undone.
    const QString before = f->snapshot();
    const doc::ShipmentHeader h = doc::readShipment(db, kShip).header;
    bool failed = false;
    try {
        if (routine == "void") doc::voidShipment(db, kShip);
        else if (routine == "copy") doc::copyShipment(db, kShip, h, std::nullopt, QDate(2024, 3, 9));
        else if (routine == "history") doc::copyLinesFromShipmentNumber(db, QStringLiteral("2403000002"), kShip);
        else if (routine == "new") doc::createShipment(db, QDate(2024, 3, 9));
        else if (routine == "leave") doc::leaveShipment(db, QStringLiteral("2403000002"), h);
        else if (routine == "recompute") doc::recomputeShipment(db, kShip, &h);
        else if (routine == "terms") doc::saveShipmentTerms(db, kShip, doc::ShipmentTerms{}, &h);
    } catch (const sl::DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    // The routine must not leave a transaction open after throwing.
    QVERIFY(!db.inTransaction());
    QCOMPARE(f->snapshot(), before);
}

void TestShipments::leavingTheEditor_data()
{
    QTest::addColumn<QList<TestLine>>("lineList");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("left");
    // A shipment whose only line is blank counts as never filled, so leaving removes it.
    QTest::newRow("a new shipment left at once goes") << QList<TestLine>{{.spmc = ""}} << false << QStringList{};
    QTest::newRow("no line at all") << QList<TestLine>{} << false << QStringList{};
    QTest::newRow("with lines: kept, its blank lines go")
        << QList<TestLine>{{.spmc = "积木"}, {.spmc = ""}} << true << QStringList{"积木"};
}

void TestShipments::leavingTheEditor()
{
    QFETCH(QList<TestLine>, lineList);
    QFETCH(bool, kept);
    QFETCH(QStringList, left);
    sl::Database &db = *sl::frdm->ADOCon;
    // Lines are added without a customer, so only h supplies the header values later checked.
    f->addShipment(kShip, QString(), lineList);
    // Another clerk's new shipment, its blank line being filled.
    f->addShipment(QStringLiteral("2403000002"), QString(), {{.spmc = ""}});
    doc::ShipmentHeader h;
    h.custintno = QStringLiteral("000012");
    h.remark = QStringLiteral("急单");
    h.hbzl = QStringLiteral("HK");
    h.hbhl = 0.92;
    // Returns whether the shipment was kept, which 492 confirms against outlist.
    QCOMPARE(doc::leaveShipment(db, kShip, h), kept);
    QCOMPARE(f->count(QStringLiteral("select count(*) from outlist where intno=:p1"), {{"p1", kShip}}), kept ? 1 : 0);
    QCOMPARE(lines(kShip, "spmc"), left);
    // A kept shipment also gets the header boxes passed to leaveShipment.
    if (kept) {
        QCOMPARE(doc::readShipment(db, kShip).header.remark, QStringLiteral("急单"));
        QCOMPARE(doc::readShipment(db, kShip).header.hbhl, 0.92);
    }
    QCOMPARE(lines(QStringLiteral("2403000002"), "spmc"), QStringList{""});
    // The clean-up of closing is as narrow.
    doc::removeBlankLines(db, QStringLiteral("outdetail"), kShip, doc::BlankLines::WithoutNameOrNumber);
    QCOMPARE(lines(QStringLiteral("2403000002"), "spmc"), QStringList{""});
}

void TestShipments::linesFromHistoryNumber()
{
    sl::Database &db = *sl::frdm->ADOCon;
    // Stored under the ten-digit number that " 7" must resolve to.
    f->addShipment(QStringLiteral("0000000007"), QStringLiteral("000012"),
                   {{.spmc = "积木", .spintno = "0000000005", .spds = "DOZ", .dj = 3, .ss = 6, .djh = "1-6",
                     .planintno = "0000000031"},
                    {.spmc = " 上期结转 "},
                    {.spmc = "小车", .spintno = "0000000006", .dj = 4, .ss = 2},
                    {.spmc = "熊", .spintno = "0000000007", .dj = 5, .ss = 9}});
    // Every existing line gets sl 72, so a copied quantity would show on 525. The new shipment's
    // blank line is created after this update.
    f->exec(QStringLiteral("update outdetail set sl=72"));
    const QString no = doc::createShipment(db, QDate(2024, 3, 9));
    // "7" is the history number 0000000007.
    QCOMPARE(doc::copyLinesFromShipmentNumber(db, no, QStringLiteral(" 7")), std::nullopt);
    // The carried-forward line is dropped even with spaces round its name.
    QCOMPARE(lines(no, "spmc"), (QStringList{"积木", "小车", "熊"}));
    QCOMPARE(lines(no, "dj"), (QStringList{"3", "4", "5"}));
    QCOMPARE(lines(no, "spds"), (QStringList{"DOZ", "PCS", "PCS"}));
    QCOMPARE(lines(no, "ss"), (QStringList{"1", "1", "1"}));
    QCOMPARE(lines(no, "planintno"), (QStringList{"", "", ""}));
    QCOMPARE(lines(no, "djh"), (QStringList{"", "", ""}));
    // Every copied line belongs to the new shipment, including the reused blank line.
    QCOMPARE(lines(no, "mainintno"), (QStringList{no, no, no}));
    // Nothing recomputed yet: the first line is still the blank one's.
    QCOMPARE(lines(no, "sl").first().toDouble(), 0.0);
}

void TestShipments::historyNumberRefusals_data()
{
    QTest::addColumn<QList<TestLine>>("lineList");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // No line at all leaves nothing to fill.
    QTest::newRow("no line") << QList<TestLine>{} << "0000000007" << doc::kNoLineToFill;
    // Only the last line counts as the one to fill. A carried-forward last line is refused even
    // with a blank line before it.
    QTest::newRow("last line carried forward") << QList<TestLine>{{.spmc = ""}, {.spmc = "上期结转"}} << "7"
                                               << doc::kNoLineToFill;
    QTest::newRow("unknown number") << QList<TestLine>{{.spmc = ""}} << "8" << doc::kNoSuchHistoryNumber;
    // Shipment 0000000009 holds only a carried-forward line, so it has nothing to copy and counts
    // as not found.
    QTest::newRow("only carried-forward lines") << QList<TestLine>{{.spmc = ""}} << "9" << doc::kNoSuchHistoryNumber;
    // A quotation's number is no shipment's.
    QTest::newRow("a quotation number") << QList<TestLine>{{.spmc = ""}} << "2403000005" << doc::kNoSuchHistoryNumber;
}

void TestShipments::historyNumberRefusals()
{
    QFETCH(QList<TestLine>, lineList);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    f->addShipment(QStringLiteral("0000000007"), QString(), {{.spmc = "积木"}});
    f->addShipment(QStringLiteral("0000000009"), QString(), {{.spmc = "上期结转"}});
    f->addQuotation(QStringLiteral("2403000005"), QString(), {{.spmc = "报价品"}});
    f->addShipment(QStringLiteral("2403000002"), QString(), lineList);
    // Each refusal must leave all tables exactly as they were.
    const QString before = f->snapshot();
    QCOMPARE(doc::copyLinesFromShipmentNumber(*sl::frdm->ADOCon, QStringLiteral("2403000002"), typed),
             std::optional<QString>(message));
    QCOMPARE(f->snapshot(), before);
}

// Generates main(). The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestShipments)
#include "test_shipments.moc"
