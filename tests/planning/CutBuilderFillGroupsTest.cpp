// Fill grouping: holes merged into their outlines, the three scan options with and without
// flood fill, layers the stage leaves alone, the merge order of nested outlines against a
// literal restarted scan, and who frees merged-away paths and flood groups.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/LayerGroup.h"
#include "planning/OrderingPass.h"
#include "document/pathengine/PathTree.h"

#include "CutBuilderFixtures.h"
#include "FillGroupsBed.h"

#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using fixtures::FillBed;

TEST(CutBuilderFillGroups, EdgeCases)
{
    // In the signature, P is a path with its vertex count, G[...] a flood group with its member
    // paths, and a bar separates layers. A square counts 4, so "P8" is two squares joined in one
    // path and "G[P4,P4]" is two squares that stay separate paths inside one group.
    struct Case
    {
        const char *name;
        // Called twice, each time on a fresh bed, once for each same-layer nesting setting. The
        // expected result is the same for both.
        std::function<void(FillBed &)> setUp;
        const char *expected; // FillBed::signature
        int floodGroups;
    };
    const Case cases[] = {
        {"ring on individual: the hole joins its outline", [](FillBed &b) {
             CutSetting *scan = b.layer(CutType::Fill);
             b.square(0, 0, 10, scan);
             b.square(3, 3, 4, scan);
         }, "P8", 0},
        {"three nested squares become one path", [](FillBed &b) {
             // The middle square comes first in the list but has to wait for its own content: the
             // 2-wide square joins it (4 + 4), then both join the 10-wide one (8 + 4), wherever
             // the squares stand in the document.
             CutSetting *scan = b.layer(CutType::Fill);
             b.square(2, 2, 6, scan);
             b.square(0, 0, 10, scan);
             b.square(4, 4, 2, scan);
         }, "P12", 0},
        {"an island keeps its own hole, as part of the outer outline", [](FillBed &b) {
             // Without flood fill the nesting depth does not split units: four rings of 4 vertices
             // make P16, and the square outside them stays P4.
             CutSetting *scan = b.layer(CutType::Fill);
             b.square(0, 0, 30, scan);
             b.square(2, 2, 26, scan);
             b.square(4, 4, 22, scan);
             b.square(6, 6, 18, scan);
             b.square(40, 0, 5, scan); // alone
         }, "P16 P4", 0},
        {"mergeAll: the second square goes into the first", [](FillBed &b) {
             // The squares neither touch nor nest, so only the scan option can join them.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::MergeAll);
             b.square(0, 0, 5, scan);
             b.square(10, 0, 5, scan);
         }, "P8", 0},
        {"mergeAll flood: one group where the first square was", [](FillBed &b) {
             // With flood fill the members are not appended to each other; they stay two paths of
             // 4 vertices under a group shape.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::MergeAll, true);
             b.square(0, 0, 5, scan);
             b.square(10, 0, 5, scan);
         }, "G[P4,P4]", 1},
        {"mergeAll flood: holes first, then one group", [](FillBed &b) {
             // The hole is appended to its outline before the units are gathered, so the group
             // holds a path of 8 vertices and one of 4, not three paths of 4.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::MergeAll, true);
             b.square(0, 0, 10, scan);
             b.square(3, 3, 4, scan);
             b.square(20, 0, 5, scan);
         }, "G[P8,P4]", 1},
        {"byGroup: one unit per top group, a loose path alone", [](FillBed &b) {
             // Units stand where their first member stood: the loose square, then the first
             // group's two squares, then the second group's square together with the one from its
             // inner group.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::ByGroup);
             GroupShape *g1 = b.group();
             GroupShape *g2 = b.group();
             GroupShape *inner = b.group(g2); // counts as its outermost group
             b.square(50, 0, 5, scan);        // no group
             b.square(0, 0, 5, scan, g1);
             b.square(0, 10, 5, scan, g2);
             b.square(10, 0, 5, scan, g1);
             b.square(10, 10, 5, scan, inner);
         }, "P4 P8 P8", 0},
        {"byGroup flood: a group shape per top group, in the first member's place", [](FillBed &b) {
             // Members of the two groups alternate in the document, so the result shows both the
             // sorting into groups and the order of the units by their first member.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::ByGroup, true);
             GroupShape *g1 = b.group();
             GroupShape *g2 = b.group();
             b.square(50, 0, 5, scan);
             b.square(0, 0, 5, scan, g1);
             b.square(0, 10, 5, scan, g2);
             b.square(10, 0, 5, scan, g1);
             b.square(10, 10, 5, scan, g2);
         }, "P4 G[P4,P4] G[P4,P4]", 2},
        {"flood: a hole on another priority is not counted, nothing merges", [](FillBed &b) {
             // The inner square has no container of its own priority, so it counts as an outline
             // on its layer.
             CutSetting *flood = b.layer(CutType::Fill, ScanOpt::Individual, true);
             CutSetting *other = b.layer(CutType::Fill, ScanOpt::Individual, true);
             b.square(0, 0, 10, flood);
             b.square(3, 3, 4, other);
         }, "P4 | P4", 0},
        {"flood: the other priority between does not hide the hole", [](FillBed &b) {
             // Counting only its own priority, the 8-wide square lies inside one outline, the
             // 20-wide one. That odd depth makes it a hole, and it joins to give P8, although its
             // direct container belongs to the other layer.
             CutSetting *flood = b.layer(CutType::Fill, ScanOpt::Individual, true);
             CutSetting *other = b.layer(CutType::Fill, ScanOpt::Individual, true);
             b.square(0, 0, 20, flood);
             b.square(3, 3, 14, other);
             b.square(6, 6, 8, flood);
         }, "P8 | P4", 0},
        {"non-flood: an outline inside another layer's stays apart", [](FillBed &b) {
             CutSetting *scan = b.layer(CutType::Fill);
             CutSetting *other = b.layer(CutType::Fill);
             b.square(0, 0, 10, scan);
             b.square(3, 3, 4, other);
         }, "P4 | P4", 0},
        {"an Offset layer is grouped like a Scan layer", [](FillBed &b) {
             CutSetting *offset = b.layer(CutType::OffsetFill);
             b.square(0, 0, 10, offset);
             b.square(3, 3, 4, offset);
         }, "P8", 0},
        {"an Image layer is left alone", [](FillBed &b) {
             // MergeAll is set on purpose: if the stage touched this layer, the three squares
             // would not stay three separate paths.
             CutSetting *image = b.layer(CutType::Image, ScanOpt::MergeAll);
             b.square(0, 0, 10, image);
             b.square(3, 3, 4, image);
             b.square(20, 0, 4, image);
         }, "P4 P4 P4", 0},
        {"a layer whose fill is switched off is left alone", [](FillBed &b) {
             // The same two squares become one P8 under MergeAll when the main sub-layer has its
             // output on.
             CutSetting *scan = b.layer(CutType::Fill, ScanOpt::MergeAll);
             scan->mainSubLayer().suboutput = false;
             b.square(0, 0, 5, scan);
             b.square(10, 0, 5, scan);
         }, "P4 P4", 0},
        {"Fill + Line: the open polyline is not merged into the fill", [](FillBed &b) {
             // Only the squares are listed as fill parts. They join across the polyline standing
             // between them in the list, and the polyline keeps its 3 vertices to itself.
             CutSetting *both = b.layer(CutType::LegacyScanCut, ScanOpt::MergeAll);
             b.fillParts.append(b.square(0, 0, 10, both));
             b.add(fixtures::polyline({{2, 2}, {5, 5}, {8, 2}}, false), both);
             b.fillParts.append(b.square(20, 0, 10, both));
         }, "P8 P3", 0},
        {"Fill + Line individual: the polyline inside stays apart", [](FillBed &b) {
             // Lying inside the square does not make the polyline a hole, because it is not listed
             // as a fill part.
             CutSetting *both = b.layer(CutType::LegacyScanCut);
             b.fillParts.append(b.square(0, 0, 10, both));
             b.add(fixtures::polyline({{2, 2}, {5, 5}, {8, 2}}, false), both);
         }, "P4 P3", 0},
    };
    for (const Case &c : cases) {
        for (bool sameLayer : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (sameLayer ? ", same-layer nesting" : ""));
            // Taken before the bed exists and compared after the inner block has ended, so the
            // count covers what the plan frees as well as what the bed frees. A leak leaves it
            // higher, a second free lower.
            const int live = Shape::liveShapeCount;
            {
                FillBed bed;
                c.setUp(bed);
                bed.run(sameLayer);
                EXPECT_EQ(bed.signature(), QString::fromLatin1(c.expected));
                EXPECT_EQ(bed.floodGroups.size(), c.floodGroups);
                // Merged-away paths left the plan's bookkeeping with the layer groups.
                const QList<Shape *> alive = bed.liveShapes();
                // Equal size together with the lookup of each live shape means that sourceOf holds
                // exactly the live shapes. An entry left behind for a merged path would be a key
                // pointing to freed memory.
                EXPECT_EQ(bed.plan.sourceOf.size(), alive.size());
                for (Shape *s : alive)
                    EXPECT_TRUE(bed.plan.sourceOf.contains(s));
                for (const LayerGroup *g : std::as_const(bed.plan.layerGroupList)) {
                    // The two maps are inverses of each other, so a path merged away has to leave
                    // both; equal sizes show that neither kept an entry alone.
                    EXPECT_EQ(g->sourceOfShape.size(), g->shapeOfSource.size());
                    for (Shape *s : g->sourceOfShape.keys())
                        EXPECT_TRUE(alive.contains(s));
                }
                for (GroupShape *g : std::as_const(bed.floodGroups)) {
                    Shape *first = g->firstChild();
                    ASSERT_NE(first, nullptr);
                    EXPECT_EQ(g->cutSetting, first->cutSetting);
                    EXPECT_EQ(g->shapeIndex, first->shapeIndex) << "the group takes its place in the plan";
                    EXPECT_TRUE(bed.plan.layerGroups.at(g->cutSetting)->shapes.contains(g));
                }
                bed.plan.clear();
            }
            EXPECT_EQ(Shape::liveShapeCount, live) << "every plan shape freed once";
        }
    }
}

