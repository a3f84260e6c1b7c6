/*
 * Builds small paths with known vertex and primitive lists, runs one path command on each and
 * compares the resulting lists, start vertex and events with values worked out by hand. The
 * commands act in their constructors, so building one is already the edit. Most cases first go
 * through a shared round trip of apply, undo and redo that leaves the path as it was, and then
 * build a second command to look at the applied state. The merging tests push onto a stack
 * instead, and the last test counts what pooled lists remain once path and command have let go.
 */
#include "core/geometry/Matrix2x3.h"
#include "document/SharedListPool.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoAddLinePoint.h"
#include "document/undo/UndoBreakPath.h"
#include "document/undo/UndoClosePath.h"
#include "document/undo/UndoDeletePrim.h"
#include "document/undo/UndoDeleteVertex.h"
#include "document/undo/UndoEditPrims.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoReversePath.h"
#include "document/undo/UndoSplitPrimitive.h"
#include "document/undo/UndoStack.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Prim = PathPrimitive;
using Prims = QList<PathPrimitive>;
using Points = std::vector<Point2>;

constexpr int kSelectionGeometry = 1006;
constexpr int kGeometry = 1012;
// An exact list: one geometry event and nothing else, so a command that reports twice fails.
const std::vector<int> kGeometryOnly{kGeometry};
const std::vector<int> kNoEvents{};

// Both lists and the start vertex, compared bit for bit.
struct PathState
{
    QList<PathVertex> verts;
    Prims prims;
    int32_t startV;
    bool operator==(const PathState &) const = default;
};

PathState stateOf(const PathShape &p)
{
    return {p.verts.items, p.prims.items, p.StartV};
}

// Picked up by GoogleTest through argument lookup; a failing state shows as its type, ends and
// start vertex.
void PrintTo(const PathState &s, std::ostream *os)
{
    *os << s.verts.size() << " vertices, prims";
    for (const Prim &p : s.prims)
        *os << " " << p.T << ":" << p.p0 << "-" << p.p1;
    *os << ", start " << s.startV;
}

// Keeps the event numbers in order and drops the rest. Taking them also empties the recorder, so a
// later call sees only newer events.
std::vector<int> numbers(testsupport::LaserEventRecorder &events)
{
    std::vector<int> out;
    for (const auto &e : events.take())
        out.push_back(e.first);
    return out;
}

Points positionsOf(const PathShape &p)
{
    Points out;
    for (const PathVertex &v : p.verts.items)
        out.push_back(v.pos());
    return out;
}

// The path from the vertices and the primitives as given, for shapes the builders do not make.
std::unique_ptr<PathShape> pathOf(const Points &points, const Prims &prims)
{
    // No index is checked here, so a case can list primitives in any order, branch, or leave
    // vertices unused.
    auto p = std::make_unique<PathShape>();
    for (Point2 pt : points)
        p->verts.append(PathVertex::at(pt));
    for (const Prim &pr : prims)
        p->prims.append(pr);
    return p;
}

// The command applied, then undone and redone: undo gives back the lists as they were, redo
// the lists after the apply, and each sends `events`.
template <typename Make>
void expectUndoRedoRoundTrip(PathShape &path, Make make, const std::vector<int> &applyEvents)
{
    // Must exist before make() runs, since the command sends its events while it is being
    // constructed.
    testsupport::LaserEventRecorder events;
    const PathState before = stateOf(path);
    // Kept in a local owner, so the command is gone when the helper returns; the path has to stay
    // intact without it.
    std::unique_ptr<UndoNode> cmd = make();
    EXPECT_EQ(numbers(events), applyEvents);
    const PathState after = stateOf(path);
    EXPECT_TRUE(path.hasValidIndices());
    cmd->undo();
    EXPECT_EQ(stateOf(path), before);
    cmd->redo();
    EXPECT_EQ(stateOf(path), after);
    // A second undo shows that redo leaves the command able to go back again. It also hands the
    // caller the original path, on which the tests build their next command.
    cmd->undo();
    EXPECT_EQ(stateOf(path), before);
}

} // namespace

