#pragma once
// What Frame Selection fits into the design view.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>

class LaserDocument;
class Shape;

// The united bounds of the selected shapes; with nothing selected, of the document's top-level
// shapes; with no shapes at all (or no document), the workspace (0, 0, width, height).
Rect2 frameSelectionRect(const QList<Shape *> &selected, const LaserDocument *document, Point2 workspace);
