// Rounding a corner: where the arc's vertices and segments go, which joints are smooth and
// which control points stay unset, and that undo gives back the lists exactly.

#include "document/undo/UndoFilletCorner.h"

#include "document/shapes/PathShape.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The event expected once for each apply, undo and redo.
constexpr int kGeometryChanged = 1012;
constexpr float kSmoothTol = 1e-4f;

// A circular arc as `segments` cubics, four points each, counter-clockwise from angle a0 to a1.
QList<Point2> arcCubics(Point2 centre, float radius, double a0, double a1, int segments)
{
    // Segment k fills indexes 4k to 4k + 3 with start, first control, second control and end. Two
    // segments give eight points, and 3 and 4 are the same place, the joint.
    QList<Point2> out;
    const double step = (a1 - a0) / segments;
    // The usual handle length for a cubic that follows a circle. For a quarter turn in two
    // segments with radius 3, step is 45 degrees and the handle is 4 * tan(11.25 degrees), about
    // 0.796.
    const double handle = 4.0 / 3.0 * std::tan(step / 4.0) * radius;
    auto at = [&](double a) {
        return Point2(centre.x + radius * static_cast<float>(std::cos(a)),
                      centre.y + radius * static_cast<float>(std::sin(a)));
    };
    // The direction of travel at angle a, scaled to the handle length. It is added at a segment's
    // start and subtracted at its end, which puts both handles at a joint on one straight line.
    auto tangent = [&](double a) {
        return Point2(static_cast<float>(-std::sin(a) * handle), static_cast<float>(std::cos(a) * handle));
    };
    for (int k = 0; k < segments; ++k) {
        const double s = a0 + k * step;
        const double e = s + step;
        out << at(s) << at(s) + tangent(s) << at(e) - tangent(e) << at(e);
    }
    return out;
}

std::vector<int> eventTypes(const std::vector<testsupport::RecordedEvent> &events)
{
    std::vector<int> out;
    for (const auto &e : events)
        out.push_back(e.first);
    return out;
}

// An unset control holds a marker pair in place of a position, so the exact comparison is
// intended.
bool isUnset(Point2 control)
{
    return control == Point2(PathVertex::kUnsetControlX, PathVertex::kUnsetControlY);
}

} // namespace

TEST(UndoFilletCorner, TwoSegmentArcGoesBeforeTheOutgoingLineWithASmoothJoint)
{
    constexpr double kPi = std::numbers::pi;
    constexpr float r = 3.0f;
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> path;
        int primIndex;
        Point2 centre;
        double a0, a1;
        int arcAt; // where the arc's first segment lands in the primitive list
    };
    // In the open path the corner (10, 0) gives an arc about (7, 3) from (7, 0) to (10, 3), placed
    // between segments 0 and 1. In the loop the incoming segment is the last one, so the outgoing
    // line is segment 0 and the arc goes in front of it, at index 0.
    Case cases[] = {
        {"inner corner of an open path", fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false), 0,
         {10 - r, r}, -kPi / 2, 0.0, 1},
        {"closing corner of a loop", fixtures::rect(0, 0, 20, 10), 3, {r, r}, kPi, 1.5 * kPi, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape &path = *c.path;
        const QList<PathVertex> vertsBefore = path.verts.items;
        const QList<PathPrimitive> primsBefore = path.prims.items;
        // Read before the command runs, because inserting vertices and segments shifts the
        // indexes.
        const int corner = path.prims.at(c.primIndex).p1;
        const QList<Point2> arc = arcCubics(c.centre, r, c.a0, c.a1, 2);
        testsupport::LaserEventRecorder recorder;

        UndoFilletCorner cmd(&path, c.primIndex, arc);
        EXPECT_EQ(cmd.name(), QStringLiteral("Radius corner"));
        EXPECT_EQ(eventTypes(recorder.take()), std::vector<int>{kGeometryChanged});
        // Two cubics need three vertices, and the corner vertex is reused as the first, so only
        // two are added.
        ASSERT_EQ(path.vertCount(), vertsBefore.size() + 2);
        ASSERT_EQ(path.primCount(), primsBefore.size() + 2);

        // The corner vertex is the arc's start; its two successors are the joint and the end.
        const PathVertex &start = path.verts.at(corner);
        const PathVertex &joint = path.verts.at(corner + 1);
        const PathVertex &end = path.verts.at(corner + 2);
        // c0 is the control towards the next vertex and c1 the one towards the previous. The outer
        // sides of the arc meet straight lines and stay unset; arc points 3 and 4 collapse into
        // the single joint vertex.
        EXPECT_EQ(start.pos(), arc.at(0));
        EXPECT_EQ(start.c0(), arc.at(1));
        EXPECT_TRUE(isUnset(start.c1()));
        EXPECT_EQ(joint.pos(), arc.at(3));
        EXPECT_EQ(joint.c1(), arc.at(2));
        EXPECT_EQ(joint.c0(), arc.at(5));
        EXPECT_EQ(end.pos(), arc.at(7));
        EXPECT_EQ(end.c1(), arc.at(6));
        EXPECT_TRUE(isUnset(end.c0()));
        EXPECT_EQ(start.sm, 0);
        EXPECT_EQ(joint.sm, 1);
        EXPECT_EQ(end.sm, 0);
        // The cross product over both lengths is the sine of the angle between the handles, so it
        // must be nearly zero. The positive dot product rules out handles that fold back on each
        // other, which would pass the first check too.
        const Point2 in = joint.pos() - joint.c1();
        const Point2 out = joint.c0() - joint.pos();
        EXPECT_LT(std::fabs(in.x * out.y - in.y * out.x), kSmoothTol * in.length() * out.length());
        EXPECT_GT(in.dot(out), 0.0f);

        EXPECT_EQ(path.prims.at(c.arcAt), (PathPrimitive{PathPrimitive::Cubic, corner, corner + 1}));
        EXPECT_EQ(path.prims.at(c.arcAt + 1), (PathPrimitive{PathPrimitive::Cubic, corner + 1, corner + 2}));
        // The outgoing line used to start at the corner; it now has to start at the arc's end
        // vertex.
        const int outgoing = c.arcAt + 2;
        EXPECT_TRUE(path.prims.at(outgoing).isLine());
        EXPECT_EQ(path.prims.at(outgoing).p0, corner + 2);
        // Every primitive still starts where the one before it ends.
        const int n = path.primCount();
        for (int i = 1; i < n; ++i)
            EXPECT_EQ(path.prims.at(i).p0, path.prims.at(i - 1).p1) << "primitive " << i;
        // Holds for the loop only; the open path ends on a different vertex from the one it starts
        // on.
        if (path.prims.at(n - 1).p1 == path.prims.at(0).p0) {
            EXPECT_TRUE(path.isClosed());
        }
        const QList<PathVertex> vertsAfter = path.verts.items;
        const QList<PathPrimitive> primsAfter = path.prims.items;

        cmd.undo();
        EXPECT_EQ(path.verts.items, vertsBefore);
        EXPECT_EQ(path.prims.items, primsBefore);
        cmd.redo();
        EXPECT_EQ(path.verts.items, vertsAfter);
        EXPECT_EQ(path.prims.items, primsAfter);
        // The first take emptied the recorder, so these are one event from undo and one from redo.
        EXPECT_EQ(eventTypes(recorder.take()), (std::vector<int>{kGeometryChanged, kGeometryChanged}));
    }
}
