// The combining commands on the main window, offscreen, beside the engine each one drives:
// Weld of 10,000 overlapping squares through its action against OffsetEngine::compute alone,
// and Auto-Join of 10,000 segments (100 chains of 100) through its action against
// JoinShapes::run alone. Each window benchmark reports its overhead as a ratio to the engine
// timed on the same shapes in the same iteration. A scratch settings folder keeps the user's
// own preferences out of it.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include "support/WindowBench.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 10000;
constexpr int kPerRow = 100;
// Squares of 10 mm at a pitch of 8 mm: every square overlaps its neighbours.
constexpr float kSquare = 10.0f;
constexpr float kSquarePitch = 8.0f;
constexpr float kSegment = 5.0f;
constexpr float kChainPitch = 10.0f;

PathShape *square(int i)
{
    return benchSquare(float(i % kPerRow) * kSquarePitch, float(i / kPerRow) * kSquarePitch, kSquare);
}

// Segment i of chain i / kPerRow, a zig-zag whose segments meet end to end.
PathShape *segment(int i)
{
    const int along = i % kPerRow;
    const float x = float(along) * kSegment;
    const float y = float(i / kPerRow) * kChainPitch;
    auto *p = new PathShape;
    p->verts.append(PathVertex::at({x, y + ((along % 2) ? 2.0f : 0.0f)}));
    p->verts.append(PathVertex::at({x + kSegment, y + ((along % 2) ? 0.0f : 2.0f)}));
    p->prims.append({PathPrimitive::Line, 0, 1});
    p->cutSetting = cutSettingAt(0, false);
    return p;
}

struct Scene : BenchWindow
{
    // The document holds the shapes `make` builds, all selected.
    QList<Shape *> fill(PathShape *(*make)(int))
    {
        clear();
        QList<Shape *> list;
        list.reserve(kShapes);
        for (int i = 0; i < kShapes; ++i) {
            PathShape *p = make(i);
            appGlobals.document->addShape(p, true);
            list.append(p);
        }
        window->setSelection(list);
        appGlobals.undoStack.clear();
        return list;
    }
};

// Made on first use and never destroyed: the window must not outlive the application, which
// main destroys before static objects go.
Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

double weldAlone(const QList<Shape *> &shapes)
{
    OffsetEngine engine;
    engine.distance = 0.0f;
    engine.cornerStyle = OffsetEngine::MiterCorners;
    engine.shapes = shapes;
    QElapsedTimer t;
    t.start();
    engine.compute(false, 1);
    const double seconds = double(t.nsecsElapsed()) * 1e-9;
    delete engine.result;
    engine.result = nullptr;
    return seconds;
}

void BM_WeldThroughTheWindow(benchmark::State &state)
{
    Scene &s = scene();
    double windowSeconds = 0.0;
    double engineSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Shape *> shapes = s.fill(&square);
        engineSeconds += weldAlone(shapes);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.run(s.window->ui->actionWeld_Shapes);
        windowSeconds += double(t.nsecsElapsed()) * 1e-9;
        state.PauseTiming();
        if (appGlobals.undoStack.undoNames() != QStringList{QStringLiteral("Weld shapes")}) {
            state.SkipWithError("Weld recorded no step");
            break;
        }
        s.clear();
        state.ResumeTiming();
    }
    if (engineSeconds > 0.0)
        state.counters["overhead_ratio"] = windowSeconds / engineSeconds;
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_WeldThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WeldEngineAlone(benchmark::State &state)
{
    Scene &s = scene();
    const QList<Shape *> shapes = s.fill(&square);
    for (auto _ : state) {
        OffsetEngine engine;
        engine.distance = 0.0f;
        engine.cornerStyle = OffsetEngine::MiterCorners;
        engine.shapes = shapes;
        engine.compute(false, 1);
        delete engine.result;
        engine.result = nullptr;
    }
    s.clear();
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_WeldEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// JoinShapes alone on segments of its own, outside the document: without an undo step it
// deletes the inputs it consumed and hands the joined paths over.
double joinAlone()
{
    QList<Shape *> segments;
    segments.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i)
        segments.append(segment(i));
    JoinShapes join;
    join.showProgress = false;
    join.recordUndo = false;
    join.tolerance = 0.05f;
    join.setShapes(segments);
    QElapsedTimer t;
    t.start();
    join.run();
    const double seconds = double(t.nsecsElapsed()) * 1e-9;
    for (Shape *s : std::as_const(join.joinedShapes))
        delete s;
    return seconds;
}

void BM_AutoJoinThroughTheWindow(benchmark::State &state)
{
    Scene &s = scene();
    double windowSeconds = 0.0;
    double engineSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        engineSeconds += joinAlone();
        s.fill(&segment);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.run(s.window->ui->actionAuto_Join_selected_shapes);
        windowSeconds += double(t.nsecsElapsed()) * 1e-9;
        state.PauseTiming();
        if (appGlobals.document->shapeCount() != kShapes / kPerRow) {
            state.SkipWithError("Auto-Join did not join each chain into one path");
            break;
        }
        s.clear();
        state.ResumeTiming();
    }
    if (engineSeconds > 0.0)
        state.counters["overhead_ratio"] = windowSeconds / engineSeconds;
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_AutoJoinThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JoinShapesAlone(benchmark::State &state)
{
    // Timed by hand: making and freeing the segments is not the join's work.
    for (auto _ : state)
        state.SetIterationTime(joinAlone());
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_JoinShapesAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
