// A 500-line quotation as a clerk works with it: opening it in its editor
// (window built and shown, header and lines read, the lines and totals
// recomputed and written, the grid filled), the recompute of "刷新" over the
// stored lines, and posting it (the recompute before it and the posting in
// one transaction: header and lines marked, the customer history written).
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "documents/bjdetail.h"
#include "documents/quotations.h"

#include "../tests/documents/demoquotation.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

struct Office {
    QTemporaryDir dir;
    std::unique_ptr<sl::Tfrdm> dm;
    QString quotation; // 500 lines, not posted
};

Office &office()
{
    static std::unique_ptr<Office> o;
    if (o) return *o;
    o = std::make_unique<Office>();
    sl::setProgramFolder(o->dir.path());
    o->dm = std::make_unique<sl::Tfrdm>();
    sl::frdm = o->dm.get();
    o->dm->connectDatabase();
    sl::DemoSizes sizes;
    sizes.samples = 2000;
    sizes.documents = 20;
    sl::fillDemoData(*o->dm->ADOCon, sizes);
    o->dm->ATcompany->open();
    o->dm->applySettings(true);
    sl::session() = sl::Session();
    sl::session().opno = QStringLiteral("901");
    o->quotation = sl::test::makeDemoQuotation(*o->dm->ADOCon, QStringLiteral("3"), 500, 100);
    return *o;
}

void BM_OpenQuotationEditor(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        sl::session().docflag = QStringLiteral("F");
        sl::session().curbjintno = o.quotation;
        auto *editor = new doc::Tfrbjdetail;
        editor->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor->lineGrid()->model()->rowCount());
        state.PauseTiming();
        editor->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenQuotationEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecomputeStoredQuotation(benchmark::State &state)
{
    Office &o = office();
    sl::Database &db = *o.dm->ADOCon;
    const doc::QuotationHeader header = doc::readQuotation(db, o.quotation).header;
    for (auto _ : state) benchmark::DoNotOptimize(doc::recomputeQuotation(db, o.quotation, &header));
}
BENCHMARK(BM_RecomputeStoredQuotation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each round posts a fresh copy of the 500-line quotation.
void BM_PostQuotation(benchmark::State &state)
{
    Office &o = office();
    sl::Database &db = *o.dm->ADOCon;
    const doc::QuotationHeader header = doc::readQuotation(db, o.quotation).header;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = doc::copyQuotation(db, o.quotation, header, QDate::currentDate());
        state.ResumeTiming();
        doc::recomputeQuotation(db, copy, &header);
        benchmark::DoNotOptimize(doc::postQuotation(db, copy));
    }
}
BENCHMARK(BM_PostQuotation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
