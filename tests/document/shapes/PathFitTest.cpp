// Curve fitting: curves to lines and merging collinear lines (LineFit), lines to arcs (fitArcs).

#include "core/geometry/CubicBezier.h"
#include "document/shapes/LineFit.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Prim = PathPrimitive;
constexpr float kDeg = 3.14159265f / 180.0f;

using fixtures::polyline;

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

namespace {

// One path of several polylines, each with vertices of its own, so that consecutive pieces
// meet only where a piece starts at the very point the one before ended.
std::unique_ptr<PathShape> pieces(const std::vector<std::vector<Point2>> &polylines)
{
    auto path = std::make_unique<PathShape>();
    for (const std::vector<Point2> &pts : polylines) {
        const int first = path->vertCount();
        for (const Point2 &p : pts)
            path->verts.append(PathVertex::at(p));
        for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i)
            path->prims.append({Prim::Line, first + i, first + i + 1});
    }
    return path;
}

// Appends a polygon closed by index, its edges in order from the one leaving vertex firstEdge.
void appendLoop(PathShape &path, const std::vector<Point2> &pts, int firstEdge)
{
    const int base = path.vertCount();
    const int n = static_cast<int>(pts.size());
    for (const Point2 &p : pts)
        path.verts.append(PathVertex::at(p));
    for (int k = 0; k < n; ++k) {
        const int from = (firstEdge + k) % n;
        path.prims.append({Prim::Line, base + from, base + (from + 1) % n});
    }
}

struct Stretch
{
    Point2 start;
    Point2 end;
};

// The path as runs of primitives that each start where the one before ended.
std::vector<Stretch> stretchesOf(const PathShape &path)
{
    std::vector<Stretch> runs;
    for (int i = 0; i < path.primCount(); ++i) {
        const Point2 s = path.vertexPos(path.prims.at(i).p0);
        const Point2 e = path.vertexPos(path.prims.at(i).p1);
        if (runs.empty() || runs.back().end != s)
            runs.push_back({s, e});
        else
            runs.back().end = e;
    }
    return runs;
}

// Start, start control, end control and end of every primitive; the ends twice for a line.
std::vector<Point2> curveGeometry(const PathShape &path)
{
    std::vector<Point2> out;
    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &p = path.prims.at(i);
        const PathVertex &s = path.verts.at(p.p0);
        const PathVertex &e = path.verts.at(p.p1);
        if (p.isCubic())
            out.insert(out.end(), {s.pos(), s.c0(), e.c1(), e.pos()});
        else
            out.insert(out.end(), {s.pos(), s.pos(), e.pos(), e.pos()});
    }
    return out;
}

float degreesOf(Point2 p)
{
    return std::atan2(p.y, p.x) / kDeg;
}

} // namespace

