/*
 * Keeps a process-wide table from function code to required right and opener, and one optional
 * order-list opener, both held in function-local statics. runFunction first takes the stricter of
 * the registered and the fixed right and checks it against the session, and only then looks up and
 * calls the opener. openChildWindow ties the opener's enabled state to the child window's
 * lifetime.
 */
#include "functions.h"

#include "data/session.h"
#include "messageservice.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace sl {

namespace {
struct Entry {
    Right right;
    FunctionOpener open;
};
QHash<QString, Entry> &registry()
{
    static QHash<QString, Entry> r;
    return r;
}
OrderListOpener &orderListOpener()
{
    static OrderListOpener o;
    return o;
}

// What a code needs whoever provides it.
Right fixedRight(const QString &code)
{
    // These codes keep their right even when registered with a weaker one or not registered at
    // all; any other code gives None.
    static const QHash<QString, Right> rights = {
        {QStringLiteral("M21"), Right::Trading}, {QStringLiteral("M23"), Right::Trading},
        {QStringLiteral("M31"), Right::Trading}, {QStringLiteral("M32"), Right::Trading},
        {QStringLiteral("M33"), Right::Trading}, {QStringLiteral("M34"), Right::Trading},
        {QStringLiteral("M35"), Right::Trading},
        {QStringLiteral("M42"), Right::Administrator},
    };
    return rights.value(code, Right::None);
}
} // namespace

QString notAvailableText() { return QStringLiteral("该功能尚未提供，请等待后续版本。"); }

void registerFunction(const QString &code, Right right, FunctionOpener open)
{
    // insert replaces an earlier entry for the same code, so the last registration wins.
    registry().insert(code, {right, std::move(open)});
}

void unregisterFunction(const QString &code) { registry().remove(code); }

bool hasFunction(const QString &code) { return registry().contains(code); }

Right functionRight(const QString &code)
{
    auto it = registry().constFind(code);
    const Right registered = it == registry().constEnd() ? Right::None : it->right;
    // The enum order None < Trading < Administrator makes max pick the stricter right; for
    // example, M42 registered as None still needs Administrator.
    return std::max(registered, fixedRight(code));
}

bool holdsRight(Right right)
{
    switch (right) {
    case Right::None: return true;
    case Right::Trading: return session().hasTradingRight();
    case Right::Administrator: return session().isAdministrator();
    }
    return false;
}

bool runFunction(const QString &code, QWidget *mainWindow)
{
    const Right right = functionRight(code);
    // The right is checked before the lookup. So an operator without the trading right who picks
    // an unregistered fixed code such as M21 gets the rights warning, not the not-available
    // message.
    if (!holdsRight(right)) {
        showWarning(right == Right::Trading ? QStringLiteral("该用户无此权限！")
                                            : QStringLiteral("该用户无权使用此功能！"));
        return false;
    }
    auto it = registry().constFind(code);
    if (it == registry().constEnd()) {
        showMessage(notAvailableText());
        return false;
    }
    // Copy: the opener may register or unregister functions.
    const FunctionOpener open = it->open;
    open(mainWindow);
    return true;
}

void openChildWindow(QWidget *opener, QWidget *window)
{
    Q_ASSERT(!opener || window->parentWidget() != opener);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (opener) {
        opener->setEnabled(false);
        QPointer<QWidget> o(opener);
        // The lambda holds a QPointer, so an opener destroyed before the window is not touched
        // when the window goes.
        QObject::connect(window, &QObject::destroyed, [o] {
            if (o) o->setEnabled(true);
        });
    }
    window->show();
}

void registerOrderListOpener(OrderListOpener open) { orderListOpener() = std::move(open); }
bool hasOrderListOpener() { return bool(orderListOpener()); }

void openOrderList(QWidget *opener, const QString &caption, bool modal)
{
    if (!orderListOpener()) {
        showMessage(notAvailableText());
        return;
    }
    orderListOpener()(opener, caption, modal);
}

FunctionEvents &FunctionEvents::instance()
{
    static FunctionEvents e;
    return e;
}

void revealFunction(const QString &code) { emit FunctionEvents::instance().revealed(code); }

} // namespace sl
