// Moving in from an old office database: the Jet reader over two public Jet
// files (types, dates outside the usual range, a table with a non-ASCII name,
// damaged files), the value conversion as a table, the move-in of our own
// tables (shared columns, unknown tables and columns, cut texts, repeated
// keys, numbering, old passwords), refusals, and that a failed or killed
// move-in leaves the database as it was. Runs on the file and on the server.
#include "admin/dbcopyrules.h"
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/jetfile.h"
#include "data/movein.h"
#include "data/password.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"
#include "testfolder.h"

#include <QProcess>
#include <QtTest>
#include <csignal>

using namespace sl;

namespace {

// Builds the path of a Jet file kept with the sources, under the folder named by
// SLTRADES_SOURCE_DIR; if that variable is unset the path starts at "/tests", so the fixtures are
// not found.
QString fixture(const QString &name)
{
    return QString::fromUtf8(qgetenv("SLTRADES_SOURCE_DIR")) + QStringLiteral("/tests/data/jet/") + name;
}

// Tables made in the test, read through the same interface as a Jet file.
class MemorySource : public TableSource {
public:
    // One held table: the column list and the rows as value lists. Values are matched to columns
    // by position, as readRows hands a row over unchanged.
    struct Table {
        QList<SourceColumn> columns;
        QList<QVariantList> rows;
    };
    // Kept in the order add was called, so tables() lists them in that order. With a repeated
    // name, find only ever returns the first entry.
    QList<std::pair<QString, Table>> tablesHeld;
    // Compared with m_read, which is not reset between tables, so the threshold counts rows across
    // every table read from this source, not within one table. -1 switches it off.
    int failAfter = -1; // rows read before the file "breaks"
    // Also a count across all tables. From that row on, each row sleeps 500 ms before it is handed
    // over, so a child process stays inside its transaction long enough to be killed.
    int slowFrom = -1;  // rows after which each row waits (killed in between)

    QStringList tables() override
    {
        QStringList names;
        for (const auto &t : tablesHeld) names << t.first;
        return names;
    }
    QList<SourceColumn> columns(const QString &table) override { return find(table).columns; }
    // The failure check comes before the row is counted and delivered. With failAfter = 2, rows 0
    // and 1 reach the callback and the third throws; nothing after the throw is delivered.
    void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) override
    {
        for (const QVariantList &r : find(table).rows) {
            if (failAfter >= 0 && m_read >= failAfter) throw Error(QStringLiteral("读取中断"));
            if (slowFrom >= 0 && m_read >= slowFrom) QThread::msleep(500);
            ++m_read;
            row(r);
        }
    }
    // Rows are not checked against the column count here.
    void add(const QString &name, const QList<SourceColumn> &cols, const QList<QVariantList> &rows)
    {
        tablesHeld.append({name, Table{cols, rows}});
    }

private:
    // Returns a reference into tablesHeld, so adding tables while a returned reference is in use
    // is not supported. An unknown name throws Error, as a missing table in a file would.
    const Table &find(const QString &name)
    {
        for (const auto &t : tablesHeld)
            if (t.first == name) return t.second;
        throw Error(QStringLiteral("no table %1").arg(name));
    }
    int m_read = 0;
};

// An old encoding with the shifts 3, 1, 4, 1, 5, 9 (each character twice).
QString oldEncoded(const QString &plain)
{
    // Position i uses shifts[i], so these shifts cover at most six characters; every password
    // passed in here has six or fewer. Example: "wang" gives w+3, a+1, n+4, g+1, each doubled:
    // "zzbbrrhh".
    const int shifts[] = {3, 1, 4, 1, 5, 9};
    QString out;
    for (int i = 0; i < plain.size(); ++i) out += QString(2, QChar(char16_t(plain[i].unicode() + shifts[i])));
    return out;
}

