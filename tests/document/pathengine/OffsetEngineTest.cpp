/*
 * Checks offsets against areas worked out by hand, against vertex counts from raw Clipper, and
 * against a reference built with one Clipper call over the whole input. A typical test lists raw
 * pointers to shapes it keeps alive, sets the options, calls compute and takes the answer over
 * before computing again. The randomised tests turn answers into integer rings in offsetter units,
 * where they can be compared exactly or within one unit. The reference reads the engine's
 * flattened paths, tree and scale, so it has to be built after compute.
 */
#include "document/pathengine/OffsetEngine.h"
#include "document/pathengine/PathTree.h"

#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QProgressDialog>

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gives the three forms of an answer one shape: null becomes an empty list, a group its children
// in order, and a single path a list of one. The pointers are borrowed and last only as long as
// the result. The casts rely on the group holding nothing but paths.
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
    // The unique_ptr now owns the shape; left in place, this pointer would dangle once the caller
    // drops the result.
    engine.result = nullptr;
    return r;
}

// Drops the sign, since an outline and its hole may turn opposite ways, and puts the largest
// first, so that index 0 is the outer outline when a hole follows.
std::vector<float> absAreasDescending(Shape *result)
{
    std::vector<float> areas;
    for (PathShape *p : resultPaths(result))
        areas.push_back(std::fabs(p->signedArea()));
    // An ascending sort through reverse iterators leaves the vector in descending order.
    std::sort(areas.rbegin(), areas.rend());
    return areas;
}

} // namespace

TEST(OffsetEngine, GrowsOutlinesAndShrinksHolesWhateverTheDrawingDirection)
{
    // Bit 0 turns the outer square and bit 1 the hole, so 0 to 3 covers each pairing; 2, for
    // example, is a clockwise outer square with a counter-clockwise hole.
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
            // The 20 by 20 square gains a strip of 20 by 1 on each side and a quarter circle of
            // radius 1 at each corner: 400 + 80 + 3.14 = 483.14.
            const float grown = 400.0f + 4 * 20 + kPi; // round corners
            if (outerOnly) {
                ASSERT_EQ(areas.size(), 1u);
                EXPECT_NEAR(areas[0], grown, 0.01f);
            } else {
                // Growing the material by 1 eats into the hole from every side, so its side goes
                // from 10 to 8 and its area to 64. The total counts the hole against the outline:
                // 483.14 - 64 = 419.14.
                ASSERT_EQ(areas.size(), 2u);
                EXPECT_NEAR(areas[0], grown, 0.01f);
                EXPECT_NEAR(areas[1], 64.0f, 0.001f) << "the hole's corners stay sharp";
                EXPECT_NEAR(OffsetEngine::totalArea(result.get()), grown - 64.0f, 0.01f);
            }
        }
    }
}

// The shapes stay the same while distance and style change between calls, so an answer that
// depended on an earlier step would show up as a wrong area.
TEST(OffsetEngine, OneEngineRecomputesForNewDistancesAndStyles)
{
    auto square = fixtures::rect(0, 0, 10, 10, false);
    OffsetEngine engine;
    engine.shapes = {square.get()};
    struct Step { float distance; int32_t style; float area; };
    // Worked for a square of side 10: round corners give 100 + 40 + pi, shrinking by 1 leaves 8 by
    // 8, and mitred corners give 12 by 12. A square corner loses a triangle of height sqrt(2) - 1,
    // whose area is that height squared, about 0.17, so the four leave about 143.31.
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
    // The line of length 10 becomes a band 2 wide, area 20. Round ends add two half discs, pi in
    // total; square ends reach 1 further on both sides and add 2 each; butt ends add nothing.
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
        // Even an open input comes back as a closed outline, the border of the band around the
        // line.
        EXPECT_TRUE(paths[0]->isClosed());
        EXPECT_NEAR(std::fabs(paths[0]->signedArea()), c.area, 0.01f);
    }
}

