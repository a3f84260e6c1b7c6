/*
 * Builds a rectangle from half the given width and height plus a corner radius, and adds it to the
 * document once these are set.
 */
#include "document/undo/UndoCreateRect.h"

#include "document/shapes/RectShape.h"

UndoCreateRect::UndoCreateRect(Point2 centre, Point2 size, const LayerPaletteEntry &layer,
                               float cornerRadius)
{
    auto *s = new RectShape;
    place(s, centre, layer, false);
    s->halfWidth = size.x * 0.5f;
    s->halfHeight = size.y * 0.5f;
    s->cornerRadius = cornerRadius;
    apply();
}

QString UndoCreateRect::name() const
{
    return QStringLiteral("Create Rect");
}
