// Path engine speed: the containment tree over many outlines, next to Shapely's STRtree
// answering the same question on the same outlines (run as a peer through python3 and timed
// by itself); one large outline offset by the engine next to raw Clipper on the same
// integer input, so that the engine's own overhead (flattening, nesting, conversion,
// building paths) is visible; and many small outlines offset together, next to GEOS's
// buffer of them and to raw Clipper offsetting each one alone, the floor for any split.

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/pathengine/PathTree.h"

#include "support/ProcessCpu.h"
#include "support/PythonPeer.h"

#include <QApplication>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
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
BENCHMARK(BM_PathTreeBuild)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// What an offset fill leaves: rings around one centre, each inside the next.
struct Rings
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    explicit Rings(int count)
    {
        std::mt19937 rng(3);
        for (int i = 0; i < count; ++i) {
            owned.push_back(closedPolygon(wobblyCircle({0, 0}, 1.0f + 0.05f * i, 32, 0.0f, rng)));
            list.append(owned.back().get());
        }
    }
};

void BM_PathTreeRings(benchmark::State &state)
{
    Rings rings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PathTree tree;
        tree.logTiming = false;
        tree.build(rings.list, false, false, true);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * rings.list.size());
}
BENCHMARK(BM_PathTreeRings)->Arg(8000)->Unit(benchmark::kMillisecond);

// The peer: Shapely's STRtree over the same outlines; for each one the smallest larger
// outline that contains it, candidates tried in ascending area and the first hit kept, as
// the tree does. Only the tree and its queries are timed.
constexpr const char *kShapelyContainment = R"PY(
import sys, time
from shapely.geometry import Polygon
from shapely.prepared import prep
from shapely.strtree import STRtree
polys = []
with open(sys.argv[1]) as f:
    for line in f:
        v = list(map(float, line.split()))
        polys.append(Polygon(list(zip(v[0::2], v[1::2]))))
start = time.perf_counter()
areas = [p.area for p in polys]
tree = STRtree(polys)
index = {id(p): i for i, p in enumerate(polys)}
prepared = {}
parents = 0
for i, p in enumerate(polys):
    cands = sorted((index[id(c)] for c in tree.query(p) if areas[index[id(c)]] > areas[i]),
                   key=lambda j: (areas[j], j))
    for j in cands:
        pp = prepared.get(j)
        if pp is None:
            pp = prepared[j] = prep(polys[j])
        if pp.contains(p):
            parents += 1
            break
print(time.perf_counter() - start, parents)
)PY";