// The fill repeats the offset until nothing is left, starting with the outline itself at distance
// 0. Mitred corners keep each ring an exact square, so the side length tells which ring sits at
// which place.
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
        ASSERT_EQ(result->kind(), ShapeKind::Group);
        const QList<PathShape *> rings = resultPaths(result.get());
        ASSERT_EQ(rings.size(), 5) << "rings at 0, -1, ... -4; -5 leaves nothing";
        for (int i = 0; i < rings.size(); ++i) {
            SCOPED_TRACE(i);
            // Innermost first the sides run 2, 4, 6, 8, 10; reversed they run 10, 8, 6, 4, 2.
            const float side = reverse ? 10.0f - 2 * i : 2.0f + 2 * i;
            EXPECT_NEAR(std::fabs(rings[i]->signedArea()), side * side, 0.001f);
        }
        if (!reverse) {
            // Each ring starts at its corner nearest to where the previous one ended.
            for (int i = 1; i < rings.size(); ++i) {
                SCOPED_TRACE(i);
                const PathShape *prev = rings[i - 1];
                // The ends are read through the primitives, because the first and last primitive
                // say where the path starts and stops, whatever the order of the vertex list.
                const Point2 end = prev->vertexPos(prev->prims.items.last().p1);
                const Point2 start = rings[i]->vertexPos(rings[i]->prims.items.first().p0);
                // Neighbouring rings lie 1 apart in both x and y at a corner, as (4, 4) and (3, 3)
                // do, hence sqrt(2). Starting at another corner would leave a longer jump.
                EXPECT_NEAR((start - end).length(), std::sqrt(2.0f), 0.001f);
            }
        }
    }
}

TEST(OffsetEngine, OffsetFillStopsAfterTheRingWhenCancelled)
{
    auto square = fixtures::rect(0, 0, 10, 10);
    QProgressDialog dialog;
    // Cancelled before the call, so the engine meets the request at its first look at the dialog.
    // The ring at distance 0 is still delivered, which is why the one area below is that of the
    // untouched square.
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

// Repeating a step of 0 or an outward step would never reach an empty ring, so the fill has to end
// by itself. What remains is the ring at distance 0, area 100, and not the grown square of about
// 143.14.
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

// The overlap is 5 by 5, so the union has area 100 + 100 - 25 = 175. Because the squares turn
// opposite ways, their raw winding numbers would cancel in the overlap; one outline of 175 shows
// that direction is evened out first.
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
    EXPECT_NEAR(areas[0], 175.0f, 0.001f);
}

