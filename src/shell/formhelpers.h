#pragma once
// What the forms share about their boxes: the Enter / Up / Down order of the
// small dialogs (the editors built on EditorWindowBase have their own), and
// the look and focus of a box that is read-only.
#include <QList>

class QWidget;

namespace sl {

// Enter in a box moves the focus to the next box of the list and from the
// last one to `last` (usually the save button); Up and Down move to the
// previous and next box. Hidden, disabled and read-only boxes are passed over.
void installEnterOrder(const QList<QWidget *> &boxes, QWidget *last);

// Makes a line edit or memo read-only or editable. A read-only box is drawn
// grey and is passed over by Tab (a click still puts the cursor in it, to
// copy from it); an editable one is white and takes Tab again.
void setBoxReadOnly(QWidget *box, bool readOnly);
// Whether a box is read-only (line edits and memos; false for others).
bool boxReadOnly(const QWidget *box);
// Whether Enter, Tab or an arrow key may move the focus into the box: shown,
// enabled and not read-only.
bool takesTypedFocus(const QWidget *box);

} // namespace sl
