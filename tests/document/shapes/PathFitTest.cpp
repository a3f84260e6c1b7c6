// Curve fitting: curves to lines and merging collinear lines (LineFit), lines to arcs (fitArcs).

#include "core/geometry/CubicBezier.h"
#include "document/shapes/LineFit.h"
#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Prim = PathPrimitive;
constexpr float kDeg = 3.14159265f / 180.0f;

std::unique_ptr<PathShape> polyline(const std::vector<Point2> &pts, bool closed)
{
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(pts.size());
    for (const Point2 &p : pts)
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append({Prim::Line, i, i + 1});
    if (closed)
        path->prims.append({Prim::Line, n - 1, 0});
    return path;
}

// count + 1 points on a circle round (0, 0), stepDegrees apart from startDegrees.
std::vector<Point2> arcPoints(float radius, float startDegrees, float stepDegrees, int count)
{
    std::vector<Point2> pts;
    for (int i = 0; i <= count; ++i) {
        const float a = (startDegrees + stepDegrees * static_cast<float>(i)) * kDeg;
        pts.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return pts;
}

int cubicCount(const PathShape &path)
{
    int n = 0;
    for (const PathPrimitive &p : std::as_const(path.prims.items))
        n += p.isCubic() ? 1 : 0;
    return n;
}

bool continuousByIndex(const PathShape &path)
{
    for (int i = 1; i < path.primCount(); ++i) {
        if (path.prims.at(i).p0 != path.prims.at(i - 1).p1)
            return false;
    }
    return true;
}

// The largest distance of sampled curve points from the circle of the radius round (0, 0).
float worstRadialError(const PathShape &path, float radius)
{
    float worst = 0.0f;
    for (int i = 0; i < path.primCount(); ++i) {
        CubicBezier c;
        if (!path.bezierAt(i, c))
            continue;
        for (int k = 0; k <= 16; ++k)
            worst = std::fmax(worst, std::fabs(c.pointAt(static_cast<float>(k) / 16.0f).length() - radius));
    }
    return worst;
}

} // namespace

TEST(LineFitError, MeasuresTheChordDistance)
{
    EXPECT_EQ(lineFitError({{0, 0}, {5, 5}}), 0.0f);
    EXPECT_FLOAT_EQ(lineFitError({{0, 0}, {1, 0.5f}, {2, -0.25f}, {4, 0}}), 0.5f);
    EXPECT_FLOAT_EQ(lineFitError({{0, 0}, {-3, 4}, {4, 0}}), 5.0f); // beyond an end: to that end
    // A chord of zero length measures nothing.
    EXPECT_EQ(lineFitError({{1, 1}, {2, 2}, {1, 1}}), 0.0f);
}

TEST(ArcFitError, FitsCirclesAndRefusesTheRest)
{
    Point2 centre;
    float radius = 0;
    float deviation = 0;
    const std::vector<Point2> arc = arcPoints(10, 0, 10, 6);
    const float err = arcFitError(QList<Point2>(arc.begin(), arc.end()), centre, radius, deviation);
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    EXPECT_NEAR(radius, 10, 1e-3);
    EXPECT_EQ(err, deviation);
    EXPECT_NEAR(err, 10 * (1 - std::cos(5 * kDeg)), 1e-3); // the chord midpoints

    // Collinear points: parallel bisectors.
    EXPECT_EQ(arcFitError({{0, 0}, {1, 0}, {2, 0}}, centre, radius, deviation), kNoArcFit);
    EXPECT_EQ(radius, 0.0f);

    // A zig-zag turns both ways round any centre; centre and radius stay as they were.
    centre = {7, 7};
    radius = 3;
    const std::vector<Point2> c = arcPoints(10, 0, 10, 4);
    QList<Point2> zig(c.begin(), c.end());
    std::swap(zig[1], zig[2]);
    EXPECT_EQ(arcFitError(zig, centre, radius, deviation), kNoArcFit);
    EXPECT_EQ(deviation, kNoArcFit);
    EXPECT_EQ(centre, Point2(7, 7));
    EXPECT_EQ(radius, 3.0f);
}

