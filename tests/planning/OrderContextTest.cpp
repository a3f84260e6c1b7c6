/*
 * Checks how OrderContext turns a list of shapes into a cutting order, with a last test for
 * entryDirections. The mode tests fill a context by hand, mostly from GroupedJob, call run() and
 * read back the reordered list and each orderKey. The OptimizeByScore tests go through
 * OrderingPass: shapes and dependencies are added first, prepare() then builds the tree and
 * collects the ready nodes, and scoreContext() comes last because it copies the list and points
 * into the pass. A run drains the graph, so each case builds a new pass. OrderingBed changes
 * global bed settings and restores them when its scope ends.
 */
#include "planning/OrderContext.h"

#include "planning/OrderingPass.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"

#include <QProgressDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using fixtures::firstPoint;
using fixtures::OrderingBed;
using fixtures::OrderingPass;
using fixtures::secondPoint;

namespace {

// Matched against the captured log in two opposite ways: the placeholder test requires it to be
// absent, the broken-graph test requires it to be present. If the logged wording changes, the
// first would go on passing without checking anything.
constexpr const char *kBroken = "Nothing removed - this is bad (broken dependency graph)";

// Document groups, each holding one square, and output paths linked to them.
struct GroupedJob
{
    // Holds outermost groups only; a nested group is released into its parent, and the fixture
    // keeps no owner for it.
    std::vector<std::unique_ptr<GroupShape>> groups;
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    GroupShape *group(float x, float y, float size, GroupShape *parent = nullptr)
    {
        auto g = std::make_unique<GroupShape>();
        // The square gives the group its extent, so group(550, 190, 20) is centred at (560, 200).
        g->addChild(fixtures::rect(x, y, size, size).release(), false);
        GroupShape *raw = g.get();
        if (parent) {
            parent->addChild(g.release(), false);
        } else {
            groups.push_back(std::move(g));
        }
        return raw;
    }
    // Each output is the same unit square at the origin. Its own position therefore cannot
    // influence an expected order; only the group, the setting, the cut order and the place in the
    // list differ.
    PathShape *output(Shape *sourceGroup, CutSetting *setting = nullptr, int cutOrder = 0)
    {
        owned.push_back(fixtures::rect(0, 0, 1, 1));
        PathShape *p = owned.back().get();
        p->sourceGroup = sourceGroup;
        p->cutSetting = setting;
        p->cutOrder = cutOrder;
        p->orderKey = 77; // stale key from an earlier run
        list.append(p);
        return p;
    }
};

// Keys come out in the order of the list passed in, so the same shapes give different results
// before and after a run has reordered them.
QList<int> keysOf(const QList<Shape *> &list)
{
    QList<int> keys;
    for (const Shape *s : list)
        keys.append(s->orderKey);
    return keys;
}

} // namespace

TEST(OrderContext, InitialValuesAndSetters)
{
    OrderContext ctx;
    EXPECT_EQ(ctx.direction, Point2(1, 0));
    EXPECT_FLOAT_EQ(ctx.bandSize, 25.0f);
    EXPECT_FLOAT_EQ(ctx.weightX, 1.0f);
    EXPECT_FLOAT_EQ(ctx.weightY, 1.5f);
    EXPECT_EQ(ctx.flags, 0u);
    EXPECT_EQ(ctx.graph, nullptr);
    EXPECT_EQ(ctx.pathTree, nullptr);

    ctx.addMode(OrderContext::ByLayer);
    ctx.addMode(OrderContext::ByGroup);
    // Adding a mode again neither duplicates it nor moves it, so the order of first addition is
    // what counts.
    ctx.addMode(OrderContext::ByLayer);
    EXPECT_EQ(ctx.modes, (QList<int32_t>{OrderContext::ByLayer, OrderContext::ByGroup}));

    ctx.setGalvo(true);
    EXPECT_FLOAT_EQ(ctx.weightY, 1.0f);
    ctx.setGalvo(false);
    EXPECT_FLOAT_EQ(ctx.weightX, 1.0f);
    EXPECT_FLOAT_EQ(ctx.weightY, 1.5f);
}

