// Storing a chosen camera picture through the picture store: a 1600 x 1200
// JPEG decoded, scaled to the editor's default 400 x 300 and written at
// quality 70 under a temporary name renamed over the old picture.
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

} // namespace

SL_BENCHMARK_MAIN(QCoreApplication)