// An office's old database: samples, customers, a quotation, operators,
// a table and a column we do not know.
void fillOffice(MemorySource &s, int samples = 3)
{
    using T = SourceType;
    // Each sample i gets intno padded to ten digits (2 → "0000000002"), gsbh "SL-" padded to six
    // (2 → "SL-000002"), szbj true, price 1.5 × i (2 → 3.0) and day i % 28 + 1 in March 2009, so
    // any count stays a valid date.
    QList<QVariantList> products;
    for (int i = 1; i <= samples; ++i)
        products << QVariantList{QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), true,
                                 QStringLiteral("SL-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("A-%1").arg(i),
                                 QStringLiteral("小熊 %1").arg(i), 1.5 * i, QDateTime(QDate(2009, 3, i % 28 + 1), QTime(8, 30)),
                                 QByteArray("picture bytes"), QStringLiteral("x")};
    // The capital P and the extra oldcolumn let the move-in show how it maps a source table name
    // onto product and reports a column it does not know; photo is the OLE column it reports as
    // binary.
    s.add(QStringLiteral("Product"),
          {{"intno", T::Text}, {"szbj", T::Bool}, {"gsbh", T::Text}, {"sphh", T::Text}, {"spmc", T::Text},
           {"dj", T::Currency}, {"spdate", T::DateTime}, {"photo", T::Ole}, {"oldcolumn", T::Text}},
          products);
    // The first contact is longer than our persondeal column; the second is NULL, which the
    // move-in stores as ''.
    s.add(QStringLiteral("customer"),
          {{"intno", T::Text}, {"name", T::Text}, {"persondeal", T::Text}, {"sprate", T::Double}},
          {{QStringLiteral("000001"), QStringLiteral("Hans Müller GmbH"), QStringLiteral("Hans Müller-Lüdenscheidt"), 6.8},
           {QStringLiteral("000002"), QStringLiteral("Toys Ltd"), QVariant(), 7.1},
           // The same code twice: the later row gets the next free code.
           {QStringLiteral("000002"), QStringLiteral("Toys Ltd (copy)"), QStringLiteral("Ann"), 7.1}});
    // A quotation numbered above the file's own counter in nextno below (2612000042 against
    // 2612000007).
    s.add(QStringLiteral("bjlist"), {{"intno", T::Text}, {"custname", T::Text}},
          {{QStringLiteral("2612000042"), QStringLiteral("Toys Ltd")}});
    // The old counter, lower than the quotation already present, so the test can see which one
    // numbering goes on from.
    s.add(QStringLiteral("nextno"), {{"tablename", T::Text}, {"intno", T::Text}},
          {{QStringLiteral("bjlist"), QStringLiteral("2612000007")}});
    // Passwords of 5, 4 and 6 characters in the old encoding. With "boss1" known, five positions
    // are covered, so the six-character one cannot be decoded and is reset.
    s.add(QStringLiteral("opcrl"), {{"bh", T::Text}, {"xm", T::Text}, {"pw", T::Text}, {"rh", T::Text}},
          {{QStringLiteral("999"), QStringLiteral("老板"), oldEncoded(QStringLiteral("boss1")), QString()},
           {QStringLiteral("901"), QStringLiteral("小王"), oldEncoded(QStringLiteral("wang")), QString()},
           {QStringLiteral("101"), QStringLiteral("小李"), oldEncoded(QStringLiteral("li1234")), QString()}});
    // A table that is not ours, with a space in its name; it must appear among the unknown tables
    // and not be written.
    s.add(QStringLiteral("Switchboard Items"), {{"ItemText", T::Text}}, {{QStringLiteral("Main")}});
}

// Uses the native query and counts on the server side. QList::value gives a default value for a
// missing row or cell, so an empty result reads as 0 and does not index out of range.
qint64 rowsOf(Database &db, const QString &table)
{
    return db.queryNative(QStringLiteral("SELECT count(*) FROM %1").arg(table)).rows.value(0).value(0).toLongLong();
}

// First cell of the first row as text, or an empty string when the query returns no rows.
QString cell(Database &db, const QString &sql)
{
    return db.query(sql).rows.value(0).value(0).toString();
}

} // namespace

class TestMoveIn : public QObject {
    Q_OBJECT

private slots:
    // Sets the cheaper password cost before any test hashes a password.
    void initTestCase() { setPasswordCostForTests(true); }

    void jetFilesAreRead_data();
    void jetFilesAreRead();
    void datesOutsideTheUsualRange();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void valuesConvert_data();
    void valuesConvert();
    void officeMovesIn();
    void passwordsWithoutAKnownOperator();
    void aWrongKnownPasswordChangesNothing();
    void secondMoveInNeedsReplace();
    void aFailedReadChangesNothing();
    void aKilledMoveInChangesNothing();
    void batchCopyBySharedColumns();
    void importCommandOnAJetFile();
};

