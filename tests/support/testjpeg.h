#pragma once
// A w x h colour gradient as a JPEG of quality 90: a stand-in for a photo in
// the picture tests and benchmarks.
#include <QByteArray>

#include <turbojpeg.h>

namespace sl::test {

inline QByteArray gradientJpeg(int w, int h)
{
    QByteArray rgb(w * h * 3, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char *p = rgb.data() + (y * w + x) * 3;
            p[0] = char(x * 255 / w);
            p[1] = char(y * 255 / h);
            p[2] = char((x + y) % 256);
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

} // namespace sl::test
