/*
 * Evaluates, measures, splits and intersects cubic curves given by four points. Two curves are
 * intersected by halving them while their boxes overlap, until both pieces are flat and their
 * chords can be crossed; a segment and a curve are intersected by solving a cubic equation.
 * splitAt underlies the sub-curves, the boxes and the recursion. Intersections are appended to two
 * lists that run in parallel, points[i] belonging to parameters[i], so anything that adds to one
 * must add to the other.
 */
#include "core/geometry/CubicBezier.h"

#include "core/geometry/LineIntersection.h"
#include "core/geometry/Rect2.h"
#include "core/geometry/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Curve/curve recursion stops below this depth (levels 0 to 24).
constexpr int kMaxIntersectDepth = 24;
// At the first two levels, curves whose points all lie this close (squared) are one curve.
constexpr float kSameCurveDistSq = 1e-6f;
// Crossings this close to the first curve's ends are the curves meeting, not crossing.
constexpr float kEndParamMin = 1e-5f;
constexpr float kEndParamMax = 0.99999f;
// Start value of the nearest search: farther than any document point.
constexpr float kFarDistanceSq = 1e26f;
// A pass keeps one step on either side of the best of eight steps, a quarter of its window at
// most. Ten passes therefore narrow the range 0 to 1 to about a millionth.
constexpr int kNearestPasses = 10;
constexpr int kNearestSamples = 8;
// A point this close to a curve or segment lies on it.
constexpr float kOnCurveTol = 1e-4f;
// How far a root's point may lie outside the segment's extent before it is rejected.
constexpr float kSegmentExtentSlack = 4e-4f;
// Tighter than kOnCurveTol, so a point that intersectSegmentBezier accepts can still fail
// segmentTouchesBezier.
constexpr float kTouchTol = 1e-5f;
// length(): the first two steps may stray this far from a straight line.
constexpr float kLengthFlatness = 0.001f;
constexpr float kLengthFirstStep = 1.0f / 3.0f;
// Sixteen halvings: about 200 000 chords. Ordinary curves stop after a few; past this the
// flatness test only sees float rounding (coordinates of a kilometre and more), and the sum is
// exact enough already.
constexpr int kLengthMaxHalvings = 16;

// A curve lies inside the hull of its control points, so the box round the seven points of its two
// halves contains it. That box is tighter than one round the original four: y values 0, 4, 4, 0
// split into 0, 2, 3, 3, 3, 2, 0, which lowers the top from 4 to 3.
Rect2 splitHullBounds(const CubicBezier &c)
{
    Point2 s[7];
    c.splitAt(0.5f, s);
    Rect2 r(s[0], s[1]);
    for (int i = 2; i < 7; ++i)
        r.uniteWithPoint(s[i]);
    return r;
}

// Compares the points in order, so a curve and its reverse do not count as the same. The squared
// limit of 1e-6 is a distance of 0.001 per point.
bool sameCurve(const CubicBezier &a, const CubicBezier &b)
{
    return (a.start - b.start).lengthSquared() <= kSameCurveDistSq
        && (a.control1 - b.control1).lengthSquared() <= kSameCurveDistSq
        && (a.control2 - b.control2).lengthSquared() <= kSameCurveDistSq
        && (a.end - b.end).lengthSquared() <= kSameCurveDistSq;
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
// first and put back: -8 gives -2.
double signedCubeRoot(double v)
{
    const double s = v < 0.0 ? -1.0 : 1.0;
    return s * std::pow(std::fabs(v), 1.0 / 3.0);
}

} // namespace

// The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not clamped, so a
// value outside 0 to 1 extends the curve beyond its ends.
Point2 CubicBezier::pointAt(Point2 start, Point2 control1, Point2 control2, Point2 end, float t)
{
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3.0f * u * u * t;
    const float w2 = 3.0f * u * t * t;
    const float w3 = t * t * t;
    return {w0 * start.x + w1 * control1.x + w2 * control2.x + w3 * end.x,
            w0 * start.y + w1 * control1.y + w2 * control2.y + w3 * end.y};
}

