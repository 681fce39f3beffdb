#include "picturecache.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QCache>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

namespace rpt {

namespace {

// One decoded picture: its content, the box it was fitted into (after the
// layout's limit) and whether it keeps its aspect ratio.
struct Key {
    quint64 content = 0;
    QSize box;
    bool keepAspect = true;
    bool operator==(const Key &o) const { return content == o.content && box == o.box && keepAspect == o.keepAspect; }
};

size_t qHash(const Key &k, size_t seed = 0)
{
    return ::qHash(k.content, seed) ^ ::qHash(quint64(k.box.width()) << 32 | quint32(k.box.height()), seed) ^ k.keepAspect;
}

struct Store {
    QMutex lock;
    QWaitCondition done;
    QCache<Key, QImage> images{192 * 1024}; // cost in kB: at most ~192 MB of pixels
    QHash<qint64, quint64> contentOf;       // Picture::key() -> content, so a repaint reads no file
    QSet<Key> decoding;                     // being decoded by another thread
    QAtomicInteger<qint64> decoded{0};
};

Store &store()
{
    static Store s;
    return s;
}

QThreadPool &decoders()
{
    static QThreadPool pool;
    return pool;
}

// Held pictures (images given as they are) are told apart by having no
// layout limit.
bool isHeld(const Picture &p) { return !p.maxSize().isValid(); }

quint64 contentKey(const QByteArray &bytes)
{
    return (quint64(::qHash(bytes, 0x5eed)) << 1 ^ quint64(bytes.size()) << 40) | 1; // odd: never a held key
}

QSize cappedBox(QSize box, const QSize &maxSize)
{
    box = box.expandedTo(QSize(1, 1));
    if (maxSize.isValid() && !maxSize.isEmpty() && (box.width() > maxSize.width() || box.height() > maxSize.height()))
        box = box.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return box;
}

QImage forPainting(QImage img)
{
    if (img.isNull()) return img;
    const QImage::Format f = img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return img.format() == f ? img : img.convertToFormat(f);
}

QImage decodeBytes(const QByteArray &bytes, const QSize &box, bool keepAspect)
{
    QByteArray data = bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize source = reader.size();
    if (!source.isValid()) {
        // No size in the header: read it whole, then scale.
        const QImage full = reader.read();
        if (full.isNull()) return {};
        const QSize target = drawnPictureSize(full.size(), box, QSize(), keepAspect);
        return forPainting(target == full.size() ? full : full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    const QSize target = drawnPictureSize(source, box, QSize(), keepAspect);
    // The JPEG reader decodes at the smallest M/8 scale that covers the
    // target and scales smoothly to it; other formats are read whole and
    // scaled smoothly.
    if (target != source) reader.setScaledSize(target);
    QImage img = reader.read();
    if (!img.isNull() && img.size() != target) img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return forPainting(img);
}

} // namespace

QSize pictureBox(const QRectF &mmRect, double pxPerMm)
{
    return QSize(qMax(1, qRound(mmRect.width() * pxPerMm)), qMax(1, qRound(mmRect.height() * pxPerMm)));
}

QSize drawnPictureSize(const QSize &source, const QSize &box, const QSize &maxSize, bool keepAspect)
{
    if (source.isEmpty()) return source;
    const QSize room = cappedBox(box, maxSize);
    if (keepAspect) {
        const QSize fitted = source.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        return fitted.width() > source.width() ? source : fitted;
    }
    return room.boundedTo(source);
}

QImage drawnPicture(const Picture &picture, const QSize &box, bool keepAspect)
{
    if (picture.isNull()) return {};
    Store &s = store();
    const bool held = isHeld(picture);
    Key key;
    key.box = cappedBox(box, picture.maxSize());
    key.keepAspect = keepAspect;

    QByteArray bytes;
    QImage source;
    if (held) {
        // Keyed by the image itself: a window that wraps the same image in a
        // new picture at every paint finds it again.
        source = picture.image();
        if (source.isNull()) return {};
        key.content = quint64(source.cacheKey()) << 1; // even: never a content key
    }
    QMutexLocker lock(&s.lock);
    if (!held) {
        auto it = s.contentOf.constFind(picture.key());
        if (it != s.contentOf.constEnd()) {
            key.content = *it;
        } else {
            lock.unlock();
            bytes = picture.encoded(); // the file as it is now
            if (bytes.isEmpty()) return {};
            key.content = contentKey(bytes);
            lock.relock();
            // Pictures of every document laid out since start; a few thousand at most.
            if (s.contentOf.size() > 100000) s.contentOf.clear();
            s.contentOf.insert(picture.key(), key.content);
        }
    }
    for (;;) {
        if (const QImage *img = s.images.object(key)) return *img;
        if (!s.decoding.contains(key)) break;
        s.done.wait(&s.lock);
    }
    s.decoding.insert(key);
    lock.unlock();

    QImage img;
    if (held) {
        const QSize target = drawnPictureSize(source.size(), key.box, QSize(), keepAspect);
        img = forPainting(target == source.size() ? source
                                                  : source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        if (bytes.isEmpty()) bytes = picture.encoded();
        img = decodeBytes(bytes, key.box, keepAspect);
    }
    ++s.decoded;

    lock.relock();
    s.images.insert(key, new QImage(img), qMax<qsizetype>(1, img.sizeInBytes() / 1024));
    s.decoding.remove(key);
    s.done.wakeAll();
    return img;
}

void prefetchDrawnPictures(const Page &page, double pxPerMm)
{
    for (const Item &it : page.items) {
        if (it.kind != ItemKind::Image || it.image.isNull()) continue;
        const Picture p = it.image;
        const QSize box = pictureBox(it.rect, pxPerMm);
        const bool keep = it.keepAspect;
        decoders().start([p, box, keep] { drawnPicture(p, box, keep); });
    }
}

void waitForDrawnPictures() { decoders().waitForDone(); }

void clearPictureCache()
{
    waitForDrawnPictures();
    QMutexLocker lock(&store().lock);
    store().images.clear();
    store().contentOf.clear();
}

void setPictureCacheLimit(qint64 bytes)
{
    QMutexLocker lock(&store().lock);
    store().images.setMaxCost(qMax<qint64>(1, bytes / 1024));
}

qint64 picturesDecoded() { return store().decoded.loadRelaxed(); }

} // namespace rpt
