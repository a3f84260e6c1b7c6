// The G-code job writers (the generic one on a GRBL, and the xTool one) on two plans of 10^6
// segments each: 10,000 closed paths of 100 lines, and a 1000 x 1000 greyscale raster. Beside each, the floor: the same program, byte for byte,
// written by a plain loop into one reserved buffer, every number by std::to_chars (fixed, the
// places of its word) with its trailing zeros taken off, everything else copied as it stands.
// The floor's pieces are cut from the writer's own program before timing, and the floor checks
// once that it writes exactly those bytes: it keeps none of the writer's state, rules or plan
// walk, only the cost of turning the same numbers into the same text.
#include "support/GCodeBenchPlans.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_XTool.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRectF>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gcodebench;

namespace {

template <typename Driver>
void writeProgram(Driver &grbl, CutBuilder &plan, QByteArray &job)
{
    JobSetup setup;
    job.truncate(0);
    QRectF bounds;
    benchmark::DoNotOptimize(grbl.GenerateCuts(&plan, &setup, job, bounds));
}

template <typename Driver = Protocol_GRBL>
void runWriter(benchmark::State &state, CutBuilder &plan, bool clustered)
{
    Driver grbl;
    grbl.clustering = clustered;
    QByteArray job;
    // The buffer keeps its capacity between programs, as the floor's does: both time the
    // writing, not the growth of a new buffer.
    for (auto _ : state) {
        writeProgram(grbl, plan, job);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    state.counters["MB"] = double(job.size()) / 1e6;
}

template <typename Driver = Protocol_GRBL>
void runFloor(benchmark::State &state, CutBuilder &plan, bool clustered)
{
    Driver grbl;
    grbl.clustering = clustered;
    QByteArray job;
    writeProgram(grbl, plan, job);
    const FloorProgram program = cutIntoPieces(job);
    // Reserved and touched once, as the writer's buffer is after its first program.
    std::vector<char> buffer(size_t(job.size()) + 1024 * 1024, 0);
    char *const first = buffer.data();
    char *const last = buffer.data() + buffer.size();
    const qsizetype bytes = writeFloor(program, first, last) - first;
    if (QByteArray::fromRawData(first, bytes) != job) {
        state.SkipWithError("the floor does not write the writer's bytes");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeFloor(program, first, last));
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
    runFloor(state, *plan, false);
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
    runFloor(state, *plan, false);
}

void BM_FloorRasterClustered(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runFloor(state, *plan, true);
}

// The xTool writer has no clustered form.
void BM_XToolWriterVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runWriter<Protocol_XTool>(state, *plan, false);
}

void BM_XToolFloorVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runFloor<Protocol_XTool>(state, *plan, false);
}

void BM_XToolWriterRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runWriter<Protocol_XTool>(state, *plan, false);
}

void BM_XToolFloorRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runFloor<Protocol_XTool>(state, *plan, false);
}

} // namespace

BENCHMARK(BM_WriterVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterRasterClustered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRasterClustered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolWriterVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolFloorVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolWriterRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XToolFloorRaster)->Unit(benchmark::kMillisecond);