// The derivative of pointAt, not normalised: its length is the speed along the curve. Evenly
// spaced x values 0, 1, 2, 3 give 3 at any t. It is zero at t = 0 when control1 lies on the start,
// so check before dividing by its length.
Point2 CubicBezier::tangentAt(Point2 start, Point2 control1, Point2 control2, Point2 end, float t)
{
    const Point2 k2 = (end - control2 * 3.0f + control1 * 3.0f - start) * 3.0f;
    const Point2 k1 = (control2 * 3.0f - control1 * 6.0f + start * 3.0f) * 2.0f;
    const Point2 k0 = control1 * 3.0f - start * 3.0f;
    return k2 * (t * t) + k1 * t + k0;
}

// Finds the parameter step for length(). A is the curve point at h and B the one at 2h; h is
// halved until A lies within kLengthFlatness of the line from the start to B. The probe looks at
// the beginning of the curve, and length() then uses the step over the whole range.
float CubicBezier::lengthStep(Point2 start, Point2 control1, Point2 control2, Point2 end)
{
    // Measured from the start, so that the rounding of the evaluation follows the curve's
    // size and not its distance from the origin.
    const Point2 c1 = control1 - start;
    const Point2 c2 = control2 - start;
    const Point2 e = end - start;
    const Point2 origin;
    float h = kLengthFirstStep;
    Point2 a = pointAt(origin, c1, c2, e, h);
    Point2 b = pointAt(origin, c1, c2, e, 2.0f * h);
    for (int k = 0; k < kLengthMaxHalvings; ++k) {
        // With B on the start there is no line to measure against: a loop that comes back
        // to its start after two steps is only flat when A stays on the start too.
        const float deviation = b == origin ? a.length() : distanceToLine(a, origin, b);
        // Written as a negation so that a NaN deviation also ends the loop.
        if (!(deviation >= kLengthFlatness))
            break;
        // Halving h makes the old A the new B, so a round evaluates one new point instead of two.
        b = a;
        h *= 0.5f;
        a = pointAt(origin, c1, c2, e, h);
    }
    return h;
}

float CubicBezier::length(Point2 start, Point2 control1, Point2 control2, Point2 end)
{
    const float h = lengthStep(start, control1, control2, end);
    const Point2 c1 = control1 - start;
    const Point2 c2 = control2 - start;
    const Point2 e = end - start;
    const Point2 origin;
    // A double, because a fine step adds up to about 200 000 short chords and a float sum would
    // lose their low digits.
    double sum = 0.0;
    Point2 previous = origin;
    for (int64_t k = 1;; ++k) {
        // Multiplying k by h avoids the error that repeated adding would build up, and the cap
        // makes the last step land on 1. With h = 1/3 the values are 1/3, 2/3 and 1, so three
        // chords are summed.
        const float t = std::min(static_cast<float>(static_cast<double>(h) * static_cast<double>(k)), 1.0f);
        const Point2 p = t >= 1.0f ? e : pointAt(origin, c1, c2, e, t);
        const double dx = static_cast<double>(p.x) - previous.x;
        const double dy = static_cast<double>(p.y) - previous.y;
        sum += std::sqrt(dx * dx + dy * dy);
        previous = p;
        if (t >= 1.0f)
            break;
    }
    return static_cast<float>(sum);
}

// Repeated interpolation between neighbouring points. out[0] to out[3] are the left part and
// out[3] to out[6] the right part, both in the curve's own direction; out[3] is the curve point at
// t and is shared by the two.
void CubicBezier::splitAt(float t, Point2 out[7]) const
{
    const Point2 l1 = Point2::lerp(start, control1, t);
    const Point2 h = Point2::lerp(control1, control2, t);
    const Point2 r2 = Point2::lerp(control2, end, t);
    const Point2 l2 = Point2::lerp(l1, h, t);
    const Point2 r1 = Point2::lerp(h, r2, t);
    const Point2 m = Point2::lerp(l2, r1, t);
    out[0] = start;
    out[1] = l1;
    out[2] = l2;
    out[3] = m;
    out[4] = r1;
    out[5] = r2;
    out[6] = end;
}

