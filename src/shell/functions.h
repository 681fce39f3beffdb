#pragma once
// The functions the main window offers (menu entries M11 ... M59, toolbar
// buttons, navigator pictures) are registered here by the subsystems that
// provide their windows, so the main window needs to know none of them.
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
bool hasFunction(const QString &code);
// Checks the right (showing its message), then opens. A code nobody
// registered shows that the function is not yet available. Returns whether
// the function was opened.
bool runFunction(const QString &code, QWidget *mainWindow);
// Right of a registered function (None when unknown).
Right functionRight(const QString &code);
// Whether the current operator holds the right.
bool holdsRight(Right right);

// The window protocol: disables the opener, shows the window without waiting,
// and enables the opener again when the window closes (and frees it).
void openChildWindow(QWidget *opener, QWidget *window);

} // namespace sl
