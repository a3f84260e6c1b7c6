/*
 * Checks a uniform grid that files shapes by the cells their bounds cover, or by their end points,
 * and answers rectangle and point queries with sets of candidates. Shapes covering too many cells
 * go to a separate floater list that queries test one by one. Each test builds a grid from raw
 * pointers to shapes owned by the test, which therefore outlive it. The early tests use small
 * layouts whose cell numbers can be worked out by hand. The last two use thousands of random
 * shapes and compare the slot-ordered visit with the query, after removals and, in the final test,
 * late additions.
 */
#include "document/shapeops/ShapeGrid.h"

#include "support/PathBuilders.h"

#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// A path whose vertices all sit at one point: its bounds have zero size.
std::unique_ptr<PathShape> dotAt(Point2 p)
{
    auto path = std::make_unique<PathShape>();
    path->verts.append(PathVertex::at(p));
    path->verts.append(PathVertex::at(p));
    path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    return path;
}

// Scans the whole grid rather than asking a query, so a leftover registration shows up wherever it
// sits. Each cell adds 0 or 1, and a shape kept only as a floater counts 0.
int cellsHolding(const ShapeGrid &grid, Shape *s)
{
    int n = 0;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            n += grid.cellShapes(c, r).contains(s);
    return n;
}

} // namespace

TEST(ShapeGrid, ZeroSizeAreaStillGetsCells)
{
    auto a = dotAt({5, 5});
    auto b = dotAt({5, 5});
    ShapeGrid grid;
    grid.build({a.get(), b.get()}, ShapeGrid::Bounds);
    EXPECT_FLOAT_EQ(grid.cellWidth, 1.0f / 64);
    EXPECT_FLOAT_EQ(grid.cellHeight, 1.0f / 64);
    // Two shapes still get 64 columns and 64 rows, so the cell count does not drop below this for
    // tiny inputs.
    ASSERT_EQ(grid.cellCount(), 64 * 64);
    EXPECT_EQ(grid.cellShapes(0, 0), (QSet<Shape *>{a.get(), b.get()}));
    EXPECT_EQ(cellsHolding(grid, a.get()), 1);
}

TEST(ShapeGrid, FloaterThresholdIsTheProductOfIndexDifferences)
{
    // A 63 mm area gives cells of exactly 1 mm.
    auto frame = fixtures::polyline({{0, 0}, {63, 0}}, false);
    auto fits = fixtures::rect(0.5f, 0.5f, 16, 16);    // cells 0..16: 16 x 16 = 256
    auto tooBig = fixtures::rect(0.5f, 0.5f, 17, 17);  // cells 0..17: 17 x 17 = 289
    auto tall = fixtures::rect(40.5f, 0.5f, 0.2f, 62); // one column, 63 rows: 0 x 62
    ShapeGrid grid;
    grid.build({frame.get(), fits.get(), tooBig.get(), tall.get()}, ShapeGrid::Bounds);
    ASSERT_FLOAT_EQ(grid.cellWidth, 1.0f);
    // The limit is compared with 16 x 16 = 256, yet the shape lands in 17 x 17 = 289 cells because
    // both end indices are included. The larger rectangle has 289 as its product of differences
    // and is turned away.
    EXPECT_EQ(cellsHolding(grid, fits.get()), 17 * 17);
    EXPECT_EQ(cellsHolding(grid, tooBig.get()), 0);
    EXPECT_TRUE(grid.floaters.contains(tooBig.get()));
    EXPECT_FALSE(grid.floaters.contains(fits.get()));
    // A shape within one column has an index difference of 0, so the product is 0 however many
    // rows it crosses, and it stays in the cells.
    EXPECT_EQ(cellsHolding(grid, tall.get()), 63);
}

TEST(ShapeGrid, QueriesSkipCellsOutsideAndTestFloatersOneByOne)
{
    auto frame = fixtures::polyline({{0, 0}, {63, 63}}, false);
    auto small = fixtures::rect(10, 10, 2, 2);
    auto big = fixtures::rect(0.5f, 0.5f, 40, 40);
    ShapeGrid grid;
    grid.build({frame.get(), small.get(), big.get()}, ShapeGrid::Bounds);
    ASSERT_TRUE(grid.floaters.contains(big.get()));

    QSet<Shape *> found;
    grid.queryRect(Rect2(10.5f, 10.5f, 0.5f, 0.5f), found);
    EXPECT_TRUE(found.contains(small.get()));
    EXPECT_TRUE(found.contains(big.get()));
    EXPECT_TRUE(found.contains(frame.get())) << "a candidate set: shares a cell";

    // Outside the covered area nothing comes from the cells, though registration clamps.
    grid.queryPoint({-5, -5}, 0.5f, found);
    // The set still held both shapes from the previous query, so these checks also show that a
    // query replaces the set's contents instead of adding to them.
    EXPECT_FALSE(found.contains(frame.get()));
    EXPECT_FALSE(found.contains(small.get()));
    // The floater's bounds start at 0.5, which is 5.5 from the point on each axis and so within 6.
    // The straight distance to that corner is about 7.8, so the tolerance works per axis.
    grid.queryPoint({-5, -5}, 6.0f, found);
    EXPECT_TRUE(found.contains(big.get())) << "within the tolerance of the floater's bounds";

    // The containment query keeps only floaters that hold the whole rectangle.
    grid.query(Rect2(35, 35, 10, 10), found);
    // The rectangle runs from 35 to 45 while the floater ends at 40.5: they overlap, which is
    // enough for queryRect but not for query. The later one, 5 to 15, lies wholly inside.
    EXPECT_FALSE(found.contains(big.get()));
    grid.queryRect(Rect2(35, 35, 10, 10), found);
    EXPECT_TRUE(found.contains(big.get()));
    grid.query(Rect2(5, 5, 10, 10), found);
    EXPECT_TRUE(found.contains(big.get()));
}

