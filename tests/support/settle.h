#pragma once
// Lets pending paint and layout events run before a window is grabbed.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace sl::test {

inline void settle(int ms = 100)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace sl::test
