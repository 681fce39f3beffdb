#include "settlement.h"

#include "data/errors.h"
#include "data/numbering.h"
#include "data/schema.h"
#include "orders.h"

#include <QHash>

namespace sl::documents {

namespace {

const QString kLines = QStringLiteral("outdetail");

QVariant storedDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

QVariant valueOf(const ResultSet &rs, int row, const char *column)
{
    const int c = rs.columnIndex(QLatin1String(column));
    return c < 0 ? QVariant() : rs.rows[row].value(c);
}

bool customerExists(Database &db, const QString &number)
{
    const ResultSet rs =
        db.query(QStringLiteral("SELECT * from customer where intno=:p1"), {{QStringLiteral("p1"), number}});
    return !rs.rows.isEmpty() && valueOf(rs, 0, "intno").toString() == number;
}

// The shipment as it stands under the write lock.
StoredShipment lockedShipment(Database &db, const QString &intno)
{
    const StoredShipment s = readShipment(db, intno);
    if (!s.exists) throw DbError(QStringLiteral("出货单 %1 已不存在（可能已被其他用户作废）").arg(intno));
    return s;
}

// What an order line hands to a shipment line taken in by order number.
const char *const kOrderIntakeColumns[] = {"spintno", "pvid", "gsbh",  "sphh", "spmc", "spmc1", "units", "spbzxh",
                                           "spbzxh1", "l",    "w",     "h",    "sl_s", "spnh",  "spds",  "spmz",
                                           "spzz",    "sptj", "dj_j",  "dj",   "ss",   "splbh"};

} // namespace

int settleOrderLines(Database &db, const QString &intno)
{
    // The order lines this shipment names, read by their key.
    const ResultSet order = db.query(
        QStringLiteral("SELECT intno, ss, sl_s, sl, spds, css, csl, cancel, djh from plandetail "
                       "where intno in (select planintno from outdetail where mainintno=:p1)"),
        {{QStringLiteral("p1"), intno}});
    if (order.rows.isEmpty()) return 0;
    // What posted, not reversed shipments delivered of each of them.
    const ResultSet delivered = db.query(
        QStringLiteral("SELECT planintno, sum(ss), sum(sl) from outdetail "
                       "where (planintno in (select planintno from outdetail where mainintno=:p1)) "
                       "and (mainintno in (select intno from outlist where (pass=true) and "
                       "((cancel=false) or (cancel is null)))) group by planintno"),
        {{QStringLiteral("p1"), intno}});
    QHash<QString, std::pair<double, double>> shipped;
    for (const auto &row : delivered.rows)
        shipped.insert(row.value(0).toString(), {row.value(1).toDouble(), row.value(2).toDouble()});

    const QString update =
        QStringLiteral("UPDATE plandetail SET css=:css, csl=:csl, cancel=:cancel, djh=:djh WHERE intno=:k");
    int changed = 0;
    for (int i = 0; i < order.rows.size(); ++i) {
        const QString key = valueOf(order, i, "intno").toString();
        DocumentLine line;
        line.ss = valueOf(order, i, "ss").toDouble();
        line.sl_s = valueOf(order, i, "sl_s").toDouble();
        line.sl = valueOf(order, i, "sl").toDouble();
        line.spds = valueOf(order, i, "spds").toString();
        const auto s = shipped.value(key);
        line.shippedSs = s.first;
        line.shippedSl = s.second;
        const DocumentLine settled = recomputeLine(line, LineRule::Order);

        const double css = valueOf(order, i, "css").toDouble();
        const double csl = valueOf(order, i, "csl").toDouble();
        bool cancel = valueOf(order, i, "cancel").toBool();
        QVariant djh = valueOf(order, i, "djh");
        if (settled.csl <= 0) {
            cancel = true;
            djh = kShippedMark;
        } else if (djh.toString().trimmed() == kShippedMark) {
            // Only the shipped mark goes: a line of a reversed order keeps
            // its own cancel.
            cancel = false;
            djh = QStringLiteral(" ");
        }
        if (settled.css == css && settled.csl == csl && cancel == valueOf(order, i, "cancel").toBool() &&
            djh == valueOf(order, i, "djh"))
            continue;
        db.exec(update, {{QStringLiteral("css"), settled.css}, {QStringLiteral("csl"), settled.csl},
                         {QStringLiteral("cancel"), cancel}, {QStringLiteral("djh"), djh}, {QStringLiteral("k"), key}});
        ++changed;
    }
    return changed;
}

std::optional<QString> postShipment(Database &db, const QString &intno, const ShipmentHeader *header)
{
    Transaction tx(db);
    const StoredShipment before = lockedShipment(db, intno);
    if (before.posted) return kShipmentAlreadyPosted;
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
             {QStringLiteral("n"), s.header.custname.left(columnWidth(kLines, QStringLiteral("custname")))},
             {QStringLiteral("p1"), intno}});
    // The carton numbers typed into the lines stay; the header's number
    // fills only lines without one.
    const QString djh = db.scalar(QStringLiteral("SELECT djh from outlist where intno=:p1"), key).toString();
    if (!djh.trimmed().isEmpty())
        db.exec(QStringLiteral("UPDATE outdetail SET djh=:djh WHERE (mainintno=:p1) and ((djh is null) or (trim(djh)=''))"),
                {{QStringLiteral("djh"), djh}, {QStringLiteral("p1"), intno}});
    settleOrderLines(db, intno);
    recordCustomerHistory(db, kLines, intno, s.header.custintno, std::nullopt);
    tx.commit();
    return std::nullopt;
}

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
    if (s.exists && s.posted && !s.cancelled) return kShipmentVoidNeedsCancel;
    voidShipment(db, intno);
    tx.commit();
    return std::nullopt;
}

