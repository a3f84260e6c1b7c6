// The convex hull of 10k to 1M uniform points beside GEOS (Shapely's convex_hull) and Qhull
// (qconvex) on the same points, and the slot resizer's update over 10k slotted outlines, which
// the Resize Slots dialog reruns on every change, beside the tree build over the same outlines.

#include "document/shapeops/ConvexHull.h"
#include "document/shapeops/SlotResizer.h"

#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "support/PythonPeer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

QList<Point2> uniformPoints(int n)
{
    std::mt19937 rng(1234567);
    std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
    QList<Point2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i)
        pts.append({coord(rng), coord(rng)});
    return pts;
}

void BM_ConvexHull(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const QList<Point2> pts = uniformPoints(n);
    ConvexHull hull;
    for (auto _ : state) {
        state.PauseTiming();
        hull.points = pts;
        hull.points.detach(); // the copy is made here, not in the timed sort
        state.ResumeTiming();
        hull.compute();
        benchmark::DoNotOptimize(hull.hull.data());
    }
    state.counters["vertices"] = static_cast<double>(hull.hull.size() - 1); // without the closing repeat
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ConvexHull)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// The points as text, one "x y" line each, after the dimension and the count Qhull reads first.
bool writePoints(QTemporaryFile &file, const QList<Point2> &pts)
{
    if (!file.open())
        return false;
    std::string text = "2\n" + std::to_string(pts.size()) + "\n";
    char line[64];
    for (Point2 p : pts) {
        std::snprintf(line, sizeof line, "%.9g %.9g\n", p.x, p.y);
        text += line;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.flush();
    return true;
}

// GEOS through Shapely: only convex_hull is timed, not reading or building the points.
constexpr const char *kShapelyHull = R"PY(
import sys, time
from shapely.geometry import MultiPoint
with open(sys.argv[1]) as f:
    f.readline(); f.readline()
    pts = [tuple(map(float, line.split())) for line in f]
mp = MultiPoint(pts)
start = time.perf_counter()
h = mp.convex_hull
print(time.perf_counter() - start, len(h.exterior.coords) - 1)
)PY";

void BM_ShapelyConvexHull(benchmark::State &state)
{
    QTemporaryFile data;
    if (!writePoints(data, uniformPoints(static_cast<int>(state.range(0))))) {
        state.SkipWithError("no temporary files");
        return;
    }
    timePythonPeer(state, kShapelyHull, data.fileName(), "vertices");
}
BENCHMARK(BM_ShapelyConvexHull)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Qhull's own report of the time it spent after reading its input.
void BM_QhullConvexHull(benchmark::State &state)
{
    QTemporaryFile data;
    if (!writePoints(data, uniformPoints(static_cast<int>(state.range(0))))) {
        state.SkipWithError("no temporary files");
        return;
    }
    const std::string command = "qconvex Ts < " + data.fileName().toStdString() + " 2>&1";
    for (auto _ : state) {
        FILE *pipe = popen(command.c_str(), "r");
        double seconds = -1.0;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe))
            std::sscanf(line, " CPU seconds to compute hull (after input): %lf", &seconds);
        if (pipe)
            pclose(pipe);
        if (seconds < 0.0) {
            state.SkipWithError("qconvex (Debian's qhull-bin) did not answer");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_QhullConvexHull)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

constexpr int kSlottedParts = 10000;
constexpr int kPartColumns = 100;

// 10,000 parts of 40 x 20 mm side by side, each with a 3 mm notch in two edges and a tab on
// a third: every part gives the slot search one outline of 20 primitives.
struct SlottedParts
{
    SlottedParts()
    {
        buildDefaultCutLayers();
        owned.reserve(kSlottedParts);
        for (int i = 0; i < kSlottedParts; ++i) {
            const float x = float(i % kPartColumns) * 50.0f;
            const float y = float(i / kPartColumns) * 30.0f;
            const Point2 pts[] = {{x, y},           {x + 18, y},     {x + 18, y + 5},  {x + 21, y + 5},
                                  {x + 21, y},      {x + 40, y},     {x + 40, y + 8},  {x + 44, y + 8},
                                  {x + 44, y + 11}, {x + 40, y + 11}, {x + 40, y + 20}, {x + 21, y + 20},
                                  {x + 21, y + 15}, {x + 18, y + 15}, {x + 18, y + 20}, {x, y + 20}};
            auto p = std::make_unique<PathShape>();
            for (Point2 q : pts)
                p->verts.append(PathVertex::at(q));
            const int n = p->verts.size();
            for (int k = 0; k < n; ++k)
                p->prims.append(PathPrimitive{PathPrimitive::Line, k, (k + 1) % n});
            p->cutSetting = cutSettingAt(1, false);
            list.append(p.get());
            owned.push_back(std::move(p));
        }
    }
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
};

void BM_SlotResizerUpdate(benchmark::State &state)
{
    SlottedParts parts;
    SlotResizer r;
    r.buildTree(parts.list);
    r.tree.logTiming = false;
    r.mode = SlotResizer::SlotWidth;
    r.oldSize = 3.0f;
    r.newSize = 4.0f;
    r.tolerance = 0.01f;
    for (auto _ : state) {
        r.update();
        benchmark::DoNotOptimize(r.matches.data());
    }
    state.counters["matches"] = static_cast<double>(r.matches.size());
    state.SetItemsProcessed(state.iterations() * parts.list.size());
}
BENCHMARK(BM_SlotResizerUpdate)->Unit(benchmark::kMillisecond);

// The floor: the tree the dialog builds once over the same outlines.
void BM_SlotResizerBuildTree(benchmark::State &state)
{
    SlottedParts parts;
    SlotResizer r;
    for (auto _ : state) {
        r.buildTree(parts.list);
        benchmark::DoNotOptimize(r.tree.nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * parts.list.size());
}
BENCHMARK(BM_SlotResizerBuildTree)->Unit(benchmark::kMillisecond);

} // namespace
