#include "database.h"

#include "errors.h"
#include "formats.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sl {

namespace {

// Columns the start-up upgrade adds itself, so createSchema() leaves them alone.
bool upgradeManaged(const QString &table, const QString &column)
{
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

// Every connection holds a shared lock on a file beside the database while it
// is open; compaction needs it exclusively, so it fails while anyone else
// holds the file.
int takePresenceLock(const QString &dbPath, int how, int waitMs)
{
    const QByteArray lockPath = QFile::encodeName(dbPath + QStringLiteral(".lck"));
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    for (int waited = 0;; waited += 50) {
        if (::flock(fd, how | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK || waited >= waitMs) break;
        QThread::msleep(50);
    }
    ::close(fd);
    return -2;
}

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

QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
    default: return QVariant();
    }
}

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray u = sql.toUtf8();
        m_rc = sqlite3_prepare_v2(db, u.constData(), u.size(), &m_st, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    int rc() const { return m_rc; }
    sqlite3_stmt *get() const { return m_st; }

    void bind(const Params &params)
    {
        const int n = sqlite3_bind_parameter_count(m_st);
        for (int i = 1; i <= n; ++i) {
            const char *raw = sqlite3_bind_parameter_name(m_st, i);
            if (!raw) continue;
            const QString name = QString::fromUtf8(raw + 1);
            auto it = params.constFind(name);
            if (it == params.constEnd()) {
                for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                    if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
            }
            if (it == params.constEnd())
                throw DbError(QStringLiteral("参数 %1 没有值").arg(name));
            bindValue(m_st, i, it.value());
        }
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
    int m_rc;
};

} // namespace

int ResultSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Database::Database() : m_dialect(new SqliteDialect) {}

Database::~Database()
{
    try { close(); } catch (...) {}
}

void Database::throwError(const QString &what, int rc) const
{
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw LockError(QStringLiteral("数据库正被其他用户使用,请稍后再试。(%1)").arg(msg), rc);
    throw DbError(what.isEmpty() ? msg : msg + QStringLiteral("\n") + what, rc);
}

void Database::open(const QString &path, const QString &key, bool create)
{
    close();
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
    const int fd = takePresenceLock(path, LOCK_SH, 5000);
    if (fd == -2)
        throw LockError(QStringLiteral("数据库正在被整理或恢复,请稍后再试：%1").arg(path));
    if (fd < 0) throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(path));
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        ::close(fd);
        throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(path), rc);
    }
    // Wait for another machine's write to finish rather than failing the
    // key check while it commits.
    sqlite3_busy_timeout(db, 10000);
    const QByteArray keySql = ("PRAGMA key = " + quoteLiteral(key)).toUtf8();
    rc = sqlite3_exec(db, keySql.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        ::close(fd);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw LockError(QStringLiteral("数据库正被其他用户使用,请稍后再试：%1").arg(path), rc);
        throw DbError(QStringLiteral("无法打开数据库：密码错误或文件不是本系统的数据库（%1）").arg(path), rc);
    }
    // Decrypted pages stay in memory between queries (the file is small
    // enough), so repeated searches do not decrypt the whole table again.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    m_db = db;
    m_presenceFd = fd;
    m_path = path;
    m_key = key;
    m_connectionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_txDepth = 0;
}

void Database::close()
{
    if (!m_db) return;
    if (hasTable(QStringLiteral("sl_rowlock"))) {
        try {
            execNative(QStringLiteral("DELETE FROM sl_rowlock WHERE owner=:o"), {{"o", m_connectionId}});
        } catch (...) {
        }
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (m_presenceFd >= 0) ::close(m_presenceFd);
    m_presenceFd = -1;
    m_key.clear();
    m_txDepth = 0;
}

int Database::exec(const QString &jetSql, const Params &params)
{
    int changed = 0;
    for (const QString &s : m_dialect->translate(jetSql)) changed = execNative(s, params);
    return changed;
}

ResultSet Database::query(const QString &jetSql, const Params &params)
{
    const QStringList stmts = m_dialect->translate(jetSql);
    ResultSet rs;
    for (int i = 0; i < stmts.size(); ++i) {
        if (i + 1 < stmts.size()) execNative(stmts[i], params);
        else rs = queryNative(stmts[i], params);
    }
    return rs;
}

QVariant Database::scalar(const QString &jetSql, const Params &params)
{
    const ResultSet rs = query(jetSql, params);
    if (rs.rows.isEmpty() || rs.rows.first().isEmpty()) return {};
    return rs.rows.first().first();
}

int Database::execNative(const QString &sql, const Params &params)
{
    if (!m_db) throw DbError(QStringLiteral("数据库未连接"));
    Statement st(m_db, sql);
    if (st.rc() != SQLITE_OK) throwError(sql, st.rc());
    st.bind(params);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) throwError(sql, rc);
    return sqlite3_changes(m_db);
}

ResultSet Database::queryNative(const QString &sql, const Params &params)
{
    if (!m_db) throw DbError(QStringLiteral("数据库未连接"));
    Statement st(m_db, sql);
    if (st.rc() != SQLITE_OK) throwError(sql, st.rc());
    st.bind(params);
    ResultSet rs;
    const int n = sqlite3_column_count(st.get());
    for (int i = 0; i < n; ++i) {
        rs.columns << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        const char *d = sqlite3_column_decltype(st.get(), i);
        rs.declTypes << (d ? QString::fromUtf8(d) : QString());
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = columnValue(st.get(), i);
        rs.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE) throwError(sql, rc);
    return rs;
}

