// The cut plan record: options, bounds, slicing, repeat variants, priority ranks, and who
// frees what when a plan is cleared or destroyed (ASan and LSan watch the ownership tests).

#include "planning/CutBuilder.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "planning/LayerGroup.h"
#include "planning/RepeatVariants.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// Gives up the fixture's ownership on purpose: the raw pointer must go to something that deletes
// it, such as one of the plan's owning lists or a unique_ptr, or the leak check fails.
PathShape *newSquare(float x, float y, float side)
{
    return fixtures::rect(x, y, side, side).release();
}

// Compares width and height rather than the far edges, with the few-ulp tolerance of
// EXPECT_FLOAT_EQ. The checks don't abort, so one failure still reports all four fields.
void expectRect(const Rect2 &r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

} // namespace

TEST(CutBuilder, StartsEmptyAndSetsOptionBits)
{
    CutBuilder plan;
    EXPECT_EQ(plan.options, 0u);
    EXPECT_FALSE(plan.cancelled);
    EXPECT_FALSE(plan.problemShown);
    EXPECT_EQ(plan.fastPauseInterval, 0.0f);
    EXPECT_TRUE(plan.output.isEmpty());
    EXPECT_TRUE(plan.orderGraph.nodes.isEmpty());

    struct Step { uint32_t bit; bool on; uint32_t after; };
    // The rows build on each other: each mask is the result of all the steps above it. After three
    // steps 0x481 is 0x400 + 0x80 + 0x1. Setting a bit again or clearing one that is not set must
    // leave the mask alone, and the literals also pin the numeric value of the flags used.
    const Step steps[] = {
        {CutBuilder::OptimizeCuts, true, 0x1},
        {CutBuilder::PreviewJob, true, 0x401},
        {CutBuilder::RemoveOverlaps, true, 0x481},
        {CutBuilder::OptimizeCuts, true, 0x481},
        {CutBuilder::InnerToOuter, false, 0x481},
        {CutBuilder::OptimizeCuts, false, 0x480},
        {CutBuilder::SameLayerNesting, true, 0x484},
        {CutBuilder::PreviewJob, false, 0x084},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.after);
        plan.setOption(s.bit, s.on);
        EXPECT_EQ(plan.options, s.after);
        EXPECT_EQ(plan.hasOption(s.bit), s.on);
    }
}

