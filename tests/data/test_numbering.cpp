// Document numbers, order numbers, row codes and sample codes.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/numbering.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "testfolder.h"

#include <memory>

using namespace sl;
namespace nb = sl::numbering;

namespace {

// kKey is passed to every open of the test database: by the fixture, by each child process and by
// the reopen at the end of the two-process test. All of them must agree on it.
const QString kKey = QStringLiteral("k");
// This argument comes first, followed by a path and a count. With it, main runs drawInChild
// instead of the test suite.
const char *const kChildArg = "--draw-child";

// A fresh database with the three rows of nextno (the file, or a new
// database on the test server).
struct Fixture {
    test::TestFolder folder;
    Database db;

    Fixture()
    {
        QDir().mkpath(worksFolder());
        db.open(path(), kKey, true);
        db.createSchema();
        // Clearing nextno and then inserting the three seed rows leaves exactly these rows at
        // 0000000001, whatever createSchema wrote. Tests that check untouched sequences compare
        // against that value.
        db.exec(QStringLiteral("delete from nextno"));
        for (const char *t : {"bjlist", "planlist", "outlist"})
            db.exec(QStringLiteral("insert into nextno (tablename, intno) values (:p1, '0000000001')"),
                    {{"p1", QString::fromLatin1(t)}});
    }
    QString path() const { return databasePath(); }

    // Overwrites one sequence row directly, bypassing the numbering code. This lets a test start a
    // sequence at any stored value, malformed ones included.
    void setStored(const QString &table, const QString &intno)
    {
        db.exec(QStringLiteral("update nextno set intno=:p1 where tablename=:p2"), {{"p1", intno}, {"p2", table}});
    }
    // Reads the stored value back as text, so leading zeros and malformed values compare exactly.
    QString stored(const QString &table)
    {
        return db.scalar(QStringLiteral("select intno from nextno where tablename=:p1"), {{"p1", table}}).toString();
    }
    // Table and key column are spliced into the SQL text, and only the value is bound. With an
    // empty list nothing is executed, so the SQL-laden table name of nextRowCode_data never
    // reaches the database here.
    void insertKeys(const QString &table, const QString &key, const QStringList &values)
    {
        for (const QString &v : values)
            db.exec(QStringLiteral("insert into %1 (%2) values (:p1)").arg(table, key), {{"p1", v}});
    }
};

// The child process of the two-process test: draws count quotation numbers
// from the file and prints one per line.
int drawInChild(const QString &path, int count)
{
    try {
        Database db;
        db.open(path, kKey);
        QTextStream out(stdout);
        // The fixed date matches the 1005 prefix that the parent stores. Neither process restarts
        // the month, so the numbers run on from 1005000001.
        for (int i = 0; i < count; ++i) out << nb::drawDocumentNumber(db, QStringLiteral("bjlist"), QDate(2010, 5, 20)) << '\n';
        return 0;
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
}

} // namespace

class TestNumbering : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // Each test function gets a new Fixture and cleanup destroys it, so no stored sequence carries
    // over from one test to the next.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void drawDocumentNumber_data();
    void drawDocumentNumber();
    void drawRefused_data();
    void drawRefused();
    void orderNumber_data();
    void orderNumber();
    void orderNumberRefused_data();
    void orderNumberRefused();
    void drawOrderNumberPastSequence();
    void giveBack_data();
    void giveBack();
    void resetSequence_data();
    void resetSequence();
    void nextRowCode_data();
    void nextRowCode();
    void nextSampleCode_data();
    void nextSampleCode();
    void supplierSchemeCode();
    void twoProcessesDrawDistinctNumbers();
};

