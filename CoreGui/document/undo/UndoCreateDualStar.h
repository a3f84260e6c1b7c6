#pragma once
// Draws a two-radius star centred on a point, mirrored to look upright on the machine.
// Its step shows under the same name as the one-radius star's.

#include "document/undo/UndoCreatePrimitive.h"

class UndoCreateDualStar final : public UndoCreatePrimitive
{
public:
    UndoCreateDualStar(Point2 centre, Point2 size, const LayerPaletteEntry &layer, int points,
                       float ratio, float ratio2, float bulge);

    QString name() const override;
};
