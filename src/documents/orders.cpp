#include "orders.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/numbering.h"
#include "data/schema.h"

#include <QDateTime>
#include <QHash>

namespace sl::documents {

namespace {

const QString kHeaders = QStringLiteral("planlist");
const QString kLines = QStringLiteral("plandetail");

QVariant storedDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

QDate dateOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return parseStorageDateTime(v.toString()).date();
}

// One row of a result by column name.
struct Row {
    const ResultSet &rs;
    int row;
    QVariant value(const QString &c) const
    {
        const int i = rs.columnIndex(c);
        return i < 0 ? QVariant() : rs.rows[row].value(i);
    }
    QString text(const QString &c) const { return value(c).toString(); }
    double number(const QString &c) const { return value(c).toDouble(); }
};

// UPDATE table SET c=:c,... WHERE intno=:k; texts cut to their columns as
// the boxes cut them.
void updateRow(Database &db, const QString &table, const QString &intno, const Params &values)
{
    QStringList sets;
    Params p;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        sets << it.key() + QStringLiteral("=:") + it.key();
        const int width = columnWidth(table, it.key());
        p.insert(it.key(), width > 0 && it.value().typeId() == QMetaType::QString
                               ? QVariant(it.value().toString().left(width))
                               : it.value());
    }
    p.insert(QStringLiteral("k"), intno);
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE intno=:k").arg(table, sets.join(',')), p);
}

Params headerParams(const OrderHeader &h, OrderBoxes which)
{
    Params p{{QStringLiteral("custintno"), h.custintno}, {QStringLiteral("custname"), h.custname},
             {QStringLiteral("persondeal"), h.persondeal}, {QStringLiteral("billdate"), storedDate(h.billdate)},
             {QStringLiteral("outdate"), storedDate(h.outdate)}, {QStringLiteral("djh"), h.djh},
             {QStringLiteral("employee"), h.employee}};
    if (which == OrderBoxes::All) {
        p.insert(QStringLiteral("remark"), h.remark);
        p.insert(QStringLiteral("hbzl"), h.hbzl);
        p.insert(QStringLiteral("hbhl"), h.hbhl);
    }
    return p;
}

// Line numbers drawn inside the caller's write transaction: the largest
// stored number plus one, then counted on.
class LineNumbers {
public:
    LineNumbers(Database &db, const QString &table) : m_db(db), m_table(table) {}
    QString next()
    {
        if (m_next == 0) m_next = numbering::nextRowCode(m_db, m_table, QStringLiteral("intno"), 10).toLongLong();
        const QString code = QStringLiteral("%1").arg(m_next, 10, 10, QLatin1Char('0'));
        if (code.size() > 10)
            throw Error(QStringLiteral("表 %1 的编号已超出最大值（10 位），无法再新增记录").arg(m_table));
        ++m_next;
        return code;
    }

private:
    Database &m_db;
    QString m_table;
    qint64 m_next = 0;
};

// The order's lines that copies take, in the editor's order (grouped by
// supplier); carried-forward lines stay behind.
ResultSet copiedOrderLines(Database &db, const QString &intno)
{
    return db.query(QStringLiteral("SELECT * from plandetail where (") + kSkipCarriedForwardSql +
                        QStringLiteral(") and (mainintno=:p1) order by pvid,intno"),
                    {{QStringLiteral("p1"), intno}});
}

bool customerExists(Database &db, const QString &number)
{
    const ResultSet rs =
        db.query(QStringLiteral("SELECT * from customer where intno=:p1"), {{QStringLiteral("p1"), number}});
    return !rs.rows.isEmpty() && Row{rs, 0}.text(QStringLiteral("intno")) == number;
}

