// Changing the database key: the file is re-encrypted and sltrades.ini
// follows it, kept private and otherwise as it was; refusals and failures
// leave file and settings untouched; a file that does not open is explained
// (a backup from before the change, someone else's file, the wrong key); and
// `sltrades-admin rekey` does it from standard input without echoing the key.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/keysettings.h"
#include "data/tfrdm.h"
#include "testfolder.h"

#include <QtTest>

#include <sys/stat.h>

using namespace sl;

namespace {

const QString kOldKey = QStringLiteral("old-key-4711");
const QString kNewKey = QStringLiteral("new key, 晟澜 2");
const QString kSample = QStringLiteral("晟澜遥控赛车");

QString iniPath() { return programFolder() + QStringLiteral("sltrades.ini"); }

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A real database of the program with one recognisable row.
void makeDatabase(const QString &path, const QString &key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db;
    db.open(path, key, true);
    db.createSchema();
    db.execNative(QStringLiteral("CREATE TABLE keyprobe (name TEXT)"));
    db.execNative(QStringLiteral("INSERT INTO keyprobe (name) VALUES (:n)"), {{"n", kSample}});
}

bool opensWith(const QString &path, const QString &key)
{
    try {
        Database db;
        db.open(path, key);
        return db.scalar(QStringLiteral("SELECT name FROM keyprobe")).toString() == kSample;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

class TestRekey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("SLTRADES_DB_KEY"); }

    void roundTrip();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failedRekeyChangesNothing_data();
    void failedRekeyChangesNothing();
    void leftoverNewSettingsAreKept();
    void interruptedChangeFinishedAtStart_data();
    void interruptedChangeFinishedAtStart();

    void settingsKeepEverythingElse();
    void settingsCreatedWhenMissing();
    void keyReadsBackThroughSettings_data();
    void keyReadsBackThroughSettings();

    void unopenableFileIsExplained_data();
    void unopenableFileIsExplained();

    void adminCommand_data();
    void adminCommand();
};

void TestRekey::roundTrip()
{
    test::TestFolder folder;
    makeDatabase(databasePath(), kOldKey);
    rekeyDatabase(databasePath(), kOldKey, kNewKey);
    QVERIFY(opensWith(databasePath(), kNewKey));
    Database db;
    QVERIFY_THROWS_EXCEPTION(DbError, db.open(databasePath(), kOldKey));
    QVERIFY(!fileBytes(databasePath()).startsWith("SQLite format 3"));
}

void TestRekey::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("newKey");
    QTest::newRow("empty key") << QString();
    QTest::newRow("same key") << kOldKey;
    QTest::newRow("line end in the key") << QStringLiteral("new\nkey");
}

// Through the library call and through the office's command alike.
void TestRekey::refusalsChangeNothing()
{
    QFETCH(QString, newKey);
    test::TestFolder folder;
    makeDatabase(databasePath(), kOldKey);
    writeFile(iniPath(), "[database]\nkey=" + kOldKey.toUtf8() + "\n");
    const QByteArray db = fileBytes(databasePath());
    const QByteArray ini = fileBytes(iniPath());

    QVERIFY_THROWS_EXCEPTION(DbError, rekeyDatabase(databasePath(), kOldKey, newKey));
    QVERIFY_THROWS_EXCEPTION(DbError, changeDatabaseKey(newKey));
    QCOMPARE(fileBytes(databasePath()), db);
    QCOMPARE(fileBytes(iniPath()), ini);
    QVERIFY(!QFile::exists(iniPath() + ".new"));
}

void TestRekey::failedRekeyChangesNothing_data()
{
    QTest::addColumn<bool>("holdOpen");
    QTest::addColumn<QString>("settingsKey");
    QTest::addColumn<bool>("lockError");
    QTest::newRow("another program has the file open") << true << kOldKey << true;
    QTest::newRow("current key does not open the file") << false << QStringLiteral("wrong-key") << false;
}

