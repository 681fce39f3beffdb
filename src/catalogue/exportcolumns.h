#pragma once
// The workbook of marked samples: the columns it may hold with their
// captions, which of them an operator may export, the query built from the
// ticked columns (column names only ever come from the fixed list, whatever
// the table `export` holds), and the sheet itself: a bordered heading row
// of captions, one bordered row per sample, text columns as text cells,
// numbers as numbers.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace rpt {
class DataSource;
}

namespace sl {

enum class ExportRight {
    Anyone,
    Trading,      // supplier columns and the selling price: operator number "9.."
    FactoryPrice  // only where the catalogue shows the factory price
};

struct ExportColumn {
    const char *field;   // as the sample query names it
    const char *caption; // the heading
    bool text;           // always a text cell (codes, phone numbers, barcodes)
    ExportRight right;
};

// The offered columns in the order of the sample query.
const QVector<ExportColumn> &exportColumns();

// The picture column: not a field of the query but each sample's picture,
// placed after the company code. It is offered after the columns above, to
// everyone, and is ticked when the list is built.
inline constexpr const char *kPhotoField = "photo";
inline constexpr const char *kPhotoCaption = "图片/PHOTO";
bool isPhotoField(const QString &field);
// The entry of a field (case-insensitive, trimmed); nullptr when the field
// is not one of them.
const ExportColumn *exportColumn(const QString &field);

// The fields this operator may export, in list order.
QStringList allowedExportFields(bool tradingRight, bool factoryPriceShown);

// "SELECT gsbh,<ticked...> from product a,provider b where a.pvintno=b.intno
// and szbj=true order by sptime": the company code first and once; each
// ticked name that is in `allowed` once, in the order given, spelled as the
// fixed list spells it; any other name is dropped. A ticked picture column
// adds the category number "a.splbh" last (the picture file is named by it).
QString exportQuery(const QStringList &ticked, const QStringList &allowed);

// Heading widths and height of the sheet.
constexpr double kExportHeadingHeight = 28;
// The width of a column ("spmc" 18, "units" 4, "movetel" 12), 0 = default.
double exportColumnWidth(const QString &field);

// Writes the rows of `data` to a new workbook at `path` (through a temporary
// name beside it: a failed write leaves no file and keeps an older one).
// Headings are the captions of the fixed list (a field not in it keeps its
// name). False with a reason in *error when the file cannot be written.
// With `pictureFile` (the picture file of a row), the column "图片/PHOTO"
// follows the company code, and the category number the query brought for
// it stays out of the sheet; *missingPictures counts the rows whose picture
// is missing or damaged (their cell stays empty).
using PictureFile = std::function<QString(const rpt::DataSource &rows, int row)>;
bool writeSampleWorkbook(const QString &path, const rpt::DataSource &data, QString *error = nullptr,
                         const PictureFile &pictureFile = {}, int *missingPictures = nullptr);

// The name the workbook is saved under: trimmed, ".xlsx" added unless the
// name ends in it (any case).
QString workbookFileName(const QString &chosen);

} // namespace sl
