/*
 * Paints laid-out pages through one helper, PagePainter, and sends every output through paintPage:
 * the screen, picture files, PDF and the printer. PagePainter maps millimetre coordinates to
 * device pixels with a scale k and an origin, caches fonts by their spec for the one page it
 * paints, and draws each item by its kind. renderPage paints onto a white image. exportPdf and
 * exportImages write through QSaveFile, so the target name appears only when the file is
 * committed. The PDF and print loops prefetch pictures for the pages ahead and wait for
 * outstanding picture work once painting ends.
 */
#include "render.h"

#include "picturecache.h"
#include "textmetrics.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace rpt {

namespace {

// Built anew by each paintPage call, so its font cache covers one page only; it keeps the device's
// vertical logical DPI because font() needs it to turn paper sizes into point sizes.
class PagePainter {
public:
    // A painter with no device (not begun) is taken as 96 DPI.
    PagePainter(QPainter &p, double pxPerMm, QPointF origin)
        : p(p), k(pxPerMm), origin(origin), dpi(p.device() ? p.device()->logicalDpiY() : 96)
    {
    }

    // Example: at k = 600 / 25.4 ≈ 23.62 px/mm and origin (0,0), the point (10, 20) mm lands at
    // about (236.2, 472.4) px.
    QPointF pt(QPointF mm) const { return origin + mm * k; }
    // Only the top-left corner is shifted by the origin; the size is just scaled.
    QRectF rc(const QRectF &mm) const { return QRectF(pt(mm.topLeft()), mm.size() * k); }

    const QFont &font(const FontSpec &spec)
    {
        // The family, size and the three style flags together pick the cached font, so each
        // distinct spec is built once per page.
        const QString key = QStringLiteral("%1|%2|%3%4%5").arg(spec.family).arg(spec.size).arg(spec.bold).arg(spec.italic).arg(spec.underline);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            QFont f = makeFont(spec);
            // The point size is chosen so the text is spec.size points tall on paper at scale k.
            // On a 96 DPI screen at 100% (k ≈ 3.78) a 10 pt spec stays 10 pt; at 200% it becomes
            // 20 pt. The 0.1 floor keeps zero or negative sizes valid for QFont.
            f.setPointSizeF(qMax(0.1, spec.size * 25.4 * k / dpi));
            it = fonts.insert(key, f);
        }
        return *it;
    }

    // The width never falls below one device pixel, so hairlines stay visible at low zoom: 0.1 mm
    // at 3.78 px/mm would be 0.38 px and becomes 1. An invalid colour means black, and square caps
    // make frame corners meet.
    QPen pen(double widthMm, const QColor &color) const
    {
        QPen pen(color.isValid() ? color : QColor(Qt::black));
        pen.setWidthF(qMax(1.0, widthMm * k));
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    }

    void frame(const QRectF &mmRect, const Frame &f)
    {
        // A frame with no side set draws nothing; otherwise each flagged side is its own line
        // along the mapped rectangle.
        if (!f.any()) return;
        p.setPen(pen(f.width, f.color));
        const QRectF r = rc(mmRect);
        if (f.top) p.drawLine(r.topLeft(), r.topRight());
        if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (f.right) p.drawLine(r.topRight(), r.bottomRight());
    }

