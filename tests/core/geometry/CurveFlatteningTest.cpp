#include "core/geometry/CurveFlattening.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects the geometry kernel's debug lines instead of printing them.
class GeometryLogCapture
{
public:
    GeometryLogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&GeometryLogCapture::handler);
    }
    ~GeometryLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
    {
        if (s_lines && ctx.category && QString::fromLatin1(ctx.category) == QLatin1String("kerfora.geometry"))
            s_lines->append(msg);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Checks the flattening rule on the output alone. The points are start, then in curve order
// the middle of every piece that was not split and, between two such pieces, the point where
// their parent was split, then end. So the odd positions hold the unsplit middles, each lying
// between its piece's ends at the even positions, and each of those pieces passed the test.
void expectMeetsFlatnessRule(const CubicBezier &c, const QList<Point2> &pts, float tol)
{
    ASSERT_GE(pts.size(), 3);
    ASSERT_EQ(pts.size() % 2, 1);
    EXPECT_EQ(pts.first(), c.start);
    EXPECT_EQ(pts.last(), c.end);
    const float tolSq = tol * tol;
    for (qsizetype i = 1; i + 1 < pts.size(); i += 2) {
        SCOPED_TRACE(i);
        const Point2 chordMid = (pts[i - 1] + pts[i + 1]) * 0.5f;
        EXPECT_LE((pts[i] - chordMid).lengthSquared(), tolSq);
    }
    // Every point is the curve at a multiple of 1/2048 (no piece is deeper than level 10),
    // in curve order.
    qsizetype k = 0;
    for (const Point2 p : pts) {
        while (k <= 2048 && (c.pointAt(float(k) / 2048.0f) - p).length() > 1e-4f)
            ++k;
        EXPECT_LE(k, 2048) << "point off the curve or out of order: " << p.x << ", " << p.y;
    }
    // A single piece also passed the first-call test of its control points.
    if (pts.size() == 3 && (c.start - c.end).lengthSquared() > tolSq) {
        EXPECT_LE(distanceToLine(c.control1, c.start, c.end), tol);
        EXPECT_LE(distanceToLine(c.control2, c.start, c.end), tol);
    }
}

} // namespace

