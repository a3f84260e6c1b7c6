// The lens model's rules: outlier rejection, error normalisation, the refusals that leave the
// model uncalibrated, the sample commits, undistortion, and the stored record.

#include "vision/CameraCalibration.h"

#include "document/DeviceDefinition.h"
#include "support/CalibrationViews.h"
#include "support/LogCapture.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <limits>

using testsupport::boardPoses;
using testsupport::projectedTags;

namespace {

// A model fed `images` projected tag images at 1920 x 1080 (with `noisePx` of corner noise),
// not yet solved.
CameraCalibration modelWithViews(int images, double noisePx, QSize size = QSize(1920, 1080))
{
    CameraCalibration c;
    c.setImageSize(size);
    // The seed is fixed, so each run draws the same noise. The one generator serves all the
    // images, so their noise differs from image to image.
    cv::RNG rng(7);
    // Each call adds four views, one per tag corner index, and raises captureCount by one. Six
    // images therefore give 24 views and a count of 6.
    for (const testsupport::BoardPose &p : boardPoses(images))
        c.addTagSamples(projectedTags(p, noisePx, rng));
    return c;
}

// The number after `prefix` in the last captured message that starts with it.
double loggedNumber(const testsupport::LogCapture &log, const QString &prefix)
{
    // NaN stands for "no such message". A comparison with NaN is false, so a check such as
    // ASSERT_GT on the result fails when the line was not logged.
    double value = std::numeric_limits<double>::quiet_NaN();
    for (const QString &m : log.messages())
        if (m.startsWith(prefix))
            value = m.mid(prefix.size()).trimmed().toDouble();
    return value;
}

// A flat 4 x 11 asymmetric circle grid, black on white.
QImage circleGridImage()
{
    QImage img(640, 700, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Odd rows shift right by one pitch, and points in a row are two pitches apart. Row 1, point 1
    // is centred at x = 100 + 3 * 48 = 244, y = 148; the furthest centre is (436, 580), inside the
    // picture.
    const double pitch = 48;
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 4; ++j)
            p.drawEllipse(QPointF(100 + (2 * j + i % 2) * pitch, 100 + i * pitch), 15, 15);
    // Painting has to end before the pixels are read and rewritten directly below.
    p.end();
    // Soft edges, as a camera sees them: a sharp drawing alone reads as a noisy image.
    cv::Mat m;
    QSize size;
    imageToMat(img, m, size, false, false);
    cv::GaussianBlur(m, m, cv::Size(), 3.0);
    // Rows are copied one at a time because QImage and cv::Mat may pad their rows differently. A
    // single block copy would depend on both strides being equal.
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(img.scanLine(y), m.ptr(y), size_t(img.width()));
    return img;
}

} // namespace

// The last entry is the newest view, and it is held against the mean of the entries before it.
// With 0.5 and 0.6 the limit is 1.65, so 1.6 stays. A value that is not finite is rejected even
// when it is the only one.
TEST(NewestViewOutlier, RejectsAboveThreeTimesTheOthersOrNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { std::vector<float> errors; bool rejected; };
    const Case cases[] = {
        {{0.5f, 0.6f, 2.0f}, true},   // 2.0 > 3 x 0.55
        {{0.5f, 0.6f, 1.6f}, false},
        {{0.5f, 0.6f, nan}, true},
        {{0.5f, 0.6f, std::numeric_limits<float>::infinity()}, true},
        {{1.0f}, false},               // one view: no mean to compare with
        {{nan}, true},
        {{}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.errors));
        EXPECT_EQ(newestViewIsOutlier(c.errors), c.rejected);
    }
}

