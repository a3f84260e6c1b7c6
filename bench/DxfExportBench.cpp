// The DXF export beside ezdxf writing the same entities: 100k closed paths of two lines and a
// quarter arc each, written to memory as bulge polylines and as flattened polylines. The floor
// is a bare QTextStream loop writing the same groups without looking at any shape; the peer's
// figure is ezdxf building the polylines and saving the R12 file.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/PathShape.h"
#include "fileio/DXFTranslator.h"

#include "support/PythonPeer.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exports one shared scene of quarter discs to memory, with arcs kept or flattened, and sets the
// times beside a plain text loop and a Python script. The scene is a static built on first use,
// and the benchmarks that need it ask for it before their timed part. The export options are
// global state in DocumentPrefs: exportScene sets them on each call, and its benchmark callers
// turn arcs on again afterwards. The script's vertex count is taken from a real export, so both
// sides write equally many vertices.
constexpr int kPaths = 100000;
constexpr int kColumns = 400;
// Wider than the radius, so neighbouring shapes keep a gap of 2 and never touch.
constexpr float kPitch = 12.0f;
constexpr float kRadius = 10.0f;
// 4/3 * (sqrt(2) - 1), the handle length as a share of the radius with which one cubic closely
// follows a quarter circle.
constexpr float kKappa = 0.5522847498f;

// A quarter disc: centre, a line out, the arc round, the line back.
std::unique_ptr<PathShape> quarterDisc(Point2 at, CutSetting *layer)
{
    auto path = std::make_unique<PathShape>();
    PathVertex c = PathVertex::at(at);
    PathVertex a = PathVertex::at({at.x + kRadius, at.y});
    PathVertex b = PathVertex::at({at.x, at.y + kRadius});
    // The handles lie along the circle's tangents. For a disc at the origin the arc leaves (10, 0)
    // towards (10, 5.52) and reaches (0, 10) from (5.52, 10).
    a.setC0({at.x + kRadius, at.y + kKappa * kRadius});
    b.setC1({at.x + kKappa * kRadius, at.y + kRadius});
    path->verts.append(c);
    path->verts.append(a);
    path->verts.append(b);
    path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    path->prims.append(PathPrimitive{PathPrimitive::Cubic, 1, 2});
    // Runs back to vertex 0, which closes the outline.
    path->prims.append(PathPrimitive{PathPrimitive::Line, 2, 0});
    path->cutSetting = layer;
    return path;
}

// Members are destroyed in reverse order, so the layer outlives the paths that point to it. list
// holds plain pointers into paths; they stay good while the vector grows, because each shape has
// its own heap block.
struct Scene
{
    CutSetting layer;
    std::vector<std::unique_ptr<PathShape>> paths;
    QList<Shape *> list;

