// Rotary slice planning without a window: the wrap limit, slice placement, band and whole-shape
// slicing, the merges, cut-order groups, and the inputs that plan nothing.

#include "ui/rotary/RotarySlicePlanner.h"

#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr float kTol = 1e-3f;

// 50 mm diameter, 5000 steps a turn (0.0314 mm a step), X wrapped, 110 mm wide device.
RotarySlicePlanner planner(float splitSize = 5.0f, float overlap = 0.1f)
{
    RotarySlicePlanner p;
    p.config.axis = 0;
    p.config.stepsPerUnit = 5000.0f;
    p.config.splitSize = splitSize;
    p.config.splitOverlap = overlap;
    p.circumference = RotarySlicePlanner::circumferenceOf(50.0f);
    p.halfWorkspace = 55.0f;
    return p;
}

struct Paths
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
    // A rectangle spanning x0..x1 (y 0..10) in cut order `order`.
    PathShape *add(float x0, float x1, int order = 0)
    {
        owned.push_back(fixtures::rect(x0, 0.0f, x1 - x0, 10.0f));
        owned.back()->cutOrder = order;
        list.append(owned.back().get());
        return owned.back().get();
    }
};

} // namespace

TEST(RotarySlicePlanner, WrapStepsAreWholeTurnsNearTwoToTheSeventeen)
{
    struct Case { float stepsPerUnit; int wrap; };
    const Case cases[] = {
        {5000.0f, 130000}, {3600.0f, 129600}, {300000.0f, 300000}, {5000.7f, 130000},
        {1.0f, 131072}, {0.5f, 0}, {0.0f, 0}, {-200.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stepsPerUnit);
        EXPECT_EQ(RotarySlicePlanner::wrapStepsFor(c.stepsPerUnit), c.wrap);
    }
}

TEST(RotarySlicePlanner, PlacementTruncatesReversesAndWraps)
{
    // 100 mm a turn, 1000 steps: 10 steps a mm; wrapSteps 1000 x 131 = 131,000.
    struct Case { float from, to; int positionSteps; bool reverse; int steps; float stepPosition; };
    const Case cases[] = {
        {12.0f, 12.68f, 0, false, 123, 12.3f},      // centre 12.34 truncated toward zero
        {-12.68f, -12.0f, 0, false, -123, -12.3f},  // and on the negative side
        {12.0f, 12.68f, 500, true, 377, 12.3f},     // reversed around the start position
        {12.0f, 12.68f, 130900, false, 23, 12.3f},  // beyond +wrap: one wrap back
        {-2.0f, 0.0f, -131000, false, -10, -1.0f},  // beyond -wrap: one wrap forward
        {-2.0f, 0.0f, 130990, true, 0, -1.0f},      // exactly the wrap: back to 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        RotarySlicePlanner p;
        p.config.stepsPerUnit = 1000.0f;
        p.config.reverseDirection = c.reverse;
        p.circumference = 100.0f;
        p.positionSteps = c.positionSteps;
        p.wrapSteps = RotarySlicePlanner::wrapStepsFor(p.config.stepsPerUnit);
        ASSERT_EQ(p.wrapSteps, 131000);
        RotarySlice s(c.from, c.to);
        p.placeSlice(s);
        EXPECT_NEAR(s.centre, (c.from + c.to) / 2.0f, 1e-5f);
        EXPECT_EQ(s.steps, c.steps);
        EXPECT_NEAR(s.stepPosition, c.stepPosition, 1e-4f);
        EXPECT_NEAR(s.stepError, s.stepPosition - s.centre, 1e-6f);
    }
}

