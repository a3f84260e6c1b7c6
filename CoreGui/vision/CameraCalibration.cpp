/*
 * Solves a camera's lens model from images of a tag board or a circle grid and uses it to
 * straighten later frames. lensCalibrationStep takes one image through detection, sample storage,
 * solving and a preview. The solver refills the matrix and distortion from all stored views and
 * may throw out the newest one. Undistortion remaps through cached maps, which are rebuilt when a
 * new solve or another frame size marks them dirty. Image and object samples are parallel lists,
 * so they must grow and shrink together.
 */
#include "vision/CameraCalibration.h"

#include <QDebug>
#include <QImage>
#include <QTransform>

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

// The tag board: AprilTag 36h11, 6 columns by 9 rows, ids 42.. row by row, 30 units apart.
constexpr int kBoardColumns = 6;
constexpr int kBoardRows = 9;
constexpr int kBoardTags = kBoardColumns * kBoardRows;
constexpr int kBoardFirstId = 42;
// The unit is free: scaling the object points scales only the solved translations, not the camera
// matrix or the distortion.
constexpr float kBoardPitch = 30.0f;
constexpr int kCornersPerTag = 4;
// An image is used when more than this share of the board's tags is seen (22 of 54).
constexpr double kMinBoardShare = 0.4;
// The tag board's step reports the newest view's error scaled by this.
constexpr float kTagErrorScale = 2.2f;

// The asymmetric circle grid: 4 points a row, 11 rows, 21.75 units apart.
constexpr int kGridPointsPerRow = 4;
constexpr int kGridRows = 11;
constexpr int kGridPoints = kGridPointsPerRow * kGridRows;
constexpr float kGridPitch = 21.75f;
// Above this noise score the circle grid image is refused (a honeycomb bed shows through).
constexpr float kMaxNoiseScore = 60.0f;

// The average error is reported as if the image were this wide.
constexpr int kReferenceWidth = 2592;
// The newest view is an outlier above this multiple of the other views' mean error.
constexpr float kOutlierFactor = 3.0f;

// With DBL_EPSILON as the other stop criterion, these counts are in practice what ends a solve
// that keeps improving slightly.
constexpr int kStandardIterations = 30;
constexpr int kFisheyeIterations = 100;
// fisheye::CALIB_USE_INTRINSIC_GUESS | CALIB_RECOMPUTE_EXTRINSIC | CALIB_FIX_SKEW.
constexpr int kFisheyeFlags = cv::fisheye::CALIB_USE_INTRINSIC_GUESS
    | cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC | cv::fisheye::CALIB_FIX_SKEW;
// The flags are the bits 1, 2 and 8; the build stops if the OpenCV in use numbers them
// differently.
static_assert(kFisheyeFlags == 11);
constexpr int kStandardCoefficients = 8;
// OpenCV's fisheye functions take exactly four coefficients, so this is not interchangeable with
// the standard model's count.
constexpr int kFisheyeCoefficients = 4;

// Noise score: differences up to this count once, larger ones by their square beyond it.
constexpr int kNoiseFlatLimit = 9;