std::optional<QString> copyOrderLinesIntoShipment(Database &db, const QString &intno, const QString &typed)
{
    Transaction tx(db);
    const StoredShipment s = readShipment(db, intno);
    if (!s.exists || s.posted) return kShipmentNotOpen;
    const ResultSet last = db.query(
        QStringLiteral("SELECT TOP 1 intno, spmc from outdetail where mainintno=:p1 order by intno desc"),
        {{QStringLiteral("p1"), intno}});
    if (last.rows.isEmpty() || isCarriedForward(last.rows[0].value(1).toString())) return kNoLineToFill;
    const QString number = paddedNumber(typed, 10);
    // In the order editor's order: by supplier.
    const ResultSet lines = db.query(QStringLiteral("SELECT * from plandetail where (") + kSkipCarriedForwardSql +
                                         QStringLiteral(") and (mainintno=:p1) order by pvid,intno"),
                                     {{QStringLiteral("p1"), number}});
    if (lines.rows.isEmpty() || valueOf(lines, 0, "mainintno").toString() != number) return kNoSuchOrderNumber;

    qint64 next = 0;
    for (int i = 0; i < lines.rows.size(); ++i) {
        Params p;
        for (const char *c : kOrderIntakeColumns) p.insert(QLatin1String(c), valueOf(lines, i, c));
        // The shipment line names its order line: posting it settles that line.
        p.insert(QStringLiteral("planintno"), valueOf(lines, i, "intno"));
        if (i == 0) {
            QStringList sets;
            for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
            for (auto it = p.begin(); it != p.end(); ++it) {
                const int width = columnWidth(kLines, it.key());
                if (width > 0 && it.value().typeId() == QMetaType::QString) it.value() = it.value().toString().left(width);
            }
            p.insert(QStringLiteral("k"), last.rows[0].value(0));
            db.exec(QStringLiteral("UPDATE outdetail SET %1 WHERE intno=:k").arg(sets.join(',')), p);
            continue;
        }
        if (next == 0) next = numbering::nextRowCode(db, kLines, QStringLiteral("intno"), 10).toLongLong();
        const QString code = QStringLiteral("%1").arg(next++, 10, 10, QLatin1Char('0'));
        if (code.size() > 10) throw Error(QStringLiteral("表 outdetail 的编号已超出最大值（10 位），无法再新增记录"));
        p.insert(QStringLiteral("intno"), code);
        p.insert(QStringLiteral("mainintno"), intno);
        insertDocumentRow(db, kLines, p);
    }
    tx.commit();
    return std::nullopt;
}

} // namespace sl::documents
