// The scan of one image layer: a 300 x 300 mm photo at 254 dpi (3000 x 3000 target pixels)
// through ImageScanner::Scan in each image mode, target image included.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/ImageScanner.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kPhotoPixels = 3000;
constexpr float kPhotoMm = 300.0f;
constexpr float kInterval = 25.4f / 254.0f;

// A grey ramp with rings and grain: tones everywhere, some flat areas.
QImage photo()
{
    QImage image(kPhotoPixels, kPhotoPixels, QImage::Format_Grayscale8);
    uint32_t state = 12345;
    for (int y = 0; y < kPhotoPixels; ++y) {
        uint8_t *row = image.scanLine(y);
        for (int x = 0; x < kPhotoPixels; ++x) {
            state = state * 1664525u + 1013904223u;
            const float r = std::hypot(float(x - 1500), float(y - 1200)) * 0.01f;
            const float v = 128.0f + 90.0f * std::sin(r) + float(x) * 0.01f + float((state >> 24) & 31) - 16.0f;
            row[x] = uint8_t(std::clamp(v, 0.0f, 255.0f));
        }
    }
    return image;
}

void BM_ImageScan(benchmark::State &state)
{
    static const QImage pixels = photo();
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
    for (auto _ : state) {
        ImageScanner scanner;
        scanner.Scan(list, 0, false, kInterval, 2.0f, true);
        vertices = scanner.output ? scanner.output->verts.size() : -1;
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
    state.counters["Mpixel/s"] = benchmark::Counter(double(kPhotoPixels) * kPhotoPixels * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(CutSetting::ditherModeName(layer.ditherMode).toStdString());
}

} // namespace

BENCHMARK(BM_ImageScan)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
