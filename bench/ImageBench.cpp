// The bitmap pipeline on large images: the tone table and the contrast enhancement redone
// after a property change, and the content hash the document's image cache takes of every
// image it interns.

#include "document/image/DocumentImageCache.h"
#include "document/image/ImageProcessing.h"
#include "document/shapes/BitmapShape.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <random>

namespace {

constexpr int kPhotoWidth = 8000;
constexpr int kPhotoHeight = 6000;
constexpr int kEnhanceRadius = 20;
constexpr int kHashSide = 10000; // 100 megapixels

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
    bitmap.setFloatProperty(BitmapShape::EnhanceAmountProperty, 150.0f);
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
    for (auto _ : state) {
        const auto table = ImageProcessing::buildToneTable(0.1f, 0.25f, 1.2f);
        benchmark::DoNotOptimize(ImageProcessing::applyToneTable(src, table));
    }
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_ToneTableOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurOnly(benchmark::State &state)
{
    const QImage src = noisyGrey(kPhotoWidth, kPhotoHeight, QImage::Format_Grayscale8);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageProcessing::blurGrey(src, kEnhanceRadius));
    state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(BM_BlurOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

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

} // namespace

// Bitmaps hold pixmaps, which need a GUI application object.
