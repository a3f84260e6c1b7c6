// The material library dock's two full passes: the chooser refilled from 20 library files of
// 1,000 presets each (every file is read whole to show its name), and the tree rebuilt for a
// library of 5,000 presets. Beside them, the floor: CutLibrary::load of the same 20 files, and
// of one 5,000-preset file, with no widget.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/prefs/AppPrefs.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kLibraries = 20;
constexpr int kEntriesPerLibrary = 1000;
constexpr int kTreeEntries = 5000;
constexpr int kMaterials = 40;
constexpr int kThicknesses = 25;

void fillLibrary(CutLibrary &library, int entries, quint32 seed)
{
    QRandomGenerator rng(seed);
    CutSetting setting;
    for (int i = 0; i < entries; ++i) {
        const QString material = QStringLiteral("Material %1").arg(rng.bounded(kMaterials));
        const bool none = rng.bounded(6) == 0;
        const float thickness = none ? CutLibraryEntry::kNoThickness : 0.5f * float(1 + rng.bounded(kThicknesses));
        library.addEntry(material, thickness, QStringLiteral("Preset %1").arg(i), none ? QStringLiteral("Etch") : QString(),
                         setting, false);
    }
}

// The files, the preferences naming them and the dock, made once for the whole run.
struct Scene
{
    QTemporaryDir dir;
    AppPrefs prefs;
    QStringList paths;
    QString treePath;
    std::unique_ptr<CutLibraryWidget> dock;

    Scene()
    {
        appGlobals.prefs = &prefs;
        for (int i = 0; i < kLibraries; ++i) {
            CutLibrary library;
            fillLibrary(library, kEntriesPerLibrary, quint32(i + 1));
            const QString path = dir.filePath(QStringLiteral("library%1.clb").arg(i));
            library.save(path);
            paths << path;
        }
        CutLibrary big;
        fillLibrary(big, kTreeEntries, 99);
        treePath = dir.filePath(QStringLiteral("big.clb"));
        big.save(treePath);
        prefs.MaterialLibraries = paths;
        dock = std::make_unique<CutLibraryWidget>();
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_RefreshLibraryChoices(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state)
        s.dock->refreshLibraryChoices();
    state.counters["rows"] = double(s.paths.size() + 1);
}

void BM_LoadListedLibrariesFloor(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        for (const QString &path : s.paths) {
            CutLibrary probe;
            benchmark::DoNotOptimize(probe.load(path));
        }
    }
}

void BM_RebuildTree(benchmark::State &state)
{
    Scene &s = scene();
    appGlobals.cutLibrary.clear();
    appGlobals.cutLibrary.load(s.treePath);
    for (auto _ : state)
        s.dock->rebuildTree(false);
    state.counters["entries"] = double(appGlobals.cutLibrary.entries().size());
    appGlobals.cutLibrary.clear();
}

void BM_LoadTreeLibraryFloor(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        CutLibrary library;
        benchmark::DoNotOptimize(library.load(s.treePath));
    }
}

} // namespace

BENCHMARK(BM_RefreshLibraryChoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadListedLibrariesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreeLibraryFloor)->Unit(benchmark::kMillisecond);
