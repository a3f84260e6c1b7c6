#pragma once
// Tag-board detections made by projecting the board through a known camera, for the lens
// calibration tests that need many exact views without rendering images.

#include "vision/CameraCalibration.h"

#include <opencv2/calib3d.hpp>

#include <vector>

namespace testsupport {

struct BoardPose {
    cv::Vec3d rvec;
    cv::Vec3d tvec;
};

// A camera at 1920 x 1080 with a clear barrel distortion.
inline cv::Mat syntheticCameraMatrix()
{
    return (cv::Mat_<double>(3, 3) << 1100, 0, 955, 0, 1105, 545, 0, 0, 1);
}
inline cv::Mat syntheticDistortion()
{
    return (cv::Mat_<double>(5, 1) << -0.25, 0.08, 1e-4, -1e-4, 0);
}

// Board poses that see the 180 x 270 board from several sides; `count` of them, cycling.
inline std::vector<BoardPose> boardPoses(int count)
{
    static const double deg = CV_PI / 180;
    const BoardPose base[] = {
        {{0, 0, 0}, {-85, -130, 330}},
        {{25 * deg, 0, 5 * deg}, {-85, -130, 350}},
        {{-25 * deg, 0, -5 * deg}, {-85, -130, 350}},
        {{0, 25 * deg, 0}, {-85, -130, 350}},
        {{0, -25 * deg, 0}, {-85, -130, 350}},
        {{15 * deg, 15 * deg, 10 * deg}, {-150, -170, 370}},
        {{-15 * deg, 15 * deg, -10 * deg}, {-20, -170, 370}},
        {{15 * deg, -15 * deg, 8 * deg}, {-150, -90, 370}},
        {{-15 * deg, -15 * deg, -8 * deg}, {-20, -90, 370}},
        {{10 * deg, -20 * deg, 20 * deg}, {-60, -120, 340}},
    };
    std::vector<BoardPose> out;
    for (int i = 0; i < count; ++i) {
        BoardPose p = base[i % 10];
        // Later rounds come a little closer, so no two views are the same.
        p.tvec[2] -= 6.0 * (i / 10);
        out.push_back(p);
    }
    return out;
}

// The four corners (tag side 20, clockwise from the tag's origin) of every board tag, projected
// with the pose, plus Gaussian noise of `noisePx`.
inline TagDetections projectedTags(const BoardPose &pose, double noisePx, cv::RNG &rng,
                                   const cv::Mat &k = syntheticCameraMatrix(),
                                   const cv::Mat &d = syntheticDistortion())
{
    TagDetections out;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 6; ++c) {
            const float x = float(c) * 30.0f;
            const float y = float(r) * 30.0f;
            const std::vector<cv::Point3f> corners = {
                {x, y, 0}, {x + 20, y, 0}, {x + 20, y + 20, 0}, {x, y + 20, 0}};
            std::vector<cv::Point2f> image;
            cv::projectPoints(corners, pose.rvec, pose.tvec, k, d, image);
            for (cv::Point2f &p : image) {
                p.x += float(rng.gaussian(noisePx));
                p.y += float(rng.gaussian(noisePx));
            }
            out[42 + r * 6 + c] = image;
        }
    return out;
}

} // namespace testsupport
