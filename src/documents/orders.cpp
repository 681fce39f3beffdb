/*
 * Keeps order documents: headers in planlist and lines in plandetail. It creates, copies, posts,
 * cancels and voids orders, recomputes their lines and copies their lines into shipments (outlist
 * and outdetail). A recompute reads the plandetail rows into DocumentLine values along with the
 * quantities that posted shipments took from each line (shippedFromOrder). It hands them to the
 * linemodel recompute, writes back only the rows that changed, and then writes the header totals.
 * Posting, cancelling, voiding and reminders read the stored header through readOrder first, and
 * return a message instead of acting when a state check fails. Copies into shipments take their
 * lines from copiedOrderLines, which leaves out carried-forward lines.
 */
#include "orders.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/numbering.h"
#include "data/schema.h"
#include "documentlines.h"
#include "documentrows.h"
#include "linecopies.h"

#include <QHash>

namespace sl::documents {

namespace {

const QString kHeaders = QStringLiteral("planlist");
const QString kLines = QStringLiteral("plandetail");

// The header boxes plus the delivery date and document number.
Params headerParams(const OrderHeader &h, OrderBoxes which)
{
    Params p = headerBoxParams(h);
    p.insert(QStringLiteral("outdate"), storedDate(h.outdate));
    p.insert(QStringLiteral("djh"), h.djh);
    // With WithoutTerms, remark, hbzl and hbhl are not written, so the posted-order view and the
    // supplier sheet leave those stored values as they are.
    if (which == OrderBoxes::WithoutTerms)
        for (const char *c : {"remark", "hbzl", "hbhl"}) p.remove(QLatin1String(c));
    return p;
}

HeaderTotals recomputeOrderLines(Database &db, const QString &intno, LineRule rule, const QString &pvid,
                                 const OrderHeader *header, OrderBoxes which)
{
    Transaction tx(db);
    // The header is saved in the same transaction, before any line is read.
    if (header) saveOrderHeader(db, intno, *header, which);
    // The rows come in pvid, intno order. The recompute returns lines in the order given, so row i
    // of rs stays line i of doc.lines in the write-back loop.
    const ResultSet rs = db.query(QStringLiteral("SELECT intno,spmc,spds,pvid,ss,sl_s,sl,sptj,spmz,spzz,dj_j,dj,amount,"
                                                 "l,w,h,css,csl from plandetail where mainintno=:p1 order by pvid,intno"),
                                  {{QStringLiteral("p1"), intno}});
    // Keyed by order-line intno. A line with no posted shipment gets a default-constructed Shipped
    // from value().
    const QHash<QString, Shipped> shipped = shippedFromOrder(db, intno);
    std::vector<DocumentLine> lines;
    lines.reserve(size_t(rs.rows.size()));
    for (int i = 0; i < rs.rows.size(); ++i) {
        const Row r(rs, i);
        DocumentLine line = documentLine(r);
        // The stored css and csl are loaded so that a rule which keeps them (a line of 0 cartons)
        // compares equal and is not rewritten.
        line.css = r.number(QStringLiteral("css"));
        line.csl = r.number(QStringLiteral("csl"));
        const Shipped s = shipped.value(r.text(QStringLiteral("intno")));
        line.shippedSs = s.ss;
        line.shippedSl = s.sl;
        lines.push_back(line);
    }
    const int decimals = priceDecimals(db);
    // Only the supplier sheet filters by pvid; the other rules recompute every line.
    const RecomputedDocument doc = rule == LineRule::SupplierSheet ? recomputeSupplierSheet(lines, pvid, decimals)
                                                                   : recomputeDocument(lines, rule, decimals);
    const QString update = QStringLiteral(
        "UPDATE plandetail SET sl=:sl, amount=:amount, sptj=:sptj, css=:css, csl=:csl, dj=:dj, dj_j=:dj_j WHERE intno=:k");
    for (int i = 0; i < rs.rows.size(); ++i) {
        const DocumentLine &before = lines[size_t(i)];
        const DocumentLine &after = doc.lines[size_t(i)];
        // An exact compare of every written column: a row whose values did not change is never
        // updated.
        if (before.sl == after.sl && before.amount == after.amount && before.sptj == after.sptj &&
            before.css == after.css && before.csl == after.csl && before.dj == after.dj && before.dj_j == after.dj_j)
            continue;
        // The key is the row's own intno value, taken from the query result.
        db.exec(update, {{QStringLiteral("sl"), after.sl},   {QStringLiteral("amount"), after.amount},
                         {QStringLiteral("sptj"), after.sptj}, {QStringLiteral("css"), after.css},
                         {QStringLiteral("dj"), after.dj},   {QStringLiteral("dj_j"), after.dj_j},
                         {QStringLiteral("csl"), after.csl},  {QStringLiteral("k"), Row(rs, i).value(QStringLiteral("intno"))}});
    }
    const HeaderTotals &t = doc.totals;
    // Header totals are written even when no line changed.
    writeHeaderTotals(db, kHeaders, intno, t);
    tx.commit();
    return t;
}

Params markParams(const SheetMarks &m)
{
    return {{QStringLiteral("mark"), m.mark},         {QStringLiteral("rmark"), m.rmark},
            {QStringLiteral("lmark"), m.lmark},       {QStringLiteral("nmark"), m.nmark},
            {QStringLiteral("rpicpath"), m.rpicpath}, {QStringLiteral("npicpath"), m.npicpath}};
}

} // namespace

StoredOrder readOrder(Database &db, const QString &intno)
{
    StoredOrder o;
    const ResultSet rs = db.query(QStringLiteral("SELECT * from planlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    // An unknown intno gives a StoredOrder whose exists is false.
    if (rs.rows.isEmpty()) return o;
    const Row r{rs, 0};
    o.exists = true;
    o.posted = r.value(QStringLiteral("pass")).toBool();
    o.cancelled = r.value(QStringLiteral("cancel")).toBool();
    o.awake = r.value(QStringLiteral("awake")).toBool();
    readHeaderBoxes(r, o.header);
    o.header.outdate = dateOf(r.value(QStringLiteral("outdate")));
    o.header.djh = r.text(QStringLiteral("djh"));
    o.remark1 = r.text(QStringLiteral("remark1"));
    o.totals = headerTotals(r);
    return o;
}

QString createOrder(Database &db, const QDate &today)
{
    Transaction tx(db);
    // The drawn number is used as both intno and djh of the new header.
    const QString number = numbering::drawOrderNumber(db, today);
    insertDocumentRow(db, kHeaders,
                      {{QStringLiteral("intno"), number}, {QStringLiteral("djh"), number},
                       {QStringLiteral("pass"), false}, {QStringLiteral("cancel"), false},
                       {QStringLiteral("awake"), false}, {QStringLiteral("billdate"), storedDate(today)},
                       {QStringLiteral("outdate"), storedDate(today)}, {QStringLiteral("hbhl"), 1.0}});
    // A new order starts with one blank line.
    addBlankLine(db, kLines, number);
    tx.commit();
    return number;
}

void saveOrderHeader(Database &db, const QString &intno, const OrderHeader &header, OrderBoxes which)
{
    updateRow(db, kHeaders, intno, headerParams(header, which));
}

void setOrderCustomer(Database &db, const QString &intno, const Customer &customer)
{
    updateRow(db, kHeaders, intno, {{QStringLiteral("custintno"), customer.intno}, {QStringLiteral("tel"), customer.tel}});
}

QHash<QString, Shipped> shippedFromOrder(Database &db, const QString &intno)
{
    // The text of the subquery is passed in as the list of order lines. The order's intno is bound
    // to :p1 inside it.
    return shippedToOrderLines(db, QStringLiteral("select intno from plandetail where mainintno=:p1"), intno);
}

QHash<QString, Shipped> shippedToOrderLines(Database &db, const QString &orderLines, const QString &intno)
{
    // Posted shipments lowered the line; a reversed one gave it back.
    const ResultSet rs = db.query(
        QStringLiteral("SELECT planintno, sum(ss), sum(sl) from outdetail "
                       "where (planintno in (%1)) "
                       "and (mainintno in (select intno from outlist where (pass=true) and "
                       "((cancel=false) or (cancel is null)))) group by planintno").arg(orderLines),
        {{QStringLiteral("p1"), intno}});
    QHash<QString, Shipped> shipped;
    // Column 0 is planintno, 1 the summed ss and 2 the summed sl.
    for (const auto &row : rs.rows) shipped.insert(row.value(0).toString(), {row.value(1).toDouble(), row.value(2).toDouble()});
    return shipped;
}

ResultSet copiedOrderLines(Database &db, const QString &intno)
{
    // Leaves out carried-forward lines and keeps the pvid, intno order of the recompute.
    return db.query(QStringLiteral("SELECT * from plandetail where (") + kSkipCarriedForwardSql +
                        QStringLiteral(") and (mainintno=:p1) order by pvid,intno"),
                    {{QStringLiteral("p1"), intno}});
}

Params shipmentLineFromOrderLine(const ResultSet &lines, int row)
{
    // ss is copied as the full ordered cartons. copyOrderToShipment overwrites it when part of the
    // line has shipped.
    static const char *const copied[] = {"spintno", "pvid", "gsbh", "sphh", "spmc", "spmc1", "units", "spbzxh",
                                         "spbzxh1", "l",    "w",    "h",    "sl_s", "spnh",  "spds",  "spmz",
                                         "spzz",    "sptj", "dj_j", "dj",   "ss",   "splbh"};
    const Row r(lines, row);
    Params p;
    for (const char *c : copied) p.insert(QLatin1String(c), r.value(QLatin1String(c)));
    // The shipment line names its order line: posting it settles that line.
    p.insert(QStringLiteral("planintno"), r.value(QStringLiteral("intno")));
    return p;
}

HeaderTotals recomputeOrder(Database &db, const QString &intno, const OrderHeader *header)
{
    return recomputeOrderLines(db, intno, LineRule::Order, QString(), header, OrderBoxes::All);
}

HeaderTotals recomputePostedOrder(Database &db, const QString &intno, const OrderHeader *header)
{
    return recomputeOrderLines(db, intno, LineRule::PostedOrder, QString(), header, OrderBoxes::WithoutTerms);
}

HeaderTotals prepareSupplierSheet(Database &db, const QString &intno, const QString &pvid, const OrderHeader *header)
{
    return recomputeOrderLines(db, intno, LineRule::SupplierSheet, pvid, header, OrderBoxes::WithoutTerms);
}

std::optional<QString> postOrder(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredOrder o = readOrder(db, intno);
    if (!o.exists) throw DbError(QStringLiteral("订货单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    // Checks run in this order: a missing order throws, then posted, then an empty customer, then
    // a customer that no longer exists.
    if (o.posted) return kOrderAlreadyPosted;
    if (o.header.custintno.trimmed().isEmpty()) return kOrderNoCustomer;
    if (!customerExists(db, o.header.custintno)) return kOrderCustomerMissing;
    // The header and every line of the order are flagged posted.
    db.exec(QStringLiteral("UPDATE planlist SET pass=true WHERE intno=:p1"), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("UPDATE plandetail SET pass=true WHERE mainintno=:p1"), {{QStringLiteral("p1"), intno}});
    // Blank lines of this order only: another order may be being filled.
    removeBlankLines(db, kLines, intno, BlankLines::WithoutName);
    tx.commit();
    return std::nullopt;
}

bool voidOrder(Database &db, const QString &intno, bool newOrder)
{
    Transaction tx(db);
    deleteDocument(db, kHeaders, kLines, intno);
    // The number is given back only for a new order. The && skips giveBackOrderNumber otherwise.
    const bool givenBack = newOrder && numbering::giveBackOrderNumber(db, intno);
    tx.commit();
    return givenBack;
}

std::optional<QString> cancelOrder(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredOrder o = readOrder(db, intno);
    if (!o.exists) throw DbError(QStringLiteral("订货单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    if (o.cancelled) return kOrderAlreadyCancelled;
    // An empty customer code and an unknown customer give the same message.
    if (o.header.custintno.trimmed().isEmpty() || !customerExists(db, o.header.custintno)) return kOrderCancelNoCustomer;
    db.exec(QStringLiteral("UPDATE planlist SET cancel=true WHERE intno=:p1"), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("UPDATE plandetail SET cancel=true WHERE mainintno=:p1"), {{QStringLiteral("p1"), intno}});
    tx.commit();
    return std::nullopt;
}

std::optional<QString> voidPostedOrder(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredOrder o = readOrder(db, intno);
    // Only an existing order that is not cancelled is refused. A missing one still goes on to
    // voidOrder.
    if (o.exists && !o.cancelled) return kOrderVoidNeedsCancel;
    // newOrder false: a posted order's number is never given back.
    voidOrder(db, intno, false);
    tx.commit();
    return std::nullopt;
}

QString copyOrder(Database &db, const QString &from, const OrderHeader &header, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawOrderNumber(db, today);
    Params p = headerParams(header, OrderBoxes::All);
    // The source header's remark is not carried into the copy.
    p.remove(QStringLiteral("remark"));
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("cancel"), false);
    p.insert(QStringLiteral("awake"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    p.insert(QStringLiteral("outdate"), storedDate(today));
    insertDocumentRow(db, kHeaders, p);
    // The lines are copied from the source order `from` under the new number.
    appendLineCopies(db, kLines, from, number);
    tx.commit();
    return number;
}

QString copyOrderToShipment(Database &db, const QString &from, const OrderHeader &header, const QDate &today)
{
    Transaction tx(db);
    // The shipment number is drawn from outlist's numbering, not the order's.
    const QString number = numbering::drawDocumentNumber(db, QStringLiteral("outlist"), today);
    insertDocumentRow(db, QStringLiteral("outlist"),
                      {{QStringLiteral("intno"), number},
                       {QStringLiteral("pass"), false},
                       {QStringLiteral("billdate"), storedDate(today)},
                       {QStringLiteral("custintno"), header.custintno},
                       {QStringLiteral("custname"), header.custname},
                       {QStringLiteral("persondeal"), header.persondeal},
                       {QStringLiteral("employee"), header.employee},
                       {QStringLiteral("hbzl"), header.hbzl},
                       {QStringLiteral("hbhl"), header.hbhl}});
    const ResultSet lines = copiedOrderLines(db, from);
    // The cartons still to ship: ordered less what posted, not reversed
    // shipments delivered (the order's own cartons while nothing shipped of
    // a line); a fully shipped line stays behind.
    const QHash<QString, Shipped> shipped = shippedFromOrder(db, from);
    LineNumbers numbers(db, QStringLiteral("outdetail"));
    for (int i = 0; i < lines.rows.size(); ++i) {
        Params p = shipmentLineFromOrderLine(lines, i);
        const QString orderLine = Row(lines, i).text(QStringLiteral("intno"));
        // Example: 10 cartons ordered, 4 shipped gives a line of 6. With 10 shipped, open is 0 and
        // the line is skipped. A line with nothing shipped keeps its ordered ss.
        if (shipped.contains(orderLine)) {
            const double open = Row(lines, i).number(QStringLiteral("ss")) - shipped.value(orderLine).ss;
            if (open <= 0) continue;
            p.insert(QStringLiteral("ss"), open);
        }
        // Each new line takes the next outdetail line number.
        p.insert(QStringLiteral("intno"), numbers.next());
        p.insert(QStringLiteral("mainintno"), number);
        insertDocumentRow(db, QStringLiteral("outdetail"), p);
    }
    tx.commit();
    return number;
}

std::optional<QString> importOrderIntoShipment(Database &db, const QString &order, const QString &shipment,
                                               const QString &currentLine)
{
    Transaction tx(db);
    const ResultSet head = db.query(QStringLiteral("SELECT pass from outlist where intno=:p1"), {{QStringLiteral("p1"), shipment}});
    // A posted shipment is not open for lines any more.
    if (shipment.isEmpty() || head.rows.isEmpty() || head.rows[0].value(0).toBool()) return kShipmentNotOpen;
    // Unlike shipmentLineFromOrderLine, pvid and ss are not copied here. ss is set from css below,
    // and the lines carry no planintno.
    static const char *const copied[] = {"spintno", "gsbh", "sphh", "spmc", "spmc1", "units", "spbzxh", "spbzxh1",
                                         "l",       "w",    "h",    "sl_s", "spds",  "spnh",  "spmz",   "spzz",
                                         "sptj",    "dj_j", "dj",   "splbh"};
    const ResultSet lines = copiedOrderLines(db, order);
    QString target;
    if (!currentLine.isEmpty()) {
        const ResultSet cur = db.query(QStringLiteral("SELECT mainintno from outdetail where intno=:p1"),
                                       {{QStringLiteral("p1"), currentLine}});
        // The current line is used only when it belongs to this shipment; otherwise every line is
        // appended.
        if (!cur.rows.isEmpty() && cur.rows[0].value(0).toString() == shipment) target = currentLine;
    }
    LineNumbers numbers(db, QStringLiteral("outdetail"));
    for (int i = 0; i < lines.rows.size(); ++i) {
        const Row r{lines, i};
        Params p;
        for (const char *c : copied) p.insert(QLatin1String(c), r.value(QLatin1String(c)));
        // What is still to ship.
        p.insert(QStringLiteral("ss"), r.number(QStringLiteral("css")));
        // Only the first copied line overwrites the current line. Clearing target makes the rest
        // new lines.
        if (!target.isEmpty()) {
            // Lines brought in this way settle no order line: the line taken
            // over loses the link it may have had.
            p.insert(QStringLiteral("planintno"), QString());
            updateRow(db, QStringLiteral("outdetail"), target, p);
            target.clear();
            continue;
        }
        p.insert(QStringLiteral("intno"), numbers.next());
        p.insert(QStringLiteral("mainintno"), shipment);
        insertDocumentRow(db, QStringLiteral("outdetail"), p);
    }
    tx.commit();
    return std::nullopt;
}

std::optional<QString> copyLinesFromQuotationIntoOrder(Database &db, const QString &intno, const QString &typed)
{
    return copyLinesByNumberFrom(db, QStringLiteral("bjdetail"), kLines, intno, typed, kNoSuchQuotationNumber);
}

std::optional<QString> copyLinesFromOrderNumber(Database &db, const QString &intno, const QString &typed)
{
    return copyLinesByNumber(db, kLines, intno, typed);
}

std::optional<QString> setOrderReminder(Database &db, const QString &intno, bool on)
{
    Transaction tx(db);
    const StoredOrder o = readOrder(db, intno);
    if (!o.exists) throw DbError(QStringLiteral("订货单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    // Turning the reminder on when it is already on, or off when it is already off, is refused
    // with its own message.
    if (on && o.awake) return kAlreadyReminder;
    if (!on && !o.awake) return kNotReminder;
    updateRow(db, kHeaders, intno, {{QStringLiteral("awake"), on}});
    tx.commit();
    return std::nullopt;
}

std::optional<SheetMarks> findMark(Database &db, const QString &code)
{
    // The code is trimmed before the lookup. mark and both picture paths are trimmed on reading,
    // while the three mark texts are kept as stored.
    const ResultSet rs =
        db.query(QStringLiteral("SELECT * from mark where mark=:p1"), {{QStringLiteral("p1"), code.trimmed()}});
    if (rs.rows.isEmpty()) return std::nullopt;
    const Row r{rs, 0};
    SheetMarks m;
    m.mark = r.text(QStringLiteral("mark")).trimmed();
    m.rmark = r.text(QStringLiteral("rmark"));
    m.lmark = r.text(QStringLiteral("lmark"));
    m.nmark = r.text(QStringLiteral("nmark"));
    m.rpicpath = r.text(QStringLiteral("rpicpath")).trimmed();
    m.npicpath = r.text(QStringLiteral("npicpath")).trimmed();
    return m;
}

void setLineMarks(Database &db, const QString &line, const SheetMarks &marks, const std::optional<QString> &remark)
{
    Params p = markParams(marks);
    // nullopt leaves the line's remark as it is. An empty string clears it.
    if (remark) p.insert(QStringLiteral("remark"), *remark);
    updateRow(db, kLines, line, p);
}

void saveSheet(Database &db, const QString &order, const QString &line, const SheetMarks &marks,
               const QDate &outdate, const std::optional<QString> &remark1, const std::optional<QString> &lineRemark)
{
    Transaction tx(db);
    // An empty line skips the line marks, but the header's delivery date is still saved.
    if (!line.isEmpty()) setLineMarks(db, line, marks, lineRemark);
    Params h{{QStringLiteral("outdate"), storedDate(outdate)}};
    if (remark1) h.insert(QStringLiteral("remark1"), *remark1);
    updateRow(db, kHeaders, order, h);
    tx.commit();
}

void setOrderDeliveryDate(Database &db, const QString &order, const QDate &outdate)
{
    updateRow(db, kHeaders, order, {{QStringLiteral("outdate"), storedDate(outdate)}});
}

void saveLastMarks(Database &db, const SheetMarks &marks)
{
    Params p = markParams(marks);
    // The mark code itself is not kept in config; only its texts and picture paths are.
    p.remove(QStringLiteral("mark"));
    QStringList sets;
    // Builds "col=:col" for each key. The UPDATE has no WHERE clause, so every config row takes
    // these values.
    for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    db.exec(QStringLiteral("UPDATE config SET %1").arg(sets.join(',')), p);
}

} // namespace sl::documents
