// What keeps the data safe when several machines share the file or a start
// goes wrong: unique keys (and the repair of older files that lack them),
// codes drawn with their insert, seed rows, damaged files left alone, the
// messages for the engine's failures, record locks with a heartbeat and
// private file modes.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/lockholder.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/seed.h"
#include "data/tfrdm.h"
#include "testfiles.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using sl::test::fileHash;

namespace {

// Returns only the permission bits of the path (mode masked with 0777, so the file-type bits drop
// out), or -1 when stat fails, so tests can compare directly with 0700 or 0600.
int modeOf(const QString &path)
{
    struct stat st {};
    // QFile::encodeName turns the QString into the local 8-bit file name that the POSIX stat call
    // expects.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// A database as an older release left it: the key index is a plain one.
void makeOldStyleIndex(Database &db, const QString &table, const QString &key)
{
    // Removes the unique index named ux_<table>_<key> and puts a plain ix_<table>_<key> in its
    // place, so the table accepts two rows with one key; IF EXISTS keeps the drop harmless when
    // there is no unique index.
    db.execNative(QStringLiteral("DROP INDEX IF EXISTS ux_%1_%2").arg(table, key));
    db.execNative(QStringLiteral("CREATE INDEX ix_%1_%2 ON %1 (%2)").arg(table, key));
}

// A program that opened the file and ended without closing it (killed, or
// the machine switched off).
bool leaveOpenAsACrashWould(const QString &path)
{
    // The child opens the database and leaves through _exit, which skips destructors and atexit
    // handlers, so its Database is never closed. The parent waits for it and returns true only if
    // the fork succeeded and the child ended normally; a child that crashed before _exit gives
    // false.
    const pid_t child = ::fork();
    if (child == 0) {
        Database db;
        db.open(path, databaseKey());
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
}

} // namespace

// Qt Test fixture: each private slot is one test, and a slot ending in _data supplies the rows
// that the slot of the same name runs once per row.
class TestDataSafety : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test and switches the password cost to its test setting.
    void initTestCase() { setPasswordCostForTests(true); }
    // Runs after every test; it clears the lock notice handler so a lambda that captured a test's
    // local list cannot outlive that test.
    void cleanup() { Database::setLockNoticeHandler({}); }

    void keysAreUnique_data();
    void keysAreUnique();
    void olderFileWithSharedKeysIsRenumbered_data();
    void olderFileWithSharedKeysIsRenumbered();
    void newRowDrawsItsCodeWhenSaved();
    void refusedRowGivesItsCodeBack();
    void missingSeedRowsAreAddedAtStart();
    void emptyFileBecomesACompleteDatabase();
    void abandonedCreationsAreCleared();
    void ordinaryStartWritesNothing();
    void fileLeftOpenIsTold();
    void fileLeftOpenIsCheckedBeforeItIsWritten_data();
    void fileLeftOpenIsCheckedBeforeItIsWritten();
    void engineFailuresHaveClearMessages_data();
    void engineFailuresHaveClearMessages();
    void notADatabaseIsSaid();
    void staleLocksAreTakenOver_data();
    void staleLocksAreTakenOver();
    void heldLockKeepsBeating();
    void closeReleasesTheLocks();
    void filesAreReadableByTheirOwnerOnly();
};

// Two rows with one key would be changed and deleted together.
void TestDataSafety::keysAreUnique_data()
{
    // Each row is a whole insert with a fixed key and one :p1 parameter for another column; the
    // test runs it twice with different p1 values, so only the key collides.
    QTest::addColumn<QString>("insert");
    QTest::newRow("supplier code") << "insert into provider (intno, name) values ('000007', :p1)";
    QTest::newRow("sample code") << "insert into product (intno, spmc) values ('0000000007', :p1)";
    QTest::newRow("quotation line") << "insert into bjdetail (intno, spmc) values ('0000000007', :p1)";
    QTest::newRow("customer history row") << "insert into cproduct (intno1, spmc) values ('0000000007', :p1)";
    QTest::newRow("operator number") << "insert into opcrl (bh, xm) values ('107', :p1)";
    QTest::newRow("mark") << "insert into mark (intno, mark) values ('0000000007', :p1)";
}

void TestDataSafety::keysAreUnique()
{
    // The first insert must succeed; the second, with the same key, must throw DuplicateKeyError
    // rather than some other error.
    QFETCH(QString, insert);
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->exec(insert, {{"p1", "first"}});
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, dm.ADOCon->exec(insert, {{"p1", "second"}}));
}

