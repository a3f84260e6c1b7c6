/*
 * Turns one camera frame into a preview and, where asked, into tag detections and board geometry.
 * runFrameJob() corrects the frame for the lens, puts the image and its size into the job, lets
 * processCapturedTags() search it and converts the result for display. The head-camera variant
 * also fits homographies between board and image and derives a warp that its own preview then
 * uses, so detection has to come before warping. makeHeadCameraJob() decides beforehand, from the
 * wizard's step, which of these parts run.
 */
#include "ui/camera/FrameProcessingJob.h"

#include "vision/VisionImageConversion.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <cmath>
#include <exception>
#include <map>

namespace {

// Every parameter at OpenCV's default but the corner refinement, which follows the contour.
cv::Ptr<cv::aruco::DetectorParameters> tagDetectorParameters()
{
    cv::Ptr<cv::aruco::DetectorParameters> p = cv::aruco::DetectorParameters::create();
    p->cornerRefinementMethod = cv::aruco::CORNER_REFINE_CONTOUR;
    return p;
}

// The point lists come from the layer's averaged markers; this frame's raw detections are only
// kept in ids and corners. Without a layer, tagCount stays 0 even if tags were detected.
void detectBoardTags(TagFrameJob &job)
{
    static const cv::Ptr<cv::aruco::Dictionary> dictionary =
        cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    std::vector<int> ids;
    MarkerCorners corners, rejected;
    if (!job.image.empty())
        cv::aruco::detectMarkers(job.image, dictionary, corners, ids, tagDetectorParameters(), rejected);
    if (job.markers)
        job.markers->addFrame(corners, ids);
    job.ids = ids;
    job.corners = corners;

    const TagPositionTable board = job.board();
    std::map<int, std::vector<cv::Point2f>> averaged;
    if (job.markers)
        job.markers->averagedMarkers(averaged);
    const double s = job.tagSize;
    job.tagCount = 0;
    job.objectPoints.clear();
    job.imagePoints.clear();
    for (const auto &[id, points] : averaged) {
        const auto pos = board.find(id);
        // Skips ids that are not on the board and markers without four corners, so both point
        // lists stay in step at four entries per counted tag.
        if (points.size() != 4 || pos == board.end())
            continue;
        ++job.tagCount;
        for (const cv::Point2f &p : points)
            job.imagePoints.emplace_back(p.x, p.y);
        const double x = pos->second.x, y = pos->second.y;
        // Board y is negated, so rows run towards negative y. With side 20 and pitch 30, id 50 on
        // the 6-column board from 42 is k = 8, column 2, row 1, at (60, 30), giving (80, -30),
        // (60, -30), (60, -50), (80, -50). Points pair with the marker's corners by index, so this
        // order matters.
        job.objectPoints.emplace_back(x + s, -y, 0.0);
        job.objectPoints.emplace_back(x, -y, 0.0);
        job.objectPoints.emplace_back(x, -y - s, 0.0);
        job.objectPoints.emplace_back(x + s, -y - s, 0.0);
    }
}

constexpr double kHomographyThreshold = 3.0;
constexpr int kHomographyIterations = 2000;
constexpr double kHomographyConfidence = 0.995;

cv::Mat fitHomography(const std::vector<cv::Point2f> &from, const std::vector<cv::Point2f> &to)
{
    // Method 0 is a least-squares fit over all pairs without outlier rejection. It needs at least
    // four pairs, which a single tag supplies.
    return cv::findHomography(from, to, 0, kHomographyThreshold, cv::noArray(), kHomographyIterations,
                              kHomographyConfidence);
}

cv::Point2f mapped(const cv::Mat &h, cv::Point2f p)
{
    std::vector<cv::Point2f> in{p}, out;
    cv::perspectiveTransform(in, out, h);
    return out[0];
}

cv::Mat frameMatrix(TagFrameJob &job)
{
    return job.frame.data ? job.frame.data->getMat() : cv::Mat();
}

cv::Mat corrected(TagFrameJob &job, const cv::Mat &m, bool apply)
{
    if (!apply || !job.lens || !job.lens->calibrated || m.empty())
        return m;
    cv::Mat out;
    job.lens->UndistortImage(m, out);
    // The model keeps its output buffer for the next frame; the job keeps its own.
    return out.empty() ? m : out.clone();
}

QImage previewOf(const cv::Mat &m)
{
    QImage out;
    if (m.empty())
        return out;
    if (m.channels() == 3) {
        cv::Mat bgra;
        cv::cvtColor(m, bgra, cv::COLOR_BGR2BGRA);
        matToQImage(bgra, out, true);
    } else {
        matToQImage(m, out, m.channels() == 4);
    }
    return out;
}

} // namespace

TagPositionTable TagFrameJob::board() const
{
    TagPositionTable table;
    // On the 7 x 5 board with pitch 30, k = 17 is column 3, row 2, at (90, 60).
    for (int k = 0; k < columns * rows; ++k)
        table[firstId + k] = cv::Point3f(float(k % columns) * pitch(), float(k / columns) * pitch(), 0.0f);
    return table;
}