// The detector as OpenCV 4.8.0 sets it up, field by field (4.6 has other defaults for some),
// with contour corner refinement.
cv::Ptr<cv::aruco::DetectorParameters> detectorParameters()
{
    cv::Ptr<cv::aruco::DetectorParameters> p = cv::aruco::DetectorParameters::create();
    // The three window values give thresholding passes with windows of 3, 13 and 23 pixels.
    p->adaptiveThreshWinSizeMin = 3;
    p->adaptiveThreshWinSizeMax = 23;
    p->adaptiveThreshWinSizeStep = 10;
    p->adaptiveThreshConstant = 7;
    // Perimeter limits are relative to the larger image side: at 1920 pixels, contours shorter
    // than about 58 pixels are dropped.
    p->minMarkerPerimeterRate = 0.03;
    p->maxMarkerPerimeterRate = 4.0;
    p->polygonalApproxAccuracyRate = 0.03;
    p->minCornerDistanceRate = 0.05;
    p->minDistanceToBorder = 3;
    p->minMarkerDistanceRate = 0.05;
    p->cornerRefinementMethod = cv::aruco::CORNER_REFINE_CONTOUR;
    p->cornerRefinementWinSize = 5;
    p->cornerRefinementMaxIterations = 30;
    p->cornerRefinementMinAccuracy = 0.1;
    p->markerBorderBits = 1;
    p->perspectiveRemovePixelPerCell = 4;
    p->perspectiveRemoveIgnoredMarginPerCell = 0.13;
    p->maxErroneousBitsInBorderRate = 0.35;
    p->minOtsuStdDev = 5.0;
    p->errorCorrectionRate = 0.6;
    // The aprilTag fields take effect only with the AprilTag corner refinement, not with the
    // contour method chosen above.
    p->aprilTagQuadDecimate = 0.0f;
    p->aprilTagQuadSigma = 0.0f;
    p->aprilTagMinClusterPixels = 5;
    p->aprilTagMaxNmaxima = 10;
    p->aprilTagCriticalRad = static_cast<float>(10 * CV_PI / 180);
    p->aprilTagMaxLineFitMse = 10.0f;
    p->aprilTagMinWhiteBlackDiff = 5;
    p->aprilTagDeglitch = 0;
    p->detectInvertedMarker = false;
    p->useAruco3Detection = false;
    p->minSideLengthCanonicalImg = 32;
    p->minMarkerLengthRatioOriginalImg = 0.0f;
    return p;
}

const TagPositionTable &boardTable()
{
    // Built on first use, once even if several threads arrive together, and kept until the program
    // ends, so the returned reference stays valid.
    static const TagPositionTable table = [] {
        TagPositionTable t;
        addTagGridPositions(QSize(kBoardColumns, kBoardRows), kBoardPitch, kBoardFirstId, t, 0, 0);
        return t;
    }();
    return table;
}

std::vector<cv::Point3f> circleGridPoints()
{
    std::vector<cv::Point3f> points;
    points.reserve(kGridPoints);
    // Odd rows are shifted by one pitch: row 0 has x = 0, 43.5, 87, 130.5 and row 1 has 21.75,
    // 65.25, 108.75, 152.25. The order must match the one findCirclesGrid returns, since points
    // are paired by index.
    for (int i = 0; i < kGridRows; ++i)
        for (int j = 0; j < kGridPointsPerRow; ++j)
            points.emplace_back(float(2 * j + i % 2) * kGridPitch, float(i) * kGridPitch, 0.0f);
    return points;
}

QSize matSize(const cv::Mat &m) { return QSize(m.cols, m.rows); }

// K rescaled from `from` to `to`: row 0 by the width ratio, row 1 by the height ratio.
cv::Mat rescaledMatrix(const cv::Mat &k, QSize from, QSize to)
{
    cv::Mat out;
    k.convertTo(out, CV_64F);
    // A source size with a zero side gives no ratio, so the matrix is returned unscaled, as a
    // separate copy.
    if (to == from || from.width() == 0 || from.height() == 0)
        return out;
    const double gx = double(to.width()) / from.width();
    const double gy = double(to.height()) / from.height();
    // Row 0 holds the focal length and centre in pixels along x, row 1 those along y. Going from
    // 2592x1944 to 1296x972 halves both rows. The distortion needs no scaling because it acts on
    // normalised coordinates.
    out.row(0) *= gx;
    out.row(1) *= gy;
    return out;
}

} // namespace

CameraCalibration::CameraCalibration() = default;

// Sets the size the solver works at. The undistort calls change imageSize alone, so
// calibrationSize still tells which size the camera matrix belongs to.
void CameraCalibration::setImageSize(QSize size)
{
    imageSize = size;
    calibrationSize = size;
}

