#pragma once
// The lines of any document (quotation lines bjdetail, order lines
// plandetail, shipment lines outdetail): a blank line appended before it is
// filled, the blank lines cleaned up, the lines recomputed into their
// header's totals, and a row written with its texts cut to the columns.
#include "data/database.h"
#include "linemodel.h"

#include <QString>

namespace sl::documents {

// Line table names go into SQL text: anything but the three line tables is
// refused with an error.
void checkLineTable(const QString &table);

// The decimals of the price format the settings hold: the precision a price
// in a line is kept at. kPricesAsStored when the settings have no format.
int priceDecimals(Database &db);

// Recomputes every line of quotation or shipment `intno` of `lineTable`
// (bjdetail or outdetail) by `rule`, prices kept at the price format's
// precision, and writes the totals into its header (bjlist or outlist), in
// one transaction. Lines whose prices, quantity, amount and volume do not
// change are not rewritten.
HeaderTotals recomputeLines(Database &db, const QString &lineTable, const QString &intno, LineRule rule);
// Inserts a row; texts are cut to the width of their column.
void insertDocumentRow(Database &db, const QString &table, const Params &values);

// Appends a blank line to document `mainintno` of the line table
// `lineTable` (bjdetail, plandetail or outdetail): its number drawn and the
// line written together. Returns the line's number.
QString addBlankLine(Database &db, const QString &lineTable, const QString &mainintno);

// Blank lines: lines are appended before they are filled, so a document may
// hold lines without a product.
enum class BlankLines {
    WithoutName,          // posting: spmc=''
    WithoutNameOrNumber,  // closing the editor: spmc='' or intno=''
};
// Deletes the blank lines of one document (of the line table `lineTable`:
// bjdetail, plandetail or outdetail) and never those of another document
// someone may be filling. Returns how many went.
int removeBlankLines(Database &db, const QString &lineTable, const QString &mainintno, BlankLines which);

} // namespace sl::documents