void Database::begin(bool immediate)
{
    if (m_txDepth == 0)
        execNative(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        execNative(QStringLiteral("SAVEPOINT sp%1").arg(m_txDepth));
    ++m_txDepth;
}

void Database::commit()
{
    if (m_txDepth <= 0) return;
    --m_txDepth;
    if (m_txDepth == 0) execNative(QStringLiteral("COMMIT"));
    else execNative(QStringLiteral("RELEASE sp%1").arg(m_txDepth));
}

void Database::rollback()
{
    if (m_txDepth <= 0) return;
    --m_txDepth;
    if (m_txDepth == 0) {
        execNative(QStringLiteral("ROLLBACK"));
    } else {
        execNative(QStringLiteral("ROLLBACK TO sp%1").arg(m_txDepth));
        execNative(QStringLiteral("RELEASE sp%1").arg(m_txDepth));
    }
}

qint64 Database::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

QStringList Database::tableColumns(const QString &table)
{
    QStringList cols;
    const ResultSet rs = queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const auto &row : rs.rows) cols << row.value(1).toString();
    return cols;
}

bool Database::hasTable(const QString &table)
{
    return !queryNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(:t)"),
                        {{"t", table}})
                .rows.isEmpty();
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    for (const QString &c : tableColumns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Database::createSchema()
{
    Transaction tx(*this);
    for (const TableDef &t : schemaTables()) {
        if (!hasTable(t.name)) {
            for (const QString &s : m_dialect->createTable(t)) execNative(s);
            continue;
        }
        const QStringList have = tableColumns(t.name);
        for (const ColumnDef &c : t.columns) {
            bool present = false;
            for (const QString &h : have) present = present || h.compare(c.name, Qt::CaseInsensitive) == 0;
            if (!present && !upgradeManaged(t.name, c.name))
                for (const QString &s : m_dialect->addColumn(t.name, c)) execNative(s);
        }
    }
    execNative(QStringLiteral("CREATE TABLE IF NOT EXISTS sl_rowlock (tablename TEXT, keyval TEXT, owner TEXT, "
                              "pid INTEGER, host TEXT, since TEXT, PRIMARY KEY (tablename, keyval))"));
    execNative(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    tx.commit();
    refreshWidthChecks();
}

void Database::refreshWidthChecks()
{
    Transaction tx(*this);
    for (const TableDef &t : schemaTables()) {
        if (!hasTable(t.name)) continue;
        const QStringList have = tableColumns(t.name);
        QStringList checks;
        for (const ColumnDef &c : t.columns) {
            if (c.type != ColumnType::Text || c.width <= 0) continue;
            bool present = false;
            for (const QString &h : have) present = present || h.compare(c.name, Qt::CaseInsensitive) == 0;
            if (!present) continue;
            checks << QStringLiteral("SELECT RAISE(ABORT, '字段 %1.%2 的内容超过 %3 个字符') WHERE length(NEW.%2) > %3;")
                          .arg(t.name, c.name)
                          .arg(c.width);
        }
        for (const char *ev : {"i", "u"}) {
            const QString name = QStringLiteral("slw_%1_%2").arg(t.name, QLatin1String(ev));
            execNative(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
            if (checks.isEmpty()) continue;
            execNative(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN %4 END")
                           .arg(name, QLatin1String(*ev == 'i' ? "INSERT" : "UPDATE"), t.name,
                                checks.join(' ')));
        }
    }
    tx.commit();
}

void Database::exportCopy(const QString &file)
{
    if (!m_db) throw DbError(QStringLiteral("数据库未连接"));
    const QString tmp = file + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        execNative(QStringLiteral("ATTACH DATABASE %1 AS slcopy KEY %2").arg(quoteLiteral(tmp), quoteLiteral(m_key)));
    } catch (const DbError &e) {
        // The statement carries the key: report without it.
        QFile::remove(tmp);
        throw DbError(QStringLiteral("无法建立备份文件：%1").arg(file), e.code());
    }
    try {
        queryNative(QStringLiteral("SELECT sqlcipher_export('slcopy')"));
        execNative(QStringLiteral("PRAGMA slcopy.application_id = %1").arg(kApplicationId));
        execNative(QStringLiteral("DETACH DATABASE slcopy"));
    } catch (...) {
        try { execNative(QStringLiteral("DETACH DATABASE slcopy")); } catch (...) {}
        QFile::remove(tmp);
        throw;
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(tmp);
        throw FileOpenError(QStringLiteral("无法写入文件：%1").arg(file));
    }
}

bool compactDatabase(const QString &path, const QString &key, QString *error)
{
    const QString failure = QStringLiteral("压缩数据库失败\n原因：可能此数据库正在被其他程序打开。");
    const int fd = takePresenceLock(path, LOCK_EX, 0);
    if (fd < 0) {
        if (error) *error = failure;
        return false;
    }
    bool ok = false;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray keySql = ("PRAGMA key = " + quoteLiteral(key)).toUtf8();
        ok = sqlite3_exec(db, keySql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    ::close(fd);
    if (!ok && error) *error = failure;
    return ok;
}

} // namespace sl
