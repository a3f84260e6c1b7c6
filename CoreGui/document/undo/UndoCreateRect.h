#pragma once
// Draws a rectangle (with its corner radius) centred on a point; not mirrored.

#include "document/undo/UndoCreatePrimitive.h"

class UndoCreateRect final : public UndoCreatePrimitive
{
public:
    UndoCreateRect(Point2 centre, Point2 size, const LayerPaletteEntry &layer, float cornerRadius);

    QString name() const override;
};
