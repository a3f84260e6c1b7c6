#pragma once
// What the deform point commands edit: the 4 by 4 grid of control points (row after row) the
// selection is deformed by and the rebuild that follows a change of them. The deform tool is
// the one target; it lives above the document, so the commands know it only as this base.

#include "core/geometry/Point2.h"

#include <cstdint>

class DeformTarget
{
public:
    static constexpr int32_t kGridSize = 4;
    static constexpr int32_t kPointCount = kGridSize * kGridSize;

    virtual ~DeformTarget() = default;

    // Builds the deformed copies again from `points`.
    virtual void rebuildDeformed() = 0;

    Point2 points[kPointCount];
};
