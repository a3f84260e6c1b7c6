// The leaf shape list: groups flattened to their leaves, and the overlap removal the cut
// planner runs on it (shared sides, lines on lines, partial overlaps, the start vertex, the
// path rotation after a gap, and the progress of a large list).

#include "document/shapeops/LeafShapeList.h"

#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <QProgressDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The tests below sit on both sides of this value: offsets of 0.01 and 0.02 count as the same
// line, while 0.03 keeps both lines apart.
constexpr float kTolerance = 0.025f;

// Equality compares a with a and b with b, so a primitive drawn the other way is a different
// Segment. That lets the expected lists check drawing direction as well as position. Control
// points are not held, so a curve appears here as its two ends only.
struct Segment
{
    Point2 a;
    Point2 b;
    bool operator==(const Segment &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Segment. Without it a failed comparison would print the raw bytes of the points.
void PrintTo(const Segment &s, std::ostream *os)
{
    *os << "(" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y << ")";
}

// The path's primitives, in order, as their end points.
std::vector<Segment> segments(const PathShape &p)
{
    // Indices are resolved to positions here, so two primitives that meet at one point look joined
    // even when they use separate vertex records. joinedByIndex tells those two situations apart.
    std::vector<Segment> out;
    for (const PathPrimitive &prim : std::as_const(p.prims.items))
        out.push_back({p.vertexPos(prim.p0), p.vertexPos(prim.p1)});
    return out;
}

// Primitives whose end vertices are the same records, in cyclic order.
bool joinedByIndex(const PathShape &p)
{
    // The loop compares each primitive with its follower and stops there: with three primitives it
    // checks joins 0-1 and 1-2, not the join from the last back to the first. An open chain can
    // therefore pass, and a path with no primitives or just one passes at once.
    const int n = p.primCount();
    for (int i = 0; i + 1 < n; ++i)
        if (p.prims.at(i).p1 != p.prims.at(i + 1).p0)
            return false;
    return true;
}

// Holds the paths alive while the list refers to them by raw pointer. add appends to both
// containers, so position i names the same path in each, and a path can still be inspected through
// at after removal has emptied it.
struct Paths
{
    std::vector<std::unique_ptr<PathShape>> owned;
    LeafShapeList list;

    void add(std::unique_ptr<PathShape> p)
    {
        // The raw pointer has to be taken before the move on the next line, which leaves p null.
        list.shapes.append(p.get());
        owned.push_back(std::move(p));
    }
    PathShape &at(int i) { return *owned.at(static_cast<size_t>(i)); }
};

} // namespace

// Flattening is depth first and keeps sibling order: outer holds inner (b, then innermost with c),
// e and an empty group, so it is replaced in place by b, c, e between a and d.
TEST(LeafShapeList, AddShapesReplacesNestedGroupsByTheirLeaves)
{
    auto a = fixtures::polyline({{0, 0}, {1, 0}}, false);
    auto d = fixtures::polyline({{5, 0}, {6, 0}}, false);
    GroupShape outer;
    auto *inner = new GroupShape;
    auto *innermost = new GroupShape;
    PathShape *b = fixtures::polyline({{2, 0}, {3, 0}}, false).release();
    PathShape *c = fixtures::polyline({{3, 0}, {4, 0}}, false).release();
    PathShape *e = fixtures::polyline({{7, 0}, {8, 0}}, false).release();
    innermost->addChild(c, false);
    inner->addChild(b, false);
    inner->addChild(innermost, false);
    outer.addChild(inner, false);
    outer.addChild(e, false);
    // A group without children has no leaves, so it must add nothing to the list, not even itself.
    auto *emptyGroup = new GroupShape;
    outer.addChild(emptyGroup, false);

    LeafShapeList list;
    list.addShapes({a.get(), &outer, d.get()});
    EXPECT_EQ(list.shapes, (QList<Shape *>{a.get(), b, c, e, d.get()}));
    // Collecting shapes runs no detection; both result lists stay empty until a detect, find or
    // remove call.
    EXPECT_TRUE(list.duplicates.isEmpty());
    EXPECT_TRUE(list.overlaps.isEmpty());
}

// Each row: the paths in list order, and what every one of them holds afterwards.
TEST(LeafShapeList, RemovalKeepsEveryStretchInOnePath)
{
    using Points = std::vector<Point2>;
    struct Input
    {
        Points points;
        bool closed;
    };
    // The expected lists are matched to the paths by position, and an empty list means the path
    // lost all its primitives. The check loop runs over expected, so a row needs one entry per
    // path for each path to be checked.
    struct Case
    {
        const char *name;
        std::vector<Input> paths;
        std::vector<std::vector<Segment>> expected;
    };
    // The earlier path wins a shared stretch unless it lies wholly inside a longer later line. So
    // 0-10 stays whole and a later 5-15 shrinks to 10-15, but 5-15 before a later 0-20 is emptied.
    // A trimmed line keeps its drawing direction: 15-5 becomes 15-10. Primitives of one path are
    // not trimmed against each other, so the path that doubles back is unchanged.
    const Case cases[] = {
        // The later square's shared side sits in the middle of its list, so the path is cut
        // open there and must start right after the gap.
        {"unit squares sharing a side",
         {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true}, {{{2, 1}, {1, 1}, {1, 0}, {2, 0}}, true}},
         {{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}},
          {{{1, 0}, {2, 0}}, {{2, 0}, {2, 1}}, {{2, 1}, {1, 1}}}}},
        {"10 mm line inside a later 20 mm line",
         {{{{5, 0}, {15, 0}}, false}, {{{0, 0}, {20, 0}}, false}},
         {{}, {{{0, 0}, {20, 0}}}}},
        {"20 mm line over a later 10 mm line",
         {{{{0, 0}, {20, 0}}, false}, {{{15, 0}, {5, 0}}, false}},
         {{{{0, 0}, {20, 0}}}, {}}},
        {"0-10 with a later 5-15",
         {{{{0, 0}, {10, 0}}, false}, {{{5, 0}, {15, 0}}, false}},
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {15, 0}}}}},
        {"0-10 with a later 15-5",
         {{{{0, 0}, {10, 0}}, false}, {{{15, 0}, {5, 0}}, false}},
         {{{{0, 0}, {10, 0}}}, {{{15, 0}, {10, 0}}}}},
        {"10-0 with a later 5-15",
         {{{{10, 0}, {0, 0}}, false}, {{{5, 0}, {15, 0}}, false}},
         {{{{10, 0}, {0, 0}}}, {{{10, 0}, {15, 0}}}}},
        {"later line ending inside an earlier one",
         {{{{0, 0}, {10, 0}}, false}, {{{-5, 0}, {5, 0}}, false}},
         {{{{0, 0}, {10, 0}}}, {{{-5, 0}, {0, 0}}}}},
        {"doubled line drawn the other way",
         {{{{0, 0}, {10, 10}}, false}, {{{10, 10}, {0, 0}}, false}},
         {{{{0, 0}, {10, 10}}}, {}}},
        {"within the tolerance",
         {{{{0, 0}, {10, 0}}, false}, {{{0, 0.01f}, {10, -0.01f}}, false}},
         {{{{0, 0}, {10, 0}}}, {}}},
        {"beyond the tolerance",
         {{{{0, 0}, {10, 0}}, false}, {{{0, 0.03f}, {10, 0.03f}}, false}},
         {{{{0, 0}, {10, 0}}}, {{{0, 0.03f}, {10, 0.03f}}}}},
        {"one path doubling back over itself",
         {{{{0, 0}, {10, 0}, {2, 0}}, false}},
         {{{{0, 0}, {10, 0}}, {{10, 0}, {2, 0}}}}},
        {"collinear lines that only touch",
         {{{{0, 0}, {10, 0}}, false}, {{{10, 0}, {20, 0}}, false}},
         {{{{0, 0}, {10, 0}}}, {{{10, 0}, {20, 0}}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Paths paths;
        for (const Input &in : c.paths)
            paths.add(fixtures::polyline(in.points, in.closed));
        paths.list.removeOverlaps(kTolerance, nullptr, 0, 1);
        // Overlap records name primitives by index, and those numbers no longer fit once the paths
        // have been edited, so removal must leave no records behind.
        EXPECT_TRUE(paths.list.overlaps.isEmpty());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            PathShape &p = paths.at(static_cast<int>(i));
            EXPECT_EQ(segments(p), c.expected[i]);
            // Trimming and removal change vertices and primitives, so the indices are checked
            // apart from the positions.
            EXPECT_TRUE(p.hasValidIndices());
        }
    }
}

