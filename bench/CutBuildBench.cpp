// The whole cut plan build for a vector job of letters in a pinned font and small circles on
// two Line layers, every ordering option on, planned for a streaming G-code driver: its time,
// the travel between outlines it leaves, the peak RSS, and the RSS after twenty builds of one
// plan with a clear between them.

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/UIPrefs.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "planning/CutBuilder.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr Point2 kBed{1000.0f, 800.0f};
constexpr int kRepeatedBuilds = 20;

void allOptimizeOptions()
{
    UIPrefs p = DocumentPrefs::optimizePrefs();
    p.Optimize_ByLayer = 0;
    p.Optimize_ByGroup = 1;
    p.Optimize_ByPriority = 2;
    p.Optimize_WhichDirection = 0;
    p.Optimize_InnerToOuter = true;
    p.Optimize_ByDirection = true;
    p.Optimize_ReduceTravel = true;
    p.Optimize_HideBacklash = true;
    p.Optimize_ReduceDirChanges = true;
    p.Optimize_ChooseCorners = true;
    p.Optimize_AllowReverse = true;
    p.Optimize_RemoveOverlaps = true;
    p.Optimize_OptimalEntryPoint = true;
    DocumentPrefs::setOptimizePrefs(p);
}

// The moves between outlines, from the start point to the first outline and from each
// outline's end to the next one's start.
double travel(const CutBuilder &plan, Point2 start)
{
    double total = 0;
    Point2 at = start;
    for (const Shape *s : plan.output) {
        if (s->kind() != ShapeKind::Path)
            continue;
        const auto *p = static_cast<const PathShape *>(s);
        if (p->prims.isEmpty())
            continue;
        total += (p->vertexPos(p->prims.at(0).p0) - at).length();
        at = p->vertexPos(p->prims.at(p->prims.size() - 1).p1);
    }
    return total;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double currentRssMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_BuildCuts(benchmark::State &state)
{
    const Point2 savedBed = appGlobals.workspace.machineSize;
    appGlobals.workspace.machineSize = kBed;
    allOptimizeOptions();
    LettersAndCircles &j = lettersAndCircles(int(state.range(0)));
    BenchProtocol protocol(true);
    CutBuilder plan;
    plan.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter | CutBuilder::RemoveOverlaps, true);
    double moved = 0;
    qsizetype outlines = 0;
    for (auto _ : state) {
        plan.clear();
        plan.buildCuts(j.list, {0, 0}, &protocol, Matrix2x3::identity());
        state.PauseTiming();
        moved = travel(plan, {0, 0});
        outlines = plan.output.size();
        state.ResumeTiming();
    }
    state.counters["outlines"] = double(outlines);
    state.counters["travel_mm"] = moved;
    state.counters["peak_rss_MB"] = peakRssMb();
    plan.clear();
    DocumentPrefs::resetProjectPrefs();
    appGlobals.workspace.machineSize = savedBed;
}
BENCHMARK(BM_BuildCuts)->Arg(1000)->Arg(4000)->Arg(25000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty builds of one plan with a clear between them: the RSS after the first and after the
// last.
void BM_RepeatedBuildsKeepRssFlat(benchmark::State &state)
{
    const Point2 savedBed = appGlobals.workspace.machineSize;
    appGlobals.workspace.machineSize = kBed;
    allOptimizeOptions();
    LettersAndCircles &j = lettersAndCircles(int(state.range(0)));
    BenchProtocol protocol(true);
    CutBuilder plan;
    plan.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRepeatedBuilds; ++i) {
            plan.buildCuts(j.list, {0, 0}, &protocol, Matrix2x3::identity());
            plan.clear();
            if (i == 0)
                first = currentRssMb();
        }
        last = currentRssMb();
    }
    state.counters["rss_after_1_MB"] = first;
    state.counters["rss_after_20_MB"] = last;
    DocumentPrefs::resetProjectPrefs();
    appGlobals.workspace.machineSize = savedBed;
}
BENCHMARK(BM_RepeatedBuildsKeepRssFlat)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
