// Importing a large traced drawing: potrace's SVG of a generated 600 dpi bitmap with about
// 50,000 outlines. Beside it, the same file through two peers: rsvg-convert rendering it (a
// full SVG renderer) and xmllint --stream reading it (the floor of merely parsing the XML).
#include "fileio/SVGTranslator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// 600 dpi; a grid of 250 x 200 blobs, one outline each (some with a hole).
constexpr int kColumns = 250;
constexpr int kRows = 200;
// The largest radius is 10 around a centre at 12, so a blob covers pixels 2 to 22 of its cell. At
// least three blank pixels separate neighbours, which keeps their outlines apart and all writes
// inside the bitmap.
constexpr int kCell = 24; // pixels
constexpr int kWidth = kColumns * kCell;
constexpr int kHeight = kRows * kCell;

// A PBM of random rings and discs, one per cell.
QByteArray tracedBitmap()
{
    // The fixed seed repeats the same drawing on each run, so timings stay comparable.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> radius(5, 10);
    std::uniform_int_distribution<int> hole(0, 3);
    // PBM rows are padded to whole bytes; 6000 pixels take exactly 750.
    const int rowBytes = (kWidth + 7) / 8;
    QByteArray pbm = QByteArray("P4\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight) + '\n';
    const qsizetype header = pbm.size();
    pbm.resize(header + qsizetype(rowBytes) * kHeight, '\0');
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int outer = radius(rng);
            // One blob in four gets a hole of half its radius, rounded down: 5 gives 2. With inner
            // at 0 the lower distance test below never rejects a pixel, leaving a full disc.
            const int inner = hole(rng) == 0 ? outer / 2 : 0;
            const int cx = c * kCell + kCell / 2;
            const int cy = r * kCell + kCell / 2;
            for (int y = cy - outer; y <= cy + outer; ++y) {
                for (int x = cx - outer; x <= cx + outer; ++x) {
                    const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d2 > outer * outer || d2 < inner * inner)
                        continue;
                    // Raw PBM packs eight pixels to a byte, leftmost in the highest bit, with 1
                    // for black. Pixel x = 10 sets 0x20 in the row's second byte.
                    pbm[header + qsizetype(y) * rowBytes + x / 8] |= char(0x80 >> (x % 8));
                }
            }
        }
    }
    return pbm;
}

// An empty error means svg and svgPath are ready to use; callers test it first. dir deletes its
// files when destroyed, so the object has to live as long as a peer may read svgPath.
struct Traced
{
    QTemporaryDir dir;
    QString svgPath;
    QByteArray svg;
    QString error;

    Traced()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("potrace")).isEmpty()) {
            error = QStringLiteral("potrace is not installed");
            return;
        }
        const QString pbmPath = dir.filePath(QStringLiteral("scan.pbm"));
        svgPath = dir.filePath(QStringLiteral("scan.svg"));
        QFile pbm(pbmPath);
        pbm.open(QIODevice::WriteOnly);
        pbm.write(tracedBitmap());
        // Closing writes out the buffered bitmap before potrace opens it.
        pbm.close();
        QProcess p;
        p.start(QStringLiteral("potrace"), {QStringLiteral("-s"), QStringLiteral("-r"), QStringLiteral("600"),
                                            QStringLiteral("-o"), svgPath, pbmPath});
        p.waitForFinished(-1);
        QFile f(svgPath);
        if (p.exitCode() != 0 || !f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("potrace failed");
            return;
        }
        svg = f.readAll();
    }
};

// Tracing runs once, on the first call, and its result or its error serves every later benchmark.
// Callers fetch it before their timed loop.
const Traced &traced()
{
    static Traced t;
    return t;
}

void BM_SvgImportPotrace(benchmark::State &state)
{
    const Traced &t = traced();
    if (!t.error.isEmpty()) {
        state.SkipWithError(qPrintable(t.error));
        return;
    }
    int64_t paths = 0;
    for (auto _ : state) {
        SVGTranslator translator;
        translator.setQuiet(true);
        // result owns the imported tree and frees it at the end of the iteration, so the time
        // includes tearing the shapes down. A null result counts as 0 shapes.
        std::unique_ptr<GroupShape> result(translator.importData(t.svg.constData(), t.svg.size()));
        paths = result ? result->countShapes() : 0;
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["shapes"] = double(paths);
    state.counters["MB"] = double(t.svg.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * t.svg.size());
}
// Wall time is reported here, to match the peers, which are measured by elapsed time.
BENCHMARK(BM_SvgImportPotrace)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs an outside program over the file; its wall time is the measure.
void runPeer(benchmark::State &state, const QString &program, const QStringList &args)
{
    const Traced &t = traced();
    if (!t.error.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("peer or potrace not installed");
        return;
    }
    for (auto _ : state) {
        // The timer starts before the process does, so program start-up and reading the file count
        // towards the peer's time, whereas the import above works from bytes already in memory.
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        // Discarding the output keeps QProcess from collecting the rendered image in memory.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args + QStringList{t.svgPath});
        p.waitForFinished(-1);
        // SetIterationTime() takes seconds, hence the division of nanoseconds by 1e9.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0) {
            state.SkipWithError("peer failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * t.svg.size());
}

void BM_RsvgConvertPng(benchmark::State &state)
{
    runPeer(state, QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("png")});
}
BENCHMARK(BM_RsvgConvertPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// --stream reads through the file without keeping a whole document tree, and --noout suppresses
// printing it.
void BM_XmllintStream(benchmark::State &state)
{
    runPeer(state, QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout")});
}
BENCHMARK(BM_XmllintStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
