// The tools' queries under the cursor on a 100k-shape document (paths, ellipses and text
// outlines), with the document's spatial index and with the walk over the whole list: a click
// pick, a 2-pixel snap and a rubber band over 1 % of the workspace. Each reports the median
// and the 99th percentile of one query in microseconds.

#include "support/BenchScenes.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kShapes = 100000;
constexpr float kWorkspace = 1000.0f; // mm, square
// A view showing the whole workspace on about a thousand pixels.
constexpr float kPixelMm = 1.0f;
constexpr float kSnapPx = 2.0f;
// 1 % of the workspace's area.
constexpr float kBandSide = kWorkspace * 0.1f;
constexpr int kQueryPoints = 4096;

// Owns the document and the preferences that the global pointers refer to while the queries run,
// so it has to outlive them all.
struct Scene
{
    Scene()
    {
        prefs.setGridSnap(1.0f);
        prefs.setGridSnapEnabled(true);
        prefs.setObjSnapDistance(kSnapPx);
        prefs.setObjSnapEnabled(true);
        // The seed is fixed, so repeated runs of a build query an identical scene.
        std::mt19937 rng(104);
        std::uniform_real_distribution<float> where(0.0f, kWorkspace);
        std::uniform_real_distribution<float> size(2.0f, 10.0f);
        const KFFont font = pinnedFont();
        for (int i = 0; i < kShapes; ++i) {
            const Point2 at(where(rng), where(rng));
            const float s = size(rng);
            Shape *shape = nullptr;
            // The remainder sets the mix: 0 to 8 are paths (45,000 shapes), 9 to 16 ellipses
            // (40,000) and 17 to 19 texts (15,000).
            const int kind = i % 20;
            if (kind < 9) {
                auto path = std::make_unique<PathShape>();
                PathVertex a = PathVertex::at(at);
                PathVertex b = PathVertex::at(at + Point2(s, s * 0.5f));
                PathVertex c = PathVertex::at(at + Point2(0.0f, s));
                // Kinds 1, 3, 5 and 7 bend the edge from a to b. The control points set here must
                // go with the Cubic primitive chosen by the same parity below.
                if (kind % 2) {
                    a.setC0(at + Point2(s * 0.3f, -s * 0.4f));
                    b.setC1(at + Point2(s * 1.2f, 0.0f));
                }
                path->verts.append(a);
                path->verts.append(b);
                path->verts.append(c);
                // The two numbers index verts. The edges 0-1, 1-2 and 2-0 close the triangle, so
                // the vertices have to be appended in the order a, b, c.
                path->prims.append(PathPrimitive{kind % 2 ? PathPrimitive::Cubic : PathPrimitive::Line, 0, 1});
                path->prims.append(PathPrimitive{PathPrimitive::Line, 1, 2});
                path->prims.append(PathPrimitive{PathPrimitive::Line, 2, 0});
                shape = path.release();
            } else if (kind < 17) {
                auto e = std::make_unique<EllipseShape>();
                e->halfWidth = s * 0.5f;
                e->halfHeight = s * 0.3f;
                e->setTransform(Matrix2x3::fromTranslation(at));
                shape = e.release();
            } else {
                auto text = std::make_unique<TextShape>();
                text->font = font;
                text->height = s * 0.5f;
                // Only 15 different strings arise, from Kf17 to Kf99, because i % 20 is 17, 18 or
                // 19 in this branch.
                text->setText(QStringLiteral("Kf%1").arg(i % 100));
                text->setTransform(Matrix2x3::fromTranslation(at));
                // Asking for the outline here keeps the work of this call out of the timed
                // queries.
                text->outlinePath();
                shape = text.release();
            }
            document.addShape(shape, false);
        }
        for (int i = 0; i < kQueryPoints; ++i) {
            points.push_back({where(rng), where(rng)});
            // Odd entries run 100 mm to the left, even ones 100 mm to the right, and all of them
            // 100 mm up in y. A band may leave the workspace: a start at x = 950 ends at 1050, so
            // bands near an edge can cover fewer shapes.
            bandEnds.push_back(points.back() + Point2(i % 2 ? -kBandSide : kBandSide, kBandSide));
        }
        // pickShapes and snapPoint are given no document or preferences, so the globals must be
        // set before the first query.
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        // The two view values are reciprocals and must change together. At 1 mm per pixel the snap
        // distance of 2 pixels is 2 mm.
        viewPixelSize = kPixelMm;
        viewPixelsPerMm = 1.0f / kPixelMm;
        // The index is built on the first query, as in a session.
        QList<Shape *> warm;
        pickShapes(warm, 0.0f, points.front(), points.front(), points.front());
    }

    AppPrefs prefs;
    LaserDocument document;
    std::vector<Point2> points;
    std::vector<Point2> bandEnds;
};

// Built on the first call and then shared by all the benchmarks here, so the 100,000 shapes are
// made once. A query must leave the document as it found it, or later results would depend on the
// order of the runs.
Scene &scene()
{
    static Scene s;
    return s;
}

// Query takes the scene and a point index and returns how many shapes it found. Each call is timed
// on its own because percentiles need the single samples; the library's own time column also holds
// the clock reads and the push_back.
template <typename Query>
void timeQueries(benchmark::State &state, Query &&query)
{
    Scene &s = scene();
    // Argument 1 selects the index and 0 the walk over the list. Fetching the scene above, before
    // the loop, keeps its construction out of the timing.
    s.document.spatialIndexEnabled = state.range(0) != 0;
    std::vector<double> micros;
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The index wraps, so query 4096 uses point 0 again. Summing the results also keeps the
        // compiler from dropping the query.
        found += query(s, i % s.points.size());
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++i;
    }
    // The scene is shared, so the flag is put back for whoever uses it next.
    s.document.spatialIndexEnabled = true;
    std::sort(micros.begin(), micros.end());
    // With an even number of samples this is the upper of the two middle ones: index 5 of 10.
    state.counters["median_us"] = micros[micros.size() / 2];
    // With 1000 samples this reads index 990. Up to 100 samples it is simply the slowest one,
    // which matters when the slow variant runs few iterations.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["found_per_query"] = double(found) / double(micros.size());
    state.SetLabel(state.range(0) ? "indexed" : "whole list");
}

void BM_ClickPick(benchmark::State &state)
{
    timeQueries(state, [](Scene &s, size_t i) {
        QList<Shape *> picked;
        // Start and end coincide, which makes the band a click without any extent.
        pickShapes(picked, 0.0f, s.points[i], s.points[i], s.points[i]);
        return size_t(picked.size());
    });
}

void BM_Snap(benchmark::State &state)
{
    timeQueries(state, [](Scene &s, size_t i) {
        // A copy, so the shared query points stay intact whatever the call does with its argument.
        Point2 p = s.points[i];
        SnapResult r;
        r.clear();
        snapPoint(p, nullptr, -1, -1, &r, SnapFlag::NoControlPoints, false);
        // Grid snapping is switched on in the preferences, so a grid hit is not counted.
        // found_per_query is therefore the share of points, 0 to 1, that snapped to something
        // else.
        return size_t(r.kind != SnapNone && r.kind != SnapGrid);
    });
}

// Alternately rightwards (window) and leftwards (crossing).
void BM_RubberBand(benchmark::State &state)
{
    timeQueries(state, [](Scene &s, size_t i) {
        QList<Shape *> picked;
        pickShapes(picked, kBandSide, s.points[i], s.points[i], s.bandEnds[i]);
        return size_t(picked.size());
    });
}

BENCHMARK(BM_ClickPick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snap)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RubberBand)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
