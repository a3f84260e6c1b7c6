#pragma once
// The per-frame work of the camera wizards that look for printed tag boards: a record made on
// the GUI thread from one camera frame, filled on the wizard's task-queue thread (decode, lens
// correction, AprilTag detection matched against the board, for the head camera the board's
// homographies) and read back by the wizard once the task has finished. A record's inputs never
// change after it is queued.

#include "ui/camera/VisionMarkersInteractionLayer.h"
#include "vision/CameraCalibration.h"
#include "vision/Cancellable.h"
#include "vision/VisionFrame.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

// What both kinds of job share: the frame, its token, the marker layer, the board and the
// detections.
struct TagFrameJob
{
    TagFrameJob(float size, float gap, int first, int cols, int rowCount)
        : tagSize(size), tagGap(gap), firstId(first), columns(cols), rows(rowCount) {}
    virtual ~TagFrameJob() = default;

    // Tag k lies in row k / columns, column k % columns, at (column, row) x pitch.
    TagPositionTable board() const;
    float pitch() const { return tagSize + tagGap; }

    VisionFrame frame;
    Cancellable token{nullptr};
    std::shared_ptr<VisionMarkersInteractionLayer> markers;
    std::shared_ptr<CameraCalibration> lens;
    bool detect = false;
    float tagSize;
    float tagGap;
    int firstId;
    int columns;
    int rows;

    cv::Mat image;
    float width = 0.0f;
    float height = 0.0f;
    QImage preview;
    std::vector<int> ids;
    MarkerCorners corners;
    int tagCount = 0;
    std::vector<cv::Point3d> objectPoints;
    std::vector<cv::Point2d> imagePoints;
};

// The lens-calibration wizard's job: the 6 x 9 board, ids 42 to 95, side 20 at pitch 30.
struct FrameProcessingJob : TagFrameJob
{
    FrameProcessingJob() : TagFrameJob(20.0f, 10.0f, 42, 6, 9) {}

    bool undistort = false;
};

// The head-camera wizard's job: the 7 x 5 board from id 327 at pitch 1.5 x tagSize (mm).
struct HeadCameraFrameProcessingJob : TagFrameJob
{
    explicit HeadCameraFrameProcessingJob(float tagSizeMm = 20.0f)
        : TagFrameJob(tagSizeMm, tagSizeMm * 0.5f, 327, 7, 5) {}

    bool measure = false;
    bool warpEnabled = false;
    // Whether no machine was busy when the job was made; detection waits for an idle machine.
    bool notBusy = true;
    float crossFactor = 0.0f;
    cv::Mat warp = cv::Mat::eye(3, 3, CV_64F);
    cv::Mat warpInverse;

    cv::Mat boardToImage;
    cv::Mat imageToBoard;
    cv::Point2f centreOffset{0.0f, 0.0f};
    std::vector<cv::Point2f> boardCross;
    std::vector<cv::Point2f> imageCross;
    float measuredScale = 0.0f;
};

// What the head-camera wizard makes a job from, by its step: 8 detects; 9 detects and
// measures at pixelsPerMM, warping once a previous job exists; 10 warps with the previous job's
// warp; any other step warps as the wizard has stored.
struct HeadCameraStepInputs
{
    int step = 0;
    float tagSizeMm = 20.0f;
    float pixelsPerMM = 0.0f;
    std::shared_ptr<const HeadCameraFrameProcessingJob> previous;
    bool storedWarpEnabled = false;
    cv::Mat storedWarp;
    bool notBusy = true;
};
std::shared_ptr<HeadCameraFrameProcessingJob> makeHeadCameraJob(const HeadCameraStepInputs &in);

// The tag search of a job's image: detections into the job and its marker layer, then the
// board tags among the layer's averaged markers counted, with their object and image points.
void processCapturedTags(FrameProcessingJob *job);
// The same, then the board's homographies, the image centre's offset and the measuring cross.
void processCapturedTags(HeadCameraFrameProcessingJob *job);

// The task bodies, on the task-queue thread. A job whose token is cancelled is left with a null
// preview and nothing decoded.
void runFrameJob(FrameProcessingJob &job);
void runFrameJob(HeadCameraFrameProcessingJob &job);
