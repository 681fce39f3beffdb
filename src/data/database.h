#pragma once
// One connection to the database: the encrypted file (SQLCipher) or, for an
// office with several machines, a PostgreSQL server database. Every statement
// the program runs goes through here and through the Dialect; no other code
// talks to the engine.
#include "dialect.h"
#include "statementcache.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QTimer;
struct sqlite3;

namespace sl {

class PgConnection;

// Named parameters without the colon: {"p1", value} binds ":p1".
using Params = QVariantMap;

struct ResultSet {
    QStringList columns;     // as the engine names them
    QStringList declTypes;   // declared column types ("" for expressions)
    QVector<QVector<QVariant>> rows;
    int columnIndex(const QString &name) const; // case-insensitive, -1 if absent
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the file with the key. With create=true a missing file is created
    // (empty, readable by its owner only; see createSchema()). Throws DbError
    // on a wrong key or a damaged file; the file is left untouched then.
    // A server location (see pgserver.h) connects to that database instead;
    // the key and create are not used then (the database exists on the
    // server; createSchema() fills it).
    void open(const QString &path, const QString &key, bool create = false);
    // Closes without waiting for other machines: this connection's row locks
    // are released when the file is free at once, else they expire (on the
    // server they end with the session).
    void close();
    bool isOpen() const { return m_db != nullptr || m_pg != nullptr; }
    // The file path or the server location given to open().
    QString path() const { return m_path; }
    // True when connected to a database server rather than the file.
    bool isServer() const { return m_pg != nullptr; }
    const Dialect &dialect() const { return *m_dialect; }
    // A unique id of this connection (row locks record it).
    QString connectionId() const { return m_connectionId; }

    // Runs Jet SQL through the dialect. Returns the number of changed rows.
    int exec(const QString &jetSql, const Params &params = {});
    ResultSet query(const QString &jetSql, const Params &params = {});
    QVariant scalar(const QString &jetSql, const Params &params = {});

    // Runs engine SQL as it is (used only inside the data layer).
    int execNative(const QString &sql, const Params &params = {});
    ResultSet queryNative(const QString &sql, const Params &params = {});

    // Transactions. begin(true) takes the write lock at once, so a
    // read-modify-write inside it cannot interleave with another process.
    void begin(bool immediate = true);
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    qint64 lastInsertId() const;

    // How a row of a table read whole (settings, operators, the error log) is
    // found again: the file's rowid, on the server the row sequence column
    // every table has there (PostgresDialect::rowSequence()).
    QString rowIdColumn(const QString &table) const;
    // Inserts one row and returns it as the table holds it (defaults filled
    // in), its row id first in a column named sl_rowid.
    ResultSet insertReturningRow(const QString &table, const QStringList &columns, const QVariantList &values);
    // UPDATE table SET setClause WHERE <row id> = rowId. Returns rowId, or
    // an invalid value when no row had it (deleted meanwhile).
    QVariant updateByRowId(const QString &table, const QString &setClause, const Params &params, const QVariant &rowId);

    // Column names of a table as the file has them now.
    QStringList tableColumns(const QString &table);
    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // The most characters a text column takes now (0: no such column). The
    // server holds it in the column's type; the file's widths are the checks
    // built from the schema.
    int textColumnWidth(const QString &table, const QString &column);

    // Creates every schema table that is missing, adds missing columns
    // (only the tables the upgrade does not handle), the key indexes, the
    // width checks and the file mark.
    void createSchema();
    // (Re)creates the triggers that refuse text longer than its column.
    void refreshWidthChecks();

    // Creates the UNIQUE index of every table key. Rows of an older file
    // that share a key are renumbered first (the later rows get new codes)
    // and each change is written to apperror. Returns what was changed.
    QStringList ensureUniqueKeys();

    // "ok", or what the engine's quick integrity check found. Reads only.
    // Both checks forget the marks of connections that ended without
    // closing when they find the file sound.
    QString quickCheck();
    // "ok", or what the engine's full integrity check found (every page,
    // row and index). Reads only; slower than quickCheck().
    QString integrityCheck();
    // Index names (lower case) the database has.
    QSet<QString> indexNames();

    // --- the mark of a program that ended without closing the file ---
    // Every connection to the file leaves a mark beside it while it is open
    // and removes it when it closes. True when open() found the mark of a
    // connection that ended without closing (a crash, a killed program, a
    // machine switched off): only then is the whole file read for damage.
    bool leftOpenBefore() const { return !m_leftOpenMarks.isEmpty(); }
    // Reads the whole file for damage on a connection of its own while this
    // one goes on reading. Until it has said "ok", every statement that would
    // write waits for it; when it found damage, they are refused (DbError
    // with dbcode::Corrupt) and the file is never written.
    void checkInBackground();
    // Waits for the background check: "ok", what it found, or "" when none
    // ran since open().
    QString awaitBackgroundCheck();