void CubicBezier::splitAt(float t, CubicBezier *left, CubicBezier *right) const
{
    // All points are computed into this array before either result is written, so left or right
    // may point at this curve itself.
    Point2 s[7];
    splitAt(t, s);
    *left = {s[0], s[1], s[2], s[3]};
    *right = {s[3], s[4], s[5], s[6]};
}

void CubicBezier::splitHalf(CubicBezier *left, CubicBezier *right) const
{
    splitAt(0.5f, left, right);
}

// Gives the part between t0 and t1, running from t0 to t1, so t0 > t1 yields a reversed piece.
// Limits of exactly 0 or 1 are handled first: they need at most one split and keep the original
// end point unrounded.
void CubicBezier::subCurve(float t0, float t1, CubicBezier *out) const
{
    CubicBezier left;
    CubicBezier right;
    if (t0 == 0.0f && t1 == 1.0f) {
        *out = *this;
    } else if (t0 == 1.0f && t1 == 0.0f) {
        *out = reversed();
    } else if (t0 == 0.0f) {
        splitAt(t1, &left, &right);
        *out = left;
    } else if (t0 == 1.0f) {
        splitAt(t1, &left, &right);
        *out = right.reversed();
    } else if (t1 == 1.0f) {
        splitAt(t0, &left, &right);
        *out = right;
    } else if (t1 == 0.0f) {
        splitAt(t0, &left, &right);
        *out = left.reversed();
    } else {
        const float lo = std::min(t0, t1);
        const float hi = std::max(t0, t1);
        splitAt(lo, &left, &right);
        CubicBezier piece;
        CubicBezier rest;
        // The second split works on the right part, whose own parameter runs from 0 to 1 again, so
        // hi must be rescaled. For 0.25 to 0.5 that is 0.25 / 0.75 = 1/3. With limits in 0 to 1,
        // lo is below 1 here because the branches above took the end values.
        right.splitAt((hi - lo) / (1.0f - lo), &piece, &rest);
        *out = t0 > t1 ? piece.reversed() : piece;
    }
}

// Compares the curve's midpoint with the chord's midpoint, so it also measures how evenly the
// curve advances. x values 0, 0, 0, 8 lie on a line, yet the midpoints are 1 and 4 and the piece
// is not flat. The intersection code relies on this when it reads a parameter off the chord. The
// tolerance is already squared.
bool CubicBezier::isFlat(float toleranceSquared) const
{
    const Point2 mid = pointAt(0.5f);
    const Point2 chordMid = (start + end) * 0.5f;
    return (mid - chordMid).lengthSquared() <= toleranceSquared;
}

bool CubicBezier::selfIntersections(float tolerance, QList<Point2> &points, QList<float> &parameters) const
{
    CubicBezier left;
    CubicBezier right;
    splitHalf(&left, &right);
    QList<Point2> found;
    QList<float> foundParams;
    if (bezierBoundsOverlap(left, right))
        intersectBeziersRecursive(left, right, tolerance, found, foundParams, 0.0f, 0.5f, 0);
    if (bezierBoundsOverlap(right, left))
        intersectBeziersRecursive(right, left, tolerance, found, foundParams, 0.5f, 1.0f, 0);

    const qsizetype before = points.size();
    for (qsizetype i = 0; i < found.size(); ++i) {
        // The halves always touch at their join.
        if (foundParams[i] == 0.5f)
            continue;
        points.append(found[i]);
        parameters.append(foundParams[i]);
    }
    return points.size() > before;
}

// Samples the window evenly, then repeats on a smaller window round the best sample. On the range
// 0 to 1 with 8 samples the step is 0.125; a best value of 0.25 makes the next window 0.125 to
// 0.375. samples must be above zero because it divides the range.
float nearestBezierSearch(int passes, Point2 p, float t0, float t1, int samples, Point2 start,
                          Point2 control1, Point2 control2, Point2 end)
{
    for (int pass = 0; pass < passes; ++pass) {
        const float step = (t1 - t0) / static_cast<float>(samples);
        float best = t0;
        float bestDist = kFarDistanceSq;
        for (int i = 0; i <= samples; ++i) {
            const float t = t0 + static_cast<float>(i) * step;
            const float d = (CubicBezier::pointAt(start, control1, control2, end, t) - p).lengthSquared();
            // Strictly less, so of equally near samples the one with the lowest parameter wins.
            if (d < bestDist) {
                bestDist = d;
                best = t;
            }
        }
        // Clamped to the whole curve and not to the range passed in, so the search may move a step
        // beyond the caller's t0 or t1.
        t0 = std::max(0.0f, best - step);
        t1 = std::min(1.0f, best + step);
    }
    return (t0 + t1) / 2.0f;
}