void TestDataSafety::olderFileWithSharedKeysIsRenumbered_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("others");      // rows with other keys already there
    QTest::addColumn<QString>("replacement"); // what the later row gets

    // Codes go on after the largest code; an operator number leaves the
    // 9.. range, which would grant rights.
    QTest::newRow("supplier codes") << "provider" << "intno" << "000003" << "000001,000005" << "000006";
    // Worked numbers: supplier 000003 is shared while 000005 is the largest, so the later row gets
    // 000006; for operators 901 is left out of the largest, so after 101 the later row gets 102.
    QTest::newRow("operator numbers") << "opcrl" << "bh" << "901" << "100,101" << "102";
}

void TestDataSafety::olderFileWithSharedKeysIsRenumbered()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, shared);
    QFETCH(QString, others);
    QFETCH(QString, replacement);
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
        Database &db = *dm.ADOCon;
        makeOldStyleIndex(db, table, key);
        // Operator rows keep their name in xm; the supplier table uses name.
        const QString name = table == "opcrl" ? "xm" : "name";
        const QString ins = QStringLiteral("insert into %1 (%2, %3) values (:k, :n)").arg(table, key, name);
        // Rows go in through execNative while only the plain index exists, so the second insert of
        // the shared key is accepted.
        for (const QString &o : others.split(',')) db.execNative(ins, {{"k", o}, {"n", "other " + o}});
        // The row inserted first is expected to keep the shared key; the one inserted after it is
        // the one renumbered.
        db.execNative(ins, {{"k", shared}, {"n", "earlier"}});
        db.execNative(ins, {{"k", shared}, {"n", "later"}});
    }
    Tfrdm dm;
    dm.connectDatabase(); // the start repairs the file instead of refusing it
    Database &db = *dm.ADOCon;
    const QString name = table == "opcrl" ? "xm" : "name";
    QCOMPARE(db.scalar(QStringLiteral("select %1 from %2 where %3='%4'").arg(key, table, name, "earlier")).toString(), shared);
    QCOMPARE(db.scalar(QStringLiteral("select %1 from %2 where %3='%4'").arg(key, table, name, "later")).toString(), replacement);
    // The repair leaves one apperror row under a fixed title whose name text must mention both the
    // old and the new code.
    const QString logged = db.scalar("select name from apperror where titl='重复编号已改号'").toString();
    QVERIFY2(logged.contains(shared) && logged.contains(replacement), qPrintable(logged));
    // The unique index must be back after the repair: moving the later row onto the shared key
    // again has to fail.
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError,
                             db.execNative(QStringLiteral("update %1 set %2=:k where %3='later'").arg(table, key, name),
                                           {{"k", shared}}));
    // A second start changes nothing more.
    dm.disconnectDatabase();
    // This start finds no duplicates, so the log still holds exactly one repair row.
    dm.connectDatabase();
    QCOMPARE(dm.ADOCon->scalar("select count(*) from apperror where titl='重复编号已改号'").toInt(), 1);
}

void TestDataSafety::newRowDrawsItsCodeWhenSaved()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->exec("insert into provider (intno, name) values ('000041', 'old')");
    // A query dataset over all suppliers; appending to it gives a new row with no code yet.
    Dataset ds(dm.ADOCon, "q", Dataset::Kind::Query, "SELECT * from provider");
    ds.open();
    ds.append();
    ds.setValue("name", "new");
    // Another machine saves a supplier after this row was started.
    dm.ADOCon->exec("insert into provider (intno, name) values ('000042', 'other machine')");
    QString inside;
    // The callback runs while the row is being saved; the open transaction and the already filled
    // intno show that the code is drawn inside the same transaction as the insert.
    ds.post([&](Dataset &row) {
        QVERIFY(row.database()->inTransaction());
        inside = row.asString("intno");
    });
    // 000043 is one past the 000042 that the other machine saved after append; a code drawn at
    // append time would have been 000042 and collided.
    QCOMPARE(inside, QString("000043"));
    QCOMPARE(ds.asString("intno"), QString("000043"));
    QCOMPARE(dm.ADOCon->scalar("select name from provider where intno='000043'").toString(), QString("new"));
}

