/*
 * Builds containment trees from hand-placed and random layouts and checks who becomes whose
 * parent, the depths, the two nesting bits written back to the shapes, and what removal,
 * replacement and copying do to the links. Layout owns the shapes while the trees work on the raw
 * pointers in its list, so a Layout is declared ahead of the trees built from it. Cut settings and
 * fill bits that steer a build have to be on the shapes before it runs. For random layouts
 * referenceBuild answers the same question more slowly in two modes, and the tree is compared with
 * both. The removal tests compare against a plain vector of nodes or a second tree.
 */
#include "document/pathengine/PathTree.h"

#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QProgressDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The fill bit is input to the skipFill rule and has to survive a build; the other two are output,
// overwritten by a build that runs to its end.
constexpr uint8_t kFill = PathShape::rasterScanOutput;
constexpr uint8_t kOdd = PathShape::oddNestingDepth;
constexpr uint8_t kHole = PathShape::secondTreeMark;

// The list may differ from what is owned: tests put null, a group or the same pointer twice into
// it without touching the owner.
struct Layout
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    // The returned pointer stays valid while more shapes are added, since a growing vector moves
    // the unique_ptr and not the shape it points to.
    PathShape *add(std::unique_ptr<PathShape> p)
    {
        PathShape *raw = p.get();
        owned.push_back(std::move(p));
        list.append(raw);
        return raw;
    }
};

// The two bits part ways only when an ancestor is open: odd counts all ancestors, hole counts just
// the closed ones.
bool odd(const PathShape *p) { return (p->plannerFlags & kOdd) != 0; }
bool hole(const PathShape *p) { return (p->plannerFlags & kHole) != 0; }

} // namespace

TEST(PathTree, NestedSquaresGetDepthsAndBitsWhateverTheirDirection)
{
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
        Layout l;
        // Listed inner first so that list order and area order differ.
        PathShape *inner = l.add(fixtures::rect(4, 4, 2, 2, ccw));
        PathShape *outer = l.add(fixtures::rect(0, 0, 10, 10, ccw));
        PathShape *middle = l.add(fixtures::rect(2, 2, 6, 6, !ccw));
        inner->plannerFlags = kOdd | kHole | kFill; // stale bits from an earlier build

        PathTree tree;
        // The three flags are sameLayerOnly, skipFill and anyLayer, in that order. With false,
        // false, true the shapes here, which have no cut setting of their own assigned, are judged
        // by geometry alone.
        tree.build(l.list, false, false, true);

        ASSERT_EQ(tree.nodes.size(), 3);
        // The areas are 4, 100 and 36 for list positions 0, 1 and 2, so a tree that took its
        // nodes' order from the areas would fail the index checks below.
        const PathTreeNode *nInner = tree.nodeOf.value(inner);
        const PathTreeNode *nMiddle = tree.nodeOf.value(middle);
        const PathTreeNode *nOuter = tree.nodeOf.value(outer);
        EXPECT_EQ(nOuter->parent, nullptr);
        EXPECT_EQ(nMiddle->parent, nOuter);
        EXPECT_EQ(nInner->parent, nMiddle);
        EXPECT_EQ(nOuter->depth, 0);
        EXPECT_EQ(nMiddle->depth, 1);
        EXPECT_EQ(nInner->depth, 2);
        EXPECT_FALSE(odd(outer) || hole(outer));
        EXPECT_TRUE(odd(middle) && hole(middle));
        EXPECT_FALSE(odd(inner) || hole(inner));
        EXPECT_TRUE(inner->plannerFlags & kFill) << "only the nesting bits are written";
        EXPECT_EQ(inner->plannerIndex, 0);
        EXPECT_EQ(middle->plannerIndex, 2);
        EXPECT_EQ(tree.nodes[1], nOuter) << "nodes stay in list order";
        // The const_cast is there because children holds non-const pointers; nothing is changed
        // through it, and the comparison is by address.
        EXPECT_EQ(nOuter->children, QList<PathTreeNode *>{const_cast<PathTreeNode *>(nMiddle)});
    }
}