TEST(RotarySlicePlanner, BandSlicingCoversTheBoundsWithOverlappingBands)
{
    struct Case { const char *name; float diameter, stepsPerUnit, split, overlap; float x0, x1;
                  int bands; float length, pitch; };
    const Case cases[] = {
        // 20 mm design: bounds 20.05 mm, 5 bands of 5.1 mm starting 5 mm apart.
        {"5 mm split", 50.0f, 5000.0f, 5.0f, 0.1f, 100.0f, 120.0f, 5, 5.1f, 5.0f},
        // One step (157.08 / 100 = 1.5708 mm) is longer than the 1 mm split.
        {"one-step bands", 50.0f, 100.0f, 1.0f, 0.0f, 100.0f, 106.0f, 4, 1.5708f, 1.5708f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RotarySlicePlanner p = planner(c.split, c.overlap);
        p.circumference = RotarySlicePlanner::circumferenceOf(c.diameter);
        p.config.stepsPerUnit = c.stepsPerUnit;
        Paths paths;
        paths.add(c.x0, c.x1);
        ASSERT_TRUE(p.plan(paths.list));
        EXPECT_NEAR(p.boundsStart, c.x0 - 0.025f, kTol);
        EXPECT_NEAR(p.boundsSize, c.x1 - c.x0 + 0.05f, kTol);
        ASSERT_EQ(p.slices.size(), static_cast<size_t>(c.bands));
        EXPECT_NEAR(p.slices[0].from, c.x0 - 0.025f - 55.0f, kTol);
        for (size_t i = 0; i < p.slices.size(); ++i) {
            const RotarySlice &s = p.slices[i];
            EXPECT_NEAR(s.to - s.from, c.length, kTol) << i;
            EXPECT_NEAR(s.from - p.slices[0].from, c.pitch * static_cast<float>(i), kTol) << i;
            EXPECT_FALSE(s.clippedShapes.isEmpty()) << i;
            EXPECT_EQ(s.shapes, s.clippedShapes) << i;
        }
    }
}

TEST(RotarySlicePlanner, BandSlicingDropsEmptyBandsAndKeepsCutOrderGroups)
{
    // Two cut orders; the later order lies left. Every group is banded over the whole bounds,
    // so the gap between the shapes yields no band and order 1's bands come first.
    RotarySlicePlanner p = planner(5.0f, 0.0f);
    Paths paths;
    paths.add(130.0f, 134.0f, 1);
    paths.add(100.0f, 104.0f, 2);
    ASSERT_TRUE(p.plan(paths.list));
    ASSERT_EQ(p.slices.size(), 2u);
    EXPECT_GT(p.slices[0].centre, p.slices[1].centre);
    EXPECT_NEAR(p.slices[0].from + 55.0f, 99.975f + 30.0f, kTol); // the band holding x 130..134
    EXPECT_NEAR(p.slices[1].from + 55.0f, 99.975f, kTol);
}

TEST(RotarySlicePlanner, WholeShapeSlicingKeepsShapesUpToTheMaximumWhole)
{
    struct Case { const char *name; float width; bool wholeRun; int slices; };
    const Case cases[] = {
        {"exactly the maximum", 20.0f, false, 1},
        {"wider: sorted sub-slices", 30.0f, false, 6},
        {"wider, whole run: descending", 30.0f, true, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RotarySlicePlanner p = planner(5.0f, 0.2f);
        p.config.splitByShape = true;
        p.config.runWholeSlice = c.wholeRun;
        p.config.maxShapeSize = 20.0f;
        Paths paths;
        PathShape *shape = paths.add(100.0f, 100.0f + c.width);
        ASSERT_TRUE(p.plan(paths.list));
        ASSERT_EQ(p.slices.size(), static_cast<size_t>(c.slices));
        if (c.slices == 1) {
            EXPECT_NEAR(p.slices[0].from, 45.0f, kTol);
            EXPECT_NEAR(p.slices[0].to, 45.0f + c.width, kTol);
            EXPECT_EQ(p.slices[0].shapes, QList<Shape *>{shape});
            EXPECT_TRUE(p.slices[0].clippedShapes.isEmpty());
            continue;
        }
        // n = ceil(30 / 5) sub-slices of 5 mm, widened by half the overlap at each end.
        for (size_t i = 0; i < p.slices.size(); ++i) {
            const size_t k = c.wholeRun ? p.slices.size() - 1 - i : i;
            const RotarySlice &s = p.slices[i];
            EXPECT_NEAR(s.from, 45.0f + 5.0f * static_cast<float>(k) - 0.1f, kTol) << i;
            EXPECT_NEAR(s.to, 45.0f + 5.0f * static_cast<float>(k + 1) + 0.1f, kTol) << i;
            EXPECT_FALSE(s.clippedShapes.isEmpty()) << i;
            EXPECT_FALSE(s.shapes.contains(shape)) << i;
        }
    }
}

TEST(RotarySlicePlanner, WholeShapeSubSlicesWithoutShapesAreKept)
{
    // One path of two corners 22 mm apart (x 100..104 and 126..130): of its six 5 mm
    // sub-slices the middle four hold nothing and are still marked (turned to).
    RotarySlicePlanner p = planner(5.0f, 0.0f);
    p.config.splitByShape = true;
    p.config.maxShapeSize = 10.0f;
    auto path = std::make_unique<PathShape>();
    for (Point2 v : {Point2(100, 0), Point2(104, 0), Point2(104, 4), Point2(126, 0), Point2(130, 0),
                     Point2(130, 4)})
        path->verts.append(PathVertex::at(v));
    path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 1, 2});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 3, 4});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 4, 5});
    ASSERT_TRUE(p.plan({path.get()}));
    ASSERT_EQ(p.slices.size(), 6u);
    int empty = 0;
    for (const RotarySlice &s : p.slices)
        empty += s.shapes.isEmpty() ? 1 : 0;
    EXPECT_EQ(empty, 4);
}

