#include "uifont.h"

#include <QApplication>

namespace sl {

QStringList songtiFamilies()
{
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

QFont songti(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(songtiFamilies());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void applyProgramStyle(QApplication &app)
{
    app.setFont(songti(13));
    app.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace sl
