// A 500-line quotation as a clerk works with it: opening it in its editor
// (window built and shown, header and lines read, the lines and totals
// recomputed and written, the grid filled), the recompute of "刷新" over the
// stored lines, and posting it (the recompute before it and the posting in
// one transaction: header and lines marked, the customer history written).
#include "documents/bjdetail.h"
#include "documents/quotations.h"

#include "../tests/documents/demoquotation.h"
#include "benchoffice.h"

#include <QApplication>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

// The quotation: 500 lines, not posted.
sl::bench::DocumentOffice &office()
{
    return sl::bench::documentOffice(
        [](sl::Database &db) { return sl::test::makeDemoQuotation(db, QStringLiteral("3"), 500, 100); });
}

void BM_OpenQuotationEditor(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::bench::timeEditorOpening(state, [&] {
        sl::session().docflag = QStringLiteral("F");
        sl::session().curbjintno = o.document;
        return new doc::Tfrbjdetail;
    });
}
BENCHMARK(BM_OpenQuotationEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecomputeStoredQuotation(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::Database &db = o.db();
    const doc::QuotationHeader header = doc::readQuotation(db, o.document).header;
    for (auto _ : state) benchmark::DoNotOptimize(doc::recomputeQuotation(db, o.document, &header));
}
BENCHMARK(BM_RecomputeStoredQuotation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each round posts a fresh copy of the 500-line quotation.
void BM_PostQuotation(benchmark::State &state)
{
    sl::bench::DocumentOffice &o = office();
    sl::Database &db = o.db();
    const doc::QuotationHeader header = doc::readQuotation(db, o.document).header;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = doc::copyQuotation(db, o.document, header, QDate::currentDate());
        state.ResumeTiming();
        doc::recomputeQuotation(db, copy, &header);
        benchmark::DoNotOptimize(doc::postQuotation(db, copy));
    }
}
BENCHMARK(BM_PostQuotation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