void TestNumbering::drawDocumentNumber_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Stored values are YYMM followed by a six-digit sequence. Stored 1005000037 on 2010-05-20 has
    // the matching prefix 1005, so it is handed out and 1005000038 is written back.
    QTest::newRow("same month goes on") << "bjlist" << "1005000037" << QDate(2010, 5, 20) << "1005000037" << "1005000038";
    // The stored prefix 1004 is older than the date's 1005. The sequence therefore restarts:
    // 1005000001 is handed out and 1005000002 stored.
    QTest::newRow("first of a month") << "outlist" << "1004000037" << QDate(2010, 5, 1) << "1005000001" << "1005000002";
    // The seed value 0000000001 is treated like any older month and restarts at the date's first
    // number.
    QTest::newRow("seed row") << "bjlist" << "0000000001" << QDate(2010, 5, 20) << "1005000001" << "1005000002";
    QTest::newRow("first of a year") << "planlist" << "1012000456" << QDate(2011, 1, 1) << "1101000001" << "1101000002";
    // A stored prefix later than the date is not rewound: 1006 is kept although the date is in
    // May.
    QTest::newRow("stored from a later month kept") << "bjlist" << "1006000005" << QDate(2010, 5, 31) << "1006000005" << "1006000006";
    // 2212000099 exceeds the signed 32-bit maximum of 2147483647, so the draw must not pass the
    // value through a 32-bit int.
    QTest::newRow("beyond 32 bits") << "bjlist" << "2212000099" << QDate(2022, 12, 1) << "2212000099" << "2212000100";
    // "7" is read as the number 7, which is older than any month. It restarts the sequence rather
    // than being refused.
    QTest::newRow("unpadded stored number") << "outlist" << "7" << QDate(2010, 5, 20) << "1005000001" << "1005000002";
    // 000999 plus one carries to 001000 without touching the prefix.
    QTest::newRow("carry into the thousands") << "bjlist" << "1005000999" << QDate(2010, 5, 20) << "1005000999" << "1005001000";
}

void TestNumbering::drawDocumentNumber()
{
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(QDate, today);
    QFETCH(QString, first);
    QFETCH(QString, second);
    f->setStored(table, stored);

    // The first draw returns the old stored value and stores the next one. The second draw
    // therefore returns exactly what was stored in between.
    QCOMPARE(nb::drawDocumentNumber(f->db, table, today), first);
    QCOMPARE(f->stored(table), second);
    QCOMPARE(nb::drawDocumentNumber(f->db, table, today), second);
    // Each draw must close its own transaction.
    QVERIFY(!f->db.inTransaction());
    // The other documents' sequences are their own.
    for (const QString &other : {QStringLiteral("bjlist"), QStringLiteral("planlist"), QStringLiteral("outlist")})
        if (other != table) QCOMPARE(f->stored(other), QStringLiteral("0000000001"));
}

void TestNumbering::drawRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");

    QTest::newRow("letters") << "bjlist" << "abc" << "ConversionError";
    QTest::newRow("empty") << "bjlist" << "" << "ConversionError";
    QTest::newRow("letter inside") << "bjlist" << "10a5000001" << "ConversionError";
    // A leading minus sign counts as non-numeric text; it is not parsed as a negative number.
    QTest::newRow("negative") << "bjlist" << "-1005000001" << "ConversionError";
    // The unknown table has no nextno row. The resulting DbError must name the table in its
    // message.
    QTest::newRow("no nextno row") << "nosuch" << "" << "DbError";
    // 1006000000 has sequence zero, the value that would follow 1005999999. It is refused with a
    // plain Error instead of being handed out.
    QTest::newRow("month sequence used up") << "bjlist" << "1006000000" << "Error";
}

// A draw that fails writes nothing and leaves no transaction open.
void TestNumbering::drawRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    // bjlist is always the row that is set and checked, even when the draw targets the nonexistent
    // table. The final check then proves the failed draw changed nothing.
    f->setStored(QStringLiteral("bjlist"), stored);
    QString caught;
    // Handlers are tried top to bottom, so the recorded name is that of the first listed type the
    // exception matches.
    try {
        nb::drawDocumentNumber(f->db, table, QDate(2010, 5, 20));
    } catch (const ConversionError &) {
        caught = QStringLiteral("ConversionError");
    } catch (const DbError &e) {
        caught = QStringLiteral("DbError");
        QVERIFY2(e.message().contains(table), qPrintable(e.message()));
    } catch (const Error &) {
        caught = QStringLiteral("Error");
    }
    QCOMPARE(caught, error);
    QCOMPARE(f->stored(QStringLiteral("bjlist")), stored);
    QVERIFY(!f->db.inTransaction());
}

void TestNumbering::orderNumber_data()
{
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("expected");

    // An order number keeps YYMM, adds the day as two digits and keeps the last four sequence
    // digits. For example, 1005000001 on the 31st gives 1005310001.
    QTest::newRow("31st") << "1005000001" << QDate(2010, 5, 31) << "1005310001";
    QTest::newRow("1st") << "1005000123" << QDate(2010, 5, 1) << "1005010123";
    // Sequence 009999 is the largest one whose digits above the last four are zero, so it still
    // fits.
    QTest::newRow("last that fits") << "1005009999" << QDate(2010, 5, 9) << "1005099999";
}

void TestNumbering::orderNumber()
{
    QFETCH(QString, drawn);
    QFETCH(QDate, day);
    QFETCH(QString, expected);
    QCOMPARE(nb::orderNumber(drawn, day), expected);
}

