// The share of the finishing stage in a whole cut plan build: the build benchmark's job of
// letters and circles planned once with overlap removal, tabs on every outline and fast-pause
// pieces, and once with none of them. The difference is what finishing costs.

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/UIPrefs.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr Point2 kBed{1000.0f, 800.0f};
constexpr float kFastPauseSeconds = 0.05f;
constexpr float kOverlapDistance = 0.05f;

// Automatic tabs on both layers, or none.
void setTabs(bool on)
{
    for (int layer = 0; layer < 2; ++layer) {
        CutSetting *setting = cutSettingAt(layer, false);
        setting->setTabsEnabled(on);
        setting->tabs.manualTabs = false;
        setting->tabs.tabsUseSpacing = true;
        setting->tabs.tabSpacing = 20.0f;
        setting->tabsChanged = true;
    }
}

void buildCuts(benchmark::State &state, bool finishing)
{
    const Point2 savedBed = appGlobals.workspace.machineSize;
    appGlobals.workspace.machineSize = kBed;
    UIPrefs p = DocumentPrefs::optimizePrefs();
    p.Optimize_ByLayer = 0;
    p.Optimize_ReduceTravel = true;
    p.Optimize_OverlapDist = kOverlapDistance;
    DocumentPrefs::setOptimizePrefs(p);
    setTabs(finishing);
    LettersAndCircles &j = lettersAndCircles(int(state.range(0)));
    BenchProtocol protocol(true);
    CutBuilder plan;
    plan.setOption(CutBuilder::OptimizeCuts, true);
    plan.setOption(CutBuilder::RemoveOverlaps, finishing);
    plan.fastPauseInterval = finishing ? kFastPauseSeconds : 0.0f;
    qsizetype primitives = 0;
    for (auto _ : state) {
        plan.clear();
        plan.buildCuts(j.list, {0, 0}, &protocol, Matrix2x3::identity());
        state.PauseTiming();
        primitives = 0;
        for (const Shape *s : plan.output)
            if (s->kind() == ShapeKind::Path)
                primitives += static_cast<const PathShape *>(s)->primCount();
        state.ResumeTiming();
    }
    state.counters["outlines"] = double(plan.output.size());
    state.counters["primitives"] = double(primitives);
    plan.clear();
    setTabs(false);
    DocumentPrefs::resetProjectPrefs();
    appGlobals.workspace.machineSize = savedBed;
}

void BM_BuildWithoutFinishing(benchmark::State &state)
{
    buildCuts(state, false);
}
BENCHMARK(BM_BuildWithoutFinishing)->Arg(25000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildWithOverlapsTabsAndFastPause(benchmark::State &state)
{
    buildCuts(state, true);
}
BENCHMARK(BM_BuildWithOverlapsTabsAndFastPause)->Arg(25000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