TEST(UndoAddLinePoint, AppendsVertexAndSegmentFromTheLastVertex)
{
    for (int32_t kind : {Prim::Line, Prim::Cubic}) {
        SCOPED_TRACE(kind);
        auto path = fixtures::polyline({{0, 0}, {4, 0}, {4, 4}}, false);
        testsupport::LaserEventRecorder events;
        PathVertex v = PathVertex::at({9, 7});
        // An incoming control point on the new vertex, to show that the vertex is stored whole and
        // not just its position.
        v.setC1({8, 8});
        auto cmd = std::make_unique<UndoAddLinePoint>(path.get(), v, kind);
        EXPECT_EQ(cmd->name(), "Add line");
        ASSERT_EQ(path->vertCount(), 4);
        EXPECT_EQ(path->verts.at(3), v);
        // The old chain ended at vertex 2, so the new segment runs from 2 to the appended vertex
        // 3.
        EXPECT_EQ(path->prims.items.constLast(), (Prim{kind, 2, 3}));
        // The box ended at x = 4 before; a value of 9 shows that the bounds follow the edit.
        EXPECT_EQ(path->bounds().right(), 9.0f);
        EXPECT_EQ(numbers(events), kGeometryOnly);
    }
    auto path = fixtures::polyline({{0, 0}, {4, 0}, {4, 4}}, false);
    expectUndoRedoRoundTrip(*path, [&] {
        return std::make_unique<UndoAddLinePoint>(path.get(), PathVertex::at({1, 9}), Prim::Line);
    }, kGeometryOnly);
}

TEST(UndoSplitPrimitive, InsertsTheVertexAndRenumbers)
{
    // Gives vertex 0 both control points and a flag, so that a new vertex made from a bare
    // position would differ from the expected copy.
    PathVertex styled = PathVertex::at({0, 0});
    styled.setC0({3, 4});
    styled.setC1({-5, 6});
    styled.sm = 1;
    struct Case
    {
        const char *name;
        bool closed;
        int32_t prim;
        // Index of the new vertex after the split: the place of the segment's end vertex, which
        // moves up by one along with all behind it. Splitting 1-2 puts the new vertex at 2 and
        // turns the old 2 into 3.
        int32_t newIndex;
        Point2 at;
        Prims prims;
    };
    const Case cases[] = {
        {"line at 0.5 of an open chain", false, 0, 1, {5, 0}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"middle line", false, 1, 2, {10, 5}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        // The closing segment ends at vertex 0, so the new vertex becomes vertex 0.
        {"closing segment of a loop", true, 3, 0, {0, 5}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 0}, {0, 0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, c.closed);
        path->verts[0] = styled;
        path->verts[1].setC0({11, 1});
        // Read before the split, because afterwards the index may name another vertex: in the loop
        // case old vertex 3 becomes 4.
        const int32_t startIndex = path->prims.at(c.prim).p0;
        const PathVertex start = path->verts.at(startIndex);
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoSplitPrimitive>(path.get(), c.prim, 0.5f); },
                                kGeometryOnly);
        // The round trip ended undone, so this splits the original path once, not a path already
        // split.
        UndoSplitPrimitive cmd(path.get(), c.prim, 0.5f);
        EXPECT_EQ(path->prims.items, c.prims);
        // Copied from the start vertex with only the position replaced, so the comparison covers
        // the controls and the flag too.
        PathVertex expected = start;
        expected.setPos(c.at);
        EXPECT_EQ(path->verts.at(c.newIndex), expected); // the start vertex's controls and flag
        EXPECT_EQ(path->isClosed(), c.closed);
    }
}

TEST(UndoDeleteVertex, JoinsOrDropsSegmentsAndLeavesBranchVerticesAlone)
{
    struct Case
    {
        const char *name;
        Points points;
        Prims prims;
        int32_t vertex;
        Prims after; // empty: nothing changes
    };
    const Points four{{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    // The join is a curve only when both sides were curves: curve and line around vertex 2 give a
    // line. Indices above the deleted vertex drop by one, so in the first case 0-2 becomes 0-1 and
    // 2-3 becomes 1-2. In the loop, 3-0 and 0-1 join to 3-1, which is renumbered 2-0.
    const Case cases[] = {
        {"between two curves", four, {{1, 0, 1}, {1, 1, 2}, {0, 2, 3}}, 1, {{1, 0, 1}, {0, 1, 2}}},
        {"between a curve and a line", four, {{1, 0, 1}, {1, 1, 2}, {0, 2, 3}}, 2, {{1, 0, 1}, {0, 1, 2}}},
        {"open end", four, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, 3, {{0, 0, 1}, {0, 1, 2}}},
        {"first vertex of a loop", four, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}}, 0,
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}}},
        // Three primitives meet at vertex 1: removing it would leave one on a neighbour.
        {"branch vertex", four, {{0, 0, 1}, {0, 1, 2}, {0, 3, 1}}, 1, {}},
        {"vertex that ends two primitives", four, {{0, 0, 1}, {0, 2, 1}, {0, 1, 3}}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = pathOf(c.points, c.prims);
        path->StartV = 2;
        // An empty expected list stands for a refused deletion, in which case the lists stay as
        // given and no event is sent.
        const bool changes = !c.after.isEmpty();
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoDeleteVertex>(path.get(), c.vertex, 2); },
                                changes ? kGeometryOnly : kNoEvents);
        // Also built for the refused cases, where the command must exist without having touched
        // the path.
        UndoDeleteVertex cmd(path.get(), c.vertex, 2);
        EXPECT_EQ(path->prims.items, changes ? c.after : c.prims);
        EXPECT_EQ(path->vertCount(), changes ? 3 : 4);
    }
}

