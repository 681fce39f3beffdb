#pragma once
// The program's fonts. Forms are designed for 宋体; where it is not installed
// the first installed CJK font takes its place (WenQuanYi Zen Hei on Linux).
#include <QFont>
#include <QStringList>

class QApplication;

namespace sl {

// 宋体 at the given pixel size, with the CJK fallbacks.
QFont songti(int pixelSize, bool bold = false);
// The family list used for 宋体 (for style sheets and tests).
QStringList songtiFamilies();

// The program-wide look: the 13-pixel 宋体 and "*" in password boxes.
void applyProgramStyle(QApplication &app);

} // namespace sl
