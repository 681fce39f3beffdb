// Workbooks with a photo in every row: a 500-line quotation, each line with
// its own 800 x 600 JPEG picture file, written as the document export (the
// table writer with a picture column) and as the buyer's quotation sheet.
// Counters: the file's size and the program's peak resident memory.
#include "documents/buyersheet.h"
#include "report/datasource.h"
#include "report/workbook.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <sys/resource.h>
#include "bench_main.h"

namespace {

// Each of the 500 quotation lines gets its own picture file, so this count sets both the number of
// JPEGs written and the number of rows, and both benchmarks check against it.
constexpr int kLines = 500;

double peakMegabytes()
{
    // ru_maxrss is the highest resident size the whole process has reached so far, so it never
    // goes down: the counter for the later benchmark also covers the picture making and every
    // earlier write.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0; // kilobytes on Linux
}

// kLines picture files of sample-photo size, each different.
struct Pictures {
    QTemporaryDir dir;
    QStringList files;
    Pictures()
    {
        // The hue steps 7 degrees per picture and wraps at 360, so i = 52 gives 364 % 360 = 4. The
        // ellipse shifts with i % 300, and the drawn text "SL-i" differs in every file, so no two
        // pictures are the same even where hue or position repeat.
        for (int i = 0; i < kLines; ++i) {
            QImage img(800, 600, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 7 % 360, 160, 220));
            QPainter p(&img);
            p.setPen(Qt::black);
            p.drawEllipse(100 + i % 300, 100, 300, 300);
            p.drawText(20, 40, QStringLiteral("SL-%1").arg(i));
            p.end();
            const QString f = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            img.save(f, "JPG", 85);
            files << f;
        }
    }
};

// The pictures are made on first call, which happens in each benchmark's setup before its timed
// loop. They stay in the temporary folder until the static is destroyed at program exit, when
// QTemporaryDir removes them.
Pictures &pictures()
{
    static Pictures p;
    return p;
}

void BM_DocumentExportWithPictures(benchmark::State &state)
{
    const QStringList fields{"gsbh", "photo", "spmc", "spmc1", "sl_s", "ss", "sl", "sptj", "dj", "amount"};
    // There is one kind per field, in the same order as fields: four text columns, then six
    // numbers.
    rpt::MemorySource data(fields, {rpt::FieldKind::Text, rpt::FieldKind::Text, rpt::FieldKind::Text, rpt::FieldKind::Text,
                                    rpt::FieldKind::Number, rpt::FieldKind::Number, rpt::FieldKind::Number,
                                    rpt::FieldKind::Number, rpt::FieldKind::Number, rpt::FieldKind::Number});
    // Each row follows the field order. The photo column holds a picture file path, and amount is
    // 240 times dj, so row 0 has dj 1.8 and amount 432, and row 100 has dj 2.8 and amount 672.
    for (int i = 0; i < kLines; ++i)
        data.addRow({QStringLiteral("SL-%1").arg(i, 6, 10, QChar('0')), pictures().files[i], QStringLiteral("塑料积木"),
                     QStringLiteral("Building blocks"), 24.0, 10.0, 240.0, 0.124, 1.8 + i * 0.01, 240 * (1.8 + i * 0.01)});
    rpt::TableLayout layout;
    // Column 1 is "photo", the field whose values are picture file paths.
    layout.pictureColumn = 1;
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    for (auto _ : state) {
        rpt::TableResult result;
        // A round fails if the writer returns false or if fewer than kLines pictures went into the
        // workbook.
        if (!rpt::writeTableWorkbook(path, fields, data, layout, {}, nullptr, &result) || result.pictures != kLines)
            state.SkipWithError("workbook not written");
    }
    // Every round writes to the same path, so the size is that of the last workbook written.
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    state.counters["peak_RSS_MB"] = peakMegabytes();
}

void BM_BuyerSheet(benchmark::State &state)
{
    sl::BuyerSheet sheet;
    sheet.companyName = QStringLiteral("SHANTOU SL TOYS CO., LTD.");
    sheet.quotation = QStringLiteral("2403000001");
    sheet.customer = QStringLiteral("Toys Inc");
    sheet.currency = QStringLiteral("USD");
    for (int i = 0; i < kLines; ++i) {
        sl::BuyerSheetLine l;
        l.itemNo = QStringLiteral("SL-%1").arg(i, 6, 10, QChar('0'));
        l.description = QStringLiteral("Building blocks");
        l.chinese = QStringLiteral("塑料积木");
        l.packing = QStringLiteral("Color box");
        l.qtyPerCarton = 24;
        l.l = 60, l.w = 40, l.h = 50;
        l.cbm = 0.12;
        l.grossWeight = 12.5, l.netWeight = 11;
        l.price = 1.8 + i * 0.01;
        l.pictureFile = pictures().files[i];
        sheet.lines << l;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("buyer.xlsx");
    for (auto _ : state) {
        int missing = 0;
        // The sheet only counts as written when missing stays 0, meaning every line's picture file
        // was found.
        if (!sl::writeBuyerSheet(path, sheet, 30, 70, nullptr, &missing) || missing != 0)
            state.SkipWithError("sheet not written");
    }
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    state.counters["peak_RSS_MB"] = peakMegabytes();
}

} // namespace

// Three fixed iterations repeated three times gives nine workbooks per benchmark, whatever time
// they take.
BENCHMARK(BM_DocumentExportWithPictures)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BuyerSheet)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

SL_BENCHMARK_MAIN(QGuiApplication)
