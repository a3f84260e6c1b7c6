// Points per second of the two field corrections: the box method, the nine-point method
// without grids and with the usual grid set (5, 9, 17, 33, 65 and 25 points a side). The floor
// is numpy's vectorised box formula over the same points (tarvocal_box_floor.py).
#include "TarvoCal/CalMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kPoints = 1000000;
constexpr unsigned kSeed = 265;   // the floor script draws the same kind of points
constexpr double kHalfArea = 40.0;
constexpr int kGridSizes[] = {5, 9, 17, 33, 65, 25};
constexpr double kGridWobble = 0.05;   // mm: a measured grid is never exact

const std::vector<tagTdkPointF> &points()
{
    static const std::vector<tagTdkPointF> pts = [] {
        std::mt19937 rng(kSeed);
        std::uniform_real_distribution<float> d(-float(kHalfArea), float(kHalfArea));
        std::vector<tagTdkPointF> v(kPoints);
        for (tagTdkPointF &p : v) p = {d(rng), d(rng)};
        return v;
    }();
    return pts;
}

tagLenPar boxRecord()
{
    tagLenPar par;
    par.scaleX = 99.5;
    par.prrlX = 0.999;
    par.trapeY = 1.001;
    par.bucketX = 1.002;
    par.bucketY = 0.998;
    return par;
}

tagLenPar ninePointRecord(bool withGrids)
{
    tagLenPar par;
    par.bUseCorFile = 1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float x = float(-kHalfArea + kHalfArea * c), y = float(kHalfArea - kHalfArea * r);
            par.cal.PNT[r * 3 + c] = {x, y, 1.01f * x + 0.002f * y, y * (1.0f + 0.0003f * x)};
        }
    tarvocal::recomputeCoefficients(par);
    if (!withGrids) return par;
    for (int n : kGridSizes) {
        CalGrid g;
        g.n = n;
        const double step = par.valSize / (n - 1);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const float x = float(-par.valSize / 2 + c * step), y = float(par.valSize / 2 - r * step);
                g.points.push_back({x, y, float(x + kGridWobble * std::sin(0.1 * y)),
                                    float(y + kGridWobble * std::cos(0.1 * x))});
            }
        par.grids.push_back(std::move(g));
    }
    return par;
}

template <bool (*Convert)(const tagLenPar &, tagTdkPointF, tagTdkPointF &)>
void convertAll(benchmark::State &state, const tagLenPar &par, std::size_t count)
{
    const std::vector<tagTdkPointF> &pts = points();
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            tagTdkPointF out;
            Convert(par, pts[i], out);
            sum += out.x + out.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(count));
}

void BoxMethod(benchmark::State &state)
{
    convertAll<tarvocal::correctBox>(state, boxRecord(), kPoints);
}
BENCHMARK(BoxMethod)->Unit(benchmark::kMillisecond);

void NinePointNoGrids(benchmark::State &state)
{
    convertAll<tarvocal::correctNinePoint>(state, ninePointRecord(false), kPoints);
}
BENCHMARK(NinePointNoGrids)->Unit(benchmark::kMillisecond);

// The cell search makes the grids the costly part; a tenth of the points keeps the run short.
void NinePointDefaultGrids(benchmark::State &state)
{
    convertAll<tarvocal::correctNinePoint>(state, ninePointRecord(true), kPoints / 10);
}
BENCHMARK(NinePointDefaultGrids)->Unit(benchmark::kMillisecond);

// One 2 mm segment in 2 mm steps (its two ends) in the bottom-right corner, the end of every
// cell search, through the full grid set: set beside the 65 ms the laser takes to draw it.
void NinePointGridSegment(benchmark::State &state)
{
    const tagLenPar par = ninePointRecord(true);
    const tagTdkPointF ends[] = {{37.5f, -39.5f}, {39.5f, -39.5f}};
    for (auto _ : state) {
        for (const tagTdkPointF &p : ends) {
            tagTdkPointF out;
            tarvocal::correctNinePoint(par, p, out);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(NinePointGridSegment)->Unit(benchmark::kMicrosecond);

} // namespace
