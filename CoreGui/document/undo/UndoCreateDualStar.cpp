/*
 * Builds a star with two ratios, its half sizes taken from the full size, and adds it to the
 * document. Place must run before apply, which adds the stored shape.
 */
#include "document/undo/UndoCreateDualStar.h"

#include "document/shapes/DualStarShape.h"

UndoCreateDualStar::UndoCreateDualStar(Point2 centre, Point2 size, const LayerPaletteEntry &layer,
                                       int points, float ratio, float ratio2, float bulge)
{
    auto *s = new DualStarShape;
    place(s, centre, layer, true);
    s->halfWidth = size.x * 0.5f;
    s->halfHeight = size.y * 0.5f;
    s->points = points;
    s->ratio = ratio;
    s->ratio2 = ratio2;
    s->bulge = bulge;
    apply();
}

QString UndoCreateDualStar::name() const
{
    return QStringLiteral("Create Star");
}
