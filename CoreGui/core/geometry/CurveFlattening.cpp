/*
 * Approximates curves by simpler pieces and measures against them. Flattening appends the first
 * end, lets a recursive step add interior points in curve order, then appends the last end. Arcs
 * go the other way: the radius fixes the longest piece, the sweep is divided evenly, and each
 * piece is written as one cubic. Arc recognition rebuilds a centre from the end tangents and
 * checks sampled points against it. The functions keep no state between calls; results go through
 * the caller's lists and pointers. The double and float versions follow the same steps, so a
 * changed test belongs in both.
 */
#include "core/geometry/CurveFlattening.h"

#include "core/geometry/GeometryLog.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Rect2.h"
#include "core/geometry/Units.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Flattening stops subdividing here: 1023 points at most between a cubic's ends.
constexpr int kMaxFlattenDepth = 10;
// After ten halvings a piece covers 1/1024 of the original parameter range, and its chord stands
// in for it.
constexpr int kMaxNearDepth = 10;
// Arc sweeps at or below this draw nothing.
constexpr float kMinArcSweep = 1e-5f;
// Keeps the repeated subtraction of equal pieces from leaving a sliver piece.
constexpr float kArcPieceSlack = 1e-10f;
// The program's default output tolerance (mm): no arc cubic lies farther than this off its
// circle, so flattening within the tolerance stays within it of the true arc.
constexpr double kArcRadialTolerance = 0.05;
// A quarter turn is the longest piece; below an eighth turn the pieces halve further only for
// radii past about 12 m.
constexpr double kArcFirstSplit = std::numbers::pi / 4.0;
// Pieces never get shorter than a 128th of a turn (2.5e-13 × R off), whatever the radius.
constexpr double kArcShortestPiece = std::numbers::pi / 64.0;
// 4/3, the handle factor of a circular cubic: 4/3·tan(h/2) = 4/3·(1 − cos h)/sin h.
constexpr float kArcHandleFactor = 1.3333334f;
// End radii of a circular cubic may differ by this much.
constexpr double kArcEndRadiusTol = 0.025;
// Relative radius error allowed on large arcs.
constexpr double kArcRelativeTol = 1e-4;
// Quarter and three-quarter points lie farther off a true cubic arc than the middle.
constexpr double kArcSideFactor = 5.0;
// Docking treats gaps smaller than this as touching.
constexpr float kGapSnap = 0.01f;

// Bernstein weights at t = 0.25; reversed they give t = 0.75.
constexpr double kW25[4] = {0.421875, 0.421875, 0.140625, 0.015625};
// Symmetric, so the reversed flag makes no difference with these weights.
constexpr double kW50[4] = {0.125, 0.375, 0.375, 0.125};

// The text repeats the value of kMaxFlattenDepth, so the two have to change together.
const char *const kDepthMessage = "subDiv depth >= 10 - this is probably bad";

QPointF lerpD(QPointF a, QPointF b, double t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t};
}

double lengthSquaredD(QPointF v)
{
    return v.x() * v.x() + v.y() * v.y();
}

double distanceD(QPointF a, QPointF b)
{
    return vectorLengthD(a.x() - b.x(), a.y() - b.y());
}

// Evaluates a cubic at one fixed parameter straight from its Bernstein weights, without splitting
// it. P needs x(), y() and a constructor from two doubles.
template<typename P>
P weighted(const double (&w)[4], bool reversed, P p0, P p1, P p2, P p3)
{
    const double w0 = reversed ? w[3] : w[0];
    const double w1 = reversed ? w[2] : w[1];
    const double w2 = reversed ? w[1] : w[2];
    const double w3 = reversed ? w[0] : w[3];
    return P(w0 * p0.x() + w1 * p1.x() + w2 * p2.x() + w3 * p3.x(),
             w0 * p0.y() + w1 * p1.y() + w2 * p2.y() + w3 * p3.y());
}