TEST(LeafShapeList, TouchingSquaresStayJoinedWhereNothingWasTrimmed)
{
    // Collinear neighbours that only meet at a corner are a trim to the vertex itself: it must
    // not cut the later square's chain there.
    Paths paths;
    // The second square shares the side x = 1 with the first and the third shares y = 1. The
    // second and third meet each other only at the corner (1,1).
    paths.add(fixtures::rect(0, 0, 1, 1));
    paths.add(fixtures::rect(1, 0, 1, 1));
    paths.add(fixtures::rect(0, 1, 1, 1));
    paths.list.removeOverlaps(kTolerance, nullptr, 0, 1);
    EXPECT_EQ(paths.at(0).primCount(), 4);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paths.at(i).primCount(), 3);
        // Checked by index, because a vertex split into two records at the same position would
        // still look joined in segments.
        EXPECT_TRUE(joinedByIndex(paths.at(i)));
        // Three joined primitives in an open chain need exactly four vertices; a chain cut at a
        // corner would need a fifth.
        EXPECT_EQ(paths.at(i).vertCount(), 4);
    }
}

TEST(LeafShapeList, TrimmingAndRemovalMarkThePathChanged)
{
    Paths paths;
    paths.add(fixtures::polyline({{0, 0}, {10, 0}}, false));
    paths.add(fixtures::polyline({{15, 3}, {15, 0}, {5, 0}}, false));
    paths.add(fixtures::polyline({{0, 5}, {10, 5}}, false));
    paths.add(fixtures::polyline({{2, 5}, {4, 5}, {4, 8}}, false));
    // Asking for the bounds first gives any cached value the chance to be out of date after the
    // edit. Clearing the flag means that an outputDirty seen later was set by removeOverlaps.
    for (auto &p : paths.owned) {
        p->bounds();
        p->clearOutputDirty();
    }
    paths.list.removeOverlaps(kTolerance, nullptr, 0, 1);

    PathShape &trimmed = paths.at(1);
    // The second primitive ran from x = 15 to 5 and is trimmed back to 10, where the first path
    // ends, so the left bound moves from 5 to 10.
    EXPECT_FLOAT_EQ(trimmed.bounds().x, 10.0f);
    EXPECT_TRUE(trimmed.hasState(ShapeState::outputDirty));
    PathShape &cut = paths.at(3);
    // Here a whole primitive goes: 2-4 at y = 5 lies inside the third path's 0-10, so the left
    // bound moves from 2 to 4.
    EXPECT_EQ(segments(cut), (std::vector<Segment>{{{4, 5}, {4, 8}}}));
    EXPECT_FLOAT_EQ(cut.bounds().y, 5.0f);
    EXPECT_FLOAT_EQ(cut.bounds().x, 4.0f);
    EXPECT_TRUE(cut.hasState(ShapeState::outputDirty));
    // A path that lost nothing must not be marked, or it would count as changed without cause.
    EXPECT_FALSE(paths.at(0).hasState(ShapeState::outputDirty));
}