TEST(CameraCalibrationSolve, RejectsANewestViewFarWorseThanTheRest)
{
    // Six images at low noise give 24 good views, which set the mean that the bad image is
    // measured against.
    CameraCalibration c = modelWithViews(6, 0.05);
    // A last image whose corners are off by pixels: its fourth view is the newest.
    cv::RNG rng(11);
    c.addTagSamples(projectedTags(boardPoses(7).back(), 4.0, rng));
    ASSERT_EQ(c.imageSamples.size(), 28u);
    testsupport::LogCapture log;
    // Only the newest of the 28 views is tested as an outlier, so one call can drop at most one
    // view here. The solve counts as failed even though 27 views remain.
    c.calibrate();
    EXPECT_FALSE(c.calibrated);
    EXPECT_EQ(c.lastViewError, CameraCalibration::kRejectedViewError);
    // The count falls from 7 to 6 although three views of the seventh image are still held, so
    // after a rejection it can't be derived as views / 4.
    EXPECT_EQ(c.captureCount, 6);
    // One view goes, the image's other three stay.
    EXPECT_EQ(c.imageSamples.size(), 27u);
    // Image and object samples are paired by index, so both lists must lose the same entry. A
    // mismatch would pair corners with the wrong board points.
    EXPECT_EQ(c.objectSamples.size(), 27u);
    EXPECT_TRUE(log.contains(QStringLiteral("image rejected as outlier")));

    // Clean views solve, and the newest stays.
    CameraCalibration clean = modelWithViews(7, 0.05);
    clean.calibrate();
    EXPECT_TRUE(clean.calibrated);
    EXPECT_EQ(clean.imageSamples.size(), 28u);
    EXPECT_LT(clean.lastViewError, 0.2f);
    // A new solution makes undistortion maps built earlier stale, so a successful solve has to
    // leave them marked for rebuilding.
    EXPECT_TRUE(clean.mapsDirty);
}

// The error is divided by width / 2592, but never by less than 1. At 3840 the divisor is about
// 1.48, so 0.30 px is stored as about 0.20. At 1920 the ratio would be 0.74 and would enlarge the
// error, so it is held at 1.
TEST(CameraCalibrationSolve, AverageErrorIsScaledToTheReferenceWidth)
{
    struct Case { QSize size; double divisor; };
    const Case cases[] = {
        {QSize(3840, 2160), 3840.0 / 2592.0},
        {QSize(1920, 1080), 1.0},
        {QSize(2592, 1944), 1.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.size.width());
        CameraCalibration c = modelWithViews(5, 0.3, k.size);
        testsupport::LogCapture log;
        c.calibrate();
        ASSERT_TRUE(c.calibrated);
        // The log carries the raw error before scaling, which gives the test a value to divide
        // independently of the model.
        const double reproj = loggedNumber(log, QStringLiteral("Reproj error: "));
        // This also stops the test if the line was missing. With an error above 0.1, the scaled
        // and raw values at 3840 differ by over 0.03, far more than the tolerance below.
        ASSERT_GT(reproj, 0.1);
        EXPECT_NEAR(c.averageError, reproj / k.divisor, 1e-4);
        const QString line = QString::asprintf("Calibration succeeded. avg reprojection error = %.2f",
                                               double(c.averageError));
        EXPECT_TRUE(log.contains(line)) << log.messages().join('\n').toStdString();
    }
}