void TestMoveIn::jetFilesAreRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    // The type column holds SourceType as an int, so the row table can be written without
    // registering the enum with QTest.
    QTest::newRow("Jet 4 memo") << "DateTestDatabase.mdb" << "Jet 4" << "DateTest" << "LongTextCol" << int(SourceType::Memo) << 6;
    QTest::newRow("Jet 4 long") << "DateTestDatabase.mdb" << "Jet 4" << "DateTest" << "IDCol" << int(SourceType::Long) << 6;
    QTest::newRow("Jet 3 currency") << "nwind.mdb" << "Jet 3" << "Products" << "UnitPrice" << int(SourceType::Currency) << 77;
    QTest::newRow("Jet 3 yes/no") << "nwind.mdb" << "Jet 3" << "Products" << "Discontinued" << int(SourceType::Bool) << 77;
    QTest::newRow("Jet 3 integer") << "nwind.mdb" << "Jet 3" << "Products" << "UnitsInStock" << int(SourceType::Integer) << 77;
    QTest::newRow("Jet 3 single") << "nwind.mdb" << "Jet 3" << "Order Details" << "Discount" << int(SourceType::Single) << 2155;
    QTest::newRow("Jet 3 OLE") << "nwind.mdb" << "Jet 3" << "Employees" << "Photo" << int(SourceType::Ole) << 9;
    QTest::newRow("Jet 3 date") << "nwind.mdb" << "Jet 3" << "Orders" << "OrderDate" << int(SourceType::DateTime) << 830;
    // No column and -1 for type and rows: the test stops once the name has been found among the
    // tables.
    QTest::newRow("non-ASCII table name") << "nwind.mdb" << "Jet 3" << "Umsätze" << "" << -1 << -1;
}

void TestMoveIn::jetFilesAreRead()
{
    QFETCH(QString, file);
    QFETCH(QString, version);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(int, rows);
    // Opening the fixture reads its header; version() names the Jet format it found.
    JetFile jet(fixture(file));
    QCOMPARE(jet.version(), version);
    QVERIFY2(jet.tables().contains(table), qPrintable(jet.tables().join(',')));
    if (column.isEmpty()) return;
    const QList<SourceColumn> cols = jet.columns(table);
    int at = -1;
    // If a name appears twice, the last match wins.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name == column) at = i;
    QVERIFY(at >= 0);
    QCOMPARE(int(cols[at].type), type);
    int n = 0;
    int filled = 0;
    // Every row must have exactly one value per listed column; filled counts those that are
    // neither invalid nor NULL.
    jet.readRows(table, [&](const QVariantList &v) {
        ++n;
        QCOMPARE(v.size(), cols.size());
        if (v[at].isValid() && !v[at].isNull()) ++filled;
    });
    QCOMPARE(n, rows);
    // OLE cells may all be empty in the fixture, so only the other types must show at least one
    // value.
    if (type != int(SourceType::Ole)) QVERIFY(filled > 0);
}

void TestMoveIn::datesOutsideTheUsualRange()
{
    JetFile jet(fixture(QStringLiteral("DateTestDatabase.mdb")));
    QMap<qint64, QVariantList> byId;
    // Keyed by the ID in column 0, so the checks below do not depend on the order rows come back
    // in.
    jet.readRows(QStringLiteral("DateTest"), [&](const QVariantList &v) { byId.insert(v[0].toLongLong(), v); });
    QCOMPARE(byId.size(), 6);
    // Column 1 date and time, 2 date, 3 time, 4 memo, 5 text.
    QCOMPARE(byId[2][4].toString(), QStringLiteral("Year 9999"));
    QCOMPARE(byId[2][1].toDateTime().date().year(), 9999);
    QCOMPARE(byId[3][5].toString(), QStringLiteral("Pre-1900 years"));
    QVERIFY2(byId[3][1].toDateTime().date().year() < 1900, qPrintable(byId[3][1].toDateTime().toString(Qt::ISODate)));
    QVERIFY2(byId[4][1].toDateTime().date().year() < 1000, qPrintable(byId[4][1].toDateTime().toString(Qt::ISODate)));
    QCOMPARE(byId[1][1].toDateTime().date().year(), 2021);
    QVERIFY(byId[6][4].toString().contains(QLatin1Char('\n')));
    // Every date reaches our stored form and back unchanged.
    for (const QVariantList &row : byId)
        for (int c = 1; c <= 3; ++c) {
            bool cut = false, adjusted = false;
            // Width 0 is passed for a date column; the value goes to the stored text form and is
            // parsed back, so a date before 1000 or in 9999 must survive both steps.
            const QVariant stored = moveInValue(ColumnType::DateTime, 0, row[c], &cut, &adjusted);
            QVERIFY(!adjusted);
            QCOMPARE(parseStorageDateTime(stored.toString()), row[c].toDateTime());
        }
}

