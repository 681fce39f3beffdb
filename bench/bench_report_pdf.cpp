// A 100-page report with pictures and barcodes: layout, PDF output with
// every picture decoded afresh and again after a first output, and
// repainting a page on screen.
#include "report/layout.h"
#include "report/render.h"
#if __has_include("report/picturecache.h")
#include "report/picturecache.h"
#define SL_HAVE_PICTURE_CACHE 1
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include "bench_main.h"

using namespace rpt;

namespace {

struct Fixture {
    QTemporaryDir dir;
    MemorySource samples;
    MemorySource company;
    Template tmpl;
    int rows = 0;

    // width: 800 (800 x 600 at quality 85, a camera picture cut down) or 400
    // (400 x 300 at quality 70, what the sample editor stores by default).
    explicit Fixture(int width)
    {
        // A picture of its own for every sample: forty designs, each file
        // marked with its sample's number, so no two files are alike.
        QDir().mkpath(dir.path() + "/picture");
        rows = 900; // nine 25 mm rows fit an A4 page under the headers
        QVector<QImage> designs;
        for (int i = 0; i < 40; ++i) {
            QImage img(800, 600, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 9, 120, 230));
            QPainter p(&img);
            p.setPen(QPen(Qt::darkBlue, 8));
            for (int k = 0; k < 12; ++k) p.drawEllipse(QPoint(400, 300), 40 + k * 25, 30 + k * 18);
            p.end();
            designs << img;
        }
        for (int r = 0; r < rows; ++r) {
            QImage img = designs[r % 40];
            QPainter p(&img);
            p.setPen(Qt::black);
            QFont f = p.font();
            f.setPixelSize(48);
            p.setFont(f);
            p.drawText(QRect(0, 0, 800, 80), Qt::AlignCenter, QString("SL-%1").arg(r, 5, 10, QChar('0')));
            p.end();
            if (width != 800) img = img.scaled(width, width * 3 / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            img.save(dir.path() + QString("/picture/SL-%1.jpg").arg(r, 5, 10, QChar('0')), "JPG", width == 800 ? 85 : 70);
        }
        samples.setFields({"gsbh", "barcode", "sphh", "spmc", "spbzxh", "sl_s", "dj", "amount"});
        for (int r = 0; r < rows; ++r)
            samples.addRow({QString("SL-%1").arg(r, 5, 10, QChar('0')), QString("69012345%1").arg(r, 4, 10, QChar('0')),
                            QString("HH-%1").arg(r), QString("电动玩具车第%1款，带灯光音乐").arg(r), "彩盒", 48, 12.5 + r % 7,
                            48 * (12.5 + r % 7)});
        company.setFields({"name"});
        company.addRow({"晟澜玩具贸易有限公司"});

        tmpl.title = "样品图片";
        auto text = [](double x, double w, double h, const QString &t, bool frame = true) {
            ReportObject o = makeText(QRectF(x, 0, w, h), t);
            o.frame.setAll(frame);
            o.wordWrap = true;
            o.font.size = 9;
            return o;
        };
        Band header = makeBand(BandType::PageHeader, 14);
        ReportObject title = text(0, 180, 8, "[RMDBDataSet3.name]  样品图片", false);
        title.font.size = 14;
        title.font.bold = true;
        title.alignment = Qt::AlignCenter;
        header.objects << title;
        Band columns = makeBand(BandType::ColumnHeader, 7);
        columns.objects << text(0, 32, 7, "图片") << text(32, 34, 7, "条码") << text(66, 24, 7, "编号")
                        << text(90, 50, 7, "品名") << text(140, 20, 7, "单价") << text(160, 20, 7, "金额");
        Band data = makeBand(BandType::Data, 25);
        ReportObject pic;
        pic.type = ObjectType::Image;
        pic.text = "picture/[gsbh].jpg";
        pic.geometry = QRectF(1, 1, 30, 23);
        ReportObject code;
        code.type = ObjectType::Barcode;
        code.barcodeType = BarcodeType::Ean13;
        code.text = "[barcode]";
        code.geometry = QRectF(33, 3, 32, 18);
        ReportObject price = text(140, 20, 25, "[dj]");
        price.displayFormat = "0.00";
        ReportObject amount = text(160, 20, 25, "[amount]");
        amount.displayFormat = "0,.00";
        data.objects << pic << code << text(66, 24, 25, "[gsbh]") << text(90, 50, 25, "[spmc]") << price << amount;
        Band footer = makeBand(BandType::PageFooter, 6);
        ReportObject pageNo = text(0, 180, 6, "第 [PAGE] 页 共 [PAGES] 页", false);
        pageNo.alignment = Qt::AlignCenter;
        footer.objects << pageNo;
        tmpl.bands << header << columns << data << footer;
    }

    Document layout() const
    {
        LayoutOptions opt;
        opt.baseFolder = dir.path();
        return layoutReport(tmpl, {{"RMDBDataSet1", &samples}, {"RMDBDataSet3", &company}}, opt);
    }
};

Fixture &fixture(int width = 800)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto &f = made[width];
    if (!f) f = std::make_unique<Fixture>(width);
    return *f;
}

void BM_LayoutHundredPages(benchmark::State &state)
{
    Fixture &f = fixture();
    int pages = 0;
    for (auto _ : state) pages = f.layout().pageCount();
    state.counters["pages"] = pages;
}

void forgetPictures()
{
#ifdef SL_HAVE_PICTURE_CACHE
    clearPictureCache();
#endif
}

// The first output of a report: every picture file is read and decoded.
void BM_HundredPagesToPdf(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString out = f.dir.path() + "/out.pdf";
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetPictures();
        state.ResumeTiming();
        const Document doc = f.layout();
        pages = doc.pageCount();
        if (!exportPdf(doc, out)) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = QFileInfo(out).size() / 1e6;
}

// The same report laid out and written again (after its preview, or a
// second copy): the pictures were decoded before.
void BM_HundredPagesToPdfAgain(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString out = f.dir.path() + "/again.pdf";
    exportPdf(f.layout(), out);
    int pages = 0;
    for (auto _ : state) {
        const Document doc = f.layout();
        pages = doc.pageCount();
        if (!exportPdf(doc, out)) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
}

// The preview repainting one page (scrolling, a window over it) at 100 %.
void BM_RepaintPageOnScreen(benchmark::State &state)
{
    Fixture &f = fixture();
    const Document doc = f.layout();
    renderPage(doc, 3, 96);
    for (auto _ : state) benchmark::DoNotOptimize(renderPage(doc, 3, 96));
}

} // namespace

BENCHMARK(BM_LayoutHundredPages)->Unit(benchmark::kMillisecond)->Iterations(3);
// Pictures are decoded on worker threads too: the CPU column counts them all.
BENCHMARK(BM_HundredPagesToPdf)->Arg(800)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HundredPagesToPdfAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RepaintPageOnScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

SL_BENCHMARK_MAIN(QApplication)
