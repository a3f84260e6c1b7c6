// The G-code job writer on two plans of 10^6 segments each: 10,000 closed paths of 100 lines,
// and a 1000 x 1000 greyscale raster. Beside each, the floor: the same number of move lines
// (a letter, a delta with three places, a line feed per axis word) written by a plain
// std::to_chars loop into one reserved buffer, with no modal state, feeds or powers.
#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRectF>

#include <charconv>
#include <cmath>
#include <memory>

namespace {

constexpr int kPaths = 10000;
constexpr int kSegmentsPerPath = 100;
constexpr int kRasterSide = 1000;
constexpr float kPitch = 0.1f;
constexpr int kFloorPlaces = 3;

std::unique_ptr<CutBuilder> vectorPlan()
{
    auto plan = std::make_unique<CutBuilder>();
    auto *layer = new CutSetting;
    plan->jobSettings.append(layer);
    for (int p = 0; p < kPaths; ++p) {
        auto *path = new PathShape;
        const float cx = float(p % 100) * 4.0f, cy = float(p / 100) * 4.0f;
        for (int i = 0; i < kSegmentsPerPath; ++i) {
            const double a = 2.0 * 3.14159265 * i / kSegmentsPerPath;
            path->verts.append(PathVertex::at({cx + 1.5f * float(std::cos(a)),
                                               cy + 1.5f * float(std::sin(a))}));
            path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % kSegmentsPerPath});
        }
        path->cutSetting = layer;
        plan->output.append(path);
    }
    return plan;
}

std::unique_ptr<CutBuilder> rasterPlan()
{
    auto plan = std::make_unique<CutBuilder>();
    auto *layer = new CutSetting;
    layer->subLayers.first().type = CutType::Image;
    layer->ditherMode = DitherMode::Grayscale;
    plan->jobSettings.append(layer);
    auto *path = new PathShape;
    for (int r = 0; r < kRasterSide; ++r) {
        const int first = path->vertCount();
        const bool back = r % 2 == 1;
        for (int c = 0; c <= kRasterSide; ++c) {
            const int col = back ? kRasterSide - c : c;
            PathVertex v = PathVertex::at({float(col) * kPitch, float(r) * kPitch});
            v.c0x = float((r * 7 + c * 13) % 256) / 255.0f;
            path->verts.append(v);
        }
        for (int c = 0; c < kRasterSide; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + c, first + c + 1});
    }
    path->cutSetting = layer;
    plan->output.append(path);
    return plan;
}

void runWriter(benchmark::State &state, CutBuilder &plan, bool clustered)
{
    Protocol_GRBL grbl;
    grbl.clustering = clustered;
    JobSetup setup;
    QByteArray job;
    // The buffer keeps its capacity between programs, as the floor's does: both time the
    // writing, not the growth of a new buffer.
    for (auto _ : state) {
        job.truncate(0);
        QRectF bounds;
        benchmark::DoNotOptimize(grbl.GenerateCuts(&plan, &setup, job, bounds));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    state.counters["MB"] = double(job.size()) / 1e6;
}

// Per segment of the plan: "X" delta "Y" delta "\n" with three places, into one buffer.
void runFloor(benchmark::State &state, CutBuilder &plan)
{
    qsizetype bytes = 0;
    // Reserved and touched once, as the writer's buffer is after its first program.
    std::vector<char> buffer(size_t(64) * 1024 * 1024, 0);
    for (auto _ : state) {
        char *out = buffer.data();
        char *end = buffer.data() + buffer.size();
        for (Shape *shape : plan.output) {
            const auto *path = static_cast<const PathShape *>(shape);
            for (int i = 0; i < path->primCount(); ++i) {
                const PathPrimitive &prim = path->prims.at(i);
                const Point2 a = path->vertexPos(prim.p0), b = path->vertexPos(prim.p1);
                *out++ = 'X';
                out = std::to_chars(out, end, b.x - a.x, std::chars_format::fixed, kFloorPlaces).ptr;
                *out++ = 'Y';
                out = std::to_chars(out, end, b.y - a.y, std::chars_format::fixed, kFloorPlaces).ptr;
                *out++ = '\n';
            }
        }
        bytes = out - buffer.data();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_WriterVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runWriter(state, *plan, false);
}

void BM_FloorVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runFloor(state, *plan);
}

void BM_WriterRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runWriter(state, *plan, false);
}

void BM_WriterRasterClustered(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runWriter(state, *plan, true);
}

void BM_FloorRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runFloor(state, *plan);
}

} // namespace

BENCHMARK(BM_WriterVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterRasterClustered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRaster)->Unit(benchmark::kMillisecond);
