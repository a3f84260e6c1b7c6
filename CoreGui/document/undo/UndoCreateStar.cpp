/*
 * Builds a star with one ratio and a bulge, placed with the mirror scale, and adds it to the
 * document as the last step of construction.
 */
#include "document/undo/UndoCreateStar.h"

#include "document/shapes/StarShape.h"

UndoCreateStar::UndoCreateStar(Point2 centre, Point2 size, const LayerPaletteEntry &layer,
                               int points, float ratio, float bulge)
{
    auto *s = new StarShape;
    place(s, centre, layer, true);
    s->halfWidth = size.x * 0.5f;
    s->halfHeight = size.y * 0.5f;
    s->points = points;
    s->ratio = ratio;
    s->bulge = bulge;
    apply();
}

QString UndoCreateStar::name() const
{
    return QStringLiteral("Create Star");
}
