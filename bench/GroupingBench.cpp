// The grouping and clean-up commands on the main window, offscreen, beside the engine each one
// drives: AutoGroup over 100,000 shapes (10,000 outer squares with 9 inner ones each) through
// its action against PathTree::build alone on the same outlines, and Delete Duplicate Shapes on
// 100,000 shapes (half of them copies), answered Yes, against findDuplicates alone. Each window
// benchmark reports its overhead as a ratio to the engine timed on the same shapes in the same
// iteration. A scratch settings folder keeps the user's own preferences out of it.
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/pathengine/PathTree.h"
#include "document/shapeops/LeafShapeList.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include "support/WindowBench.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kShapes = 100000;
constexpr int kOuter = 10000;
constexpr int kInnerPerOuter = 9;
constexpr int kOuterPerRow = 100;
// An outer square of 30 mm holds a 3 x 3 grid of 6 mm squares.
constexpr float kOuterSize = 30.0f;
constexpr float kOuterPitch = 35.0f;
constexpr float kInnerSize = 6.0f;
constexpr float kInnerPitch = 9.0f;
constexpr float kInnerMargin = 3.0f;
constexpr int kDuplicatesPerRow = 300;
constexpr float kDuplicatePitch = 12.0f;

// The boxes are installed before the window is made and taken away after it goes.
struct ScriptedBoxes
{
    ScriptedBoxes() { MessageBoxes::install(&boxes); }
    ~ScriptedBoxes() { MessageBoxes::install(nullptr); }
    testsupport::ScriptedMessageBoxes boxes;
};

struct Scene : ScriptedBoxes, BenchWindow
{
    void add(Shape *s) { appGlobals.document->addShape(s, true); }

    // Nothing selected: the commands take the whole drawing.
    void fillNests()
    {
        clear();
        for (int o = 0; o < kOuter; ++o) {
            const float x = float(o % kOuterPerRow) * kOuterPitch;
            const float y = float(o / kOuterPerRow) * kOuterPitch;
            add(benchSquare(x, y, kOuterSize));
            for (int i = 0; i < kInnerPerOuter; ++i)
                add(benchSquare(x + kInnerMargin + float(i % 3) * kInnerPitch, y + kInnerMargin + float(i / 3) * kInnerPitch,
                           kInnerSize));
        }
        window->setSelection({});
        appGlobals.undoStack.clear();
    }
    void fillDuplicates()
    {
        clear();
        for (int i = 0; i < kShapes; ++i) {
            const int cell = i / 2; // each square twice
            add(benchSquare(float(cell % kDuplicatesPerRow) * kDuplicatePitch, float(cell / kDuplicatesPerRow) * kDuplicatePitch,
                       10.0f));
        }
        window->setSelection({});
        appGlobals.undoStack.clear();
    }
    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        out.reserve(kShapes);
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
};

// Made on first use and never destroyed: the window must not outlive the application, which
// main destroys before static objects go.
Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

// PathTree::build as AutoGroup calls it, on the outlines of the drawing.
double treeAlone()
{
    QList<Shape *> outlines;
    for (Shape *s : Scene::topLevel())
        outlines.append(s->outlinePath());
    PathTree tree;
    tree.markShapes = true;
    tree.includeOpen = true;
    QElapsedTimer t;
    t.start();
    tree.build(outlines, false, false, true, nullptr, 0, 1000);
    return double(t.nsecsElapsed()) * 1e-9;
}

void BM_AutoGroupThroughTheWindow(benchmark::State &state)
{
    Scene &s = scene();
    double windowSeconds = 0.0;
    double engineSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.fillNests();
        engineSeconds += treeAlone();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.run(s.window->ui->actionAuto_Group);
        windowSeconds += double(t.nsecsElapsed()) * 1e-9;
        state.PauseTiming();
        if (Scene::topLevel().size() != kOuter) {
            state.SkipWithError("AutoGroup did not make one group per outer square");
            break;
        }
        s.clear();
        state.ResumeTiming();
    }
    if (engineSeconds > 0.0)
        state.counters["overhead_ratio"] = windowSeconds / engineSeconds;
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_AutoGroupThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PathTreeBuildAlone(benchmark::State &state)
{
    Scene &s = scene();
    s.fillNests();
    for (auto _ : state)
        state.SetIterationTime(treeAlone());
    s.clear();
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_PathTreeBuildAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

double duplicatesAlone()
{
    LeafShapeList leaves;
    leaves.addShapes(Scene::topLevel());
    QElapsedTimer t;
    t.start();
    const QList<Shape *> found = leaves.findDuplicates(nullptr);
    const double seconds = double(t.nsecsElapsed()) * 1e-9;
    benchmark::DoNotOptimize(found.size());
    return seconds;
}

void BM_DeleteDuplicatesThroughTheWindow(benchmark::State &state)
{
    Scene &s = scene();
    double windowSeconds = 0.0;
    double engineSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.fillDuplicates();
        engineSeconds += duplicatesAlone();
        s.boxes.yesNoAnswers = {true};
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.run(s.window->ui->actionDelete_Duplicate_Shapes);
        windowSeconds += double(t.nsecsElapsed()) * 1e-9;
        state.PauseTiming();
        if (Scene::topLevel().size() != kShapes / 2) {
            state.SkipWithError("Delete Duplicate Shapes did not delete every copy");
            break;
        }
        s.clear();
        state.ResumeTiming();
    }
    if (engineSeconds > 0.0)
        state.counters["overhead_ratio"] = windowSeconds / engineSeconds;
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_DeleteDuplicatesThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindDuplicatesAlone(benchmark::State &state)
{
    Scene &s = scene();
    s.fillDuplicates();
    for (auto _ : state)
        state.SetIterationTime(duplicatesAlone());
    s.clear();
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_FindDuplicatesAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
