// The sales analysis over a large office: one million document lines
// (400 000 shipment lines, 300 000 quotation and 300 000 order lines in
// 125 000 documents over two years, 2000 samples, 40 customers, five
// currencies), each chart's figures for the last twelve months as the window
// reads them. SL_ANALYSIS_LINES sets a smaller total for a quick run.
#include "analysis/salesfigures.h"
#include "data/numbering.h"

#include "benchoffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include "bench_main.h"

namespace {

namespace an = sl::analysis;

// The demo office every chart reads: demo data at the sizes below, which addDocuments then fills
// with the generated sales documents.
struct AnalysisOffice : sl::test::DemoOffice {
    AnalysisOffice() : sl::test::DemoOffice(sizes()) {}

private:
    // Only the number of samples, customers and documents is set here; the remaining sizes keep
    // their sl::DemoSizes defaults.
    static sl::DemoSizes sizes()
    {
        sl::DemoSizes s;
        s.samples = 2000;
        s.customers = 40;
        s.documents = 5;
        return s;
    }
};

// Adds `lines` lines in documents of about eight lines to the three
// document tables, in multi-row statements inside one transaction.
void addDocuments(sl::Database &db, int lines)
{
    // A fixed seed, so each run writes the same documents and timings stay comparable between
    // runs.
    QRandomGenerator rng(27);
    const QDate today = QDate::currentDate();
    // Columns are used by position below: 0 becomes spintno, 1 gsbh, 2 spmc, 3 splbh, 4 pvid, and
    // 5 and 6 the prices dj and dj_j.
    const auto samples = db.query(QStringLiteral("select intno, gsbh, spmc, splbh, pvintno, dj, dj_j from product")).rows;
    const auto customers = db.query(QStringLiteral("select intno, name from customer")).rows;
    const QStringList currencies{"USD", "EUR", "AUD", "JPY", "RMB"};
    // Indexed by the same draw as currencies, so each header's hbhl matches its hbzl (EUR gets
    // 9.62).
    const double rates[] = {6.83, 9.62, 5.12, 0.072, 1.0};
    const QStringList people{"张三", "李四", "王五", "赵六"};
    struct Kind {
        const char *head, *line;
        double share;
        char prefix;
    };
    // The shares split the total: 1 000 000 lines give 400 000 shipment, 300 000 quotation and 300
    // 000 order lines. The prefix starts each document number.
    const Kind kinds[] = {{"outlist", "outdetail", 0.4, '7'}, {"bjlist", "bjdetail", 0.3, '8'}, {"planlist", "plandetail", 0.3, '9'}};
    sl::Transaction tx(db);
    // One counter over all three kinds, so no two lines in the run share an intno; the value is
    // beyond 32 bits, hence qint64.
    qint64 lineNo = 6000000000;
    for (const Kind &k : kinds) {
        const bool order = QLatin1String(k.head) == QLatin1String("planlist");
        const int total = int(lines * k.share);
        int made = 0, documentNo = 0;
        QStringList heads, rows;
        // Sends the collected rows and headers as multi-row INSERTs. Both are checked only after a
        // whole document, so a statement can carry up to eleven rows beyond 400; flush(true) sends
        // whatever is left.
        const auto flush = [&](bool all) {
            if (rows.size() >= 400 || (all && !rows.isEmpty())) {
                db.execNative(QStringLiteral("INSERT INTO %1 (intno,mainintno,spintno,gsbh,spmc,splbh,pvid,sl,sl_s,ss,dj,dj_j,"
                                             "amount,billdate,custintno,pass,cancel%2) VALUES ")
                                  .arg(QLatin1String(k.line), order ? QStringLiteral(",css") : QString()) +
                              rows.join(','));
                rows.clear();
            }
            if (heads.size() >= 400 || (all && !heads.isEmpty())) {
                db.execNative(QStringLiteral("INSERT INTO %1 (intno,billdate,outdate,custintno,custname,employee,hbzl,hbhl,"
                                             "pass,cancel,amount) VALUES ")
                                  .arg(QLatin1String(k.head)) + heads.join(','));
                heads.clear();
            }
        };
        // Boolean literals differ by engine: true/false on the server, 1/0 in the file.
        const QString yes = db.isServer() ? QStringLiteral("true") : QStringLiteral("1");
        const QString no = db.isServer() ? QStringLiteral("false") : QStringLiteral("0");
        while (made < total) {
            // The prefix and a nine-digit number: the third quotation becomes 8000000003.
            const QString intno = QStringLiteral("%1%2").arg(k.prefix).arg(++documentNo, 9, 10, QLatin1Char('0'));
            // A bill date 0 to 729 days back, spreading the documents over two years.
            const QDate billdate = today.addDays(-int(rng.bounded(730)));
            const auto &cust = customers[int(rng.bounded(customers.size()))];
            const int cur = int(rng.bounded(5));
            // Orders are posted three times in four, other documents half the time; about one
            // document in twenty is cancelled.
            const bool posted = order ? rng.bounded(4) != 0 : rng.bounded(2) == 0;
            const bool cancelled = rng.bounded(20) == 0;
            // Four to twelve lines, eight on average, cut to what is left so each kind ends at
            // exactly its total; 400 000 lines make about 50 000 shipments.
            const int n = std::min(total - made, 4 + int(rng.bounded(9)));
            // The doubled quotes print a literal single quote, so the date arrives already quoted
            // as an SQL string.
            const QString date = billdate.toString(QStringLiteral("''yyyy-MM-dd 00:00:00''"));
            double amount = 0;
            for (int j = 0; j < n; ++j) {
                const auto &sp = samples[int(rng.bounded(samples.size()))];
                // 5 to 104 cartons of 24 pieces: 10 cartons give sl = 240 pieces, and the line
                // amount is 240 × dj.
                const double ss = 5 + rng.bounded(100), sls = 24, sl = ss * sls;
                const double dj = sp.value(5).toDouble(), djj = sp.value(6).toDouble();
                amount += sl * dj;
                // Only orders carry css: about one line in three gets its carton count, the rest
                // 0, and only the order line INSERT names that column.
                const double css = order && rng.bounded(3) == 0 ? ss : 0;
                rows << QStringLiteral("('%1','%2','%3','%4','%5','%6','%7',%8,%9,%10,%11,%12,%13,%14,'%15',%16,%17%18)")
                            .arg(lineNo++)
                            .arg(intno, sp.value(0).toString(), sp.value(1).toString(), sp.value(2).toString(),
                                 sp.value(3).toString(), sp.value(4).toString())
                            .arg(sl)
                            .arg(sls)
                            .arg(ss)
                            .arg(dj)
                            .arg(djj)
                            .arg(sl * dj)
                            .arg(date, cust.value(0).toString(), posted ? yes : no, cancelled ? yes : no)
                            .arg(order ? QStringLiteral(",%1").arg(css) : QString());
            }
            made += n;
            // The header's amount is the sum of its line amounts; outdate falls 30 to 89 days
            // after the bill date.
            heads << QStringLiteral("('%1',%2,%3,'%4','%5','%6','%7',%8,%9,%10,%11)")
                         .arg(intno, date, billdate.addDays(30 + int(rng.bounded(60))).toString(QStringLiteral("''yyyy-MM-dd 00:00:00''")),
                              cust.value(0).toString(), cust.value(1).toString(), people[int(rng.bounded(people.size()))],
                              currencies[cur])
                         .arg(rates[cur])
                         .arg(posted ? yes : no, cancelled ? yes : no)
                         .arg(amount);
            flush(false);
        }
        flush(true);
    }
    tx.commit();
}

// The office with its documents written and the engine's planner statistics refreshed; the lambda
// does the slow setup and reports its time on stderr.
AnalysisOffice &office()
{
    return sl::bench::benchOffice<AnalysisOffice>([](AnalysisOffice &o) {
        // SL_ANALYSIS_LINES replaces the million lines; the shares and document sizes stay the
        // same.
        const int lines = qEnvironmentVariableIsSet("SL_ANALYSIS_LINES") ? qEnvironmentVariableIntValue("SL_ANALYSIS_LINES")
                                                                         : 1000000;
        QElapsedTimer t;
        t.start();
        addDocuments(o.db(), lines);
        // The planner's figures for the new rows.
        o.db().execNative(o.db().isServer() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
        fprintf(stderr, "%d document lines written in %lld ms (%s)\n", lines, t.elapsed(),
                qPrintable(o.db().dialect().engineName()));
    });
}

// The window's default period, computed from today's date, so it agrees with the bill dates
// written relative to today.
an::Filter lastTwelveMonths()
{
    an::Filter f;
    std::tie(f.from, f.to) = an::periodDates(an::Period::Last12Months, QDate::currentDate());
    return f;
}

// The office and the filter are made before the loop, so only the figure's query is timed;
// DoNotOptimize keeps its result from being discarded.
template <class Figure>
void timeChart(benchmark::State &state, Figure figure)
{
    sl::Database &db = office().db();
    const an::Filter f = lastTwelveMonths();
    for (auto _ : state) benchmark::DoNotOptimize(figure(db, f));
}

void BM_ShippedPerMonth(benchmark::State &state) { timeChart(state, an::shippedPerMonth); }
void BM_TopCustomers(benchmark::State &state)
{
    timeChart(state, [](sl::Database &db, const an::Filter &f) { return an::topCustomers(db, f); });
}
void BM_TopSamples(benchmark::State &state)
{
    timeChart(state, [](sl::Database &db, const an::Filter &f) { return an::topSamples(db, f); });
}
void BM_Conversion(benchmark::State &state) { timeChart(state, an::conversionPerMonth); }
void BM_OpenOrders(benchmark::State &state)
{
    timeChart(state, [](sl::Database &db, const an::Filter &f) {
        // Open orders also take today's date as the reference for their weeks.
        return an::openOrdersPerWeek(db, f, QDate::currentDate());
    });
}
void BM_PurchasesPerSupplier(benchmark::State &state) { timeChart(state, an::purchasesPerSupplier); }
void BM_MarginPerMonth(benchmark::State &state) { timeChart(state, an::marginPerMonth); }
// A drill-down: the shipments of one customer in the period.
void BM_DocumentsOfCustomer(benchmark::State &state)
{
    // The filter is taken by value, so each round sets the customer on its own copy; the lookup of
    // the lowest customer intno runs inside the timed loop.
    timeChart(state, [](sl::Database &db, an::Filter f) {
        f.custintno = db.scalar(QStringLiteral("select min(intno) from customer")).toString();
        return an::documentsBehind(db, an::DocumentKind::Shipment, f);
    });
}

// Milliseconds, each chart run for at least two seconds.
BENCHMARK(BM_ShippedPerMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TopCustomers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TopSamples)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenOrders)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PurchasesPerSupplier)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MarginPerMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DocumentsOfCustomer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