float nearestBezierParameter(Point2 p, Point2 start, Point2 control1, Point2 control2, Point2 end)
{
    return nearestBezierSearch(kNearestPasses, p, 0.0f, 1.0f, kNearestSamples, start, control1, control2, end);
}

// t must not be null: the parameter is written there and read back to evaluate the curve.
float distanceToBezier(Point2 p, Point2 start, Point2 control1, Point2 control2, Point2 end, float *t)
{
    *t = nearestBezierParameter(p, start, control1, control2, end);
    return (p - CubicBezier::pointAt(start, control1, control2, end, *t)).length();
}

// Returns the real roots of a·t³ + b·t² + c·t + d that lie in 0 to 1, ascending, with -1 in unused
// places. After division by a, the sign of D chooses the method: zero or above means one real root
// and a pair that is either complex or a real double root, below zero means three different real
// roots.
void cubicRoots(float a, float b, float c, float d, Point3 *roots)
{
    const double A = static_cast<double>(b) / a;
    const double B = static_cast<double>(c) / a;
    const double C = static_cast<double>(d) / a;
    const double Q = (3.0 * B - A * A) / 9.0;
    const double R = (9.0 * A * B - 27.0 * C - 2.0 * A * A * A) / 54.0;
    const double D = Q * Q * Q + R * R;

    double r[3];
    if (D >= 0.0) {
        const double sqrtD = std::sqrt(D);
        const double S = signedCubeRoot(R + sqrtD);
        const double T = signedCubeRoot(R - sqrtD);
        r[0] = -A / 3.0 + (S + T);
        r[1] = r[2] = -A / 3.0 - (S + T) / 2.0;
        // A non-zero imaginary part: the other two roots are a complex pair.
        if (std::fabs(std::sqrt(3.0) * (S - T) / 2.0) != 0.0)
            r[1] = r[2] = -1.0;
    } else {
        // Trigonometric form for three real roots. For roots 0.25, 0.5 and 0.75, A is -1.5 and R
        // is 0, so theta is a right angle and m about 0.289; the three lines then give 0.75, 0.25
        // and 0.5, which the sort below puts in order.
        const double theta = std::acos(R / std::sqrt(-Q * Q * Q));
        const double m = 2.0 * std::sqrt(-Q);
        r[0] = m * std::cos(theta / 3.0) - A / 3.0;
        // 2π and 4π as single-precision values, widened.
        const double twoPi = double(geom::kTwoPi);
        r[1] = m * std::cos((theta + twoPi) / 3.0) - A / 3.0;
        r[2] = m * std::cos((theta + 2.0 * twoPi) / 3.0) - A / 3.0;
    }
    // Values that are not numbers stay as they are: callers reject them by their 0..1 test.
    for (double &v : r) {
        if (v < 0.0 || v > 1.0)
            v = -1.0;
    }
    // Valid roots first in ascending order, -1 entries last.
    const auto outOfOrder = [](double first, double second) {
        // Comparisons with NaN are false, so a NaN is not swapped and the loop still ends.
        return (second >= 0.0 && first > second) || (first < 0.0 && second >= 0.0);
    };
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i < 2; ++i) {
            if (outOfOrder(r[i], r[i + 1])) {
                std::swap(r[i], r[i + 1]);
                swapped = true;
            }
        }
    }
    *roots = Point3(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
}

// Cheap filter ahead of a split. Boxes can overlap where the curves do not, so true means only
// that the pair needs a closer look.
bool bezierBoundsOverlap(const CubicBezier &a, const CubicBezier &b)
{
    return splitHullBounds(a).intersects(splitHullBounds(b));
}