// Turns one capture into four views, the k-th holding corner k of every usable tag. All four use
// the same board positions: the shift from one tag corner to another is the same for the whole
// board, so each view's own translation absorbs it and the tag's printed size is not needed.
void CameraCalibration::appendTagViews(
    const std::vector<std::pair<int, std::vector<cv::Point2f>>> &tags)
{
    const TagPositionTable &table = boardTable();
    for (int k = 0; k < kCornersPerTag; ++k) {
        std::vector<cv::Point2f> image;
        std::vector<cv::Point3f> object;
        for (const auto &[id, corners] : tags) {
            const auto at = table.find(id);
            // Skipping here drops the tag from both lists of this view, which keeps image and
            // object points paired by index.
            if (corners.size() != kCornersPerTag || at == table.end()) {
                qDebug() << "why" << id;
                continue;
            }
            image.push_back(corners[k]);
            object.push_back(at->second);
        }
        imageSamples.push_back(std::move(image));
        objectSamples.push_back(std::move(object));
    }
    // Counts captures, not views: one call adds 1 here and four entries to the sample lists.
    ++captureCount;
}

void CameraCalibration::addTagSamples(const TagDetections &detections)
{
    appendTagViews({detections.begin(), detections.end()});
}

// Shortens both lists to at most `views` entries and never lengthens them. A negative count clears
// them.
void CameraCalibration::truncateSamples(int views)
{
    const size_t keep = size_t(std::max(views, 0));
    if (imageSamples.size() > keep)
        imageSamples.resize(keep);
    if (objectSamples.size() > keep)
        objectSamples.resize(keep);
}

// Marks the present views as kept and stacks the previous mark. Starting from cleared samples,
// commits at 8 and then 12 views leave the mark at 12 and the stack at 0, 8.
void CameraCalibration::commitSamples()
{
    commitStack.push_back(committedIndex);
    committedIndex = int(imageSamples.size());
    qDebug() << "samples committed, index:" << committedIndex;
}

// Drops the views added since the last commit; the mark and the stack stay, so it can be repeated
// after further captures.
void CameraCalibration::revertSamples()
{
    truncateSamples(committedIndex);
    qDebug() << "samples reverted, index:" << committedIndex;
}

// Undoes the last commit by going back to the mark before it, for example from 12 to 8. Without
// `discard` the views stay but count as uncommitted, so a later revertSamples removes them. With
// an empty stack nothing changes.
void CameraCalibration::rollbackSamples(bool discard)
{
    if (!commitStack.empty()) {
        committedIndex = commitStack.back();
        commitStack.pop_back();
        if (discard)
            truncateSamples(committedIndex);
    }
    qDebug() << "samples rollback, index:" << committedIndex;
}

// Forgets the samples but not the solution: `calibrated`, the matrix and the distortion stay, so
// frames are still straightened until the next solve.
void CameraCalibration::clearSamples()
{
    captureCount = 0;
    wizardStep = 0;
    committedIndex = 0;
    averageError = 0.0f;
    lastViewError = 0.0f;
    imageSamples.clear();
    objectSamples.clear();
    commitStack.clear();
    mapsDirty = true;
}

// Without samples an earlier calibration stays in force. Otherwise `calibrated` is cleared first
// and set again only on success, so after a failed solve frames pass through unstraightened.
void CameraCalibration::calibrate()
{
    if (imageSamples.empty()) {
        qDebug() << "You must capture images with the calibrations pattern first";
        return;
    }
    calibrated = false;
    if (runSolver(objectSamples, imageSamples)) {
        mapsDirty = true;
        calibrated = true;
    }
}