TEST(CameraCalibrationSolve, TooFewPointsFailAndLeaveTheModelUncalibrated)
{
    // One view of four points. The standard solver answers NaN, so the view's error is NaN and
    // the view goes as an outlier; the fisheye solver throws, and the view stays.
    struct Case { bool fisheye; const char *logged; float lastViewError; size_t views; };
    const Case cases[] = {
        {false, "image rejected as outlier", CameraCalibration::kRejectedViewError, 0},
        {true, "OPENCV: fisheye calibration exception", CameraCalibration::kNoCalibration, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fisheye);
        CameraCalibration c;
        c.setImageSize(QSize(1920, 1080));
        c.isFisheye = k.fisheye;
        // The flag starts true so that the test proves a failed solve clears an earlier success,
        // not just that it leaves the default alone.
        c.calibrated = true;
        c.captureCount = 1;
        // The samples are set directly, without addTagSamples, to get one view of exactly four
        // points: a 30-unit square on the z = 0 plane.
        c.imageSamples = {{{100, 100}, {300, 100}, {300, 300}, {100, 300}}};
        c.objectSamples = {{{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {0, 30, 0}}};
        testsupport::LogCapture log;
        c.calibrate();
        EXPECT_FALSE(c.calibrated);
        EXPECT_EQ(c.averageError, CameraCalibration::kNoCalibration);
        // The average error is the same in both cases, so the last view's error is what tells a
        // rejected view from a solver that threw.
        EXPECT_EQ(c.lastViewError, k.lastViewError);
        EXPECT_EQ(c.imageSamples.size(), k.views);
        EXPECT_EQ(c.objectSamples.size(), k.views);
        EXPECT_TRUE(log.contains(QString::fromLatin1(k.logged)));
        EXPECT_TRUE(log.contains(QStringLiteral("Calibration failed. avg reprojection error = 9999.00")));
        // After the failure the image must come back unchanged, which shows that no half-finished
        // matrix is used for undistortion.
        QImage in(8, 8, QImage::Format_Grayscale8);
        in.fill(50);
        QImage out;
        c.UndistortImage(in, out, false, false);
        EXPECT_EQ(out, in);
    }
}

TEST(CameraCalibrationSolve, NoisyCircleImageIsRefusedUntouched)
{
    QImage noisy = circleGridImage();
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            if ((x / 2 + y / 2) % 2)
                noisy.scanLine(y)[x] = 40;
    CameraCalibration c = modelWithViews(2, 0.1);
    // The model already holds eight tag views. Changing the pattern kind sends the next step to
    // the circle search and leaves those views in place, so any change to them would show.
    c.patternKind = CameraCalibration::kPatternCircleGrid;
    // This size differs from the 640 x 700 frame, so a refusal that stored the frame's size too
    // early would be caught.
    c.calibrationSize = QSize(1280, 720);
    const size_t views = c.imageSamples.size();
    QImage out;
    // It starts true so that the refusal has to clear it.
    bool found = true;
    int markers = 0;
    // The score is checked on its own first, so a failure shows whether the picture or the step is
    // at fault. The lambda is there because imageToMat returns its result through arguments.
    EXPECT_GT(imageNoiseScore([&] { cv::Mat m; QSize s; imageToMat(noisy, m, s, false, false); return m; }()), 60.0f);
    EXPECT_EQ(lensCalibrationStep(c, noisy, out, found, markers, false, true), CameraCalibration::kNoisyImage);
    EXPECT_FALSE(found);
    EXPECT_EQ(c.calibrationSize, QSize(1280, 720));
    EXPECT_EQ(c.imageSamples.size(), views);
    EXPECT_EQ(c.captureCount, 2);
    EXPECT_TRUE(out.isNull());

    // The clean grid passes the check and is used.
    EXPECT_LT(imageNoiseScore([&] { cv::Mat m; QSize s; imageToMat(circleGridImage(), m, s, false, false); return m; }()), 60.0f);
    // Only the noise result is ruled out here. That the grid was used is proved by the marker
    // count, the stored size and the added view.
    EXPECT_NE(lensCalibrationStep(c, circleGridImage(), out, found, markers, false, true), CameraCalibration::kNoisyImage);
    EXPECT_TRUE(found);
    EXPECT_EQ(markers, 44);
    EXPECT_EQ(c.calibrationSize, QSize(640, 700));
    // A circle image adds one view of 44 points, unlike a tag image, which adds four views. Both
    // raise captureCount by one.
    EXPECT_EQ(c.imageSamples.size(), views + 1);
    EXPECT_EQ(c.imageSamples.back().size(), 44u);
    // Points run row by row, four to a row, so index 5 is row 1, point 1. Its x is (2 * 1 + 1) *
    // 21.75 = 65.25. The board spacing is 21.75, whatever pitch in pixels the picture was drawn
    // with.
    EXPECT_EQ(c.objectSamples.back()[5], cv::Point3f(3 * 21.75f, 21.75f, 0));  // row 1, point 1
    EXPECT_EQ(c.captureCount, 3);
}

TEST(CameraCalibrationSamples, ANullFrameIsNoCalibrationAndChangesNothing)
{
    // The step branches on the pattern kind, so both paths need the check for a null frame.
    for (int pattern : {int(CameraCalibration::kPatternTagBoard), int(CameraCalibration::kPatternCircleGrid)}) {
        SCOPED_TRACE(pattern);
        CameraCalibration c = modelWithViews(2, 0.1);
        c.patternKind = pattern;
        c.calibrationSize = QSize(1280, 720);
        QImage out;
        bool found = true;
        // The outputs start with wrong values, so they pass only if the step resets them before it
        // returns.
        int markers = 7;
        EXPECT_EQ(lensCalibrationStep(c, QImage(), out, found, markers, false, true),
                  CameraCalibration::kNoCalibration);
        EXPECT_FALSE(found);
        EXPECT_EQ(markers, 0);
        EXPECT_EQ(c.calibrationSize, QSize(1280, 720));
        EXPECT_EQ(c.captureCount, 2);
        EXPECT_TRUE(out.isNull());
    }
}

TEST(CameraCalibrationSamples, CommitRevertAndRollback)
{
    CameraCalibration c = modelWithViews(1, 0);
    testsupport::LogCapture log;
    // Asking to drop views has no effect here: all four stay, although they lie beyond index 0.
    // Without a commit there is nothing to go back to.
    c.rollbackSamples(true);  // nothing committed: only the log line
    EXPECT_EQ(c.imageSamples.size(), 4u);
    EXPECT_EQ(c.committedIndex, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("samples rollback, index: 0")));

    c.commitSamples();  // 4
    cv::RNG rng(3);
    c.addTagSamples(projectedTags(boardPoses(2)[1], 0, rng));
    c.commitSamples();  // 8
    c.addTagSamples(projectedTags(boardPoses(3)[2], 0, rng));
    ASSERT_EQ(c.imageSamples.size(), 12u);
    // Reverting drops the views added since the last commit, 12 down to 8, and leaves the
    // committed index at 8. Rolling back moves the index itself to the commit before.
    c.revertSamples();
    EXPECT_EQ(c.imageSamples.size(), 8u);
    EXPECT_EQ(c.objectSamples.size(), 8u);
    EXPECT_TRUE(log.contains(QStringLiteral("samples reverted, index: 8")));
    // Afterwards the index is 4 while eight views are held, so the last four count as uncommitted
    // again.
    c.rollbackSamples(false);  // index back to 4, the views stay
    EXPECT_EQ(c.committedIndex, 4);
    EXPECT_EQ(c.imageSamples.size(), 8u);
    // The second rollback undoes the first commit. The cut is made at the new index, 0, so all
    // eight views go and the commit stack is empty.
    c.rollbackSamples(true);  // index back to 0, views beyond it go
    EXPECT_EQ(c.committedIndex, 0);
    EXPECT_EQ(c.imageSamples.size(), 0u);
    EXPECT_TRUE(c.commitStack.empty());

    c.captureCount = 5;
    c.wizardStep = 3;
    // It is cleared first so that the check below proves clearSamples sets it.
    c.mapsDirty = false;
    c.clearSamples();
    EXPECT_EQ(c.captureCount, 0);
    EXPECT_EQ(c.wizardStep, 0);
    EXPECT_TRUE(c.mapsDirty);
}

