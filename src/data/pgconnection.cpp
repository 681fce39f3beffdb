/*
 * Runs the program's SQL on a PostgreSQL server through libpq and hands results back in the same
 * shape the embedded engine gives. open() connects and fixes session settings that the text
 * conversions rely on, such as ISO dates and hex bytea. run() turns ":name" parameters into
 * numbered ones and caches one prepared statement per SQL text; query() and exec() build on it.
 * Every failing result goes through fail(), which turns the SQLSTATE into the program's error
 * types. Record locks are session advisory locks tracked in m_rowLocks, and the office-wide write
 * lock is a transaction advisory lock taken by begin(true); close() releases both and empties the
 * caches.
 */
#include "pgconnection.h"

#include "errors.h"
#include "formats.h"
#include "pgserver.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include <libpq-fe.h>

#include <cmath>
#include <vector>

namespace sl {

namespace {

// Type oids of the built-in types the schema uses.
enum : Oid {
    // PostgreSQL's fixed built-in type oids, compared against PQftype() in fromText() and
    // declaredType().
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kVarchar = 1043, kText = 25, kBpchar = 1042, kDate = 1082, kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700
};

// Key of the office-wide write lock (two-key form: never meets a header lock).
constexpr int kWriteLockClass = 0x534C5444; // "SLTD"
constexpr int kWriteLockObject = 1;

// Skips leading blanks and then takes letters only, upper-cased, so "  select 1" gives "SELECT"
// and "(SELECT ..." gives an empty word.
QString firstWord(const QString &sql)
{
    int from = 0;
    while (from < sql.size() && sql[from].isSpace()) ++from;
    int to = from;
    while (to < sql.size() && sql[to].isLetter()) ++to;
    return sql.mid(from, to - from).toUpper();
}

// Statements that are not prepared: run once by the simple protocol.
bool isUtility(const QString &word)
{
    // These are run once through PQexecParams without a PREPARE; a statement that is not in this
    // set is prepared and cached by run().
    static const QSet<QString> words{"ALTER", "CREATE", "DROP", "DO", "BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT",
                                     "RELEASE", "VACUUM", "SET", "LOCK", "TRUNCATE", "COMMENT", "GRANT", "REVOKE",
                                     "ANALYZE", "REINDEX", "DEALLOCATE", "RESET", "END", "START", "DECLARE", "FETCH",
                                     "CLOSE", "MOVE"};
    return words.contains(word);
}

// DO is counted because its block may run DDL; after any of these, cached plans and column lists
// may be stale.
bool changesSchema(const QString &word) { return word == "ALTER" || word == "CREATE" || word == "DROP" || word == "DO"; }

QString sqlState(const PGresult *res)
{
    // Standard SQLSTATE codes are five characters; a null result or a result with no code gives an
    // empty string, and fail() then uses its generic branch.
    const char *s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

QString primaryMessage(const PGresult *res, PGconn *conn)
{
    const char *s = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (s) return QString::fromUtf8(s);
    // Used when the result carries no primary message, for instance when the connection broke
    // before the server answered.
    return QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
}

QString connectionLost(const QString &location)
{
    return QStringLiteral("与数据库服务器的连接已断开（%1）。\n请检查网络和服务器后重新启动程序。").arg(displayLocation(location));
}

// What the user reads when the server could not be reached or refused.
QString connectFailure(const QString &location, const QString &libpq)
{
    const QString where = displayLocation(location);
    QString text;
    // These checks match libpq's English message text, so a server that reports in another
    // language ends up in the generic "cannot connect" branch.
    if (libpq.contains(QLatin1String("password authentication failed")) || libpq.contains(QLatin1String("no password supplied"))
        || libpq.contains(QLatin1String("authentication failed")))
        text = QStringLiteral("数据库服务器拒绝登录（%1）：用户名或密码不对。\n"
                              "密码请写在 ~/.pgpass 或环境变量 PGPASSWORD 中，不要写在 sltrades.ini 里。").arg(where);
    else if (libpq.contains(QLatin1String("does not exist")))
        text = QStringLiteral("数据库服务器上没有要连接的数据库或用户（%1）。\n请先按说明在服务器上建立数据库和用户。").arg(where);
    else
        text = QStringLiteral("无法连接数据库服务器（%1）：服务器没有运行，或网络不通。").arg(where);
    // The raw libpq text is always appended on its own line so that support can see the real
    // cause.
    return text + QStringLiteral("\n（%1）").arg(libpq.trimmed());
}

// Results are requested in text format, so each value arrives as the server's text form and is
// converted to what the embedded engine would give.
QVariant fromText(Oid type, const char *value, int length)
{
    switch (type) {
    // Booleans arrive as "t" or "f" and become 1 or 0 as a qint64.
    case kBool: return QVariant(qint64(value[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return QVariant(QByteArray::fromRawData(value, length).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        const QByteArray t = QByteArray::fromRawData(value, length);
        if (t == "NaN") return QVariant(std::nan(""));
        if (t == "Infinity") return QVariant(HUGE_VAL);
        if (t == "-Infinity") return QVariant(-HUGE_VAL);
        return QVariant(t.toDouble());
    }
    case kTimestamp:
    case kTimestamptz: {
        // The stored form of the embedded file: seconds, no fraction, no zone.
        return QVariant(QString::fromLatin1(value, qMin(length, 19)));
    }
    case kDate: return QVariant(QString::fromLatin1(value, length) + QStringLiteral(" 00:00:00"));
    case kBytea: {
        // bytea_output is set to hex in open(), so values come as "\x" followed by hex digits;
        // anything else is passed on as raw bytes.
        if (length >= 2 && value[0] == '\\' && value[1] == 'x')
            return QVariant(QByteArray::fromHex(QByteArray::fromRawData(value + 2, length - 2)));
        return QVariant(QByteArray(value, length));
    }
    default: return QVariant(QString::fromUtf8(value, length));
    }
}

// The declared type the embedded engine would report for a table column.
QString declaredType(Oid type, int modifier)
{
    switch (type) {
    case kVarchar:
    // The varchar and bpchar modifier is the declared length plus 4, so varchar(30) has modifier
    // 34 and becomes TEXT(30); an unbounded column has -1 and becomes plain TEXT.
    case kBpchar: return modifier > 4 ? QStringLiteral("TEXT(%1)").arg(modifier - 4) : QStringLiteral("TEXT");
    case kText: return QStringLiteral("LONGTEXT");
    case kFloat4:
    case kFloat8: return QStringLiteral("DOUBLE");
    case kInt2:
    case kInt4:
    case kInt8: return QStringLiteral("INTEGER");
    case kBool: return QStringLiteral("BIT");
    case kTimestamp:
    case kTimestamptz:
    case kDate: return QStringLiteral("DATETEXT");
    case kBytea: return QStringLiteral("BLOB");
    case kNumeric: return QStringLiteral("CURRENCY");
    default: return QString();
    }
}

// Parallel arrays in the layout that PQexecPrepared takes, with one entry per parameter in the
// order of Prepared::params.
struct Values {
    std::vector<QByteArray> data;
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    std::vector<char> nulls;
};

void addValue(Values &v, const QVariant &value)
{
    QByteArray bytes;
    // An invalid QVariant and a null QVariant both bind as SQL NULL.
    bool isNull = !value.isValid() || value.isNull();
    int format = 0;
    if (!isNull) {
        switch (value.typeId()) {
        case QMetaType::Bool: bytes = value.toBool() ? "true" : "false"; break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short: bytes = QByteArray::number(value.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // A double is written with 17 significant digits so it reads back as the same double;
            // NaN and infinities use the words the server accepts.
            bytes = std::isnan(d) ? QByteArray("NaN") : std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                                                      : QByteArray::number(d, 'g', 17);
            break;
        }
        case QMetaType::QDate: bytes = storageDateTime(QDateTime(value.toDate(), QTime(0, 0))).toUtf8(); break;
        case QMetaType::QDateTime: bytes = storageDateTime(value.toDateTime()).toUtf8(); break;
        case QMetaType::QByteArray:
            bytes = value.toByteArray();
            // Format 1 sends the bytes as binary, so bytea needs no escaping; every other value is
            // sent as text.
            format = 1;
            break;
        case QMetaType::QString: {
            // A null text is NULL, as the embedded engine binds it.
            const QString s = value.toString();
            // Only a null QString is NULL; an empty but non-null QString is bound as the empty
            // text.
            isNull = s.isNull();
            bytes = s.toUtf8();
            break;
        }
        default: bytes = value.toString().toUtf8();
        }
    }
    v.data.push_back(bytes);
    v.lengths.push_back(int(bytes.size()));
    v.formats.push_back(format);
    v.nulls.push_back(isNull ? 1 : 0);
}

// The pointers are taken once every value is in place.
void finishValues(Values &v)
{
    v.pointers.resize(v.data.size());
    // A null pointer is how libpq is told that a parameter is SQL NULL; its length and format are
    // then ignored.
    for (size_t i = 0; i < v.data.size(); ++i) v.pointers[i] = v.nulls[i] ? nullptr : v.data[i].constData();
}

qint64 fnv1a(const QByteArray &bytes)
{
    // This is 64-bit FNV-1a. The result keeps the low 39 bits and sets bit 39, so every hashed key
    // falls in [2^39, 2^40). A numeric key of at most 11 digits is at most 99,999,999,999, which
    // is below 2^39, so a hash can never equal a numeric key.
    quint64 h = 1469598103934665603ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return qint64(h & ((quint64(1) << 39) - 1)) | (qint64(1) << 39);
}

} // namespace

PgConnection::~PgConnection() { close(); }

void PgConnection::open(const QString &location)
{
    // Reopening always drops the previous session first, together with its locks and caches.
    close();
    checkServerLocation(location);
    const QByteArray conninfo = serverConnInfo(location).toUtf8();
    // application_name tells another client who holds a header lock.
    const QByteArray app = QStringLiteral("sltrades@%1").arg(QSysInfo::machineHostName()).left(60).toUtf8();
    // With expand_dbname set to 1 in the call below, a connection string given as dbname is parsed
    // into its parts. With no string, libpq falls back to its environment defaults. The "fallback"
    // name lets an application_name inside that string take precedence.
    const char *keys[] = {"connect_timeout", "dbname", "fallback_application_name", "client_encoding", nullptr};
    const char *vals[] = {"10", conninfo.isEmpty() ? nullptr : conninfo.constData(), app.constData(), "UTF8", nullptr};
    PGconn *conn = PQconnectdbParams(keys, vals, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString libpq = QString::fromUtf8(conn ? PQerrorMessage(conn) : "out of memory");
        const bool auth = libpq.contains(QLatin1String("authentication"));
        if (conn) PQfinish(conn);
        // A failed connection object is freed before the throw, so m_conn stays null.
        throw DbError(connectFailure(location, libpq), auth ? 23 : dbcode::CantOpen);
    }
    // The server's notices ("index does not exist, skipping") are not for
    // the clerk.
    PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    m_conn = conn;
    m_location = location;
    try {
        // Dates in the stored form, waits for a lock bounded like the busy
        // timeout of the embedded file, a client that vanished noticed by the
        // server within a minute or two, and each statement seeing what other
        // machines committed before it.
        execScript(QStringLiteral(
            "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'postgres'; SET bytea_output = 'hex'; "
            "SET standard_conforming_strings = on; SET extra_float_digits = 1; SET lock_timeout = '10s'; "
            "SET tcp_keepalives_idle = 60; SET tcp_keepalives_interval = 10; SET tcp_keepalives_count = 6; "
            "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        // date() is today where the clerk sits.
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        // The zone name is put into SQL text, so only plain name characters are let through; any
        // other name keeps the server's zone.
        static const QRegularExpression plainZone(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
        if (plainZone.match(zone).hasMatch()) {
            try {
                execScript(QStringLiteral("SET TimeZone = '%1'").arg(zone));
            } catch (const DbError &) {
                // A zone name the server does not know: the server's own zone.
            }
        }
    } catch (...) {
        // A failure in the session setup must not leave a half-configured connection open.
        close();
        throw;
    }
}

void PgConnection::close()
{
    if (!m_conn) return;
    // The header locks go at once, not when the server notices the session
    // ended, so the next user is not refused meanwhile.
    if (!m_rowLocks.isEmpty() && PQstatus(m_conn) == CONNECTION_OK) {
        // pg_advisory_unlock_all() cannot run inside an aborted transaction, so any open
        // transaction is rolled back first.
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) PQclear(PQexec(m_conn, "ROLLBACK"));
        PQclear(PQexec(m_conn, "SELECT pg_advisory_unlock_all()"));
    }
    PQfinish(m_conn); // the server drops whatever this session still held
    m_conn = nullptr;
    m_prepared.clear();
    m_columns.clear();
    m_rowLocks.clear();
}

// Turns ":name" into "$n" for PQprepare and appends each new name to *names, which gives the order
// of values that run() binds. Names are matched case-insensitively, so "a=:p1 or b=:P1 and c=:p2"
// becomes "a=$1 or b=$1 and c=$2" with names {p1, p2}. Quoted text, "--" comments, "$$" bodies and
// "::" casts are copied unchanged; an unterminated quote or body copies the rest of the text.
QString PgConnection::numberParameters(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    auto copyUntil = [&](const QString &end) {
        const int at = sql.indexOf(end, i);
        const int stop = at < 0 ? n : at + int(end.size());
        out += QStringView(sql).mid(i, stop - i);
        i = stop;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            // A quoted literal or name; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const int stop = qMin(n, j + 1);
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            copyUntil(QStringLiteral("\n"));
        } else if (c == '$' && i + 1 < n && sql[i + 1] == '$') {
            out += QStringLiteral("$$");
            i += 2;
            copyUntil(QStringLiteral("$$"));
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < names->size() && index < 0; ++k)
                if (names->at(k).compare(name, Qt::CaseInsensitive) == 0) index = k;
            if (index < 0) {
                names->append(name);
                index = int(names->size()) - 1;
            }
            out += '$' + QString::number(index + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

qint64 PgConnection::rowLockKey(const QString &table, const QString &key)
{
    // A table the schema does not list gets id 63. The id is shifted past the 40 bits the key can
    // use, so keys of different tables never meet; with duplicate names, the last match wins.
    qint64 tableId = 63;
    const auto &tables = schemaTables();
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].name.compare(table, Qt::CaseInsensitive) == 0) tableId = qint64(i) + 1;
    const QString k = key.trimmed();
    // Only decimal keys of up to 11 digits are used as numbers; longer or non-digit keys are
    // hashed.
    bool digits = !k.isEmpty() && k.size() <= 11;
    for (QChar c : k) digits = digits && c >= '0' && c <= '9';
    const qint64 value = digits ? k.toLongLong() : fnv1a(k.toUtf8());
    return (tableId << 40) | value;
}

void PgConnection::forgetStatements()
{
    // DEALLOCATE would fail inside an aborted transaction, so it is skipped there and the server
    // keeps those statements until the session ends.
    if (m_conn && !m_prepared.isEmpty() && PQtransactionStatus(m_conn) != PQTRANS_INERROR) {
        PGresult *res = PQexec(m_conn, "DEALLOCATE ALL");
        PQclear(res);
    }
    // Names are never reused, so a statement the server still keeps (after
    // a DEALLOCATE that could not run) never meets a new one.
    m_prepared.clear();
    m_columns.clear();
}

void PgConnection::fail(PGresult *res, const QString &sql)
{
    const QString state = sqlState(res);
    const QString text = primaryMessage(res, m_conn);
    // fail() always throws and always frees res first, so callers never need to free the result
    // themselves.
    const bool lost = !m_conn || PQstatus(m_conn) == CONNECTION_BAD;
    PQclear(res);
    // Class 08 is a connection exception, and 57P01 to 57P03 mean the server is shutting down or
    // cannot take connections; all of these mean the session is gone.
    if (lost || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        throw DbError(connectionLost(m_location), dbcode::IoErr);
    if (state == QLatin1String("23505"))
        throw DuplicateKeyError(QStringLiteral("该编号已被其他记录使用（可能是其他用户刚刚保存），数据未保存。"), 2067);
    // A lock that could not be had (55P03, also raised by lock_timeout), a deadlock (40P01) and a
    // serialization failure (40001) are all reported to the clerk as "in use, try later".
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        throw LockError(QStringLiteral("数据库正被其他用户使用,请稍后再试。"), 5);
    if (state == QLatin1String("22001"))
        throw DbError(QStringLiteral("字段的内容超过了它的长度,数据未保存。\n%1").arg(text), 19);
    if (state == QLatin1String("53100"))
        throw DbError(QStringLiteral("数据库服务器的磁盘空间已满,无法写入数据库（%1）。").arg(displayLocation(m_location)),
                      dbcode::Full);
    if (state.startsWith(QLatin1String("53")))
        throw DbError(QStringLiteral("数据库服务器资源不足,无法完成操作,请稍后再试。\n%1").arg(text), 7);
    if (state == QLatin1String("25006"))
        throw DbError(QStringLiteral("数据库服务器是只读的（可能连接到了备用服务器）,无法写入：%1")
                          .arg(displayLocation(m_location)),
                      dbcode::ReadOnly);
    if (state == QLatin1String("42501"))
        throw DbError(QStringLiteral("没有访问数据库的权限（%1）：%2").arg(displayLocation(m_location), text), 3);
    // A fault of the program (bad SQL) or a refused value: the server's
    // text, and the statement for the error report.
    throw DbError(sql.isEmpty() ? text : text + QStringLiteral("\n") + sql, 1);
}

PGresult *PgConnection::run(const QString &sql, const Params &params)
{
    if (!m_conn) throw DbError(QStringLiteral("数据库未连接"));
    const QString word = firstWord(sql);
    // Utility statements that carry parameters still go the prepared path, because only that path
    // binds values.
    if (isUtility(word) && params.isEmpty()) {
        // Not prepared, but still one statement: the server refuses a text
        // that holds several.
        PGresult *res = PQexecParams(m_conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(res, sql);
        if (changesSchema(word)) forgetStatements();
        return res;
    }
    for (int attempt = 0;; ++attempt) {
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            // The cache is bounded: at 256 entries every statement is dropped and the cache starts
            // again.
            if (m_prepared.size() >= 256) forgetStatements();
            Prepared p;
            const QString numbered = numberParameters(sql, &p.params);
            p.name = QStringLiteral("sl%1").arg(++m_nextStatement);
            PGresult *res = PQprepare(m_conn, p.name.toLatin1().constData(), numbered.toUtf8().constData(),
                                      int(p.params.size()), nullptr);
            if (PQresultStatus(res) != PGRES_COMMAND_OK) fail(res, sql);
            PQclear(res);
            it = m_prepared.insert(sql, p);
        }
        const Prepared &p = *it;
        Values v;
        for (const QString &name : p.params) {
            // An exact name match is tried first and a case-insensitive match second, because
            // numberParameters() keeps the first spelling it met in the SQL.
            auto value = params.constFind(name);
            if (value == params.constEnd())
                for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                    if (j.key().compare(name, Qt::CaseInsensitive) == 0) { value = j; break; }
            if (value == params.constEnd()) throw DbError(QStringLiteral("参数 %1 没有值").arg(name));
            addValue(v, value.value());
        }
        finishValues(v);
        PGresult *res = PQexecPrepared(m_conn, p.name.toLatin1().constData(), int(p.params.size()), v.pointers.data(),
                                       v.lengths.data(), v.formats.data(), 0);
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            if (changesSchema(word)) forgetStatements();
            return res;
        }
        // Another machine changed a table this statement reads (the upgrade
        // at its start): prepare it again once, outside a transaction.
        const QString state = sqlState(res);
        // 0A000 arises when a cached plan's result type changed and 26000 when the server no
        // longer knows the statement name. A retry is only possible while no transaction is open,
        // since inside one the failure has already aborted it.
        if (attempt == 0 && (state == QLatin1String("0A000") || state == QLatin1String("26000"))
            && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
            PQclear(res);
            m_prepared.remove(sql);
            continue;
        }
        fail(res, sql);
    }
}

int PgConnection::exec(const QString &sql, const Params &params)
{
    PGresult *res = run(sql, params);
    // PQcmdTuples() is empty for commands that report no count, which gives 0.
    const int changed = QByteArray(PQcmdTuples(res)).toInt();
    PQclear(res);
    return changed;
}

ResultSet PgConnection::query(const QString &sql, const Params &params)
{
    PGresult *res = run(sql, params);
    ResultSet rs = toResultSet(res);
    PQclear(res);
    return rs;
}

ResultSet PgConnection::toResultSet(PGresult *res) const
{
    ResultSet rs;
    // A command that returns no rows gives an empty ResultSet with no columns.
    if (PQresultStatus(res) != PGRES_TUPLES_OK) return rs;
    const int all = PQnfields(res);
    const int nr = PQntuples(res);
    // The row sequence is the engine's own, like the file's rowid: never
    // among a result's columns (a query names it under another name).
    std::vector<int> shown;
    for (int c = 0; c < all; ++c)
        if (qstrcmp(PQfname(res, c), "sl_seq") != 0) shown.push_back(c);
    const int nf = int(shown.size());
    std::vector<Oid> types(nf);
    for (int i = 0; i < nf; ++i) {
        const int c = shown[size_t(i)];
        types[i] = PQftype(res, c);
        rs.columns << QString::fromUtf8(PQfname(res, c));
        // Only columns of a table have a declared type, as on the file.
        rs.declTypes << (PQftable(res, c) == InvalidOid ? QString() : declaredType(types[i], PQfmod(res, c)));
    }
    rs.rows.reserve(nr);
    for (int r = 0; r < nr; ++r) {
        QVector<QVariant> row;
        row.reserve(nf);
        for (int i = 0; i < nf; ++i) {
            const int c = shown[size_t(i)];
            if (PQgetisnull(res, r, c)) row.append(QVariant());
            else row.append(fromText(types[i], PQgetvalue(res, r, c), PQgetlength(res, r, c)));
        }
        rs.rows.append(std::move(row));
    }
    return rs;
}

void PgConnection::execScript(const QString &sql)
{
    if (!m_conn) throw DbError(QStringLiteral("数据库未连接"));
    PGresult *res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(res, sql);
    PQclear(res);
}

void PgConnection::begin(bool exclusive)
{
    if (!m_conn) throw DbError(QStringLiteral("数据库未连接"));
    // The transaction lock waits until it is granted and goes with COMMIT or ROLLBACK. Its two-key
    // form is shown in pg_locks with objsubid 2, and the record locks use objsubid 1.
    const QString sql = exclusive ? QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1, %2)")
                                        .arg(kWriteLockClass).arg(kWriteLockObject)
                                  : QStringLiteral("BEGIN");
    PGresult *res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
        PQclear(res);
        return;
    }
    // If BEGIN ran but the lock failed, the open transaction is rolled back before the error, so
    // the session is idle again.
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) PQclear(PQexec(m_conn, "ROLLBACK"));
    fail(res, QString());
}

void PgConnection::commit()
{
    if (!m_conn) throw DbError(QStringLiteral("数据库未连接"));
    // An aborted transaction cannot commit: the server would answer COMMIT with a rollback and no
    // error. It is rolled back here explicitly, and the caller is told nothing was saved.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        throw DbError(QStringLiteral("事务中的一条语句没有成功,整个事务已撤销,数据未保存。"));
    }
    execScript(QStringLiteral("COMMIT"));
}

QStringList PgConnection::tableColumns(const QString &table)
{
    // Names are folded to lower case, as PostgreSQL stores unquoted identifiers, and the cache is
    // keyed the same way.
    const QString t = table.toLower();
    auto it = m_columns.constFind(t);
    if (it != m_columns.constEnd()) return *it;
    // to_regclass() gives NULL for a table that does not exist, so the query returns no rows
    // instead of an error.
    const ResultSet rs = query(QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = "
                                              "to_regclass(CAST(:t AS text)) AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'sl_seq' "
                                              "ORDER BY a.attnum"),
                               {{QStringLiteral("t"), t}});
    QStringList cols;
    for (const auto &row : rs.rows) cols << row.value(0).toString();
    // Columns change only by DDL, which empties this; a table that does not
    // exist yet is asked again.
    if (!cols.isEmpty()) m_columns.insert(t, cols);
    return cols;
}

bool PgConnection::hasTable(const QString &table)
{
    // relkind 'r' and 'p' are ordinary and partitioned tables, so views and sequences do not count
    // as tables.
    return !query(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.oid = to_regclass(CAST(:t AS text)) "
                                 "AND c.relkind IN ('r', 'p')"),
                  {{QStringLiteral("t"), table.toLower()}})
                .rows.isEmpty();
}

bool PgConnection::hasRowSequence(const QString &table)
{
    return !query(QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(CAST(:t AS text)) "
                                 "AND attname = 'sl_seq' AND NOT attisdropped"),
                  {{QStringLiteral("t"), table.toLower()}})
                .rows.isEmpty();
}

