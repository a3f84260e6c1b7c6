#pragma once
// Extents of lists of shapes, as the main window measures its selection.

#include "core/geometry/Rect2.h"

#include <QList>

class Shape;
struct Matrix2x3;

// The union of the bounds of every non-null shape; (0, 0, 0, 0) when there is none.
Rect2 boundsOfShapes(const QList<Shape *> &shapes);

// Unites the output extent of every listed shape into bounds, in list order (frames of
// layers without a frame do not count); started as Shape::addToOutputBounds takes it.
void outputBoundsOfShapes(const QList<Shape *> &shapes, const Matrix2x3 *extra, Rect2 &bounds,
                          bool &started, bool anyOutput);
