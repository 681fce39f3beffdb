/*
 * Draws the shown template as a paper page of stacked bands and turns mouse, key, wheel and
 * field-drop input into calls on the owning DesignerWindow. Each band is a caption bar above a
 * body whose pixel height is its millimetre height times scale(). Object geometry is in
 * millimetres relative to its band body. All layout, hit testing and painting read shown(), which
 * is the drag preview while one exists and the window's template otherwise, so they agree
 * mid-drag. A left press records the hit and a base state, each move rebuilds the preview from
 * that base in dragTo, and the release either hands the preview to the window as one named edit or
 * turns the rubber band into a selection.
 */
#include "designer_canvas.h"

#include "barcode.h"
#include "designer_util.h"
#include "render.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

constexpr double kPadPx = 24;      // grey border around the paper
constexpr double kHandlePx = 7;    // side of a resize handle
constexpr double kEdgePx = 3;      // band edge grab distance
// Enforced in dragTo's Resize case; lines get a minimum of 0 instead, so they can collapse to zero
// width or height.
constexpr double kMinSize = 1;     // mm, smallest object side (lines excepted)
// Floor applied when the lower edge of a band is dragged, so a band can never reach zero or
// negative height.
constexpr double kMinBand = 2;     // mm, lowest band

// Used for selection outlines and handles, and with alpha 30 for the rubber-band fill.
const QColor kSelection(0x1e, 0x5b, 0xc6);

bool isLine(const ReportObject &o) { return o.type == ObjectType::Line; }

// Handles a line has: its two ends.
bool lineHandle(int h) { return h == 0 || h == 4; }

} // namespace

