#pragma once
// One declarative definition of every table and column of the database. It
// creates a new database, tells the upgrade which columns exist, and gives
// edit boxes their maximum lengths.
#include <QString>
#include <QStringList>
#include <vector>

namespace sl {

enum class ColumnType { Text, Memo, Double, Integer, Bool, DateTime, Blob, AutoNumber, Currency };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;      // characters, for Text
    bool key = false;   // the row code the program keys the table by (UNIQUE)
    bool code = false;  // a key the program draws as the largest stored code + 1
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    const ColumnDef *column(const QString &name) const; // case-insensitive
    const ColumnDef *keyColumn() const;                  // nullptr when keyless
};

const std::vector<TableDef> &schemaTables();
const TableDef *schemaTable(const QString &name);        // case-insensitive
const ColumnDef *schemaColumn(const QString &table, const QString &column);

// Maximum length of a text column, 0 when unknown or not text.
int columnWidth(const QString &table, const QString &column);

} // namespace sl
