// A 500-line shipment as a clerk works with it: opening it in its editor
// (window built and shown, header and lines read, the lines and totals
// recomputed and written, the grid filled) and the recompute of "刷新" over
// the stored lines.
#include "documents/outdetail.h"
#include "documents/shipments.h"

#include "../tests/documents/demoshipment.h"
#include "benchoffice.h"

#include <QApplication>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

// The shipment: 500 lines, not posted.
sl::bench::DocumentOffice &office()
{
    return sl::bench::documentOffice(
        [](sl::Database &db) { return sl::test::makeDemoShipment(db, QStringLiteral("3"), 500, 100); });
}

void BM_OpenShipmentEditor(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::bench::timeEditorOpening(state, [&] {
        sl::session().docflag = QStringLiteral("F");
        sl::session().curoutintno = o.document;
        return new doc::Tfroutdetail;
    });
}
BENCHMARK(BM_OpenShipmentEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecomputeStoredShipment(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::Database &db = o.db();
    const doc::ShipmentHeader header = doc::readShipment(db, o.document).header;
    for (auto _ : state) benchmark::DoNotOptimize(doc::recomputeShipment(db, o.document, &header));
}
BENCHMARK(BM_RecomputeStoredShipment)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
