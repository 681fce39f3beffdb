#pragma once
// Small helpers the forms share: the Enter / Up / Down order of edit boxes
// and keeping a grid's current row and its dataset's cursor together.
#include <QList>

class QTableView;
class QWidget;

namespace sl {

class Dataset;

// Enter in a box moves the focus to the next box of the list and from the
// last one to `last` (usually the save button); Up and Down move to the
// previous and next box.
void installEnterOrder(const QList<QWidget *> &boxes, QWidget *last);

// The grid shows the dataset's current row, and choosing a row in the grid
// moves the dataset there.
void bindGridCursor(QTableView *grid, Dataset *ds);

} // namespace sl
