/*
 * Provides the program's common look: a list of CJK font families in order of preference, fonts
 * built on that list in pixel sizes, and a style sheet that marks the focused control.
 * applyProgramStyle applies all of these to the application once, together with the program's key
 * handling.
 */
#include "uifont.h"

#include "keyfilters.h"

#include <QApplication>

namespace sl {

QStringList songtiFamilies()
{
    // Qt tries the families in this order, so the first installed family that has the needed
    // characters draws them.
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Microsoft YaHei"), QStringLiteral("宋体"), QStringLiteral("SimSun"),
            QStringLiteral("Droid Sans Fallback")};
}

QFont songti(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(songtiFamilies());
    // The size is in pixels rather than points, to match the windows whose sizes are fixed in
    // pixels.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A focused button gets a 2px border and 2px 9px padding, against 1px and 3px 10px otherwise. Its
// size therefore stays the same: 2+2 = 1+3 vertically and 2+9 = 1+10 sideways.
QString programStyleSheet()
{
    // The focused button gets a blue frame and a light blue face, so that the
    // user sees what Enter will press; the other buttons keep one quiet look.
    return QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; }"
        "QPushButton { border: 1px solid #8e9aae; border-radius: 3px; padding: 3px 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e3e6ec); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #eaf1fb); }"
        "QPushButton:pressed { background: #c9d9f0; }"
        "QPushButton:focus { border: 2px solid #1a5fc8; padding: 2px 9px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2f7ff, stop:1 #cfe0fa); }"
        "QPushButton:disabled { color: #9a9a9a; border-color: #c4c8d0; background: #eef0f3; }"
        "QToolButton:focus { border: 2px solid #1a5fc8; border-radius: 3px; background: #e3edfb; }"
        "QCheckBox { border: 1px solid transparent; border-radius: 3px; padding: 1px 3px; }"
        "QCheckBox:focus { color: #1a5fc8; border-color: #1a5fc8; background: #e3edfb; }");
}

void applyProgramStyle(QApplication &app)
{
    // The sheet names no font, so the font set here stays in force after the sheet is applied.
    app.setFont(songti(13));
    app.setStyleSheet(programStyleSheet());
    installProgramKeys();
}

} // namespace sl