TEST(CameraCalibrationSamples, TagViewsPairCornersWithBoardPositionsInIdOrder)
{
    CameraCalibration c;
    TagDetections d;
    // Tag 50 is entered before 43, yet 43 must come first in every view. The order follows the id,
    // not the order of entry.
    d[50] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    d[43] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    d[7] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};     // not on the board
    d[44] = {{0, 0}, {1, 0}, {1, 1}};            // three corners
    testsupport::LogCapture log;
    c.addTagSamples(d);
    // The count goes up once per image, however many of its tags were usable.
    EXPECT_EQ(c.captureCount, 1);
    ASSERT_EQ(c.imageSamples.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(c.imageSamples[size_t(k)].size(), 2u);
        // View k gathers corner k of each accepted tag, so two tags give four views of two points.
        // Mixing corners within a view would break the match with the board positions.
        EXPECT_EQ(c.imageSamples[size_t(k)][0], d[43][size_t(k)]);
        EXPECT_EQ(c.imageSamples[size_t(k)][1], d[50][size_t(k)]);
        // The board position is the same for all four corners of a tag. Each view sees the same
        // grid, shifted by one tag corner, which the view's own pose absorbs.
        EXPECT_EQ(c.objectSamples[size_t(k)][0], cv::Point3f(30, 0, 0));  // id 43: column 1
        EXPECT_EQ(c.objectSamples[size_t(k)][1], cv::Point3f(60, 30, 0)); // id 50: column 2, row 1
    }
    // Tags that can't be used are logged by id and skipped; the other tags of the same image still
    // count.
    EXPECT_TRUE(log.contains(QStringLiteral("why 7")));
    EXPECT_TRUE(log.contains(QStringLiteral("why 44")));
}

