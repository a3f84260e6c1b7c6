// Importing controller job files, SignCut Pro drawings and other projects, each beside the
// floor of the same work: the bare descrambling of the job's bytes and fresh memory of the size
// the imported job keeps, libxml2's streaming reader (`xmllint --stream`) over the same
// drawing, and the project loader opening the same project.

#include "core/geometry/Point2.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/KFPJTranslator.h"
#include "fileio/RDTranslator.h"
#include "fileio/SCProTranslator.h"
#include "laser/RuidaScramble.h"

#include <QArrayData>
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kJobRecords = 1000000;
constexpr int kRecordsPerPath = 50;
constexpr int kSignCutNodes = 100000;
constexpr int kNodesPerPath = 100;
constexpr qint64 kProjectBytes = 50 * 1000 * 1000;
constexpr int kVerticesPerPath = 50;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void appendAbs(QByteArray &out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    out.append(char((v >> 28) & 0x0F));
    for (int shift = 21; shift >= 0; shift -= 7)
        out.append(char((v >> shift) & 0x7F));
}

void appendRel(QByteArray &out, int32_t value)
{
    out.append(char((uint32_t(value) >> 7) & 0x7F));
    out.append(char(value & 0x7F));
}

// A job of short relative cuts in runs of kRecordsPerPath, each run after an absolute travel,
// with a layer colour record now and then: the shape of a traced drawing's job.
const QByteArray &ruidaJob()
{
    static const QByteArray scrambled = [] {
        QByteArray plain;
        plain.reserve(kJobRecords * 5);
        plain.append(char(0xD8)).append(char(0x12)).append(char(0xD8)).append(char(0x00));
        for (int layer = 0; layer < 8; ++layer) {
            plain.append(char(0xCA)).append(char(0x06)).append(char(layer));
            appendAbs(plain, int32_t(defaultLayerColour(layer)));
        }
        for (int r = 0; r < kJobRecords; ++r) {
            if (r % kRecordsPerPath == 0) {
                plain.append(char(0xCA)).append(char(0x02)).append(char((r / kRecordsPerPath) % 8));
                plain.append(char(0x88));
                appendAbs(plain, (r / kRecordsPerPath % 100) * 20000);
                appendAbs(plain, (r / kRecordsPerPath / 100) * 20000);
            } else {
                plain.append(char(0xA9));
                appendRel(plain, 100 + r % 37);
                appendRel(plain, (r % 5) * 50 - 100);
            }
        }
        plain.append(char(0xD7));
        QByteArray out(plain.size(), '\0');
        for (qsizetype i = 0; i < plain.size(); ++i)
            out[i] = char(scrambleRuidaByte(kRuidaDefaultKey, uint8_t(plain.at(i))));
        return out;
    }();
    return scrambled;
}

// What this process has cost the machine so far: page faults (fresh memory costs one per
// 4 KiB page it touches) and processor time in the program and in the kernel, which maps
// those pages.
struct ProcessCost
{
    long faults = 0;
    double userMs = 0;
    double kernelMs = 0;

    static ProcessCost now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return {usage.ru_minflt + usage.ru_majflt, ms(usage.ru_utime), ms(usage.ru_stime)};
    }
    ProcessCost &operator+=(const ProcessCost &other)
    {
        faults += other.faults;
        userMs += other.userMs;
        kernelMs += other.kernelMs;
        return *this;
    }
    ProcessCost operator-(const ProcessCost &before) const
    {
        return {faults - before.faults, userMs - before.userMs, kernelMs - before.kernelMs};
    }
    void report(benchmark::State &state) const
    {
        state.counters["page_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
        state.counters["user_ms"] = benchmark::Counter(userMs, benchmark::Counter::kAvgIterations);
        state.counters["kernel_ms"] = benchmark::Counter(kernelMs, benchmark::Counter::kAvgIterations);
    }
};

