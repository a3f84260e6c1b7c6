// A 2 MB raster job streamed by the GRBL driver through SendJob, over an emulated USB serial
// adapter and a relay that paces each direction to 11,520 bytes/s: 115200 baud at 10 bits a
// byte, since a pseudo-terminal has no baud rate of its own. The figures are the throughput
// of job bytes against that wire limit and the largest count of bytes in flight the relay saw
// (GRBL's ring holds 127).
//
// The peer is grbl-sim when KF_GRBL_SIM names its binary, run with a high time factor and
// fast axis settings so that motion never holds the stream up; otherwise the in-tree stand-in
// for GRBL's serial input (support/GrblSerialStandIn.h). The label says which one ran.
// The binary re-runs itself under umockdev-wrapper.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "support/GrblSerialStandIn.h"
#include "support/GrblSimAdapter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QRectF>

#include <memory>
#include <string>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr double kWireBytesPerSecond = 11520.0;
constexpr qsizetype kJobBytes = 2000000;
constexpr int kSimTimeFactor = 100;
constexpr int kRasterCols = 400;
constexpr float kPitch = 0.1f;
constexpr float kRasterSpeed = 400.0f; // mm/s
constexpr int kStartupMs = 20000;
constexpr int kJobMs = 600000;

// A greyscale raster of `rows` rows, every pixel a new power so that every one is a line.
std::unique_ptr<CutBuilder> rasterPlan(int rows)
{
    auto plan = std::make_unique<CutBuilder>();
    auto *layer = new CutSetting;
    layer->subLayers.first().type = CutType::Image;
    layer->subLayers.first().speed = kRasterSpeed;
    layer->ditherMode = DitherMode::Grayscale;
    plan->jobSettings.append(layer);
    auto *path = new PathShape;
    for (int r = 0; r < rows; ++r) {
        const int first = path->vertCount();
        for (int c = 0; c <= kRasterCols; ++c) {
            PathVertex v = PathVertex::at({float(c) * kPitch, float(r) * kPitch});
            v.c0x = c == 0 ? 0.0f : float((r * 7 + c * 13) % 97 + 1) / 98.0f;
            path->verts.append(v);
        }
        for (int c = 0; c < kRasterCols; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + c, first + c + 1});
    }
    path->cutSetting = layer;
    plan->output.append(path);
    return plan;
}

// The GRBL driver's program of a raster of at least kJobBytes.
QByteArray rasterJob()
{
    DeviceDefinition device;
    QByteArray job;
    for (int rows = 100; job.size() < kJobBytes; rows += 50) {
        Protocol_GRBL writer(&device);
        writer.LoadSettings();
        std::unique_ptr<CutBuilder> plan = rasterPlan(rows);
        JobSetup setup;
        QRectF bounds;
        job.clear();
        if (!writer.GenerateCuts(plan.get(), &setup, job, bounds))
            return {};
    }
    return job;
}

// The wire, the peer and the driver, set up once for every repetition.
struct StreamBench
{
    std::unique_ptr<GrblSerialStandIn> standIn; // outlives the rig, whose relay uses it
    testsupport::GrblSimRig rig;
    std::string label;
    std::string error;
    QByteArray job;
    bool ready = false;

    StreamBench()
    {
        testsupport::GrblSimOptions options;
        options.bytesPerSecond = kWireBytesPerSecond;
        options.timeFactor = kSimTimeFactor;
        bool started = false;
        if (const char *sim = testsupport::grblSimBinary()) {
            label = "peer=grbl-sim -t " + std::to_string(kSimTimeFactor);
            started = rig.start(sim, error, options);
        } else {
            label = "peer=in-tree GRBL serial stand-in";
            standIn = std::make_unique<GrblSerialStandIn>();
            started = standIn->running()
                && rig.startWithPeer(standIn->hostEnd(), standIn->hostEnd(), error, options);
        }
        if (started && !rig.startedUp(kStartupMs)) {
            error = "the worker did not finish its start-up";
            started = false;
        }
        // Fast axes, so that 0.1 mm segments at 400 mm/s are no burden on grbl-sim's planner.
        if (started && !rig.raiseRates(error))
            started = false;
        ready = started;
        job = rasterJob();
        if (job.isEmpty()) {
            ready = false;
            error = "the driver wrote no job";
        }
    }
};

StreamBench *streamBench()
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        return nullptr;
    static StreamBench bench;
    return &bench;
}

void BM_StreamRasterJob(benchmark::State &state)
{
    StreamBench *bench = streamBench();
    if (!bench) {
        state.SkipWithError("umockdev-wrapper is not available");
        return;
    }
    if (!bench->ready) {
        state.SkipWithError(bench->error.c_str());
        return;
    }
    testsupport::GrblSimRelay &relay = bench->rig.relay();
    int64_t lineBytes = 0;
    double seconds = 0.0;
    int maxInFlight = 0;
    bool allOk = true;
    for (auto _ : state) {
        relay.resetMaxBytesInFlight();
        const testsupport::GrblSimRelay::Counts before = relay.counts();
        QElapsedTimer timer;
        timer.start();
        if (bench->rig.driver->SendJob(bench->job, QString(), 0) != Protocol::kJobSent
            || !bench->rig.jobDone(kJobMs)) {
            state.SkipWithError("the job did not stream to its end");
            return;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        const testsupport::GrblSimRelay::Counts after = relay.counts();
        lineBytes += (after.hostBytes - after.realtimeBytes) - (before.hostBytes - before.realtimeBytes);
        seconds += elapsed;
        maxInFlight = std::max(maxInFlight, after.maxBytesInFlight);
        allOk = allOk && bench->rig.driver->lastReplyOk && after.errors == before.errors
            && after.oks - before.oks == after.linesSent - before.linesSent;
    }
    const double throughput = seconds > 0.0 ? double(lineBytes) / seconds : 0.0;
    state.SetLabel(bench->label + (allOk ? "" : " (not every line answered ok)"));
    state.SetBytesProcessed(lineBytes);
    state.counters["job_MB"] = double(bench->job.size()) / 1e6;
    state.counters["wire_pct"] = 100.0 * throughput / kWireBytesPerSecond;
    state.counters["max_in_flight"] = maxInFlight;
    if (bench->standIn)
        state.counters["ring_fill_max"] = bench->standIn->largestRingFill();
}

} // namespace

BENCHMARK(BM_StreamRasterJob)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
