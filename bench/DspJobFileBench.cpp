// The Ruida, TopWisdom and Trocen job files of two large plans, written and scrambled as a saved job: 25 000 closed
// shapes, and a 300 x 200 mm raster at 0.08 mm with a power per pixel (about 2500 lines).
// Beside each, the floor: the finished file's commands appended at their own lengths into a
// reserved array, the least any writer of those bytes does.
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <benchmark/benchmark.h>

#include <QRectF>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 25000;
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;
constexpr float kLinePitch = 0.08f;
constexpr float kPixel = 0.08f;

// Adds a setting with a single sub-layer to the plan and returns it for the shapes to point at.
// Its source setting is owned by sources and only referenced by raw pointer. As the vector holds
// unique_ptrs, growing it moves the pointers and not the settings, so those references stay valid.
CutSetting *addLayer(CutBuilder &plan, std::vector<std::unique_ptr<CutSetting>> &sources,
                     int priority, int type, int slot)
{
    sources.push_back(std::make_unique<CutSetting>());
    auto *s = new CutSetting;
    s->subLayers = {SubLayer{}};
    s->mainSubLayer().type = type;
    s->priority = priority;
    s->sourceSetting = sources.back().get();
    s->setPaletteEntry(layerSlot(slot));
    plan.jobSettings.append(s);
    return s;
}

struct Job
{
    CutBuilder plan;
    std::vector<std::unique_ptr<CutSetting>> sources;
};

// Small polygons of 4-9 corners over the bed, on two layers.
std::unique_ptr<Job> vectorJob()
{
    // Comes first, because addLayer takes its palette entry from a layer slot.
    buildDefaultCutLayers();
    auto job = std::make_unique<Job>();
    CutSetting *layers[] = {addLayer(job->plan, job->sources, 0, CutType::Line, 1),
                            addLayer(job->plan, job->sources, 1, CutType::Line, 2)};
    for (int i = 0; i < kShapes; ++i) {
        auto path = std::make_unique<PathShape>();
        // Steps of 1.7 mm fill a 300 mm row after about 176 shapes, which is why y advances every
        // 176. Shape 176 is at x = 299.2, y = 1.13, and shape 177 wraps to x = 0.9. The 25,000
        // shapes need 143 rows, about 161 mm, so y never wraps.
        const float cx = std::fmod(float(i) * 1.7f, kBedWidth);
        const float cy = std::fmod(float(i / 176) * 1.13f, kBedHeight);
        const int corners = 4 + i % 6;
        for (int k = 0; k < corners; ++k) {
            const float a = float(k) * 6.2831853f / float(corners);
            path->verts.append(PathVertex::at(Point2(cx + 0.6f * std::cos(a), cy + 0.6f * std::sin(a))));
        }
        // One line per corner, the last one leading back to corner 0, which closes the outline.
        for (int k = 0; k < corners; ++k)
            path->prims.append(PathPrimitive{PathPrimitive::Line, k, (k + 1) % corners});
        // Even shapes go to the first layer and odd ones to the second, so neighbours in the list
        // are always on different layers.
        path->cutSetting = layers[i & 1];
        // The raw pointer passes to the plan's output list; the unique_ptr no longer owns the
        // path.
        job->plan.output.append(path.release());
    }
    return job;
}

// One path per scan line, one burn per pixel, each with its own power.
std::unique_ptr<Job> rasterJob()
{
    buildDefaultCutLayers();
    auto job = std::make_unique<Job>();
    CutSetting *layer = addLayer(job->plan, job->sources, 0, CutType::Image, 3);
    // 200 / 0.08 gives 2,500 lines and 300 / 0.08 gives 3,750 pixels, so the plan holds over nine
    // million burns.
    const int lines = int(kBedHeight / kLinePitch);
    const int pixels = int(kBedWidth / kPixel);
    for (int r = 0; r < lines; ++r) {
        auto path = std::make_unique<PathShape>();
        const float y = float(r) * kLinePitch;
        const bool back = (r & 1) != 0;
        // Runs to pixels inclusive, because 3,750 burns need 3,751 end points.
        for (int c = 0; c <= pixels; ++c) {
            const int col = back ? pixels - c : c;
            PathVertex v = PathVertex::at(Point2(float(col) * kPixel, y));
            v.c0x = 0.5f + 0.5f * std::sin(float(col) * 0.01f + float(r) * 0.02f);
            path->verts.append(v);
        }
        for (int c = 0; c < pixels; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, c, c + 1});
        // Marks the path as a raster scan line, so that c0x is taken as power.
        path->plannerFlags |= PathShape::rasterScanOutput;
        path->scanAngle = 0.0f;
        path->cutSetting = layer;
        job->plan.output.append(path.release());
    }
    return job;
}

// Each call uses a new driver and setup, so nothing carries over between passes.
// setControllerForm(true) is what sets this output apart from the plain file made in runFloor.
template <class Driver = Protocol_Ruida>
QByteArray writeJob(Job &job)
{
    Driver driver;
    driver.setControllerForm(true);
    JobSetup setup;
    QByteArray file;
    QRectF bounds;
    driver.GenerateCuts(&job.plan, &setup, file, bounds);
    return file;
}

