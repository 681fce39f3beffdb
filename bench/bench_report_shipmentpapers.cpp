// The packing list of a 500-line shipment, as "装箱单" prints it: the
// preview's build (template read, the shipment's datasets bound, every page
// laid out) and its PDF (laid out and written).
#include "data/appconfig.h"
#include "data/dataset.h"
#include "data/tfrdm.h"
#include "report/datasetsource.h"
#include "report/layout.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "report/templatefile.h"

#include "../tests/documents/demopapers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "bench_main.h"

namespace {

struct Office {
    QTemporaryDir dir;
    std::unique_ptr<sl::Tfrdm> dm;
    QList<rpt::Binding> bindings;
    QString templatePath;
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
    sl::Database &db = *o->dm->ADOCon;
    sl::test::fillDemoCompany(db);
    const QString shipment = sl::test::makeDemoShipment(db, 500);
    o->dm->ATcompany->open();
    o->dm->applySettings(true);
    sl::Dataset *lines = o->dm->AQoutdetail;
    lines->setSql(QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"));
    lines->setParam(QStringLiteral("p1"), shipment);
    lines->open();
    sl::Dataset *header = o->dm->AQoutlist;
    header->setSql(QStringLiteral("select * from outlist where intno=:p1"));
    header->setParam(QStringLiteral("p1"), shipment);
    header->open();
    o->bindings = {{QStringLiteral("RMDBDataSet1"), lines},
                   {QStringLiteral("RMDBDataSet2"), header},
                   {QStringLiteral("RMDBDataSet3"), o->dm->ATcompany}};
    o->templatePath = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../report0/outzsd.rmf"));
    return *o;
}

// What the preview does before it shows the first page.
rpt::Document buildPreview(const Office &o)
{
    const rpt::Template tmpl = rpt::loadTemplateFile(o.templatePath);
    std::vector<std::unique_ptr<rpt::DataSource>> keep;
    const rpt::SourceSet sources = rpt::sourcesFor(o.bindings, keep);
    rpt::LayoutOptions options;
    options.baseFolder = sl::programFolder();
    return rpt::layoutReport(tmpl, sources, options);
}

void BM_PackingList500Preview(benchmark::State &state)
{
    Office &o = office();
    int pages = 0;
    for (auto _ : state) pages = buildPreview(o).pageCount();
    state.counters["pages"] = pages;
}

void BM_PackingList500Pdf(benchmark::State &state)
{
    Office &o = office();
    const QString out = o.dir.path() + QStringLiteral("/outzsd.pdf");
    int pages = 0;
    for (auto _ : state) {
        const rpt::Document doc = buildPreview(o);
        pages = doc.pageCount();
        if (!rpt::exportPdf(doc, out)) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = QFileInfo(out).size() / 1e6;
}

} // namespace

BENCHMARK(BM_PackingList500Preview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackingList500Pdf)->Unit(benchmark::kMillisecond);

SL_BENCHMARK_MAIN(QApplication)
