// Open and Save as the window's commands run them (closing the old document, the header read,
// the new document, the copy beside the file and its removal, the book-keeping and events),
// each beside the bare project reader or writer on the same file: the difference is what the
// commands cost on top of the file format. A project of 10^5 traced outlines, as traced photos
// and DXF maps bring; the window runs offscreen in a home of its own.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/ProjectSections.h"
#include "document/shapes/PathShape.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kVerticesPerPath = 50;
constexpr int kPathCount = 100000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// n closed, wobbly polygons on a grid over the colour layers; no two alike.
std::unique_ptr<LaserDocument> makeDocument(int n)
{
    auto doc = std::make_unique<LaserDocument>();
    doc->uiPrefs = uiPrefsFromPreferences();
    doc->setSharedGeometry(true);
    const int columns = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
        auto *path = new PathShape;
        path->cutSetting = cutSettingAt(i % kColourLayerCount, false);
        const float cx = float(i % columns) * 12.0f;
        const float cy = float(i / columns) * 12.0f;
        Point2 previous;
        Point2 first;
        for (int v = 0; v <= kVerticesPerPath; ++v) {
            const double a = 2.0 * M_PI * double(v % kVerticesPerPath) / kVerticesPerPath;
            const double r = 5.0 + std::sin(a * 7.0 + i) * 0.7;
            const Point2 p{cx + float(r * std::cos(a)), cy + float(r * std::sin(a))};
            if (v == 0)
                first = p;
            else
                path->addLine(previous, v == kVerticesPerPath ? first : p);
            previous = p;
        }
        doc->addShape(path, true);
    }
    return doc;
}

// The project file, written once.
const QString &projectFile()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("paths.kfpj2"));
        auto doc = makeDocument(kPathCount);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !ProjectFile::saveProject(*doc, &out, 1, {}))
            return QString();
        return file;
    }();
    return path;
}

// A window whose settings go to the scratch folder, not the user's; made outside the timing.
std::unique_ptr<MainWindow> makeWindow()
{
    qputenv("HOME", scratch().filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", scratch().filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", scratch().filePath(QStringLiteral("data")).toLocal8Bit());
    auto window = std::make_unique<MainWindow>();
    appGlobals.prefs->AutoSaveSeconds = 0;
    return window;
}

void BM_OpenThroughWindow(benchmark::State &state)
{
    const QString path = projectFile();
    const std::unique_ptr<MainWindow> window = makeWindow();
    MainWindow &w = *window;
    for (auto _ : state) {
        // Nothing to ask about: the previous load is no unsaved work.
        if (appGlobals.document)
            appGlobals.document->modified = false;
        w.openProject(path, true, false, false);
        benchmark::DoNotOptimize(appGlobals.document);
    }
    if (!appGlobals.document || appGlobals.document->shapeCount() != kPathCount)
        state.SkipWithError("the window did not load the project");
}
BENCHMARK(BM_OpenThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenBareReader(benchmark::State &state)
{
    const QString path = projectFile();
    for (auto _ : state) {
        LaserDocument doc;
        doc.setSharedGeometry(true);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || !ProjectFile::loadProject(doc, &file))
            state.SkipWithError("the reader failed");
        benchmark::DoNotOptimize(doc.shapeCount());
    }
}
BENCHMARK(BM_OpenBareReader)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveThroughWindow(benchmark::State &state)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    MainWindow &w = *window;
    if (appGlobals.document)
        appGlobals.document->modified = false;
    w.openProject(projectFile(), false, false, false);
    LaserDocument *doc = appGlobals.document;
    if (!doc || doc->shapeCount() != kPathCount) {
        state.SkipWithError("the window did not load the project");
        return;
    }
    // Saved over an existing file, so the copy beside it is made and removed each time.
    doc->filePath = scratch().filePath(QStringLiteral("saved-by-window.kfpj2"));
    for (auto _ : state) {
        doc->modified = true;
        if (!w.saveProject(false))
            state.SkipWithError("the window's save failed");
    }
}
BENCHMARK(BM_SaveThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveBareWriter(benchmark::State &state)
{
    auto doc = makeDocument(kPathCount);
    const QString path = scratch().filePath(QStringLiteral("saved-bare.kfpj2"));
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
            || !ProjectFile::saveProject(*doc, &out, 1, {}))
            state.SkipWithError("the writer failed");
    }
}
BENCHMARK(BM_SaveBareWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The part of the window's save that the bare writer does not do at all: the thumbnail the
// project carries.
void BM_SaveThumbnailOnly(benchmark::State &state)
{
    auto doc = makeDocument(kPathCount);
    for (auto _ : state)
        doc->updateThumbnail();
}
BENCHMARK(BM_SaveThumbnailOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
