#pragma once
// Reads the cells of one named sheet of a workbook (.xlsx) that came back
// from outside: the workbook's sheet list, the sheet itself and its shared
// strings, and nothing else of the file. The file is handled as hostile:
// it must be a plain zip of a few small parts (no encrypted entries, no
// part larger than the limit, no part that unpacks to far more than it
// packs), and the sheet must be the one asked for. Anything else is refused
// with a message for the user.
#include <QHash>
#include <QString>
#include <QVariant>

namespace rpt {

struct SheetLimits {
    qint64 largestPart = 32 * 1024 * 1024; // unpacked bytes of any part read
    int mostEntries = 2000;                // entries of the zip
    double highestRatio = 200;             // unpacked : packed, for parts over 1 MB
};

struct SheetCells {
    // Cell values by (row, column), both from 0: text as QString, numbers as
    // double, TRUE/FALSE as bool. Empty cells are not there.
    QHash<QPair<int, int>, QVariant> cells;
    int rows = 0;    // one past the last row holding a value
    QString error;   // set when the file was refused; then cells is empty

    QVariant value(int row, int column) const { return cells.value({row, column}); }
    QString text(int row, int column) const;
};

SheetCells readSheet(const QString &path, const QString &sheetName, const SheetLimits &limits = {});

// "A1" -> (0, 0), "AB12" -> (11, 27); false for anything else.
bool cellPosition(const QString &ref, int *row, int *column);

} // namespace rpt
