// The geometry kernel's two hot loops: a wobble path along a text-sized outline, and moving a
// whole text outline through a matrix. The floors are numpy's versions of the same work
// (param_geometry_floor.py): the circle pattern over the same guard-point polyline, and the
// vectorised affine map of the same number of points.
#include "param/shape/ContentBasePaths.h"
#include "param/shape/WobblePathProc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kOutlineLength = 500.0; // mm for the 10k-vertex outline
constexpr int kOutlineVertices = 10000;
constexpr float kSpace = 0.1f;

// A closed wavy ring of n vertices whose length grows with n: about 500 mm per 10k vertices.
std::vector<Point2dConcept<double>> outline(int vertices)
{
    const double scale = static_cast<double>(vertices) / kOutlineVertices;
    const double radius = kOutlineLength * scale / (2 * M_PI) / 1.02;
    std::vector<Point2dConcept<double>> points;
    points.reserve(static_cast<std::size_t>(vertices) + 1);
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r = radius * (1 + 0.02 * std::sin(40 * a));
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    points.push_back(points.front());
    return points;
}

void BM_WobbleCircleAlongOutline(benchmark::State &state)
{
    const auto in = outline(static_cast<int>(state.range(0)));
    WobbleParam par;
    par.bEnable = true;
    par.wobbleType = 0;
    par.wobbleDiaX = 0.5f;
    par.wobbleSpace = kSpace;
    WobblePathProc proc;
    proc.setWobblePar(par);
    std::size_t produced = 0;
    for (auto _ : state) {
        std::vector<Point2dConcept<double>> out;
        proc.doWobble(in, out);
        produced = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = static_cast<double>(produced);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(produced));
}
BENCHMARK(BM_WobbleCircleAlongOutline)->Arg(kOutlineVertices)->Arg(10 * kOutlineVertices)->Unit(benchmark::kMillisecond);

// 10 lines of 100 characters of 10 paths of 100 points: 10^6 points.
ContentBasePaths text()
{
    ContentBasePaths content(10);
    for (LineBasePaths &line : content) {
        line.resize(100);
        for (CharBasePath &ch : line) {
            ch.charPath.paths.resize(10);
            for (OutlinePath &path : ch.charPath.paths) {
                path.points.resize(100);
                for (std::size_t i = 0; i < path.points.size(); ++i)
                    path.points[i] = {static_cast<double>(i) * 0.01, static_cast<double>(i % 7) * 0.02};
            }
        }
    }
    return content;
}

void BM_ContentTransform(benchmark::State &state)
{
    ContentBasePaths content = text();
    const Matrix2d m = Matrix2d::make(0.999999, 0.0001, -0.0001, 0.999999, 0.001, -0.001);
    for (auto _ : state) {
        benchmark::DoNotOptimize(content.transform(m));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000000);
}
BENCHMARK(BM_ContentTransform)->Unit(benchmark::kMillisecond);

} // namespace