TEST(UndoDeletePrim, OpensLoopsAndCutsChains)
{
    const Points five{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case
    {
        const char *name;
        Points points;
        bool closed;
        int32_t prim;
        Points afterPoints;
        Prims afterPrims;
        std::vector<int> events;
    };
    // Dropping an end segment of a chain also drops the vertex left alone there, and those two
    // cases expect the selection event ahead of the geometry event. The other cases keep all their
    // vertices. Opening a loop rotates the list to begin after the gap: without segment 1-2 the
    // order is old 2, 3, 0, 1.
    const Case cases[] = {
        {"chain's first segment", five, false, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, {kSelectionGeometry, kGeometry}},
        {"chain's last segment", five, false, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, {kSelectionGeometry, kGeometry}},
        // Two runs, the later one listed first; no vertex goes.
        {"chain's middle segment", five, false, 1, five, {{0, 2, 3}, {0, 3, 4}, {0, 0, 1}}, kGeometryOnly},
        // A plain chain from the vertex after the gap.
        {"loop's middle segment", square, true, 1, {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, kGeometryOnly},
        {"loop's first segment", square, true, 0, {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, kGeometryOnly},
        {"loop's closing segment", square, true, 3, square, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, kGeometryOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline(c.points, c.closed);
        // Set to a real vertex and passed to the command as well, so the round trip can show it
        // coming back.
        path->StartV = 2;
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoDeletePrim>(path.get(), c.prim, 2); },
                                c.events);
        UndoDeletePrim cmd(path.get(), c.prim, 2);
        EXPECT_EQ(positionsOf(*path), c.afterPoints);
        EXPECT_EQ(path->prims.items, c.afterPrims);
        // Each of these deletions clears the start vertex, whether or not the vertex it named is
        // still there.
        EXPECT_EQ(path->StartV, -1);
    }
}

TEST(UndoDeletePrim, BranchingPathKeepsItsIndicesValid)
{
    // Two triangles sharing vertex 0, listed as a file may hold them.
    auto path = pathOf({{0, 0}, {1, 0}, {1, 1}, {-1, 0}, {-1, -1}},
                       {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}, {0, 0, 3}, {0, 3, 4}, {0, 4, 0}});
    // One path serves all six deletions, so each pass has to leave it exactly as it found it.
    for (int32_t prim = 0; prim < 6; ++prim) {
        SCOPED_TRACE(prim);
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoDeletePrim>(path.get(), prim, -1); },
                                kGeometryOnly);
        UndoDeletePrim cmd(path.get(), prim, -1);
        EXPECT_EQ(path->primCount(), 5);
        // In this figure each vertex is named by at least two primitives, so losing any one
        // primitive leaves no vertex unused.
        EXPECT_EQ(path->vertCount(), 5);
        EXPECT_TRUE(path->hasValidIndices());
        // Needed before the next pass, which counts on six primitives in their first order; prim 5
        // would otherwise be out of range.
        cmd.undo();
    }
}