TEST(LineFit, CurvesOnTheirChordBecomeLines)
{
    struct Case { const char *name; float offset; bool line; };
    const Case cases[] = {{"on the chord", 0.0f, true}, {"within", 0.05f, true}, {"beyond", 0.051f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        path.addCurve({0, 0}, {3, c.offset}, {7, -c.offset}, {10, 0});
        EXPECT_EQ(path.LineFit(0.05f), c.line);
        EXPECT_EQ(path.prims.at(0).isLine(), c.line);
    }
    // The path's own transform scales the distance.
    PathShape scaled;
    scaled.addCurve({0, 0}, {3, 0.04f}, {7, 0}, {10, 0});
    scaled.setTransform(Matrix2x3::fromScale(2));
    EXPECT_FALSE(scaled.LineFit(0.05f));
}

TEST(LineFit, MergesCollinearLines)
{
    struct Case { const char *name; std::vector<Point2> pts; bool closed; int prims; int verts; };
    const Case cases[] = {
        {"four collinear segments", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false, 1, 2},
        {"a corner after the second", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, false, 2, 3},
        {"split square: the last side stays in two",
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}, true, 5, 5},
        {"start in the middle of a side: merged across it",
         {{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}, true, 5, 5},
        {"two primitives are left alone", {{0, 0}, {1, 0}, {2, 0}}, false, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = polyline(c.pts, c.closed);
        const int before = path->primCount();
        EXPECT_EQ(path->LineFit(0.01f), c.prims != before);
        EXPECT_EQ(path->primCount(), c.prims);
        EXPECT_EQ(path->vertCount(), c.verts);
        EXPECT_EQ(path->isClosed(), c.closed);
        EXPECT_TRUE(continuousByIndex(*path));
    }

    // Across the start: the bottom side (0, 0) - (5, 0) - (10, 0) became one line.
    auto path = polyline({{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}, true);
    ASSERT_TRUE(path->LineFit(0.01f));
    EXPECT_EQ(path->vertexPos(path->prims.at(0).p0), Point2(0, 0));
    EXPECT_EQ(path->vertexPos(path->prims.at(0).p1), Point2(10, 0));
}

TEST(LineFit, StartVertexFollowsTheFit)
{
    // Collinear on both sides of the start vertex: it must stay a vertex and stay the start.
    auto path = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 4}}, false);
    path->StartV = 2;
    EXPECT_TRUE(path->LineFit(0.01f));
    EXPECT_EQ(path->primCount(), 3);
    ASSERT_GE(path->StartV, 0);
    EXPECT_EQ(path->vertexPos(path->StartV), Point2(2, 0));

    // A start vertex at a corner moves to its new number.
    auto corner = polyline({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}, false);
    corner->StartV = 5;
    EXPECT_TRUE(corner->LineFit(0.01f));
    EXPECT_EQ(corner->vertCount(), 3);
    EXPECT_EQ(corner->vertexPos(corner->StartV), Point2(2, 3));
}

TEST(LineFit, RunBackToItsOwnStartKeepsItsLines)
{
    // Out and back on one line, closed by index: the run has no chord.
    auto path = polyline({{0, 0}, {1, 0}, {2, 0}}, true);
    const QList<Prim> prims = path->prims.items;
    EXPECT_FALSE(path->LineFit(0.01f));
    EXPECT_EQ(path->prims.items, prims);
}

TEST(LineFit, VerticesOutOfWalkingOrderLoseNothing)
{
    // The merged run 0 -> 2 -> 4 spans vertex numbers that later primitives start from.
    PathShape path;
    for (Point2 p : {Point2(0, 0), Point2(2, 2), Point2(1, 0), Point2(2, 1), Point2(2, 0)})
        path.verts.append(PathVertex::at(p));
    path.prims.append({Prim::Line, 0, 2});
    path.prims.append({Prim::Line, 2, 4});
    path.prims.append({Prim::Line, 4, 3});
    path.prims.append({Prim::Line, 3, 1});
    ASSERT_TRUE(path.LineFit(0.01f));
    ASSERT_EQ(path.primCount(), 3);
    EXPECT_EQ(path.vertexPos(path.prims.at(0).p1), Point2(2, 0));
    EXPECT_EQ(path.vertexPos(path.prims.at(2).p0), Point2(2, 1));
    EXPECT_EQ(path.vertexPos(path.prims.at(2).p1), Point2(2, 2));
}

