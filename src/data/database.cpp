/*
 * Wraps one database connection, either an encrypted SQLite file through SQLCipher or a PostgreSQL
 * server through PgConnection, behind one set of query, transaction, schema and row-lock calls.
 * Statements in the Jet dialect pass through translated() and the dialect object to execNative or
 * queryNative, which use a cached prepared statement on the file or forward to the server. For a
 * file, open takes a shared presence lock and leaves an open mark. A background quick check may
 * run, and it must finish before the first write. Row locks live in sl_rowlock, kept fresh by a
 * heartbeat timer.
 */
#include "database.h"
#include "lockholder.h"

#include "errors.h"
#include "fileutil.h"
#include "formats.h"
#include "keysettings.h"

#include "numbering.h"
#include "pgconnection.h"
#include "pgserver.h"
#include "seed.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {

namespace {

// Columns the start-up upgrade adds itself, so createSchema() leaves them alone.
bool upgradeManaged(const QString &table, const QString &column)
{
    // Entries are lower-case "table.column"; the caller's names are lowered before the lookup.
    static const QSet<QString> cols{QStringLiteral("config.flashbj"), QStringLiteral("config.startbj"),
                                    QStringLiteral("config.upbj"),    QStringLiteral("config.downbj"),
                                    QStringLiteral("bjdetail.splbh"), QStringLiteral("plandetail.splbh"),
                                    QStringLiteral("outdetail.splbh"), QStringLiteral("planlist.awake")};
    return cols.contains(table.toLower() + '.' + column.toLower());
}

QString quoteLiteral(QString s)
{
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

// Reading the schema is the first read that must decrypt a page, so its result tells whether the
// key and page size fit the file.
int readSchema(sqlite3 *db) { return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr); }

// Every connection holds a shared lock on a file beside the database while it
// is open; compaction needs it exclusively, so it fails while anyone else
// holds the file.
int takePresenceLock(const QString &dbPath, int how, int waitMs)
{
    // The lock file is the database path plus ".lck". It is created when missing and is never
    // removed here.
    const QByteArray lockPath = QFile::encodeName(dbPath + QStringLiteral(".lck"));
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Tries a non-blocking flock every 50 ms until waitMs has passed; 5000 ms gives about a
    // hundred tries, and 0 gives exactly one.
    for (int waited = 0;; waited += 50) {
        if (::flock(fd, how | LOCK_NB) == 0) return fd;
        // Any error other than contention ends the wait at once.
        if (errno != EWOULDBLOCK || waited >= waitMs) break;
        QThread::msleep(50);
    }
    ::close(fd);
    // -1 means the lock file could not be opened, and errno is left for the caller; -2 means
    // another process holds a conflicting lock.
    return -2;
}

int &heartbeatInterval()
{
    // The default beat of 30 seconds is shared by every connection in the process.
    static int ms = 30000;
    return ms;
}

std::function<void(const QString &)> &lockNoticeHandler()
{
    static std::function<void(const QString &)> h;
    return h;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0) return false;
    // Signal 0 only tests that the process exists; EPERM means it exists but belongs to another
    // user, so it counts as alive. This can only see processes on this machine.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// Whether a statement writes into the file. Beginning and ending a
// transaction do not (the engine counts them as writes before 3.16).
bool writes(sqlite3_stmt *st, const QString &sql)
{
    // sqlite3_stmt_readonly filters first; the keyword list then removes the transaction-control
    // statements that older engines report as writes.
    if (sqlite3_stmt_readonly(st)) return false;
    for (const char *control : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (sql.startsWith(QLatin1String(control), Qt::CaseInsensitive)) return false;
    return true;
}

// "ok", or what the engine's quick check of a raw connection found.
QString rawQuickCheck(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    QStringList found;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // Stepping ends with DONE on success; any other code returns the engine's message in place
        // of the check result.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db));
    return found.join(QLatin1Char('\n'));
}

int pageSizeOf(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        size = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return size;
}

// Writes every table, index and trigger of db into a new file with the same
// key and the page size of the files this program makes.
bool exportInto(sqlite3 *db, const QString &key, const QString &target)
{
    // Any old file at the target is removed, and createPrivateFile makes a new one before the
    // engine opens it, so the file gets the owner-only mode.
    QFile::remove(target);
    createPrivateFile(target);
    const QByteArray attach = ("ATTACH DATABASE " + quoteLiteral(target) + " AS sl_new KEY " + quoteLiteral(key)).toUtf8();
    if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // The page size must be set on the attached database before sqlcipher_export writes its first
    // page.
    const QByteArray pageSql = "PRAGMA sl_new.cipher_page_size = " + QByteArray::number(kFilePageSize);
    const QByteArray markSql = "PRAGMA sl_new.application_id = " + QByteArray::number(kApplicationId);
    const bool ok = sqlite3_exec(db, pageSql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, "SELECT sqlcipher_export('sl_new')", nullptr, nullptr, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, markSql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The detach runs even after a failed step, leaving the source connection as it was. The
    // result is true only when every step and the detach succeeded.
    return sqlite3_exec(db, "DETACH DATABASE sl_new", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// One consistent copy through the engine's backup, into a fresh file beside
// target that replaces it only when complete and synced.
void backupInto(sqlite3 *source, const QString &key, const QString &target)
{
    const QString tmp = target + QStringLiteral(".tmp");
    QFile::remove(tmp);
    createPrivateFile(tmp);
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // fail closes the copy, deletes the temporary file and throws, so it never returns, and no
    // error path leaves a partial copy behind.
    auto fail = [&](int code) {
        if (dest) sqlite3_close(dest);
        QFile::remove(tmp);
        const QString why = databaseErrorText(code, target);
        throw DbError(QStringLiteral("无法建立备份文件：%1").arg(target) + (why.isEmpty() ? QString() : '\n' + why),
                      code);
    };
    if (rc != SQLITE_OK) fail(rc);
    const QByteArray keySql = ("PRAGMA key = '" + QString(key).replace('\'', QStringLiteral("''")) + '\'').toUtf8();
    rc = sqlite3_exec(dest, keySql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    // The copy has the pages of the file it copies.
    const int pageSize = pageSizeOf(source);
    if (pageSize > 0) {
        const QByteArray pageSql = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
        rc = sqlite3_exec(dest, pageSql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main");
    // A null handle leaves its error on the destination connection, so the code is read from
    // there.
    if (!b) fail(sqlite3_errcode(dest));
    // All pages in one step: the source stays read-locked for the whole
    // copy, so a transaction of another machine is in it wholly or not at all.
    rc = sqlite3_backup_step(b, -1);
    // finish runs before the step result is tested, so the backup handle is released on every
    // path.
    const int finish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(rc);
    if (finish != SQLITE_OK) fail(finish);
    // A copy of a damaged file never replaces the last good one.
    if (rawQuickCheck(dest) != QLatin1String("ok")) fail(SQLITE_CORRUPT);
    // Marks the copy with the program's application id; the result of this statement is not
    // checked.
    sqlite3_exec(dest, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    rc = sqlite3_close(dest);
    dest = nullptr;
    if (rc != SQLITE_OK) fail(rc);
    // One rename over the old copy: at every moment either the old or the
    // new copy is in place.
    if (!replaceFile(tmp, target)) throw FileOpenError(QStringLiteral("无法写入文件：%1").arg(target));
}

// An invalid or null QVariant binds SQL NULL, and every integer type binds as 64-bit. A QDate is
// stored as text at midnight through storageDateTime; any other type binds as its string form.
void bindValue(sqlite3_stmt *st, int idx, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, idx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        sqlite3_bind_int64(st, idx, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, idx, v.toDouble()); break;
    case QMetaType::QDate: {
        const QByteArray t = storageDateTime(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because t is destroyed
        // at the end of the case.
        sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = storageDateTime(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
    }
    }
}

// v is read while the connection's mutex is held (a protected value).
QVariant columnValue(sqlite3_value *v)
{
    // The stored value's own type decides the QVariant type; NULL, and any type not listed, give
    // an invalid QVariant.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // The text pointer is taken before the byte count, as the engine requires for the count to
        // match the converted text.
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(v)));
    }
    case SQLITE_BLOB: {
        const char *blob = static_cast<const char *>(sqlite3_value_blob(v));
        return QVariant(QByteArray(blob, sqlite3_value_bytes(v)));
    }
    default: return QVariant();
    }
}

// A statement taken from the connection's cache for one run; given back,
// reset and without its bindings, however the run ends.
class Statement {
public:
    // The prepare result is kept in m_rc; callers must check rc() before using get().
    Statement(StatementCache &cache, sqlite3 *db, const QString &sql) : m_cache(cache)
    {
        m_entry = cache.take(db, sql, &m_rc);
    }
    ~Statement()
    {
        // The entry goes back to the cache on every exit, including exceptions from bind or
        // throwError.
        m_cache.give(std::move(m_entry));
        m_entry.stmt = nullptr;
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    int rc() const { return m_rc; }
    sqlite3_stmt *get() const { return m_entry.stmt; }

    void bind(const Params &params)
    {
        // paramNames are in slot order, and slot i binds at index i + 1 because binding is
        // 1-based.
        for (int i = 0; i < m_entry.paramNames.size(); ++i) {
            const QString &name = m_entry.paramNames[i];
            // Unnamed slots are left unbound, which the engine reads as NULL.
            if (name.isEmpty()) continue;
            auto it = params.constFind(name);
            if (it == params.constEnd()) {
                // Falls back on a case-insensitive search, so ":P1" finds a value given as "p1";
                // the first match found is used.
                for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                    if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
            }
            if (it == params.constEnd())
                throw DbError(QStringLiteral("参数 %1 没有值").arg(name));
            bindValue(m_entry.stmt, i + 1, it.value());
        }
    }

private:
    StatementCache &m_cache;
    StatementCache::Entry m_entry;
    int m_rc = 0;
};

} // namespace

// Shared between the check thread and the owning connection; mutex guards conn, cancelled and
// result. conn lets close() interrupt a check that is still running.
struct Database::BackgroundCheck {
    std::thread thread;
    std::mutex mutex;
    sqlite3 *conn = nullptr; // while the check runs
    bool cancelled = false;
    QString result;
};

int ResultSet::columnIndex(const QString &name) const
{
    // Matched case-insensitively; -1 when no column has the name.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int keyConnection(sqlite3 *db, const QString &key)
{
    const QByteArray keySql = ("PRAGMA key = " + quoteLiteral(key)).toUtf8();
    int rc = sqlite3_exec(db, keySql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // The page size is not written in the clear: the file's own is the one
    // whose first page the key opens. A new file takes the first.
    for (const int size : {kFilePageSize, 1024}) {
        const QByteArray pageSql = "PRAGMA cipher_page_size = " + QByteArray::number(size);
        rc = sqlite3_exec(db, pageSql.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = readSchema(db);
        // Only a NOTADB result moves on to the next page size; success or any other error ends the
        // loop. The mask drops the extended bits. For example, a file with 1024-byte pages fails
        // with the first size and opens with the second.
        if ((rc & 0xff) != SQLITE_NOTADB) break;
    }
    return rc;
}

// Starts with the SQLite dialect so that translation works before open; open() sets the dialect
// for each engine.
Database::Database() : m_dialect(new SqliteDialect) {}

Database::~Database()
{
    // Errors from close are swallowed, because a destructor must not throw.
    try { close(); } catch (...) {}
}

void Database::throwError(const QString &what, int rc) const
{
    const int primary = rc & 0xff;
    // Only the unique and primary-key extended codes become DuplicateKeyError; other constraint
    // failures fall through to the engine's text.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DuplicateKeyError(QStringLiteral("该编号已被其他记录使用（可能是其他用户刚刚保存），数据未保存。"), rc);
    const QString user = databaseErrorText(rc, m_path);
    // Busy and locked become LockError, so callers can tell a wait apart from a failure.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw LockError(user, rc);
    if (!user.isEmpty()) throw DbError(user, rc);
    // A fault of the program (bad SQL) or a refused value: the engine's text,
    // and the statement for the error report.
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DbError(what.isEmpty() ? msg : msg + QStringLiteral("\n") + what, rc);
}

// Maps the primary code to a message that includes the native path. Codes the user cannot act on
// give an empty string, which throwError treats as a program fault.
QString databaseErrorText(int rc, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满,无法写入数据库。请清理磁盘空间后再试。\n数据库：%1").arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件或它所在的文件夹是只读的,无法写入。\n请检查文件和文件夹的权限：%1").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他用户使用,请稍后再试。");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏,不能使用：%1\n请从备份恢复数据库。").arg(file);
    case SQLITE_NOTADB:
        return QStringLiteral("无法打开数据库：密钥不对或文件不是本系统的数据库（%1）").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件：%1\n请检查文件和它所在的文件夹是否存在、是否有读写权限。").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问数据库文件的权限：%1").arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错（磁盘或网络故障）：%1").arg(file);
    case SQLITE_NOLFS:
    case SQLITE_TOOBIG:
        return QStringLiteral("数据库文件太大,无法写入：%1").arg(file);
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足,无法完成数据库操作。");
    default:
        return {};
    }
}

void Database::open(const QString &path, const QString &key, bool create)
{
    // Closing first releases the previous connection's locks, marks and statements.
    close();
    // A server location needs no presence lock, open mark or key; the PgConnection does all the
    // work.
    if (isServerLocation(path)) {
        auto pg = std::make_unique<PgConnection>();
        pg->open(path);
        m_pg = std::move(pg);
        m_dialect = std::make_unique<PostgresDialect>();
        m_path = path;
        m_connectionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_txDepth = 0;
        m_heldLocks = 0;
        return;
    }
    m_dialect = std::make_unique<SqliteDialect>();
    // Without create, a missing file is refused before sqlite3_open_v2 could make an empty one.
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path), SQLITE_CANTOPEN);
    // Takes the shared presence lock, waiting up to 5 seconds while a compaction or restore holds
    // it exclusively.
    const int fd = takePresenceLock(path, LOCK_SH, 5000);
    if (fd == -2)
        throw LockError(QStringLiteral("数据库正在被整理或恢复,请稍后再试：%1").arg(path));
    if (fd < 0) {
        // errno from the failed open picks the message: a full disk, a read-only or forbidden
        // place, or otherwise a file that cannot be opened.
        const int code = errno == ENOSPC ? SQLITE_FULL : (errno == EROFS || errno == EACCES) ? SQLITE_READONLY : SQLITE_CANTOPEN;
        throw DbError(databaseErrorText(code, path), code);
    }
    // The file and its journals (which take the file's mode) are readable
    // by their owner only.
    if (create) createPrivateFile(path);
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails; that handle is closed together
        // with the lock file.
        sqlite3_close(db);
        ::close(fd);
        throw DbError(databaseErrorText(rc, path), rc);
    }
    // Extended codes let throwError tell unique-key failures from other constraint failures.
    sqlite3_extended_result_codes(db, 1);
    // Wait for another machine's write to finish rather than failing the
    // key check while it commits.
    sqlite3_busy_timeout(db, 10000);
    rc = keyConnection(db, key);
    if (rc != SQLITE_OK) {
        const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        ::close(fd);
        const int primary = rc & 0xff;
        // A busy file during the key check means another machine is writing, not that the key is
        // wrong.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw LockError(QStringLiteral("数据库正被其他用户使用,请稍后再试：%1").arg(path), rc);
        // A wrong key or a foreign file gets the message from describeUnopenableDatabase.
        if (primary == SQLITE_NOTADB) throw DbError(describeUnopenableDatabase(path), rc);
        const QString text = databaseErrorText(rc, path);
        // The table list cannot be read with the right key: a damaged file.
        throw DbError(text.isEmpty() ? databaseErrorText(SQLITE_CORRUPT, path) + QStringLiteral("（%1）").arg(engine)
                                     : text,
                      text.isEmpty() ? SQLITE_CORRUPT : rc);
    }
    // Decrypted pages stay in memory between queries (the file is small
    // enough), so repeated searches do not decrypt the whole table again.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Temporary tables and sort indexes stay in memory, not in files beside the database.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    m_db = db;
    m_presenceFd = fd;
    m_path = path;
    m_key = key;
    // A new id is made for each open; row locks and the open mark are keyed by it.
    m_connectionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_txDepth = 0;
    m_heldLocks = 0;
    // The mark is left only after every member is set, because it uses m_path and m_connectionId.
    leaveOpenMark(fd);
}

void Database::leaveOpenMark(int presenceFd)
{
    const QFileInfo db(m_path);
    const QString prefix = QLatin1Char('.') + db.fileName() + QStringLiteral(".open.");
    const QString host = QSysInfo::machineHostName();
    // When no other connection holds the file, every mark beside it is one a
    // connection left when it ended without closing. (A lock that cannot be
    // changed at once is given up, so the shared one is taken again.)
    const bool alone = ::flock(presenceFd, LOCK_EX | LOCK_NB) == 0;
    ::flock(presenceFd, LOCK_SH);
    m_leftOpenMarks.clear();
    for (const QFileInfo &f : QDir(db.absolutePath()).entryInfoList({prefix + '*'}, QDir::Files | QDir::Hidden)) {
        // .<file>.open.<pid>.<connection>.<host>, hidden beside the file
        const QString rest = f.fileName().mid(prefix.size());
        // Example: ".sldb.mdb.open.4242.1a2b3c4d.pc1" gives pid 4242 and host "pc1". Taking
        // everything after the second dot keeps host names that contain dots whole.
        const qint64 pid = rest.section(QLatin1Char('.'), 0, 0).toLongLong();
        const QString markHost = rest.section(QLatin1Char('.'), 2);
        // A mark counts as left behind when no other connection holds the file, or when it names
        // this host and a process that is no longer alive.
        if (alone || (markHost == host && !processAlive(pid))) m_leftOpenMarks << f.absoluteFilePath();
    }
    m_openMark = db.absolutePath() + QLatin1Char('/') + prefix
                 + QStringLiteral("%1.%2.%3").arg(QCoreApplication::applicationPid()).arg(m_connectionId.left(8), host);
    createPrivateFile(m_openMark);
    // When the mark could not be made, the name is cleared so that close removes nothing.
    if (!QFileInfo::exists(m_openMark)) m_openMark.clear();
}

void Database::removeOpenMark()
{
    if (!m_openMark.isEmpty()) QFile::remove(m_openMark);
    m_openMark.clear();
    m_leftOpenMarks.clear();
}

QString Database::checked(const QString &found)
{
    // Marks left by ended connections are removed only after a check reports "ok"; any other
    // result keeps them.
    if (found == QLatin1String("ok")) {
        for (const QString &m : std::as_const(m_leftOpenMarks)) QFile::remove(m);
        m_leftOpenMarks.clear();
    }
    return found;
}

void Database::checkInBackground()
{
    // Runs only for an open file, and only one check at a time.
    if (m_pg || !m_db || m_check) return;
    auto c = std::make_shared<BackgroundCheck>();
    const QByteArray file = QFile::encodeName(m_path);
    const QString key = m_key;
    m_checkResult.clear();
    // The thread opens its own read-only connection and captures the shared state, the path and
    // the key by value, so it never touches this object.
    c->thread = std::thread([c, file, key] {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
        {
            // conn is published under the mutex, so close() can interrupt the check while it runs.
            std::lock_guard<std::mutex> g(c->mutex);
            c->conn = db;
        }
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 10000);
            rc = keyConnection(db, key);
        }
        const QString found = rc == SQLITE_OK ? rawQuickCheck(db)
                                              : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // The mutex is held while the handle is closed, so close() never interrupts a handle being
        // freed. A cancelled check leaves an empty result.
        std::lock_guard<std::mutex> g(c->mutex);
        c->conn = nullptr;
        sqlite3_close(db);
        c->result = c->cancelled ? QString() : found;
    });
    m_check = c;
}

