// Carton labels of a 1000-carton shipment, as "打印箱唛" prints them: the
// labels read and their codes looked up (all drawn before: a reprint), laid
// out in the 100 x 150 mm and the 4-per-A4 templates and written as PDF; and
// drawing 1000 new codes in one write transaction.
#include "labels/labelprint.h"
#include "labels/labelstore.h"
#include "report/datasource.h"
#include "report/layout.h"
#include "report/render.h"
#include "report/templatefile.h"

#include "../tests/documents/demopapers.h"
#include "benchoffice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "bench_main.h"

namespace {

// The demo office is extended with the shipment number and label settings, which the setup fills
// and all three benchmarks read.
struct Office : sl::test::DemoOffice {
    QString shipment;
    sl::labels::LabelSettings settings;
};

Office &office()
{
    // The shipment gets 40 lines of 25 cartons, 1000 labels in all. The final shipmentLabels call
    // draws every carton code up front, so the timed calls in labelsToPdf only look codes up.
    return sl::bench::benchOffice<Office>([](Office &o) {
        sl::Database &db = o.db();
        sl::test::fillDemoCompany(db);
        o.shipment = sl::test::makeDemoShipment(db, 40);
        // 40 lines of 25 cartons, numbered one after the other.
        db.exec(QStringLiteral("update outdetail set ss=25, djh='' where mainintno=:p1"), {{"p1", o.shipment}});
        o.settings.prefix = QStringLiteral("6901234");
        o.settings.extension = QStringLiteral("3");
        sl::labels::saveLabelSettings(db, o.settings);
        sl::labels::shipmentLabels(db, o.shipment, {}, o.settings);
    });
}

QString templatePath(const char *name)
{
    // The path is resolved against the folder of this source file as compiled, so the report0
    // templates must exist there when the program runs.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../report0/%1.rmf").arg(QLatin1String(name)));
}

void labelsToPdf(benchmark::State &state, const char *layout)
{
    Office &o = office();
    const QString out = o.path() + QStringLiteral("/labels.pdf");
    // The template is loaded once, outside the timed loop. Each round times reading the labels,
    // building the rows, laying out and writing the PDF.
    const rpt::Template tmpl = rpt::loadTemplateFile(templatePath(layout));
    int labels = 0, pages = 0;
    for (auto _ : state) {
        const QVector<sl::labels::CartonLabel> l = sl::labels::shipmentLabels(o.db(), o.shipment, {}, o.settings);
        // The row source is handed to layoutReport only as rows.get(), so it must stay alive until
        // the layout is built, which it does for the rest of this round.
        const auto rows = sl::labels::labelSource(l);
        const rpt::Document doc = rpt::layoutReport(tmpl, {{QStringLiteral("RMDBDataSet1"), rows.get()}});
        if (!rpt::exportPdf(doc, out)) state.SkipWithError("PDF not written");
        // These keep the last round's figures. With 40 lines of 25 cartons, labels should come out
        // at 1000.
        labels = int(l.size());
        pages = doc.pageCount();
    }
    state.counters["labels"] = labels;
    state.counters["pages"] = pages;
    state.counters["MB"] = QFileInfo(out).size() / 1e6;
}

void BM_Labels1000Pdf100x150(benchmark::State &state) { labelsToPdf(state, "label100x150"); }
void BM_Labels1000Pdf4PerA4(benchmark::State &state) { labelsToPdf(state, "label4a4"); }

void BM_Draw1000Codes(benchmark::State &state)
{
    Office &o = office();
    QVector<QPair<QString, int>> cartons;
    // Each line's intno is paired with carton numbers 1 to 25, so 40 lines give 1000 entries.
    for (const auto &row : o.db().query(QStringLiteral("select intno from outdetail where mainintno=:p1"), {{"p1", o.shipment}}).rows)
        for (int c = 1; c <= 25; ++c) cartons.append({row.value(0).toString(), c});
    for (auto _ : state) {
        state.PauseTiming();
        // The sscc table is emptied outside the timing so that each round starts with no stored
        // codes.
        o.db().exec(QStringLiteral("delete from sscc"));
        state.ResumeTiming();
        // The round fails unless it returns one code per requested carton.
        if (sl::labels::cartonCodes(o.db(), o.shipment, cartons, o.settings).size() != cartons.size())
            state.SkipWithError("codes missing");
    }
    state.counters["codes"] = cartons.size();
}

} // namespace

BENCHMARK(BM_Labels1000Pdf100x150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Labels1000Pdf4PerA4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw1000Codes)->Unit(benchmark::kMillisecond);

SL_BENCHMARK_MAIN(QApplication)
