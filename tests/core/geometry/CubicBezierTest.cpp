#include "core/geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Independent double-precision reference: dense sampling, then Newton refinement.
struct DPoint {
    double x, y;
};

DPoint evalD(const CubicBezier &c, double t)
{
    const double u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * c.start.x + w1 * c.control1.x + w2 * c.control2.x + w3 * c.end.x,
            w0 * c.start.y + w1 * c.control1.y + w2 * c.control2.y + w3 * c.end.y};
}

DPoint derivD(const CubicBezier &c, double t)
{
    const double u = 1.0 - t;
    const double w0 = 3 * u * u, w1 = 6 * u * t, w2 = 3 * t * t;
    return {w0 * (c.control1.x - c.start.x) + w1 * (c.control2.x - c.control1.x) + w2 * (c.end.x - c.control2.x),
            w0 * (c.control1.y - c.start.y) + w1 * (c.control2.y - c.control1.y) + w2 * (c.end.y - c.control2.y)};
}

struct Crossing {
    double s, t; // parameters on the first and second curve
    DPoint p;
    double sinAngle;
};

// Solves a(s) = b(t) near (s, t); false when Newton does not settle inside [0, 1]².
bool refine(const CubicBezier &a, const CubicBezier &b, double &s, double &t)
{
    for (int i = 0; i < 50; ++i) {
        const DPoint pa = evalD(a, s), pb = evalD(b, t);
        const DPoint da = derivD(a, s), db = derivD(b, t);
        const double fx = pa.x - pb.x, fy = pa.y - pb.y;
        const double det = da.x * -db.y - -db.x * da.y;
        if (det == 0.0)
            return false;
        const double ds = (fx * -db.y - -db.x * fy) / det;
        const double dt = (da.x * fy - fx * da.y) / det;
        s -= ds;
        t -= dt;
        if (std::fabs(ds) < 1e-15 && std::fabs(dt) < 1e-15)
            break;
    }
    const DPoint pa = evalD(a, s), pb = evalD(b, t);
    return s >= 0 && s <= 1 && t >= 0 && t <= 1 && std::hypot(pa.x - pb.x, pa.y - pb.y) < 1e-9;
}

// All crossings of a and b (or of a with itself when self is set, s < t).
std::vector<Crossing> denseCrossings(const CubicBezier &a, const CubicBezier &b, bool self)
{
    constexpr int n = 400;
    std::vector<DPoint> pa(n + 1), pb(n + 1);
    for (int i = 0; i <= n; ++i) {
        pa[i] = evalD(a, double(i) / n);
        pb[i] = evalD(b, double(i) / n);
    }
    std::vector<Crossing> out;
    for (int i = 0; i < n; ++i) {
        for (int j = self ? i + 2 : 0; j < n; ++j) {
            const DPoint p = pa[i], q = pa[i + 1], r = pb[j], w = pb[j + 1];
            const double den = (q.x - p.x) * (w.y - r.y) - (q.y - p.y) * (w.x - r.x);
            if (den == 0.0)
                continue;
            const double al = ((r.x - p.x) * (w.y - r.y) - (r.y - p.y) * (w.x - r.x)) / den;
            const double be = ((r.x - p.x) * (q.y - p.y) - (r.y - p.y) * (q.x - p.x)) / den;
            if (al < -0.05 || al > 1.05 || be < -0.05 || be > 1.05)
                continue;
            double s = (i + al) / n, t = (j + be) / n;
            if (!refine(a, b, s, t))
                continue;
            if (self && std::fabs(s - t) < 1e-6)
                continue;
            const bool known = std::any_of(out.begin(), out.end(), [&](const Crossing &c) {
                return std::fabs(c.s - s) < 1e-7 && std::fabs(c.t - t) < 1e-7;
            });
            if (known)
                continue;
            const DPoint da = derivD(a, s), db = derivD(b, t);
            const double sinAngle = std::fabs(da.x * db.y - da.y * db.x) / (std::hypot(da.x, da.y) * std::hypot(db.x, db.y));
            out.push_back({s, t, evalD(a, s), sinAngle});
        }
    }
    std::sort(out.begin(), out.end(), [](const Crossing &l, const Crossing &r) { return l.s < r.s; });
    return out;
}

struct Found {
    Point2 p;
    float t;
};

// Drops the repeats that a crossing on a subdivision boundary produces.
std::vector<Found> uniqueFound(const QList<Point2> &points, const QList<float> &params)
{
    std::vector<Found> out;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const bool known = std::any_of(out.begin(), out.end(),
                                       [&](const Found &f) { return (f.p - points[i]).length() < 1e-3f; });
        if (!known)
            out.push_back({points[i], params[i]});
    }
    std::sort(out.begin(), out.end(), [](const Found &l, const Found &r) { return l.t < r.t; });
    return out;
}

