// The head-camera wizard's per-frame work: the frame job that shows the preview through the
// stored perspective (at 1280 x 720 and 1920 x 1080, colour), beside one bare
// cv::warpPerspective of the same frame as the floor; and the workspace schematic redrawn from
// a detection result, as it is after every frame of the automated steps.

#include "ui/camera/FrameProcessingJob.h"
#include "ui/camera/HeadCameraAlignmentWizard.h"
#include "vision/VisionFrame.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

const cv::Mat kWarp = (cv::Mat_<double>(3, 3) << 1.02, 0.015, -12, -0.01, 1.01, 8, 2e-6, -1e-6, 1);

cv::Mat colourFrame(int w, int h)
{
    cv::Mat m(h, w, CV_8UC3);
    cv::randu(m, 0, 255);
    return m;
}

std::shared_ptr<HeadCameraFrameProcessingJob> warpJob(const cv::Mat &frame)
{
    auto data = std::make_shared<VisionFrameData>();
    data->size = QSize(frame.cols, frame.rows);
    data->mat = frame;
    auto job = std::make_shared<HeadCameraFrameProcessingJob>(4.0f);
    job->frame = VisionFrame(data);
    job->token = Cancellable();
    job->warpEnabled = true;
    job->warp = kWarp.clone();
    return job;
}

void BM_HeadCameraFrameJobWarp(benchmark::State &state)
{
    const cv::Mat frame = colourFrame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        auto job = warpJob(frame);
        runFrameJob(*job);
        benchmark::DoNotOptimize(job->preview.constBits());
    }
}
BENCHMARK(BM_HeadCameraFrameJobWarp)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_WarpPerspectiveFloor(benchmark::State &state)
{
    const cv::Mat frame = colourFrame(int(state.range(0)), int(state.range(1)));
    cv::Mat out;
    for (auto _ : state) {
        cv::warpPerspective(frame, out, kWarp, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_WarpPerspectiveFloor)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// A 1280 x 720 frame seeing the 4 mm board at 11 pixels per mm.
void BM_WorkspaceSchematicRebuild(benchmark::State &state)
{
    HeadCameraAlignmentWizard wizard;
    HeadCameraFrameProcessingJob job(4.0f);
    const cv::Mat frame = colourFrame(1280, 720);
    auto data = std::make_shared<VisionFrameData>();
    data->size = QSize(frame.cols, frame.rows);
    job.frame = VisionFrame(data);
    job.image = frame;
    job.width = 1280.0f;
    job.height = 720.0f;
    const double s = 11.0;
    job.boardToImage = (cv::Mat_<double>(3, 3) << s, 0, 640 - 20 * s, 0, -s, 360 - 14 * s, 0, 0, 1);
    job.imageToBoard = job.boardToImage.inv();
    for (auto _ : state) {
        wizard.updateWorkspaceSchematic(&job);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorkspaceSchematicRebuild)->Unit(benchmark::kMillisecond);

} // namespace
