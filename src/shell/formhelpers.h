#pragma once
// The Enter / Up / Down order of the edit boxes of small dialogs (the
// editors built on EditorWindowBase have their own).
#include <QList>

class QWidget;

namespace sl {

// Enter in a box moves the focus to the next box of the list and from the
// last one to `last` (usually the save button); Up and Down move to the
// previous and next box.
void installEnterOrder(const QList<QWidget *> &boxes, QWidget *last);

} // namespace sl