TEST(CutBuilderFillGroups, LayersAreVisitedFromLastToFirst)
{
    FillBed bed;
    CutSetting *a = bed.layer(CutType::Fill, ScanOpt::MergeAll, true);
    CutSetting *b = bed.layer(CutType::Fill, ScanOpt::MergeAll, true);
    // Two squares per layer give each layer one flood group, and the rows 20 apart keep the layers
    // from nesting in each other.
    for (CutSetting *s : {a, b}) {
        bed.square(0, s == a ? 0.0f : 20.0f, 5, s);
        bed.square(10, s == a ? 0.0f : 20.0f, 5, s);
    }
    bed.run();
    ASSERT_EQ(bed.floodGroups.size(), 2);
    // Flood groups are appended as the layers are worked through, so this list records the
    // visiting order: the layer added last comes first.
    EXPECT_EQ(bed.floodGroups[0]->cutSetting, b);
    EXPECT_EQ(bed.floodGroups[1]->cutSetting, a);
}

TEST(CutBuilderFillGroups, LaterSubLayerCopiesMergeThroughTheirPassShapes)
{
    // The second sub-layer's group holds copies that reach the tree through the pass shapes
    // they came from; the first sub-layer's group holds the pass shapes and merges them away
    // after the copies are done with them.
    FillBed bed;
    CutSetting *first = bed.layer(CutType::Fill, ScanOpt::Individual, false, 0);
    CutSetting *second = bed.layer(CutType::OffsetFill, ScanOpt::Individual, false, 0);
    second->sourceSubLayer = 1;
    PathShape *outer = bed.square(0, 0, 10, first);
    PathShape *hole = bed.square(3, 3, 4, first);
    // The tree is built from the two pass shapes before any copy exists, so the copies have no
    // nodes of their own and can be found only through their sources.
    bed.tree.build(bed.plan.output, false, true, false);
    auto makeGroup = [&](CutSetting *s, bool copies) {
        auto g = std::make_unique<LayerGroup>();
        g->setting = s;
        for (PathShape *p : {outer, hole}) {
            Shape *shape = p;
            if (copies) {
                // The copy gets the second setting but is held with p as its source, and that link
                // leads from the copy to the tree node. In the first group each shape is its own
                // source.
                shape = p->clone(nullptr);
                shape->cutSetting = s;
            }
            FillBed::hold(*g, shape, p);
        }
        // The raw pointer must be listed before the next line moves the owner away, since g.get()
        // would be null afterwards.
        bed.plan.layerGroupList.append(g.get());
        bed.plan.layerGroups[s] = std::move(g);
    };
    // The order of these calls matters: layers are visited from last to first, so the copies are
    // merged while the pass shapes they refer to still exist.
    makeGroup(first, false);
    makeGroup(second, true);
    bed.plan.groupFills(bed.tree, bed.floodGroups);
    // Each layer merges its own pair, 4 + 4 vertices, and neither merge uses up the other's hole.
    EXPECT_EQ(bed.signature(), QStringLiteral("P8 | P8"));
    EXPECT_EQ(bed.tree.nodes.size(), 2) << "the pass tree itself is not changed";
    bed.outputFromGroups();
}

