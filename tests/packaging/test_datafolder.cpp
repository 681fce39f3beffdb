// Where the data of a program goes, by how it was put on the machine: a
// program folder the user owns keeps its data beside the executable; an
// installed program keeps it in the user's data folder or in the folder the
// office-wide settings file names; SLTRADES_HOME wins over both.
#include "data/appconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace sl;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char *name, const QString &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, QFile::encodeName(value));
    }
    ~EnvVar()
    {
        if (m_had) qputenv(m_name, m_old);
        else qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setSystemSettingsFile(QString()); }
    void dataFolderFollowsHowTheProgramWasInstalled_data();
    void dataFolderFollowsHowTheProgramWasInstalled();
    void readOnlyProgramFolderCountsAsInstalled();
};

void TestDataFolder::dataFolderFollowsHowTheProgramWasInstalled_data()
{
    QTest::addColumn<QStringList>("layout");  // folders made under a temporary root
    QTest::addColumn<QString>("exeDir");      // where the executable is, under the root
    QTest::addColumn<bool>("home");           // SLTRADES_HOME names root/home
    QTest::addColumn<QByteArray>("office");   // content of the office-wide file (none if empty)
    QTest::addColumn<QString>("expected");    // data folder, under the root

    const QStringList build{"build/bin/report0"};
    const QStringList installed{"usr/bin", "usr/share/sltrades/report0"};
    const QByteArray officeFolder = "[data]\nfolder=ROOT/srv/sltrades\n";

    QTest::newRow("program folder the user owns") << build << "build/bin" << false << QByteArray() << "build/bin";
    QTest::newRow("SLTRADES_HOME wins over the program folder") << build << "build/bin" << true << QByteArray() << "home";
    QTest::newRow("SLTRADES_HOME wins over an installed program")
        << installed << "usr/bin" << true << officeFolder << "home";
    QTest::newRow("installed: the user's data folder") << installed << "usr/bin" << false << QByteArray()
                                                       << "xdg/sltrades";
    QTest::newRow("installed: the folder the office file names")
        << installed << "usr/bin" << false << officeFolder << "srv/sltrades";
    QTest::newRow("office folder under the user's home")
        << installed << "usr/bin" << false << QByteArray("[data]\nfolder=~/Shenglan\n") << "userhome/Shenglan";
    QTest::newRow("office file with only database settings")
        << installed << "usr/bin" << false << QByteArray("[database]\nengine=postgresql\n") << "xdg/sltrades";
    QTest::newRow("office file with an empty folder")
        << installed << "usr/bin" << false << QByteArray("[data]\nfolder=\n") << "xdg/sltrades";
    QTest::newRow("office file does not move a program folder the user owns")
        << build << "build/bin" << false << officeFolder << "build/bin";
    QTest::newRow("a bin folder without the installed share folder")
        << QStringList{"opt/bin", "opt/share/other"} << "opt/bin" << false << QByteArray() << "opt/bin";
}

void TestDataFolder::dataFolderFollowsHowTheProgramWasInstalled()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, exeDir);
    QFETCH(bool, home);
    QFETCH(QByteArray, office);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString r = QDir(root.path()).absolutePath();
    for (const QString &d : layout) QVERIFY(QDir().mkpath(r + '/' + d));
    const QString etc = r + "/etc/sltrades/sltrades.ini";
    if (!office.isEmpty()) write(etc, office.replace("ROOT", QFile::encodeName(r)));
    setSystemSettingsFile(etc);

    EnvVar xdg("XDG_DATA_HOME", r + "/xdg");
    EnvVar userHome("HOME", r + "/userhome");
    EnvVar slHome("SLTRADES_HOME", home ? r + "/home" : QString());

    QCOMPARE(dataFolderFor(r + '/' + exeDir), r + '/' + expected + '/');
}

void TestDataFolder::readOnlyProgramFolderCountsAsInstalled()
{
    if (::geteuid() == 0) QSKIP("every folder is writable for root");
    QTemporaryDir root;
    const QString r = QDir(root.path()).absolutePath();
    QVERIFY(QDir().mkpath(r + "/opt/sltrades"));
    QFile::setPermissions(r + "/opt/sltrades", QFile::ReadOwner | QFile::ExeOwner);
    setSystemSettingsFile(r + "/etc/none.ini");
    EnvVar xdg("XDG_DATA_HOME", r + "/xdg");
    EnvVar slHome("SLTRADES_HOME", QString());
    QVERIFY(isInstalledProgram(r + "/opt/sltrades"));
    QCOMPARE(dataFolderFor(r + "/opt/sltrades"), r + "/xdg/sltrades/");
    QFile::setPermissions(r + "/opt/sltrades", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