void runShapelyPeer(benchmark::State &state, const QList<Shape *> &list)
{
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    for (Shape *s : list) {
        std::string line;
        for (const PathVertex &v : static_cast<PathShape *>(s)->verts.items)
            line += std::to_string(v.vx) + ' ' + std::to_string(v.vy) + ' ';
        line += '\n';
        data.write(line.data(), static_cast<qint64>(line.size()));
    }
    data.flush();
    if (!timePythonPeer(state, kShapelyContainment, data.fileName(), "parents"))
        return;
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_ShapelyContainment(benchmark::State &state)
{
    Speckles speckles(static_cast<int>(state.range(0)));
    runShapelyPeer(state, speckles.list);
}
BENCHMARK(BM_ShapelyContainment)->Arg(10000)->Arg(100000)->Arg(400000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShapelyContainmentRings(benchmark::State &state)
{
    Rings rings(static_cast<int>(state.range(0)));
    runShapelyPeer(state, rings.list);
}
BENCHMARK(BM_ShapelyContainmentRings)->Arg(8000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr float kOffsetDistance = 1.0f;
constexpr double kArcTolerance = 2.0; // what the engine picks for this distance
constexpr double kMiterLimit = 10.0;

// One run of the engine, its answer taken over as every caller takes it.
std::unique_ptr<Shape> computeAnswer(OffsetEngine &engine)
{
    engine.compute(false, 0);
    std::unique_ptr<Shape> result(engine.result);
    engine.result = nullptr;
    return result;
}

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
        std::unique_ptr<Shape> result = computeAnswer(engine);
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
        std::unique_ptr<Shape> result = computeAnswer(engine);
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

// A sheet of small parts: outlines on a jittered 5 mm grid, close enough that about one
// neighbour in ten meets another once grown by the offset distance.
struct SmallOutlines
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    explicit SmallOutlines(int count)
    {
        std::mt19937 rng(13);
        std::uniform_real_distribution<float> jitter(-0.75f, 0.75f);
        std::uniform_real_distribution<float> radius(1.0f, 1.5f);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            const Point2 c(5.0f * (i % side) + jitter(rng), 5.0f * (i / side) + jitter(rng));
            owned.push_back(closedPolygon(wobblyCircle(c, radius(rng), 48, 0.1f, rng)));
            list.append(owned.back().get());
        }
    }

    std::vector<ClipperLib::Path> clipperPaths() const
    {
        std::vector<ClipperLib::Path> out;
        for (const auto &p : owned) {
            ClipperLib::Path path;
            for (const PathVertex &v : p->verts.items)
                path.push_back({std::llround(v.vx * OffsetEngine::kScale), std::llround(v.vy * OffsetEngine::kScale)});
            out.push_back(std::move(path));
        }
        return out;
    }
};

// The whole engine over the sheet, fresh each time: flattening, nesting, offsetting, paths.
void BM_OffsetEngineManyOutlines(benchmark::State &state)
{
    SmallOutlines outlines(static_cast<int>(state.range(0)));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        OffsetEngine engine;
        engine.shapes = outlines.list;
        engine.distance = kOffsetDistance;
        std::unique_ptr<Shape> result = computeAnswer(engine);
        benchmark::DoNotOptimize(result.get());
    }
    // The engine offsets separate groups on several threads: the CPU time of all of them.
    state.counters["cpu_ms_all_threads"] =
        1e3 * (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * outlines.list.size());
}
BENCHMARK(BM_OffsetEngineManyOutlines)->Arg(1000)->Unit(benchmark::kMillisecond);

