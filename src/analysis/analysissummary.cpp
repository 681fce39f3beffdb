/*
 * Turns computed sales figures into the two in-memory sources that the summary template reads. One
 * source is a per-month table that merges shipments, quote conversion and margin by month. The
 * other is a single row of period totals, including top-ten customer and sample lists and the open
 * cartons. summaryData fills both, and SummaryData::sources hands them out under the dataset names
 * the template binds to.
 */
#include "analysissummary.h"

#include "figuretables.h"

#include <QLocale>
#include <QMap>

namespace sl::analysis {

namespace {

// Two decimals with English digit grouping: 12345.6 becomes "12,345.60".
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

} // namespace

rpt::SourceSet SummaryData::sources() const
{
    // The set holds pointers to the members, so this SummaryData must outlive every use of the
    // returned set.
    return {{QStringLiteral("RMDBDataSet1"), &months}, {QStringLiteral("RMDBDataSet2"), &totals}};
}

std::unique_ptr<SummaryData> summaryData(const Figures &fig, const Filter &f, const QString &company)
{
    auto d = std::make_unique<SummaryData>();
    using rpt::FieldKind;
    d->months.setFields({QStringLiteral("month"), QStringLiteral("shipped"), QStringLiteral("quoted"),
                         QStringLiteral("ordered"), QStringLiteral("rate"), QStringLiteral("margin")},
                        {FieldKind::Text, FieldKind::Text, FieldKind::Number, FieldKind::Number, FieldKind::Text,
                         FieldKind::Text});
    struct Month {
        double shipped = 0;
        int quoted = 0, ordered = 0;
        double margin = 0;
        bool hasMargin = false;
    };
    // The map is keyed by month date, so rows come out in date order. A month found in only one of
    // the three lists still gets a row, with zeros or blanks in the other columns.
    QMap<QDate, Month> months;
    double shipped = 0;
    for (const MonthCurrency &m : fig.shipped) {
        // Shipments are added up with +=, because fig.shipped can hold several entries for one
        // month (the window charts one per currency). The conversion and margin loops assign
        // instead.
        months[m.month].shipped += m.rmb;
        shipped += m.rmb;
    }
    int quoted = 0, ordered = 0;
    for (const ConversionMonth &m : fig.conversion) {
        months[m.month].quoted = m.quoted;
        months[m.month].ordered = m.ordered;
        quoted += m.quoted;
        ordered += m.ordered;
    }
    double margin = 0;
    for (const MarginMonth &m : fig.margin) {
        months[m.month].margin = m.margin();
        months[m.month].hasMargin = true;
        margin += m.margin();
    }
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const Month &m = it.value();
        // The rate is blank when nothing was quoted; otherwise 3 ordered of 8 quoted gives
        // "37.5%". The margin shows only when factory figures are allowed and that month had a
        // margin entry. Quoted and ordered stay numbers, matching their Number kinds.
        d->months.addRow({monthText(it.key()), money(m.shipped), m.quoted, m.ordered,
                          m.quoted > 0 ? QString::number(100.0 * m.ordered / m.quoted, 'f', 1) + '%' : QString(),
                          fig.factoryFigures && m.hasMargin ? money(m.margin) : QString()});
    }

    QStringList customers, samples;
    // At most the first ten entries of each list, numbered from 1. The share is a fraction, shown
    // as a percentage with one decimal.
    for (int i = 0; i < fig.customers.size() && i < 10; ++i)
        customers << QStringLiteral("%1. %2  %3  (%4%)")
                         .arg(i + 1)
                         .arg(fig.customers[i].custname, money(fig.customers[i].rmb))
                         .arg(fig.customers[i].share * 100.0, 0, 'f', 1);
    for (int i = 0; i < fig.samples.byAmount.size() && i < 10; ++i)
        samples << QStringLiteral("%1. %2 %3  %4").arg(i + 1).arg(fig.samples.byAmount[i].gsbh, fig.samples.byAmount[i].spmc,
                                                                  money(fig.samples.byAmount[i].rmb));
    double open = 0, overdue = 0;
    for (const OpenWeek &w : fig.open) {
        open += w.cartons;
        overdue += w.overdue;
    }
    d->totals.setFields({QStringLiteral("company"), QStringLiteral("period"), QStringLiteral("shipped"),
                         QStringLiteral("conversion"), QStringLiteral("customers"), QStringLiteral("samples"),
                         QStringLiteral("open"), QStringLiteral("margin")});
    d->totals.addRow(
        {company,
         QStringLiteral("%1 至 %2").arg(f.from.toString(QStringLiteral("yyyy-MM-dd")), f.to.toString(QStringLiteral("yyyy-MM-dd"))),
         money(shipped),
         quoted > 0 ? QStringLiteral("%1 / %2 行 = %3%（%4天内）")
                          .arg(ordered)
                          .arg(quoted)
                          .arg(100.0 * ordered / quoted, 0, 'f', 1)
                          .arg(f.conversionDays)
                    : QStringLiteral("无报价"),
         customers.join('\n'), samples.join('\n'),
         QStringLiteral("%1 箱，其中逾期 %2 箱").arg(open, 0, 'f', 0).arg(overdue, 0, 'f', 0),
         fig.factoryFigures ? money(margin) : QStringLiteral("-")});
    return d;
}

} // namespace sl::analysis