std::shared_ptr<HeadCameraFrameProcessingJob> makeHeadCameraJob(const HeadCameraStepInputs &in)
{
    constexpr int kDetectStep = 8, kMeasureStep = 9, kWarpedStep = 10;
    auto job = std::make_shared<HeadCameraFrameProcessingJob>(in.tagSizeMm);
    job->notBusy = in.notBusy;
    switch (in.step) {
    case kDetectStep:
        job->detect = true;
        break;
    case kMeasureStep:
        job->detect = true;
        job->measure = true;
        job->crossFactor = in.pixelsPerMM;
        job->warpEnabled = in.previous != nullptr;
        break;
    case kWarpedStep:
        if (in.previous) {
            job->warpEnabled = true;
            // Cloned because assigning a cv::Mat only shares its pixels, and the new job needs a
            // matrix of its own.
            job->warp = in.previous->warp.clone();
        }
        break;
    default:
        job->warpEnabled = in.storedWarpEnabled;
        // An empty stored warp leaves the job's initial identity, which shows the frame unchanged.
        if (!in.storedWarp.empty())
            job->warp = in.storedWarp.clone();
        break;
    }
    return job;
}

void processCapturedTags(FrameProcessingJob *job)
{
    detectBoardTags(*job);
}

void processCapturedTags(HeadCameraFrameProcessingJob *job)
{
    detectBoardTags(*job);
    try {
        if (job->tagCount == 0) {
            job->centreOffset = cv::Point2f(0.0f, 0.0f);
            return;
        }
        std::vector<cv::Point2f> boardPoints, imagePoints;
        for (const cv::Point3d &p : job->objectPoints)
            boardPoints.emplace_back(float(p.x), float(p.y));
        for (const cv::Point2d &p : job->imagePoints)
            imagePoints.emplace_back(float(p.x), float(p.y));
        const cv::Mat boardToImage = fitHomography(boardPoints, imagePoints);
        if (boardToImage.empty())
            return;
        job->boardToImage = boardToImage;
        job->imageToBoard = boardToImage.inv();
        const cv::Point2f centre(job->width * 0.5f, job->height * 0.5f);
        const cv::Point2f i = mapped(job->imageToBoard, centre);
        const float u = job->pitch(), h = job->tagSize * 0.5f;
        // The board's centre is the middle of column 3, row 2: with side 20, u is 30 and h is 10,
        // so it lies at (100, -70). If the image centre maps to (105, -72), the offset is (5, 2),
        // its y growing with the row number.
        job->centreOffset = cv::Point2f(i.x - (3 * u + h), -(2 * u + h) - i.y);
        job->boardCross = {{i.x - h, i.y}, {i.x + h, i.y}, {i.x, i.y - h}, {i.x, i.y + h}};
        cv::perspectiveTransform(job->boardCross, job->imageCross, job->boardToImage);
        const auto length = [](cv::Point2f a, cv::Point2f b) { return float(std::hypot(a.x - b.x, a.y - b.y)); };
        // Mean pixel length of the two projected lines over their board length, hence pixels per
        // mm: 100 and 110 px at side 20 give 210 / 40 = 5.25.
        job->measuredScale = (length(job->imageCross[3], job->imageCross[2]) +
                              length(job->imageCross[1], job->imageCross[0])) /
                             (2.0f * job->tagSize);
        const float j = h * job->crossFactor;
        const std::vector<cv::Point2f> target = {
            {centre.x - j, centre.y}, {centre.x + j, centre.y}, {centre.x, centre.y - j}, {centre.x, centre.y + j}};
        // The ends pair by index with imageCross. The warp carries the cross as seen to one of the
        // requested scale around the image centre; with crossFactor 5.25 and h = 10 each arm
        // reaches 52.5 px.
        const cv::Mat warp = fitHomography(job->imageCross, target);
        if (!warp.empty()) {
            job->warp = warp;
            job->warpInverse = warp.inv();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Exception calculating perspectiveTransform" << e.what();
    }
}

void runFrameJob(FrameProcessingJob &job)
{
    QImage preview;
    if (!job.token.isCancelled()) {
        const cv::Mat out = corrected(job, frameMatrix(job), job.undistort);
        job.image = out;
        job.width = float(out.cols);
        job.height = float(out.rows);
        if (job.detect)
            processCapturedTags(&job);
        preview = previewOf(out);
    }
    job.preview = preview;
}

void runFrameJob(HeadCameraFrameProcessingJob &job)
{
    QImage preview;
    if (!job.token.isCancelled()) {
        const cv::Mat out = corrected(job, frameMatrix(job), true);
        // Set before the search, which takes the image centre from the width and height.
        job.width = float(out.cols);
        job.height = float(out.rows);
        job.image = out;
        if (job.notBusy && job.detect)
            processCapturedTags(&job);
        // A warp measured just above already applies to this same frame; if no tag was counted,
        // job.warp is still the one the job was made with.
        if (job.warpEnabled && !out.empty()) {
            cv::Mat warped;
            cv::warpPerspective(out, warped, job.warp, out.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                cv::Scalar(0));
            preview = previewOf(warped);
        } else {
            preview = previewOf(out);
        }
    }
    job.preview = preview;
}
