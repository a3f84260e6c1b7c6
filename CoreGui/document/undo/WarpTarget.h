#pragma once
// What the warp point commands edit: the four corner points the selection is warped to and the
// rebuild that follows a change of them. The warp tool is the one target; it lives above the
// document, so the commands know it only as this base.

#include "core/geometry/Point2.h"

#include <cstdint>

class WarpTarget
{
public:
    static constexpr int32_t kCornerCount = 4;

    virtual ~WarpTarget() = default;

    // Builds the warped copies again from `corners`; `flag` goes on to the warp computation.
    virtual void rebuildWarped(bool flag) = 0;

    Point2 corners[kCornerCount];
};