namespace {

// The nested-outline merge exactly as a scan restarted from the first entry after each merge
// works it: the stage must give the same paths, vertex for vertex.
void restartedScanReference(LayerGroup &group, PathTree &tree, int priority)
{
    // Each merge shortens the list by one, so the restarts come to an end.
    for (qsizetype i = 0; i < group.shapes.size();) {
        Shape *p = group.shapes[i];
        // The node is found through the shape's source, and a path is ready only if it has a
        // container and no child of its own priority left. Contents thus move outwards from the
        // innermost: with B, A, C listed for A around B around C, B waits, C joins B, and after
        // the restart B joins A, giving the vertices of A, B, C in that order.
        PathTreeNode *n = tree.nodeOf.value(group.sourceOfShape.value(p));
        bool ok = n && n->path && n->parent;
        if (ok)
            for (PathTreeNode *c : n->children)
                if (c->shape->cutSetting->priority == n->shape->cutSetting->priority)
                    ok = false;
        // The container is looked up within the group, so a path directly inside an outline of
        // another layer finds nothing and stays where it is.
        Shape *q = ok ? group.shapeOfSource.value(n->parent->shape) : nullptr;
        if (!q || q->cutSetting->priority != priority) {
            ++i;
            continue;
        }
        // The vertices must be appended before p is deleted. Removing the node before the restart
        // is what lets a container that was waiting for this child become ready itself.
        static_cast<PathShape *>(q)->appendPath(*static_cast<PathShape *>(p));
        tree.removeNode(n);
        group.shapes.removeAt(i);
        delete p;
        i = 0;
    }
}

QList<QList<Point2>> vertexLists(const QList<Shape *> &shapes)
{
    // Each shape is cast to a path, so this holds only for lists without group shapes. Comparing
    // two results checks the order of the paths, the order of their vertices and the exact
    // coordinates.
    QList<QList<Point2>> out;
    for (Shape *s : shapes) {
        QList<Point2> v;
        auto *p = static_cast<PathShape *>(s);
        for (int i = 0; i < p->vertCount(); ++i)
            v.append(p->vertexPos(i));
        out.append(v);
    }
    return out;
}

} // namespace