TEST(FitArcs, ArcsOnOneCircleWithAGapStaySeparate)
{
    // Two arcs of 30 degrees in 5-degree lines on the circle of radius 20 round (0, 0): had
    // they been fitted as one, the arc would cut through the gap between them.
    constexpr float kRadius = 20;
    constexpr float kEndSlackDegrees = 1e-3f;
    struct Case { float gapDegrees; float tol; };
    const Case cases[] = {{1, 0.05f}, {5, 0.05f}, {20, 0.05f}, {1, 0.5f}, {5, 0.5f}, {20, 0.5f}};
    for (const Case &c : cases) [&] {
        SCOPED_TRACE(testing::Message() << "gap " << c.gapDegrees << " degrees, tolerance " << c.tol);
        const float secondStart = 30 + c.gapDegrees;
        const std::vector<Point2> first = arcPoints(kRadius, 0, 5, 6);
        const std::vector<Point2> second = arcPoints(kRadius, secondStart, 5, 6);
        auto path = pieces({first, second});
        ASSERT_TRUE(path->fitArcs(c.tol));
        ASSERT_TRUE(path->hasValidIndices());
        EXPECT_EQ(cubicCount(*path), path->primCount());
        EXPECT_LT(worstRadialError(*path, kRadius), c.tol);

        const std::vector<Stretch> runs = stretchesOf(*path);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].start, first.front());
        EXPECT_EQ(runs[0].end, first.back());
        EXPECT_EQ(runs[1].start, second.front());
        EXPECT_EQ(runs[1].end, second.back());

        // Every primitive lies on one side of the gap.
        for (int i = 0; i < path->primCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "primitive " << i);
            const float a = degreesOf(path->vertexPos(path->prims.at(i).p0));
            const float b = degreesOf(path->vertexPos(path->prims.at(i).p1));
            const bool inFirst = a >= -kEndSlackDegrees && b <= 30 + kEndSlackDegrees;
            const bool inSecond = a >= secondStart - kEndSlackDegrees && b <= secondStart + 30 + kEndSlackDegrees;
            EXPECT_TRUE(inFirst || inSecond) << a << " to " << b << " degrees";
        }
    }();

    // Without a gap the second arc continues the first even from a vertex record of its own:
    // the fit is the one of the same points joined by index.
    const std::vector<Point2> whole = arcPoints(kRadius, 0, 5, 12);
    const std::vector<Point2> first(whole.begin(), whole.begin() + 7);
    const std::vector<Point2> second(whole.begin() + 6, whole.end());
    auto joined = pieces({first, second});
    auto connected = polyline(whole, false);
    ASSERT_TRUE(joined->fitArcs(0.05f));
    ASSERT_TRUE(connected->fitArcs(0.05f));
    EXPECT_EQ(cubicCount(*joined), joined->primCount());
    EXPECT_EQ(curveGeometry(*joined), curveGeometry(*connected));
}

TEST(FitArcs, ClosedLoopsOnOneCircleStaySeparate)
{
    // Two outlines in one closed path, each an arc of radius 20 closed by its chord. The second
    // ends at -5 degrees, just short of where the first begins; stepping back from the first
    // primitive must not carry the first arc over into the second outline.
    constexpr float kRadius = 20;
    const std::vector<Point2> arcA = arcPoints(kRadius, 0, 5, 12);    // 0 to 60 degrees
    const std::vector<Point2> arcB = arcPoints(kRadius, -60, 5, 11);  // -60 to -5 degrees
    PathShape path;
    appendLoop(path, arcA, 0);
    appendLoop(path, arcB, static_cast<int>(arcB.size()) - 1); // the chord first: it ends on the arc
    // The first chord as a straight cubic: a run that stops at a curve rather than at a line off
    // the circle still fits, which is when the fit steps back across the start of the path.
    const int chord = static_cast<int>(arcA.size()) - 1;
    path.prims[chord].T = Prim::Cubic;
    path.verts[chord].setC0(arcA.back() + (arcA.front() - arcA.back()) / 3.0f);
    path.verts[0].setC1(arcA.front() + (arcA.back() - arcA.front()) / 3.0f);
    ASSERT_TRUE(path.isClosed());
    for (float tol : {0.05f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "tolerance " << tol);
        PathShape fitted;
        fitted.verts.items = path.verts.items;
        fitted.prims.items = path.prims.items;
        ASSERT_TRUE(fitted.fitArcs(tol));
        ASSERT_TRUE(fitted.hasValidIndices());
        // Each outline still ends where it starts.
        const std::vector<Stretch> runs = stretchesOf(fitted);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].start, arcA.front());
        EXPECT_EQ(runs[0].end, arcA.front());
        EXPECT_EQ(runs[1].start, arcB.back());
        EXPECT_EQ(runs[1].end, arcB.back());
        // No primitive joins a point of one outline to a point of the other.
        for (int i = 0; i < fitted.primCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "primitive " << i);
            const float a = degreesOf(fitted.vertexPos(fitted.prims.at(i).p0));
            const float b = degreesOf(fitted.vertexPos(fitted.prims.at(i).p1));
            EXPECT_EQ(a >= -1e-3f, b >= -1e-3f) << a << " to " << b << " degrees";
        }
    }
}