void expectAgrees(const std::vector<Found> &found, const std::vector<Crossing> &exact, bool paramOnSecond)
{
    ASSERT_EQ(found.size(), exact.size());
    for (size_t i = 0; i < exact.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].p.x, exact[i].p.x, 1e-4);
        EXPECT_NEAR(found[i].p.y, exact[i].p.y, 1e-4);
        EXPECT_NEAR(found[i].t, paramOnSecond ? exact[i].t : exact[i].s, 1e-4);
    }
}

CubicBezier randomCubic(std::mt19937 &rng)
{
    std::uniform_real_distribution<float> coord(0.0f, 50.0f);
    return {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
}

// Crossings the test can judge without ambiguity: away from the ends, not grazing, apart.
bool wellSeparated(const std::vector<Crossing> &xs, double endMargin)
{
    for (size_t i = 0; i < xs.size(); ++i) {
        const Crossing &c = xs[i];
        if (c.s < endMargin || c.s > 1 - endMargin || c.t < endMargin || c.t > 1 - endMargin || c.sinAngle < 0.2)
            return false;
        for (size_t j = i + 1; j < xs.size(); ++j) {
            if (std::hypot(c.p.x - xs[j].p.x, c.p.y - xs[j].p.y) < 0.05)
                return false;
        }
    }
    return true;
}

const CubicBezier kArch{{0, 0}, {30, 60}, {70, 60}, {100, 0}};
const CubicBezier kValley{{0, 50}, {30, -10}, {70, -10}, {100, 50}};
const CubicBezier kLoop{{0, 0}, {100, 60}, {-20, 60}, {80, 0}};

} // namespace

TEST(CubicBezier, EvaluationTangentAndSplit)
{
    const CubicBezier c{{1, 2}, {4, 9}, {8, -3}, {12, 5}};
    EXPECT_EQ(c.pointAt(0.0f), c.start);
    EXPECT_EQ(c.pointAt(1.0f), c.end);
    for (float t : {0.0f, 0.2f, 0.5f, 0.83f, 1.0f}) {
        SCOPED_TRACE(t);
        const DPoint ref = evalD(c, t);
        EXPECT_NEAR(c.pointAt(t).x, ref.x, 1e-5);
        EXPECT_NEAR(c.pointAt(t).y, ref.y, 1e-5);
        const DPoint d = derivD(c, t);
        EXPECT_NEAR(c.tangentAt(t).x, d.x, 1e-4);
        EXPECT_NEAR(c.tangentAt(t).y, d.y, 1e-4);
    }

    for (float t : {0.3f, 0.5f, 0.9f}) {
        SCOPED_TRACE(t);
        Point2 s[7];
        c.splitAt(t, s);
        EXPECT_EQ(s[0], c.start);
        EXPECT_EQ(s[6], c.end);
        CubicBezier left, right;
        c.splitAt(t, &left, &right);
        EXPECT_EQ(left.end, right.start);
        EXPECT_EQ(left, (CubicBezier{s[0], s[1], s[2], s[3]}));
        for (float u : {0.25f, 0.6f}) {
            const Point2 l = left.pointAt(u), lRef = c.pointAt(u * t);
            const Point2 r = right.pointAt(u), rRef = c.pointAt(t + u * (1 - t));
            EXPECT_NEAR(l.x, lRef.x, 1e-5);
            EXPECT_NEAR(l.y, lRef.y, 1e-5);
            EXPECT_NEAR(r.x, rRef.x, 1e-5);
            EXPECT_NEAR(r.y, rRef.y, 1e-5);
        }
    }
    CubicBezier l1, r1, l2, r2;
    c.splitHalf(&l1, &r1);
    c.splitAt(0.5f, &l2, &r2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);

    EXPECT_TRUE((CubicBezier{{0, 0}, {1, 0}, {2, 0}, {3, 0}}).isFlat(0.0f));
    // The middle of this curve lies 0.75 from its chord's middle.
    const CubicBezier bump{{0, 0}, {0, 1}, {3, 1}, {3, 0}};
    EXPECT_TRUE(bump.isFlat(0.75f * 0.75f));
    EXPECT_FALSE(bump.isFlat(0.74f * 0.74f));
}