TEST(PathTree, OpenContainerGivesOddDepthButNoHole)
{
    for (bool includeOpen : {true, false}) {
        SCOPED_TRACE(includeOpen ? "open containers allowed" : "closed only");
        Layout l;
        // These are the same corners a closed square would have, with only the closing flag off,
        // so any difference between the two rounds comes from includeOpen.
        PathShape *open = l.add(fixtures::polyline(fixtures::rectPoints(0, 0, 10, 10), false));
        PathShape *closed = l.add(fixtures::rect(3, 3, 4, 4));
        PathShape *inside = l.add(fixtures::rect(4, 4, 2, 2));
        PathTree tree;
        tree.includeOpen = includeOpen;
        tree.build(l.list, false, false, true);
        const PathTreeNode *nClosed = tree.nodeOf.value(closed);
        if (includeOpen) {
            EXPECT_EQ(nClosed->parent, tree.nodeOf.value(open));
            EXPECT_EQ(nClosed->depth, 1);
            EXPECT_TRUE(odd(closed));
            EXPECT_FALSE(hole(closed)) << "its only ancestor is open";
            EXPECT_EQ(tree.nodeOf.value(inside)->depth, 2);
            EXPECT_FALSE(odd(inside));
            // Two ancestors make the depth 2, which is even, but only one of them is closed, and
            // one is odd. The two bits therefore disagree here in the opposite way to the shape
            // above.
            EXPECT_TRUE(hole(inside)) << "one closed ancestor";
        } else {
            EXPECT_EQ(nClosed->parent, nullptr);
            EXPECT_EQ(tree.nodeOf.value(inside)->parent, nClosed);
        }
    }
}

TEST(PathTree, EqualAndOverlappingOutlines)
{
    Layout l;
    // The two squares cover the same area in opposite directions. Containment asks for a strictly
    // larger absolute area, so neither can be the other's parent and no cycle can arise.
    PathShape *a = l.add(fixtures::rect(0, 0, 10, 10));
    PathShape *b = l.add(fixtures::rect(0, 0, 10, 10, false));
    // A small square inside two overlapping larger ones: the smaller one is its parent.
    PathShape *big = l.add(fixtures::rect(20, 0, 12, 12));
    // It spans x from 24 to 34 while the big square ends at 32, so neither holds the other. Both
    // hold the dot, and of the areas 144 and 80 the smaller wins.
    PathShape *smaller = l.add(fixtures::rect(24, 2, 10, 8));
    PathShape *dot = l.add(fixtures::rect(25, 4, 2, 2));
    PathTree tree;
    tree.build(l.list, false, false, true);
    EXPECT_EQ(tree.nodeOf.value(a)->parent, nullptr);
    EXPECT_EQ(tree.nodeOf.value(b)->parent, nullptr);
    EXPECT_EQ(tree.nodeOf.value(dot)->parent, tree.nodeOf.value(smaller));
    EXPECT_EQ(tree.nodeOf.value(smaller)->parent, nullptr) << "crosses the big square's side";
    EXPECT_EQ(tree.nodeOf.value(big)->parent, nullptr);
}

TEST(PathTree, CancelledBuildWritesNoDepthsOrBits)
{
    Layout l;
    PathShape *outer = l.add(fixtures::rect(0, 0, 10, 10));
    PathShape *inner = l.add(fixtures::rect(2, 2, 6, 6));
    // Each shape starts with a different bit, so both a cleared bit and a newly written one would
    // show up after the cancelled build.
    outer->plannerFlags = kOdd;
    inner->plannerFlags = kHole;
    QProgressDialog dialog;
    dialog.cancel();
    ASSERT_TRUE(dialog.wasCanceled());

    PathTree tree;
    tree.build(l.list, false, false, true, &dialog, 0, 100);

    EXPECT_TRUE(dialog.wasCanceled());
    // The nodes are still created, one for each list position, so code that indexes them after a
    // cancel finds them, with default parent and depth.
    ASSERT_EQ(tree.nodes.size(), 2);
    for (const PathTreeNode *n : tree.nodes) {
        EXPECT_EQ(n->parent, nullptr);
        EXPECT_EQ(n->depth, 0);
    }
    EXPECT_EQ(outer->plannerFlags, kOdd);
    EXPECT_EQ(inner->plannerFlags, kHole);
}

