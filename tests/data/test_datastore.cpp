// The database file, the data module's datasets and the start-up upgrade.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/session.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/tfrdm.h"
#include "data/upgrade.h"
#include "testfiles.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sl;
using sl::test::fileHash;

namespace {

void execAll(Database &db, const QStringList &stmts)
{
    for (const QString &s : stmts) db.execNative(s);
}

} // namespace

// Qt Test runs each private slot below as a test; a slot ending in _data supplies the rows for the
// same-named test, and that test runs once per row.
class TestDatastore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before any other slot, so the test password-cost setting is already
    // in place when the first database is created and its admin password is hashed.
    void initTestCase() { setPasswordCostForTests(true); }
    void newDatabaseIsEncryptedAndSeeded();
    void wrongKeyIsRefusedAndFileUntouched();
    void upgradeAddsEveryMissingColumn();
    void upgradeOfCurrentDatabaseAltersNothing();
    void upgradeWidensDocumentContacts();
    void textLongerThanItsColumnIsRefused_data();
    void textLongerThanItsColumnIsRefused();
    void compactionRefusedWhileAnotherConnectionHoldsTheFile();
    void olderPageSizeOpensAndCompactsToTheNewOne();
    void compactionLeavesADamagedFileAlone();
    void headerRowsAreLockedAgainstASecondConnection();
    void entryRules_data();
    void entryRules();
    void editsAreWrittenBackByKey();
    void historyFollowsTheCurrentCustomer();
    void settingsFormatTheStandingDatasets();
    void jetTrueReadsAsTrue();
    void exportCopyOpensWithTheKey();
    void storedValuesReadAsTheirFieldType_data();
    void storedValuesReadAsTheirFieldType();
};

// Creates a fresh database through the data module, then checks three things: the file is
// encrypted (local engine only), every schema table and column exists, and the seed rows hold the
// expected defaults.
void TestDatastore::newDatabaseIsEncryptedAndSeeded()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // The file checks apply only when the database is a local file; a server engine has no such
    // file to read.
    if (!test::serverEngine()) {
        QVERIFY(QFile::exists(folder.path() + "works/sldb.mdb"));
        QFile f(databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A plain SQLite file begins with the header text "SQLite format 3", so a file whose first
        // bytes lack it is not stored in the clear.
        QVERIFY(!f.read(16).startsWith("SQLite format 3"));
        QCOMPARE(dm.ADOCon->scalar("PRAGMA application_id").toInt(), kApplicationId);
    }

    // Walks every table and column of schemaTables(); the QVERIFY2 message names the missing table
    // or table.column.
    for (const TableDef &t : schemaTables()) {
        QVERIFY2(dm.ADOCon->hasTable(t.name), qPrintable(t.name));
        for (const ColumnDef &c : t.columns) QVERIFY2(dm.ADOCon->hasColumn(t.name, c.name), qPrintable(t.name + "." + c.name));
    }
    QCOMPARE(dm.ADOCon->scalar("select count(*) from nextno").toInt(), 3);
    QCOMPARE(dm.ADOCon->scalar("select count(*) from company").toInt(), 1);
    QCOMPARE(dm.ADOCon->scalar("select count(*) from dateconfig").toInt(), 1);
    dm.Atconfig->open();
    QCOMPARE(dm.Atconfig->recordCount(), 1);
    QCOMPARE(dm.Atconfig->asString("amountformat"), QString("0.00"));
    QCOMPARE(dm.Atconfig->asString("qtyformat"), QString("0."));
    QCOMPARE(dm.Atconfig->asString("prechar"), QString("SL-"));
    QCOMPARE(dm.Atconfig->asString("bcszbj"), QString("F"));
    QCOMPARE(dm.Atconfig->asFloat("djbl"), 1.0);
    QVERIFY(dm.Atconfig->asBool("flashbj"));
    QVERIFY(dm.Atconfig->asBool("startbj"));
    QVERIFY(!dm.Atconfig->asBool("autobj"));
    QCOMPARE(dm.Atconfig->asString("upbj"), QString("T"));
    // Operator '999' is the seeded administrator. Its stored pw must be a password hash that
    // verifies against the preset password and does not contain that password as text.
    const QString pw = dm.ADOCon->scalar("select pw from opcrl where bh='999'").toString();
    QVERIFY(isPasswordHash(pw));
    QVERIFY(verifyPassword(presetAdminPassword(), pw));
    QVERIFY(!pw.contains(presetAdminPassword()));
}

