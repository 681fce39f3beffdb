#pragma once
// A quotation of a demo customer with lines of demo samples, as a clerk
// would fill one from codes: for the screenshot tool and the benchmarks.
#include "data/database.h"
#include "documents/linefill.h"
#include "documents/quotations.h"

namespace sl::test {

inline QString makeDemoQuotation(Database &db, const QString &customer, int lines, int firstSample = 0)
{
    using namespace sl::documents;
    const QString no = createQuotation(db, QDate::currentDate());
    const auto c = findCustomer(db, customer);
    QuotationHeader h;
    h.custintno = c->intno;
    h.custname = c->name;
    h.persondeal = c->persondeal;
    h.billdate = QDate::currentDate();
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 6.83;
    h.trademeans = QStringLiteral("FOB");
    h.bgport = QStringLiteral("SHANTOU");
    h.employee = QStringLiteral("刘洋");
    h.remark = QStringLiteral("样品确认后安排大货。Mass production after sample approval.");
    saveQuotationHeader(db, no, h);
    setQuotationCustomer(db, no, *c);
    const ResultSet samples = db.query(QStringLiteral("SELECT gsbh from product order by intno"));
    const QString first = db.scalar(QStringLiteral("select intno from bjdetail where mainintno=:p1"), {{"p1", no}}).toString();
    Transaction tx(db);
    for (int i = 0; i < lines; ++i) {
        const QString line = i == 0 ? first : addBlankLine(db, QStringLiteral("bjdetail"), no);
        Params p = *sampleLineValues(db, samples.rows[(firstSample + i) % samples.rows.size()].value(0).toString(),
                                     DocumentKind::Quotation);
        QStringList sets;
        for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
        p.insert(QStringLiteral("k"), line);
        db.exec(QStringLiteral("UPDATE bjdetail SET %1 WHERE intno=:k").arg(sets.join(',')), p);
    }
    tx.commit();
    recomputeQuotation(db, no);
    return no;
}

} // namespace sl::test
