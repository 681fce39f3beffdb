// The catalogue browser as a clerk uses it, over 100 000 demo samples: a
// keystroke in the search box (the query runs and the grid's model is reset
// to the new rows, at most 5000), and opening the browser (window built,
// shown, first listing of 5000 rows ordered by company code), and saving a
// new sample with a 1600 x 1200 camera picture stored at 400 x 300.
#include "catalogue/kcsp.h"
#include "catalogue/kcspdetail.h"
#include "data/appconfig.h"
#include "data/demodata.h"
#include "data/session.h"
#include "data/tfrdm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "scriptedmessages.h"
#include "testjpeg.h"

#include "bench_main.h"

namespace {

sl::Tfrdm &demo(int samples)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<sl::Tfrdm> dm;
    static int made = 0;
    if (dm && made == samples) return *dm;
    dm.reset();
    dir = std::make_unique<QTemporaryDir>();
    sl::setProgramFolder(dir->path());
    dm = std::make_unique<sl::Tfrdm>();
    sl::frdm = dm.get();
    dm->connectDatabase();
    sl::DemoSizes sizes;
    sizes.samples = samples;
    sizes.documents = 5;
    sl::fillDemoData(*dm->ADOCon, sizes);
    made = samples;
    sl::session() = sl::Session();
    sl::session().opno = QStringLiteral("901");
    return *dm;
}

// Typing one more character of an item number ("A-1" -> "A-12"), and
// deleting it again: each keystroke runs the search.
void BM_BrowserKeystroke(benchmark::State &state)
{
    demo(int(state.range(0)));
    sl::TFrkcsp w;
    w.show();
    QApplication::processEvents();
    w.chooser()->setCurrentText(QStringLiteral("货号"));
    w.searchBox()->setText(QStringLiteral("A-1"));
    bool longer = true;
    for (auto _ : state) {
        w.searchBox()->setText(longer ? QStringLiteral("A-12") : QStringLiteral("A-1"));
        longer = !longer;
        benchmark::DoNotOptimize(w.grid()->model()->rowCount());
    }
    state.counters["rows"] = w.dataset()->recordCount();
    w.close();
}
BENCHMARK(BM_BrowserKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A name that few samples have: the whole table is scanned.
void BM_BrowserKeystrokeRare(benchmark::State &state)
{
    demo(int(state.range(0)));
    sl::TFrkcsp w;
    w.show();
    QApplication::processEvents();
    w.chooser()->setCurrentText(QStringLiteral("品名"));
    for (auto _ : state) {
        w.searchBox()->setText(QStringLiteral("没有的品名"));
        w.searchBox()->setText(QStringLiteral("没有的品"));
        benchmark::DoNotOptimize(w.grid()->model()->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * 2);
    w.close();
}
BENCHMARK(BM_BrowserKeystrokeRare)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenBrowser(benchmark::State &state)
{
    demo(int(state.range(0)));
    for (auto _ : state) {
        auto *w = new sl::TFrkcsp;
        w->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->dataset()->recordCount());
        state.PauseTiming();
        w->close();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBrowser)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "新增", a picture chosen, boxes typed (untimed); "保存" (timed): the
// supplier and the sample written in one transaction with their codes, the
// barcode, and the picture scaled and stored in the host folder.
void BM_SaveSampleWithPicture(benchmark::State &state)
{
    sl::Tfrdm &dm = demo(int(state.range(0)));
    sl::test::ScriptedMessages msgs;
    QTemporaryDir files;
    const QString host = files.filePath(QStringLiteral("host/"));
    QDir().mkpath(host);
    dm.ADOCon->exec(QStringLiteral("update config set picpath=:p1"), {{QStringLiteral("p1"), host}});
    const QString chosen = files.filePath(QStringLiteral("DSC0001.JPG"));
    QFile f(chosen);
    f.open(QIODevice::WriteOnly);
    f.write(sl::test::gradientJpeg(1600, 1200));
    f.close();
    sl::session().opno = QStringLiteral("999");
    // Opened from the catalogue, which lists its first 5000 samples; the
    // save shows the saved row there.
    sl::TFrkcsp list;
    list.show();
    QApplication::processEvents();
    const auto type = [](QWidget *w, const char *name, const QString &text) {
        if (auto *b = w->findChild<QLineEdit *>(QLatin1String(name))) b->setText(text);
    };
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sl::session().editflag = QStringLiteral("T");
        sl::session().addflag = QStringLiteral("T");
        auto *e = new sl::Tfrkcspdetail;
        e->show();
        msgs.answerFile(chosen);
        e->choosePicture();
        type(e, "eWidth", QStringLiteral("400"));
        type(e, "eHeight", QStringLiteral("300"));
        type(e, "Edit25", QStringLiteral("BX%1").arg(++n));
        type(e, "Edit3", QStringLiteral("基准厂%1").arg(n));
        type(e, "Edit7", QStringLiteral("BM-%1").arg(n));
        type(e, "Edit8", QStringLiteral("积木"));
        msgs.clear();
        state.ResumeTiming();
        e->saveClick();
        state.PauseTiming();
        if (msgs.last() != QStringLiteral("数据保存完毕！ "))
            state.SkipWithError(msgs.last().toStdString().c_str());
        e->close();
        delete e;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    list.close();
}
BENCHMARK(BM_SaveSampleWithPicture)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

SL_BENCHMARK_MAIN(QApplication)
