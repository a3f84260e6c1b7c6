// Tracing a 16 MP image: one retrace after a change of the threshold, through the Trace Image
// dialog (handler, queued trace, preview update) against BitmapTracer::DoTrace alone; and a
// 256-step slider drag whose moves arrive faster than a trace runs, counting the traces that
// ran and timing it until the preview has settled.

#include "document/shapes/BitmapShape.h"
#include "planning/BitmapTracer.h"
#include "ui/trace/TraceImageDialog.h"
#include "ui/trace/Ui_TraceImageDialog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>

#include <memory>
#include <random>

namespace {

constexpr int kSide = 4096; // 16.8 megapixels
constexpr int kBlobs = 400;
constexpr int kDragSteps = 256;
constexpr int kLowThreshold = 100;
constexpr int kHighThreshold = 160;

// Grey discs of many sizes and brightnesses on white, so each threshold traces other outlines.
const QImage &sixteenMegapixels()
{
    static const QImage image = [] {
        QImage rgb(kSide, kSide, QImage::Format_RGB32);
        rgb.fill(Qt::white);
        QPainter p(&rgb);
        p.setPen(Qt::NoPen);
        std::mt19937 rng(164);
        std::uniform_int_distribution<int> pos(0, kSide - 1);
        std::uniform_int_distribution<int> radius(8, 220);
        std::uniform_int_distribution<int> grey(0, 200);
        for (int i = 0; i < kBlobs; ++i) {
            const int g = grey(rng);
            p.setBrush(QColor(g, g, g));
            const int r = radius(rng);
            p.drawEllipse(QPoint(pos(rng), pos(rng)), r, r);
        }
        p.end();
        return rgb.convertToFormat(QImage::Format_Grayscale8);
    }();
    return image;
}

void waitForTrace(const TraceImageDialog &dialog)
{
    while (dialog.tracePending())
        QCoreApplication::processEvents();
}

void BM_TracerAlone(benchmark::State &state)
{
    BitmapTracer tracer;
    tracer.turdSize = 2;
    tracer.curveOpt = 0.2f;
    tracer.setImage(sixteenMegapixels());
    bool low = false;
    for (auto _ : state) {
        tracer.threshold = (low = !low) ? kLowThreshold : kHighThreshold;
        benchmark::DoNotOptimize(tracer.DoTrace());
    }
    state.counters["paths"] = double(tracer.results.size());
}
BENCHMARK(BM_TracerAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DialogRetrace(benchmark::State &state)
{
    BitmapShape source;
    source.setImage(sixteenMegapixels(), false, false, false);
    TraceImageDialog dialog;
    dialog.source = &source;
    waitForTrace(dialog);
    QSlider *slider = dialog.form()->hsThreshold;
    bool low = false;
    for (auto _ : state) {
        slider->setValue((low = !low) ? kLowThreshold : kHighThreshold);
        waitForTrace(dialog);
    }
    state.counters["paths"] = double(dialog.shownShapes().size() - 1);
}
BENCHMARK(BM_DialogRetrace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drag's moves are queued as the window system queues them, all before the loop turns.
void BM_SliderDrag256(benchmark::State &state)
{
    BitmapShape source;
    source.setImage(sixteenMegapixels(), false, false, false);
    TraceImageDialog dialog;
    dialog.source = &source;
    waitForTrace(dialog);
    QSlider *slider = dialog.form()->hsThreshold;
    int traces = 0;
    bool up = true;
    for (auto _ : state) {
        const int before = dialog.traceCount();
        for (int i = 0; i < kDragSteps; ++i) {
            const int value = up ? i : kDragSteps - 1 - i;
            QMetaObject::invokeMethod(slider, [slider, value] { slider->setValue(value); }, Qt::QueuedConnection);
        }
        up = !up;
        QCoreApplication::processEvents();
        waitForTrace(dialog);
        traces = dialog.traceCount() - before;
    }
    state.counters["traces"] = double(traces);
}
BENCHMARK(BM_SliderDrag256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
