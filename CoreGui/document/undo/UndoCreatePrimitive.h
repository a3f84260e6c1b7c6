#pragma once
// What the drawing tools' creation commands share: one new primitive shape on a layer, put at
// the top of the document. The command owns the shape while it is undone.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

class Shape;
struct LayerPaletteEntry;

class UndoCreatePrimitive : public UndoNode
{
public:
    ~UndoCreatePrimitive() override;

    UndoCreatePrimitive(const UndoCreatePrimitive &) = delete;
    UndoCreatePrimitive &operator=(const UndoCreatePrimitive &) = delete;

    void undo() override;
    void redo() override;

    // The scale a mirroring kind is drawn with so that it looks upright on this machine: x is
    // -1 with the device's "MirrorX", y is 1 with its "MirrorY" (else 1 and -1). Without a
    // current device both count as off, so drawing still works before one is set up.
    static Point2 mirrorScale();

    bool ownsShape = false;
    Shape *shape = nullptr; // the created shape

protected:
    UndoCreatePrimitive() = default;

    // Takes the new shape and gives it its layer (the cut-layer list's entry of the slot) and
    // its place: the mirror scale when `mirrored`, then the centre.
    void place(Shape *created, Point2 centre, const LayerPaletteEntry &layer, bool mirrored);
    // Adds the shape to the document; the constructors call it once their values are set.
    void apply() { redo(); }
};