QSet<QString> PgConnection::indexNames()
{
    QSet<QString> names;
    for (const auto &row :
         query(QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()"), {}).rows)
        names.insert(row.value(0).toString());
    return names;
}

void PgConnection::takeRowLock(const QString &table, const QString &key)
{
    const qint64 k = rowLockKey(table, key);
    // A session advisory lock taken twice by the same session stacks and would need two unlocks,
    // so a lock already held is not asked for again.
    if (m_rowLocks.contains(k)) return;
    if (query(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(k), {}).rows.value(0).value(0).toLongLong() == 1) {
        m_rowLocks.insert(k);
        return;
    }
    // Who holds it: the host in the other session's application name.
    QString holder;
    try {
        // A single bigint lock is shown in pg_locks with its high 32 bits as classid, its low 32
        // bits as objid and objsubid 1, which is how the holder's session is found.
        const ResultSet rs = query(
            QStringLiteral("SELECT a.application_name, host(a.client_addr) FROM pg_locks l JOIN pg_stat_activity a "
                           "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                           "AND CAST(l.classid AS bigint) = %1 AND CAST(l.objid AS bigint) = %2")
                .arg(quint64(k) >> 32)
                .arg(quint64(k) & 0xffffffffULL),
            {});
        if (!rs.rows.isEmpty()) {
            const QString app = rs.rows[0].value(0).toString();
            // open() sets the application name to "sltrades@" followed by the host name, so the
            // host after that prefix is shown; other clients are named by their address.
            holder = app.startsWith(QLatin1String("sltrades@")) ? app.mid(9) : rs.rows[0].value(1).toString();
        }
    } catch (const DbError &) {
    }
    if (holder.isEmpty()) holder = QStringLiteral("另一台电脑");
    throw LockError(QStringLiteral("该记录正在被其他用户修改,请稍后再试！（%1 %2,%3）").arg(table, key, holder));
}

void PgConnection::releaseRowLock(const QString &table, const QString &key)
{
    const qint64 k = rowLockKey(table, key);
    // Only locks this session took are released; the key leaves the set before the unlock query
    // runs, so a failed query does not leave it listed.
    if (!m_rowLocks.contains(k) || !m_conn) return;
    m_rowLocks.remove(k);
    query(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(k), {});
}

} // namespace sl