void TestDataSafety::refusedRowGivesItsCodeBack()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    Dataset ds(dm.ADOCon, "q", Dataset::Kind::Query, "SELECT * from provider");
    ds.open();
    ds.append();
    ds.setValue("name", "refused");
    // The callback throws to stand for a save the database refused; post passes the exception on
    // to the caller.
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, ds.post([](Dataset &) { throw DuplicateKeyError("taken"); }));
    // The refusal must roll back: no transaction left open, no supplier row saved, and the drawn
    // code cleared from the row.
    QVERIFY(!dm.ADOCon->inTransaction());
    QCOMPARE(dm.ADOCon->scalar("select count(*) from provider").toInt(), 0);
    QVERIFY(ds.asString("intno").isEmpty());
    // Meanwhile another machine takes the first code; the retry draws anew.
    dm.ADOCon->exec("insert into provider (intno, name) values ('000001', 'other machine')");
    // The retry draws again: 000001 is now taken, so the row gets 000002.
    ds.post();
    QCOMPARE(ds.asString("intno"), QString("000002"));
}

void TestDataSafety::missingSeedRowsAreAddedAtStart()
{
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
        // Removes every operator, the planlist counter row and all config rows, the seed data a
        // start must put back.
        dm.ADOCon->exec("delete from opcrl");
        dm.ADOCon->exec("delete from nextno where tablename='planlist'");
        dm.ADOCon->exec("delete from config");
        // missingSeedRows names each gap as "table" or "table: key", in this order.
        QCOMPARE(missingSeedRows(*dm.ADOCon),
                 QStringList({"nextno: planlist", "config", "opcrl: 999"}));
    }
    Tfrdm dm;
    dm.connectDatabase();
    QVERIFY(missingSeedRows(*dm.ADOCon).isEmpty());
    // The re-added operator 999 must carry a hash of the preset admin password.
    QVERIFY(verifyPassword(presetAdminPassword(), dm.ADOCon->scalar("select pw from opcrl where bh='999'").toString()));
}

void TestDataSafety::emptyFileBecomesACompleteDatabase()
{
    // Skipped on the server engine, since this test is about the database file.
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    QDir().mkpath(worksFolder());
    // Opening for writing and closing at once leaves a zero-byte file at the database path.
    QFile empty(databasePath());
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    Tfrdm dm;
    dm.connectDatabase();
    QVERIFY(missingSeedRows(*dm.ADOCon).isEmpty());
    // The exact list shows that the start leaves only the database and its .lck in the folder,
    // with no journal or temporary files.
    QCOMPARE(QDir(worksFolder()).entryList(QDir::Files), QStringList({"sldb.mdb", "sldb.mdb.lck"}));
}

void TestDataSafety::abandonedCreationsAreCleared()
{
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    QDir().mkpath(worksFolder());
    const QString gone = databasePath() + ".new-2147483632"; // no such process
    // The suffix names a process other than this one: 1, or 2 when this test itself runs as
    // process 1.
    const QString running = databasePath() + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid() == 1 ? 2 : 1);
    // Each QFile creates its file empty and closes it when it goes out of scope.
    for (const QString &f : {gone, gone + ".lck", gone + "-journal", running}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Tfrdm dm;
    dm.connectDatabase();
    // The leftovers of the creation whose process is gone, with its lock and journal, must be
    // deleted by the start.
    for (const QString &f : {gone, gone + ".lck", gone + "-journal"}) QVERIFY2(!QFile::exists(f), qPrintable(f));
    // A creation still running elsewhere on this machine is left alone.
    QVERIFY(QFile::exists(running));
}

void TestDataSafety::ordinaryStartWritesNothing()
{
    if (test::serverEngine()) QSKIP("the database file only");
    // A start on a current database only reads: nothing to go wrong on a
    // nearly full disk, and other machines are not held up by its writes.
    test::TestFolder folder;
    { Tfrdm dm; dm.connectDatabase(); }
    // The first start creates and seeds the file; the hash is taken only afterwards, so just the
    // second start is compared.
    const QByteArray before = fileHash(databasePath());
    { Tfrdm dm; dm.connectDatabase(); }
    QCOMPARE(fileHash(databasePath()), before);
}

