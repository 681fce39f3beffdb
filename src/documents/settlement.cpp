/*
 * Posts, restates, cancels and voids shipments (outlist and outdetail), and keeps the order lines
 * in plandetail that they ship against settled. settleOrderLines is the shared step that runs
 * after posting, restating and cancelling. It recomputes each referenced order line's open cartons
 * and quantity from what posted, not-reversed shipments delivered, and sets or clears the shipped
 * mark. overDeliveries and overDeliveryQuestion let a caller warn before posting when this
 * shipment carries more than an order line still has open. Each refusal returns a message; a
 * missing or unposted shipment throws a DbError.
 */
#include "settlement.h"

#include "data/errors.h"
#include "customerhistory.h"
#include "documentlines.h"
#include "documentrows.h"
#include "linecopies.h"
#include "orders.h"

#include <QHash>

namespace sl::documents {

namespace {

const QString kLines = QStringLiteral("outdetail");

// Reads one named column of one row of a result set.
QVariant valueOf(const ResultSet &rs, int row, const char *column)
{
    return Row(rs, row).value(QLatin1String(column));
}

// The shipment as it stands under the write lock.
StoredShipment lockedShipment(Database &db, const QString &intno)
{
    // A shipment that is gone throws, so the caller's transaction is not committed.
    const StoredShipment s = readShipment(db, intno);
    if (!s.exists) throw DbError(QStringLiteral("出货单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    return s;
}

} // namespace

// Returns how many order lines were rewritten. It returns 0 without further queries when no line
// of the shipment names an order line.
int settleOrderLines(Database &db, const QString &intno)
{
    // The order lines this shipment names, read by their key.
    const ResultSet order = db.query(
        QStringLiteral("SELECT intno, ss, sl_s, sl, spds, css, csl, cancel, djh from plandetail "
                       "where intno in (select planintno from outdetail where mainintno=:p1)"),
        {{QStringLiteral("p1"), intno}});
    if (order.rows.isEmpty()) return 0;
    // What posted, not reversed shipments delivered of each of them.
    const QHash<QString, Shipped> shipped =
        shippedToOrderLines(db, QStringLiteral("select planintno from outdetail where mainintno=:p1"), intno);

    const QString update =
        QStringLiteral("UPDATE plandetail SET css=:css, csl=:csl, cancel=:cancel, djh=:djh WHERE intno=:k");
    int changed = 0;
    for (int i = 0; i < order.rows.size(); ++i) {
        const QString key = valueOf(order, i, "intno").toString();
        DocumentLine line;
        // The order line and its delivered totals go through the Order rule, which yields the open
        // cartons (css) and open quantity (csl).
        line.ss = valueOf(order, i, "ss").toDouble();
        line.sl_s = valueOf(order, i, "sl_s").toDouble();
        line.sl = valueOf(order, i, "sl").toDouble();
        line.spds = valueOf(order, i, "spds").toString();
        const auto s = shipped.value(key);
        line.shippedSs = s.ss;
        line.shippedSl = s.sl;
        const DocumentLine settled = recomputeLine(line, LineRule::Order);

        const double css = valueOf(order, i, "css").toDouble();
        const double csl = valueOf(order, i, "csl").toDouble();
        bool cancel = valueOf(order, i, "cancel").toBool();
        QVariant djh = valueOf(order, i, "djh");
        // An open quantity of zero or less cancels the line and marks it shipped. If the line is
        // open again but still carries the mark, for example after a cancelled shipment, the mark
        // is replaced by a single space and cancel is cleared.
        if (settled.csl <= 0) {
            cancel = true;
            djh = kShippedMark;
        } else if (djh.toString().trimmed() == kShippedMark) {
            // Only the shipped mark goes: a line of a reversed order keeps
            // its own cancel.
            cancel = false;
            djh = QStringLiteral(" ");
        }
        // Only changed lines are written. cancel and djh are compared with the values as read, not
        // with the locals altered above.
        if (settled.css == css && settled.csl == csl && cancel == valueOf(order, i, "cancel").toBool() &&
            djh == valueOf(order, i, "djh"))
            continue;
        db.exec(update, {{QStringLiteral("css"), settled.css}, {QStringLiteral("csl"), settled.csl},
                         {QStringLiteral("cancel"), cancel}, {QStringLiteral("djh"), djh}, {QStringLiteral("k"), key}});
        ++changed;
    }
    return changed;
}

// Sums, per order line, what this shipment's lines carry under the Shipment rule, then compares
// that with the order line's open cartons and quantity under the Order rule.
std::vector<OverDelivery> overDeliveries(Database &db, const QString &intno)
{
    const Params key{{QStringLiteral("p1"), intno}};
    // What the shipment's lines carry of each order line, by the shipment's
    // own rule (the posting recomputes them so).
    const ResultSet own = db.query(QStringLiteral("SELECT * from outdetail where mainintno=:p1 order by intno"), key);
    QHash<QString, Shipped> shipping;
    for (int i = 0; i < own.rows.size(); ++i) {
        const Row r(own, i);
        const QString plan = r.text(QStringLiteral("planintno"));
        // Lines with no order reference take no part in the check.
        if (plan.trimmed().isEmpty()) continue;
        const DocumentLine line = recomputeLine(documentLine(r), LineRule::Shipment);
        Shipped &s = shipping[plan];
        s.ss += line.ss;
        s.sl += line.sl;
    }
    std::vector<OverDelivery> over;
    if (shipping.isEmpty()) return over;
    const ResultSet order = db.query(
        QStringLiteral("SELECT intno, gsbh, spmc, ss, sl_s, sl, spds from plandetail "
                       "where intno in (select planintno from outdetail where mainintno=:p1) order by intno"),
        key);
    const QHash<QString, Shipped> shipped =
        shippedToOrderLines(db, QStringLiteral("select planintno from outdetail where mainintno=:p1"), intno);
    // The tolerance keeps float rounding from flagging equal amounts. A shipment of 100 against
    // 100 open passes; 100.5 against 100 open is reported.
    constexpr double kEpsilon = 1e-9;
    for (int i = 0; i < order.rows.size(); ++i) {
        const Row r(order, i);
        const QString k = r.text(QStringLiteral("intno"));
        DocumentLine line;
        line.ss = r.number(QStringLiteral("ss"));
        line.sl_s = r.number(QStringLiteral("sl_s"));
        line.sl = r.number(QStringLiteral("sl"));
        line.spds = r.text(QStringLiteral("spds"));
        line.shippedSs = shipped.value(k).ss;
        line.shippedSl = shipped.value(k).sl;
        const DocumentLine open = recomputeLine(line, LineRule::Order);
        const Shipped s = shipping.value(k);
        if (s.ss > open.css + kEpsilon || s.sl > open.csl + kEpsilon)
            over.push_back({r.text(QStringLiteral("gsbh")), r.text(QStringLiteral("spmc")), s.ss, s.sl, open.css,
                            open.csl});
    }
    return over;
}

// The first line is kOverDeliveryQuestion, then one line per over-delivered order line. The 'g',
// 12 format drops trailing zeros, so 12.0 prints as 12.
QString overDeliveryQuestion(const std::vector<OverDelivery> &lines)
{
    QStringList text{kOverDeliveryQuestion};
    for (const OverDelivery &o : lines)
        text << QStringLiteral("%1 %2：本单 %3 箱 %4 个，订货未出 %5 箱 %6 个")
                    .arg(o.gsbh.trimmed(), o.spmc.trimmed())
                    .arg(o.shippingSs, 0, 'g', 12)
                    .arg(o.shippingSl, 0, 'g', 12)
                    .arg(o.openSs, 0, 'g', 12)
                    .arg(o.openSl, 0, 'g', 12);
    return text.join(QLatin1Char('\n'));
}

std::optional<QString> postShipment(Database &db, const QString &intno, const ShipmentHeader *header)
{
    Transaction tx(db);
    const StoredShipment before = lockedShipment(db, intno);
    if (before.posted) return kShipmentAlreadyPosted;
    // The customer number typed in the given header takes precedence over the stored one.
    const QString typed = header ? header->custintno : before.header.custintno;
    if (typed.trimmed().isEmpty()) return kShipmentNoCustomer;
    recomputeShipment(db, intno, header);
    // The number exactly as the header now holds it.
    const StoredShipment s = readShipment(db, intno);
    if (!customerExists(db, s.header.custintno)) return kShipmentCustomerMissing;

    const Params key{{QStringLiteral("p1"), intno}};
    db.exec(QStringLiteral("UPDATE outlist SET pass=true WHERE intno=:p1"), key);
    // Blank lines of this shipment only: another may be being filled.
    removeBlankLines(db, kLines, intno, BlankLines::WithoutName);
    db.exec(QStringLiteral("UPDATE outdetail SET billdate=:d, custname=:n, billname='出货单', billtype='01', "
                           "pass=true WHERE mainintno=:p1"),
            {{QStringLiteral("d"), storedDate(s.header.billdate)},
             {QStringLiteral("n"), fitted(kLines, QStringLiteral("custname"), s.header.custname)},
             {QStringLiteral("p1"), intno}});
    // The carton numbers typed into the lines stay; the header's number
    // fills only lines without one.
    const QString djh = db.scalar(QStringLiteral("SELECT djh from outlist where intno=:p1"), key).toString();
    if (!djh.trimmed().isEmpty())
        db.exec(QStringLiteral("UPDATE outdetail SET djh=:djh WHERE (mainintno=:p1) and ((djh is null) or (trim(djh)=''))"),
                {{QStringLiteral("djh"), djh}, {QStringLiteral("p1"), intno}});
    // Settling runs after the lines are marked pass, so this shipment's deliveries count toward
    // its order lines.
    settleOrderLines(db, intno);
    recordCustomerHistory(db, kLines, intno, s.header.custintno, std::nullopt);
    tx.commit();
    return std::nullopt;
}

// Recomputes an already posted shipment's lines and resettles its order lines, without the posting
// checks.
void restatePostedShipment(Database &db, const QString &intno)
{
    Transaction tx(db);
    recomputeLines(db, kLines, intno, LineRule::Shipment);
    settleOrderLines(db, intno);
    tx.commit();
}

// A repeat cancel and a missing customer return messages; an unposted shipment throws. After
// header and lines are marked cancelled, settling gives the order lines back what this shipment
// had delivered.
std::optional<QString> cancelShipment(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredShipment s = lockedShipment(db, intno);
    if (s.cancelled) return kShipmentAlreadyCancelled;
    if (!s.posted) throw DbError(QStringLiteral("出货单 %1 尚未过帐，不能冲数").arg(intno));
    if (s.header.custintno.trimmed().isEmpty() || !customerExists(db, s.header.custintno))
        return kShipmentCancelNoCustomer;
    const Params key{{QStringLiteral("p1"), intno}};
    db.exec(QStringLiteral("UPDATE outlist SET cancel=true WHERE intno=:p1"), key);
    db.exec(QStringLiteral("UPDATE outdetail SET cancel=true WHERE mainintno=:p1"), key);
    settleOrderLines(db, intno);
    tx.commit();
    return std::nullopt;
}

std::optional<QString> voidPostedShipment(Database &db, const QString &intno)
{
    Transaction tx(db);
    const StoredShipment s = readShipment(db, intno);
    // Only a posted, uncancelled shipment is refused; a shipment that no longer exists still goes
    // to voidShipment.
    if (s.exists && s.posted && !s.cancelled) return kShipmentVoidNeedsCancel;
    voidShipment(db, intno);
    tx.commit();
    return std::nullopt;
}

// Only an existing, unposted shipment can take order lines. Its last line must exist and not be
// carried forward.
std::optional<QString> copyOrderLinesIntoShipment(Database &db, const QString &intno, const QString &typed)
{
    Transaction tx(db);
    const StoredShipment s = readShipment(db, intno);
    if (!s.exists || s.posted) return kShipmentNotOpen;
    const ResultSet last = db.query(
        QStringLiteral("SELECT TOP 1 intno, spmc from outdetail where mainintno=:p1 order by intno desc"),
        {{QStringLiteral("p1"), intno}});
    if (last.rows.isEmpty() || isCarriedForward(last.rows[0].value(1).toString())) return kNoLineToFill;
    // The typed number is padded to width 10. The first row must belong to exactly that order, or
    // no order is found.
    const QString number = paddedNumber(typed, 10);
    // In the order editor's order: by supplier.
    const ResultSet lines = copiedOrderLines(db, number);
    if (lines.rows.isEmpty() || valueOf(lines, 0, "mainintno").toString() != number) return kNoSuchOrderNumber;

    LineNumbers numbers(db, kLines);
    // The first order line overwrites the shipment's last line. Each further line gets a fresh
    // number from LineNumbers and is inserted under this shipment.
    for (int i = 0; i < lines.rows.size(); ++i) {
        Params p = shipmentLineFromOrderLine(lines, i);
        if (i == 0) {
            updateRow(db, kLines, last.rows[0].value(0).toString(), p);
            continue;
        }
        p.insert(QStringLiteral("intno"), numbers.next());
        p.insert(QStringLiteral("mainintno"), intno);
        insertDocumentRow(db, kLines, p);
    }
    tx.commit();
    return std::nullopt;
}

} // namespace sl::documents