TEST(PathTree, LayerRulesDecideWhoMayContain)
{
    LayerPaletteEntry slot1;
    LayerPaletteEntry slot2;
    slot1.index = 1;
    slot2.index = 2;
    slot1.owned = slot2.owned = false;
    CutSetting lineLayer;
    CutSetting fillLayer;
    CutSetting otherPass; // the same layer's second pass
    lineLayer.setPaletteEntry(&slot1);
    otherPass.setPaletteEntry(&slot1);
    fillLayer.setPaletteEntry(&slot2);
    otherPass.sourceSubLayer = 1;

    // One row sets up the outer square and the build flags; the inner square stays on lineLayer.
    // The last member tells whether the outer square may become its parent.
    struct Case
    {
        const char *name;
        CutSetting *outerSetting;
        uint8_t outerFlags;
        bool needsNesting;
        bool sameLayerOnly, skipFill, anyLayer;
        bool nests;
    };
    // The rows differ in one condition at a time where they can. For example, rows three and four
    // share the setting and flags and differ only in needsNesting, which alone turns the answer
    // from no to yes.
    const Case cases[] = {
        {"any layer: same setting nests", &lineLayer, 0, false, false, false, true, true},
        {"any layer: other pass of the layer never", &otherPass, 0, false, false, false, true, false},
        {"plan: same setting without nesting need", &lineLayer, 0, false, false, true, false, false},
        {"plan: same setting that needs nesting", &lineLayer, 0, true, false, true, false, true},
        {"plan: another layer nests", &fillLayer, 0, false, false, true, false, true},
        {"plan: fill outline never contains", &fillLayer, kFill, false, false, true, false, false},
        {"fill outline contains without the skip", &fillLayer, kFill, false, false, false, true, true},
        {"same layer only: another layer never", &fillLayer, 0, false, true, false, false, false},
        {"same layer only: same setting that needs nesting", &lineLayer, 0, true, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        PathShape *outer = l.add(fixtures::rect(0, 0, 10, 10));
        PathShape *inner = l.add(fixtures::rect(2, 2, 6, 6));
        outer->cutSetting = c.outerSetting;
        // This has to come before the build, which reads the fill bit of a possible container when
        // skipFill is on.
        outer->plannerFlags = c.outerFlags;
        inner->cutSetting = &lineLayer;
        // The settings outlive the loop round, so the mark is written for each case, also when
        // false; otherwise a true from an earlier row would leak into the next. It reaches the
        // outer square only when that shares lineLayer.
        lineLayer.plannerMark = c.needsNesting;
        PathTree tree;
        tree.build(l.list, c.sameLayerOnly, c.skipFill, c.anyLayer);
        EXPECT_EQ(tree.nodeOf.value(inner)->parent != nullptr, c.nests);
    }
}

TEST(PathTree, PositionsWithoutOutlinesAreChildlessRoots)
{
    Layout l;
    GroupShape group;
    // The group is a real shape that yields no outline, so it takes the same route as a null entry
    // and even its node's shape is null.
    l.list = {nullptr, &group, nullptr};
    PathTree tree;
    tree.build(l.list, false, false, true);
    ASSERT_EQ(tree.nodes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Position i still gets node i, which lets callers pair nodes with list entries without a
        // lookup even when some entries have no outline.
        EXPECT_EQ(tree.nodes[i]->index, i);
        EXPECT_EQ(tree.nodes[i]->shape, nullptr);
        EXPECT_EQ(tree.nodes[i]->parent, nullptr);
        EXPECT_TRUE(tree.nodes[i]->children.isEmpty());
    }
    EXPECT_TRUE(tree.nodeOf.isEmpty());
}

TEST(PathTree, RemoveReplaceAndCopy)
{
    Layout l;
    PathShape *outer = l.add(fixtures::rect(0, 0, 10, 10));
    PathShape *middle = l.add(fixtures::rect(1, 1, 8, 8));
    PathShape *innerA = l.add(fixtures::rect(2, 2, 2, 2));
    PathShape *innerB = l.add(fixtures::rect(5, 5, 2, 2));
    PathShape stranger;
    PathTree tree;
    tree.build(l.list, false, false, true);

    PathTree copy(tree);
    ASSERT_EQ(copy.nodes.size(), 4);
    // The copy has nodes of its own, and its parent and child links lead to those nodes rather
    // than back into the original; the three checks that follow would fail on a shallow copy.
    EXPECT_NE(copy.nodes[2], tree.nodes[2]);
    EXPECT_EQ(copy.nodeOf.value(innerA)->parent, copy.nodeOf.value(middle));
    EXPECT_EQ(copy.nodeOf.value(middle)->children.size(), 2);
    EXPECT_EQ(copy.nodeOf.value(middle)->children[0], copy.nodeOf.value(innerA));

    // A middle node hands its children to its parent; their depths are kept.
    EXPECT_TRUE(tree.removeShape(middle));
    EXPECT_EQ(tree.nodeOf.value(innerA)->parent, tree.nodeOf.value(outer));
    EXPECT_EQ(tree.nodeOf.value(outer)->children.size(), 2);
    // The depth stays 2 although the new parent is the root at depth 0. After a removal, depth is
    // what the build found and no longer the distance to the root.
    EXPECT_EQ(tree.nodeOf.value(innerB)->depth, 2);
    EXPECT_FALSE(tree.nodeOf.contains(middle));
    // A root makes its children roots.
    EXPECT_TRUE(tree.removeNode(tree.nodeOf.value(outer)));
    EXPECT_EQ(tree.nodeOf.value(innerA)->parent, nullptr);
    EXPECT_EQ(tree.nodes.size(), 2);

    // These three calls name something this tree does not hold: an unknown shape, a node of the
    // copy, and an unknown shape to replace. Each returns false and leaves the two remaining nodes
    // alone.
    EXPECT_FALSE(tree.removeShape(&stranger));
    EXPECT_FALSE(tree.removeNode(copy.nodes[0]));
    EXPECT_FALSE(tree.replaceShape(&stranger, innerA));
    EXPECT_EQ(tree.nodes.size(), 2);

    // The node stays and only its shape changes, so both the node's path and the lookup key have
    // to move to the new shape, and the old key has to go.
    EXPECT_TRUE(tree.replaceShape(innerA, &stranger));
    EXPECT_EQ(tree.nodeOf.value(&stranger)->path, &stranger);
    EXPECT_FALSE(tree.nodeOf.contains(innerA));

    // The copy is untouched by edits of the original.
    EXPECT_EQ(copy.nodeOf.value(innerA)->parent, copy.nodeOf.value(middle));
}

namespace {

// The build before it learned to stop at the first container in slot order: every candidate
// the grid returns is collected and sorted, then walked. With allLive the candidates are
// every container not yet placed whose bounds hold the node's (both containment tests start
// by rejecting any other), which no grid can add to.
struct ReferenceNode
{
    // An index into the shape list, with -1 for a root. Indices are used instead of pointers so
    // that results compare directly with PathTreeNode::index.
    int parent = -1;
    int depth = 0;
    std::vector<int> children; // in the order they were placed
};

// Places the nodes from smallest to largest and gives each the first candidate, again from
// smallest to largest, that passes the layer rules and the containment test. Every list entry
// needs an outline, because areas and bounds are read without a check. The result has one entry
// for each list position.
std::vector<ReferenceNode> referenceBuild(const QList<Shape *> &shapes, bool sameLayerOnly, bool skipFill,
                                          bool anyLayer, bool includeOpen, bool skipEdgeCheck, bool allLive)
{
    const int count = static_cast<int>(shapes.size());
    std::vector<ReferenceNode> out(static_cast<size_t>(count));
    QHash<Shape *, int> last;
    // A later insert overwrites an earlier one, so a shape listed twice answers as a container
    // through its last position. For the list A, B, A the shape A maps to 2.
    for (int i = 0; i < count; ++i)
        last.insert(shapes[i], i);
    QList<Shape *> containers;
    QSet<Shape *> live;
    for (Shape *s : shapes) {
        PathShape *o = s->outlinePath();
        // Fewer than three vertices cannot enclose anything. Such shapes are still placed as nodes
        // later, they just never become a parent.
        if (o && o->vertCount() >= 3 && (includeOpen || s->isClosed())) {
            containers.append(s);
            live.insert(s);
        }
    }
    ShapeGrid grid;
    grid.logFloaters = false;
    grid.build(containers, ShapeGrid::Bounds);
    std::vector<float> areas;
    // The sign of the area tells the direction of the outline, so it is dropped to make both
    // directions rank alike.
    for (Shape *s : shapes)
        areas.push_back(std::fabs(s->outlinePath()->signedArea(nullptr)));
    auto absArea = [&](int i) { return areas[static_cast<size_t>(i)]; };
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // The stable sort keeps equal areas in list order, which fixes the order in which children are
    // appended to their parent and so makes it comparable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return absArea(a) < absArea(b); });
    // A shape without a palette entry counts as layer -1, and one without a cut setting as pass 0,
    // so two bare shapes count as the same layer and pass.
    auto layer = [](PathShape *p) { return p->paletteEntry() ? p->paletteEntry()->index : -1; };
    auto sub = [](PathShape *p) { return p->cutSetting ? p->cutSetting->sourceSubLayer : 0; };
    for (int k : order) {
        PathShape *np = shapes[k]->outlinePath();
        QSet<Shape *> found;
        if (allLive) {
            const Rect2 box = np->bounds();
            for (Shape *s : std::as_const(live))
                if (s->outlinePath()->bounds().contains(box))
                    found.insert(s);
        } else {
            grid.query(shapes[k]->bounds(), found);
        }
        // A shape's own bounds hold themselves, so it turns up among its candidates. Removing by
        // pointer also covers a shape listed twice: neither position sees the other.
        found.remove(shapes[k]);
        found.remove(np);
        std::vector<int> cands;
        for (Shape *s : std::as_const(found))
            cands.push_back(last.value(s));
        // Sorting by area makes the first container that passes the smallest one. The index breaks
        // ties, so the result does not depend on the iteration order of the QSet.
        std::sort(cands.begin(), cands.end(), [&](int a, int b) {
            return absArea(a) < absArea(b) || (absArea(a) == absArea(b) && a < b);
        });
        const float nodeArea = absArea(k);
        for (int c : cands) {
            PathShape *cp = shapes[c]->outlinePath();
            // Written as a negated less-than, this skips equal areas and also a NaN on either
            // side.
            if (!(nodeArea < absArea(c)))
                continue;
            // In the loose mode only another pass of the same layer is turned away: layer 1 pass 0
            // rejects layer 1 pass 1 but accepts layer 2. The strict branch wants both to match.
            // It needs anyLayer off, so anyLayer overrides sameLayerOnly.
            if (!sameLayerOnly || anyLayer) {
                if (layer(cp) == layer(np) && sub(cp) != sub(np))
                    continue;
            } else if (layer(cp) != layer(np) || sub(cp) != sub(np)) {
                continue;
            }
            if (skipFill && (cp->plannerFlags & PathShape::rasterScanOutput))
                continue;
            // Settings are compared by address. Two shapes with no setting at all also count as
            // sharing one, and since there is no mark to read, they do not nest here.
            if (!anyLayer && cp->cutSetting == np->cutSetting && !(cp->cutSetting && cp->cutSetting->plannerMark))
                continue;
            // Only the straight-line test takes skipEdgeCheck; as soon as one outline has other
            // segments, the flag has no effect.
            const bool inside = (cp->hasOnlyLines() && np->hasOnlyLines()) ? cp->enclosesPolygon(*np, skipEdgeCheck)
                                                                           : cp->encloses(*np);
            if (!inside)
                continue;
            out[static_cast<size_t>(k)].parent = c;
            out[static_cast<size_t>(c)].children.push_back(k);
            // Taking a placed shape out of both candidate sets loses no answer: nodes handled
            // later are at least as large, so the strict area test would reject it anyway.
            grid.remove(shapes[k]);
            live.remove(shapes[k]);
            break;
        }
    }
    // Depth is the number of steps up to the root. The walk ends because each parent has a
    // strictly larger area than its child.
    for (int i = 0; i < count; ++i)
        for (int p = out[static_cast<size_t>(i)].parent; p >= 0; p = out[static_cast<size_t>(p)].parent)
            ++out[static_cast<size_t>(i)].depth;
    return out;
}

// Returns n points at even angles around c, each at a random distance between r * (1 - wobble) and
// r. With r 10 and wobble 0.4 the distances lie between 6 and 10; wobble 0 gives a regular
// polygon.
std::vector<Point2> wobbly(Point2 c, float r, int n, float wobble, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> jitter(1.0f - wobble, 1.0f);
    std::vector<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float rr = r * jitter(rng);
        pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return pts;
}

} // namespace

TEST(PathTree, SlotOrderSearchMatchesCollectAndSortOnRandomLayouts)
{
    LayerPaletteEntry slotA;
    LayerPaletteEntry slotB;
    slotA.index = 1;
    slotB.index = 2;
    slotA.owned = slotB.owned = false;
    CutSetting a0, a1, b0;
    a0.setPaletteEntry(&slotA);
    a1.setPaletteEntry(&slotA);
    a1.sourceSubLayer = 1;
    b0.setPaletteEntry(&slotB);
    b0.plannerMark = true;
    // The four choices reach each layer rule: no setting, two passes of one layer, and a second
    // layer whose setting carries the nesting mark.
    CutSetting *settings[] = {nullptr, &a0, &a1, &b0};

    // The fixed seed makes runs repeatable, but the standard leaves the distributions' algorithms
    // to the library, so a round number from a failure need not mean the same layout on another
    // platform.
    std::mt19937 rng(20240611);
    int compared = 0;
    int nested = 0;
    // The last round holds enough shapes for a grid finer than the least one.
    constexpr int kRounds = 41;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        Layout l;
        const bool big = round == kRounds - 1;
        std::uniform_int_distribution<int> countOf(1, big ? 12000 : 400);
        // Crowding varies with the round: every third small round uses a field 40 wide instead of
        // 400, and odd rounds allow radii up to 30 instead of 6.
        std::uniform_real_distribution<float> where(0.0f, big ? 1500.0f : round % 3 == 0 ? 40.0f : 400.0f);
        std::uniform_real_distribution<float> radius(0.5f, round % 2 ? 30.0f : 6.0f);
        std::uniform_int_distribution<int> pick(0, 99);
        const int count = big ? 12000 : countOf(rng);
        // Rings arrive five at a time, so the list can end up to four entries above count. While
        // the list is empty, the two copying branches fall through to the rings.
        while (static_cast<int>(l.list.size()) < count) {
            const int kind = pick(rng);
            const Point2 c(where(rng), where(rng));
            if (kind < 10 && !l.list.isEmpty()) { // an exact copy: equal areas
                // The pick is at most 99, so in long lists the source comes from the first hundred
                // entries.
                auto *src = static_cast<PathShape *>(l.list[pick(rng) % l.list.size()]);
                auto copy = std::make_unique<PathShape>();
                copy->verts = src->verts;
                copy->prims = src->prims;
                l.add(std::move(copy));
            } else if (kind < 14 && !l.list.isEmpty()) { // the same shape twice in the list
                l.list.append(l.list[pick(rng) % l.list.size()]);
            } else if (kind < 30) { // concentric rings
                const float r = radius(rng);
                for (int ring = 0; ring < 5; ++ring)
                    l.add(fixtures::polyline(wobbly(c, r * (1.0f + 0.3f * ring), 12, 0.0f, rng), true));
            } else if (kind < 36) {
                l.add(fixtures::polyline(wobbly(c, radius(rng), 7, 0.3f, rng), false));
            } else {
                // Gives 3 to 22 corners.
                l.add(fixtures::polyline(wobbly(c, radius(rng), 3 + pick(rng) % 20, 0.4f, rng), true));
            }
        }
        // A shape listed twice is visited twice and the later draw wins, so both positions share
        // one setting when the builds start.
        for (Shape *s : std::as_const(l.list)) {
            auto *p = static_cast<PathShape *>(s);
            p->cutSetting = settings[pick(rng) % 4];
            p->plannerFlags = pick(rng) < 10 ? PathShape::rasterScanOutput : 0;
        }
        const bool sameLayerOnly = pick(rng) < 30;
        const bool skipFill = pick(rng) < 50;
        const bool anyLayer = pick(rng) < 60;
        const bool includeOpen = pick(rng) < 50;
        const bool skipEdgeCheck = pick(rng) < 50;

        const auto brute = referenceBuild(l.list, sameLayerOnly, skipFill, anyLayer, includeOpen, skipEdgeCheck, true);
        // The two reference runs differ only in how candidates are found. If the tree agrees with
        // this one and not with the first, the grid has missed a container.
        const auto collected =
            referenceBuild(l.list, sameLayerOnly, skipFill, anyLayer, includeOpen, skipEdgeCheck, false);
        PathTree tree;
        tree.logTiming = false;
        tree.includeOpen = includeOpen;
        tree.skipEdgeCheck = skipEdgeCheck;
        tree.build(l.list, sameLayerOnly, skipFill, anyLayer);
        ASSERT_EQ(tree.nodes.size(), l.list.size());
        for (qsizetype i = 0; i < l.list.size(); ++i) {
            const PathTreeNode *node = tree.nodes[i];
            const int parent = node->parent ? node->parent->index : -1;
            EXPECT_EQ(parent, brute[static_cast<size_t>(i)].parent) << "node " << i;
            EXPECT_EQ(parent, collected[static_cast<size_t>(i)].parent) << "node " << i;
            EXPECT_EQ(node->depth, brute[static_cast<size_t>(i)].depth) << "node " << i;
            std::vector<int> children;
            for (const PathTreeNode *c : node->children)
                children.push_back(c->index);
            // Child order is compared with the grid-based run only; parent and depth are checked
            // against both.
            EXPECT_EQ(children, collected[static_cast<size_t>(i)].children) << "node " << i;
            for (qsizetype c = 1; c < node->children.size(); ++c)
                EXPECT_LE(std::fabs(node->children[c - 1]->area), std::fabs(node->children[c]->area));
            ++compared;
            nested += parent >= 0;
        }
    }
    // Three builds that find no parents would agree as well, so more than a quarter of the
    // compared nodes must have one.
    EXPECT_GT(nested, compared / 4) << "the layouts must nest to test anything";
}