void TestRekey::failedRekeyChangesNothing()
{
    QFETCH(bool, holdOpen);
    QFETCH(QString, settingsKey);
    QFETCH(bool, lockError);
    test::TestFolder folder;
    makeDatabase(databasePath(), kOldKey);
    writeFile(iniPath(), "[database]\nkey=" + settingsKey.toUtf8() + "\n");
    const QByteArray db = fileBytes(databasePath());
    const QByteArray ini = fileBytes(iniPath());

    Database other;
    if (holdOpen) other.open(databasePath(), kOldKey);
    try {
        changeDatabaseKey(kNewKey);
        QFAIL("the key must not change");
    } catch (const DbError &e) {
        QCOMPARE(dynamic_cast<const LockError *>(&e) != nullptr, lockError);
        QVERIFY(!e.message().contains(kNewKey));
        QVERIFY(!e.message().contains(kOldKey));
        QVERIFY(e.message().contains(databasePath()));
    }
    other.close();
    QCOMPARE(fileBytes(databasePath()), db);
    QCOMPARE(fileBytes(iniPath()), ini);
    QVERIFY(!QFile::exists(iniPath() + ".new"));
    QVERIFY(opensWith(databasePath(), kOldKey));
}

// A change that stopped between re-encrypting and putting the settings in
// place leaves the only copy of the new key in sltrades.ini.new.
void TestRekey::leftoverNewSettingsAreKept()
{
    test::TestFolder folder;
    makeDatabase(databasePath(), kOldKey);
    writeFile(iniPath(), "[database]\nkey=" + kOldKey.toUtf8() + "\n");
    const QByteArray leftover = "[database]\nkey=the-key-the-file-has\n";
    writeFile(iniPath() + ".new", leftover);
    const QByteArray db = fileBytes(databasePath());

    QVERIFY_THROWS_EXCEPTION(FileOpenError, changeDatabaseKey(kNewKey));
    QVERIFY_THROWS_EXCEPTION(FileOpenError, writeDatabaseKeySetting(kNewKey));
    QCOMPARE(fileBytes(iniPath() + ".new"), leftover);
    QCOMPARE(fileBytes(databasePath()), db);
}

// A change killed after the file was re-encrypted and before sltrades.ini
// was replaced: the next start finds the file on the key of
// sltrades.ini.new, puts those settings in place, opens the database and
// says so in the error log. A left-over file whose key the database does
// not have changes nothing.
void TestRekey::interruptedChangeFinishedAtStart_data()
{
    QTest::addColumn<bool>("reencrypted");
    QTest::newRow("killed after the re-encryption") << true;
    QTest::newRow("killed before the re-encryption") << false;
}

void TestRekey::interruptedChangeFinishedAtStart()
{
    QFETCH(bool, reencrypted);
    test::TestFolder folder;
    if (test::serverEngine()) QSKIP("the server's password is not the file's key");
    makeDatabase(databasePath(), kOldKey);
    writeFile(iniPath(), "[database]\nkey=" + kOldKey.toUtf8() + "\n");
    if (reencrypted) rekeyDatabase(databasePath(), kOldKey, kNewKey);
    writeFile(iniPath() + ".new", "[database]\nkey=\"" + kNewKey.toUtf8() + "\"\n");
    QVERIFY(interruptedKeyChangeState(databasePath())
                .contains(reencrypted ? QStringLiteral("下次启动程序时会自动完成更换") : QStringLiteral("更换没有发生")));

    Tfrdm dm;
    frdm = &dm;
    dm.connectDatabase();
    frdm = nullptr;
    QCOMPARE(databaseKey(), reencrypted ? kNewKey : kOldKey);
    QCOMPARE(QFile::exists(iniPath() + ".new"), !reencrypted);
    QCOMPARE(dm.ADOCon->scalar(QStringLiteral("SELECT name FROM keyprobe")).toString(), kSample);
    QCOMPARE(dm.ADOCon->scalar(QStringLiteral("SELECT count(*) FROM apperror WHERE titl='完成上次中断的密钥更换'")).toInt(),
             reencrypted ? 1 : 0);
    dm.disconnectDatabase();
    QVERIFY(interruptedKeyChangeState(databasePath()).isEmpty() == reencrypted);
}

