#pragma once
// The one Qt model over a Dataset, used by every grid.
#include "dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

namespace sl {

struct GridColumn {
    QString field;
    QString title;
    int width = 0;   // pixels; 0 = default
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *ds, QObject *parent = nullptr);
    // Without columns every field is shown under its own name.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    Dataset *dataset() const { return m_ds; }
    // Editable columns write through Dataset::setText (entry rules apply).
    void setEditable(bool on) { m_editable = on; }
    // Per-row text colour (posted documents in blue, ...).
    void setRowColor(std::function<QColor(int row)> f) { m_rowColor = std::move(f); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    int fieldOf(int column) const;
    Dataset *m_ds;
    QVector<GridColumn> m_columns;
    bool m_editable = false;
    std::function<QColor(int)> m_rowColor;
};

} // namespace sl
