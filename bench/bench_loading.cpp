// Cost of planning a large shipment's containers (500 lines, 20 000
// cartons: the cheapest mix with its alternatives) and of drawing one
// loaded container.
#include "bench_main.h"
#include "loading/loaddrawing.h"
#include "loading/loadplanner.h"

#include <QGuiApplication>
#include <QRandomGenerator>

using namespace sl::loading;

namespace {

// The four types are listed in a fixed order. BM_DrawContainer indexes this list, and types[2] is
// the 40'HQ.
QVector<ContainerType> usualTypes()
{
    return {{QStringLiteral("20'GP"), 589.8, 235.2, 239.3, 234.0, 228.0, 28200, 1500},
            {QStringLiteral("40'GP"), 1203.2, 235.2, 239.3, 234.0, 228.0, 26700, 2600},
            {QStringLiteral("40'HQ"), 1203.2, 235.2, 269.8, 234.0, 258.5, 26500, 2800},
            {QStringLiteral("45'HQ"), 1355.6, 235.2, 269.8, 234.0, 258.5, 27700, 3400}};
}

// Toy cartons of 30 to 80 cm, 40 of each line on average.
QVector<LoadLine> shipment(int lines, int cartons)
{
    // The fixed seed makes every call with the same arguments return identical cartons, so all
    // three benchmarks and every run plan the same shipment.
    QRandomGenerator rng(7);
    QVector<LoadLine> out;
    for (int i = 0; i < lines; ++i) {
        LoadLine l;
        l.itemNo = QStringLiteral("SL-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // bounded(n) returns 0 to n - 1, so lengths run from 30 to 80, widths from 25 to 65,
        // heights from 20 to 70 and weights from 3 to 17. About three lines in four are upright.
        l.length = 30 + rng.bounded(51);
        l.width = 25 + rng.bounded(41);
        l.height = 20 + rng.bounded(51);
        l.grossKg = 3 + rng.bounded(15);
        // Integer division gives 40 cartons per line for both 20000 / 500 and 2000 / 50. Any
        // remainder is dropped, so 20001 cartons would still give 40 each.
        l.count = cartons / lines;
        l.upright = rng.bounded(4) != 0;
        out.append(l);
    }
    return out;
}

void BM_ProposeMixes(benchmark::State &state)
{
    const QVector<LoadLine> lines = shipment(int(state.range(0)), int(state.range(1)));
    const QVector<ContainerType> types = usualTypes();
    int containers = 0;
    for (auto _ : state) {
        const MixProposal p = proposeMixes(lines, types);
        // The counter shows the size of the first alternative, or 0 when no alternative was
        // proposed.
        containers = p.alternatives.isEmpty() ? 0 : p.alternatives[0].containers.size();
        benchmark::DoNotOptimize(containers);
    }
    state.counters["containers"] = containers;
}
// The arguments are the number of lines, then the total carton count.
BENCHMARK(BM_ProposeMixes)->Args({500, 20000})->Args({50, 2000})->Unit(benchmark::kMillisecond);

void BM_PlanChosenMix(benchmark::State &state)
{
    const QVector<LoadLine> lines = shipment(500, 20000);
    const QVector<ContainerType> types = usualTypes();
    // If no alternative exists, value(0) yields a default-constructed one, and its default mix is
    // what gets planned.
    const Mix mix = proposeMixes(lines, types).alternatives.value(0).mix;
    for (auto _ : state)
        benchmark::DoNotOptimize(planMix(lines, types, mix));
}
BENCHMARK(BM_PlanChosenMix)->Unit(benchmark::kMillisecond);

void BM_DrawContainer(benchmark::State &state)
{
    const QVector<LoadLine> lines = shipment(500, 20000);
    const QVector<ContainerType> types = usualTypes();
    // The mix asks for one container of the third type, which is why types[2] and containers[0]
    // are drawn below.
    const LoadPlan plan = planMix(lines, types, {0, 0, 1, 0});
    state.counters["cartons"] = plan.containers[0].cartonCount;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawContainer(types[2], plan.containers[0], lines, QStringLiteral("柜1 40'HQ")));
}
BENCHMARK(BM_DrawContainer)->Unit(benchmark::kMillisecond);

} // namespace

SL_BENCHMARK_MAIN(QGuiApplication)