QString Database::awaitBackgroundCheck()
{
    if (m_check) {
        // Blocks until the check ends, then stores the result in m_checkResult and frees the
        // shared state; later calls return the stored result at once.
        if (m_check->thread.joinable()) m_check->thread.join();
        const QString found = m_check->result;
        m_check.reset();
        m_checkResult = checked(found);
    }
    return m_checkResult;
}

void Database::awaitCheckBeforeWrite()
{
    const QString found = awaitBackgroundCheck();
    // An empty result, from a cancelled check or none at all, lets writes go on. A result other
    // than ok throws, quoting at most the report's first three lines.
    if (!found.isEmpty() && found != QLatin1String("ok"))
        throw DbError(QStringLiteral("数据库文件已损坏,程序没有改动它：%1\n请从备份恢复数据库。").arg(m_path)
                          + QStringLiteral("（%1）").arg(found.section(QLatin1Char('\n'), 0, 2)),
                      dbcode::Corrupt);
}

void Database::close()
{
    if (m_pg) {
        // The server ends the session's header locks and any open transaction.
        m_pg.reset();
        m_translated.clear();
        m_txDepth = 0;
        m_heldLocks = 0;
        return;
    }
    if (!m_db) return;
    // A running check is marked cancelled and interrupted, then joined, before the connection goes
    // away.
    if (m_check) {
        {
            std::lock_guard<std::mutex> g(m_check->mutex);
            m_check->cancelled = true;
            if (m_check->conn) sqlite3_interrupt(m_check->conn);
        }
        if (m_check->thread.joinable()) m_check->thread.join();
        m_check.reset();
    }
    m_checkResult.clear();
    m_heartbeat.reset();
    if (m_heldLocks > 0) {
        // Never wait here for another machine's write: a lock left behind
        // expires when its heartbeat stops.
        sqlite3_busy_timeout(m_db, 200);
        try {
            // Setting the depth to 1 makes rollback() end the whole transaction rather than only
            // the innermost savepoint.
            if (m_txDepth > 0) { m_txDepth = 1; rollback(); }
            // Deletes every lock this connection holds; a failure is ignored.
            execNative(QStringLiteral("DELETE FROM sl_rowlock WHERE owner=:o"), {{"o", m_connectionId}});
        } catch (...) {
        }
    }
    // Kept statements would keep the file open after the close.
    m_statements.clear();
    m_translated.clear();
    // close_v2 puts off the real close until any remaining statements are finished.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    // Closed as a program closes it: no check is owed at the next start.
    removeOpenMark();
    // The presence lock is released last, after the engine has let go of the file.
    if (m_presenceFd >= 0) ::close(m_presenceFd);
    m_presenceFd = -1;
    m_key.clear();
    m_txDepth = 0;
    m_heldLocks = 0;
}