TEST(LeafShapeList, TrimmedEndKeepsTheReplacedVertexsControlFieldsAndFlag)
{
    Paths paths;
    paths.add(fixtures::polyline({{0, 0}, {10, 0}}, false));
    auto later = fixtures::polyline({{5, 0}, {15, 0}}, false);
    // The three control values differ from each other, so a field copied into the wrong place
    // would show.
    later->verts[0].c0x = 0.25f;
    later->verts[0].c0y = 0.5f;
    later->verts[0].c1x = 0.75f;
    later->verts[0].sm = 3;
    paths.add(std::move(later));
    paths.list.removeOverlaps(kTolerance, nullptr, 0, 1);

    const PathShape &p = paths.at(1);
    ASSERT_EQ(p.primCount(), 1);
    // The start vertex is reached through the primitive, since its index after trimming is not
    // part of what this test promises.
    const PathVertex &start = p.verts.at(p.prims.at(0).p0);
    EXPECT_EQ(start.pos(), Point2(10, 0));
    EXPECT_EQ(start.c0(), Point2(0.25f, 0.5f));
    EXPECT_EQ(start.c1x, 0.75f);
    EXPECT_EQ(start.sm, 3);
}

TEST(LeafShapeList, RemovePrimitivesStartsACompoundPathAfterTheGap)
{
    // Two loops in one path: compacting alone would not rotate it.
    auto path = fixtures::rect(0, 0, 1, 1);
    // After appendPath the first loop holds primitives 0 to 3 and the second 4 to 7; the rows
    // below use these numbers.
    auto second = fixtures::rect(5, 0, 1, 1);
    path->appendPath(*second);
    const std::vector<Segment> before = segments(*path);
    path->clearOutputDirty();

    struct Case
    {
        QList<int32_t> removed;
        std::vector<int> keptInOrder; // old primitive numbers
    };
    // The kept primitives start with the follower of the first removed run and wrap round to the
    // ones before it. Removing 1 gives 2 to 7 and then 0; removing 1 and 5 also starts at 2 and
    // simply skips 5.
    const Case cases[] = {
        {{1}, {2, 3, 4, 5, 6, 7, 0}},
        {{1, 2}, {3, 4, 5, 6, 7, 0}},
        {{0}, {1, 2, 3, 4, 5, 6, 7}},  // the follower is first already
        {{7}, {0, 1, 2, 3, 4, 5, 6}},  // nothing follows
        {{1, 5}, {2, 3, 4, 6, 7, 0}},  // after the gap of the last removal
        {{}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.removed));
        // removePrimitives edits the path in place, so each row works on its own clone and before
        // stays valid for all of them.
        auto p = std::unique_ptr<PathShape>(static_cast<PathShape *>(path->clone(nullptr)));
        p->clearOutputDirty();
        LeafShapeList::removePrimitives(OverlapRecord{p.get(), c.removed});
        std::vector<Segment> expected;
        for (int old : c.keptInOrder)
            expected.push_back(before[static_cast<size_t>(old)]);
        EXPECT_EQ(segments(*p), expected);
        // An empty removal list must leave the path unmarked as well as unchanged.
        EXPECT_EQ(p->hasState(ShapeState::outputDirty), !c.removed.isEmpty());
        EXPECT_TRUE(p->hasValidIndices());
    }
}