// t0 and t1 are the range that a covers in the parameter the caller wants back; pass 0 and 1 for a
// whole curve. Parameters on b are not reported, so swap the curves to get them.
bool intersectBeziers(const CubicBezier &a, const CubicBezier &b, float tolerance, QList<Point2> &points,
                      QList<float> &parameters, float t0, float t1)
{
    if (!bezierBoundsOverlap(a, b))
        return false;
    return intersectBeziersRecursive(a, b, tolerance, points, parameters, t0, t1, 0);
}

// Splits overlapping pairs until both pieces are flat, then crosses their chords. The range t0 to
// t1 follows the piece of a down through the levels, and results go straight into the shared
// lists. Running out of depth ends a branch without a result.
bool intersectBeziersRecursive(const CubicBezier &a, const CubicBezier &b, float tolerance,
                               QList<Point2> &points, QList<float> &parameters, float t0, float t1, int depth)
{
    if (depth > kMaxIntersectDepth)
        return false;
    // Identical curves would otherwise "cross" everywhere.
    if (depth <= 1 && sameCurve(a, b))
        return false;

    const float tolSq = tolerance * tolerance;
    if (a.isFlat(tolSq) && b.isFlat(tolSq)) {
        // Flat pieces whose start or first control point coincide exactly count as joined there
        // and give no crossing.
        if (a.start == b.start || a.start == b.control1 || a.control1 == b.start || a.control1 == b.control1)
            return false;
        Point2 p;
        if (!segmentIntersection(a.start, a.end, b.start, b.end, &p))
            return false;
        const Point2 chord = a.end - a.start;
        // The projection gives the fraction of the chord at which p lies, which is then scaled
        // into a's range: halfway along a piece covering 0.25 to 0.5 gives 0.375.
        const float t = ((p - a.start).dot(chord) / chord.lengthSquared()) * (t1 - t0) + t0;
        // Negated so that a NaN, which a zero-length chord produces by dividing 0 by 0, is
        // rejected as well.
        if (!(t > kEndParamMin && t < kEndParamMax))
            return false;
        points.append(p);
        parameters.append(t);
        return true;
    }

    // The results of the nested calls are ignored; growth of the list tells whether any branch
    // found something.
    const qsizetype before = points.size();
    const float tm = t0 + (t1 - t0) * 0.5f;
    CubicBezier aLeft, aRight, bLeft, bRight;
    if (depth <= 1) {
        // The first two levels split both curves and test all four pairs. Deeper levels split the
        // one with the longer chord, which keeps the two pieces similar in size.
        a.splitHalf(&aLeft, &aRight);
        b.splitHalf(&bLeft, &bRight);
        if (bezierBoundsOverlap(aLeft, bLeft))
            intersectBeziersRecursive(aLeft, bLeft, tolerance, points, parameters, t0, tm, depth + 1);
        if (bezierBoundsOverlap(aLeft, bRight))
            intersectBeziersRecursive(aLeft, bRight, tolerance, points, parameters, t0, tm, depth + 1);
        if (bezierBoundsOverlap(aRight, bLeft))
            intersectBeziersRecursive(aRight, bLeft, tolerance, points, parameters, tm, t1, depth + 1);
        if (bezierBoundsOverlap(aRight, bRight))
            intersectBeziersRecursive(aRight, bRight, tolerance, points, parameters, tm, t1, depth + 1);
    } else if ((a.end - a.start).lengthSquared() >= (b.end - b.start).lengthSquared()) {
        a.splitHalf(&aLeft, &aRight);
        if (bezierBoundsOverlap(aLeft, b))
            intersectBeziersRecursive(aLeft, b, tolerance, points, parameters, t0, tm, depth + 1);
        if (bezierBoundsOverlap(aRight, b))
            intersectBeziersRecursive(aRight, b, tolerance, points, parameters, tm, t1, depth + 1);
    } else {
        // Splitting b leaves a whole, so a's range is passed on unchanged.
        b.splitHalf(&bLeft, &bRight);
        if (bezierBoundsOverlap(a, bLeft))
            intersectBeziersRecursive(a, bLeft, tolerance, points, parameters, t0, t1, depth + 1);
        if (bezierBoundsOverlap(a, bRight))
            intersectBeziersRecursive(a, bRight, tolerance, points, parameters, t0, t1, depth + 1);
    }
    return points.size() > before;
}

