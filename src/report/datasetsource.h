#pragma once
// A program dataset as a report source: its rows, its display formats, its
// current row.
#include "datasource.h"

#include <memory>
#include <vector>

namespace sl {
class Dataset;
}

namespace rpt {

struct Binding;

class DatasetSource : public DataSource {
public:
    explicit DatasetSource(const sl::Dataset *dataset) : m_ds(dataset) {}

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    FieldKind fieldKind(int field) const override;
    int currentRow() const override;
    int fieldIndex(const QString &name) const override;
    QString tableName() const override;

private:
    const sl::Dataset *m_ds;
};

// Sources for bindings; `keep` owns the adapters.
SourceSet sourcesFor(const QList<Binding> &bindings, std::vector<std::unique_ptr<DataSource>> &keep);

} // namespace rpt
