// Storing a chosen camera picture through the picture store: a 1600 x 1200
// JPEG decoded, scaled to the editor's default 400 x 300 and written at
// quality 70 under a temporary name renamed over the old picture.
#include "catalogue/picturestore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include "bench_main.h"

namespace {

// A 1600 x 1200 photograph-like gradient with some detail, at quality 90.
QByteArray cameraPicture()
{
    const int w = 1600, h = 1200;
    QByteArray rgb(w * h * 3, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char *p = rgb.data() + (y * w + x) * 3;
            p[0] = char(x * 255 / w);
            p[1] = char(y * 255 / h);
            p[2] = char((x * y) % 251);
        }
    tjhandle enc = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long size = 0;
    tjCompress2(enc, reinterpret_cast<const unsigned char *>(rgb.constData()), w, 0, h, TJPF_RGB, &out, &size,
                TJSAMP_420, 90, 0);
    QByteArray jpeg(reinterpret_cast<const char *>(out), int(size));
    tjFree(out);
    tjDestroy(enc);
    return jpeg;
}

void BM_StoreChosenPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("DSC0001.jpg"));
    QFile f(chosen);
    f.open(QIODevice::WriteOnly);
    f.write(cameraPicture());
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
