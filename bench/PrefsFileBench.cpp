// The preferences file is saved at every settings change and read at start-up, on the GUI
// thread. A full file (20 devices, every layer, 24 recent files) is timed through writeFile
// and readFile next to the floor: QSaveFile writing the same bytes and QJsonDocument parsing
// them, which is what any JSON settings file of this size costs. writeFile syncs the new file
// before its renames and QSaveFile (as Qt builds it here) does not, so the write case also runs
// QSaveFile followed by an fsync of the same bytes.
//
// Measured on the release build (45 kB file, 62 layer objects, medians of 3, load average
// near 9): write then read 4.7 ms against 1.3 ms for the floor (3.5x; CPU 3.2 ms against
// 0.76 ms); writeFile 2.2 ms against 1.0 ms for QSaveFile and fsync; readFile 1.2 ms against
// 0.32 ms for the parse. The rest is building and applying the record, layers and devices,
// a few milliseconds per settings change.

#include "core/AppGlobals.h"
#include "support/FullPrefs.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/prefs/AppPrefs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Scene
{
    Scene()
    {
        fillFullPreferences(prefs);
        path = dir.filePath("prefs.ini");
        bytes = QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented);
    }
    QTemporaryDir dir;
    QString path;
    AppPrefs prefs;
    QByteArray bytes;
};

Scene &scene()
{
    static Scene s;
    return s;
}

void report(benchmark::State &state)
{
    state.counters["bytes"] = double(scene().bytes.size());
    const QJsonObject o = scene().prefs.toJson();
    state.counters["layers"] = double(o.value("CutList").toArray().size() + o.value("ToolCutList").toArray().size());
}

void BM_PrefsWriteThenRead(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        if (!s.prefs.writeFile(s.path))
            state.SkipWithError("write failed");
        AppPrefs read;
        if (read.readFile(s.path) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read.DeviceList.size());
    }
    report(state);
}
BENCHMARK(BM_PrefsWriteThenRead)->Unit(benchmark::kMicrosecond);

void BM_FloorSaveFileThenParse(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QSaveFile out(s.path);
        out.open(QIODevice::WriteOnly);
        out.write(s.bytes);
        out.commit();
        QFile in(s.path);
        in.open(QIODevice::ReadOnly);
        const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
        benchmark::DoNotOptimize(doc.object().size());
    }
    report(state);
}
BENCHMARK(BM_FloorSaveFileThenParse)->Unit(benchmark::kMicrosecond);

void BM_PrefsWrite(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.prefs.writeFile(s.path));
    report(state);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);

void BM_FloorSaveFileSynced(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QSaveFile out(s.path);
        out.open(QIODevice::WriteOnly);
        out.write(s.bytes);
        out.commit();
        const int fd = ::open(QFile::encodeName(s.path).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
    report(state);
}
BENCHMARK(BM_FloorSaveFileSynced)->Unit(benchmark::kMicrosecond);

void BM_PrefsRead(benchmark::State &state)
{
    Scene &s = scene();
    s.prefs.writeFile(s.path);
    for (auto _ : state) {
        AppPrefs read;
        benchmark::DoNotOptimize(read.readFile(s.path));
    }
    report(state);
}
BENCHMARK(BM_PrefsRead)->Unit(benchmark::kMicrosecond);

void BM_FloorParse(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QFile in(s.path);
        in.open(QIODevice::ReadOnly);
        const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
        benchmark::DoNotOptimize(doc.object().size());
    }
    report(state);
}
BENCHMARK(BM_FloorParse)->Unit(benchmark::kMicrosecond);

} // namespace