void BM_RuidaImport(benchmark::State &state)
{
    const QByteArray &job = ruidaJob();
    ProcessCost cost;
    for (auto _ : state) {
        const ProcessCost before = ProcessCost::now();
        RDTranslator t;
        std::unique_ptr<GroupShape> g(t.importData(job.constData(), job.size()));
        if (!g)
            state.SkipWithError("nothing imported");
        state.PauseTiming(); // freeing the shapes is not part of the import
        cost += ProcessCost::now() - before;
        g.reset();
        state.ResumeTiming();
    }
    cost.report(state);
    state.SetBytesProcessed(state.iterations() * job.size());
}

// The blocks the imported job holds, in the order the import allocates them: the group, then
// per path its shape and the storage of its vertex and primitive lists (storage that paths
// share counted once).
const std::vector<size_t> &ruidaResultBlocks()
{
    static const std::vector<size_t> blocks = [] {
        std::vector<size_t> out;
        const QByteArray &job = ruidaJob();
        RDTranslator t;
        const std::unique_ptr<GroupShape> g(t.importData(job.constData(), job.size()));
        if (!g)
            qFatal("the Ruida job imported nothing");
        std::unordered_set<const void *> seen;
        const auto list = [&](const auto &items) {
            if (items.capacity() > 0 && seen.insert(items.constData()).second)
                out.push_back(sizeof(QArrayData) + size_t(items.capacity()) * sizeof(items.front()));
        };
        out.push_back(sizeof(GroupShape));
        for (Shape *s : g->leafShapes()) {
            const auto *p = static_cast<const PathShape *>(s);
            out.push_back(sizeof(PathShape));
            list(p->verts.items);
            list(p->prims.items);
        }
        return out;
    }();
    return blocks;
}

// The second floor: fresh memory of the imported job's own size, block for block, obtained and
// written once, as the import must. What the import takes beyond this and the descrambling is
// the walk's own work.
void BM_RuidaResultMemoryOnly(benchmark::State &state)
{
    const std::vector<size_t> &sizes = ruidaResultBlocks();
    std::vector<void *> blocks(sizes.size(), nullptr);
    size_t bytes = 0;
    for (size_t size : sizes)
        bytes += size;
    ProcessCost cost;
    for (auto _ : state) {
        const ProcessCost before = ProcessCost::now();
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = std::malloc(sizes[i]);
            std::memset(blocks[i], 0x5A, sizes[i]);
        }
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
        state.PauseTiming(); // as in the import, the freeing is not timed
        cost += ProcessCost::now() - before;
        for (void *b : blocks)
            std::free(b);
        // Whether freed blocks go back to the system depends on what else the heap holds;
        // giving them back here makes every round's memory fresh, as a large import's is.
        malloc_trim(0);
        state.ResumeTiming();
    }
    cost.report(state);
    state.counters["result_MB"] = double(bytes) / 1e6;
    state.counters["blocks"] = double(sizes.size());
}

// The floor: every byte descrambled into a plain copy, as the import starts.
void BM_RuidaDescrambleOnly(benchmark::State &state)
{
    const QByteArray &job = ruidaJob();
    std::vector<uint8_t> plain(static_cast<size_t>(job.size()));
    for (auto _ : state) {
        RuidaKeyState key;
        rdDescramblerInit(key);
        rdDescramblerSeed(key, uint8_t(job.at(0)), job.size());
        const auto *in = reinterpret_cast<const uint8_t *>(job.constData());
        for (qsizetype i = 0; i < job.size(); ++i)
            plain[size_t(i)] = rdDescrambleByte(key, in[i]);
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * job.size());
}