HeaderTotals recomputeOrderLines(Database &db, const QString &intno, LineRule rule, const QString &pvid,
                                 const OrderHeader *header, OrderBoxes which)
{
    Transaction tx(db);
    if (header) saveOrderHeader(db, intno, *header, which);
    const ResultSet rs = db.query(QStringLiteral("SELECT intno,spmc,spds,pvid,ss,sl_s,sl,sptj,spmz,spzz,dj_j,dj,amount,"
                                                 "l,w,h,css,csl from plandetail where mainintno=:p1 order by pvid,intno"),
                                  {{QStringLiteral("p1"), intno}});
    const QHash<QString, Shipped> shipped = shippedFromOrder(db, intno);
    std::vector<DocumentLine> lines;
    lines.reserve(size_t(rs.rows.size()));
    for (int i = 0; i < rs.rows.size(); ++i) {
        const Row r{rs, i};
        DocumentLine line;
        line.spmc = r.text(QStringLiteral("spmc"));
        line.spds = r.text(QStringLiteral("spds"));
        line.pvid = r.text(QStringLiteral("pvid"));
        for (auto [field, column] : {std::pair{&line.ss, "ss"}, {&line.sl_s, "sl_s"}, {&line.sl, "sl"},
                                     {&line.sptj, "sptj"}, {&line.spmz, "spmz"}, {&line.spzz, "spzz"},
                                     {&line.dj_j, "dj_j"}, {&line.dj, "dj"}, {&line.amount, "amount"},
                                     {&line.l, "l"}, {&line.w, "w"}, {&line.h, "h"}, {&line.css, "css"},
                                     {&line.csl, "csl"}})
            *field = r.number(QLatin1String(column));
        const Shipped s = shipped.value(r.text(QStringLiteral("intno")));
        line.shippedSs = s.ss;
        line.shippedSl = s.sl;
        lines.push_back(line);
    }
    const RecomputedDocument doc =
        rule == LineRule::SupplierSheet ? recomputeSupplierSheet(lines, pvid) : recomputeDocument(lines, rule);
    const QString update =
        QStringLiteral("UPDATE plandetail SET sl=:sl, amount=:amount, sptj=:sptj, css=:css, csl=:csl WHERE intno=:k");
    for (int i = 0; i < rs.rows.size(); ++i) {
        const DocumentLine &before = lines[size_t(i)];
        const DocumentLine &after = doc.lines[size_t(i)];
        if (before.sl == after.sl && before.amount == after.amount && before.sptj == after.sptj &&
            before.css == after.css && before.csl == after.csl)
            continue;
        db.exec(update, {{QStringLiteral("sl"), after.sl},   {QStringLiteral("amount"), after.amount},
                         {QStringLiteral("sptj"), after.sptj}, {QStringLiteral("css"), after.css},
                         {QStringLiteral("csl"), after.csl},  {QStringLiteral("k"), Row{rs, i}.value(QStringLiteral("intno"))}});
    }
    const HeaderTotals &t = doc.totals;
    updateRow(db, kHeaders, intno,
              {{QStringLiteral("amount"), t.amount}, {QStringLiteral("hjss"), t.hjss}, {QStringLiteral("hjsl"), t.hjsl},
               {QStringLiteral("hjtj"), t.hjtj},     {QStringLiteral("hjmz"), t.hjmz}, {QStringLiteral("hjzz"), t.hjzz}});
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
    if (rs.rows.isEmpty()) return o;
    const Row r{rs, 0};
    o.exists = true;
    o.posted = r.value(QStringLiteral("pass")).toBool();
    o.cancelled = r.value(QStringLiteral("cancel")).toBool();
    o.awake = r.value(QStringLiteral("awake")).toBool();
    OrderHeader &h = o.header;
    h.custintno = r.text(QStringLiteral("custintno"));
    h.custname = r.text(QStringLiteral("custname"));
    h.persondeal = r.text(QStringLiteral("persondeal"));
    h.billdate = dateOf(r.value(QStringLiteral("billdate")));
    h.outdate = dateOf(r.value(QStringLiteral("outdate")));
    h.remark = r.text(QStringLiteral("remark"));
    h.djh = r.text(QStringLiteral("djh"));
    h.employee = r.text(QStringLiteral("employee"));
    h.hbzl = r.text(QStringLiteral("hbzl"));
    h.hbhl = r.number(QStringLiteral("hbhl"));
    o.remark1 = r.text(QStringLiteral("remark1"));
    HeaderTotals &t = o.totals;
    t.amount = r.number(QStringLiteral("amount"));
    t.hjss = r.number(QStringLiteral("hjss"));
    t.hjsl = r.number(QStringLiteral("hjsl"));
    t.hjmz = r.number(QStringLiteral("hjmz"));
    t.hjzz = r.number(QStringLiteral("hjzz"));
    t.hjtj = r.number(QStringLiteral("hjtj"));
    return o;
}