    // Writes a consistent, encrypted copy of the open database to file: the
    // engine's online backup in one read transaction (a writer on another
    // machine is either wholly in the copy or not at all), through a
    // temporary name, synced and renamed over the old file.
    void exportCopy(const QString &file);

    // --- row locks that other machines see ---
    // Takes the lock of one row for this connection. A lock held by another
    // connection refuses with LockError, unless it is stale: its holder's
    // heartbeat stopped more than a few intervals ago, or it is a process of
    // this host that no longer runs. A stale lock is taken over and the
    // lock-notice handler is told who held it.
    void takeRowLock(const QString &table, const QString &key);
    void releaseRowLock(const QString &table, const QString &key);
    // Refreshes the heartbeat of this connection's locks (a timer does it
    // while locks are held).
    void refreshRowLocks();
    int heldRowLocks() const;
    // Heartbeat interval for every connection (tests shorten it); a lock is
    // stale after kStaleBeats intervals without a beat.
    static void setLockHeartbeatInterval(int ms);
    static int lockHeartbeatInterval();
    static constexpr int kStaleBeats = 4;
    // Who is told about a taken-over lock (the shell shows a message).
    static void setLockNoticeHandler(std::function<void(const QString &)> handler);

    sqlite3 *handle() const { return m_db; } // nullptr on the server
    // Compiled statements kept for this connection (finalized on close).
    const StatementCache &statements() const { return m_statements; }

private:
    [[noreturn]] void throwError(const QString &what, int rc) const;
    const QStringList &translated(const QString &jetSql);
    void startHeartbeat();
    void leaveOpenMark(int presenceFd);
    void removeOpenMark();
    QString checked(const QString &found);
    void awaitCheckBeforeWrite();
    struct BackgroundCheck;
    std::shared_ptr<BackgroundCheck> m_check;
    QString m_checkResult;        // what the background check said
    QString m_openMark;           // this connection's mark beside the file
    QStringList m_leftOpenMarks;  // marks of connections that ended without closing
    QString m_path;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<Dialect> m_dialect;
    std::unique_ptr<PgConnection> m_pg;
    QString m_connectionId;
    int m_txDepth = 0;
    int m_presenceFd = -1;
    QString m_key; // kept only to export copies; never logged or shown
    int m_heldLocks = 0;
    std::unique_ptr<QTimer> m_heartbeat;
    StatementCache m_statements;
    QHash<QString, QStringList> m_translated; // Jet text -> engine statements
};

// Result codes of DbError::code() that callers outside the engine name.
namespace dbcode {
constexpr int ReadOnly = 8, IoErr = 10, Corrupt = 11, CantOpen = 14, Full = 13, NotADb = 26;
}

// The message a user sees for an engine result code (full disk, read-only
// file or folder, busy, damaged, not a database, cannot open); empty for
// codes that are program faults (their engine text goes to the error report).
QString databaseErrorText(int rc, const QString &path);

// Writes a consistent copy of the database file at path to target without
// keeping a connection open (used by the backups at exit and in maintenance).
// For a server location the copy is a pg_dump in custom format.
void snapshotDatabase(const QString &path, const QString &key, const QString &target);

// RAII write transaction.
class Transaction {
public:
    explicit Transaction(Database &db, bool immediate = true) : m_db(db) { m_db.begin(immediate); }
    ~Transaction() { if (!m_done) { try { m_db.rollback(); } catch (...) {} } }
    void commit() { m_db.commit(); m_done = true; }

private:
    Database &m_db;
    bool m_done = false;
};

// Keeps a database file closed to every connection, on this machine and on
// the others that share it: the presence lock all connections hold shared,
// taken exclusively without waiting. held() is false when some connection
// has the file open. While it is held, opening the file elsewhere waits a
// few seconds and then refuses. Used while the file is replaced as a whole.
class ExclusiveFileHold {
public:
    explicit ExclusiveFileHold(const QString &path);
    ~ExclusiveFileHold();
    ExclusiveFileHold(const ExclusiveFileHold &) = delete;
    ExclusiveFileHold &operator=(const ExclusiveFileHold &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Marks this program's files.
constexpr int kApplicationId = 0x534C5444; // "SLTD"

// The page size of the files this program makes; files of older releases
// have pages of 1024 bytes until their next compaction.
constexpr int kFilePageSize = 4096;

// Keys a new connection to the encrypted file and reads its table list, with
// the page size of the files this program makes or else that of an older
// file. Every connection to a file is keyed through here. Returns the
// engine's result code of the read: 0 when the key opens the file.
int keyConnection(sqlite3 *db, const QString &key);

// Compacts the file in place. Fails (false, with a reason in *error) when
// another connection holds the file; the file is then unchanged. A server
// database is tidied with VACUUM (ANALYZE) while others keep working.
bool compactDatabase(const QString &path, const QString &key, QString *error = nullptr);

} // namespace sl
