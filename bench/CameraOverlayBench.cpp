// The bed overlay's per-frame work: the lens correction and the warp onto the workspace of one
// photo (at 2592 x 1944 and 3840 x 2160, grey and colour), beside one bare cv::remap of the same
// frame with the same undistortion maps; the goal is at most 1.2 times the bare remap. And the
// head camera's grid capture: the composing time per position and the process's peak memory for
// a 300 x 200 and a 600 x 400 mm bed (the machine's moves and the camera's waits are not timed).

#include "core/AppGlobals.h"
#include "ui/camera/CameraControlWidget.h"
#include "vision/CaptureGrid.h"
#include "vision/VisionImageConversion.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>

namespace {

constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

CameraCalibration calibratedModel(QSize size)
{
    CameraCalibration c;
    c.calibrationSize = size;
    const double f = size.width() * 0.45;
    c.cameraMatrix = (cv::Mat_<double>(3, 3) << f, 0, size.width() / 2.0, 0, f, size.height() / 2.0, 0, 0, 1);
    c.distortion = (cv::Mat_<double>(5, 1) << -0.25, 0.08, 1e-4, -1e-4, 0);
    c.calibrated = true;
    // A mild perspective that keeps the bed inside the frame.
    c.inversePerspective = (cv::Mat_<double>(3, 3) << 1.03, 0.02, -20, 0.01, 1.02, -12, 1e-6, 2e-6, 1);
    c.hasInversePerspective = true;
    return c;
}

QImage photo(QSize size)
{
    cv::Mat m(size.height(), size.width(), CV_8UC4);
    cv::randu(m, 0, 255);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < m.rows; ++y)
        std::copy_n(m.ptr<uchar>(y), size_t(m.cols) * 4, image.scanLine(y));
    return image;
}

// The dock's road for one photo: correction (overload 4), plan, warp, copy and crop
// (args: width, height, colour).
void BM_OverlayCorrectAndWarp(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool colour = state.range(2) != 0;
    CameraCalibration c = calibratedModel(size);
    const QImage in = photo(size);
    cv::Mat frame;
    c.UndistortImage(in, frame, colour, false); // builds the maps once
    const cv::Mat perspective = c.perspectiveFor(size);
    for (auto _ : state) {
        c.UndistortImage(in, frame, colour, false);
        const auto plan = CameraControlWidget::planOverlay(size, kBedWidth, kBedHeight, 1.0, perspective, false, false);
        QImage out = CameraControlWidget::renderOverlay(frame, plan, colour, false, kBedWidth, kBedHeight);
        benchmark::DoNotOptimize(out.constBits());
    }
}

// The floor: one cv::remap of the same frame with the same maps.
void BM_BareRemap(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool colour = state.range(2) != 0;
    CameraCalibration c = calibratedModel(size);
    const cv::Mat in = qImageToMat(photo(size), colour);
    cv::Mat map1, map2, out;
    const cv::Mat k = c.cameraMatrixFor(size);
    cv::initUndistortRectifyMap(k, c.distortion, cv::Mat::eye(3, 3, CV_64F), k, in.size(), CV_16SC2, map1, map2);
    for (auto _ : state) {
        cv::remap(in, out, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        benchmark::DoNotOptimize(out.data);
    }
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One grid position's composing: the photo warped with transparent borders, converted and
// drawn into the composite (args: bed width, bed height in mm).
void BM_GridPosition(benchmark::State &state)
{
    const float w = float(state.range(0));
    const float h = float(state.range(1));
    appGlobals.workspace.workspaceSize = Point2(w, h);
    appGlobals.workspace.machineSize = Point2(w, h);
    CaptureGrid mosaic;
    mosaic.cameraScale = Point2(8.0f, 8.0f);
    mosaic.setCameraPixels(640, 480);
    mosaic.setup(Rect2(0, 0, w, h), 16.0f);
    const cv::Mat frame = qImageToMat(photo(QSize(640, 480)), true);
    const cv::Mat perspective = (cv::Mat_<double>(3, 3) << 1.01, 0.01, -3, 0.0, 1.01, -2, 0, 0, 1);
    QImage tile;
    int position = 0;
    for (auto _ : state) {
        cv::Mat warped;
        cv::warpPerspective(frame, warped, perspective, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                            cv::Scalar(0, 0, 0, 0));
        matToQImage(warped, tile, true);
        const int columns = int(mosaic.columns);
        const int k = position % columns;
        const int row = (position / columns) % int(mosaic.rows);
        mosaic.addCapture(tile, Point2(mosaic.laserArea.x + k * mosaic.step.x, mosaic.laserArea.y + row * mosaic.step.y),
                          row > 0, row % 2 == 0);
        ++position;
        benchmark::DoNotOptimize(mosaic.image.constBits());
    }
    state.counters["compositeMB"] = double(mosaic.image.sizeInBytes()) / (1024.0 * 1024.0);
    state.counters["positions"] = double(mosaic.columns * mosaic.rows);
    state.counters["peakRssMB"] = double(peakResidentKb()) / 1024.0;
}

void frameArgs(benchmark::internal::Benchmark *b)
{
    for (const auto &[w, h] : {std::pair{2592, 1944}, std::pair{3840, 2160}})
        for (int colour : {0, 1})
            b->Args({w, h, colour});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OverlayCorrectAndWarp)->Apply(frameArgs);
BENCHMARK(BM_BareRemap)->Apply(frameArgs);
BENCHMARK(BM_GridPosition)->Args({300, 200})->Args({600, 400})->Unit(benchmark::kMillisecond);

} // namespace
