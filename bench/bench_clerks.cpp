// How many clerks one database carries: N programs at once, each saving 20
// quotations (a drawn number, the header and 20 lines in one transaction),
// opening each again and running one catalogue search per quotation, over
// 20 000 samples. Arguments: engine (0 the file, 1 the server), N.
// Reported: quotations per second over all programs, and the time one clerk
// waits per quotation. The server is the one libpq's environment names or
// SLTRADES_BENCH_PG.
//
//   bench_clerks                       the benchmarks
//   bench_clerks --clerk LOCATION K    one clerk (started by the benchmark)
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/errors.h"
#include "data/migrate.h"
#include "data/numbering.h"
#include "data/pgserver.h"
#include "data/tfrdm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Each clerk saves this many quotations per run: 4 clerks make 80.
constexpr int kQuotations = 20;
constexpr int kLines = 20;
// Product keys drawn below run from 1 to this count, matching the demo samples written.
constexpr int kSamples = 20000;

QString serverBase() { return sl::serverLocationFrom(QString::fromUtf8(qgetenv("SLTRADES_BENCH_PG"))); }

// One clerk's work, run in its own process. Errors arrive as sl::Error and become exit code 1 in
// main.
int clerk(const QString &location, int quotations)
{
    sl::Tfrdm dm;
    dm.connectTo(location, sl::databaseKey());
    sl::Database &db = *dm.ADOCon;
    // Seeded from the process id, so clerks running together draw different samples and searches.
    QRandomGenerator rng(quint32(QCoreApplication::applicationPid()));
    for (int q = 0; q < quotations; ++q) {
        QString no;
        {
            sl::Transaction tx(db);
            no = sl::numbering::drawDocumentNumber(db, QStringLiteral("bjlist"));
            db.exec(QStringLiteral("insert into bjlist (intno, custname, billdate) values (:p1, '汉堡玩具', date())"),
                    {{"p1", no}});
            // The first free line code; each line takes the next one, padded to ten digits, so 42
            // becomes 0000000042.
            qint64 line = sl::numbering::nextRowCode(db, QStringLiteral("bjdetail"), QStringLiteral("intno"), 10).toLongLong();
            for (int i = 0; i < kLines; ++i)
                db.exec(QStringLiteral("insert into bjdetail (intno, mainintno, spintno, gsbh, spmc, ss, sl_s, dj, amount) "
                                       "select :a, :m, intno, gsbh, spmc, 10, sl_s, dj, 10*sl_s*dj from product where intno=:p"),
                        {{"a", QStringLiteral("%1").arg(line++, 10, 10, QLatin1Char('0'))}, {"m", no},
                         {"p", QStringLiteral("%1").arg(1 + rng.bounded(kSamples), 10, 10, QLatin1Char('0'))}});
            tx.commit();
        }
        // Reopening the quotation as the editor does: the header, then its lines in line order.
        dm.AQbjlist->close();
        dm.AQbjlist->setSql(QStringLiteral("SELECT * from bjlist where intno=:p1"));
        dm.AQbjlist->setParam(QStringLiteral("p1"), no);
        dm.AQbjlist->open();
        dm.AQbjdetail->close();
        dm.AQbjdetail->setSql(QStringLiteral("SELECT * from bjdetail where mainintno=:p1 order by intno"));
        dm.AQbjdetail->setParam(QStringLiteral("p1"), no);
        dm.AQbjdetail->open();
        // The pattern is a letter A to H and a number 0 to 99 between wildcards, as in %C-57%.
        const sl::ResultSet found = db.query(
            QStringLiteral("select top 5000 a.intno,gsbh,sphh,spmc,dj,b.name from product a,provider b "
                           "where a.pvintno=b.intno and (sphh like :p1) order by gsbh"),
            {{"p1", QStringLiteral("%%1-%2%").arg(QChar('A' + rng.bounded(8))).arg(rng.bounded(100))}});
        benchmark::DoNotOptimize(found.rows.size());
    }
    return 0;
}

// The files of one engine's office; serverName is set only when a server database was made.
struct Office {
    QTemporaryDir dir;
    QString location, serverName;
    ~Office()
    {
        // A destructor must not throw, so a failed drop is ignored.
        if (!serverName.isEmpty()) try { sl::dropServerDatabase(serverBase(), serverName); } catch (...) {}
    }
};

// One office per engine, built on first use. On failure the message goes to error and nothing is
// cached, so a later call tries again.
Office *office(int engine, std::string *error)
{
    static std::map<int, std::unique_ptr<Office>> made;
    // Clears the offices from QCoreApplication's destructor, so server databases are dropped while
    // the application still exists.
    static const bool cleanup = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    if (auto it = made.find(engine); it != made.end()) return it->second.get();
    auto o = std::make_unique<Office>();
    try {
        sl::setProgramFolder(o->dir.path());
        const QString file = sl::databaseFilePath();
        {
            sl::Tfrdm dm;
            dm.connectTo(file, sl::databaseKey());
            sl::DemoSizes sizes;
            sizes.samples = kSamples;
            sizes.documents = 5;
            sl::fillDemoData(*dm.ADOCon, sizes);
        }
        o->location = file;
        if (engine) {
            // A per-process name, dropped before creation in case a database of that name remains.
            o->serverName = QStringLiteral("slclerks_%1").arg(QCoreApplication::applicationPid());
            sl::dropServerDatabase(serverBase(), o->serverName);
            sl::createServerDatabase(serverBase(), o->serverName);
            o->location = sl::withDatabaseName(serverBase(), o->serverName);
            sl::MigrationOptions m;
            m.from = file;
            m.to = o->location;
            m.fromKey = m.toKey = sl::databaseKey();
            sl::migrateDatabase(m);
        }
    } catch (const sl::Error &e) {
        *error = e.message().toStdString();
        return nullptr;
    }
    return (made[engine] = std::move(o)).get();
}

// Arguments are the engine (0 file, 1 server) and the number of clerks.
void BM_Clerks(benchmark::State &state)
{
    const int engine = int(state.range(0)), clerks = int(state.range(1));
    std::string error;
    Office *o = office(engine, &error);
    if (!o) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> programs;
        // Every clerk is started before any is waited for, so they work against the database at
        // once.
        for (int i = 0; i < clerks; ++i) {
            auto p = std::make_unique<QProcess>();
            // Clerk stderr reaches this console, so a failing clerk's message is shown.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // SLTRADES_HOME gives each clerk the office folder.
            env.insert(QStringLiteral("SLTRADES_HOME"), o->dir.path());
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--clerk"), o->location, QString::number(kQuotations)});
            programs.push_back(std::move(p));
        }
        for (auto &p : programs) {
            p->waitForFinished(-1);
            if (p->exitCode() != 0) state.SkipWithError("a clerk failed");
        }
    }
    // With one real-time iteration, items per second is all clerks' quotations over the wall time.
    state.SetItemsProcessed(state.iterations() * clerks * kQuotations);
    state.counters["clerks"] = clerks;
    state.SetLabel(engine ? "server" : "file");
}
BENCHMARK(BM_Clerks)
    ->Args({0, 1})->Args({0, 4})
    ->Args({1, 1})->Args({1, 2})->Args({1, 4})->Args({1, 8})->Args({1, 16})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly three arguments after the program name with --clerk select one clerk; anything else
    // runs the benchmarks.
    if (argc == 4 && qstrcmp(argv[1], "--clerk") == 0) {
        try {
            return clerk(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        } catch (const sl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