    Scene()
    {
        buildDefaultCutLayers();
        // Index 2 and red match the name Layer_2 and the DXF colour number 1 that the floor and
        // the script write.
        layer.paletteEntry->index = 2;
        layer.paletteEntry->color = QColor(255, 0, 0);
        for (int i = 0; i < kPaths; ++i) {
            // Fills the grid row by row: i = 401 is column 1, row 1, at (12, 12).
            paths.push_back(quarterDisc({(i % kColumns) * kPitch, (i / kColumns) * kPitch}, &layer));
            list << paths.back().get();
        }
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

QByteArray exportScene(bool arcs)
{
    DocumentPrefs::setDxfExportArcs(arcs);
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setDxfUnits(0);
    QByteArray out;
    // Reserves 64 MiB up front, so the buffer doesn't have to be reallocated until the output
    // outgrows that.
    out.reserve(64 << 20);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    DXFTranslator t;
    t.exportShapes(scene().list, &buffer);
    return out;
}

int verticesPerPath(bool arcs)
{
    const QByteArray bytes = exportScene(arcs);
    // The line breaks on both sides make only a whole VERTEX line count. With arcs kept the result
    // is 3, one for each corner, as the arc is then a bulge on its first vertex.
    return int(bytes.count("\nVERTEX\n") / kPaths);
}

void BM_DxfExport(benchmark::State &state, bool arcs)
{
    // Builds the scene now; otherwise the first timed export would include it.
    scene();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = exportScene(arcs);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["paths"] = kPaths;
    state.counters["bytes"] = double(bytes);
    // The flattened run leaves the shared setting off, which would carry over to later code that
    // reads it.
    DocumentPrefs::setDxfExportArcs(true);
}

void BM_DxfExportArcs(benchmark::State &state)
{
    BM_DxfExport(state, true);
}

void BM_DxfExportFlattened(benchmark::State &state)
{
    BM_DxfExport(state, false);
}

// The same groups as the arc mode's file, from numbers at hand: what the text stream costs.
void BM_BareTextStreamFloor(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        out.reserve(64 << 20);
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QTextStream s(&buffer);
        s.setRealNumberNotation(QTextStream::SmartNotation);
        s.setRealNumberPrecision(8);
        int handle = 0x90;
        for (int i = 0; i < kPaths; ++i) {
            const double x = (i % kColumns) * double(kPitch);
            const double y = (i / kColumns) * double(kPitch);
            s << "  0\nPOLYLINE\n  5\n" << QString::number(handle++, 16) << "\n  8\nLayer_2\n  62\n1\n  70\n1\n"
              << "  66\n1\n  10\n0\n  20\n0\n  30\n0\n";
            const double vx[3] = {x, x + kRadius, x};
            const double vy[3] = {y, y, y + kRadius};
            for (int k = 0; k < 3; ++k) {
                s << "  0\nVERTEX\n  5\n" << QString::number(handle++, 16) << "\n  8\nLayer_2\n  10\n" << vx[k]
                  << "\n  20\n" << vy[k] << '\n';
                // A bulge belongs to the vertex where its segment starts, here the arc's first
                // end. It is the tangent of a quarter of the arc's angle: tan(90° / 4) =
                // 0.41421356.
                if (k == 1)
                    s << "  42\n" << 0.41421356237309503 << '\n';
            }
            s << "  0\nSEQEND\n";
            // SEQEND writes no handle but still uses up a number, so each path takes five: the
            // first 0x90 to 0x94, the second from 0x95.
            ++handle;
        }
        // The stream keeps text in its own buffer, so without this the size read next could miss
        // the end of the output.
        s.flush();
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = double(bytes);
}

// Builds the same polylines in an R12 drawing and saves it; argv[2] is the number of vertices
// per path (3 with bulges, more when flattened).
constexpr const char *kEzdxfWrite = R"PY(
import sys, time, math, ezdxf
out, per_path = sys.argv[1], int(sys.argv[2])
start = time.perf_counter()
doc = ezdxf.new("R12")
doc.layers.add("Layer_2", color=1)
msp = doc.modelspace()
n, cols, pitch, r = 100000, 400, 12.0, 10.0
arc_points = per_path - 1
for i in range(n):
    x, y = (i % cols) * pitch, (i // cols) * pitch
    if per_path == 3:
        pts = [(x, y, 0, 0, 0), (x + r, y, 0, 0, math.tan(math.pi / 8)), (x, y + r, 0, 0, 0)]
    else:
        pts = [(x, y, 0, 0, 0)]
        for k in range(arc_points):
            a = math.pi / 2 * k / (arc_points - 1)
            pts.append((x + r * math.cos(a), y + r * math.sin(a), 0, 0, 0))
    p = msp.add_polyline2d(pts, format="xyseb", dxfattribs={"layer": "Layer_2", "color": 1})
    p.close(True)
doc.saveas(out)
print(time.perf_counter() - start, n)
)PY";

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_EzdxfWrite(benchmark::State &state, bool arcs)
{
    scene();
    // Runs a full, untimed export to count the vertices. That leaves the arc setting at the value
    // of arcs, so it is set back right after.
    const int perPath = verticesPerPath(arcs);
    DocumentPrefs::setDxfExportArcs(true);
    const QString file = scratch().filePath(arcs ? QStringLiteral("arcs.dxf") : QStringLiteral("lines.dxf"));
    // The file becomes argv[1] and the count argv[2]; a count of 3 selects the script's bulge
    // branch.
    timePythonPeer(state, kEzdxfWrite, file, "paths", std::to_string(perPath));
    state.counters["vertices_per_path"] = perPath;
}

void BM_EzdxfWriteArcs(benchmark::State &state)
{
    BM_EzdxfWrite(state, true);
}

void BM_EzdxfWriteFlattened(benchmark::State &state)
{
    BM_EzdxfWrite(state, false);
}

} // namespace

BENCHMARK(BM_DxfExportArcs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExportFlattened)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTextStreamFloor)->Unit(benchmark::kMillisecond);
// The script starts its clock after its imports and prints the elapsed seconds, so manual time can
// leave out the interpreter's start.
BENCHMARK(BM_EzdxfWriteArcs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzdxfWriteFlattened)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
