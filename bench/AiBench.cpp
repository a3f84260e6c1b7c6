// The Illustrator text import: 100,000 stroked paths beside Ghostscript running the same file
// with the tests' prolog (tests/data/ai/prolog.ps) on its null device, and files of 10, 100 and
// 1,000 raster sections, whose growth shows the cost of each section's search for its end: with
// the end just after each section, and with no end, when every search reads to the end.
#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "fileio/AITranslator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

const QByteArray kHeader = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1000 1000\n%AI5_FileFormat 14.0\n%%EndComments\n"
                           "%AI5_BeginLayer\n1 1 1 1 0 0 0 255 0 0 Lb\n(Layer 1) Ln\n";
const QByteArray kTrailer = "LB\n%AI5_EndLayer--\n%%PageTrailer\n%%Trailer\n%%EOF\n";

QByteArray number(QRandomGenerator &rng)
{
    return QByteArray::number(rng.bounded(1000.0), 'f', 3);
}

QByteArray manyPaths()
{
    QRandomGenerator rng(1);
    QByteArray art = kHeader;
    for (int i = 0; i < 100000; ++i) {
        if (i % 1000 == 0)
            art += "0 " + QByteArray::number(rng.bounded(8) / 8.0) + " 1 0 K\n";
        art += number(rng) + " " + number(rng) + " m\n" + number(rng) + " " + number(rng) + " L\n";
        if (i % 2)
            art += number(rng) + " " + number(rng) + " " + number(rng) + " " + number(rng) + " " + number(rng) + " "
                   + number(rng) + " C\n";
        art += i % 3 ? "S\n" : "s\n";
    }
    return art + kTrailer;
}

// Each section a small grey image in hexadecimal lines, with a path between sections.
QByteArray rasterSections(int count)
{
    QByteArray art = kHeader;
    const QByteArray row = "%" + QByteArray("80").repeated(16) + "\n";
    for (int i = 0; i < count; ++i) {
        art += "%AI5_BeginRaster\n[1 0 0 1 " + QByteArray::number(i % 100 * 10) + " "
               + QByteArray::number(i / 100 * 10) + "] 0 0 16 16 16 16 8 1 0 0 0 XI\n" + row.repeated(16)
               + "%%EndData\n%AI5_EndRaster\n0 0 m\n10 10 L\nS\n";
    }
    return art + kTrailer;
}

// Sections whose end markers never come: each search runs to the end of the input.
QByteArray unendedRasterSections(int count)
{
    QByteArray art = kHeader;
    for (int i = 0; i < count; ++i)
        art += "%AI5_BeginRaster " + QByteArray::number(i) + "\n%_0 0 m\n%_10 10 L\n%_S\n0 0 m\n10 10 L\nS\n";
    return art + kTrailer;
}

struct Files
{
    Files()
    {
        buildDefaultCutLayers();
        paths = manyPaths();
        pathsFile = write("paths.ai", paths);
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
    QByteArray paths;
    QString pathsFile;
};

Files &files()
{
    static Files f;
    return f;
}

void importBytes(benchmark::State &state, const QByteArray &bytes)
{
    int shapes = 0;
    for (auto _ : state) {
        auto t = std::make_unique<AITranslator>();
        std::unique_ptr<GroupShape> g(t->importData(bytes.constData(), bytes.size()));
        benchmark::DoNotOptimize(g.get());
        // Counting and freeing the shapes is no part of the import.
        state.PauseTiming();
        shapes = g ? g->countShapes() : 0;
        g.reset();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = shapes;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_AiImportManyPaths(benchmark::State &state)
{
    importBytes(state, files().paths);
}

void BM_GhostscriptManyPaths(benchmark::State &state)
{
    const QString prolog = QStringLiteral(KF_AI_PROLOG);
    if (!QFile::exists(prolog)) {
        state.SkipWithError("test prolog missing");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess p;
        p.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                       QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), prolog,
                                       files().pathsFile});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("gs failed or is not installed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_AiImportRasterSections(benchmark::State &state)
{
    const QByteArray bytes = rasterSections(int(state.range(0)));
    importBytes(state, bytes);
    state.SetComplexityN(state.range(0));
}

void BM_AiImportUnendedRasterSections(benchmark::State &state)
{
    const QByteArray bytes = unendedRasterSections(int(state.range(0)));
    importBytes(state, bytes);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_AiImportManyPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GhostscriptManyPaths)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiImportRasterSections)->Arg(10)->Arg(100)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiImportUnendedRasterSections)->Arg(10)->Arg(100)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