void TestMoveIn::damagedFilesAreRefused_data()
{
    // 2048 bytes keeps only the first page and 64 KiB keeps what comes up to the table catalogue,
    // so the file opens and then fails part way through.
    QTest::addColumn<int>("keep");       // bytes of nwind.mdb kept; 0: a text file
    QTest::addColumn<QString>("message");
    QTest::newRow("not a Jet file") << 0 << "不是 Jet";
    QTest::newRow("only the first page") << 2048 << "损坏";
    QTest::newRow("cut after the catalogue") << 64 * 1024 << "损坏";
}

void TestMoveIn::damagedFilesAreRefused()
{
    QFETCH(int, keep);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.mdb"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    if (keep == 0) {
        out.write("ID;Name\n1;Bear\n");
    } else {
        QFile in(fixture(QStringLiteral("nwind.mdb")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        out.write(in.read(keep));
    }
    out.close();
    // Either the file is refused at once, or a table reads short: never a
    // quiet partial read.
    try {
        // The constructor, tables(), columns() and readRows() can each throw; the test accepts a
        // throw at any of these steps but requires that the message names the expected fault.
        JetFile jet(path);
        for (const QString &t : jet.tables()) {
            jet.columns(t);
            jet.readRows(t, [](const QVariantList &) {});
        }
        // Reached only if every table was read completely without an error.
        QFAIL("a damaged file was read without complaint");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestMoveIn::valuesConvert_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("adjusted");
    using C = ColumnType;
    // Width is in characters: "Hans Müller" cut to 8 is "Hans Mül" with cut set.
    QTest::newRow("text kept") << int(C::Text) << 10 << QVariant(QStringLiteral("小熊")) << QVariant(QStringLiteral("小熊")) << false << false;
    QTest::newRow("text cut to width") << int(C::Text) << 8 << QVariant(QStringLiteral("Hans Müller")) << QVariant(QStringLiteral("Hans Mül")) << true << false;
    QTest::newRow("empty text is '' not NULL") << int(C::Text) << 8 << QVariant() << QVariant(QStringLiteral("")) << false << false;
    QTest::newRow("memo not cut") << int(C::Memo) << 0 << QVariant(QString(5000, QLatin1Char('m'))) << QVariant(QString(5000, QLatin1Char('m'))) << false << false;
    QTest::newRow("number into text") << int(C::Text) << 10 << QVariant(2.5) << QVariant(QStringLiteral("2.5")) << false << false;
    QTest::newRow("currency") << int(C::Double) << 0 << QVariant(12.3456) << QVariant(12.3456) << false << false;
    QTest::newRow("long into double") << int(C::Double) << 0 << QVariant(qint64(7)) << QVariant(7.0) << false << false;
    QTest::newRow("text number into double") << int(C::Double) << 0 << QVariant(QStringLiteral(" 3.25 ")) << QVariant(3.25) << false << false;
    // Text that is not a number becomes NULL and sets adjusted, not cut.
    QTest::newRow("text into double") << int(C::Double) << 0 << QVariant(QStringLiteral("abc")) << QVariant() << false << true;
    QTest::newRow("yes") << int(C::Bool) << 0 << QVariant(true) << QVariant(qint64(1)) << false << false;
    QTest::newRow("no") << int(C::Bool) << 0 << QVariant(false) << QVariant(qint64(0)) << false << false;
    // Jet stores yes as -1; any nonzero value must become 1.
    QTest::newRow("Jet true -1") << int(C::Bool) << 0 << QVariant(qint64(-1)) << QVariant(qint64(1)) << false << false;
    QTest::newRow("date") << int(C::DateTime) << 0 << QVariant(QDateTime(QDate(2009, 3, 15), QTime(9, 30, 12)))
                          << QVariant(storageDateTime(QDateTime(QDate(2009, 3, 15), QTime(9, 30, 12)))) << false << false;
    QTest::newRow("empty date") << int(C::DateTime) << 0 << QVariant() << QVariant() << false << false;
    QTest::newRow("byte into integer") << int(C::Integer) << 0 << QVariant(qint64(255)) << QVariant(qint64(255)) << false << false;
    // A fraction is rounded to the nearest whole number, not truncated: 2.6 gives 3.
    QTest::newRow("single into integer") << int(C::Integer) << 0 << QVariant(2.6) << QVariant(qint64(3)) << false << false;
}

void TestMoveIn::valuesConvert()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QFETCH(bool, cut);
    QFETCH(bool, adjusted);
    bool wasCut = false, wasAdjusted = false;
    // cut and adjusted are out-parameters and start false, so a conversion that leaves them alone
    // reads as "nothing changed".
    const QVariant got = moveInValue(ColumnType(type), width, value, &wasCut, &wasAdjusted);
    QCOMPARE(wasCut, cut);
    QCOMPARE(wasAdjusted, adjusted);
    QCOMPARE(got.isNull(), stored.isNull());
    if (!stored.isNull()) {
        // The type is compared as well as the value, so a bool stored as qint64(1) must not come
        // back as true or an int.
        QCOMPARE(got.typeId(), stored.typeId());
        QCOMPARE(got, stored);
    }
}

void TestMoveIn::officeMovesIn()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // Both upgrade steps run before the move-in so that the seed rows (such as the planlist
    // counter) are present and can be checked below.
    upgradeAfterConnect(dm);
    upgradeAfterLogin(dm);
    Database &db = *dm.ADOCon;
    MemorySource src;
    fillOffice(src);
    MoveInOptions o;
    o.knownOperator = QStringLiteral("999");
    o.knownPassword = QStringLiteral("boss1");
    // Only SL-000002 has a picture; the report must list samples 1 and 3 as without one.
    o.hasPicture = [](const QString &code, const QString &) { return code == QLatin1String("SL-000002"); };
    // With operator 999 known by his plain password, the move-in can decode old passwords; all
    // asserts below read what this one call wrote.
    const MoveInReport r = moveIn(db, src, o);

    QCOMPARE(rowsOf(db, QStringLiteral("product")), 3);
    QCOMPARE(cell(db, QStringLiteral("SELECT spmc from product where intno='0000000002'")), QStringLiteral("小熊 2"));
    // Sample 2 was priced at 1.5 × 2.
    QCOMPARE(db.query(QStringLiteral("SELECT dj from product where intno='0000000002'")).rows[0][0].toDouble(), 3.0);
    // All three samples had szbj true.
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) from product where szbj=true")).rows[0][0].toInt(), 3);
    // The table the file names "Product" is our product; its OLE and unknown
    // columns are reported, our columns it lacks take their defaults.
    const MoveInTable &products = r.tables[0];
    QCOMPARE(products.table, QStringLiteral("product"));
    QCOMPARE(products.sourceTable, QStringLiteral("Product"));
    QCOMPARE(products.binaryColumns, QStringList{QStringLiteral("photo")});
    QCOMPARE(products.unknownColumns, QStringList{QStringLiteral("oldcolumn")});
    QCOMPARE(r.unknownTables, QStringList{QStringLiteral("Switchboard Items")});
    // A contact longer than our column is cut and counted; an empty one is ''.
    QCOMPARE(cell(db, QStringLiteral("SELECT persondeal from customer where intno='000001'")), QStringLiteral("Hans Müller-"));
    QCOMPARE(r.tables[1].cut, 1);
    QCOMPARE(db.query(QStringLiteral("SELECT count(*) from customer where persondeal=''")).rows[0][0].toInt(), 1);
    // The repeated customer code got the next code and the change is logged.
    QCOMPARE(r.renumbered.size(), 1);
    // The second "000002" row became 000003, the next code after the highest one in the file.
    QCOMPARE(cell(db, QStringLiteral("SELECT intno from customer where name='Toys Ltd (copy)'")), QStringLiteral("000003"));
    // The renumbering is also written to apperror.
    QVERIFY(rowsOf(db, QStringLiteral("apperror")) >= 1);
    // Quotation numbers go on after the imported 2612000042.
    QCOMPARE(cell(db, QStringLiteral("SELECT intno from nextno where tablename='bjlist'")), QStringLiteral("2612000043"));
    // The seed rows a database needs are there (the file had no settings).
    QCOMPARE(cell(db, QStringLiteral("SELECT count(*) from nextno where tablename='planlist'")), QStringLiteral("1"));
    // Passwords: decoded through the known one and stored hashed; one too
    // long for what the known password reveals is cleared for a reset.
    QCOMPARE(r.passwordsHashed, 2);
    // Stored passwords are hashes; only verifyPassword can compare them with the plain text.
    QVERIFY(verifyPassword(QStringLiteral("boss1"), cell(db, QStringLiteral("SELECT pw from opcrl where bh='999'"))));
    QVERIFY(verifyPassword(QStringLiteral("wang"), cell(db, QStringLiteral("SELECT pw from opcrl where bh='901'"))));
    // Its six characters are longer than the five of "boss1", so it is cleared; the old password
    // no longer logs in.
    QCOMPARE(r.passwordsReset, QStringList{QStringLiteral("101")});
    QVERIFY(!verifyPassword(QStringLiteral("li1234"), cell(db, QStringLiteral("SELECT pw from opcrl where bh='101'"))));
    QCOMPARE(r.samplesWithoutPicture, (QStringList{QStringLiteral("SL-000001"), QStringLiteral("SL-000003")}));
    QVERIFY(!r.lines().isEmpty());
}

