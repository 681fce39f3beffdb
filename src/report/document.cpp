/*
 * Wraps report pictures so they decode lazily from a held image, a file or encoded bytes. Decoded
 * results go into a process-wide, cost-bounded cache keyed by a per-picture id, which the painting
 * thread and the thread-pool prefetch both use. Document::find searches item text. Paired stream
 * operators write and read a prepared report as a magic number, a version, the title, the page
 * size, then for each page an item count followed by its items. Each << and >> pair must list
 * fields in the same order, or every later field reads shifted.
 */
#include "document.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QCache>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <QSaveFile>

namespace rpt {

// Shared by every copy of a Picture. Each constructor fills one source (held, path or bytes), and
// copies share the id and therefore the cache entry.
struct Picture::Data {
    qint64 id = 0;
    QImage held;          // a picture given as an image
    QString path;         // or a file
    QByteArray bytes;     // or encoded data
    QSize maxSize;
    // Mutable so that the const image() can lock it.
    mutable QMutex decoding; // one decoder per picture at a time
};

namespace {

// The atomic counter starts at 0, so the first id is 1, and key() returns 0 only for an empty
// picture.
qint64 nextPictureId()
{
    static QAtomicInteger<qint64> id(0);
    return ++id;
}

// Decoded pictures, at most ~96 MB of pixels (cost in kB), shared by the
// painting thread and the decoders of prefetchPictures().
QCache<qint64, QImage> &decoded()
{
    // Cost is counted in kB, so 96 * 1024 = 98304 kB, and QCache evicts the least recently used
    // images once the total goes above that.
    static QCache<qint64, QImage> cache(96 * 1024);
    return cache;
}

QMutex &cacheLock()
{
    static QMutex m;
    return m;
}

// out may be null for a simple presence check. The image is copied while the lock is held because
// a later insert may evict and delete the cached object.
bool cached(qint64 id, QImage *out)
{
    QMutexLocker lock(&cacheLock());
    if (QImage *img = decoded().object(id)) {
        if (out) *out = *img;
        return true;
    }
    return false;
}

// Only ever scales down. Example: a 4000x3000 image with a 1000x1000 limit reads as 1000x750.
// expandedTo keeps at least 1x1 for extreme aspect ratios, and an invalid size on either side
// reads the image at full size.
QImage decode(QImageReader &reader, const QSize &max)
{
    const QSize full = reader.size();
    if (full.isValid() && max.isValid() && (full.width() > max.width() || full.height() > max.height()))
        reader.setScaledSize(full.scaled(max, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace

Picture::Picture(const QImage &image)
{
    if (image.isNull()) return;
    auto data = std::make_shared<Data>();
    data->id = nextPictureId();
    data->held = image;
    d = data;
}

Picture Picture::fromFile(const QString &path, const QSize &maxSize)
{
    Picture p;
    auto data = std::make_shared<Data>();
    data->id = nextPictureId();
    data->path = path;
    data->maxSize = maxSize;
    p.d = data;
    return p;
}

Picture Picture::fromData(const QByteArray &bytes, const QSize &maxSize)
{
    Picture p;
    if (bytes.isEmpty()) return p;
    auto data = std::make_shared<Data>();
    data->id = nextPictureId();
    data->bytes = bytes;
    data->maxSize = maxSize;
    p.d = data;
    return p;
}

QImage Picture::image() const
{
    if (!d) return {};
    if (!d->held.isNull()) return d->held;
    QImage img;
    if (cached(d->id, &img)) return img;
    // The per-picture lock plus the second cache check stop two threads from decoding the same
    // picture twice. Decoding runs outside cacheLock, so other pictures are not held up.
    QMutexLocker own(&d->decoding);
    if (cached(d->id, &img)) return img; // a prefetch finished meanwhile
    if (!d->path.isEmpty()) {
        QImageReader reader(d->path);
        img = decode(reader, d->maxSize);
    } else {
        // Decodes from a copy of the bytes through an in-memory read-only buffer.
        QByteArray bytes = d->bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        img = decode(reader, d->maxSize);
    }
    QMutexLocker lock(&cacheLock());
    // The cost has a floor of 1 kB, so tiny or null results still count. QCache owns the new
    // QImage, and the local copy being returned stays valid even if that entry is evicted.
    decoded().insert(d->id, new QImage(img), qMax<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

// Empty pictures and held images count as decoded, so prefetchPictures skips them.
bool Picture::isDecoded() const { return !d || !d->held.isNull() || cached(d->id, nullptr); }

namespace {
QThreadPool &decoders()
{
    static QThreadPool pool;
    return pool;
}
} // namespace

// Each task captures a copy of the Picture, which keeps its data alive while the task runs, and
// the result lands in the shared cache. The same picture queued twice decodes only once because of
// the lock-and-recheck in image().
void prefetchPictures(const Page &page)
{
    for (const Item &it : page.items)
        if (it.kind == ItemKind::Image && !it.image.isDecoded()) {
            const Picture p = it.image;
            decoders().start([p] { p.image(); });
        }
}

// Blocks until every queued decode has finished.
void waitForPictures() { decoders().waitForDone(); }

qint64 Picture::key() const { return d ? d->id : 0; }

QSize Picture::maxSize() const { return d ? d->maxSize : QSize(); }

// Returns the original bytes if there are any, otherwise the raw file contents (empty if the file
// cannot be opened), otherwise the held image encoded as PNG. File data comes back at full size,
// not downscaled.
QByteArray Picture::encoded() const
{
    if (!d) return {};
    if (!d->bytes.isEmpty()) return d->bytes;
    if (!d->path.isEmpty()) {
        QFile f(d->path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    d->held.save(&buf, "PNG");
    return out;
}

// Hits come in page order, then item order, and match case-insensitively. Barcode items match on
// their barcode text and all other items on their text. An empty needle returns no hits.
QList<Document::Hit> Document::find(const QString &needle) const
{
    QList<Hit> hits;
    if (needle.isEmpty()) return hits;
    for (int p = 0; p < pages.size(); ++p)
        for (int i = 0; i < pages[p].items.size(); ++i) {
            const Item &it = pages[p].items[i];
            const QString &t = it.kind == ItemKind::Barcode ? it.barcodeText : it.text;
            if (t.contains(needle, Qt::CaseInsensitive)) hits.append({p, i});
        }
    return hits;
}

namespace {
const quint32 kMagic = 0x534c5250; // "SLRP"
// loadDocument accepts versions from 1 up to this value.
const quint16 kVersion = 1;
} // namespace

// Stream operators of the prepared-report file (found by lookup in rpt).

QDataStream &operator<<(QDataStream &s, const FontSpec &f)
{
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}
QDataStream &operator>>(QDataStream &s, FontSpec &f)
{
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}
QDataStream &operator<<(QDataStream &s, const Frame &f)
{
    return s << f.left << f.top << f.right << f.bottom << f.width << f.color;
}
QDataStream &operator>>(QDataStream &s, Frame &f)
{
    return s >> f.left >> f.top >> f.right >> f.bottom >> f.width >> f.color;
}
QDataStream &operator<<(QDataStream &s, const BarcodeLabel &l) { return s << l.baseline << l.size << l.width << l.text; }
QDataStream &operator>>(QDataStream &s, BarcodeLabel &l) { return s >> l.baseline >> l.size >> l.width >> l.text; }

// A picture is written as encoded bytes plus its size limit, so on load it becomes a fromData
// picture and decodes lazily again.
QDataStream &operator<<(QDataStream &s, const Item &it)
{
    s << quint8(it.kind) << it.rect << it.text << it.lines << it.lineHeight << it.font << it.color
      << quint32(it.alignment) << it.clip << it.frame << it.background << it.keepAspect;
    s << it.image.encoded() << it.image.maxSize();
    return s << it.bars << it.labels << it.barcodeText;
}

// kind and alignment are read as fixed-width integers and then cast to their types.
QDataStream &operator>>(QDataStream &s, Item &it)
{
    quint8 kind;
    quint32 align;
    QByteArray picture;
    QSize maxSize;
    s >> kind >> it.rect >> it.text >> it.lines >> it.lineHeight >> it.font >> it.color >> align >> it.clip
        >> it.frame >> it.background >> it.keepAspect >> picture >> maxSize;
    it.kind = ItemKind(kind);
    it.alignment = Qt::Alignment(int(align));
    it.image = Picture::fromData(picture, maxSize);
    return s >> it.bars >> it.labels >> it.barcodeText;
}

bool saveDocument(const Document &doc, QIODevice *out)
{
    QDataStream s(out);
    // Fixing the stream version keeps the byte layout the same regardless of which Qt version
    // writes or reads the file.
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << doc.title << doc.pageSize << qint32(doc.pages.size());
    for (const Page &p : doc.pages) {
        s << qint32(p.items.size());
        for (const Item &it : p.items) s << it;
    }
    return s.status() == QDataStream::Ok;
}

// Reads into a local Document and assigns it only on success, so a failure leaves *doc untouched.
// The loops stop early once the stream reports an error, and a wrong magic number or version gets
// its own message.
bool loadDocument(Document *doc, QIODevice *in, QString *error)
{
    QDataStream s(in);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    s >> magic >> version;
    if (magic != kMagic || version == 0 || version > kVersion) {
        if (error) *error = QStringLiteral("不是本系统的报表文件");
        return false;
    }
    Document d;
    qint32 pages = 0;
    s >> d.title >> d.pageSize >> pages;
    for (qint32 p = 0; p < pages && s.status() == QDataStream::Ok; ++p) {
        qint32 n = 0;
        s >> n;
        Page page;
        for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
            Item it;
            s >> it;
            page.items.append(it);
        }
        d.pages.append(page);
    }
    if (s.status() != QDataStream::Ok) {
        if (error) *error = QStringLiteral("报表文件已损坏");
        return false;
    }
    *doc = d;
    return true;
}

bool saveDocumentFile(const Document &doc, const QString &path, QString *error)
{
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !saveDocument(doc, &f) || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool loadDocumentFile(Document *doc, const QString &path, QString *error)
{
    // An open failure reports the device's error string; otherwise loading is left to
    // loadDocument.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    return loadDocument(doc, &f, error);
}

} // namespace rpt
