// The shape maker's region build (sub-paths, crossings, traced regions) for 50 overlapping
// circles: as drawn (four cubics each) and flattened to straight lines, and beside it the peer,
// Shapely/GEOS noding the same flattened outlines (unary_union) and polygonizing them.

#include "document/shapeops/ShapeRegions.h"

#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"
#include "support/PythonPeer.h"

#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lays circles out on a grid, keeps them in one owning fixture and passes borrowed pointers to the
// region engine inside a timed loop. Two benchmarks share that loop and differ only in whether the
// fixture swaps each circle for its flattened outline. The third writes the flattened vertices to
// a temporary file for a Python process that times itself. Fixtures are built before the timing
// starts, so their cost stays out of the results.
constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr float kPitch = 12.0f; // mm between centres
// Neighbours are 12 apart across and about 16.97 diagonally, both under 2 * 10; two columns apart
// is 24, which stays clear. That gives 45 + 40 + 72 = 157 overlapping pairs, or 314 meeting points
// for true circles, a yardstick for the crossings counter.
constexpr float kRadius = 10.0f; // each circle meets its neighbours across and along the diagonals
constexpr float kFlattenTolerance = 0.01f;

// C0 is the handle leaving a vertex and C1 the one arriving, so both lie on the tangent there.
// Around the origin the first cubic is (r, 0), (r, h), (h, r), (0, r).
std::unique_ptr<PathShape> circle(Point2 c, float r)
{
    const float h = r * kBezierCircleFactor;
    auto p = std::make_unique<PathShape>();
    const Point2 on[] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    const Point2 tangent[] = {{0, h}, {-h, 0}, {0, -h}, {h, 0}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(on[i]);
        v.setC0(on[i] + tangent[i]);
        v.setC1(on[i] - tangent[i]);
        p->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return p;
}

// shapes owns the paths and list only borrows them, so a Circles must outlive any engine working
// on its list.
struct Circles
{
    explicit Circles(bool flattened)
    {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                auto c = circle({col * kPitch, row * kPitch}, kRadius);
                // The outline is computed from the cubic circle before reset() deletes that
                // circle; c then owns the result.
                if (flattened)
                    c.reset(c->flattenedOutline(kFlattenTolerance));
                shapes.push_back(std::move(c));
            }
        }
        for (auto &s : shapes)
            list.append(s.get());
    }
    std::vector<std::unique_ptr<PathShape>> shapes;
    QList<Shape *> list;
};

void buildRegions(benchmark::State &state, bool flattened)
{
    Circles circles(flattened);
    qsizetype crossings = 0;
    qsizetype regions = 0;
    for (auto _ : state) {
        // A fresh engine for each iteration keeps results from piling up; the counters below
        // therefore describe one build, the last.
        ShapeRegions engine;
        engine.collectSubpaths(circles.list);
        engine.findCrossings();
        engine.buildRegions();
        crossings = engine.crossings.size();
        regions = engine.regions.size();
        benchmark::DoNotOptimize(regions);
    }
    state.counters["crossings"] = double(crossings);
    state.counters["regions"] = double(regions);
}

void BM_RegionsOfCubicCircles(benchmark::State &state)
{
    buildRegions(state, false);
}
BENCHMARK(BM_RegionsOfCubicCircles)->Unit(benchmark::kMillisecond);

void BM_RegionsOfFlattenedCircles(benchmark::State &state)
{
    buildRegions(state, true);
}
BENCHMARK(BM_RegionsOfFlattenedCircles)->Unit(benchmark::kMillisecond);

// Noding and polygonizing are timed together: that is the work our crossings and traces do.
constexpr const char *kShapelyPolygonize = R"PY(
import sys, time
from shapely.geometry import LineString
from shapely.ops import unary_union, polygonize
rings = []
with open(sys.argv[1]) as f:
    for line in f:
        pts = list(map(float, line.split()))
        xy = list(zip(pts[0::2], pts[1::2]))
        rings.append(LineString(xy + [xy[0]]))
start = time.perf_counter()
faces = list(polygonize(unary_union(rings)))
print(time.perf_counter() - start, len(faces))
)PY";

void BM_ShapelyPolygonizeFlattenedCircles(benchmark::State &state)
{
    Circles circles(true);
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    for (const auto &s : circles.shapes) {
        std::string line;
        for (int i = 0; i < s->primCount(); ++i) {
            // Only start points are written, since the script repeats the first point to close the
            // ring. This relies on the primitives following one another around the outline.
            const Point2 p = s->vertexPos(s->prims.at(i).p0);
            line += std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ';
        }
        line += '\n';
        data.write(line.data(), qint64(line.size()));
    }
    // The peer opens the file by name from another process, so buffered bytes must reach it first.
    data.flush();
    timePythonPeer(state, kShapelyPolygonize, data.fileName(), "faces");
}
BENCHMARK(BM_ShapelyPolygonizeFlattenedCircles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
