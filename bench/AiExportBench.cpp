// Exporting 100,000 paths as an Illustrator file (squares, every fourth a path of two cubics),
// beside the floor of handing the same bytes to the same kind of device in the same chunks.
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/PathShape.h"
#include "fileio/AITranslator.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// Times AITranslator writing a fixed drawing into memory, then times plain writes of the finished
// bytes as a lower bound. The drawing is built once, on first use, and both cases share it. The
// lower bound gets its bytes from one untimed export. Both cases start each pass with an empty
// buffer, so the cost of growing it counts in each.
constexpr int kPathCount = 100000;
constexpr int kColumns = 400;
constexpr float kPitch = 10.0f; // mm between cells
constexpr float kSize = 8.0f;
// The text stream hands its buffer on in pieces of this size.
constexpr qsizetype kChunk = 16384;

// Cells fill row by row. Cell 403 has column 3 and row 1, so it starts at (30, 10), and 403 % 4 ==
// 3 makes it a curve.
std::unique_ptr<PathShape> pathAt(int cell, CutSetting *layer)
{
    const float x = static_cast<float>(cell % kColumns) * kPitch;
    const float y = static_cast<float>(cell / kColumns) * kPitch;
    auto p = std::make_unique<PathShape>();
    if (cell % 4 == 3) {
        // The second cubic ends where the first began, so the outline is closed.
        p->addCurve({x, y}, {x + 2.0f, y + kSize}, {x + 6.0f, y + kSize}, {x + kSize, y});
        p->addCurve({x + kSize, y}, {x + 6.0f, y - 3.0f}, {x + 2.0f, y - 3.0f}, {x, y});
    } else {
        p->verts.append(PathVertex::at({x, y}));
        p->verts.append(PathVertex::at({x + kSize, y}));
        p->verts.append(PathVertex::at({x + kSize, y + kSize}));
        p->verts.append(PathVertex::at({x, y + kSize}));
        // The modulo closes the square: the lines join 0-1, 1-2, 2-3 and 3-0.
        for (int i = 0; i < 4; ++i)
            p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    }
    p->cutSetting = layer;
    return p;
}

// The list handed to the exporter holds bare pointers into owned, and every path points at layer.
// Members are destroyed in reverse order, so the layer outlives the paths.
struct Drawing
{
    Drawing()
    {
        // Has to run before cutSettingAt, whose result is dereferenced on the next line.
        buildDefaultCutLayers();
        layer = std::make_unique<CutSetting>(*cutSettingAt(1, false));
        for (int i = 0; i < kPathCount; ++i)
            owned.push_back(pathAt(i, layer.get()));
        for (auto &p : owned)
            shapes.append(p.get());
    }
    std::unique_ptr<CutSetting> layer;
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> shapes;
};

Drawing &drawing()
{
    static Drawing d;
    return d;
}

QByteArray exported()
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    AITranslator t;
    t.exportShapes(drawing().shapes, &buffer);
    return out;
}

void BM_AiExport(benchmark::State &state)
{
    // Fetched ahead of the loop, so building the paths is not timed.
    Drawing &d = drawing();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        AITranslator t;
        benchmark::DoNotOptimize(t.exportShapes(d.shapes, &buffer));
        bytes = out.size();
    }
    state.counters["paths"] = kPathCount;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_AiExportWriteFloor(benchmark::State &state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count.
    static const QByteArray file = exported();
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // The last piece is cut to what remains: 40,000 bytes would go out as 16384, 16384 and
        // 7232.
        for (qsizetype at = 0; at < file.size(); at += kChunk)
            buffer.write(file.constData() + at, std::min(kChunk, file.size() - at));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["paths"] = kPathCount;
    state.counters["bytes"] = static_cast<double>(file.size());
}

} // namespace

BENCHMARK(BM_AiExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiExportWriteFloor)->Unit(benchmark::kMillisecond);
