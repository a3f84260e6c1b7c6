/*
 * Checks polygon offsetting by comparing areas, ring order, vertex counts and layers with values
 * worked out by hand or taken from raw Clipper. A test fills an engine's public fields, calls
 * compute() and reads the answer from the result pointer. The helpers turn that answer, which may
 * be null, one path or a group of paths, into a flat list or sorted areas. The input shapes stay
 * owned by the test and have to outlive the compute() call, since the engine is given raw
 * pointers.
 */
#include "planning/OffsetEngine.h"

#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QProgressDialog>

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Flattens the three forms an answer can take: null gives an empty list, a group gives its
// children in sibling order, and a lone path gives a list of one. The ring tests depend on that
// order being kept. The casts are unchecked, so a nested group or another kind of child must not
// appear in a result.
QList<PathShape *> resultPaths(Shape *result)
{
    QList<PathShape *> out;
    if (!result)
        return out;
    if (result->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(result)->firstChild(); c; c = c->nextShape())
            out.append(static_cast<PathShape *>(c));
    } else {
        out.append(static_cast<PathShape *>(result));
    }
    return out;
}

// Takes the engine's answer over, as every caller does.
std::unique_ptr<Shape> takeResult(OffsetEngine &engine)
{
    std::unique_ptr<Shape> r(engine.result);
    // Without this reset, a reused engine would still point at a shape that the unique_ptr is
    // going to delete.
    engine.result = nullptr;
    return r;
}

// Signs are dropped because signedArea() depends on the drawing direction, which these tests do
// not fix. Sorting through reverse iterators puts the largest first, so with a hole present index
// 0 is the outer outline and index 1 the hole.
std::vector<float> absAreasDescending(Shape *result)
{
    std::vector<float> areas;
    for (PathShape *p : resultPaths(result))
        areas.push_back(std::fabs(p->signedArea()));
    std::sort(areas.rbegin(), areas.rend());
    return areas;
}

} // namespace

TEST(OffsetEngine, GrowsOutlinesAndShrinksHolesWhateverTheDrawingDirection)
{
    // The two low bits of dirs choose the directions, so 0 to 3 covers the four combinations; 2,
    // for example, draws the outer outline clockwise and the hole counter-clockwise.
    for (int dirs = 0; dirs < 4; ++dirs) {
        const bool outerCcw = dirs & 1;
        const bool holeCcw = dirs & 2;
        SCOPED_TRACE(dirs);
        auto outer = fixtures::rect(0, 0, 20, 20, outerCcw);
        auto hole = fixtures::rect(5, 5, 10, 10, holeCcw);
        for (bool outerOnly : {false, true}) {
            SCOPED_TRACE(outerOnly ? "outer only" : "both");
            OffsetEngine engine;
            engine.shapes = {outer.get(), hole.get()};
            engine.distance = 1.0f;
            engine.outerOnly = outerOnly;
            engine.compute(false, 0);
            auto result = takeResult(engine);
            const auto areas = absAreasDescending(result.get());
            // A 20 x 20 square grown by 1 gains four 20 x 1 strips and four quarter circles of
            // radius 1: 400 + 80 + 3.14 = 483.14.
            const float grown = 400.0f + 4 * 20 + kPi; // round corners
            if (outerOnly) {
                ASSERT_EQ(areas.size(), 1u);
                EXPECT_NEAR(areas[0], grown, 0.01f);
            } else {
                ASSERT_EQ(areas.size(), 2u);
                EXPECT_NEAR(areas[0], grown, 0.01f);
                EXPECT_NEAR(areas[1], 64.0f, 0.001f) << "the hole's corners stay sharp";
                // totalArea() has to count the hole as negative: 483.14 - 64 = 419.14. Adding both
                // outlines up would give 547.14.
                EXPECT_NEAR(OffsetEngine::totalArea(result.get()), grown - 64.0f, 0.01f);
            }
        }
    }
}

