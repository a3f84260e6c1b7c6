// Run-time estimate of a raster job of 5 million segments: 50,000 rows of 100 dots of 0.1 mm
// (the power changes from dot to dot), snaking, at 300 mm/s. Timed once on a DSP controller,
// which scans row by row with overscan, once on a G-code controller, which walks the
// primitives, and once more on it under GRBL's motion rules (a 15-move planner); beside them
// one pass over the plan's primitives as the floor. Reported as
// segments per second; the run cases also report the peak resident memory during `run` above
// the resident memory with the plan built ("runPeakMB").

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "planning/MotionSimulator.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 50000;
constexpr int kDotsPerRow = 100;
constexpr float kDotPitch = 0.1f;
constexpr float kRowPitch = 0.1f;
constexpr float kSpeed = 300.0f;

struct RasterPlan
{
    PathShape path;
    CutSetting setting;

    RasterPlan()
    {
        setting.mainSubLayer().type = CutType::Fill;
        setting.mainSubLayer().speed = kSpeed;
        path.verts.items.reserve(qsizetype(kRows) * (kDotsPerRow + 1));
        path.prims.items.reserve(qsizetype(kRows) * kDotsPerRow);
        for (int r = 0; r < kRows; ++r) {
            const float y = r * kRowPitch;
            const bool back = (r & 1) != 0;
            const int first = path.verts.size();
            for (int k = 0; k <= kDotsPerRow; ++k) {
                const float x = (back ? kDotsPerRow - k : k) * kDotPitch;
                PathVertex v = PathVertex::at({x, y});
                v.c0x = float((r + k) % 7) / 6.0f; // the dot power
                path.verts.append(v);
            }
            for (int k = 0; k < kDotsPerRow; ++k)
                path.prims.append(PathPrimitive{PathPrimitive::Line, first + k, first + k + 1});
        }
    }
};

RasterPlan &plan()
{
    static RasterPlan p;
    return p;
}

void runEstimate(benchmark::State &state, bool streaming, bool grbl = false)
{
    constexpr int kGrblPlannerBlocks = 15;
    RasterPlan &p = plan();
    DeviceDefinition device;
    device.isStreaming = streaming;
    if (grbl) {
        MotionSimSettings limits;
        limits.grblMotion = true;
        limits.plannerBlocks = kGrblPlannerBlocks;
        limits.minCornerSpeed = 0.0f;
        limits.save(&device);
    }
    MotionSimulator sim;
    sim.items.push_back({&p.path, &p.setting});
    sim.loadSettings(&device);
    double peakMb = 0.0;
    for (auto _ : state) {
        const long before = statusKb("VmRSS");
        resetPeakRss();
        benchmark::DoNotOptimize(sim.run());
        const long peak = statusKb("VmHWM");
        peakMb = std::max(peakMb, double(peak - before) / 1024.0);
    }
    state.counters["Msegments/s"] = benchmark::Counter(double(p.path.primCount()) * state.iterations() / 1e6,
                                                       benchmark::Counter::kIsRate);
    state.counters["moves"] = sim.segmentCount;
    state.counters["runPeakMB"] = peakMb;
    state.counters["estimate_s"] = sim.totalTime;
}

void BM_MotionSimDspRows(benchmark::State &state) { runEstimate(state, false); }
void BM_MotionSimGcodeWalk(benchmark::State &state) { runEstimate(state, true); }
void BM_MotionSimGrblWalk(benchmark::State &state) { runEstimate(state, true, true); }

// The floor: one pass over the primitives, reading both end vertices.
void BM_PlanPrimitivePass(benchmark::State &state)
{
    const PathShape &path = plan().path;
    for (auto _ : state) {
        float sum = 0.0f;
        const int n = path.primCount();
        for (int i = 0; i < n; ++i) {
            const PathPrimitive &pr = path.prims.at(i);
            const PathVertex &a = path.verts.at(pr.p0);
            const PathVertex &b = path.verts.at(pr.p1);
            sum += (b.pos() - a.pos()).length() * b.c0x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["Msegments/s"] = benchmark::Counter(double(path.primCount()) * state.iterations() / 1e6,
                                                       benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PlanPrimitivePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionSimDspRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionSimGcodeWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionSimGrblWalk)->Unit(benchmark::kMillisecond);
