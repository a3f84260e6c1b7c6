// Measuring cubics for copy along path: an ordinary quarter circle, the same curve a
// kilometre from the origin (which must take the same few chords, well under 10 ms), and a
// curve too large for any step to be flat to 0.001, which stops at the finest step.

#include "core/geometry/CubicBezier.h"

#include <benchmark/benchmark.h>

namespace {

void measure(benchmark::State &state, const CubicBezier &c)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CubicBezier::length(c.start, c.control1, c.control2, c.end));
    state.counters["chords"] = 1.0 / CubicBezier::lengthStep(c.start, c.control1, c.control2, c.end);
}

void BM_CubicLengthQuarterCircle(benchmark::State &state)
{
    measure(state, {{10, 0}, {10, 5.5f}, {5.5f, 10}, {0, 10}});
}
BENCHMARK(BM_CubicLengthQuarterCircle)->Unit(benchmark::kMicrosecond);

void BM_CubicLengthAt1e6(benchmark::State &state)
{
    const Point2 far(1e6f, 1e6f);
    measure(state, {Point2(10, 0) + far, Point2(10, 5.5f) + far, Point2(5.5f, 10) + far, Point2(0, 10) + far});
}
BENCHMARK(BM_CubicLengthAt1e6)->Unit(benchmark::kMicrosecond);

void BM_CubicLengthFinestStep(benchmark::State &state)
{
    measure(state, {{0, 0}, {0, 1e12f}, {1e12f, 1e12f}, {1e12f, 0}});
}
BENCHMARK(BM_CubicLengthFinestStep)->Unit(benchmark::kMicrosecond);

} // namespace
