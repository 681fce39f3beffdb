#pragma once
// A laid-out report: pages of positioned primitives, in millimetres from the
// page's top-left corner. Renderers paint it; it can be saved and loaded
// again as a prepared report.
#include "reporttemplate.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QIODevice;

namespace rpt {

enum class ItemKind { Text, Image, Line, Rect, Barcode };

// A picture on a page. Pictures from files and fields are decoded when first
// painted, no larger than the size the layout asked for, and kept in a
// bounded cache shared by every document; copies share one picture.
class Picture {
public:
    Picture() = default;
    Picture(const QImage &image);                   // held as it is
    static Picture fromFile(const QString &path, const QSize &maxSize);
    static Picture fromData(const QByteArray &data, const QSize &maxSize);

    bool isNull() const { return !d; }
    QImage image() const;                           // null when it cannot be decoded; thread-safe
    bool isDecoded() const;                         // ready without decoding
    qint64 key() const;                             // the same for copies
    // What a prepared report stores: the encoded bytes and the size limit.
    QByteArray encoded() const;
    QSize maxSize() const;

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

struct BarcodeLabel {
    QPointF baseline;     // centre of the text on its baseline, page mm
    double size = 8;      // points
    double width = 0;     // mm the text may take (it shrinks to fit)
    QString text;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF rect;                  // page coordinates; a line runs topLeft -> bottomRight

    // Text
    QString text;                 // the whole text (find, exports)
    QStringList lines;            // as broken into lines by the layout
    double lineHeight = 0;        // mm
    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool clip = false;            // text larger than its box

    // Text, rectangle: border and fill. Line: width and colour.
    Frame frame;
    QColor background;

    // Image
    Picture image;
    bool keepAspect = true;

    // Barcode: bars in page coordinates and the human-readable text.
    QVector<QRectF> bars;
    QList<BarcodeLabel> labels;
    QString barcodeText;          // as printed under the bars (with check digit)
};

struct Page {
    QList<Item> items;
};

// Starts decoding the page's pictures on the thread pool, so that painting
// it later finds them ready (PDF export and printing look a page or two ahead).
void prefetchPictures(const Page &page);
// Waits for the decoding started by prefetchPictures().
void waitForPictures();

struct Document {
    QString title;
    QSizeF pageSize{210, 297};    // mm
    QList<Page> pages;

    int pageCount() const { return pages.size(); }
    // Every text item containing `needle` (case-insensitive), in page order.
    struct Hit {
        int page;
        int item;
    };
    QList<Hit> find(const QString &needle) const;
};

// Prepared report files (.rmp).
bool saveDocument(const Document &doc, QIODevice *out);
bool loadDocument(Document *doc, QIODevice *in, QString *error = nullptr);
bool saveDocumentFile(const Document &doc, const QString &path, QString *error = nullptr);
bool loadDocumentFile(Document *doc, const QString &path, QString *error = nullptr);

} // namespace rpt