void TestNumbering::orderNumberRefused_data()
{
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<bool>("usedUp");
    // From sequence 10000 on, the last four digits would repeat earlier orders; 10001 would give
    // 0001 again. These are refused with an Error whose message the test checks.
    QTest::newRow("10000th order") << "1005010000" << true;
    QTest::newRow("10001st would repeat 0001") << "1005010001" << true;
    QTest::newRow("end of sequence") << "1005999999" << true;
    // Malformed input raises a ConversionError, which the usedUp column keeps apart from the
    // used-up case.
    QTest::newRow("too short") << "10050001" << false;
    QTest::newRow("letters") << "10050000ab" << false;
}

void TestNumbering::orderNumberRefused()
{
    QFETCH(QString, drawn);
    QFETCH(bool, usedUp);
    try {
        nb::orderNumber(drawn, QDate(2010, 5, 31));
        // Reaching this line means nothing was thrown, which is itself a failure.
        QFAIL("accepted");
    } catch (const ConversionError &) {
        QVERIFY(!usedUp);
    } catch (const Error &e) {
        QVERIFY(usedUp);
        // The used-up message must contain this exact text, so rewording that Error breaks the
        // test.
        QVERIFY2(e.message().contains(QStringLiteral("已用完")), qPrintable(e.message()));
    }
}

// The 9999th order of a month is the last: the next draw is refused before
// anything is written, so the refusal repeats instead of skipping numbers.
void TestNumbering::drawOrderNumberPastSequence()
{
    const QDate day(2010, 5, 31);
    f->setStored(QStringLiteral("planlist"), QStringLiteral("1005009999"));
    // Drawing from stored 1005009999 yields order 1005319999 and stores 1005010000, whose sequence
    // no longer fits four digits.
    QCOMPARE(nb::drawOrderNumber(f->db, day), QStringLiteral("1005319999"));
    QCOMPARE(f->stored(QStringLiteral("planlist")), QStringLiteral("1005010000"));
    for (int i = 0; i < 2; ++i) {
        QVERIFY_THROWS_EXCEPTION(Error, nb::drawOrderNumber(f->db, day));
        QCOMPARE(f->stored(QStringLiteral("planlist")), QStringLiteral("1005010000"));
        QVERIFY(!f->db.inTransaction());
    }
    // A new month starts again.
    QCOMPARE(nb::drawOrderNumber(f->db, QDate(2010, 6, 1)), QStringLiteral("1006010001"));
}

void TestNumbering::giveBack_data()
{
    QTest::addColumn<QString>("stored");    // before the draws
    QTest::addColumn<int>("draws");         // orders drawn on 2010-05-31
    QTest::addColumn<int>("giveBack");      // index of the drawn order given back, -1: orderNo below
    QTest::addColumn<QString>("orderNo");   // used when giveBack is -1
    QTest::addColumn<bool>("givenBack");
    QTest::addColumn<QString>("storedAfter");

    // One draw on the 31st from 1005000012 yields 1005310012 and stores 1005000013. Giving that
    // order back restores 1005000012.
    QTest::newRow("only order") << "1005000012" << 1 << 0 << "" << true << "1005000012";
    QTest::newRow("last of two") << "1005000012" << 2 << 1 << "" << true << "1005000013";
    // Giving back the first of two draws is refused because a later number was already handed out,
    // so 1005000014 stays.
    QTest::newRow("another drawn in between") << "1005000012" << 2 << 0 << "" << false << "1005000014";
    // The draw restarted April's 1004000077 at 1005000001. Giving back the only May order stores
    // 1005000001, not the April value.
    QTest::newRow("first of a month") << "1004000077" << 1 << 0 << "" << true << "1005000001";
    // Numbers that are not the latest draw of the current sequence are refused and leave nextno
    // alone. This covers other months, numbers never drawn, malformed numbers and numbers that are
    // too short.
    QTest::newRow("order of last month") << "1005000003" << 0 << -1 << "1004300002" << false << "1005000003";
    QTest::newRow("never drawn") << "1005000003" << 0 << -1 << "1005310007" << false << "1005000003";
    QTest::newRow("not a number") << "1005000003" << 0 << -1 << "10053100xx" << false << "1005000003";
    QTest::newRow("too short") << "1005000003" << 0 << -1 << "0002" << false << "1005000003";
}