TEST(ShapeGrid, EndPointModeRegistersOnlyOpenEnds)
{
    auto closed = fixtures::rect(0, 0, 10, 10);
    auto open = fixtures::polyline({{20, 0}, {30, 0}, {30, 10}}, false);
    ShapeGrid grid;
    grid.build({closed.get(), open.get()}, ShapeGrid::EndPoints);
    QSet<Shape *> found;
    for (Point2 p : {Point2{0, 0}, Point2{10, 10}, Point2{10, 0}}) {
        grid.queryPoint(p, 0.1f, found);
        EXPECT_FALSE(found.contains(closed.get()));
    }
    grid.queryPoint({20, 0}, 0.1f, found);
    EXPECT_TRUE(found.contains(open.get()));
    grid.queryPoint({30, 10}, 0.1f, found);
    EXPECT_TRUE(found.contains(open.get()));
    // The corner is 10 mm from either end. Queries return candidates by cell, so this holds only
    // while the cells are small enough to keep those points apart.
    grid.queryPoint({30, 0}, 0.1f, found);
    EXPECT_FALSE(found.contains(open.get())) << "a corner is not an end";
}

TEST(ShapeGrid, RemovedShapeIsNeverFoundAgain)
{
    auto frame = fixtures::polyline({{0, 0}, {63, 63}}, false);
    auto small = fixtures::rect(10, 10, 2, 2);
    auto big = fixtures::rect(0.5f, 0.5f, 40, 40);
    ShapeGrid grid;
    grid.build({frame.get(), small.get(), big.get()}, ShapeGrid::Bounds);
    grid.remove(small.get());
    grid.remove(big.get());
    EXPECT_EQ(cellsHolding(grid, small.get()), 0);
    QSet<Shape *> found;
    // Covers the whole built area, so a registration left behind in a cell or in the floater list
    // would come back here.
    grid.queryRect(Rect2(0, 0, 63, 63), found);
    EXPECT_FALSE(found.contains(small.get()));
    EXPECT_FALSE(found.contains(big.get()));
    EXPECT_TRUE(found.contains(frame.get()));
}

TEST(ShapeGrid, CellsFollowTheShapeCountAndOrderedVisitsMatchTheQuery)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> where(0.0f, 1000.0f);
    std::uniform_real_distribution<float> size(0.1f, 8.0f);
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
    for (int i = 0; i < 20000; ++i) {
        // Every hundredth shape is large enough to float.
        const float s = i % 100 == 0 ? 400.0f : size(rng);
        owned.push_back(fixtures::rect(where(rng), where(rng), s, s));
        list.append(owned.back().get());
    }
    ShapeGrid grid;
    grid.logFloaters = false;
    grid.build(list, ShapeGrid::Bounds);
    // 20000 shapes at two a cell need 10000 cells, which is 100 x 100 over a roughly square area.
    EXPECT_EQ(grid.columns, 100) << "about two shapes a cell";
    EXPECT_EQ(grid.rows, 100);
    ASSERT_FALSE(grid.floaters.isEmpty());
    for (int i = 0; i < 20000; i += 7)
        grid.remove(list[i]);

    // The upper bound is inclusive, so a start of 20000, one past the last slot, can occur and
    // must visit nothing.
    std::uniform_int_distribution<int> slot(0, 20000);
    for (int q = 0; q < 300; ++q) {
        const Rect2 r(where(rng), where(rng), size(rng) * (q % 5 == 0 ? 30.0f : 1.0f), size(rng));
        const int first = slot(rng);
        QSet<Shape *> found;
        grid.query(r, found);
        std::vector<int32_t> expected;
        for (Shape *s : std::as_const(found)) {
            // The list index serves as the slot because no shape is listed twice here and removals
            // do not renumber the remaining slots.
            const auto at = static_cast<int32_t>(list.indexOf(s));
            if (at >= first)
                expected.push_back(at);
        }
        // A QSet has no defined order, so the expected slots are sorted. The visited ones are
        // compared as they came, which tests the order and rules out repeats.
        std::sort(expected.begin(), expected.end());
        std::vector<int32_t> visited;
        grid.visitInSlotOrder(r, first, [&](int32_t at, Shape *s) {
            EXPECT_EQ(s, list[at]);
            visited.push_back(at);
            return false;
        });
        EXPECT_EQ(visited, expected);
        // Stopping at the first hit visits just the prefix.
        if (!expected.empty()) {
            int calls = 0;
            // Returning true ends the visit. A further call would raise the count to 2 and fail
            // the check.
            grid.visitInSlotOrder(r, first, [&](int32_t, Shape *) { return ++calls == 1; });
            EXPECT_EQ(calls, 1);
        }
    }
}