// Only a file that some program left open is read whole at the next start.
void TestDataSafety::fileLeftOpenIsTold()
{
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    { Tfrdm dm; dm.connectDatabase(); }
    Database db;
    db.open(databasePath(), databaseKey());
    // After a clean close the file does not count as left open.
    QVERIFY(!db.leftOpenBefore());
    {
        // Another program that has it open now is not a crash.
        Database other;
        other.open(databasePath(), databaseKey());
        QVERIFY(!other.leftOpenBefore());
    }
    db.close();
    // The child now leaves the file open, as a crash would.
    QVERIFY(leaveOpenAsACrashWould(databasePath()));
    db.open(databasePath(), databaseKey());
    QVERIFY(db.leftOpenBefore());
    db.close();
    // Still owed until a check finds the file sound.
    db.open(databasePath(), databaseKey());
    QVERIFY(db.leftOpenBefore());
    QCOMPARE(db.quickCheck(), QStringLiteral("ok"));
    db.close();
    db.open(databasePath(), databaseKey());
    QVERIFY(!db.leftOpenBefore());
}

void TestDataSafety::fileLeftOpenIsCheckedBeforeItIsWritten_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound: written once the check is done") << false;
    QTest::newRow("damaged: refused and left untouched") << true;
}

void TestDataSafety::fileLeftOpenIsCheckedBeforeItIsWritten()
{
    QFETCH(bool, damaged);
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    {
        Tfrdm dm;
        dm.connectDatabase();
        // 400 rows with a 40-character remark, in one transaction, make the file large enough for
        // the size check below.
        Transaction tx(*dm.ADOCon);
        for (int i = 1; i <= 400; ++i)
            dm.ADOCon->exec("insert into product (intno, spmc, remark) values (:p1, :p2, :p3)",
                            {{"p1", QString::number(i).rightJustified(10, '0')}, {"p2", "样品"}, {"p3", QString(40, 'x')}});
        tx.commit();
    }
    QVERIFY(leaveOpenAsACrashWould(databasePath()));
    if (damaged) {
        // Scribble over a page in the middle of the file.
        QFile f(databasePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 20 * 1024);
        // Seeks to the middle of the file rounded down to a multiple of 1024, plus 100: a
        // 40960-byte file gives 20 * 1024 + 100 = 20580.
        f.seek((f.size() / 1024 / 2) * 1024 + 100);
        f.write(QByteArray(300, 'x'));
        f.close();
    }
    // Taken after the crash and any damage, so the damaged case can show the start wrote nothing
    // at all.
    const QByteArray before = fileHash(databasePath());

    Tfrdm dm;
    try {
        dm.connectDatabase();
        // A write right after the start; the sound file must accept it while its check runs in the
        // background.
        dm.ADOCon->exec("update company set name=:n", {{"n", "改过"}});
        QVERIFY2(!damaged, "a damaged file must be refused");
        // awaitBackgroundCheck waits for that check and returns its result, "ok" for the sound
        // file.
        QCOMPARE(dm.ADOCon->awaitBackgroundCheck(), QStringLiteral("ok"));
    } catch (const DbError &e) {
        // A sound file must raise nothing; a damaged one must raise a DbError with the corrupt
        // code and the damaged-file wording.
        if (!damaged) QFAIL(qPrintable(e.message()));
        QVERIFY2(e.message().contains("已损坏"), qPrintable(e.message()));
        QCOMPARE(e.code(), int(dbcode::Corrupt));
    }
    if (damaged) {
        // Even after the refusal the connection reports that the check found a fault, and the hash
        // shows the file untouched.
        QVERIFY(dm.ADOCon->awaitBackgroundCheck() != QLatin1String("ok"));
        QCOMPARE(fileHash(databasePath()), before);
        return;
    }
    dm.disconnectDatabase();
    Database db;
    db.open(databasePath(), databaseKey());
    // After the successful check and a clean close the flag is cleared, and the write made earlier
    // is there.
    QVERIFY(!db.leftOpenBefore());
    QCOMPARE(db.scalar("select name from company").toString(), QStringLiteral("改过"));
}

void TestDataSafety::engineFailuresHaveClearMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    // Each row pairs an engine result code with words the clerk's message must contain; the busy
    // row uses the plain code 5.
    QTest::newRow("disk full") << dbcode::Full << "磁盘空间已满";
    QTest::newRow("read-only file or folder") << dbcode::ReadOnly << "只读";
    QTest::newRow("busy") << 5 << "其他用户";
    QTest::newRow("damaged") << dbcode::Corrupt << "已损坏";
    QTest::newRow("not a database") << dbcode::NotADb << "不是本系统的数据库";
    QTest::newRow("cannot open") << dbcode::CantOpen << "无法打开";
    QTest::newRow("disk or network fault") << dbcode::IoErr << "出错";
    // An extended code keeps ReadOnly in its low bits with 3 << 8 added above them, and must still
    // give the read-only message.
    QTest::newRow("read-only, extended code") << (dbcode::ReadOnly | (3 << 8)) << "只读";
}

