#pragma once
// One connection to the encrypted database file. Every statement the program
// runs goes through here and through the Dialect; no other code talks to the
// engine.
#include "dialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct sqlite3;

namespace sl {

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
    // (empty; see createSchema()). Throws DbError on a wrong key or a damaged
    // file; the file is left untouched then.
    void open(const QString &path, const QString &key, bool create = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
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

    // Column names of a table as the file has them now.
    QStringList tableColumns(const QString &table);
    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);

    // Creates every schema table that is missing, adds missing columns
    // (only the tables the upgrade does not handle), the key indexes, the
    // width checks and the file mark.
    void createSchema();
    // (Re)creates the triggers that refuse text longer than its column.
    void refreshWidthChecks();

    // Writes a consistent, encrypted copy of the open database to file
    // (through a temporary name and a rename).
    void exportCopy(const QString &file);

    sqlite3 *handle() const { return m_db; }

private:
    void throwError(const QString &what, int rc) const;
    QString m_path;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<Dialect> m_dialect;
    QString m_connectionId;
    int m_txDepth = 0;
    int m_presenceFd = -1;
    QString m_key; // kept only to export copies; never logged or shown
};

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

// Marks this program's files.
constexpr int kApplicationId = 0x534C5444; // "SLTD"

// Compacts the file in place. Fails (false, with a reason in *error) when
// another connection holds the file; the file is then unchanged.
bool compactDatabase(const QString &path, const QString &key, QString *error = nullptr);

} // namespace sl
