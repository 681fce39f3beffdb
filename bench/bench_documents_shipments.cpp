// A 500-line shipment as a clerk works with it: opening it in its editor
// (window built and shown, header and lines read, the lines and totals
// recomputed and written, the grid filled) and the recompute of "刷新" over
// the stored lines.
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "documents/outdetail.h"
#include "documents/shipments.h"

#include "../tests/documents/demoshipment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_main.h"

namespace {

namespace doc = sl::documents;

struct Office {
    QTemporaryDir dir;
    std::unique_ptr<sl::Tfrdm> dm;
    QString shipment; // 500 lines, not posted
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
    o->shipment = sl::test::makeDemoShipment(*o->dm->ADOCon, QStringLiteral("3"), 500, 100);
    return *o;
}

void BM_OpenShipmentEditor(benchmark::State &state)
{
    Office &o = office();
    for (auto _ : state) {
        sl::session().docflag = QStringLiteral("F");
        sl::session().curoutintno = o.shipment;
        auto *editor = new doc::Tfroutdetail;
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
BENCHMARK(BM_OpenShipmentEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecomputeStoredShipment(benchmark::State &state)
{
    Office &o = office();
    sl::Database &db = *o.dm->ADOCon;
    const doc::ShipmentHeader header = doc::readShipment(db, o.shipment).header;
    for (auto _ : state) benchmark::DoNotOptimize(doc::recomputeShipment(db, o.shipment, &header));
}
BENCHMARK(BM_RecomputeStoredShipment)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