// Returns true only when the solver finished, its values are finite and the newest view was kept.
// The matrix and distortion members are overwritten in any case, so they may be used only while
// `calibrated` is set.
bool CameraCalibration::runSolver(std::vector<std::vector<cv::Point3f>> objects,
                                  std::vector<std::vector<cv::Point2f>> images)
{
    const cv::Size size(imageSize.width(), imageSize.height());
    std::vector<cv::Mat> rvecs;
    std::vector<cv::Mat> tvecs;
    cameraMatrix = cv::Mat::eye(3, 3, CV_64F);
    bool ok = false;
    bool solved = false;
    if (!isFisheye) {
        distortion = cv::Mat::zeros(kStandardCoefficients, 1, CV_64F);
        try {
            const double rms = cv::calibrateCamera(
                objects, images, size, cameraMatrix, distortion, rvecs, tvecs, calibrationFlags,
                cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS,
                                 kStandardIterations, DBL_EPSILON));
            qDebug() << "RMS error reported by calibrateCamera:" << rms;
            solved = true;
        } catch (const cv::Exception &e) {
            qDebug() << "OPENCV: calibration exception" << e.what();
        } catch (...) {
            qDebug() << "OPENCV: calibration exception";
        }
    } else {
        const double w = size.width;
        const double h = size.height;
        // The flags ask for an initial guess, so one is supplied: focal length half the longer
        // side, centre in the middle. For 1920x1080 that is 960 with the centre at (959.5, 539.5).
        cameraMatrix.at<double>(0, 0) = std::max(w, h) * 0.5;
        cameraMatrix.at<double>(1, 1) = std::max(w, h) * 0.5;
        cameraMatrix.at<double>(0, 2) = w * 0.5 - 0.5;
        cameraMatrix.at<double>(1, 2) = h * 0.5 - 0.5;
        distortion = cv::Mat::zeros(kFisheyeCoefficients, 1, CV_64F);
        try {
            const double rms = cv::fisheye::calibrate(
                objects, images, size, cameraMatrix, distortion, rvecs, tvecs, kFisheyeFlags,
                cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS,
                                 kFisheyeIterations, DBL_EPSILON));
            qDebug() << "RMS error reported by fisheye::calibrateCamera:" << rms;
            solved = true;
        } catch (const cv::Exception &e) {
            qDebug() << "OPENCV: fisheye calibration exception" << e.what();
        } catch (...) {
            qDebug() << "OPENCV: fisheye calibration exception";
        }
    }

    float average = kNoCalibration;
    std::vector<float> viewErrors;
    if (solved) {
        // The quiet argument makes checkRange return false on NaN or infinity instead of throwing.
        ok = cv::checkRange(cameraMatrix, true, nullptr, -DBL_MAX, DBL_MAX)
            && cv::checkRange(distortion, true, nullptr, -DBL_MAX, DBL_MAX);
        double sumSquares = 0;
        size_t points = 0;
        viewErrors.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const size_t n = objects[i].size();
            // Stays NaN if the projection below throws. Such a view adds nothing to the average,
            // and it is rejected if it is the newest.
            float viewError = std::numeric_limits<float>::quiet_NaN();
            try {
                std::vector<cv::Point2f> projected;
                if (isFisheye)
                    cv::fisheye::projectPoints(objects[i], projected, rvecs.at(i), tvecs.at(i),
                                               cameraMatrix, distortion);
                else
                    cv::projectPoints(objects[i], rvecs.at(i), tvecs.at(i), cameraMatrix,
                                      distortion, projected);
                // The norm runs over all points, so e * e is the sum of squared distances. Four
                // points each 0.5 pixels off give e = 1 and a view error of sqrt(1 / 4) = 0.5.
                const double e = cv::norm(images[i], projected, cv::NORM_L2);
                viewError = float(std::sqrt(e * e / double(n)));
                sumSquares += e * e;
                points += n;
            } catch (const std::exception &e) {
                qDebug() << "OPENCV: projectPoints exception" << e.what();
            }
            viewErrors.push_back(viewError);
        }
        // Weighted by points rather than by views, so a view with many points counts for more.
        average = float(std::sqrt(sumSquares / double(points)));
        qDebug() << "Reproj error: " << average;
        // A solve that gave no finite figure (OpenCV answers NaN for too few points) reports
        // like one that threw.
        if (!std::isfinite(average))
            average = kNoCalibration;
        // Pixel errors grow with resolution; dividing makes wide images comparable. At 5184 pixels
        // wide an error of 1.0 is reported as 0.5, while narrower images than the reference are
        // left as they are.
        if (imageSize.width() > kReferenceWidth)
            average /= float(imageSize.width()) / float(kReferenceWidth);
    } else {
        // No view has an error of its own: the newest reads as "no usable calibration".
        lastViewError = kNoCalibration;
    }
    qDebug().noquote() << QString::asprintf("%s. avg reprojection error = %.2f",
                                            ok ? "Calibration succeeded" : "Calibration failed",
                                            double(average));
    // Stored before the outlier test, so the average still includes a newest view that is rejected
    // below.
    averageError = average;

    if (!imageSamples.empty() && !viewErrors.empty()) {
        lastViewError = viewErrors.back();
        // Works on the lists of the class, while the solver worked on copies. Returning false
        // afterwards keeps `calibrated` off, because the solution just found was fitted with the
        // rejected view in it.
        if (newestViewIsOutlier(viewErrors)) {
            imageSamples.pop_back();
            objectSamples.pop_back();
            --captureCount;
            lastViewError = kRejectedViewError;
            qDebug() << "image rejected as outlier";
            ok = false;
        }
    }
    return ok;
}

