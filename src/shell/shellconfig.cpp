/*
 * Wraps the Atconfig dataset of frdm so that each read or write opens it, works on its first row
 * and closes it again. Also places windows centred on an owner window or on the primary screen.
 */
#include "shellconfig.h"

#include "data/tfrdm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sl {

QVariant configValue(const QString &field)
{
    Dataset *c = frdm->Atconfig;
    c->open();
    // With no row yet, the result is an invalid QVariant.
    const QVariant v = c->isEmpty() ? QVariant() : c->value(field);
    c->close();
    return v;
}

bool configBool(const QString &field)
{
    Dataset *c = frdm->Atconfig;
    c->open();
    // A missing row reads as false.
    const bool v = !c->isEmpty() && c->asBool(field);
    c->close();
    return v;
}

void setConfigValue(const QString &field, const QVariant &value)
{
    writeConfigRow([&](Dataset *c) { c->setValue(field, value); });
}

void writeConfigRow(const std::function<void(Dataset *)> &set)
{
    Dataset *c = frdm->Atconfig;
    c->open();
    try {
        if (c->isEmpty()) c->append();
        else c->edit();
        set(c);
        c->post();
    } catch (...) {
        // Only a pending edit or insert is cancelled, so nothing is left half posted. The dataset
        // is then closed and the exception passed on.
        if (c->state() == Dataset::State::Edit || c->state() == Dataset::State::Insert) c->cancel();
        c->close();
        throw;
    }
    c->close();
}

// Centres w on the window `over` (or on the screen when over is null).
void centreOn(QWidget *w, const QWidget *over)
{
    // A hidden owner gives no useful frame, so the screen is used instead.
    if (!over || !over->isVisible()) {
        centreOnScreen(w);
        return;
    }
    const QRect r = over->frameGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
}

void centreOnScreen(QWidget *w)
{
    QScreen *s = QGuiApplication::primaryScreen();
    if (!s) return;
    // A window taller or wider than the screen keeps its title bar on it.
    const QRect area = s->availableGeometry();
    const QPoint centred = area.center() - QPoint(w->width() / 2, w->height() / 2);
    // For example, on an available area of 1920 x 1040 at 0,0, a window 2000 wide gets x = 959 -
    // 1000 = -41, which is clamped to 0.
    w->move(qMax(area.left(), centred.x()), qMax(area.top(), centred.y()));
}

} // namespace sl
