// Importing large toolpaths: a G-code program of about a million lines from the job writer,
// beside LinuxCNC's rs274 -g interpreting the same file, and an HPGL plot of a million
// coordinate pairs, beside hp2xx converting it to EPS.
#include "fileio/GCodeTranslator.h"
#include "fileio/HPGLTranslator.h"

#include "laser/gcode/GCodeJobPlans.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// 1000 open polylines of 1000 points: one G1 line per point.
constexpr int kPolylines = 1000;
constexpr int kPointsPerPolyline = 1000;
constexpr int kHpglPairs = 1000000;
constexpr int kHpglPairsPerCommand = 100;

// Makes both inputs once and keeps them twice: in memory for the importers and as files for the
// outside programs, so both sides read the same bytes. The temporary directory lives as long as
// this object and is removed with it.
struct Files
{
    QTemporaryDir dir;
    QString gcodePath;
    QString hpglPath;
    QByteArray gcode;
    QByteArray hpgl;
    qsizetype gcodeLines = 0;
    // Empty when the setup succeeded. Otherwise the G-code file was not written and the HPGL data
    // was not made.
    QString error;

    Files()
    {
        using namespace jobplans;
        DeviceDefinition device;
        device.Width = 400.0f;
        device.Height = 400.0f;
        Plan plan;
        CutSetting *s = plan.layer(QStringLiteral("Cut"), CutType::Line);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> step(-0.5f, 0.5f);
        for (int p = 0; p < kPolylines; ++p) {
            std::vector<Point2> points;
            // Starting points lie on a 10 mm grid, 40 to a row. Polyline 999 gets column 39 and
            // row 24, so it starts at (395, 245).
            Point2 at(float(p % 40) * 10.0f + 5.0f, float(p / 40) * 10.0f + 5.0f);
            for (int i = 0; i < kPointsPerPolyline; ++i) {
                // Each step moves up to half a millimetre per axis. The clamp keeps the walk
                // inside the 400 mm device.
                at = Point2(std::clamp(at.x + step(rng), 0.0f, 399.0f), std::clamp(at.y + step(rng), 0.0f, 399.0f));
                points.push_back(at);
            }
            plan.add(fixtures::polyline(points, false), s);
        }
        Protocol_GRBL grbl(&device);
        grbl.LoadSettings();
        QRectF bounds;
        if (!grbl.GenerateCuts(&plan.builder, &plan.setup, gcode, bounds)) {
            error = QStringLiteral("the job writer failed");
            return;
        }
        gcodeLines = gcode.count('\n');
        gcodePath = dir.filePath(QStringLiteral("job.ngc"));
        // The file object is closed, and so flushed, when the constructor ends. An outside program
        // started after files() returns finds the whole file.
        QFile g(gcodePath);
        g.open(QIODevice::WriteOnly);
        g.write(gcode);

        hpgl = "IN;SP1;";
        // At HPGL's 40 units per millimetre, 16000 units are 400 mm, as wide as the device above.
        std::uniform_int_distribution<int> unit(0, 16000);
        // One pass writes one stroke: a PU with a single pair, then a PD with the other 99. The
        // 10,000 passes give exactly 1,000,000 pairs.
        for (int pair = 0; pair < kHpglPairs; pair += kHpglPairsPerCommand) {
            hpgl += "PU" + QByteArray::number(unit(rng)) + ',' + QByteArray::number(unit(rng)) + ";PD";
            for (int i = 1; i < kHpglPairsPerCommand; ++i) {
                // The first pair follows PD directly; a comma goes only between pairs.
                if (i > 1)
                    hpgl += ',';
                hpgl += QByteArray::number(unit(rng)) + ',' + QByteArray::number(unit(rng));
            }
            hpgl += ";\n";
        }
        hpgl += "PU;SP0;\n";
        hpglPath = dir.filePath(QStringLiteral("plot.plt"));
        QFile h(hpglPath);
        h.open(QIODevice::WriteOnly);
        h.write(hpgl);
    }
};

// Generated on first use. Callers fetch it before their timed loop, so that the generation is not
// measured.
const Files &files()
{
    static Files f;
    return f;
}

void BM_GCodeImportJobWriterProgram(benchmark::State &state)
{
    const Files &f = files();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    int64_t lines = 0;
    for (auto _ : state) {
        // A new translator for each iteration, so no state carries over from the import before.
        // Freeing the imported path is part of the measured time.
        GCodeTranslator t;
        std::unique_ptr<PathShape> path(t.importData(f.gcode.constData(), f.gcode.size()));
        // A null result counts as 0 drawn. The counter shows the last iteration, not a sum.
        lines = path ? path->primCount() : 0;
        benchmark::DoNotOptimize(path.get());
    }
    state.counters["fileLines"] = double(f.gcodeLines);
    state.counters["drawn"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * f.gcode.size());
}
// Wall time, to be comparable with the outside programs, which are measured that way too.
BENCHMARK(BM_GCodeImportJobWriterProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HpglImportMillionPairs(benchmark::State &state)
{
    const Files &f = files();
    int64_t shapes = 0;
    for (auto _ : state) {
        HPGLTranslator t;
        std::unique_ptr<GroupShape> group(t.importData(f.hpgl.constData(), f.hpgl.size()));
        // Counting the shapes and deleting the group fall inside the timed loop as well.
        shapes = group ? group->countShapes() : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["shapes"] = double(shapes);
    state.SetBytesProcessed(int64_t(state.iterations()) * f.hpgl.size());
}
BENCHMARK(BM_HpglImportMillionPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs an outside program; its wall time is the measure.
void runPeer(benchmark::State &state, const QString &program, const QStringList &args, const QString &home)
{
    const Files &f = files();
    if (!f.error.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("peer not installed");
        return;
    }
    for (auto _ : state) {
        // The span covers starting the process, its reading and writing of files, and its exit.
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        // An empty home leaves the inherited environment alone. Otherwise the program looks for
        // its HOME files in the given directory instead of the user's own.
        if (!home.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home);
            p.setProcessEnvironment(env);
        }
        // Output goes to the null device, so this process spends no time or memory on collecting
        // it.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program, args);
        // -1 waits without limit; the default of 30 seconds could give up on a slow conversion.
        p.waitForFinished(-1);
        // With UseManualTime the library knows only the time set here, so every iteration has to
        // set it, in seconds.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError("peer failed");
            return;
        }
    }
}

void BM_Rs274SameProgram(benchmark::State &state)
{
    const Files &f = files();
    // After a failed setup f.gcodePath is empty, but runPeer checks the error before it starts
    // anything.
    runPeer(state, QStringLiteral("rs274"),
            {QStringLiteral("-g"), f.gcodePath, f.dir.filePath(QStringLiteral("canon.txt"))}, f.dir.path());
}
// Manual time is needed because the work happens in a child process, whose CPU time is not this
// process's. The fixed count keeps the library from repeating a long run.
BENCHMARK(BM_Rs274SameProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_Hp2xxEpsSamePlot(benchmark::State &state)
{
    const Files &f = files();
    runPeer(state, QStringLiteral("hp2xx"),
            {QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("eps"), QStringLiteral("-f"),
             f.dir.filePath(QStringLiteral("plot.eps")), f.hpglPath},
            QString());
}
BENCHMARK(BM_Hp2xxEpsSamePlot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
