/*
 * Turns location text into libpq settings and back, and acts on a PostgreSQL server database as a
 * whole. A location is either a connection URI, which passes through unchanged, or "pg:" plus
 * keyword/value settings. parseOptions lets libpq itself read those settings, so checking, display
 * and renaming the database all follow the same reading a connection would. Dumps and restores run
 * pg_dump and pg_restore as child processes found by postgresTool, with settings from
 * toolConnInfo. Creating and dropping databases connect through the "postgres" database. Failures
 * come out as DbError or FileOpenError carrying a message for the user.
 */
#include "pgserver.h"

#include "errors.h"
#include "fileutil.h"
#include "pgconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <memory>

namespace sl {

namespace {

// Marks a keyword/value location. serverConnInfo strips it, and serverLocationFrom and
// withDatabaseName put it back.
const QString kPrefix = QStringLiteral("pg:");

bool isUri(const QString &s)
{
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

using Options = QList<QPair<QString, QString>>; // keyword, value (only those set)

// libpq's own reading of the settings; throws DbError on bad syntax.
Options parseOptions(const QString &conninfo)
{
    char *error = nullptr;
    // On failure libpq returns null and may set error. The reason is copied into a QString before
    // error is released.
    PQconninfoOption *opts = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!opts) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw DbError(QStringLiteral("数据库服务器的连接设置有误：%1").arg(why), dbcode::CantOpen);
    }
    Options out;
    // The array ends at an entry whose keyword is null and lists every keyword libpq knows. Only
    // entries with a non-empty value are kept, so "host=db port=5433" yields just {host, db} and
    // {port, 5433}.
    for (PQconninfoOption *o = opts; o->keyword; ++o)
        if (o->val && *o->val) out.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    // The strings were already copied into QStrings, so the whole libpq array can be freed here.
    PQconninfoFree(opts);
    return out;
}

// Returns "" both for an unknown keyword and for one left unset, because parseOptions keeps no
// empty values.
QString option(const Options &opts, const char *keyword)
{
    for (const auto &o : opts)
        if (o.first == QLatin1String(keyword)) return o.second;
    return {};
}

// Backslashes are doubled before apostrophes are escaped, so the backslash added for a quote is
// not doubled again. O'Brien\x becomes 'O\'Brien\\x'.
QString quoteValue(QString v)
{
    v.replace('\\', QStringLiteral("\\\\"));
    v.replace('\'', QStringLiteral("\\'"));
    return '\'' + v + '\'';
}

void checkIdentifier(const QString &name)
{
    // The name is pasted unquoted into CREATE and DROP DATABASE. It must therefore be 1 to 63
    // characters: a lowercase letter or underscore, then lowercase letters, digits or underscores.
    // "Trades" and "my-db" are rejected.
    static const QRegularExpression ident(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("数据库名只能由小写字母、数字和下划线组成：%1").arg(name));
}

// Runs a PostgreSQL client program with an argument list (no shell) and the
// environment of this program (PGPASSWORD, PGPASSFILE, PGSERVICEFILE...).
void runTool(const QString &name, const QStringList &args, const QString &failure)
{
    const QString tool = postgresTool(name);
    if (tool.isEmpty())
        throw DbError(QStringLiteral("找不到 %1：请安装 PostgreSQL 客户端（postgresql-client）。").arg(name));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // With stdin on the null device and --no-password from the callers, a tool that wants a
    // password fails instead of waiting for input.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(tool, args);
    // Starting may take up to 30 seconds. After that the wait has no time limit.
    if (!p.waitForStarted(30000)) throw DbError(QStringLiteral("%1：无法启动 %2").arg(failure, tool));
    p.waitForFinished(-1);
    // A crash and a nonzero exit code both fail. The tool's stderr is added below the caller's
    // message.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(QStringLiteral("%1\n%2").arg(failure, QString::fromUtf8(p.readAllStandardError()).trimmed()));
}

// The settings handed to pg_dump and pg_restore: those of the location, or,
// where it leaves everything to libpq's defaults, the database those reach.
QString toolConnInfo(const QString &location)
{
    // Any non-empty setting is handed to the tools as it stands. Only an all-default location such
    // as a bare "pg:" goes further.
    const QString conninfo = serverConnInfo(location);
    if (!conninfo.isEmpty()) return conninfo;
    // Connects with libpq's defaults to learn which database they reach. It then names that
    // database explicitly and quoted, so pg_dump and pg_restore act on the same one.
    PgConnection c;
    c.open(location);
    return QStringLiteral("dbname=") + quoteValue(c.query(QStringLiteral("SELECT current_database()"), {}).rows.value(0).value(0).toString());
}

} // namespace