TEST(RotarySlicePlanner, NestedAndCoincidingSlicesMerge)
{
    struct Case { const char *name; int orderA, orderB; float bx0, bx1; int slices; int firstShapes; };
    const Case cases[] = {
        // Same group: the small shape's band lies within the large one's.
        {"nested", 0, 0, 104.0f, 106.0f, 1, 2},
        // Two groups, same extent: the slices have the same step position.
        {"coinciding across cut orders", 0, 1, 100.0f, 110.0f, 1, 2},
        // Two groups, different places: nothing merges; group order kept.
        {"apart", 0, 1, 90.0f, 95.0f, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RotarySlicePlanner p = planner();
        p.config.splitByShape = true;
        Paths paths;
        paths.add(100.0f, 110.0f, c.orderA);
        paths.add(c.bx0, c.bx1, c.orderB);
        ASSERT_TRUE(p.plan(paths.list));
        ASSERT_EQ(p.slices.size(), static_cast<size_t>(c.slices));
        EXPECT_EQ(p.slices[0].shapes.size(), c.firstShapes);
        EXPECT_NEAR(p.slices[0].from, 45.0f, kTol); // the first slice keeps its own band
        EXPECT_NEAR(p.slices[0].to, 55.0f, kTol);
    }
}

TEST(RotarySlicePlanner, RotariesThatCannotBePlacedAndPlansWithoutPathsPlanNothing)
{
    BitmapShape bitmap;
    struct Case { const char *name; float diameter, stepsPerUnit; bool paths; };
    const Case cases[] = {
        {"half a step a turn", 50.0f, 0.5f, true},
        {"diameter 0", 0.0f, 5000.0f, true},
        {"negative diameter", -50.0f, 5000.0f, true},
        {"NaN diameter", std::numeric_limits<float>::quiet_NaN(), 5000.0f, true},
        {"no path output", 50.0f, 5000.0f, false},
    };
    for (const Case &c : cases) {
        for (bool byShape : {false, true}) {
            SCOPED_TRACE(c.name);
            RotarySlicePlanner p = planner(0.01f, 0.0f);
            p.config.splitByShape = byShape;
            p.config.stepsPerUnit = c.stepsPerUnit;
            p.circumference = RotarySlicePlanner::circumferenceOf(c.diameter);
            Paths paths;
            if (c.paths)
                paths.add(-1000.0f, 1000.0f);
            paths.list.append(&bitmap);
            paths.list.append(nullptr);
            QElapsedTimer t;
            t.start();
            EXPECT_FALSE(p.plan(paths.list));
            EXPECT_LT(t.elapsed(), 1000);
            EXPECT_TRUE(p.slices.empty());
        }
    }
}
