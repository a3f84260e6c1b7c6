// Saving and opening a large project's shapes: a traced photo or a DXF map of 10^5 paths with
// 5·10^6 vertices, in both format versions, with the size of each file. By default a document
// of 2,000 paths (10^5 vertices) keeps the run short; pass --full for the full size.

#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/ShapeXml.h"
#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kVerticesPerPath = 50;
constexpr int kDefaultPaths = 2000;
constexpr int kFullPaths = 100000;

// Set by main before any benchmark runs. sharedDocument reads it only when it first builds the
// document, so a later change would not alter the geometry.
int gPaths = kDefaultPaths;

// Closed wobbly outlines of short lines spread over a 600 x 400 mm bed.
std::unique_ptr<LaserDocument> makeDocument(int paths)
{
    auto doc = std::make_unique<LaserDocument>();
    // A fixed seed gives the same outlines on every run, which keeps file sizes comparable.
    QRandomGenerator rng(42);
    for (int p = 0; p < paths; ++p) {
        auto *path = new PathShape;
        const float cx = float(rng.bounded(600.0));
        const float cy = float(rng.bounded(400.0));
        const float r = 1.0f + float(rng.bounded(20.0));
        for (int i = 0; i < kVerticesPerPath; ++i) {
            const float a = 6.2831853f * float(i) / kVerticesPerPath;
            // Each corner is pushed out by 0 to 5 percent: with r = 10 it lies between 10 and 10.5
            // from the centre. Neighbouring corners therefore differ irregularly, as in a traced
            // outline.
            const float wobble = 1.0f + 0.05f * float(rng.bounded(1.0));
            path->verts.append(PathVertex::at({cx + r * wobble * std::cos(a), cy + r * wobble * std::sin(a)}));
            path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % kVerticesPerPath});
        }
        // Paths cycle through slots 0 to 29, so path 31 gets slot 1.
        path->cutSetting = cutSettingAt(p % 30, false);
        doc->addShape(path, false);
    }
    doc->setSharedGeometry(true);
    return doc;
}

// Prepares and writes the shapes as one save does. The path data has to be pooled before the pools
// are numbered. The same document is written again on every pass, so the written ids of the last
// pass are cleared first and the id maps afterwards.
QByteArray writeShapes(LaserDocument &doc, int fv)
{
    doc.numberLinkedShapes();
    doc.numberArrays();
    doc.poolPathData();
    doc.primPool.numberForSave();
    doc.vertexPool.numberForSave();
    doc.primPool.writtenIds.clear();
    doc.vertexPool.writtenIds.clear();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // XML allows one root element, so the shapes are wrapped in this one, which readShapes steps
    // into before it looks for shapes.
    w.writeStartElement(QStringLiteral("KerforaShapes"));
    writeShapeList(&doc, doc.shapes, fv, w);
    w.writeEndElement();
    buffer.close();
    doc.clearIdMaps();
    return out;
}

// Reads into a fresh document and returns how many shapes arrived. The document is destroyed on
// return, so the timed figure of BM_ReadShapes includes freeing it.
int readShapes(const QByteArray &text, int fv)
{
    LaserDocument doc;
    doc.formatVersion = fv;
    doc.shareGeometry = true;
    QXmlStreamReader r(text);
    r.readNextStartElement();
    // The first call above entered the root, and each call here moves to its next child until the
    // root closes. This needs readShapeElement to consume its whole element. A null result adds
    // nothing, so the count comes out short.
    while (r.readNextStartElement()) {
        if (Shape *s = readShapeElement(&doc, r, nullptr))
            doc.addShape(s, false);
    }
    // The pending links are not held by doc, so they are cleared here rather than carried into the
    // next read.
    clearPendingLinks();
    return doc.shapeCount();
}

LaserDocument &sharedDocument()
{
    static std::unique_ptr<LaserDocument> doc;
    if (!doc) {
        // The cut layers must exist before makeDocument looks up a setting for each path.
        buildDefaultCutLayers();
        doc = makeDocument(gPaths);
    }
    return *doc;
}

// Writes the text once per format version and keeps it. References into a std::map stay valid when
// other versions are added.
const QByteArray &sharedText(int fv)
{
    static std::map<int, QByteArray> texts;
    auto it = texts.find(fv);
    if (it == texts.end())
        it = texts.emplace(fv, writeShapes(sharedDocument(), fv)).first;
    return it->second;
}

void BM_WriteShapes(benchmark::State &state)
{
    const int fv = int(state.range(0));
    LaserDocument &doc = sharedDocument();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = writeShapes(doc, fv);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["paths"] = double(gPaths);
    state.counters["vertices"] = double(gPaths) * kVerticesPerPath;
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["bytes_per_vertex"] = double(bytes) / (double(gPaths) * kVerticesPerPath);
}

void BM_ReadShapes(benchmark::State &state)
{
    const int fv = int(state.range(0));
    // Fetched before the loop, so the write that may be needed the first time is not timed.
    const QByteArray &text = sharedText(fv);
    int read = 0;
    for (auto _ : state)
        read = readShapes(text, fv);
    // Only the count of the last pass is checked, which is enough because each pass reads the same
    // text.
    if (read != gPaths)
        state.SkipWithError("not every path was read back");
    state.counters["paths"] = double(gPaths);
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // --full: the full-size document, taken out before the library sees the arguments.
    int kept = 1;
    // Closes the gap that --full leaves: {prog, --full, X} becomes {prog, X} with argc 2.
    // Otherwise the option would reach the library, which does not know it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0)
            gPaths = kFullPaths;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Zero stands for letting the library choose the count. At full size a single pass is enough.
    const int iterations = gPaths == kFullPaths ? 1 : 0;
    // Registered at run time, not by macro, because the iteration count depends on --full. The
    // version passed to Arg comes back as state.range(0).
    for (int fv : {0, 1}) {
        auto *w = benchmark::RegisterBenchmark("WriteShapes/FormatVersion", BM_WriteShapes)->Arg(fv)->Unit(benchmark::kMillisecond);
        auto *r = benchmark::RegisterBenchmark("ReadShapes/FormatVersion", BM_ReadShapes)->Arg(fv)->Unit(benchmark::kMillisecond);
        if (iterations) {
            w->Iterations(iterations);
            r->Iterations(iterations);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
