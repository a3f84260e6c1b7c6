// Optimize Shapes on a traced drawing: 1 000 outlines of 1 000 staircase segments each (a
// bitmap trace on a 0.1 mm grid, 1M segments in all), smoothed at 0.5 mm and fitted with arcs
// and lines. The first run smooths and fits; the rerun, as the window makes when only the arc
// slider moves, reuses the smoothed runs and must report no smoothing time; the floor is the
// same smoothed runs copied, baked and fitted with smoothing off.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/CutLayerLists.h"
#include "document/shapeops/OptimizeShapes.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kOutlines = 1000;
constexpr int kSegments = 1000;
constexpr int kColumns = 40;
constexpr float kPitch = 30.0f;  // mm between outline centres
constexpr float kGrid = 0.1f;    // the trace's pixel size
constexpr float kSmooth = 0.5f;  // mm
constexpr float kArcTolerance = 0.02f;
constexpr float kLineTolerance = 0.02f;

// A wobbly blob whose outline steps along the pixel grid: kSegments horizontal and vertical
// segments, closed by index.
PathShape *tracedOutline(Point2 centre, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> phase(0.0f, 6.2831855f);
    const float p1 = phase(rng);
    const float p2 = phase(rng);
    QList<Point2> steps;
    const int corners = kSegments / 2;
    for (int i = 0; i < corners; ++i) {
        const float a = 6.2831855f * float(i) / float(corners);
        const float r = 10.0f + 1.5f * std::sin(3.0f * a + p1) + 0.7f * std::sin(5.0f * a + p2);
        steps.append(Point2(std::round(r * std::cos(a) / kGrid) * kGrid, std::round(r * std::sin(a) / kGrid) * kGrid));
    }
    auto *p = new PathShape;
    for (int i = 0; i < corners; ++i) {
        const Point2 a = steps.at(i);
        const Point2 b = steps.at((i + 1) % corners);
        // Across, then up: two segments per step.
        p->verts.append(PathVertex::at(centre + a));
        p->verts.append(PathVertex::at(centre + Point2(b.x, a.y)));
    }
    const int n = p->verts.size();
    for (int i = 0; i < n; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
    p->cutSetting = cutSettingAt(1, false);
    p->markChanged();
    return p;
}

struct Drawing
{
    Drawing()
    {
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        std::mt19937 rng(116);
        for (int i = 0; i < kOutlines; ++i) {
            Shape *s = tracedOutline(Point2(float(i % kColumns) * kPitch, float(i / kColumns) * kPitch), rng);
            doc.addShape(s, true);
            shapes.append(s);
        }
    }
    ~Drawing()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    LaserDocument doc;
    QList<Shape *> shapes;
};

// Undoes the run just timed, so that every run starts from the drawing.
void undoRun(benchmark::State &state)
{
    state.PauseTiming();
    appGlobals.undoStack.undo();
    appGlobals.undoStack.clear();
    state.ResumeTiming();
}

void reportPhases(benchmark::State &state, const OptimizeShapes &op)
{
    state.counters["smooth_us"] = double(op.lastTimes.smooth);
    state.counters["fit_us"] = double(op.lastTimes.copy + op.lastTimes.bake + op.lastTimes.arc + op.lastTimes.line);
    state.counters["segments"] = double(kOutlines) * kSegments;
}

void BM_OptimizeFirstRun(benchmark::State &state)
{
    Drawing drawing;
    for (auto _ : state) {
        OptimizeShapes op(drawing.shapes);
        op.run(kSmooth, kArcTolerance, kLineTolerance);
        reportPhases(state, op);
        undoRun(state);
    }
}
BENCHMARK(BM_OptimizeFirstRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OptimizeRerunNewArcTolerance(benchmark::State &state)
{
    Drawing drawing;
    OptimizeShapes op(drawing.shapes);
    op.run(kSmooth, kArcTolerance, kLineTolerance);
    appGlobals.undoStack.undo();
    appGlobals.undoStack.clear();
    int flip = 0;
    for (auto _ : state) {
        op.run(kSmooth, kArcTolerance * float(2 + (flip++ & 1)), kLineTolerance);
        reportPhases(state, op);
        undoRun(state);
    }
}
BENCHMARK(BM_OptimizeRerunNewArcTolerance)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the smoothed runs as sources of their own, fitted without smoothing.
void BM_OptimizeFloorFitOnly(benchmark::State &state)
{
    Drawing drawing;
    OptimizeShapes smoothing(drawing.shapes);
    smoothing.run(kSmooth, -1.0f, -1.0f);
    appGlobals.undoStack.undo();
    appGlobals.undoStack.clear();
    for (auto _ : state) {
        OptimizeShapes op(smoothing.smoothed);
        state.PauseTiming();
        // The runs stand in the document like the sources they were made from.
        for (Shape *s : std::as_const(smoothing.smoothed))
            drawing.doc.addShape(s, false);
        state.ResumeTiming();
        op.run(0.0f, kArcTolerance, kLineTolerance);
        reportPhases(state, op);
        state.PauseTiming();
        appGlobals.undoStack.undo();
        appGlobals.undoStack.clear();
        for (Shape *s : std::as_const(smoothing.smoothed))
            drawing.doc.removeShape(s, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptimizeFloorFitOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