    // Draws the background, then the lines at a fixed line height inside the padded box, then the
    // frame on top.
    void text(const Item &it)
    {
        const QRectF box = rc(it.rect);
        if (it.background.isValid()) p.fillRect(box, it.background);
        if (!it.lines.isEmpty()) {
            const double lh = it.lineHeight * k;
            const QRectF inner = rc(it.rect.adjusted(kTextPaddingX, kTextPaddingY, -kTextPaddingX, -kTextPaddingY));
            const double total = lh * it.lines.size();
            double top = inner.top();
            // Vertical alignment applies only when the lines fit. Example: an inner height of 30
            // px holding 2 lines of 10 px with AlignVCenter starts 5 px down. Text that overflows
            // always starts at the top.
            if (total < inner.height()) {
                if (it.alignment & Qt::AlignVCenter) top = inner.top() + (inner.height() - total) / 2;
                else if (it.alignment & Qt::AlignBottom) top = inner.bottom() - total;
            }
            // Clipping to the box happens only when the item asks for it; save/restore keeps the
            // clip from reaching later items.
            if (it.clip) {
                p.save();
                p.setClipRect(box);
            }
            p.setFont(font(it.font));
            p.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
            Qt::Alignment h = it.alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
            if (!h) h = Qt::AlignLeft;
            // Each line gets its own line-high rectangle and is centred in it vertically; no
            // wrapping, and no clipping to that rectangle.
            const int flags = int(h | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip;
            for (int i = 0; i < it.lines.size(); ++i) {
                // An empty line is skipped but keeps its slot, because positions come from i * lh.
                if (it.lines[i].isEmpty()) continue;
                p.drawText(QRectF(inner.left(), top + i * lh, inner.width(), lh), flags, it.lines[i]);
            }
            if (it.clip) p.restore();
        }
        frame(it.rect, it.frame);
    }

    void image(const Item &it)
    {
        const QRectF box = rc(it.rect);
        if (it.background.isValid()) p.fillRect(box, it.background);
        // The picture comes decoded at the size it takes on this device, so
        // a screen paints it pixel for pixel; a printer or PDF gets it at
        // the report's picture resolution and scales it itself.
        const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
        // The size asked for includes the device pixel ratio, so a high-DPI screen gets enough
        // pixels.
        const QImage img = drawnPicture(it.image, pictureBox(it.rect, k * dpr), it.keepAspect);
        if (!img.isNull()) {
            QRectF target = box;
            // With keepAspect the picture is fitted inside the box and centred. Example: a 400×400
            // image in a 200×100 box becomes 100×100, starting 50 px from the box's left edge.
            if (it.keepAspect) {
                const QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            // When the image already matches the target pixel for pixel under no transform, it is
            // drawn unscaled at a whole-pixel position; otherwise it is scaled into the target.
            if (dpr == 1.0 && img.size() == target.size().toSize() && p.transform().isIdentity())
                p.drawImage(target.topLeft().toPoint(), img);
            else
                p.drawImage(target, img);
        }
        frame(it.rect, it.frame);
    }

    void barcode(const Item &it)
    {
        if (it.background.isValid()) p.fillRect(rc(it.rect), it.background);
        // The bars are filled black whatever the item's colour.
        for (const QRectF &b : it.bars) p.fillRect(rc(b), Qt::black);
        if (!it.labels.isEmpty()) {
            p.setPen(Qt::black);
            for (const BarcodeLabel &l : it.labels) {
                FontSpec spec;
                spec.family = QStringLiteral("DejaVu Sans");
                spec.size = l.size;
                p.setFont(font(spec));
                const QPointF base = pt(l.baseline);
                // Measuring against the device makes the width use the same resolution that font()
                // sized the text for.
                double w = QFontMetricsF(p.font(), p.device()).horizontalAdvance(l.text);
                const double room = l.width * k;
                // A label wider than its room shrinks in proportion. Example: 60 px of text in 50
                // px of room scales the size by 5/6, and it is measured again so it stays centred
                // on the baseline x.
                if (room > 0 && w > room) { // narrower than our font: shrink to the room given
                    spec.size *= room / w;
                    p.setFont(font(spec));
                    w = QFontMetricsF(p.font(), p.device()).horizontalAdvance(l.text);
                }
                p.drawText(QPointF(base.x() - w / 2, base.y()), l.text);
            }
        }
        frame(it.rect, it.frame);
    }

    void paint(const Page &page)
    {
        p.save();
        // Antialiasing stays off so lines and frames stay sharp, while text is smoothed and scaled
        // pictures are filtered.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (const Item &it : page.items) {
            switch (it.kind) {
            case ItemKind::Text: text(it); break;
            case ItemKind::Image: image(it); break;
            case ItemKind::Barcode: barcode(it); break;
            case ItemKind::Line:
                p.setPen(pen(it.frame.width, it.frame.color));
                // The line runs from the rect's top-left to its bottom-right, so the rect also
                // carries the line's direction.
                p.drawLine(pt(it.rect.topLeft()), pt(it.rect.bottomRight()));
                break;
            case ItemKind::Rect:
                if (it.background.isValid()) p.fillRect(rc(it.rect), it.background);
                frame(it.rect, it.frame);
                break;
            }
        }
        p.restore();
    }

private:
    QPainter &p;
    double k;
    QPointF origin;
    double dpi;
    QHash<QString, QFont> fonts;
};

// QPageSize is given the upright size plus an orientation flag: a 297×210 mm page becomes 210×297
// Landscape. Zero margins let page coordinates start at the paper's corner.
QPageLayout layoutFor(const Document &doc)
{
    const QSizeF s = doc.pageSize;
    const bool landscape = s.width() > s.height();
    const QSizeF portrait = landscape ? s.transposed() : s;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double pxPerMm, const QPointF &origin)
{
    PagePainter(painter, pxPerMm, origin).paint(page);
}

QImage renderPage(const Document &doc, int page, double dpi)
{
    const double k = dpi / 25.4;
    // Example: an A4 page (210×297 mm) at 150 dpi is k ≈ 5.906 px/mm, so 1240×1754 px. The 1-pixel
    // floor keeps an empty page size a valid image.
    QImage img(qMax(1, qRound(doc.pageSize.width() * k)), qMax(1, qRound(doc.pageSize.height() * k)), QImage::Format_RGB32);
    // The resolution is stored in the image so saved files carry their DPI.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    // A page number outside the document gives a blank white page.
    if (page >= 0 && page < doc.pages.size()) {
        QPainter p(&img);
        paintPage(p, doc.pages[page], k);
    }
    return img;
}

bool exportPdf(const Document &doc, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        const int dpi = 600;
        writer.setResolution(dpi);
        writer.setPageLayout(layoutFor(doc));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("晟澜玩具贸易管理"));
        QPainter p;
        if (!p.begin(&writer)) {
            if (error) *error = QStringLiteral("不能生成 PDF 文件");
            // Discards the temporary file so nothing is left at the target.
            file.cancelWriting();
            return false;
        }
        const double k = dpi / 25.4;
        for (int i = 0; i < doc.pages.size(); ++i) {
            // The first page also prefetches page 2; every page prefetches the page two ahead, so
            // pictures are prepared before they are painted.
            if (i == 0 && doc.pages.size() > 1) prefetchDrawnPictures(doc.pages[1], k);
            if (i + 2 < doc.pages.size()) prefetchDrawnPictures(doc.pages[i + 2], k);
            if (i > 0) writer.newPage();
            paintPage(p, doc.pages[i], k);
        }
        p.end();
        // Outstanding picture work is waited for before the file is committed.
        waitForDrawnPictures();
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// Example: "out/report.png", page 0 of 3, gives "out/report_1.png". completeBaseName keeps inner
// dots ("a.b.png" becomes "a.b_1.png"), and a name without a suffix gets no dot.
QString pageFileName(const QString &path, int page, int pageCount)
{
    if (pageCount <= 1) return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : "." + fi.suffix();
    return fi.path() + "/" + fi.completeBaseName() + "_" + QString::number(page + 1) + suffix;
}

QStringList exportImages(const Document &doc, const QString &path, double dpi, QString *error)
{
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // "jpeg" becomes "jpg", and any other unknown suffix writes PNG data under the given name.
    if (format == "jpeg") format = "jpg";
    if (format != "png" && format != "jpg" && format != "bmp") format = "png";
    QStringList written;
    // At least one file is written, so an empty document still gives one blank picture.
    const int n = qMax(1, int(doc.pages.size()));
    for (int i = 0; i < n; ++i) {
        const QString name = pageFileName(path, i, n);
        QSaveFile file(name);
        const QImage img = renderPage(doc, i, dpi);
        // JPEG is saved at quality 90; the other formats use their default. A failure on any page
        // ends the run with an empty list, and files already written stay on disk.
        if (!file.open(QIODevice::WriteOnly) || !img.save(&file, format.constData(), format == "jpg" ? 90 : -1)
            || !file.commit()) {
            if (error) *error = QStringLiteral("不能写入 %1: %2").arg(name, file.errorString());
            return {};
        }
        written << name;
    }
    return written;
}

void setupPrinter(QPrinter *printer, const Document &doc)
{
    printer->setPageLayout(layoutFor(doc));
    printer->setFullPage(true);
    // An untitled document uses a fixed default document name.
    printer->setDocName(doc.title.isEmpty() ? QStringLiteral("报表") : doc.title);
}

bool printDocument(const Document &doc, QPrinter *printer)
{
    printer->setFullPage(true);
    // Pages are counted from 1 here. A range is used only when fromPage is positive; a toPage of 0
    // means the last page, and the end is clamped. Example: 5 pages with a range of 2–9 prints 2
    // to 5.
    int from = 1, to = doc.pages.size();
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = qMax(1, printer->fromPage());
        to = qMin(int(doc.pages.size()), printer->toPage() > 0 ? printer->toPage() : to);
    }
    QPainter p;
    if (!p.begin(printer)) return false;
    const double k = printer->resolution() / 25.4;
    // Full-page mode: the painter's origin is the paper's corner, as in the document.
    for (int i = from; i <= to; ++i) {
        // doc.pages[i] is the next page to print, because i counts from 1.
        if (i < to) prefetchDrawnPictures(doc.pages[i], k);
        if (i > from) printer->newPage();
        paintPage(p, doc.pages[i - 1], k);
    }
    waitForDrawnPictures();
    // The result is whether the painter finished, not just whether it began.
    return p.end();
}

} // namespace rpt