const QString &signCutFile()
{
    static const QString path = [] {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<SignCut Version=\"2\"><Image><Scale x=\"1\" y=\"1\"/><Paths>\n";
        for (int n = 0; n < kSignCutNodes; ++n) {
            if (n % kNodesPerPath == 0)
                xml += n ? "</Nodes></Path>\n<Path><Nodes>\n" : "<Path><Nodes>\n";
            const double a = double(n % kNodesPerPath) * 0.0628;
            const QByteArray p = QByteArray::number(std::cos(a) * 10 + n / kNodesPerPath, 'f', 4) + ';'
                               + QByteArray::number(std::sin(a) * 10, 'f', 4);
            const QByteArray b = QByteArray::number(std::cos(a) * 10.5, 'f', 4) + ';'
                               + QByteArray::number(std::sin(a) * 9.5, 'f', 4);
            xml += "<Node status=\"" + QByteArray(n % kNodesPerPath ? "0" : "16384") + "\" point=\"" + p
                 + "\" bez1=\"" + b + "\" bez2=\"" + p + "\"/>\n";
        }
        xml += "</Nodes></Path>\n</Paths></Image></SignCut>\n";
        const QString file = scratch().filePath(QStringLiteral("drawing.scpro2"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }();
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_SignCutImport(benchmark::State &state)
{
    const QByteArray bytes = readAll(signCutFile());
    for (auto _ : state) {
        SCProTranslator t;
        std::unique_ptr<GroupShape> g(t.importData(bytes.constData(), bytes.size()));
        if (!g)
            state.SkipWithError("nothing imported");
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void xmllintStream(benchmark::State &state, const QString &path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint not installed (libxml2-utils)");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_SignCutXmllintStream(benchmark::State &state)
{
    xmllintStream(state, signCutFile());
}

// Wobbly closed polygons, none alike, until the file passes kProjectBytes.
const QString &projectFile()
{
    static const QString path = [] {
        LaserDocument doc;
        doc.setSharedGeometry(true);
        const QString file = scratch().filePath(QStringLiteral("big.kfpj2"));
        int n = 0;
        qint64 size = 0;
        for (int round = 0; round < 8 && size < kProjectBytes; ++round) {
            const int target = n == 0 ? 20000 : int(double(n) * double(kProjectBytes) / double(size)) + 100;
            for (; n < target; ++n) {
                auto *p = new PathShape;
                p->cutSetting = cutSettingAt(n % kColourLayerCount, false);
                const float cx = float(n % 200) * 12.0f;
                const float cy = float(n / 200) * 12.0f;
                Point2 first, previous;
                for (int v = 0; v <= kVerticesPerPath; ++v) {
                    const double a = 2.0 * M_PI * double(v % kVerticesPerPath) / kVerticesPerPath;
                    const double r = 5.0 + std::sin(a * 7.0 + n) * 0.7;
                    const Point2 q{cx + float(r * std::cos(a)), cy + float(r * std::sin(a))};
                    if (v == 0)
                        first = q;
                    else
                        p->addLine(previous, v == kVerticesPerPath ? first : q);
                    previous = q;
                }
                doc.addShape(p, true);
            }
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || !ProjectFile::saveProject(doc, &f, 1, {}))
                qFatal("cannot write %s", qPrintable(file));
            size = f.size();
        }
        return file;
    }();
    return path;
}

void BM_ProjectImport(benchmark::State &state)
{
    const QByteArray bytes = readAll(projectFile());
    for (auto _ : state) {
        KFPJTranslator t;
        std::unique_ptr<GroupShape> g(t.importData(bytes.constData(), bytes.size()));
        if (!g)
            state.SkipWithError("nothing imported");
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The floor: the project loader opening the same bytes, as the project benchmark does.
void BM_ProjectLoad(benchmark::State &state)
{
    QByteArray bytes = readAll(projectFile());
    for (auto _ : state) {
        auto doc = std::make_unique<LaserDocument>();
        doc->setSharedGeometry(true);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        if (!doc->loadProject(&in))
            state.SkipWithError("load failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The loader's shapes reader alone, which the import runs: what the import adds on top of it.
void BM_ProjectReadShapes(benchmark::State &state)
{
    QByteArray bytes = readAll(projectFile());
    for (auto _ : state) {
        auto doc = std::make_unique<LaserDocument>();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        doc->ReadShapes(&in, false);
        if (doc->shapeCount() == 0)
            state.SkipWithError("nothing read");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_RuidaImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuidaDescrambleOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuidaResultMemoryOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignCutImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignCutXmllintStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectReadShapes)->Unit(benchmark::kMillisecond)->Iterations(3);