// A build into a tree that holds nodes already: the earlier nodes can contain the new ones,
// except one whose shape is listed again, which answers through its new node.
TEST(PathTree, SecondBuildNestsInContainersOfTheFirst)
{
    Layout l;
    PathShape *outer = l.add(fixtures::rect(0, 0, 100, 100));
    PathShape *mid = l.add(fixtures::rect(10, 10, 50, 50));
    PathShape *inner = l.add(fixtures::rect(20, 20, 10, 10));
    PathTree tree;
    tree.logTiming = false;
    tree.build({outer, mid}, false, false, true);
    // The second build appends, so inner and the repeated mid get positions 2 and 3, and the
    // lookup for mid moves from node 1 to node 3.
    tree.build({inner, mid}, false, false, true);
    ASSERT_EQ(tree.nodes.size(), 4);
    PathTreeNode *outer0 = tree.nodes[0];
    PathTreeNode *mid0 = tree.nodes[1];
    PathTreeNode *inner1 = tree.nodes[2];
    PathTreeNode *mid1 = tree.nodes[3];
    EXPECT_EQ(tree.nodeOf.value(mid), mid1);
    EXPECT_EQ(mid0->parent, outer0);
    EXPECT_EQ(mid1->parent, outer0);
    EXPECT_EQ(inner1->parent, mid1) << "the earlier node of a shape listed again contains nothing";
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(outer0->children, (QList<PathTreeNode *>{mid0, mid1}));
    EXPECT_TRUE(mid0->children.isEmpty());
    EXPECT_EQ(inner1->depth, 2);
    EXPECT_EQ(mid1->depth, 1);
    // The bits sit on the shape, so both nodes of mid share them; here both are at depth 1 and
    // agree.
    EXPECT_TRUE(odd(mid));
    EXPECT_FALSE(odd(inner));
    EXPECT_TRUE(hole(mid));
    EXPECT_FALSE(hole(inner));
}

