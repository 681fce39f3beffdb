#pragma once
// The figures of the sales analysis, read from the documents by grouped
// queries: shipped amounts per month and currency, the best customers and
// samples, how many quoted lines became orders, the cartons still to ship per
// week, purchases per supplier and the gross margin per month; which
// documents lie behind one bar; and who may see which figures.
//
// Only posted shipments that were not reversed count as shipped. Amounts are
// turned into RMB at each document's own rate.
#include "data/database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace sl::analysis {

// What the window's filters choose. Empty texts do not filter.
struct Filter {
    QDate from, to;       // document dates, both included
    QString custintno;    // customer number
    QString employee;     // person in charge 负责人
    QString splbh;        // category of the line's sample
    QString hbzl;         // currency of the document
    int conversionDays = 90; // how long after a quotation an order still counts
    // Narrowed by a drill-down.
    QString spintno;      // one sample
    QString pvid;         // one supplier
    bool byDeliveryDate = false; // from/to choose the delivery date (orders)
    bool openLinesOnly = false;  // order lines with cartons still to ship
};

enum class Period { ThisMonth, ThisYear, Last12Months, Custom };
// The dates a period stands for on `today` (Custom gives an empty pair):
// this month and this year up to today, the last 12 months from the first
// of the month eleven months back.
std::pair<QDate, QDate> periodDates(Period period, const QDate &today);

// The rate an amount is turned into RMB with: the document's own rate; a
// document without one (0 or less) takes the currency's rate from the
// currency list, and 1 when that is missing too.
double rmbRate(double documentRate, const QString &currency, const QHash<QString, double> &currencyRates);
// The currency list's rates by currency name.
QHash<QString, double> currencyRates(Database &db);

// Rights: the analysis needs the trading right; figures built on factory
// prices (purchases, margin) are the administrator's only, and nobody's
// while the catalogue hides the factory price.
bool mayOpenAnalysis(const QString &opno);
bool mayShowFactoryFigures(const QString &opno, bool factoryPriceHidden);
// The catalogue's factory-price switch (true: hidden).
bool factoryPriceHidden(Database &db);

// The first day of the month of `date`, and of its week (Monday).
QDate monthOf(const QDate &date);
QDate weekOf(const QDate &date);

// 1. Shipped amount per month and currency.
struct MonthCurrency {
    QDate month;      // first day of the month
    QString currency;
    double amount = 0; // in the currency
    double rmb = 0;
};
QVector<MonthCurrency> shippedPerMonth(Database &db, const Filter &f);

// 2. Customers by shipped amount in RMB, the largest first, at most `limit`;
// share is of all customers' shipped amount in the filter.
struct CustomerFigure {
    QString custintno, custname;
    double rmb = 0;
    double share = 0;
};
QVector<CustomerFigure> topCustomers(Database &db, const Filter &f, int limit = 20);

// 3. Samples by shipped quantity and by amount in RMB, each at most `limit`.
struct SampleFigure {
    QString spintno, gsbh, spmc, splbh;
    double quantity = 0;
    double rmb = 0;
};
struct SampleTops {
    QVector<SampleFigure> byQuantity, byAmount;
};
SampleTops topSamples(Database &db, const Filter &f, int limit = 20);

// 4. Lines of posted quotations per month, and how many of them the same
// customer ordered (an order of the same sample dated on the quotation's day
// or up to `conversionDays` after; written-off orders do not count).
struct ConversionMonth {
    QDate month;
    int quoted = 0;
    int ordered = 0;
    double rate() const { return quoted > 0 ? double(ordered) / quoted : 0.0; }
};
QVector<ConversionMonth> conversionPerMonth(Database &db, const Filter &f);

// 5. Cartons still to ship on orders not written off, per week of their
// delivery date; the cartons of days before `today` are overdue (the days
// the reminder list shows as late). The date filter does not apply: what is
// open is open whatever its date.
struct OpenWeek {
    QDate week;       // Monday
    double cartons = 0;
    double overdue = 0;
};
QVector<OpenWeek> openOrdersPerWeek(Database &db, const Filter &f, const QDate &today);

// 6a. Factory price x quantity of posted orders not written off, per
// supplier, the largest first.
struct SupplierFigure {
    QString pvid, name;
    double purchase = 0; // RMB
};
QVector<SupplierFigure> purchasesPerSupplier(Database &db, const Filter &f);
// 6b. Per month of the shipped lines: the selling amount at the document's
// rate, the factory price x quantity, and their difference.
struct MarginMonth {
    QDate month;
    double selling = 0, factory = 0;
    double margin() const { return selling - factory; }
};
QVector<MarginMonth> marginPerMonth(Database &db, const Filter &f);

// Every chart's figures at once, as the window shows them; purchases and
// margin only with `factoryFigures`.
struct Figures {
    QVector<MonthCurrency> shipped;
    QVector<CustomerFigure> customers;
    SampleTops samples;
    QVector<ConversionMonth> conversion;
    QVector<OpenWeek> open;
    QVector<SupplierFigure> purchases;
    QVector<MarginMonth> margin;
    bool factoryFigures = false;
};
Figures computeFigures(Database &db, const Filter &f, const QDate &today, bool factoryFigures);

// The documents behind a bar: headers that have a line in the filter.
enum class DocumentKind { Quotation, Order, Shipment };
struct DocumentRow {
    DocumentKind kind = DocumentKind::Shipment;
    QString intno;
    QDate billdate, outdate;
    QString custintno, custname, currency;
    double amount = 0; // the document's total in its currency
};
// Quotations and orders count as the charts count them: posted quotations;
// orders not written off (posted ones only with `postedOnly`); shipments
// posted and not reversed.
QVector<DocumentRow> documentsBehind(Database &db, DocumentKind kind, const Filter &f, bool postedOnly = false);

} // namespace sl::analysis
