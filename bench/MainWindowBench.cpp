// The main window's start, offscreen: construction and destruction alone, and construction up
// to the window shown with its events handled, each beside a bare QMainWindow carrying the
// same form (the floor: what the form's widgets cost by themselves). A scratch settings folder
// keeps the user's own preferences out of it.
#include "core/AppGlobals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// Points the settings and configuration folders at a scratch folder for the whole run.
struct ScratchFolders {
    QTemporaryDir dir;
    ScratchFolders()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
    }
};

ScratchFolders &scratch()
{
    static ScratchFolders folders;
    return folders;
}

void BM_MainWindowConstruction(benchmark::State &state)
{
    scratch();
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>();
        benchmark::DoNotOptimize(window.get());
        window.reset();
    }
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond);

void BM_BareWindowWithTheForm(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        Ui_MainWindow ui;
        ui.setupUi(window.get());
        benchmark::DoNotOptimize(window.get());
        window.reset();
    }
}
BENCHMARK(BM_BareWindowWithTheForm)->Unit(benchmark::kMillisecond);

void BM_MainWindowStartToShown(benchmark::State &state)
{
    scratch();
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>();
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStartToShown)->Unit(benchmark::kMillisecond);

void BM_BareWindowWithTheFormToShown(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        Ui_MainWindow ui;
        ui.setupUi(window.get());
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowWithTheFormToShown)->Unit(benchmark::kMillisecond);

} // namespace
