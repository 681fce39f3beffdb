// Recomputing a document in memory: a 500-line quotation and a 500-line
// order (every line and the header totals), as the editors do on "刷新",
// after a price is typed and before printing and posting.
#include "documents/linemodel.h"

#include <QCoreApplication>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

// Lines as the catalogue fills them: a few suppliers, every tenth line in
// dozens, cartons of assorted sizes.
std::vector<doc::DocumentLine> documentLines(int count)
{
    std::vector<doc::DocumentLine> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        doc::DocumentLine line;
        line.spmc = QStringLiteral("样品%1").arg(i);
        line.spds = i % 10 == 0 ? QStringLiteral("DOZ") : QStringLiteral("PCS");
        line.pvid = QStringLiteral("%1").arg(i % 7 + 1, 6, 10, QLatin1Char('0'));
        line.ss = 1 + i % 40;
        line.sl_s = 6 + i % 5 * 6;
        line.l = 40 + i % 30;
        line.w = 30 + i % 20;
        line.h = 25 + i % 35;
        line.sptj = line.l * line.w * line.h / 1000000;
        line.spmz = 8.5 + i % 9;
        line.spzz = 7 + i % 8;
        line.dj_j = 1.25 + i % 50 * 0.1;
        line.dj = line.dj_j * 1.3;
        lines.push_back(line);
    }
    return lines;
}

void recompute(benchmark::State &state, doc::LineRule rule)
{
    const std::vector<doc::DocumentLine> lines = documentLines(int(state.range(0)));
    for (auto _ : state) {
        // The editor maps its rows into lines each time: the copy is part of it.
        doc::RecomputedDocument d = doc::recomputeDocument(lines, rule);
        const doc::TotalTexts shown = doc::totalTexts(d.totals);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecomputeQuotation(benchmark::State &state) { recompute(state, doc::LineRule::Quotation); }
BENCHMARK(BM_RecomputeQuotation)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RecomputeOrder(benchmark::State &state) { recompute(state, doc::LineRule::Order); }
BENCHMARK(BM_RecomputeOrder)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