// Removals against a plain model of the node list (a shape loses its first node; a node not in
// the tree changes nothing), on a tree built once, built twice into itself, holding a shape
// twice, made to hold one twice by replaceShape, and copied: the list must stay in order.
TEST(PathTree, RemovalsKeepTheNodeListInOrderWhateverHowTheTreeWasFilled)
{
    enum Fill { Once, Twice, Duplicate, ReplacedIntoDuplicate, Copied };
    for (Fill fill : {Once, Twice, Duplicate, ReplacedIntoDuplicate, Copied}) {
        SCOPED_TRACE(static_cast<int>(fill));
        Layout l;
        // Six columns and five rows, 3 apart, with widths 1 to 3 and height 1: none lies inside
        // another, so all nodes are roots and only the order of the list is at stake.
        for (int i = 0; i < 30; ++i)
            l.add(fixtures::rect(static_cast<float>(i % 6) * 3.0f, static_cast<float>(i / 6) * 3.0f,
                                 1.0f + static_cast<float>(i % 3), 1.0f));
        QList<Shape *> list = l.list;
        if (fill == Duplicate)
            list.append(l.list[4]);
        PathTree built;
        built.build(list, false, false, true);
        // Entries 10 to 19 come in again, giving 40 nodes with ten shapes held twice.
        if (fill == Twice)
            built.build(l.list.mid(10, 10), false, false, true);
        if (fill == ReplacedIntoDuplicate) {
            // Node 7 now answers to shape 3, which thereby has two nodes, while shape 7 has none
            // and its removal must return false.
            ASSERT_TRUE(built.replaceShape(l.list[7], l.list[3]));
        }
        PathTree copy(built);
        PathTree &tree = fill == Copied ? copy : built;

        // A removed node has to leave the model at once, because the search by shape reads through
        // these pointers.
        std::vector<PathTreeNode *> model(tree.nodes.cbegin(), tree.nodes.cend());
        std::mt19937 rng(static_cast<uint32_t>(fill) + 5u);
        for (int step = 0; step < 40; ++step) {
            // Every third step removes by node and the others by shape. Shapes are drawn with
            // repeats, so some calls ask for one already gone and must return false.
            if (step % 3 == 2 && !model.empty()) {
                PathTreeNode *node = model[std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng)];
                EXPECT_TRUE(tree.removeNode(node));
                model.erase(std::find(model.begin(), model.end(), node));
            } else {
                Shape *shape = l.list[std::uniform_int_distribution<int>(0, 29)(rng)];
                const auto first = std::find_if(model.begin(), model.end(),
                                                [&](const PathTreeNode *n) { return n->shape == shape; });
                EXPECT_EQ(tree.removeShape(shape), first != model.end());
                if (first != model.end())
                    model.erase(first);
            }
            // This stops at the first difference, since the later steps would work on a model that
            // no longer matches the tree.
            ASSERT_EQ(std::vector<PathTreeNode *>(tree.nodes.cbegin(), tree.nodes.cend()), model)
                << "step " << step;
        }
        // A node of the other tree is not one of this one's.
        PathTree &other = fill == Copied ? built : copy;
        if (!other.nodes.isEmpty()) {
            EXPECT_FALSE(tree.removeNode(other.nodes.first()));
        }
        EXPECT_EQ(tree.nodes.size(), static_cast<qsizetype>(model.size()));
    }
}