QString createOrder(Database &db, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawOrderNumber(db, today);
    insertDocumentRow(db, kHeaders,
                      {{QStringLiteral("intno"), number}, {QStringLiteral("djh"), number},
                       {QStringLiteral("pass"), false}, {QStringLiteral("cancel"), false},
                       {QStringLiteral("awake"), false}, {QStringLiteral("billdate"), storedDate(today)},
                       {QStringLiteral("outdate"), storedDate(today)}, {QStringLiteral("hbhl"), 1.0}});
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
    // Posted shipments lowered the line; a reversed one gave it back.
    const ResultSet rs = db.query(
        QStringLiteral("SELECT planintno, sum(ss), sum(sl) from outdetail "
                       "where (planintno in (select intno from plandetail where mainintno=:p1)) "
                       "and (mainintno in (select intno from outlist where (pass=true) and "
                       "((cancel=false) or (cancel is null)))) group by planintno"),
        {{QStringLiteral("p1"), intno}});
    QHash<QString, Shipped> shipped;
    for (const auto &row : rs.rows) shipped.insert(row.value(0).toString(), {row.value(1).toDouble(), row.value(2).toDouble()});
    return shipped;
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
    if (o.posted) return kOrderAlreadyPosted;
    if (o.header.custintno.trimmed().isEmpty()) return kOrderNoCustomer;
    if (!customerExists(db, o.header.custintno)) return kOrderCustomerMissing;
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
    db.exec(QStringLiteral("delete from planlist WHERE (intno=:p1)"), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("delete from plandetail WHERE (mainintno=:p1)"), {{QStringLiteral("p1"), intno}});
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
    if (o.exists && !o.cancelled) return kOrderVoidNeedsCancel;
    voidOrder(db, intno, false);
    tx.commit();
    return std::nullopt;
}

QString copyOrder(Database &db, const QString &from, const OrderHeader &header, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawOrderNumber(db, today);
    Params p = headerParams(header, OrderBoxes::All);
    p.remove(QStringLiteral("remark"));
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("cancel"), false);
    p.insert(QStringLiteral("awake"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    p.insert(QStringLiteral("outdate"), storedDate(today));
    insertDocumentRow(db, kHeaders, p);
    appendLineCopies(db, kLines, from, number);
    tx.commit();
    return number;
}

QString copyOrderToShipment(Database &db, const QString &from, const OrderHeader &header, const QDate &today)
{
    Transaction tx(db);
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
    static const char *const copied[] = {"spintno", "pvid", "gsbh", "sphh", "spmc", "spmc1", "units", "spbzxh",
                                         "spbzxh1", "l",    "w",    "h",    "sl_s", "spnh",  "spds",  "spmz",
                                         "spzz",    "sptj", "dj_j", "dj",   "ss",   "splbh"};
    const ResultSet lines = copiedOrderLines(db, from);
    LineNumbers numbers(db, QStringLiteral("outdetail"));
    for (int i = 0; i < lines.rows.size(); ++i) {
        const Row r{lines, i};
        Params p;
        for (const char *c : copied) p.insert(QLatin1String(c), r.value(QLatin1String(c)));
        // The shipment line names its order line: posting it settles that line.
        p.insert(QStringLiteral("planintno"), r.value(QStringLiteral("intno")));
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
    static const char *const copied[] = {"spintno", "gsbh", "sphh", "spmc", "spmc1", "units", "spbzxh", "spbzxh1",
                                         "l",       "w",    "h",    "sl_s", "spds",  "spnh",  "spmz",   "spzz",
                                         "sptj",    "dj_j", "dj",   "splbh"};
    const ResultSet lines = copiedOrderLines(db, order);
    QString target;
    if (!currentLine.isEmpty()) {
        const ResultSet cur = db.query(QStringLiteral("SELECT mainintno from outdetail where intno=:p1"),
                                       {{QStringLiteral("p1"), currentLine}});
        if (!cur.rows.isEmpty() && cur.rows[0].value(0).toString() == shipment) target = currentLine;
    }
    LineNumbers numbers(db, QStringLiteral("outdetail"));
    for (int i = 0; i < lines.rows.size(); ++i) {
        const Row r{lines, i};
        Params p;
        for (const char *c : copied) p.insert(QLatin1String(c), r.value(QLatin1String(c)));
        // What is still to ship.
        p.insert(QStringLiteral("ss"), r.number(QStringLiteral("css")));
        if (!target.isEmpty()) {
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
    if (on && o.awake) return kAlreadyReminder;
    if (!on && !o.awake) return kNotReminder;
    updateRow(db, kHeaders, intno, {{QStringLiteral("awake"), on}});
    tx.commit();
    return std::nullopt;
}

std::optional<SheetMarks> findMark(Database &db, const QString &code)
{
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
    if (remark) p.insert(QStringLiteral("remark"), *remark);
    updateRow(db, kLines, line, p);
}

void saveSheet(Database &db, const QString &order, const QString &line, const SheetMarks &marks,
               const QDate &outdate, const std::optional<QString> &remark1, const std::optional<QString> &lineRemark)
{
    Transaction tx(db);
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
    p.remove(QStringLiteral("mark"));
    QStringList sets;
    for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    db.exec(QStringLiteral("UPDATE config SET %1").arg(sets.join(',')), p);
}

} // namespace sl::documents
