/*
 * Folds the extents of listed shapes into one rectangle, skipping null entries.
 */
#include "document/shapes/ShapeListBounds.h"

#include "document/shapes/Shape.h"

Rect2 boundsOfShapes(const QList<Shape *> &shapes)
{
    Rect2 out;
    bool any = false;
    for (Shape *s : shapes) {
        if (!s)
            continue;
        // The first bounds are copied, not united, so the initial zero rectangle never counts
        // towards the union.
        if (any) {
            out.unite(s->bounds());
        } else {
            out = s->bounds();
            any = true;
        }
    }
    return out;
}

void outputBoundsOfShapes(const QList<Shape *> &shapes, const Matrix2x3 *extra, Rect2 &bounds,
                          bool &started, bool anyOutput)
{
    for (Shape *s : shapes) {
        if (s)
            s->addToOutputBounds(extra, bounds, started, anyOutput, false);
    }
}