void TestDataSafety::engineFailuresHaveClearMessages()
{
    if (test::serverEngine()) QSKIP("the database file only");
    QFETCH(int, code);
    QFETCH(QString, says);
    // The path is passed in so the message can name the file; it is removed before the Latin check
    // because it contains Latin letters.
    const QString text = databaseErrorText(code, "/office/works/sldb.mdb");
    QVERIFY2(text.contains(says), qPrintable(text));
    // No statement and no engine English in what a clerk reads.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{4,}"));
    QVERIFY2(!QString(text).remove("/office/works/sldb.mdb").contains(latin), qPrintable(text));
    // A program fault keeps the engine's own text for the error report.
    QVERIFY(databaseErrorText(1, "x").isEmpty());
}

void TestDataSafety::notADatabaseIsSaid()
{
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    QDir().mkpath(worksFolder());
    QFile junk(databasePath());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes that are not a database file, so the open must fail with NotADb.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    const QByteArray before = fileHash(databasePath());
    Tfrdm dm;
    try {
        dm.connectDatabase();
        QFAIL("a file that is not a database must be refused");
    } catch (const DbError &e) {
        QCOMPARE(e.code(), int(dbcode::NotADb));
        // The message must not carry statement text.
        QVERIFY(!e.message().contains("SELECT"));
    }
    // A refused file must be left byte for byte as it was.
    QCOMPARE(fileHash(databasePath()), before);
}

void TestDataSafety::staleLocksAreTakenOver_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("processRuns");
    QTest::addColumn<int>("beatAge"); // seconds since the holder's last beat
    QTest::addColumn<bool>("takenOver");

    // The holder id of this process's machine; a lock whose host equals it is judged by whether
    // its pid still runs.
    const QString here = rowLockHolderId();
    // A clone of this installation: the same host name on another machine.
    const QString clone = QSysInfo::machineHostName() + QStringLiteral("|0123456789abcdef:fedcba98-7654");
    QTest::newRow("another machine, beating") << "shop-pc-2" << true << 0 << false;
    // Its pid does not run here, but it belongs to another machine whose beat is fresh, so it must
    // not be taken.
    QTest::newRow("same host name, other machine, its process beating") << clone << false << 0 << false;
    QTest::newRow("same host name, other machine, silent for long") << clone << false << 3600 << true;
    QTest::newRow("another machine, silent for long") << "shop-pc-2" << true << 3600 << true;
    // Three seconds is below the four-second stale limit set by the 1000 ms interval below.
    QTest::newRow("another machine, just under stale") << "shop-pc-2" << true << 3 << false;
    QTest::newRow("this machine, process gone") << here << false << 0 << true;
    QTest::newRow("this machine, process runs") << here << true << 0 << false;
}

void TestDataSafety::staleLocksAreTakenOver()
{
    if (test::serverEngine()) QSKIP("the server ends a session's locks with the session (see test_severalmachines)");
    QFETCH(QString, host);
    QFETCH(bool, processRuns);
    QFETCH(int, beatAge);
    QFETCH(bool, takenOver);
    test::TestFolder folder;
    Database::setLockHeartbeatInterval(1000); // stale after four seconds
    Tfrdm dm;
    dm.connectDatabase();
    // A pid that certainly runs (this one) or certainly does not.
    const qint64 pid = processRuns ? QCoreApplication::applicationPid() : 0x7ffffff0;
    dm.ADOCon->execNative("INSERT INTO sl_rowlock (tablename, keyval, owner, pid, host, since, beat) "
                          "VALUES ('outlist', '2612000001', 'someone-else', :p, :h, '2026-12-01 09:00:00', :b)",
                          {{"p", pid}, {"h", host}, {"b", QDateTime::currentSecsSinceEpoch() - beatAge}});
    QStringList notices;
    Database::setLockNoticeHandler([&](const QString &t) { notices << t; });
    if (takenOver) {
        dm.ADOCon->takeRowLock("outlist", "2612000001");
        QCOMPARE(notices.size(), 1);
        // The notice names the pid when the lock was held on this machine, otherwise the host part
        // before '|'.
        QVERIFY2(notices[0].contains(host == rowLockHolderId() ? QString::number(pid) : host.section('|', 0, 0)),
                 qPrintable(notices[0]));
        // After a takeover the lock row belongs to this connection.
        QCOMPARE(dm.ADOCon->scalar("select owner from sl_rowlock where keyval='2612000001'").toString(),
                 dm.ADOCon->connectionId());
    } else {
        // A live lock must throw LockError, send no notice and keep its owner.
        QVERIFY_THROWS_EXCEPTION(LockError, dm.ADOCon->takeRowLock("outlist", "2612000001"));
        QVERIFY(notices.isEmpty());
        QCOMPARE(dm.ADOCon->scalar("select owner from sl_rowlock where keyval='2612000001'").toString(),
                 QString("someone-else"));
    }
    // Puts the interval back to 30000 ms for the tests that follow.
    Database::setLockHeartbeatInterval(30000);
}