TEST(LineFit, CollinearPiecesWithAGapStaySeparate)
{
    // Two runs of collinear lines on one straight line, the second starting a gap beyond the
    // end of the first; also along a diagonal, where the positions are not exact.
    struct Case { const char *name; Point2 dir; float gap; float tol; };
    const Case cases[] = {
        {"small gap, tight", {1, 0}, 0.01f, 0.01f},
        {"small gap, coarse", {1, 0}, 0.01f, 0.5f},
        {"wide gap, tight", {1, 0}, 3.0f, 0.01f},
        {"wide gap, coarse", {1, 0}, 3.0f, 0.5f},
        {"diagonal, small gap", Point2(3, 4) * 0.2f, 0.05f, 0.01f},
        {"diagonal, wide gap", Point2(3, 4) * 0.2f, 2.0f, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto along = [&](float t) { return Point2(1, 2) + c.dir * t; };
        const std::vector<Point2> first = {along(0), along(1), along(2), along(3)};
        const float s = 3 + c.gap;
        const std::vector<Point2> second = {along(s), along(s + 1), along(s + 2)};
        auto path = pieces({first, second});
        ASSERT_TRUE(path->LineFit(c.tol));
        ASSERT_TRUE(path->hasValidIndices());
        ASSERT_EQ(path->primCount(), 2);
        EXPECT_EQ(path->vertCount(), 4);
        const std::vector<Stretch> runs = stretchesOf(*path);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].start, first.front());
        EXPECT_EQ(runs[0].end, first.back());
        EXPECT_EQ(runs[1].start, second.front());
        EXPECT_EQ(runs[1].end, second.back());
    }

    // Without a gap the second piece continues the first even from a vertex record of its own.
    auto joined = pieces({{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 0}, {4, 0}}});
    ASSERT_TRUE(joined->LineFit(0.01f));
    EXPECT_EQ(curveGeometry(*joined), (std::vector<Point2>{{0, 0}, {0, 0}, {4, 0}, {4, 0}}));
}

TEST(LineFit, ClosedOutlinesOnOneLineStaySeparate)
{
    // Two squares in one closed path; the second ends on the line the first begins on, a unit
    // short of it. Stepping back from the first primitive must stay in the first square.
    PathShape path;
    appendLoop(path, {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 0);
    appendLoop(path, {{-1, 0}, {-1, -1}, {-1, -2}, {-3, -2}, {-3, 0}}, 0);
    ASSERT_TRUE(path.isClosed());
    for (float tol : {0.01f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "tolerance " << tol);
        PathShape fitted;
        fitted.verts.items = path.verts.items;
        fitted.prims.items = path.prims.items;
        ASSERT_TRUE(fitted.LineFit(tol));
        ASSERT_TRUE(fitted.hasValidIndices());
        EXPECT_TRUE(fitted.isClosed());
        EXPECT_EQ(fitted.primCount(), 8); // the split side of each square merged
        const std::vector<Stretch> runs = stretchesOf(fitted);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].start, Point2(0, 0));
        EXPECT_EQ(runs[0].end, Point2(0, 0));
        EXPECT_EQ(runs[1].start, Point2(-1, 0));
        EXPECT_EQ(runs[1].end, Point2(-1, 0));
        for (int i = 0; i < fitted.primCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "primitive " << i);
            const Point2 a = fitted.vertexPos(fitted.prims.at(i).p0);
            const Point2 b = fitted.vertexPos(fitted.prims.at(i).p1);
            EXPECT_EQ(a.x >= 0, b.x >= 0) << a.x << ", " << a.y << " to " << b.x << ", " << b.y;
        }
    }
}
