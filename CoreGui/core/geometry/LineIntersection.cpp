/*
 * Solves line and segment crossings with determinants, in float and, for infinite lines, also in
 * double. segmentIntersection is segmentIntersectionWithParams with the parameters discarded; the
 * rectangle test does its own arithmetic and calls none of the others. Each solver checks its
 * denominator before dividing and writes the point last, so a caller must test the result before
 * reading it.
 */
#include "core/geometry/LineIntersection.h"

namespace {

// Below this extent on an axis the segment's line is not intersected with that axis' edges.
constexpr float kRectTestMinExtent = 1e-5f;

// Written so that NaN fails.
bool inUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

} // namespace

bool lineIntersection(Point2 p1, Point2 p2, Point2 p3, Point2 p4, Point2 *out)
{
    const float den = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (den == 0.0f)
        return false;
    // Cross products of each line's two points. For (0,0)-(2,2) and (0,2)-(2,0), den is -8, m is 0
    // and n is -4, which gives (-8 / -8, -8 / -8) = (1, 1).
    const float m = p1.x * p2.y - p1.y * p2.x;
    const float n = p3.x * p4.y - p4.x * p3.y;
    *out = Point2((m * (p3.x - p4.x) - n * (p1.x - p2.x)) / den, (m * (p3.y - p4.y) - n * (p1.y - p2.y)) / den);
    return true;
}

bool lineIntersectionD(QPointF p1, QPointF p2, QPointF p3, QPointF p4, QPointF *out)
{
    const double den = (p1.x() - p2.x()) * (p3.y() - p4.y()) - (p1.y() - p2.y()) * (p3.x() - p4.x());
    if (den == 0.0)
        return false;
    const double m = p1.x() * p2.y() - p1.y() * p2.x();
    const double n = p3.x() * p4.y() - p4.x() * p3.y();
    *out = QPointF((m * (p3.x() - p4.x()) - n * (p1.x() - p2.x())) / den,
                   (m * (p3.y() - p4.y()) - n * (p1.y() - p2.y())) / den);
    return true;
}

bool segmentIntersectionWithParams(Point2 a, Point2 b, Point2 c, Point2 d, Point2 *out, float *t, float *u)
{
    // Zero also when either segment has no length; segments overlapping on one line count as
    // parallel and report no crossing.
    const float den = (d.y - c.y) * (b.x - a.x) - (d.x - c.x) * (b.y - a.y);
    if (den == 0.0f)
        return false;
    *t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
    if (!inUnitRange(*t))
        return false;
    *u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
    if (!inUnitRange(*u))
        return false;
    *out = Point2(a.x + *t * (b.x - a.x), a.y + *t * (b.y - a.y));
    return true;
}

bool segmentIntersection(Point2 a, Point2 b, Point2 c, Point2 d, Point2 *out)
{
    float t = 0.0f;
    float u = 0.0f;
    return segmentIntersectionWithParams(a, b, c, d, out, &t, &u);
}

bool segmentIntersectsRect(Point2 a, Point2 b, const Rect2 &r)
{
    const float x0 = r.x;
    const float x1 = r.x + r.width;
    const float y0 = r.y;
    const float y1 = r.y + r.height;
    // The crossings below ignore where the segment ends, so without this rejection a segment that
    // merely points at the rectangle would pass.
    if ((a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1) || (a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1))
        return false;

    const float ddx = b.x - a.x;
    const float ddy = b.y - a.y;
    // A nearly horizontal segment skips this division and is decided by the left and right edges
    // instead.
    if (std::fabs(ddy) > kRectTestMinExtent) {
        const float xAtY0 = a.x + (y0 - a.y) * ddx / ddy;
        if (xAtY0 >= x0 && xAtY0 <= x1)
            return true;
        const float xAtY1 = a.x + (y1 - a.y) * ddx / ddy;
        if (xAtY1 >= x0 && xAtY1 <= x1)
            return true;
    }
    if (std::fabs(ddx) > kRectTestMinExtent) {
        const float yAtX0 = a.y + (x0 - a.x) * ddy / ddx;
        if (yAtX0 >= y0 && yAtX0 <= y1)
            return true;
        const float yAtX1 = a.y + (x1 - a.x) * ddy / ddx;
        if (yAtX1 >= y0 && yAtX1 <= y1)
            return true;
    }
    return false;
}
