#pragma once
// A report as a plain table of its data, for a workbook that is read by
// formulas and filters rather than printed: one column per field that the
// data band prints, one row per record of the data band's source.
//
// A column's heading is the column header's text above the field (when the
// field is alone under it), else the field's caption (fieldCaption()), else
// the field's name. A text that prints only fields ("[tel]\n[tel2]") gives
// one column per field; any other text ("类别：[splb]") gives one column of
// the printed text. Fields keep their values: numbers stay numbers.
#include "datasource.h"
#include "layout.h"
#include "reporttemplate.h"
#include "workbook.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace rpt {

struct DataTable {
    QStringList headings;
    QVector<FieldKind> kinds;       // per column
    QVector<QVariantList> rows;
    // The column of the band's picture (its file or bytes), -1 when the band
    // prints none from a field or file.
    int pictureColumn = -1;

    bool isEmpty() const { return headings.isEmpty(); }
};

// Empty when the template has no data band or its source is not bound.
DataTable reportTable(const Template &tmpl, const SourceSet &sources, const LayoutOptions &options = {});

// Writes the table as a workbook (see writeTableWorkbook()); pictures at the
// size and quality of workbookPictureSettings().
bool writeDataTable(const DataTable &table, const QString &path, QString *error = nullptr,
                    TableResult *result = nullptr);

} // namespace rpt
