// Several machines on one database, on the file and on the server: document
// numbers drawn by four programs at once are never handed out twice; a
// quotation header another program is editing refuses with the locking
// message, and is free again once that program is killed. And the server
// settings: a password is refused in them and never shown.
#include "data/appconfig.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/pgserver.h"
#include "data/tfrdm.h"
#include "data/password.h"
#include "testfolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace sl;

namespace {

// Starts another program on the folder's database.
void startHelper(QProcess &p, const test::TestFolder &folder, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLTRADES_HOME"), folder.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sl_db_helper"), args);
}

} // namespace

class TestSeveralMachines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordCostForTests(true); }
    void documentNumbersFromFourProgramsNeverRepeat();
    void headerBeingEditedElsewhereRefusesUntilThatProgramIsGone();
    void serverSettings_data();
    void serverSettings();
    void passwordInTheSettingsIsRefusedAndNeverShown();
};

void TestSeveralMachines::documentNumbersFromFourProgramsNeverRepeat()
{
    test::TestFolder folder;
    { Tfrdm dm; dm.connectDatabase(); }
    // The file commits each draw to disk and lets one writer in at a time
    // with no queue: with many draws at once a program can wait past the
    // busy timeout there, so the file gets fewer.
    const int perProgram = test::serverEngine() ? 1000 : 100;
    QProcess programs[4];
    for (QProcess &p : programs) startHelper(p, folder, {"draw", QString::number(perProgram), "bjlist"});
    QSet<QString> numbers;
    int drawn = 0;
    for (QProcess &p : programs) {
        QVERIFY(p.waitForFinished(300000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                numbers.insert(QString::fromLatin1(line));
                ++drawn;
            }
    }
    QCOMPARE(drawn, 4 * perProgram);
    QCOMPARE(numbers.size(), drawn);
    // The stored next number follows the largest drawn one.
    Database db;
    db.open(databasePath(), databaseKey());
    const qint64 largest = std::max_element(numbers.cbegin(), numbers.cend())->toLongLong();
    QCOMPARE(db.scalar("select intno from nextno where tablename='bjlist'").toString().toLongLong(), largest + 1);
}

void TestSeveralMachines::headerBeingEditedElsewhereRefusesUntilThatProgramIsGone()
{
    test::TestFolder folder;
    Tfrdm dm;
    dm.connectDatabase();
    dm.ADOCon->exec("insert into bjlist (intno, custname) values ('2405000001', '汉堡玩具')");

    QProcess other;
    startHelper(other, folder, {"lock", "bjlist", "2405000001"});
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));

    dm.AQbjlist->close();
    dm.AQbjlist->setSql("select * from bjlist where intno=:p1");
    dm.AQbjlist->setParam("p1", "2405000001");
    dm.AQbjlist->open();
    try {
        dm.AQbjlist->edit();
        QFAIL("a header another program edits must refuse");
    } catch (const LockError &e) {
        QVERIFY2(e.message().contains("该记录正在被其他用户修改"), qPrintable(e.message()));
    }
    QCOMPARE(dm.AQbjlist->state(), Dataset::State::Browse);

    // The other program dies holding the lock: the header is free again.
    other.kill();
    QVERIFY(other.waitForFinished(10000));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            dm.AQbjlist->edit();
            break;
        } catch (const LockError &) {
            QVERIFY2(waited.elapsed() < 10000, "the lock of a killed program stayed");
            QTest::qWait(100);
        }
    }
    dm.AQbjlist->setValue("custname", "鹿特丹玩具");
    dm.AQbjlist->post();
    QCOMPARE(dm.ADOCon->scalar("select custname from bjlist where intno='2405000001'").toString(), QString("鹿特丹玩具"));
    QCOMPARE(dm.ADOCon->heldRowLocks(), 0);
}

void TestSeveralMachines::serverSettings_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("shown");

    QTest::newRow("uri") << "postgresql://clerk@db1:5433/sltrades" << "postgresql://clerk@db1:5433/sltrades"
                         << "PostgreSQL clerk@db1:5433/sltrades";
    QTest::newRow("keyword settings") << "host=db1 dbname=sltrades user=clerk sslmode=require"
                                      << "pg:host=db1 dbname=sltrades user=clerk sslmode=require"
                                      << "PostgreSQL clerk@db1/sltrades";
    QTest::newRow("service name") << "sltrades" << "pg:service=sltrades" << "PostgreSQL service=sltrades localhost/";
    QTest::newRow("libpq defaults") << "" << "pg:" << "PostgreSQL localhost/";
}

void TestSeveralMachines::serverSettings()
{
    QFETCH(QString, connection);
    QFETCH(QString, location);
    QFETCH(QString, shown);
    QCOMPARE(serverLocationFrom(connection), location);
    QVERIFY(isServerLocation(location));
    QCOMPARE(displayLocation(location), shown);
    checkServerLocation(location);
    QVERIFY(!isServerLocation("/home/office/works/sldb.mdb"));
}

void TestSeveralMachines::passwordInTheSettingsIsRefusedAndNeverShown()
{
    for (const QString &location : {QStringLiteral("pg:host=db1 dbname=sltrades password=Geheim-42"),
                                    QStringLiteral("postgresql://clerk:Geheim-42@db1/sltrades")}) {
        try {
            Database db;
            db.open(location, QString());
            QFAIL("a password in the settings must be refused");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("~/.pgpass"));
            QVERIFY(!e.message().contains("Geheim-42"));
        }
        QVERIFY(!displayLocation(location).contains("Geheim-42"));
    }
}

QTEST_GUILESS_MAIN(TestSeveralMachines)
#include "test_severalmachines.moc"
