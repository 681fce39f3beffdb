// Cost of drawing document numbers and new line codes.
#include "data/database.h"
#include "data/numbering.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Each instance opens a new database file in its own temporary folder, creates the schema and
// resets the number counters.
struct BenchDb {
    QTemporaryDir dir;
    sl::Database db;
    BenchDb()
    {
        db.open(dir.filePath(QStringLiteral("sldb.mdb")), QStringLiteral("k"), true);
        db.createSchema();
        // The counter table is emptied first, so each of the three document tables ends up with
        // exactly one counter row starting at 0000000001, whatever createSchema put there.
        db.exec(QStringLiteral("delete from nextno"));
        for (const char *t : {"bjlist", "planlist", "outlist"})
            db.exec(QStringLiteral("insert into nextno (tablename, intno) values (:p1, '0000000001')"),
                    {{"p1", QString::fromLatin1(t)}});
    }
};

// One database per line count, filled once with quotation lines
// 0000000001..rows in a single statement.
sl::Database &withLines(qint64 rows)
{
    // Databases are kept per row count for the program's life, so BM_NextLineCode and
    // BM_NextLineCodeReadingAllKeys share the same filled tables. The fill runs in setup, before
    // any timed loop.
    static std::map<qint64, std::unique_ptr<BenchDb>> cache;
    auto &slot = cache[rows];
    if (!slot) {
        slot = std::make_unique<BenchDb>();
        sl::Transaction tx(slot->db);
        // The recursive query yields x from 1 to n, and printf pads each one to ten digits, so 7
        // becomes 0000000007.
        slot->db.execNative(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) "
            "INSERT INTO bjdetail (intno, mainintno, spmc) SELECT printf('%010d', x), '1005000001', 'sample' FROM c"),
            {{"n", rows}});
        tx.commit();
    }
    return slot->db;
}

void BM_DrawDocumentNumber(benchmark::State &state)
{
    // A fresh database each run means the counter always starts from the same row, and the fixed
    // day keeps the drawn numbers from depending on when the run happens.
    BenchDb b;
    const QDate today(2010, 5, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(sl::numbering::drawDocumentNumber(b.db, QStringLiteral("bjlist"), today));
}
BENCHMARK(BM_DrawDocumentNumber)->Unit(benchmark::kMicrosecond);

void BM_NextLineCode(benchmark::State &state)
{
    sl::Database &db = withLines(state.range(0));
    // Nothing is inserted, so every call sees the same highest code.
    for (auto _ : state)
        benchmark::DoNotOptimize(sl::numbering::nextRowCode(db, QStringLiteral("bjdetail"), QStringLiteral("intno"), 10));
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_NextLineCode)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// For comparison: reading every key in order and taking the last one, whose
// cost grows with the table.
void BM_NextLineCodeReadingAllKeys(benchmark::State &state)
{
    sl::Database &db = withLines(state.range(0));
    for (auto _ : state) {
        // All n keys are loaded to reach the last one: at 1000000 rows the last key is
        // "0001000000", which gives 1000001.
        const sl::ResultSet rs = db.query(QStringLiteral("SELECT intno FROM bjdetail ORDER BY intno"));
        benchmark::DoNotOptimize(rs.rows.last().first().toString().toLongLong() + 1);
    }
    state.counters["rows"] = double(state.range(0));
}
// This is timed in milliseconds, unlike the microsecond look-up above, because it reads the whole
// table.
BENCHMARK(BM_NextLineCodeReadingAllKeys)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

// No Qt application object is made here, unlike the files that use SL_BENCHMARK_MAIN.
BENCHMARK_MAIN();
