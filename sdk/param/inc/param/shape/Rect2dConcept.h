#pragma once

// An axis-aligned rectangle: the smallest corner and the extent. A negative width or height
// marks the empty rectangle, which the default value is; a zero extent is a single point.

#include <algorithm>

template <typename P>
struct Rect2dConcept
{
    using value_type = typename P::value_type;

    constexpr Rect2dConcept() = default;
    constexpr Rect2dConcept(value_type px, value_type py, value_type w, value_type h)
        : x(px), y(py), width(w), height(h)
    {
    }

    constexpr bool isValid() const { return width >= 0 && height >= 0; }

    // The smallest rectangle holding both. An empty rectangle takes the other whatever it is;
    // an empty other changes nothing.
    constexpr void unite(const Rect2dConcept &other)
    {
        if (!isValid()) {
            *this = other;
            return;
        }
        if (!other.isValid())
            return;
        const value_type right = std::max(x + width, other.x + other.width);
        const value_type top = std::max(y + height, other.y + other.height);
        x = std::min(x, other.x);
        y = std::min(y, other.y);
        width = right - x;
        height = top - y;
    }

    value_type x = 0;
    value_type y = 0;
    value_type width = -1;
    value_type height = -1;
};
