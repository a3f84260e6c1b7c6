// Where the corner goes back when a fillet is removed from a path deep in transformed groups,
// judged by numpy: the two lines mapped to document space and intersected in float64.

#include "document/undo/UndoRemoveFillet.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

const char *const kOracle = R"PY(
import json, sys
import numpy as np

q = json.load(sys.stdin)
def matrix(m):
    m11, m12, m21, m22, dx, dy = m
    return np.array([[m11, m12, 0.0], [m21, m22, 0.0], [dx, dy, 1.0]], dtype=np.float64)
w = np.identity(3)
for m in q["chain"]:  # the path's own transform first, then each enclosing group
    w = w @ matrix(m)
a, b, c, d = (np.array([p[0], p[1], 1.0], dtype=np.float64) @ w for p in q["lines"])
t, u = np.linalg.solve(np.column_stack([b[:2] - a[:2], c[:2] - d[:2]]), c[:2] - a[:2])
x = a[:2] + t * (b[:2] - a[:2])
print(repr(float(x[0])), repr(float(x[1])))
)PY";

// Float vertices under a scale of a few units, compared in document space.
constexpr double kCornerTol = 2e-4;

// The offset is set last, so it is neither rotated nor scaled. Shear multiplies y and adds to x:
// with 0.4 and no rotation, (0, 10) is shifted by 4 in x.
Matrix2x3 rotatedScaled(float degrees, float sx, float sy, float shear, Point2 offset)
{
    Matrix2x3 r;
    r.fromRotation(degrees * std::numbers::pi_v<float> / 180.0f);
    const Matrix2x3 s(sx, 0.0f, shear, sy, 0.0f, 0.0f);
    Matrix2x3 m;
    Matrix2x3::multiply(s, &m, r);
    m.setTranslation(offset);
    return m;
}

// The order has to match the unpacking in the script's matrix().
QJsonArray matrixJson(const Matrix2x3 &m)
{
    return QJsonArray{m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
}

} // namespace

TEST(UndoRemoveFilletOracle, CornerLandsWhereTheLinesMeetInDocumentSpace)
{
    struct Case
    {
        const char *name;
        Matrix2x3 pathTransform;
        Matrix2x3 inner;
        Matrix2x3 outer;
    };
    const Case cases[] = {
        {"group rotated 30 degrees and scaled 2.5", Matrix2x3::fromTranslation({4, -3}), Matrix2x3(),
         rotatedScaled(30, 2.5f, 2.5f, 0, {100, 50})},
        {"sheared group inside a rotated one", rotatedScaled(-15, 1, 1, 0, {0, 2}),
         rotatedScaled(0, 3.0f, 0.7f, 0.4f, {-8, 1}), rotatedScaled(-50, 0.4f, 0.4f, 0, {20, 20})},
    };
    const QList<Point2> lineEnds{{1, 2}, {6, 3}, {9, 7}, {11, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto outer = std::make_unique<GroupShape>();
        auto *inner = new GroupShape;
        auto *path = new PathShape;
        outer->setTransform(c.outer);
        inner->setTransform(c.inner);
        path->setTransform(c.pathTransform);
        PathVertex b = PathVertex::at(lineEnds.at(1));
        b.setC0({7, 3.5f});
        PathVertex mid = PathVertex::at({8.4f, 4.6f});
        mid.setC1({8, 4});
        mid.setC0({8.8f, 5.2f});
        // Not zero, so the last check, which expects 0 at the corner, would notice this value
        // being carried over.
        mid.sm = 1;
        PathVertex cEnd = PathVertex::at(lineEnds.at(2));
        cEnd.setC1({9, 6});
        path->verts.items = {PathVertex::at(lineEnds.at(0)), b, mid, cEnd, PathVertex::at(lineEnds.at(3))};
        path->prims.items = {{PathPrimitive::Line, 0, 1}, {PathPrimitive::Cubic, 1, 2},
                             {PathPrimitive::Cubic, 2, 3}, {PathPrimitive::Line, 3, 4}};
        inner->addChild(path, false);
        outer->addChild(inner, false);

        // 0 and 3 are the lines on either side of the arc, not the cubics to remove. Of five
        // vertices three remain: the two outer ends and the corner.
        UndoRemoveFillet cmd(path, 0, 3);
        ASSERT_EQ(path->primCount(), 2);
        ASSERT_EQ(path->vertCount(), 3);
        EXPECT_TRUE(path->hasOnlyLines());
        // The lines must share one vertex by index, not own two at the same place.
        const int corner = path->prims.at(0).p1;
        EXPECT_EQ(path->prims.at(1).p0, corner);
        EXPECT_EQ(path->vertexPos(path->prims.at(0).p0), lineEnds.at(0));
        EXPECT_EQ(path->vertexPos(path->prims.at(1).p1), lineEnds.at(3));

        QJsonArray lines;
        for (Point2 p : lineEnds)
            lines.append(QJsonArray{p.x, p.y});
        // Innermost transform first, because the script multiplies the matrices in list order.
        const QJsonObject query{
            {"chain", QJsonArray{matrixJson(c.pathTransform), matrixJson(c.inner), matrixJson(c.outer)}},
            {"lines", lines},
        };
        const testsupport::ToolResult r =
            testsupport::runPython(kOracle, QJsonDocument(query).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QList<QByteArray> parts = r.out.trimmed().split(' ');
        ASSERT_EQ(parts.size(), 2) << r.out.toStdString();
        // The corner is stored in the path's own space, so it is mapped through both groups before
        // being compared with the script's answer.
        const Point2 world = path->worldTransform().map(path->vertexPos(corner));
        EXPECT_NEAR(world.x, parts.at(0).toDouble(), kCornerTol);
        EXPECT_NEAR(world.y, parts.at(1).toDouble(), kCornerTol);
        EXPECT_EQ(path->verts.at(corner).sm, 0);
    }
}
