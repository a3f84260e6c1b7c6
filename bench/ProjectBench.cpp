// Opening and saving large projects (traced photos and DXF maps bring 10^5 paths with
// millions of vertices) runs on the GUI thread, so it stalls the program for as long as it
// takes. Each size is timed next to `xmllint --stream` reading the same file: the cost of
// just parsing that much XML, the floor the project reader cannot go below. Saving is timed
// next to Python's lxml serialising the same tree and a plain write of the same bytes.
//
// The default run stops at 10^4 paths; KF_BENCH_LARGE=1 adds 10^5.

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/ProjectSections.h"
#include "document/shapes/PathShape.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int kVerticesPerPath = 50; // a traced outline of moderate detail
constexpr int kLargePathCount = 100000;

// n closed, wobbly polygons on a grid, spread over the colour layers; no two alike, so
// nothing is shared between them.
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

// One file per size and format version, written once.
QString projectFile(int n, int formatVersion)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, QString> files;
    const auto key = std::make_pair(n, formatVersion);
    if (const auto it = files.find(key); it != files.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("bench-%1-%2.kfpj").arg(n).arg(formatVersion));
    auto doc = makeDocument(n);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !ProjectFile::saveProject(*doc, &file, formatVersion, {}))
        return {};
    files[key] = path;
    return path;
}

void BM_SaveProject(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int formatVersion = int(state.range(1));
    auto doc = makeDocument(n);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.kfpj"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        if (!ProjectFile::saveProject(*doc, &file, formatVersion, {}))
            state.SkipWithError("save failed");
        bytes = file.size();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_OpenProject(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString path = projectFile(n, int(state.range(1)));
    for (auto _ : state) {
        auto doc = std::make_unique<LaserDocument>();
        doc->setSharedGeometry(true);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bool xmlError = false;
        ProjectFile::loadProject(*doc, &file, &xmlError);
        if (xmlError || doc->shapes.count != n)
            state.SkipWithError("load incomplete");
        state.PauseTiming(); // freeing the shapes is not part of opening
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The parse-only floor: libxml2's streaming reader over the same file, in its own process.
void BM_XmllintStream(benchmark::State &state)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint not installed (libxml2-utils)");
        return;
    }
    const QString path = projectFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The save floors: Python's lxml serialising the same tree (parsed beforehand, untimed) and a
// plain write of the file's bytes, both to a file beside the one the project save writes.
const char *const kLxmlWrite = R"PY(
import sys, time
from lxml import etree
tree = etree.parse(sys.argv[1])
start = time.perf_counter()
tree.write(sys.argv[2], xml_declaration=True, encoding="UTF-8")
print(time.perf_counter() - start)
)PY";

// Debian's interpreter, where python3-lxml installs; another python3 on the path may lack it.
QString systemPython()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

void BM_LxmlWrite(benchmark::State &state)
{
    const QString python = systemPython();
    const QString path = projectFile(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("lxml.kfpj"));
    for (auto _ : state) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kLxmlWrite), path, out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("python3 with lxml failed (python3-lxml)");
            return;
        }
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_RawWrite(benchmark::State &state)
{
    const QString path = projectFile(int(state.range(0)), int(state.range(1)));
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("raw.kfpj"));
    for (auto _ : state) {
        QFile file(out);
        file.open(QIODevice::WriteOnly);
        if (file.write(bytes) != bytes.size())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void sizeArgs(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"paths", "fv"});
    QList<int> counts = {1000, 10000};
    if (qEnvironmentVariableIntValue("KF_BENCH_LARGE") != 0)
        counts << kLargePathCount;
    for (int n : counts) {
        b->Args({n, 0});
        b->Args({n, 1});
    }
    b->Unit(benchmark::kMillisecond);
}

void sizes(benchmark::internal::Benchmark *b)
{
    sizeArgs(b);
    b->UseRealTime();
}

// The peer reports its own time, leaving out the interpreter's start and the parse.
void manualSizes(benchmark::internal::Benchmark *b)
{
    sizeArgs(b);
    b->UseManualTime();
}

// Each operation beside its peer and floor: save, lxml, raw write; open, xmllint.
BENCHMARK(BM_SaveProject)->Apply(sizes);
BENCHMARK(BM_LxmlWrite)->Apply(manualSizes);
BENCHMARK(BM_RawWrite)->Apply(sizes);
BENCHMARK(BM_OpenProject)->Apply(sizes);
BENCHMARK(BM_XmllintStream)->Apply(sizes);


} // namespace