// A database is first created with the right key and closed. Opening it again with a wrong key
// must throw, must not echo the key, must not change a byte of the file, and must leave the module
// disconnected.
void TestDatastore::wrongKeyIsRefusedAndFileUntouched()
{
    if (test::serverEngine()) QSKIP("the database file only (server copies: test_admintool)");
    test::TestFolder folder;
    { Tfrdm dm; dm.connectDatabase(); }
    const QByteArray before = fileHash(databasePath());
    Tfrdm dm;
    try {
        dm.connectTo(databasePath(), "not-the-key");
        QFAIL("a wrong key must be refused");
    } catch (const DbError &e) {
        QVERIFY(e.message().contains("密钥不对"));
        // The error text must not contain the key that was passed in.
        QVERIFY(!e.message().contains("not-the-key"));
    }
    // An equal hash shows that the refused open wrote nothing to the file.
    QCOMPARE(fileHash(databasePath()), before);
    QVERIFY(!dm.connected());
}

// Builds an older-style database lacking eight upgraded columns and puts one row into each
// affected table. It then checks that the two upgrade passes add the columns and fill the existing
// rows with their defaults.
void TestDatastore::upgradeAddsEveryMissingColumn()
{
    test::TestFolder folder;
    // The works folder is made by hand because Database::open is called directly here instead of
    // through Tfrdm.
    QDir().mkpath(worksFolder());
    {
        // A database of the older release: the upgraded columns are missing.
        Database db;
        db.open(databasePath(), databaseKey(), true);
        // Entries are table.column names; the matching columns are left out of the tables created
        // below.
        const QSet<QString> upgraded{"config.flashbj", "config.startbj", "config.upbj", "config.downbj",
                                     "bjdetail.splbh", "plandetail.splbh", "outdetail.splbh", "planlist.awake"};
        for (const TableDef &t : schemaTables()) {
            TableDef old = t;
            old.columns.clear();
            for (const ColumnDef &c : t.columns)
                if (!upgraded.contains(t.name + '.' + c.name)) old.columns.push_back(c);
            // createTable returns a list of statements, and execAll runs them one after another.
            execAll(db, db.dialect().createTable(old));
        }
        // One row per affected table, so that the upgrade has existing rows whose new columns must
        // receive defaults.
        db.execNative("insert into config (prechar) values ('SL-')");
        db.execNative("insert into bjdetail (intno) values ('0000000001')");
        db.execNative("insert into plandetail (intno) values ('0000000001')");
        db.execNative("insert into outdetail (intno) values ('0000000001')");
        db.execNative("insert into planlist (intno) values ('1012010001')");
    }
    Tfrdm dm;
    dm.connectDatabase();
    QVERIFY(!dm.ADOCon->hasColumn("config", "flashbj"));
    // Each upgrade call returns the statements it ran. Here 10 are expected right after connecting
    // and 9 after login.
    QCOMPARE(upgradeAfterConnect(dm).size(), 10);
    QCOMPARE(upgradeAfterLogin(dm).size(), 2 + 2 + 3 + 2);
    QCOMPARE(dm.ADOCon->scalar("select flashbj from config").toInt(), 1);
    QCOMPARE(dm.ADOCon->scalar("select startbj from config").toInt(), 1);
    QCOMPARE(dm.ADOCon->scalar("select upbj from config").toString(), QString("T"));
    QCOMPARE(dm.ADOCon->scalar("select downbj from config").toString(), QString("T"));
    for (const char *t : {"bjdetail", "plandetail", "outdetail"})
        QCOMPARE(dm.ADOCon->scalar(QString("select splbh from %1").arg(t)).toString(), QString(""));
    QCOMPARE(dm.ADOCon->scalar("select awake from planlist").toInt(), 0);
    // The added text column is width-checked like the others.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOCon->exec("update bjdetail set splbh='1234567'"));
}

