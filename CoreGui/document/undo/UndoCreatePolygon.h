#pragma once
// Draws a regular polygon centred on a point, mirrored to look upright on the machine.

#include "document/undo/UndoCreatePrimitive.h"

class UndoCreatePolygon final : public UndoCreatePrimitive
{
public:
    UndoCreatePolygon(Point2 centre, Point2 size, const LayerPaletteEntry &layer, int sides);

    QString name() const override;
};
