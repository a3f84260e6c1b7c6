// Curve kernels on the paths of a large drawing: flattening at the output tolerance and
// curve/curve intersection as trimming and path joining use it.
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

#include <random>
#include <vector>

namespace {

// Both flattening benchmarks take this one value, in the same millimetres as the cubics, so their
// times compare at equal tolerance.
constexpr float kOutputTolerance = 0.05f;

// Cubics of a few millimetres to a few centimetres, as in imported artwork and text.
std::vector<CubicBezier> makeCubics(int count, unsigned seed)
{
    // A fixed seed makes the same curves on every run, so times from two runs can be compared.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> origin(0.0f, 600.0f);
    std::uniform_real_distribution<float> offset(-25.0f, 25.0f);
    std::vector<CubicBezier> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Point2 o(origin(rng), origin(rng));
        // Each point is offset from the start, not from the point before it. With o = (100, 100)
        // the other three lie between 75 and 125 on both axes, so two of them can be up to 50
        // apart on an axis.
        out.push_back({o, o + Point2(offset(rng), offset(rng)), o + Point2(offset(rng), offset(rng)),
                       o + Point2(offset(rng), offset(rng))});
    }
    return out;
}

void BM_FlattenCubics(benchmark::State &state)
{
    const std::vector<CubicBezier> cubics = makeCubics(static_cast<int>(state.range(0)), 1);
    QList<Point2> points;
    // For 100,000 curves this is room for 6.4 million points, taken before timing. clear() keeps
    // the capacity, so the loop does not pay for growth up to that size.
    points.reserve(64 * cubics.size());
    for (auto _ : state) {
        points.clear();
        for (const CubicBezier &c : cubics)
            flattenBezier(c.start, c.control1, c.control2, c.end, kOutputTolerance, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The list is cleared at the start of each pass, so this is the point count of one pass, not a
    // total.
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_FlattenCubics)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlattenCubicsDouble(benchmark::State &state)
{
    // Seed 1 again, so these are the very curves of BM_FlattenCubics. The conversions to QPointF
    // fall inside the timed loop and count towards the result.
    const std::vector<CubicBezier> cubics = makeCubics(static_cast<int>(state.range(0)), 1);
    QList<QPointF> points;
    for (auto _ : state) {
        points.clear();
        for (const CubicBezier &c : cubics)
            flattenBezierD(c.start.toQPointF(), c.control1.toQPointF(), c.control2.toQPointF(), c.end.toQPointF(),
                           kOutputTolerance, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenCubicsDouble)->Arg(100000)->Unit(benchmark::kMillisecond);

// Pairs that overlap, so every pair runs the recursion; the tolerance is the caller's.
void BM_IntersectBeziers(benchmark::State &state)
{
    // Benchmark arguments are integers, hence the scaling: 100 gives 1e-3.
    const float tolerance = static_cast<float>(state.range(0)) * 1e-5f;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> coord(0.0f, 50.0f);
    std::vector<std::pair<CubicBezier, CubicBezier>> pairs;
    for (int i = 0; i < 1000; ++i) {
        const auto random = [&] {
            return CubicBezier{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                               {coord(rng), coord(rng)}};
        };
        pairs.emplace_back(random(), random());
    }
    QList<Point2> points;
    QList<float> params;
    qsizetype found = 0;
    for (auto _ : state) {
        // Reset on each pass but declared outside the loop, so the counter below reports the
        // crossings of a single pass.
        found = 0;
        for (const auto &[a, b] : pairs) {
            points.clear();
            params.clear();
            intersectBeziers(a, b, tolerance, points, params, 0.0f, 1.0f);
            found += points.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
    state.counters["crossings"] = static_cast<double>(found);
}
// Tolerances 1e-4, 1e-3 and 1e-2 (in units of 1e-5).
BENCHMARK(BM_IntersectBeziers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_IntersectSegmentBezier(benchmark::State &state)
{
    const std::vector<CubicBezier> cubics = makeCubics(1000, 3);
    QList<Point2> points;
    QList<float> params;
    for (auto _ : state) {
        for (const CubicBezier &c : cubics) {
            points.clear();
            params.clear();
            // The segment overshoots the curve's ends and tilts across its chord, always through
            // the chord's midpoint: for ends (100, 100) and (120, 100) it runs from (90, 103) to
            // (130, 97), through (110, 100).
            intersectSegmentBezier(c.start + Point2(-10, 3), c.end + Point2(10, -3), c, points, params);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cubics.size()));
}
BENCHMARK(BM_IntersectSegmentBezier)->Unit(benchmark::kMicrosecond);

} // namespace

