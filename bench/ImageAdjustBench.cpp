// One step of a slider in the Adjust Image dialog (the brightness applied, the target image
// made anew and the processed view repainted) for targets of 1000 x 1000 and 6000 x 4000
// pixels in the Dither and Halftone modes, beside ImageScanner::GenerateTargetImage alone on
// the same bitmap: the floor the dialog's own share sits on.
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "planning/ImageScanner.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/image/Ui_AdjustImageDialog.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QSlider>

#include <memory>

namespace {

constexpr float kInterval = 0.1f; // mm: one target pixel per 0.1 mm

struct Picture
{
    CutSetting layer;
    std::unique_ptr<BitmapShape> bitmap;

    Picture(int targetW, int targetH, int mode)
    {
        layer.mainSubLayer().type = CutType::Image;
        layer.mainSubLayer().interval = kInterval;
        layer.dpi = 25.4f / kInterval;
        layer.ditherMode = mode;
        // A source of half the target's resolution, a grey ramp with texture.
        QImage pixels(targetW / 2, targetH / 2, QImage::Format_Grayscale8);
        for (int y = 0; y < pixels.height(); ++y) {
            uchar *row = pixels.scanLine(y);
            for (int x = 0; x < pixels.width(); ++x)
                row[x] = uchar((x * 255 / pixels.width() + (x ^ y) % 32) & 0xff);
        }
        bitmap = std::make_unique<BitmapShape>();
        bitmap->setImage(pixels, false, false, false, nullptr);
        bitmap->width = targetW * kInterval;
        bitmap->height = targetH * kInterval;
        bitmap->halfWidth = bitmap->width / 2;
        bitmap->halfHeight = bitmap->height / 2;
        bitmap->cutSetting = &layer;
    }
};

void BM_SliderStepToRepaintedView(benchmark::State &state)
{
    Picture picture(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    AdjustImageDialog dialog;
    dialog.SetBitmap(picture.bitmap.get());
    dialog.resize(Ui_AdjustImageDialog::kWidth, Ui_AdjustImageDialog::kHeight);
    dialog.DoFirstUpdate();
    QSlider *slider = dialog.form()->hsBrightness;
    int step = 0;
    for (auto _ : state) {
        slider->setValue(++step % 2 ? 5 : 0);
        dialog.form()->bmMapProcessed->repaint();
    }
    dialog.reject();
}

void BM_GenerateTargetImageFloor(benchmark::State &state)
{
    Picture picture(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    int step = 0;
    for (auto _ : state) {
        // The same change the slider makes, so that the adjusted image is made again too.
        picture.bitmap->setFloatProperty(BitmapShape::BrightnessProperty, ++step % 2 ? 5.0f : 0.0f);
        ImageScanner scanner;
        scanner.GenerateTargetImage(picture.bitmap.get(), kInterval);
        benchmark::DoNotOptimize(scanner.targets.size());
    }
}

void sizesAndModes(benchmark::internal::Benchmark *b)
{
    for (int mode : {3, 7}) {
        b->Args({1000, 1000, mode});
        b->Args({6000, 4000, mode});
    }
    b->ArgNames({"w", "h", "mode"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_SliderStepToRepaintedView)->Apply(sizesAndModes);
BENCHMARK(BM_GenerateTargetImageFloor)->Apply(sizesAndModes);