// Caches each Jet text's translation; the returned reference stays valid only until the cache is
// next cleared.
const QStringList &Database::translated(const QString &jetSql)
{
    auto it = m_translated.constFind(jetSql);
    if (it != m_translated.constEnd()) return *it;
    // The program runs a few hundred distinct texts; searches with typed
    // values inlined would grow this without end.
    if (m_translated.size() >= 512) m_translated.clear();
    return *m_translated.insert(jetSql, m_dialect->translate(jetSql));
}

int Database::exec(const QString &jetSql, const Params &params)
{
    int changed = 0;
    const QStringList stmts = translated(jetSql);
    // One text may translate into several statements. Each runs with the same params, and the
    // change count of the last one is returned.
    for (const QString &s : stmts) changed = execNative(s, params);
    return changed;
}

ResultSet Database::query(const QString &jetSql, const Params &params)
{
    const QStringList stmts = translated(jetSql);
    ResultSet rs;
    for (int i = 0; i < stmts.size(); ++i) {
        // Every statement but the last runs as exec; the rows of the last one are returned.
        if (i + 1 < stmts.size()) execNative(stmts[i], params);
        else rs = queryNative(stmts[i], params);
    }
    return rs;
}

QVariant Database::scalar(const QString &jetSql, const Params &params)
{
    const ResultSet rs = query(jetSql, params);
    // Returns the first column of the first row, or an invalid QVariant when there are no rows.
    if (rs.rows.isEmpty() || rs.rows.first().isEmpty()) return {};
    return rs.rows.first().first();
}