// With no modes only the keys are zeroed; the far point follows the view mirroring and becomes
// the start position under ByDirection.
TEST(OrderContext, NoModesZeroesKeysAndPlacesTheFarPoint)
{
    // The far point lies one whole bed size from the bed centre along the direction, with the sign
    // flipped by mirroring. For a 600 x 400 bed the centre is (300, 200), so {1, 0} gives 300 +
    // 600 = 900, mirrored 300 - 600 = -300, and {0, 1} gives 200 + 400 = 600.
    struct Case { Point2 direction; bool mirrorX, mirrorY; uint32_t flags; Point2 far, position; };
    const Case cases[] = {
        {{1, 0}, false, false, OrderContext::ByDirection, {900, 200}, {900, 200}},
        {{1, 0}, true, false, OrderContext::ByDirection, {-300, 200}, {-300, 200}},
        {{0, 1}, false, false, OrderContext::ByDirection, {300, 600}, {300, 600}},
        {{0, 1}, false, true, OrderContext::ByDirection, {300, -200}, {300, -200}},
        {{1, 0}, false, false, 0, {900, 200}, {5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << " mirror " << c.mirrorX << c.mirrorY);
        OrderingBed bed({600, 400}, c.mirrorX, c.mirrorY);
        GroupedJob job;
        PathShape *a = job.output(nullptr);
        PathShape *b = job.output(nullptr);
        OrderContext ctx;
        ctx.shapes = job.list;
        ctx.direction = c.direction;
        ctx.flags = c.flags;
        // A start unlike any far point: it survives only in the last case, which has no
        // ByDirection flag.
        ctx.position = {5, 6};
        ctx.run();
        EXPECT_EQ(ctx.farPoint, c.far);
        EXPECT_EQ(ctx.position, c.position);
        EXPECT_EQ(ctx.shapes, (QList<Shape *>{a, b}));
        // Both shapes came in with the stale key 77, so zeros prove that run() resets keys even
        // when there is no mode to apply.
        EXPECT_EQ(keysOf(ctx.shapes), (QList<int>{0, 0}));
    }
}

// Under ByDirection the start is replaced by the far point, (900, 200) or mirrored (-300, 200),
// and the group nearest to that side goes first. Under ReduceTravel the given head counts: from
// (290, 200) the bed centre is 10 away, the left group 250 and the right one 270, so the shape
// without a group wins.
TEST(OrderContext, GroupsByDirectionBandAndTravelWithTheNullGroupAtTheBedCentre)
{
    struct Case { const char *name; bool mirrorX; uint32_t flags; Point2 start; int firstGroup; };
    // Groups: 0 centred at x = 560, 1 centred at x = 40, 2 the shapes of no group (bed centre).
    const Case cases[] = {
        {"far side right", false, OrderContext::ByDirection, {}, 0},
        {"mirrored: far side left", true, OrderContext::ByDirection, {}, 1},
        {"nearest to the head", false, OrderContext::ReduceTravel, {30, 190}, 1},
        {"bed centre nearest", false, OrderContext::ReduceTravel, {290, 200}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderingBed bed({600, 400}, c.mirrorX, false);
        GroupedJob job;
        GroupShape *right = job.group(550, 190, 20);
        GroupShape *left = job.group(30, 190, 20);
        // Lies inside the square of its parent, so it does not shift the parent's centre from x =
        // 560.
        GroupShape *inner = job.group(552, 192, 2, right); // a nested group counts as its outermost
        PathShape *none = job.output(nullptr);
        PathShape *fromLeft = job.output(left);
        PathShape *fromInner = job.output(inner);
        // Indexed by firstGroup. The right group is represented by fromInner, since its only
        // output is linked to the nested group.
        const Shape *firstOf[] = {fromInner, fromLeft, none};

        OrderContext ctx;
        ctx.shapes = job.list;
        ctx.flags = c.flags;
        ctx.position = c.start;
        // Gives both axes the weight 1, so that the travel cases compare plain distances.
        ctx.setGalvo(true);
        ctx.addMode(OrderContext::ByGroup);
        ctx.run();
        EXPECT_EQ(ctx.shapes.first(), firstOf[c.firstGroup]);
        QList<int> keys = keysOf(ctx.shapes);
        // The cases fix only which group comes first. Sorting leaves the check that the three
        // groups got three distinct keys, whichever came second.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (QList<int>{0, 1, 2}));
    }
}

// Equal scores go in order of first appearance, not in the order of a hash of pointers.
TEST(OrderContext, EqualGroupScoresKeepTheirFirstAppearance)
{
    OrderingBed bed;
    GroupedJob job;
    std::vector<GroupShape *> groups;
    for (int i = 0; i < 12; ++i)
        groups.push_back(job.group(40.0f * i, 10, 5));
    // Groups 7 and 2 occur twice, so 14 outputs fall into 12 groups, expected as 7, 2, 11, 0, 5,
    // 9, 1, 10, 3, 4, 6, 8. With no flags set, nothing but the order of appearance separates them.
    const int appearance[] = {7, 2, 11, 0, 7, 5, 9, 2, 1, 10, 3, 4, 6, 8};
    for (int g : appearance)
        job.output(groups[g]);
    OrderContext ctx;
    ctx.shapes = job.list;
    ctx.addMode(OrderContext::ByGroup);
    ctx.run();
    QList<Shape *> groupOrder;
    for (Shape *s : std::as_const(ctx.shapes))
        if (!groupOrder.contains(s->sourceGroup))
            groupOrder.append(s->sourceGroup);
    QList<Shape *> expected;
    for (int g : appearance)
        if (!expected.contains(groups[g]))
            expected.append(groups[g]);
    EXPECT_EQ(groupOrder, expected);
}

TEST(OrderContext, LayerAndCutOrderRanksAreStableWithinARun)
{
    // Keys are listed by the original position of each shape, while order lists original positions
    // in their new sequence. For cut orders 3, 1, 1, 2 the distinct values 1, 2, 3 get the ranks
    // 0, 1, 2, hence keys 2, 0, 0, 1. The two shapes of rank 0 keep their list order, which gives
    // 1, 2, 3, 0.
    struct Case { const char *name; int32_t mode; QList<int> values; QList<int> keys; QList<int> order; };
    const Case cases[] = {
        {"priorities 5 and 2", OrderContext::ByLayer, {5, 2, 5, 2}, {1, 0, 1, 0}, {1, 3, 0, 2}},
        {"cut orders 3, 1, 1, 2", OrderContext::ByPriority, {3, 1, 1, 2}, {2, 0, 0, 1}, {1, 2, 3, 0}},
        {"one value", OrderContext::ByPriority, {4, 4}, {0, 0}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupedJob job;
        std::vector<std::unique_ptr<CutSetting>> settings;
        for (int v : c.values) {
            settings.push_back(std::make_unique<CutSetting>());
            // The value is used as layer priority and also as cut order, so one table serves both
            // modes and c.mode decides which of the two is read.
            settings.back()->priority = v;
            job.output(nullptr, settings.back().get(), v);
        }
        // Keeps the original sequence, against which keys and positions are looked up after the
        // run.
        const QList<Shape *> before = job.list;
        OrderContext ctx;
        ctx.shapes = job.list;
        ctx.addMode(c.mode);
        ctx.run();
        QList<int> keys, order;
        for (Shape *s : before)
            keys.append(s->orderKey);
        for (Shape *s : std::as_const(ctx.shapes))
            order.append(static_cast<int>(before.indexOf(s)));
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(order, c.order);
    }
}

// Layer first, then group: each (priority, group) pair becomes one key, and a later mode only
// refines runs, so a one-shape run keeps its start index as key.
TEST(OrderContext, LaterModesRefineRunsOfEqualKey)
{
    OrderingBed bed;
    GroupedJob job;
    GroupShape *g1 = job.group(10, 10, 5);
    GroupShape *g2 = job.group(300, 10, 5);
    CutSetting low, high;
    low.priority = 1;
    high.priority = 4;
    PathShape *a = job.output(g2, &high);
    PathShape *b = job.output(g1, &low);
    PathShape *c = job.output(g2, &low);
    PathShape *d = job.output(g1, &high);
    PathShape *e = job.output(g1, &low);
    CutSetting mid;
    mid.priority = 2;
    PathShape *f = job.output(g2, &mid); // alone on its layer: a run of one

    // ByLayer first ranks the list as b, c, e | f | a, d. ByGroup then works inside each run and
    // adds the group's rank to the run's start index: in the first run g1 appears first, so b and
    // e get 0 + 0 and c gets 0 + 1. In the last run a brings in g2 first, so a gets 4 and d gets
    // 5.
    OrderContext ctx;
    ctx.shapes = job.list;
    ctx.addMode(OrderContext::ByLayer);
    ctx.addMode(OrderContext::ByGroup);
    ctx.run();
    // Layer 1 holds b, c, e (keys 0..2), layer 2 f (key 3), layer 4 a, d (keys 4..5); groups in
    // first appearance within each.
    EXPECT_EQ(ctx.shapes, (QList<Shape *>{b, e, c, f, a, d}));
    // Key 2 is missing on purpose: b and e share key 0, and the next run starts from its own index
    // 3, not from the next free key. Keys are ordered but need not be consecutive.
    EXPECT_EQ(keysOf(ctx.shapes), (QList<int>{0, 0, 1, 3, 4, 5}));
}

// The dialog is cancelled before run() starts, yet the first mode is still applied. Had ByPriority
// followed, the shape with cut order 3 would have moved ahead of the one with 5 and the keys would
// be 0, 1, 2.
TEST(OrderContext, CancelStopsBeforeTheNextMode)
{
    GroupedJob job;
    CutSetting s1, s2;
    s1.priority = 1;
    s2.priority = 2;
    job.output(nullptr, &s2, 0);
    job.output(nullptr, &s1, 5);
    job.output(nullptr, &s1, 3);
    QProgressDialog dialog;
    dialog.cancel();
    OrderContext ctx;
    ctx.shapes = job.list;
    ctx.progressDialog = &dialog;
    ctx.addMode(OrderContext::ByLayer);
    ctx.addMode(OrderContext::ByPriority);
    ctx.run();
    // Layer order applied, cut order not: the two priority-1 shapes keep their list order.
    EXPECT_EQ(ctx.shapes.first()->cutOrder, 5);
    EXPECT_EQ(keysOf(ctx.shapes), (QList<int>{0, 0, 1}));
}

TEST(OrderContext, BandTermSnapsToBandsTowardsTheFarSide)
{
    OrderContext ctx;
    // Set by hand along with farPoint, because band() is called here without a run().
    ctx.viewDirection = {1, 0};
    ctx.farPoint = {900, 200};
    // The coordinate along the view direction is rounded to a multiple of the band size: 560 / 25
    // = 22.4 gives 22 bands, or 550. 562 / 25 = 22.48 lands in the same band, and its y of 80 has
    // no effect as it is across the direction.
    EXPECT_FLOAT_EQ(ctx.band({560, 0}), 900 - 550);
    EXPECT_FLOAT_EQ(ctx.band({562, 80}), 900 - 550) << "within one band nothing differs";
    // 12.5 / 25 = 0.5 rounds to 1, giving 25, and -0.5 below rounds to -1, giving -25.
    EXPECT_FLOAT_EQ(ctx.band({12.5f, 0}), 900 - 25) << "halves away from zero";
    EXPECT_FLOAT_EQ(ctx.band({-12.5f, 0}), 900 + 25);
    ctx.bandSize = 0;
    EXPECT_FLOAT_EQ(ctx.band({562, 0}), 900 - 562) << "no bands: no snapping, no NaN";
}

// --- The score-based optimiser. ---

TEST(OptimizeByScore, NoFlagsTakesTheFirstReadyPathInListOrder)
{
    OrderingPass pass;
    PathShape *a = pass.add(fixtures::rect(500, 0, 10, 10));
    PathShape *b = pass.add(fixtures::rect(0, 0, 10, 10));
    PathShape *c = pass.add(fixtures::rect(200, 0, 10, 10));
    PathShape *d = pass.add(fixtures::rect(100, 0, 10, 10));
    // Only c and d are ready at the start. Cutting c releases a, which stands before d in the list
    // and so goes next; b has to wait for d. The result is c, a, d, b.
    pass.after(b, d);
    pass.after(a, c);
    pass.prepare();
    OrderContext ctx = pass.scoreContext(0);
    ctx.run();
    EXPECT_EQ(ctx.shapes, (QList<Shape *>{c, a, d, b}));
    EXPECT_EQ(keysOf(ctx.shapes), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(firstPoint(a), Point2(500, 0)) << "no entry choice without flags";
    // The last path is b, a closed square that starts and ends at (0, 0).
    EXPECT_EQ(ctx.position, Point2(0, 0)) << "ends where the last path ends";
    EXPECT_TRUE(pass.graph.nodes.isEmpty()) << "the graph is drained";
}

// Order and entry are indexed differently: order gives path indices by cutting position, entry
// gives first points by path index. In the first case the list is C, A, B, so cutting from left to
// right reads 1, 2, 0.
TEST(OptimizeByScore, TravelEntryAndReversalChoices)
{
    using O = OrderContext;
    struct Case {
        const char *name;
        uint32_t flags;
        Point2 head;
        std::vector<std::vector<Point2>> paths; // closed when more than two points
        // This decides whether polyline() adds a closing line, so the three-point line below stays
        // open.
        std::vector<bool> closed;
        std::vector<int> order;    // indices into paths
        std::vector<Point2> entry; // first point of each path afterwards, by path index
        uint8_t plannerFlags = 0;  // of every path
    };
    const std::vector<Point2> sqA = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Point2> sqB = {{40, 0}, {50, 0}, {50, 10}, {40, 10}};
    const std::vector<Point2> sqC = {{80, 0}, {90, 0}, {90, 10}, {80, 10}};
    // Listed with its far end first: from a head at (0, 0), starting at (10, 0) requires a
    // reversal. The middle vertex makes the reversal cover two lines, not just one.
    const std::vector<Point2> line = {{100, 0}, {50, 0}, {10, 0}};
    const Case cases[] = {
        {"three squares left to right", O::ReduceTravel, {-20, 5}, {sqC, sqA, sqB}, {true, true, true},
         {1, 2, 0}, {{80, 0}, {0, 0}, {40, 0}}},
        {"nearest corner entry", O::ReduceTravel | O::OptimalEntryPoint, {100, 100}, {sqA}, {true},
         {0}, {{10, 10}}},
        {"open path reversed", O::ReduceTravel | O::AllowReverse, {0, 0}, {line}, {false}, {0}, {{10, 0}}},
        {"open path kept without AllowReverse", O::ReduceTravel, {0, 0}, {line}, {false}, {0}, {{100, 0}}},
        {"fill path never reversed", O::ReduceTravel | O::AllowReverse, {0, 0}, {line}, {false}, {0},
         {{100, 0}}, PathShape::rasterScanOutput},
        {"offset fill entered at its start", O::ReduceTravel | O::OptimalEntryPoint, {100, 100}, {sqA},
         {true}, {0}, {{0, 0}}, PathShape::isOffsetFill},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderingPass pass;
        std::vector<PathShape *> paths;
        for (size_t i = 0; i < c.paths.size(); ++i)
            paths.push_back(pass.add(fixtures::polyline(c.paths[i], c.closed[i])));
        pass.prepare();
        // The tree build writes marks of its own into plannerFlags, so the case's bits are OR-ed
        // in afterwards and must not overwrite them.
        for (PathShape *p : paths)
            p->plannerFlags |= c.plannerFlags;
        OrderContext ctx = pass.scoreContext(c.flags, c.head);
        ctx.setGalvo(true);
        ctx.run();
        // Must stop the case on a mismatch, as the loop below indexes ctx.shapes by the expected
        // positions.
        ASSERT_EQ(ctx.shapes.size(), static_cast<qsizetype>(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(ctx.shapes[i], paths[c.order[i]]) << "position " << i;
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(firstPoint(paths[i]), c.entry[i]) << "path " << i;
            // Choosing an entry or reversing must not add or lose lines: a closed square keeps 4,
            // the open three-point line keeps 2.
            EXPECT_EQ(paths[i]->primCount(), static_cast<int>(c.paths[i].size()) - (c.closed[i] ? 0 : 1));
        }
    }
}

// The corner nearest to the head at (100, -50) is (10, 0), which is vertex 1. Starting there and
// keeping the sense of travel makes (10, 10) the second point; a reversal would have made it (0,
// 0).
TEST(OptimizeByScore, NearestCornerEntryRotatesTheSquareAndEndsThere)
{
    OrderingPass pass;
    PathShape *sq = pass.add(fixtures::rect(0, 0, 10, 10));
    pass.prepare();
    OrderContext ctx = pass.scoreContext(OrderContext::ReduceTravel | OrderContext::OptimalEntryPoint,
                                         {100, -50});
    ctx.run();
    EXPECT_EQ(firstPoint(sq), Point2(10, 0));
    EXPECT_EQ(secondPoint(sq), Point2(10, 10)) << "rotated, not reversed";
    EXPECT_EQ(ctx.position, Point2(10, 0));
    EXPECT_EQ(ctx.lastDirection, Point2(1, 0)) << "the closing line runs from (0, 0) to (10, 0)";
}

TEST(OptimizeByScore, ChooseCornersOnACirclePrefersTheExtremePoints)
{
    // 36 vertices every 10 degrees, listed from 40 degrees on: every turn is smooth, and the
    // vertices at 0, 90, 180 and 270 degrees are where a coordinate direction turns.
    QList<Point2> pts = fixtures::regularPoints({0, 0}, 50, 36);
    // Moves the first vertex to 40 degrees, so that neither expected entry, 60 or 90 degrees, is
    // simply the vertex the path already starts with.
    std::rotate(pts.begin(), pts.begin() + 4, pts.end());
    for (uint32_t corners : {0u, static_cast<uint32_t>(OrderContext::ChooseCorners)}) {
        SCOPED_TRACE(corners ? "ChooseCorners" : "distance only");
        OrderingPass pass;
        PathShape *circle = pass.add(fixtures::polyline(pts, true));
        // The head a hair nearer the vertex at 60 degrees than to any other.
        const Point2 head = Point2(std::cos(1.0472f), std::sin(1.0472f)) * 0.01f;
        pass.prepare();
        OrderContext ctx = pass.scoreContext(
            OrderContext::ReduceTravel | OrderContext::OptimalEntryPoint | corners, head);
        ctx.setGalvo(true);
        ctx.run();
        // The head sits just off the centre towards 60 degrees, so by distance alone that vertex
        // wins. Among the extreme points, 90 degrees is 30 degrees away from that heading and 0
        // degrees is 60 away, so 90 is the nearer.
        const Point2 entry = firstPoint(circle);
        const float angle = std::atan2(entry.y, entry.x) * 180.0f / 3.14159265f;
        if (corners)
            EXPECT_NEAR(angle, 90.0f, 0.01f) << "the nearest extreme point";
        else
            EXPECT_NEAR(angle, 60.0f, 0.01f);
    }
}

TEST(OptimizeByScore, InnerToOuterSkipsAnOutlineWhileAnInnerOneIsReady)
{
    for (bool innerFirst : {false, true}) {
        SCOPED_TRACE(innerFirst ? "InnerToOuter" : "travel only");
        OrderingPass pass;
        PathShape *outer = pass.add(fixtures::rect(0, 0, 100, 100));
        PathShape *inner = pass.add(fixtures::rect(40, 40, 20, 20));
        PathShape *far = pass.add(fixtures::rect(300, 0, 10, 10));
        pass.prepare();
        // From (-1, -1) the outer square's start at (0, 0) is nearest, so travel alone takes it
        // first. InnerToOuter holds it back until the inner square is cut; it then still comes
        // before the far one, whose start at x = 300 is much farther away.
        OrderContext ctx = pass.scoreContext(
            OrderContext::ReduceTravel | (innerFirst ? OrderContext::InnerToOuter : 0u), {-1, -1});
        ctx.run();
        const QList<Shape *> expected =
            innerFirst ? QList<Shape *>{inner, outer, far} : QList<Shape *>{outer, inner, far};
        EXPECT_EQ(ctx.shapes, expected);
        // Taking outlines out changes the pass's tree only with InnerToOuter, so after such a run
        // the tree no longer describes the whole list.
        EXPECT_EQ(pass.tree.nodeOf.contains(outer), !innerFirst) << "taken outlines leave the tree";
    }
}

TEST(OptimizeByScore, FixedStartVertexWinsAndMayBeReversedToKeepDirection)
{
    using O = OrderContext;
    // Each case starts at (10, 10), and the second point tells the way round: (0, 10) follows the
    // drawn order from vertex 2 to 3, (10, 0) goes back from vertex 2 to 1.
    struct Case { const char *name; uint32_t flags; int direction; Point2 second; };
    // The head above vertex 2, last moving down: cutting on downwards keeps the direction.
    const Case cases[] = {
        {"fixed start", O::ReduceTravel | O::OptimalEntryPoint, 0, {0, 10}},
        {"user's reversed direction", O::ReduceTravel, 1, {10, 0}},
        {"reversed to keep direction", O::ReduceTravel | O::AllowReverse | O::ReduceDirChanges, 0, {10, 0}},
        {"no reversal without AllowReverse", O::ReduceTravel | O::ReduceDirChanges, 0, {0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderingPass pass;
        PathShape *sq = pass.add(fixtures::rect(0, 0, 10, 10));
        sq->StartV = 2; // (10, 10), the farthest corner from (0, 0)
        sq->Direction = c.direction;
        pass.prepare();
        OrderContext ctx = pass.scoreContext(c.flags, {10, 30});
        // Has to be set before run(). The reversed first line from (10, 10) to (10, 0) continues
        // this downward motion, while the unreversed one to (0, 10) would turn by a right angle.
        ctx.lastDirection = {0, -1};
        ctx.run();
        EXPECT_EQ(firstPoint(sq), Point2(10, 10));
        EXPECT_EQ(secondPoint(sq), c.second);
    }
}

// After a shape with larger side L the turn weight is min(200, 2 L). A is cut first (B and C
// wait for it) and ends at (0, 0) moving down; B lies straight ahead at distance dB, C to the
// side at dC, both first cut across the travel: B scores dB - weight, C scores dC.
TEST(OptimizeByScore, TurnWeightFollowsTheSizeOfTheLastShape)
{
    struct Case { float w, h, dB, dC; bool straightAhead; };
    // The longer side counts: for 30 x 10 the weight is 60, whereas the shorter side would give 20
    // and a B score of 80, losing to dC = 45 in the second row. Sides of 150 and 400 both reach
    // the cap, as 2 x 150 = 300 is cut to 200, so B scores 250 - 200 = 50 either way.
    const Case cases[] = {
        {30, 10, 100, 35, false}, // 100 - 60 = 40 > 35
        {30, 10, 100, 45, true},  // 40 < 45
        {150, 40, 250, 45, false}, // 250 - 200 = 50 > 45
        {150, 40, 250, 55, true},
        {400, 40, 250, 55, true}, // capped at 200
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " dC " << c.dC);
        OrderingPass pass;
        PathShape *a = pass.add(fixtures::rect(0, 0, c.w, c.h));
        PathShape *b = pass.add(fixtures::polyline({{0, -c.dB}, {10, -c.dB}, {10, -c.dB - 10}, {0, -c.dB - 10}}, true));
        PathShape *cc = pass.add(fixtures::polyline({{-c.dC, 0}, {-c.dC, 10}, {-c.dC - 10, 10}, {-c.dC - 10, 0}}, true));
        pass.after(b, a);
        pass.after(cc, a);
        pass.prepare();
        OrderContext ctx = pass.scoreContext(OrderContext::ReduceTravel | OrderContext::ReduceDirChanges);
        // B lies along y and C along x. The default weightY of 1.5 would count B's distance higher
        // than C's and upset the sums in the table.
        ctx.setGalvo(true);
        ctx.run();
        // The comparison below means something only if A was the last shape cut, so a different
        // first shape ends the test.
        ASSERT_EQ(ctx.shapes.first(), a);
        EXPECT_EQ(ctx.shapes[1], c.straightAhead ? static_cast<Shape *>(b) : cc);
    }
}

TEST(OptimizeByScore, EmptyRangeOnlyLogsItsTiming)
{
    testsupport::LogCapture log;
    OrderingPass pass;
    pass.prepare();
    OrderContext ctx = pass.scoreContext(0x1FD);
    // The end index is exclusive, so this range holds no shape.
    ctx.optimizeByScore(0, 0);
    EXPECT_TRUE(log.contains("Optimize by score:"));
    // Exactly one message also shows that an empty range is not reported as a broken graph.
    // prepare() switches off the tree's timing output, which keeps it out of this count.
    EXPECT_EQ(log.messages().size(), 1);
}

// A sub-layer-1 group waits on a placeholder that waits on sub-layer 0. Whether sub-layer 0
// still has a shape or lost them all, sub-layer 1 is fully ordered.
TEST(OptimizeByScore, PlaceholdersAreReleasedAlsoWhenNothingElseWouldRelease)
{
    for (bool subLayerEmptied : {false, true}) {
        SCOPED_TRACE(subLayerEmptied ? "sub-layer 0 emptied" : "sub-layer 0 present");
        testsupport::LogCapture log;
        OrderingPass pass;
        // Only the address is used, as the identity of the placeholder node; it never enters the
        // shape list.
        int placeholderKey = 0;
        // Kept outside pass.add(), which would put it in the list at once. In the emptied case it
        // must exist in the graph for a while without ever being listed.
        auto zero = fixtures::rect(0, 0, 5, 5);
        PathShape *s1 = pass.add(fixtures::rect(50, 0, 5, 5));
        PathShape *s2 = pass.add(fixtures::rect(20, 0, 5, 5));
        pass.graph.addNode(zero.get(), OrderNode::ShapeNode);
        pass.graph.addDependency(&placeholderKey, OrderNode::PlaceholderNode, zero.get(), OrderNode::ShapeNode);
        pass.graph.addDependency(s1, OrderNode::ShapeNode, &placeholderKey, OrderNode::PlaceholderNode);
        pass.graph.addDependency(s2, OrderNode::ShapeNode, &placeholderKey, OrderNode::PlaceholderNode);
        if (subLayerEmptied) {
            // Leaves the placeholder with nothing to wait for and no shape whose cutting could
            // release it, while s1 and s2 still depend on it.
            pass.graph.remove(zero.get()); // the rasteriser dropped the only shape
        } else {
            // Moving the owner does not move the shape, so the graph nodes keyed by its address
            // stay valid.
            pass.owned.push_back(std::move(zero));
            pass.list.prepend(pass.owned.back().get());
        }
        pass.prepare();
        OrderContext ctx = pass.scoreContext(OrderContext::ReduceTravel);
        ctx.run();
        EXPECT_FALSE(log.contains(kBroken));
        // The last two are compared because the list has two or three shapes. From (0, 0) the
        // shape at x = 20 is nearer than the one at 50, though s1 comes first in the list, so this
        // order shows that both were scored.
        EXPECT_EQ(ctx.shapes.mid(ctx.shapes.size() - 2), (QList<Shape *>{s2, s1}));
        QList<int> keys = keysOf(ctx.shapes);
        // Consecutive keys from 0 show that the placeholder uses up no key.
        for (int i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], i);
    }
}

TEST(OptimizeByScore, BrokenGraphLogsAndKeepsTheOldKeys)
{
    testsupport::LogCapture log;
    OrderingPass pass;
    PathShape *free = pass.add(fixtures::rect(0, 0, 5, 5));
    PathShape *x = pass.add(fixtures::rect(10, 0, 5, 5));
    PathShape *y = pass.add(fixtures::rect(20, 0, 5, 5));
    // x and y wait for each other, so once the free square is cut no node can become ready.
    pass.after(x, y);
    pass.after(y, x);
    pass.prepare();
    OrderContext ctx = pass.scoreContext(OrderContext::ReduceTravel);
    x->orderKey = 9;
    // Called directly, not through run(), which zeroes the keys first and would wipe out the 9
    // that must survive.
    ctx.optimizeByScore(0, 3);
    EXPECT_TRUE(log.contains(kBroken));
    EXPECT_EQ(free->orderKey, 0);
    EXPECT_EQ(x->orderKey, 9) << "not taken: keeps its key";
}

// Each component is the sign of the first step in that axis when leaving the corner, or of the
// last one when coming back. From (0, 0) the square goes +x then +y, giving {1, 1}, and returns by
// -x then -y, giving {-1, -1}. The clockwise list starts at (0, 10), so it leaves by +x then -y.
// In the strip of height 1 the y steps do not count, and x is then reported as 0 too.
TEST(EntryDirections, SignsOfLeavingAndComingBack)
{
    struct Case { const char *name; QList<Point2> pts; int g; Point2 departure, arrival; };
    const Case cases[] = {
        {"square, first corner", fixtures::rectPoints(0, 0, 10, 10), 0, {1, 1}, {-1, -1}},
        {"square, third corner", fixtures::rectPoints(0, 0, 10, 10), 2, {-1, -1}, {1, 1}},
        {"clockwise square", fixtures::rectPoints(0, 0, 10, 10, false), 0, {1, -1}, {-1, 1}},
        {"flat strip: no y step anywhere", fixtures::rectPoints(0, 0, 10, 1), 0, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = fixtures::polyline(c.pts, true);
        const EntryDirections d = entryDirections(*path, c.g);
        EXPECT_EQ(d.departure, c.departure);
        EXPECT_EQ(d.arrival, c.arrival);
    }
}