bool isServerLocation(const QString &location)
{
    return isUri(location) || location.startsWith(kPrefix);
}

// A URI is returned whole, and "pg:" settings lose their prefix and surrounding spaces. Any other
// text is returned unchanged.
QString serverConnInfo(const QString &location)
{
    if (isUri(location)) return location;
    if (location.startsWith(kPrefix)) return location.mid(kPrefix.size()).trimmed();
    return location;
}

QString serverLocationFrom(const QString &connection)
{
    const QString c = connection.trimmed();
    if (isUri(c) || c.startsWith(kPrefix)) return c;
    if (c.isEmpty() || c.contains('=')) return kPrefix + c;
    // A single word with no "=" is taken as a service name: "sltrades" becomes
    // "pg:service=sltrades".
    return kPrefix + QStringLiteral("service=") + c;
}

void checkServerLocation(const QString &location)
{
    // Bad syntax throws inside parseOptions before the password test. A password written inside a
    // URI is caught too, because libpq splits the URI into keywords.
    const Options opts = parseOptions(serverConnInfo(location));
    if (!option(opts, "password").isEmpty())
        throw DbError(QStringLiteral("数据库服务器的连接设置里不能写密码。\n"
                                     "请把密码写在 ~/.pgpass（或环境变量 PGPASSWORD）中，连接设置只写服务器、端口、数据库和用户名。"),
                      dbcode::CantOpen);
}

QString displayLocation(const QString &location)
{
    Options opts;
    // A display never throws. Unreadable settings give a fixed text instead.
    try {
        opts = parseOptions(serverConnInfo(location));
    } catch (const DbError &) {
        return QStringLiteral("（连接设置有误）");
    }
    const QString service = option(opts, "service");
    QString s;
    // host is preferred, then hostaddr. If neither is set, "localhost" is shown.
    const QString user = option(opts, "user"), host = option(opts, "host").isEmpty() ? option(opts, "hostaddr") : option(opts, "host");
    const QString port = option(opts, "port"), db = option(opts, "dbname");
    if (!user.isEmpty()) s += user + '@';
    s += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty()) s += ':' + port;
    s += '/' + db;
    // For "pg:service=sltrades" the result is "PostgreSQL service=sltrades localhost/". The slash
    // is written even when dbname is empty.
    if (!service.isEmpty()) s = QStringLiteral("service=%1 ").arg(service) + s;
    return QStringLiteral("PostgreSQL ") + s;
}

QString withDatabaseName(const QString &location, const QString &dbname)
{
    // The result is always keyword/value form, even for a URI input. Every kept value is quoted
    // again, any existing dbname is dropped, and the new one is appended last.
    const Options opts = parseOptions(serverConnInfo(location));
    QStringList parts;
    for (const auto &o : opts)
        if (o.first != QLatin1String("dbname")) parts << o.first + '=' + quoteValue(o.second);
    parts << QStringLiteral("dbname=") + quoteValue(dbname);
    return kPrefix + parts.join(' ');
}

QString serverDatabaseName(const QString &location)
{
    return option(parseOptions(serverConnInfo(location)), "dbname");
}

void dumpServerDatabase(const QString &location, const QString &file)
{
    // Checks for a password before any file is touched.
    checkServerLocation(location);
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    createPrivateFile(part);
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + part};
    try {
        // toolConnInfo may open a connection and throw, so it sits inside the try. That way the
        // partial file is removed on any failure.
        args << QStringLiteral("--dbname=") + toolConnInfo(location);
        runTool(QStringLiteral("pg_dump"), args, QStringLiteral("无法备份数据库 %1 到 %2").arg(displayLocation(location), file));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // The dump is limited to owner read and write before it takes the final name.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!replaceFile(part, file)) throw FileOpenError(QStringLiteral("无法写入文件：%1").arg(file));
}