// Works in float throughout. The weights are multiples of 1/64, so narrowing them to float loses
// nothing.
Point2 weightedF(const double (&w)[4], bool reversed, Point2 p0, Point2 p1, Point2 p2, Point2 p3)
{
    const float w0 = static_cast<float>(reversed ? w[3] : w[0]);
    const float w1 = static_cast<float>(reversed ? w[2] : w[1]);
    const float w2 = static_cast<float>(reversed ? w[1] : w[2]);
    const float w3 = static_cast<float>(reversed ? w[0] : w[3]);
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

} // namespace

// The recursive step never appends the ends it is given, so both are added here, once each. The
// tolerance is squared once so that the step can compare squared distances without roots.
void flattenBezier(Point2 start, Point2 control1, Point2 control2, Point2 end, float tolerance,
                   QList<Point2> &points)
{
    points.append(start);
    flattenBezierStep(start, control1, control2, end, tolerance * tolerance, true, points, 0);
    points.append(end);
}

// Appends the left half's points, then the middle, then the right half's, which keeps the list in
// curve order. For (0,0), (0,4), (8,4), (8,0) and tolerance 2, the middle (4,3) is 3 off the
// chord's middle, so the curve splits. Each half is then only about 1.06 off and adds its own
// middle, giving (1.25,2.25), (4,3), (6.75,2.25) between the ends.
void flattenBezierStep(Point2 start, Point2 control1, Point2 control2, Point2 end, float toleranceSquared,
                       bool first, QList<Point2> &points, int depth)
{
    // Nothing is lost by returning empty-handed: the caller appends the split point itself, so the
    // neighbouring points are simply joined by a chord.
    if (depth >= kMaxFlattenDepth) {
        qCDebug(lcGeometry) << kDepthMessage;
        return;
    }
    Point2 s[7];
    // s[0..3] is the left half and s[3..6] the right; m refers into s and stays valid through both
    // recursive calls.
    CubicBezier{start, control1, control2, end}.splitAt(0.5f, s);
    const Point2 &m = s[3];

    bool subdivide = (m - (start + end) * 0.5f).lengthSquared() > toleranceSquared;
    // An S-shaped curve can have its middle on the chord; its control points give it away.
    if (!subdivide && first && (start - end).lengthSquared() > toleranceSquared) {
        // Example: (0,0), (1,1), (2,-1), (3,0) has its middle at (1.5,0), exactly on the chord,
        // while both controls lie 1 away from it. The length condition above keeps a chord too
        // short to define a line out of this test, so a closed curve is judged by its middle
        // alone.
        const float d1 = distanceToLine(control1, start, end);
        const float d2 = distanceToLine(control2, start, end);
        subdivide = d1 * d1 > toleranceSquared || d2 * d2 > toleranceSquared;
    }
    if (subdivide) {
        flattenBezierStep(s[0], s[1], s[2], s[3], toleranceSquared, false, points, depth + 1);
        points.append(m);
        flattenBezierStep(s[3], s[4], s[5], s[6], toleranceSquared, false, points, depth + 1);
    } else {
        // A flat piece still contributes its middle, so a straight cubic flattens to three points,
        // not two.
        points.append(m);
    }
}

void flattenBezierD(QPointF start, QPointF control1, QPointF control2, QPointF end, double tolerance,
                    QList<QPointF> &points)
{
    points.append(start);
    flattenBezierStepD(start, control1, control2, end, tolerance * tolerance, true, points, 0);
    points.append(end);
}