// On a database that is already current, the connect pass runs nothing. The login pass runs only
// statements that add no column.
void TestDatastore::upgradeOfCurrentDatabaseAltersNothing()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    QVERIFY(upgradeAfterConnect(dm).isEmpty());
    const QStringList ran = upgradeAfterLogin(dm);
    QCOMPARE(ran.size(), 4); // the two retypes of e-mail and of tel/fax run on every start
    // Any statement containing " add " would mean a column was added to a database that already
    // had it.
    for (const QString &s : ran) QVERIFY2(!s.contains(" add ", Qt::CaseInsensitive), qPrintable(s));
}

// Builds the schema with persondeal narrowed to 8 and hbzl to 6 in the three document-header
// tables only. After the connect pass both columns must be 12 wide in each header.
void TestDatastore::upgradeWidensDocumentContacts()
{
    // An older file: the document headers cut the contact to 8 and the
    // currency to 6 characters where the customer holds 12.
    test::TestFolder folder;
    // Needed because the database is opened directly, not through Tfrdm, which would otherwise
    // create the folder.
    QDir().mkpath(worksFolder());
    const QStringList headers{"bjlist", "planlist", "outlist"};
    {
        Database db;
        db.open(databasePath(), databaseKey(), true);
        for (const TableDef &t : schemaTables()) {
            TableDef old = t;
            for (ColumnDef &c : old.columns)
                if (headers.contains(t.name) && (c.name == "persondeal" || c.name == "hbzl"))
                    c.width = c.name == "persondeal" ? 8 : 6;
            execAll(db, db.dialect().createTable(old));
        }
        db.execNative("insert into config (prechar) values ('SL-')");
    }
    Tfrdm dm;
    dm.connectDatabase();
    // The statements are kept so their count can be checked after the width tests have used the
    // connection.
    const QStringList ran = upgradeAfterConnect(dm);
    for (const QString &table : headers) {
        QCOMPARE(dm.ADOCon->textColumnWidth(table, "persondeal"), 12);
        QCOMPARE(dm.ADOCon->textColumnWidth(table, "hbzl"), 12);
        // 'Hans Müller1' and 'US DOLLARS12' each have exactly 12 characters, so both fit the
        // widened columns.
        dm.ADOCon->exec(QString("insert into %1 (intno, persondeal, hbzl) values ('2401010001', 'Hans Müller1', "
                                "'US DOLLARS12')").arg(table));
        QCOMPARE(dm.ADOCon->scalar(QString("select persondeal from %1").arg(table)).toString(), QString("Hans Müller1"));
        // 'Hans Müller12' has 13 characters, one over the new width, so the update is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOCon->exec(QString("update %1 set persondeal='Hans Müller12'").arg(table)));
    }
    // Once wide enough, nothing is altered again.
    QVERIFY(ran.size() <= 6);
    QVERIFY(upgradeAfterConnect(dm).isEmpty());
}

// Each row gives a provider text column and the width the schema declares for it.
void TestDatastore::textLongerThanItsColumnIsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::newRow("name 40") << "name" << 40;
    QTest::newRow("id 6") << "id" << 6;
    QTest::newRow("email 60") << "email" << 60;
}