void TestMoveIn::passwordsWithoutAKnownOperator()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    MemorySource src;
    fillOffice(src);
    // Default options name no known operator, so no old password can be decoded.
    const MoveInReport r = moveIn(db, src, MoveInOptions());
    // Nobody logs in with an old password; the administrator has the preset
    // one, as in a new office.
    QCOMPARE(r.passwordsHashed, 0);
    QVERIFY(r.adminPreset);
    // Both non-administrator operators are listed for a reset, sorted by code; 999 gets the preset
    // password instead.
    QCOMPARE(r.passwordsReset, (QStringList{QStringLiteral("101"), QStringLiteral("901")}));
    QVERIFY(verifyPassword(presetAdminPassword(), cell(db, QStringLiteral("SELECT pw from opcrl where bh='999'"))));
    QVERIFY(!verifyPassword(QStringLiteral("wang"), cell(db, QStringLiteral("SELECT pw from opcrl where bh='901'"))));
}

void TestMoveIn::aWrongKnownPasswordChangesNothing()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    MemorySource src;
    fillOffice(src);
    MoveInOptions o;
    // The old encoding has no check: only a password of another length than
    // the stored one shows that it is not the operator's.
    o.knownOperator = QStringLiteral("999");
    // Six characters against the five stored for 999: the only mismatch the check can detect. The
    // throw must come before any row is written.
    o.knownPassword = QStringLiteral("guess!");
    QVERIFY_THROWS_EXCEPTION(Error, moveIn(db, src, o));
    QCOMPARE(rowsOf(db, QStringLiteral("product")), 0);
    QCOMPARE(rowsOf(db, QStringLiteral("customer")), 0);
}