TEST(OffsetEngine, ArcToleranceFollowsTheDistance)
{
    // The engine's round corners must match raw Clipper's at the expected tolerance.
    auto countVertices = [](float distance, double arcTolerance) {
        // The arguments are the miter limit and the arc tolerance. The number of steps in a round
        // corner follows from the distance and the tolerance, so the vertex count reveals which
        // tolerance was used.
        ClipperLib::ClipperOffset co(10.0, arcTolerance);
        ClipperLib::Path square{{0, 0}, {20480, 0}, {20480, 20480}, {0, 20480}};
        co.AddPath(square, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        co.Execute(out, distance * OffsetEngine::kScale);
        // Anything but a single outline gives -1, which no vertex count can equal.
        return out.size() == 1 ? static_cast<int>(out[0].size()) : -1;
    };
    auto square = fixtures::rect(0, 0, 10, 10);
    struct Case { float distance; double expected; double other; };
    // The finer tolerance 0.8 applies below a distance of 0.2 and the coarser 2.0 from there on;
    // the middle case sits on the limit itself and pins which side it belongs to.
    const Case cases[] = {{0.1f, 0.8, 2.0}, {0.2f, 2.0, 0.8}, {5.0f, 2.0, 0.8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        // If both tolerances gave the same count, the comparison below would pass whichever one
        // the engine used.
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
    // In the tie, layers 2 and 1 have two shapes each and layer 2 comes first in the input, so
    // picking the first one seen would fail. An entry of -1 leaves the shape without a setting.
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
            // Squares 20 apart grown by 0.5 still have a gap of 9 between them, so none merge and
            // the answer has one path per shape.
            shapes.push_back(fixtures::rect(20.0f * i, 0, 10, 10));
            if (c.layerOfShape[i] >= 0)
                shapes.back()->cutSetting = &layers[c.layerOfShape[i]];
            // The pointer stays good when the vector grows, as only the owning pointers move and
            // not the paths.
            engine.shapes.append(shapes.back().get());
        }
        engine.distance = 0.5f;
        engine.compute(false, 0);
        auto result = takeResult(engine);
        const QList<PathShape *> paths = resultPaths(result.get());
        ASSERT_EQ(paths.size(), c.layerOfShape.size());
        // Every answer path takes the winning layer, including those that come from shapes on the
        // losing one.
        for (PathShape *p : paths)
            EXPECT_EQ(p->cutSetting, c.expected >= 0 ? &layers[c.expected] : nullptr);
    }
}

TEST(OffsetEngine, EmptyAnswerIsNull)
{
    auto square = fixtures::rect(0, 0, 2, 2);
    OffsetEngine engine;
    engine.shapes = {square.get()};
    // The square is 2 wide, so it is used up at a distance of 1 and nothing is left at 1.5.
    engine.distance = -1.5f;
    engine.compute(false, 0);
    EXPECT_EQ(engine.result, nullptr);
    // With no shapes left, even a growing distance gives null, on an engine that has already
    // computed once.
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
    circle->addArc({10, 0}, {-10, 0}, {0, 0}, 10, 0, kPi, false);
    circle->addArc({-10, 0}, {10, 0}, {0, 0}, 10, kPi, 2 * kPi, false);
    ASSERT_GE(circle->primCount(), 4);
    auto *square = new PathShape;
    // Vertices and primitives come from two equal temporaries, so the indices in the primitives
    // fit the copied vertices.
    square->verts.items = fixtures::rect(0, 0, 10, 10)->verts.items;
    square->prims.items = fixtures::rect(0, 0, 10, 10)->prims.items;
    GroupShape group;
    group.addChild(square, false);
    Matrix2x3 moved;
    // Moves the square to x from 100 to 110, well clear of the circle, so the two offsets cannot
    // merge.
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
    // A circle of radius 10 grown by 1 has area pi times 11 squared, about 380.13. The slack is
    // wider than for the square because chords stand in for the curve.
    EXPECT_NEAR(areas[0], kPi * 121.0f, 0.2f);
    EXPECT_NEAR(areas[1], 140.0f + kPi, 0.01f);
    // Area alone cannot tell whether the move was applied. The square's left edge at 100, grown by
    // 1, must lie at 99.
    bool sawMovedSquare = false;
    for (PathShape *p : paths)
        sawMovedSquare |= std::fabs(p->bounds().x - 99.0f) < 0.01f;
    EXPECT_TRUE(sawMovedSquare) << "the group's transform applies";
}

namespace {

using Ring = ClipperLib::Path; // offsetter units

// The engine's float paths back in offsetter units: exact, floats hold these coordinates.
std::vector<Ring> ringsOfResult(Shape *result, double scale)
{
    // Keeps the order of the paths and of the vertices in them, since some tests compare these
    // lists with plain equality.
    std::vector<Ring> out;
    for (PathShape *p : resultPaths(result)) {
        Ring ring;
        for (const PathVertex &v : p->verts.items)
            ring.push_back({std::llround(v.vx * scale), std::llround(v.vy * scale)});
        out.push_back(std::move(ring));
    }
    return out;
}

// The engine's answer before it split its input: one offsetter call over every run of the
// oriented flattening, turned into floats and back as the engine's paths are.
std::vector<Ring> singleCallRings(OffsetEngine &engine)
{
    // Round joins and ends are the default and are replaced for the other two styles. The style
    // sets the ends of open paths too: square joins go with square ends, mitred joins with butt
    // ends.
    ClipperLib::JoinType join = ClipperLib::jtRound;
    ClipperLib::EndType openEnd = ClipperLib::etOpenRound;
    if (engine.cornerStyle == OffsetEngine::SquareCorners) {
        join = ClipperLib::jtSquare;
        openEnd = ClipperLib::etOpenSquare;
    } else if (engine.cornerStyle == OffsetEngine::MiterCorners) {
        join = ClipperLib::jtMiter;
        openEnd = ClipperLib::etOpenButt;
    }
    // Compares the signed distance, so every shrinking offset takes the finer tolerance: 0.5 gives
    // 2.0, while 0.1, 0 and -0.4 give 0.8.
    const double arcTolerance = engine.distance >= 0.2f ? 2.0 : 0.8;
    ClipperLib::ClipperOffset offsetter(10.0, arcTolerance);
    const double scale = engine.scale;
    for (Shape *s : std::as_const(engine.flatPaths)) {
        // With outerOnly set, paths nested inside another one are left out. A path that has no
        // node in the tree is kept.
        if (engine.outerOnly && engine.tree) {
            const PathTreeNode *node = engine.tree->nodeOf.value(s);
            if (node && node->depth > 0)
                continue;
        }
        auto *path = static_cast<PathShape *>(s);
        const ClipperLib::EndType end = path->isClosed() ? ClipperLib::etClosedPolygon : openEnd;
        Ring run;
        // No vertex has index -1, so the first primitive always opens a run.
        int previousEnd = -1;
        for (const PathPrimitive &p : path->prims.items) {
            // A primitive that does not start where the last one ended begins a new run.
            // Primitives 0-1, 1-2, 5-6 give one run of three points and one of two.
            if (p.p0 != previousEnd) {
                if (!run.empty())
                    offsetter.AddPath(run, join, end);
                run.clear();
                const Point2 a = path->vertexPos(p.p0);
                run.push_back({std::llround(a.x * scale), std::llround(a.y * scale)});
            }
            // On a closed path the last primitive returns to the first vertex, so the run ends
            // with a repeated point; Clipper strips it when it adds a closed polygon.
            const Point2 b = path->vertexPos(p.p1);
            run.push_back({std::llround(b.x * scale), std::llround(b.y * scale)});
            previousEnd = p.p1;
        }
        // The loop hands over a run only when the next one begins, so the last one is still
        // waiting here.
        if (!run.empty())
            offsetter.AddPath(run, join, end);
    }
    ClipperLib::Paths answer;
    offsetter.Execute(answer, static_cast<double>(engine.distance) * scale);
    std::vector<Ring> out;
    for (const Ring &ring : answer) {
        Ring pts;
        for (const ClipperLib::IntPoint &p : ring) {
            // Takes the same way through float and back as ringsOfResult, so that any rounding it
            // causes falls on both sides of the comparison.
            const auto x = static_cast<float>(static_cast<double>(p.X) / scale);
            const auto y = static_cast<float>(static_cast<double>(p.Y) / scale);
            pts.push_back({std::llround(x * scale), std::llround(y * scale)});
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// Clipper rounds every crossing to the scanbeams of its own call, cut at each vertex y of
// everything in it: one call over unrelated outlines may move a vertex by a unit.
constexpr ClipperLib::cInt kVertexTolerance = 1;

// The shoelace sum without the final halving: a square of side 10 gives 200, with the sign telling
// the turn. The factors become doubles before they are multiplied, so large coordinates cannot
// overflow the integer type.
double doubledArea(const Ring &ring)
{
    double sum = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const ClipperLib::IntPoint &a = ring[i];
        const ClipperLib::IntPoint &b = ring[(i + 1) % ring.size()];
        sum += static_cast<double>(a.X) * static_cast<double>(b.Y) - static_cast<double>(b.X) * static_cast<double>(a.Y);
    }
    return sum;
}

double perimeter(const Ring &ring)
{
    double sum = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const ClipperLib::IntPoint &a = ring[i];
        const ClipperLib::IntPoint &b = ring[(i + 1) % ring.size()];
        sum += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    }
    return sum;
}

double distanceToSegment(const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X);
    const double py = static_cast<double>(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    // Where the foot of the perpendicular falls along the segment, held to its ends. From (0, 0)
    // to (10, 0), the point (5, 3) gives t = 0.5 and distance 3, and (12, 0) gives 1.2, held to 1,
    // and distance 2. A segment of no length is measured from its one point.
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Every vertex of a lies within the tolerance of b: of one of its vertices, or, where two
// nearly parallel edges cross and the rounding slides the crossing along them, of its edges.
bool verticesNear(const Ring &a, const Ring &b)
{
    // A sorted copy serves the binary search; b keeps its own order because the edge test below
    // pairs each vertex with the next.
    Ring sorted = b;
    const auto byX = [](const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &q) {
        return p.X < q.X || (p.X == q.X && p.Y < q.Y);
    };
    std::sort(sorted.begin(), sorted.end(), byX);
    for (const ClipperLib::IntPoint &p : a) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), ClipperLib::IntPoint{p.X - kVertexTolerance, 0}, byX);
        bool found = false;
        for (; it != sorted.end() && it->X <= p.X + kVertexTolerance && !found; ++it)
            found = std::llabs(it->Y - p.Y) <= kVertexTolerance;
        // The slow walk over the edges runs only for a vertex that has no partner among the
        // vertices.
        for (size_t i = 0; i < b.size() && !found; ++i)
            found = distanceToSegment(p, b[i], b[(i + 1) % b.size()]) <= static_cast<double>(kVertexTolerance);
        if (!found)
            return false;
    }
    return true;
}

// The same polygon up to the rounding above: as many vertices, the same turn, each vertex
// within a unit of the other, and the area within what a unit along the outline can move.
bool samePolygon(const Ring &a, const Ring &b)
{
    // Neither this nor the checks below ask where a ring starts, so the same polygon written from
    // another first vertex still matches.
    if (a.size() != b.size())
        return false;
    const double areaA = doubledArea(a);
    const double areaB = doubledArea(b);
    // A hole and an outline of the same shape differ only in their turn, so they must not pass as
    // equal.
    if ((areaA > 0) != (areaB > 0))
        return false;
    // Moving the outline by one unit along its whole length changes the area by about the
    // perimeter, and the doubled area by twice that. A square of side 100 has a doubled area of
    // 20000 and may be off by 800.
    const double areaSlack = 2.0 * kVertexTolerance * std::max(perimeter(a), perimeter(b));
    // Nearness is asked both ways, since all vertices of one ring could lie close to the other
    // while a far corner of the other went unnoticed.
    return std::fabs(areaA - areaB) <= areaSlack && verticesNear(a, b) && verticesNear(b, a);
}

// Where the offsetter's sweep first meets an answer path: its greatest y.
ClipperLib::cInt sweepY(const Ring &r)
{
    ClipperLib::cInt y = r.empty() ? 0 : r[0].Y;
    for (const ClipperLib::IntPoint &p : r)
        y = std::max(y, p.Y);
    return y;
}

std::string describe(const Ring &r)
{
    // The vertex with the greatest y, the leftmost one on a tie, gives a position to tell polygons
    // apart in a failure message.
    ClipperLib::IntPoint low = r.empty() ? ClipperLib::IntPoint{} : r[0];
    for (const ClipperLib::IntPoint &p : r)
        if (p.Y > low.Y || (p.Y == low.Y && p.X < low.X))
            low = p;
    return std::to_string(r.size()) + " vertices, area2 " + std::to_string(static_cast<long long>(doubledArea(r)))
           + ", lowest (" + std::to_string(low.X) + ", " + std::to_string(low.Y) + ")";
}

// Outlines scattered at random: polygons either way round, rings with their holes, open
// paths, bow ties, rectangles on whole millimetres (ties in y between far-apart outlines),
// and chains whose gaps close at some of the distances, so that separate groups must meet.
std::vector<std::unique_ptr<PathShape>> randomOutlines(std::mt19937 &rng, int round)
{
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<std::unique_ptr<PathShape>> owned;
    // Every fourth round crowds its outlines into a field 15 wide, where many overlap; the others
    // spread them over 120, where more groups stay separate.
    const float spread = round % 4 == 0 ? 15.0f : 120.0f;
    std::uniform_real_distribution<float> where(0.0f, spread);
    std::uniform_real_distribution<float> radius(0.3f, 4.0f);
    std::uniform_real_distribution<float> gap(0.0f, 7.0f);
    const int count = 1 + pick(rng) % 60;
    for (int i = 0; i < count; ++i) {
        const Point2 c(where(rng), where(rng));
        const float r = radius(rng);
        // Out of 100 draws about 15 give an outline with another inside it, 10 an open path, 5 a
        // bow tie, 5 a rectangle, 10 a chain of three and the remaining 55 a plain polygon, so
        // there can be more outlines than count.
        const int kind = pick(rng);
        const bool ccw = pick(rng) < 50;
        if (kind < 15) {
            owned.push_back(fixtures::polyline(fixtures::regularPoints(c, r * 2.0f, 9, ccw), true));
            owned.push_back(fixtures::polyline(fixtures::regularPoints(c, r, 7, pick(rng) < 50), true));
        } else if (kind < 25) {
            owned.push_back(fixtures::polyline({c, {c.x + r, c.y + r * 0.5f}, {c.x + 2 * r, c.y}}, false));
        } else if (kind < 30) {
            // The first and third edges are the two diagonals of a square, so the outline crosses
            // itself in the middle.
            owned.push_back(fixtures::polyline({c, {c.x + r, c.y + r}, {c.x + r, c.y}, {c.x, c.y + r}}, true));
        } else if (kind < 35) {
            owned.push_back(fixtures::rect(std::round(c.x), std::round(c.y), std::round(r) + 1, 2, ccw));
        } else if (kind < 45) {
            // Centres are two radii plus a random gap apart. Grown by d, two neighbours meet
            // roughly when the gap is below 2d: a gap of 4 stays open at a distance of 0.5 and
            // closes at 3.
            float x = c.x;
            for (int link = 0; link < 3; ++link) {
                owned.push_back(fixtures::polyline(fixtures::regularPoints({x, c.y}, r, 5 + link, ccw), true));
                x += 2 * r + gap(rng);
            }
        } else {
            owned.push_back(fixtures::polyline(fixtures::regularPoints(c, r, 3 + pick(rng) % 12, ccw), true));
        }
    }
    return owned;
}

// Each answer path as the engine has always built it: plain vertices (no control points, no
// flag), closed by a chain of lines from each vertex to the next and from the last to the first.
bool isPlainClosedChain(const PathShape &path)
{
    const auto &verts = path.verts.items;
    const auto &prims = path.prims.items;
    for (const PathVertex &v : verts)
        if (!(v == PathVertex::at(v.pos())))
            return false;
    const int count = static_cast<int>(verts.size());
    // With fewer than two vertices there is no line to draw, so the path must have no primitives.
    if (count < 2)
        return prims.isEmpty();
    if (prims.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!(prims[i] == PathPrimitive{PathPrimitive::Line, i, (i + 1) % count}))
            return false;
    return true;
}

} // namespace

