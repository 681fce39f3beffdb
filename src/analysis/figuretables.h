#pragma once
// The figures of each chart as a table: the headings and rows the window
// shows under the chart, writes to a workbook and prints in the summary,
// and for each row the documents it stands for (the drill-down).
#include "salesfigures.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace sl::analysis {

enum class Chart { Shipped, Customers, Samples, Conversion, OpenOrders, Purchases, Margin };

// Which documents lie behind one row or bar: the window's filter narrowed.
struct Drill {
    DocumentKind kind = DocumentKind::Shipment;
    QDate from, to;
    QString custintno, spintno, pvid, hbzl;
    bool byDeliveryDate = false;
    bool postedOnly = false;
    // The window's filter with this row's narrowing.
    Filter applied(const Filter &window) const;
};

struct FigureTable {
    QString title;
    QStringList headings;
    QVector<QVariantList> rows;  // numbers as doubles, dates as QDate
    QVector<Drill> drills;       // one per row
    QVector<bool> alert;         // rows drawn in red (overdue)
};

// The chart's caption as the window's tab shows it.
QString chartTitle(Chart chart);
// bySamplesAmount: the sample table ranked by amount instead of quantity.
FigureTable figureTable(Chart chart, const Figures &figures, bool samplesByAmount = false);

// Shown in the tables: a month as "2024-03", a week as its Monday.
QString monthText(const QDate &month);

} // namespace sl::analysis