TEST(CubicBezier, SubCurveRunsFromT0ToT1)
{
    const CubicBezier c{{1, 2}, {4, 9}, {8, -3}, {12, 5}};
    CubicBezier out;
    c.subCurve(0.0f, 1.0f, &out);
    EXPECT_EQ(out, c); // bit for bit
    c.subCurve(1.0f, 0.0f, &out);
    EXPECT_EQ(out, c.reversed());

    const float pairs[][2] = {{0.5f, 0.25f}, {0.25f, 0.5f}, {0.0f, 0.4f}, {1.0f, 0.4f},
                              {0.3f, 1.0f},  {0.3f, 0.0f},  {0.1f, 0.9f}, {0.9f, 0.1f}};
    for (const auto &pr : pairs) {
        const float t0 = pr[0], t1 = pr[1];
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(t0).arg(t1).toStdString());
        c.subCurve(t0, t1, &out);
        for (float u : {0.0f, 0.3f, 0.7f, 1.0f}) {
            const Point2 got = out.pointAt(u);
            const DPoint ref = evalD(c, t0 + (t1 - t0) * u);
            EXPECT_NEAR(got.x, ref.x, 1e-4);
            EXPECT_NEAR(got.y, ref.y, 1e-4);
        }
    }
}

TEST(CubicBezier, CubicRoots)
{
    struct Case {
        const char *name;
        float a, b, c, d;
        float r0, r1, r2;
    };
    const Case cases[] = {
        // (t - 0.9)(t - 0.1)(t - 3)
        {"two in range, one beyond", 1.0f, -4.0f, 3.09f, -0.27f, 0.1f, 0.9f, -1.0f},
        // (t - 0.2)(t - 0.5)(t - 0.7)
        {"three in range", 1.0f, -1.4f, 0.59f, -0.07f, 0.2f, 0.5f, 0.7f},
        // 4(t - 0.75)(t - 0.25)(t + 0.5)
        {"scaled, one negative", 4.0f, -2.0f, -1.25f, 0.375f, 0.25f, 0.75f, -1.0f},
        // t³ + t - 0.5: one real root
        {"one real root", 1.0f, 0.0f, 1.0f, -0.5f, 0.42385379f, -1.0f, -1.0f},
        // (t + 1)(t - 2)(t - 3)
        {"none in range", 1.0f, -4.0f, 1.0f, 6.0f, -1.0f, -1.0f, -1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Point3 r;
        cubicRoots(c.a, c.b, c.c, c.d, &r);
        EXPECT_NEAR(r.x, c.r0, 1e-6);
        EXPECT_NEAR(r.y, c.r1, 1e-6);
        EXPECT_NEAR(r.z, c.r2, 1e-6);
    }
    // A quadratic handed in as a cubic gives no usable root.
    Point3 r;
    cubicRoots(0.0f, 1.0f, -1.0f, 0.2f, &r);
    for (float v : {r.x, r.y, r.z})
        EXPECT_FALSE(v >= 0.0f && v <= 1.0f);
}

TEST(CubicBezier, NearestPointSearch)
{
    const CubicBezier c = kArch;
    float t = -1.0f;
    // Exactly at the start: the middle of the last range [0, 8^-10], distance 0.
    EXPECT_EQ(distanceToBezier(c.start, c.start, c.control1, c.control2, c.end, &t), 0.0f);
    EXPECT_FLOAT_EQ(t, std::pow(8.0f, -10.0f) / 2.0f);

    const Point2 probes[] = {{50, 60}, {10, 5}, {90, -10}, {120, 30}, {50, 20}};
    for (Point2 p : probes) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y).toStdString());
        double best = 1e30, bestT = 0;
        for (int i = 0; i <= 100000; ++i) {
            const DPoint q = evalD(c, i / 100000.0);
            const double d = std::hypot(q.x - p.x, q.y - p.y);
            if (d < best) {
                best = d;
                bestT = i / 100000.0;
            }
        }
        const float dist = distanceToBezier(p, c.start, c.control1, c.control2, c.end, &t);
        EXPECT_NEAR(dist, best, 1e-4);
        EXPECT_NEAR(t, bestT, 1e-3);
        EXPECT_EQ(nearestBezierParameter(p, c.start, c.control1, c.control2, c.end), t);
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
    }
}

