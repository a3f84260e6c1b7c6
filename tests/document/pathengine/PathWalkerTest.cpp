/*
 * Checks PathWalker, a cursor over a path's primitives that holds its place in primitive, t,
 * offset, walked and jumped. The first tests drive advance, which moves by distance and counts a
 * cubic by its chord. The later ones cover primitiveLength and nextPrimitive, which count a cubic
 * by its arc, and endTangent, which reads the path's end wherever the walker stands. A walker's
 * state carries over from call to call, so the checks in a test depend on their order. jumped says
 * that the place reached is not joined to the one before, and a new walker starts with it set.
 */
#include "document/pathengine/PathWalker.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

TEST(PathWalker, AdvancesAlongALineAndStopsAtItsEnd)
{
    auto line = fixtures::polyline({{0, 0}, {10, 0}}, false);
    PathWalker w(line.get());
    EXPECT_TRUE(w.jumped);
    EXPECT_FALSE(w.wrap);

    struct Step { float distance; bool ok; float t; float walked; };
    // Three steps of 4 on a length of 10: the third finds 2 left, so it fails but still moves to
    // the end, with walked at 10 and not 12.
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
    // With the second argument true a negative step succeeds and clears jumped like a real move,
    // yet it takes nothing off walked.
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
        // 15 uses up the first side and goes 5 into the second. The next 20 takes the 5 left there
        // and the whole third side, then 5 of the fourth, which runs down from (0, 10) to (0, 0).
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
        // Passing the end returns false in both modes, so with wrap on, false does not mean that
        // the walk stopped: the walker is 3 into the first side and walked is 15 + 20 + 8 = 43.
        // Without wrap it stays on the end of the last side.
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
    // The gap costs no distance: 10 on the first run and 2 on the second, which starts at x = 20,
    // give 22.
    EXPECT_TRUE(w.advance(12));
    EXPECT_EQ(w.primitive, 1);
    EXPECT_TRUE(w.jumped);
    EXPECT_EQ(w.position(), Point2(22, 0));
    EXPECT_TRUE(w.advance(1));
    EXPECT_FALSE(w.jumped) << "the next advance clears it";
    // The walker stands at x = 23 with 7 left on this run, so 9 goes 2 into the third.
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
    // At t = 0.5 both handles weigh 3/8, so y is 2 * 3/8 * 10 = 7.5 and x is 5 by symmetry. The
    // path's shift of (100, 50) comes on top.
    EXPECT_FLOAT_EQ(p.x, 105.0f);
    EXPECT_FLOAT_EQ(p.y, 57.5f);
}

TEST(PathWalker, WrapOnAPathOfZeroLengthEnds)
{
    auto dot = fixtures::polyline({{1, 1}, {1, 1}, {1, 1}}, true);
    dot->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    PathWalker w(dot.get());
    w.wrap = true;
    // No round trip uses up distance here, so wrapping would go on for good unless the call
    // noticed that it gets nowhere.
    EXPECT_FALSE(w.advance(5));
    EXPECT_FLOAT_EQ(w.walked, 0.0f);
}

namespace {

// Controls 0.5523 of the radius along the tangents: a quarter circle of radius 10.
constexpr float kArcHandle = 5.523f;

// Two separate runs in one path: (0,0)-(10,0), then (20,0)-(30,0)-(30,10).
std::unique_ptr<PathShape> twoRuns()
{
    auto path = fixtures::polyline({{0, 0}, {10, 0}}, false);
    auto second = fixtures::polyline({{20, 0}, {30, 0}, {30, 10}}, false);
    path->appendPath(*second);
    return path;
}

// The square's last side ends on a vertex of its own that lies on the first one's start.
std::unique_ptr<PathShape> closedByCoordinates()
{
    return fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false);
}

} // namespace

TEST(PathWalkerPrimitives, PrimitiveLengthIsTheTrueLengthThroughTheTransform)
{
    struct Case {
        const char *name;
        std::function<void(PathShape &)> build;
        float scale;
        float length;
    };
    const Case cases[] = {
        {"line", [](PathShape &p) { p.addLine({0, 0}, {3, 4}); }, 1.0f, 5.0f},
        {"line, doubled", [](PathShape &p) { p.addLine({0, 0}, {3, 4}); }, 2.0f, 10.0f},
        {"quarter-circle cubic", [](PathShape &p) { p.addCurve({10, 0}, {10, kArcHandle}, {kArcHandle, 10}, {0, 10}); },
         1.0f, 15.710f},
        {"quarter-circle cubic, tripled",
         [](PathShape &p) { p.addCurve({10, 0}, {10, kArcHandle}, {kArcHandle, 10}, {0, 10}); }, 3.0f, 47.131f},
        {"zero-length cubic", [](PathShape &p) { p.addCurve({4, 4}, {4, 4}, {4, 4}, {4, 4}); }, 1.0f, 0.0f},
        {"primitive of another kind",
         [](PathShape &p) {
             p.addLine({0, 0}, {3, 4});
             p.prims[0].T = 7;
         },
         1.0f, 0.0f},
        {"no primitives", [](PathShape &) {}, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        c.build(path);
        // Assigning the whole matrix replaces the shift too, so dx has to be set after it. The
        // shift is there to show that it leaves the length alone.
        path.transform = Matrix2x3::fromScale(c.scale);
        path.transform.dx = 1000;
        const PathWalker w(&path);
        // The tolerance is fine enough to tell the arc from the chord: the quarter circle is
        // 15.710 long, its chord 14.142.
        EXPECT_NEAR(w.primitiveLength(), c.length, 1e-3f);
    }
}

TEST(PathWalkerPrimitives, NextPrimitiveStepsWrapsAndFlagsJumps)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<PathShape>()> build;
        // Per step: the answer, the index reached, and the jump flag after it.
        std::vector<std::tuple<bool, int, bool>> steps;
    };
    // The answer is false when the step runs off the last primitive. The index then goes back to 0
    // and stepping can go on, as the square's fifth step shows. Whether the end meets the start is
    // judged by position as well as by vertex index, so the chain closed by coordinates raises no
    // jump.
    const Case cases[] = {
        {"closed by index", [] { return fixtures::rect(0, 0, 10, 10); },
         {{true, 1, false}, {true, 2, false}, {true, 3, false}, {false, 0, false}, {true, 1, false}}},
        {"closed by coordinates", closedByCoordinates, {{true, 1, false}, {true, 2, false}, {false, 0, false}}},
        {"open", [] { return fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false); },
         {{true, 1, false}, {false, 0, true}}},
        {"two runs", twoRuns, {{true, 1, true}, {true, 2, true}, {false, 0, true}}},
        {"one primitive, open", [] { return fixtures::polyline({{0, 0}, {10, 0}}, false); }, {{false, 0, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.build();
        PathWalker w(path.get());
        // nextPrimitive raises jumped at a gap but does not lower it: in the two-run case
        // primitives 1 and 2 share a vertex, and the flag is still set from the gap before them. A
        // new walker has it set already, so it must be cleared here or the joined steps would
        // report a jump.
        w.jumped = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [answer, index, jumped] = c.steps[i];
            EXPECT_EQ(w.nextPrimitive(), answer);
            EXPECT_EQ(w.primitive, index);
            EXPECT_EQ(w.jumped, jumped);
            EXPECT_EQ(w.offset, 0.0f);
            EXPECT_EQ(w.t, 0.0f);
        }
    }
}

