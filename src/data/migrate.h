#pragma once
// Moving a whole database between the embedded file and a server database
// (either way), and the per-table fingerprint that proves two databases hold
// the same rows.
#include "database.h"
#include "schema.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace sl {

struct TableFingerprint {
    QString table;
    qint64 rows = 0;
    QByteArray checksum; // independent of row order; equal rows give equal sums
    bool operator==(const TableFingerprint &o) const { return table == o.table && rows == o.rows && checksum == o.checksum; }
};

// A value as the column's schema type holds it, the same on both engines:
// text, a double, a whole number, yes/no as 1/0, a date as its stored text,
// bytes. Values that type cannot hold become NULL and set *adjusted.
QVariant schemaValue(ColumnType type, const QVariant &v, bool *adjusted);

// Rows and checksum of every schema table the database has, the values read
// as the schema's column types (so the file and the server agree).
QList<TableFingerprint> fingerprintDatabase(Database &db);

struct MigrationOptions {
    QString from, fromKey;  // file path (with its key) or server location
    QString to, toKey;
    bool replace = false;   // a target that holds rows is emptied first
    std::function<void(const QString &)> progress; // one line per table
};

struct MigrationResult {
    QList<TableFingerprint> tables;
    QStringList adjusted; // values the target's types could not hold as they were
};

// Copies every schema table from one database to the other in one
// transaction on the target: the schema is made there, the rows copied, and
// row counts and checksums compared before the commit. A target that holds
// rows is refused unless options.replace. The source is only read. Throws
// Error (nothing changed on the target) when anything fails.
MigrationResult migrateDatabase(const MigrationOptions &options);

} // namespace sl
