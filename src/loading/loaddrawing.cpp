/*
 * Draws one loaded container as an image: a heading with the filled shares, then a top view and a
 * side view at one common scale, so positions along the length line up between them. drawView maps
 * each placement to a rectangle, paints the cartons in a set order in colours from lineColour,
 * labels each line once and marks the door edge. Cartons appear only for a container planned with
 * placements; without them the views stay empty.
 */
#include "loading/loaddrawing.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sl::loading {

QColor lineColour(int line)
{
    // Hues a golden angle apart never repeat and neighbours differ most.
    const double hue = std::fmod(line * 137.508, 360.0);
    const int saturation = line % 2 ? 150 : 110;
    const int value = line % 3 == 0 ? 235 : (line % 3 == 1 ? 210 : 190);
    return QColor::fromHsv(int(hue), saturation, value);
}

namespace {

struct Rect {
    double a0, b0, a1, b1;  // along the length, across (width or height)
};

// One view: cartons seen from above (across = y) or from the side (across = z).
// Cartons nearer the eye are drawn last; each line's item number is written
// once, in the largest visible block of its colour.
void drawView(QPainter &p, const QRectF &area, const ContainerType &t, const LoadedContainer &c,
              const QVector<LoadLine> &lines, bool top)
{
    const double across = top ? t.width : t.height;
    // One scale for both directions keeps cartons in proportion; the box sits at the area's
    // top-left, so spare room lies to the right and below.
    const double scale = std::min(area.width() / t.length, area.height() / across);
    const QRectF box(area.left(), area.top(), t.length * scale, across * scale);
    // Top view: width 0 at the top edge; side view: floor at the bottom.
    auto toRect = [&](const Placement &pl) {
        const double a0 = pl.x, a1 = pl.x + pl.dx;
        double b0, b1;
        if (top) {
            b0 = pl.y;
            b1 = pl.y + pl.dy;
            return QRectF(box.left() + a0 * scale, box.top() + b0 * scale, (a1 - a0) * scale, (b1 - b0) * scale);
        }
        b0 = pl.z;
        b1 = pl.z + pl.dz;
        return QRectF(box.left() + a0 * scale, box.bottom() - b1 * scale, (a1 - a0) * scale, (b1 - b0) * scale);
    };
    QVector<int> order(c.cartons.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Top view: cartons with lower tops are painted first, so higher ones cover them. Side view:
    // cartons with larger y are painted first, so those at y 0 end up on top.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Placement &pa = c.cartons[a], &pb = c.cartons[b];
        return top ? pa.z + pa.dz < pb.z + pb.dz : pa.y > pb.y;
    });
    p.fillRect(box, QColor(245, 245, 245));
    QPen edge(QColor(60, 60, 60));
    edge.setWidthF(0.6);
    QHash<int, QRectF> labelAt;
    QHash<int, double> labelArea;
    // Outlines are left off at 4000 cartons or more.
    const bool edges = c.cartons.size() < 4000;
    for (int i : order) {
        const Placement &pl = c.cartons[i];
        const QRectF r = toRect(pl);
        p.fillRect(r, lineColour(pl.line));
        if (edges) {
            p.setPen(edge);
            p.drawRect(r);
        }
        const double area = r.width() * r.height();
        // Keeps per line the largest rectangle as drawn; the item number goes there.
        if (area > labelArea.value(pl.line, 0)) {
            labelArea[pl.line] = area;
            labelAt[pl.line] = r;
        }
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    QFont f = p.font();
    // The label font is one eighth of the box height, kept between 9 and 14 pixels.
    f.setPixelSize(std::max(9, int(std::min(14.0, box.height() / 8))));
    p.setFont(f);
    const QFontMetrics fm(f);
    for (auto it = labelAt.cbegin(); it != labelAt.cend(); ++it) {
        const QString text = lines.value(it.key()).itemNo;
        QRectF r = it.value();
        const int w = fm.horizontalAdvance(text) + 6;
        // A block narrower than the text is widened evenly on both sides, so the label stays
        // centred on it.
        if (r.width() < w)
            r.adjust(-(w - r.width()) / 2, 0, (w - r.width()) / 2, 0);
        const QRectF label(r.center().x() - w / 2.0, r.center().y() - fm.height() / 2.0, w, fm.height());
        p.fillRect(label, QColor(255, 255, 255, 210));
        p.setPen(Qt::black);
        p.drawText(label, Qt::AlignCenter, text);
    }
    // The door is on the right.
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(box.topRight(), box.bottomRight());
}

} // namespace

QImage drawContainer(const ContainerType &type, const LoadedContainer &container, const QVector<LoadLine> &lines,
                     const QString &title, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Without positive inner measures the scales below would divide by zero, so the plain white
    // image is returned.
    if (type.length <= 0 || type.width <= 0 || type.height <= 0)
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    // The weight share is added only for a type with a payload, since weightShare gives 0
    // otherwise.
    const QString heading = QStringLiteral("%1    %2 箱    体积 %3%    重量 %4 kg%5")
                                .arg(title)
                                .arg(container.cartonCount)
                                .arg(container.volumeShare(type) * 100, 0, 'f', 1)
                                .arg(container.weightKg, 0, 'f', 0)
                                .arg(type.payloadKg > 0
                                         ? QStringLiteral(" (%1%)").arg(container.weightShare(type) * 100, 0, 'f', 1)
                                         : QString());
    p.setPen(Qt::black);
    const int margin = 12;
    p.drawText(QRect(margin, 4, size.width() - 2 * margin, 28), Qt::AlignLeft | Qt::AlignVCenter, heading);
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    const double usableW = size.width() - 2 * margin;
    const double viewTop = 40;
    // Height left for both views: below the 40-pixel heading, less two 22-pixel caption bands and
    // the bottom margin. At the default 1200×560 that is 560 - 40 - 44 - 12 = 464.
    const double available = size.height() - viewTop - 2 * 22 - margin;
    // Continuing: with length 1200, width 235 and height 269, 1176 / 1200 = 0.98 and 464 / 504 ≈
    // 0.92, so the scale is 0.92 and the top view is about 216 pixels high.
    const double scale = std::min(usableW / type.length, available / (type.width + type.height));
    const double topH = type.width * scale, sideH = type.height * scale;
    p.drawText(QPointF(margin, viewTop + 12), QStringLiteral("俯视图（右侧为柜门）"));
    drawView(p, QRectF(margin, viewTop + 18, usableW, topH), type, container, lines, true);
    const double sideTop = viewTop + 18 + topH + 8;
    // drawView leaves its own pen and font set, so both are set again before the side caption.
    p.setPen(Qt::black);
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QPointF(margin, sideTop + 12), QStringLiteral("侧视图"));
    drawView(p, QRectF(margin, sideTop + 18, usableW, sideH), type, container, lines, false);
    return img;
}

} // namespace sl::loading
