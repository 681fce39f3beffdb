#pragma once
// The shipment windows' "打印箱唛" button: a click prints the labels of
// every line, its menu those of every line or of the lines selected in the
// line grid.
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QToolButton;

namespace sl {
class Dataset;
}

namespace sl::labels {

// Line numbers (`intno`) of the grid's selected rows, in grid order.
QStringList selectedLines(const QAbstractItemView *grid, const Dataset *lines);

// Gives `button` its menu; `print` receives the chosen line numbers (empty:
// every line).
void setUpLabelButton(QToolButton *button, const QAbstractItemView *grid, const Dataset *lines,
                      const std::function<void(const QStringList &)> &print);

} // namespace sl::labels
