#pragma once
// One cubic Bezier segment (start, control1, control2, end) with evaluation, splitting,
// nearest-point search and the intersection tests between curves and with segments.
// Intersection results go to two caller-owned lists that are only appended to, point and
// curve parameter together, so the i-th parameter belongs to the i-th point.

#include "core/geometry/Point2.h"
#include "core/geometry/Point3.h"

#include <QList>

struct CubicBezier
{
    Point2 start;
    Point2 control1;
    Point2 control2;
    Point2 end;

    static Point2 pointAt(Point2 start, Point2 control1, Point2 control2, Point2 end, float t);
    // The first derivative.
    static Point2 tangentAt(Point2 start, Point2 control1, Point2 control2, Point2 end, float t);
    Point2 pointAt(float t) const { return pointAt(start, control1, control2, end, t); }
    Point2 tangentAt(float t) const { return tangentAt(start, control1, control2, end, t); }

    // De Casteljau split: out = start, L1, L2, M, R1, R2, end; the halves share M.
    void splitAt(float t, Point2 out[7]) const;
    void splitAt(float t, CubicBezier *left, CubicBezier *right) const;
    void splitHalf(CubicBezier *left, CubicBezier *right) const;
    // The part between t0 and t1, running from t0 to t1 (reversed when t0 > t1). The exact
    // ends 0 and 1 are taken without rounding: subCurve(0, 1) is the curve bit for bit.
    void subCurve(float t0, float t1, CubicBezier *out) const;
    CubicBezier reversed() const { return {end, control2, control1, start}; }

    // The curve's middle lies within sqrt(toleranceSquared) of its chord's middle.
    bool isFlat(float toleranceSquared) const;

    // Arc length: chords summed in double over equal parameter steps of lengthStep.
    static float length(Point2 start, Point2 control1, Point2 control2, Point2 end);
    float length() const { return length(start, control1, control2, end); }
    // The parameter step length() sums with: the largest 1/(3 x 2^k), k at most 16, over which
    // the curve's first two steps are flat to 0.001.
    static float lengthStep(Point2 start, Point2 control1, Point2 control2, Point2 end);

    // Crossings of the curve with itself, each found from both halves with its parameter there.
    bool selfIntersections(float tolerance, QList<Point2> &points, QList<float> &parameters) const;

    constexpr bool operator==(const CubicBezier &) const = default;
};

// A sampling search: each pass evaluates samples + 1 points over [t0, t1] and narrows the
// range around the best one; the result is the middle of the last range.
float nearestBezierSearch(int passes, Point2 p, float t0, float t1, int samples, Point2 start,
                          Point2 control1, Point2 control2, Point2 end);
float nearestBezierParameter(Point2 p, Point2 start, Point2 control1, Point2 control2, Point2 end);
// Distance from p to the nearest curve point found; its parameter goes to *t (always in 0..1).
float distanceToBezier(Point2 p, Point2 start, Point2 control1, Point2 control2, Point2 end, float *t);

// Roots in 0..1 of a·t³ + b·t² + c·t + d, ascending, missing ones as -1 at the end.
// a = 0 gives values that are not numbers (callers test for 0..1 themselves).
void cubicRoots(float a, float b, float c, float d, Point3 *roots);

// Bounding rectangles of the two curves' split hulls overlap (touching included).
bool bezierBoundsOverlap(const CubicBezier &a, const CubicBezier &b);
// Crossings of a and b by recursive subdivision (at most 25 levels) down to flat pieces;
// parameters are positions on a mapped into [t0, t1]. Crossings at a's ends are not reported.
bool intersectBeziers(const CubicBezier &a, const CubicBezier &b, float tolerance, QList<Point2> &points,
                      QList<float> &parameters, float t0, float t1);
bool intersectBeziersRecursive(const CubicBezier &a, const CubicBezier &b, float tolerance,
                               QList<Point2> &points, QList<float> &parameters, float t0, float t1, int depth);

// Places where segment ab meets curve c, parameters on c. The same place can be reported
// more than once (a segment end on the curve is also a root); true when the list is not empty.
bool intersectSegmentBezier(Point2 a, Point2 b, const CubicBezier &c, QList<Point2> &points,
                            QList<float> &parameters);
// intersectSegmentBezier, then true when some listed point lies within 1e-5 of ab.
bool segmentTouchesBezier(Point2 a, Point2 b, const CubicBezier &c, QList<Point2> &points,
                          QList<float> &parameters);
