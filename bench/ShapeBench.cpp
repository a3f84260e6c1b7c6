// Hit-test latency of the shape model: a mouse move over a large document must stay well
// inside one frame (16 ms), also over a single huge traced outline.

#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kGridSide = 100; // 10,000 shapes
constexpr float kPitch = 12.0f;
constexpr int kTracedVertices = 500000;
constexpr float kTolerance = 0.25f;

// Alternating squares and circles on a grid, as a document list would hold them.
std::vector<std::unique_ptr<PathShape>> makeDocument()
{
    std::vector<std::unique_ptr<PathShape>> shapes;
    shapes.reserve(kGridSide * kGridSide);
    for (int row = 0; row < kGridSide; ++row) {
        for (int col = 0; col < kGridSide; ++col) {
            auto path = std::make_unique<PathShape>();
            if ((row + col) % 2) {
                path->addLine({0, 0}, {10, 0});
                path->addLine({10, 0}, {10, 10});
                path->addLine({10, 10}, {0, 10});
                path->addLine({0, 10}, {0, 0});
            } else {
                path->addArc({10, 5}, {0, 5}, {5, 5}, 5, 0, 3.1415927f, false);
                path->addArc({0, 5}, {10, 5}, {5, 5}, 5, 3.1415927f, 6.2831855f, false);
            }
            path->setTransform(Matrix2x3::fromTranslation({col * kPitch, row * kPitch}));
            path->bounds();
            shapes.push_back(std::move(path));
        }
    }
    return shapes;
}

// A closed wobbly outline of many short lines, like a traced bitmap.
std::unique_ptr<PathShape> makeTracedPath()
{
    auto path = std::make_unique<PathShape>();
    for (int i = 0; i < kTracedVertices; ++i) {
        const float a = 6.2831853f * i / kTracedVertices;
        const float r = 100.0f + 3.0f * std::sin(a * 997.0f);
        path->verts.append(PathVertex::at({r * std::cos(a), r * std::sin(a)}));
    }
    for (int i = 0; i < kTracedVertices; ++i)
        path->prims.append({PathPrimitive::Line, i, (i + 1) % kTracedVertices});
    path->markChanged();
    path->bounds();
    return path;
}

// Every shape is asked, top to bottom: the cost of a hit list under the cursor.
void BM_HitTestDocument(benchmark::State &state)
{
    const auto shapes = makeDocument();
    // On an outline edge of a circle in the middle of the grid, and in a gap between shapes.
    const Point2 probes[] = {{50 * kPitch + 5, 50 * kPitch}, {50 * kPitch + 11, 50 * kPitch + 11}};
    int hits = 0;
    for (auto _ : state) {
        for (const Point2 &p : probes) {
            for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
                Shape *hit = nullptr;
                if ((*it)->hitTest(p, kTolerance, &hit, false))
                    ++hits;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(shapes.size()));
}
BENCHMARK(BM_HitTestDocument)->Unit(benchmark::kMillisecond);

// Snap candidates under the cursor across the document.
void BM_CollectHitsDocument(benchmark::State &state)
{
    const auto shapes = makeDocument();
    const Point2 p(50 * kPitch + 5, 50 * kPitch);
    QList<ShapeHit> hits;
    for (auto _ : state) {
        hits.clear();
        for (const auto &s : shapes)
            s->collectHits(p, kTolerance, hits, 0);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_CollectHitsDocument)->Unit(benchmark::kMillisecond);

// The worst case for one huge path: the point lies inside its bounds but near no edge, so
// every primitive is tried.
void BM_HitTestTracedPathMiss(benchmark::State &state)
{
    auto path = makeTracedPath();
    for (auto _ : state) {
        Shape *hit = nullptr;
        benchmark::DoNotOptimize(path->hitTest({0, 0}, kTolerance, &hit, false));
    }
}
BENCHMARK(BM_HitTestTracedPathMiss)->Unit(benchmark::kMillisecond);

void BM_CollectHitsTracedPath(benchmark::State &state)
{
    auto path = makeTracedPath();
    QList<ShapeHit> hits;
    for (auto _ : state) {
        hits.clear();
        path->collectHits({100, 0}, kTolerance, hits, 0);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_CollectHitsTracedPath)->Unit(benchmark::kMillisecond);

// Fill hit test (is the cursor inside the outline?).
void BM_ContainsPointTracedPath(benchmark::State &state)
{
    auto path = makeTracedPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(path->containsPoint({1, 2}, nullptr));
}
BENCHMARK(BM_ContainsPointTracedPath)->Unit(benchmark::kMillisecond);

} // namespace

