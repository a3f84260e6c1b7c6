// Bitmaps through RasterScanner::rasterize: the 300 x 300 mm photo of the image-scanner bench
// at 254 dpi (3000 x 3000 pixels) in several image modes, scanned at 0 and at 30 degrees (the
// resampled target then grows to about 4100 x 4100 pixels), and the same photo as a ramped
// threshold image. Mpixel/s counts the photo's own pixels per second of the main thread's CPU
// time; Mpixel/s/core per second of CPU time on all threads.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/RasterScanner.h"

#include "support/BenchScenes.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

namespace {

constexpr float kPhotoMm = 300.0f;
constexpr float kDpi = 254.0f;
constexpr float kInterval = 25.4f / kDpi;
constexpr float kRampMm = 0.5f;

void runScan(benchmark::State &state, int mode, float angle, float rampLength)
{
    const QImage &pixels = photo();
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.mainSubLayer().rampLength = rampLength;
    layer.ditherMode = mode;
    layer.dpi = kDpi;
    BitmapShape bitmap;
    bitmap.halfWidth = kPhotoMm / 2;
    bitmap.halfHeight = kPhotoMm / 2;
    bitmap.setImage(pixels, false, false, false);
    bitmap.setTransform(Matrix2x3::fromTranslation({kPhotoMm / 2, kPhotoMm / 2}));
    bitmap.cutSetting = &layer;
    const QList<Shape *> list{&bitmap};
    int64_t vertices = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        RasterScanner scanner;
        scanner.rasterize(list, angle, kInterval, 2.0f, true, false, 0.0f);
        vertices = scanner.output ? scanner.output->verts.size() : -1;
        benchmark::DoNotOptimize(vertices);
    }
    const double cpuSeconds = processCpuSeconds() - cpuBefore;
    state.counters["vertices"] = double(vertices);
    // Pixels per second of CPU time on every thread: the rate one core gives.
    state.counters["Mpixel/s/core"] =
        cpuSeconds > 0.0 ? double(kPhotoPixels) * kPhotoPixels * 1e-6 * double(state.iterations()) / cpuSeconds : 0.0;
    state.counters["Mpixel/s"] = benchmark::Counter(double(kPhotoPixels) * kPhotoPixels * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(CutSetting::ditherModeName(mode).toStdString());
}

// range(0): image mode, range(1): scan angle in degrees.
void BM_RasterizePhoto(benchmark::State &state)
{
    runScan(state, int(state.range(0)), float(state.range(1)), 0.0f);
}

void BM_RasterizeRampedThreshold(benchmark::State &state)
{
    runScan(state, DitherMode::Threshold, 0.0f, kRampMm);
}

} // namespace

BENCHMARK(BM_RasterizePhoto)
    ->ArgsProduct({{DitherMode::Threshold, DitherMode::Stucki, DitherMode::Halftone, DitherMode::Grayscale,
                    DitherMode::DotMode, DitherMode::Hacktone},
                   {0, 30}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterizeRampedThreshold)->Unit(benchmark::kMillisecond);
