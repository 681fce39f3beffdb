/*
 * Renders named SVG resources into square transparent pixmaps and derives lit, framed variants for
 * toolbar icons and navigator pictures. Every picture passes through iconPixmap, which first makes
 * sure the resource file is registered.
 */
#include "icons.h"

#include "uifont.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope wrapper.
static void initShellResourcesOnce() { Q_INIT_RESOURCE(shell); }

namespace sl {

void initShellResources()
{
    static bool done = false;
    if (!done) {
        initShellResourcesOnce();
        done = true;
    }
}

QPixmap iconPixmap(const QString &name, int size)
{
    initShellResources();
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QSvgRenderer r(QStringLiteral(":/shell/icons/%1.svg").arg(name));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(0, 0, size, size));
    return pm;
}

namespace {
// A soft light behind and over the icon.
QPixmap lit(const QPixmap &plain)
{
    QPixmap pm(plain.size());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, plain);
    // SourceAtop paints the white only where the icon is already opaque, so the transparent
    // background stays clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(pm.rect(), QColor(255, 255, 255, 60));
    return pm;
}
} // namespace

QIcon toolIcon(const QString &name, int size)
{
    QIcon icon;
    const QPixmap plain = iconPixmap(name, size);
    icon.addPixmap(plain, QIcon::Normal);
    icon.addPixmap(lit(plain), QIcon::Active);
    return icon;
}

QPixmap navPicture(const QString &name, const QString &caption, const QSize &size, bool hot)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = songti(14, true);
    const int textH = caption.isEmpty() ? 0 : 22;
    // For a 96x96 picture with a caption, textH is 22 and iconSize is min(80, 62) = 62. The icon
    // is placed at x 17, 6 px from the top, and the caption starts 4 px below it.
    const int iconSize = qMin(size.width() - 16, size.height() - textH - 12);
    const QRect iconRect((size.width() - iconSize) / 2, 6, iconSize, iconSize);
    if (hot) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), 10, 10);
        p.fillPath(frame, QColor(255, 243, 224, 230));
        p.setPen(QPen(QColor(255, 152, 0), 2));
        p.drawPath(frame);
        // The hot icon is rendered 4 px larger and drawn 2 px beyond each edge of iconRect, so it
        // looks slightly raised.
        p.drawPixmap(iconRect.adjusted(-2, -2, 2, 2), lit(iconPixmap(name, iconSize + 4)));
    } else {
        p.drawPixmap(iconRect, iconPixmap(name, iconSize));
    }
    if (textH) {
        p.setFont(font);
        p.setPen(hot ? QColor(211, 47, 47) : QColor(21, 67, 140));
        p.drawText(QRect(0, iconRect.bottom() + 4, size.width(), textH), Qt::AlignHCenter | Qt::AlignTop,
                   caption);
    }
    return pm;
}

} // namespace sl
