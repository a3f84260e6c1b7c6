// The custom G-code driver's job writer in the grbl flavour on the two plans of the G-code
// writer benchmarks, beside the floor of the same bytes (cut from this writer's own program,
// written back by memcpy and std::to_chars, checked once) and beside the built GRBL writer on
// the same plans.
#include "support/GCodeBenchPlans.h"

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/JobSetup.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>
#include <QRectF>

using namespace gcodebench;

namespace {

// A custom grbl device as the set-up leaves it, with S values from 0 to 1000.
struct CustomWriter
{
    // The settings must be in place before LoadSettings runs. The driver gets the address of the
    // device member beside it; device is declared first, so it is built before the driver and
    // destroyed after it.
    CustomWriter()
    {
        device.Settings = QJsonObject{{"GCodeFlavor", "grbl"}, {"S_Scale", 1000}};
        driver.SetDevice(&device);
        driver.LoadSettings();
    }
    bool write(CutBuilder &plan, QByteArray &job)
    {
        JobSetup setup;
        // Truncating drops the old program but keeps the allocated capacity, so passes after the
        // first need not grow the buffer from nothing.
        job.truncate(0);
        QRectF bounds;
        return driver.GenerateCuts(&plan, &setup, job, bounds);
    }
    DeviceDefinition device;
    Protocol_GCode_Custom driver;
};

// Returns false from the writer end the run before any counter is set, so a refused plan reports
// an error and no throughput.
void runCustom(benchmark::State &state, CutBuilder &plan)
{
    CustomWriter writer;
    QByteArray job;
    for (auto _ : state) {
        if (!writer.write(plan, job)) {
            state.SkipWithError("the custom writer refused the plan");
            return;
        }
        benchmark::ClobberMemory();
    }
    // Every pass writes one whole job, so the last size stands for all: 100 passes of a
    // 2,000,000-byte job give 200,000,000 bytes, and MB reads 2.
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    state.counters["MB"] = double(job.size()) / 1e6;
}

// The writer runs once, untimed, to supply the reference bytes; only writeFloor is inside the
// timed loop.
void runFloor(benchmark::State &state, CutBuilder &plan)
{
    CustomWriter writer;
    QByteArray job;
    if (!writer.write(plan, job)) {
        state.SkipWithError("the custom writer refused the plan");
        return;
    }
    const FloorProgram program = cutIntoPieces(job);
    // One MiB of slack past the job's size; the zero fill also touches the pages before timing
    // starts.
    std::vector<char> buffer(size_t(job.size()) + 1024 * 1024, 0);
    char *const first = buffer.data();
    char *const last = buffer.data() + buffer.size();
    // writeFloor returns the end of what it wrote, so the difference is the length.
    const qsizetype bytes = writeFloor(program, first, last) - first;
    // fromRawData wraps the buffer without copying, and the comparison covers length and content.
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

// The setup and bounds are made anew inside the timed loop, as CustomWriter::write does, so both
// writers carry that cost.
void runGrbl(benchmark::State &state, CutBuilder &plan)
{
    Protocol_GRBL grbl;
    QByteArray job;
    for (auto _ : state) {
        JobSetup setup;
        job.truncate(0);
        QRectF bounds;
        benchmark::DoNotOptimize(grbl.GenerateCuts(&plan, &setup, job, bounds));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    state.counters["MB"] = double(job.size()) / 1e6;
}

void BM_CustomVectors(benchmark::State &state)
{
    // The library may call this function several times to settle the iteration count; the static
    // builds the plan once, outside the timed loop.
    static auto plan = vectorPlan();
    runCustom(state, *plan);
}

void BM_CustomFloorVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runFloor(state, *plan);
}

void BM_GrblVectors(benchmark::State &state)
{
    static auto plan = vectorPlan();
    runGrbl(state, *plan);
}

void BM_CustomRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runCustom(state, *plan);
}

void BM_CustomFloorRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runFloor(state, *plan);
}

void BM_GrblRaster(benchmark::State &state)
{
    static auto plan = rasterPlan();
    runGrbl(state, *plan);
}

} // namespace

BENCHMARK(BM_CustomVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomFloorVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrblVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomFloorRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrblRaster)->Unit(benchmark::kMillisecond);
