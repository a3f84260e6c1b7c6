// Path clean-up on importer output: a DXF polyline of a million segments (straight stretches
// cut into pieces and flattened arcs, every segment with its own two vertices as a reader
// produces them) renumbered, thinned out and fitted with arcs.

#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSegments = 1000000;
constexpr int kSegmentsPerPiece = 32;
constexpr float kArcRadius = 20.0f;
constexpr float kArcSweep = 1.0f; // radians, turning left and right in turn
constexpr float kStraightPiece = 0.5f;
constexpr float kFitTolerance = 0.05f;
constexpr float kSimplifyMinLength = 0.01f;

// Alternating straight stretches and arcs; separate vertex records per segment when asked.
std::unique_ptr<PathShape> makePolyline(bool sharedVertices)
{
    auto path = std::make_unique<PathShape>();
    path->verts.items.reserve(sharedVertices ? kSegments + 1 : 2 * kSegments);
    path->prims.items.reserve(kSegments);
    Point2 at(0, 0);
    float heading = 0.0f;
    int piece = 0;
    auto add = [&](Point2 to) {
        if (!sharedVertices || path->verts.isEmpty())
            path->verts.append(PathVertex::at(at));
        path->verts.append(PathVertex::at(to));
        path->prims.append({PathPrimitive::Line, path->vertCount() - 2, path->vertCount() - 1});
        at = to;
    };
    while (path->primCount() < kSegments) {
        if (piece % 2 == 0) {
            const Point2 dir(std::cos(heading), std::sin(heading));
            for (int i = 0; i < kSegmentsPerPiece; ++i)
                add(at + dir * kStraightPiece);
        } else {
            const float side = (piece / 2) % 2 ? 1.0f : -1.0f;
            const Point2 centre = at + Point2(-std::sin(heading), std::cos(heading)) * (kArcRadius * side);
            const float a0 = std::atan2(at.y - centre.y, at.x - centre.x);
            for (int i = 1; i <= kSegmentsPerPiece; ++i) {
                const float a = a0 + side * kArcSweep * static_cast<float>(i) / kSegmentsPerPiece;
                add(centre + Point2(std::cos(a), std::sin(a)) * kArcRadius);
            }
            heading += side * kArcSweep;
        }
        ++piece;
    }
    return path;
}

// A private copy of the source's lists, so every run starts from the same input.
void copyLists(const PathShape &source, PathShape &path)
{
    path.verts.items = source.verts.items;
    path.prims.items = source.prims.items;
    path.verts.items.detach();
    path.prims.items.detach();
}

// Times `edit` on a fresh copy of the polyline each iteration; the copying is not timed.
template <typename Edit>
void timeEditOnCopies(benchmark::State &state, bool sharedVertices, Edit edit)
{
    const std::unique_ptr<PathShape> source = makePolyline(sharedVertices);
    for (auto _ : state) {
        state.PauseTiming();
        PathShape path;
        copyLists(*source, path);
        state.ResumeTiming();
        edit(path);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_CompactVertices(benchmark::State &state)
{
    timeEditOnCopies(state, false, [](PathShape &path) {
        path.compactVertices();
        benchmark::DoNotOptimize(path.vertCount());
    });
}
BENCHMARK(BM_CompactVertices)->Unit(benchmark::kMillisecond);

void BM_Simplify(benchmark::State &state)
{
    timeEditOnCopies(state, true, [](PathShape &path) { benchmark::DoNotOptimize(path.simplify(kSimplifyMinLength)); });
}
BENCHMARK(BM_Simplify)->Unit(benchmark::kMillisecond);

void BM_FitArcs(benchmark::State &state)
{
    timeEditOnCopies(state, true, [](PathShape &path) { benchmark::DoNotOptimize(path.fitArcs(kFitTolerance)); });
}
BENCHMARK(BM_FitArcs)->Unit(benchmark::kMillisecond);

} // namespace

