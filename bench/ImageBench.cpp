// The bitmap pipeline on large images: the tone table and the contrast enhancement redone
// after a property change, and the content hash the document's image cache takes of every
// image it interns. Each stage runs beside the OpenCV call that does the same work
// (cv::LUT, cv::GaussianBlur, cv::addWeighted), the yardstick for how fast it can be.

#include "document/image/DocumentImageCache.h"
#include "document/image/ImageProcessing.h"
#include "document/shapes/BitmapShape.h"
#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"
#include "planning/HT_Worker.h"
#include "planning/Halftone.h"
#include "planning/ImageModes.h"
#include "document/pathengine/BitonalImage.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kPhotoWidth = 8000;
constexpr int kPhotoHeight = 6000;
constexpr int kEnhanceRadius = 20;
constexpr int kHashSide = 10000; // 100 megapixels
constexpr float kEnhanceAmount = 1.5f; // 150 in the property panel

QImage noisyGrey(int w, int h, QImage::Format format)
{
    QImage img(w, h, format);
    std::mt19937 rng(42);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(img.scanLine(y));
        for (qsizetype i = 0; i < img.bytesPerLine() / 4; ++i)
            row[i] = rng();
    }
    return img;
}

// A changed contrast redoes the tone table, the blur (r = 20, a 39 x 39 kernel) and the
// enhancement of an 8000 x 6000 grey photo, as the property panel causes it.
void BM_AdjustAndEnhance(benchmark::State &state)
{
    BitmapShape bitmap;
    bitmap.setUncached(true, true);
    bitmap.image = new QImage(noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8));
    bitmap.setIntProperty(BitmapShape::EnhanceRadiusProperty, kEnhanceRadius);
    bitmap.setFloatProperty(BitmapShape::EnhanceAmountProperty, kEnhanceAmount * 100.0f);
    bitmap.setFloatProperty(BitmapShape::GammaProperty, 1.2f);
    bool flip = false;
    for (auto _ : state) {
        bitmap.setFloatProperty(BitmapShape::ContrastProperty, flip ? 20.0f : 25.0f);
        flip = !flip;
        benchmark::DoNotOptimize(bitmap.adjustedImage());
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_AdjustAndEnhance)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages alone, to see where the time goes.
void BM_ToneTableOnly(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    // Into the storage of the previous result, as the bitmap keeps its working image.
    QImage working;
    for (auto _ : state) {
        const auto table = ImageProcessing::buildToneTable(0.1f, 0.25f, 1.2f);
        ImageProcessing::applyToneTable(src, table, working);
        benchmark::DoNotOptimize(working.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_ToneTableOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurOnly(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    QImage blurred;
    for (auto _ : state) {
        ImageProcessing::blurGrey(src, kEnhanceRadius, blurred);
        benchmark::DoNotOptimize(blurred.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_BlurOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnhanceOnly(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    const QImage blurred = ImageProcessing::blurGrey(src, kEnhanceRadius);
    QImage working = src.copy();
    for (auto _ : state) {
        ImageProcessing::enhance(working, blurred, kEnhanceAmount, 0);
        benchmark::DoNotOptimize(working.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_EnhanceOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same contrast change as three OpenCV calls on a matrix of the same photo: the table,
// the blur and s + (s - b) * amount as a weighted sum. Outputs are reused between runs, as
// OpenCV callers do.
void BM_OpenCvContrastChange(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    const cv::Mat source(src.height(), src.width(), CV_8UC1, const_cast<uchar *>(src.constBits()),
                         size_t(src.bytesPerLine()));
    const int k = 2 * kEnhanceRadius - 1;
    cv::Mat table(1, 256, CV_8U);
    cv::Mat toned;
    cv::Mat blurred;
    cv::Mat enhanced;
    bool flip = false;
    for (auto _ : state) {
        const auto tone = ImageProcessing::buildToneTable(0.0f, flip ? 0.20f : 0.25f, 1.2f);
        flip = !flip;
        std::copy(tone.begin(), tone.end(), table.ptr<uchar>());
        cv::LUT(source, table, toned);
        cv::GaussianBlur(toned, blurred, cv::Size(k, k), 0.0, 0.0, cv::BORDER_REFLECT_101);
        cv::addWeighted(toned, 1.0 + kEnhanceAmount, blurred, -kEnhanceAmount, 0.0, enhanced);
        benchmark::DoNotOptimize(enhanced.data);
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_OpenCvContrastChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvLut(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    const cv::Mat source(src.height(), src.width(), CV_8UC1, const_cast<uchar *>(src.constBits()),
                         size_t(src.bytesPerLine()));
    cv::Mat table(1, 256, CV_8U);
    cv::Mat toned;
    for (auto _ : state) {
        const auto tone = ImageProcessing::buildToneTable(0.1f, 0.25f, 1.2f);
        std::copy(tone.begin(), tone.end(), table.ptr<uchar>());
        cv::LUT(source, table, toned);
        benchmark::DoNotOptimize(toned.data);
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_OpenCvLut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvAddWeighted(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    const QImage blur = ImageProcessing::blurGrey(src, kEnhanceRadius);
    const cv::Mat source(src.height(), src.width(), CV_8UC1, const_cast<uchar *>(src.constBits()),
                         size_t(src.bytesPerLine()));
    const cv::Mat blurred(blur.height(), blur.width(), CV_8UC1, const_cast<uchar *>(blur.constBits()),
                          size_t(blur.bytesPerLine()));
    cv::Mat enhanced;
    for (auto _ : state) {
        cv::addWeighted(source, 1.0 + kEnhanceAmount, blurred, -kEnhanceAmount, 0.0, enhanced);
        benchmark::DoNotOptimize(enhanced.data);
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_OpenCvAddWeighted)->Unit(benchmark::kMillisecond)->UseRealTime();

// Interning hashes every pixel: a 100-megapixel grey image and its 32-bit form.
void BM_HashImage(benchmark::State &state)
{
    const auto format = state.range(0) ? QImage::Format_ARGB32 : QImage::Format_Grayscale8;
    const QImage img = noisyGrey(kHashSide, kHashSide, format);
    DocumentImageCache cache;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.hashImage(img));
    state.SetBytesProcessed(state.iterations() * img.sizeInBytes());
    state.SetLabel(state.range(0) ? "ARGB32" : "Grayscale8");
}
BENCHMARK(BM_HashImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image modes on a 300 x 300 mm photo at 254 and 508 dpi, through the dispatcher as the
// image scanner calls it (level 128), in megapixels per second. The floor is a plain copy of
// the same grey pixels.
constexpr int kPhotoSide254 = 3000;
constexpr int kPhotoSide508 = 6000;
constexpr int kScannerLevel = 128;

// A smooth ramp with grain, so that the kernels' branches see photo-like tones.
const QImage &photoGrey(int side, QImage::Format format)
{
    static std::map<std::pair<int, int>, QImage> photos;
    QImage &img = photos[{side, int(format)}];
    if (img.isNull()) {
        QImage grey(side, side, QImage::Format_Grayscale8);
        std::mt19937 rng(side);
        for (int y = 0; y < side; ++y) {
            uchar *row = grey.scanLine(y);
            for (int x = 0; x < side; ++x)
                row[x] = uchar(std::clamp(int((x + y) * 255LL / (2 * side)) + int(rng() % 33) - 16, 0, 255));
        }
        img = format == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(format);
    }
    return img;
}

void BM_DitherMode(benchmark::State &state)
{
    const int mode = int(state.range(0));
    const int side = int(state.range(1));
    const QImage &photo = photoGrey(side, QImage::Format_Grayscale8);
    for (auto _ : state) {
        DitherTables tables;
        tables.init(1.0f);
        const QImage out = ditherImage(tables, photo, mode, kScannerLevel);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
    static const char *const names[] = {"Threshold", "Ordered",   "Atkinson", "Dithered", "Stucki",
                                        "Jarvis",    "Newsprint", "Halftone", "Sketch",   "Grayscale",
                                        "3DSlice",   "Dot Mode",  "Hacktone"};
    state.SetLabel(names[mode]);
}
BENCHMARK(BM_DitherMode)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {kPhotoSide254, kPhotoSide508}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Hacktone as the image scanner hands it: a 32-bit image, no widening in the dispatcher.
void BM_HacktoneArgb(benchmark::State &state)
{
    const int side = int(state.range(0));
    const QImage &photo = photoGrey(side, QImage::Format_ARGB32);
    for (auto _ : state) {
        DitherTables tables;
        tables.init(1.0f);
        const QImage out = ditherImage(tables, photo, 12, kScannerLevel);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HacktoneArgb)->Arg(kPhotoSide254)->Arg(kPhotoSide508)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floyd-Steinberg alone on a 3000 x 2000 photo as the planner hands it (a 32-bit canvas) and as
// a grey preview, without the dispatcher, in nanoseconds per pixel.
constexpr int kDiffusionWidth = 3000;
constexpr int kDiffusionHeight = 2000;

void BM_FloydSteinberg(benchmark::State &state)
{
    const QImage::Format format = state.range(0) ? QImage::Format_ARGB32 : QImage::Format_Grayscale8;
    const QImage photo = photoGrey(kDiffusionWidth, format).copy(0, 0, kDiffusionWidth, kDiffusionHeight);
    DitherTables tables;
    tables.init(1.0f);
    for (auto _ : state) {
        const QImage out = floydSteinbergDither(tables, photo, kScannerLevel);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["ns/pixel"] = benchmark::Counter(double(state.iterations()) * kDiffusionWidth * kDiffusionHeight,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) ? "ARGB32" : "Grayscale8");
}
BENCHMARK(BM_FloydSteinberg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreyCopyFloor(benchmark::State &state)
{
    const int side = int(state.range(0));
    const QImage &photo = photoGrey(side, QImage::Format_Grayscale8);
    std::vector<uchar> copy(size_t(photo.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(copy.data(), photo.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreyCopyFloor)->Arg(kPhotoSide254)->Arg(kPhotoSide508)->Unit(benchmark::kMillisecond)->UseRealTime();

// The halftone screen at the layer's default angle on the 254 dpi photo: three bands at once
// (two worker threads and the caller) beside the same rows as one band on the caller. Per
// core is the three-band rate over three.
constexpr float kBenchCellSize = 5.08f; // 50 cells per inch at 254 dpi
constexpr float kBenchScreenAngle = 22.5f;
constexpr int kHalftoneBands = 3;

void BM_Halftone(benchmark::State &state)
{
    const QImage &photo = photoGrey(kPhotoSide254, QImage::Format_Grayscale8);
    DitherTables tables;
    tables.init(1.0f);
    for (auto _ : state) {
        const QImage out = halftoneImage(tables, photo, kBenchCellSize, kBenchScreenAngle);
        benchmark::DoNotOptimize(out.constBits());
    }
    const double pixels = double(state.iterations()) * kPhotoSide254 * kPhotoSide254 / 1e6;
    state.counters["Mpixel/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
    state.counters["Mpixel/s/core"] = benchmark::Counter(pixels / kHalftoneBands, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Halftone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HalftoneOneBand(benchmark::State &state)
{
    const QImage &photo = photoGrey(kPhotoSide254, QImage::Format_Grayscale8);
    DitherTables tables;
    tables.init(1.0f);
    for (auto _ : state) {
        QImage out = BitonalImage::create(photo.width(), photo.height());
        HT_Worker worker;
        worker.input = &photo;
        worker.output = &out;
        worker.cellSize = kBenchCellSize;
        worker.angle = kBenchScreenAngle;
        worker.screen.rotate(kBenchScreenAngle * 0.017453292f);
        worker.screen.scaleUniform(1.0f / kBenchCellSize);
        worker.outputBits = out.bits();
        worker.outputStride = out.bytesPerLine();
        worker.run();
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * kPhotoSide254 * kPhotoSide254 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HalftoneOneBand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace


// Bitmaps hold pixmaps, which need a GUI application object.
