// Taking a fillet out of a path: the arc's primitives and vertices go, also when the arc
// wraps past the end of the primitive list; parallel lines leave the path alone; undo gives
// the arc back exactly; the pooled copies the command keeps are given back when it goes.

#include "document/undo/UndoRemoveFillet.h"

#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoFilletCorner.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kGeometryChanged = 1012;
constexpr float kPosTol = 1e-4f;

std::vector<int> eventTypes(const std::vector<testsupport::RecordedEvent> &events)
{
    std::vector<int> out;
    for (const auto &e : events)
        out.push_back(e.first);
    return out;
}

// A two-segment arc (the shape of the fillet tool's output) from `from` to `to`, bulging
// towards `corner`.
QList<Point2> arcTowards(Point2 from, Point2 corner, Point2 to)
{
    const Point2 mid = (from + to) * 0.5f + (corner - (from + to) * 0.5f) * 0.4f;
    const Point2 dir = (to - from) * 0.25f;
    return {from, from + (corner - from) * 0.5f, mid - dir, mid, mid, mid + dir, to + (corner - to) * 0.5f, to};
}

// Where each primitive starts, in order, then where the last one ends.
QList<Point2> walk(const PathShape &path)
{
    QList<Point2> out;
    for (const PathPrimitive &p : path.prims.items)
        out.append(path.vertexPos(p.p0));
    if (!path.prims.isEmpty())
        out.append(path.vertexPos(path.prims.items.constLast().p1));
    return out;
}

bool nearlyEqual(const QList<Point2> &a, const QList<Point2> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if ((a.at(i) - b.at(i)).length() > kPosTol)
            return false;
    }
    return true;
}

} // namespace

TEST(UndoRemoveFillet, DropsTheArcAndRestoresTheCornerAndUndoBringsTheArcBack)
{
    struct Case
    {
        const char *name;
        QList<Point2> corners;
        bool closed;
        int cornerPrim;         // the fillet goes on the corner at this primitive's end
        int before, after;      // the lines on either side of the arc once it is there
        QList<Point2> expected; // the walk after removal
    };
    const Case cases[] = {
        {"inner corner of an open path", {{0, 0}, {10, 0}, {10, 10}, {0, 12}}, false, 0, 0, 3,
         {{0, 0}, {10, 0}, {10, 10}, {0, 12}}},
        // The arc stands at the front of the list: counting forward from the last line wraps.
        {"closing corner of a loop", {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true, 3, 5, 2,
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline(c.corners, c.closed);
        const int n = path->primCount();
        const Point2 corner = path->vertexPos(path->prims.at(c.cornerPrim).p1);
        const Point2 in = path->vertexPos(path->prims.at(c.cornerPrim).p0);
        const Point2 out = path->vertexPos(path->prims.at((c.cornerPrim + 1) % n).p1);
        const Point2 from = corner + (in - corner) * 0.2f;
        const Point2 to = corner + (out - corner) * 0.2f;
        UndoFilletCorner fillet(path.get(), c.cornerPrim, arcTowards(from, corner, to));
        ASSERT_TRUE(path->prims.at(c.before).isLine());
        ASSERT_TRUE(path->prims.at(c.after).isLine());
        const QList<PathVertex> vertsBefore = path->verts.items;
        const QList<PathPrimitive> primsBefore = path->prims.items;
        testsupport::LaserEventRecorder recorder;

        UndoRemoveFillet cmd(path.get(), c.before, c.after);
        EXPECT_EQ(cmd.name(), QStringLiteral("Remove Radiused Corner"));
        EXPECT_EQ(path->primCount(), n);
        EXPECT_EQ(path->vertCount(), c.corners.size());
        EXPECT_TRUE(path->hasOnlyLines());
        // The walk may start at another primitive of a loop; the loop's corners are the same.
        QList<Point2> got = walk(*path);
        if (c.closed) {
            for (int turn = 0; turn < n && !nearlyEqual(got, c.expected); ++turn) {
                got.removeLast();
                got.append(got.takeFirst());
                got.append(got.constFirst());
            }
        }
        EXPECT_TRUE(nearlyEqual(got, c.expected)) << testing::PrintToString(walk(*path));
        const QList<PathVertex> vertsAfter = path->verts.items;
        const QList<PathPrimitive> primsAfter = path->prims.items;

        cmd.undo();
        EXPECT_EQ(path->verts.items, vertsBefore);
        EXPECT_EQ(path->prims.items, primsBefore);
        cmd.redo();
        EXPECT_EQ(path->verts.items, vertsAfter);
        EXPECT_EQ(path->prims.items, primsAfter);
        EXPECT_EQ(eventTypes(recorder.take()), (std::vector<int>{kGeometryChanged, kGeometryChanged, kGeometryChanged}));
    }
}

TEST(UndoRemoveFillet, ParallelLinesLeaveThePathAndStillRecordAStep)
{
    // A U-turn: the lines either side of the arc never meet.
    PathShape path;
    PathVertex b = PathVertex::at({5, 0});
    b.setC0({8, 0});
    PathVertex c = PathVertex::at({5, 4});
    c.setC1({8, 4});
    path.verts.items = {PathVertex::at({0, 0}), b, c, PathVertex::at({0, 4})};
    path.prims.items = {{PathPrimitive::Line, 0, 1}, {PathPrimitive::Cubic, 1, 2}, {PathPrimitive::Line, 2, 3}};
    const QList<PathVertex> verts = path.verts.items;
    const QList<PathPrimitive> prims = path.prims.items;
    testsupport::LaserEventRecorder recorder;

    UndoRemoveFillet cmd(&path, 0, 2);
    EXPECT_EQ(path.verts.items, verts);
    EXPECT_EQ(path.prims.items, prims);
    cmd.undo();
    EXPECT_EQ(path.verts.items, verts);
    EXPECT_EQ(path.prims.items, prims);
    cmd.redo();
    EXPECT_EQ(path.verts.items, verts);
    EXPECT_EQ(path.prims.items, prims);
    EXPECT_EQ(eventTypes(recorder.take()), (std::vector<int>{kGeometryChanged, kGeometryChanged, kGeometryChanged}));
}

TEST(UndoRemoveFillet, DestroyedWhileAppliedGivesTheFilletedGeometryBackToThePool)
{
    LaserDocument doc;
    doc.setSharedGeometry(true);
    auto owned = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    PathShape *path = owned.get();
    {
        UndoFilletCorner fillet(path, 0, arcTowards({8, 0}, {10, 0}, {10, 2}));
    }
    doc.addShape(owned.release(), false);
    ASSERT_EQ(doc.vertexPool.size(), 1);
    ASSERT_EQ(doc.primPool.size(), 1);

    {
        UndoRemoveFillet cmd(path, 0, 3);
        ASSERT_EQ(path->primCount(), 2);
    }
    // Nothing uses the filleted lists any more: the command's copies were its last users.
    EXPECT_EQ(doc.vertexPool.size(), 0);
    EXPECT_EQ(doc.primPool.size(), 0);
}