TEST(LeafShapeList, StartVertexStaysAVertexOfThePathOrIsCleared)
{
    // Every start vertex of a square losing its side to an earlier square (its vertices 3 and
    // 0 end that side), and of a line removed whole because it lies on that square's edge.
    for (int startV = -1; startV < 4; ++startV) {
        SCOPED_TRACE(startV);
        Paths paths;
        paths.add(fixtures::polyline({{0.2f, 0}, {0.8f, 0}}, false));
        paths.add(fixtures::rect(0, 0, 1, 1));
        paths.add(fixtures::polyline({{1, 1}, {2, 1}, {2, 0}, {1, 0}}, true)); // shares prim 3
        // The line has only vertices 0 and 1, so start values of 2 and 3 are capped at 1 to stay
        // valid before the removal.
        paths.at(0).StartV = std::min(startV, 1);
        paths.at(2).StartV = startV;
        paths.list.removeOverlaps(kTolerance, nullptr, 0, 1);

        EXPECT_EQ(paths.at(0).primCount(), 0);
        // With no primitives left there is nothing to start from, so the start vertex must be
        // cleared whatever it was.
        EXPECT_EQ(paths.at(0).StartV, -1);
        EXPECT_EQ(paths.at(1).primCount(), 4);
        PathShape &square = paths.at(2);
        ASSERT_EQ(square.primCount(), 3);
        // Only the range is checked, because dropping a side can renumber the vertices. An index
        // kept from before the removal could otherwise point past the end of the list.
        EXPECT_GE(square.StartV, -1);
        EXPECT_LT(square.StartV, square.vertCount());
        // An unset start must stay unset; removal may not choose one.
        if (startV < 0) {
            EXPECT_EQ(square.StartV, -1);
        }
    }
}

