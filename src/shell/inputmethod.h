#pragma once
// Chinese input: boxes that take Chinese text switch to the configured input
// method (session value imename) when they get the focus. The switch goes
// through fcitx5 (fcitx5-remote -s NAME) or IBus (ibus engine NAME), whichever
// is present; without either nothing happens.
#include <QString>
#include <QStringList>

class QWidget;

namespace sl {

enum class InputMethodFramework { None, Fcitx5, IBus };

InputMethodFramework inputMethodFramework();
// Names of the installed input methods, for the options window.
QStringList installedInputMethods();
// Switches to the named input method; an empty name does nothing. Returns
// whether a switch was asked for.
bool switchInputMethod(const QString &name);

// Marks a QLineEdit / QTextEdit / QPlainTextEdit as a Chinese box: on every
// focus-in it switches to the session's imename.
void markChineseBox(QWidget *box);
bool isChineseBox(const QWidget *box);

} // namespace sl