void TestNumbering::giveBack()
{
    QFETCH(QString, stored);
    QFETCH(int, draws);
    QFETCH(int, giveBack);
    QFETCH(QString, orderNo);
    QFETCH(bool, givenBack);
    QFETCH(QString, storedAfter);
    const QDate day(2010, 5, 31);
    f->setStored(QStringLiteral("planlist"), stored);
    QStringList drawn;
    for (int i = 0; i < draws; ++i) drawn << nb::drawOrderNumber(f->db, day);
    const QString voided = giveBack >= 0 ? drawn.at(giveBack) : orderNo;

    QCOMPARE(nb::giveBackOrderNumber(f->db, voided), givenBack);
    QCOMPARE(f->stored(QStringLiteral("planlist")), storedAfter);
    QVERIFY(!f->db.inTransaction());
    if (givenBack) {
        // A number goes back once; the next order receives it again.
        QVERIFY(!nb::giveBackOrderNumber(f->db, voided));
        QCOMPARE(nb::drawOrderNumber(f->db, day), voided);
    }
}

void TestNumbering::resetSequence_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // Year-end processing on 31 December passes tomorrow's date.
    QTest::newRow("year end") << QDate(2010, 12, 31).addDays(1) << "1101000001";
    // Any date resets each sequence to that month's first number, whatever was stored.
    QTest::newRow("initialisation") << QDate(2010, 5, 20) << "1005000001";
    // The year 2000 gives the prefix 0001, so leading zeros of the year part are kept.
    QTest::newRow("year 2000") << QDate(2000, 1, 1) << "0001000001";
}

void TestNumbering::resetSequence()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // Two rows start from other values, so the check below proves every row was overwritten;
    // outlist keeps the seed.
    f->setStored(QStringLiteral("bjlist"), QStringLiteral("1012000456"));
    f->setStored(QStringLiteral("planlist"), QStringLiteral("1012000088"));
    nb::resetSequence(f->db, date);
    for (const QString &t : {QStringLiteral("bjlist"), QStringLiteral("planlist"), QStringLiteral("outlist")})
        QCOMPARE(f->stored(t), expected);
    // The first draw after a reset on the same date returns the reset value itself.
    QCOMPARE(nb::drawDocumentNumber(f->db, QStringLiteral("bjlist"), date), expected);
}

void TestNumbering::nextRowCode_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected"); // the code, or the exception's name

    // Twelve is inserted first and five is left out. The result can only be 13 if the numeric
    // maximum is used, ignoring both insertion order and gaps.
    QStringList upTo12;
    upTo12 << QStringLiteral("0000000012"); // not the last one inserted
    for (int i = 1; i <= 11; ++i)
        if (i != 5) upTo12 << QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));

    QTest::newRow("empty table") << "package" << "intno" << 10 << QStringList() << "0000000001";
    QTest::newRow("deleted row in between") << "package" << "intno" << 10 << upTo12 << "0000000013";
    // 000099 plus one is 100, padded back to six digits.
    QTest::newRow("99 -> 000100") << "provider" << "intno" << 6 << QStringList{"000098", "000099"} << "000100";
    // When the maximum already fills the width, the call is refused with an Error naming the
    // table.
    QTest::newRow("width 6 full") << "customer" << "intno" << 6 << QStringList{"999999"} << "Error";
    QTest::newRow("width 10 full") << "bjdetail" << "intno" << 10 << QStringList{"9999999999"} << "Error";
    QTest::newRow("second key column") << "subtype" << "intno1" << 10 << QStringList{"0000000009"} << "0000000010";
    QTest::newRow("key not a number") << "employee" << "intno" << 6 << QStringList{"00001A"} << "ConversionError";
    // A table name containing SQL is refused with an Error rather than executed.
    QTest::newRow("table name with SQL") << "package; drop table nextno" << "intno" << 10 << QStringList() << "Error";
}

void TestNumbering::nextRowCode()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    f->insertKeys(table, key, rows);
    QString got;
    try {
        got = nb::nextRowCode(f->db, table, key, width);
    } catch (const ConversionError &) {
        got = QStringLiteral("ConversionError");
    } catch (const Error &e) {
        got = QStringLiteral("Error");
        // Every Error from nextRowCode must name the table, the refused SQL name included.
        QVERIFY2(e.message().contains(table), qPrintable(e.message()));
    }
    QCOMPARE(got, expected);
}

