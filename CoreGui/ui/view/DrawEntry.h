#pragma once
// One shape gathered under its cut layer for the filled view and for printing, with the
// transform that places it; the shape is not owned.

#include "core/geometry/Matrix2x3.h"

#include <cstdint>

class Shape;

struct DrawEntry
{
    enum : uint8_t {
        Selected = 0x01,  // the shape or an enclosing group is selected
        Nested = 0x02,    // found inside a group or an array
        ArrayCopy = 0x04, // one of an array's copies, not the source itself
    };

    Shape *shape = nullptr;
    uint8_t flags = 0;
    Matrix2x3 transform; // shape to scene, through the enclosing groups and array placement

    bool isSelected() const { return (flags & Selected) != 0; }
    bool isNested() const { return (flags & Nested) != 0; }
    bool isArrayCopy() const { return (flags & ArrayCopy) != 0; }
};
