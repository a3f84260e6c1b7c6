// The zoomable image view repainting a 6000 x 4000 camera picture while it is panned, at
// zoom 1 (about 1:7 on a 900 x 600 view) and at zoom 0.3 (small, from the half-size copy),
// beside QPainter::drawPixmap of the same pixmap with the same transform: the floor the
// view's own share sits on.
#include "ui/image/BitmapInteractionWidget.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr int kViewW = 900, kViewH = 600;
constexpr int kImageW = 6000, kImageH = 4000;

QImage picture()
{
    QImage img(kImageW, kImageH, QImage::Format_RGB32);
    for (int y = 0; y < kImageH; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kImageW; ++x)
            row[x] = qRgb(x * 255 / kImageW, y * 255 / kImageH, (x ^ y) & 0xff);
    }
    return img;
}

struct View
{
    BitmapInteractionWidget widget;
    QImage target{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};

    explicit View(float zoom)
    {
        widget.resize(kViewW, kViewH);
        widget.pixelSnap = true;
        widget.minZoom = 0.1f;
        static const QImage image = picture();
        widget.setImage(image);
        widget.zoomBy(zoom / widget.zoom);
        widget.markers = {QPointF(1000, -1000), QPointF(3000, -2000)};
    }
    // One pan step of 3 screen pixels, back and forth.
    void pan(int i)
    {
        widget.center.x += ((i / 50) % 2 ? -3.0f : 3.0f) * widget.worldPerPixel;
        widget.updateViewTransform();
    }
};

float zoomOf(const benchmark::State &state)
{
    return float(state.range(0)) / 100.0f;
}

void BM_PanRepaint(benchmark::State &state)
{
    View v(zoomOf(state));
    int i = 0;
    for (auto _ : state) {
        v.pan(i++);
        v.widget.render(&v.target);
        benchmark::DoNotOptimize(v.target.constBits());
    }
}

void BM_DrawPixmapFloor(benchmark::State &state)
{
    View v(zoomOf(state));
    int i = 0;
    for (auto _ : state) {
        v.pan(i++);
        QPainter p(&v.target);
        p.setTransform(v.widget.imageTransform * v.widget.viewTransform);
        p.drawPixmap(QRectF(0, 0, kImageW, kImageH), v.widget.pixmap, QRectF(v.widget.pixmap.rect()));
        p.end();
        benchmark::DoNotOptimize(v.target.constBits());
    }
}

} // namespace

BENCHMARK(BM_PanRepaint)->Arg(100)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPixmapFloor)->Arg(100)->Arg(30)->Unit(benchmark::kMillisecond);