void TestRekey::settingsKeepEverythingElse()
{
    test::TestFolder folder;
    writeFile(iniPath(), "; set up by the installer\r\n"
                         "[admin]\r\npresetPassword=123456\r\n\r\n"
                         "[database]\r\nkey=" + kOldKey.toUtf8() + "\r\nrekeyed=2001-01-01T00:00:00Z\r\nfolder=works\r\n\r\n"
                         "[report]\r\nprinter=\"HP LaserJet, 2\"\r\n");
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    writeDatabaseKeySetting(kNewKey);

    QCOMPARE(fileMode(iniPath()), 0600);
    QVERIFY(!QFile::exists(iniPath() + ".new"));
    const QByteArray text = fileBytes(iniPath());
    QVERIFY(text.startsWith("; set up by the installer\r\n"));
    QCOMPARE(text.count("key="), 1);
    QCOMPARE(text.count("rekeyed="), 1);
    QCOMPARE(databaseKey(), kNewKey);
    QVERIFY(databaseRekeyedAt() >= before);
    QVERIFY(databaseRekeyedAt() <= QDateTime::currentDateTimeUtc());
    QSettings s(iniPath(), QSettings::IniFormat);
    QCOMPARE(s.value("admin/presetPassword").toString(), QStringLiteral("123456"));
    QCOMPARE(s.value("database/folder").toString(), QStringLiteral("works"));
    QCOMPARE(s.value("report/printer").toString(), QStringLiteral("HP LaserJet, 2"));
    QCOMPARE(s.childGroups(), QStringList({"admin", "database", "report"}));
}

void TestRekey::settingsCreatedWhenMissing()
{
    test::TestFolder folder;
    writeDatabaseKeySetting(kNewKey);
    QCOMPARE(fileMode(iniPath()), 0600);
    QCOMPARE(databaseKey(), kNewKey);
    QVERIFY(databaseRekeyedAt().isValid());
}

void TestRekey::keyReadsBackThroughSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("letters and digits") << QStringLiteral("Sl2024key");
    QTest::newRow("comma and spaces") << QStringLiteral("one, two three");
    QTest::newRow("comment characters") << QStringLiteral("a;b #c");
    QTest::newRow("quote and backslash") << QStringLiteral("say \"hi\" C:\\keys");
    QTest::newRow("equals signs") << QStringLiteral("=a=b=");
    QTest::newRow("leading at sign") << QStringLiteral("@String(x)");
    QTest::newRow("Chinese") << QStringLiteral("晟澜密钥");
    QTest::newRow("outer spaces") << QStringLiteral("  spaced  ");
}

// Whatever the office chose must come back unchanged, or the program would
// try the wrong key at the next start.
void TestRekey::keyReadsBackThroughSettings()
{
    QFETCH(QString, key);
    test::TestFolder folder;
    writeFile(iniPath(), "[database]\nkey=461502\n");
    writeDatabaseKeySetting(key);
    QCOMPARE(databaseKey(), key);
}

void TestRekey::unopenableFileIsExplained_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    const QString notOurs = QStringLiteral("不是本系统的数据库文件");
    const QString wrongKey = QStringLiteral("密钥不对");
    QTest::newRow("backup made before the key changed") << "before" << QStringLiteral("更换数据库密钥之前");
    QTest::newRow("plain SQLite file") << "plain" << notOurs;
    QTest::newRow("zero bytes") << "empty" << notOurs;
    QTest::newRow("shorter than a page") << "short" << notOurs;
    QTest::newRow("not whole pages") << "odd" << notOurs;
    QTest::newRow("encrypted, key never changed") << "foreign" << wrongKey;
    QTest::newRow("encrypted after the key changed") << "after" << wrongKey;
}