// Registrations made after the build, shapes listed twice, removal by slot and a removed shape
// added again, against a plain model of which slot holds which shape: the ordered visit must
// give the query's answer in slot order, and every shape must be where the model says.
TEST(ShapeGrid, LateAddsRepeatsAndSlotRemovalsKeepVisitsEqualToTheQuery)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> where(0.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.1f, 12.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<std::unique_ptr<PathShape>> owned;
    auto make = [&] {
        const float s = pick(rng) < 3 ? 300.0f : size(rng);
        owned.push_back(fixtures::rect(where(rng), where(rng), s, s));
        return owned.back().get();
    };
    QList<Shape *> list;
    // About one entry in twenty repeats an earlier one, and the test for i > 0 keeps the modulo
    // from dividing by zero.
    for (int i = 0; i < 12000; ++i)
        list.append(i > 0 && pick(rng) < 5 ? list[pick(rng) % i] : make());
    ShapeGrid grid;
    grid.logFloaters = false;
    grid.build(list, ShapeGrid::Bounds);

    // slotOf: the live slot of each registered shape; holder: what each slot holds.
    QHash<Shape *, int32_t> slotOf;
    std::vector<Shape *> holder;
    for (Shape *s : std::as_const(list)) {
        // Each entry uses up a slot, even a repeat, whose slot stays empty. A list A, B, A gives
        // the holders A, B, null, with A live in slot 0, and the next addition takes slot 3.
        holder.push_back(slotOf.contains(s) ? nullptr : s);
        if (!slotOf.contains(s))
            slotOf.insert(s, static_cast<int32_t>(holder.size() - 1));
    }
    std::vector<Shape *> removed;
    for (int step = 0; step < 3000; ++step) {
        const int what = pick(rng);
        if (what < 30) { // a new shape, a registered one again, or a removed one again
            // A shape in the removed list may have been added back since, so this can also pick
            // one that is registered. The model below handles both cases.
            Shape *s = what < 15 || removed.empty() ? (what < 10 ? make() : list[pick(rng) % list.size()])
                                                    : removed[static_cast<size_t>(pick(rng)) % removed.size()];
            grid.add(s, ShapeGrid::Bounds);
            holder.push_back(slotOf.contains(s) ? nullptr : s);
            if (!slotOf.contains(s))
                slotOf.insert(s, static_cast<int32_t>(holder.size() - 1));
        } else if (what < 50) {
            // The pick is at most 99, so only the first hundred list entries are ever removed, and
            // the same shapes go through removal and return repeatedly.
            Shape *s = list[pick(rng) % list.size()];
            if (what < 40) {
                // The shape may already be gone, and the call must then change nothing. Removal by
                // slot is tried only with a slot the model knows to be live.
                grid.remove(s);
            } else if (slotOf.contains(s)) {
                grid.removeSlot(slotOf.value(s));
            }
            if (slotOf.contains(s)) {
                holder[static_cast<size_t>(slotOf.value(s))] = nullptr;
                slotOf.remove(s);
                removed.push_back(s);
            }
        } else {
            const Rect2 r(where(rng), where(rng), size(rng) * (what % 7 == 0 ? 20.0f : 1.0f), size(rng));
            const auto first = static_cast<int32_t>(pick(rng) * static_cast<int>(holder.size()) / 100);
            QSet<Shape *> found;
            grid.query(r, found);
            std::vector<int32_t> expected;
            for (Shape *s : std::as_const(found)) {
                // Must come before the lookups: for a missing key QHash gives 0, which would pass
                // for slot 0.
                ASSERT_TRUE(slotOf.contains(s)) << "a removed shape was found, step " << step;
                if (slotOf.value(s) >= first)
                    expected.push_back(slotOf.value(s));
            }
            std::sort(expected.begin(), expected.end());
            std::vector<int32_t> visited;
            grid.visitInSlotOrder(r, first, [&](int32_t at, Shape *s) {
                // Emptied slots hold null in the model, so visiting one fails here.
                EXPECT_EQ(s, holder[static_cast<size_t>(at)]);
                visited.push_back(at);
                return false;
            });
            ASSERT_EQ(visited, expected) << "step " << step;
        }
    }
    // Every live non-floating shape sits in the cell of its bounds' first corner.
    for (auto it = slotOf.cbegin(); it != slotOf.cend(); ++it) {
        const Rect2 b = it.key()->bounds();
        if (!grid.floaters.contains(it.key())) {
            EXPECT_TRUE(grid.cellShapes(grid.columnOf(b.x), grid.rowOf(b.y)).contains(it.key()));
        }
    }
    // Removals draw on at most a hundred distinct shapes, so a count above 100 proves that some
    // shape was removed, added again and removed once more.
    EXPECT_GT(removed.size(), 100u);
}
