#pragma once
// An axis-aligned rectangle: (x, y) is the minimum corner, x + width and y + height the far
// edges. There is no empty value: bounds start at the first point and grow with uniteWithPoint.

#include "core/geometry/Point2.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

struct Rect2
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect2() = default;
    // Minimum corner and size, taken as given.
    constexpr Rect2(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
    // The rectangle spanned by two corners in any order.
    Rect2(Point2 a, Point2 b)
        : x(std::min(a.x, b.x)), y(std::min(a.y, b.y)), width(std::fabs(b.x - a.x)),
          height(std::fabs(b.y - a.y))
    {
    }

    static Rect2 fromPoints(Point2 a, Point2 b) { return Rect2(a, b); }
    static Rect2 fromCoords(float x1, float y1, float x2, float y2)
    {
        return Rect2(Point2(x1, y1), Point2(x2, y2));
    }
    static constexpr Rect2 atPoint(Point2 p) { return {p.x, p.y, 0.0f, 0.0f}; }

    constexpr float right() const { return x + width; }
    constexpr float top() const { return y + height; }
    constexpr Point2 minCorner() const { return {x, y}; }
    constexpr Point2 maxCorner() const { return {x + width, y + height}; }
    constexpr Point2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    constexpr bool contains(const Rect2 &o) const
    {
        return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
    }
    constexpr bool containsWithMargin(const Rect2 &o, float m) const
    {
        return Rect2(x - m, y - m, width + 2.0f * m, height + 2.0f * m).contains(o);
    }
    constexpr bool containsPoint(Point2 p) const
    {
        return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height;
    }
    static constexpr bool containsPointTolerant(const Rect2 &r, Point2 p, float tol)
    {
        return Rect2(r.x - tol, r.y - tol, r.width + 2.0f * tol, r.height + 2.0f * tol).containsPoint(p);
    }
    constexpr bool containsPointTolerant(Point2 p, float tol) const
    {
        return containsPointTolerant(*this, p, tol);
    }
    // Touching counts as intersecting.
    constexpr bool intersects(const Rect2 &o) const { return intersectsWithMargin(o, 0.0f); }
    // A gap of up to m on both axes still counts.
    constexpr bool intersectsWithMargin(const Rect2 &o, float m) const
    {
        return !(o.x > x + width + m || x > o.x + o.width + m || o.y > y + height + m
                 || y > o.y + o.height + m);
    }

    constexpr void inflate(float m)
    {
        x -= m;
        y -= m;
        width += 2.0f * m;
        height += 2.0f * m;
    }

    // Grows only the axes on which p lies outside, so an axis that already covers p keeps its
    // values bit for bit (repeated points cost no rounding).
    constexpr void uniteWithPoint(Point2 p)
    {
        if (p.x < x || p.x > x + width) {
            const float x1 = std::max(x + width, p.x);
            x = std::min(x, p.x);
            width = x1 - x;
        }
        if (p.y < y || p.y > y + height) {
            const float y1 = std::max(y + height, p.y);
            y = std::min(y, p.y);
            height = y1 - y;
        }
    }
    constexpr void unite(const Rect2 &o)
    {
        uniteWithPoint({o.x, o.y});
        uniteWithPoint({o.x + o.width, o.y + o.height});
    }

    constexpr Point2 clampPoint(Point2 p) const
    {
        return {std::clamp(p.x, x, x + width), std::clamp(p.y, y, y + height)};
    }

    // h: 0 left, 1 centre, 2 right; v: 0 top (y + height), 1 middle, 2 bottom (y). Any other
    // code leaves that coordinate as it is in `out`.
    constexpr Point2 anchorPoint(int h, int v, Point2 out = {}) const
    {
        switch (h) {
        case 0: out.x = x; break;
        case 1: out.x = x + width / 2.0f; break;
        case 2: out.x = x + width; break;
        default: break;
        }
        switch (v) {
        case 0: out.y = y + height; break;
        case 1: out.y = y + height / 2.0f; break;
        case 2: out.y = y; break;
        default: break;
        }
        return out;
    }

    // Counter-clockwise from the minimum corner (y up).
    constexpr void corners(Point2 out[4]) const
    {
        out[0] = {x, y};
        out[1] = {x + width, y};
        out[2] = {x + width, y + height};
        out[3] = {x, y + height};
    }
    void cornersF(QPointF out[4]) const
    {
        Point2 c[4];
        corners(c);
        for (int i = 0; i < 4; ++i)
            out[i] = QPointF(c[i].x, c[i].y);
    }

    constexpr bool operator==(const Rect2 &) const = default;
};