TEST(OffsetEngine, OneEngineRecomputesForNewDistancesAndStyles)
{
    auto square = fixtures::rect(0, 0, 10, 10, false);
    OffsetEngine engine;
    engine.shapes = {square.get()};
    struct Step { float distance; int32_t style; float area; };
    // Expected areas for a 10 x 10 square. Round corners give 100 + 40 + 3.14, mitred ones a full
    // 12 x 12. A square corner loses a triangle of height sqrt(2) - 1 = 0.414 and area 0.414
    // squared, so four of them take 0.69 off 144 and leave 143.31. Shrinking by 1 leaves 8 x 8.
    const Step steps[] = {
        {1.0f, OffsetEngine::RoundCorners, 140.0f + kPi},
        {-1.0f, OffsetEngine::RoundCorners, 64.0f},
        {1.0f, OffsetEngine::MiterCorners, 144.0f},
        // Square corners are cut at the offset distance from the corner.
        {1.0f, OffsetEngine::SquareCorners, 144.0f - 4 * (std::sqrt(2.0f) - 1) * (std::sqrt(2.0f) - 1)},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.area);
        engine.distance = s.distance;
        engine.cornerStyle = s.style;
        engine.compute(false, 0);
        // The answer is taken over inside the loop, before the next compute() on the same engine
        // sets a new one.
        auto result = takeResult(engine);
        const auto areas = absAreasDescending(result.get());
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_NEAR(areas[0], s.area, 0.01f);
    }
}

TEST(OffsetEngine, OpenPathEndStyles)
{
    auto line = fixtures::polyline({{0, 0}, {10, 0}}, false);
    struct Case { int32_t style; float area; };
    // The line is 10 long and becomes a band 2 wide, which is 20 without its ends. Round ends add
    // two half circles (3.14 together), square ends extend it by 1 on both sides (12 x 2 = 24),
    // and the mitre style adds nothing.
    const Case cases[] = {
        {OffsetEngine::RoundCorners, 20.0f + kPi},
        {OffsetEngine::SquareCorners, 24.0f},
        {OffsetEngine::MiterCorners, 20.0f}, // butt ends
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        OffsetEngine engine;
        engine.shapes = {line.get()};
        engine.distance = 1.0f;
        engine.cornerStyle = c.style;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        const QList<PathShape *> paths = resultPaths(result.get());
        ASSERT_EQ(paths.size(), 1);
        EXPECT_TRUE(paths[0]->isClosed());
        EXPECT_NEAR(std::fabs(paths[0]->signedArea()), c.area, 0.01f);
    }
}

TEST(OffsetEngine, OffsetFillRingsRunInnermostFirstUnlessReversed)
{
    auto square = fixtures::rect(0, 0, 10, 10);
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "innermost first");
        OffsetEngine engine;
        engine.shapes = {square.get()};
        engine.distance = -1.0f;
        engine.cornerStyle = OffsetEngine::MiterCorners;
        engine.repeat = true;
        engine.reverseOrder = reverse;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        ASSERT_TRUE(result);
        // Checked before the rings are read, because resultPaths() would also accept a lone path.
        ASSERT_EQ(result->kind(), ShapeKind::Group);
        const QList<PathShape *> rings = resultPaths(result.get());
        ASSERT_EQ(rings.size(), 5) << "rings at 0, -1, ... -4; -5 leaves nothing";
        for (int i = 0; i < rings.size(); ++i) {
            SCOPED_TRACE(i);
            // The side changes by 2 per ring, as both edges move by 1. Innermost first runs 2, 4,
            // 6, 8, 10; reversed runs 10, 8, 6, 4, 2.
            const float side = reverse ? 10.0f - 2 * i : 2.0f + 2 * i;
            EXPECT_NEAR(std::fabs(rings[i]->signedArea()), side * side, 0.001f);
        }
        if (!reverse) {
            // Each ring starts at its corner nearest to where the previous one ended.
            for (int i = 1; i < rings.size(); ++i) {
                SCOPED_TRACE(i);
                const PathShape *prev = rings[i - 1];
                const Point2 end = prev->vertexPos(prev->prims.items.last().p1);
                const Point2 start = rings[i]->vertexPos(rings[i]->prims.items.first().p0);
                // Neighbouring rings have corners 1 apart on both axes, hence sqrt(2). From the
                // innermost ring's corner (4, 4), the next ring's (3, 3) is 1.41 away but its (7,
                // 3) is 3.16, so a start at a wrong corner fails here.
                EXPECT_NEAR((start - end).length(), std::sqrt(2.0f), 0.001f);
            }
        }
    }
}

