// The overlap removal the cut planner runs on every job: a 200 × 200 sheet of touching unit
// squares (40,000 paths in one list, 79,600 shared sides), and the 20,000 small circles of the
// flattening benchmark, where nothing overlaps, so its time is that of the grid queries alone.
// The join after a DXF import: shuffled segments of many polylines, beside Shapely's linemerge
// (GEOS) on the same segments. Duplicate detection on an exploded array with a few copies and
// on one column of equal x, beside an STRtree query with equals_exact. The trim's build under
// the pointer in a drawing of 10,000 lines (the scissors run it on every mouse move; its floor
// is the document's rectangle query alone), and a trim with joining of a 1,000-segment path.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapeops/LeafShapeList.h"
#include "document/shapeops/TrimTarget.h"
#include "document/shapes/ShapeSelection.h"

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

// A 100 × 100 exploded array of pentagons with one in a hundred copied on top of another, and
// a column of 10,000 rectangles of equal x, where sorting by x prunes nothing.
constexpr int kArraySide = 100;
constexpr float kArrayPitch = 8.0f; // mm
constexpr int kCopyEvery = 100;
constexpr int kColumnShapes = 10000;

std::vector<std::unique_ptr<PathShape>> duplicateScene(int scene)
{
    std::vector<std::unique_ptr<PathShape>> out;
    const auto polygon = [](Point2 c, int sides, float w, float h) {
        auto p = std::make_unique<PathShape>();
        for (int i = 0; i < sides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
            p->verts.append(PathVertex::at({c.x + w * std::cos(a), c.y + h * std::sin(a)}));
        }
        for (int i = 0; i < sides; ++i)
            p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % sides});
        return p;
    };
    if (scene == 0) {
        for (int i = 0; i < kArraySide * kArraySide; ++i) {
            const Point2 c(static_cast<float>(i % kArraySide) * kArrayPitch,
                           static_cast<float>(i / kArraySide) * kArrayPitch);
            out.push_back(polygon(c, 5, 3.0f, 3.0f));
            if (i % kCopyEvery == 0)
                out.push_back(polygon(c, 5, 3.0f, 3.0f));
        }
    } else {
        // Rectangles of one x and growing height: every pair shares x, only y tells them apart.
        for (int i = 0; i < kColumnShapes; ++i)
            out.push_back(polygon({0.0f, static_cast<float>(i) * 3.0f}, 4, 1.0f, 1.0f));
    }
    for (auto &p : out)
        p->bounds();
    return out;
}

void BM_DetectDuplicates(benchmark::State &state)
{
    const std::vector<std::unique_ptr<PathShape>> shapes = duplicateScene(static_cast<int>(state.range(0)));
    LeafShapeList list;
    for (const auto &p : shapes)
        list.shapes.append(p.get());
    QList<Shape *> kept;
    for (auto _ : state) {
        kept.clear();
        list.detectDuplicates(LeafShapeList::kDuplicateTolerance, &kept);
        benchmark::ClobberMemory();
    }
    state.counters["duplicates"] = static_cast<double>(list.duplicates.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shapes.size()));
    state.SetLabel(state.range(0) == 0 ? "100 x 100 array, 1 % copies" : "10,000 shapes of equal x");
}
BENCHMARK(BM_DetectDuplicates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: an STRtree over the same outlines, each queried for its neighbours and compared
// with equals_exact at the same tolerance; only the tree and the comparisons are timed.
constexpr const char *kShapelyDuplicates = R"PY(
import sys, time
from shapely.geometry import LineString
from shapely.strtree import STRtree
rings = []
with open(sys.argv[1]) as f:
    for line in f:
        v = list(map(float, line.split()))
        pts = list(zip(v[0::2], v[1::2]))
        rings.append(LineString(pts + pts[:1]))
start = time.perf_counter()
tree = STRtree(rings)
index = {id(g): i for i, g in enumerate(rings)}
found = 0
for i, g in enumerate(rings):
    for c in tree.query(g.buffer(0.025).envelope):
        j = index[id(c)]
        if j > i and g.equals_exact(c, 0.025):
            found += 1
print(time.perf_counter() - start, found)
)PY";

