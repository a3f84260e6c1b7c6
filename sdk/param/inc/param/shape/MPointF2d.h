#pragma once

// A point in millimetres with a tag that every copy carries along; a point made from a plain
// point has tag 0.

#include "param/shape/Point2dConcept.h"

#include <cstdint>

struct MPointF2d
{
    constexpr MPointF2d() = default;
    constexpr MPointF2d(double px, double py, std::int32_t t = 0) : x(px), y(py), tag(t) {}
    constexpr MPointF2d(Point2dConcept<double> p) : x(p.x), y(p.y) {}

    constexpr Point2dConcept<double> toPoint() const { return {x, y}; }

    double x = 0;
    double y = 0;
    std::int32_t tag = 0;
};
