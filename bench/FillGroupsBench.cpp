// Fill grouping of one pass, beside the pass's path-tree build over the same shapes: letters
// with holes on a Scan layer grouped by word, and circles on a Scan layer merged into one.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/PathTree.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Sets the cost of the path-tree build against the cost of grouping fills with that tree, on
// synthetic letters or circles. A Pass holds one plan and its layer; a filling method, chosen as a
// template argument, puts the shapes in the plan's output, and the tree is built from that list.
// The tree timing keeps one Pass for its whole run, while the grouping timing makes a new one for
// each iteration. Grouping needs a fixed order: fill, build the tree, make the layer group, then
// group.
constexpr int kLetters = 5000;
constexpr int kLettersPerWord = 5;
constexpr int kLettersPerRow = 100;
constexpr int kCircles = 20000;
constexpr int kCirclesPerRow = 200;
constexpr int kCircleSides = 32;

// One pass on one fill layer: the plan's paths, their document groups and the layer group
// the sub-layer stage would make.
struct Pass
{
    // Members are destroyed in reverse order, so this entry outlives the plan, whose layer was
    // given its address.
    LayerPaletteEntry slot;
    CutBuilder plan;
    // Each path's sourceGroup is a raw pointer to one of these groups. It stays valid as the
    // vector grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<GroupShape>> words;
    CutSetting *layer = nullptr;

    explicit Pass(int32_t scanOpt)
    {
        // The entry is a member of Pass rather than a heap object, so it is marked as not owned
        // before the layer receives it.
        slot.owned = false;
        layer = new CutSetting;
        layer->setPaletteEntry(&slot);
        SubLayer &main = layer->mainSubLayer();
        main.type = CutType::Fill;
        main.scanOpt = scanOpt;
        plan.jobSettings.append(layer);
    }

    void add(PathShape *path, Shape *link)
    {
        path->cutSetting = layer;
        path->sourceGroup = link;
        // Taken before the append, so the index equals the path's position in the output: 0 for
        // the first path, 1 for the second.
        path->shapeIndex = static_cast<int32_t>(plan.output.size());
        plan.output.append(path);
    }

    // Letters like "B": an outline with two holes, or like "O" with one, five to a word.
    void letters()
    {
        // Even letters give three paths and odd ones two, so 5,000 letters make 2,500 x 3 + 2,500
        // x 2 = 12,500 paths in 1,000 words.
        for (int i = 0; i < kLetters; ++i) {
            if (i % kLettersPerWord == 0)
                words.push_back(std::make_unique<GroupShape>());
            // Letter 205 falls in column 5 of row 2, at x = 60, y = 32. Cells of 12 x 16 keep the
            // 10 x 14 outlines apart.
            const float x = static_cast<float>(i % kLettersPerRow) * 12.0f;
            const float y = static_cast<float>(i / kLettersPerRow) * 16.0f;
            auto *outline = new PathShape;
            addRing(*outline, box(x, y, 10.0f, 14.0f));
            add(outline, words.back().get());
            const int holes = i % 2 == 0 ? 2 : 1;
            for (int h = 0; h < holes; ++h) {
                auto *hole = new PathShape;
                // Two holes span 2 to 6 and 8 to 12 of the outline's height of 14; a single hole
                // spans 2 to 12. No hole touches the outline or the other hole.
                addRing(*hole, box(x + 2.0f, y + 2.0f + h * 6.0f, 6.0f, holes == 2 ? 4.0f : 10.0f));
                add(hole, words.back().get());
            }
        }
    }

