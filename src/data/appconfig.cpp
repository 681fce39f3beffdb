/*
 * Resolves where the program's data, resources and database live, and reads the few settings kept
 * outside the database. Two function-local statics hold the test overrides for the program folder
 * and the office-wide settings file. programFolder and dataFolderFor pick the data folder from
 * SLTRADES_HOME, the install layout and the office-wide file. setting() searches the environment
 * first, then the data folder's sltrades.ini, and for office-wide keys of an installed program the
 * system file; the database functions are built on it.
 */
#include "appconfig.h"

#include "fileutil.h"
#include "pgserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace sl {

namespace {
// The override lives in a function-local static; an empty string means no override is set.
QString &folderOverride()
{
    static QString f;
    return f;
}

QString &systemSettingsOverride()
{
    static QString f;
    return f;
}

QString withSlash(QString p)
{
    // cleanPath drops trailing and doubled slashes, so exactly one slash is added back:
    // "/opt/sl//bin/" becomes "/opt/sl/bin/".
    p = QDir::cleanPath(p);
    if (!p.endsWith('/')) p += '/';
    return p;
}

// The running program is an installed one (never true for tests and tools
// without an application object: they work in the current folder).
bool runningInstalled()
{
    return QCoreApplication::instance() && isInstalledProgram(executableFolder());
}

// The environment first, then the data folder's own file; an office's shared
// choice of database comes last, for an installed program only.
enum class Scope { Local, OfficeWide };
QString setting(const char *env, const QString &key, const QString &fallback, Scope scope = Scope::Local)
{
    const QByteArray v = qgetenv(env);
    // A variable that is set but empty counts as unset and falls through to the files.
    if (!v.isEmpty()) return QString::fromUtf8(v);
    const QSettings s(programFolder() + "sltrades.ini", QSettings::IniFormat);
    if (s.contains(key)) return s.value(key).toString();
    if (scope == Scope::OfficeWide && runningInstalled()) {
        const QSettings office(systemSettingsFile(), QSettings::IniFormat);
        // For an office-wide key, the office file's value, or the fallback, ends the search.
        return office.value(key, fallback).toString();
    }
    return fallback;
}

QString userDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // This path is used when the platform reports no writable generic data location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base + QStringLiteral("/sltrades"));
}

// [data] folder of the office-wide file, or empty.
QString officeDataFolder()
{
    const QSettings office(systemSettingsFile(), QSettings::IniFormat);
    QString folder = office.value(QStringLiteral("data/folder")).toString().trimmed();
    if (folder.isEmpty()) return {};
    // Only a bare "~" or a leading "~/" is expanded. "~user", like any other relative folder, is
    // resolved against the home folder.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    return withSlash(QDir(QDir::homePath()).absoluteFilePath(folder));
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    // Without an application object and without SLTRADES_HOME, tests and tools keep their data in
    // the current folder.
    if (!QCoreApplication::instance() && qEnvironmentVariableIsEmpty("SLTRADES_HOME"))
        return withSlash(QDir::currentPath());
    const QString exe = executableFolder();
    const QString folder = dataFolderFor(exe);
    // An installed program makes its data folder on first start; nobody
    // else needs to read it.
    if (folder != exe && !QFileInfo::exists(folder) && qEnvironmentVariableIsEmpty("SLTRADES_HOME"))
        makePrivateFolder(folder);
    return folder;
}

QString dataFolderFor(const QString &executable)
{
    const QByteArray env = qgetenv("SLTRADES_HOME");
    // SLTRADES_HOME is decoded in the local 8-bit encoding, while setting() decodes its variables
    // as UTF-8.
    if (!env.isEmpty()) return withSlash(QString::fromLocal8Bit(env));
    if (!isInstalledProgram(executable)) return withSlash(executable);
    const QString office = officeDataFolder();
    return office.isEmpty() ? userDataFolder() : office;
}

bool isInstalledProgram(const QString &executable)
{
    const QDir dir(withSlash(executable));
    // Either test marks an installed program. The layout test comes first, so a <prefix>/bin the
    // user can write to still counts as installed.
    if (dir.dirName() == QLatin1String("bin") && QFileInfo(dir.absoluteFilePath(QStringLiteral("../share/sltrades"))).isDir())
        return true;
    // Otherwise, an executable folder the user cannot write to counts as installed.
    return !QFileInfo(dir.absolutePath()).isWritable();
}

QString systemSettingsFile()
{
    return systemSettingsOverride().isEmpty() ? QStringLiteral("/etc/sltrades/sltrades.ini") : systemSettingsOverride();
}

void setSystemSettingsFile(const QString &file) { systemSettingsOverride() = file; }

void setProgramFolder(const QString &folder)
{
    folderOverride() = folder.isEmpty() ? QString() : withSlash(folder);
}

QString executableFolder()
{
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    // Without an application object, the Linux /proc/self/exe link gives the running executable's
    // folder; the current folder is the last resort.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return withSlash(self.exists() ? self.canonicalPath() : QDir::currentPath());
}

QStringList resourceFolders(const QString &executable)
{
    QStringList folders;
    if (!folderOverride().isEmpty()) folders << folderOverride();
    const QString beside = withSlash(executable);
    folders << beside;
    if (QDir(beside).dirName() == QLatin1String("bin"))
        folders << withSlash(QDir(beside).absoluteFilePath(QStringLiteral("../share/sltrades")));
    // When setProgramFolder points at the executable's own folder, the list still holds that
    // folder only once.
    folders.removeDuplicates();
    return folders;
}

QString resourcePath(const QString &relative, const QString &executable)
{
    const QStringList folders = resourceFolders(executable);
    for (const QString &f : folders)
        if (QFileInfo::exists(f + relative)) return f + relative;
    // When no folder holds the file, the returned path does not exist, but callers still get a
    // path to report rather than an empty string.
    return withSlash(executable) + relative;
}

QString worksFolder() { return programFolder() + "works/"; }
QString databaseFilePath() { return worksFolder() + "sldb.mdb"; }

bool databaseIsServer()
{
    const QString engine = setting("SLTRADES_DB_ENGINE", QStringLiteral("database/engine"), QStringLiteral("sqlcipher"),
                                   Scope::OfficeWide);
    // Only "postgresql", in any case and with blanks around it, selects the server; any other
    // value means the embedded file.
    return engine.trimmed().compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString databasePath()
{
    if (!databaseIsServer()) return databaseFilePath();
    return serverLocationFrom(
        setting("SLTRADES_DB_CONNECTION", QStringLiteral("database/connection"), QString(), Scope::OfficeWide));
}

QString databaseKey()
{
    // The local scope means only the environment and the data folder's file can set the key;
    // otherwise the built-in fallback applies.
    return setting("SLTRADES_DB_KEY", QStringLiteral("database/key"), QStringLiteral("461502"));
}

QString presetAdminPassword()
{
    return setting("SLTRADES_PRESET_PASSWORD", QStringLiteral("admin/presetPassword"),
                   QStringLiteral("888888"));
}

} // namespace sl