int Database::execNative(const QString &sql, const Params &params)
{
    if (m_pg) return m_pg->exec(sql, params);
    if (!m_db) throw DbError(QStringLiteral("数据库未连接"));
    Statement st(m_statements, m_db, sql);
    if (st.rc() != SQLITE_OK) throwError(sql, st.rc());
    // Only statements that write wait for the background check, and they throw if it found damage;
    // reads go on while it runs.
    if ((m_check || !m_checkResult.isEmpty()) && writes(st.get(), sql)) awaitCheckBeforeWrite();
    st.bind(params);
    int rc;
    // Rows from a writing statement are stepped through and dropped.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) throwError(sql, rc);
    // After a statement that changes the schema, every kept statement is dropped from the cache.
    if (StatementCache::changesSchema(sql)) m_statements.clear();
    // sqlite3_changes counts the rows of the last INSERT, UPDATE or DELETE; other statements leave
    // the earlier count in place.
    return sqlite3_changes(m_db);
}

ResultSet Database::queryNative(const QString &sql, const Params &params)
{
    if (m_pg) return m_pg->query(sql, params);
    if (!m_db) throw DbError(QStringLiteral("数据库未连接"));
    Statement st(m_statements, m_db, sql);
    if (st.rc() != SQLITE_OK) throwError(sql, st.rc());
    if ((m_check || !m_checkResult.isEmpty()) && writes(st.get(), sql)) awaitCheckBeforeWrite();
    st.bind(params);
    ResultSet rs;
    int rc = sqlite3_step(st.get());
    // A query with no rows still steps once, so it still names its columns.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throwError(sql, rc);
    // The columns are read after the first step: a kept statement is compiled
    // again there when the table changed since (a column added), and only
    // then names the columns the table has now.
    const int n = sqlite3_column_count(st.get());
    for (int i = 0; i < n; ++i) {
        rs.columns << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        // The declared type is null for expressions, which gives an empty type.
        const char *d = sqlite3_column_decltype(st.get(), i);
        rs.declTypes << (d ? QString::fromUtf8(d) : QString());
    }
    // The connection's mutex is taken once for a row's values rather than
    // by every call that reads one.
    sqlite3_mutex *mutex = sqlite3_db_mutex(m_db);
    // Every row is read into memory before the result is returned.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st.get())) {
        QVector<QVariant> row;
        row.reserve(n);
        sqlite3_mutex_enter(mutex);
        for (int i = 0; i < n; ++i) row.append(columnValue(sqlite3_column_value(st.get(), i)));
        sqlite3_mutex_leave(mutex);
        rs.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE) throwError(sql, rc);
    return rs;
}