void TestMoveIn::secondMoveInNeedsReplace()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    MemorySource first;
    fillOffice(first);
    // The first move-in leaves three samples, which makes the database count as holding data.
    moveIn(db, first, MoveInOptions());
    MemorySource second;
    fillOffice(second, 5);
    try {
        moveIn(db, second, MoveInOptions());
        QFAIL("a database with samples was overwritten without --replace");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("--replace")), qPrintable(e.message()));
    }
    // The refused move-in left the first three samples untouched.
    QCOMPARE(rowsOf(db, QStringLiteral("product")), 3);
    MoveInOptions replace;
    replace.replace = true;
    const MoveInReport r = moveIn(db, second, replace);
    QCOMPARE(rowsOf(db, QStringLiteral("product")), 5);
    // The report counts the rows that were there before and were replaced.
    QCOMPARE(r.tables[0].replaced, 3);
}

void TestMoveIn::aFailedReadChangesNothing()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    const qint64 operators = rowsOf(db, QStringLiteral("opcrl"));
    MemorySource src;
    fillOffice(src, 50);
    // 50 samples are rows 0 to 49 and the customers rows 50 to 52, so the read fails on the third
    // customer, after every product has been handed over.
    src.failAfter = 52; // in the customers, after all samples
    QVERIFY_THROWS_EXCEPTION(Error, moveIn(db, src, MoveInOptions()));
    QCOMPARE(rowsOf(db, QStringLiteral("product")), 0);
    // Operators are compared with the count before the move-in, as a new database may already hold
    // seed operators.
    QCOMPARE(rowsOf(db, QStringLiteral("opcrl")), operators);
}

