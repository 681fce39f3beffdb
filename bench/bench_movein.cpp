// Moving in: 100 000 generated sample rows through the move-in's copy path
// (behind the same reader interface a Jet file is read through) into a new
// database file, and the largest table of the Jet test files read through
// mdbtools.
#include "bench_main.h"

#include "data/appconfig.h"
#include "data/jetfile.h"
#include "data/movein.h"
#include "data/password.h"
#include "data/tfrdm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

using namespace sl;

namespace {

// Generated rows of an old sample table, made as they are read.
class GeneratedSamples : public TableSource {
public:
    explicit GeneratedSamples(int rows) : m_rows(rows) {}
    QStringList tables() override { return {QStringLiteral("product")}; }
    QList<SourceColumn> columns(const QString &) override
    {
        using T = SourceType;
        return {{"intno", T::Text}, {"szbj", T::Bool}, {"gsbh", T::Text}, {"sphh", T::Text}, {"spmc", T::Text},
                {"spmc1", T::Text}, {"dj", T::Currency}, {"dj_j", T::Currency}, {"l", T::Double}, {"w", T::Double},
                {"h", T::Double}, {"sl_s", T::Long}, {"spdate", T::DateTime}, {"remark", T::Memo}};
    }
    void readRows(const QString &, const std::function<void(const QVariantList &)> &row) override
    {
        const QDateTime day(QDate(2008, 5, 1), QTime(9, 0));
        for (int i = 1; i <= m_rows; ++i)
            row({QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), i % 3 == 0,
                 QStringLiteral("SL-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("A%1-B").arg(i),
                 QStringLiteral("毛绒小熊 %1 号").arg(i), QStringLiteral("Plush bear no. %1").arg(i), 1.25 + i % 97,
                 0.8 + i % 89, 60.0, 40.0, 50.0, qint64(12 + i % 36), day.addDays(i % 3000),
                 QStringLiteral("彩盒包装, 每箱 %1 只").arg(12 + i % 36)});
    }

private:
    int m_rows;
};

void BM_MoveIn100kRows(benchmark::State &state)
{
    setPasswordCostForTests(true);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        {
            Tfrdm dm;
            dm.connectDatabase();
            GeneratedSamples source(int(state.range(0)));
            state.ResumeTiming();
            const MoveInReport r = moveIn(*dm.ADOCon, source, MoveInOptions());
            benchmark::DoNotOptimize(r.tables.size());
            state.PauseTiming();
        }
        setProgramFolder(QString());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveIn100kRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Order Details" of nwind.mdb: 2155 rows, the largest table of the files.
void BM_ReadLargestJetTable(benchmark::State &state)
{
    const QString file = QStringLiteral(SL_SOURCE_DIR "/tests/data/jet/nwind.mdb");
    for (auto _ : state) {
        JetFile jet(file);
        qint64 rows = 0;
        jet.readRows(QStringLiteral("Order Details"), [&](const QVariantList &) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadLargestJetTable)->Unit(benchmark::kMillisecond);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