TEST(CubicBezierIntersection, CurveCurveExamples)
{
    QList<Point2> points;
    QList<float> params;
    // The same curve, and one within 1e-6 of it, give nothing at all.
    EXPECT_FALSE(intersectBeziers(kArch, kArch, 1e-4f, points, params, 0.0f, 1.0f));
    CubicBezier nudged = kArch;
    nudged.control1.x += 5e-4f;
    EXPECT_FALSE(intersectBeziers(kArch, nudged, 1e-4f, points, params, 0.0f, 1.0f));
    EXPECT_TRUE(points.isEmpty());

    // Sharing only an end point is not a crossing.
    const CubicBezier next{{100, 0}, {110, -30}, {130, -30}, {140, 0}};
    EXPECT_FALSE(intersectBeziers(kArch, next, 1e-4f, points, params, 0.0f, 1.0f));
    EXPECT_TRUE(points.isEmpty());

    // Curves whose split hulls are apart are rejected before any recursion.
    const CubicBezier far{{0, 100}, {30, 160}, {70, 160}, {100, 100}};
    EXPECT_FALSE(bezierBoundsOverlap(kArch, far));
    EXPECT_TRUE(bezierBoundsOverlap(kArch, kValley));

    // Lists are appended to, in pairs.
    points.append(Point2(-1, -1));
    params.append(-1.0f);
    EXPECT_TRUE(intersectBeziers(kArch, kValley, 1e-4f, points, params, 0.0f, 1.0f));
    ASSERT_EQ(points.size(), params.size());
    EXPECT_EQ(points.first(), Point2(-1, -1));
    points.removeFirst();
    params.removeFirst();
    expectAgrees(uniqueFound(points, params), denseCrossings(kArch, kValley, false), false);
}

TEST(CubicBezierIntersection, CurveCurveAgreesWithDenseCheck)
{
    std::mt19937 rng(20261221);
    int judged = 0, crossings = 0;
    for (int i = 0; i < 300 && judged < 60; ++i) {
        const CubicBezier a = randomCubic(rng), b = randomCubic(rng);
        const std::vector<Crossing> exact = denseCrossings(a, b, false);
        if (!wellSeparated(exact, 1e-3))
            continue;
        SCOPED_TRACE(i);
        ++judged;
        crossings += int(exact.size());
        QList<Point2> points;
        QList<float> params;
        // Flat pieces are taken as their chords, so the found point is off by up to about the
        // flatness over the crossing angle's sine: a quarter of the agreement asked for.
        EXPECT_EQ(intersectBeziers(a, b, 2.5e-5f, points, params, 0.0f, 1.0f), !exact.empty());
        ASSERT_EQ(points.size(), params.size());
        expectAgrees(uniqueFound(points, params), exact, false);
    }
    EXPECT_GE(judged, 40);
    EXPECT_GE(crossings, 40);
}

TEST(CubicBezierIntersection, SelfIntersections)
{
    QList<Point2> points;
    QList<float> params;
    EXPECT_FALSE(kArch.selfIntersections(1e-4f, points, params));
    EXPECT_TRUE(points.isEmpty());

    EXPECT_TRUE(kLoop.selfIntersections(1e-4f, points, params));
    const std::vector<Crossing> exact = denseCrossings(kLoop, kLoop, true);
    ASSERT_EQ(exact.size(), 1u);
    // One crossing, found once from each half, with that half's parameter.
    ASSERT_EQ(points.size(), 2);
    ASSERT_EQ(params.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(points[i].x, exact[0].p.x, 1e-4);
        EXPECT_NEAR(points[i].y, exact[0].p.y, 1e-4);
    }
    EXPECT_NEAR(std::min(params[0], params[1]), exact[0].s, 1e-4);
    EXPECT_NEAR(std::max(params[0], params[1]), exact[0].t, 1e-4);
}

TEST(CubicBezierIntersection, SegmentCurveExamples)
{
    // An S-curve crossed three times by the x axis, ends off the segment.
    const CubicBezier s{{0, -20}, {33, 120}, {66, -120}, {100, 20}};
    QList<Point2> points;
    QList<float> params;
    EXPECT_TRUE(intersectSegmentBezier({-10, 0}, {110, 0}, s, points, params));
    ASSERT_EQ(points.size(), 3);
    ASSERT_EQ(params.size(), 3);
    EXPECT_LT(params[0], params[1]);
    EXPECT_LT(params[1], params[2]);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].y, 0.0f, 1e-4);
        const Point2 on = s.pointAt(params[i]);
        EXPECT_NEAR(on.x, points[i].x, 1e-4);
        EXPECT_NEAR(on.y, points[i].y, 1e-4);
    }

    // A segment through the curve's start, in its middle, reports that end with parameter 0.
    points.clear();
    params.clear();
    EXPECT_TRUE(intersectSegmentBezier({-5, 0}, {5, 0}, kArch, points, params));
    ASSERT_FALSE(params.isEmpty());
    EXPECT_EQ(points[0], kArch.start);
    EXPECT_EQ(params[0], 0.0f);

    // A segment end lying on the curve is reported with its parameter on the curve.
    points.clear();
    params.clear();
    const Point2 mid = kArch.pointAt(0.5f);
    EXPECT_TRUE(intersectSegmentBezier(mid, mid + Point2(0, 30), kArch, points, params));
    EXPECT_EQ(points[0], mid);
    EXPECT_NEAR(params[0], 0.5f, 1e-6);

    // Missing the curve: nothing, and touching is false.
    points.clear();
    params.clear();
    EXPECT_FALSE(intersectSegmentBezier({40, 50}, {60, 50}, kArch, points, params));
    EXPECT_FALSE(segmentTouchesBezier({40, 50}, {60, 50}, kArch, points, params));
    // A segment ending on the curve's start touches it.
    EXPECT_TRUE(segmentTouchesBezier({-10, 5}, {0, 0}, kArch, points, params));
}