TEST(CutBuilderFillGroups, NestedMergeMatchesTheRestartedScan)
{
    // Random nests of axis-aligned squares on two layers of which only the first is merged:
    // the order in which outlines join their containers is the restarted scan's.
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        struct Box { float x, y, size; int layer; };
        std::vector<Box> boxes;
        std::uniform_int_distribution<int> pick(0, 3);
        // Nests of up to five levels, each level inset by 2 and sometimes split in two.
        for (int nest = 0; nest < 6; ++nest) {
            // The nests are 80 wide and start 100 apart, so no square of one nest lies in another.
            const float ox = nest * 100.0f;
            std::function<void(float, float, float, int)> grow = [&](float x, float y, float size, int depth) {
                // One value in four puts the square on layer 1, the line layer, which interrupts
                // chains of fill squares at random places.
                boxes.push_back({x, y, size, pick(rng) == 0 ? 1 : 0});
                if (depth == 5 || size < 8)
                    return;
                if (pick(rng) == 0) {
                    // A split leaves gaps of 2 on both sides and between the halves: size 80 gives
                    // 37, with the halves at x + 2 and x + 41, the second ending at x + 78. The
                    // size limit above stops the recursion before a half could shrink to nothing.
                    const float half = (size - 6) / 2;
                    grow(x + 2, y + 2, half, depth + 1);
                    grow(x + 4 + half, y + 2, half, depth + 1);
                } else {
                    grow(x + 2, y + 2, size - 4, depth + 1);
                }
            };
            grow(ox, 0, 80, 0);
        }
        // Shuffling puts contents before and after their containers, which is what makes the merge
        // order worth comparing. Both beds are filled from this one list and so start equal.
        std::shuffle(boxes.begin(), boxes.end(), rng);

        auto makeBed = [&](FillBed &b) {
            CutSetting *layers[2] = {b.layer(CutType::Fill), b.layer(CutType::Line)};
            for (const Box &box : boxes)
                b.square(box.x, box.y, box.size, layers[box.layer]);
        };
        FillBed stage;
        makeBed(stage);
        stage.run(false);

        // The reference needs shapes and a tree of its own, because either way of merging uses up
        // the paths it works on.
        FillBed reference;
        makeBed(reference);
        reference.tree.build(reference.plan.output, false, true, false);
        LayerGroup group;
        group.setting = reference.plan.jobSettings.first();
        for (Shape *s : std::as_const(reference.plan.output))
            if (s->cutSetting == group.setting)
                FillBed::hold(group, s, s);
        // The line shapes are collected before the merge. Afterwards plan.output still lists the
        // deleted paths, and reading their cutSetting would touch freed memory.
        QList<Shape *> others;
        for (Shape *s : std::as_const(reference.plan.output))
            if (s->cutSetting != group.setting)
                others.append(s);
        restartedScanReference(group, reference.tree, group.setting->priority);
        // Replaces the stale list with the survivors, so that the bed does not meet the paths
        // deleted by the reference scan.
        reference.plan.output = group.shapes + others;

        ASSERT_FALSE(stage.plan.layerGroupList.isEmpty());
        const LayerGroup *merged = stage.plan.layerGroups.at(stage.plan.jobSettings.first()).get();
        qsizetype fillBoxes = 0;
        for (const Box &box : boxes)
            fillBoxes += box.layer == 0 ? 1 : 0;
        // Each merge removes one path, so this asks for at least six merges and keeps the
        // comparison below from passing on a layout where hardly anything happened.
        EXPECT_LT(group.shapes.size(), fillBoxes - 5) << "the layout merges a good deal";
        EXPECT_EQ(vertexLists(merged->shapes), vertexLists(group.shapes));
    }
}