TEST(OffsetEngine, OffsetFillStopsAfterTheRingWhenCancelled)
{
    auto square = fixtures::rect(0, 0, 10, 10);
    // This is a widget, so a QApplication has to exist before the test runs.
    QProgressDialog dialog;
    // Cancelled before compute() starts, so the run meets the cancellation at its first look. The
    // ring at distance 0 must still come out, with the full area of 100.
    dialog.cancel();
    OffsetEngine engine;
    engine.shapes = {square.get()};
    engine.distance = -1.0f;
    engine.repeat = true;
    engine.progressDialog = &dialog;
    engine.progressStart = 0;
    engine.progressEnd = 100;
    engine.compute(false, 0);
    auto result = takeResult(engine);
    const QList<PathShape *> rings = resultPaths(result.get());
    ASSERT_EQ(rings.size(), 1);
    EXPECT_NEAR(std::fabs(rings[0]->signedArea()), 100.0f, 0.001f);
}

// Repeating a step of 0 or +1 would never use the area up, so the fill has to end by itself. The
// one ring is the outline at distance 0: for +1 the area is 100, not the grown 143.14.
TEST(OffsetEngine, OffsetFillWithADistanceThatDoesNotShrinkGivesOneRing)
{
    auto square = fixtures::rect(0, 0, 10, 10);
    for (float d : {0.0f, 1.0f}) {
        SCOPED_TRACE(d);
        OffsetEngine engine;
        engine.shapes = {square.get()};
        engine.distance = d;
        engine.repeat = true;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        const QList<PathShape *> rings = resultPaths(result.get());
        ASSERT_EQ(rings.size(), 1);
        EXPECT_NEAR(std::fabs(rings[0]->signedArea()), 100.0f, 0.001f);
    }
}

TEST(OffsetEngine, ZeroDistanceUnitesOverlappingOutlines)
{
    auto a = fixtures::rect(0, 0, 10, 10);
    auto b = fixtures::rect(5, 5, 10, 10, false);
    OffsetEngine engine;
    engine.shapes = {a.get(), b.get()}; // drawn in opposite directions
    engine.distance = 0.0f;
    engine.compute(false, 1);
    auto result = takeResult(engine);
    const auto areas = absAreasDescending(result.get());
    ASSERT_EQ(areas.size(), 1u);
    // The squares share a 5 x 5 corner: 100 + 100 - 25 = 175. If the opposite directions cancelled
    // out in the overlap, that corner would drop out and only 150 would remain.
    EXPECT_NEAR(areas[0], 175.0f, 0.001f);
}

