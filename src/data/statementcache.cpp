/*
 * Keeps compiled SQLite statements of one connection, keyed by their SQL text. take() removes an
 * entry from both the recency list and the hash, or compiles a new one and records its parameter
 * names. give() resets the statement and puts it back at the front. Statements beyond the capacity
 * are finalized from the back.
 */
#include "statementcache.h"

#include <sqlcipher/sqlite3.h>

namespace sl {

namespace {

// Skips leading white space, then takes letters only: "  create table x" gives "create". Text that
// starts with another character gives an empty word.
QStringView firstWord(const QString &sql)
{
    int from = 0;
    while (from < sql.size() && sql[from].isSpace()) ++from;
    int to = from;
    while (to < sql.size() && sql[to].isLetter()) ++to;
    return QStringView(sql).mid(from, to - from);
}

} // namespace

bool StatementCache::changesSchema(const QString &sql)
{
    const QStringView w = firstWord(sql);
    return w.compare(u"ALTER", Qt::CaseInsensitive) == 0 || w.compare(u"CREATE", Qt::CaseInsensitive) == 0
           || w.compare(u"DROP", Qt::CaseInsensitive) == 0;
}

StatementCache::Entry StatementCache::take(sqlite3 *db, const QString &sql, int *rc)
{
    if (auto it = m_index.find(sql); it != m_index.end()) {
        // The entry leaves the cache while it runs, so a second take of the same text compiles a
        // separate statement.
        Entry e = std::move(*it.value());
        m_lru.erase(it.value());
        m_index.erase(it);
        *rc = SQLITE_OK;
        return e;
    }
    Entry e;
    e.sql = sql;
    const QByteArray u = sql.toUtf8();
    *rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &e.stmt, nullptr);
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(e.stmt);
        e.stmt = nullptr;
        return e;
    }
    ++m_compiled;
    const int n = sqlite3_bind_parameter_count(e.stmt);
    e.paramNames.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const char *raw = sqlite3_bind_parameter_name(e.stmt, i);
        // raw + 1 drops the one-character prefix of a named parameter; a '?' parameter has no name
        // and is stored as an empty string.
        e.paramNames << (raw ? QString::fromUtf8(raw + 1) : QString());
    }
    return e;
}

void StatementCache::give(Entry &&entry)
{
    if (!entry.stmt) return;
    // A statement that failed is usable again after its reset.
    sqlite3_reset(entry.stmt);
    sqlite3_clear_bindings(entry.stmt);
    // When a copy with the same text was given back first, that copy stays and this one is
    // finalized.
    if (m_capacity <= 0 || m_index.contains(entry.sql)) {
        sqlite3_finalize(entry.stmt);
        entry.stmt = nullptr;
        return;
    }
    const QString sql = entry.sql;
    m_lru.push_front(std::move(entry));
    m_index.insert(sql, m_lru.begin());
    // With capacity 96, the 97th distinct statement given back finalizes the least recently given
    // one.
    while (int(m_index.size()) > m_capacity) {
        Entry &old = m_lru.back();
        m_index.remove(old.sql);
        sqlite3_finalize(old.stmt);
        m_lru.pop_back();
    }
}

void StatementCache::clear()
{
    for (Entry &e : m_lru) sqlite3_finalize(e.stmt);
    m_lru.clear();
    m_index.clear();
}

} // namespace sl
