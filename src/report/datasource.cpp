/*
 * Holds the base DataSource defaults, the in-memory MemorySource and the ColumnView source, and
 * the helpers that turn values into text. kindOf sorts a QVariant into a field kind by its
 * metatype. plainText turns a value into text according to that kind. The base fieldKind guesses a
 * field's kind from its first non-null value. MemorySource stores rows and a number format per
 * field. ColumnView sends each of its columns either to a field of a base source or to a function
 * run per row. A single lookup for the whole process, set by setFieldCaptionLookup, backs
 * fieldCaption.
 */
#include "datasource.h"

#include "data/formats.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace rpt {

FieldKind DataSource::fieldKind(int field) const
{
    // Rows are scanned in order and the first non-null value decides. A field that is null in
    // every row, or a source with no rows, counts as Text. Each call costs up to one value() read
    // per row.
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = value(r, field);
        if (!v.isNull()) return kindOf(v);
    }
    return FieldKind::Text;
}

int DataSource::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    // The first match wins, so two names that differ only in case both resolve to the lower index.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {
FieldCaptionLookup &captionLookup()
{
    // Function-local static: it is built on first use, so callers never depend on static
    // initialisation order. It starts empty.
    static FieldCaptionLookup lookup;
    return lookup;
}
} // namespace

void setFieldCaptionLookup(FieldCaptionLookup lookup) { captionLookup() = std::move(lookup); }

QString fieldCaption(const DataSource &source, int field)
{
    // With no lookup registered, or a field index out of range, the caption is empty, which
    // callers read as none known.
    if (!captionLookup() || field < 0 || field >= source.fieldCount()) return {};
    return captionLookup()(source.tableName(), source.fieldNames().at(field));
}

FieldKind kindOf(const QVariant &v)
{
    // Only the listed numeric metatypes count as numbers. A string that holds digits stays Text,
    // and so does any type not listed here, such as QString or QTime.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return FieldKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldKind::Date;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QByteArray:
        return FieldKind::Binary;
    default:
        return FieldKind::Text;
    }
}

QString plainText(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return QString();
    switch (kindOf(v)) {
    case FieldKind::Number: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return QString();
        // Whole values below 1e15 in magnitude print through qint64 without a decimal point: 42.0
        // gives "42". Larger whole values take the fixed-point path below.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        // Other values print with ten decimals, then lose their trailing zeros and a bare point.
        // For example, 2.5 gives "2.5000000000" and then "2.5". Any digits beyond the tenth
        // decimal are rounded away.
        QString s = QString::number(d, 'f', 10);
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
        return s;
    }
    case FieldKind::Date:
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // A date-time at exactly midnight prints as its date alone.
            if (dt.time() == QTime(0, 0)) return sl::dateToText(dt.date());
            return sl::dateTimeToText(dt);
        }
        return sl::dateToText(v.toDate());
    case FieldKind::Boolean:
        // Fixed English words that do not change with the program's formats.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::Binary:
        return QString();
    case FieldKind::Text:
        break;
    }
    return v.toString();
}

MemorySource::MemorySource(const QStringList &fields, const QVector<FieldKind> &kinds)
{
    setFields(fields, kinds);
}

void MemorySource::setFields(const QStringList &fields, const QVector<FieldKind> &kinds)
{
    m_fields = fields;
    m_kinds = kinds;
    // Every format resets to an empty string (one per field) and the rows are cleared, so
    // setFields starts the source over. The kinds may be shorter than the fields; any field
    // without a kind falls back to the row scan.
    m_formats = QVector<QString>(fields.size());
    m_rows.clear();
}

void MemorySource::addRow(const QVariantList &values) { m_rows.append(values); }

void MemorySource::setNumberFormat(const QString &field, const QString &format)
{
    const int i = fieldIndex(field);
    // An unknown field name is ignored.
    if (i >= 0) m_formats[i] = format;
}

QVariant MemorySource::value(int row, int field) const
{
    // A row out of range, or a field beyond the end of a shorter row, gives an invalid QVariant.
    // Rows may hold fewer values than there are fields.
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantList &r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

QString MemorySource::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    // The format applies only when the field has one and the value is a non-null number.
    // Everything else goes through plainText.
    if (field >= 0 && field < m_formats.size() && !m_formats[field].isEmpty() && !v.isNull()
        && kindOf(v) == FieldKind::Number)
        return sl::formatFloat(m_formats[field], v.toDouble());
    return plainText(v);
}

FieldKind MemorySource::fieldKind(int field) const
{
    if (field >= 0 && field < m_kinds.size()) return m_kinds[field];
    return DataSource::fieldKind(field);
}

QStringList ColumnView::fieldNames() const
{
    QStringList names;
    for (const Column &c : m_columns) names << c.name;
    return names;
}

QVariant ColumnView::value(int row, int field) const
{
    if (field < 0 || field >= m_columns.size()) return {};
    const Column &c = m_columns[field];
    // A column bound to a base field reads that field. Otherwise it calls its per-row function,
    // and gives an invalid value when it has none.
    if (c.field >= 0) return m_base.value(row, c.field);
    return c.value ? c.value(row) : QVariant();
}

QString ColumnView::displayText(int row, int field) const
{
    if (field < 0 || field >= m_columns.size()) return {};
    const Column &c = m_columns[field];
    // Computed columns have no display format of their own, so they show the plain text of their
    // value.
    return c.field >= 0 ? m_base.displayText(row, c.field) : plainText(value(row, field));
}

FieldKind ColumnView::fieldKind(int field) const
{
    if (field < 0 || field >= m_columns.size()) return FieldKind::Text;
    const Column &c = m_columns[field];
    // A computed column reports its declared kind; its values are never inspected.
    return c.field >= 0 ? m_base.fieldKind(c.field) : c.kind;
}

} // namespace rpt