// The file's commands: each starts at a byte with the top bit set, and its operands never
// have it.
std::vector<std::pair<qsizetype, qsizetype>> records(const QByteArray &plainFile)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    qsizetype start = 0;
    // Byte 0 always opens the first record, so the search starts at 1. It runs one step past the
    // end to close the last record. The bytes 80 01 02 90 05 give {0, 3} and {3, 2}, and an empty
    // file gives no records.
    for (qsizetype i = 1; i <= plainFile.size(); ++i)
        if (i == plainFile.size() || (uchar(plainFile.at(i)) & 0x80)) {
            out.push_back({start, i - start});
            start = i;
        }
    return out;
}

// The same job is written on every pass and by several benchmarks, so a driver has to leave the
// plan as it found it for the figures to be comparable.
template <class Driver = Protocol_Ruida>
void runWriter(benchmark::State &state, Job &job)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray file = writeJob<Driver>(job);
        bytes = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

// Finds the command boundaries in the plain file, where the top bit still marks them, and applies
// them to the scrambled one. This holds only while scrambling changes byte values but neither
// their positions nor the file's length. Both files are made before timing starts.
template <class Driver = Protocol_Ruida>
void runFloor(benchmark::State &state, Job &job)
{
    Driver plainDriver;
    JobSetup setup;
    QByteArray plain;
    QRectF bounds;
    plainDriver.GenerateCuts(&job.plan, &setup, plain, bounds);
    const QByteArray scrambled = writeJob<Driver>(job);
    const auto list = records(plain);
    for (auto _ : state) {
        QByteArray file;
        // Reserving the final size means no append has to reallocate, so the loop costs only the
        // copying.
        file.reserve(scrambled.size());
        const char *from = scrambled.constData();
        for (const auto &[at, length] : list)
            file.append(from + at, length);
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["records"] = double(list.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * scrambled.size());
}

// Built on the first call and shared from then on. The call is an argument of runWriter or
// runFloor, so it finishes before their timed loops begin.
Job &vectorPlan()
{
    static std::unique_ptr<Job> job = vectorJob();
    return *job;
}

Job &rasterPlan()
{
    static std::unique_ptr<Job> job = rasterJob();
    return *job;
}

void BM_VectorJobWriteAndScramble(benchmark::State &state) { runWriter(state, vectorPlan()); }
void BM_VectorJobFloor(benchmark::State &state) { runFloor(state, vectorPlan()); }
void BM_RasterJobWriteAndScramble(benchmark::State &state) { runWriter(state, rasterPlan()); }
void BM_RasterJobFloor(benchmark::State &state) { runFloor(state, rasterPlan()); }

void BM_TopWisdomVectorJob(benchmark::State &state) { runWriter<Protocol_Topwisdom>(state, vectorPlan()); }
void BM_TopWisdomVectorFloor(benchmark::State &state) { runFloor<Protocol_Topwisdom>(state, vectorPlan()); }
void BM_TopWisdomRasterJob(benchmark::State &state) { runWriter<Protocol_Topwisdom>(state, rasterPlan()); }
void BM_TopWisdomRasterFloor(benchmark::State &state) { runFloor<Protocol_Topwisdom>(state, rasterPlan()); }
void BM_TrocenVectorJob(benchmark::State &state) { runWriter<Protocol_Trocen>(state, vectorPlan()); }
void BM_TrocenVectorFloor(benchmark::State &state) { runFloor<Protocol_Trocen>(state, vectorPlan()); }
void BM_TrocenRasterJob(benchmark::State &state) { runWriter<Protocol_Trocen>(state, rasterPlan()); }
void BM_TrocenRasterFloor(benchmark::State &state) { runFloor<Protocol_Trocen>(state, rasterPlan()); }

// The Trocen previews alone (both renderings, the colour table and the index pictures), which
// the Trocen writer figures above include.
struct TrocenPreviews : Protocol_Trocen
{
    using Protocol_Trocen::writePreviewImages;
};
void runPreviews(benchmark::State &state, Job &job)
{
    TrocenPreviews driver;
    for (auto _ : state) {
        // A fresh array each pass, so the previews are not appended to those of the pass before.
        QByteArray out;
        driver.writePreviewImages(&job.plan, out);
        benchmark::DoNotOptimize(out.constData());
    }
}
void BM_TrocenVectorPreviews(benchmark::State &state) { runPreviews(state, vectorPlan()); }
void BM_TrocenRasterPreviews(benchmark::State &state) { runPreviews(state, rasterPlan()); }

// The Trocen writer with the previews left out, measured directly rather than as the
// difference of two noisy figures.
struct TrocenWithoutPreviews : Protocol_Trocen
{
    // With an empty body GenerateCuts gets no preview bytes from this call, so file_MB here
    // describes a file without them. The override keyword makes a change of the base signature a
    // compile error instead of quietly bringing the previews back.
    void writePreviewImages(CutBuilder *, QByteArray &) override {}
};
void BM_TrocenVectorJobWithoutPreviews(benchmark::State &state)
{
    runWriter<TrocenWithoutPreviews>(state, vectorPlan());
}
void BM_TrocenRasterJobWithoutPreviews(benchmark::State &state)
{
    runWriter<TrocenWithoutPreviews>(state, rasterPlan());
}

} // namespace

// Benchmarks run in the order they are registered, so each floor is reported just before the
// writer it is compared with.
BENCHMARK(BM_VectorJobFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorJobWriteAndScramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterJobFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterJobWriteAndScramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopWisdomVectorFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopWisdomVectorJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopWisdomRasterFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopWisdomRasterJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenVectorFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenVectorJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenVectorPreviews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenVectorJobWithoutPreviews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenRasterFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenRasterJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenRasterPreviews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrocenRasterJobWithoutPreviews)->Unit(benchmark::kMillisecond);
