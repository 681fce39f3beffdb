#pragma once
// The compiled statements of one connection, kept by their SQL text so that
// a statement the program runs again is not compiled again. A statement is
// taken out while it runs and given back reset, without its bindings; the
// least recently used ones are finalized when more than `capacity` are kept.
#include <QHash>
#include <QString>
#include <QStringList>

#include <list>

struct sqlite3;
struct sqlite3_stmt;

namespace sl {

class StatementCache {
public:
    struct Entry {
        QString sql;
        sqlite3_stmt *stmt = nullptr;
        QStringList paramNames; // without the ':'; empty for a '?' parameter
    };

    explicit StatementCache(int capacity = 96) : m_capacity(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement for sql: a kept one, or compiled now. A statement that is
    // taken already (the same text running twice at once) is compiled again.
    // *rc is the engine's result; on failure the entry has no statement.
    Entry take(sqlite3 *db, const QString &sql, int *rc);
    // Resets the statement, clears its bindings and keeps it as the most
    // recently used one.
    void give(Entry &&entry);
    // Finalizes every kept statement (the connection closes after this).
    void clear();

    // ALTER, CREATE, DROP: the connection drops its kept statements after
    // one (they would be compiled again anyway when next run).
    static bool changesSchema(const QString &sql);

    int size() const { return int(m_index.size()); }
    int capacity() const { return m_capacity; }
    // Statements compiled since the cache was made (tests and benchmarks).
    qint64 compiled() const { return m_compiled; }

private:
    using List = std::list<Entry>;
    List m_lru; // front: most recently used
    QHash<QString, List::iterator> m_index;
    int m_capacity;
    qint64 m_compiled = 0;
};

} // namespace sl