TEST(CutBuilderFillGroups, BuildFreesMergedPathsAndFloodGroupsOnce)
{
    // Whole builds over fill layers of every kind: planned to the end and destroyed, or
    // cancelled right after grouping and cleared. The sanitizers see every free.
    fixtures::OrderingBed machine;
    // The setting keeps the address of the slot in the same object, so a Layer must stay where it
    // was built. The destructor undoes that link before the members go.
    struct Layer
    {
        LayerPaletteEntry slot;
        CutSetting setting;
        Layer(int priority, int32_t scanOpt, bool flood)
        {
            slot.owned = false;
            slot.index = priority;
            setting.setPaletteEntry(&slot);
            setting.priority = priority;
            SubLayer &main = setting.mainSubLayer();
            main.type = CutType::Fill;
            main.scanOpt = scanOpt;
            main.floodFill = flood;
        }
        ~Layer() { setting.setPaletteEntry(nullptr); }
    };
    // A deque does not move its elements when it grows at the end, which keeps the slot addresses
    // and the setting pointers given to the shapes valid.
    std::deque<Layer> layers;
    int priority = 0;
    for (int32_t scanOpt : {ScanOpt::Individual, ScanOpt::ByGroup, ScanOpt::MergeAll})
        for (bool flood : {false, true})
            layers.emplace_back(priority++, scanOpt, flood);

    // Owns the document shapes for all builds below; list only borrows them. Paths in a group are
    // handed to the group by release(), so they must not be stored here as well.
    std::vector<std::unique_ptr<Shape>> doc;
    QList<Shape *> list;
    for (size_t l = 0; l < layers.size(); ++l) {
        auto group = std::make_unique<GroupShape>();
        for (int k = 0; k < 3; ++k) {
            // Each layer gets three nests of rings 16, 12 and 8 wide. They start 18 apart and span
            // 52, which fits in the layer's 60. The first two nests go into a group and the third
            // stays loose, so ByGroup meets both kinds.
            const float x = static_cast<float>(l) * 60.0f + k * 18.0f;
            for (int ring = 0; ring < 3; ++ring) {
                std::unique_ptr<PathShape> p = fixtures::rect(x + ring * 2.0f, ring * 2.0f, 16.0f - ring * 4.0f,
                                                              16.0f - ring * 4.0f);
                p->cutSetting = &layers[l].setting;
                if (k < 2)
                    group->addChild(p.release(), false);
                else
                    list.append(doc.emplace_back(std::move(p)).get());
            }
        }
        list.append(doc.emplace_back(std::move(group)).get());
    }

    testsupport::FakeProtocol protocol;
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled before rasterising" : "planned");
        for (int byLayer : {-1, 0}) {
            UIPrefs prefs = DocumentPrefs::optimizePrefs();
            prefs.Optimize_ByLayer = byLayer;
            prefs.Optimize_ByGroup = -1;
            prefs.Optimize_ByPriority = -1;
            DocumentPrefs::setOptimizePrefs(prefs);
            // The document is already built, so a difference from this count can come only from
            // shapes the plan made.
            const int live = Shape::liveShapeCount;
            {
                fixtures::CancellingBuilder plan;
                if (cancel) {
                    plan.cancelLabel = QStringLiteral("Rasterizing vectors / images...");
                    plan.cancelValue = 1000;
                }
                plan.buildCuts(list, {0, 0}, &protocol, Matrix2x3());
                EXPECT_EQ(plan.cancelled, cancel);
                // A cancelled plan is cleared by hand, checked, and then destroyed and checked
                // again, which shows that the destructor frees nothing a second time. An
                // uncancelled plan relies on its destructor alone.
                if (cancel) {
                    plan.clear();
                    EXPECT_EQ(Shape::liveShapeCount, live);
                }
            }
            EXPECT_EQ(Shape::liveShapeCount, live);
            // The preferences outlive the plan, so they are put back before the next combination
            // sets its own.
            DocumentPrefs::resetProjectPrefs();
        }
    }
}
