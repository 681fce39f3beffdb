/*
 * A Qt table model that shows one Dataset to a grid view. Rows come from the dataset's recordCount
 * (none while it is inactive), and columns come either from the GridColumn list or from every
 * field in field order. The dataset's rowsReset signal resets the whole model, and its rowChanged
 * signal repaints one row. Cell text is read through the dataset's per-row displayText and value
 * accessors. An edit moves the dataset's cursor to the edited row and then hands the typed text to
 * Dataset::setText.
 */
#include "datasetmodel.h"

#include "errors.h"

#include <QBrush>

namespace sl {

DatasetModel::DatasetModel(Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // rowsReset covers open, close, refresh, append and delete, so the row count may have changed
    // and the whole model is rebuilt.
    connect(ds, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // A row index outside the current row count is ignored rather than reported to the view.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // An inactive dataset shows as zero rows, even if it still holds rows.
    return parent.isValid() || !m_ds->active() ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid()) return 0;
    // With no column list, column i is field i.
    return m_columns.isEmpty() ? m_ds->fieldCount() : m_columns.size();
}

int DatasetModel::fieldOf(int column) const
{
    if (m_columns.isEmpty()) return column;
    // The column's field name is looked up by name, so a configured column whose field the query
    // lacks yields a negative index, and data() then returns nothing for it.
    return m_ds->fieldIndex(m_columns.value(column).field);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const int f = fieldOf(index.column());
    if (f < 0) return {};
    switch (role) {
    case Qt::DisplayRole: return m_ds->displayText(index.row(), f);
    // The whole text, for a cell too narrow to show it (the grid decides).
    case Qt::ToolTipRole: {
        const QString text = m_ds->displayText(index.row(), f);
        // Blank or all-space text gives no tooltip.
        return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::EditRole: {
        const QVariant v = m_ds->value(index.row(), f);
        // A null value opens the editor empty instead of showing its formatted display text.
        return v.isNull() ? QString() : m_ds->displayText(index.row(), f);
    }
    case Qt::TextAlignmentRole: {
        const FieldType t = m_ds->field(f).type;
        // Numeric and currency fields are right-aligned; every other type is left-aligned.
        if (t == FieldType::Float || t == FieldType::Integer || t == FieldType::Currency)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // Without a colour function, or when it returns an invalid colour, the view's default text
        // colour is used.
        if (m_rowColor) {
            const QColor c = m_rowColor(index.row());
            if (c.isValid()) return QBrush(c);
        }
        return {};
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1.
    if (o == Qt::Vertical) return section + 1;
    if (!m_columns.isEmpty()) return m_columns.value(section).title;
    return section < m_ds->fieldCount() ? m_ds->field(section).name : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable) f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid()) return false;
    const int f = fieldOf(index.column());
    if (f < 0) return false;
    // setText works on the dataset's current row, so the cursor has to be moved to the edited row
    // first.
    m_ds->moveTo(index.row());
    // Entry rules apply; a conversion error propagates to the error report
    // and the field keeps its old value.
    m_ds->setText(m_ds->field(f).name, value.toString());
    // A bad value does not return false: setText throws instead.
    return true;
}

} // namespace sl
