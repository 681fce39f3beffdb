#include "keysettings.h"

#include "appconfig.h"
#include "errors.h"
#include "database.h"
#include "fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sl {

namespace {

QString settingsPath() { return programFolder() + QStringLiteral("sltrades.ini"); }
// The complete new settings file waits here until the database has the new key.
QString pendingSettingsPath() { return settingsPath() + QStringLiteral(".new"); }

// Keys go into SQL literals and into the ini as one line, so control
// characters (a pasted line end, a tab) are refused rather than stored.
void checkNewKey(const QString &oldKey, const QString &newKey)
{
    if (newKey.isEmpty()) throw DbError(QStringLiteral("新密钥不能为空。"));
    for (const QChar c : newKey)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw DbError(QStringLiteral("新密钥不能含有换行、制表符等控制字符。"));
    if (newKey == oldKey) throw DbError(QStringLiteral("新密钥与现在的密钥相同，数据库未改动。"));
}

QString quoteLiteral(QString s)
{
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

// The value as QSettings reads it back: plain letters and digits stay bare
// so the file stays readable; anything else is quoted so commas, semicolons,
// spaces and quotes survive, and a leading '@' is doubled so it is not taken
// for one of QSettings' typed values.
QByteArray iniValue(const QString &v)
{
    bool plain = !v.isEmpty();
    for (const QChar c : v)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != '-' && c != '_' && c != '.') plain = false;
    if (plain) return v.toUtf8();
    QByteArray out("\"");
    for (const char c : (v.startsWith('@') ? '@' + v : v).toUtf8()) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// The old file with [database] key and rekeyed replaced; comments, other
// keys and other sections stay line for line.
QByteArray settingsWithKey(const QByteArray &old, const QString &key, const QDateTime &stamp)
{
    const QByteArray keyLine = "key=" + iniValue(key);
    const QByteArray stampLine = "rekeyed=" + stamp.toUTC().toString(Qt::ISODate).toLatin1();
    const QByteArray eol = old.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");

    QList<QByteArray> lines = old.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QList<QByteArray> out;
    bool inDatabase = false, seenDatabase = false, inFirstDatabase = false, written = false;
    qsizetype insertAt = -1;
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.contains(']')) {
            inDatabase = t.mid(1, t.indexOf(']') - 1).trimmed() == "database";
            inFirstDatabase = inDatabase && !seenDatabase;
            if (inFirstDatabase) {
                seenDatabase = true;
                insertAt = out.size() + 1;
            }
            out << line;
            continue;
        }
        if (inDatabase && !t.isEmpty() && !t.startsWith(';') && !t.startsWith('#')) {
            const qsizetype eq = t.indexOf('=');
            const QByteArray name = (eq < 0 ? t : t.left(eq)).trimmed();
            if (name == "key" || name == "rekeyed") {
                if (!written) out << keyLine << stampLine;
                written = true;
                continue;
            }
        }
        out << line;
        if (inFirstDatabase && !t.isEmpty()) insertAt = out.size();
    }
    if (!written) {
        if (seenDatabase) {
            out.insert(insertAt, stampLine);
            out.insert(insertAt, keyLine);
        } else {
            if (!out.isEmpty() && !out.last().trimmed().isEmpty()) out << QByteArray();
            out << "[database]" << keyLine << stampLine;
        }
    }
    return out.join(eol) + eol;
}

