// The camera wizards' frame jobs on boards drawn through known homographies: the lens job's tag
// count (board tags only, 13 and 12 of them, a tilted board) with object points whose corner
// order fits the detector's corners; the head-camera job's centre offset, measured scale,
// upright warp, the cases without tags or with one, and a job that keeps its warp; the task
// bodies' token test; and the one-job queue with its tokens, late frames and late results.
#include "ui/camera/FrameJobQueue.h"
#include "ui/camera/FrameProcessingJob.h"

#include "support/LogCapture.h"
#include "support/TagBoardRender.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

using testsupport::TagBoardLayout;

VisionFrame frameOf(const cv::Mat &m)
{
    auto data = std::make_shared<VisionFrameData>();
    data->size = QSize(m.cols, m.rows);
    data->mat = m.clone();
    const cv::Mat copy = m.clone();
    data->toMat = [copy](VisionFrameData *) { return copy; };
    return VisionFrame(data);
}

template <class Job>
std::shared_ptr<Job> jobFor(const cv::Mat &image, std::shared_ptr<VisionMarkersInteractionLayer> markers = nullptr)
{
    auto job = std::make_shared<Job>();
    job->frame = frameOf(image);
    job->token = Cancellable();
    job->markers = markers ? markers : std::make_shared<VisionMarkersInteractionLayer>();
    job->detect = true;
    return job;
}

// The root-mean-square distance between the image points and the object points mapped by `h`.
double reprojectionError(const std::vector<cv::Point3d> &objects, const std::vector<cv::Point2d> &images,
                         const cv::Mat &h)
{
    std::vector<cv::Point2d> flat, mapped;
    for (const cv::Point3d &p : objects)
        flat.emplace_back(p.x, p.y);
    cv::perspectiveTransform(flat, mapped, h);
    double sum = 0;
    for (size_t i = 0; i < mapped.size(); ++i)
        sum += std::pow(cv::norm(mapped[i] - images[i]), 2);
    return mapped.empty() ? 0.0 : std::sqrt(sum / double(mapped.size()));
}

std::set<int> allBut(const TagBoardLayout &b, std::set<int> keep)
{
    std::set<int> out;
    for (int k = 0; k < b.columns * b.rows; ++k)
        if (!keep.count(b.firstId + k))
            out.insert(b.firstId + k);
    return out;
}

struct LensCase
{
    const char *name;
    int visible;       // board tags printed (the first ones by id)
    bool foreign;      // two ids of no board printed in free places
    double tiltX;      // perspective of the view
    int expectedCount;
};

void PrintTo(const LensCase &c, std::ostream *os) { *os << c.name; }

class LensJobDetection : public ::testing::TestWithParam<LensCase>
{
};

TEST_P(LensJobDetection, CountsBoardTagsWithObjectPointsInTheDetectorsOrder)
{
    const LensCase &c = GetParam();
    const cv::Size size(1280, 960);
    TagBoardLayout board;
    std::set<int> keep;
    for (int k = 0; k < c.visible; ++k)
        keep.insert(board.firstId + k);
    board.missing = allBut(board, keep);
    if (c.foreign) {
        // In two slots left free by the missing tags, ids of the head-camera board and beyond.
        board.foreign = {{330, {4 * board.pitch(), -7 * board.pitch()}}, {500, {1 * board.pitch(), -8 * board.pitch()}}};
    }
    const cv::Mat view = testsupport::viewOfBoard(board, size, 3.2, 8.0, c.tiltX, 0.0);
    const testsupport::RenderedBoard r = testsupport::renderTagBoard(board, view, size);

    auto job = jobFor<FrameProcessingJob>(r.image);
    runFrameJob(*job);
    EXPECT_EQ(job->tagCount, c.expectedCount);
    EXPECT_EQ(int(job->ids.size()), c.visible + (c.foreign ? 2 : 0)) << "every tag detected";
    std::map<int, std::vector<cv::Point2f>> averaged;
    job->markers->averagedMarkers(averaged);
    EXPECT_EQ(averaged.size(), job->ids.size()) << "foreign tags reach the overlay too";
    ASSERT_EQ(job->objectPoints.size(), size_t(4 * c.expectedCount));
    ASSERT_EQ(job->imagePoints.size(), job->objectPoints.size());
    // The corners lie where the view puts the object points (the contour refinement leaves them
    // a little over half a pixel from the drawn corners) ...
    EXPECT_LT(reprojectionError(job->objectPoints, job->imagePoints, r.boardToImage), 1.0);
    // ... so a homography fitted from the pairs alone reprojects them as closely.
    std::vector<cv::Point2d> flat;
    for (const cv::Point3d &p : job->objectPoints)
        flat.emplace_back(p.x, p.y);
    const cv::Mat fitted = cv::findHomography(flat, job->imagePoints, 0);
    ASSERT_FALSE(fitted.empty());
    EXPECT_LT(reprojectionError(job->objectPoints, job->imagePoints, fitted), 1.0);
    // A tag side is about 64 pixels, so corners paired in another order miss by far more.
    std::vector<cv::Point3d> shifted = job->objectPoints;
    for (size_t t = 0; t + 3 < shifted.size(); t += 4)
        std::rotate(shifted.begin() + long(t), shifted.begin() + long(t) + 1, shifted.begin() + long(t) + 4);
    EXPECT_GT(reprojectionError(shifted, job->imagePoints, r.boardToImage), 20.0);
    EXPECT_EQ(job->width, 1280.0f);
    EXPECT_EQ(job->preview.size(), QSize(1280, 960));
}

