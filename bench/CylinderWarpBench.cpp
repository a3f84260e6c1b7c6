// Cylinder correction speed: a 100 x 100 mm grid of lines at 0.1 mm spacing on an 80 mm
// cylinder, centred in a 100 mm galvo field. The lines across the cylinder axis are cut into
// pieces down to 0.01 mm before every vertex is mapped, so subdivision dominates. Reported as
// output vertices per second.

#include "document/shapes/PathShape.h"
#include "planning/CylinderWarp.h"

#include <QList>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kGridSize = 100.0f;
constexpr float kSpacing = 0.1f;
constexpr int kLinesPerDirection = 1001;
constexpr float kDiameter = 80.0f;
constexpr float kMirrorDistance = 100.0f;
constexpr float kField = 100.0f;

struct Grid
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    Grid()
    {
        owned.reserve(2 * kLinesPerDirection);
        for (int i = 0; i < kLinesPerDirection; ++i) {
            const float c = static_cast<float>(i) * kSpacing;
            addLine({0.0f, c}, {kGridSize, c});
            addLine({c, 0.0f}, {c, kGridSize});
        }
    }

    void addLine(Point2 a, Point2 b)
    {
        auto path = std::make_unique<PathShape>();
        path->addLine(a, b);
        list.append(path.get());
        owned.push_back(std::move(path));
    }
};

void BM_CylinderWarpGrid(benchmark::State &state)
{
    int64_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<Grid>();
        state.ResumeTiming();
        CylinderWarp warp(true, 0, kDiameter, true, kMirrorDistance, kField);
        warp.apply(grid->list);
        state.PauseTiming();
        for (const auto &path : grid->owned)
            vertices += path->vertCount();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(vertices);
    state.counters["vertices"] = benchmark::Counter(static_cast<double>(vertices) / state.iterations());
}
BENCHMARK(BM_CylinderWarpGrid)->Unit(benchmark::kMillisecond);

} // namespace