// Fills a provider column to exactly its width and posts it, then tries one character more, both
// through the dataset and through a direct statement. Both attempts must be refused.
void TestDatastore::textLongerThanItsColumnIsRefused()
{
    QFETCH(QString, column);
    QFETCH(int, width);
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // Confirms the schema width first, so a changed schema fails here rather than in the length
    // checks below.
    QCOMPARE(columnWidth("provider", column), width);
    dm.AQprovider->open();
    dm.AQprovider->append();
    dm.AQprovider->setValue("intno", "000001");
    // The value is width copies of one CJK character, which takes several bytes in UTF-8. Its
    // acceptance shows the limit counts characters, not bytes.
    dm.AQprovider->setValue(column, QString(width, QChar(0x5382)));
    dm.AQprovider->post(); // exactly the width is fine
    dm.AQprovider->edit();
    dm.AQprovider->setValue(column, QString(width + 1, 'x'));
    try {
        dm.AQprovider->post();
        QFAIL("too long a value must be refused");
    } catch (const DbError &e) {
        // The refusal names the column as provider.column, e.g. "provider.email" for the email
        // row.
        QVERIFY2(e.message().contains("provider." + column), qPrintable(e.message()));
    }
    // Drops the refused edit so the dataset leaves edit state before the direct statement runs.
    dm.AQprovider->cancel();
    // Statements that bypass the dataset meet the same check.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOCon->exec(QString("update provider set %1=:p1").arg(column),
                                                      {{"p1", QString(width + 1, 'y')}}));
    // SQL length() counts characters. It still equals the width, so the full-width value from the
    // first post survived both refusals.
    QCOMPARE(dm.ADOCon->scalar(QString("select length(%1) from provider").arg(column)).toInt(), width);
}

// On a local file, compaction must fail with a fixed message and leave the file unchanged while a
// second connection has it open. It must succeed once that connection is closed.
void TestDatastore::compactionRefusedWhileAnotherConnectionHoldsTheFile()
{
    test::TestFolder folder;
    // On a server engine, compaction succeeds even with a second connection open, and the data
    // stays readable through the first.
    if (test::serverEngine()) {
        // The server tidies (VACUUM) while others keep working.
        Tfrdm dm;
        dm.connectDatabase();
        Database other;
        other.open(databasePath(), databaseKey());
        QString error;
        QVERIFY2(compactDatabase(databasePath(), databaseKey(), &error), qPrintable(error));
        QCOMPARE(dm.ADOCon->scalar("select count(*) from nextno").toInt(), 3);
        return;
    }
    { Tfrdm dm; dm.connectDatabase(); dm.ADOCon->exec("delete from opcrl where bh='none'"); }
    {
        // This connection stays open until the end of the block, and that is what makes the
        // compaction below refuse.
        Database other;
        other.open(databasePath(), databaseKey());
        const QByteArray before = fileHash(databasePath());
        QString error;
        QVERIFY(!compactDatabase(databasePath(), databaseKey(), &error));
        QCOMPARE(error, QString("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。"));
        QCOMPARE(fileHash(databasePath()), before);
    }
    // The other connection has closed with its block, so compaction now succeeds.
    QVERIFY(compactDatabase(databasePath(), databaseKey()));
    Tfrdm dm;
    dm.connectDatabase();
    QCOMPARE(dm.ADOCon->scalar("select count(*) from nextno").toInt(), 3);
    // A successful compaction leaves no *.tmp or ~SM* files in the works folder.
    QVERIFY(QDir(worksFolder()).entryList({"*.tmp", "~SM*"}, QDir::Files).isEmpty());
}

