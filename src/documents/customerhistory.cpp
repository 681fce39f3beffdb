#include "customerhistory.h"

#include "documentlines.h"
#include "documentrows.h"
#include "linecopies.h"

#include <QHash>

namespace sl::documents {

namespace {

// What a posted quotation line records in the customer's history: what a
// quotation line copies.
const QStringList &quotedHistoryColumns()
{
    return copiedColumns(QStringLiteral("bjdetail"));
}

// What a posted shipment line records in the customer's history: the
// shipped terms without the unit and the counting unit (the history keeps
// those as quoted).
const QStringList kShipmentHistoryColumns = {
    QStringLiteral("spintno"), QStringLiteral("gsbh"),    QStringLiteral("pvid"),  QStringLiteral("sphh"),
    QStringLiteral("spmc"),    QStringLiteral("spmc1"),   QStringLiteral("spbzxh"), QStringLiteral("spbzxh1"),
    QStringLiteral("l"),       QStringLiteral("w"),       QStringLiteral("h"),     QStringLiteral("sl_s"),
    QStringLiteral("spnh"),    QStringLiteral("dj"),      QStringLiteral("dj_j"),  QStringLiteral("spmz"),
    QStringLiteral("spzz"),    QStringLiteral("sptj"),    QStringLiteral("splbh")};

} // namespace

void recordCustomerHistory(Database &db, const QString &lineTable, const QString &intno, const QString &custintno,
                           const std::optional<QuotedTerms> &quoted)
{
    checkLineTable(lineTable);
    const bool shipment = lineTable == QLatin1String("outdetail");
    const QStringList &columns = shipment ? kShipmentHistoryColumns : quotedHistoryColumns();
    // The customer's history rows by sample: the first one of each.
    QHash<QString, QString> rowOf;
    const ResultSet history = db.query(QStringLiteral("SELECT intno1, spintno from cproduct where intno=:p1 order by intno1"),
                                       {{QStringLiteral("p1"), custintno}});
    for (const auto &r : history.rows)
        if (!rowOf.contains(r.value(1).toString())) rowOf.insert(r.value(1).toString(), r.value(0).toString());

    const ResultSet lines = db.query(QStringLiteral("SELECT * from %1 where mainintno=:p1 order by intno").arg(lineTable),
                                     {{QStringLiteral("p1"), intno}});
    LineNumbers numbers(db, QStringLiteral("cproduct"), QStringLiteral("intno1"));
    QStringList sets;
    for (const QString &c : columns) sets << c + QStringLiteral("=:") + c;
    if (quoted) sets << QStringLiteral("hbzl=:hbzl") << QStringLiteral("sprate=:sprate") << QStringLiteral("spdate=:spdate");
    const QString update = QStringLiteral("UPDATE cproduct SET %1 WHERE intno1=:k").arg(sets.join(','));
    const QString sizedUpdate =
        QStringLiteral("UPDATE cproduct SET %1,l1=:l1,w1=:w1,h1=:h1 WHERE intno1=:k").arg(sets.join(','));
    for (int i = 0; i < lines.rows.size(); ++i) {
        const Row line(lines, i);
        const QString sample = line.text(QStringLiteral("spintno"));
        if (sample.isEmpty()) continue;
        Params p;
        for (const QString &c : columns) p.insert(c, fitted(QStringLiteral("cproduct"), c, line.value(c)));
        if (quoted) {
            p.insert(QStringLiteral("hbzl"), quoted->hbzl);
            p.insert(QStringLiteral("sprate"), quoted->hbhl);
            // 报价日期 of the history: the date of the quotation that set the terms.
            p.insert(QStringLiteral("spdate"), storedDate(quoted->billdate));
        }
        bool sized = false;
        if (shipment) {
            // A shipped sample takes the product size the catalogue has now.
            const ResultSet product = db.query(QStringLiteral("SELECT l1,w1,h1 from product where intno=:p1"),
                                               {{QStringLiteral("p1"), sample}});
            if (!product.rows.isEmpty()) {
                sized = true;
                p.insert(QStringLiteral("l1"), product.rows[0].value(0));
                p.insert(QStringLiteral("w1"), product.rows[0].value(1));
                p.insert(QStringLiteral("h1"), product.rows[0].value(2));
            }
        }
        const auto found = rowOf.constFind(sample);
        if (found == rowOf.constEnd()) {
            const QString code = numbers.next();
            p.insert(QStringLiteral("intno1"), code);
            p.insert(QStringLiteral("intno"), custintno);
            insertRow(db, QStringLiteral("cproduct"), p);
            rowOf.insert(sample, code);
        } else {
            p.insert(QStringLiteral("k"), *found);
            db.exec(sized ? sizedUpdate : update, p);
        }
    }
}

} // namespace sl::documents