// The polygons of one call, in its order, up to the rounding; among answers that the sweep
// first meets on the same y the single call's order comes from an unstable sort over every
// outline in the call (an unrelated outline far away can swap them), so there any order of
// the same polygons passes.
TEST(OffsetEngine, SeparateCallsGiveTheSingleCallPolygonsInItsOrder)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> pick(0, 99);
    int cases = 0;
    int polygons = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::unique_ptr<PathShape>> owned = randomOutlines(rng, round);
        OffsetEngine engine;
        for (const auto &p : owned)
            engine.shapes.append(p.get());
        engine.cornerStyle = pick(rng) % 3;
        engine.noNesting = pick(rng) < 20;
        engine.outerOnly = pick(rng) < 20;
        // Several distances on one engine: the cached input must split the same way each time.
        for (float distance : {0.5f + 0.05f * static_cast<float>(pick(rng)), -0.4f, 0.1f, 0.0f, 3.0f}) {
            SCOPED_TRACE(distance);
            ++cases;
            engine.distance = distance;
            engine.compute(false, 0);
            std::unique_ptr<Shape> result = takeResult(engine);
            // Needs the compute call just above: it reads the flattened paths, the tree and the
            // scale that belong to this input.
            const std::vector<Ring> expected = singleCallRings(engine);
            const std::vector<Ring> actual = ringsOfResult(result.get(), engine.scale);
            // Has to stop the test on a mismatch, because the loops below index both lists with
            // the same numbers.
            ASSERT_EQ(actual.size(), expected.size());
            for (PathShape *path : resultPaths(result.get()))
                ASSERT_TRUE(isPlainClosedChain(*path));
            polygons += static_cast<int>(actual.size());
            // Walks the expected list in runs of equal sweep position. Positions 90, 90, 70 make
            // the runs [0, 2) and [2, 3), and a polygon may change places only within its run.
            for (size_t begin = 0; begin < expected.size();) {
                size_t end = begin + 1;
                while (end < expected.size() && sweepY(expected[end]) == sweepY(expected[begin]))
                    ++end;
                // Marks expected polygons already paired off, so two equal answers cannot both
                // claim the same one.
                std::vector<bool> taken(end - begin, false);
                for (size_t i = begin; i < end; ++i) {
                    SCOPED_TRACE(i);
                    bool matched = false;
                    for (size_t j = begin; j < end && !matched; ++j) {
                        if (!taken[j - begin] && samePolygon(actual[i], expected[j]))
                            matched = taken[j - begin] = true;
                    }
                    // The expected polygon shown is the one at the same place in the order, which
                    // need not be the one that lacks a partner.
                    if (!matched)
                        ADD_FAILURE() << "split: " << describe(actual[i]) << "\nsingle: " << describe(expected[i]);
                }
                begin = end;
            }

            // A repeat on unchanged settings must match exactly, with no tolerance and no
            // reordering.
            engine.compute(false, 0);
            std::unique_ptr<Shape> again = takeResult(engine);
            EXPECT_TRUE(ringsOfResult(again.get(), engine.scale) == actual) << "the same input, the same answer";
        }
    }
    // Guards against a generator that yields almost nothing to compare. 80 rounds of five
    // distances make 400 cases when none stops early.
    EXPECT_GE(cases, 300);
    EXPECT_GE(polygons, 3000);
}