// Same tests and order as the float step, with the De Casteljau split written out. The halves are
// start, l1, l2, m and m, r1, r2, end.
void flattenBezierStepD(QPointF start, QPointF control1, QPointF control2, QPointF end, double toleranceSquared,
                        bool first, QList<QPointF> &points, int depth)
{
    if (depth >= kMaxFlattenDepth) {
        qCDebug(lcGeometry) << kDepthMessage;
        return;
    }
    const QPointF l1 = lerpD(start, control1, 0.5);
    const QPointF h = lerpD(control1, control2, 0.5);
    const QPointF r2 = lerpD(control2, end, 0.5);
    const QPointF l2 = lerpD(l1, h, 0.5);
    const QPointF r1 = lerpD(h, r2, 0.5);
    const QPointF m = lerpD(l2, r1, 0.5);

    bool subdivide = lengthSquaredD(m - (start + end) * 0.5) > toleranceSquared;
    if (!subdivide && first && lengthSquaredD(start - end) > toleranceSquared) {
        const double d1 = distanceToLineD(control1, start, end);
        const double d2 = distanceToLineD(control2, start, end);
        subdivide = d1 * d1 > toleranceSquared || d2 * d2 > toleranceSquared;
    }
    // The halves pass first as false: the control point test applies to the whole curve only.
    if (subdivide) {
        flattenBezierStepD(start, l1, l2, m, toleranceSquared, false, points, depth + 1);
        points.append(m);
        flattenBezierStepD(m, r1, r2, end, toleranceSquared, false, points, depth + 1);
    } else {
        points.append(m);
    }
}

namespace {

// Greatest distance of the circular cubic of the given sweep from its circle, as a fraction of
// the radius: 2/27 · sin⁶(θ/4) / cos²(θ/4) (2.73e-4 for a quarter turn, 4.2e-6 for an eighth).
double arcCubicRadialError(double sweep)
{
    const double s = std::sin(sweep / 4.0);
    const double c = std::cos(sweep / 4.0);
    return 2.0 / 27.0 * std::pow(s, 6) / (c * c);
}

// The longest piece whose cubic stays within the output tolerance at this radius.
float longestArcPiece(float radius)
{
    const double r = std::fabs(double(radius));
    // With 2.73e-4 of the radius as error, quarter turns are kept up to a radius of about 183 mm.
    if (r * arcCubicRadialError(geom::kHalfPi) <= kArcRadialTolerance)
        return geom::kHalfPi;
    // Halving the piece cuts the error roughly 64 times. At radius 20000 an eighth turn is about
    // 0.085 off, so one halving to a sixteenth brings it near 0.0013. The factor 1.5 sits between
    // the shortest piece and its double, so rounding cannot cause one halving too many.
    double piece = kArcFirstSplit;
    while (piece > kArcShortestPiece * 1.5 && r * arcCubicRadialError(piece) > kArcRadialTolerance)
        piece /= 2.0;
    return float(piece);
}

} // namespace

int appendArcBeziers(Point2 centre, float radius, float startAngle, float endAngle, QList<Point2> &points)
{
    const float direction = startAngle < endAngle ? 1.0f : -1.0f;
    // A longer sweep is cut to one turn from startAngle, so the arc then stops short of endAngle.
    const float sweep = std::min(std::fabs(endAngle - startAngle), geom::kTwoPi);

    const float longest = longestArcPiece(radius);
    int count = 0;
    // Counts the pieces first so they can be made equal. A sweep of 3 rad with a quarter turn as
    // longest takes two, each 1.5 rad, instead of 1.57 and 1.43. A remainder within kMinArcSweep
    // is rounding and earns no piece.
    for (float remaining = sweep; remaining > kMinArcSweep;) {
        remaining -= std::min(remaining, longest);
        ++count;
    }
    // Equal angles leave the count at zero, which must not reach the division below.
    if (count > 0) {
        const float piece = sweep / static_cast<float>(count) + kArcPieceSlack;
        float current = startAngle;
        for (float remaining = sweep; remaining > kMinArcSweep; remaining -= piece) {
            const float next = current + direction * std::min(remaining, piece);
            appendArcPieceBezier(centre, radius, current, next, points);
            current = next;
        }
    }
    // Includes whatever the list held on entry: 8 earlier points plus two new pieces give 4.
    return static_cast<int>(points.size() / 4);
}