TEST(FitArcs, CircleCases)
{
    struct Case { const char *name; float radius; float step; int lines; float tol; int cubics; int prims; };
    const Case cases[] = {
        {"60 degrees in 8 lines", 10, 7.5f, 8, 0.05f, 1, 1},
        {"too tight a tolerance", 10, 7.5f, 8, 0.01f, 0, 8},
        {"120 degrees in 15 lines: 88 and 32 degrees", 10, 8, 15, 0.05f, 2, 2},
        {"radius above 5000 is as good as straight", 8000, 0.3f, 8, 0.05f, 0, 8},
        {"radius below 0.1 is noise", 0.09f, 7.5f, 8, 0.05f, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = polyline(arcPoints(c.radius, 0, c.step, c.lines), false);
        const Point2 first = path->vertexPos(0);
        const Point2 last = path->vertexPos(c.lines);
        EXPECT_EQ(path->fitArcs(c.tol), c.cubics > 0);
        EXPECT_EQ(cubicCount(*path), c.cubics);
        EXPECT_EQ(path->primCount(), c.prims);
        EXPECT_EQ(path->vertexPos(path->prims.at(0).p0), first);
        EXPECT_EQ(path->vertexPos(path->prims.items.constLast().p1), last);
        EXPECT_TRUE(continuousByIndex(*path));
        if (c.cubics > 0) {
            EXPECT_LT(worstRadialError(*path, c.radius), c.tol);
        }
    }
}

TEST(FitArcs, SplitsAtTheQuarterTurn)
{
    // The first arc takes eleven 8-degree lines; its end is where the second starts.
    auto path = polyline(arcPoints(10, 0, 8, 15), false);
    ASSERT_TRUE(path->fitArcs(0.05f));
    ASSERT_EQ(path->primCount(), 2);
    const Point2 joint = path->vertexPos(path->prims.at(0).p1);
    EXPECT_NEAR(std::atan2(joint.y, joint.x) / kDeg, 88.0f, 1e-3f);
}

TEST(FitArcs, ZigZagAndFewPrimitivesStayLines)
{
    std::vector<Point2> zig = arcPoints(10, 0, 10, 3);
    std::swap(zig[1], zig[2]);
    auto path = polyline(zig, false);
    EXPECT_FALSE(path->fitArcs(0.5f));
    EXPECT_EQ(path->primCount(), 3);

    auto two = polyline(arcPoints(10, 0, 5, 2), false);
    EXPECT_FALSE(two->fitArcs(0.05f));
}

TEST(FitArcs, DeviationOfExactlyTheToleranceIsAccepted)
{
    // A curve, then two lines on a circle: the only run is those two lines.
    const std::vector<Point2> pts = arcPoints(10, 0, 20, 2);
    const float deviation = [&] {
        Point2 c;
        float r = 0;
        float d = 0;
        return arcFitError(QList<Point2>(pts.begin(), pts.end()), c, r, d);
    }();
    auto make = [&] {
        auto path = std::make_unique<PathShape>();
        path->addCurve({-5, -5}, {-4, -6}, {6, -3}, pts[0]);
        path->addLine(pts[0], pts[1]);
        path->addLine(pts[1], pts[2]);
        return path;
    };
    auto exact = make();
    EXPECT_TRUE(exact->fitArcs(deviation));
    EXPECT_EQ(cubicCount(*exact), 2);
    auto below = make();
    EXPECT_FALSE(below->fitArcs(std::nextafter(deviation, 0.0f)));
}

TEST(FitArcs, ClosedCircleStaysClosedAndTrue)
{
    // 36 lines of 10 degrees, closed by index, starting in the middle of what becomes an arc.
    std::vector<Point2> pts = arcPoints(20, 0, 10, 35);
    auto path = polyline(pts, true);
    path->StartV = 4;
    ASSERT_TRUE(path->fitArcs(0.2f));
    EXPECT_TRUE(path->isClosed());
    EXPECT_EQ(cubicCount(*path), path->primCount());
    EXPECT_LT(worstRadialError(*path, 20), 0.2f);
    // The start point is still a vertex of the path, where the user put it.
    ASSERT_GE(path->StartV, 0);
    EXPECT_EQ(path->vertexPos(path->StartV), pts[4]);
    EXPECT_GT(path->vertexUseCount(path->StartV), 0);
}
