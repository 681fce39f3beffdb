#include "shipments.h"

#include "data/errors.h"
#include "data/formats.h"
#include "data/numbering.h"

#include <QDateTime>

namespace sl::documents {

namespace {

const QString kHeaders = QStringLiteral("outlist");
const QString kLines = QStringLiteral("outdetail");

QVariant storedDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

QDate dateOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return parseStorageDateTime(v.toString()).date();
}

Params headerParams(const ShipmentHeader &h)
{
    return {{QStringLiteral("custintno"), h.custintno}, {QStringLiteral("custname"), h.custname},
            {QStringLiteral("persondeal"), h.persondeal}, {QStringLiteral("billdate"), storedDate(h.billdate)},
            {QStringLiteral("remark"), h.remark},         {QStringLiteral("employee"), h.employee},
            {QStringLiteral("hbzl"), h.hbzl},             {QStringLiteral("hbhl"), h.hbhl}};
}

// The terms as columns; `copied` leaves out what "转抄" does not take over
// (the ocean freight payment and the loading fee).
Params termParams(const ShipmentTerms &t, bool copied = false)
{
    Params p{{QStringLiteral("trademeans"), t.trademeans}, {QStringLiteral("hph"), t.hph},
             {QStringLiteral("zsh"), t.zsh},               {QStringLiteral("hjtype"), t.hjtype},
             {QStringLiteral("hjh"), t.hjh},               {QStringLiteral("cph"), t.cph},
             {QStringLiteral("hth"), t.hth},               {QStringLiteral("yhh"), t.yhh},
             {QStringLiteral("destport"), t.destport},     {QStringLiteral("bgport"), t.bgport},
             {QStringLiteral("tcport"), t.tcport},         {QStringLiteral("yjl"), t.yjl},
             {QStringLiteral("bgh"), t.bgh},               {QStringLiteral("tch"), t.tch},
             {QStringLiteral("hyh"), t.hyh},               {QStringLiteral("orch"), t.orch},
             {QStringLiteral("fetchh"), t.fetchh},         {QStringLiteral("cofoh"), t.cofoh},
             {QStringLiteral("bsh"), t.bsh}};
    if (!copied) {
        p.insert(QStringLiteral("paymeans"), t.paymeans);
        p.insert(QStringLiteral("zjh"), t.zjh);
    }
    return p;
}

// UPDATE outlist SET c=:c,... WHERE intno=:k; texts cut to their columns as
// the boxes cut them.
void updateHeader(Database &db, const QString &intno, const Params &values)
{
    QStringList sets;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    Params p;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int width = columnWidth(kHeaders, it.key());
        p.insert(it.key(), width > 0 && it.value().typeId() == QMetaType::QString ? QVariant(it.value().toString().left(width))
                                                                                   : it.value());
    }
    p.insert(QStringLiteral("k"), intno);
    db.exec(QStringLiteral("UPDATE outlist SET %1 WHERE intno=:k").arg(sets.join(',')), p);
}

int lineCount(Database &db, const QString &intno)
{
    return db.scalar(QStringLiteral("SELECT count(*) from outdetail where mainintno=:p1"), {{QStringLiteral("p1"), intno}})
        .toInt();
}

} // namespace

StoredShipment readShipment(Database &db, const QString &intno)
{
    StoredShipment s;
    const ResultSet rs = db.query(QStringLiteral("SELECT * from outlist where intno=:p1"), {{QStringLiteral("p1"), intno}});
    if (rs.rows.isEmpty()) return s;
    const auto value = [&](const char *c) { return rs.rows[0].value(rs.columnIndex(QLatin1String(c))); };
    const auto text = [&](const char *c) { return value(c).toString(); };
    const auto number = [&](const char *c) { return value(c).toDouble(); };
    s.exists = true;
    s.posted = value("pass").toBool();
    s.cancelled = value("cancel").toBool();
    ShipmentHeader &h = s.header;
    h.custintno = text("custintno");
    h.custname = text("custname");
    h.persondeal = text("persondeal");
    h.billdate = dateOf(value("billdate"));
    h.remark = text("remark");
    h.employee = text("employee");
    h.hbzl = text("hbzl");
    h.hbhl = number("hbhl");
    ShipmentTerms &t = s.terms;
    t.trademeans = text("trademeans");
    t.hph = text("hph");
    t.zsh = text("zsh");
    t.hjtype = text("hjtype");
    t.hjh = text("hjh");
    t.cph = text("cph");
    t.hth = text("hth");
    t.yhh = text("yhh");
    t.destport = text("destport");
    t.bgport = text("bgport");
    t.tcport = text("tcport");
    t.paymeans = text("paymeans");
    t.yjl = number("yjl");
    t.bgh = number("bgh");
    t.tch = number("tch");
    t.hyh = number("hyh");
    t.zjh = number("zjh");
    t.orch = number("orch");
    t.fetchh = number("fetchh");
    t.cofoh = number("cofoh");
    t.bsh = number("bsh");
    HeaderTotals &tot = s.totals;
    tot.amount = number("amount");
    tot.hjss = number("hjss");
    tot.hjsl = number("hjsl");
    tot.hjmz = number("hjmz");
    tot.hjzz = number("hjzz");
    tot.hjtj = number("hjtj");
    return s;
}