TEST(LeafShapeList, OnlyPathsAreEdited)
{
    // A rectangle shape's outline is generated, so a primitive removed from it would never
    // stick: the rectangle is neither edited nor compared, wherever it stands in the list.
    RectShape rect;
    rect.halfWidth = 5;
    rect.halfHeight = 5;
    // Confirms that the outline's lower edge really runs from -5 to 5 at y = -5. Without that
    // overlap with both lines the test would pass without proving anything.
    ASSERT_EQ(rect.outlinePath()->bounds(), Rect2(-5, -5, 10, 10));
    auto longer = fixtures::polyline({{-10, -5}, {10, -5}}, false);
    auto inside = fixtures::polyline({{-2, -5}, {2, -5}}, false);
    // In the first order the rectangle's edge lies inside the longer line; in the second the short
    // line lies inside that edge. Either would lose a primitive if the rectangle took part in the
    // comparison.
    for (const QList<Shape *> &order : {QList<Shape *>{&rect, longer.get()}, QList<Shape *>{inside.get(), &rect}}) {
        LeafShapeList list;
        list.shapes = order;
        list.removeOverlaps(kTolerance, nullptr, 0, 1);
    }
    EXPECT_EQ(rect.outlinePath()->primCount(), 4);
    EXPECT_EQ(longer->primCount(), 1);
    EXPECT_EQ(inside->primCount(), 1);
}

TEST(LeafShapeList, BuildFromLeafListLogsItsFloaters)
{
    auto big = fixtures::rect(0, 0, 100, 100);
    auto small = fixtures::rect(1, 1, 1, 1);
    LeafShapeList list;
    list.addShapes({big.get(), small.get()});
    // The capture has to exist before the grid is built, or the message would be gone by the time
    // it is looked for.
    testsupport::LogCapture log;
    ShapeGrid grid;
    grid.buildFromLeafList(list, ShapeGrid::Bounds);
    EXPECT_EQ(grid.floaters, (QSet<Shape *>{big.get()}));
    EXPECT_TRUE(log.contains(QStringLiteral("1 floaters")));
    // The query area lies inside both rectangles' bounds but away from the big one's outline.
    // Getting both back shows that floaters are included in query results and that bounds decide
    // the match here.
    QSet<Shape *> found;
    grid.queryRect(Rect2(1.5f, 1.5f, 0.1f, 0.1f), found);
    EXPECT_EQ(found, (QSet<Shape *>{big.get(), small.get()}));
}

TEST(LeafShapeList, ProgressOfALargeListStaysInRange)
{
    // 50,000 separate lines over a range the size of the list: position × range passes the
    // int range from the 46,341st path on.
    constexpr int kPaths = 50000;
    // The lines form 250 columns by 200 rows. Each is 1 long at a spacing of 2, so none touches
    // another and the paths stay as they are through all three runs.
    constexpr int kColumns = 250;
    Paths paths;
    paths.owned.reserve(kPaths);
    for (int i = 0; i < kPaths; ++i) {
        const float x = static_cast<float>(i % kColumns) * 2.0f;
        const float y = static_cast<float>(i / kColumns) * 2.0f;
        paths.add(fixtures::polyline({{x, y}, {x + 1, y}}, false));
    }
    QProgressDialog dialog;
    dialog.setRange(0, kPaths);
    paths.list.removeOverlaps(kTolerance, &dialog, 0, kPaths);
    // The last step multiplies 49,999 by 50,000, which gives 2,499,950,000 and is above the int
    // limit of 2,147,483,647. Ending one below the maximum also keeps the dialog's automatic reset
    // from clearing the value.
    EXPECT_EQ(dialog.value(), kPaths - 1); // after the last path: (n - 1) × n / n

    QProgressDialog offset;
    offset.setRange(0, 3 * kPaths);
    // The last two arguments are the start and end of the range, not a start and a length. The
    // span is therefore 100,000, and the last path reports 50,000 + 99,998 = 149,998.
    paths.list.removeOverlaps(kTolerance, &offset, kPaths, 3 * kPaths);
    EXPECT_EQ(offset.value(), kPaths + 2 * (kPaths - 1));

    QProgressDialog detection;
    detection.setRange(0, 3 * kPaths);
    paths.list.detectOverlaps(kTolerance, &detection, kPaths, 3 * kPaths);
    EXPECT_EQ(detection.value(), kPaths + 2 * (kPaths - 1));
    EXPECT_TRUE(paths.list.overlaps.isEmpty());
}

