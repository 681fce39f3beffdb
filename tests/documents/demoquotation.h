#pragma once
// A quotation of a demo customer with lines of demo samples, as a clerk
// would fill one from codes: for the screenshot tool and the benchmarks.
#include "data/database.h"
#include "demodocument.h"
#include "documents/quotations.h"

namespace sl::test {

inline QString makeDemoQuotation(Database &db, const QString &customer, int lines, int firstSample = 0)
{
    using namespace sl::documents;
    const QString no = createQuotation(db, QDate::currentDate());
    const auto c = findCustomer(db, customer);
    QuotationHeader h;
    fillDemoHeader(h, *c);
    h.trademeans = QStringLiteral("FOB");
    h.bgport = QStringLiteral("SHANTOU");
    h.remark = QStringLiteral("样品确认后安排大货。Mass production after sample approval.");
    saveQuotationHeader(db, no, h);
    setQuotationCustomer(db, no, *c);
    fillDemoLines(db, QStringLiteral("bjdetail"), DocumentKind::Quotation, no, lines, firstSample);
    recomputeQuotation(db, no);
    return no;
}

} // namespace sl::test
