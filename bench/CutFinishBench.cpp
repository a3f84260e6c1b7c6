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
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr Point2 kBed{1000.0f, 800.0f};
constexpr float kFastPauseSeconds = 0.05f;
constexpr float kOverlapDistance = 0.05f;

class GCodeLikeProtocol : public Protocol
{
public:
    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("G-code bench"); }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return true; }
    bool JogZ(float, float, float, int) override { return true; }
    QString GetJobFileType() override { return QStringLiteral("gc"); }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return true; }
    int SendJob(const QByteArray &, const QString &, int) override { return kJobSent; }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override { return false; }
    bool IsGCodeBased() override { return true; }
    bool IsStreaming() override { return true; }
};

LettersAndCircles &job(int shapeCount)
{
    static std::map<int, std::unique_ptr<LettersAndCircles>> jobs;
    std::unique_ptr<LettersAndCircles> &j = jobs[shapeCount];
    if (!j)
        j = std::make_unique<LettersAndCircles>(shapeCount / 5, shapeCount - shapeCount / 5);
    return *j;
}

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
    LettersAndCircles &j = job(int(state.range(0)));
    GCodeLikeProtocol protocol;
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