void Database::begin(bool immediate)
{
    // Only the outermost begin starts a real transaction; nested ones become savepoints named by
    // depth. begin, begin, commit, commit runs BEGIN, SAVEPOINT sp1, RELEASE sp1, COMMIT.
    if (m_txDepth == 0 && m_pg)
        m_pg->begin(immediate);
    else if (m_txDepth == 0)
        execNative(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        execNative(QStringLiteral("SAVEPOINT sp%1").arg(m_txDepth));
    ++m_txDepth;
}

void Database::commit()
{
    // A commit without a matching begin is ignored.
    if (m_txDepth <= 0) return;
    --m_txDepth;
    if (m_txDepth == 0 && m_pg) m_pg->commit();
    else if (m_txDepth == 0) execNative(QStringLiteral("COMMIT"));
    else execNative(QStringLiteral("RELEASE sp%1").arg(m_txDepth));
}

void Database::rollback()
{
    if (m_txDepth <= 0) return;
    --m_txDepth;
    // On either engine, the outer rollback sends a plain ROLLBACK through execNative.
    if (m_txDepth == 0) {
        execNative(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE then removes it.
        execNative(QStringLiteral("ROLLBACK TO sp%1").arg(m_txDepth));
        execNative(QStringLiteral("RELEASE sp%1").arg(m_txDepth));
    }
}

// Only meaningful for the file; 0 on the server or when no file is open.
qint64 Database::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

QString Database::rowIdColumn(const QString &table) const
{
    Q_UNUSED(table);
    // The table is not used: the file uses rowid, and the server uses one shared identity column
    // name.
    return m_pg ? PostgresDialect::rowSequence() : QStringLiteral("rowid");
}

ResultSet Database::insertReturningRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList holders;
    Params p;
    for (int i = 0; i < columns.size(); ++i) {
        holders << QStringLiteral(":c%1").arg(i);
        // Values bind as :c0, :c1 and so on; a missing value is an invalid QVariant and binds
        // NULL.
        p.insert(QStringLiteral("c%1").arg(i), values.value(i));
    }
    const QString insert = columns.isEmpty()
                               ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, columns.join(','), holders.join(','));
    // The server returns the new row from the same statement; the file reads it back by rowid.
    if (m_pg) return queryNative(insert + QStringLiteral(" RETURNING %1 AS sl_rowid, *").arg(rowIdColumn(table)), p);
    execNative(insert, p);
    return queryNative(QStringLiteral("SELECT rowid AS sl_rowid, * FROM %1 WHERE rowid=:r").arg(table),
                       {{"r", lastInsertId()}});
}

QVariant Database::updateByRowId(const QString &table, const QString &setClause, const Params &params,
                                 const QVariant &rowId)
{
    Params p = params;
    p.insert(QStringLiteral("sl_rowid"), rowId);
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3=:sl_rowid").arg(table, setClause, rowIdColumn(table));
    // Returns the row id when a row changed, and an invalid QVariant when none did.
    return execNative(update, p) > 0 ? rowId : QVariant();
}

QStringList Database::tableColumns(const QString &table)
{
    if (m_pg) return m_pg->tableColumns(table);
    QStringList cols;
    const ResultSet rs = queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    // The second column of table_info holds the column name.
    for (const auto &row : rs.rows) cols << row.value(1).toString();
    return cols;
}

bool Database::hasTable(const QString &table)
{
    if (m_pg) return m_pg->hasTable(table);
    // The table name is matched case-insensitively.
    return !queryNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(:t)"),
                        {{"t", table}})
                .rows.isEmpty();
}

