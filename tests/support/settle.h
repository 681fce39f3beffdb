#pragma once
// Lets pending paint and layout events run before a window is grabbed, and
// grabs it for the screenshot tools.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>

namespace sl::test {

inline void settle(int ms = 100)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window, lets it paint and saves it as folder/name.png.
inline void shoot(QWidget *w, const QString &folder, const QString &name, int settleMs = 100)
{
    w->show();
    w->raise();
    settle(settleMs);
    const QString file = folder + '/' + name + ".png";
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace sl::test
