#pragma once
// The customer's history (cproduct): the terms a customer was quoted or
// shipped for each sample, written when a quotation or a shipment is posted.
#include "data/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace sl::documents {

// What a quotation's posting adds to the history rows it writes.
struct QuotedTerms {
    QString hbzl;   // currency
    double hbhl = 1; // rate
    QDate billdate; // the quotation's date
};
// Every line of document `intno` of `lineTable` (bjdetail or outdetail)
// that names a sample writes its terms into customer `custintno`'s history:
// the customer's row of that sample, appended when there is none. A
// quotation (with `quoted`) writes the quoted terms with the unit, the
// counting unit, the product size of the line, currency, rate and date; a
// shipment the shipped terms and the product size the catalogue has. Runs
// inside the caller's transaction.
void recordCustomerHistory(Database &db, const QString &lineTable, const QString &intno, const QString &custintno,
                           const std::optional<QuotedTerms> &quoted);

} // namespace sl::documents
