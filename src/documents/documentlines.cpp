/*
 * Reads and writes the lines of a document and keeps its header in step. Table names are checked
 * against a fixed list before they enter SQL text. A blank line is numbered and inserted in one
 * transaction, and blank lines are deleted by filter. recomputeLines recomputes a quotation's or
 * shipment's lines at the configured price precision, then rewrites the changed rows and the
 * header totals together.
 */
#include "documentlines.h"

#include "data/errors.h"
#include "data/formats.h"
#include "documentrows.h"

#include <vector>

namespace sl::documents {

void checkLineTable(const QString &table)
{
    static const QStringList lineTables = {QStringLiteral("bjdetail"), QStringLiteral("plandetail"),
                                           QStringLiteral("outdetail")};
    // A table outside the three names throws before any SQL is built.
    if (!lineTables.contains(table)) throw Error(QStringLiteral("无效的明细表：%1").arg(table));
}

int priceDecimals(Database &db)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT priceformat from config"));
    // With no config row or a blank format, prices keep the precision they were stored with.
    if (rs.rows.isEmpty()) return kPricesAsStored;
    const QString format = rs.rows[0].value(0).toString().trimmed();
    return format.isEmpty() ? kPricesAsStored : decimalsOf(format);
}

HeaderTotals recomputeLines(Database &db, const QString &lineTable, const QString &intno, LineRule rule)
{
    const QString quotationLines = QStringLiteral("bjdetail");
    // Narrower than checkLineTable: plandetail is refused here, since only bjdetail and outdetail
    // map to a header table below.
    if (lineTable != quotationLines && lineTable != QLatin1String("outdetail"))
        throw Error(QStringLiteral("无效的明细表：%1").arg(lineTable));
    const QString headerTable = lineTable == quotationLines ? QStringLiteral("bjlist") : QStringLiteral("outlist");
    // The row updates and the header write commit together; an exception before commit leaves
    // commit unreached.
    Transaction tx(db);
    const ResultSet rs = db.query(QStringLiteral("SELECT intno,spmc,spds,pvid,ss,sl_s,sl,sptj,spmz,spzz,dj_j,dj,amount,l,w,h "
                                                 "from %1 where mainintno=:p1 order by intno").arg(lineTable),
                                  {{QStringLiteral("p1"), intno}});
    std::vector<DocumentLine> lines;
    lines.reserve(size_t(rs.rows.size()));
    // lines[i] comes from result row i, ordered by intno, so the same index later finds that row's
    // intno for the UPDATE.
    for (int i = 0; i < rs.rows.size(); ++i) lines.push_back(documentLine(Row(rs, i)));
    const RecomputedDocument doc = recomputeDocument(lines, rule, priceDecimals(db));
    const QString update =
        QStringLiteral("UPDATE %1 SET sl=:sl, amount=:amount, sptj=:sptj, dj=:dj, dj_j=:dj_j WHERE intno=:k").arg(lineTable);
    // Pairs each stored line with the recomputed line at the same index. A row is rewritten only
    // when sl, amount, sptj, dj or dj_j compares unequal, so a line whose five figures come back
    // equal costs no UPDATE.
    for (int i = 0; i < rs.rows.size(); ++i) {
        const DocumentLine &before = lines[size_t(i)];
        const DocumentLine &after = doc.lines[size_t(i)];
        if (before.sl == after.sl && before.amount == after.amount && before.sptj == after.sptj &&
            before.dj == after.dj && before.dj_j == after.dj_j)
            continue;
        db.exec(update, {{QStringLiteral("sl"), after.sl}, {QStringLiteral("amount"), after.amount},
                         {QStringLiteral("sptj"), after.sptj}, {QStringLiteral("dj"), after.dj},
                         {QStringLiteral("dj_j"), after.dj_j}, {QStringLiteral("k"), Row(rs, i).value(QStringLiteral("intno"))}});
    }
    const HeaderTotals &t = doc.totals;
    // The header totals are written even when no line changed.
    writeHeaderTotals(db, headerTable, intno, t);
    tx.commit();
    return t;
}

void insertDocumentRow(Database &db, const QString &table, const Params &values)
{
    insertRow(db, table, fittedAll(table, values));
}

QString addBlankLine(Database &db, const QString &lineTable, const QString &mainintno)
{
    checkLineTable(lineTable);
    Transaction tx(db);
    // A fresh LineNumbers draws the table's largest number plus one inside this transaction, so
    // the insert follows the draw directly.
    const QString number = LineNumbers(db, lineTable).next();
    insertRow(db, lineTable, {{QStringLiteral("intno"), number}, {QStringLiteral("mainintno"), mainintno}});
    tx.commit();
    return number;
}

int removeBlankLines(Database &db, const QString &lineTable, const QString &mainintno, BlankLines which)
{
    checkLineTable(lineTable);
    const QString blank = which == BlankLines::WithoutName ? QStringLiteral("spmc=''")
                                                           : QStringLiteral("spmc='' or intno=''");
    // The mainintno condition keeps other documents' blank lines; exec's result is returned as the
    // count deleted.
    return db.exec(QStringLiteral("delete from %1 WHERE (mainintno=:p1) and (%2)").arg(lineTable, blank),
                   {{QStringLiteral("p1"), mainintno}});
}

} // namespace sl::documents
