/*
 * Turns picture bytes or images into small JPEGs sized for a cell, and places them on a
 * libxlsxwriter sheet. JPEG bytes go through decodeJpeg(), which decodes at a reduced
 * libjpeg-turbo scale; other data goes through QImage. Both paths end in encode(), which scales to
 * the size fitted() gives and compresses. placePicture() then inserts the bytes with a scale that
 * maps their pixels to the shown size, while the pixel conversions and the INI-stored settings
 * serve the writers that lay out the picture column.
 */
#include "workbookpictures.h"

#include "data/appconfig.h"

#include <QPainter>
#include <QSettings>
#include <memory>
#include <turbojpeg.h>
#include <xlsxwriter.h>

namespace rpt {

namespace {

// Owns a libjpeg-turbo handle and destroys it on every return path; copying is deleted so that the
// handle is destroyed only once.
struct TjHandle {
    tjhandle h;
    explicit TjHandle(tjhandle handle) : h(handle) {}
    ~TjHandle()
    {
        if (h) tjDestroy(h);
    }
    TjHandle(const TjHandle &) = delete;
    TjHandle &operator=(const TjHandle &) = delete;
};

// Pictures larger than this are not pictures a sample has.
constexpr qsizetype kMaxPixels = 100'000'000;

// Gives the largest size inside box with the source's aspect ratio, but never above the source:
// 4000x3000 into 400x400 gives 400x300, while 200x100 into 400x300 stays 200x100. Each side is at
// least 1, so a 10000x1 strip fitted into 100x100 becomes 100x1 rather than empty.
QSize fitted(const QSize &source, const QSize &box)
{
    if (source.isEmpty() || box.isEmpty()) return {};
    QSize s = source.scaled(box, Qt::KeepAspectRatio);
    if (s.width() > source.width() || s.height() > source.height()) s = source;
    return s.expandedTo(QSize(1, 1));
}

// Reads only the header first, so a picture over kMaxPixels is refused before any pixel buffer is
// allocated. The fitted size is written to target, and then the scaling factor with the fewest
// pixels that still covers it is chosen: 4000x3000 with target 400x300 decodes at 1/8, which is
// 500x375.
QImage decodeJpeg(const QByteArray &jpeg, const QSize &box, QSize *target)
{
    TjHandle dec(tjInitDecompress());
    if (!dec.h) return {};
    const auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int w0 = 0, h0 = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(dec.h, data, size, &w0, &h0, &subsamp, &colorspace) != 0) return {};
    if (w0 <= 0 || h0 <= 0 || qint64(w0) * h0 > kMaxPixels) return {};
    *target = fitted(QSize(w0, h0), box);
    int nf = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&nf);
    int dw = w0, dh = h0;
    for (int i = 0; i < nf; ++i) {
        const int sw = TJSCALED(w0, factors[i]);
        const int sh = TJSCALED(h0, factors[i]);
        if (sw >= target->width() && sh >= target->height() && qint64(sw) * sh < qint64(dw) * dh) {
            dw = sw;
            dh = sh;
        }
    }
    QImage decoded(dw, dh, QImage::Format_RGB888);
    if (decoded.isNull()) return {};
    // A truncated or corrupt file is damaged, even where a part of it decodes.
    if (tjDecompress2(dec.h, data, size, decoded.bits(), dw, int(decoded.bytesPerLine()), dh, TJPF_RGB, 0) != 0)
        return {};
    return decoded;
}

// Scales exactly to target, since fitted() already kept the aspect ratio. It converts to RGB888 to
// match TJPF_RGB and compresses with 4:2:0 chroma subsampling at a quality clamped to 1..100; the
// size returned is that of the encoded picture.
CellPicture encode(const QImage &image, const QSize &target, int quality)
{
    QImage scaled = image.size() == target ? image : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled = scaled.convertToFormat(QImage::Format_RGB888);
    TjHandle enc(tjInitCompress());
    if (!enc.h || scaled.isNull()) return {};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    if (tjCompress2(enc.h, scaled.constBits(), scaled.width(), int(scaled.bytesPerLine()), scaled.height(), TJPF_RGB,
                    &out, &outSize, TJSAMP_420, qBound(1, quality, 100), 0)
        != 0) {
        if (out) tjFree(out);
        return {};
    }
    // The QByteArray below copies the buffer, so the library's buffer can be freed as the function
    // returns.
    std::unique_ptr<unsigned char, void (*)(unsigned char *)> guard(out, [](unsigned char *p) { tjFree(p); });
    return {QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize)), scaled.size()};
}