    void circles()
    {
        for (int i = 0; i < kCircles; ++i) {
            // Centres 5 apart with radius 2 leave a gap of 1 between neighbours, so no circles
            // overlap. Circle 405 is centred at (25, 10).
            const Point2 c(static_cast<float>(i % kCirclesPerRow) * 5.0f,
                           static_cast<float>(i / kCirclesPerRow) * 5.0f);
            std::vector<Point2> ring;
            // The last angle is one step short of a full turn, so the ring does not repeat its
            // first point.
            for (int k = 0; k < kCircleSides; ++k) {
                const double a = 2.0 * std::numbers::pi * k / kCircleSides;
                ring.push_back({c.x + 2.0f * static_cast<float>(std::cos(a)),
                                c.y + 2.0f * static_cast<float>(std::sin(a))});
            }
            auto *path = new PathShape;
            addRing(*path, ring);
            add(path, nullptr);
        }
    }

    void makeLayerGroup()
    {
        auto group = std::make_unique<LayerGroup>();
        group->setting = layer;
        group->isLastSubLayer = true;
        for (Shape *s : std::as_const(plan.output)) {
            group->shapes.append(s);
            // Nothing has been converted or copied here, so each shape is its own source and both
            // maps are identities.
            group->sourceOfShape.insert(s, s);
            group->shapeOfSource.insert(s, s);
        }
        // The raw pointer has to be taken before the move on the next line, which leaves group
        // null. The heap object itself stays put, so the list entry remains valid.
        plan.layerGroupList.append(group.get());
        plan.layerGroups[layer] = std::move(group);
    }

    // The layer group's shapes go back to the plan, as the build's next step takes them.
    void keepGrouped()
    {
        // Needs makeLayerGroup to have run, since first() requires a non-empty list.
        plan.output = plan.layerGroupList.first()->shapes;
    }
};

template <void (Pass::*Fill)()>
void timeTreeBuild(benchmark::State &state, int32_t scanOpt)
{
    // Made once, outside the loop: each iteration builds a new tree from the same output list.
    Pass pass(scanOpt);
    (pass.*Fill)();
    qsizetype nodes = 0;
    for (auto _ : state) {
        PathTree tree;
        tree.logTiming = false;
        tree.build(pass.plan.output, false, true, false);
        nodes = tree.nodes.size();
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["paths"] = static_cast<double>(nodes);
}

template <void (Pass::*Fill)()>
void timeGrouping(benchmark::State &state, int32_t scanOpt)
{
    qsizetype units = 0;
    qsizetype paths = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new plan each time, so that groupFills starts from ungrouped shapes and not from the
        // result of the iteration before.
        auto pass = std::make_unique<Pass>(scanOpt);
        (pass.get()->*Fill)();
        paths = pass->plan.output.size();
        PathTree tree;
        tree.logTiming = false;
        tree.build(pass->plan.output, false, true, false);
        pass->makeLayerGroup();
        QList<GroupShape *> floodGroups;
        state.ResumeTiming();
        // The tree and the layer group must both come from the same output list, which is why
        // neither is reused from another Pass.
        pass->plan.groupFills(tree, floodGroups);
        state.PauseTiming();
        // Read after grouping, whereas paths was read before it; the two counters together show
        // how far the shapes were combined.
        units = pass->plan.layerGroupList.first()->shapes.size();
        pass->keepGrouped();
        // Freed while the clock is stopped, so tearing down thousands of shapes does not count as
        // grouping time.
        pass.reset();
        state.ResumeTiming();
    }
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["units"] = static_cast<double>(units);
}

void BM_PathTree_LettersWithHoles(benchmark::State &state)
{
    timeTreeBuild<&Pass::letters>(state, ScanOpt::ByGroup);
}
void BM_GroupFills_LettersByGroup(benchmark::State &state)
{
    timeGrouping<&Pass::letters>(state, ScanOpt::ByGroup);
}
void BM_PathTree_Circles(benchmark::State &state)
{
    timeTreeBuild<&Pass::circles>(state, ScanOpt::MergeAll);
}
void BM_GroupFills_CirclesMergeAll(benchmark::State &state)
{
    timeGrouping<&Pass::circles>(state, ScanOpt::MergeAll);
}

BENCHMARK(BM_PathTree_LettersWithHoles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GroupFills_LettersByGroup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathTree_Circles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GroupFills_CirclesMergeAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