// The angles must differ, because the handle length divides by the sine of half the sweep. A
// falling angle works too: h, sinH and k all turn negative together.
void appendArcPieceBezier(Point2 centre, float radius, float startAngle, float endAngle, QList<Point2> &points)
{
    const float h = (endAngle - startAngle) / 2.0f;
    const float cosH = std::cos(h);
    const float sinH = std::sin(h);
    const float k = (1.0f - cosH) * kArcHandleFactor / sinH;
    const float mid = startAngle + h;
    const float cosM = std::cos(mid);
    const float sinM = std::sin(mid);
    const auto turned = [&](float x, float y) { return centre + Point2(x * cosM - y * sinM, x * sinM + y * cosM); };

    // Control points are found with the arc centred on the x axis, where they mirror each other,
    // and then turned to the middle angle. For a quarter turn of radius 1, k is about 0.552 and
    // the first control point is (1.098, -0.317).
    const float px = radius * (cosH + k * sinH);
    const float py = radius * (k * cosH - sinH);
    // The ends are computed straight from their angles, so adjoining pieces given the same angle
    // meet in the same point.
    points.append(centre + Point2(radius * std::cos(startAngle), radius * std::sin(startAngle)));
    points.append(turned(px, py));
    points.append(turned(px, -py));
    points.append(centre + Point2(radius * std::cos(endAngle), radius * std::sin(endAngle)));
}

bool bezierIsCircularArc(QPointF start, QPointF control1, QPointF control2, QPointF end, QPointF *centre,
                         double *radius)
{
    // The tangent at each end, turned by 90 degrees, gives a line through the centre if the cubic
    // is an arc; the centre is where the two lines meet.
    const QPointF n0 = start + QPointF(control1.y() - start.y(), -(control1.x() - start.x()));
    const QPointF n3 = end + QPointF(control2.y() - end.y(), -(control2.x() - end.x()));
    QPointF c;
    if (!lineIntersectionD(start, n0, end, n3, &c))
        return false;

    const double r0 = distanceD(c, start);
    const double r3 = distanceD(c, end);
    if (std::fabs(r0 - r3) > kArcEndRadiusTol)
        return false;
    // The relative part takes over above radius 250: at radius 1000 the middle may be 0.1 off and
    // the quarter points 0.5.
    const double e = std::max(kArcEndRadiusTol, (r0 + r3) / 2.0 * kArcRelativeTol);

    const double d25 = distanceD(c, weighted(kW25, false, start, control1, control2, end));
    const double d50 = distanceD(c, weighted(kW50, false, start, control1, control2, end));
    const double d75 = distanceD(c, weighted(kW25, true, start, control1, control2, end));
    if (std::fabs(d25 - r0) > kArcSideFactor * e || std::fabs(d50 - r0) > e
        || std::fabs(d75 - r0) > kArcSideFactor * e)
        return false;
    *centre = c;
    *radius = r0;
    return true;
}

// Float twin of bezierIsCircularArc. As there, centre and radius are written only on success.
bool bezierIsCircularArcF(Point2 start, Point2 control1, Point2 control2, Point2 end, Point2 *centre,
                          float *radius)
{
    const Point2 n0 = start + Point2(control1.y - start.y, -(control1.x - start.x));
    const Point2 n3 = end + Point2(control2.y - end.y, -(control2.x - end.x));
    Point2 c;
    if (!lineIntersection(start, n0, end, n3, &c))
        return false;
    qCDebug(lcGeometry) << c.x << c.y << start.x << start.y << end.x << end.y;

    const float r0 = (c - start).length();
    const float r3 = (c - end).length();
    if (std::fabs(r0 - r3) > static_cast<float>(kArcEndRadiusTol))
        return false;
    const float e = std::max(static_cast<float>(kArcEndRadiusTol),
                             (r0 + r3) / 2.0f * static_cast<float>(kArcRelativeTol));

    const float d25 = (c - weightedF(kW25, false, start, control1, control2, end)).length();
    const float d50 = (c - weightedF(kW50, false, start, control1, control2, end)).length();
    const float d75 = (c - weightedF(kW25, true, start, control1, control2, end)).length();
    qCDebug(lcGeometry) << r0 << r3 << d25 << d50 << d75;
    const float side = static_cast<float>(kArcSideFactor) * e;
    if (std::fabs(d25 - r0) > side || std::fabs(d50 - r0) > e || std::fabs(d75 - r0) > side)
        return false;
    *centre = c;
    *radius = r0;
    return true;
}