TEST(CameraCalibrationUndistort, UncalibratedPassesImagesThrough)
{
    CameraCalibration c;
    // The sides differ, so a rotation would show in the size, and the one red pixel below would
    // reveal a flip.
    QImage in(40, 20, QImage::Format_ARGB32);
    in.fill(qRgba(10, 20, 30, 255));
    in.setPixel(3, 1, qRgba(200, 0, 0, 255));
    QImage out;
    c.UndistortImage(in, out, true, true);  // overload 3 does not rotate
    EXPECT_EQ(out, in);

    cv::Mat mat(5, 7, CV_8UC1, cv::Scalar(9));
    cv::Mat outMat;
    c.UndistortImage(mat, outMat);
    // The output shares the input's pixels instead of copying them. A caller that writes into the
    // result of an uncalibrated model also changes its source.
    EXPECT_EQ(outMat.data, mat.data);

    cv::Mat rotated;
    c.UndistortImage(in, rotated, false, true);  // overload 4 always converts
    EXPECT_EQ(rotated.cols, 20);
    EXPECT_EQ(rotated.rows, 40);
    EXPECT_EQ(rotated.type(), CV_8UC1);

    // The matrix still holds the rotated picture from above, so this proves that a null image
    // empties the output and doesn't leave the old one there.
    c.UndistortImage(QImage(), rotated, true, false);
    EXPECT_TRUE(rotated.empty());
}

TEST(CameraCalibrationUndistort, ACaptureModeOfAnotherSizeGetsMapsOfItsOwnSize)
{
    CameraCalibration c = modelWithViews(8, 0.05);
    c.calibrate();
    ASSERT_TRUE(c.calibrated);

    cv::Mat big(1080, 1920, CV_8UC1);
    // Random pixels make almost any difference in the maps visible; a flat picture would look the
    // same under wrong ones.
    cv::randu(big, 0, 255);
    cv::Mat out;
    c.UndistortImage(big, out);
    ASSERT_EQ(out.size(), big.size());

    cv::Mat small(720, 1280, CV_8UC1);
    cv::randu(small, 0, 255);
    // The first call left maps for 1920 x 1080. They must be replaced for this size, otherwise the
    // output would have the old size or the wrong sampling.
    c.UndistortImage(small, out);
    ASSERT_EQ(out.cols, 1280);
    ASSERT_EQ(out.rows, 720);

    // This model has the same lens data but has never seen another size, so its maps can only be
    // for 1280 x 720. An exact match shows that nothing carries over from the earlier size.
    CameraCalibration fresh;
    fresh.calibrationSize = c.calibrationSize;
    fresh.cameraMatrix = c.cameraMatrix.clone();
    fresh.distortion = c.distortion.clone();
    fresh.calibrated = true;
    cv::Mat expected;
    fresh.UndistortImage(small, expected);
    EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0);
}

TEST(CameraCalibrationMatrix, RescalesTheFirstRowByWidthAndTheSecondByHeight)
{
    CameraCalibration c;
    // With no matrix stored the result is empty, so callers must test for that before reading
    // elements.
    EXPECT_TRUE(c.cameraMatrixFor(QSize(100, 100)).empty());
    c.calibrationSize = QSize(1920, 1080);
    // The skew term, 2, belongs to the first row and so scales with the width. At 3840 x 1080 the
    // first row becomes 2000, 4, 1920 while the second stays 0, 1010, 540.
    c.cameraMatrix = (cv::Mat_<double>(3, 3) << 1000, 2, 960, 0, 1010, 540, 0, 0, 1);
    struct Case { QSize size; double row0; double row1; };
    const Case cases[] = {
        {QSize(1920, 1080), 1, 1},
        {QSize(3840, 1080), 2, 1},
        {QSize(960, 540), 0.5, 0.5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.size.width());
        const cv::Mat m = c.cameraMatrixFor(k.size);
        for (int col = 0; col < 3; ++col) {
            EXPECT_DOUBLE_EQ(m.at<double>(0, col), c.cameraMatrix.at<double>(0, col) * k.row0);
            EXPECT_DOUBLE_EQ(m.at<double>(1, col), c.cameraMatrix.at<double>(1, col) * k.row1);
            EXPECT_DOUBLE_EQ(m.at<double>(2, col), c.cameraMatrix.at<double>(2, col));
        }
    }
    // A zero width can't serve as a divisor, so the stored matrix comes back unscaled in both
    // rows, even though the height is known.
    c.calibrationSize = QSize(0, 1080);
    EXPECT_EQ(cv::norm(c.cameraMatrixFor(QSize(3840, 2160)), c.cameraMatrix, cv::NORM_INF), 0.0);
}