// A node a batch took out by its shape is no longer the tree's, even while it waits in the node
// list for the batch to end: asking to remove it again changes nothing (and frees nothing twice).
TEST(PathTree, NodeTakenByShapeInABatchIsNoLongerTheTrees)
{
    Layout l;
    for (int level = 0; level < 4; ++level) {
        const float half = 10.0f - 2.0f * static_cast<float>(level);
        l.add(fixtures::rect(-half, -half, 2 * half, 2 * half));
    }
    PathTree tree;
    tree.build(l.list, false, false, true);
    // Fetched before the batch because the lookup stops finding the shape once it is removed.
    PathTreeNode *taken = tree.nodeOf.value(l.list[1]);
    ASSERT_NE(taken, nullptr);

    tree.beginRemovals();
    EXPECT_TRUE(tree.removeShape(l.list[1]));
    EXPECT_FALSE(tree.removeNode(taken));
    EXPECT_FALSE(tree.removeShape(l.list[1]));
    // By now this node's parent is the outermost square, so its own child goes straight there: the
    // parent of square 3 moves from 2 to 0.
    EXPECT_TRUE(tree.removeNode(tree.nodeOf.value(l.list[2])));
    tree.endRemovals();

    ASSERT_EQ(tree.nodes.size(), 2);
    EXPECT_EQ(tree.nodes[0]->shape, l.list[0]);
    EXPECT_EQ(tree.nodes[1]->shape, l.list[3]);
    EXPECT_EQ(tree.nodes[1]->parent, tree.nodes[0]);
}