void TestRekey::unopenableFileIsExplained()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    test::TestFolder folder;
    const QString file = folder.path() + "BAK/sldb.mdb";
    makeDatabase(databasePath(), kOldKey);
    writeFile(iniPath(), "[database]\nkey=" + kOldKey.toUtf8() + "\n");

    if (kind == "before") {
        writeFile(file, fileBytes(databasePath()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    } else if (kind == "plain") {
        writeFile(file, QByteArray("SQLite format 3\0", 16) + QByteArray(1024 - 16, '\0'));
    } else if (kind == "empty") {
        writeFile(file, QByteArray());
    } else if (kind == "short") {
        writeFile(file, QByteArray(512, '\x5a'));
    } else if (kind == "odd") {
        writeFile(file, QByteArray(1500, '\x5a'));
    } else if (kind == "foreign") {
        makeDatabase(file, QStringLiteral("someone else's key"));
    }
    if (kind == "before" || kind == "after") changeDatabaseKey(kNewKey);
    if (kind == "after") {
        makeDatabase(file, QStringLiteral("someone else's key"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }

    const QString message = describeUnopenableDatabase(file);
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY(!message.contains(kOldKey) && !message.contains(kNewKey));
    if (kind == "before") {
        const QString changed = databaseRekeyedAt().toLocalTime().toString("yyyy-MM-dd HH:mm");
        QVERIFY2(message.contains(changed), qPrintable(message));
    }
}

void TestRekey::adminCommand_data()
{
    QTest::addColumn<QByteArray>("input");     // standard input, or the key file with --key-file
    QTest::addColumn<bool>("keyFile");
    QTest::addColumn<bool>("keyInEnvironment");
    QTest::addColumn<bool>("holdOpen");
    QTest::addColumn<QString>("newKey");       // empty: the key must not change
    QTest::addColumn<QString>("expected");     // in the tool's output

    QTest::newRow("key on standard input") << QByteArray("typed key 42\n") << false << false << false
                                           << QStringLiteral("typed key 42") << QStringLiteral("数据库密钥已更换");
    QTest::newRow("key file, only the line end dropped")
        << QByteArray(" spaced key \r\nsecond line\n") << true << false << false << QStringLiteral(" spaced key ")
        << QStringLiteral("数据库密钥已更换");
    QTest::newRow("environment decides the key") << QByteArray("env era key\n") << false << true << false
                                                 << QStringLiteral("env era key") << QStringLiteral("SLTRADES_DB_KEY");
    QTest::newRow("database held open") << QByteArray("never used key\n") << false << false << true << QString()
                                        << QStringLiteral("其他程序");
    QTest::newRow("nothing on standard input") << QByteArray() << false << false << false << QString()
                                               << QStringLiteral("没有新密钥");
}

void TestRekey::adminCommand()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, keyFile);
    QFETCH(bool, keyInEnvironment);
    QFETCH(bool, holdOpen);
    QFETCH(QString, newKey);
    QFETCH(QString, expected);
    const QString tool = QCoreApplication::applicationDirPath() + "/sltrades-admin";
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));

    test::TestFolder folder;
    makeDatabase(databasePath(), kOldKey);
    if (!keyInEnvironment) writeFile(iniPath(), "[database]\nkey=" + kOldKey.toUtf8() + "\n");
    const QByteArray dbBefore = fileBytes(databasePath());
    Database other;
    if (holdOpen) other.open(databasePath(), kOldKey);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SLTRADES_HOME", folder.path());
    env.remove("SLTRADES_DB_KEY");
    if (keyInEnvironment) env.insert("SLTRADES_DB_KEY", kOldKey);
    QProcess p;
    p.setProcessEnvironment(env);
    QStringList args{"rekey"};
    if (keyFile) {
        writeFile(folder.path() + "newkey.txt", input);
        args << "--key-file" << folder.path() + "newkey.txt";
    }
    p.start(tool, args);
    QVERIFY(p.waitForStarted());
    if (!keyFile) p.write(input);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    other.close();

    QVERIFY2(output.contains(expected), qPrintable(output));
    QVERIFY2(!output.contains(kOldKey), qPrintable(output));
    if (newKey.isEmpty()) {
        QVERIFY2(p.exitCode() != 0, qPrintable(output));
        QCOMPARE(fileBytes(databasePath()), dbBefore);
        QVERIFY(opensWith(databasePath(), kOldKey));
        return;
    }
    QVERIFY2(p.exitCode() == 0, qPrintable(output));
    QVERIFY2(!output.contains(newKey), qPrintable(output));
    QVERIFY(opensWith(databasePath(), newKey));
    QCOMPARE(databaseKey(), newKey);
    QCOMPARE(fileMode(iniPath()), 0600);
}

QTEST_GUILESS_MAIN(TestRekey)
#include "test_rekey.moc"