// Compares the last error with the mean of those before it. Errors 0.5, 0.7 and 2.0 give a mean of
// 0.6 and a limit of 1.8, so the last is an outlier. A lone finite view has nothing to be compared
// with and is kept.
bool newestViewIsOutlier(const std::vector<float> &viewErrors)
{
    if (viewErrors.empty())
        return false;
    const float newest = viewErrors.back();
    if (!std::isfinite(newest))
        return true;
    float sum = 0.0f;
    for (size_t i = 0; i + 1 < viewErrors.size(); ++i)
        sum += viewErrors[i];
    const size_t others = viewErrors.size() - 1;
    if (others == 0)
        return false;
    const float mean = sum / float(others);
    return newest > kOutlierFactor * mean;
}

// Computes the remap tables for the present imageSize, with the camera matrix scaled from the size
// it was solved at. Does nothing while the maps are current, so it is cheap to call for each
// frame.
void CameraCalibration::rebuildMaps()
{
    if (!mapsDirty)
        return;
    mapSize = imageSize;
    const cv::Size size(mapSize.width(), mapSize.height());
    const cv::Mat k = cameraMatrixFor(mapSize);
    const cv::Mat r = cv::Mat::eye(3, 3, CV_64F);
    try {
        if (isFisheye) {
            cv::Mat p;
            // Balance 1.0 widens the new camera matrix to keep the full fisheye view, at the price
            // of empty borders. The standard model below keeps its own matrix and so its scale.
            cv::fisheye::estimateNewCameraMatrixForUndistortRectify(k, distortion, size, r, p, 1.0,
                                                                    cv::Size(), 1.0);
            // CV_16SC2 stores whole pixel positions in map1 and the interpolation fractions in
            // map2, which remaps faster than float maps.
            cv::fisheye::initUndistortRectifyMap(k, distortion, r, p, size, CV_16SC2, map1, map2);
        } else {
            cv::initUndistortRectifyMap(k, distortion, r, k, size, CV_16SC2, map1, map2);
        }
    } catch (const std::exception &e) {
        qDebug() << "ComputeUndistortMaps exception" << e.what();
    }
    // Cleared after an exception too, so a failing build is not repeated for every frame.
    mapsDirty = false;
}

