#include "quotations.h"

#include "data/errors.h"
#include "data/numbering.h"
#include "documentrows.h"

#include <QHash>

namespace sl::documents {

namespace {

const QString kHeaders = QStringLiteral("bjlist");
const QString kLines = QStringLiteral("bjdetail");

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
// What a posted line records in the customer's history.
const QStringList kHistoryColumns = kQuotationLineColumns;

// The lines of a document that copies take, in their order; carried-forward
// lines stay behind.
ResultSet copiedLines(Database &db, const QString &intno, const QString &lineTable = kLines)
{
    return db.query(QStringLiteral("SELECT * from %1 where (").arg(lineTable) + kSkipCarriedForwardSql +
                        QStringLiteral(") and (mainintno=:p1) order by intno"),
                    {{QStringLiteral("p1"), intno}});
}

// What a copy within one line table takes: quotation lines the product size too.
const QStringList &copiedColumns(const QString &lineTable)
{
    return lineTable == kLines ? kQuotationLineColumns : kOrderLineColumns;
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

// Line table names go into SQL text: only the three line tables.
void checkLineTable(const QString &table)
{
    static const QStringList lineTables = {QStringLiteral("bjdetail"), QStringLiteral("plandetail"),
                                           QStringLiteral("outdetail")};
    if (!lineTables.contains(table)) throw Error(QStringLiteral("无效的明细表：%1").arg(table));
}

Params headerParams(const QuotationHeader &h)
{
    Params p = headerBoxParams(h);
    p.insert(QStringLiteral("trademeans"), h.trademeans);
    p.insert(QStringLiteral("bgport"), h.bgport);
    return p;
}

void writeHeader(Database &db, const QString &intno, const QuotationHeader &h)
{
    updateRow(db, kHeaders, intno, headerParams(h));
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
    const QStringList &columns = shipment ? kShipmentHistoryColumns : kHistoryColumns;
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

QString paddedNumber(const QString &typed, int width)
{
    return typed.trimmed().rightJustified(width, QLatin1Char('0')).right(width);
}

StoredQuotation readQuotation(Database &db, const QString &intno)
{
    StoredQuotation q;
    const ResultSet rs = db.query(QStringLiteral("SELECT * from bjlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    if (rs.rows.isEmpty()) return q;
    const Row r(rs, 0);
    q.exists = true;
    q.posted = r.value(QStringLiteral("pass")).toBool();
    readHeaderBoxes(r, q.header);
    q.header.trademeans = r.text(QStringLiteral("trademeans"));
    q.header.bgport = r.text(QStringLiteral("bgport"));
    q.totals = headerTotals(r);
    return q;
}

std::optional<Customer> findCustomer(Database &db, const QString &typed)
{
    const QString number = paddedNumber(typed, 6);
    const ResultSet rs = db.query(QStringLiteral("SELECT * from customer where intno=:p1"), {{QStringLiteral("p1"), number}});
    if (rs.rows.isEmpty()) return std::nullopt;
    const Row r(rs, 0);
    if (r.text(QStringLiteral("intno")) != number) return std::nullopt;
    Customer c;
    c.intno = number;
    c.name = r.text(QStringLiteral("name"));
    c.persondeal = r.text(QStringLiteral("persondeal"));
    c.tel = r.text(QStringLiteral("tel"));
    c.hbzl = r.text(QStringLiteral("hbzl"));
    c.sprate = r.number(QStringLiteral("sprate"));
    return c;
}

std::optional<double> findCurrencyRate(Database &db, const QString &name)
{
    const QString trimmed = name.trimmed();
    const ResultSet rs = db.query(QStringLiteral("SELECT * from hbzl WHERE (name=:p1)"), {{QStringLiteral("p1"), trimmed}});
    if (rs.rows.isEmpty()) return std::nullopt;
    const Row r(rs, 0);
    if (r.text(QStringLiteral("name")) != trimmed) return std::nullopt;
    return r.number(QStringLiteral("hbhl"));
}

QString createQuotation(Database &db, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    insertRow(db, kHeaders,
              {{QStringLiteral("intno"), number}, {QStringLiteral("pass"), false},
               {QStringLiteral("billdate"), storedDate(today)}});
    addBlankLine(db, kLines, number);
    tx.commit();
    return number;
}

void saveQuotationHeader(Database &db, const QString &intno, const QuotationHeader &header)
{
    writeHeader(db, intno, header);
}

void setQuotationCustomer(Database &db, const QString &intno, const Customer &customer)
{
    db.exec(QStringLiteral("UPDATE bjlist SET custintno=:c, tel=:t WHERE intno=:k"),
            {{QStringLiteral("c"), customer.intno}, {QStringLiteral("t"), customer.tel}, {QStringLiteral("k"), intno}});
}

HeaderTotals recomputeQuotation(Database &db, const QString &intno, const QuotationHeader *header)
{
    Transaction tx(db);
    if (header) writeHeader(db, intno, *header);
    const HeaderTotals t = recomputeLines(db, kLines, intno, LineRule::Quotation);
    tx.commit();
    return t;
}

HeaderTotals recomputeLines(Database &db, const QString &lineTable, const QString &intno, LineRule rule)
{
    if (lineTable != kLines && lineTable != QLatin1String("outdetail"))
        throw Error(QStringLiteral("无效的明细表：%1").arg(lineTable));
    const QString headerTable = lineTable == kLines ? kHeaders : QStringLiteral("outlist");
    Transaction tx(db);
    const ResultSet rs = db.query(QStringLiteral("SELECT intno,spmc,spds,pvid,ss,sl_s,sl,sptj,spmz,spzz,dj_j,dj,amount,l,w,h "
                                                 "from %1 where mainintno=:p1 order by intno").arg(lineTable),
                                  {{QStringLiteral("p1"), intno}});
    std::vector<DocumentLine> lines;
    lines.reserve(size_t(rs.rows.size()));
    for (int i = 0; i < rs.rows.size(); ++i) lines.push_back(documentLine(Row(rs, i)));
    const RecomputedDocument doc = recomputeDocument(lines, rule);
    const QString update = QStringLiteral("UPDATE %1 SET sl=:sl, amount=:amount, sptj=:sptj WHERE intno=:k").arg(lineTable);
    for (int i = 0; i < rs.rows.size(); ++i) {
        const DocumentLine &before = lines[size_t(i)];
        const DocumentLine &after = doc.lines[size_t(i)];
        if (before.sl == after.sl && before.amount == after.amount && before.sptj == after.sptj) continue;
        db.exec(update, {{QStringLiteral("sl"), after.sl}, {QStringLiteral("amount"), after.amount},
                         {QStringLiteral("sptj"), after.sptj}, {QStringLiteral("k"), Row(rs, i).value(QStringLiteral("intno"))}});
    }
    const HeaderTotals &t = doc.totals;
    writeHeaderTotals(db, headerTable, intno, t);
    tx.commit();
    return t;
}

std::optional<QString> postQuotation(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredQuotation q = readQuotation(db, intno);
    if (!q.exists) throw DbError(QStringLiteral("报价单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    if (q.posted) return kAlreadyPosted;
    if (q.header.custintno.trimmed().isEmpty()) return kNoCustomerChosen;
    // The number exactly as the header holds it.
    if (!customerExists(db, q.header.custintno)) return kCustomerMissingAtPost;
    Customer customer;
    customer.intno = q.header.custintno;

    db.exec(QStringLiteral("UPDATE bjlist SET pass=true WHERE intno=:p1"), {{QStringLiteral("p1"), intno}});
    // The quotation keeps the name "出货单" and the type "01" on its lines:
    // what reports and the history have always read.
    const ResultSet djh = db.query(QStringLiteral("SELECT djh from bjlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("UPDATE bjdetail SET billdate=:d, custname=:n, billname='出货单', billtype='01', djh=:djh, "
                           "pass=true WHERE mainintno=:p1"),
            {{QStringLiteral("d"), storedDate(q.header.billdate)},
             {QStringLiteral("n"), fitted(kLines, QStringLiteral("custname"), q.header.custname)},
             {QStringLiteral("djh"), djh.rows.value(0).value(0)},
             {QStringLiteral("p1"), intno}});
    removeBlankLines(db, kLines, intno, BlankLines::WithoutName);
    recordCustomerHistory(db, kLines, intno, customer.intno, QuotedTerms{q.header.hbzl, q.header.hbhl, q.header.billdate});
    tx.commit();
    return std::nullopt;
}

void voidQuotation(Database &db, const QString &intno)
{
    Transaction tx(db);
    deleteDocument(db, kHeaders, kLines, intno);
    tx.commit();
}

QString copyQuotation(Database &db, const QString &from, const QuotationHeader &header, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    Params p = fittedAll(kHeaders, headerParams(header));
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    insertRow(db, kHeaders, p);
    appendLines(db, kLines, number, copiedLines(db, from), kQuotationLineColumns);
    tx.commit();
    return number;
}

QString copyQuotationToOrder(Database &db, const QString &from, const QuotationHeader &header, const QDate &today)
{
    Transaction tx(db);
    // Year, month and day of the number come from the date itself.
    const QString number = numbering::drawOrderNumber(db, today);
    insertRow(db, QStringLiteral("planlist"), fittedAll(QStringLiteral("planlist"), {
               {QStringLiteral("intno"), number},
               {QStringLiteral("djh"), number},
               {QStringLiteral("pass"), false},
               {QStringLiteral("billdate"), storedDate(today)},
               {QStringLiteral("outdate"), storedDate(today)},
               {QStringLiteral("custintno"), header.custintno},
               {QStringLiteral("custname"), header.custname},
               {QStringLiteral("persondeal"), header.persondeal},
               {QStringLiteral("employee"), header.employee},
               {QStringLiteral("hbzl"), header.hbzl},
               {QStringLiteral("hbhl"), header.hbhl}}));
    appendLines(db, QStringLiteral("plandetail"), number, copiedLines(db, from), kOrderLineColumns);
    tx.commit();
    return number;
}

std::optional<QString> copyLinesFromQuotationNumber(Database &db, const QString &intno, const QString &typed)
{
    return copyLinesByNumber(db, kLines, intno, typed);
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
    checkLineTable(lineTable);
    appendLines(db, lineTable, to, copiedLines(db, from, lineTable), copiedColumns(lineTable));
}

void insertDocumentRow(Database &db, const QString &table, const Params &values)
{
    insertRow(db, table, fittedAll(table, values));
}

QString addBlankLine(Database &db, const QString &lineTable, const QString &mainintno)
{
    checkLineTable(lineTable);
    Transaction tx(db);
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
    return db.exec(QStringLiteral("delete from %1 WHERE (mainintno=:p1) and (%2)").arg(lineTable, blank),
                   {{QStringLiteral("p1"), mainintno}});
}

} // namespace sl::documents
