#include "linecopies.h"

#include "documentlines.h"
#include "documentrows.h"
#include "linemodel.h"

namespace sl::documents {

namespace {

// What a copied line takes from the line it copies, by kind of copy. The
// counting unit spds and the category splbh travel with every copy: without
// spds a dozen line would count pieces (its amount a twelfth), without splbh
// the printed picture would not be found.
const QStringList kQuotationLineColumns = {
    QStringLiteral("spintno"), QStringLiteral("pvid"),    QStringLiteral("gsbh"),   QStringLiteral("sphh"),
    QStringLiteral("spmc"),    QStringLiteral("spmc1"),   QStringLiteral("units"),  QStringLiteral("spbzxh"),
    QStringLiteral("spbzxh1"), QStringLiteral("l"),       QStringLiteral("w"),      QStringLiteral("h"),
    QStringLiteral("l1"),      QStringLiteral("w1"),      QStringLiteral("h1"),     QStringLiteral("sl_s"),
    QStringLiteral("spds"),    QStringLiteral("spnh"),    QStringLiteral("spmz"),   QStringLiteral("spzz"),
    QStringLiteral("sptj"),    QStringLiteral("dj_j"),    QStringLiteral("dj"),     QStringLiteral("splbh")};
// Order lines have no product size.
QStringList withoutProductSize(QStringList columns)
{
    for (const char *c : {"l1", "w1", "h1"}) columns.removeAll(QLatin1String(c));
    return columns;
}
const QStringList kOrderLineColumns = withoutProductSize(kQuotationLineColumns);

// The lines of a document that copies take, in their order; carried-forward
// lines stay behind.
ResultSet copiedLines(Database &db, const QString &intno, const QString &lineTable)
{
    return db.query(QStringLiteral("SELECT * from %1 where (").arg(lineTable) + kSkipCarriedForwardSql +
                        QStringLiteral(") and (mainintno=:p1) order by intno"),
                    {{QStringLiteral("p1"), intno}});
}

Params lineValues(const Row &line, const QStringList &columns)
{
    Params p;
    for (const QString &c : columns) p.insert(c, line.value(c));
    p.insert(QStringLiteral("ss"), 1.0);
    return p;
}

void appendLines(Database &db, const QString &table, const QString &mainintno, const ResultSet &lines,
                 const QStringList &columns)
{
    LineNumbers numbers(db, table);
    for (int r = 0; r < lines.rows.size(); ++r) {
        Params p = lineValues(Row(lines, r), columns);
        p.insert(QStringLiteral("intno"), numbers.next());
        p.insert(QStringLiteral("mainintno"), mainintno);
        insertRow(db, table, p);
    }
}

} // namespace

QString paddedNumber(const QString &typed, int width)
{
    return typed.trimmed().rightJustified(width, QLatin1Char('0')).right(width);
}

const QStringList &copiedColumns(const QString &lineTable)
{
    return lineTable == QLatin1String("bjdetail") ? kQuotationLineColumns : kOrderLineColumns;
}

std::optional<QString> copyLinesByNumber(Database &db, const QString &lineTable, const QString &intno,
                                         const QString &typed)
{
    return copyLinesByNumberFrom(db, lineTable, lineTable, intno, typed, kNoSuchHistoryNumber);
}

std::optional<QString> copyLinesByNumberFrom(Database &db, const QString &sourceTable, const QString &lineTable,
                                             const QString &intno, const QString &typed, const QString &notFound)
{
    checkLineTable(sourceTable);
    checkLineTable(lineTable);
    Transaction tx(db);
    const ResultSet last = db.query(QStringLiteral("SELECT TOP 1 intno, spmc from %1 where mainintno=:p1 order by intno desc")
                                        .arg(lineTable),
                                    {{QStringLiteral("p1"), intno}});
    if (last.rows.isEmpty() || isCarriedForward(last.rows[0].value(1).toString())) return kNoLineToFill;
    const QString number = paddedNumber(typed, 10);
    const ResultSet lines = copiedLines(db, number, sourceTable);
    if (lines.rows.isEmpty() || Row(lines, 0).text(QStringLiteral("mainintno")) != number) return notFound;

    // The first line fills the document's last line.
    const QStringList &columns = copiedColumns(lineTable);
    Params first = lineValues(Row(lines, 0), columns);
    // The shipment line taken over no longer delivers the order line it may
    // have come from.
    if (lineTable == QLatin1String("outdetail")) first.insert(QStringLiteral("planintno"), QString());
    QStringList sets;
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    first.insert(QStringLiteral("k"), last.rows[0].value(0));
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE intno=:k").arg(lineTable, sets.join(',')), first);
    ResultSet rest = lines;
    rest.rows.removeFirst();
    appendLines(db, lineTable, intno, rest, columns);
    tx.commit();
    return std::nullopt;
}

void appendLineCopies(Database &db, const QString &lineTable, const QString &from, const QString &to)
{
    appendLineCopiesFrom(db, lineTable, from, lineTable, to);
}

void appendLineCopiesFrom(Database &db, const QString &sourceTable, const QString &from, const QString &lineTable,
                          const QString &to)
{
    checkLineTable(sourceTable);
    checkLineTable(lineTable);
    appendLines(db, lineTable, to, copiedLines(db, from, sourceTable), copiedColumns(lineTable));
}

} // namespace sl::documents
