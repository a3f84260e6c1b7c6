/*
 * Checks SpatialQuery, a grid that files pieces of paths under the cells they touch and finds the
 * ones near a point. build lays the grid over the given shapes, and its mode decides whether an
 * entry's index means a primitive, a vertex or an open end. query then collects the entries around
 * a position into a set. The binning tests read the cell array directly, while the others go
 * through query, and a new build replaces the grid of the one before.
 */
#include "document/pathengine/SpatialQuery.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// Cells (col, row) that hold the entry.
QList<std::pair<int, int>> cellsOf(const SpatialQuery &q, const SpatialEntry &e)
{
    QList<std::pair<int, int>> out;
    // Rows lie resolution cells apart in the array, whatever the number of columns, so the index
    // has to be formed with resolution.
    for (int r = 0; r < q.rows; ++r)
        for (int c = 0; c < q.columns; ++c)
            if (q.cells[static_cast<size_t>(r) * q.resolution + c].contains(e))
                out.append({c, r});
    return out;
}

} // namespace

TEST(SpatialQuery, HorizontalAndVerticalPrimitivesFillTheirRun)
{
    // The frame makes the area 0..63, so cells are exactly 1 mm at resolution 64.
    auto frame = fixtures::polyline({{0, 0}, {63, 63}}, false);
    auto lines = fixtures::polyline({{2.5f, 5.5f}, {20.5f, 5.5f}, {20.5f, 9.5f}}, false);
    SpatialQuery q(64);
    q.build({frame.get(), lines.get()}, SpatialQuery::Primitives);
    ASSERT_FLOAT_EQ(q.cellWidth, 1.0f);

    const auto horizontal = cellsOf(q, {lines.get(), 0});
    // From 2.5 to 20.5 the line touches columns 2 to 20, both ends counted: 19 cells. The vertical
    // one touches rows 5 to 9 and shares the corner cell.
    ASSERT_EQ(horizontal.size(), 19);
    for (const auto &[c, r] : horizontal)
        EXPECT_EQ(r, 5);
    const auto vertical = cellsOf(q, {lines.get(), 1});
    ASSERT_EQ(vertical.size(), 5);
    for (const auto &[c, r] : vertical)
        EXPECT_EQ(c, 20);
}