// A complete new sltrades.ini written beside the old one (readable by its
// owner only from the moment it exists) and flushed to disk. commit() puts
// it in place; without a commit it is removed again.
class PendingSettings {
public:
    explicit PendingSettings(const QString &newKey) : m_path(pendingSettingsPath())
    {
        QByteArray old;
        QFile current(settingsPath());
        if (current.exists()) {
            if (!current.open(QIODevice::ReadOnly))
                throw FileOpenError(QStringLiteral("无法读取设置文件：%1").arg(settingsPath()));
            old = current.readAll();
        }
        const QByteArray text = settingsWithKey(old, newKey, QDateTime::currentDateTimeUtc());

        const QByteArray name = QFile::encodeName(m_path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            throw FileOpenError(QStringLiteral("上次更换密钥没有完成，留下了文件：%1\n"
                                               "其中可能是数据库现在的密钥。请先确认数据库用哪个密钥能打开，"
                                               "再把该文件删除或改名，然后重试。")
                                    .arg(m_path));
        if (fd < 0) throw FileOpenError(QStringLiteral("无法写入设置文件：%1").arg(m_path));
        bool ok = true;
        for (qsizetype done = 0; ok && done < text.size();) {
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            done += n;
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(name.constData());
            throw FileOpenError(QStringLiteral("无法写入设置文件：%1").arg(m_path));
        }
    }
    ~PendingSettings()
    {
        if (!m_committed) ::unlink(QFile::encodeName(m_path).constData());
    }
    PendingSettings(const PendingSettings &) = delete;
    PendingSettings &operator=(const PendingSettings &) = delete;

    void commit()
    {
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(settingsPath()).constData()) != 0)
            throw FileOpenError(QStringLiteral("无法更新设置文件：%1\n新的设置在 %2，请把它改名为 sltrades.ini。")
                                    .arg(settingsPath(), m_path));
        m_committed = true;
        syncFolderOf(settingsPath());
    }

private:
    QString m_path;
    bool m_committed = false;
};

// Connections of the program hold a shared lock on this file while they are
// open (see Database::open); taking it exclusively proves nobody else has
// the database open, so no running program is left with the old key.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const QString &dbPath)
    {
        m_fd = ::open(QFile::encodeName(dbPath + QStringLiteral(".lck")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(dbPath));
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            throw LockError(QStringLiteral("数据库正被其他程序使用，无法更换密钥：%1").arg(dbPath));
        }
    }
    ~ExclusiveHold() { ::close(m_fd); }
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

private:
    int m_fd = -1;
};