void TestNumbering::nextSampleCode_data()
{
    QTest::addColumn<QStringList>("rows"); // "intno|gsbh"
    QTest::addColumn<QString>("prechar");
    QTest::addColumn<QString>("gsbh");
    QTest::addColumn<QString>("spbs");

    // gsbh is the trimmed prefix plus at least six digits, and spbs is the same number padded to
    // eight digits.
    QTest::newRow("no samples") << QStringList() << "SL-" << "SL-000001" << "00000001";
    QTest::newRow("SL-000041") << QStringList{"0000000003|SL-000041"} << "SL-" << "SL-000042" << "00000042";
    // The row with the highest intno, 0000000002, supplies SL-000041, so 42 follows even though
    // another row holds 90.
    QTest::newRow("highest row code decides")
        << QStringList{"0000000002|SL-000041", "0000000001|SL-000090"} << "SL-" << "SL-000042" << "00000042";
    // When that row's gsbh has no trailing digits, the number comes from its intno instead: 7 plus
    // one gives 8.
    QTest::newRow("code without a sequence") << QStringList{"0000000007|ABC-XYZ"} << "SL-" << "SL-000008" << "00000008";
    QTest::newRow("empty code") << QStringList{"0000000011|"} << "SL-" << "SL-000012" << "00000012";
    QTest::newRow("prefix trimmed") << QStringList{"0000000003|SL-000041"} << " K- " << "K-000042" << "00000042";
    // 999999 plus one widens gsbh to seven digits, while spbs is padded to eight as 01000000.
    QTest::newRow("past six digits") << QStringList{"0000000003|SL-999999"} << "SL-" << "SL-1000000" << "01000000";
}

void TestNumbering::nextSampleCode()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, prechar);
    QFETCH(QString, gsbh);
    QFETCH(QString, spbs);
    // Each row string is split at the first '|' into intno and gsbh. The second part may be empty.
    for (const QString &r : rows)
        f->db.exec(QStringLiteral("insert into product (intno, gsbh) values (:p1, :p2)"),
                   {{"p1", r.section('|', 0, 0)}, {"p2", r.section('|', 1)}});
    const nb::SampleCode code = nb::nextSampleCode(f->db, prechar);
    QCOMPARE(code.gsbh, gsbh);
    QCOMPARE(code.spbs, spbs);
}

void TestNumbering::supplierSchemeCode()
{
    // Prefix and suffix are trimmed of blanks and joined to the code with '-'.
    QCOMPARE(nb::supplierSchemeCode(QStringLiteral(" SL- "), QStringLiteral("000012"), QStringLiteral(" A-100 ")),
             QStringLiteral("SL-000012-A-100"));
}

// Two programs drawing from one file at the same time never receive the
// same number, and none is skipped.
void TestNumbering::twoProcessesDrawDistinctNumbers()
{
    constexpr int perProcess = 200;
    // Starting from 1005000001, with the children drawing in May, 400 draws must produce
    // 1005000001 through 1005000400.
    f->setStored(QStringLiteral("bjlist"), QStringLiteral("1005000001"));
    const QString path = f->path();
    // The fixture's connection is closed so that only the two children hold the file while they
    // draw.
    f->db.close();

    QProcess a, b;
    const QStringList args{QString::fromLatin1(kChildArg), path, QString::number(perProcess)};
    // Both children start before either is waited for, so their draws overlap.
    a.start(QCoreApplication::applicationFilePath(), args);
    b.start(QCoreApplication::applicationFilePath(), args);
    for (QProcess *p : {&a, &b}) {
        // Each child gets two minutes. A timeout or a nonzero exit fails with the child's stderr
        // as the message.
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
    }

    QSet<QString> numbers;
    int total = 0;
    for (QProcess *p : {&a, &b}) {
        // Output is read only after both processes have finished. Empty lines are skipped.
        const QStringList lines = QString::fromLatin1(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), perProcess);
        for (const QString &n : lines) numbers.insert(n.trimmed());
        total += lines.size();
    }
    // The set matches the line count only if no number appeared twice.
    QCOMPARE(numbers.size(), total);
    // Together with the size check, this shows the 400 numbers are exactly sequences 1 to 400,
    // with none skipped.
    for (int i = 1; i <= 2 * perProcess; ++i)
        QVERIFY(numbers.contains(QStringLiteral("1005%1").arg(i, 6, 10, QLatin1Char('0'))));

    f->db.open(path, kKey);
    // After 400 draws the stored value is the next unused number.
    QCOMPARE(f->stored(QStringLiteral("bjlist")), QStringLiteral("1005000401"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Run with the child argument, a path and a count, the binary draws numbers and exits instead
    // of running tests. The QCoreApplication above exists in both modes.
    if (argc == 4 && qstrcmp(argv[1], kChildArg) == 0)
        return drawInChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TestNumbering test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_numbering.moc"