const LensCase kLensCases[] = {
    {"ThirteenTagsAndTwoForeign", 13, true, 0.0, 13},
    {"TwelveTags", 12, false, 0.0, 12},
    {"WholeBoardInPerspective", 54, false, 2.5e-4, 54},
};

INSTANTIATE_TEST_SUITE_P(Boards, LensJobDetection, ::testing::ValuesIn(kLensCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LensJob, ExpiredTagsAreNotCounted)
{
    const cv::Size size(1280, 960);
    TagBoardLayout board;
    const testsupport::RenderedBoard r =
        testsupport::renderTagBoard(board, testsupport::viewOfBoard(board, size, 3.2, 0, 0, 0), size);
    auto markers = std::make_shared<VisionMarkersInteractionLayer>();
    markers->historyLength = 2;
    auto seen = jobFor<FrameProcessingJob>(r.image, markers);
    runFrameJob(*seen);
    ASSERT_EQ(seen->tagCount, 54);
    const cv::Mat blank(size, CV_8U, cv::Scalar(255));
    auto once = jobFor<FrameProcessingJob>(blank, markers);
    runFrameJob(*once);
    EXPECT_EQ(once->tagCount, 54) << "still inside the two-frame history";
    auto twice = jobFor<FrameProcessingJob>(blank, markers);
    runFrameJob(*twice);
    EXPECT_EQ(twice->tagCount, 0);
}

TEST(LensJob, CancelledTokenLeavesNullPreviewAndNoDetection)
{
    TagBoardLayout board;
    const cv::Size size(640, 480);
    auto job = jobFor<FrameProcessingJob>(
        testsupport::renderTagBoard(board, testsupport::viewOfBoard(board, size, 1.6, 0, 0, 0), size).image);
    job->token.cancel();
    runFrameJob(*job);
    EXPECT_TRUE(job->preview.isNull());
    EXPECT_TRUE(job->image.empty());
    std::map<int, std::vector<cv::Point2f>> averaged;
    job->markers->averagedMarkers(averaged);
    EXPECT_TRUE(averaged.empty());
}

// The head-camera board: 7 x 5 from id 327 without 344 (the middle tag), tags of 20 mm.
TagBoardLayout headBoard()
{
    TagBoardLayout b;
    b.columns = 7;
    b.rows = 5;
    b.firstId = 327;
    b.tagSize = 20.0;
    b.tagGap = 10.0;
    b.missing = {344};
    return b;
}

class HeadJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        board = headBoard();
        // Shifted so the image centre is off the middle tag's centre; slightly rotated and tilted.
        view = testsupport::viewOfBoard(board, size, 4.0, 6.0, 1.5e-4, -1e-4, {-37.0, 23.0});
        rendered = testsupport::renderTagBoard(board, view, size);
    }

    cv::Point2d truthAtCentre() const
    {
        std::vector<cv::Point2d> in{{size.width * 0.5, size.height * 0.5}}, out;
        cv::perspectiveTransform(in, out, view.inv());
        return out[0];
    }

    const cv::Size size{1280, 960};
    TagBoardLayout board;
    cv::Mat view;
    testsupport::RenderedBoard rendered;
};

