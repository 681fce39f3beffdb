#pragma once
// Painting a laid-out document: on screen, on a printer, into PDF and picture
// files. Files are written under a temporary name in the target folder and
// renamed at the end, so a failure never leaves a broken file behind.
#include "document.h"

#include <QImage>
#include <QPointF>
#include <QStringList>

class QPainter;
class QPrinter;

namespace rpt {

// Paints one page with its top-left corner at `origin` (device pixels),
// `pxPerMm` device pixels to the millimetre.
void paintPage(QPainter &painter, const Page &page, double pxPerMm, const QPointF &origin = {});
// One page as a picture at `dpi`, on white.
QImage renderPage(const Document &doc, int page, double dpi);

bool exportPdf(const Document &doc, const QString &path, QString *error = nullptr);
// One picture per page; the format follows the suffix (png, jpg, bmp).
// Returns the files written (see pageFileName), empty on failure.
QStringList exportImages(const Document &doc, const QString &path, double dpi = 150, QString *error = nullptr);
// "name.png" for a one-page document; "name_1.png", "name_2.png" ... otherwise.
QString pageFileName(const QString &path, int page, int pageCount);

// Prints the printer's page range (all pages when it has none).
bool printDocument(const Document &doc, QPrinter *printer);
// The printer set to the document's paper size and orientation.
void setupPrinter(QPrinter *printer, const Document &doc);

} // namespace rpt
