// The catalogue's base query with a search condition, and opening the
// catalogue dataset, over a demo database.
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/tfrdm.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "bench_main.h"

namespace {

// One demo database per size, made once.
sl::Tfrdm &demo(int samples)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    static std::map<int, std::unique_ptr<sl::Tfrdm>> modules;
    auto it = modules.find(samples);
    if (it != modules.end()) return *it->second;
    auto dir = std::make_unique<QTemporaryDir>();
    sl::setProgramFolder(dir->path());
    auto dm = std::make_unique<sl::Tfrdm>();
    dm->connectDatabase();
    sl::DemoSizes sizes;
    sizes.samples = samples;
    sizes.documents = 5;
    sl::fillDemoData(*dm->ADOCon, sizes);
    dirs[samples] = std::move(dir);
    return *(modules[samples] = std::move(dm));
}

const QString kBase = QStringLiteral(
    "select a.intno,szbj,gsbh,barcode,sphh,spmc,units,pvintno,b.id,b.name,tel,movetel,tel2,movetel2,fax,persondeal,"
    "addr,email,url,spbzxh,splb,dj_j,dj,l,w,h,sl_s,spnh,ss,spmz,spzz,\nsptj,spds,spzs,spbs,spdate,xgdate,opname,sptime,"
    "remark,l1,w1,h1,spmc1,spbzxh1,splb1,splbh from product a,provider b where a.pvintno=b.intno");

void BM_CatalogueSearchLike(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(int(state.range(0)));
    sl::Dataset *ds = dm.Aqkcsp;
    for (auto _ : state) {
        ds->close();
        ds->setSql(kBase + QStringLiteral(" and (sphh like :p1) order by gsbh"));
        ds->setParam(QStringLiteral("p1"), QStringLiteral("%A-12%"));
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
}
BENCHMARK(BM_CatalogueSearchLike)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenCatalogue(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(int(state.range(0)));
    sl::Dataset *ds = dm.Aqkcsp;
    for (auto _ : state) {
        ds->close();
        ds->setSql(kBase);
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
}
BENCHMARK(BM_OpenCatalogue)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
