// Storing a chosen camera picture through the picture store: a 1600 x 1200
// JPEG decoded, scaled to the editor's default 400 x 300 and written at
// quality 70 under a temporary name renamed over the old picture; and
// decoding such a stored picture at the size of a picture grid panel.
#include "catalogue/picturestore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testjpeg.h"

#include "bench_main.h"

namespace {

void BM_StoreChosenPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("DSC0001.jpg"));
    QFile f(chosen);
    f.open(QIODevice::WriteOnly);
    f.write(sl::test::gradientJpeg(1600, 1200)); // a camera picture
    f.close();
    const QString folder = dir.path() + QStringLiteral("/picture/");
    QDir().mkpath(folder);
    for (auto _ : state) {
        const sl::catalogue::PictureResult r =
            sl::catalogue::storePicture(folder, chosen, QStringLiteral("SL-000042"), QStringLiteral("03"), 400, 300, 70);
        if (!r.ok) state.SkipWithError(r.message.toStdString().c_str());
    }
}
BENCHMARK(BM_StoreChosenPicture)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One panel of the picture grid: a stored 400 x 300 picture read and decoded
// at the panel's 201 x 164 (the work each grid worker does per sample).
void BM_DecodePanelPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("SL-000042.jpg"));
    QFile f(stored);
    f.open(QIODevice::WriteOnly);
    f.write(sl::test::gradientJpeg(400, 300)); // as the editor stores it
    f.close();
    for (auto _ : state) {
        const QImage image = sl::catalogue::readPictureAt(stored, sl::catalogue::kGridPictureBox);
        if (image.isNull()) state.SkipWithError("picture not decoded");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodePanelPicture)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
