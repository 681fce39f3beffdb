#include "appconfig.h"

#include <QCoreApplication>
#include <QDir>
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

QString worksFolder() { return programFolder() + "works/"; }
QString databasePath() { return worksFolder() + "sldb.mdb"; }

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
