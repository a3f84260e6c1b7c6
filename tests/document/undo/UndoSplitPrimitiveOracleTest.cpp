// The two curves a split leaves, judged by numpy: an independent Bernstein evaluation of
// each half against the original curve at the matching parameters.

#include "document/shapes/PathShape.h"
#include "document/undo/UndoSplitPrimitive.h"
#include "support/Oracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads t and three sets of four control points from stdin and prints one number, the largest
// distance found over 201 samples of each half. With t = 0.13, the sample s = 0.5 compares the
// left half with the original at 0.065 and the right half at 0.565.
const char *const kOracle = R"PY(
import json, sys
import numpy as np

def bernstein(ctrl, t):
    c = np.asarray(ctrl, dtype=np.float64)
    t = np.asarray(t, dtype=np.float64)[:, None]
    u = 1.0 - t
    return u**3 * c[0] + 3 * u**2 * t * c[1] + 3 * u * t**2 * c[2] + t**3 * c[3]

q = json.load(sys.stdin)
s = np.linspace(0.0, 1.0, 201)
t = q["t"]
left = bernstein(q["left"], s)
right = bernstein(q["right"], s)
orig_left = bernstein(q["original"], t * s)
orig_right = bernstein(q["original"], t + (1.0 - t) * s)
err = max(np.max(np.linalg.norm(left - orig_left, axis=1)),
          np.max(np.linalg.norm(right - orig_right, axis=1)))
print(repr(float(err)))
)PY";

constexpr double kTraceTol = 1e-5;
// The joint's two control points lie on one line through it.
constexpr float kSmoothTol = 1e-4f;

// The order matters: bernstein() weights the points as start, first control, second control, end.
QJsonArray pointsJson(std::initializer_list<Point2> pts)
{
    QJsonArray a;
    for (Point2 p : pts)
        a.append(QJsonArray{p.x, p.y});
    return a;
}

} // namespace

TEST(UndoSplitPrimitiveOracle, HalvesTraceTheOriginalCurveAndJoinSmoothly)
{
    struct Case { const char *name; Point2 p0, c0, c1, p1; float t; };
    const Case cases[] = {
        {"symmetric arch at the middle", {0, 0}, {0, 5}, {10, 5}, {10, 0}, 0.5f},
        {"s-curve near its start", {-3, 2}, {8, 9}, {-6, -4}, {7, 1}, 0.13f},
        {"loop near its end", {0, 0}, {12, 8}, {-4, 8}, {8, 0}, 0.87f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        PathVertex a = PathVertex::at(c.p0);
        // A cubic takes its first control point from the start vertex's c0 and its second from the
        // end vertex's c1.
        a.setC0(c.c0);
        PathVertex b = PathVertex::at(c.p1);
        b.setC1(c.c1);
        path.verts.append(a);
        path.verts.append(b);
        path.prims.append({PathPrimitive::Cubic, 0, 1});
        UndoSplitPrimitive cmd(&path, 0, c.t);
        ASSERT_EQ(path.primCount(), 2);
        // The new vertex goes in at index 1, so the old end vertex moves from 1 to 2 and the
        // second half runs from 1 to 2.
        ASSERT_EQ(path.prims.at(0), (PathPrimitive{PathPrimitive::Cubic, 0, 1}));
        ASSERT_EQ(path.prims.at(1), (PathPrimitive{PathPrimitive::Cubic, 1, 2}));
        const PathVertex &s = path.verts.at(0);
        const PathVertex &m = path.verts.at(1);
        const PathVertex &e = path.verts.at(2);

        const QJsonObject query{
            {"t", c.t},
            {"original", pointsJson({c.p0, c.c0, c.c1, c.p1})},
            {"left", pointsJson({s.pos(), s.c0(), m.c1(), m.pos()})},
            {"right", pointsJson({m.pos(), m.c0(), e.c1(), e.pos()})},
        };
        const testsupport::ToolResult r =
            testsupport::runPython(kOracle, QJsonDocument(query).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        bool ok = false;
        // Converts the whole output, so the script may print nothing besides the number.
        const double err = r.out.trimmed().toDouble(&ok);
        ASSERT_TRUE(ok) << r.out.toStdString();
        EXPECT_LT(err, kTraceTol);

        EXPECT_EQ(m.sm, 1);
        const Point2 in = m.pos() - m.c1();
        const Point2 out = m.c0() - m.pos();
        const float cross = in.x * out.y - in.y * out.x;
        // Dividing the cross product by both lengths would give the sine of the angle between the
        // handles, so the limit does not depend on their size. As the comparison is strict, a
        // handle of zero length fails too.
        EXPECT_LT(std::fabs(cross), kSmoothTol * in.length() * out.length());
        EXPECT_GT(in.x * out.x + in.y * out.y, 0.0f); // same direction, not a cusp

        cmd.undo();
        // The split changes the end vertices' handles as well, so undo has to restore both
        // vertices in full and not just remove the middle one.
        EXPECT_EQ(path.verts.items, (QList<PathVertex>{a, b}));
        EXPECT_EQ(path.prims.items, (QList<PathPrimitive>{{PathPrimitive::Cubic, 0, 1}}));
    }
}
