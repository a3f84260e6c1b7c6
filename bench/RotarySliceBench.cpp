// Rotary slice planning of 1k and 10k small paths over a 150 mm design at 0.5 and 5 mm split,
// beside the floor: the band slicer run over the same bands with no planning around it.

#include "ui/rotary/RotarySlicePlanner.h"

#include "document/shapes/PathShape.h"
#include "planning/BandSlicing.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kDesignLength = 150.0f;
constexpr float kDesignHeight = 60.0f;
constexpr float kPathSize = 4.0f;
constexpr float kOverlap = 0.1f;
constexpr float kHalfWorkspace = 75.0f;

struct Design
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
};

// Closed six-point paths of kPathSize scattered over the design, the same for every run.
Design &design(int paths)
{
    static std::vector<std::pair<int, std::unique_ptr<Design>>> made;
    for (auto &[n, d] : made)
        if (n == paths)
            return *d;
    auto d = std::make_unique<Design>();
    QRandomGenerator rnd(7);
    for (int i = 0; i < paths; ++i) {
        auto path = std::make_unique<PathShape>();
        const float x = static_cast<float>(rnd.bounded(double(kDesignLength - kPathSize)));
        const float y = static_cast<float>(rnd.bounded(double(kDesignHeight - kPathSize)));
        std::vector<Point2> ring;
        for (int k = 0; k < 6; ++k) {
            const float a = static_cast<float>(k) * 1.0471976f;
            ring.push_back(Point2(x + kPathSize / 2 * (1 + std::cos(a)), y + kPathSize / 2 * (1 + std::sin(a))));
        }
        addRing(*path, ring);
        d->list.append(path.get());
        d->owned.push_back(std::move(path));
    }
    made.emplace_back(paths, std::move(d));
    return *made.back().second;
}

RotarySlicePlanner planner(float split)
{
    RotarySlicePlanner p;
    p.config.axis = 0;
    p.config.stepsPerUnit = 5000.0f;
    p.config.splitSize = split;
    p.config.splitOverlap = kOverlap;
    p.circumference = RotarySlicePlanner::circumferenceOf(60.0f);
    p.halfWorkspace = kHalfWorkspace;
    return p;
}

// Args: path count, split size in tenths of a millimetre.
void BM_PlanBands(benchmark::State &state)
{
    Design &d = design(int(state.range(0)));
    RotarySlicePlanner p = planner(float(state.range(1)) / 10.0f);
    size_t slices = 0;
    for (auto _ : state) {
        p.plan(d.list);
        slices = p.slices.size();
        p.slices.clear();
    }
    state.counters["slices"] = double(slices);
}

// The same bands (count, length, pitch and start) cut by the band slicer alone.
void BM_BandSlicerFloor(benchmark::State &state)
{
    Design &d = design(int(state.range(0)));
    RotarySlicePlanner p = planner(float(state.range(1)) / 10.0f);
    p.plan(d.list);
    p.slices.clear();
    const int n = static_cast<int>(std::ceil(p.boundsSize / p.effectiveStep));
    for (auto _ : state) {
        float from = p.boundsStart;
        for (int k = 0; k < n; ++k) {
            QList<Shape *> out;
            sliceShapesToBand(d.list, from, from + p.effectiveStep + kOverlap, true, out);
            benchmark::DoNotOptimize(out.size());
            qDeleteAll(out);
            from += p.effectiveStep;
        }
    }
    state.counters["bands"] = double(n);
}

} // namespace

BENCHMARK(BM_PlanBands)->ArgsProduct({{1000, 10000}, {5, 50}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BandSlicerFloor)->ArgsProduct({{1000, 10000}, {5, 50}})->Unit(benchmark::kMillisecond)->UseRealTime();
