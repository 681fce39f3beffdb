#pragma once
// Web pages: one page per file, linked with "第一页", "上一页", "下一页",
// "最后页". Texts stay text (positioned in millimetres); frames, lines and
// barcodes are SVG; pictures are JPEG files in a folder beside the pages.
#include "document.h"

#include <QStringList>

namespace rpt {

// Writes `path` (the first page) and name_2.html ... for the others; returns
// the page files, empty on failure.
QStringList exportHtml(const Document &doc, const QString &path, QString *error = nullptr);

} // namespace rpt
