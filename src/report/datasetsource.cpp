/*
 * Adapts a program dataset to the report's DataSource interface, and builds the set of named
 * sources a report prints from. Most calls forward straight to the dataset. Field names and the
 * row count come back empty while the dataset is not active. sourcesFor puts each adapter it
 * creates into the caller's keep vector, so the pointers in the returned set stay valid only while
 * keep lives.
 */
#include "datasetsource.h"

#include "reportapi.h"

#include "data/dataset.h"

namespace rpt {

QStringList DatasetSource::fieldNames() const { return m_ds->active() ? m_ds->fieldNames() : QStringList(); }

int DatasetSource::rowCount() const { return m_ds->active() ? m_ds->recordCount() : 0; }

QVariant DatasetSource::value(int row, int field) const { return m_ds->value(row, field); }

QString DatasetSource::displayText(int row, int field) const { return m_ds->displayText(row, field); }

FieldKind DatasetSource::fieldKind(int field) const
{
    // Maps the dataset's field types onto the report's five kinds. An Unknown type breaks out of
    // the switch and falls back to the base class, which looks at the field's first non-null
    // value.
    switch (m_ds->field(field).type) {
    case sl::FieldType::String:
    case sl::FieldType::Memo: return FieldKind::Text;
    case sl::FieldType::Float:
    case sl::FieldType::Integer:
    case sl::FieldType::Currency: return FieldKind::Number;
    case sl::FieldType::Boolean: return FieldKind::Boolean;
    case sl::FieldType::DateTime: return FieldKind::Date;
    case sl::FieldType::Blob: return FieldKind::Binary;
    case sl::FieldType::Unknown: break;
    }
    return DataSource::fieldKind(field);
}

// A negative record number is read as row 0, so bands printing the current row always get a row
// index that is not negative.
int DatasetSource::currentRow() const { return qMax(0, m_ds->recNo()); }

int DatasetSource::fieldIndex(const QString &name) const { return m_ds->fieldIndex(name); }

QString DatasetSource::tableName() const { return m_ds->baseTable(); }

SourceSet sourcesFor(const QList<Binding> &bindings, std::vector<std::unique_ptr<DataSource>> &keep)
{
    SourceSet set;
    for (const Binding &b : bindings) {
        // A binding without a dataset brings its own rows, and they go into the set as they are.
        if (!b.dataset) {
            set.append({b.name, b.rows});
            continue;
        }
        // The vector owns the new adapter; the set keeps only the raw pointer taken from
        // keep.back().
        keep.push_back(std::make_unique<DatasetSource>(b.dataset));
        set.append({b.name, keep.back().get()});
    }
    return set;
}

} // namespace rpt