void CameraCalibration::prepareMaps()
{
    // Maps of another size would remap a frame of a new capture mode at the old size and
    // sample it at the wrong places.
    if (mapSize != imageSize)
        mapsDirty = true;
    rebuildMaps();
}

// The result shares pixels rather than owning them: with `in` when uncalibrated, otherwise with
// `undistorted`, whose buffer a later call may write again. Clone it to keep it longer.
void CameraCalibration::UndistortImage(const cv::Mat &in, cv::Mat &out)
{
    if (!calibrated) {
        out = in;
        return;
    }
    imageSize = matSize(in);
    prepareMaps();
    try {
        cv::remap(in, undistorted, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        out = undistorted;
    } catch (const std::exception &e) {
        qDebug() << "UndistortImage.1 cv::remap Exception " << e.what();
        out = in;
    }
}

void CameraCalibration::UndistortImage(const cv::Mat &in, QImage &out, bool colour)
{
    if (calibrated) {
        imageSize = matSize(in);
        prepareMaps();
        try {
            cv::remap(in, undistorted, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                      cv::Scalar());
        } catch (const std::exception &e) {
            qDebug() << "UndistortImage.2 cv::remap Exception " << e.what();
            undistorted = in;
        }
    } else {
        undistorted = in;
    }
    // The rows are copied at the output's depth; a source of the other depth is converted
    // first rather than read past its rows.
    cv::Mat rows = undistorted;
    // The converted pixels go to a new buffer held by `rows`, so `undistorted` keeps its own
    // channel count.
    if (colour && rows.channels() != 4)
        cv::cvtColor(rows, rows, rows.channels() == 3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA);
    else if (!colour && rows.channels() != 1)
        cv::cvtColor(rows, rows, rows.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
    out = QImage(rows.cols, rows.rows, colour ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    const size_t rowBytes = size_t(rows.cols) * (colour ? 4 : 1);
    // Copied row by row because QImage pads its lines to four bytes: a grey image 1001 pixels wide
    // has lines of 1004 bytes.
    for (int y = 0; y < rows.rows; ++y)
        std::memcpy(out.scanLine(y), rows.ptr(y), rowBytes);
}

void CameraCalibration::UndistortImage(const QImage &in, QImage &out, bool colour, bool rotate90)
{
    if (!calibrated) {
        out = in;
        return;
    }
    cv::Mat mat;
    // Stores the size after any rotation in imageSize, which the maps must match.
    imageToMat(in, mat, imageSize, colour, rotate90);
    UndistortImage(mat, out, colour);
}

// Converts and rotates even when uncalibrated, so `out` has the requested depth and orientation
// either way. It shares its pixels with the buffers of the class.
void CameraCalibration::UndistortImage(const QImage &in, cv::Mat &out, bool colour, bool rotate90)
{
    // The converted frame's buffer is kept from frame to frame; while it is handed out as
    // `undistorted` (uncalibrated), a new one is made.
    cv::Mat &mat = converted;
    if (mat.u && mat.u->refcount > 1)
        mat.release();
    imageToMat(in, mat, imageSize, colour, rotate90);
    if (calibrated) {
        prepareMaps();
        try {
            cv::remap(mat, undistorted, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                      cv::Scalar());
        } catch (const std::exception &e) {
            qDebug() << "UndistortImage.3 cv::remap Exception " << e.what();
            undistorted = mat;
        }
    } else {
        undistorted = mat;
    }
    out = undistorted;
}

// Empty until a first solve has run; callers get a copy they may change.
cv::Mat CameraCalibration::cameraMatrixFor(QSize size) const
{
    if (cameraMatrix.empty())
        return {};
    return rescaledMatrix(cameraMatrix, calibrationSize, size);
}

// ids[i] belongs to corners[i]. Tags of the dictionary that are not on the board are reported as
// well, so the caller has to filter them.
void detectCalibrationTags(const cv::Mat &grey, std::vector<int> &ids,
                           std::vector<std::vector<cv::Point2f>> &corners)
{
    static const cv::Ptr<cv::aruco::Dictionary> dictionary =
        cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    ids.clear();
    corners.clear();
    cv::aruco::detectMarkers(grey, dictionary, corners, ids, detectorParameters());
}

// Runs one image through the chosen pattern and returns the newest view's error or one of the
// class's special values. `found` tells whether this image contributed samples; a view may still
// be rejected by the solve that follows.
float lensCalibrationStep(CameraCalibration &calibration, const QImage &image, QImage &outImage,
                          bool &found, int &markers, bool rotate90, bool checkNoise)
{
    found = false;
    if (image.isNull()) {
        // A frame that failed to decode: nothing to detect, and the detectors refuse empty input.
        markers = 0;
        return CameraCalibration::kNoCalibration;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Checked before setImageSize, so a refused image leaves the calibration untouched.
    if (calibration.patternKind == CameraCalibration::kPatternCircleGrid && checkNoise) {
        cv::Mat noiseMat;
        QSize noiseSize;
        imageToMat(grey, noiseMat, noiseSize, false, rotate90);
        const float score = imageNoiseScore(noiseMat);
        qDebug() << "noise score" << score;
        if (score > kMaxNoiseScore)
            return CameraCalibration::kNoisyImage;
    }
    cv::Mat mat;
    QSize size;
    imageToMat(grey, mat, size, false, rotate90);
    calibration.setImageSize(size);

    if (calibration.patternKind == CameraCalibration::kPatternTagBoard) {
        std::vector<int> ids;
        std::vector<std::vector<cv::Point2f>> corners;
        detectCalibrationTags(mat, ids, corners);
        const TagPositionTable &table = boardTable();
        std::vector<std::pair<int, std::vector<cv::Point2f>>> onBoard;
        for (size_t i = 0; i < ids.size(); ++i)
            if (table.count(ids[i]))
                onBoard.emplace_back(ids[i], corners[i]);
        markers = int(onBoard.size());
        qDebug() << "found" << markers << "markers" << int(double(markers) / kBoardTags * 100)
                 << "%";
        if (double(markers) / kBoardTags > kMinBoardShare) {
            found = true;
            calibration.appendTagViews(onBoard);
        }
        qDebug() << "Compute Calibration for" << calibration.imageSamples.size() << "sets";
        // Runs even when this image had too few tags; the error returned then belongs to the
        // newest view already stored.
        calibration.calibrate();
        qDebug() << (calibration.calibrated ? "Undistorting image" : "Still distorted image");
        // Fills the preview in both cases: straightened when calibrated, otherwise the plain grey
        // image.
        calibration.UndistortImage(mat, outImage, false);
        return calibration.calibrated ? calibration.lastViewError / kTagErrorScale
                                      : CameraCalibration::kNoCalibration;
    }

    if (calibration.patternKind == CameraCalibration::kPatternCircleGrid) {
        std::vector<cv::Point2f> centres;
        found = cv::findCirclesGrid(mat, cv::Size(kGridPointsPerRow, kGridRows), centres,
                                    cv::CALIB_CB_ASYMMETRIC_GRID, cv::SimpleBlobDetector::create());
        // The grid is found whole or not at all, so the count is 44 or 0.
        markers = found ? kGridPoints : 0;
        if (!found)
            return CameraCalibration::kNoCalibration;
        calibration.imageSamples.push_back(centres);
        calibration.objectSamples.push_back(circleGridPoints());
        ++calibration.captureCount;
        calibration.calibrate();
        if (calibration.calibrated)
            calibration.UndistortImage(mat, outImage, false);
        // A rejected view is reported as kRejectedViewError here, since lastViewError is returned
        // whether or not the solve succeeded.
        return calibration.lastViewError;
    }
    return CameraCalibration::kNoCalibration;
}

// Gives `out` its own pixels, so the QImage may go away afterwards. A buffer of matching size and
// type is reused. Rotation is clockwise and swaps the sides: 1920x1080 becomes 1080x1920 in
// `outSize`.
void imageToMat(const QImage &image, cv::Mat &out, QSize &outSize, bool colour, bool rotate90)
{
    QImage src = rotate90 ? image.transformed(QTransform().rotate(90), Qt::FastTransformation)
                          : image;
    if (src.isNull()) {
        out.release();
        outSize = QSize(0, 0);
        return;
    }
    if (colour) {
        if (src.format() != QImage::Format_ARGB32)
            src = src.convertToFormat(QImage::Format_ARGB32);
        // ARGB32 is B, G, R, A in memory; one pass copies the pixels and forces alpha to 255.
        const cv::Mat view(src.height(), src.width(), CV_8UC4, const_cast<uchar *>(src.constBits()),
                           size_t(src.bytesPerLine()));
        out.create(src.height(), src.width(), CV_8UC4);
        cv::bitwise_or(view, cv::Scalar(0, 0, 0, 255), out);
    } else {
        if (src.format() != QImage::Format_Grayscale8)
            src = src.convertToFormat(QImage::Format_Grayscale8);
        // A view on the image's memory without a copy; the line length is passed because QImage
        // lines may be padded. The const_cast only satisfies the constructor, as the view is just
        // read.
        const cv::Mat view(src.height(), src.width(), CV_8UC1, const_cast<uchar *>(src.constBits()),
                           size_t(src.bytesPerLine()));
        out.create(src.height(), src.width(), CV_8UC1);
        view.copyTo(out);
    }
    outSize = QSize(src.width(), src.height());
}

// Counts the brightness steps between neighbouring pixels in two histograms and sums them by
// weight. A step of 9 weighs 1, one of 12 weighs (12 - 9) squared = 9, so strong fine texture
// dominates. A uniform 100x100 image scores 2 * 9801 / 10000 = 1.96.
float imageNoiseScore(const cv::Mat &grey)
{
    const int w = grey.cols;
    const int h = grey.rows;
    if (w <= 0 || h <= 0 || grey.type() != CV_8UC1)
        return 0.0f;
    std::vector<double> horizontal(256, 0.0);
    std::vector<double> vertical(256, 0.0);
    // Starting both loops at 1 keeps the left and upper neighbours inside the image; a single row
    // or column therefore scores 0.
    for (int y = 1; y < h; ++y) {
        const uchar *above = grey.ptr(y - 1);
        const uchar *row = grey.ptr(y);
        for (int x = 1; x < w; ++x) {
            horizontal[size_t(std::abs(int(above[x]) - int(above[x - 1])))] += 1;
            vertical[size_t(std::abs(int(above[x]) - int(row[x])))] += 1;
        }
    }
    double sum = 0;
    for (int d = 0; d < 256; ++d) {
        const double weight = d <= kNoiseFlatLimit ? 1.0 : double(d - kNoiseFlatLimit) * (d - kNoiseFlatLimit);
        sum += weight * (horizontal[size_t(d)] + vertical[size_t(d)]);
    }
    // Dividing by the pixel count makes scores of different image sizes comparable with one limit.
    return float(sum / (double(w) * double(h)));
}

// Numbers the tags along each row, then down. For the 6 by 9 board, id 42 lies at (0, 0), 47 at
// (150, 0), 48 at (0, 30) and 95 at (150, 240). Entries are added to the table, and an id already
// present is overwritten, so grids sharing a table need separate id ranges.
void addTagGridPositions(QSize gridSize, float pitch, int firstId, TagPositionTable &table,
                         float x0, float y0)
{
    int id = firstId;
    for (int r = 0; r < gridSize.height(); ++r)
        for (int c = 0; c < gridSize.width(); ++c)
            table[id++] = cv::Point3f(x0 + float(c) * pitch, y0 + float(r) * pitch, 0.0f);
}