TEST_F(HeadJob, CentreOffsetScaleAndUprightWarp)
{
    auto job = jobFor<HeadCameraFrameProcessingJob>(rendered.image);
    job->crossFactor = 5.0f;
    job->warpEnabled = true;
    runFrameJob(*job);
    ASSERT_EQ(job->tagCount, 34);
    ASSERT_FALSE(job->boardToImage.empty());

    const cv::Point2d i = truthAtCentre();
    const double u = 30.0, h = 10.0;
    EXPECT_NEAR(job->centreOffset.x, i.x - (3 * u + h), 0.1);
    EXPECT_NEAR(job->centreOffset.y, -(2 * u + h) - i.y, 0.1);
    // Around 4 px per mm at the centre; the measured value against the true view's cross.
    std::vector<cv::Point2d> cross{{i.x - h, i.y}, {i.x + h, i.y}, {i.x, i.y - h}, {i.x, i.y + h}}, imaged;
    cv::perspectiveTransform(cross, imaged, view);
    const double truthScale = (cv::norm(imaged[3] - imaged[2]) + cv::norm(imaged[1] - imaged[0])) / 40.0;
    EXPECT_NEAR(job->measuredScale, truthScale, truthScale * 0.01);

    // The warped preview shows the board square to the image at 5 px per mm.
    cv::Mat warped(job->preview.height(), job->preview.width(), CV_8U, const_cast<uchar *>(job->preview.constBits()),
                   size_t(job->preview.bytesPerLine()));
    std::vector<int> ids;
    std::vector<std::vector<cv::Point2f>> corners;
    cv::Ptr<cv::aruco::DetectorParameters> subpixel = cv::aruco::DetectorParameters::create();
    subpixel->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
    cv::aruco::detectMarkers(warped, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11), corners, ids,
                             subpixel);
    ASSERT_FALSE(ids.empty());
    for (const auto &c : corners) {
        const cv::Point2f top = c[1] - c[0];
        EXPECT_NEAR(std::hypot(top.x, top.y), 100.0, 2.0);
        EXPECT_LT(std::abs(top.y), 1.0) << "square to the image axes";
    }
    // The imaged cross lands on the upright cross about the image centre.
    std::vector<cv::Point2f> target;
    cv::perspectiveTransform(job->imageCross, target, job->warp);
    EXPECT_NEAR(target[0].x, 640 - 50, 0.5);
    EXPECT_NEAR(target[3].y, 480 + 50, 0.5);
}

TEST_F(HeadJob, NoTagGivesNothingOneTagGivesBoardToImage)
{
    auto none = jobFor<HeadCameraFrameProcessingJob>(cv::Mat(size, CV_8U, cv::Scalar(255)));
    runFrameJob(*none);
    EXPECT_EQ(none->centreOffset, cv::Point2f(0, 0));
    EXPECT_TRUE(none->boardToImage.empty());
    EXPECT_TRUE(none->imageCross.empty());

    TagBoardLayout one = headBoard();
    one.missing = allBut(one, {327});
    auto single = jobFor<HeadCameraFrameProcessingJob>(testsupport::renderTagBoard(one, view, size).image);
    runFrameJob(*single);
    EXPECT_EQ(single->tagCount, 1);
    EXPECT_FALSE(single->boardToImage.empty());
}

TEST_F(HeadJob, CrossFactorZeroKeepsTheJobsWarp)
{
    auto job = jobFor<HeadCameraFrameProcessingJob>(rendered.image);
    const cv::Mat given = (cv::Mat_<double>(3, 3) << 1, 0, 12, 0, 1, -7, 0, 0, 1);
    job->warp = given.clone();
    job->warpEnabled = true;
    runFrameJob(*job);
    ASSERT_FALSE(job->boardToImage.empty());
    EXPECT_EQ(cv::norm(job->warp, given), 0.0);
    EXPECT_TRUE(job->warpInverse.empty());
}

TEST_F(HeadJob, BusyMachineSkipsDetection)
{
    auto job = jobFor<HeadCameraFrameProcessingJob>(rendered.image);
    job->notBusy = false;
    runFrameJob(*job);
    EXPECT_TRUE(job->ids.empty());
    EXPECT_FALSE(job->preview.isNull());
}