void restoreServerDatabase(const QString &location, const QString &file)
{
    checkServerLocation(location);
    if (!QFileInfo(file).isFile()) throw FileOpenError(QStringLiteral("备份文件不存在：%1").arg(file));
    // --clean with --if-exists drops objects before recreating them. --single-transaction with
    // --exit-on-error rolls everything back on the first error. --no-owner and --no-privileges
    // skip ownership and grant statements.
    QStringList args{QStringLiteral("--clean"),         QStringLiteral("--if-exists"),   QStringLiteral("--no-owner"),
                     QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                     QStringLiteral("--exit-on-error"), QStringLiteral("--no-password")};
    // The dump file goes last, as pg_restore's input argument.
    args << QStringLiteral("--dbname=") + toolConnInfo(location) << file;
    runTool(QStringLiteral("pg_restore"), args,
            QStringLiteral("无法从 %1 恢复数据库 %2，数据库未改动。").arg(file, displayLocation(location)));
}

void tidyServerDatabase(const QString &location)
{
    // Opens its own connection for the VACUUM and does not touch any other connection.
    PgConnection c;
    c.open(location);
    c.execScript(QStringLiteral("VACUUM (ANALYZE)"));
}

QStringList dumpTableNames(const QString &file)
{
    if (!QFileInfo(file).isFile()) throw FileOpenError(QStringLiteral("备份文件不存在：%1").arg(file));
    const QString tool = postgresTool(QStringLiteral("pg_restore"));
    if (tool.isEmpty())
        throw DbError(QStringLiteral("找不到 pg_restore：请安装 PostgreSQL 客户端（postgresql-client）。"));
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // runTool is not used here because the listing on stdout is needed. QProcess keeps stdout and
    // stderr apart by default.
    p.start(tool, {QStringLiteral("--list"), file});
    if (!p.waitForStarted(30000)) throw DbError(QStringLiteral("无法启动 %1").arg(tool));
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(QStringLiteral("%1 不是本系统的数据库备份：\n%2")
                          .arg(file, QString::fromUtf8(p.readAllStandardError()).trimmed()));
    // Table entries read "<id>; <oid> <oid> TABLE <schema> <name> <owner>".
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "));
    QStringList tables;
    // A line such as "215; 1259 16390 TABLE public product sl" captures "product", which is stored
    // in lower case.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch()) tables << m.captured(1).toLower();
    }
    return tables;
}

void createServerDatabase(const QString &location, const QString &dbname)
{
    // The name is checked before any connection is made.
    checkIdentifier(dbname);
    PgConnection c;
    c.open(withDatabaseName(location, QStringLiteral("postgres")));
    // TEMPLATE template0 is used because PostgreSQL only lets a new database choose its own
    // encoding when copying template0.
    c.execScript(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(dbname));
}

void dropServerDatabase(const QString &location, const QString &dbname)
{
    checkIdentifier(dbname);
    PgConnection c;
    c.open(withDatabaseName(location, QStringLiteral("postgres")));
    // IF EXISTS makes a missing database no error. WITH (FORCE) ends other sessions on it before
    // dropping.
    c.execScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbname));
}

QString postgresTool(const QString &name)
{
    // The search path comes first. The Debian version folders are only searched when the program
    // is not found there.
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
    // Debian keeps each version's programs in its own folder; the newest one
    // reads every older server's databases.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Versions are sorted as numbers, highest first, so "16" comes before "9". A folder name that
    // is not a number counts as 0 and sorts last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        // The first executable found, which belongs to the highest version holding the program,
        // wins.
        if (QFileInfo(path).isExecutable()) return path;
    }
    return {};
}

QString frontDeskCopyNotApplicable()
{
    return QStringLiteral("本系统使用数据库服务器，各台电脑直接连接同一个数据库，不需要复制前台数据库。\n"
                          "前台数据复制只用于单机数据库文件。");
}

} // namespace sl
