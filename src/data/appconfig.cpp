#include "appconfig.h"

#include "pgserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace sl {

namespace {
QString &folderOverride()
{
    static QString f;
    return f;
}

QString withSlash(QString p)
{
    p = QDir::cleanPath(p);
    if (!p.endsWith('/')) p += '/';
    return p;
}

QString setting(const char *env, const QString &key, const QString &fallback)
{
    const QByteArray v = qgetenv(env);
    if (!v.isEmpty()) return QString::fromUtf8(v);
    QSettings s(programFolder() + "sltrades.ini", QSettings::IniFormat);
    return s.value(key, fallback).toString();
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    const QByteArray env = qgetenv("SLTRADES_HOME");
    if (!env.isEmpty()) return withSlash(QString::fromLocal8Bit(env));
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void setProgramFolder(const QString &folder)
{
    folderOverride() = folder.isEmpty() ? QString() : withSlash(folder);
}

QString executableFolder()
{
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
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
    folders.removeDuplicates();
    return folders;
}

QString resourcePath(const QString &relative, const QString &executable)
{
    const QStringList folders = resourceFolders(executable);
    for (const QString &f : folders)
        if (QFileInfo::exists(f + relative)) return f + relative;
    return withSlash(executable) + relative;
}

QString worksFolder() { return programFolder() + "works/"; }
QString databaseFilePath() { return worksFolder() + "sldb.mdb"; }

bool databaseIsServer()
{
    const QString engine = setting("SLTRADES_DB_ENGINE", QStringLiteral("database/engine"), QStringLiteral("sqlcipher"));
    return engine.trimmed().compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString databasePath()
{
    if (!databaseIsServer()) return databaseFilePath();
    return serverLocationFrom(setting("SLTRADES_DB_CONNECTION", QStringLiteral("database/connection"), QString()));
}

QString databaseKey()
{
    return setting("SLTRADES_DB_KEY", QStringLiteral("database/key"), QStringLiteral("461502"));
}

QString presetAdminPassword()
{
    return setting("SLTRADES_PRESET_PASSWORD", QStringLiteral("admin/presetPassword"),
                   QStringLiteral("888888"));
}

} // namespace sl
