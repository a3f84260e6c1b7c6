// The runtime source's frame conversions beside OpenCV's cvtColor on the same planes, at three
// frame sizes; the cvtColor cases are the floor.

#include "vision/RTPixelDecode.h"

#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The benchmark argument is an index into this array, so the DenseRange(0, 2) registrations must
// match its length. Even widths and heights let NV12 halve both for chroma.
const QSize kSizes[] = {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)};

struct Frame
{
    // The planes point into these two vectors, so a Frame has to outlive each use of its planes,
    // and a vector must not be resized once its plane is added.
    std::vector<uchar> luma, chroma;
    VisionPlaneList planes;
    QSize size;
};

Frame makeFrame(int sizeIndex, bool nv12)
{
    Frame f;
    f.size = kSizes[sizeIndex];
    std::mt19937 random(1);
    std::uniform_int_distribution<int> byte(16, 235);
    const int w = f.size.width(), h = f.size.height();
    // Packed formats take two bytes per pixel, NV12 luma one: 1280 x 720 gives 1,843,200 bytes
    // packed, or 921,600 luma plus 460,800 chroma.
    f.luma.resize(size_t(nv12 ? w * h : w * h * 2));
    for (uchar &b : f.luma)
        b = uchar(byte(random));
    f.planes.push_back({f.size, f.luma.data(), nv12 ? w : w * 2, int(f.luma.size())});
    if (nv12) {
        f.chroma.resize(size_t(w * h / 2));
        for (uchar &b : f.chroma)
            b = uchar(byte(random));
        // Chroma counts w / 2 pairs per row at two bytes each, so its stride is again w.
        f.planes.push_back({QSize(w / 2, h / 2), f.chroma.data(), w, int(f.chroma.size())});
    }
    return f;
}

void decode(benchmark::State &state, uint32_t code)
{
    const Frame f = makeFrame(int(state.range(0)), code == RTPixelCode::kNv12);
    for (auto _ : state) {
        // The image is created and destroyed inside the timed loop, while the cvtColor case reuses
        // one output buffer.
        QImage image = rtDecodeImage(code, f.planes, f.size);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(f.size.width()).arg(f.size.height()).toStdString());
}

void floor(benchmark::State &state, uint32_t code)
{
    const Frame f = makeFrame(int(state.range(0)), code == RTPixelCode::kNv12);
    const int w = f.size.width(), h = f.size.height();
    cv::Mat out(h, w, CV_8UC4);
    for (auto _ : state) {
        if (code == RTPixelCode::kNv12) {
            // These headers wrap the frame's bytes without copying. With no step given, OpenCV
            // assumes unpadded rows, which matches the strides set in makeFrame.
            const cv::Mat y(h, w, CV_8UC1, f.planes[0].data);
            const cv::Mat uv(h / 2, w / 2, CV_8UC2, f.planes[1].data);
            cv::cvtColorTwoPlane(y, uv, out, cv::COLOR_YUV2BGRA_NV12);
        } else {
            const cv::Mat packed(h, w, CV_8UC2, f.planes[0].data);
            cv::cvtColor(packed, out,
                         code == RTPixelCode::kUyvy ? cv::COLOR_YUV2BGRA_UYVY : cv::COLOR_YUV2BGRA_YUY2);
        }
        benchmark::DoNotOptimize(out.data);
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(w).arg(h).toStdString());
}

BENCHMARK_CAPTURE(decode, UYVY, RTPixelCode::kUyvy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor, UYVY_cvtColor, RTPixelCode::kUyvy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, YUY2, RTPixelCode::kYuy2)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor, YUY2_cvtColor, RTPixelCode::kYuy2)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, NV12, RTPixelCode::kNv12)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor, NV12_cvtColor, RTPixelCode::kNv12)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