namespace {

// A cubic from a to b with the two control points given.
std::unique_ptr<PathShape> curve(Point2 a, Point2 c1, Point2 c2, Point2 b)
{
    auto p = std::make_unique<PathShape>();
    p->addCurve(a, c1, c2, b);
    return p;
}

// Rows fill this by position, so the field order matters: {square, true, 0.02f} sets points,
// closed and dx, and a curve row goes on to isCurve and control.
struct Drawn
{
    std::vector<Point2> points; // empty: the curve below
    bool closed = false;
    float dx = 0.0f; // moved by this much along x
    // draw chooses by this flag alone; when it is set, points and closed are not used.
    bool isCurve = false;
    Point2 control = {3, 4}; // the curve's first control point
};

std::unique_ptr<PathShape> draw(const Drawn &d)
{
    std::unique_ptr<PathShape> p =
        d.isCurve ? curve({0, 0}, d.control, {7, 4}, {10, 0}) : fixtures::polyline(d.points, d.closed);
    // The shift goes into the transform and the points stay as given. A moved copy therefore has
    // the same local geometry, and only a comparison that applies the transform can tell a shift
    // of 0.02 from one of 0.03.
    p->setTransform(Matrix2x3::fromTranslation({d.dx, 0.0f}));
    return p;
}

} // namespace

