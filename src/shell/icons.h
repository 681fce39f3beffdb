#pragma once
// The compiled-in pictures of the toolbar, the navigator and the splash
// window, and the plain / hot versions drawn from them.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace sl {

// Makes sure the pictures are registered (they live in a static library).
void initShellResources();

// ":/shell/icons/<name>.svg" rendered at size x size.
QPixmap iconPixmap(const QString &name, int size);
// The toolbar icon: plain in Normal mode, hot (lit) in Active mode.
QIcon toolIcon(const QString &name, int size);

// Navigator pictures: the icon with its caption underneath. The hot version
// is lit, framed and captioned in red.
QPixmap navPicture(const QString &name, const QString &caption, const QSize &size, bool hot);

} // namespace sl