PageCanvas::PageCanvas(DesignerWindow *window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("pageCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without mouse tracking, mouseMoveEvent would not fire while no button is held, and
    // updateCursor could not follow the hover target.
    setMouseTracking(true);
    setAcceptDrops(true);
    // paintEvent fills the whole widget first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Pixels per millimetre: zoom times logical DPI over 25.4 mm per inch. At 96 dpi and zoom 1, k ≈
// 3.78, so a 10 mm object spans about 37.8 px.
double PageCanvas::scale() const { return m_zoom * logicalDpiX() / 25.4; }

void PageCanvas::setZoom(double zoom)
{
    // The page's pixel size depends on the zoom, so the canvas is resized and repainted after
    // every change. A request of 5.0 becomes 4.0.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    templateChanged();
}

// In pixels and independent of zoom, so captions keep a readable height at any scale.
double PageCanvas::captionHeight() const { return fontMetrics().height() + 6; }

const Template &PageCanvas::shown() const
{
    return m_preview ? m_preview->tmpl : m_window->currentTemplate();
}

// The height is the top margin, then each band's caption plus body, then the bottom margin, but
// never less than the paper height. Bands taller than the paper therefore extend the drawn page
// below it.
QRectF PageCanvas::pageRect() const
{
    const Template &t = shown();
    const double k = scale();
    double h = t.page.topMargin * k;
    for (const Band &b : t.bands) h += captionHeight() + b.height * k;
    h += t.page.bottomMargin * k;
    const QSizeF page = t.page.pageSize();
    // Centred when the view is wider than the paper.
    const double left = std::max(kPadPx, std::floor((width() - page.width() * k) / 2));
    return QRectF(left, kPadPx, page.width() * k, std::max(h, page.height() * k));
}

QRectF PageCanvas::captionRect(int band) const
{
    const Template &t = shown();
    // An out-of-range band gives a null rect, which bandBodyRect and other callers test for.
    if (band < 0 || band >= t.bands.size()) return {};
    const double k = scale();
    double y = kPadPx + t.page.topMargin * k;
    // Every earlier band adds its caption and body, so the result depends on all heights above it.
    // Captions span the printable width between the left and right margins.
    for (int i = 0; i < band; ++i) y += captionHeight() + t.bands[i].height * k;
    return QRectF(pageRect().left() + t.page.leftMargin * k, y, t.page.printableSize().width() * k, captionHeight());
}

QRectF PageCanvas::bandBodyRect(int band) const
{
    const QRectF c = captionRect(band);
    if (c.isNull()) return {};
    // The body sits directly under its caption; a null caption propagates as a null body.
    return QRectF(c.left(), c.bottom(), c.width(), shown().bands[band].height * scale());
}

QPointF PageCanvas::toWidget(int band, QPointF mm) const { return bandBodyRect(band).topLeft() + mm * scale(); }

// Inverse of toWidget. Points outside the body give negative or oversized millimetres, which
// callers clamp.
QPointF PageCanvas::toBand(int band, QPointF pos) const { return (pos - bandBodyRect(band).topLeft()) / scale(); }

QRectF PageCanvas::objectRect(const ObjectRef &ref) const
{
    const Template &t = shown();
    // An invalid ref yields a default rect. The geometry is not normalized, so a line's rect can
    // have zero or negative size.
    if (ref.band < 0 || ref.band >= t.bands.size() || ref.object < 0 || ref.object >= t.bands[ref.band].objects.size())
        return {};
    const QRectF g = t.bands[ref.band].objects[ref.object].geometry;
    return QRectF(toWidget(ref.band, g.topLeft()), g.size() * scale());
}

int PageCanvas::bandAt(QPointF pos, bool captions) const
{
    const Template &t = shown();
    const QRectF page = pageRect();
    // The horizontal test uses the whole page, not the body, so a point in the side margins still
    // maps to the band at that height.
    if (pos.x() < page.left() || pos.x() > page.right()) return -1;
    for (int i = 0; i < t.bands.size(); ++i) {
        const QRectF body = bandBodyRect(i);
        const QRectF c = captionRect(i);
        if (pos.y() >= body.top() && pos.y() < body.bottom()) return i;
        // Captions count only when asked; drag-and-drop passes true so that dropping on a caption
        // targets that band.
        if (captions && pos.y() >= c.top() && pos.y() < c.bottom()) return i;
    }
    return -1;
}

QSize PageCanvas::sizeHint() const
{
    const QRectF r = pageRect();
    // The top padding is already included in r.bottom(), because the page top is kPadPx; only the
    // bottom padding is added.
    return QSize(int(std::ceil(r.width() + 2 * kPadPx)), int(std::ceil(r.bottom() + kPadPx)));
}

void PageCanvas::templateChanged()
{
    // The scroll area makes the canvas fill its view, never smaller than
    // the page.
    setMinimumSize(sizeHint());
    // Must follow any change to zoom, bands or preview, because the page size is derived from all
    // three.
    updateGeometry();
    update();
}

// With snapping on, 12.46 mm becomes 12; with it off, the value is rounded to a tenth, giving
// 12.5.
double PageCanvas::snapped(double mm) const { return m_snap ? std::round(mm) : std::round(mm * 10) / 10; }

QVector<QRectF> PageCanvas::handles(const QRectF &r) const
{
    const double s = kHandlePx;
    // The order runs clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
    // middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. dragTo's Resize case
    // and updateCursor's shape table both index by this order.
    const QPointF pts[8] = {r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
                            r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    QVector<QRectF> out;
    for (const QPointF &p : pts) out.append(QRectF(p.x() - s / 2, p.y() - s / 2, s, s));
    return out;
}

// Priority is handles of selected objects, then band lower edges, then objects with the topmost
// first, then captions and bodies, then the bare page.
PageCanvas::HitResult PageCanvas::hitTest(QPointF pos) const
{
    const Template &t = shown();
    // During a drag this uses the preview's selection, so handles are hit where they are drawn.
    const Selection sel = m_preview ? m_preview->selection : m_window->selection();
    HitResult h;
    // Handles of the selected objects come first.
    for (int i = sel.size() - 1; i >= 0; --i) {
        // Refs left stale by an edit are skipped rather than indexed.
        if (sel[i].band < 0 || sel[i].band >= t.bands.size() || sel[i].object < 0
            || sel[i].object >= t.bands[sel[i].band].objects.size())
            continue;
        const ReportObject *o = &t.bands[sel[i].band].objects[sel[i].object];
        const QVector<QRectF> hs = handles(objectRect(sel[i]));
        for (int j = 0; j < hs.size(); ++j) {
            // Lines expose only handles 0 and 4, their two ends.
            if (isLine(*o) && !lineHandle(j)) continue;
            // One extra pixel on each side makes the 7 px squares easier to grab.
            if (hs[j].adjusted(-1, -1, 1, 1).contains(pos)) {
                h.kind = Hit::Handle;
                h.object = sel[i];
                h.band = sel[i].band;
                h.handle = j;
                return h;
            }
        }
    }
    const QRectF page = pageRect();
    for (int b = 0; b < t.bands.size(); ++b) {
        const QRectF body = bandBodyRect(b);
        // The edge grabs within 3 px above or below the body bottom. It is checked before objects,
        // so an object touching the band bottom cannot hide the edge.
        if (pos.x() >= body.left() && pos.x() <= body.right() && std::abs(pos.y() - body.bottom()) <= kEdgePx) {
            h.kind = Hit::BandEdge;
            h.band = b;
            return h;
        }
    }
    // Later bands and later objects are painted over earlier ones, so scanning backwards returns
    // the visually topmost object.
    for (int b = t.bands.size() - 1; b >= 0; --b) {
        const QList<ReportObject> &objs = t.bands[b].objects;
        for (int i = objs.size() - 1; i >= 0; --i) {
            QRectF r = objectRect({b, i}).normalized();
            // Lines and boxes thinner than 6 px gain 3 px on each side; a zero-height horizontal
            // line gets a 6 px tall target.
            const double grow = isLine(objs[i]) || r.width() < 6 || r.height() < 6 ? 3 : 0;
            if (r.adjusted(-grow, -grow, grow, grow).contains(pos)) {
                h.kind = Hit::Object;
                h.band = b;
                h.object = {b, i};
                return h;
            }
        }
    }
    for (int b = 0; b < t.bands.size(); ++b) {
        if (captionRect(b).contains(pos)) {
            h.kind = Hit::Caption;
            h.band = b;
            return h;
        }
        if (bandBodyRect(b).contains(pos)) {
            h.kind = Hit::Body;
            h.band = b;
            return h;
        }
    }
    // Margins and gaps outside every band still count as Body, but this branch sets no band, and
    // mousePressEvent falls back to the current band.
    if (page.contains(pos)) h.kind = Hit::Body;
    return h;
}

void PageCanvas::updateCursor(QPointF pos)
{
    const HitResult h = hitTest(pos);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (h.kind) {
    case Hit::Handle: {
        static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        // Corner handles get diagonal cursors and edge handles get straight ones, indexed by the
        // handles() order.
        shape = shapes[h.handle];
        break;
    }
    case Hit::BandEdge: shape = Qt::SizeVerCursor; break;
    case Hit::Object: shape = Qt::SizeAllCursor; break;
    default: break;
    }
    setCursor(shape);
}

// --- painting ---------------------------------------------------------------

QImage PageCanvas::embeddedImage(const QByteArray &data)
{
    // Empty data gives a null image, which paintObject draws as a placeholder.
    if (data.isEmpty()) return {};
    // The key combines a hash of the bytes with their length, so identical image data shares one
    // cache entry across objects.
    const QByteArray key = QByteArray::number(qHash(data)) + ':' + QByteArray::number(data.size());
    if (QImage *img = m_images.object(key)) return *img;
    // Decoding happens once per key. A 4000×2000 logo is stored as 1200×600.
    auto *img = new QImage(QImage::fromData(data));
    // The designer never needs more than a screen's worth of a logo.
    if (img->width() > 1200 || img->height() > 1200) *img = img->scaled(1200, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The copy is taken before insert, so the returned image does not depend on the pointer once
    // m_images holds it.
    const QImage copy = *img;
    m_images.insert(key, img);
    return copy;
}

// Builds a one-item Page in millimetres and hands it to paintPage with this scale and origin, so
// objects are drawn by the same renderer used for output. Images without data and barcodes that
// fail to encode take a placeholder path. Unframed objects get a dotted outline afterwards.
void PageCanvas::paintObject(QPainter &p, const ReportObject &o, QPointF origin)
{
    const double k = scale();
    const QRectF g = o.geometry;
    const QRectF px(origin + g.topLeft() * k, g.size() * k);
    Page page;
    Item it;
    it.rect = g;
    it.frame = o.frame;
    it.background = o.background;
    bool placeholder = false;
    QString placeholderText;
    switch (o.type) {
    case ObjectType::Text:
        it.kind = ItemKind::Text;
        it.text = o.text;
        it.font = o.font;
        it.color = o.color;
        it.alignment = o.alignment;
        it.lineHeight = m_measure.lineHeight(o.font);
        // The wrap width is the box width minus padding on both sides, floored at 0.1 mm so a
        // zero-width box still lays out.
        it.lines = m_measure.breakLines(o.font, o.text, std::max(0.1, g.width() - 2 * kTextPaddingX), o.wordWrap);
        it.clip = true;
        break;
    case ObjectType::Image:
        it.kind = ItemKind::Image;
        it.keepAspect = o.keepAspect;
        if (o.imageSource == ImageSource::Embedded) it.image = embeddedImage(o.imageData);
        // Null whenever the source is not embedded, because field and file images are not loaded
        // here, or when the embedded bytes fail to decode.
        if (it.image.isNull()) {
            placeholder = true;
            // The field or path, shortened to its last part when the box is narrow.
            QString what = o.text;
            if (fontMetrics().horizontalAdvance(what) > px.width() - 4)
                what = what.section(QRegularExpression(QStringLiteral("[./\\\\]")), -1);
            placeholderText = o.imageSource == ImageSource::Embedded ? QStringLiteral("图片\n(未选择)")
                              : o.imageSource == ImageSource::Field  ? QStringLiteral("图片\n") + what
                                                                     : QStringLiteral("图片文件\n") + what;
        }
        break;
    case ObjectType::Barcode: {
        // Text containing '[' is treated as an expression and is never encoded, because its value
        // is unknown at design time.
        const bool literal = !o.text.contains('[');
        BarcodeSymbol s = literal ? encodeBarcode(o.barcodeType, o.text, o.showText) : BarcodeSymbol();
        QRectF bars = g;
        // An expression or an unencodable literal gets sample bars for its symbology so the box
        // still looks like a barcode. The sample's own digits are not drawn, since showText is
        // false.
        if (!s.ok) {
            // Bars of a sample value, the data written under them.
            s = encodeBarcode(o.barcodeType,
                              o.barcodeType == BarcodeType::Ean13     ? QStringLiteral("690123456789")
                              : o.barcodeType == BarcodeType::Gs1_128 ? QStringLiteral("(00)069012345000000011")
                                                                      : QStringLiteral("SL123456"),
                              false);
            if (o.showText || !literal) bars.setHeight(g.height() * 0.7);
            placeholderText = o.text.isEmpty() ? QStringLiteral("(条码内容)") : o.text;
        }
        // barcodeItem replaces the whole item, so frame and background must be copied onto it
        // again.
        it = barcodeItem(s, bars);
        it.frame = o.frame;
        it.background = o.background;
        break;
    }
    case ObjectType::Line:
        it.kind = ItemKind::Line;
        break;
    case ObjectType::Rect:
        it.kind = ItemKind::Rect;
        break;
    }
    if (placeholder) {
        p.fillRect(px, QColor(0xee, 0xf2, 0xf7));
        p.setPen(QPen(QColor(0x9a, 0xa8, 0xba), 1));
        p.drawLine(px.topLeft(), px.bottomRight());
        p.drawLine(px.bottomLeft(), px.topRight());
    } else {
        page.items.append(it);
        paintPage(p, page, k, origin);
    }
    if (!placeholderText.isEmpty()) {
        QRectF area = px;
        if (o.type == ObjectType::Barcode) area.setTop(px.top() + px.height() * 0.7);
        QFont f = font();
        // Barcode captions use the strip height / 1.3 and others the box height / 3, both clamped
        // to 7–13 px. A 30 px image box gives 10 px; a 40 px barcode's 12 px strip gives 9 px.
        f.setPixelSize(std::clamp(int(area.height() / (o.type == ObjectType::Barcode ? 1.3 : 3)), 7, 13));
        p.save();
        p.setFont(f);
        p.setPen(QColor(0x40, 0x50, 0x66));
        // The clip stops long captions spilling outside the object, with 1 px slack.
        p.setClipRect(px.adjusted(-1, -1, 1, 1));
        // A semi-opaque strip two font-sizes tall keeps the caption legible over the placeholder's
        // cross lines.
        if (placeholder) p.fillRect(QRectF(area.center() - QPointF(area.width() / 2, f.pixelSize() * 1.3),
                                           QSizeF(area.width(), f.pixelSize() * 2.6)).intersected(area),
                                    QColor(0xee, 0xf2, 0xf7, 220));
        p.drawText(area, Qt::AlignCenter | Qt::TextWrapAnywhere, placeholderText);
        p.restore();
    }
    // Outline of objects that print no full frame, so they can be found.
    const bool framed = o.type == ObjectType::Rect || (o.frame.left && o.frame.top && o.frame.right && o.frame.bottom);
    if (!isLine(o) && !framed) {
        QPen pen(QColor(0xa8, 0xb2, 0xc0), 0, Qt::DotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the right and bottom strokes inside px.
        p.drawRect(px.adjusted(0, 0, -0.5, -0.5));
    }
}

void PageCanvas::paintBand(QPainter &p, int band)
{
    const Band &b = shown().bands[band];
    const QRectF cap = captionRect(band);
    const QRectF body = bandBodyRect(band);
    const bool current = band == (m_preview ? m_preview->band : m_window->currentBand());
    // A band reads as selected when it is current and no objects are selected; its caption is then
    // darkened.
    const bool bandSelected = current && (m_preview ? m_preview->selection : m_window->selection()).isEmpty();

    // Caption bar.
    QColor c = designer::bandColor(b.type);
    if (bandSelected) c = c.darker(118);
    p.fillRect(cap, c);
    p.setPen(QColor(0x8c, 0x99, 0xa8));
    p.drawLine(cap.topLeft(), cap.topRight());
    QFont f = font();
    f.setBold(current);
    p.setFont(f);
    p.setPen(QColor(0x22, 0x2c, 0x38));
    // Whole heights show no decimals and others show one: 12 becomes 12, and 12.5 stays 12.5.
    const QString height = QStringLiteral("高 %1 毫米").arg(b.height, 0, 'f', b.height == std::round(b.height) ? 0 : 1);
    const QRectF textArea = cap.adjusted(6, 0, -6, 0);
    p.drawText(textArea, Qt::AlignVCenter | Qt::AlignRight, height);
    // The band label gets whatever width remains after the right-aligned height text plus a 12 px
    // gap, and is elided to fit.
    const double heightWidth = QFontMetricsF(f).horizontalAdvance(height) + 12;
    p.drawText(textArea.adjusted(0, 0, -heightWidth, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetricsF(f).elidedText(designer::bandLabel(b), Qt::ElideRight, textArea.width() - heightWidth));

    // Body with a millimetre grid every 5 mm.
    p.fillRect(body, Qt::white);
    const double k = scale();
    // Dots appear only with snapping on and at least 8 px apart; at k ≈ 3.78, 5 mm is about 18.9
    // px. The 0.001 tolerance keeps the last row and column despite floating-point accumulation.
    if (m_snap && 5 * k >= 8) {
        p.setPen(QPen(QColor(0xc8, 0xd0, 0xda), 1));
        QVector<QPointF> dots;
        for (double y = 0; y <= b.height + 0.001; y += 5)
            for (double x = 0; x <= body.width() / k + 0.001; x += 5) dots.append(body.topLeft() + QPointF(x, y) * k);
        p.drawPoints(dots.constData(), int(dots.size()));
    }
    p.save();
    // Clipped to the band's height; sideways the paper is the limit (a
    // barcode's first digit sits left of its box).
    const QRectF page = pageRect();
    p.setClipRect(QRectF(page.left(), body.top(), page.width(), body.height()));
    // Objects are drawn in list order, which matches hitTest's reverse scan for the topmost
    // object.
    for (const ReportObject &o : b.objects) paintObject(p, o, body.topLeft());
    p.restore();

    // Lower edge: drag it to change the band's height.
    QPen edge(QColor(0x7d, 0x8b, 0x9c), 1, Qt::DashLine);
    p.setPen(edge);
    p.drawLine(body.bottomLeft(), body.bottomRight());
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Required by WA_OpaquePaintEvent: every pixel of the widget is painted here.
    p.fillRect(rect(), QColor(0x9d, 0xa5, 0xb0));
    const Template &t = shown();
    const QRectF page = pageRect();
    const double k = scale();
    // A darker copy offset by 3 px gives the paper a drop shadow.
    p.fillRect(page.translated(3, 3), QColor(0x6d, 0x74, 0x7e));
    p.fillRect(page, Qt::white);

    // Margins.
    QPen margin(QColor(0xb8, 0xc4, 0xd2), 1, Qt::DashLine);
    p.setPen(margin);
    const double left = page.left() + t.page.leftMargin * k;
    const double right = page.right() - t.page.rightMargin * k;
    p.drawLine(QPointF(left, page.top()), QPointF(left, page.bottom()));
    p.drawLine(QPointF(right, page.top()), QPointF(right, page.bottom()));
    p.drawLine(QPointF(page.left(), page.top() + t.page.topMargin * k), QPointF(page.right(), page.top() + t.page.topMargin * k));

    if (t.bands.isEmpty()) {
        p.setPen(QColor(0x55, 0x60, 0x70));
        p.drawText(page.adjusted(20, 40, -20, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("报表还没有栏目：请用“添加栏目”加入页眉、栏目标题、数据等栏目"));
    }
    // Selection is painted after all bands, so outlines and handles stay above every band's
    // content.
    for (int b = 0; b < t.bands.size(); ++b) paintBand(p, b);

    // Selection.
    const Selection sel = m_preview ? m_preview->selection : m_window->selection();
    for (int i = 0; i < sel.size(); ++i) {
        const QRectF r = objectRect(sel[i]);
        // A stale ref makes objectRect return a default rect, which is skipped.
        if (r.isNull() && r.topLeft().isNull()) continue;
        const ReportObject *o = nullptr;
        if (sel[i].band < t.bands.size() && sel[i].object < t.bands[sel[i].band].objects.size())
            o = &t.bands[sel[i].band].objects[sel[i].object];
        if (!o) continue;
        QPen pen(kSelection, 1, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (!isLine(*o)) p.drawRect(r.normalized());
        const QVector<QRectF> hs = handles(r);
        p.setPen(kSelection);
        // sel[0] gets filled handles; it is the anchor whose position dragTo snaps during a move.
        p.setBrush(i == 0 ? QBrush(kSelection) : QBrush(Qt::white));
        for (int j = 0; j < hs.size(); ++j)
            if (!isLine(*o) || lineHandle(j)) p.drawRect(hs[j]);
        p.setBrush(Qt::NoBrush);
    }
    // The rubber band is drawn only after the pointer has passed the drag threshold.
    if (m_mode == Mode::Rubber && m_moved) {
        p.setPen(QPen(kSelection, 1, Qt::DashLine));
        p.setBrush(QColor(0x1e, 0x5b, 0xc6, 30));
        p.drawRect(m_rubber);
    }
}

// --- mouse and keys ---------------------------------------------------------

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    // Ctrl and Shift both act as the toggle modifier.
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const HitResult h = hitTest(pos);
    m_pressPos = pos;
    m_press = h;
    m_moved = false;
    m_mode = Mode::None;
    switch (h.kind) {
    case Hit::Handle:
        m_mode = Mode::Resize;
        break;
    case Hit::BandEdge:
        // setCurrentBand is called only when the band differs or objects are still selected.
        if (m_window->currentBand() != h.band || !m_window->selection().isEmpty()) m_window->setCurrentBand(h.band);
        m_mode = Mode::BandResize;
        break;
    case Hit::Object: {
        Selection sel = m_window->selection();
        if (ctrl) {
            // Ctrl-click toggles membership and leaves the mode at None, so the same press cannot
            // start a drag.
            if (sel.contains(h.object)) sel.removeAll(h.object);
            else sel.append(h.object);
            m_window->setSelection(sel);
        } else {
            // Pressing an object that is already selected keeps the whole selection, so a
            // multi-selection moves together.
            if (!sel.contains(h.object)) m_window->setSelection({h.object});
            m_mode = Mode::Move;
        }
        break;
    }
    case Hit::Caption:
        m_window->setCurrentBand(h.band);
        break;
    case Hit::Body:
    case Hit::None:
        // Margin hits carry no band, so the current band is kept.
        if (!ctrl) m_window->setCurrentBand(h.band >= 0 ? h.band : m_window->currentBand());
        m_mode = Mode::Rubber;
        m_rubber = QRectF(pos, pos);
        break;
    }
    // The snapshot is taken after the selection changes above, so every drag starts from the
    // updated selection. dragTo copies it on each move.
    DesignerWindow::State base;
    base.tmpl = m_window->currentTemplate();
    base.selection = m_window->selection();
    base.band = m_window->currentBand();
    m_base = base;
    update();
}

void PageCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    // With no button held, or no drag mode active, a move only updates the hover cursor.
    if (!(e->buttons() & Qt::LeftButton) || m_mode == Mode::None) {
        updateCursor(pos);
        return;
    }
    // Below 3 px of travel, a click does nothing, so a plain click cannot nudge an object.
    if (!m_moved && (pos - m_pressPos).manhattanLength() < 3) return;
    m_moved = true;
    dragTo(pos);
    update();
}

void PageCanvas::dragTo(QPointF pos)
{
    if (!m_base) return;
    const double k = scale();
    // Each move starts again from the press-time snapshot, so offsets are absolute from the press
    // and never accumulate.
    DesignerWindow::State s = *m_base;
    Template &t = s.tmpl;
    const double pw = t.page.printableSize().width();
    switch (m_mode) {
    case Mode::Move: {
        const Selection &sel = s.selection;
        if (sel.isEmpty()) return;
        const int from = sel.first().band;
        // Objects can change bands only when every selected object comes from the same band.
        const bool oneBand = std::all_of(sel.begin(), sel.end(), [&](const ObjectRef &r) { return r.band == from; });
        // Band positions do not change while objects move, so the base
        // template's geometry and the shown one agree here.
        int to = bandAt(pos);
        if (to < 0 || !oneBand) to = from;
        const ReportObject &anchor = t.bands[sel.first().band].objects[sel.first().object];
        double dx = (pos.x() - m_pressPos.x()) / k;
        double dy;
        if (to == from) {
            dy = (pos.y() - m_pressPos.y()) / k;
        } else {
            // The anchor's new top is computed in pixels and converted into the target band. An
            // anchor at y = 4 mm whose top lands 30 px below the target body's top at k = 3 gets y
            // = 10, so dy = 6.
            const double anchorTopPx = toWidget(from, anchor.geometry.topLeft()).y() + pos.y() - m_pressPos.y();
            dy = (anchorTopPx - bandBodyRect(to).top()) / k - anchor.geometry.y();
        }
        // Only the anchor's absolute position is snapped; the other objects move by the same
        // delta, so they keep their offsets from it.
        dx = snapped(anchor.geometry.x() + dx) - anchor.geometry.x();
        dy = snapped(anchor.geometry.y() + dy) - anchor.geometry.y();
        double minX = 1e9, minY = 1e9, maxR = -1e9, maxB = -1e9;
        for (const ObjectRef &r : sel) {
            const QRectF g = t.bands[r.band].objects[r.object].geometry.normalized();
            minX = std::min(minX, g.left());
            minY = std::min(minY, g.top());
            maxR = std::max(maxR, g.right());
            maxB = std::max(maxB, g.bottom());
        }
        // The group's bounding box is kept within 0 to the printable width. With maxR = 180, pw =
        // 190 and dx = 15, dx becomes 10.
        dx = std::max(std::min(dx, pw - maxR), -minX);
        // Within one band, the box also stays inside the target band's height. An object already
        // below the band bottom cannot move further down; a box spanning several bands is only
        // kept from rising above the top.
        if (oneBand) dy = std::max(std::min(dy, std::max(0.0, t.bands[to].height - maxB)), -minY);
        else dy = std::max(dy, -minY);
        Selection moved;
        QList<ReportObject> carried;
        for (const ObjectRef &r : sel) {
            ReportObject &o = t.bands[r.band].objects[r.object];
            o.geometry.translate(dx, dy);
            if (to != from) carried.append(o);
        }
        if (to != from) {
            Selection desc = sel;
            // Removal runs in descending order, so each removal leaves the indices still to be
            // removed valid.
            std::sort(desc.begin(), desc.end(), std::greater<>());
            for (const ObjectRef &r : desc) t.bands[r.band].objects.removeAt(r.object);
            for (const ReportObject &o : carried) {
                t.bands[to].objects.append(o);
                // Carried objects are appended in selection order, and the new refs point at the
                // end of the target band.
                moved.append({to, int(t.bands[to].objects.size()) - 1});
            }
            s.selection = moved;
            s.band = to;
        }
        break;
    }
    case Mode::Resize: {
        const ObjectRef r = m_press.object;
        ReportObject &o = t.bands[r.band].objects[r.object];
        const QPointF mm = toBand(r.band, pos);
        const double x = std::max(0.0, snapped(mm.x())), y = std::max(0.0, snapped(mm.y()));
        QRectF g = o.geometry;
        const int h = m_press.handle;
        const double minSide = isLine(o) ? 0 : kMinSize;
        // Handles 0/6/7 move the left side, 2/3/4 the right, 0/1/2 the top, and 4/5/6 the bottom.
        // minSide keeps each side at least 1 mm from the opposite one; for lines, 0 lets an end
        // meet the other but not cross it.
        if (h == 0 || h == 6 || h == 7) g.setLeft(std::min(x, g.right() - minSide));
        if (h == 2 || h == 3 || h == 4) g.setRight(std::max(x, g.left() + minSide));
        if (h == 0 || h == 1 || h == 2) g.setTop(std::min(y, g.bottom() - minSide));
        if (h == 4 || h == 5 || h == 6) g.setBottom(std::max(y, g.top() + minSide));
        if (isLine(o)) {
            // A line stays horizontal or vertical when dragged close to it.
            if (std::abs(g.height()) < 1.5 && std::abs(o.geometry.height()) < 0.001) g.setHeight(0);
            if (std::abs(g.width()) < 1.5 && std::abs(o.geometry.width()) < 0.001) g.setWidth(0);
        }
        o.geometry = g;
        break;
    }
    case Mode::BandResize: {
        const int b = m_press.band;
        const double top = bandBodyRect(b).top();
        // The body top does not move, because only bands above it affect it. The height is the
        // snapped pointer distance below that top, never less than 2 mm.
        t.bands[b].height = std::max(kMinBand, snapped((pos.y() - top) / k));
        break;
    }
    case Mode::Rubber:
        // The rubber band never touches the template, so it returns before a preview is set.
        m_rubber = QRectF(m_pressPos, pos).normalized();
        return;
    case Mode::None: return;
    }
    // A band-height change moves everything below it, so the canvas re-lays out and not just
    // repaints.
    m_preview = s;
    templateChanged();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) return;
    const Mode mode = m_mode;
    m_mode = Mode::None;
    std::optional<DesignerWindow::State> result = m_preview;
    // The preview is cleared before the result is applied, so shown() is the window's own template
    // from here on.
    m_preview.reset();
    m_base.reset();
    if (mode == Mode::Rubber && m_moved) {
        // With Ctrl or Shift held, hits are added to the existing selection; otherwise they
        // replace it.
        Selection sel = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ? m_window->selection() : Selection();
        const Template &t = shown();
        for (int b = 0; b < t.bands.size(); ++b)
            for (int i = 0; i < t.bands[b].objects.size(); ++i) {
                // The 1 px slack lets zero-width and zero-height lines be caught.
                const QRectF r = objectRect({b, i}).normalized().adjusted(-1, -1, 1, 1);
                if (r.intersects(m_rubber) && !sel.contains(ObjectRef{b, i})) sel.append({b, i});
            }
        // An empty sweep leaves the selection as it was.
        if (!sel.isEmpty()) m_window->setSelection(sel);
    } else if (result && m_moved) {
        const QString text = mode == Mode::Move       ? QStringLiteral("移动")
                             : mode == Mode::Resize   ? QStringLiteral("调整大小")
                                                      : QStringLiteral("调整栏目高度");
        const DesignerWindow::State after = *result;
        m_window->edit(text, [after](DesignerWindow::State &s) { s = after; });
    }
    m_moved = false;
    templateChanged();
    updateCursor(e->position());
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const HitResult h = hitTest(e->position());
    if (h.kind == Hit::Object) {
        // Double-clicking an object selects only that object before the text editor opens.
        m_window->setSelection({h.object});
        m_window->editText();
    }
}

void PageCanvas::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Arrow keys step 1 mm, or 0.1 mm with Ctrl held; with Shift held they resize instead of move.
    const double step = (e->modifiers() & Qt::ControlModifier) ? 0.1 : 1.0;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_window->deleteSelection();
        return;
    case Qt::Key_Escape:
        if (!m_window->selection().isEmpty()) {
            // With objects selected, Escape re-sets the current band instead of passing the key
            // on.
            m_window->setCurrentBand(m_window->currentBand());
            return;
        }
        // Ignored keys propagate to the parent widget.
        e->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_window->selection().isEmpty()) m_window->editText();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (m_window->selection().isEmpty()) {
        // With nothing selected, arrows are ignored, so the surrounding view can use them, for
        // example to scroll.
        e->ignore();
        return;
    }
    if (shift) m_window->resizeSelection(dx, dy);
    else m_window->moveSelection(dx, dy);
}

void PageCanvas::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // Each notch multiplies the zoom by 1.25 or 0.8: 1.0 becomes 1.25, then 1.5625. The 0.25–4
        // clamp is applied in setZoom.
        m_window->setZoom(m_zoom * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
        e->accept();
        return;
    }
    // Without Ctrl the event is ignored, so it reaches the parent, for example for scrolling.
    e->ignore();
}

void PageCanvas::contextMenuEvent(QContextMenuEvent *e)
{
    const HitResult h = hitTest(e->pos());
    // Right-clicking an unselected object selects only it; clicking a caption or body makes that
    // band current.
    if (h.kind == Hit::Object && !m_window->selection().contains(h.object)) m_window->setSelection({h.object});
    else if ((h.kind == Hit::Caption || h.kind == Hit::Body) && h.band >= 0) m_window->setCurrentBand(h.band);
    QMenu menu(this);
    // The menu is built from the window's named actions, with object actions when something is
    // selected and band actions otherwise.
    if (!m_window->selection().isEmpty()) {
        for (const char *name : {"actEditText", "actSelectColumn", "actCopy", "actPaste", "actDelete"})
            menu.addAction(m_window->action(QLatin1String(name)));
        menu.addSeparator();
        for (const char *name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actSameWidth",
                                 "actSameHeight"})
            menu.addAction(m_window->action(QLatin1String(name)));
    } else {
        for (const char *name : {"actInsertText", "actInsertImage", "actPaste", "actSelectAll"})
            menu.addAction(m_window->action(QLatin1String(name)));
        menu.addSeparator();
        menu.addAction(m_window->action(QStringLiteral("actRemoveBand")));
    }
    menu.exec(e->globalPos());
}

void PageCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // Field drags are accepted anywhere on entry; dragMoveEvent then limits them to positions over
    // a band.
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType))) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void PageCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType)) && bandAt(e->position(), true) >= 0) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void PageCanvas::dropEvent(QDropEvent *e)
{
    const int band = bandAt(e->position(), true);
    if (band < 0 || !e->mimeData()->hasFormat(QLatin1String(kFieldMimeType))) {
        e->ignore();
        return;
    }
    const QString expr = QString::fromUtf8(e->mimeData()->data(QLatin1String(kFieldMimeType)));
    QPointF mm = toBand(band, e->position());
    // The point is snapped and clamped to be non-negative. A drop on a caption lies above the
    // body, so its y becomes 0.
    mm = QPointF(std::max(0.0, snapped(mm.x())), std::max(0.0, snapped(mm.y())));
    // The drop is accepted only when the window reports that the field was inserted.
    if (m_window->insertField(expr, band, mm)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    // Focus moves to the canvas, so keyboard nudges apply to the newly inserted field straight
    // away.
    setFocus(Qt::OtherFocusReason);
}

} // namespace rpt