// Files of older releases have 1024-byte pages; the program opens them as
// they are and writes them anew with its own page size when compacting.
void TestDatastore::olderPageSizeOpensAndCompactsToTheNewOne()
{
    // Page sizes belong to the encrypted file, so there is nothing to check on a server engine.
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    { Tfrdm dm; dm.connectDatabase(); dm.ADOCon->exec("update company set name='老文件'"); }
    {
        Database db;
        db.open(databasePath(), databaseKey());
        // A newly created file already uses kFilePageSize.
        QCOMPARE(db.queryNative("PRAGMA page_size").rows[0][0].toInt(), kFilePageSize);
        // The same rows in a file with the older page size.
        const QString old = worksFolder() + "old.mdb";
        // An empty file is created first, so the ATTACH below with a KEY makes an encrypted
        // database in it.
        QFile empty(old);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        db.execNative(QString("ATTACH DATABASE '%1' AS old KEY '%2'").arg(old, databaseKey()));
        // The page size must be set before sqlcipher_export writes the schema and rows into the
        // attached database.
        db.execNative("PRAGMA old.cipher_page_size = 1024");
        db.queryNative("SELECT sqlcipher_export('old')");
        db.execNative("DETACH DATABASE old");
        // The connection is closed before the original file is removed and replaced by the
        // 1024-byte copy.
        db.close();
        QVERIFY(QFile::remove(databasePath()));
        QVERIFY(QFile::rename(old, databasePath()));
    }
    // Each call opens a new connection, so the page size reported is the one on disk at that
    // moment.
    auto pageSize = [] {
        Database db;
        db.open(databasePath(), databaseKey());
        return db.queryNative("PRAGMA page_size").rows[0][0].toInt();
    };
    QCOMPARE(pageSize(), 1024);
    QString error;
    QVERIFY2(compactDatabase(databasePath(), databaseKey(), &error), qPrintable(error));
    QCOMPARE(pageSize(), kFilePageSize);
    // Compaction leaves no *.compact-* files behind.
    QVERIFY(QDir(worksFolder()).entryList({"*.compact-*"}, QDir::Files).isEmpty());
    Tfrdm dm;
    dm.connectDatabase();
    // The company name written before the copy, the integrity check and the application id all
    // survive the rewrite.
    QCOMPARE(dm.ADOCon->scalar("select name from company").toString(), QString("老文件"));
    QCOMPARE(dm.ADOCon->quickCheck(), QString("ok"));
    QCOMPARE(dm.ADOCon->queryNative("PRAGMA application_id").rows[0][0].toInt(), kApplicationId);
}

// Corrupts the middle of a populated file and checks that compaction refuses it with a damage
// message and leaves the bytes as they were.
void TestDatastore::compactionLeavesADamagedFileAlone()
{
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
        // The 400 inserts are committed as one transaction; the rows grow the file so that its
        // middle holds row pages.
        Transaction tx(*dm.ADOCon);
        for (int i = 1; i <= 400; ++i)
            dm.ADOCon->exec("insert into product (intno, spmc, remark) values (:p1, '样品', :p2)",
                            {{"p1", QString::number(i).rightJustified(10, '0')}, {"p2", QString(40, 'x')}});
        tx.commit();
    }
    QFile f(databasePath());
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Overwrites 300 bytes starting 100 bytes past the middle of the file.
    f.seek(f.size() / 2 + 100);
    f.write(QByteArray(300, 'x'));
    f.close();
    const QByteArray before = fileHash(databasePath());
    QString error;
    QVERIFY(!compactDatabase(databasePath(), databaseKey(), &error));
    QVERIFY2(error.contains("已损坏"), qPrintable(error));
    QCOMPARE(fileHash(databasePath()), before);
}

// Connection a edits the single outlist row. A pessimistic dataset on a separate connection may
// not edit that row until a has posted.
void TestDatastore::headerRowsAreLockedAgainstASecondConnection()
{
    test::TestFolder folder;
    Tfrdm a;
    a.connectDatabase();
    a.ADOCon->exec("insert into outlist (intno, custname) values ('1012000001', 'A')");
    Database second;
    second.open(databasePath(), databaseKey());
    // The dataset is built on its own Database, so the lock has to hold across connections, not
    // just within one.
    Dataset b(&second, "AQoutlist", Dataset::Kind::Query, "select * from outlist");
    b.setPessimistic(true);

    a.AQoutlist->open();
    a.AQoutlist->edit();
    b.open();
    QVERIFY_THROWS_EXCEPTION(LockError, b.edit());
    a.AQoutlist->setValue("custname", "B");
    a.AQoutlist->post();
    // The post by a released the row, so this edit succeeds.
    b.edit(); // free again after the first one posted
    b.setValue("custname", "C");
    b.post();
    // The value posted by b is read back through a's connection, so b's write reached the file.
    QCOMPARE(a.ADOCon->scalar("select custname from outlist").toString(), QString("C"));
    // Lines are not locked.
    QVERIFY(!a.AQoutdetail->pessimistic());
}