TEST(UndoEditVerts, MergesOnlyTheSameVerticesInTheSameOrder)
{
    struct Case { const char *name; QList<int32_t> second; bool merges; };
    const Case cases[] = {
        {"same order", {1, 2}, true},
        {"other order", {2, 1}, false},
        {"fewer vertices", {1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
        const PathState before = stateOf(*path);
        UndoStack stack;
        // Moves the listed vertices to height dy and leaves x at the vertex number. The list order
        // becomes the order of the edits, which is what the merge compares.
        auto edit = [&](const QList<int32_t> &indices, float dy) {
            QList<VertexEdit> edits;
            for (int32_t i : indices)
                edits.append(VertexEdit{PathVertex::at({float(i), dy}), i, path.get()});
            stack.push(new UndoEditVerts(edits));
        };
        edit({1, 2}, 1.0f);
        // The state a single undo must return to when the second edit stayed a step of its own.
        const PathState afterFirst = stateOf(*path);
        edit(c.second, 2.0f);
        EXPECT_EQ(path->vertexPos(1).y, c.second.contains(1) ? 2.0f : 1.0f);
        stack.undo();
        // One undo tells the two outcomes apart: a merged step goes back past both edits, a
        // separate one only past the second.
        EXPECT_EQ(stateOf(*path), c.merges ? before : afterFirst);
        EXPECT_EQ(stack.canUndo(), !c.merges);
        // With nothing left to undo the text is empty; otherwise it names the first edit, still on
        // the stack.
        EXPECT_EQ(stack.undoText(), c.merges ? QString() : QString("Edit Vertices"));
    }
}

TEST(UndoEditPrims, SwapsRecordsAndNeverMerges)
{
    auto path = fixtures::polyline({{0, 0}, {1, 0}, {2, 0}}, false);
    const PathState before = stateOf(*path);
    UndoStack stack;
    stack.push(new UndoEditPrims({PrimEdit{{Prim::Cubic, 0, 2}, 0, path.get()}}));
    // Turns the second line round, from 1-2 to 1-0. Both records can be checked independently, as
    // each command touches a different primitive.
    stack.push(new UndoEditPrims({PrimEdit{{Prim::Line, 1, 0}, 1, path.get()}}));
    EXPECT_EQ(path->prims.items, (Prims{{Prim::Cubic, 0, 2}, {Prim::Line, 1, 0}}));
    stack.undo();
    // Only the second record is back; the first edit stands until its own undo.
    EXPECT_EQ(path->prims.items, (Prims{{Prim::Cubic, 0, 2}, {Prim::Line, 1, 2}}));
    stack.undo();
    EXPECT_EQ(stateOf(*path), before);
}

TEST(UndoReversePath, DrawsTheSameFigureBackwardsAndTwiceIsIdentity)
{
    // Neither a chain nor a loop: primitives 0 to 2 form a loop and 3-1 runs into it. The setters
    // below fill the four control points that the two curves use.
    auto curvy = pathOf({{0, 0}, {4, 0}, {4, 4}, {9, 9}}, {{1, 0, 1}, {0, 1, 2}, {1, 2, 0}, {0, 3, 1}});
    curvy->verts[0].setC0({1, -1});
    curvy->verts[0].setC1({-1, 2});
    curvy->verts[1].setC1({3, -1});
    curvy->verts[2].setC0({3, 5});
    std::unique_ptr<PathShape> paths[] = {fixtures::polyline({{0, 0}, {1, 0}, {1, 1}}, false), std::move(curvy)};
    for (auto &path : paths) {
        SCOPED_TRACE(path->primCount());
        const PathShape &p = *path;
        const PathState before = stateOf(p);
        // Created before the command so that the events of its constructor are counted.
        testsupport::LaserEventRecorder events;
        UndoReversePath cmd(path.get());
        EXPECT_EQ(cmd.name(), "Reverse path");
        const int m = p.primCount();
        for (int i = 0; i < m; ++i) {
            // Reversed primitive i is original primitive m-1-i walked from its end.
            const Prim &orig = before.prims.at(m - 1 - i);
            const Prim &now = p.prims.at(i);
            EXPECT_EQ(now.T, orig.T);
            // Compares positions rather than indices, so the check holds even if the command
            // renumbers the vertices.
            EXPECT_EQ(p.vertexPos(now.p0), before.verts.at(orig.p1).pos());
            EXPECT_EQ(p.vertexPos(now.p1), before.verts.at(orig.p0).pos());
            // Control points are compared for curves only, since a line does not draw with them.
            if (orig.isCubic()) {
                // Walking a curve backwards swaps its controls. Original primitive 0 becomes
                // number 3, from (4, 0) to (0, 0), with (3, -1) now the outgoing control and (1,
                // -1) the incoming one.
                EXPECT_EQ(p.verts.at(now.p0).c0(), before.verts.at(orig.p1).c1());
                EXPECT_EQ(p.verts.at(now.p1).c1(), before.verts.at(orig.p0).c0());
            }
        }
        cmd.undo();
        EXPECT_EQ(stateOf(p), before);
        // One geometry event from the constructor and one from undo.
        EXPECT_EQ(numbers(events), (std::vector<int>{kGeometry, kGeometry}));
    }
}

TEST(UndoBreakPath, OpensAPlainLoopIntoAChainOfOneMoreVertex)
{
    const QList<Point2> ring = fixtures::regularPoints({0, 0}, 10, 5);
    for (int32_t v : {0, 2, 4}) {
        SCOPED_TRACE(v);
        auto path = fixtures::polyline(ring, true);
        // A single curve among lines marks one segment, so a rotation that moved vertices but not
        // types would be noticed.
        path->prims[3].T = Prim::Cubic;
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoBreakPath>(path.get(), v); },
                                kGeometryOnly);
        UndoBreakPath cmd(path.get(), v);
        // Fatal, because index 5 is read below and exists only if the vertex was doubled.
        ASSERT_EQ(path->vertCount(), 6);
        ASSERT_EQ(path->primCount(), 5);
        EXPECT_EQ(path->vertexPos(0), ring.at(v));
        EXPECT_EQ(path->vertexPos(5), ring.at(v));
        for (int32_t i = 0; i < 5; ++i) {
            // Segment i of the chain is segment (i + v) % 5 of the ring. With v = 4 the curve,
            // ring segment 3, ends up at i = 4, as 8 % 5 = 3.
            EXPECT_EQ(path->prims.at(i), (Prim{(i + v) % 5 == 3 ? Prim::Cubic : Prim::Line, i, i + 1}));
            EXPECT_EQ(path->vertexPos(i), ring.at((i + v) % 5));
        }
        EXPECT_FALSE(path->isClosed());
    }
}

