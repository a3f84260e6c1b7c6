// The view's cubic flattening: how close its points stay to the curve, how deep it may go,
// and the first split that keeps an S-curve from becoming its chord.

#include "ui/view/ShapeFlattening.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPointF>

#include <cmath>
#include <random>

namespace {

QPointF bezierAt(const QPointF (&c)[4], double t)
{
    const double u = 1.0 - t;
    return c[0] * (u * u * u) + c[1] * (3.0 * u * u * t) + c[2] * (3.0 * u * t * t) + c[3] * (t * t * t);
}

// The flattening with both end points, as the view draws it.
QList<QPointF> polylineOf(const QPointF (&c)[4], double tolerance)
{
    QList<QPointF> out{c[0]};
    flattenCubic(c[0], c[1], c[2], c[3], out, 0, tolerance * tolerance);
    out.append(c[3]);
    return out;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

TEST(FlattenCubic, RandomCurvesStayWithinToleranceOfTheExactCurve)
{
    std::mt19937 rng(105);
    std::uniform_real_distribution<double> coord(-400.0, 400.0);
    const double tolerances[] = {0.25, 1.0, 3.0};
    constexpr int kSamples = 4000;
    for (double tol : tolerances) {
        for (int n = 0; n < 40; ++n) {
            const QPointF c[4] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                                  {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
            const QList<QPointF> line = polylineOf(c, tol);
            // Dense samples of the curve; their spacing bounds how far a point on the curve
            // can lie from the nearest sample.
            double spacing = 0.0;
            QList<QPointF> samples;
            for (int i = 0; i <= kSamples; ++i) {
                samples.append(bezierAt(c, double(i) / kSamples));
                if (i > 0)
                    spacing = std::max(spacing, distance(samples[i], samples[i - 1]));
            }
            for (const QPointF &p : line) {
                double best = INFINITY;
                for (const QPointF &s : samples)
                    best = std::min(best, distance(p, s));
                ASSERT_LE(best, tol + spacing * 0.5) << "tolerance " << tol << " curve " << n;
            }
            // Every split point is the curve at a dyadic parameter, so a piece of the depth cap
            // holds at most 2^11 - 1 inner points.
            ASSERT_LE(line.size() - 2, (1 << (kMaxFlattenDepth + 1)) - 1);
        }
    }
}

TEST(FlattenCubic, StopsAtDepthTen)
{
    // With no tolerance every piece stays too curved: splitting goes down to depth 10 and the
    // pieces there give nothing, which leaves exactly the 2^10 - 1 split points above them.
    const QPointF c[4] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    QList<QPointF> out;
    flattenCubic(c[0], c[1], c[2], c[3], out, 0, 0.0);
    EXPECT_EQ(out.size(), (1 << kMaxFlattenDepth) - 1);
}

TEST(FlattenCubic, SplitsAnSCurveWhoseMidpointSitsOnItsChord)
{
    const QPointF c[4] = {{0, 0}, {50, 100}, {50, -100}, {100, 0}};
    ASSERT_NEAR(distance(bezierAt(c, 0.5), QPointF(50, 0)), 0.0, 1e-12);
    const QList<QPointF> line = polylineOf(c, 0.25);
    ASSERT_GT(line.size(), 4);
    double farthest = 0.0;
    for (const QPointF &p : line)
        farthest = std::max(farthest, std::fabs(p.y()));
    // The bulges reach about 29 px from the chord; a chord-only answer would stay on it.
    EXPECT_GT(farthest, 25.0);
}

TEST(FlattenCubic, CircleOfRadius100KeepsEveryChordWithinQuarterPixel)
{
    // Four cubic quarters of a circle of radius 100 around (200, 200), the way outlines
    // build circles. The cubic quarter itself strays 0.027 px from the true circle.
    constexpr double r = 100.0;
    constexpr double k = 0.5522847498 * r;
    const QPointF o(200, 200);
    const QPointF quarters[4][4] = {
        {o + QPointF(r, 0), o + QPointF(r, k), o + QPointF(k, r), o + QPointF(0, r)},
        {o + QPointF(0, r), o + QPointF(-k, r), o + QPointF(-r, k), o + QPointF(-r, 0)},
        {o + QPointF(-r, 0), o + QPointF(-r, -k), o + QPointF(-k, -r), o + QPointF(0, -r)},
        {o + QPointF(0, -r), o + QPointF(k, -r), o + QPointF(r, -k), o + QPointF(r, 0)},
    };
    constexpr double kBezierCircleError = 0.03;
    for (const auto &q : quarters) {
        const QList<QPointF> line = polylineOf(q, 0.25);
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const QPointF mid = (line[i] + line[i + 1]) * 0.5;
            const double sagitta = r - distance(mid, o);
            ASSERT_LE(sagitta, 0.25 + kBezierCircleError) << "chord " << i;
            ASSERT_LT(distance(line[i], line[i + 1]), 2.0 * std::sqrt(2.0 * r * 0.25) + 1.0);
        }
    }
}

} // namespace
