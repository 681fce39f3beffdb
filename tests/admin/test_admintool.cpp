// sltrades-admin on the database the settings choose (the file, or the
// server when the tests run against one): check reports the tables and
// their rows, backup writes the engine's copy and restore puts it back,
// migrate copies a whole database, and server settings that carry a password
// are refused without showing it.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/password.h"
#include "data/tfrdm.h"
#include "testfolder.h"

#include <QProcess>
#include <QtTest>

using namespace sl;

namespace {

// The result of one run of the admin tool: exit code and captured output.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs sltrades-admin from the test binary's folder with SLTRADES_HOME set to the test folder, and
// waits at most 300 s for it to finish.
Run admin(const test::TestFolder &folder, const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLTRADES_HOME"), folder.path());
    // The extra variables go in after the system environment, so they override any of the same
    // name.
    for (const QString &k : extra.keys()) env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sltrades-admin"), args);
    p.waitForFinished(300000);
    // The exit code is used only after a normal exit; a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestAdminTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordCostForTests(true); }
    void checkListsEveryTableWithItsRows();
    void backupAndRestore();
    void migrateCopiesAWholeDatabase();
    void serverSettingsWithAPasswordAreRefused();
};

void TestAdminTool::checkListsEveryTableWithItsRows()
{
    test::TestFolder folder;
    // Each test first runs init so it starts from a fresh database in its own folder.
    QCOMPARE(admin(folder, {"init"}).code, 0);
    const Run r = admin(folder, {"check"});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // Each table is listed as its name, whitespace, then its row count: right after init, nextno
    // holds 3 rows and opcrl 1.
    QVERIFY(r.out.contains(QRegularExpression("nextno\\s+3\\n")));
    QVERIFY(r.out.contains(QRegularExpression("opcrl\\s+1\\n")));
    // On a server the report shows the connection and a structure check; on a file it shows an
    // integrity check.
    if (test::serverEngine()) {
        QVERIFY(r.out.contains("连接: PostgreSQL"));
        QVERIFY(r.out.contains("结构检查: ok"));
        // A table the program needs is gone: check says so and fails.
        Database db;
        db.open(databasePath(), QString());
        db.execNative("DROP TABLE mark");
        const Run broken = admin(folder, {"check"});
        // A missing table makes check exit with 1 and list that table as missing.
        QCOMPARE(broken.code, 1);
        QVERIFY(broken.out.contains(QRegularExpression("mark\\s+缺少此表")));
    } else {
        QVERIFY(r.out.contains("完整性检查: ok"));
    }
}

void TestAdminTool::backupAndRestore()
{
    test::TestFolder folder;
    QCOMPARE(admin(folder, {"init"}).code, 0);
    {
        Database db;
        db.open(databasePath(), databaseKey());
        db.exec("insert into package (intno, name) values ('0000000001', '彩盒')");
    }
    // The test folder's path is joined to "bak" directly, so it ends in a separator.
    const Run b = admin(folder, {"backup", folder.path() + "bak"});
    QVERIFY2(b.code == 0, qPrintable(b.err));
    // For the file engine the backup is a copy named sldb.mdb, and restore through the tool must
    // exit with an error.
    if (!test::serverEngine()) {
        QVERIFY(QFile::exists(folder.path() + "bak/sldb.mdb"));
        QVERIFY(admin(folder, {"restore", folder.path() + "bak/sldb.mdb"}).code != 0); // the program's dialog does that
        return;
    }
    const QString dump = folder.path() + "bak/sldb.dump";
    QFile f(dump);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The first five bytes of the dump are the pg_dump custom-format signature.
    QCOMPARE(f.read(5), QByteArray("PGDMP")); // pg_dump's custom format
    // The dump must grant no read permission to group or others.
    QCOMPARE(int(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), 0);
    {
        // The data is changed after the backup, so a restore can be seen undoing the change.
        Database db;
        db.open(databasePath(), QString());
        db.exec("delete from package");
        db.exec("insert into package (intno, name) values ('0000000002', '吸塑')");
    }
    const Run r = admin(folder, {"restore", dump});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Database db;
    db.open(databasePath(), QString());
    // The restore brings back the row from the backup and removes the one added after it: one row,
    // 彩盒.
    QCOMPARE(db.scalar("select name from package").toString(), QString("彩盒"));
    QCOMPARE(db.scalar("select count(*) from package").toInt(), 1);
    // A missing backup file changes nothing.
    QCOMPARE(admin(folder, {"restore", folder.path() + "no/such.dump"}).code, 1);
    QCOMPARE(db.scalar("select count(*) from package").toInt(), 1);
}

void TestAdminTool::migrateCopiesAWholeDatabase()
{
    test::TestFolder folder;
    const QString file = folder.path() + "office/sldb.mdb";
    QDir().mkpath(folder.path() + "office");
    createDatabaseFile(file, databaseKey());
    {
        Database db;
        db.open(file, databaseKey());
        db.exec("insert into package (intno, name) values ('0000000001', '彩盒')");
    }
    // The source is always a file; the target is the configured server database, or a second file.
    const QString target = test::serverEngine() ? databasePath() : folder.path() + "copy.mdb";
    const Run r = admin(folder, {"migrate", file, target});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains("迁移完成"));
    // The report gives each table's copied row count.
    QVERIFY(r.out.contains(QRegularExpression("package\\s+1 行")));
    Database db;
    db.open(target, databaseKey());
    QCOMPARE(db.scalar("select name from package").toString(), QString("彩盒"));
    db.close();
    // Once more onto the copy: refused without --replace.
    const Run again = admin(folder, {"migrate", file, target});
    QCOMPARE(again.code, 1);
    QVERIFY(again.err.contains("--replace"));
    QCOMPARE(admin(folder, {"migrate", file, target, "--replace"}).code, 0);
}

void TestAdminTool::serverSettingsWithAPasswordAreRefused()
{
    test::TestFolder folder;
    QProcessEnvironment env;
    env.insert("SLTRADES_DB_ENGINE", "postgresql");
    // The connection string carries a password, which the tool must refuse.
    env.insert("SLTRADES_DB_CONNECTION", "host=127.0.0.1 dbname=sltrades password=Geheim-42");
    const Run r = admin(folder, {"check"}, env);
    QCOMPARE(r.code, 1);
    // The refusal points to ~/.pgpass, and the password never appears on stdout or stderr.
    QVERIFY(r.err.contains("~/.pgpass"));
    QVERIFY(!(r.out + r.err).contains("Geheim-42"));
}

// Runs with a core application only, since no widgets are needed.
QTEST_GUILESS_MAIN(TestAdminTool)
#include "test_admintool.moc"