TEST(CubicBezierIntersection, SegmentCurveAgreesWithDenseCheck)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-5.0f, 55.0f);
    int judged = 0, crossings = 0;
    for (int i = 0; i < 1500 && judged < 150; ++i) {
        const CubicBezier c = randomCubic(rng);
        const Point2 a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
        // The segment as a straight cubic gives the reference crossings; parameters on c.
        const CubicBezier seg{a, Point2::lerp(a, b, 1.0f / 3.0f), Point2::lerp(a, b, 2.0f / 3.0f), b};
        const std::vector<Crossing> exact = denseCrossings(seg, c, false);
        if (!wellSeparated(exact, 1e-3))
            continue;
        SCOPED_TRACE(i);
        ++judged;
        crossings += int(exact.size());
        QList<Point2> points;
        QList<float> params;
        EXPECT_EQ(intersectSegmentBezier(a, b, c, points, params), !exact.empty());
        ASSERT_EQ(points.size(), params.size());
        std::vector<Crossing> byCurve = exact;
        std::sort(byCurve.begin(), byCurve.end(), [](const Crossing &l, const Crossing &r) { return l.t < r.t; });
        expectAgrees(uniqueFound(points, params), byCurve, true);
    }
    EXPECT_GE(judged, 120);
    EXPECT_GE(crossings, 60);
}

TEST(CubicBezierLength, StepAndLengthOfKnownCurves)
{
    // Controls 0.5523 of the radius along the tangents: a quarter circle of radius 10.
    constexpr float kArcHandle = 5.523f;
    constexpr float kFinestStep = 1.0f / (3.0f * 65536.0f);
    struct Case {
        const char *name;
        CubicBezier curve;
        float step;
        float length;
        float tolerance;
    };
    const Case cases[] = {
        {"straight, controls at thirds", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1.0f / 3.0f, 30.0f, 1e-4f},
        {"quarter circle", {{10, 0}, {10, kArcHandle}, {kArcHandle, 10}, {0, 10}}, 1.0f / 192.0f, 15.710f, 5e-4f},
        {"all four points equal", {{7, -3}, {7, -3}, {7, -3}, {7, -3}}, 1.0f / 3.0f, 0.0f, 0.0f},
        // Its 2/3 point is its start: three chords would give 2 x |P(1/3)| + 3.
        {"loop back through its start", {{0, 0}, {0, -2}, {-2, 1}, {3, 0}}, 1.0f / 96.0f, 4.7901f, 2e-3f},
        // No step a float can take is flat to 0.001 on a curve this big: the halving stops.
        {"a curve 1e12 mm across", {{0, 0}, {0, 1e12f}, {1e12f, 1e12f}, {1e12f, 0}}, kFinestStep, -1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CubicBezier &b = c.curve;
        EXPECT_FLOAT_EQ(CubicBezier::lengthStep(b.start, b.control1, b.control2, b.end), c.step);
        if (c.length >= 0.0f)
            EXPECT_NEAR(b.length(), c.length, c.tolerance);
        EXPECT_TRUE(std::isfinite(b.length()));
    }

    // Far from the origin the same curve (its points exact in float there) takes the same
    // step and measures the same: the rounding of large coordinates does not fail the test.
    const CubicBezier nearOrigin{{10, 0}, {10, 5.5f}, {5.5f, 10}, {0, 10}};
    const Point2 far(1e6f, -2e6f);
    const CubicBezier farAway{nearOrigin.start + far, nearOrigin.control1 + far, nearOrigin.control2 + far,
                              nearOrigin.end + far};
    EXPECT_FLOAT_EQ(CubicBezier::lengthStep(farAway.start, farAway.control1, farAway.control2, farAway.end),
                    CubicBezier::lengthStep(nearOrigin.start, nearOrigin.control1, nearOrigin.control2, nearOrigin.end));
    EXPECT_NEAR(farAway.length(), nearOrigin.length(), 1e-4f * nearOrigin.length());
}