QString settingsFile() { return sl::programFolder() + QStringLiteral("sltrades.ini"); }

} // namespace

CellPicture cellPicture(const QByteArray &source, const QSize &box, int quality)
{
    if (source.isEmpty() || box.isEmpty()) return {};
    QSize target;
    // Data that starts with the JPEG start marker is handled only by libjpeg-turbo; anything else
    // is decoded by QImage and passed to the image overload.
    if (source.startsWith("\xFF\xD8")) {
        const QImage decoded = decodeJpeg(source, box, &target);
        return decoded.isNull() ? CellPicture{} : encode(decoded, target, quality);
    }
    return cellPicture(QImage::fromData(source), box, quality);
}

CellPicture cellPicture(const QImage &image, const QSize &box, int quality)
{
    if (image.isNull() || box.isEmpty()) return {};
    QImage flat = image;
    if (flat.hasAlphaChannel()) { // transparent parts on white paper
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
    }
    return encode(flat, fitted(image.size(), box), quality);
}

bool placePicture(lxw_worksheet *ws, int row, int column, const QByteArray &bytes, const QSize &pixels,
                  const QSizeF &shown, const QPoint &offset)
{
    // The scale maps stored pixels to shown pixels: a 400x300 picture shown at 200x150 gets 0.5
    // each way. Negative offsets are clamped to 0.
    if (bytes.isEmpty() || pixels.isEmpty()) return false;
    lxw_image_options opt{};
    opt.x_offset = qMax(0, offset.x());
    opt.y_offset = qMax(0, offset.y());
    opt.x_scale = shown.width() / pixels.width();
    opt.y_scale = shown.height() / pixels.height();
    opt.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    return worksheet_insert_image_buffer_opt(ws, lxw_row_t(row), lxw_col_t(column),
                                             reinterpret_cast<const unsigned char *>(bytes.constData()),
                                             size_t(bytes.size()), &opt)
           == LXW_NO_ERROR;
}

// Excel draws a column of width w (w >= 1) in int(w * 7 + 0.5) + 5 pixels of
// its default font, a row of p points in p * 4 / 3 pixels.
double columnWidthForPixels(int pixels) { return qMax(1.0, (pixels - 5) / 7.0); }
// Below width 1, each unit is 12 pixels. From 1 upwards, width 10 gives int(70.5) + 5 = 75 pixels,
// and columnWidthForPixels(75) gives 10 back.
int columnPixels(double width) { return width < 1 ? int(width * 12 + 0.5) : int(width * 7 + 0.5) + 5; }
int rowPixels(double points) { return int(points * 4.0 / 3.0); }

PictureSettings workbookPictureSettings()
{
    PictureSettings s;
    QSettings ini(settingsFile(), QSettings::IniFormat);
    bool ok = false;
    const double h = ini.value(QStringLiteral("workbook/pictureHeightMm")).toDouble(&ok);
    // Each value keeps its default when it is missing, not a number, or out of range.
    if (ok && h >= 5 && h <= 200) s.heightMm = h;
    const int q = ini.value(QStringLiteral("workbook/pictureQuality")).toInt(&ok);
    if (ok && q >= 30 && q <= 100) s.quality = q;
    return s;
}

// Writes both values without checks; the range checks apply only when they are read back.
void setWorkbookPictureSettings(const PictureSettings &settings)
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("workbook/pictureHeightMm"), settings.heightMm);
    ini.setValue(QStringLiteral("workbook/pictureQuality"), settings.quality);
}

QString missingPicturesNote(int missing)
{
    if (missing <= 0) return {};
    return QStringLiteral("（%1 个样品没有图片或图片已损坏，其单元格留空）").arg(missing);
}

} // namespace rpt
