// Where the program's files are: the data (the database, the templates the
// user redesigns, backups, pictures, sltrades.ini) in the program folder,
// which SLTRADES_HOME may move; the program's own read-only files (factory
// templates, user guide) beside the executable or in the installed share
// folder, wherever the data is.
#include "data/appconfig.h"
#include "report/templatestore.h"
#include "shell/shellactions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace sl;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Runs with SLTRADES_HOME set, and puts the environment back.
class Home {
public:
    explicit Home(const QString &folder) : m_old(qgetenv("SLTRADES_HOME")), m_had(qEnvironmentVariableIsSet("SLTRADES_HOME"))
    {
        qputenv("SLTRADES_HOME", QFile::encodeName(folder));
    }
    ~Home()
    {
        if (m_had) qputenv("SLTRADES_HOME", m_old);
        else qunsetenv("SLTRADES_HOME");
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void init() { setProgramFolder(QString()); }
    void resourcesAreSearchedBesideTheExecutableThenShare_data();
    void resourcesAreSearchedBesideTheExecutableThenShare();
    void homeMovesOnlyTheData();
    void programFolderSetByAToolHoldsBoth();
};

void TestAppConfig::resourcesAreSearchedBesideTheExecutableThenShare_data()
{
    QTest::addColumn<QString>("exeDir");       // relative to a temporary prefix
    QTest::addColumn<QStringList>("present");  // files made under the prefix
    QTest::addColumn<QString>("expected");     // where report0/customer.rmf is found
    QTest::newRow("beside the executable")
        << "bin" << QStringList{"bin/report0/customer.rmf", "share/sltrades/report0/customer.rmf"} << "bin/report0/customer.rmf";
    QTest::newRow("installed share folder")
        << "bin" << QStringList{"share/sltrades/report0/customer.rmf"} << "share/sltrades/report0/customer.rmf";
    QTest::newRow("nowhere: named beside the executable") << "bin" << QStringList{} << "bin/report0/customer.rmf";
    QTest::newRow("not in a bin folder: no share folder")
        << "app" << QStringList{"share/sltrades/report0/customer.rmf"} << "app/report0/customer.rmf";
}

void TestAppConfig::resourcesAreSearchedBesideTheExecutableThenShare()
{
    QFETCH(QString, exeDir);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QDir().mkpath(prefix.filePath(exeDir));
    for (const QString &p : present) touch(prefix.filePath(p));
    QCOMPARE(QDir::cleanPath(resourcePath("report0/customer.rmf", prefix.filePath(exeDir))), prefix.filePath(expected));
}

void TestAppConfig::homeMovesOnlyTheData()
{
    QTemporaryDir home;
    // Stale copies in the data folder are not the program's files.
    touch(home.filePath("report0/customer.rmf"));
    touch(home.filePath("help/index.html"));
    Home env(home.path());
    const QString data = QDir(home.path()).absolutePath() + '/';
    QCOMPARE(programFolder(), data);
    QCOMPARE(databasePath(), data + "works/sldb.mdb");
    QCOMPARE(rpt::templatePath("customer"), data + "report/customer.rmf");
    QVERIFY2(!rpt::factoryTemplatePath("customer").startsWith(data), qPrintable(rpt::factoryTemplatePath("customer")));
    QVERIFY2(!helpFile().startsWith(data), qPrintable(helpFile()));
    const QStringList places = resourceFolders();
    QVERIFY(places.contains(executableFolder()));
    QVERIFY(!places.contains(data));
    QVERIFY(rpt::factoryFolder().startsWith(executableFolder())
            || rpt::factoryFolder().endsWith("/share/sltrades/report0/"));
    QCOMPARE(helpFile(), resourcePath("help/index.html"));
}

void TestAppConfig::programFolderSetByAToolHoldsBoth()
{
    // A tool (or test) that names the program folder gives it the program's
    // files too, the way they sit beside the program when it runs there.
    QTemporaryDir folder;
    touch(folder.filePath("report0/customer.rmf"));
    setProgramFolder(folder.path());
    const QString base = QDir(folder.path()).absolutePath() + '/';
    QCOMPARE(rpt::factoryTemplatePath("customer"), base + "report0/customer.rmf");
    QCOMPARE(rpt::templatePath("customer"), base + "report/customer.rmf");
    QVERIFY(rpt::copyFactoryTemplate("customer"));
    QVERIFY(QFile::exists(base + "report/customer.rmf"));
    setProgramFolder(QString());
}

QTEST_MAIN(TestAppConfig)
#include "test_appconfig.moc"
