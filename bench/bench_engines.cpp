// The embedded file and the database server side by side (argument 0: the
// file, 1: the server): drawing a document number, a new line code at
// 1 000 000 quotation lines, a catalogue search at 100 000 samples and
// opening a quotation with 500 lines. The server is the one libpq's
// environment names (PGHOST, PGPORT, PGUSER...) or SLTRADES_BENCH_PG; its
// databases are made for the run and dropped afterwards. Without a server
// the server cases are skipped.
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/migrate.h"
#include "data/numbering.h"
#include "data/pgserver.h"
#include "data/tfrdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench_main.h"

#include <map>
#include <memory>

namespace {

QString serverBase() { return sl::serverLocationFrom(QString::fromUtf8(qgetenv("SLTRADES_BENCH_PG"))); }

// A database of one engine, made once per purpose and dropped at exit.
struct BenchDatabase {
    QTemporaryDir dir;
    QString location, serverName;
    std::unique_ptr<sl::Tfrdm> dm;
    ~BenchDatabase()
    {
        dm.reset();
        if (!serverName.isEmpty()) try { sl::dropServerDatabase(serverBase(), serverName); } catch (...) {}
    }
};

const char *engineName(int engine) { return engine ? "server" : "file"; }

// Makes an empty database of the engine (schema and seed rows) and
// connects the data module to it; fill runs once on it.
BenchDatabase *database(const std::string &purpose, int engine, const std::function<void(BenchDatabase &)> &fill,
                        std::string *error)
{
    // Dropped while the application object still exists (the data module
    // and its datasets are Qt objects).
    static std::map<std::string, std::unique_ptr<BenchDatabase>> made;
    static const bool cleanup = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    const std::string key = purpose + engineName(engine);
    if (auto it = made.find(key); it != made.end()) return it->second.get();
    auto b = std::make_unique<BenchDatabase>();
    try {
        sl::setProgramFolder(b->dir.path());
        if (engine) {
            b->serverName = QStringLiteral("slbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(made.size());
            sl::dropServerDatabase(serverBase(), b->serverName);
            sl::createServerDatabase(serverBase(), b->serverName);
            b->location = sl::withDatabaseName(serverBase(), b->serverName);
        } else {
            b->location = sl::databaseFilePath();
        }
        fill(*b);
        b->dm = std::make_unique<sl::Tfrdm>();
        b->dm->connectTo(b->location, sl::databaseKey());
    } catch (const sl::Error &e) {
        *error = e.message().toStdString();
        return nullptr;
    }
    return (made[key] = std::move(b)).get();
}

// Demo data is made in a file and, for the server, copied there in one go.
void demoInto(BenchDatabase &b, int samples)
{
    QTemporaryDir files;
    const QString file = b.location.startsWith(QLatin1String("pg:")) ? files.filePath(QStringLiteral("demo.mdb")) : b.location;
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        sl::Tfrdm dm;
        dm.connectTo(file, sl::databaseKey());
        sl::DemoSizes sizes;
        sizes.samples = samples;
        sizes.documents = 5;
        sl::fillDemoData(*dm.ADOCon, sizes);
    }
    if (file != b.location) {
        sl::MigrationOptions o;
        o.from = file;
        o.to = b.location;
        o.fromKey = o.toKey = sl::databaseKey();
        sl::migrateDatabase(o);
    }
}

#define SL_NEED(db)                                                                                                    \
    if (!(db)) {                                                                                                       \
        state.SkipWithError(error.c_str());                                                                            \
        return;                                                                                                        \
    }

void BM_DrawDocumentNumber(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("numbers", int(state.range(0)), [](BenchDatabase &) {}, &error);
    SL_NEED(b);
    sl::Database &db = *b->dm->ADOCon;
    for (auto _ : state) benchmark::DoNotOptimize(sl::numbering::drawDocumentNumber(db, QStringLiteral("bjlist")));
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_DrawDocumentNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A new line's code in a table of a million quotation lines.
void BM_NewLineCodeAtOneMillionLines(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("lines", int(state.range(0)), [](BenchDatabase &b) {
        sl::Database db;
        if (!b.location.startsWith(QLatin1String("pg:"))) {
            QDir().mkpath(QFileInfo(b.location).absolutePath());
            sl::createDatabaseFile(b.location, sl::databaseKey());
        }
        db.open(b.location, sl::databaseKey());
        if (db.isServer()) {
            db.createSchema();
            db.execNative(QStringLiteral("INSERT INTO bjdetail (intno, mainintno, spmc) SELECT lpad(x::text, 10, '0'), "
                                         "'1005000001', 'sample' FROM generate_series(1, 1000000) AS x"));
            db.execNative(QStringLiteral("ANALYZE bjdetail"));
        } else {
            sl::Transaction tx(db);
            db.execNative(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
                                         "INSERT INTO bjdetail (intno, mainintno, spmc) SELECT printf('%010d', x), "
                                         "'1005000001', 'sample' FROM c"));
            tx.commit();
        }
    }, &error);
    SL_NEED(b);
    sl::Database &db = *b->dm->ADOCon;
    for (auto _ : state) {
        // What a new line does: the code is drawn inside the write transaction.
        sl::Transaction tx(db);
        benchmark::DoNotOptimize(sl::numbering::nextRowCode(db, QStringLiteral("bjdetail"), QStringLiteral("intno"), 10));
        tx.commit();
    }
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_NewLineCodeAtOneMillionLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two halves of the case above: the look-up by itself (one statement,
// one round trip to the server) and the empty write transaction around it
// (the office-wide write lock taken, then the commit).
void BM_LineCodeLookUpAlone(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("lines", int(state.range(0)), [](BenchDatabase &) {}, &error);
    SL_NEED(b);
    sl::Database &db = *b->dm->ADOCon;
    if (db.scalar(QStringLiteral("select count(*) from bjdetail")).toLongLong() < 1000000) {
        state.SkipWithError("run BM_NewLineCodeAtOneMillionLines first: it fills the table");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sl::numbering::nextRowCode(db, QStringLiteral("bjdetail"), QStringLiteral("intno"), 10));
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_LineCodeLookUpAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The least a statement costs: what the look-up above is compared with.
void BM_SmallestStatement(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("numbers", int(state.range(0)), [](BenchDatabase &) {}, &error);
    SL_NEED(b);
    sl::Database &db = *b->dm->ADOCon;
    for (auto _ : state) benchmark::DoNotOptimize(db.scalar(QStringLiteral("select 1")));
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_SmallestStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EmptyWriteTransaction(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("numbers", int(state.range(0)), [](BenchDatabase &) {}, &error);
    SL_NEED(b);
    sl::Database &db = *b->dm->ADOCon;
    for (auto _ : state) {
        sl::Transaction tx(db);
        tx.commit();
    }
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_EmptyWriteTransaction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the clerk waits for: a new line saved into the same table, its code
// drawn and the row inserted in one write transaction.
void BM_NewLineSavedAtOneMillionLines(benchmark::State &state)
{
    std::string error;
    // The table of the case above (made there first).
    BenchDatabase *b = database("lines", int(state.range(0)), [](BenchDatabase &) {}, &error);
    SL_NEED(b);
    sl::Dataset *lines = b->dm->AQbjdetail;
    lines->close();
    lines->setSql(QStringLiteral("SELECT * from bjdetail where mainintno=:p1"));
    lines->setParam(QStringLiteral("p1"), QStringLiteral("2405000001"));
    lines->open();
    for (auto _ : state) {
        lines->append();
        lines->setValue(QStringLiteral("mainintno"), QStringLiteral("2405000001"));
        lines->setValue(QStringLiteral("spmc"), QStringLiteral("遥控赛车"));
        lines->post();
    }
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_NewLineSavedAtOneMillionLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const QString kCatalogue = QStringLiteral(
    "select top 5000 a.intno,szbj,gsbh,barcode,sphh,spmc,pvintno,b.id,b.name,tel,movetel,tel2,movetel2,fax,persondeal,"
    "addr,email,url,spbzxh,splb,dj_j,dj,l,w,h,sl_s,spnh,ss,spmz,spzz,\nsptj,spds,spzs,spbs,spdate,units,xgdate,opname,"
    "sptime,remark,l1,w1,h1,spmc1,spbzxh1,splb1,splbh from product a,provider b where a.pvintno=b.intno");

// The catalogue's search by item number over 100 000 samples, as the
// browser runs it (first 5000 matches, ordered by company code).
void BM_CatalogueSearchAt100000Samples(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("catalogue", int(state.range(0)), [](BenchDatabase &b) { demoInto(b, 100000); }, &error);
    SL_NEED(b);
    sl::Dataset *ds = b->dm->Aqkcsp;
    for (auto _ : state) {
        ds->close();
        ds->setSql(kCatalogue + QStringLiteral("\nand (sphh like :p1)\nORDER BY gsbh"));
        ds->setParam(QStringLiteral("p1"), QStringLiteral("%A-12%"));
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_CatalogueSearchAt100000Samples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening a quotation of 500 lines: its header (locked for editing, as the
// editor does) and its lines.
void BM_OpenQuotationOf500Lines(benchmark::State &state)
{
    std::string error;
    BenchDatabase *b = database("document", int(state.range(0)), [](BenchDatabase &b) {
        demoInto(b, 2000);
        sl::Database db;
        db.open(b.location, sl::databaseKey());
        sl::Transaction tx(db);
        db.exec(QStringLiteral("insert into bjlist (intno, custname, billdate) values ('2405999999', '汉堡玩具', date())"));
        for (int i = 1; i <= 500; ++i)
            db.exec(QStringLiteral("insert into bjdetail (intno, mainintno, spintno, gsbh, spmc, ss, sl_s, dj, amount) "
                                   "select :a, '2405999999', intno, gsbh, spmc, 10, sl_s, dj, 10*sl_s*dj from product "
                                   "where intno=:p"),
                    {{"a", QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'))},
                     {"p", QStringLiteral("%1").arg(i * 3, 10, 10, QLatin1Char('0'))}});
        tx.commit();
    }, &error);
    SL_NEED(b);
    sl::Tfrdm &dm = *b->dm;
    for (auto _ : state) {
        dm.AQbjlist->close();
        dm.AQbjlist->setSql(QStringLiteral("SELECT * from bjlist where intno=:p1"));
        dm.AQbjlist->setParam(QStringLiteral("p1"), QStringLiteral("2405999999"));
        dm.AQbjlist->open();
        dm.AQbjlist->edit();
        dm.AQbjdetail->close();
        dm.AQbjdetail->setSql(QStringLiteral("SELECT * from bjdetail where mainintno=:p1 order by intno"));
        dm.AQbjdetail->setParam(QStringLiteral("p1"), QStringLiteral("2405999999"));
        dm.AQbjdetail->open();
        benchmark::DoNotOptimize(dm.AQbjdetail->recordCount());
        dm.AQbjlist->cancel();
    }
    state.counters["lines"] = dm.AQbjdetail->recordCount();
    state.SetLabel(engineName(int(state.range(0))));
}
BENCHMARK(BM_OpenQuotationOf500Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
