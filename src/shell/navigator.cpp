/*
 * Turns the main window's pictures and description lines hot under the mouse and back again. A
 * NavImage reports when the mouse enters it and when a left click is released inside it; a NavPair
 * links the plain picture's entry to showing its hot twin and forwards the hot one's click.
 * Pictures and lines swallow their own mouse moves, so NavPanel and LineBar see moves only over
 * their bare background and use them to turn every pair or line back. BackgroundImage paints
 * behind all of this and keeps the picture path chosen from its context menu in the config.
 */
#include "navigator.h"

#include "messageservice.h"
#include "shellconfig.h"

#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sl {

NavImage::NavImage(const QString &name, const QPixmap &pm, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setPixmap(pm);
    // The label is exactly the picture's size, so the area that reacts to the mouse is the picture
    // itself.
    setFixedSize(pm.size());
    // Tracking makes move events arrive without a pressed button, which mouseMoveEvent needs to
    // stop them from reaching the panel.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void NavImage::enterEvent(QEnterEvent *e)
{
    emit entered();
    QLabel::enterEvent(e);
}

// Moves over a picture stay with it (they must not reach the panel, which
// would turn the pictures back).
void NavImage::mouseMoveEvent(QMouseEvent *e) { e->accept(); }

void NavImage::mouseReleaseEvent(QMouseEvent *e)
{
    // Only a left-button release that ends inside the picture counts, so pressing and dragging off
    // the picture cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

NavPair::NavPair(NavImage *plain, NavImage *hot, QObject *parent)
    : QObject(parent), m_plain(plain), m_hot(hot)
{
    m_hot->setCursor(Qt::PointingHandCursor);
    // Each pair starts plain.
    m_hot->hide();
    // Nothing here hides the hot picture when the mouse leaves it; only NavPanel::resetPairs turns
    // it back.
    connect(m_plain, &NavImage::entered, this, &NavPair::showHot);
    connect(m_hot, &NavImage::clicked, this, &NavPair::clicked);
}

void NavPair::showPlain()
{
    m_hot->hide();
    m_plain->show();
}

void NavPair::showHot()
{
    m_plain->hide();
    m_hot->show();
}

NavPanel::NavPanel(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

void NavPanel::resetPairs()
{
    // Pairs that are already plain are simply shown plain again.
    for (NavPair *p : m_pairs) p->showPlain();
}

void NavPanel::mouseMoveEvent(QMouseEvent *e)
{
    resetPairs();
    QFrame::mouseMoveEvent(e);
}

HotLine::HotLine(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setMouseTracking(true);
    // Applies the normal colour to the palette at once, not only after the first hover.
    setHot(false);
}

void HotLine::setHot(bool hot)
{
    m_hot = hot;
    QPalette p = palette();
    // Red while hot, otherwise dark blue (20, 20, 90).
    p.setColor(QPalette::WindowText, hot ? QColor(Qt::red) : QColor(20, 20, 90));
    setPalette(p);
}

void HotLine::enterEvent(QEnterEvent *e)
{
    setHot(true);
    QLabel::enterEvent(e);
}

void HotLine::mouseMoveEvent(QMouseEvent *e) { e->accept(); }

LineBar::LineBar(QWidget *parent) : QFrame(parent)
{
    setMouseTracking(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(14, 8, 14, 8);
    v->setSpacing(5);
}

void LineBar::addLine(HotLine *l)
{
    m_lines << l;
    // layout() is the QVBoxLayout made in the constructor; m_lines keeps the lines so
    // mouseMoveEvent can reset them.
    layout()->addWidget(l);
}

void LineBar::mouseMoveEvent(QMouseEvent *e)
{
    for (HotLine *l : m_lines) l->setHot(false);
    QFrame::mouseMoveEvent(e);
}

BackgroundImage::BackgroundImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setToolTip(QStringLiteral("右击设置背景图片"));
}

bool BackgroundImage::setPicture(const QString &file)
{
    QPixmap pm(file);
    // A file Qt cannot load leaves the current picture as it was and reports false.
    if (pm.isNull()) return false;
    m_picture = pm;
    update();
    return true;
}

void BackgroundImage::choosePicture()
{
    const QString file = MessageService::instance()
                             .openFile(QStringLiteral("设置背景图片"), QString(),
                                       QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif);;所有文件 (*)"))
                             .trimmed();
    // An empty path means the dialog was cancelled.
    if (file.isEmpty()) return;
    if (!setPicture(file)) {
        showWarning(QStringLiteral("不能读取图片文件：") + file);
        return;
    }
    // The path is stored only after the picture has loaded, so the config never names a file that
    // failed here.
    setConfigValue(QStringLiteral("picfilename"), file);
}

void BackgroundImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawing into rect() stretches the picture to the widget without keeping its proportions.
        p.drawPixmap(rect(), m_picture);
        return;
    }
    // Vertical gradient from a light top colour to a darker bottom one.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(238, 242, 250));
    g.setColorAt(1, QColor(205, 216, 238));
    p.fillRect(rect(), g);
}

void BackgroundImage::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    QAction *a = menu.addAction(QStringLiteral("设置背景图片"));
    a->setObjectName(QStringLiteral("N1"));
    // exec() returns the chosen action, or nullptr when the menu is dismissed.
    if (menu.exec(e->globalPos()) == a) choosePicture();
}

} // namespace sl
