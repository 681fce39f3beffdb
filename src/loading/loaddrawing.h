#pragma once
// The picture of one loaded container: a top view and a side view, each
// line's cartons in a colour of its own with the item number, the filled
// share in the heading.
#include "loading/loadplanner.h"

#include <QColor>
#include <QImage>

namespace sl::loading {

// A colour for the line, distinct from its neighbours in the list.
QColor lineColour(int line);

// Draws the container on an image of the given size (white background).
// title is the heading, e.g. "柜1 40'HQ".
QImage drawContainer(const ContainerType &type, const LoadedContainer &container, const QVector<LoadLine> &lines,
                     const QString &title, QSize size = QSize(1200, 560));

} // namespace sl::loading
