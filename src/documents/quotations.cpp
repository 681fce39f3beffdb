/*
 * Reads and writes quotations in the bjlist header table and the bjdetail line table. Header
 * values pass through headerParams, which adds the quotation-only trademeans and bgport to the
 * shared header-box fields; readQuotation reads the same pair back. Creating or copying draws a
 * number first, then inserts the header row, then the lines, all inside one Transaction committed
 * at the end. Posting reads the stored quotation, runs its checks, and only then marks the header
 * and lines and writes the customer history.
 */
#include "quotations.h"

#include "data/errors.h"
#include "data/numbering.h"
#include "documentrows.h"

namespace sl::documents {

namespace {

const QString kHeaders = QStringLiteral("bjlist");
const QString kLines = QStringLiteral("bjdetail");

// Both writeHeader and copyQuotation build from this, so an update and a copy store the same set
// of header columns.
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

} // namespace

StoredQuotation readQuotation(Database &db, const QString &intno)
{
    StoredQuotation q;
    const ResultSet rs = db.query(QStringLiteral("SELECT * from bjlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    // An unknown number returns exists false with default fields; postQuotation turns that into a
    // DbError.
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
    // The typed number is padded to width 6 before the lookup. The stored intno must then equal
    // that padded text exactly, or no customer is found.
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
    // The trimmed name is used both in the query and in the exact comparison. A row the query
    // matches whose stored name differs from the trimmed text counts as no currency.
    const QString trimmed = name.trimmed();
    const ResultSet rs = db.query(QStringLiteral("SELECT * from hbzl WHERE (name=:p1)"), {{QStringLiteral("p1"), trimmed}});
    if (rs.rows.isEmpty()) return std::nullopt;
    const Row r(rs, 0);
    if (r.text(QStringLiteral("name")) != trimmed) return std::nullopt;
    return r.number(QStringLiteral("hbhl"));
}

QString createQuotation(Database &db, const QDate &today)
{
    // The number, the unposted header row and one blank line are created together. The blank line
    // is the last line that copyLinesFromQuotationNumber later fills.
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

// Only custintno and tel are written here; custname and persondeal in the row are left as they
// are.
void setQuotationCustomer(Database &db, const QString &intno, const Customer &customer)
{
    db.exec(QStringLiteral("UPDATE bjlist SET custintno=:c, tel=:t WHERE intno=:k"),
            {{QStringLiteral("c"), customer.intno}, {QStringLiteral("t"), customer.tel}, {QStringLiteral("k"), intno}});
}

// A null header recomputes only the lines and totals; a given header is written first, inside the
// same transaction.
HeaderTotals recomputeQuotation(Database &db, const QString &intno, const QuotationHeader *header)
{
    Transaction tx(db);
    if (header) writeHeader(db, intno, *header);
    const HeaderTotals t = recomputeLines(db, kLines, intno, LineRule::Quotation);
    tx.commit();
    return t;
}

// Each refusal is returned before the first write: already posted, no customer number, or a number
// customerExists rejects. A vanished quotation throws instead.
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
    // Nameless lines are removed before recordCustomerHistory runs, so they never reach the
    // history.
    removeBlankLines(db, kLines, intno, BlankLines::WithoutName);
    // Only the customer number is filled in; QuotedTerms carries the header's currency, rate and
    // date.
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
    // The caller's header values are fitted to the column sizes. The new number, pass false and
    // today's date then replace whatever the header carried.
    Params p = fittedAll(kHeaders, headerParams(header));
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    insertRow(db, kHeaders, p);
    appendLineCopies(db, kLines, from, number);
    tx.commit();
    return number;
}

QString copyQuotationToOrder(Database &db, const QString &from, const QuotationHeader &header, const QDate &today)
{
    Transaction tx(db);
    // Year, month and day of the number come from the date itself.
    const QString number = numbering::drawOrderNumber(db, today);
    // The new order's intno and djh are both the drawn number, and billdate and outdate are both
    // today; customer and currency fields come from the caller's header.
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
    // Lines are copied from bjdetail into plandetail under the new order number.
    appendLineCopiesFrom(db, kLines, from, QStringLiteral("plandetail"), number);
    tx.commit();
    return number;
}

std::optional<QString> copyLinesFromQuotationNumber(Database &db, const QString &intno, const QString &typed)
{
    return copyLinesByNumber(db, kLines, intno, typed);
}

} // namespace sl::documents
