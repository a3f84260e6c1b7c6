// The cylinder correction warp judged by numpy: for each set-up the script wraps a grid of
// points round the cylinder, intersects the rays from the mirror with the working plane and
// finds the tangent points of the rays that graze the cylinder, all in double precision from
// the geometry alone. mapPoint and the reachable range must agree.

#include "planning/CylinderWarp.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kTolerance = 1e-3; // mm

// Input: one set-up a line, "axis convex galvo field radius mirrorDistance cx cy".
// Output per set-up: "R before after" (arc lengths from the top to the tangent points on the
// low and on the high side), then "P x y mx my" for each grid point.
const char *kWarpScript = R"PY(
import sys
import numpy as np
for line in sys.stdin.read().splitlines():
    if not line.strip():
        continue
    axis, convex, galvo, field, R, dist, cx, cy = line.split()
    axis, convex, galvo = int(axis), int(convex), int(galvo)
    field, R, dist, cx, cy = map(float, (field, R, dist, cx, cy))
    c_along, c_across = (cx, cy) if axis == 0 else (cy, cx)
    mirror_u = field / 2.0 if galvo else 0.0
    mirror_v = R + dist

    # Tangent points from the mirror P (axis at the origin): on the polar line of P, at
    # distance R from the axis.
    P = np.array([mirror_u - c_along, mirror_v])
    d2 = P @ P
    perp = np.array([-P[1], P[0]])
    T = [R * R / d2 * P + s * R * np.sqrt(d2 - R * R) / d2 * perp for s in (1.0, -1.0)]
    angles = sorted(np.arctan2(t[0], t[1]) for t in T)
    print("R %.9f %.9f" % (-angles[0] * R, angles[1] * R))

    d_grid, q_grid = np.meshgrid(np.arange(-30.0, 30.01, 2.5), np.arange(-20.0, 20.01, 5.0))
    d = d_grid.ravel()
    q = q_grid.ravel()
    theta = d / R  # arc length d round a circle of radius R
    su = R * np.sin(theta)
    sv = R * np.cos(theta) if convex else 2.0 * R - R * np.cos(theta)
    # The ray from the mirror through the surface point meets v = R at parameter t.
    t = (mirror_v - R) / (mirror_v - sv)
    a = P[0] + t * (su - P[0])
    m_across = mirror_u - c_across
    b = m_across + t * (q - m_across)
    for di, qi, ai, bi in zip(d, q, a, b):
        pa, pq, ma, mq = c_along + di, c_across + qi, c_along + ai, c_across + bi
        x, y, mx, my = (pa, pq, ma, mq) if axis == 0 else (pq, pa, mq, ma)
        print("P %.6f %.6f %.9f %.9f" % (x, y, mx, my))
)PY";

struct WarpSetup
{
    uint32_t axis;
    bool convex;
    bool galvo;
    float field;
    float diameter;
    float mirrorDistance;
    float cx, cy; // centre of the design
};

} // namespace

TEST(CylinderWarpOracle, MappingAndReachAgreeWithNumpy)
{
    QList<WarpSetup> setups;
    for (uint32_t axis : {0u, 1u}) {
        for (bool convex : {true, false}) {
            setups.append({axis, convex, true, 110.0f, 50.0f, 100.0f, 55.0f, 55.0f});
            setups.append({axis, convex, true, 110.0f, 50.0f, 100.0f, 40.0f, 62.5f});
            setups.append({axis, convex, true, 300.0f, 80.0f, 150.0f, 190.0f, 120.0f});
            setups.append({axis, convex, false, 0.0f, 50.0f, 100.0f, 0.0f, 0.0f});
            setups.append({axis, convex, false, 0.0f, 50.0f, 100.0f, 30.0f, -20.0f});
            // A gantry design far from the mirror: the near tangent point lies past a quarter turn.
            setups.append({axis, convex, false, 0.0f, 60.0f, 120.0f, 150.0f, 100.0f});
        }
    }
    QByteArray input;
    for (const WarpSetup &s : std::as_const(setups)) {
        input += QByteArray::number(s.axis) + ' ' + QByteArray::number(int(s.convex)) + ' '
                 + QByteArray::number(int(s.galvo)) + ' ' + QByteArray::number(s.field) + ' '
                 + QByteArray::number(s.diameter / 2.0f) + ' ' + QByteArray::number(s.mirrorDistance) + ' '
                 + QByteArray::number(s.cx) + ' ' + QByteArray::number(s.cy) + '\n';
    }
    const testsupport::ToolResult r = testsupport::runPython(kWarpScript, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    int setupIndex = -1;
    int points = 0;
    std::unique_ptr<CylinderWarp> warp;
    for (const QByteArray &line : r.out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 3)
            continue;
        if (f[0] == "R") {
            ++setupIndex;
            ASSERT_LT(setupIndex, setups.size());
            const WarpSetup &s = setups.at(setupIndex);
            // A 2 mm square centred on the design centre gives computeRange its centre.
            QList<Shape *> design;
            auto square = fixtures::rect(s.cx - 1.0f, s.cy - 1.0f, 2.0f, 2.0f);
            design.append(square.get());
            warp = std::make_unique<CylinderWarp>(s.galvo, s.axis, s.diameter, s.convex, s.mirrorDistance, s.field);
            warp->computeRange(design);
            SCOPED_TRACE(testing::Message() << "set-up " << setupIndex);
            const float c = s.axis == 0 ? s.cx : s.cy;
            EXPECT_NEAR(warp->reachBefore, f[1].toDouble(), kTolerance);
            EXPECT_NEAR(warp->reachAfter, f[2].toDouble(), kTolerance);
            EXPECT_NEAR(warp->rangeMin, c - f[1].toDouble(), kTolerance);
            EXPECT_NEAR(warp->rangeMax, c + f[2].toDouble(), kTolerance);
            continue;
        }
        ASSERT_EQ(f.size(), 5);
        ASSERT_TRUE(warp);
        SCOPED_TRACE(testing::Message() << "set-up " << setupIndex << ": " << line.constData());
        const Point2 q = warp->mapPoint({f[1].toFloat(), f[2].toFloat()});
        EXPECT_NEAR(q.x, f[3].toDouble(), kTolerance);
        EXPECT_NEAR(q.y, f[4].toDouble(), kTolerance);
        ++points;
    }
    EXPECT_EQ(setupIndex + 1, setups.size());
    EXPECT_EQ(points, setups.size() * 25 * 9);
}