TEST(PathWalkerPrimitives, NextPrimitiveAddsWhatWasLeftOfThePrimitive)
{
    auto path = fixtures::polyline({{0, 10}, {10, 10}}, false);
    path->addCurve({10, 10}, {10, kArcHandle + 10}, {kArcHandle, 20}, {0, 20});
    PathWalker w(path.get());
    ASSERT_TRUE(w.advance(4));
    EXPECT_TRUE(w.nextPrimitive());
    EXPECT_FLOAT_EQ(w.walked, 10.0f);
    // The cubic counts by its arc, not by its chord as advance does.
    EXPECT_FALSE(w.nextPrimitive());
    // 10 for the line and 15.710 for the arc; the chord would have given 24.142.
    EXPECT_NEAR(w.walked, 25.710f, 1e-3f);
}

TEST(PathWalkerPrimitives, EndTangentOfTheLastPrimitive)
{
    // A value that no case produces, so that an output left alone can be told from one that was
    // written. Without a usable last primitive, endTangent must not touch either argument.
    constexpr Point2 kUntouched(-77, -77);
    struct Case {
        const char *name;
        std::function<void(PathShape &)> build;
        Point2 point;
        Point2 direction; // normalised for the comparison; kUntouched: left as it was
    };
    const Case cases[] = {
        {"line", [](PathShape &p) { p.addLine({0, 0}, {10, 0}); p.addLine({10, 0}, {10, 5}); }, {10, 5}, {0, 1}},
        {"cubic ends downwards", [](PathShape &p) { p.addCurve({0, 0}, {0, 10}, {10, 10}, {10, 0}); }, {10, 0}, {0, -1}},
        // The incoming control lies on the end, where the derivative vanishes: the direction
        // comes from t = 0.98, 3 (0.0004 (0, 10) + 0.1176 (10, -10)).
        {"incoming control on the end", [](PathShape &p) { p.addCurve({0, 0}, {0, 10}, {10, 0}, {10, 0}); },
         {10, 0}, {0.7107227f, -0.7034722f}},
        {"primitive of another kind",
         [](PathShape &p) {
             p.addLine({0, 0}, {10, 0});
             p.prims[0].T = 9;
         },
         kUntouched, kUntouched},
        {"no primitives", [](PathShape &) {}, kUntouched, kUntouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        c.build(path);
        // A shift moves the point but not the direction, which is why 100 is added to the expected
        // point alone.
        path.transform.dx = 100;
        PathWalker w(&path); // stands on the first primitive; the end is the last one's
        Point2 point = kUntouched;
        Point2 direction = kUntouched;
        w.endTangent(point, direction);
        if (c.point == kUntouched) {
            EXPECT_EQ(point, kUntouched);
            EXPECT_EQ(direction, kUntouched);
            continue;
        }
        EXPECT_NEAR(point.x, c.point.x + 100, 1e-4f);
        EXPECT_NEAR(point.y, c.point.y, 1e-4f);
        const float len = direction.length();
        ASSERT_GT(len, 0.0f);
        EXPECT_NEAR(direction.x / len, c.direction.x, 1e-4f);
        EXPECT_NEAR(direction.y / len, c.direction.y, 1e-4f);
    }
}

TEST(PathWalkerPrimitives, APathWithoutPrimitivesMeasuresNothing)
{
    PathShape empty;
    PathWalker w(&empty);
    // Set by hand to a value other than 0, so that a reset inside nextPrimitive would show.
    w.walked = 3;
    EXPECT_EQ(w.primitiveLength(), 0.0f);
    EXPECT_FALSE(w.nextPrimitive());
    EXPECT_EQ(w.primitive, 0);
    EXPECT_EQ(w.walked, 3.0f);
    EXPECT_TRUE(w.jumped);
    // No path at all answers the same.
    PathWalker none(nullptr);
    EXPECT_EQ(none.primitiveLength(), 0.0f);
    EXPECT_FALSE(none.nextPrimitive());
}