TEST(HeadJobInputs, ByTheWizardsStep)
{
    auto previous = std::make_shared<HeadCameraFrameProcessingJob>();
    previous->warp = (cv::Mat_<double>(3, 3) << 2, 0, 5, 0, 2, 6, 0, 0, 1);
    const cv::Mat stored = (cv::Mat_<double>(3, 3) << 1, 0, -3, 0, 1, 4, 0, 0, 1);
    const struct
    {
        int step;
        bool withPrevious;
        bool detect, measure, warpEnabled;
        float crossFactor;
        double warpX; // the warp's x translation
    } rows[] = {
        {8, true, true, false, false, 0.0f, 0.0},  {9, false, true, true, false, 6.5f, 0.0},
        {9, true, true, true, true, 6.5f, 0.0},    {10, true, false, false, true, 0.0f, 5.0},
        {10, false, false, false, false, 0.0f, 0.0}, {3, true, false, false, true, 0.0f, -3.0},
    };
    for (const auto &r : rows) {
        HeadCameraStepInputs in;
        in.step = r.step;
        in.tagSizeMm = 12.0f;
        in.pixelsPerMM = 6.5f;
        in.previous = r.withPrevious ? previous : nullptr;
        in.storedWarpEnabled = true;
        in.storedWarp = stored;
        in.notBusy = false;
        const auto job = makeHeadCameraJob(in);
        SCOPED_TRACE(r.step);
        EXPECT_EQ(job->detect, r.detect);
        EXPECT_EQ(job->measure, r.measure);
        EXPECT_EQ(job->warpEnabled, r.warpEnabled);
        EXPECT_EQ(job->crossFactor, r.crossFactor);
        EXPECT_EQ(job->warp.at<double>(0, 2), r.warpX);
        EXPECT_FLOAT_EQ(job->tagGap, 6.0f);
        EXPECT_FALSE(job->notBusy);
    }
}

// A job whose body waits until released, to hold the queue busy.
struct SlowJob
{
    Cancellable token;
    std::atomic<bool> release{false};
    std::atomic<bool> ran{false};
};

void slowBody(SlowJob &j)
{
    QElapsedTimer t;
    t.start();
    while (!j.release.load() && t.elapsed() < 5000)
        QThread::msleep(2);
    j.ran = true;
}

bool waitIdle(FrameJobQueue &q)
{
    QElapsedTimer t;
    t.start();
    while (!q.idle() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return q.idle();
}

TEST(FrameJobs, OneJobAtATimeAndOnlyForTheCurrentToken)
{
    FrameJobQueue queue("late job");
    int done = 0;
    const auto onDone = [&](const std::shared_ptr<SlowJob> &, bool, unsigned long) { ++done; };

    const Cancellable first = queue.start();
    const Cancellable second = queue.start();
    auto stale = std::make_shared<SlowJob>();
    stale->token = first;
    EXPECT_FALSE(queue.submit<SlowJob>(first, stale, slowBody, onDone)) << "a replaced token";

    auto running = std::make_shared<SlowJob>();
    running->token = second;
    ASSERT_TRUE(queue.submit<SlowJob>(second, running, slowBody, onDone));
    auto dropped = std::make_shared<SlowJob>();
    dropped->token = second;
    EXPECT_FALSE(queue.submit<SlowJob>(second, dropped, slowBody, onDone)) << "a job is running";
    running->release = true;
    ASSERT_TRUE(waitIdle(queue));
    EXPECT_EQ(done, 1);

    queue.stop();
    auto afterStop = std::make_shared<SlowJob>();
    afterStop->token = second;
    EXPECT_FALSE(queue.submit<SlowJob>(queue.token(), afterStop, slowBody, onDone)) << "after the stream stopped";
    EXPECT_FALSE(stale->ran || dropped->ran || afterStop->ran);
}

TEST(FrameJobs, ResultAfterStopOrCloseOnlyLogs)
{
    testsupport::LogCapture log;
    int done = 0;
    const auto onDone = [&](const std::shared_ptr<SlowJob> &, bool, unsigned long) { ++done; };
    {
        FrameJobQueue queue("late job: stopped");
        auto job = std::make_shared<SlowJob>();
        job->token = queue.start();
        ASSERT_TRUE(queue.submit<SlowJob>(job->token, job, slowBody, onDone));
        queue.stop();
        job->release = true;
        ASSERT_TRUE(waitIdle(queue));
        EXPECT_TRUE(job->ran);
    }
    auto job = std::make_shared<SlowJob>();
    {
        // Closed while the job runs: the queue waits for it and completes it into the log.
        FrameJobQueue queue("late job: closed");
        job->token = queue.start();
        ASSERT_TRUE(queue.submit<SlowJob>(job->token, job, slowBody, onDone));
        QThread::msleep(20);
        job->release = true;
    }
    EXPECT_TRUE(job->ran);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(log.contains("late job: stopped"));
    EXPECT_TRUE(log.contains("late job: closed"));
}

} // namespace
