#pragma once
// Draws an ellipse centred on a point, the half sizes its radii; not mirrored.

#include "document/undo/UndoCreatePrimitive.h"

class UndoCreateEllipse final : public UndoCreatePrimitive
{
public:
    UndoCreateEllipse(Point2 centre, Point2 size, const LayerPaletteEntry &layer);

    QString name() const override;
};