TEST(SpatialQuery, DiagonalTouchesAtMostTwoCellsPerStep)
{
    auto frame = fixtures::polyline({{0, 0}, {63, 63}}, false);
    struct Case { const char *name; Point2 a, b; };
    const Case cases[] = {
        {"steep", {3.2f, 1.7f}, {9.9f, 40.3f}},
        {"flat", {1.1f, 30.4f}, {50.6f, 12.2f}},
        {"diagonal", {0.5f, 0.5f}, {40.5f, 40.7f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto seg = fixtures::polyline({c.a, c.b}, false);
        SpatialQuery q(64);
        q.build({frame.get(), seg.get()}, SpatialQuery::Primitives);
        const auto cells = cellsOf(q, {seg.get(), 0});
        // Steps are counted along the longer axis. Over one cell of it the line moves by at most
        // one cell sideways, so it can cross one border and touch two cells.
        const bool steep = std::fabs(c.b.y - c.a.y) > std::fabs(c.b.x - c.a.x);
        QMap<int, int> perStep;
        for (const auto &[col, row] : cells)
            ++perStep[steep ? row : col];
        // With 1 mm cells starting at 0, cutting off the fraction gives the cell. The steep case
        // runs from row 1 to row 40, so 40 steps are expected.
        const int lo = steep ? int(std::min(c.a.y, c.b.y)) : int(std::min(c.a.x, c.b.x));
        const int hi = steep ? int(std::max(c.a.y, c.b.y)) : int(std::max(c.a.x, c.b.x));
        EXPECT_EQ(perStep.size(), hi - lo + 1) << "no step of the walk is missed";
        for (auto it = perStep.cbegin(); it != perStep.cend(); ++it)
            EXPECT_LE(it.value(), 2) << "step " << it.key();
        // Every cell that the segment passes through at a sample point is among them.
        for (int i = 0; i <= 200; ++i) {
            const Point2 p = Point2::lerp(c.a, c.b, i / 200.0f);
            EXPECT_TRUE(cells.contains({q.columnOf(p.x), q.rowOf(p.y)})) << i;
        }
    }
}

TEST(SpatialQuery, ZeroWidthAreaStillGetsCells)
{
    auto vertical = fixtures::polyline({{5, 0}, {5, 10}}, false);
    SpatialQuery q(96);
    q.build({vertical.get()}, SpatialQuery::Primitives);
    // The bounds are 0 wide, and the cells come out as for a width of 1, which keeps the column of
    // a position computable.
    EXPECT_FLOAT_EQ(q.cellWidth, 1.0f / 96);
    EXPECT_EQ(q.columns, 96);
    QSet<SpatialEntry> found;
    q.query({5, 5}, 0.1f, found);
    EXPECT_TRUE(found.contains({vertical.get(), 0}));
}

TEST(SpatialQuery, ModesAndRadiusQuery)
{
    auto open = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    auto closed = fixtures::rect(20, 20, 5, 5);
    SpatialQuery q(64);
    QSet<SpatialEntry> found;

    q.build({open.get(), closed.get()}, SpatialQuery::OpenEnds);
    q.query({0, 0}, 0.2f, found);
    // The index is that of the end vertex, 0 here and 2 at the other end. The same set serves the
    // later queries too, so these exact comparisons also show that query drops what the set held
    // before.
    EXPECT_EQ(found, (QSet<SpatialEntry>{{open.get(), 0}}));
    q.query({10, 10}, 0.2f, found);
    EXPECT_EQ(found, (QSet<SpatialEntry>{{open.get(), 2}}));
    q.query({20, 20}, 0.2f, found);
    EXPECT_TRUE(found.isEmpty()) << "a closed chain has no open ends";

    q.build({open.get(), closed.get()}, SpatialQuery::Vertices);
    q.query({10, 0}, 0.2f, found);
    EXPECT_EQ(found, (QSet<SpatialEntry>{{open.get(), 1}}));

    q.build({open.get(), closed.get()}, SpatialQuery::Primitives);
    q.query({5, 0.1f}, 0.3f, found);
    EXPECT_TRUE(found.contains({open.get(), 0}));
    EXPECT_FALSE(found.contains({closed.get(), 0}));
    q.query({-100, -100}, 1.0f, found);
    EXPECT_TRUE(found.isEmpty()) << "clamped to the grid, but far from every piece";
    q.query({12.5f, 12.5f}, 100.0f, found);
    // Two primitives of the open path and four of the rectangle. A piece filed in many cells still
    // counts once.
    EXPECT_EQ(found.size(), 6);

    q.build({}, SpatialQuery::Primitives);
    EXPECT_TRUE(q.cells.empty());
    q.query({0, 0}, 5.0f, found);
    EXPECT_TRUE(found.isEmpty());
}

TEST(SpatialQuery, PrimitivesOutsideTheGridAreSkippedNotWrittenPastIt)
{
    // Primitives are binned in the path's own coordinates but the grid covers the document
    // bounds: a moved path must not write outside the cell array.
    auto moved = fixtures::polyline({{0, 0}, {10, 3}, {10, 40}, {-30, 40}}, false);
    moved->transform.dx = 1000;
    moved->transform.dy = -500;
    SpatialQuery q(64);
    q.build({moved.get()}, SpatialQuery::Primitives);
    ASSERT_EQ(q.columns, 64);
    int entries = 0;
    for (const auto &cell : q.cells)
        entries += cell.size();
    // The grid spans x from 970 to 1010, while the path's own coordinates run from -30 to 10, so
    // no primitive meets a cell.
    EXPECT_EQ(entries, 0);
}
