// The camera's per-frame undistortion beside a bare cv::remap with the same maps on the same
// frame (the goal: at most 1.2 times the bare remap), and the lens calibration step's solve as
// the samples grow (the pause a user sees after each accepted image).

#include "vision/CameraCalibration.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const cv::Mat &cameraMatrix()
{
    static const cv::Mat k = (cv::Mat_<double>(3, 3) << 1100, 0, 955, 0, 1105, 545, 0, 0, 1);
    return k;
}
const cv::Mat &distortion()
{
    static const cv::Mat d = (cv::Mat_<double>(5, 1) << -0.25, 0.08, 1e-4, -1e-4, 0);
    return d;
}

// A calibrated model at 1920 x 1080, without solving anything.
CameraCalibration calibratedModel()
{
    CameraCalibration c;
    c.calibrationSize = QSize(1920, 1080);
    c.cameraMatrix = cameraMatrix().clone();
    c.distortion = distortion().clone();
    c.calibrated = true;
    return c;
}

cv::Mat frame(int w, int h, bool colour)
{
    cv::Mat m(h, w, colour ? CV_8UC4 : CV_8UC1);
    cv::randu(m, 0, 255);
    return m;
}

// Overload 1: an OpenCV frame in and out (args: width, height, colour).
void BM_UndistortMat(benchmark::State &state)
{
    CameraCalibration c = calibratedModel();
    const cv::Mat in = frame(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    cv::Mat out;
    c.UndistortImage(in, out);  // builds the maps once
    for (auto _ : state) {
        c.UndistortImage(in, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// Overload 4: a QImage frame in, an OpenCV image out, as the camera panel's frames arrive.
void BM_UndistortQImage(benchmark::State &state)
{
    CameraCalibration c = calibratedModel();
    const bool colour = state.range(2) != 0;
    const cv::Mat m = frame(int(state.range(0)), int(state.range(1)), true);
    const QImage in = QImage(m.data, m.cols, m.rows, int(m.step), QImage::Format_ARGB32).copy();
    cv::Mat out;
    c.UndistortImage(in, out, colour, false);
    for (auto _ : state) {
        c.UndistortImage(in, out, colour, false);
        benchmark::DoNotOptimize(out.data);
    }
}

// The bare remap through the model's own maps on the same frame.
void BM_BareRemap(benchmark::State &state)
{
    CameraCalibration c = calibratedModel();
    const cv::Mat in = frame(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    cv::Mat out;
    c.UndistortImage(in, out);
    const cv::Mat map1 = c.map1, map2 = c.map2;
    cv::Mat dst;
    for (auto _ : state) {
        cv::remap(in, dst, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        benchmark::DoNotOptimize(dst.data);
    }
}

void frameSizes(benchmark::internal::Benchmark *b)
{
    for (const int colour : {0, 1}) {
        b->Args({1920, 1080, colour});
        b->Args({3840, 2160, colour});
    }
    b->ArgNames({"w", "h", "colour"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_UndistortMat)->Apply(frameSizes);
BENCHMARK(BM_UndistortQImage)->Apply(frameSizes);
BENCHMARK(BM_BareRemap)->Apply(frameSizes);

// The solve after n tag-board images (4 views of 54 points each), standard and the wizard's
// extended model: the time calibrate takes after the n-th image.
void BM_CalibrateAfterImages(benchmark::State &state)
{
    const int images = int(state.range(0));
    CameraCalibration base;
    base.setImageSize(QSize(1920, 1080));
    if (state.range(1) != 0)
        base.calibrationFlags = 442368;  // rational, thin prism, tilted, LU
    cv::RNG rng(1);
    const double deg = CV_PI / 180;
    for (int i = 0; i < images; ++i) {
        const cv::Vec3d rvec((i % 5 - 2) * 10 * deg, (i % 3 - 1) * 15 * deg, (i % 7 - 3) * 5 * deg);
        const cv::Vec3d tvec(-85 + (i % 4 - 1.5) * 20, -130 + (i % 3 - 1) * 20, 330 + (i % 6) * 8);
        TagDetections d;
        for (int r = 0; r < 9; ++r)
            for (int col = 0; col < 6; ++col) {
                const float x = float(col) * 30, y = float(r) * 30;
                const std::vector<cv::Point3f> corners = {{x, y, 0}, {x + 20, y, 0}, {x + 20, y + 20, 0}, {x, y + 20, 0}};
                std::vector<cv::Point2f> image;
                cv::projectPoints(corners, rvec, tvec, cameraMatrix(), distortion(), image);
                for (cv::Point2f &p : image)
                    p += cv::Point2f(float(rng.gaussian(0.2)), float(rng.gaussian(0.2)));
                d[42 + r * 6 + col] = image;
            }
        base.addTagSamples(d);
    }
    for (auto _ : state) {
        CameraCalibration c = base;
        c.calibrate();
        benchmark::DoNotOptimize(c.averageError);
    }
    state.counters["views"] = double(base.imageSamples.size());
}
BENCHMARK(BM_CalibrateAfterImages)
    ->ArgsProduct({{5, 10, 20, 40}, {0, 1}})
    ->ArgNames({"images", "extended"})
    ->Unit(benchmark::kMillisecond);

} // namespace
