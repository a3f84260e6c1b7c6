/*
 * Exercises the free functions that snap a scene point to nodes, edges, crossings and the grid,
 * together with the nearest-segment and nearest-node searches, the 45 degree constraint and shape
 * picking. Tests build a small document from polylines, pass a point by reference, and check both
 * where it was moved and what the result record says caught it. The view scale, the handle size
 * and the keyboard query are globals, so the fixture sets the scale and the query before each test
 * and removes the query afterwards. Picking tests reuse that fixture and depend on layer settings
 * and view mirroring as well as on position.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Read by fakeKeyboard at each query, so a test can change the keys after the fake has been
// installed. The fixture's constructor clears it, which stops one test's Alt from leaking into the
// next.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeyboard()
{
    return heldModifiers;
}

// A scene at 1 mm per pixel with the grid and object snapping of the preferences' defaults
// (ObjSnap 10 pixels), no shapes, no keys held.
class Snapping : public ::testing::Test
{
protected:
    Snapping()
    {
        // Both scale globals are 1, so a distance in scene millimetres equals the same distance in
        // pixels and the tests can use one number for both. The bed is a member and therefore
        // already built here, so these values replace whatever its construction left behind.
        viewPixelSize = 1.0f;
        viewPixelsPerMm = 1.0f;
        heldModifiers = Qt::NoModifier;
        ToolKeyboard::setQuery(&fakeKeyboard);
        bed.prefs.setGridSnap(10.0f);
        bed.prefs.setGridSnapEnabled(true);
        bed.prefs.setObjSnapDistance(10.0f);
        bed.prefs.setObjSnapEnabled(true);
    }
    // Removes the fake again, because the query is global and would otherwise outlive this
    // fixture.
    ~Snapping() override { ToolKeyboard::setQuery(nullptr); }

    // Gives up the unique_ptr's ownership before the document gets the shape. The returned raw
    // pointer serves for comparisons and stays usable until the shape is removed and deleted.
    PathShape *addPath(std::unique_ptr<PathShape> path)
    {
        PathShape *raw = path.release();
        bed.document.addShape(raw, false);
        return raw;
    }
    PathShape *addLine(Point2 a, Point2 b) { return addPath(fixtures::polyline({a, b}, false)); }

    // Takes the object and grid switches as arguments, where snapPoint goes through the
    // preferences. The point p is both input and output: a hit moves it, a miss leaves it alone.
    // The result is cleared first so that no old distance or kind can compete with this search.
    SnapResult snap(Point2 &p, bool objects, bool grid, Shape *excluded = nullptr, int node = -1, int segment = -1,
                    SnapFlags flags = SnapFlag::NoControlPoints)
    {
        SnapResult r;
        r.clear();
        snapPointWith(p, objects, grid, excluded, node, segment, &r, flags, false);
        return r;
    }

    testsupport::EditWindowBed bed;
};

// Pins the reported distance of a grid snap, which is the real distance plus a penalty and not the
// distance alone.
TEST_F(Snapping, GridPointCarriesItsPenaltyWiderWithAlt)
{
    struct Case
    {
        Qt::KeyboardModifiers keys;
        float distance;
    };
    // From (14, 26) the nearest grid point is (10, 30), 4 mm off on each axis, so the real
    // distance is the root of 32, 5.65685. The penalty adds 4 normally, giving 9.65685, and 16
    // with Alt, giving 21.65685.
    const Case cases[] = {{Qt::NoModifier, 5.65685f + 4.0f}, {Qt::AltModifier, 5.65685f + 16.0f}};
    for (const Case &c : cases) {
        heldModifiers = c.keys;
        Point2 p(14.0f, 26.0f);
        const SnapResult r = snap(p, true, true);
        EXPECT_EQ(r.kind, SnapGrid);
        EXPECT_FLOAT_EQ(p.x, 10.0f);
        EXPECT_FLOAT_EQ(p.y, 30.0f);
        EXPECT_NEAR(r.distance, c.distance, 1e-4f);
        // A grid point belongs to no shape, so the pointer has to stay null.
        EXPECT_EQ(r.shape, nullptr);
    }
}

// Shows what the grid penalty does in a contest: the grid point scores 3 + 4 = 7 and loses to the
// node, which scores its plain 6.
TEST_F(Snapping, NodeWithinThePenaltyBeatsANearerGridPoint)
{
    // The grid point (0, 0) lies 3 pixels away, the line's end node 6.
    addLine({3.0f, 6.0f}, {3.0f, 60.0f});
    Point2 p(3.0f, 0.0f);
    const SnapResult r = snap(p, true, true);
    EXPECT_EQ(r.kind, SnapNode);
    EXPECT_EQ(r.index, 0);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    EXPECT_FLOAT_EQ(r.distance, 6.0f);
}

// Two candidates exactly 5 away: the edge point (0, 5) and the node (0, -5). The node has to win
// although its line was added second. The midpoints, at (15, 5) and (0, -32.5), are out of reach.
TEST_F(Snapping, NodeBeatsAnEdgePointAtTheSameDistanceWhateverTheOrder)
{
    // The edge comes first in the document: without its handicap it would win the tie.
    PathShape *edge = addLine({-10.0f, 5.0f}, {40.0f, 5.0f});
    PathShape *node = addLine({0.0f, -5.0f}, {0.0f, -60.0f});
    Point2 p(0.0f, 0.0f);
    const SnapResult r = snap(p, true, false);
    EXPECT_EQ(r.kind, SnapNode);
    EXPECT_EQ(r.shape, node);
    EXPECT_FLOAT_EQ(p.y, -5.0f);
    (void)edge;
}

// The lines cross at (7, 1), the root of 50 or about 7.07 away, while the node (0, 1) is only 1
// away. A crossing is therefore preferred by kind and not by distance, and its reported distance
// is the real one without any adjustment.
TEST_F(Snapping, CrossingWithinItsRadiusBeatsANearerNode)
{
    addLine({0.0f, 1.0f}, {60.0f, 1.0f});   // its end node lies 1 pixel away
    addLine({7.0f, -40.0f}, {7.0f, 30.0f}); // crosses the first about 7 pixels away
    Point2 p(0.0f, 0.0f);
    const SnapResult r = snap(p, true, false);
    EXPECT_EQ(r.kind, SnapIntersection);
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(r.distance, std::sqrt(50.0f), 1e-5f);
}

TEST_F(Snapping, CrossingsAreTriedOnlyFromTwoToTwentyNineEntries)
{
    // Long lines through (4, 0) at spread angles, each offering one nearest-edge point only.
    struct Case
    {
        int lines;
        bool crossing;
    };
    // The count is of candidate entries, and here each line supplies one. A single entry has
    // nothing to cross with; 29 is the last count at which crossings are tried and 30 the first at
    // which they are not.
    const Case cases[] = {{1, false}, {2, true}, {29, true}, {30, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case needs a document without the previous lines, since leftovers would raise the
        // entry count. Removing a shape does not free it, so it is deleted here afterwards.
        while (Shape *s = bed.document.firstShape()) {
            bed.document.removeShape(s, false);
            delete s;
        }
        const Point2 q(4.0f, 0.0f);
        for (int i = 0; i < c.lines; ++i) {
            // Angles run from 18 degrees to just under 162, so no two lines of a case are parallel
            // and they meet only at q.
            const float a = std::numbers::pi_v<float> * (0.1f + 0.8f * float(i) / float(c.lines));
            const Point2 dir(std::cos(a), std::sin(a));
            // The unequal lengths matter: with 50 on one side and 150 on the other, the midpoint
            // lies 50 from q. Equal lengths would put each midpoint on q itself, within reach, and
            // add a second entry per line.
            addLine(q - dir * 50.0f, q + dir * 150.0f);
        }
        Point2 p(0.0f, 0.0f);
        const SnapResult r = snap(p, true, false);
        EXPECT_EQ(r.kind == SnapIntersection, c.crossing) << r.kind;
        if (c.crossing) {
            EXPECT_NEAR(p.x, q.x, 1e-4f);
            EXPECT_NEAR(p.y, q.y, 1e-4f);
        } else {
            // Outside the range the snap still succeeds, but falls back to the nearest edge point.
            EXPECT_EQ(r.kind, SnapOnEdge);
        }
    }
}

// Checks the exclusions used while a node is dragged, without which the node would be caught by
// its own old position or by the edges attached to it.
TEST_F(Snapping, DraggedNodeAndItsSegmentsAreNeverTargets)
{
    // A zigzag of 20 mm segments: from node 5 the neighbouring nodes and midpoints are out of
    // reach, so only the path's own node 5 and the edges at it could catch the point.
    std::vector<Point2> zigzag;
    for (int i = 0; i < 8; ++i)
        zigzag.push_back({20.0f * float(i), (i % 2) ? 20.0f : 0.0f});
    PathShape *path = addPath(fixtures::polyline(zigzag, false));
    const Point2 at = zigzag[5];
    struct Case
    {
        const char *what;
        int node;
        int segment;
        SnapFlags flags;
        int kind;
        int index;
    };
    // Segment 4 ends at node 5 and segment 5 starts there. Excluding node 5 and segment 4 leaves
    // segment 5 to catch the point, hence index 5, until SkipExcludedNodeEdges removes that one
    // too. With node and segment both -1, the given shape is excluded as a whole.
    const Case cases[] = {
        // The two segments meeting at the node cross there, and a crossing beats the node.
        {"not excluded", -1, -1, 0, SnapIntersection, 0},
        {"node 5 and segment 4", 5, 4, 0, SnapOnEdge, 5},
        {"edges at node 5 too", 5, 4, SnapFlag::SkipExcludedNodeEdges, SnapNone, -1},
        {"the whole shape", -1, -1, 0, SnapNone, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Point2 p = at;
        // The label is compared as a std::string because comparing the raw pointers would test
        // addresses and not text. Only the first case passes no excluded shape.
        const SnapResult r = snap(p, true, false, std::string(c.what) == "not excluded" ? nullptr : path, c.node,
                                  c.segment, c.flags | SnapFlag::NoControlPoints);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.index, c.index);
        // A miss must leave the point exactly as it was, so the comparison allows no tolerance.
        if (c.kind == SnapNone) {
            EXPECT_EQ(p.x, at.x);
            EXPECT_EQ(p.y, at.y);
        }
    }
}

// Reuses the line and cursor of the node-against-grid contest, where the node wins 6 to 7. Setting
// one distance to 0 then lets the other kind win, and setting both to 0 leaves nothing, although
// both enabling switches stay on.
TEST_F(Snapping, ZeroDistancesSwitchTheirKindsOff)
{
    addLine({3.0f, 6.0f}, {3.0f, 60.0f});
    struct Case
    {
        const char *what;
        float grid;
        float objects;
        int kind;
    };
    const Case cases[] = {
        {"both", 10.0f, 10.0f, SnapNode},
        {"ObjSnap 0", 10.0f, 0.0f, SnapGrid},
        {"GridSnap 0", 0.0f, 10.0f, SnapNode},
        {"both 0", 0.0f, 0.0f, SnapNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.prefs.setGridSnap(c.grid);
        bed.prefs.setObjSnapDistance(c.objects);
        Point2 p(3.0f, 0.0f);
        SnapResult r;
        r.clear();
        // Through the preferences' switches, both on.
        snapPoint(p, nullptr, -1, -1, &r, SnapFlag::NoControlPoints, false);
        EXPECT_EQ(r.kind, c.kind);
    }
}

// Radius 0 stands for the current handle size, a positive radius is taken as given, and a negative
// one finds nothing.
TEST_F(Snapping, NearestSegmentSearchesUseTheHandleSizeForRadiusZero)
{
    PathShape *path = addLine({0.0f, 0.0f}, {100.0f, 0.0f});
    bed.selection.add(path);
    // Written directly so that the limits below do not depend on the NodeCursorSize preference,
    // from which a new tool takes this value.
    toolHandleSize = 6.0f;
    struct Case
    {
        float y;
        float radiusPx;
        bool found;
    };
    // With a handle size of 6, the distance 5.9 is a hit and 6.1 a miss; an explicit 7 brings 6.1
    // back in.
    const Case cases[] = {{5.9f, 0.0f, true}, {6.1f, 0.0f, false}, {6.1f, 7.0f, true}, {6.1f, -1.0f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        // Fresh for each case, so a null shape reports this search and not an earlier one.
        SegmentHit hit;
        const float d = nearestSelectedSegment({30.0f, c.y}, hit, c.radiusPx, false, false);
        EXPECT_EQ(hit.shape != nullptr, c.found);
        if (c.found) {
            EXPECT_NEAR(d, c.y, 1e-5f);
            EXPECT_EQ(hit.segment, 0);
            // The parameter t runs along the segment: x = 30 on a line from 0 to 100 gives 0.3.
            EXPECT_NEAR(hit.t, 0.3f, 1e-5f);
        } else {
            // A miss is also visible in the return value, which is then the fixed no-hit distance.
            EXPECT_EQ(d, kNoHitDistance);
        }
        NodeHit node;
        // Placed straight above the line's first node, so the same y serves as the distance and
        // the same table applies to nodes.
        const float nd = nearestSelectedNode({0.0f, c.y}, node, c.radiusPx, false);
        EXPECT_EQ(node.shape != nullptr, c.found);
        if (c.found) {
            EXPECT_NEAR(nd, c.y, 1e-5f);
            EXPECT_EQ(node.vertex, 0);
            EXPECT_EQ(node.parts, NodeHit::WholeNode);
        }
    }
}

// Nothing is selected here, so a hit shows that the search covers the document and not the
// selection. The locked line is 1 away and wins until the last argument skips locked shapes; then
// the other line, 3 away, is found.
TEST_F(Snapping, DocumentSegmentLooksInsideAndSkipsLockedOnRequest)
{
    PathShape *low = addLine({0.0f, 0.0f}, {100.0f, 0.0f});
    PathShape *high = addLine({0.0f, 4.0f}, {100.0f, 4.0f});
    high->setState(ShapeState::locked, true);
    SegmentHit hit;
    EXPECT_NEAR(nearestDocumentSegment({50.0f, 3.0f}, hit, 10.0f, false), 1.0f, 1e-5f);
    EXPECT_EQ(hit.shape, high);
    EXPECT_NEAR(nearestDocumentSegment({50.0f, 3.0f}, hit, 10.0f, true), 3.0f, 1e-5f);
    EXPECT_EQ(hit.shape, low);
}

// The result keeps its length only on diagonals. For (10, 6) the length 11.6619 is kept and split
// evenly, 11.6619 / 1.41421 = 8.2462 on each axis. For (10, 3) the smaller component is simply
// dropped, so the length falls from 10.44 to 10. A zero vector has no direction and stays zero.
TEST(ConstrainTo45, TurnsTheVectorToTheNearestStep)
{
    struct Case
    {
        Point2 in;
        Point2 out;
    };
    const Case cases[] = {
        {{10.0f, 3.0f}, {10.0f, 0.0f}},
        {{10.0f, 6.0f}, {8.2462f, 8.2462f}},
        {{-3.0f, 10.0f}, {0.0f, 10.0f}},
        {{-10.0f, -6.0f}, {-8.2462f, -8.2462f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
        const Point2 r = constrainTo45(c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-3f);
        EXPECT_NEAR(r.y, c.out.y, 1e-3f);
    }
}

// Picking: a click and the two kinds of rubber band, on plain and mirrored views.
class Picking : public Snapping
{
};

TEST_F(Picking, FilledViewPicksTheFilledShapeOfAHigherLayerUnderTheClick)
{
    // The shapes only point at these local settings, so the pointers are set back to null at the
    // end, before the locals go out of scope and while the document still holds the shapes.
    CutSetting lineLayer;
    lineLayer.priority = 1;
    CutSetting fillLayer;
    fillLayer.priority = 5;
    fillLayer.subLayers[0].type = CutType::Fill;
    PathShape *square = addPath(fixtures::polyline(fixtures::rectPoints(0, 0, 50, 50), true));
    square->cutSetting = &fillLayer;
    PathShape *stroke = addLine({10.0f, 20.0f}, {40.0f, 20.0f});
    stroke->cutSetting = &lineLayer;
    struct Case
    {
        bool filledView;
        Shape *expected;
    };
    // The click is 2.5 from the stroke and inside the square, but 22.5 from the square's nearest
    // side. Without the filled view only outlines count and the stroke is picked; with it the
    // square's interior counts as well, and its priority 5 beats 1.
    const Case cases[] = {{false, stroke}, {true, square}};
    for (const Case &c : cases) {
        bed.prefs.FilledView = c.filledView;
        QList<Shape *> picked;
        pickShapes(picked, 0.0f, {25.0f, 22.5f}, {}, {}); // 2.5 pixels from the stroke
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.first(), c.expected);
    }
    // Outside the stroke's tolerance and off any filled shape nothing is picked.
    bed.prefs.FilledView = true;
    QList<Shape *> picked;
    pickShapes(picked, 0.0f, {80.0f, 80.0f}, {}, {});
    EXPECT_TRUE(picked.isEmpty());
    square->cutSetting = nullptr;
    stroke->cutSetting = nullptr;
}

TEST_F(Picking, BandLeftwardsOnScreenCrossesRightwardsEncloses)
{
    PathShape *inside = addPath(fixtures::polyline(fixtures::rectPoints(10, 10, 10, 10), true));
    PathShape *crossed = addPath(fixtures::polyline(fixtures::rectPoints(25, 10, 30, 10), true));
    addPath(fixtures::polyline(fixtures::rectPoints(100, 100, 10, 10), true)); // far away
    const Point2 left(5.0f, 5.0f);
    const Point2 right(40.0f, 30.0f);
    struct Case
    {
        const char *what;
        bool mirrorX;
        Point2 start;
        Point2 end;
        QList<Shape *> expected;
    };
    // The band covers x from 5 to 40. The first box ends at 20 and is enclosed; the second runs
    // from 25 to 55 and is only crossed. Direction is judged on screen, so mirroring swaps the two
    // modes for the same scene points. The lists are compared in order, which here is the order of
    // adding.
    const Case cases[] = {
        {"rightwards: window", false, left, right, {inside}},
        {"leftwards: crossing", false, right, left, {inside, crossed}},
        {"mirrored, scene leftwards is screen rightwards", true, right, left, {inside}},
        {"mirrored, scene rightwards is screen leftwards", true, left, right, {inside, crossed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.prefs.ViewMirrorX = c.mirrorX;
        QList<Shape *> picked;
        // A drag distance of 50 selects the band, whereas the click test passes 0; the click point
        // is left empty here.
        pickShapes(picked, 50.0f, {}, c.start, c.end);
        EXPECT_EQ(picked, c.expected);
    }
    bed.prefs.ViewMirrorX = false;
}

} // namespace
