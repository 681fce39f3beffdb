// Posting a 500-line shipment made from a 500-line customer order by
// "转抄出货": one write transaction that recomputes the lines, marks them
// posted, settles the 500 order lines they name and writes the customer's
// history. And its reversal, which settles the order lines again.
#include "documents/orders.h"
#include "documents/settlement.h"

#include "../tests/documents/demoorder.h"
#include "benchoffice.h"

#include <QApplication>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

// The order: 500 lines of demo samples.
sl::bench::DocumentOffice &office()
{
    return sl::bench::documentOffice([](sl::Database &db) { return sl::test::makeDemoOrder(db, 500, 100); });
}

// A new shipment of every line of the order, as "转抄出货" makes it.
QString shipmentOfTheOrder(sl::bench::DocumentOffice &o)
{
    sl::Database &db = o.db();
    const doc::OrderHeader header = doc::readOrder(db, o.document).header;
    return doc::copyOrderToShipment(db, o.document, header, QDate::currentDate());
}

void BM_PostShipmentSettlingOrder(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::Database &db = o.db();
    for (auto _ : state) {
        state.PauseTiming();
        const QString shipment = shipmentOfTheOrder(o);
        state.ResumeTiming();
        if (doc::postShipment(db, shipment)) state.SkipWithError("posting refused");
        state.PauseTiming();
        // The order stays open for the next round.
        doc::cancelShipment(db, shipment);
        state.ResumeTiming();
    }
    state.counters["lines"] = 500;
}
BENCHMARK(BM_PostShipmentSettlingOrder)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ReverseShipment(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::Database &db = o.db();
    for (auto _ : state) {
        state.PauseTiming();
        const QString shipment = shipmentOfTheOrder(o);
        doc::postShipment(db, shipment);
        state.ResumeTiming();
        if (doc::cancelShipment(db, shipment)) state.SkipWithError("reversal refused");
    }
}
BENCHMARK(BM_ReverseShipment)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