// Each row gives a field, the text typed into it, whether it should convert, and the number
// expected in the table afterwards.
void TestDatastore::entryRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("stored");
    QTest::newRow("factory price 1.5") << "dj_j" << "1.5" << true << 1.5;
    QTest::newRow("cartons cleared is 0") << "ss" << "" << true << 0.0;
    QTest::newRow("blank is 0") << "sl_s" << "  " << true << 0.0;
    // A refused entry keeps the seeded dj of 7.25.
    QTest::newRow("letters keep the old price") << "dj" << "abc" << false << 7.25;
    QTest::newRow("two points") << "dj" << "1..5" << false << 7.25;
}

void TestDatastore::entryRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, stored);
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // Seeds known values (ss 3, sl_s 12, dj 7.25, dj_j 5), so an entry that is refused can be seen
    // to leave the old number.
    dm.ADOCon->exec("insert into bjdetail (intno, mainintno, ss, sl_s, dj, dj_j) values ('0000000001','1012000001',3,12,7.25,5)");
    dm.AQbjdetail->open();
    if (valid) {
        dm.AQbjdetail->setText(field, typed);
    } else {
        try {
            dm.AQbjdetail->setText(field, typed);
            QFAIL("conversion error expected");
        } catch (const ConversionError &e) {
            // The error is classed under a fixed category text.
            QCOMPARE(errorCategory(e), QString("输入的数据类型错误"));
        }
    }
    // Posts only when setText put the dataset into editing; if it is still browsing there is
    // nothing to post.
    if (dm.AQbjdetail->state() != Dataset::State::Browse) dm.AQbjdetail->post();
    QCOMPARE(dm.ADOCon->scalar(QString("select %1 from bjdetail").arg(field)).toDouble(), stored);
}

// Rows are inserted out of order, re-read in id order, then edited, deleted and cancelled. Each
// change is checked against the table by its key.
void TestDatastore::editsAreWrittenBackByKey()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Dataset *p = dm.AQprovider;
    p->setSql("SELECT * from provider order by id");
    p->open();
    for (const char *code : {"000002", "000001", "000003"}) {
        p->append();
        p->setValue("intno", code);
        p->setValue("id", code);
        p->setValue("name", QString("厂%1").arg(code));
        p->post();
    }
    QCOMPARE(p->recordCount(), 3);
    // After the insert the row shows the column's default, an empty tel, rather than an unset
    // value.
    QCOMPARE(p->asString("tel"), QString("")); // defaults come back after the insert
    // refresh re-runs the query, so the rows now follow "order by id": 000001, 000002, 000003.
    p->refresh();
    p->first();
    QCOMPARE(p->asString("id"), QString("000001"));
    p->next();
    // The cursor is on 000002, so only that row's name changes.
    p->edit();
    p->setValue("name", "新名");
    p->post();
    QCOMPARE(dm.ADOCon->scalar("select name from provider where intno='000002'").toString(), QString("新名"));
    // Deleting 000002 moves the cursor to the following row, 000003.
    p->deleteRow();
    QCOMPARE(p->recordCount(), 2);
    QCOMPARE(p->asString("id"), QString("000003"));
    QCOMPARE(dm.ADOCon->scalar("select count(*) from provider").toInt(), 2);
    p->edit();
    p->setValue("name", "取消");
    // cancel restores the name the row had before edit.
    p->cancel();
    QCOMPARE(p->asString("name"), QString("厂000003"));
    // Navigation at the ends.
    p->last();
    // As the asserts show, eof is already true on the last row, and a further next() keeps it
    // true.
    QVERIFY(p->eof());
    p->next();
    QVERIFY(p->eof());
    p->first();
    QVERIFY(p->bof());
    // The keyless company row is edited through the table dataset.
    dm.ATcompany->open();
    dm.ATcompany->edit();
    dm.ATcompany->setValue("name", "晟澜玩具有限公司");
    dm.ATcompany->post();
    QCOMPARE(dm.ADOCon->scalar("select name from company").toString(), QString("晟澜玩具有限公司"));
}

