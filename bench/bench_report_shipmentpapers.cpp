// The packing list of a 500-line shipment, as "装箱单" prints it: the
// preview's build (template read, the shipment's datasets bound, every page
// laid out) and its PDF (laid out and written).
#include "report/datasetsource.h"
#include "report/layout.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "report/templatefile.h"

#include "../tests/documents/demopapers.h"
#include "benchoffice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "bench_main.h"

namespace {

// The company's letterhead and a 500-line shipment, bound as the editor
// binds them for its papers; no demo catalogue.
struct Office : sl::test::DemoOffice {
    QList<rpt::Binding> bindings;
    QString templatePath;
};

Office &office()
{
    return sl::bench::benchOffice<Office>([](Office &o) {
        sl::Database &db = o.db();
        sl::test::fillDemoCompany(db);
        const QString shipment = sl::test::makeDemoShipment(db, 500);
        o.dm.ATcompany->open();
        o.dm.applySettings(true);
        sl::Dataset *lines = o.dm.AQoutdetail;
        sl::test::reopen(lines, QStringLiteral("select * from outdetail where mainintno=:p1 order by intno"), {{"p1", shipment}});
        sl::Dataset *header = o.dm.AQoutlist;
        sl::test::reopen(header, QStringLiteral("select * from outlist where intno=:p1"), {{"p1", shipment}});
        o.bindings = {{QStringLiteral("RMDBDataSet1"), lines},
                      {QStringLiteral("RMDBDataSet2"), header},
                      {QStringLiteral("RMDBDataSet3"), o.dm.ATcompany}};
        o.templatePath = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../report0/outzsd.rmf"));
    });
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
    const QString out = o.path() + QStringLiteral("/outzsd.pdf");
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
