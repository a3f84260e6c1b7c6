// The boolean union of two groups of glyph outlines (no two glyphs of one group overlap, so
// even-odd equals union within each), at about 10k, 100k and 1M flattened vertices. Beside the
// whole run: its parts alone (flattening at 0.025 mm, and the arc refit of the answer's
// polygons), raw Clipper given all the same integer paths in one call (the floor of a run
// that does not split the input into clusters of meeting bounds), and the peer, Shapely/GEOS
// unary_union of the same polygons.

#include "document/shapeops/ShapeBooleanOp.h"

#include "core/LogHandler.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/PythonPeer.h"

#include <QFont>
#include <QStringList>
#include <QtGlobal>
#include <QPainterPath>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kGlyphPixels = 390;       // about 1,000 flattened vertices a glyph
// mm between glyphs of one group. Packed, the bounds of a glyph of the second group also
// meet those of the first group's glyph in the next row, so each column is one cluster of
// meeting bounds; spaced, each glyph's bounds meet only its partner's.
constexpr float kPackedPitch = 420.0f;
constexpr float kSpacedPitch = 520.0f;
// The second group's offset, in the packed pitch: each of its glyphs overlaps one of the first.
constexpr float kShiftX = kPackedPitch * 0.3f;
constexpr float kShiftY = kPackedPitch * 0.2f;
constexpr float kDescent = 100.0f;     // mm, more than the font's below its baseline
constexpr const char *kLetters = "BgQ8&RSa";

// One group of glyphs, each subpath of a glyph one closed path of lines and cubics.
std::unique_ptr<GroupShape> glyphGroup(int glyphs, Point2 origin, float pitch)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kGlyphPixels);
    auto group = std::make_unique<GroupShape>();
    const int columns = static_cast<int>(std::ceil(std::sqrt(double(glyphs))));
    const qsizetype letterCount = qsizetype(std::strlen(kLetters));
    for (int g = 0; g < glyphs; ++g) {
        QPainterPath qp;
        qp.addText(0, 0, font, QString(QLatin1Char(kLetters[g % letterCount])));
        const Point2 at(origin.x + (g % columns) * pitch, origin.y + (g / columns) * pitch);
        // y up, and lifted by the descent so that every glyph lies within its grid cell.
        auto map = [&](QPointF p) { return Point2(at.x + float(p.x()), at.y + kDescent - float(p.y())); };
        std::unique_ptr<PathShape> path;
        Point2 first, last;
        auto finish = [&] {
            if (path && path->primCount() > 0) {
                if (!(last == first))
                    path->addLine(last, first);
                group->addChild(path.release(), false);
            }
            path.reset();
        };
        for (int i = 0; i < qp.elementCount(); ++i) {
            const QPainterPath::Element e = qp.elementAt(i);
            if (e.isMoveTo()) {
                finish();
                path = std::make_unique<PathShape>();
                first = last = map(e);
            } else if (e.isLineTo()) {
                path->addLine(last, map(e));
                last = map(e);
            } else if (e.isCurveTo()) {
                const Point2 c1 = map(e), c2 = map(qp.elementAt(i + 1)), end = map(qp.elementAt(i + 2));
                path->addCurve(last, c1, c2, end);
                last = end;
                i += 2;
            }
        }
        finish();
    }
    group->markChanged();
    return group;
}

struct Scene
{
    explicit Scene(const benchmark::State &state)
        : pitch(state.range(1) ? kSpacedPitch : kPackedPitch)
        , a(glyphGroup(int(state.range(0)), {0, 0}, pitch))
        , b(glyphGroup(int(state.range(0)), {kShiftX, kShiftY}, pitch))
    {
        a->appendSubpaths(flatA, ShapeBooleanOp::kFlattenTolerance);
        b->appendSubpaths(flatB, ShapeBooleanOp::kFlattenTolerance);
        for (Shape *s : std::as_const(flatA))
            vertices += static_cast<PathShape *>(s)->vertCount();
        for (Shape *s : std::as_const(flatB))
            vertices += static_cast<PathShape *>(s)->vertCount();
        toInts(flatA, intA);
        toInts(flatB, intB);
    }
    ~Scene()
    {
        qDeleteAll(flatA);
        qDeleteAll(flatB);
    }

