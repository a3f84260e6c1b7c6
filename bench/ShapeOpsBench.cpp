// The overlap removal the cut planner runs on every job: a 200 × 200 sheet of touching unit
// squares (40,000 paths in one list, 79,600 shared sides), and the 20,000 small circles of the
// flattening benchmark, where nothing overlaps, so its time is that of the grid queries alone.

#include "document/shapeops/LeafShapeList.h"

#include "core/geometry/Point2.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kTolerance = 0.025f; // the shape operations' own overlap tolerance
constexpr int kSquareSide = 200;
constexpr int kCircles = 20000;
constexpr int kCircleColumns = 200;
constexpr float kCirclePitch = 3.0f; // mm
constexpr float kCircleRadius = 1.0f;

std::unique_ptr<PathShape> square(float x, float y)
{
    auto p = std::make_unique<PathShape>();
    const Point2 corners[] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    for (Point2 c : corners)
        p->verts.append(PathVertex::at(c));
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    return p;
}

std::unique_ptr<PathShape> circle(Point2 c, float r)
{
    const float h = r * kBezierCircleFactor;
    auto p = std::make_unique<PathShape>();
    p->addCurve({c.x + r, c.y}, {c.x + r, c.y + h}, {c.x + h, c.y + r}, {c.x, c.y + r});
    p->addCurve({c.x, c.y + r}, {c.x - h, c.y + r}, {c.x - r, c.y + h}, {c.x - r, c.y});
    p->addCurve({c.x - r, c.y}, {c.x - r, c.y - h}, {c.x - h, c.y - r}, {c.x, c.y - r});
    p->addCurve({c.x, c.y - r}, {c.x + h, c.y - r}, {c.x + r, c.y - h}, {c.x + r, c.y});
    return p;
}

struct Sheet
{
    std::vector<std::unique_ptr<PathShape>> owned;
    LeafShapeList list;

    void add(std::unique_ptr<PathShape> p)
    {
        p->bounds(); // a planner's paths arrive with their bounds known
        list.shapes.append(p.get());
        owned.push_back(std::move(p));
    }
};

void BM_RemoveOverlapsTouchingSquares(benchmark::State &state)
{
    int removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<Sheet>();
        sheet->owned.reserve(kSquareSide * kSquareSide);
        for (int row = 0; row < kSquareSide; ++row)
            for (int col = 0; col < kSquareSide; ++col)
                sheet->add(square(static_cast<float>(col), static_cast<float>(row)));
        state.ResumeTiming();

        sheet->list.removeOverlaps(kTolerance, nullptr, 0, 1);

        state.PauseTiming();
        removed = 0;
        for (const auto &p : sheet->owned)
            removed += 4 - p->primCount();
        sheet.reset();
        state.ResumeTiming();
    }
    state.counters["sidesRemoved"] = removed;
    state.SetItemsProcessed(state.iterations() * kSquareSide * kSquareSide);
    state.SetLabel("40,000 touching unit squares");
}
BENCHMARK(BM_RemoveOverlapsTouchingSquares)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveOverlapsSeparateCircles(benchmark::State &state)
{
    Sheet sheet;
    sheet.owned.reserve(kCircles);
    for (int i = 0; i < kCircles; ++i)
        sheet.add(circle({static_cast<float>(i % kCircleColumns) * kCirclePitch,
                          static_cast<float>(i / kCircleColumns) * kCirclePitch},
                         kCircleRadius));
    for (auto _ : state) {
        // Nothing overlaps, so the same paths serve every iteration.
        sheet.list.removeOverlaps(kTolerance, nullptr, 0, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCircles);
    state.SetLabel("20,000 separate circles: grid build and queries only");
}
BENCHMARK(BM_RemoveOverlapsSeparateCircles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
