// The spreadsheet export: 5000 records of 33 columns into an .xlsx file.
#include "report/workbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bench_main.h"

using namespace rpt;

namespace {

void BM_Workbook5000x33(benchmark::State &state)
{
    const int rows = 5000, cols = 33;
    QStringList fields, headings;
    QVector<FieldKind> kinds;
    for (int c = 0; c < cols; ++c) {
        fields << QString("f%1").arg(c);
        // Every third column (0, 3 … 30) gets a Chinese heading, 11 of the 33; the others repeat
        // their field name.
        headings << (c % 3 == 0 ? QString("中文标题%1").arg(c) : QString("f%1").arg(c));
        // Odd columns are numbers and even ones text: 16 number columns and 17 text columns.
        kinds << (c % 2 ? FieldKind::Number : FieldKind::Text);
    }
    MemorySource data(fields, kinds);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < cols; ++c)
            row << (c % 2 ? QVariant(r * 1.25 + c) : QVariant(QString("SL-%1-%2 塑料玩具").arg(r, 6, 10, QChar('0')).arg(c)));
        data.addRow(row);
    }
    QTemporaryDir dir;
    const QString path = dir.path() + "/out.xlsx";
    // Each round writes to the same path, and a failed write marks the run as an error.
    for (auto _ : state)
        if (!writeTableWorkbook(path, headings, data)) state.SkipWithError("workbook not written");
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
}

} // namespace

BENCHMARK(BM_Workbook5000x33)->Unit(benchmark::kMillisecond)->Iterations(5);

SL_BENCHMARK_MAIN(QCoreApplication)
