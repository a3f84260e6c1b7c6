#pragma once

// Plane-geometry calculations on points in millimetres: distances, angles, circles, side
// tests, line and segment intersections, clipping by a rectangle, and the conversions between
// the path containers and the path records. Stateless; every tolerance is fixed here.

#include "param_export.h"

#include "param/shape/PathConcept.h"
#include "param/shape/PathData.h"
#include "param/shape/Point2dConcept.h"
#include "param/shape/Rect2dConcept.h"

#include "utils/Geometry.h"

#include <cstddef>
#include <vector>

class PARAM_EXPORT CalcUtil
{
public:
    using PointF = Point2dConcept<double>;
    using PointI = Point2dConcept<int>;
    using RectF = Rect2dConcept<PointF>;
    using PathF = PathConcept<PointF>;
    using PathsF = PathsConcept<PathF>;
    using MultiPathsF = MultiPathsConcept<PathsF>;

    CalcUtil() = default;
    CalcUtil(const CalcUtil &) = default;
    CalcUtil &operator=(const CalcUtil &) { return *this; }
    CalcUtil &operator=(CalcUtil &&) noexcept { return *this; }

    static PointF getMidPoint(const PointF &a, const PointF &b);
    // The angle in degrees between sides a and b, opposite c; 0 when they make no triangle.
    static double calcAngleBySide(double a, double b, double c);
    // The direction of b − a in degrees, [0, 360).
    static double lineAngleX(const PointF &a, const PointF &b);
    // The largest finite double for a vertical line.
    static double lineSlope(const PointF &a, const PointF &b);
    // False for collinear points, centre and radius untouched.
    static bool getCircleFrom3P(const PointF &a, const PointF &b, const PointF &c, PointF &centre, double &radius);
    static double radianOf3Point(const PointF &a, const PointF &b, const PointF &c);
    static double distance(const PointI &a, const PointI &b);
    static double distance(const PointF &a, const PointF &b);
    static double distanceSmooth(const PointF &a, const PointF &b);
    // |ca| + |cb| − |ab|: 0 when c lies on the segment a–b.
    static double distancePtToSegSmooth(const PointF &a, const PointF &b, const PointF &c);
    // 1 when a→b→c turns clockwise (y up), −1 counter-clockwise, 0 collinear: the opposite
    // sense to pointAtLineLeftRight.
    static signed char orientation3P(const PointF &a, const PointF &b, const PointF &c);
    // Point c against the directed line a→b: 1 left, −1 right, 0 on it.
    static utils::PointLinePosition pointAtLineLeftRight(const PointF &a, const PointF &b, const PointF &c);
    // p clamped into the w × h rectangle centred on the origin.
    static PointF normalPnt(const PointF &p, double w, double h);

    // Whether b lies on the segment a–c: within tolerance of it when tolerance > 1e-7, else
    // collinear and inside the segment's slightly widened box.
    static bool onSegment(const PointF &a, const PointF &b, const PointF &c, double tolerance);
    // The lines a–b and c–d; p is always written, (0, 0) when they are parallel.
    static bool getTwoLineIntersectPt(const PointF &a, const PointF &b, const PointF &c, const PointF &d, PointF &p);
    // The segments a–b and c–d; p untouched when parallel, written when the lines cross
    // outside the segments.
    static bool getTwoLineSegIntersectPt(const PointF &a, const PointF &b, const PointF &c, const PointF &d,
                                         PointF &p);
    // b moved on by length in the direction a→b; false and p = b when a and b coincide.
    static bool getExtensionCord(const PointF &a, const PointF &b, double length, PointF &p);
    // 0 none, 1 crossing, 2–5 collinear overlap, 6–9 an end point within tolerance of the other
    // segment. An overlap gives its two ends in the direction a→b (c→d when a and b coincide);
    // segments that only touch give two ends at the touching point.
    static int getTwoLineSegIntersect(const PointF &a, const PointF &b, const PointF &c, const PointF &d,
                                      std::vector<PointF> &points, double tolerance);
    // Appends the part of a–b inside rect (in the direction a→b) and returns the list's length.
    static std::size_t secantLineByRect(const PointF &a, const PointF &b, const RectF &rect,
                                        std::vector<PointF> &points);

    static void convertPath(const PathF &from, PathData &to);
    static void convertPath(const PathsF &from, UnitPath &to);
    static void convertPath(const MultiPathsF &from, ShapePath &to);
    static void convertPath(const PathData &from, PathF &to);
    static void convertPath(const UnitPath &from, PathsF &to);
    static void convertPath(const ShapePath &from, MultiPathsF &to);
    static void convertPath(const PathData &from, UnitPath &to);
    static void convertPath(const UnitPath &from, ShapePath &to);
};
