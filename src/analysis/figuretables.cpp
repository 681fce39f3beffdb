/*
 * Turns each chart's figures into a table of headings and rows, and gives every row a Drill that
 * narrows the window's filter to the documents behind it. figureTable picks the columns and the
 * Drill per chart; Drill::applied later merges such a Drill into the window's Filter. Month rows
 * drill to the whole calendar month, week rows to seven days by delivery date, and customer,
 * sample and supplier rows to their key alone. The alert list always ends up as long as the rows,
 * so callers may index it by row.
 */
#include "figuretables.h"

#include <algorithm>

namespace sl::analysis {

namespace {

// Last day of the month that starts on `month`, e.g. 2024-02-01 → 2024-03-01 → 2024-02-29; expects
// the first of a month.
QDate monthEnd(const QDate &month) { return month.addMonths(1).addDays(-1); }

// A drill to one calendar month of documents; callers set the kind and any other narrowing.
Drill shipmentsOfMonth(const QDate &month)
{
    Drill d;
    d.from = month;
    d.to = monthEnd(month);
    return d;
}

} // namespace

// Fields left empty or invalid in the Drill keep the window's value, and fields the Drill never
// sets (employee, category) always come from the window.
Filter Drill::applied(const Filter &window) const
{
    Filter f = window;
    // A month at the edge of the period keeps only its days in the period.
    if (from.isValid()) f.from = window.from.isValid() ? std::max(window.from, from) : from;
    if (to.isValid()) f.to = window.to.isValid() ? std::min(window.to, to) : to;
    // Only the open-order weeks set this; it replaces the intersected dates with the week itself
    // and limits the lines to those with cartons still to ship.
    if (byDeliveryDate) {
        // Open orders are not cut by the window's document dates.
        f.from = from;
        f.to = to;
        f.byDeliveryDate = true;
        f.openLinesOnly = true;
    }
    if (!custintno.isEmpty()) f.custintno = custintno;
    if (!spintno.isEmpty()) f.spintno = spintno;
    if (!pvid.isEmpty()) f.pvid = pvid;
    if (!hbzl.isEmpty()) f.hbzl = hbzl;
    return f;
}

// Falls through to an empty title only if `chart` holds a value outside the enum.
QString chartTitle(Chart chart)
{
    switch (chart) {
    case Chart::Shipped: return QStringLiteral("每月出货金额");
    case Chart::Customers: return QStringLiteral("客户排名");
    case Chart::Samples: return QStringLiteral("畅销样品");
    case Chart::Conversion: return QStringLiteral("报价转订单");
    case Chart::OpenOrders: return QStringLiteral("未出货订单");
    case Chart::Purchases: return QStringLiteral("厂家采购额");
    case Chart::Margin: return QStringLiteral("每月毛利");
    }
    return {};
}

QString monthText(const QDate &month) { return month.toString(QStringLiteral("yyyy-MM")); }

FigureTable figureTable(Chart chart, const Figures &fig, bool samplesByAmount)
{
    FigureTable t;
    t.title = chartTitle(chart);
    switch (chart) {
    case Chart::Shipped:
        t.headings = {QStringLiteral("月份"), QStringLiteral("币种"), QStringLiteral("金额"), QStringLiteral("人民币金额")};
        for (const MonthCurrency &m : fig.shipped) {
            t.rows << QVariantList{monthText(m.month), m.currency, m.amount, m.rmb};
            Drill d = shipmentsOfMonth(m.month);
            d.hbzl = m.currency;
            t.drills << d;
        }
        break;
    case Chart::Customers:
        t.headings = {QStringLiteral("名次"), QStringLiteral("客户号"), QStringLiteral("客户名"),
                      QStringLiteral("人民币金额"), QStringLiteral("占比%")};
        for (int i = 0; i < fig.customers.size(); ++i) {
            const CustomerFigure &c = fig.customers[i];
            // Rank is the position in the already sorted list; share is stored as a fraction and
            // shown here as a percentage.
            t.rows << QVariantList{i + 1, c.custintno, c.custname, c.rmb, c.share * 100.0};
            Drill d;
            d.custintno = c.custintno;
            t.drills << d;
        }
        break;
    case Chart::Samples: {
        t.headings = {QStringLiteral("名次"), QStringLiteral("图片"), QStringLiteral("公司编号"), QStringLiteral("品名"),
                      QStringLiteral("数量"), QStringLiteral("人民币金额")};
        // Both rankings are already sorted and cut to the limit, so the choice only picks which
        // list is shown.
        const QVector<SampleFigure> &v = samplesByAmount ? fig.samples.byAmount : fig.samples.byQuantity;
        for (int i = 0; i < v.size(); ++i) {
            // The picture column holds the category, which finds the picture.
            t.rows << QVariantList{i + 1, v[i].splbh, v[i].gsbh, v[i].spmc, v[i].quantity, v[i].rmb};
            Drill d;
            d.spintno = v[i].spintno;
            t.drills << d;
        }
        break;
    }
    case Chart::Conversion:
        t.headings = {QStringLiteral("月份"), QStringLiteral("报价行数"), QStringLiteral("转订单行数"),
                      QStringLiteral("转化率%")};
        for (const ConversionMonth &m : fig.conversion) {
            t.rows << QVariantList{monthText(m.month), m.quoted, m.ordered, m.rate() * 100.0};
            // The conversion row drills to the month's quotations, not its shipments, despite the
            // helper's name.
            Drill d = shipmentsOfMonth(m.month);
            d.kind = DocumentKind::Quotation;
            t.drills << d;
        }
        break;
    case Chart::OpenOrders:
        t.headings = {QStringLiteral("交货周"), QStringLiteral("未出箱数"), QStringLiteral("其中逾期")};
        for (const OpenWeek &w : fig.open) {
            t.rows << QVariantList{w.week, w.cartons, w.overdue};
            Drill d;
            d.kind = DocumentKind::Order;
            d.from = w.week;
            d.to = w.week.addDays(6);
            d.byDeliveryDate = true;
            t.drills << d;
            // A week is marked red when any of its open cartons were due before today.
            t.alert << (w.overdue > 0);
        }
        break;
    case Chart::Purchases:
        t.headings = {QStringLiteral("厂家编号"), QStringLiteral("厂名"), QStringLiteral("采购额")};
        for (const SupplierFigure &s : fig.purchases) {
            t.rows << QVariantList{s.pvid, s.name, s.purchase};
            Drill d;
            d.kind = DocumentKind::Order;
            d.pvid = s.pvid;
            d.postedOnly = true;
            t.drills << d;
        }
        break;
    case Chart::Margin:
        t.headings = {QStringLiteral("月份"), QStringLiteral("出货金额(人民币)"), QStringLiteral("厂价金额"),
                      QStringLiteral("毛利"), QStringLiteral("毛利率%")};
        for (const MarginMonth &m : fig.margin) {
            t.rows << QVariantList{monthText(m.month), m.selling, m.factory, m.margin(),
                                   m.selling != 0 ? m.margin() / m.selling * 100.0 : 0.0};
            t.drills << shipmentsOfMonth(m.month);
        }
        break;
    }
    // Only the open-order chart fills alert; for the others this pads it with false, one per row.
    if (t.alert.size() < t.rows.size()) t.alert.resize(t.rows.size());
    return t;
}

} // namespace sl::analysis
