/*
 * Builds an ellipse on the given layer and adds it to the document; a size of 40 by 20 gives radii
 * 20 and 10.
 */
#include "document/undo/UndoCreateEllipse.h"

#include "document/shapes/EllipseShape.h"

UndoCreateEllipse::UndoCreateEllipse(Point2 centre, Point2 size, const LayerPaletteEntry &layer)
{
    auto *s = new EllipseShape;
    place(s, centre, layer, false);
    s->halfWidth = size.x * 0.5f;
    s->halfHeight = size.y * 0.5f;
    apply();
}

QString UndoCreateEllipse::name() const
{
    return QStringLiteral("Create Ellipse");
}