// The move-in in another process, killed while its transaction is open.
void TestMoveIn::aKilledMoveInChangesNothing()
{
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs this test program again; SLTRADES_HOME makes it use the same database, and
    // SLTRADES_MOVEIN_CHILD makes main run moveInChild instead of the tests.
    env.insert(QStringLiteral("SLTRADES_HOME"), programFolder());
    env.insert(QStringLiteral("SLTRADES_MOVEIN_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // The child says when its samples are written and it is in the customers.
    QByteArray said;
    // Waits up to 60 s for a progress line naming the customers; stdout is read in steps of at
    // most 200 ms, and output from the steps is joined so a word split across reads is still
    // found.
    QDeadlineTimer deadline(60000);
    while (!said.contains("customer") && !deadline.hasExpired()) {
        child.waitForReadyRead(200);
        said += child.readAllStandardOutput();
    }
    QVERIFY2(said.contains("customer"), said.constData());
    ::kill(pid_t(child.processId()), SIGKILL);
    // After SIGKILL the child cannot commit or roll back, so only the database's own handling of
    // the open transaction decides what is left.
    child.waitForFinished();
    Tfrdm dm;
    dm.connectDatabase();
    QCOMPARE(rowsOf(*dm.ADOCon, QStringLiteral("product")), 0);
    QCOMPARE(rowsOf(*dm.ADOCon, QStringLiteral("customer")), 0);
}

void TestMoveIn::batchCopyBySharedColumns()
{
    // The batch window's copy from a Jet table: nwind's customers share only
    // the fax column with ours, and some faxes are longer than our column.
    test::TestFolder folder;
    Tfrdm dm;
    // A fresh database with no customers, so the copied codes start at 000001.
    dm.connectDatabase();
    JetFile jet(fixture(QStringLiteral("nwind.mdb")));
    QString notes;
    // Copies only the columns both tables share and returns the number of rows written; notes
    // receives remarks such as the faxes that were cut.
    const int rows = admin::copySourceTableRows(jet, QStringLiteral("Customers"), *dm.ADOCon, QStringLiteral("customer"), &notes);
    QCOMPARE(rows, 91);
    QCOMPARE(rowsOf(*dm.ADOCon, QStringLiteral("customer")), 91);
    // Their codes are drawn as for new customers.
    QCOMPARE(cell(*dm.ADOCon, QStringLiteral("SELECT max(intno) from customer")), QStringLiteral("000091"));
    QVERIFY2(notes.contains(QStringLiteral("fax")), qPrintable(notes));
    QVERIFY(dm.ADOCon->query(QStringLiteral("SELECT count(*) from customer where fax<>''")).rows[0][0].toInt() > 0);
}

void TestMoveIn::importCommandOnAJetFile()
{
    // A file without any of our tables: the command names what it found and
    // writes nothing.
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
    }
    // The admin command is expected next to the test binary.
    const QString admin = QCoreApplication::applicationDirPath() + QStringLiteral("/sltrades-admin");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLTRADES_HOME"), programFolder());
    p.setProcessEnvironment(env);
    p.start(admin, {QStringLiteral("import-jet"), fixture(QStringLiteral("nwind.mdb"))});
    QVERIFY(p.waitForFinished(60000));
    // Both output channels are joined, so the test does not depend on which one the command writes
    // its message to.
    const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Exit code 1 with the table it found (Umsätze) named and the fixed message, and nothing
    // written.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("Umsätze")) && said.contains(QStringLiteral("没有本系统的数据表")), qPrintable(said));
    // A path that does not exist must also give exit code 1.
    p.start(admin, {QStringLiteral("import-jet"), fixture(QStringLiteral("missing.mdb"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
}

// The child of aKilledMoveInChangesNothing: a slow move-in that says where
// it is.
static int moveInChild()
{
    Tfrdm dm;
    dm.connectDatabase();
    MemorySource src;
    fillOffice(src, 20);
    // With 20 samples as rows 0 to 19, row 20 is the first customer and every row from 21 waits
    // 500 ms, leaving the parent time to see "customer" and kill the child.
    src.slowFrom = 21; // from the second customer on
    MoveInOptions o;
    // Each line is flushed at once; otherwise stdout buffering in the pipe would hold the lines
    // back until the child exits.
    o.progress = [](const QString &line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    };
    moveIn(*dm.ADOCon, src, o);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The QCoreApplication is made first, as the move-in in the child needs it; the child returns
    // without running any test.
    if (qEnvironmentVariableIsSet("SLTRADES_MOVEIN_CHILD")) return moveInChild();
    TestMoveIn t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_movein.moc"
