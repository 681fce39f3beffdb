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
} // namespace

void registerFunction(const QString &code, Right right, FunctionOpener open)
{
    registry().insert(code, {right, std::move(open)});
}

bool hasFunction(const QString &code) { return registry().contains(code); }

Right functionRight(const QString &code)
{
    auto it = registry().constFind(code);
    return it == registry().constEnd() ? Right::None : it->right;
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
    auto it = registry().constFind(code);
    if (it == registry().constEnd()) {
        showMessage(QStringLiteral("该功能尚未提供，请等待后续版本。"));
        return false;
    }
    if (!holdsRight(it->right)) {
        showWarning(it->right == Right::Trading ? QStringLiteral("该用户无此权限！")
                                                : QStringLiteral("该用户无权使用此功能！"));
        return false;
    }
    it->open(mainWindow);
    return true;
}

void openChildWindow(QWidget *opener, QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (opener) {
        opener->setEnabled(false);
        QPointer<QWidget> o(opener);
        QObject::connect(window, &QObject::destroyed, [o] {
            if (o) o->setEnabled(true);
        });
    }
    window->show();
}

} // namespace sl
