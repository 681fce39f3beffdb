/*
 * Reads a shipment or an order with its lines from the database, reads the container types with
 * their freight, and writes the chosen mix back into a shipment. readPlanDocument keeps lineKeys,
 * cartonNumbers and lines in step, one entry per loadable line, so writeBack can pair the
 * planner's line indexes with database keys. readContainerTypes gives each type a freight through
 * freightFor, and termsText formats a mix for the terms box. writeBack works inside one
 * transaction, refuses a gone or posted shipment before changing anything, and fills only carton
 * numbers that are still blank.
 */
#include "loading/loaddocument.h"

#include "data/schema.h"

#include <QHash>

#include <cmath>

namespace sl::loading {

namespace {

// Looks the column up by name, so a query without that column (orders select no destport or
// hjtype) yields an empty string rather than some other field.
QString text(const QVector<QVariant> &row, const ResultSet &rs, const char *column)
{
    const int i = rs.columnIndex(QLatin1String(column));
    return i >= 0 ? row.value(i).toString() : QString();
}

// Same lookup as text; a missing column reads as 0.
double number(const QVector<QVariant> &row, const ResultSet &rs, const char *column)
{
    const int i = rs.columnIndex(QLatin1String(column));
    return i >= 0 ? row.value(i).toDouble() : 0;
}

// Used for freight matching, so " 40'hq " and "40'HQ" count as the same type.
bool same(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// One carton gives "7", a run gives "1-120"; unlike cartonNumberText there is no "C/NO." prefix,
// since this is the text stored in djh.
QString rangeText(int first, int last)
{
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

} // namespace

PlanDocument readPlanDocument(Database &db, DocumentKind kind, const QString &intno)
{
    PlanDocument doc;
    doc.kind = kind;
    doc.intno = intno;
    // Orders come from planlist and plandetail, whose header query selects only custname and pass,
    // so destination and containerTypes stay empty for them.
    const bool shipment = kind == DocumentKind::Shipment;
    const ResultSet head =
        db.query(shipment ? QStringLiteral("select custname, destport, hjtype, pass from outlist where intno=:p1")
                          : QStringLiteral("select custname, pass from planlist where intno=:p1"),
                 {{"p1", intno}});
    // An unknown number leaves the header fields at their defaults, and the lines query then finds
    // nothing.
    if (!head.rows.isEmpty()) {
        const auto &r = head.rows[0];
        doc.customer = text(r, head, "custname");
        doc.destination = text(r, head, "destport");
        doc.containerTypes = text(r, head, "hjtype");
        doc.posted = r.value(head.columnIndex(QStringLiteral("pass"))).toBool();
    }
    const ResultSet lines = db.query(
        QStringLiteral("select intno, sphh, l, w, h, spmz, ss, djh from %1 where mainintno=:p1 order by intno")
            .arg(shipment ? QStringLiteral("outdetail") : QStringLiteral("plandetail")),
        {{"p1", intno}});
    for (const auto &r : lines.rows) {
        // Counts are rounded to the nearest carton: 2.5 becomes 3 and 0.4 becomes 0, and lines at
        // 0 or below are skipped.
        const int cartons = int(std::lround(number(r, lines, "ss")));
        if (cartons <= 0)
            continue;
        LoadLine l;
        l.itemNo = text(r, lines, "sphh").trimmed();
        l.length = number(r, lines, "l");
        l.width = number(r, lines, "w");
        l.height = number(r, lines, "h");
        l.grossKg = number(r, lines, "spmz");
        l.count = cartons;
        // The three appends stay together, so index i of lines, lineKeys and cartonNumbers always
        // names the same database line.
        doc.lines.append(l);
        doc.lineKeys << text(r, lines, "intno");
        doc.cartonNumbers << text(r, lines, "djh");
    }
    return doc;
}

double freightFor(const QVector<FreightRate> &rates, const QString &type, const QString &destination)
{
    // First pass: exact type and destination. Second pass: the type's first rate to any
    // destination, so a type with rates but none to this port still gets a freight.
    for (const FreightRate &r : rates)
        if (same(r.containerType, type) && same(r.destination, destination))
            return r.freight;
    for (const FreightRate &r : rates)
        if (same(r.containerType, type))
            return r.freight;
    return 0;
}

QVector<ContainerType> readContainerTypes(Database &db, const QString &destination)
{
    QVector<FreightRate> rates;
    // All rates are read once and then matched in memory for each type.
    const ResultSet pr = db.query(QStringLiteral("select destport, hjtype, pcyh from pcyh order by intno"));
    for (const auto &r : pr.rows)
        rates.append({text(r, pr, "destport"), text(r, pr, "hjtype"), number(r, pr, "pcyh")});
    QVector<ContainerType> types;
    const ResultSet rs =
        db.query(QStringLiteral("select hjtype, ncd, nkd, ngd, mkd, mgd, zdzz from hjgg order by intno"));
    for (const auto &r : rs.rows) {
        ContainerType t;
        t.name = text(r, rs, "hjtype").trimmed();
        t.length = number(r, rs, "ncd");
        t.width = number(r, rs, "nkd");
        t.height = number(r, rs, "ngd");
        t.doorWidth = number(r, rs, "mkd");
        t.doorHeight = number(r, rs, "mgd");
        t.payloadKg = number(r, rs, "zdzz");
        // Door sizes and payload may be zero; only the name and the inner measures are required,
        // because the planner divides by them.
        if (t.name.isEmpty() || t.length <= 0 || t.width <= 0 || t.height <= 0)
            continue;
        t.freight = freightFor(rates, t.name, destination);
        types.append(t);
    }
    return types;
}

QString termsText(const QVector<ContainerType> &types, const Mix &mix, int width)
{
    QStringList parts;
    QVector<int> order(types.size());
    for (int i = 0; i < types.size(); ++i)
        order[i] = i;
    // Larger types first, equal volumes in table order, the same order containerSequence uses in
    // the planner.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return types[a].volume() > types[b].volume(); });
    for (int t : order) {
        const int n = t < mix.size() ? mix[t] : 0;
        if (n > 0)
            parts << (n == 1 ? types[t].name : QStringLiteral("%1×%2").arg(n).arg(types[t].name));
    }
    QString s = parts.join(QLatin1Char('+'));
    // Example: "2×40'HQ+20'GP" has 13 characters; with width 12 the apostrophes go, giving
    // "2×40HQ+20GP" (11), which fits; only text still too long is cut. A width of 0 or less means
    // no limit.
    if (width > 0 && s.size() > width)
        s.remove(QLatin1Char('\''));
    if (width > 0 && s.size() > width)
        s.truncate(width);
    return s;
}

std::variant<WriteBackResult, WriteBackRefusal> writeBack(Database &db, const PlanDocument &doc,
                                                          const QVector<ContainerType> &types, const LoadPlan &plan)
{
    // The shipment is read again inside the transaction; both refusals return before commit, so
    // neither the terms nor the lines are updated.
    Transaction tx(db);
    const ResultSet head = db.query(QStringLiteral("select pass from outlist where intno=:p1"), {{"p1", doc.intno}});
    if (head.rows.isEmpty())
        return WriteBackRefusal{kWriteBackGone};
    if (head.rows[0].value(0).toBool())
        return WriteBackRefusal{kWriteBackPosted};
    WriteBackResult result;
    // The text is shortened to the width columnWidth reports for outlist.hjtype.
    result.containerTypes = termsText(types, plan.mix, columnWidth(QStringLiteral("outlist"), QStringLiteral("hjtype")));
    db.exec(QStringLiteral("update outlist set hjtype=:p1 where intno=:p2"),
            {{"p1", result.containerTypes}, {"p2", doc.intno}});

    // The lines as they are now: a number typed meanwhile is kept too.
    QHash<QString, QString> stored;
    const ResultSet now =
        db.query(QStringLiteral("select intno, djh from outdetail where mainintno=:p1"), {{"p1", doc.intno}});
    for (const auto &r : now.rows)
        stored.insert(r.value(0).toString(), r.value(1).toString());
    // numbers is indexed like doc.lines; a line the plan never loaded has a first of 0 or less and
    // is skipped below.
    const QVector<CartonRange> numbers = cartonNumbers(plan, doc.lines.size());
    for (int i = 0; i < doc.lines.size() && i < doc.lineKeys.size(); ++i) {
        const QString key = doc.lineKeys[i];
        // A line deleted since the document was read is no longer in stored and is skipped; a line
        // that already has a number counts as kept and is not overwritten.
        if (!stored.contains(key) || numbers[i].first <= 0)
            continue;
        if (!stored.value(key).trimmed().isEmpty()) {
            ++result.keptLines;
            continue;
        }
        db.exec(QStringLiteral("update outdetail set djh=:p1 where intno=:p2"),
                {{"p1", rangeText(numbers[i].first, numbers[i].last)}, {"p2", key}});
        ++result.numberedLines;
    }
    tx.commit();
    return result;
}

} // namespace sl::loading
