#pragma once
// The workbook export of a document's lines: the columns of its export query
// with each line's sample picture after the first column, and without the
// factory price for an operator who may not see it.
#include "report/reportapi.h"

namespace sl {

// The export query with the picture's category number added (the picture
// file is named by company code and category number).
QString pictureExportQuery(const QString &query);

// The options of a document export: the picture file of each line from the
// local picture folder (fetched from the host folder when only it has it);
// the category number and, for an operator without the trading right, the
// factory price "dj_j" kept out of the sheet.
rpt::ExportOptions documentExportOptions(bool tradingRight);

// The whole export of document `number` (see rpt::exportToWorkbook()).
QString exportDocumentWorkbook(const QString &query, const QString &number, const QVector<rpt::Caption> &captions,
                               QWidget *parent = nullptr);

} // namespace sl