TEST(CameraCalibrationRecord, SaveAndLoadRoundTripColumnByColumn)
{
    CameraCalibration c;
    c.calibrationSize = QSize(2592, 1944);
    c.cameraMatrix = (cv::Mat_<double>(3, 3) << 1450, 0.5, 1290, 0, 1460, 975, 0, 0, 1);
    c.distortion = (cv::Mat_<double>(5, 1) << -0.3, 0.1, 1e-4, 2e-4, 0.01);
    DeviceDefinition dev;
    c.save(&dev);
    const QJsonArray m = dev.Settings.value("cameraMatrix").toArray();
    // The record goes down each column in turn, so the skew 0.5 is the fourth number, not the
    // second. Reading it row by row would transpose the matrix.
    const double columns[] = {1450, 0, 0, 0.5, 1460, 0, 1290, 975, 1};
    ASSERT_EQ(m.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i].toDouble(), columns[i]) << i;
    EXPECT_EQ(dev.Settings.value("cameraSizeX").toDouble(), 2592);
    // The fallback is true, so this passes only if the key was really written as false.
    EXPECT_EQ(dev.Settings.value("cameraIsFisheye").toBool(true), false);

    CameraCalibration back;
    back.load(&dev);
    EXPECT_TRUE(back.calibrated);
    EXPECT_EQ(back.calibrationSize, c.calibrationSize);
    EXPECT_EQ(cv::norm(back.cameraMatrix, c.cameraMatrix, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(back.distortion, c.distortion, cv::NORM_INF), 0.0);
    EXPECT_FALSE(back.hasInversePerspective);
    EXPECT_EQ(back.mapScale, 1.0);

    c.save(nullptr);  // nothing to write to
    // Loading from a null device leaves the model as it was; it doesn't reset the calibration
    // loaded before.
    back.load(nullptr);
    EXPECT_TRUE(back.calibrated);
}

TEST(CameraCalibrationRecord, LoadTakesOnlyWellFormedArrays)
{
    const QJsonArray nine = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    auto numbers = [](int n) {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(0.01 * (i + 1));
        return a;
    };
    QJsonArray withText = nine;
    // The text would convert to the right number, so this shows that the type of each element is
    // checked, not just whether it can be converted.
    withText[4] = QStringLiteral("1");
    struct Case {
        const char *name;
        QJsonObject settings;
        bool calibrated;
        int coefficients;   // -1: distortion left as it was
        bool hasMatrix;
    };
    const Case cases[] = {
        {"eight matrix numbers", {{"cameraMatrix", numbers(8)}, {"distortionMatrix", numbers(5)}}, false, 5, false},
        {"fisheye, five numbers", {{"cameraIsFisheye", true}, {"cameraMatrix", nine}, {"distortionMatrix", numbers(5)}}, true, 4, true},
        {"standard, sixteen", {{"cameraMatrix", nine}, {"distortionMatrix", numbers(16)}}, true, 14, true},
        {"standard, three", {{"cameraMatrix", nine}, {"distortionMatrix", numbers(3)}}, false, -1, true},
        {"text in the matrix", {{"cameraMatrix", withText}, {"distortionMatrix", numbers(5)}}, false, 5, false},
        {"matrix not an array", {{"cameraMatrix", 3}, {"distortionMatrix", numbers(4)}}, false, 4, false},
    };
    // The two arrays are judged separately, and the model is calibrated only if both are accepted.
    // Surplus coefficients are cut: fisheye keeps the first 4, the standard model 14 of 16. Too
    // few leave the old distortion in place.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        DeviceDefinition dev;
        dev.Settings = k.settings;
        CameraCalibration c;
        // Two entries is a count that no case loads, so finding two afterwards means the load
        // didn't touch them.
        c.distortion = (cv::Mat_<double>(2, 1) << 7, 7);
        c.load(&dev);
        EXPECT_EQ(c.calibrated, k.calibrated);
        EXPECT_EQ(!c.cameraMatrix.empty(), k.hasMatrix);
        if (k.coefficients < 0) {
            EXPECT_EQ(c.distortion.total(), 2u);
        } else {
            ASSERT_EQ(int(c.distortion.total()), k.coefficients);
            for (int i = 0; i < k.coefficients; ++i)
                EXPECT_DOUBLE_EQ(c.distortion.at<double>(i), 0.01 * (i + 1));
        }
    }
}

