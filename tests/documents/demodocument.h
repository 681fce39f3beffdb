#pragma once
// What a demo quotation and a demo shipment share: the header fields a clerk
// fills the same on both, and the lines filled from the demo samples as a
// clerk fills them by typing codes. For demoquotation.h and demoshipment.h.
#include "data/database.h"
#include "documents/linefill.h"
#include "documents/quotations.h"

#include <functional>

namespace sl::test {

// Customer `c`, today, US dollars at 6.83 and the salesman.
template <class Header>
void fillDemoHeader(Header &h, const documents::Customer &c)
{
    h.custintno = c.intno;
    h.custname = c.name;
    h.persondeal = c.persondeal;
    h.billdate = QDate::currentDate();
    h.hbzl = QStringLiteral("USD");
    h.hbhl = 6.83;
    h.employee = QStringLiteral("刘洋");
}

// Fills `lines` lines of document `no` in line table `table` (the first is
// the blank line the new document has) with the samples from `firstSample`
// on, in entry order, wrapping round; `more` adds what line i carries
// beyond the sample's values. One transaction.
inline void fillDemoLines(Database &db, const QString &table, documents::DocumentKind kind, const QString &no, int lines,
                          int firstSample, const std::function<void(int, Params &)> &more = {})
{
    const ResultSet samples = db.query(QStringLiteral("SELECT gsbh from product order by intno"));
    const QString first =
        db.scalar(QStringLiteral("select intno from %1 where mainintno=:p1").arg(table), {{"p1", no}}).toString();
    Transaction tx(db);
    for (int i = 0; i < lines; ++i) {
        const QString line = i == 0 ? first : documents::addBlankLine(db, table, no);
        Params p = *documents::sampleLineValues(db, samples.rows[(firstSample + i) % samples.rows.size()].value(0).toString(),
                                                kind);
        if (more) more(i, p);
        QStringList sets;
        for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
        p.insert(QStringLiteral("k"), line);
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE intno=:k").arg(table, sets.join(',')), p);
    }
    tx.commit();
}

} // namespace sl::test