void BM_ShapelyDuplicates(benchmark::State &state)
{
    const std::vector<std::unique_ptr<PathShape>> shapes = duplicateScene(static_cast<int>(state.range(0)));
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    for (const auto &p : shapes) {
        std::string line;
        for (const PathVertex &v : p->verts.items)
            line += std::to_string(v.vx) + ' ' + std::to_string(v.vy) + ' ';
        line += '\n';
        data.write(line.data(), static_cast<qint64>(line.size()));
    }
    data.flush();
    timePythonPeer(state, kShapelyDuplicates, data.fileName(), "duplicates");
}
BENCHMARK(BM_ShapelyDuplicates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

constexpr int kDrawingLines = 10000;
constexpr int kTrimPathSegments = 1000;

// Random 20 mm lines over a 1 m sheet in a document of their own, and one 60 mm target line
// in the middle that a few of them cross.
struct Drawing
{
    Drawing()
    {
        appGlobals.document = &doc;
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> sheet(0.0f, 1000.0f);
        std::uniform_real_distribution<float> heading(0.0f, 6.283f);
        for (int i = 0; i < kDrawingLines; ++i) {
            const Point2 a(sheet(rng), sheet(rng));
            const float h = heading(rng);
            auto *p = new PathShape;
            p->addLine(a, {a.x + 20.0f * std::cos(h), a.y + 20.0f * std::sin(h)});
            doc.addShape(p, false);
        }
        target = new PathShape;
        target->addLine({470.0f, 500.0f}, {530.0f, 500.0f});
        doc.addShape(target, false);
        for (int x = 480; x <= 520; x += 20) {
            auto *p = new PathShape;
            p->addLine({float(x), 490.0f}, {float(x), 510.0f});
            doc.addShape(p, false);
        }
    }
    ~Drawing()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    LaserDocument doc;
    PathShape *target = nullptr;
};

void BM_TrimBuildUnderPointer(benchmark::State &state)
{
    Drawing drawing;
    TrimTarget trim;
    bool found = false;
    for (auto _ : state) {
        found = trim.build(drawing.target, 0, 0.5f);
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = static_cast<double>(trim.hits.size());
    state.SetLabel(found ? "10,000 lines, segment found" : "10,000 lines, NO SEGMENT");
}
BENCHMARK(BM_TrimBuildUnderPointer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrimFloorShapesInRect(benchmark::State &state)
{
    Drawing drawing;
    Rect2 area = drawing.target->bounds();
    area.inflate(TrimTarget::kDefaultTolerance);
    QList<Shape *> found;
    for (auto _ : state) {
        found.clear();
        drawing.doc.shapesInRect(area, found, false);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["shapes"] = static_cast<double>(found.size());
}
BENCHMARK(BM_TrimFloorShapesInRect)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A zigzag of 1,000 segments crossed by two lines; the trim cuts between them and joins the
// two pieces back to the crossing lines.
void BM_TrimPathWithJoining(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<Drawing>();
        auto *zigzag = new PathShape;
        for (int i = 0; i < kTrimPathSegments; ++i)
            zigzag->addLine({float(i), float(i % 2) + 2000.0f}, {float(i + 1), float((i + 1) % 2) + 2000.0f});
        drawing->doc.addShape(zigzag, false);
        for (float x : {400.25f, 600.25f}) {
            auto *p = new PathShape;
            p->addLine({x, 1990.0f}, {x, 2010.0f});
            drawing->doc.addShape(p, false);
        }
        TrimTarget trim;
        state.ResumeTiming();

        if (trim.build(zigzag, 500, 0.5f))
            trim.update(true);

        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrimPathWithJoining)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
