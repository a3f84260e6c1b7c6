/*
 * Builds a polygon with the given number of sides, halves the full size for its extents, and adds
 * it once its values are set.
 */
#include "document/undo/UndoCreatePolygon.h"

#include "document/shapes/PolygonShape.h"

UndoCreatePolygon::UndoCreatePolygon(Point2 centre, Point2 size, const LayerPaletteEntry &layer,
                                     int sides)
{
    auto *s = new PolygonShape;
    place(s, centre, layer, true);
    s->halfWidth = size.x * 0.5f;
    s->halfHeight = size.y * 0.5f;
    s->sides = sides;
    apply();
}

QString UndoCreatePolygon::name() const
{
    return QStringLiteral("Create Polygon");
}