int Database::textColumnWidth(const QString &table, const QString &column)
{
    // A missing column has width 0.
    if (!hasColumn(table, column)) return 0;
    if (!m_pg) return columnWidth(table, column);
    // Names are lower-cased because the server stores unquoted identifiers in lower case.
    return m_pg
        ->query(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = :t AND column_name = :c"),
                {{QStringLiteral("t"), table.toLower()}, {QStringLiteral("c"), column.toLower()}})
        .rows.value(0)
        .value(0)
        .toInt();
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    for (const QString &c : tableColumns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Database::createSchema()
{
    // All schema steps run in one transaction.
    Transaction tx(*this);
    // Index names are read once, before any index is created.
    const QSet<QString> indexes = indexNames();
    for (const TableDef &t : schemaTables()) {
        if (!hasTable(t.name)) {
            for (const QString &s : m_dialect->createTable(t)) execNative(s);
            // A new table is seeded, and its columns and indexes need no further check.
            seedNewTable(*this, t.name);
            continue;
        }
        const QStringList have = tableColumns(t.name);
        // Server tables without the row identity column get one, because rowIdColumn names it.
        if (m_pg && !m_pg->hasRowSequence(t.name))
            execNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 bigint GENERATED BY DEFAULT AS IDENTITY")
                           .arg(t.name, PostgresDialect::rowSequence()));
        for (const ColumnDef &c : t.columns) {
            bool present = false;
            for (const QString &h : have) present = present || h.compare(c.name, Qt::CaseInsensitive) == 0;
            if (!present && !upgradeManaged(t.name, c.name))
                for (const QString &s : m_dialect->addColumn(t.name, c)) execNative(s);
        }
        // Columns the upgrade adds later get their index on the next start.
        // Only missing indexes are made: on the server even a CREATE INDEX
        // IF NOT EXISTS waits for the table while others write to it.
        const QStringList cols = secondaryIndexColumns(t);
        bool allPresent = true;
        for (const QString &c : cols) allPresent = allPresent && hasColumn(t.name, c);
        if (!allPresent) continue;
        const QStringList stmts = m_dialect->secondaryIndexes(t);
        for (int i = 0; i < stmts.size(); ++i)
            if (!indexes.contains(QStringLiteral("ix_%1_%2").arg(t.name, cols.value(i)).toLower())) execNative(stmts[i]);
    }
    // The server skips sl_rowlock, the application id and the width triggers. It commits before
    // ensureUniqueKeys, which opens its own transaction.
    if (m_pg) {
        tx.commit();
        ensureUniqueKeys();
        return;
    }
    if (!hasTable(QStringLiteral("sl_rowlock")))
        execNative(QStringLiteral("CREATE TABLE IF NOT EXISTS sl_rowlock (tablename TEXT, keyval TEXT, owner TEXT, "
                              "pid INTEGER, host TEXT, since TEXT, beat INTEGER DEFAULT 0, "
                              "PRIMARY KEY (tablename, keyval))"));
    // An older lock table gets the beat column added.
    if (!hasColumn(QStringLiteral("sl_rowlock"), QStringLiteral("beat")))
        execNative(QStringLiteral("ALTER TABLE sl_rowlock ADD COLUMN beat INTEGER DEFAULT 0"));
    // The application id is written only when it differs, so an ordinary start writes nothing
    // here.
    if (queryNative(QStringLiteral("PRAGMA application_id")).rows.value(0).value(0).toInt() != kApplicationId)
        execNative(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    tx.commit();
    ensureUniqueKeys();
    refreshWidthChecks();
}

QStringList Database::ensureUniqueKeys()
{
    QStringList changes;
    Transaction tx(*this);
    const QSet<QString> indexes = indexNames();
    const QString rowid = rowIdColumn(QString());
    for (const TableDef &t : schemaTables()) {
        const ColumnDef *k = t.keyColumn();
        // Skips tables without a key, tables with an auto-numbered key and tables that do not
        // exist yet.
        if (!k || k->type == ColumnType::AutoNumber || !hasTable(t.name)) continue;
        // An existing ux_ index means the keys are already unique.
        if (indexes.contains(QStringLiteral("ux_%1_%2").arg(t.name, k->name).toLower())) continue;
        // An older file may hold rows that share a key: the first keeps it,
        // the later ones get new codes, and each change is logged.
        const ResultSet dups = queryNative(
            QStringLiteral("SELECT %3 AS r, %1 FROM %2 WHERE %1 IN (SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1) "
                           "ORDER BY %1, %3").arg(k->name, t.name, rowid));
        QString previous;
        bool first = true;
        for (const auto &row : dups.rows) {
            const QString key = row.value(1).toString();
            if (first || key != previous) {
                previous = key;
                first = false;
                continue;
            }
            QString replacement;
            // A code key gets the next free code from the numbering module.
            if (k->code) {
                replacement = numbering::nextRowCode(*this, t.name, k->name, k->width);
            } else if (t.name == QLatin1String("opcrl")) {
                // An operator number also carries rights: the later operator
                // gets the first free number outside the 9.. range.
                for (int n = 100; n < 900 && replacement.isEmpty(); ++n)
                    if (queryNative(QStringLiteral("SELECT 1 FROM opcrl WHERE bh=:b"), {{"b", QString::number(n)}}).rows.isEmpty())
                        replacement = QString::number(n);
            }
            QString change;
            // Without a replacement, either because the key is neither a code nor an operator
            // number or because no operator number is free, the duplicate row is deleted.
            if (replacement.isEmpty()) {
                execNative(QStringLiteral("DELETE FROM %1 WHERE %2=:r").arg(t.name, rowid), {{"r", row.value(0)}});
                change = QStringLiteral("%1.%2 = %3：重复的记录（行 %4）已删除").arg(t.name, k->name, key, row.value(0).toString());
            } else {
                execNative(QStringLiteral("UPDATE %1 SET %2=:v WHERE %3=:r").arg(t.name, k->name, rowid),
                           {{"v", replacement}, {"r", row.value(0)}});
                change = QStringLiteral("%1.%2 = %3：重复的记录（行 %4）改为 %5").arg(t.name, k->name, key, row.value(0).toString(), replacement);
            }
            changes << change;
            // Each change is returned to the caller and, when an apperror table exists, also
            // logged there.
            if (hasTable(QStringLiteral("apperror")))
                execNative(QStringLiteral("INSERT INTO apperror (capt, titl, name, rq) VALUES (:c, :t, :n, :d)"),
                           {{"c", QStringLiteral("数据库升级")}, {"t", QStringLiteral("重复编号已改号")}, {"n", change},
                            {"d", QDateTime::currentDateTime()}});
        }
        // The unique index is built only after every duplicate is resolved, because building it
        // would fail otherwise.
        for (const QString &stmt : m_dialect->uniqueKeyIndex(t)) execNative(stmt);
    }
    tx.commit();
    return changes;
}

QSet<QString> Database::indexNames()
{
    if (m_pg) return m_pg->indexNames();
    QSet<QString> names;
    for (const auto &row : queryNative(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='index'")).rows)
        names.insert(row.value(0).toString());
    return names;
}

QString Database::quickCheck()
{
    // The server keeps its own files sound; reaching it is the check.
    if (m_pg) return queryNative(QStringLiteral("SELECT 'ok'")).rows.value(0).value(0).toString();
    const ResultSet rs = queryNative(QStringLiteral("PRAGMA quick_check"));
    QStringList found;
    for (const auto &row : rs.rows) found << row.value(0).toString();
    // A result other than ok keeps the open marks of ended connections.
    return checked(found.join('\n'));
}

QString Database::integrityCheck()
{
    if (m_pg) return quickCheck();
    const ResultSet rs = queryNative(QStringLiteral("PRAGMA integrity_check"));
    QStringList found;
    for (const auto &row : rs.rows) found << row.value(0).toString();
    return checked(found.join('\n'));
}

// Takes the exclusive presence lock without waiting; an m_fd below 0 means it was not taken.
ExclusiveFileHold::ExclusiveFileHold(const QString &path) : m_fd(takePresenceLock(path, LOCK_EX, 0)) {}

ExclusiveFileHold::~ExclusiveFileHold()
{
    if (m_fd >= 0) ::close(m_fd);
}

void Database::refreshWidthChecks()
{
    // On the server every text column is varchar(n): it refuses longer text.
    if (m_pg) return;
    // The wanted triggers first; the file is written only where they differ
    // from what it holds, so an ordinary start writes nothing here.
    QMap<QString, QString> wanted; // name -> statement ("" = none)
    for (const TableDef &t : schemaTables()) {
        if (!hasTable(t.name)) continue;
        const QStringList have = tableColumns(t.name);
        QStringList checks;
        for (const ColumnDef &c : t.columns) {
            // Only text columns with a positive width are checked, and only when the table has the
            // column.
            if (c.type != ColumnType::Text || c.width <= 0) continue;
            bool present = false;
            for (const QString &h : have) present = present || h.compare(c.name, Qt::CaseInsensitive) == 0;
            if (!present) continue;
            // The trigger aborts when the new value is longer than the width; with width 20, a
            // 21-character name is refused.
            checks << QStringLiteral("SELECT RAISE(ABORT, '字段 %1.%2 的内容超过 %3 个字符') WHERE length(NEW.%2) > %3;")
                          .arg(t.name, c.name)
                          .arg(c.width);
        }
        for (const char *ev : {"i", "u"}) {
            const QString name = QStringLiteral("slw_%1_%2").arg(t.name, QLatin1String(ev));
            // An empty statement means no trigger is wanted, so an existing one is dropped.
            wanted.insert(name, checks.isEmpty() ? QString()
                                                 : QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN %4 END")
                                                       .arg(name, QLatin1String(*ev == 'i' ? "INSERT" : "UPDATE"),
                                                            t.name, checks.join(' ')));
        }
    }
    QMap<QString, QString> stored;
    for (const auto &row :
         queryNative(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='trigger' AND name LIKE 'slw\\_%' ESCAPE '\\'")).rows)
        stored.insert(row.value(0).toString(), row.value(1).toString());
    QStringList changed;
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it)
        if (stored.value(it.key()) != it.value()) changed << it.key();
    if (changed.isEmpty()) return;
    Transaction tx(*this);
    for (const QString &name : changed) {
        execNative(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        if (!wanted.value(name).isEmpty()) execNative(wanted.value(name));
    }
    tx.commit();
}

void Database::exportCopy(const QString &file)
{
    if (!isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    // A copy is refused while a transaction is open.
    if (m_txDepth > 0) throw DbError(QStringLiteral("事务未结束,不能备份数据库"));
    if (m_pg) {
        dumpServerDatabase(m_path, file);
        return;
    }
    backupInto(m_db, m_key, file);
}

// --- row locks ---

void Database::setLockHeartbeatInterval(int ms) { heartbeatInterval() = qMax(10, ms); }
int Database::lockHeartbeatInterval() { return heartbeatInterval(); }
void Database::setLockNoticeHandler(std::function<void(const QString &)> handler)
{
    lockNoticeHandler() = std::move(handler);
}

int Database::heldRowLocks() const { return m_pg ? m_pg->heldRowLocks() : m_heldLocks; }

QString rowLockHolderId()
{
    // Cloned installations share a host name; the machine id and the boot
    // say which running system a process number belongs to.
    const QString host = QSysInfo::machineHostName();
    const QByteArray machine = QSysInfo::machineUniqueId(), boot = QSysInfo::bootUniqueId();
    // Without a machine id or a boot id, the host name alone identifies the holder.
    if (machine.isEmpty() || boot.isEmpty()) return host;
    // The id is "host|machine:boot"; takeRowLock splits off the host name before the "|" for its
    // messages.
    return host + '|' + QString::fromLatin1(machine) + ':' + QString::fromLatin1(boot);
}

void Database::takeRowLock(const QString &table, const QString &key)
{
    if (m_pg) {
        m_pg->takeRowLock(table, key);
        return;
    }
    const QString host = rowLockHolderId();
    const qint64 now = nowSeconds();
    QString notice;
    {
        Transaction tx(*this);
        const ResultSet rs = queryNative(
            QStringLiteral("SELECT owner, pid, host, since, beat FROM sl_rowlock WHERE tablename=:t AND keyval=:k"),
            {{"t", table}, {"k", key}});
        // A lock row this connection already owns is simply written again.
        if (!rs.rows.isEmpty() && rs.rows[0][0].toString() != m_connectionId) {
            const auto &held = rs.rows[0];
            const QString holderId = held[2].toString();
            const QString holder = holderId.section(QLatin1Char('|'), 0, 0); // the host name, for the message
            const qint64 pid = held[1].toLongLong();
            const qint64 beat = held[4].toLongLong();
            // The interval is in milliseconds and the result in seconds, with a minimum of 1: a
            // lock is stale after kStaleBeats intervals without a beat.
            const qint64 staleAfter = qMax<qint64>(1, qint64(heartbeatInterval()) * kStaleBeats / 1000);
            // A dead process is judged only when the holder id equals this machine's, because
            // processAlive can only see local processes.
            const bool deadHere = holderId == host && !processAlive(pid);
            const bool silent = now - beat > staleAfter;
            // A lock held by a live, beating connection refuses the request and names the holder's
            // host.
            if (!deadHere && !silent)
                throw LockError(QStringLiteral("该记录正在被其他用户修改,请稍后再试！（%1 %2,%3）").arg(table, key, holder));
            notice = deadHere
                         ? QStringLiteral("记录 %1 %2 原由本机的程序（进程 %3,%4 起）锁定,该程序已不在运行,现由您接管。")
                               .arg(table, key, QString::number(pid), held[3].toString())
                         : QStringLiteral("记录 %1 %2 原由计算机 %3（进程 %4,%5 起）锁定,但它已有 %6 秒没有响应,现由您接管。")
                               .arg(table, key, holder, QString::number(pid), held[3].toString())
                               .arg(now - beat);
        }
        // The check and the INSERT OR REPLACE share one transaction, and the replace takes over a
        // stale or dead holder's row.
        execNative(QStringLiteral("INSERT OR REPLACE INTO sl_rowlock (tablename, keyval, owner, pid, host, since, beat) "
                                  "VALUES (:t, :k, :o, :p, :h, datetime('now','localtime'), :b)"),
                   {{"t", table}, {"k", key}, {"o", m_connectionId},
                    {"p", qint64(QCoreApplication::applicationPid())}, {"h", host}, {"b", now}});
        tx.commit();
    }
    // The count rises, and the heartbeat starts, only after the commit.
    ++m_heldLocks;
    startHeartbeat();
    // The takeover notice is given once the lock is held, and only when a handler is set.
    if (!notice.isEmpty() && lockNoticeHandler()) lockNoticeHandler()(notice);
}

void Database::releaseRowLock(const QString &table, const QString &key)
{
    if (m_pg) {
        m_pg->releaseRowLock(table, key);
        return;
    }
    // The count drops even when no row is deleted; at zero the heartbeat stops.
    if (m_heldLocks > 0) --m_heldLocks;
    if (m_heldLocks == 0) m_heartbeat.reset();
    // After the connection has closed, only the count changes.
    if (!m_db) return;
    execNative(QStringLiteral("DELETE FROM sl_rowlock WHERE tablename=:t AND keyval=:k AND owner=:o"),
               {{"t", table}, {"k", key}, {"o", m_connectionId}});
}

void Database::refreshRowLocks()
{
    if (m_pg || !m_db || m_heldLocks == 0) return;
    // A missed beat (another machine writing at this moment) is harmless:
    // the next one comes long before the lock counts as stale.
    sqlite3_busy_timeout(m_db, 1000);
    try {
        execNative(QStringLiteral("UPDATE sl_rowlock SET beat=:b WHERE owner=:o"),
                   {{"b", nowSeconds()}, {"o", m_connectionId}});
    } catch (const DbError &) {
    }
    sqlite3_busy_timeout(m_db, 10000);
}

void Database::startHeartbeat()
{
    // The timer needs an application object, so tools and tests without one never send beats.
    if (m_heartbeat || !QCoreApplication::instance()) return;
    m_heartbeat = std::make_unique<QTimer>();
    m_heartbeat->setInterval(heartbeatInterval());
    QObject::connect(m_heartbeat.get(), &QTimer::timeout, [this] {
        // No beat is sent inside a transaction, so the timer never writes into the caller's open
        // transaction.
        if (m_txDepth == 0) refreshRowLocks();
    });
    m_heartbeat->start();
}

void snapshotDatabase(const QString &path, const QString &key, const QString &target)
{
    if (isServerLocation(path)) {
        dumpServerDatabase(path, target);
        return;
    }
    Database db;
    // A temporary connection does the copy and is closed by its destructor.
    db.open(path, key);
    db.exportCopy(target);
}

bool compactDatabase(const QString &path, const QString &key, QString *error)
{
    if (isServerLocation(path)) {
        try {
            tidyServerDatabase(path);
            return true;
        } catch (const Error &e) {
            if (error) *error = QStringLiteral("压缩数据库失败\n原因：") + e.message();
            return false;
        }
    }
    const QString failure = QStringLiteral("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。");
    // Exclusive and without waiting, so any connection's shared lock makes the compaction fail at
    // once.
    const int fd = takePresenceLock(path, LOCK_EX, 0);
    if (fd < 0) {
        if (error) *error = failure;
        return false;
    }
    bool ok = false, damaged = false;
    QString converted;
    sqlite3 *db = nullptr;
    // A raw connection is used, because Database::open would take a shared presence lock that
    // conflicts with the exclusive one held here.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        ok = keyConnection(db, key) == SQLITE_OK;
        // Compaction writes every page again: never from a damaged file.
        damaged = ok && rawQuickCheck(db) != QLatin1String("ok");
        ok = ok && !damaged;
        // A file with another page size is exported into a new file that then replaces it; a file
        // with the program's page size is vacuumed in place.
        if (ok && pageSizeOf(db) != kFilePageSize) {
            // A file of an older release is written anew with the pages of
            // the files this program makes.
            converted = path + QStringLiteral(".compact-%1").arg(QCoreApplication::applicationPid());
            ok = exportInto(db, key, converted);
        } else if (ok) {
            ok = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    sqlite3_close(db);
    if (!converted.isEmpty()) {
        // The new file is synced before the rename, and its folder after it, so both the file and
        // its folder entry reach the disk.
        ok = ok && syncFile(converted) && replaceFile(converted, path);
        // The temporary files are removed whether or not the rename worked.
        QFile::remove(converted);
        QFile::remove(converted + QStringLiteral("-journal"));
        if (ok) syncFolderOf(path);
    }
    ::close(fd);
    if (!ok && error)
        *error = damaged ? QStringLiteral("压缩数据库失败\n原因：数据库文件已损坏,程序没有改动它。请从备份恢复数据库。")
                         : failure;
    return ok;
}

} // namespace sl