// An open connection whose key has been checked by reading the schema,
// or nullptr with the engine's code in *rc.
sqlite3 *openWithKey(const QString &path, const QString &key, int flags, int *rc)
{
    sqlite3 *db = nullptr;
    *rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (*rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        *rc = keyConnection(db, key);
    }
    if (*rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool keyOpens(const QString &path, const QString &key)
{
    int rc = 0;
    sqlite3 *db = openWithKey(path, key, SQLITE_OPEN_READONLY, &rc);
    sqlite3_close(db);
    return db != nullptr;
}

bool isLockCode(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

} // namespace

void writeDatabaseKeySetting(const QString &newKey)
{
    checkNewKey(QString(), newKey);
    PendingSettings pending(newKey);
    pending.commit();
}

void rekeyDatabase(const QString &path, const QString &oldKey, const QString &newKey)
{
    checkNewKey(oldKey, newKey);
    if (!QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
    const ExclusiveHold hold(path);

    int rc = 0;
    sqlite3 *db = openWithKey(path, oldKey, SQLITE_OPEN_READWRITE, &rc);
    if (!db) {
        if (isLockCode(rc))
            throw LockError(QStringLiteral("数据库正被其他程序使用，无法更换密钥：%1").arg(path), rc);
        throw DbError(QStringLiteral("无法用现在的密钥打开数据库，密钥未更换：%1").arg(path), rc);
    }
    // The statement text holds the key, so neither it nor the engine's
    // message goes into the error. SQLCipher rewrites every page in one
    // transaction; the pragma itself reports no failure, hence the checks.
    const QByteArray rekeySql = ("PRAGMA rekey = " + quoteLiteral(newKey)).toUtf8();
    rc = sqlite3_exec(db, rekeySql.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        if (isLockCode(rc))
            throw LockError(QStringLiteral("数据库正被其他程序使用，无法更换密钥：%1").arg(path), rc);
        throw DbError(QStringLiteral("更换数据库密钥失败：%1").arg(path), rc);
    }

    sqlite3 *check = openWithKey(path, newKey, SQLITE_OPEN_READONLY, &rc);
    sqlite3_close(check);
    if (!check) throw DbError(QStringLiteral("更换数据库密钥失败，用新密钥打不开数据库：%1").arg(path), rc);
}

void changeDatabaseKey(const QString &newKey)
{
    const QString path = databasePath();
    checkNewKey(databaseKey(), newKey);
    PendingSettings pending(newKey);
    try {
        rekeyDatabase(path, databaseKey(), newKey);
    } catch (const Error &) {
        // Whatever went wrong, the settings follow the key the file has now.
        if (!keyOpens(path, newKey)) throw;
    }
    pending.commit();
}

namespace {

QString pendingKey()
{
    const QSettings s(pendingSettingsPath(), QSettings::IniFormat);
    return s.value(QStringLiteral("database/key")).toString();
}

} // namespace

bool finishInterruptedKeyChange(const QString &path)
{
    if (databaseKeyFromEnvironment() || !QFileInfo::exists(pendingSettingsPath()) || !QFileInfo::exists(path))
        return false;
    const QString key = pendingKey();
    if (key.isEmpty() || keyOpens(path, databaseKey()) || !keyOpens(path, key)) return false;
    if (std::rename(QFile::encodeName(pendingSettingsPath()).constData(), QFile::encodeName(settingsPath()).constData()) != 0)
        throw FileOpenError(QStringLiteral("无法更新设置文件：%1\n新的设置在 %2，请把它改名为 sltrades.ini。")
                                .arg(settingsPath(), pendingSettingsPath()));
    syncFolderOf(settingsPath());
    return true;
}

QString interruptedKeyChangeState(const QString &path)
{
    if (!QFileInfo::exists(pendingSettingsPath())) return {};
    const QString key = pendingKey();
    const bool current = keyOpens(path, databaseKey());
    const bool pending = !key.isEmpty() && keyOpens(path, key);
    if (pending && !current)
        return QStringLiteral("上次更换密钥没有完成：数据库已是新密钥，新设置在 %1；下次启动程序时会自动完成更换。")
            .arg(pendingSettingsPath());
    if (current)
        return QStringLiteral("留有未完成的密钥更换文件 %1，但数据库仍用现在的密钥，更换没有发生；确认后可删除该文件。")
            .arg(pendingSettingsPath());
    return QStringLiteral("留有未完成的密钥更换文件 %1，数据库用现在的密钥和其中的密钥都打不开。")
        .arg(pendingSettingsPath());
}

bool databaseKeyFromEnvironment() { return !qgetenv("SLTRADES_DB_KEY").isEmpty(); }

QDateTime databaseRekeyedAt()
{
    const QSettings s(settingsPath(), QSettings::IniFormat);
    QDateTime t = QDateTime::fromString(s.value(QStringLiteral("database/rekeyed")).toString(), Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

QString describeUnopenableDatabase(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("数据库文件不存在：%1").arg(path);

    // Every file this program writes is encrypted and made of whole 1024-byte
    // pages; a plain SQLite header or any other size is someone else's file.
    QByteArray header;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) header = f.read(16);
    const qint64 size = info.size();
    if (size < 1024 || size % 1024 != 0 || header == QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("%1 不是本系统的数据库文件（可能是其他程序的文件，或文件已损坏）。").arg(path);

    const QDateTime rekeyed = databaseRekeyedAt();
    if (rekeyed.isValid() && rekeyed > info.lastModified().toUTC()) {
        const QString when = rekeyed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        return QStringLiteral("%1 无法用现在的密钥打开：它的修改时间是 %2，很可能是在 %3 更换数据库密钥之前建立的。\n"
                              "请使用 %3 之后建立的备份，或向系统管理员索取更换前的密钥。")
            .arg(path, info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), when);
    }
    return QStringLiteral("无法打开数据库：密钥不对或文件不是本系统的数据库（%1）").arg(path);
}

} // namespace sl