TEST(FlattenBezier, MeetsItsFlatnessRuleAtEveryStep)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> coord(-60.0f, 60.0f);
    const float tolerances[] = {0.5f, 0.1f, 0.05f, 0.01f, 0.001f};
    for (int i = 0; i < 40; ++i) {
        const CubicBezier c{{coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                            {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        for (float tol : tolerances) {
            SCOPED_TRACE(QStringLiteral("curve %1 tolerance %2").arg(i).arg(tol).toStdString());
            QList<Point2> pts;
            flattenBezier(c.start, c.control1, c.control2, c.end, tol, pts);
            expectMeetsFlatnessRule(c, pts, tol);
        }
    }
}

TEST(FlattenBezier, PointCountsOfTheKnownShapes)
{
    struct Case {
        const char *name;
        CubicBezier c;
        float tol;
        int minCount, maxCount;
    };
    const Case cases[] = {
        // Controls on the chord, placed symmetrically so the middle is the chord's middle.
        {"straight, controls on the chord", {{0, 0}, {2, 2}, {8, 8}, {10, 10}}, 0.05f, 3, 3},
        {"straight, any tolerance", {{0, 0}, {2, 2}, {8, 8}, {10, 10}}, 1e-6f, 3, 3},
        // Middle on the chord, control points 30 off it: split at the first level.
        {"S-shape", {{0, 0}, {30, 40}, {70, -40}, {100, 0}}, 0.05f, 5, 1025},
        {"gentle arc at a coarse tolerance", {{0, 0}, {3, 0.1f}, {7, 0.1f}, {10, 0}}, 0.5f, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Point2> pts;
        flattenBezier(c.c.start, c.c.control1, c.c.control2, c.c.end, c.tol, pts);
        EXPECT_GE(pts.size(), c.minCount);
        EXPECT_LE(pts.size(), c.maxCount);
        expectMeetsFlatnessRule(c.c, pts, c.tol);
    }

    // Appends: what was in the list stays.
    QList<Point2> pts{Point2(-1, -1)};
    flattenBezier({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.05f, pts);
    ASSERT_EQ(pts.size(), 4);
    EXPECT_EQ(pts[0], Point2(-1, -1));
    EXPECT_EQ(pts[2], Point2(1.5f, 0));
}

TEST(FlattenBezier, ZeroToleranceStopsAtTheDepthLimit)
{
    const CubicBezier c{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    GeometryLogCapture log;
    QList<Point2> pts;
    flattenBezier(c.start, c.control1, c.control2, c.end, 0.0f, pts);
    EXPECT_EQ(pts.size(), 1025);
    ASSERT_EQ(log.lines().size(), 1024);
    EXPECT_EQ(log.lines().first(), QStringLiteral("subDiv depth >= 10 - this is probably bad"));

    // Every level down to 9 was split, so the points are the curve at every 1/1024.
    for (int i : {1, 513, 1023}) {
        const Point2 ref = c.pointAt(float(i) / 1024.0f);
        EXPECT_NEAR(pts[i].x, ref.x, 1e-4);
        EXPECT_NEAR(pts[i].y, ref.y, 1e-4);
    }

    QList<QPointF> ptsD;
    flattenBezierD(c.start.toQPointF(), c.control1.toQPointF(), c.control2.toQPointF(), c.end.toQPointF(), 0.0,
                   ptsD);
    EXPECT_EQ(ptsD.size(), 1025);
    EXPECT_EQ(log.lines().size(), 2048);
}

TEST(FlattenBezier, DoublePrecisionFormAgrees)
{
    const CubicBezier curves[] = {
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
        {{0, 0}, {30, 40}, {70, -40}, {100, 0}},
        {{0, 0}, {2, 2}, {8, 8}, {10, 10}},
    };
    for (const CubicBezier &c : curves) {
        QList<Point2> pts;
        QList<QPointF> ptsD;
        flattenBezier(c.start, c.control1, c.control2, c.end, 0.05f, pts);
        flattenBezierD(c.start.toQPointF(), c.control1.toQPointF(), c.control2.toQPointF(), c.end.toQPointF(),
                       0.05, ptsD);
        ASSERT_EQ(pts.size(), ptsD.size());
        for (qsizetype i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(pts[i].x, ptsD[i].x(), 1e-4);
            EXPECT_NEAR(pts[i].y, ptsD[i].y(), 1e-4);
        }
    }
}

TEST(ArcBeziers, PieceCountsAndDirection)
{
    const Point2 centre(10, 20);
    const float r = 5.0f;
    struct Case {
        const char *name;
        float a0, a1;
        int pieces;
        float endAngle; // where the last piece ends
    };
    const Case cases[] = {
        {"half turn", 0.0f, kPi, 2, kPi},
        {"just over a quarter", 0.0f, kPi / 2 + 0.001f, 2, kPi / 2 + 0.001f},
        {"three half turns drawn as one turn", 0.0f, 3 * kPi, 4, 2 * kPi},
        {"clockwise quarter", kPi / 2, 0.0f, 1, 0.0f},
        {"tiny", 1.0f, 1.0f + 1e-6f, 0, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Point2> pts;
        EXPECT_EQ(appendArcBeziers(centre, r, c.a0, c.a1, pts), c.pieces);
        ASSERT_EQ(pts.size(), 4 * c.pieces);
        if (c.pieces == 0)
            continue;
        EXPECT_NEAR(pts.first().x, centre.x + r * std::cos(c.a0), 1e-5);
        EXPECT_NEAR(pts.first().y, centre.y + r * std::sin(c.a0), 1e-5);
        EXPECT_NEAR(pts.last().x, centre.x + r * std::cos(c.endAngle), 1e-4);
        EXPECT_NEAR(pts.last().y, centre.y + r * std::sin(c.endAngle), 1e-4);
        for (int p = 0; p < c.pieces; ++p) {
            SCOPED_TRACE(p);
            const Point2 *q = pts.constData() + 4 * p;
            if (p > 0) {
                EXPECT_EQ(q[0], q[-1]); // consecutive cubics repeat their shared point
            }
            QPointF arcCentre;
            double arcRadius = 0;
            EXPECT_TRUE(bezierIsCircularArc(q[0].toQPointF(), q[1].toQPointF(), q[2].toQPointF(), q[3].toQPointF(),
                                            &arcCentre, &arcRadius));
            EXPECT_NEAR(arcCentre.x(), centre.x, 1e-3);
            EXPECT_NEAR(arcCentre.y(), centre.y, 1e-3);
            EXPECT_NEAR(arcRadius, r, 1e-4);
        }
    }

    // Two equal pieces for just over a quarter turn.
    QList<Point2> pts;
    appendArcBeziers({0, 0}, 1.0f, 0.0f, kPi / 2 + 0.001f, pts);
    const float a1 = std::atan2(pts[3].y, pts[3].x);
    EXPECT_NEAR(a1, (kPi / 2 + 0.001f) / 2, 1e-6);

    // Clockwise from pi/2 to 0: starts at (0, r), ends at (r, 0) from the centre.
    pts.clear();
    appendArcBeziers(centre, r, kPi / 2, 0.0f, pts);
    EXPECT_NEAR(pts.first().x - centre.x, 0.0f, 1e-5);
    EXPECT_NEAR(pts.first().y - centre.y, r, 1e-5);
    EXPECT_NEAR(pts.last().x - centre.x, r, 1e-5);
    EXPECT_NEAR(pts.last().y - centre.y, 0.0f, 1e-5);

    // The count covers points that were there before.
    QList<Point2> withOld{Point2(0, 0), Point2(0, 0), Point2(0, 0)};
    EXPECT_EQ(appendArcBeziers(centre, r, 0.0f, kPi, withOld), 2); // 11 points
    EXPECT_EQ(withOld.size(), 11);
}

TEST(ArcBeziers, RadialErrorStaysWithinTheOutputTolerance)
{
    // Measured on the flattened circle: every point the output would cut, at the program's
    // 0.05 mm output tolerance. A quarter-turn cubic alone is 2.73e-4 × R off, 0.27 mm at 1 m.
    constexpr double kOutputTolerance = 0.05;
    struct Case {
        float radius;
        int pieces; // for one full turn
    };
    const Case cases[] = {{10.0f, 4}, {100.0f, 4}, {1000.0f, 8}, {5000.0f, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        const Point2 centre(c.radius / 3, -c.radius / 7); // off the origin, as imports place them
        QList<Point2> pts;
        ASSERT_EQ(appendArcBeziers(centre, c.radius, 0.3f, 0.3f + 2 * kPi, pts), c.pieces);
        double worst = 0;
        int flattened = 0;
        for (int p = 0; p + 3 < pts.size(); p += 4) {
            QList<QPointF> line;
            flattenBezierD(pts[p].toQPointF(), pts[p + 1].toQPointF(), pts[p + 2].toQPointF(),
                           pts[p + 3].toQPointF(), kOutputTolerance, line);
            flattened += int(line.size());
            for (const QPointF &q : line)
                worst = std::max(worst, std::fabs(std::hypot(q.x() - centre.x, q.y() - centre.y) - c.radius));
        }
        EXPECT_GT(flattened, 4 * c.pieces);
        EXPECT_LE(worst, kOutputTolerance);
    }
}

TEST(ArcBeziers, CircularArcRecognition)
{
    QList<Point2> quarter;
    appendArcPieceBezier({0, 0}, 100.0f, 0.0f, kPi / 2, quarter);
    ASSERT_EQ(quarter.size(), 4);
    // The standard handle length 4/3·tan(pi/8).
    EXPECT_NEAR(quarter[1].y, 100.0f * 0.5522847f, 1e-3);
    EXPECT_NEAR(quarter[1].x, 100.0f, 1e-4);

    struct Case {
        const char *name;
        Point2 endShift;
        bool circular;
    };
    const Case cases[] = {
        {"quarter circle", {0, 0}, true},
        {"end radii 0.02 apart", {0.0f, 0.02f}, true},
        {"end radii 0.03 apart", {0.0f, 0.03f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Point2 end = quarter[3] + c.endShift;
        const Point2 c2 = quarter[2] + c.endShift;
        QPointF centre(-1, -1);
        double radius = -1;
        EXPECT_EQ(bezierIsCircularArc(quarter[0].toQPointF(), quarter[1].toQPointF(), c2.toQPointF(),
                                      end.toQPointF(), &centre, &radius),
                  c.circular);
        if (c.circular) {
            EXPECT_NEAR(centre.x(), 0.0, 0.03);
            EXPECT_NEAR(centre.y(), 0.0, 0.03);
            EXPECT_NEAR(radius, 100.0, 0.03);
        }

        GeometryLogCapture log;
        Point2 centreF(-1, -1);
        float radiusF = -1;
        EXPECT_EQ(bezierIsCircularArcF(quarter[0], quarter[1], c2, end, &centreF, &radiusF), c.circular);
        if (c.circular) {
            EXPECT_NEAR(centreF.x, centre.x(), 1e-3);
            EXPECT_NEAR(radiusF, radius, 1e-3);
            // Centre and ends, then the five radii, each as numbers separated by blanks.
            ASSERT_EQ(log.lines().size(), 2);
            EXPECT_EQ(log.lines()[0].split(' ').size(), 6);
            EXPECT_EQ(log.lines()[1].split(' ').size(), 5);
            if (c.endShift == Point2(0, 0)) {
                // r0 r3 d25 d50 d75: the quarter points lie about 0.026 off the circle.
                const QStringList radii = log.lines()[1].split(' ');
                EXPECT_NEAR(radii[2].toDouble() - radii[0].toDouble(), 0.026, 0.003);
                EXPECT_NEAR(radii[4].toDouble() - radii[0].toDouble(), 0.026, 0.003);
                EXPECT_NEAR(radii[3].toDouble(), radii[0].toDouble(), 0.003);
            }
        }
    }

    // A strongly non-circular cubic (an S) is refused.
    QPointF centre;
    double radius = 0;
    EXPECT_FALSE(bezierIsCircularArc({0, 0}, {30, 40}, {70, -40}, {100, 0}, &centre, &radius));
    // Parallel end normals (a straight cubic) are refused.
    EXPECT_FALSE(bezierIsCircularArc({0, 0}, {1, 0}, {2, 0}, {3, 0}, &centre, &radius));
}

TEST(PointNearBezier, HitTest)
{
    const CubicBezier c{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const Point2 mid = c.pointAt(0.5f); // (5, 7.5)
    struct Case {
        const char *name;
        Point2 p;
        float tol;
        bool near;
    };
    const Case cases[] = {
        {"at the start, tolerance 0", c.start, 0.0f, true},
        {"on the curve", mid, 0.01f, true},
        {"0.2 above the top, tolerance 0.1", mid + Point2(0, 0.2f), 0.1f, false},
        {"0.2 above the top, tolerance 0.3", mid + Point2(0, 0.2f), 0.3f, true},
        {"inside the hull, far from the curve", {5, 2}, 0.5f, false},
        {"just outside the grown control rectangle", {-0.11f, 5}, 0.1f, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(pointNearBezier(k.p, c, k.tol), k.near);
    }
}

TEST(SegmentsGap, HorizontalAndVerticalGaps)
{
    struct Case {
        const char *name;
        Point2 a0, a1, b0, b1;
        bool ok;
        float gap;
    };
    const Case cases[] = {
        {"verticals at 5 and 2", {5, 0}, {5, 10}, {2, 3}, {2, 12}, true, 3.0f},
        {"verticals at 2 and 5", {2, 10}, {2, 0}, {5, 3}, {5, 12}, true, -3.0f},
        {"0.005 apart", {5, 0}, {5, 10}, {4.995f, 2}, {4.995f, 8}, true, 0.0f},
        {"no common height", {5, 0}, {5, 10}, {2, 11}, {2, 20}, false, 0.0f},
        // The slanted A is nearest to B at B's lower end: x of A at y = 2 is 6.
        {"slanted A", {5, 0}, {10, 10}, {1, 2}, {1, 4}, true, 5.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float gap = -99.0f;
        EXPECT_EQ(segmentsGapX(c.a0, c.a1, c.b0, c.b1, &gap), c.ok);
        if (c.ok) {
            EXPECT_NEAR(gap, c.gap, 1e-5);
        }
        // The vertical twin on the mirrored input.
        const auto flip = [](Point2 p) { return Point2(p.y, p.x); };
        float gapY = -99.0f;
        EXPECT_EQ(segmentsGapY(flip(c.a0), flip(c.a1), flip(c.b0), flip(c.b1), &gapY), c.ok);
        if (c.ok) {
            EXPECT_EQ(gapY, gap);
        }
    }
}
