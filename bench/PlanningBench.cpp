// Path engine speed: the containment tree over many outlines, and one large outline offset
// by the engine next to raw Clipper on the same integer input, so that the engine's own
// overhead (flattening, nesting, conversion, building paths) is visible.

#include "document/shapes/PathShape.h"
#include "planning/OffsetEngine.h"
#include "planning/PathTree.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

std::unique_ptr<PathShape> closedPolygon(const std::vector<Point2> &pts)
{
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(pts.size());
    for (Point2 p : pts)
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
    return path;
}

std::vector<Point2> wobblyCircle(Point2 c, float r, int n, float wobble, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> jitter(1.0f - wobble, 1.0f);
    std::vector<Point2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * i / n;
        const float rr = r * jitter(rng);
        pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return pts;
}

// Speckles as a tracer makes them: 2,500 spots of four nested 16-vertex outlines each.
struct Speckles
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    explicit Speckles(int count)
    {
        std::mt19937 rng(7);
        const int spots = count / 4;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(spots))));
        for (int i = 0; i < spots; ++i) {
            const Point2 c(10.0f * (i % side), 10.0f * (i / side));
            for (float r : {4.5f, 3.5f, 2.5f, 1.5f}) {
                owned.push_back(closedPolygon(wobblyCircle(c, r, 16, 0.1f, rng)));
                list.append(owned.back().get());
            }
        }
    }
};

void BM_PathTreeBuild(benchmark::State &state)
{
    Speckles speckles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PathTree tree;
        tree.logTiming = false;
        tree.build(speckles.list, false, false, true);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * speckles.list.size());
}
BENCHMARK(BM_PathTreeBuild)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr float kOffsetDistance = 1.0f;
constexpr double kArcTolerance = 2.0; // what the engine picks for this distance
constexpr double kMiterLimit = 10.0;

std::unique_ptr<PathShape> bigOutline(int vertices)
{
    std::mt19937 rng(11);
    return closedPolygon(wobblyCircle({100, 100}, 80, vertices, 0.05f, rng));
}

// The whole engine: flattening, nesting, offsetting and building the answer.
void BM_OffsetEngine(benchmark::State &state)
{
    auto outline = bigOutline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OffsetEngine engine;
        engine.shapes = {outline.get()};
        engine.distance = kOffsetDistance;
        engine.compute(false, 0);
        std::unique_ptr<Shape> result(engine.result);
        engine.result = nullptr;
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(BM_OffsetEngine)->Arg(5000)->Unit(benchmark::kMillisecond);

// A live preview: the engine keeps its flattening and offsetter input between distances.
void BM_OffsetEngineCached(benchmark::State &state)
{
    auto outline = bigOutline(static_cast<int>(state.range(0)));
    OffsetEngine engine;
    engine.shapes = {outline.get()};
    engine.distance = kOffsetDistance;
    for (auto _ : state) {
        engine.compute(false, 0);
        std::unique_ptr<Shape> result(engine.result);
        engine.result = nullptr;
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(BM_OffsetEngineCached)->Arg(5000)->Unit(benchmark::kMillisecond);

// Raw Clipper on the same outline in the same integer units and settings.
void BM_RawClipperOffset(benchmark::State &state)
{
    auto outline = bigOutline(static_cast<int>(state.range(0)));
    ClipperLib::Path input;
    for (const PathVertex &v : outline->verts.items)
        input.push_back({std::llround(v.vx * OffsetEngine::kScale), std::llround(v.vy * OffsetEngine::kScale)});
    for (auto _ : state) {
        ClipperLib::ClipperOffset co(kMiterLimit, kArcTolerance);
        co.AddPath(input, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        co.Execute(out, kOffsetDistance * OffsetEngine::kScale);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawClipperOffset)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