QString createShipment(Database &db, const QDate &today)
{
    Transaction tx(db);
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    insertDocumentRow(db, kHeaders,
                      {{QStringLiteral("intno"), number}, {QStringLiteral("pass"), false},
                       {QStringLiteral("billdate"), storedDate(today)}});
    addBlankLine(db, kLines, number);
    tx.commit();
    return number;
}

void saveShipmentHeader(Database &db, const QString &intno, const ShipmentHeader &header)
{
    updateHeader(db, intno, headerParams(header));
}

void saveShipmentTerms(Database &db, const QString &intno, const ShipmentTerms &terms, const ShipmentHeader *header)
{
    Params p = termParams(terms);
    if (header) p.insert(headerParams(*header));
    updateHeader(db, intno, p);
}

void setShipmentCustomer(Database &db, const QString &intno, const Customer &customer)
{
    db.exec(QStringLiteral("UPDATE outlist SET custintno=:c, tel=:t WHERE intno=:k"),
            {{QStringLiteral("c"), customer.intno}, {QStringLiteral("t"), customer.tel}, {QStringLiteral("k"), intno}});
}

HeaderTotals recomputeShipment(Database &db, const QString &intno, const ShipmentHeader *header)
{
    Transaction tx(db);
    if (header) saveShipmentHeader(db, intno, *header);
    const HeaderTotals t = recomputeLines(db, kLines, intno, LineRule::Shipment);
    tx.commit();
    return t;
}

QString copyShipment(Database &db, const QString &from, const ShipmentHeader &header,
                     const std::optional<ShownTerms> &shown, const QDate &today)
{
    Transaction tx(db);
    ShownTerms terms;
    if (shown) {
        terms = *shown;
    } else {
        const StoredShipment old = readShipment(db, from);
        if (!old.exists) throw DbError(QStringLiteral("出货单 %1 已不存在（可能已被其他用户作废）").arg(from));
        terms.terms = old.terms;
        terms.hbhl = old.header.hbhl;
    }
    const QString number = numbering::drawDocumentNumber(db, kHeaders, today);
    Params p = headerParams(header);
    p.remove(QStringLiteral("billdate"));
    p.insert(termParams(terms.terms, true));
    p.insert(QStringLiteral("hbhl"), terms.hbhl);
    p.insert(QStringLiteral("intno"), number);
    p.insert(QStringLiteral("pass"), false);
    p.insert(QStringLiteral("billdate"), storedDate(today));
    insertDocumentRow(db, kHeaders, p);
    appendLineCopies(db, kLines, from, number);
    tx.commit();
    return number;
}

void voidShipment(Database &db, const QString &intno)
{
    Transaction tx(db);
    db.exec(QStringLiteral("delete from outlist WHERE (intno=:p1)"), {{QStringLiteral("p1"), intno}});
    db.exec(QStringLiteral("delete from outdetail WHERE (mainintno=:p1)"), {{QStringLiteral("p1"), intno}});
    tx.commit();
}

bool leaveShipment(Database &db, const QString &intno, const ShipmentHeader &header)
{
    Transaction tx(db);
    // A shipment opened and left at once holds only its blank line: it goes.
    removeBlankLines(db, kLines, intno, BlankLines::WithoutNameOrNumber);
    const bool kept = lineCount(db, intno) > 0;
    if (kept) saveShipmentHeader(db, intno, header);
    else db.exec(QStringLiteral("delete from outlist WHERE (intno=:p1)"), {{QStringLiteral("p1"), intno}});
    tx.commit();
    return kept;
}

std::optional<QString> copyLinesFromShipmentNumber(Database &db, const QString &intno, const QString &typed)
{
    return copyLinesByNumber(db, kLines, intno, typed);
}

} // namespace sl::documents