TEST(UndoBreakPath, ComesApartAtTheVertexOfAnyOtherPath)
{
    // Two loops; the second starts in the middle of the vertex list, and vertex 6 is unused.
    const Points points{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}, {9, 9}};
    auto path = pathOf(points, {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}, {0, 4, 5}, {0, 5, 3}, {0, 3, 4}});
    expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoBreakPath>(path.get(), 5); }, kGeometryOnly);
    // Primitive 3 ends at vertex 5 and primitive 4 starts there, so these are the two that must
    // part. The count stays at 7: one vertex doubled, one unused vertex dropped.
    UndoBreakPath cmd(path.get(), 5);
    // Vertex 5 is now two vertices; the unused one is gone; each primitive keeps its ends.
    EXPECT_EQ(path->vertCount(), 7);
    const Prims before{{0, 0, 1}, {0, 1, 2}, {0, 2, 0}, {0, 4, 5}, {0, 5, 3}, {0, 3, 4}};
    // The primitives keep their list order but not their indices, so each end is compared by
    // position. The points are all distinct, which makes a position identify its old vertex.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(path->vertexPos(path->prims.at(i).p0), points.at(before.at(i).p0));
        EXPECT_EQ(path->vertexPos(path->prims.at(i).p1), points.at(before.at(i).p1));
    }
    // The two ends share a position but must be different vertices, otherwise the path would still
    // be joined there.
    EXPECT_NE(path->prims.at(3).p1, path->prims.at(4).p0);
}

TEST(UndoClosePath, MergesBridgesOrLeavesGaps)
{
    struct Case
    {
        const char *name;
        // Distance from the last vertex to the first, as the last one is placed at {gap, 0}.
        float gap;
        float tolerance;
        int vertices;
        Prims prims;
        std::vector<int> events;
    };
    const Prims open{{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
    const Case cases[] = {
        {"merge", 0.0005f, 1.0f, 4, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}}, kGeometryOnly},
        {"bridge", 0.5f, 1.0f, 5, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 0}}, kGeometryOnly},
        {"too wide", 2.0f, 1.0f, 5, open, kNoEvents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {c.gap, 0}}, false);
        // Belongs to the vertex that a merge removes, so the curve arriving there would lose its
        // shape if the value were not passed on.
        path->verts[4].setC1({7, 7});
        const PathVertex first = path->verts.at(0);
        expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoClosePath>(path.get(), c.tolerance); },
                                c.events);
        UndoClosePath cmd(path.get(), c.tolerance);
        EXPECT_EQ(path->vertCount(), c.vertices);
        EXPECT_EQ(path->prims.items, c.prims);
        EXPECT_EQ(path->isClosed(), c.prims != open);
        // A merged end hands its incoming control point to the vertex it joins.
        EXPECT_EQ(path->verts.at(0).c1(), c.vertices == 4 ? Point2(7, 7) : first.c1());
    }
}