// Each row: the shapes in list order, and how many of them must come out as duplicates. Each
// duplicate is paired with the shape it repeats, which is never a duplicate itself.
TEST(LeafShapeList, DuplicatesRepeatAnotherShapeInAnyDirectionOrStart)
{
    using Points = std::vector<Point2>;
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same ring in the same direction, begun two corners further on.
    const Points squareFromAnotherCorner = {{10, 10}, {0, 10}, {0, 0}, {10, 0}};
    struct Case
    {
        const char *name;
        std::vector<Drawn> shapes;
        int duplicates;
    };
    // Several rows need more than bounds or end points to decide: the mirrored diagonals both fill
    // 0 to 10 on each axis, the two curves differ by 0.1 in one control point, and the open square
    // has the closed one's corners but not its last side.
    const Case cases[] = {
        {"three identical rectangles", {{square, true}, {square, true}, {square, true}}, 2},
        {"a line and the same line reversed", {{{{0, 0}, {10, 5}}}, {{{10, 5}, {0, 0}}}}, 1},
        {"a square from another corner", {{square, true}, {squareFromAnotherCorner, true}}, 1},
        {"mirrored diagonals of equal bounds", {{{{0, 0}, {10, 10}}}, {{{0, 10}, {10, 0}}}}, 0},
        {"a copy moved by 0.02", {{square, true}, {square, true, 0.02f}}, 1},
        {"a copy moved by 0.03", {{square, true}, {square, true, 0.03f}}, 0},
        {"equal curves", {{{}, false, 0, true}, {{}, false, 0, true}}, 1},
        {"curves whose control points differ", {{{}, false, 0, true}, {{}, false, 0, true, {3, 4.1f}}}, 0},
        {"a line and a curve with the same ends", {{{{0, 0}, {10, 0}}}, {{}, false, 0, true}}, 0},
        {"a closed and an open square", {{square, true}, {square, false}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Paths paths;
        for (const Drawn &d : c.shapes)
            paths.add(draw(d));
        QList<Shape *> kept;
        const QList<Shape *> found = paths.list.findDuplicates(&kept);
        EXPECT_EQ(found, paths.list.duplicates);
        ASSERT_EQ(found.size(), c.duplicates);
        ASSERT_EQ(kept.size(), found.size());
        // No kept shape may itself be listed as a duplicate. With three equal shapes, pairing the
        // third with the second would break this, and deleting everything found has to leave one
        // of them standing.
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_NE(found.at(i), kept.at(i));
            EXPECT_FALSE(found.contains(kept.at(i)));
        }
        if (c.duplicates == 2) {
            EXPECT_EQ(kept.at(0), kept.at(1)); // the one that stays, found by each copy
        }
        // Without a kept list only the duplicates come back.
        paths.list.detectDuplicates(LeafShapeList::kDuplicateTolerance, nullptr);
        // This is a second run on the same list, so an equal count also shows that new results
        // replace the old ones instead of adding to them.
        EXPECT_EQ(paths.list.duplicates.size(), c.duplicates);
    }
}

TEST(LeafShapeList, DuplicatesOfGroupMembersAndShapesWithoutOutlines)
{
    auto line = fixtures::polyline({{0, 0}, {10, 0}}, false);
    GroupShape group;
    PathShape *member = fixtures::polyline({{10, 0}, {0, 0}}, false).release();
    group.addChild(member, false);
    auto empty = std::make_unique<GroupShape>();
    LeafShapeList list;
    list.addShapes({line.get(), &group, empty.get()});
    EXPECT_EQ(list.shapes.size(), 2);
    QList<Shape *> kept;
    const QList<Shape *> found = list.findDuplicates(&kept);
    ASSERT_EQ(found.size(), 1);
    // Either of the two lines may be the one reported; the test leaves that choice open and only
    // rules out the group that holds the member.
    EXPECT_TRUE(found.first() == member || found.first() == line.get());
    EXPECT_FALSE(found.contains(&group));

    LeafShapeList none;
    EXPECT_TRUE(none.findDuplicates(&kept).isEmpty());
}

// Each row: the shapes in list order, and the primitives reported for each shape by position.
TEST(LeafShapeList, OverlapDetectionReportsEachSharedStretchOnce)
{
    using Points = std::vector<Point2>;
    // Shapes are identified by their position in the list, since pointer values change from run to
    // run.
    struct Expected
    {
        int position;
        std::vector<int32_t> primitives;
        bool operator==(const Expected &) const = default;
    };
    struct Case
    {
        const char *name;
        std::vector<Drawn> shapes;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        // The shared side is the second primitive of the first square.
        {"two unit squares sharing a side",
         {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true}, {{{2, 1}, {1, 1}, {1, 0}, {2, 0}}, true}},
         {{0, {1}}}},
        {"the same squares listed the other way round",
         {{{{2, 1}, {1, 1}, {1, 0}, {2, 0}}, true}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true}},
         {{0, {1}}}},
        {"a 10 mm line on a later 20 mm line", {{{{0, 0}, {10, 0}}}, {{{-5, 0}, {15, 0}}}}, {{0, {0}}}},
        {"a 20 mm line over a later 10 mm line", {{{{-5, 0}, {15, 0}}}, {{{0, 0}, {10, 0}}}}, {{1, {0}}}},
        {"lines overlapping in part", {{{{0, 0}, {10, 0}}}, {{{5, 0}, {15, 0}}}}, {}},
        {"a line within tolerance of another", {{{{0, 0}, {10, 0}}}, {{{0, 0.02f}, {10, 0.02f}}}}, {{0, {0}}}},
        {"equal curves", {{{}, false, 0, true}, {{}, false, 0, true}}, {{0, {0}}}},
        {"curves whose control points differ", {{{}, false, 0, true}, {{}, false, 0, true, {3, 4.1f}}}, {}},
        {"a line and a curve with the same ends", {{{{0, 0}, {10, 0}}}, {{}, false, 0, true}}, {}},
        {"a line on a curve's chord", {{{{2, 0}, {8, 0}}}, {{}, false, 0, true}}, {{0, {0}}}},
        {"one path doubling back on itself", {{{{0, 0}, {10, 0}, {0, 0}}}}, {}},
        {"a moved copy of a square", {{Points{{0, 0}, {1, 0}, {1, 1}}, true}, {Points{{0, 0}, {1, 0}, {1, 1}}, true, 0.01f}},
         {{0, {0, 1, 2}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Paths paths;
        for (const Drawn &d : c.shapes)
            paths.add(draw(d));
        // Taken before detection so that the end of the loop can show that findOverlaps only
        // reports and leaves the geometry alone.
        std::vector<std::vector<Segment>> before;
        for (size_t i = 0; i < c.shapes.size(); ++i)
            before.push_back(segments(paths.at(static_cast<int>(i))));
        QList<OverlapRecord> found;
        paths.list.findOverlaps(found, kTolerance, nullptr, 0, 1);
        std::vector<Expected> got;
        for (const OverlapRecord &r : std::as_const(found))
            got.push_back({static_cast<int>(paths.list.shapes.indexOf(r.shape)),
                           std::vector<int32_t>(r.primitives.begin(), r.primitives.end())});
        // This comparison includes the order of the primitive numbers within a record, so the
        // moved triangle has to give 0, 1, 2 in a single record.
        EXPECT_EQ(got, c.expected);
        // The records go to the caller's list and are also kept in the shape list's own overlaps.
        EXPECT_EQ(found.size(), paths.list.overlaps.size());
        for (size_t i = 0; i < c.shapes.size(); ++i)
            EXPECT_EQ(segments(paths.at(static_cast<int>(i))), before[i]) << "detection changed path " << i;
    }
}