TEST(OffsetEngine, ArcToleranceFollowsTheDistance)
{
    // The engine's round corners must match raw Clipper's at the expected tolerance.
    auto countVertices = [](float distance, double arcTolerance) {
        ClipperLib::ClipperOffset co(10.0, arcTolerance);
        ClipperLib::Path square{{0, 0}, {20480, 0}, {20480, 20480}, {0, 20480}};
        co.AddPath(square, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        co.Execute(out, distance * OffsetEngine::kScale);
        // The -1 for anything but a single outline can never equal a real vertex count, so an
        // unexpected Clipper answer fails the test.
        return out.size() == 1 ? static_cast<int>(out[0].size()) : -1;
    };
    auto square = fixtures::rect(0, 0, 10, 10);
    struct Case { float distance; double expected; double other; };
    // The rows at 0.1 and 0.2 enclose the change of tolerance: 0.8 still holds at the first, 2.0
    // already at the second and on up to 5.
    const Case cases[] = {{0.1f, 0.8, 2.0}, {0.2f, 2.0, 0.8}, {5.0f, 2.0, 0.8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        // Proves that the two tolerances can be told apart at this distance. With equal counts,
        // the final comparison would pass whichever one the engine used.
        ASSERT_NE(countVertices(c.distance, c.expected), countVertices(c.distance, c.other));
        OffsetEngine engine;
        engine.shapes = {square.get()};
        engine.distance = c.distance;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        const QList<PathShape *> paths = resultPaths(result.get());
        ASSERT_EQ(paths.size(), 1);
        EXPECT_EQ(paths[0]->vertCount(), countVertices(c.distance, c.expected));
    }
}

TEST(OffsetEngine, OutputTakesTheMajorityLayer)
{
    LayerPaletteEntry paletteSlots[3];
    CutSetting layers[3];
    for (int i = 0; i < 3; ++i) {
        paletteSlots[i].index = i;
        paletteSlots[i].owned = false;
        layers[i].setPaletteEntry(&paletteSlots[i]);
    }
    struct Case { const char *name; QList<int> layerOfShape; int expected; };
    // Layers are given per shape, with -1 for none. In the tie, layer 2 comes first in the list,
    // so the expected 1 shows that the index decides and not the order of the shapes.
    const Case cases[] = {
        {"three on 2 beat two on 1", {2, 1, 2, 1, 2}, 2},
        {"a tie goes to the lower index", {2, 1, 2, 1}, 1},
        {"no layer, no setting", {-1, -1}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<PathShape>> shapes;
        OffsetEngine engine;
        for (int i = 0; i < c.layerOfShape.size(); ++i) {
            // Squares of side 10 placed 20 apart and grown by 0.5 keep a gap of 9, so none merge
            // and the result has one path per input.
            shapes.push_back(fixtures::rect(20.0f * i, 0, 10, 10));
            if (c.layerOfShape[i] >= 0)
                shapes.back()->cutSetting = &layers[c.layerOfShape[i]];
            engine.shapes.append(shapes.back().get());
        }
        engine.distance = 0.5f;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        const QList<PathShape *> paths = resultPaths(result.get());
        ASSERT_EQ(paths.size(), c.layerOfShape.size());
        // The winning layer goes to the whole result, including paths grown from shapes on the
        // losing layer.
        for (PathShape *p : paths)
            EXPECT_EQ(p->cutSetting, c.expected >= 0 ? &layers[c.expected] : nullptr);
    }
}

TEST(OffsetEngine, EmptyAnswerIsNull)
{
    auto square = fixtures::rect(0, 0, 2, 2);
    OffsetEngine engine;
    engine.shapes = {square.get()};
    // A 2 x 2 square vanishes once it shrinks by 1, so 1.5 leaves nothing.
    engine.distance = -1.5f;
    engine.compute(false, 0);
    EXPECT_EQ(engine.result, nullptr);
    // The second way to an empty answer: a growing distance, but no shapes to grow.
    engine.shapes.clear();
    engine.clear();
    engine.distance = 1.0f;
    engine.compute(false, 0);
    EXPECT_EQ(engine.result, nullptr);
}

TEST(OffsetEngine, CurvesAreFlattenedAndGroupsEnteredInDocumentSpace)
{
    // A circle of four cubics: consecutive curves meet by position, not by shared vertex.
    auto circle = std::make_unique<PathShape>();
    // Two half circles of radius 10 centred on the origin; the second starts where the first ends.
    circle->addArc({10, 0}, {-10, 0}, {0, 0}, 10, 0, kPi, false);
    circle->addArc({-10, 0}, {10, 0}, {0, 0}, 10, kPi, 2 * kPi, false);
    ASSERT_GE(circle->primCount(), 4);
    auto *square = new PathShape;
    square->verts.items = fixtures::rect(0, 0, 10, 10)->verts.items;
    square->prims.items = fixtures::rect(0, 0, 10, 10)->prims.items;
    GroupShape group;
    group.addChild(square, false);
    Matrix2x3 moved;
    moved.dx = 100;
    group.setTransform(moved);

    OffsetEngine engine;
    engine.shapes = {circle.get(), &group};
    engine.distance = 1.0f;
    engine.compute(false, 0);
    auto result = takeResult(engine);
    const QList<PathShape *> paths = resultPaths(result.get());
    ASSERT_EQ(paths.size(), 2);
    const auto areas = absAreasDescending(result.get());
    // Radius 10 grown by 1 gives pi x 121 = 380.13. The tolerance is wider than for the square
    // because a flattened curve only approximates the circle's area.
    EXPECT_NEAR(areas[0], kPi * 121.0f, 0.2f);
    EXPECT_NEAR(areas[1], 140.0f + kPi, 0.01f);
    bool sawMovedSquare = false;
    for (PathShape *p : paths)
        sawMovedSquare |= std::fabs(p->bounds().x - 99.0f) < 0.01f;
    EXPECT_TRUE(sawMovedSquare) << "the group's transform applies";
}