// Collects segment ends on the curve, curve ends on the segment, and then proper crossings; the
// parameters are those of the curve. Pass empty lists, because the result tells whether they hold
// anything at the end. A contact at an end may be listed again as a root, so the entries need not
// be distinct.
bool intersectSegmentBezier(Point2 a, Point2 b, const CubicBezier &c, QList<Point2> &points,
                            QList<float> &parameters)
{
    // Segment ends lying on the curve.
    for (const Point2 end : {a, b}) {
        float t = 0.0f;
        if (distanceToBezier(end, c.start, c.control1, c.control2, c.end, &t) < kOnCurveTol && t >= 0.0f
            && t <= 1.0f) {
            points.append(end);
            parameters.append(t);
        }
    }
    // Curve ends lying on the segment.
    const std::pair<Point2, float> curveEnds[] = {{c.start, 0.0f}, {c.end, 1.0f}};
    for (const auto &[p, param] : curveEnds) {
        float foot = 0.0f;
        // The foot test is needed beside the distance: a point may lie on the line through a and b
        // but beyond either end.
        if (projectOntoLine(p, a, b, &foot) < kOnCurveTol && foot >= 0.0f && foot <= 1.0f) {
            points.append(p);
            parameters.append(param);
        }
    }

    // Crossings: the curve's power form substituted into the line A·x + B·y + C = 0.
    const float kx3 = -c.start.x + 3.0f * c.control1.x - 3.0f * c.control2.x + c.end.x;
    // Coefficients of t² here and of t below; the constant term is the start point itself, which
    // is why it appears directly in the cubicRoots call.
    const float kx2 = 3.0f * c.start.x - 6.0f * c.control1.x + 3.0f * c.control2.x;
    const float kx1 = -3.0f * c.start.x + 3.0f * c.control1.x;
    const float ky3 = -c.start.y + 3.0f * c.control1.y - 3.0f * c.control2.y + c.end.y;
    const float ky2 = 3.0f * c.start.y - 6.0f * c.control1.y + 3.0f * c.control2.y;
    const float ky1 = -3.0f * c.start.y + 3.0f * c.control1.y;
    // A and B are the segment's direction turned by a right angle, and C makes the expression zero
    // at a. For a = (0, 1) and b = (4, 1) they are 0, -4 and 4, so -4y + 4 = 0 and y = 1.
    const float lA = b.y - a.y;
    const float lB = a.x - b.x;
    const float lC = a.x * (a.y - b.y) + a.y * (b.x - a.x);
    Point3 roots;
    cubicRoots(lA * kx3 + lB * ky3, lA * kx2 + lB * ky2, lA * kx1 + lB * ky1, lA * c.start.x + lB * c.start.y + lC,
               &roots);

    const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (const float r : {roots.x, roots.y, roots.z}) {
        const Point2 x = c.pointAt(r);
        // An axis along which the segment has almost no extent is skipped here and left to the
        // distance test below.
        if (maxX - minX > kOnCurveTol && (x.x < minX - kSegmentExtentSlack || x.x > maxX + kSegmentExtentSlack))
            continue;
        if (maxY - minY > kOnCurveTol && (x.y < minY - kSegmentExtentSlack || x.y > maxY + kSegmentExtentSlack))
            continue;
        // Drops the -1 placeholders of cubicRoots and, through the negation, NaN as well.
        if (!(r >= 0.0f && r <= 1.0f))
            continue;
        // The extent tests describe a box, and a slanted segment fills just its diagonal, so the
        // real distance decides.
        if (distanceToSegment(x, a, b) < kOnCurveTol) {
            points.append(x);
            parameters.append(r);
        }
    }
    return !points.isEmpty();
}

// Runs the full intersection, then judges its points by the tighter kTouchTol. The lists keep what
// was found even when the answer is false.
bool segmentTouchesBezier(Point2 a, Point2 b, const CubicBezier &c, QList<Point2> &points,
                          QList<float> &parameters)
{
    intersectSegmentBezier(a, b, c, points, parameters);
    return std::any_of(points.cbegin(), points.cend(),
                       [&](Point2 p) { return distanceToSegment(p, a, b) <= kTouchTol; });
}
