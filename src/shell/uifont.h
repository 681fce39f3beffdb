#pragma once
// The program's fonts and look. Forms are designed for 宋体 at a given pixel
// size; on screen they use Noto Sans CJK SC, with WenQuanYi Zen Hei where it
// is missing (WenQuanYi alone draws "-" in dates and telephone numbers like a
// dot, so it is only the fallback).
#include <QFont>
#include <QStringList>

class QApplication;

namespace sl {

// The forms' font at the given pixel size.
QFont songti(int pixelSize, bool bold = false);
// The family list of that font, first choice first.
QStringList songtiFamilies();

// The program-wide look: the 13-pixel form font, "*" in password boxes, a
// clear mark on the control that has the focus, and the keys every window
// shares (Enter on a focused button presses it).
void applyProgramStyle(QApplication &app);
// The style sheet of that look.
QString programStyleSheet();

} // namespace sl
