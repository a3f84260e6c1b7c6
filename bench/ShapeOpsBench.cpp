// The overlap removal the cut planner runs on every job: a 200 × 200 sheet of touching unit
// squares (40,000 paths in one list, 79,600 shared sides), and the 20,000 small circles of the
// flattening benchmark, where nothing overlaps, so its time is that of the grid queries alone.
// The join after a DXF import: shuffled segments of many polylines, beside Shapely's linemerge
// (GEOS) on the same segments. Duplicate detection on an exploded array with a few copies and
// on one column of equal x, beside an STRtree query with equals_exact.

#include "document/shapeops/JoinShapes.h"
#include "document/shapeops/LeafShapeList.h"

#include "core/geometry/Point2.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"

#include "support/PythonPeer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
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

constexpr int kSegmentsPerPolyline = 100;
constexpr float kJoinTolerance = 0.05f; // a typical DXFAutoClose

struct Segment
{
    Point2 a, b;
};

// Random walks of unit steps turning up to 60 degrees, started across a 1 m sheet, cut into
// their segments, shuffled, and every other one reversed: the order a CAD export writes.
std::vector<Segment> shuffledSegments(int count)
{
    std::mt19937 rng(4711);
    std::uniform_real_distribution<float> sheet(0.0f, 1000.0f);
    std::uniform_real_distribution<float> turn(-1.047f, 1.047f);
    std::uniform_real_distribution<float> heading(0.0f, 6.283f);
    std::vector<Segment> out;
    out.reserve(static_cast<size_t>(count));
    while (static_cast<int>(out.size()) < count) {
        Point2 p(sheet(rng), sheet(rng));
        float angle = heading(rng);
        for (int i = 0; i < kSegmentsPerPolyline && static_cast<int>(out.size()) < count; ++i) {
            angle += turn(rng);
            const Point2 q(p.x + std::cos(angle), p.y + std::sin(angle));
            out.push_back({p, q});
            p = q;
        }
    }
    std::shuffle(out.begin(), out.end(), rng);
    for (size_t i = 0; i < out.size(); i += 2)
        std::swap(out[i].a, out[i].b);
    return out;
}

QList<Shape *> segmentPaths(const std::vector<Segment> &segments)
{
    QList<Shape *> out;
    out.reserve(static_cast<qsizetype>(segments.size()));
    for (const Segment &s : segments) {
        auto *p = new PathShape;
        p->addLine(s.a, s.b);
        out.append(p);
    }
    return out;
}

void BM_JoinShuffledSegments(benchmark::State &state)
{
    const std::vector<Segment> segments = shuffledSegments(static_cast<int>(state.range(0)));
    qsizetype paths = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Shape *> input = segmentPaths(segments);
        JoinShapes join;
        join.showProgress = false;
        join.recordUndo = false;
        join.tolerance = kJoinTolerance;
        join.setShapes(input);
        state.ResumeTiming();

        join.run();

        state.PauseTiming();
        paths = 0;
        for (Shape *s : std::as_const(join.joinedShapes)) {
            paths += s ? 1 : 0;
            delete s;
        }
        state.ResumeTiming();
    }
    state.counters["paths"] = static_cast<double>(paths);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinShuffledSegments)
    ->Arg(10000)->Arg(100000)->Arg(400000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oNLogN);

// The peer: GEOS's line merger through Shapely on the same segments; only the merge is timed.
constexpr const char *kShapelyLineMerge = R"PY(
import sys, time
from shapely.geometry import MultiLineString
from shapely.ops import linemerge
lines = []
with open(sys.argv[1]) as f:
    for line in f:
        v = list(map(float, line.split()))
        lines.append(((v[0], v[1]), (v[2], v[3])))
start = time.perf_counter()
merged = linemerge(MultiLineString(lines))
elapsed = time.perf_counter() - start
print(elapsed, len(getattr(merged, 'geoms', [merged])))
)PY";

void BM_ShapelyLineMergeShuffledSegments(benchmark::State &state)
{
    const std::vector<Segment> segments = shuffledSegments(static_cast<int>(state.range(0)));
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    for (const Segment &s : segments) {
        const std::string line = std::to_string(s.a.x) + ' ' + std::to_string(s.a.y) + ' ' + std::to_string(s.b.x)
            + ' ' + std::to_string(s.b.y) + '\n';
        data.write(line.data(), static_cast<qint64>(line.size()));
    }
    data.flush();
    timePythonPeer(state, kShapelyLineMerge, data.fileName(), "paths");
}
BENCHMARK(BM_ShapelyLineMergeShuffledSegments)
    ->Arg(10000)->Arg(100000)->Arg(400000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