// Outlines offset in calls of their own answer for themselves alone: one more outline far
// away neither moves a vertex of the others nor reorders them.
TEST(OffsetEngine, AnOutlineFarAwayLeavesTheOtherAnswersAlone)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::unique_ptr<PathShape>> owned = randomOutlines(rng, round);
        // The other outlines lie within about 130 in y, so even at a distance of 3 this one
        // touches none of them.
        const auto far = fixtures::rect(0, 1000, 5, 5);
        OffsetEngine alone;
        OffsetEngine withFar;
        for (const auto &p : owned) {
            alone.shapes.append(p.get());
            withFar.shapes.append(p.get());
        }
        withFar.shapes.append(far.get());
        const int32_t style = pick(rng) % 3;
        for (float distance : {0.7f, -0.4f, 0.0f, 3.0f}) {
            SCOPED_TRACE(distance);
            // Both engines go through the same distances in the same order, so the extra outline
            // is the only difference between them.
            for (OffsetEngine *engine : {&alone, &withFar}) {
                engine->cornerStyle = style;
                engine->distance = distance;
                engine->compute(false, 0);
            }
            std::unique_ptr<Shape> a = takeResult(alone);
            std::unique_ptr<Shape> b = takeResult(withFar);
            std::vector<Ring> without = ringsOfResult(b.get(), withFar.scale);
            // The far square is 5 wide and survives the shrink by 0.4, so this answer has at least
            // one path even when the other engine's is empty.
            ASSERT_FALSE(without.empty());
            // It lies below everything else, so the sweep meets it first.
            EXPECT_GE(sweepY(without.front()), std::llround(1000 * withFar.scale));
            // Added last to the input, the far square comes first in the answer; with it removed,
            // the rest must equal the other engine's answer vertex for vertex and in the same
            // order.
            without.erase(without.begin());
            EXPECT_TRUE(ringsOfResult(a.get(), alone.scale) == without);
        }
    }
}
