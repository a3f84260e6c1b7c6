// Every settings change saves the preferences on the GUI thread, and each save first copies
// the previous file into the backup folder and, once 250 backups are there, removes the
// oldest. savePreferences with 20 devices and a full backup folder is timed next to
// AppPrefs::writeFile alone, its floor; the mark is about 50 ms per save.
//
// Measured on the release build (a 45 kB file, medians of 3, load average 10-13): a save with
// its backup and the removal of the oldest 5.0-6.0 ms (CPU 3.5-4.0 ms) against 3.1-3.2 ms
// (CPU 2.1-2.2 ms) for writeFile alone; the backup costs about one more file write.

#include "core/AppGlobals.h"
#include "support/FullPrefs.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Scene
{
    Scene()
    {
        fillFullPreferences(prefs);
        appGlobals.settingsFolder = dir.path();
        appGlobals.prefs = &prefs;
        prefs.writeFile(prefsFilePath());
        // A full backup folder of files the size of the real one.
        QFile live(prefsFilePath());
        live.open(QIODevice::ReadOnly);
        const QByteArray bytes = live.readAll();
        QDir().mkpath(dir.path() + "/backup/prefs");
        for (int i = 0; i < kMaxPrefsBackups; ++i) {
            QFile f(dir.path() + "/backup/prefs/" + nextName() + ".kfprefs");
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
    }
    // Each save a second after the previous one, so that every save makes a backup.
    QString nextName()
    {
        now = now.addSecs(1);
        return now.toString(QLatin1String(kBackupTimestampFormat));
    }
    QTemporaryDir dir;
    AppPrefs prefs;
    QDateTime now{QDate(2020, 1, 1), QTime(0, 0, 0)};
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_SavePreferencesFullBackups(benchmark::State &state)
{
    Scene &s = scene();
    PrefsFileSetup setup;
    for (auto _ : state) {
        s.nextName();
        setup.now = s.now;
        if (!savePreferences(setup))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(QFileInfo(prefsFilePath()).size());
    state.counters["backups"] =
        double(QDir(s.dir.path() + "/backup/prefs").entryList(QDir::Files).size());
}
BENCHMARK(BM_SavePreferencesFullBackups)->Unit(benchmark::kMillisecond);

void BM_FloorWriteFile(benchmark::State &state)
{
    Scene &s = scene();
    const QString path = prefsFilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.prefs.writeFile(path));
}
BENCHMARK(BM_FloorWriteFile)->Unit(benchmark::kMillisecond);

} // namespace
