#pragma once
// Tables read from another database file, whatever kind it is: their names,
// their columns with the types the file gives them, and their rows as values.
// The move-in and the batch conversion copy through this interface, so they
// do not know which library reads the file.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace sl {

// Column types as an office database file keeps them.
enum class SourceType { Bool, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Memo, Binary, Ole, Guid, Numeric, Other };

struct SourceColumn {
    QString name;
    SourceType type = SourceType::Text;
};

class TableSource {
public:
    virtual ~TableSource() = default;
    // User tables in the file's order (system tables left out).
    virtual QStringList tables() = 0;
    virtual QList<SourceColumn> columns(const QString &table) = 0;
    // Calls row once per row, values in the order of columns(): text as
    // QString, Bool as bool, Byte/Integer/Long as qint64, Currency, Single,
    // Double and Numeric as double, DateTime as QDateTime, Binary and Ole as
    // QByteArray; an empty value (NULL) as an invalid QVariant. Throws
    // sl::Error when the table cannot be read whole.
    virtual void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) = 0;
};

// The name of a type as a report shows it ("Text", "Date/Time", ...).
QString sourceTypeName(SourceType type);

} // namespace sl
