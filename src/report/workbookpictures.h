#pragma once
// Pictures in workbook cells. A picture is decoded and scaled once, to the
// size it is shown at, and stored at that size as a JPEG of the chosen
// quality, so a sheet of five hundred photos stays small; it is anchored to
// the cell it sits in and moves and sizes with its row and column. Both
// workbook writers place their pictures through placePicture().
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>

struct lxw_worksheet;

namespace rpt {

// A picture made ready for a cell: encoded bytes and their size in pixels.
struct CellPicture {
    QByteArray bytes;
    QSize size;
    bool isNull() const { return bytes.isEmpty(); }
};

// Fits `source` (the bytes of a picture file) into `box` pixels keeping its
// aspect ratio, never enlarging it, and encodes the result as a JPEG of
// `quality` (1..100). A JPEG is decoded by libjpeg-turbo at the smallest
// eighth that still covers the box, then smoothly scaled to it; other
// formats go through QImage. Null when the bytes are not a readable picture.
CellPicture cellPicture(const QByteArray &source, const QSize &box, int quality);
CellPicture cellPicture(const QImage &image, const QSize &box, int quality);

// Places an encoded picture of `pixels` on the sheet with its top left
// corner `offset` pixels into cell (row, column), drawn at `shown` pixels
// (96 per inch), moving and sizing with the cells under it. False when the
// library refuses it. The bytes must stay alive until the workbook is closed.
bool placePicture(lxw_worksheet *ws, int row, int column, const QByteArray &bytes, const QSize &pixels,
                  const QSizeF &shown, const QPoint &offset);

// Excel's column width (characters of the default font) that is `pixels`
// wide, and the pixels a row of `points` height covers.
double columnWidthForPixels(int pixels);
int columnPixels(double width);
int rowPixels(double points);

// The picture column's cell: its height (a setting of this machine, 30 mm
// unless set) and the JPEG quality pictures are stored at (70 unless set).
struct PictureSettings {
    double heightMm = 30;
    int quality = 70;
};
// Read from the program folder's sltrades.ini, [workbook] pictureHeightMm
// and pictureQuality; values out of range (5..200 mm, 30..100) are ignored.
PictureSettings workbookPictureSettings();
void setWorkbookPictureSettings(const PictureSettings &settings);

// The message added to a finished export when some rows have no picture:
// "（N 个样品没有图片或图片已损坏，其单元格留空）", empty when none.
QString missingPicturesNote(int missing);

} // namespace rpt
