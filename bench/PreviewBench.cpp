// The job preview's simulation view on plans of 10^4, 10^6 and 10^7 segments: loading a plan
// (the full simulation run plus the view set-up), the time to a complete drawing through the
// view's own paints (each within its 100 ms budget), and one playback tick at x 40 (400
// slider units, the advance of one 50 ms tick). Beside them MotionSimulator::run alone on the
// same plan as the floor: loading cannot be faster than one run.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/MotionSimulator.h"
#include "ui/preview/SimulationWidget.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <map>
#include <memory>

namespace {

constexpr int kSegmentsPerRow = 100;
constexpr float kSegmentLength = 0.5f;
constexpr float kRowPitch = 0.1f;
constexpr float kSpeed = 100.0f;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
// One 50 ms tick at x 40, in slider units of 1/200 s.
constexpr int kTickAdvance = 400;

// A snaking engraving of `segments` cut lines on one path.
struct SnakePlan
{
    CutBuilder builder;

    explicit SnakePlan(int segments)
    {
        auto *setting = new CutSetting;
        setting->mainSubLayer().type = CutType::Line;
        setting->mainSubLayer().speed = kSpeed;
        builder.jobSettings.append(setting);
        auto *path = new PathShape;
        path->verts.items.reserve(segments + 1);
        path->prims.items.reserve(segments);
        for (int i = 0; i <= segments; ++i) {
            const int row = i / (kSegmentsPerRow + 1);
            const int k = i % (kSegmentsPerRow + 1);
            const int along = (row & 1) ? kSegmentsPerRow - k : k;
            PathVertex v = PathVertex::at({along * kSegmentLength, row * kRowPitch});
            v.c0x = 1.0f;
            path->verts.append(v);
            if (i > 0)
                path->prims.append(PathPrimitive{PathPrimitive::Line, i - 1, i});
        }
        path->cutSetting = setting;
        builder.output.append(path);
    }
};

SnakePlan &planOf(int segments)
{
    static std::map<int, std::unique_ptr<SnakePlan>> plans;
    auto &slot = plans[segments];
    if (!slot)
        slot = std::make_unique<SnakePlan>(segments);
    return *slot;
}

void BM_SimulatorRunFloor(benchmark::State &state)
{
    SnakePlan &plan = planOf(int(state.range(0)));
    MotionSimulator sim;
    sim.loadSettings(nullptr);
    for (Shape *shape : std::as_const(plan.builder.output))
        sim.items.push_back({shape, shape->cutSetting});
    for (auto _ : state)
        benchmark::DoNotOptimize(sim.run());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadPlan(benchmark::State &state)
{
    SnakePlan &plan = planOf(int(state.range(0)));
    SimulationWidget view;
    view.resize(kViewWidth, kViewHeight);
    for (auto _ : state)
        view.loadPlan(&plan.builder, {0, 0}, true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CompleteDrawing(benchmark::State &state)
{
    SnakePlan &plan = planOf(int(state.range(0)));
    SimulationWidget view;
    view.resize(kViewWidth, kViewHeight);
    view.loadPlan(&plan.builder, {0, 0}, true);
    QImage target(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    int paints = 0;
    for (auto _ : state) {
        view.resetPlayback();
        while (!view.drawingComplete) {
            view.render(&target);
            ++paints;
        }
    }
    state.counters["paints"] = benchmark::Counter(double(paints) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlaybackTickX40(benchmark::State &state)
{
    SnakePlan &plan = planOf(int(state.range(0)));
    SimulationWidget view;
    view.resize(kViewWidth, kViewHeight);
    view.loadPlan(&plan.builder, {0, 0}, true);
    QImage target(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.resetPlayback();
    view.position = 0;
    view.render(&target);
    for (auto _ : state) {
        if (view.position + kTickAdvance > view.maxPosition) {
            state.PauseTiming();
            view.resetPlayback();
            view.position = 0;
            view.render(&target);
            state.ResumeTiming();
        }
        view.position += kTickAdvance;
        view.drawingComplete = false;
        view.render(&target);
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_SimulatorRunFloor)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_LoadPlan)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_CompleteDrawing)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_PlaybackTickX40)->Apply(sizes)->Unit(benchmark::kMicrosecond);
