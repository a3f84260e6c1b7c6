/*
 * Tries three sources in turn and returns from the first that yields shapes, or else the
 * workspace.
 */
#include "ui/mainwindow/FrameSelectionRect.h"

#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeListBounds.h"

Rect2 frameSelectionRect(const QList<Shape *> &selected, const LaserDocument *document, Point2 workspace)
{
    if (!selected.isEmpty())
        return boundsOfShapes(selected);
    QList<Shape *> all;
    if (document) {
        for (Shape *s = document->firstShape(); s; s = s->nextShape())
            all.append(s);
    }
    // An empty document falls through as a null one does.
    if (!all.isEmpty())
        return boundsOfShapes(all);
    return Rect2(0.0f, 0.0f, workspace.x, workspace.y);
}
