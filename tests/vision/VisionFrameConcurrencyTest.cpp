// A frame decoded from four threads at once: each decoder runs once and every caller sees the
// same image and the same matrix buffer.
#include "vision/VisionFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;

TEST(VisionFrameConcurrency, FourThreadsDecodeOnceAndAgree)
{
    struct Case
    {
        const char *name;
        bool matDecoder;
    };
    for (const Case &c : {Case{"image decoder only", false}, Case{"image and matrix decoders", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> imageRuns{0};
        std::atomic<int> matRuns{0};
        auto frame = std::make_shared<VisionFrameData>();
        frame->size = QSize(64, 48);
        frame->toImage = [&](VisionFrameData *data) {
            ++imageRuns;
            QImage image(data->size, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) % 256));
            return image;
        };
        if (c.matDecoder) {
            frame->toMat = [&](VisionFrameData *data) {
                ++matRuns;
                return cv::Mat(data->size.height(), data->size.width(), CV_8UC1, cv::Scalar(9));
            };
        }

        std::latch ready(kThreads);
        std::vector<QImage> images(kThreads);
        std::vector<cv::Mat> mats(kThreads);
        // Plain threads, joined: the sanitizer sees the join as the ordering it is.
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                ready.arrive_and_wait();
                // Half ask for the matrix first, so both getters race for the decoders.
                if (i % 2) {
                    mats[i] = frame->getMat();
                    images[i] = frame->getImage();
                } else {
                    images[i] = frame->getImage();
                    mats[i] = frame->getMat();
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        EXPECT_EQ(imageRuns.load(), 1);
        EXPECT_EQ(matRuns.load(), c.matDecoder ? 1 : 0);
        for (int i = 0; i < kThreads; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(images[i].isNull());
            EXPECT_EQ(images[i], images[0]);
            ASSERT_FALSE(mats[i].empty());
            EXPECT_EQ(mats[i].data, mats[0].data); // one cached buffer
            EXPECT_EQ(mats[i].type(), CV_8UC1);
        }
    }
}

} // namespace