    static void toInts(const QList<Shape *> &flat, ClipperLib::Paths &out)
    {
        for (Shape *s : flat) {
            ClipperLib::Path ring;
            for (const PathVertex &v : static_cast<PathShape *>(s)->verts.items)
                ring.emplace_back(ClipperLib::cInt(std::llround(v.vx * ShapeBooleanOp::kScale)),
                                  ClipperLib::cInt(std::llround(v.vy * ShapeBooleanOp::kScale)));
            out.push_back(std::move(ring));
        }
    }

    float pitch;
    std::unique_ptr<GroupShape> a, b;
    QList<Shape *> flatA, flatB;
    ClipperLib::Paths intA, intB;
    int64_t vertices = 0;
};

// Glyphs per group for each size; the second argument 1 spaces the grid.
const int kSizes[] = {5, 50, 500};

void sized(benchmark::internal::Benchmark *b)
{
    for (int spaced : {0, 1})
        for (int g : kSizes)
            b->Args({g, spaced});
    b->Unit(benchmark::kMillisecond);
}

void report(benchmark::State &state, const Scene &scene)
{
    state.counters["vertices"] = double(scene.vertices);
    state.SetItemsProcessed(state.iterations() * scene.vertices);
}

void BM_BooleanUnion(benchmark::State &state)
{
    buildDefaultCutLayers();
    Scene scene(state);
    for (auto _ : state) {
        ShapeBooleanOp op;
        op.shapeA = scene.a.get();
        op.shapeB = scene.b.get();
        op.run(ShapeBooleanOp::Union);
        benchmark::DoNotOptimize(op.result);
        delete op.result;
    }
    report(state, scene);
}
BENCHMARK(BM_BooleanUnion)->Apply(sized);

// The same run with its own timing line read back: the shares of the load (flattening and
// hand-over), the clip, the arc refit and the building of the answer's paths.
QString lastTimingLine;

void keepTimingLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text.startsWith(QStringLiteral("ShapeBooleanOp: load")))
        lastTimingLine = text;
}

void BM_BooleanUnionShares(benchmark::State &state)
{
    buildDefaultCutLayers();
    Scene scene(state);
    const bool was = fileLoggingOn.exchange(true);
    const QtMessageHandler previous = qInstallMessageHandler(keepTimingLine);
    double sums[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        ShapeBooleanOp op;
        op.shapeA = scene.a.get();
        op.shapeB = scene.b.get();
        op.run(ShapeBooleanOp::Union);
        delete op.result;
        // "ShapeBooleanOp: load L clip C arcs A build B ms"
        const QStringList f = lastTimingLine.split(QLatin1Char(' '));
        if (f.size() >= 9)
            for (int i = 0; i < 4; ++i)
                sums[i] += f[2 + 2 * i].toDouble();
    }
    qInstallMessageHandler(previous);
    fileLoggingOn.store(was);
    const double total = sums[0] + sums[1] + sums[2] + sums[3];
    if (total > 0) {
        state.counters["load_share"] = sums[0] / total;
        state.counters["clip_share"] = sums[1] / total;
        state.counters["arcs_share"] = sums[2] / total;
        state.counters["build_share"] = sums[3] / total;
    }
    report(state, scene);
}
BENCHMARK(BM_BooleanUnionShares)->Apply(sized);

// The flattening share: both operands through appendSubpaths, as the load does it.
void BM_BooleanFlatten(benchmark::State &state)
{
    Scene scene(state);
    for (auto _ : state) {
        QList<Shape *> flat;
        scene.a->appendSubpaths(flat, ShapeBooleanOp::kFlattenTolerance);
        scene.b->appendSubpaths(flat, ShapeBooleanOp::kFlattenTolerance);
        benchmark::DoNotOptimize(flat.data());
        qDeleteAll(flat);
    }
    report(state, scene);
}
BENCHMARK(BM_BooleanFlatten)->Apply(sized);

