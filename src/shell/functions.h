#pragma once
// The functions the main window offers (menu entries M11 ... M59, toolbar
// buttons, navigator pictures) are registered here by the subsystems that
// provide their windows, so the main window needs to know none of them.
//
// Codes: the menu codes M11 ... M59, and "DBCOPY" for the toolbar button
// "复制数据" (copy the front desk's data).
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace sl {

enum class Right {
    None,          // anyone
    Trading,       // operator number starting with "9": "该用户无此权限！"
    Administrator  // operator "999": "该用户无权使用此功能！"
};

using FunctionOpener = std::function<void(QWidget *mainWindow)>;

void registerFunction(const QString &code, Right right, FunctionOpener open);
void unregisterFunction(const QString &code);
bool hasFunction(const QString &code);
// Checks the right (showing its message), then opens. A code nobody
// registered shows that the function is not yet available. Returns whether
// the function was opened.
bool runFunction(const QString &code, QWidget *mainWindow);
// Right of a function: the stricter of what its code always needs (suppliers
// and customers, the documents and the reminder list need the trading right,
// backup and restore the administrator) and what was registered.
Right functionRight(const QString &code);
// Whether the current operator holds the right.
bool holdsRight(Right right);
// The message of a function that is not available yet.
QString notAvailableText();

// The window protocol: disables the opener, shows the window without waiting,
// and enables the opener again when the window closes (and frees it). The
// window must not be a QWidget child of the opener: create it without parent.
void openChildWindow(QWidget *opener, QWidget *window);

// The order list that the reminders open: (opener, caption, modal). Registered
// by the documents; while none is registered the reminders say that the list
// is not yet available.
using OrderListOpener = std::function<void(QWidget *opener, const QString &caption, bool modal)>;
void registerOrderListOpener(OrderListOpener open);
bool hasOrderListOpener();
void openOrderList(QWidget *opener, const QString &caption, bool modal);

// Signals to the main window.
class FunctionEvents : public QObject {
    Q_OBJECT
public:
    static FunctionEvents &instance();
signals:
    // A hidden menu entry is made visible ("M59" by the options window).
    void revealed(const QString &code);
};
void revealFunction(const QString &code);

} // namespace sl
