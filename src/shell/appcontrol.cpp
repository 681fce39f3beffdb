#include "appcontrol.h"

#include <QCoreApplication>
#include <QTimer>

namespace sl {

namespace {
bool g_terminating = false;
std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

void terminateApplication(int code)
{
    g_terminating = true;
    if (handler()) {
        handler()(code);
        return;
    }
    // exit() leaves the main loop and every nested dialog loop; queued again
    // in case the main loop has not started yet.
    QCoreApplication::exit(code);
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
}

bool terminating() { return g_terminating; }

void setTerminateHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
    g_terminating = false;
}

void resetTerminating() { g_terminating = false; }

} // namespace sl