// Customer 000001 has one history row and 000002 has two. The cproduct dataset must follow
// whichever customer is current.
void TestDatastore::historyFollowsTheCurrentCustomer()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->exec("insert into customer (intno, name) values ('000001','A')");
    dm.ADOCon->exec("insert into customer (intno, name) values ('000002','B')");
    dm.ADOCon->exec("insert into cproduct (intno1, intno, gsbh) values ('0000000001','000001','SL-1')");
    dm.ADOCon->exec("insert into cproduct (intno1, intno, gsbh) values ('0000000002','000002','SL-2')");
    dm.ADOCon->exec("insert into cproduct (intno1, intno, gsbh) values ('0000000003','000002','SL-3')");
    dm.Aqcustomer->open();
    dm.Aqcproduct->open();
    QCOMPARE(dm.Aqcproduct->recordCount(), 1);
    QCOMPARE(dm.Aqcproduct->asString("gsbh"), QString("SL-1"));
    dm.Aqcustomer->next();
    QCOMPARE(dm.Aqcproduct->recordCount(), 2);
    dm.Aqcustomer->first();
    QCOMPARE(dm.Aqcproduct->asString("gsbh"), QString("SL-1"));
}

// Writes formats into config and applies them. The display texts change, while stored values,
// session flags and fixed formats behave as shown.
void TestDatastore::settingsFormatTheStandingDatasets()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->exec("update config set amountformat='0,.00', qtyformat='0.', dateformat='yy-mm-dd', bcszbj='T', imename=' pinyin '");
    dm.ADOCon->exec("insert into bjlist (intno, amount, hjss, billdate) values ('1012000001', 1234567.5, 12.6, '2010-05-12 00:00:00')");
    dm.applySettings(true);
    dm.AQbjlist->open();
    // '0,.00' adds thousands separators and two decimals: 1234567.5 shows as 1,234,567.50.
    QCOMPARE(dm.AQbjlist->displayText("amount"), QString("1,234,567.50"));
    // '0.' shows no decimals, so 12.6 is rounded to 13.
    QCOMPARE(dm.AQbjlist->displayText("hjss"), QString("13"));
    // 'yy-mm-dd' turns 2010-05-12 into 10-05-12.
    QCOMPARE(dm.AQbjlist->displayText("billdate"), QString("10-05-12"));
    QCOMPARE(dm.AQbjlist->asFloat("amount"), 1234567.5); // never rounded in storage
    QCOMPARE(session().barcodeflag, QString("T"));
    // The imename stored as ' pinyin ' comes back with its spaces trimmed.
    QCOMPARE(session().imename, QString("pinyin"));
    // Fixed formats stay.
    QCOMPARE(dm.Aqcustomer->displayFormat("sprate"), QString("0.00#"));
    QCOMPARE(dm.Aqkcsp->displayFormat("l"), QString("0.#"));
    // Resets the program date format to '-' and yyyy-mm-dd after applySettings changed it, so
    // later tests in this process start from that format.
    setProgramDateFormat('-', "yyyy-mm-dd");
}

void TestDatastore::jetTrueReadsAsTrue()
{
    if (test::serverEngine()) QSKIP("a server column holds only values of its type");
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // execNative stores the raw -1 past the width and type checks; Jet stores true as -1.
    dm.ADOCon->execNative("insert into planlist (intno, awake) values ('1', -1)");
    dm.AQplanlist->open();
    QVERIFY(dm.AQplanlist->asBool("awake"));
}