// Sizes that reach the record some other way than the device reader (a machine's lens data,
// a calibration file) are refused by the load itself: no conversion of a number beyond int, no
// INT_MIN size, and the stored alignment passes unrescaled rather than divided by nonsense.
TEST(CameraCalibrationRecord, LoadRefusesASizeOutOfRangeAsAPair)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QJsonArray nine = {0.5, 0.01, 0, 0.02, 0.48, 0, 10, 20, 1};
    struct Case
    {
        const char *name;
        QJsonValue x, y;
        QSize size;
    };
    const Case cases[] = {
        {"1e20", 1e20, 5.0, QSize(0, 0)},
        {"negative height", 1920.0, -1080.0, QSize(0, 0)},
        {"NaN width", nan, 1080.0, QSize(0, 0)},
        {"-1e300", -1e300, 1080.0, QSize(0, 0)},
        {"whole", 1920.0, 1080.0, QSize(1920, 1080)},
        {"truncated", 1280.9, 720.2, QSize(1280, 720)},
        {"absent height", 640.0, QJsonValue(), QSize(640, 0)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        DeviceDefinition dev;
        dev.Settings = {{"cameraSizeX", k.x}, {"cameraSizeY", k.y}, {"inversePerspective", nine}};
        CameraCalibration c;
        // The old size is neither zero nor any expected result, so a refused pair must actively
        // store 0 x 0 and not keep what was there.
        c.calibrationSize = QSize(7, 7);
        c.load(&dev);
        EXPECT_EQ(c.calibrationSize, k.size);
        ASSERT_TRUE(c.hasInversePerspective);
        // The stored alignment is rescaled from the calibration size to this one. A zero on either
        // side rules out the division, so the 640 x 0 case also returns the stored matrix,
        // although its width is usable.
        const cv::Mat p = c.perspectiveFor(QSize(1440, 1080));
        ASSERT_EQ(p.rows, 3);
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(std::isfinite(p.at<double>(i / 3, i % 3))) << i;
        if (k.size.width() == 0 || k.size.height() == 0) {
            EXPECT_EQ(cv::norm(p, c.inversePerspective, cv::NORM_INF), 0.0);
        }
    }
}

TEST(CameraCalibrationRecord, AZeroSizeWritesNoSizeKeys)
{
    CameraCalibration c;
    c.cameraMatrix = cv::Mat::eye(3, 3, CV_64F);
    c.distortion = cv::Mat::zeros(4, 1, CV_64F);
    c.isFisheye = true;
    DeviceDefinition dev;
    // The calibration size was never set. Optional values are left out of the record rather than
    // written as zeros or defaults, so a reader must cope with missing keys.
    c.save(&dev);
    EXPECT_FALSE(dev.Settings.contains("cameraSizeX"));
    EXPECT_FALSE(dev.Settings.contains("cameraSizeY"));
    EXPECT_TRUE(dev.Settings.value("cameraIsFisheye").toBool());
    EXPECT_EQ(dev.Settings.value("cameraMatrix").toArray().size(), 9);
    EXPECT_EQ(dev.Settings.value("distortionMatrix").toArray().size(), 4);
    EXPECT_FALSE(dev.Settings.contains("inversePerspective"));
    EXPECT_FALSE(dev.Settings.contains("mapScale"));
}
