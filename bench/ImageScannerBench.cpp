// The scan of one image layer: a 300 x 300 mm photo at 254 dpi (3000 x 3000 target pixels)
// through ImageScanner::Scan in each image mode, target image included. Mpixel/s counts the
// photo's pixels per second of the main thread's CPU time; Mpixel/s/core per second of CPU
// time on all threads.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/ImageScanner.h"

#include "support/BenchScenes.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

namespace {

constexpr float kPhotoMm = 300.0f;
constexpr float kInterval = 25.4f / 254.0f;

void BM_ImageScan(benchmark::State &state)
{
    const QImage &pixels = photo();
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = int(state.range(0));
    BitmapShape bitmap;
    bitmap.halfWidth = kPhotoMm / 2;
    bitmap.halfHeight = kPhotoMm / 2;
    bitmap.setImage(pixels, false, false, false);
    bitmap.transform = Matrix2x3::fromTranslation({kPhotoMm / 2, kPhotoMm / 2});
    bitmap.cutSetting = &layer;
    const QList<Shape *> list{&bitmap};
    int64_t vertices = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        ImageScanner scanner;
        scanner.Scan(list, 0, false, kInterval, 2.0f, true);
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
    state.SetLabel(CutSetting::ditherModeName(layer.ditherMode).toStdString());
}

} // namespace

BENCHMARK(BM_ImageScan)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
