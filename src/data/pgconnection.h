#pragma once
// One session with the PostgreSQL server through libpq: statements with
// :name parameters (prepared once and kept), results in the same shapes the
// embedded engine gives (numbers, text, dates as "yyyy-MM-dd HH:mm:ss",
// yes/no as 1/0, binary as bytes), server errors as the program's errors,
// and the header locks other machines see.
#include "database.h"

#include <QHash>
#include <QSet>
#include <QString>

struct pg_conn;
struct pg_result;

namespace sl {

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects to the location (see pgserver.h). Throws DbError with a
    // message for the user; never names a password.
    void open(const QString &location);
    void close();
    bool isOpen() const { return m_conn != nullptr; }

    int exec(const QString &sql, const Params &params);
    ResultSet query(const QString &sql, const Params &params);
    // Statements without parameters, possibly several separated by ';'.
    void execScript(const QString &sql);

    // BEGIN; with exclusive=true it also takes the office-wide write lock, so
    // read-modify-write transactions (numbers, codes) run one after another
    // as on the embedded file. Waits at most the lock timeout (LockError).
    void begin(bool exclusive);
    // COMMIT; a transaction in which a statement failed is rolled back and
    // reported, never committed half.
    void commit();

    QStringList tableColumns(const QString &table);
    bool hasTable(const QString &table);
    QSet<QString> indexNames(); // lower case
    // Whether the table has the row sequence column (PostgresDialect).
    bool hasRowSequence(const QString &table);

    // Header locks: session advisory locks, gone when the session ends.
    void takeRowLock(const QString &table, const QString &key);
    void releaseRowLock(const QString &table, const QString &key);
    int heldRowLocks() const { return int(m_rowLocks.size()); }

    QString location() const { return m_location; }
    // Prepared statements kept on the server for this session.
    int preparedCount() const { return int(m_prepared.size()); }

    // Converts :name parameters to $1.. (outside literals, quoted names,
    // dollar quotes, comments and :: casts); names gets the order.
    static QString numberParameters(const QString &sql, QStringList *names);
    // The advisory lock key of a header row.
    static qint64 rowLockKey(const QString &table, const QString &key);

private:
    struct Prepared {
        QString name;        // server-side statement name
        QStringList params;  // parameter names in $n order
    };
    pg_result *run(const QString &sql, const Params &params);
    [[noreturn]] void fail(pg_result *res, const QString &sql);
    void forgetStatements();
    ResultSet toResultSet(pg_result *res) const;

    pg_conn *m_conn = nullptr;
    QString m_location;
    QHash<QString, Prepared> m_prepared;
    QHash<QString, QStringList> m_columns; // table -> columns, until DDL
    QSet<qint64> m_rowLocks;
    int m_nextStatement = 0;
};

} // namespace sl
