#pragma once
// Document numbers, order numbers, row codes and sample codes.
#include "database.h"

#include <QDate>
#include <QString>

namespace sl::numbering {

// Draws the next number of "bjlist", "planlist" or "outlist" inside a write
// transaction: yymm + 6-digit sequence; a new month restarts at yymm000001.
QString drawDocumentNumber(Database &db, const QString &table, const QDate &today = QDate::currentDate());
// Order number from a drawn document number: digits 5-6 become the day.
// Throws Error when the sequence passed 9999 (it would repeat a number).
QString orderNumber(const QString &drawn, const QDate &day);
// Draws a document number of "planlist" and forms the order number.
QString drawOrderNumber(Database &db, const QDate &today = QDate::currentDate());
// Gives a voided new order's number back: only when the stored next number
// is still the one drawn right after it. Returns whether it was given back.
bool giveBackOrderNumber(Database &db, const QString &orderNo);
// "update nextno set intno=:p1 " with yymm of date + "000001".
void resetSequence(Database &db, const QDate &date);

// Largest stored key + 1, zero-padded to width (10 or 6). Throws Error when
// the next code does not fit the width.
QString nextRowCode(Database &db, const QString &table, const QString &keyColumn, int width);

struct SampleCode {
    QString gsbh;   // prefix + 6-digit sequence
    QString spbs;   // 8-digit sequence text
};
// Sequence scheme of a new sample's company code.
SampleCode nextSampleCode(Database &db, const QString &prechar);
// Supplier scheme: prefix + supplier code + "-" + item number.
QString supplierSchemeCode(const QString &prechar, const QString &supplierCode, const QString &itemNo);

} // namespace sl::numbering