// The exported copy must open with the same key and hold the seeded rows and application id. It
// must refuse another key, and a failed export must not reveal the key.
void TestDatastore::exportCopyOpensWithTheKey()
{
    if (test::serverEngine()) QSKIP("the database file only (server copies: test_admintool)");
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    const QString copy = folder.path() + "copy.mdb";
    dm.ADOCon->exportCopy(copy);
    Database db;
    db.open(copy, databaseKey());
    QCOMPARE(db.scalar("select count(*) from nextno").toInt(), 3);
    QCOMPARE(db.scalar("PRAGMA application_id").toInt(), kApplicationId);
    Database wrong;
    QVERIFY_THROWS_EXCEPTION(DbError, wrong.open(copy, "x"));
    // A copy that cannot be written is reported without the key.
    try {
        dm.ADOCon->exportCopy(folder.path() + "no/such/folder/copy.mdb");
        QFAIL("an unwritable copy must be reported");
    } catch (const DbError &e) {
        // A path whose folders do not exist cannot be written; the error text must not contain the
        // database key.
        QVERIFY2(!e.message().contains(databaseKey()), qPrintable(e.message()));
    }
}

// Each row gives a stored text, the date-time it should read as, and its display text. A midnight
// value shows as a date only, and text that is not a date reads as null with an empty display.
void TestDatastore::storedValuesReadAsTheirFieldType_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("text");
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(13, 45, 10));
    QTest::newRow("date at midnight") << QVariant("2024-03-05 00:00:00") << QVariant(midnight) << dateToText(midnight.date());
    QTest::newRow("date and time") << QVariant("2024-03-05 13:45:10") << QVariant(afternoon) << dateTimeToText(afternoon);
    // Text with a date only reads as that date at midnight.
    QTest::newRow("date only") << QVariant("2024-03-05") << QVariant(midnight) << dateToText(midnight.date());
    QTest::newRow("not a date") << QVariant("soon") << QVariant() << "";
    QTest::newRow("empty") << QVariant() << QVariant() << "";
}

// Stores each row's value in the odd rows of a table with typed columns and a fixed 1999 date in
// the even rows. Reading them back checks that every row is converted by its declared column type.
void TestDatastore::storedValuesReadAsTheirFieldType()
{
    if (test::serverEngine()) QSKIP("a server column holds only values of its type");
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    QFETCH(QString, text);
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Database &db = *dm.ADOCon;
    // The declared types DATETEXT, DOUBLE and BIT decide the field types the dataset reports.
    db.execNative("CREATE TABLE dated (k TEXT, t DATETEXT, n DOUBLE, b BIT)");
    // The same text in many rows, among other dates: each row reads its own.
    for (int i = 0; i < 6; ++i)
        db.execNative("INSERT INTO dated VALUES (:k, :t, :n, :b)",
                      {{"k", QString::number(i)}, {"t", i % 2 ? stored : QVariant("1999-12-31 08:00:00")}, {"n", 2}, {"b", -1}});
    Dataset ds(&db, "dated", Dataset::Kind::Query, "SELECT * FROM dated ORDER BY k");
    ds.open();
    // Field 1 is t; its DATETEXT declaration makes it a DateTime field.
    QCOMPARE(ds.field(1).type, FieldType::DateTime);
    for (int i = 0; i < 6; ++i) {
        ds.moveTo(i);
        const QVariant v = ds.value("t");
        // Even rows must still read 1999-12-31 08:00, so no row takes its value from the odd row
        // before it.
        if (i % 2 == 0) {
            QCOMPARE(v.toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(8, 0)));
            continue;
        }
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(v.typeId(), int(QMetaType::QDateTime));
            QCOMPARE(v.toDateTime(), expected.toDateTime());
            // Parsed values carry local time, not UTC.
            QCOMPARE(v.toDateTime().timeSpec(), Qt::LocalTime);
        }
        QCOMPARE(ds.asString("t"), text);
        // The integer 2 stored in n reads as a Double because the column is declared DOUBLE.
        QCOMPARE(ds.value("n").typeId(), int(QMetaType::Double));
        // The -1 stored in the BIT column reads as true.
        QCOMPARE(ds.value("b"), QVariant(true));
    }
}

// Builds a main() that runs every test slot with a non-GUI Qt application object.
QTEST_GUILESS_MAIN(TestDatastore)
#include "test_datastore.moc"
