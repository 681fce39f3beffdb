// The catalogue's base query with a search condition, opening the catalogue
// dataset and the sample table, and the small statements that the editors
// and the numbering run by the thousand, over a demo database.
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

// Every column of every sample: text, numbers and three dates per row.
void BM_OpenSamples(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(int(state.range(0)));
    sl::Dataset *ds = dm.Aqkcsp;
    for (auto _ : state) {
        ds->close();
        ds->setSql(QStringLiteral("SELECT * from product"));
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
}
BENCHMARK(BM_OpenSamples)->Arg(5000)->Unit(benchmark::kMillisecond);

// One sample by its key, a thousand times: what a document editor does for
// each typed company code, and the numbering for each drawn code.
void BM_LookupByKey(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(5000);
    sl::Database &db = *dm.ADOCon;
    for (auto _ : state) {
        for (int i = 1; i <= 1000; ++i) {
            const sl::ResultSet rs = db.query(QStringLiteral("SELECT * FROM product WHERE intno=:a"),
                                              {{"a", QString::number(i * 5 % 5000 + 1).rightJustified(10, '0')}});
            benchmark::DoNotOptimize(rs.rows.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LookupByKey)->Unit(benchmark::kMillisecond);

// A thousand row updates in one transaction (rolled back): each passes the
// width checks of the table.
void BM_UpdateRows(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(5000);
    sl::Database &db = *dm.ADOCon;
    for (auto _ : state) {
        sl::Transaction tx(db);
        for (int i = 1; i <= 1000; ++i)
            db.exec(QStringLiteral("update product set remark=:r, xgdate=now() where intno=:a"),
                    {{"r", QStringLiteral("改 %1").arg(i)}, {"a", QString::number(i).rightJustified(10, '0')}});
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateRows)->Unit(benchmark::kMillisecond);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
