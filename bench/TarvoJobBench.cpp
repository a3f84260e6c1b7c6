// The Tarvo driver builds a 25,000-shape plan into list 1 of a flat interface that only counts
// its calls, beside the floor: as many calls made straight through the binding table. Both
// report SDK calls per second; the goal is the builder within 3x of the floor.
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "platform/DynamicLibrary.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kShapes = 25000;
constexpr int kLayers = 4;

long long callCount()
{
    auto count = reinterpret_cast<GvcRecCallCount>(gvcBinding().module->symbol("gvcrec_call_count"));
    return count();
}

// Bound once for the whole run; the devices below use the table as their own.
void bindQuiet()
{
    if (gvcBinding().module)
        return;
    if (loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER_QUIET)) != kGvcLoaded) {
        std::fprintf(stderr, "cannot load %s\n", KF_GVC_RECORDER_QUIET);
        std::abort();
    }
}

// Squares of four lines, 2 mm apart in rows of 50, on four layers in turn by runs of 100.
void fillPlan(CutBuilder &plan)
{
    for (int l = 0; l < kLayers; ++l) {
        auto *layer = new CutSetting;
        layer->mainSubLayer().speed = 500.0f + 100.0f * l;
        plan.jobSettings.append(layer);
    }
    for (int i = 0; i < kShapes; ++i) {
        auto *p = new PathShape;
        const float x = 2.0f * float(i % 50);
        const float y = 2.0f * float((i / 50) % 50);
        for (const Point2 v : {Point2(x, y), Point2(x + 1, y), Point2(x + 1, y + 1), Point2(x, y + 1)})
            p->verts.append(PathVertex::at(v));
        for (int k = 0; k < 4; ++k)
            p->prims.append(PathPrimitive{PathPrimitive::Line, k, (k + 1) % 4});
        p->cutSetting = plan.jobSettings.at((i / 100) % kLayers);
        plan.output.append(p);
    }
}

struct Device
{
    DeviceDefinition definition;
    Protocol_TARVOFiber tarvo{&definition};

    Device()
    {
        definition.Width = 110.0f;
        definition.Height = 110.0f;
        // The quiet interface answers 0 to everything: the card is taken as held.
        tarvo.libraryBound = tarvo.sdkReady = tarvo.cardHeld = true;
    }
    ~Device() { tarvo.libraryBound = tarvo.sdkReady = tarvo.cardHeld = false; }
};

void BM_TarvoBuildGalvoJob(benchmark::State &state)
{
    bindQuiet();
    CutBuilder plan;
    fillPlan(plan);
    JobSetup setup;
    Device device;
    long long calls = 0;
    for (auto _ : state) {
        QByteArray job;
        QRectF bounds;
        const long long before = callCount();
        benchmark::DoNotOptimize(device.tarvo.BuildGalvoJob(&plan, &setup, job, bounds, QPointF(55, 55)));
        calls += callCount() - before;
    }
    state.SetItemsProcessed(calls);
    state.counters["calls_per_job"] = double(calls) / double(state.iterations());
}
BENCHMARK(BM_TarvoBuildGalvoJob)->Unit(benchmark::kMillisecond);

// The same number of calls as one job makes, each a move straight through the table.
void BM_TarvoBindingFloor(benchmark::State &state)
{
    bindQuiet();
    long long perJob = 0;
    {
        CutBuilder plan;
        fillPlan(plan);
        JobSetup setup;
        Device device;
        QByteArray job;
        QRectF bounds;
        const long long before = callCount();
        device.tarvo.BuildGalvoJob(&plan, &setup, job, bounds, QPointF(55, 55));
        perJob = callCount() - before;
    }
    GvcBinding &g = gvcBinding();
    for (auto _ : state) {
        for (long long i = 0; i < perJob; ++i) {
            const double v = double(i & 63);
            benchmark::DoNotOptimize((i & 1) ? g.mark_abs(v, v) : g.jump_abs(v, v));
        }
    }
    state.SetItemsProcessed(perJob * int64_t(state.iterations()));
}
BENCHMARK(BM_TarvoBindingFloor)->Unit(benchmark::kMillisecond);

} // namespace
