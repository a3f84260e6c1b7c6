// The cut-layer list, offscreen: a full rebuild with every listable layer in use (30 colour, 2
// tool and 30 image layers) over a 100,000-shape document, the first fill of an empty list,
// the use-count walk a rebuild starts with on its own (the share that grows with the
// document), and a single row refresh.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutLayerUse.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kShapeCount = 100000;

struct Bed
{
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<CutSetting *> used;

    Bed()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
        buildDefaultCutLayers();
        window = std::make_unique<MainWindow>();
        for (int i = 0; i < kColourLayerCount + 2; ++i)
            used << appGlobals.cutLayers.at(i);
        for (int i = 0; i < kColourLayerCount; ++i)
            used << appGlobals.toolLayers.at(i);
        for (CutSetting *layer : used)
            layer->useCount = 0;
        for (int i = 0; i < kShapeCount; ++i) {
            auto *r = new RectShape;
            r->cutSetting = used.at(i % used.size());
            appGlobals.document->addShape(r, true);
        }
    }
};

// Kept to the end of the process: the window must not outlive the application object.
Bed &bed()
{
    static Bed *b = new Bed;
    return *b;
}

void BM_CutListRebuild(benchmark::State &state)
{
    Bed &b = bed();
    for (auto _ : state) {
        b.window->rebuildCutList();
        // The old rows' widgets go by deferred deletion, which the event loop does between
        // rebuilds; without it they pile up and every post scans a longer queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(b.used.size());
}
BENCHMARK(BM_CutListRebuild)->Unit(benchmark::kMillisecond);

// The first fill of an empty list, which creates every row widget (as after opening a project
// that uses every layer).
void BM_CutListFirstFill(benchmark::State &state)
{
    Bed &b = bed();
    for (auto _ : state) {
        state.PauseTiming();
        b.window->ui->tvCutSettings->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        b.window->rebuildCutList();
    }
}
BENCHMARK(BM_CutListFirstFill)->Unit(benchmark::kMillisecond);

void BM_CutListUseCountWalk(benchmark::State &state)
{
    Bed &b = bed();
    for (auto _ : state)
        countLayerUse(appGlobals.document);
    benchmark::DoNotOptimize(b.used.first()->countedUse);
}
BENCHMARK(BM_CutListUseCountWalk)->Unit(benchmark::kMillisecond);

void BM_CutListRowRefresh(benchmark::State &state)
{
    Bed &b = bed();
    b.window->rebuildCutList();
    CutSetting *layer = b.used.at(5);
    for (auto _ : state)
        b.window->updateCutListItem(layer);
}
BENCHMARK(BM_CutListRowRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
