#include "document/pathengine/PathWalker.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

TEST(PathWalker, AdvancesAlongALineAndStopsAtItsEnd)
{
    auto line = fixtures::polyline({{0, 0}, {10, 0}}, false);
    PathWalker w(line.get());
    EXPECT_TRUE(w.jumped);
    EXPECT_FALSE(w.wrap);

    struct Step { float distance; bool ok; float t; float walked; };
    const Step steps[] = {{4, true, 0.4f, 4}, {4, true, 0.8f, 8}, {4, false, 1.0f, 10}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.walked);
        EXPECT_EQ(w.advance(s.distance), s.ok);
        EXPECT_FLOAT_EQ(w.t, s.t);
        EXPECT_FLOAT_EQ(w.walked, s.walked);
        EXPECT_EQ(w.primitive, 0);
        EXPECT_FALSE(w.jumped);
    }
    EXPECT_FLOAT_EQ(w.position().x, 10.0f);
}

TEST(PathWalker, NegativeAndZeroDistances)
{
    auto line = fixtures::polyline({{0, 0}, {10, 0}}, false);
    PathWalker w(line.get());
    EXPECT_TRUE(w.advance(0.0f));
    EXPECT_TRUE(w.jumped) << "a zero step changes nothing";
    EXPECT_FALSE(w.advance(-1.0f));
    EXPECT_TRUE(w.jumped);
    EXPECT_TRUE(w.advance(-1.0f, true));
    EXPECT_FALSE(w.jumped);
    EXPECT_FLOAT_EQ(w.walked, 0.0f);
}

TEST(PathWalker, ClosedPathCornersAndWrap)
{
    auto square = fixtures::rect(0, 0, 10, 10); // 40 mm round
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        PathWalker w(square.get());
        w.wrap = wrap;
        EXPECT_TRUE(w.advance(15));
        EXPECT_EQ(w.primitive, 1);
        EXPECT_FLOAT_EQ(w.offset, 5);
        EXPECT_EQ(w.position(), Point2(10, 5));
        EXPECT_FALSE(w.jumped) << "the corner continues the run";
        EXPECT_TRUE(w.advance(20));
        EXPECT_EQ(w.primitive, 3);
        EXPECT_EQ(w.position(), Point2(0, 5));
        // 5 mm left on the last side, then 3 mm more.
        EXPECT_FALSE(w.advance(8));
        if (wrap) {
            EXPECT_EQ(w.primitive, 0);
            EXPECT_FLOAT_EQ(w.t, 0.3f);
            EXPECT_EQ(w.position(), Point2(3, 0));
            EXPECT_FLOAT_EQ(w.walked, 43);
            EXPECT_FALSE(w.jumped) << "the closed path runs on at its start";
            EXPECT_TRUE(w.advance(1));
        } else {
            EXPECT_EQ(w.primitive, 3);
            EXPECT_FLOAT_EQ(w.t, 1.0f);
            EXPECT_EQ(w.position(), Point2(0, 0));
            EXPECT_FLOAT_EQ(w.walked, 40);
        }
    }
}

TEST(PathWalker, CrossingAGapBetweenRunsSetsJumped)
{
    auto two = fixtures::polyline({{0, 0}, {10, 0}}, false);
    two->verts.append(PathVertex::at({20, 0}));
    two->verts.append(PathVertex::at({30, 0}));
    two->prims.append(PathPrimitive{PathPrimitive::Line, 2, 3});
    // A third run starting on a vertex of its own at the previous end: no gap.
    two->verts.append(PathVertex::at({30, 0}));
    two->verts.append(PathVertex::at({30, 10}));
    two->prims.append(PathPrimitive{PathPrimitive::Line, 4, 5});

    PathWalker w(two.get());
    EXPECT_TRUE(w.advance(12));
    EXPECT_EQ(w.primitive, 1);
    EXPECT_TRUE(w.jumped);
    EXPECT_EQ(w.position(), Point2(22, 0));
    EXPECT_TRUE(w.advance(1));
    EXPECT_FALSE(w.jumped) << "the next advance clears it";
    EXPECT_TRUE(w.advance(9));
    EXPECT_EQ(w.primitive, 2);
    EXPECT_FALSE(w.jumped) << "same position, other vertex";
}

TEST(PathWalker, PositionFollowsCurvesAndThePathTransform)
{
    PathShape path;
    path.addCurve({0, 0}, {0, 10}, {10, 10}, {10, 0});
    path.transform.dx = 100;
    path.transform.dy = 50;
    PathWalker w(&path);
    // A curve counts as its chord: 5 of 10 mm is the curve's middle parameter.
    EXPECT_TRUE(w.advance(5));
    EXPECT_FLOAT_EQ(w.t, 0.5f);
    const Point2 p = w.position();
    EXPECT_FLOAT_EQ(p.x, 105.0f);
    EXPECT_FLOAT_EQ(p.y, 57.5f);
}

TEST(PathWalker, WrapOnAPathOfZeroLengthEnds)
{
    auto dot = fixtures::polyline({{1, 1}, {1, 1}, {1, 1}}, true);
    dot->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    PathWalker w(dot.get());
    w.wrap = true;
    EXPECT_FALSE(w.advance(5));
    EXPECT_FLOAT_EQ(w.walked, 0.0f);
}
