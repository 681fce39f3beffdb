#pragma once
// The one place that knows the database engine's SQL. The application writes
// its statements in the Jet dialect of the original system; a Dialect turns
// each into the statements its engine runs. A second engine (PostgreSQL for
// offices with several machines) is added by writing another Dialect.
#include "schema.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace sl {

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString engineName() const = 0;

    // Jet SQL -> zero or more engine statements, run in order. An empty list
    // means the statement has nothing to do on this engine.
    virtual QStringList translate(const QString &jetSql) const = 0;

    // Declared type of a schema column (also used to map result columns back
    // to field types).
    virtual QString columnType(const ColumnDef &c) const = 0;
    // Statements that create a table with its key index.
    virtual QStringList createTable(const TableDef &t) const = 0;
    // Statements that add a missing schema column to an existing table.
    virtual QStringList addColumn(const QString &table, const ColumnDef &c) const = 0;
    // Statements that make the key column UNIQUE (replacing an older plain
    // index); empty for tables without a text key.
    virtual QStringList uniqueKeyIndex(const TableDef &t) const = 0;
    // Statements that create the table's other indexes when missing: the
    // links between tables and the columns the searches filter and sort on.
    // Run when the table is made and at every start (older files).
    virtual QStringList secondaryIndexes(const TableDef &t) const = 0;
};

// The columns secondaryIndexes() indexes, for every engine.
QStringList secondaryIndexColumns(const TableDef &t);
// The expression indexes secondaryIndexes() makes: (index name, expression
// over the table's columns in SQL both engines understand).
QList<std::pair<QString, QString>> secondaryIndexExpressions(const TableDef &t);

class SqliteDialect : public Dialect {
public:
    QString engineName() const override { return QStringLiteral("SQLCipher"); }
    QStringList translate(const QString &jetSql) const override;
    QString columnType(const ColumnDef &c) const override;
    QStringList createTable(const TableDef &t) const override;
    QStringList addColumn(const QString &table, const ColumnDef &c) const override;
    QStringList uniqueKeyIndex(const TableDef &t) const override;
    QStringList secondaryIndexes(const TableDef &t) const override;
};

// The database server of offices with several machines (PostgreSQL 15).
// Text columns compare and sort by code point like the embedded file; yes/no
// is boolean, date/time timestamp, memo text and binary bytea.
class PostgresDialect : public Dialect {
public:
    // Every server table has this column, filled in the order rows are added
    // and never changed: the file's rowid. Results never show it.
    static QString rowSequence() { return QStringLiteral("sl_seq"); }
    QString engineName() const override { return QStringLiteral("PostgreSQL"); }
    QStringList translate(const QString &jetSql) const override;
    QString columnType(const ColumnDef &c) const override;
    QStringList createTable(const TableDef &t) const override;
    QStringList addColumn(const QString &table, const ColumnDef &c) const override;
    QStringList uniqueKeyIndex(const TableDef &t) const override;
    QStringList secondaryIndexes(const TableDef &t) const override;
};

} // namespace sl