void TestDataSafety::heldLockKeepsBeating()
{
    if (test::serverEngine()) QSKIP("the server ends a session's locks with the session (see test_severalmachines)");
    test::TestFolder folder;
    Database::setLockHeartbeatInterval(100);
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->takeRowLock("planlist", "2612010001");
    // The beat is counted in seconds, so with a 100 ms interval it must rise within the 5000 ms
    // wait, once the next second begins.
    const qint64 first = dm.ADOCon->scalar("select beat from sl_rowlock").toLongLong();
    QVERIFY(QTest::qWaitFor([&] { return dm.ADOCon->scalar("select beat from sl_rowlock").toLongLong() > first; }, 5000));
    // So another machine does not take a lock that is in use.
    Database other;
    other.open(databasePath(), databaseKey());
    // A second connection sees a fresh beat, so the lock counts as in use and cannot be taken.
    QVERIFY_THROWS_EXCEPTION(LockError, other.takeRowLock("planlist", "2612010001"));
    Database::setLockHeartbeatInterval(30000);
}

void TestDataSafety::closeReleasesTheLocks()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    {
        // The holder lives only in this block; its destruction at the end must release the lock it
        // still holds.
        Database holder;
        holder.open(databasePath(), databaseKey());
        holder.takeRowLock("bjlist", "2612000001");
        holder.takeRowLock("bjlist", "2612000002");
        // heldRowLocks counts the locks this connection holds: two after both takes, one after the
        // release.
        QCOMPARE(holder.heldRowLocks(), 2);
        holder.releaseRowLock("bjlist", "2612000002");
        QCOMPARE(holder.heldRowLocks(), 1);
        // dm cannot take the key the holder still has, but can take and release the one the holder
        // gave back.
        QVERIFY_THROWS_EXCEPTION(LockError, dm.ADOCon->takeRowLock("bjlist", "2612000001"));
        dm.ADOCon->takeRowLock("bjlist", "2612000002");
        dm.ADOCon->releaseRowLock("bjlist", "2612000002");
        // Only the holder's remaining lock is still a row; these row counts are checked for the
        // database file only.
        if (!test::serverEngine()) QCOMPARE(dm.ADOCon->scalar("select count(*) from sl_rowlock").toInt(), 1);
    }
    // Destroying the holder released its last lock, so the table is empty and dm can now take that
    // key.
    if (!test::serverEngine()) QCOMPARE(dm.ADOCon->scalar("select count(*) from sl_rowlock").toInt(), 0);
    dm.ADOCon->takeRowLock("bjlist", "2612000001");
}

void TestDataSafety::filesAreReadableByTheirOwnerOnly()
{
    if (test::serverEngine()) QSKIP("the database file only");
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    // The works folder is open to its owner only, and the database, its lock file and an exported
    // copy are owner read-write only.
    QCOMPARE(modeOf(worksFolder()), 0700);
    QCOMPARE(modeOf(databasePath()), 0600);
    QCOMPARE(modeOf(databasePath() + ".lck"), 0600);
    const QString copy = folder.path() + "copy.mdb";
    dm.ADOCon->exportCopy(copy);
    QCOMPARE(modeOf(copy), 0600);
    // Journals take the file's mode: a write leaves none readable by others.
    dm.ADOCon->exec("insert into provider (intno, name) values ('000001', 'x')");
    // Every file left in the works folder after a write, journals included, must also be 0600.
    for (const QString &f : QDir(worksFolder()).entryList(QDir::Files))
        QCOMPARE(modeOf(worksFolder() + f), 0600);
}

QTEST_MAIN(TestDataSafety)
#include "test_datasafety.moc"
