#pragma once
// What a report reads its data through. The engine never runs SQL: whoever
// prints hands it ready rows under the names the template uses
// ("RMDBDataSet1" ... "RMDBDataSet5").
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace rpt {

enum class FieldKind { Text, Number, Date, Boolean, Binary };

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The value as the program shows it (its display format applied).
    virtual QString displayText(int row, int field) const = 0;
    virtual FieldKind fieldKind(int field) const;
    // The row that bands not iterating this source print (a document header
    // positioned on its record, the company row).
    virtual int currentRow() const { return 0; }

    // The table the rows come from, when the source knows it: field captions
    // depend on it ("name" of a supplier is its name, of the company its
    // Chinese company name).
    virtual QString tableName() const { return {}; }

    int fieldCount() const { return fieldNames().size(); }
    // Case-insensitive; -1 when absent.
    virtual int fieldIndex(const QString &name) const;
};

// Rows held in memory: used by tests, benchmarks and the template designer's
// sample data.
class MemorySource : public DataSource {
public:
    MemorySource() = default;
    explicit MemorySource(const QStringList &fields, const QVector<FieldKind> &kinds = {});

    void setFields(const QStringList &fields, const QVector<FieldKind> &kinds = {});
    void addRow(const QVariantList &values);
    void setCurrentRow(int row) { m_current = row; }
    void setTableName(const QString &table) { m_table = table; }
    // Display texts by field: numbers use this format ("0.00"); empty = plain.
    void setNumberFormat(const QString &field, const QString &format);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_rows.size(); }
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    FieldKind fieldKind(int field) const override;
    int currentRow() const override { return m_current; }
    QString tableName() const override { return m_table; }

private:
    QStringList m_fields;
    QVector<FieldKind> m_kinds;
    QVector<QString> m_formats;
    QVector<QVariantList> m_rows;
    int m_current = 0;
    QString m_table;
};

// The rows of another source through a chosen list of columns: each a field
// of that source or a value worked out per row (a picture file made from a
// row's codes). Fields not listed stay out.
class ColumnView : public DataSource {
public:
    struct Column {
        QString name;
        int field = -1;                        // of the base source; -1: `value`
        std::function<QVariant(int row)> value;
        FieldKind kind = FieldKind::Text;
    };
    ColumnView(const DataSource &base, const QVector<Column> &columns) : m_base(base), m_columns(columns) {}

    QStringList fieldNames() const override;
    int rowCount() const override { return m_base.rowCount(); }
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    FieldKind fieldKind(int field) const override;
    int currentRow() const override { return m_base.currentRow(); }
    QString tableName() const override { return m_base.tableName(); }

private:
    const DataSource &m_base;
    QVector<Column> m_columns;
};

// Chinese captions of fields, shown beside the field names in the designer
// and heading the columns of a data table. The engine knows none itself: the
// program registers a lookup (table, field) -> caption; the table is empty
// when the source does not know it. An empty caption means none is known.
using FieldCaptionLookup = std::function<QString(const QString &table, const QString &field)>;
void setFieldCaptionLookup(FieldCaptionLookup lookup);
QString fieldCaption(const DataSource &source, int field);

// A source under the name a template refers to.
struct NamedSource {
    QString name;
    const DataSource *source = nullptr;
};
using SourceSet = QList<NamedSource>;

// The plain text of a value: numbers without needless decimals, dates in the
// program's short date format.
QString plainText(const QVariant &v);
FieldKind kindOf(const QVariant &v);

} // namespace rpt
