/*
 * Sums the sales database into the figures of each chart and lists the documents behind a chosen
 * row. Every query joins a document header h with its lines d through one of the kShipped, kQuoted
 * or kOrdered fragments and appends the Filter's conditions built by conditions(), with values
 * bound as named parameters. Amounts in a foreign currency are grouped by currency and the
 * document's own rate, then converted to RMB in code by rmbRate, which falls back to the currency
 * table. computeFigures runs every figure in turn over one Database; purchases and margin run only
 * when factory figures are allowed.
 */
#include "salesfigures.h"

#include <QMap>
#include <QHash>

#include <algorithm>

namespace sl::analysis {

namespace {

// Posted shipments that were not reversed, with their lines.
const QString kShipped = QStringLiteral(
    " from outlist h inner join outdetail d on d.mainintno=h.intno where h.pass=true and h.cancel=false");
// Posted quotations with their lines of a sample.
const QString kQuoted = QStringLiteral(
    " from bjlist h inner join bjdetail d on d.mainintno=h.intno where h.pass=true and h.cancel=false and d.spintno<>''");
// Orders that were not written off, with their lines.
const QString kOrdered = QStringLiteral(
    " from planlist h inner join plandetail d on d.mainintno=h.intno where h.cancel=false");

// The filter's conditions on the header h and the line d.
QString conditions(const Filter &f, Params *params, bool withDates = true)
{
    QString sql;
    // Filtering by delivery date uses the order's outdate; everything else filters on the document
    // date.
    const QString dateColumn = f.byDeliveryDate ? QStringLiteral("h.outdate") : QStringLiteral("h.billdate");
    if (withDates && f.from.isValid()) {
        sql += QStringLiteral(" and %1>=:dfrom").arg(dateColumn);
        params->insert(QStringLiteral("dfrom"), f.from);
    }
    if (withDates && f.to.isValid()) {
        // The end is sent as the next day with a strict "<", so a to of 2024-03-31 keeps every
        // time on the 31st.
        sql += QStringLiteral(" and %1<:dto").arg(dateColumn);
        params->insert(QStringLiteral("dto"), f.to.addDays(1));
    }
    const std::pair<const char *, const QString *> texts[] = {
        {"h.custintno", &f.custintno}, {"h.employee", &f.employee}, {"h.hbzl", &f.hbzl},
        {"d.splbh", &f.splbh},         {"d.spintno", &f.spintno},   {"d.pvid", &f.pvid}};
    // n counts every slot, skipped or not, so each column keeps a fixed parameter name (the
    // currency is always f3).
    int n = 0;
    for (const auto &[column, value] : texts) {
        ++n;
        if (value->isEmpty()) continue;
        const QString name = QStringLiteral("f%1").arg(n);
        sql += QStringLiteral(" and %1=:%2").arg(QLatin1String(column), name);
        params->insert(name, *value);
    }
    if (f.openLinesOnly) sql += QStringLiteral(" and d.css>0");
    return sql;
}

// A sum over no rows comes back null; it is read as 0.
double number(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A date as either engine gives it back: a date/time, or the file's text
// "yyyy-MM-dd hh:mm:ss".
QDate dateOf(const QVariant &v)
{
    // Only the first ten characters, the date part, are parsed; any time is dropped.
    if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return v.toDate();
}

// Rebuilds the first of the month from the year() and month() columns of a grouped query.
QDate monthFrom(const QVariant &year, const QVariant &month) { return QDate(year.toInt(), month.toInt(), 1); }

} // namespace

std::pair<QDate, QDate> periodDates(Period period, const QDate &today)
{
    switch (period) {
    // The period runs from the first of the month, Jan 1 or eleven months back up to today; e.g.
    // today 2024-03-15 gives 2023-04-01..2024-03-15 for the last twelve months. Custom yields two
    // invalid dates.
    case Period::ThisMonth: return {monthOf(today), today};
    case Period::ThisYear: return {QDate(today.year(), 1, 1), today};
    case Period::Last12Months: return {monthOf(today).addMonths(-11), today};
    case Period::Custom: break;
    }
    return {};
}

double rmbRate(double documentRate, const QString &currency, const QHash<QString, double> &currencyRates)
{
    // The rate on the document wins; then the listed rate of the trimmed currency name; otherwise
    // 1, so an unknown currency counts as RMB.
    if (documentRate > 0) return documentRate;
    const double listed = currencyRates.value(currency.trimmed(), 0.0);
    return listed > 0 ? listed : 1.0;
}

QHash<QString, double> currencyRates(Database &db)
{
    QHash<QString, double> out;
    // Names are trimmed to match the trimmed lookup in rmbRate; a repeated name keeps the last
    // row's rate.
    for (const auto &row : db.query(QStringLiteral("select name, hbhl from hbzl")).rows)
        out.insert(row.value(0).toString().trimmed(), number(row.value(1)));
    return out;
}

bool mayOpenAnalysis(const QString &opno) { return opno.startsWith(QLatin1Char('9')); }

bool mayShowFactoryFigures(const QString &opno, bool factoryPriceHidden)
{
    return opno == QLatin1String("999") && !factoryPriceHidden;
}

bool factoryPriceHidden(Database &db)
{
    const ResultSet rs = db.query(QStringLiteral("select bz from dateconfig"));
    // Only the first row of dateconfig is read; an empty table means factory prices are not
    // hidden.
    return !rs.rows.isEmpty() && rs.rows.first().value(0).toBool();
}

QDate monthOf(const QDate &date) { return QDate(date.year(), date.month(), 1); }

// dayOfWeek runs 1 (Monday) to 7 (Sunday), so a Sunday steps back six days to its Monday.
QDate weekOf(const QDate &date) { return date.addDays(1 - date.dayOfWeek()); }

QVector<MonthCurrency> shippedPerMonth(Database &db, const Filter &f)
{
    Params p;
    const QString where = conditions(f, &p);
    const ResultSet rs = db.query(
        QStringLiteral("select year(h.billdate) as y, month(h.billdate) as m, h.hbzl, h.hbhl, sum(d.amount) as amount") +
            kShipped + where + QStringLiteral(" group by year(h.billdate), month(h.billdate), h.hbzl, h.hbhl"),
        p);
    const QHash<QString, double> rates = currencyRates(db);
    // Rows of one month and currency but different document rates merge here; the QMap key orders
    // the result by month, then currency.
    QMap<std::pair<QDate, QString>, MonthCurrency> sums;
    for (const auto &row : rs.rows) {
        const QDate month = monthFrom(row.value(0), row.value(1));
        const QString currency = row.value(2).toString().trimmed();
        MonthCurrency &m = sums[{month, currency}];
        m.month = month;
        m.currency = currency;
        const double amount = number(row.value(4));
        m.amount += amount;
        m.rmb += amount * rmbRate(number(row.value(3)), currency, rates);
    }
    return QVector<MonthCurrency>(sums.begin(), sums.end());
}

QVector<CustomerFigure> topCustomers(Database &db, const Filter &f, int limit)
{
    Params p;
    const ResultSet rs = db.query(QStringLiteral("select h.custintno, max(h.custname) as custname, h.hbzl, h.hbhl, "
                                                 "sum(d.amount) as amount") +
                                      kShipped + conditions(f, &p) +
                                      QStringLiteral(" group by h.custintno, h.hbzl, h.hbhl"),
                                  p);
    const QHash<QString, double> rates = currencyRates(db);
    QHash<QString, CustomerFigure> byCustomer;
    double total = 0;
    for (const auto &row : rs.rows) {
        // A customer appears once per currency and rate; the first row's name is kept unless it is
        // empty.
        CustomerFigure &c = byCustomer[row.value(0).toString()];
        c.custintno = row.value(0).toString();
        if (c.custname.isEmpty()) c.custname = row.value(1).toString();
        const double rmb = number(row.value(4)) * rmbRate(number(row.value(3)), row.value(2).toString(), rates);
        c.rmb += rmb;
        // The total covers every customer before the list is cut, so shares are of all shipments,
        // not only of the top ones.
        total += rmb;
    }
    QVector<CustomerFigure> out(byCustomer.begin(), byCustomer.end());
    std::sort(out.begin(), out.end(), [](const CustomerFigure &a, const CustomerFigure &b) {
        // Ties in amount are broken by customer number so the order is stable between refreshes.
        return a.rmb != b.rmb ? a.rmb > b.rmb : a.custintno < b.custintno;
    });
    if (out.size() > limit) out.resize(limit);
    for (CustomerFigure &c : out) c.share = total != 0 ? c.rmb / total : 0.0;
    return out;
}

SampleTops topSamples(Database &db, const Filter &f, int limit)
{
    Params p;
    const ResultSet rs = db.query(QStringLiteral("select d.spintno, max(d.gsbh) as gsbh, max(d.spmc) as spmc, "
                                                 "max(d.splbh) as splbh, h.hbzl, h.hbhl, sum(d.sl) as sl, "
                                                 "sum(d.amount) as amount") +
                                      kShipped + conditions(f, &p) + QStringLiteral(" and d.spintno<>''") +
                                      QStringLiteral(" group by d.spintno, h.hbzl, h.hbhl"),
                                  p);
    const QHash<QString, double> rates = currencyRates(db);
    QHash<QString, SampleFigure> bySample;
    for (const auto &row : rs.rows) {
        // The descriptive fields are overwritten by each row of the sample, so they hold the last
        // row's values.
        SampleFigure &s = bySample[row.value(0).toString()];
        s.spintno = row.value(0).toString();
        s.gsbh = row.value(1).toString();
        s.spmc = row.value(2).toString();
        s.splbh = row.value(3).toString();
        s.quantity += number(row.value(6));
        s.rmb += number(row.value(7)) * rmbRate(number(row.value(5)), row.value(4).toString(), rates);
    }
    SampleTops tops;
    QVector<SampleFigure> all(bySample.begin(), bySample.end());
    // Both rankings sort their own copy of the same totals, breaking ties by sample number, and
    // are each cut to `limit`.
    const auto top = [&](auto key) {
        QVector<SampleFigure> v = all;
        std::sort(v.begin(), v.end(), [&](const SampleFigure &a, const SampleFigure &b) {
            return key(a) != key(b) ? key(a) > key(b) : a.spintno < b.spintno;
        });
        if (v.size() > limit) v.resize(limit);
        return v;
    };
    tops.byQuantity = top([](const SampleFigure &s) { return s.quantity; });
    tops.byAmount = top([](const SampleFigure &s) { return s.rmb; });
    return tops;
}

QVector<ConversionMonth> conversionPerMonth(Database &db, const Filter &f)
{
    // Quoted lines by customer, sample and day; the days each customer
    // ordered each sample from the first quotation's day to the window's end
    // after the last. The two meet here rather than in one statement: a
    // correlated look-up per quoted line is far slower on a large file.
    Params p;
    const QString where = conditions(f, &p);
    const ResultSet quoted = db.query(
        QStringLiteral("select h.custintno, d.spintno, h.billdate, count(*) as n") + kQuoted + where +
            QStringLiteral(" group by h.custintno, d.spintno, h.billdate"),
        p);
    // Negative days count as zero; the order search reaches that many days past the window's end
    // so late orders of late quotations are seen.
    const int days = std::max(0, f.conversionDays);
    Filter orderFilter;
    orderFilter.from = f.from;
    orderFilter.to = f.to.isValid() ? f.to.addDays(days) : QDate();
    // Only customer, category and sample carry over to the orders; employee, currency and supplier
    // are not applied to them.
    orderFilter.custintno = f.custintno;
    orderFilter.splbh = f.splbh;
    orderFilter.spintno = f.spintno;
    Params op;
    const ResultSet ordered = db.query(QStringLiteral("select h.custintno, d.spintno, h.billdate") + kOrdered +
                                           conditions(orderFilter, &op) +
                                           QStringLiteral(" group by h.custintno, d.spintno, h.billdate"),
                                       op);
    const auto key = [](const QVariant &customer, const QVariant &sample) {
        // The 0x1f separator keeps "A"+"BC" and "AB"+"C" apart.
        return customer.toString() + QChar(0x1f) + sample.toString();
    };
    QHash<QString, QVector<QDate>> orderDays;
    for (const auto &row : ordered.rows) orderDays[key(row.value(0), row.value(1))] << dateOf(row.value(2));
    for (QVector<QDate> &v : orderDays) std::sort(v.begin(), v.end());

    QMap<QDate, ConversionMonth> months;
    for (const auto &row : quoted.rows) {
        const QDate day = dateOf(row.value(2));
        ConversionMonth &m = months[monthOf(day)];
        m.month = monthOf(day);
        const int n = row.value(3).toInt();
        m.quoted += n;
        const auto it = orderDays.constFind(key(row.value(0), row.value(1)));
        if (it == orderDays.constEnd()) continue;
        // The first order on or after the quotation day decides; e.g. a quote on 03-10 with 30
        // days and orders on 03-05 and 03-25 finds 03-25, daysTo gives -15 ≥ -30, so all n lines
        // count as converted.
        const auto first = std::lower_bound(it->begin(), it->end(), day);
        if (first != it->end() && first->daysTo(day) >= -days) m.ordered += n;
    }
    return QVector<ConversionMonth>(months.begin(), months.end());
}

QVector<OpenWeek> openOrdersPerWeek(Database &db, const Filter &f, const QDate &today)
{
    Params p;
    // Dates of the window are left out, so every open order line counts whatever the period; weeks
    // are by delivery date.
    const ResultSet rs = db.query(QStringLiteral("select h.outdate, sum(d.css) as css") + kOrdered +
                                      conditions(f, &p, false) + QStringLiteral(" and d.css>0 group by h.outdate"),
                                  p);
    QMap<QDate, OpenWeek> weeks;
    for (const auto &row : rs.rows) {
        const QDate day = dateOf(row.value(0));
        if (!day.isValid()) continue;
        OpenWeek &w = weeks[weekOf(day)];
        w.week = weekOf(day);
        const double cartons = number(row.value(1));
        w.cartons += cartons;
        // Cartons whose delivery day is before today count as overdue within their week.
        if (day < today) w.overdue += cartons;
    }
    return QVector<OpenWeek>(weeks.begin(), weeks.end());
}

QVector<SupplierFigure> purchasesPerSupplier(Database &db, const Filter &f)
{
    Params p;
    // Only posted orders count, valued at factory price times quantity and not converted by any
    // rate.
    const ResultSet rs = db.query(QStringLiteral("select d.pvid, sum(d.dj_j*d.sl) as purchase") + kOrdered +
                                      QStringLiteral(" and h.pass=true") + conditions(f, &p) +
                                      QStringLiteral(" group by d.pvid"),
                                  p);
    QHash<QString, QString> names;
    for (const auto &row : db.query(QStringLiteral("select id, name from provider")).rows)
        names.insert(row.value(0).toString(), row.value(1).toString());
    QVector<SupplierFigure> out;
    for (const auto &row : rs.rows) {
        SupplierFigure s;
        s.pvid = row.value(0).toString();
        // A supplier missing from the provider table gets an empty name.
        s.name = names.value(s.pvid);
        s.purchase = number(row.value(1));
        out << s;
    }
    std::sort(out.begin(), out.end(), [](const SupplierFigure &a, const SupplierFigure &b) {
        return a.purchase != b.purchase ? a.purchase > b.purchase : a.pvid < b.pvid;
    });
    return out;
}

QVector<MarginMonth> marginPerMonth(Database &db, const Filter &f)
{
    Params p;
    const ResultSet rs = db.query(QStringLiteral("select year(h.billdate) as y, month(h.billdate) as m, h.hbzl, h.hbhl, "
                                                 "sum(d.amount) as amount, sum(d.dj_j*d.sl) as factory") +
                                      kShipped + conditions(f, &p) +
                                      QStringLiteral(" group by year(h.billdate), month(h.billdate), h.hbzl, h.hbhl"),
                                  p);
    const QHash<QString, double> rates = currencyRates(db);
    QMap<QDate, MarginMonth> months;
    for (const auto &row : rs.rows) {
        MarginMonth &m = months[monthFrom(row.value(0), row.value(1))];
        m.month = monthFrom(row.value(0), row.value(1));
        // Selling amounts are converted to RMB per currency and rate; the factory sum is added as
        // it stands.
        m.selling += number(row.value(4)) * rmbRate(number(row.value(3)), row.value(2).toString(), rates);
        m.factory += number(row.value(5));
    }
    return QVector<MarginMonth>(months.begin(), months.end());
}

Figures computeFigures(Database &db, const Filter &f, const QDate &today, bool factoryFigures)
{
    Figures out;
    out.shipped = shippedPerMonth(db, f);
    out.customers = topCustomers(db, f);
    out.samples = topSamples(db, f);
    out.conversion = conversionPerMonth(db, f);
    out.open = openOrdersPerWeek(db, f, today);
    out.factoryFigures = factoryFigures;
    // Without factory figures purchases and margin stay empty.
    if (factoryFigures) {
        out.purchases = purchasesPerSupplier(db, f);
        out.margin = marginPerMonth(db, f);
    }
    return out;
}

QVector<DocumentRow> documentsBehind(Database &db, DocumentKind kind, const Filter &f, bool postedOnly)
{
    QString from;
    QString outdate = QStringLiteral("h.outdate");
    switch (kind) {
    case DocumentKind::Quotation: from = kQuoted; break;
    // Purchase rows narrow to posted orders; other order drills take posted and unposted alike.
    case DocumentKind::Order: from = kOrdered + (postedOnly ? QStringLiteral(" and h.pass=true") : QString()); break;
    case DocumentKind::Shipment: from = kShipped; break;
    }
    Params p;
    // Grouping by intno gives one row per document; since the conditions test lines, a document
    // appears when any of its lines matches, and the amount is the header's.
    const ResultSet rs = db.query(
        QStringLiteral("select h.intno, max(h.billdate) as billdate, max(%1) as outdate, max(h.custintno) as custintno, "
                       "max(h.custname) as custname, max(h.hbzl) as hbzl, max(h.amount) as amount")
                .arg(outdate) +
            from + conditions(f, &p) + QStringLiteral(" group by h.intno order by h.intno"),
        p);
    QVector<DocumentRow> out;
    for (const auto &row : rs.rows) {
        DocumentRow d;
        d.kind = kind;
        d.intno = row.value(0).toString();
        d.billdate = dateOf(row.value(1));
        d.outdate = dateOf(row.value(2));
        d.custintno = row.value(3).toString();
        d.custname = row.value(4).toString();
        d.currency = row.value(5).toString();
        d.amount = number(row.value(6));
        out << d;
    }
    return out;
}

} // namespace sl::analysis