TEST(CutBuilder, OutputBoundsUnitesTheOutputShapes)
{
    struct Case {
        const char *name;
        std::vector<Rect2> squares; // x, y, side (width) of each; a negative side is a null entry
        Rect2 expected;
    };
    // For "two shapes" the squares span x 5..7, y 7..9 and x -3..-2, y 1..2, so the union starts
    // at (-3, 1) and measures 7 - (-3) = 10 by 9 - 1 = 8. The single shape away from the origin
    // catches a union that starts from a zero rectangle, which would give {0, 0, 7, 9}.
    const Case cases[] = {
        {"empty output", {}, {0, 0, 0, 0}},
        {"one shape away from the origin", {{5, 7, 2, 0}}, {5, 7, 2, 2}},
        {"two shapes", {{5, 7, 2, 0}, {-3, 1, 1, 0}}, {-3, 1, 10, 8}},
        {"null entries skipped", {{0, 0, -1, 0}, {5, 7, 2, 0}, {0, 0, -1, 0}}, {5, 7, 2, 2}},
        {"only null entries", {{0, 0, -1, 0}}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plan for each case; its destructor frees the squares appended below.
        CutBuilder plan;
        for (const Rect2 &s : c.squares)
            plan.output.append(s.width < 0 ? nullptr : newSquare(s.x, s.y, s.width));
        const Rect2 r = plan.outputBounds();
        expectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(CutBuilder, SliceOutputLeavesThePlanAlone)
{
    CutBuilder plan;
    plan.output = {newSquare(0, 0, 10), nullptr, newSquare(30, 0, 10)};
    QList<Shape *> out;
    // The band 5..35 runs along X here. It cuts the first square (0..10) down to 5..10 and the
    // second (30..40) down to 30..35, so both pieces are 5 wide and keep their full height of 10.
    // The null entry yields no piece.
    plan.sliceOutput(5, 35, 1, out);
    ASSERT_EQ(out.size(), 2);
    expectRect(out[0]->bounds(), 5, 0, 5, 10);
    expectRect(out[1]->bounds(), 30, 0, 5, 10);
    // The pieces are separate shapes: the plan still has its three entries, the null included, and
    // the first square still has its four sides.
    ASSERT_EQ(plan.output.size(), 3);
    EXPECT_EQ(plan.output[1], nullptr);
    EXPECT_EQ(static_cast<PathShape *>(plan.output[0])->primCount(), 4);
    // The pieces belong to the caller. qDeleteAll leaves the dangling pointers in the list, so it
    // has to be emptied before the next slice for the isEmpty check to mean anything.
    qDeleteAll(out);
    out.clear();

    // Along Y the same band misses the squares' tops.
    plan.sliceOutput(20, 40, 0, out);
    EXPECT_TRUE(out.isEmpty());
}

TEST(CutBuilder, ClearFreesWhatThePlanOwnsAndNothingElse)
{
    // The counter is shared by all shapes in the process, so the checks below use differences from
    // this starting value.
    const int shapesBefore = Shape::liveShapeCount;
    // The document side: never freed by the plan.
    auto documentShape = std::unique_ptr<PathShape>(newSquare(0, 0, 1));
    auto documentSetting = std::make_unique<CutSetting>();
    // An output shape the caller took out of the plan.
    std::unique_ptr<PathShape> kept;
    {
        // The plan lives in an inner scope so that its destructor runs before the last checks,
        // while the document objects and the kept shape outlive it.
        CutBuilder plan;
        plan.setOption(CutBuilder::OptimizeCuts, true);
        plan.cancelled = true;
        plan.problemShown = true;
        plan.fastPauseInterval = 0.5f;
        plan.currentPoint = {1, 2};
        plan.lastDirection = {0, 1};
        plan.jobOrigin = {3, 4};
        plan.jobBounds = {1, 1, 5, 5};
        plan.zStart = 2.5f;

        auto *setting = new CutSetting;
        auto *subSetting = new CutSetting;
        plan.jobSettings = {setting, nullptr, subSetting};
        // The index repeats pointers that jobSettings owns. Clearing must empty it without
        // deleting the settings a second time.
        plan.jobSettingIndex[3][0] = setting;
        plan.jobSettingIndex[3][1] = subSetting;
        plan.usedSettings.insert(documentSetting.get());
        plan.layerHasTabs.insert(documentSetting.get(), true);

        Shape *out1 = newSquare(0, 0, 2);
        kept.reset(newSquare(4, 0, 2));
        plan.output = {out1, kept.get(), nullptr};
        // This setting is owned by the plan and goes away with clear, so afterwards the test reads
        // only the kept shape's geometry.
        kept->cutSetting = setting;
        // The plan deletes whatever its output still lists, so taking a shape out means nulling
        // its slot before clear. Otherwise the plan and the unique_ptr would both delete it.
        plan.output[1] = nullptr; // the caller keeps it
        plan.sourceOf.insert(out1, documentShape.get());
        Shape *planned = newSquare(0, 4, 2);
        Shape *pass = newSquare(4, 4, 2);
        plan.plannedShapes = {planned, nullptr};
        plan.passShapes = {nullptr, pass};
        // The plan takes over the variant passed last, while the key stays owned by the list that
        // holds it. Two variants share the key out1 and a third sits under a planned shape, so
        // freeing has to cover several variants in one entry as well as several entries.
        plan.addRepeatVariant(out1, setting, newSquare(0, 0, 2));
        plan.addRepeatVariant(out1, setting, newSquare(0, 0, 2));
        plan.addRepeatVariant(planned, subSetting, newSquare(0, 4, 2));
        plan.scratch.push_back(std::unique_ptr<Shape>(newSquare(9, 9, 1)));
        plan.scratch.push_back(std::unique_ptr<Shape>(newSquare(8, 8, 1)));
        plan.warnings << "a warning";

        // Layer groups point at plan shapes without owning them.
        auto group = std::make_unique<LayerGroup>();
        group->setting = setting;
        group->shapes = {pass, planned};
        group->sourceOfShape.insert(pass, pass);
        group->shapeOfSource.insert(pass, pass);
        // The list only refers to the group and the map owns it. The raw pointer has to be taken
        // before the move, which leaves the unique_ptr empty.
        plan.layerGroupList.append(group.get());
        plan.layerGroups[setting] = std::move(group);
        plan.orderGraph.addDependency(pass, OrderNode::ShapeNode, planned, OrderNode::ShapeNode);

        // The ten are the document shape, out1, the kept shape, planned, pass, three repeat
        // variants and two scratch shapes. Clearing must free eight of them.
        EXPECT_EQ(Shape::liveShapeCount, shapesBefore + 10);
        // The second round clears a plan that is already cleared: a pointer left behind in an
        // owning list would be deleted twice.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            plan.clear();
            EXPECT_EQ(Shape::liveShapeCount, shapesBefore + 2); // the document shape and the kept one
            EXPECT_TRUE(plan.output.isEmpty());
            EXPECT_TRUE(plan.plannedShapes.isEmpty());
            EXPECT_TRUE(plan.passShapes.isEmpty());
            EXPECT_TRUE(plan.repeatVariants.empty());
            EXPECT_TRUE(plan.jobSettings.isEmpty());
            EXPECT_TRUE(plan.jobSettingIndex.isEmpty());
            EXPECT_TRUE(plan.usedSettings.isEmpty());
            EXPECT_TRUE(plan.layerHasTabs.isEmpty());
            EXPECT_TRUE(plan.sourceOf.isEmpty());
            EXPECT_TRUE(plan.warnings.isEmpty());
            EXPECT_TRUE(plan.scratch.empty());
            EXPECT_TRUE(plan.layerGroups.empty());
            EXPECT_TRUE(plan.layerGroupList.isEmpty());
            // What clear leaves for the next build to reset.
            EXPECT_EQ(plan.options, static_cast<uint32_t>(CutBuilder::OptimizeCuts));
            EXPECT_TRUE(plan.cancelled);
            EXPECT_TRUE(plan.problemShown);
            EXPECT_EQ(plan.fastPauseInterval, 0.5f);
            // The two nodes come from the dependency between pass and planned. Their keys now
            // point at freed shapes, so they may be compared but not dereferenced.
            EXPECT_EQ(plan.orderGraph.nodes.size(), 2);
            EXPECT_EQ(plan.currentPoint, Point2(1, 2));
            EXPECT_EQ(plan.lastDirection, Point2(0, 1));
            EXPECT_EQ(plan.jobOrigin, Point2(3, 4));
            expectRect(plan.jobBounds, 1, 1, 5, 5);
            EXPECT_EQ(plan.zStart, 2.5f);
        }
        // Refilled after clearing, then destroyed without another clear.
        plan.output = {newSquare(0, 0, 1), nullptr};
        plan.jobSettings = {new CutSetting};
        // A variant may come without a setting.
        plan.addRepeatVariant(plan.output[0], nullptr, newSquare(0, 0, 1));
        plan.scratch.push_back(std::unique_ptr<Shape>(newSquare(9, 9, 1)));
    }
    // The destructor has to free the refilled plan by itself, which leaves the same two shapes as
    // after clear.
    EXPECT_EQ(Shape::liveShapeCount, shapesBefore + 2);
    EXPECT_EQ(kept->bounds().x, 4.0f);
}

TEST(CutBuilder, ClearOfANewPlanChangesNothing)
{
    // With nothing to free, clearing, even twice, must leave the initial state as it was.
    CutBuilder plan;
    plan.clear();
    plan.clear();
    EXPECT_EQ(plan.options, 0u);
    EXPECT_FALSE(plan.cancelled);
    EXPECT_TRUE(plan.output.isEmpty());
    EXPECT_TRUE(plan.jobSettings.isEmpty());
}

TEST(CutBuilder, ResetPassDataKeepsTheGroupsShapes)
{
    const int shapesBefore = Shape::liveShapeCount;
    CutBuilder plan;
    plan.passShapes = {newSquare(0, 0, 1), newSquare(2, 0, 1)};
    for (int i = 0; i < 2; ++i) {
        auto *setting = new CutSetting;
        plan.jobSettings.append(setting);
        auto group = std::make_unique<LayerGroup>();
        group->setting = setting;
        // Both groups list the same two shapes. A group that deleted its shapes would therefore
        // show up as a double delete as well as in the live count.
        group->shapes = plan.passShapes;
        plan.layerGroupList.append(group.get());
        plan.layerGroups[setting] = std::move(group);
    }
    // Drops the groups and the list pointing at them, but neither the shapes they refer to nor the
    // job settings.
    plan.resetPassData();
    EXPECT_TRUE(plan.layerGroups.empty());
    EXPECT_TRUE(plan.layerGroupList.isEmpty());
    EXPECT_EQ(Shape::liveShapeCount, shapesBefore + 2);
    EXPECT_EQ(plan.jobSettings.size(), 2);
}

TEST(CutBuilder, RepeatVariantsCollectPerKeyInCallOrder)
{
    CutBuilder plan;
    CutSetting first;
    CutSetting later;
    Shape *keyA = newSquare(0, 0, 1);
    Shape *keyB = newSquare(5, 0, 1);
    plan.output = {keyA, keyB};
    Shape *v1 = newSquare(0, 0, 1);
    Shape *v2 = newSquare(0, 0, 1);
    Shape *v3 = newSquare(0, 0, 1);
    Shape *w1 = newSquare(5, 0, 1);
    plan.addRepeatVariant(keyA, &first, v1);
    plan.addRepeatVariant(keyB, &later, w1);
    plan.addRepeatVariant(keyA, &later, v2);
    // The entry for keyA is created with the first setting and keeps it: the later calls, one with
    // another setting and one with null, only append their variants.
    plan.addRepeatVariant(keyA, nullptr, v3);

    // Four calls with two distinct keys give two entries. The size is asserted first because at()
    // throws on a missing key.
    ASSERT_EQ(plan.repeatVariants.size(), 2u);
    const RepeatVariants &a = *plan.repeatVariants.at(keyA);
    EXPECT_EQ(a.key, keyA);
    EXPECT_EQ(a.setting, &first);
    EXPECT_EQ(a.variants, (QList<Shape *>{v1, v2, v3}));
    const RepeatVariants &b = *plan.repeatVariants.at(keyB);
    EXPECT_EQ(b.setting, &later);
    EXPECT_EQ(b.variants, QList<Shape *>{w1});
    // The plan's jobSettings do not hold these two, so the plan must not free them.
    plan.clear();
}

TEST(CutBuilder, RankLayerPrioritiesGivesConsecutiveRanks)
{
    struct Case {
        const char *name;
        std::vector<int> priorities; // INT_MIN stands for a null entry
        std::vector<int> ranks;
    };
    // Marks null entries in both columns, so no real priority in the table may have this value.
    constexpr int kNull = std::numeric_limits<int>::min();
    // Ranks count the distinct priorities in ascending order. In {5, 2, 5, 9} these are 2, 5 and 9
    // with ranks 0, 1 and 2, so the list becomes {1, 0, 1, 2} and equal priorities stay equal. A
    // null takes no rank: next to 8 and 3 the ranks are still 1 and 0.
    const Case cases[] = {
        {"shared and gapped", {5, 2, 5, 9}, {1, 0, 1, 2}},
        {"already ranked", {0, 1, 2}, {0, 1, 2}},
        {"descending", {30, 20, 10}, {2, 1, 0}},
        {"negative", {-4, 7, -4}, {0, 1, 0}},
        {"null entries skipped", {kNull, 8, kNull, 3}, {kNull, 1, kNull, 0}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CutBuilder plan;
        for (int p : c.priorities) {
            CutSetting *s = nullptr;
            if (p != kNull) {
                // Allocated on the heap because the plan deletes its jobSettings.
                s = new CutSetting;
                s->priority = p;
            }
            plan.jobSettings.append(s);
        }
        plan.rankLayerPriorities();
        ASSERT_EQ(plan.jobSettings.size(), static_cast<qsizetype>(c.ranks.size()));
        for (size_t i = 0; i < c.ranks.size(); ++i) {
            SCOPED_TRACE(i);
            // Ranking must neither remove nor move entries, so a null is expected at the same
            // index and is tested before any priority is read.
            if (c.ranks[i] == kNull)
                EXPECT_EQ(plan.jobSettings[i], nullptr);
            else
                EXPECT_EQ(plan.jobSettings[i]->priority, c.ranks[i]);
        }
    }
}
