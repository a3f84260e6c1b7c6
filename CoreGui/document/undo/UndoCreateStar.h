#pragma once
// Draws a star centred on a point, mirrored to look upright on the machine.

#include "document/undo/UndoCreatePrimitive.h"

class UndoCreateStar final : public UndoCreatePrimitive
{
public:
    UndoCreateStar(Point2 centre, Point2 size, const LayerPaletteEntry &layer, int points,
                   float ratio, float bulge);

    QString name() const override;
};