bool pointNearBezier(Point2 p, const CubicBezier &c, float tolerance, int depth)
{
    // Checked before the box test, so the smallest pieces are decided by chord distance alone.
    if (depth >= kMaxNearDepth)
        return distanceToSegment(p, c.start, c.end) <= tolerance;

    // A cubic stays inside the box around its four points, so a point farther than the tolerance
    // outside it cannot be near this piece. This prunes most of the recursion.
    Rect2 hull(c.start, c.control1);
    hull.uniteWithPoint(c.control2);
    hull.uniteWithPoint(c.end);
    if (!hull.containsPointTolerant(p, tolerance))
        return false;
    const float tolSq = tolerance * tolerance;
    if ((p - c.start).lengthSquared() <= tolSq || (p - c.end).lengthSquared() <= tolSq)
        return true;

    CubicBezier left;
    CubicBezier right;
    c.splitHalf(&left, &right);
    return pointNearBezier(p, left, tolerance, depth + 1) || pointNearBezier(p, right, tolerance, depth + 1);
}

// Measures at each end point whose height falls within the other segment and keeps the value
// nearest zero. For A (0,0)-(0,10) and B (5,4)-(7,12), height 4 gives -5 and height 10 gives -6.5,
// so the gap is -5; negative means A lies left of B.
bool segmentsGapX(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap)
{
    if (a0.y > a1.y)
        std::swap(a0, a1);
    if (b0.y > b1.y)
        std::swap(b0, b1);

    float best = FLT_MAX;
    bool measured = false;
    const auto consider = [&](float candidate) {
        measured = true;
        if (std::fabs(candidate) < std::fabs(best))
            best = candidate;
    };
    const auto xAt = [](Point2 p0, Point2 p1, float y) { return p0.x + (y - p0.y) / (p1.y - p0.y) * (p1.x - p0.x); };

    // A horizontal segment has no single x at a height, and xAt would divide by zero. Its ends can
    // still be measured against the other segment below.
    if (a0.y != a1.y) {
        if (b0.y >= a0.y && b0.y <= a1.y)
            consider(xAt(a0, a1, b0.y) - b0.x);
        if (b1.y >= a0.y && b1.y <= a1.y)
            consider(xAt(a0, a1, b1.y) - b1.x);
    }
    if (b0.y != b1.y) {
        if (a0.y >= b0.y && a0.y <= b1.y)
            consider(a0.x - xAt(b0, b1, a0.y));
        if (a1.y >= b0.y && a1.y <= b1.y)
            consider(a1.x - xAt(b0, b1, a1.y));
    }
    if (std::fabs(best) < kGapSnap)
        best = 0.0f;
    *gap = best;
    // The gap is written even when the result is false, and is then FLT_MAX, so callers must test
    // the result first.
    return measured && std::fabs(best) < FLT_MAX;
}

bool segmentsGapY(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap)
{
    // Exchanging x and y keeps the sign rule: the result is A's y minus B's.
    const auto swapped = [](Point2 p) { return Point2(p.y, p.x); };
    return segmentsGapX(swapped(a0), swapped(a1), swapped(b0), swapped(b1), gap);
}
