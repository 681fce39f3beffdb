#pragma once
// Copies of document lines: the lines of one document appended to another
// (copying a quotation, an order or a shipment), and the lines of an older
// document taken in by its typed number. Carried-forward lines stay behind;
// every copy has one carton.
#include "data/database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sl::documents {

// A typed number as the boxes complete it: trimmed, left-padded with "0",
// its last `width` characters ("12" -> "000012" for a customer, ten digits
// for a document).
QString paddedNumber(const QString &typed, int width);

// What a line of `lineTable` takes from the line it copies: quotation lines
// the product size too, order and shipment lines not.
const QStringList &copiedColumns(const QString &lineTable);

// Refusals of lines taken in by a history number.
inline const QString kNoLineToFill = QStringLiteral("明细表中的没有记录,请先按新增！");
inline const QString kNoSuchHistoryNumber = QStringLiteral("查无该历史单号！");

// The lines of document `typed` (padded to ten digits) of a line table
// (bjdetail, plandetail or outdetail) into document `intno` of it: the
// first into its last line, each further one into a new line. Quotation
// lines take the product size, the others do not. Refused with a message
// when the document has no line, its last line is carried forward, or the
// number has no lines.
std::optional<QString> copyLinesByNumber(Database &db, const QString &lineTable, const QString &intno,
                                         const QString &typed);
// The same from another line table: the lines of document `typed` of
// `sourceTable` into document `intno` of `lineTable`, with the columns a
// line of `lineTable` takes; `notFound` is the refusal of a number without
// lines.
std::optional<QString> copyLinesByNumberFrom(Database &db, const QString &sourceTable, const QString &lineTable,
                                             const QString &intno, const QString &typed, const QString &notFound);
// Every line of document `from` of `lineTable` but the carried-forward ones
// appended to document `to` of the same table, one carton each, with the
// columns a copy takes (see copyLinesByNumber). Runs inside the caller's
// transaction.
void appendLineCopies(Database &db, const QString &lineTable, const QString &from, const QString &to);
// The same from document `from` of another line table `sourceTable`, with
// the columns a line of `lineTable` takes.
void appendLineCopiesFrom(Database &db, const QString &sourceTable, const QString &from, const QString &lineTable,
                          const QString &to);

} // namespace sl::documents
