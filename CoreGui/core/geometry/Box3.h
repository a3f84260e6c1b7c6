#pragma once
// An axis-aligned 3-D box, minimum corner first; grown point by point like Rect2.

#include "core/geometry/Point3.h"

#include <algorithm>

struct Box3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;

    static constexpr Box3 atPoint(Point3 p) { return {p.x, p.y, p.z, 0.0f, 0.0f, 0.0f}; }

    constexpr bool containsPoint(Point3 p) const
    {
        return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height
            && z <= p.z && p.z <= z + depth;
    }

    // Grows only the axes on which p lies outside, like Rect2::uniteWithPoint.
    void uniteWithPoint(Point3 p)
    {
        growAxis(x, width, p.x);
        growAxis(y, height, p.y);
        growAxis(z, depth, p.z);
    }

private:
    static void growAxis(float &lo, float &size, float v)
    {
        if (v >= lo && v <= lo + size)
            return;
        const float hi = std::max(lo + size, v);
        lo = std::min(lo, v);
        size = hi - lo;
    }
};
