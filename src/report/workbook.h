#pragma once
// Spreadsheet files (.xlsx) through libxlsxwriter. Both writers create the
// workbook under a temporary name in the target folder and rename it at the
// end: a failed or cancelled export never leaves a broken file behind, and an
// existing file under the name stays until the new one is complete.
#include "datasource.h"
#include "document.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace rpt {

// Called now and then with (rows done, rows in all); returning false cancels.
using Progress = std::function<bool(int done, int total)>;

// A table: the heading row, then one row per record. Numbers are written as
// numbers, dates as dates, text as text (so "000123" keeps its zeros);
// columns are as wide as their content; the heading row is frozen and
// carries an auto-filter; no cell is merged.
bool writeTableWorkbook(const QString &path, const QStringList &headings, const DataSource &data,
                        const Progress &progress = {}, QString *error = nullptr);

// How a table sheet looks when a window asks for a fixed layout.
struct TableLayout {
    bool borders = false;        // thin borders round every cell, empty ones too
    double headingHeight = 0;    // heading row height in points; 0: as Excel does
    QVector<double> widths;      // per column; 0 or missing: as wide as the content
    QVector<bool> textColumns;   // per column: numbers written as text (codes, phones)
    bool freezeAndFilter = true; // the heading frozen, with an auto-filter
    // A column of pictures: its values are picture files (a path as text, or
    // the file's bytes), each placed scaled into its cell; every data row is
    // pictureHeightMm high and the column as wide as a 4:3 picture of that
    // height. A row without a readable picture leaves its cell empty.
    int pictureColumn = -1;
    double pictureHeightMm = 30;
    int pictureQuality = 70; // JPEG quality of the stored pictures
};
// What a written table holds beyond its cells.
struct TableResult {
    int pictures = 0;        // placed
    int picturesMissing = 0; // rows whose picture file is missing or damaged
};
bool writeTableWorkbook(const QString &path, const QStringList &headings, const DataSource &data,
                        const TableLayout &layout, const Progress &progress = {}, QString *error = nullptr,
                        TableResult *result = nullptr);

// A laid-out report: every text into the cell under its position (merged
// across the cells it covers), with its font, alignment, frame and fill;
// pictures and barcodes as bitmaps. All pages go one under the other on one
// sheet.
bool exportSheet(const Document &doc, const QString &path, QString *error = nullptr);

// Excel's column width for a text (Chinese characters count double).
double columnWidthFor(const QString &text);

} // namespace rpt