// Raw Clipper on the same integer paths, all in one engine.
void BM_RawClipperUnion(benchmark::State &state)
{
    Scene scene(state);
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(scene.intA, ClipperLib::ptSubject, true);
        clipper.AddPaths(scene.intB, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(solution.data());
    }
    report(state, scene);
}
BENCHMARK(BM_RawClipperUnion)->Apply(sized);

// The arc refit share: the answer's polygons as straight-line paths, refitted.
void BM_BooleanArcRefit(benchmark::State &state)
{
    Scene scene(state);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(scene.intA, ClipperLib::ptSubject, true);
    clipper.AddPaths(scene.intB, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<std::unique_ptr<PathShape>> lines;
    for (const ClipperLib::Path &ring : solution) {
        auto p = std::make_unique<PathShape>();
        for (const ClipperLib::IntPoint &ip : ring)
            p->verts.append(PathVertex::at(Point2(float(double(ip.X) / ShapeBooleanOp::kScale),
                                                  float(double(ip.Y) / ShapeBooleanOp::kScale))));
        const int n = p->vertCount();
        for (int i = 0; i < n; ++i)
            p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
        lines.push_back(std::move(p));
    }
    const float tolerance = DocumentPrefs::outputTolerance() * 0.25f;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<PathShape>> copies;
        for (const auto &p : lines)
            copies.emplace_back(static_cast<PathShape *>(p->clone(nullptr)));
        state.ResumeTiming();
        for (auto &p : copies)
            p->fitArcs(tolerance);
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    report(state, scene);
}
BENCHMARK(BM_BooleanArcRefit)->Apply(sized);

// The peer: each glyph becomes one polygon with its holes (not timed), then unary_union of
// all of them is timed.
constexpr const char *kShapelyUnion = R"PY(
import sys, time
from shapely.geometry import Polygon
from shapely.ops import unary_union
glyphs = {}
with open(sys.argv[1]) as f:
    for line in f:
        v = line.split()
        pts = list(map(float, v[1:]))
        glyphs.setdefault(v[0], []).append(Polygon(list(zip(pts[0::2], pts[1::2]))))
polys = []
for rings in glyphs.values():
    g = Polygon()
    for r in rings:
        g = g.symmetric_difference(r)
    polys.append(g)
start = time.perf_counter()
u = unary_union(polys)
n = len(u.geoms) if hasattr(u, "geoms") else 1
print(time.perf_counter() - start, n)
)PY";

void BM_ShapelyUnaryUnion(benchmark::State &state)
{
    Scene scene(state);
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    // Rings keep the glyph they came from: every glyph lies within its own grid cell.
    auto write = [&](const QList<Shape *> &flat, char groupTag) {
        const Point2 shift = groupTag == 'b' ? Point2(kShiftX, kShiftY) : Point2(0, 0);
        for (Shape *s : flat) {
            auto *p = static_cast<PathShape *>(s);
            const Point2 c = p->bounds().center() - shift;
            std::string line;
            line += groupTag;
            line += std::to_string(int(std::floor(c.x / scene.pitch)));
            line += '_';
            line += std::to_string(int(std::floor(c.y / scene.pitch)));
            for (const PathVertex &v : p->verts.items)
                line += ' ' + std::to_string(v.vx) + ' ' + std::to_string(v.vy);
            line += '\n';
            data.write(line.data(), qint64(line.size()));
        }
    };
    write(scene.flatA, 'a');
    write(scene.flatB, 'b');
    data.flush();
    if (!timePythonPeer(state, kShapelyUnion, data.fileName(), "polygons"))
        return;
    report(state, scene);
}
BENCHMARK(BM_ShapelyUnaryUnion)->Apply(sized)->UseManualTime()->Iterations(1);

} // namespace