TEST(UndoClosePath, MeasuresGapsInDocumentUnits)
{
    // A 0.5 gap scaled by 4 is 2 in the document: wider than the tolerance.
    for (float scale : {1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        auto path = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0.5f, 0}}, false);
        // Only the transform changes between the two passes; the stored points, and with them the
        // local gap of 0.5, are the same.
        path->transform = Matrix2x3::fromScale(scale);
        UndoClosePath cmd(path.get(), 1.0f);
        EXPECT_EQ(path->isClosed(), scale == 1.0f);
    }
}

TEST(UndoClosePath, BridgeThenMergeUndoAndRedoBoth)
{
    // Gap 0.5 after primitive 0, bridged; the path's end lies 0.0005 from its start, merged.
    auto path = pathOf({{0, 0}, {10, 0}, {10.5f, 0}, {10.5f, 10}, {0, 0.0005f}},
                       {{0, 0, 1}, {0, 2, 3}, {0, 3, 4}});
    expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoClosePath>(path.get(), 1.0f); },
                            kGeometryOnly);
    UndoClosePath cmd(path.get(), 1.0f);
    // The bridge 1-2 goes in right behind primitive 0, not at the end, so the list still runs in
    // drawing order. Old vertex 4 merges into vertex 0, which turns 3-4 into 3-0 and leaves four
    // vertices.
    EXPECT_EQ(path->prims.items, (Prims{{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}}));
    EXPECT_EQ(path->vertCount(), 4);
    EXPECT_TRUE(path->isClosed());
}

TEST(UndoClosePath, NeverMergesAVertexOtherPrimitivesName)
{
    // Primitives 0 and 1 both end at vertex 1; primitive 2 starts 0.0005 from it.
    const Points points{{0, 0}, {10, 0}, {10, 10}, {10.0005f, 0}, {20, 0}};
    // The gap between vertices 1 and 3 is small enough to merge, but vertex 1 is also the end of
    // primitive 0. Removing it would leave that primitive with an index to another point.
    const Prims prims{{0, 0, 1}, {0, 2, 1}, {0, 3, 4}};
    auto path = pathOf(points, prims);
    expectUndoRedoRoundTrip(*path, [&] { return std::make_unique<UndoClosePath>(path.get(), 1.0f); },
                            kGeometryOnly);
    UndoClosePath cmd(path.get(), 1.0f);
    ASSERT_TRUE(path->hasValidIndices());
    // Every former primitive still runs between its own two points; a line bridges the gap.
    EXPECT_EQ(path->prims.items, (Prims{{0, 0, 1}, {0, 2, 1}, {0, 1, 3}, {0, 3, 4}}));
    // All five points remain, in their old order and at their old places.
    EXPECT_EQ(positionsOf(*path), points);
}

TEST(UndoPathCommands, ReleaseTheirListCopiesInEitherState)
{
    using Make = std::function<std::unique_ptr<UndoNode>(PathShape *)>;
    struct Case { const char *name; Make make; };
    const Case cases[] = {
        {"delete segment", [](PathShape *p) { return std::make_unique<UndoDeletePrim>(p, 1, -1); }},
        {"break", [](PathShape *p) { return std::make_unique<UndoBreakPath>(p, 0); }},
    };
    for (const Case &c : cases) {
        for (bool undone : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (undone ? " undone" : " applied"));
            // Both pools are declared before the path and the command, so they outlive everything
            // that holds lists from them.
            SharedListPool primPool;
            SharedListPool vertexPool;
            // Two runs: neither a plain chain nor a plain loop, so the command keeps copies.
            auto path = pathOf({{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}, {0, 3, 4}});
            SharedListPool::sharePath(*path, primPool, vertexPool);
            // One primitive list and one vertex list; the starting count without which a zero at
            // the end would prove nothing.
            ASSERT_EQ(primPool.size() + vertexPool.size(), 2);
            std::unique_ptr<UndoNode> cmd = c.make(path.get());
            // Applied and undone, the command may hold different lists, so both states are torn
            // down.
            if (undone)
                cmd->undo();
            // The path lets go first, which leaves the command as the last possible holder. A list
            // it failed to give up on destruction would keep its pool entry and the sum below
            // above zero.
            path->prims.release();
            path->verts.release();
            cmd.reset();
            EXPECT_EQ(primPool.size() + vertexPool.size(), 0);
        }
    }
}