// A live preview of the sheet: flattening and nesting kept, offsetting and paths timed.
void BM_OffsetEngineManyOutlinesCached(benchmark::State &state)
{
    SmallOutlines outlines(static_cast<int>(state.range(0)));
    OffsetEngine engine;
    engine.shapes = outlines.list;
    engine.distance = kOffsetDistance;
    size_t answers = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        std::unique_ptr<Shape> result = computeAnswer(engine);
        answers = 0;
        if (result && result->kind() == ShapeKind::Group)
            for (Shape *c = static_cast<GroupShape *>(result.get())->firstChild(); c; c = c->nextShape())
                ++answers;
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["cpu_ms_all_threads"] =
        1e3 * (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["answers"] = static_cast<double>(answers);
    state.SetItemsProcessed(state.iterations() * outlines.list.size());
}
BENCHMARK(BM_OffsetEngineManyOutlinesCached)->Arg(1000)->Unit(benchmark::kMillisecond);

// Raw Clipper over the whole sheet in one call, as the engine used to offset it.
void BM_RawClipperOneCallManyOutlines(benchmark::State &state)
{
    const std::vector<ClipperLib::Path> paths = SmallOutlines(static_cast<int>(state.range(0))).clipperPaths();
    size_t answers = 0;
    for (auto _ : state) {
        ClipperLib::ClipperOffset co(kMiterLimit, kArcTolerance);
        for (const ClipperLib::Path &p : paths)
            co.AddPath(p, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        co.Execute(out, kOffsetDistance * OffsetEngine::kScale);
        answers = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["answers"] = static_cast<double>(answers);
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_RawClipperOneCallManyOutlines)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor: raw Clipper offsetting each outline alone in a call of its own, summed.
void BM_RawClipperEachOutlineAlone(benchmark::State &state)
{
    const std::vector<ClipperLib::Path> paths = SmallOutlines(static_cast<int>(state.range(0))).clipperPaths();
    for (auto _ : state) {
        for (const ClipperLib::Path &p : paths) {
            ClipperLib::ClipperOffset co(kMiterLimit, kArcTolerance);
            co.AddPath(p, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
            ClipperLib::Paths out;
            co.Execute(out, kOffsetDistance * OffsetEngine::kScale);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_RawClipperEachOutlineAlone)->Arg(1000)->Unit(benchmark::kMillisecond);

// The outlines (indices into paths) whose first point lies inside each answer of the engine.
std::vector<std::vector<size_t>> meetingGroups(const SmallOutlines &outlines, const std::vector<ClipperLib::Path> &paths)
{
    OffsetEngine engine;
    engine.shapes = outlines.list;
    engine.distance = kOffsetDistance;
    std::unique_ptr<Shape> result = computeAnswer(engine);
    std::vector<ClipperLib::Path> answers;
    if (result && result->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(result.get())->firstChild(); c; c = c->nextShape()) {
            ClipperLib::Path ring;
            for (const PathVertex &v : static_cast<PathShape *>(c)->verts.items)
                ring.push_back({std::llround(v.vx * OffsetEngine::kScale), std::llround(v.vy * OffsetEngine::kScale)});
            answers.push_back(std::move(ring));
        }
    }
    std::vector<std::vector<size_t>> groups(answers.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        for (size_t a = 0; a < answers.size(); ++a) {
            if (ClipperLib::PointInPolygon(paths[i][0], answers[a]) != 0) {
                groups[a].push_back(i);
                break;
            }
        }
    }
    std::erase_if(groups, [](const std::vector<size_t> &g) { return g.empty(); });
    return groups;
}

size_t offsetGroups(const std::vector<ClipperLib::Path> &paths, const std::vector<std::vector<size_t>> &groups)
{
    size_t produced = 0;
    for (const std::vector<size_t> &group : groups) {
        ClipperLib::ClipperOffset co(kMiterLimit, kArcTolerance);
        for (size_t i : group)
            co.AddPath(paths[i], ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        co.Execute(out, kOffsetDistance * OffsetEngine::kScale);
        produced += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    return produced;
}

// The floor for any split that gives the engine's answer: outlines whose grown shapes unite
// must share an offsetter call, so the sheet is offset in one call per answer (the outlines
// whose first point lies inside it), each with raw Clipper. The engine's own overhead is its
// time above this; this figure above the one-outline floor is Clipper's work on the crossings
// of outlines that meet.
void BM_RawClipperMeetingGroups(benchmark::State &state)
{
    SmallOutlines outlines(static_cast<int>(state.range(0)));
    const std::vector<ClipperLib::Path> paths = outlines.clipperPaths();
    const std::vector<std::vector<size_t>> groups = meetingGroups(outlines, paths);
    size_t produced = 0;
    for (auto _ : state)
        produced = offsetGroups(paths, groups);
    state.counters["groups"] = static_cast<double>(groups.size());
    state.counters["answers"] = static_cast<double>(produced);
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_RawClipperMeetingGroups)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same four runs side by side within every iteration, in turn, so that the machine's
// slow swings (other work on it) fall on all of them alike: each outline alone (the floor),
// the groups the answer needs, the engine keeping its flattening, the engine from scratch.
// Reported are each one's share of the summed times as a ratio to the floor, in wall time and
// in CPU time of all threads (the engine spreads separate groups over threads); the timed
// figure is the cached engine's.
void BM_OffsetEngineBesideFloor(benchmark::State &state)
{
    SmallOutlines outlines(static_cast<int>(state.range(0)));
    const std::vector<ClipperLib::Path> paths = outlines.clipperPaths();
    const std::vector<std::vector<size_t>> groups = meetingGroups(outlines, paths);
    OffsetEngine cached;
    cached.shapes = outlines.list;
    cached.distance = kOffsetDistance;
    const auto runEngine = [&](OffsetEngine &engine) {
        std::unique_ptr<Shape> result = computeAnswer(engine);
        benchmark::DoNotOptimize(result.get());
    };
    runEngine(cached);
    double totals[4] = {0.0, 0.0, 0.0, 0.0};
    double cpuTotals[4] = {0.0, 0.0, 0.0, 0.0};
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            const int which = (turn + k) % 4;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            if (which == 0) {
                for (const ClipperLib::Path &p : paths) {
                    ClipperLib::ClipperOffset co(kMiterLimit, kArcTolerance);
                    co.AddPath(p, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
                    ClipperLib::Paths out;
                    co.Execute(out, kOffsetDistance * OffsetEngine::kScale);
                    benchmark::DoNotOptimize(out.data());
                }
            } else if (which == 1) {
                benchmark::DoNotOptimize(offsetGroups(paths, groups));
            } else if (which == 2) {
                runEngine(cached);
            } else {
                OffsetEngine fresh;
                fresh.shapes = outlines.list;
                fresh.distance = kOffsetDistance;
                runEngine(fresh);
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            totals[which] += seconds;
            cpuTotals[which] += processCpuSeconds() - cpuStart;
            if (which == 2)
                state.SetIterationTime(seconds);
        }
        ++turn;
    }
    state.counters["groups_x"] = totals[1] / totals[0];
    state.counters["cached_x"] = totals[2] / totals[0];
    state.counters["fresh_x"] = totals[3] / totals[0];
    state.counters["cached_cpu_x"] = cpuTotals[2] / cpuTotals[0];
    state.counters["fresh_cpu_x"] = cpuTotals[3] / cpuTotals[0];
    state.counters["floor_ms"] = 1e3 * totals[0] / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OffsetEngineBesideFloor)->Arg(1000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The peer: GEOS (through Shapely) growing the same outlines and uniting what meets, with
// as many segments per quarter circle as the offsetter's arc tolerance gives at this
// distance. Both ways Shapely offers are timed and the faster one reported; only the
// geometry work is timed, not reading the input.
constexpr const char *kShapelyBuffer = R"PY(
import sys, time
from shapely.geometry import Polygon, GeometryCollection
from shapely.ops import unary_union
distance, segments = float(sys.argv[2]), int(sys.argv[3])
polys = []
with open(sys.argv[1]) as f:
    for line in f:
        v = list(map(float, line.split()))
        polys.append(Polygon(list(zip(v[0::2], v[1::2]))))
start = time.perf_counter()
whole = GeometryCollection(polys).buffer(distance, resolution=segments)
collection = time.perf_counter() - start
start = time.perf_counter()
each = unary_union([p.buffer(distance, resolution=segments) for p in polys])
separate = time.perf_counter() - start
count = len(getattr(whole, 'geoms', [whole]))
print(min(collection, separate), count)
)PY";

void BM_ShapelyBufferManyOutlines(benchmark::State &state)
{
    SmallOutlines outlines(static_cast<int>(state.range(0)));
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    for (const auto &p : outlines.owned) {
        std::string line;
        for (const PathVertex &v : p->verts.items)
            line += std::to_string(v.vx) + ' ' + std::to_string(v.vy) + ' ';
        line += '\n';
        data.write(line.data(), static_cast<qint64>(line.size()));
    }
    data.flush();
    // The offsetter's steps for a full circle at this distance and arc tolerance.
    const double radius = kOffsetDistance * OffsetEngine::kScale;
    const int quarterSegments =
        static_cast<int>(std::lround(std::numbers::pi / std::acos(1.0 - kArcTolerance / radius) / 4.0));
    if (!timePythonPeer(state, kShapelyBuffer, data.fileName(), "answers",
                        std::to_string(kOffsetDistance) + ' ' + std::to_string(quarterSegments)))
        return;
    state.SetItemsProcessed(state.iterations() * outlines.list.size());
}
BENCHMARK(BM_ShapelyBufferManyOutlines)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