// Removals batched between beginRemovals and endRemovals leave the tree the same removals one
// by one leave: the node list, and every node's parent and children in their order.
TEST(PathTree, BatchedRemovalsLeaveWhatRemovalsOneByOneLeave)
{
    auto shapeOf = [](const PathTreeNode *n) { return n ? n->shape : nullptr; };
    // Describes each node by shapes, in the order node, parent, children, because two separately
    // built trees have different node addresses.
    auto structureOf = [&](const PathTree &tree) {
        std::vector<std::vector<Shape *>> out;
        for (const PathTreeNode *n : tree.nodes) {
            std::vector<Shape *> row{n->shape, shapeOf(n->parent)};
            for (const PathTreeNode *c : n->children)
                row.push_back(c->shape);
            out.push_back(row);
        }
        return out;
    };
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate);
        // Nested squares in a few stacks, so removals pass children up several levels.
        Layout l;
        // The stacks are 25 apart and the largest squares reach 10 to each side, so stacks never
        // overlap. Index 7 is the third square of the second stack.
        for (int stack = 0; stack < 6; ++stack)
            for (int level = 0; level < 5; ++level) {
                const float half = 10.0f - 1.8f * static_cast<float>(level);
                l.add(fixtures::rect(25.0f * static_cast<float>(stack) - half, -half, 2 * half, 2 * half));
            }
        QList<Shape *> list = l.list;
        if (duplicate)
            list.append(l.list[7]);
        PathTree oneByOne;
        oneByOne.build(list, false, false, true);
        PathTree batched;
        batched.build(list, false, false, true);

        std::mt19937 rng(3);
        std::vector<Shape *> order(l.list.cbegin(), l.list.cend());
        std::shuffle(order.begin(), order.end(), rng);
        // Twenty shapes and the extra one make at most 21 removals from 30 or 31 nodes, so both
        // trees still have a first node to remove at the end.
        order.resize(20);
        order.push_back(l.list[7]); // a second time: the duplicate's node, else nothing
        batched.beginRemovals();
        // Return values have to match call by call during the batch, while the structures are
        // compared only after endRemovals, when the node list is settled.
        for (Shape *shape : order)
            EXPECT_EQ(batched.removeShape(shape), oneByOne.removeShape(shape));
        batched.endRemovals();
        EXPECT_EQ(structureOf(batched), structureOf(oneByOne));
        // Removals after the batch go back to working one by one.
        EXPECT_EQ(batched.removeShape(order.front()), false);
        EXPECT_TRUE(batched.removeNode(batched.nodes.first()));
        EXPECT_TRUE(oneByOne.removeNode(oneByOne.nodes.first()));
        EXPECT_EQ(structureOf(batched), structureOf(oneByOne));
    }
}
