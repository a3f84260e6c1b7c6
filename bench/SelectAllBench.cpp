// Ctrl+A on the main window over 100k shapes, from the key press to the commands and the
// numeric fields refreshed, beside computeSelectionSummary alone over the same selection (the
// floor every refresh pays). The window's overhead is reported as a ratio to that floor. A
// scratch settings folder keeps the user's own preferences out of it.
#include "core/AppGlobals.h"
#include "core/SelectionSummary.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapeops/SelectionSummaryQueries.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/MainWindow.h"

#include "support/WindowBench.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kShapes = 100000;
constexpr float kPitch = 12.0f;
constexpr int kPerRow = 300;

// Points the settings and configuration folders at a scratch folder for the whole run.
// The window shown, with 100k small closed paths in its document.
struct Scene : BenchWindow
{
    Scene()
    {
        for (int i = 0; i < kShapes; ++i)
            appGlobals.document->addShape(benchSquare(float(i % kPerRow) * kPitch, float(i / kPerRow) * kPitch, 10),
                                          true);
        window->activateWindow();
        window->ewEdit->setFocus();
        QCoreApplication::processEvents();
    }
    void clearSelection()
    {
        window->setSelection({});
        appGlobals.undoStack.clear();
    }
};

// Made on first use and never destroyed: the window must not outlive the application, which
// main destroys before static objects go.
Scene &scene()
{
    static Scene *s = new Scene;
    return *s;
}

void BM_CtrlAOnTheWindow(benchmark::State &state)
{
    Scene &s = scene();
    double floorSeconds = 0.0;
    double windowSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clearSelection();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(s.window->ewEdit, Qt::Key_A, Qt::ControlModifier);
        windowSeconds += double(t.nsecsElapsed()) * 1e-9;

        state.PauseTiming();
        if (s.window->currentSelection().size() != kShapes) {
            state.SkipWithError("Ctrl+A did not select every shape");
            break;
        }
        // The floor, timed over the very selection the key press made.
        SelectionSummary summary;
        t.restart();
        computeSelectionSummary(s.window->currentSelection(), summary);
        floorSeconds += double(t.nsecsElapsed()) * 1e-9;
        benchmark::DoNotOptimize(summary);
        state.ResumeTiming();
    }
    if (floorSeconds > 0.0)
        state.counters["overhead_ratio"] = windowSeconds / floorSeconds;
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_CtrlAOnTheWindow)->Unit(benchmark::kMillisecond);

void BM_ComputeSelectionSummaryAlone(benchmark::State &state)
{
    Scene &s = scene();
    s.clearSelection();
    QTest::keyClick(s.window->ewEdit, Qt::Key_A, Qt::ControlModifier);
    const ShapeSelection &selection = s.window->currentSelection();
    if (selection.size() != kShapes) {
        state.SkipWithError("Ctrl+A did not select every shape");
        return;
    }
    SelectionSummary summary;
    for (auto _ : state) {
        computeSelectionSummary(selection, summary);
        benchmark::DoNotOptimize(summary);
    }
    s.clearSelection();
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_ComputeSelectionSummaryAlone)->Unit(benchmark::kMillisecond);

} // namespace
