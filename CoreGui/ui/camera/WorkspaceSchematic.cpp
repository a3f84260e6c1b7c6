// The head-camera wizard's workspace schematic: the tag board in board units, the camera frame
// rectified onto it, and the outlines of the corrected frame, its valid pixels and the raw
// frame's lens-corrected border.

#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "vision/CameraAlignment.h"
#include "vision/VisionImageConversion.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPalette>
#include <QPen>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <exception>

namespace {

// Lens correction bends the straight image border, so each side is sampled at 32 points, 128 in
// all, and not at its corners alone.
constexpr int kOutlineSamplesPerSide = 32;
// The view spans three boards in each direction, with the board itself in the middle third.
constexpr float kBoardsAcross = 3.0f;
constexpr int kOutlineAlpha = 128;
constexpr int kFisheyeIterations = 64;
constexpr double kFisheyeAccuracy = 0.01;

QPen outlinePen(int r, int g, int b, int alpha)
{
    QPen pen(QColor(r, g, b, alpha));
    // A cosmetic pen keeps its width on screen however the view is scaled.
    pen.setCosmetic(true);
    return pen;
}

// Narrowed to single precision, then to the nearest integer with ties to even.
int roundEven(double v)
{
    // For example, 2.5 gives 2 and 3.5 gives 4 in the default rounding mode.
    return int(std::nearbyint(float(v)));
}

} // namespace

// The corners run around the rectangle in order, so they can be used directly as a polygon.
std::vector<cv::Point2f> rectCorners(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Scales first and then shifts, so the offset is in scene units. Points with a NaN coordinate are
// left out, and the polygon closes over the gap.
QPolygonF toScenePolygon(const std::vector<cv::Point2f> &points, float scale, QPointF offset)
{
    QPolygonF out;
    for (const cv::Point2f &p : points) {
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        out.append(QPointF(double(p.x * scale) + offset.x(), double(p.y * scale) + offset.y()));
    }
    return out;
}

QPolygonF mapToScenePolygon(const cv::Mat &homography, const std::vector<cv::Point2f> &points, float scale,
                            QPointF offset)
{
    std::vector<cv::Point2f> mapped;
    // No points or no homography gives an empty polygon, as perspectiveTransform can't work on
    // empty input.
    if (!points.empty() && !homography.empty())
        cv::perspectiveTransform(points, mapped, homography);
    return toScenePolygon(mapped, scale, offset);
}

std::vector<cv::Point2f> imageBorderOutline(int width, int height, const CameraCalibration *model,
                                            int samplesPerSide)
{
    const int n = samplesPerSide;
    // Samples sit at pixel centres. With a width of 641 and 32 samples, X is 640 and the top side
    // starts at 0.5, 20.5, 40.5. Each side leaves out its end corner, which is the first point of
    // the next side, so no corner appears twice.
    const float X = float(width - 1), Y = float(height - 1);
    const float fn = float(n);
    std::vector<cv::Point2f> points;
    points.reserve(size_t(4 * n));
    for (int i = 0; i < n; ++i)
        points.emplace_back(float(i) / fn * X + 0.5f, 0.5f);
    for (int j = 0; j < n; ++j)
        points.emplace_back(X + 0.5f, float(j) / fn * Y + 0.5f);
    for (int j = 0; j < n; ++j)
        points.emplace_back(float(n - j) / fn * X + 0.5f, Y + 0.5f);
    for (int j = 0; j < n; ++j)
        points.emplace_back(0.5f, float(n - j) / fn * Y + 0.5f);
    // Without a calibrated model the straight border is returned as it is.
    if (!model || !model->calibrated)
        return points;
    const cv::Mat K = model->cameraMatrixFor(QSize(width, height));
    if (K.empty())
        return points;
    const cv::Mat I = cv::Mat::eye(3, 3, CV_64F);
    std::vector<cv::Point2f> out;
    try {
        if (!model->isFisheye) {
            // Passing K as the new camera matrix brings the result back to pixels; without it the
            // points would be in normalised coordinates.
            cv::undistortPoints(points, out, K, model->distortion, I, K);
        } else {
            cv::Mat K2;
            cv::fisheye::estimateNewCameraMatrixForUndistortRectify(K, model->distortion, cv::Size(width, height), I,
                                                                    K2, 1.0, cv::Size(), 1.0);
            cv::fisheye::undistortPoints(points, out, K, model->distortion, I, K2,
                                         cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS,
                                                          kFisheyeIterations, kFisheyeAccuracy));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "imageBorderOutline:" << e.what();
        // A failed correction still yields an outline, the uncorrected one.
        return points;
    }
    return out;
}

void HeadCameraAlignmentWizard::updateWorkspaceSchematic(HeadCameraFrameProcessingJob *job)
{
    if (!job)
        return;
    // The last gap is not part of the board: 6 columns of tags 20 wide with gaps of 5 give 6 * 25
    // - 5 = 145.
    const float pitch = job->tagSize + job->tagGap;
    const int c = int(float(job->columns) * pitch - job->tagGap);
    const int d = int(float(job->rows) * pitch - job->tagGap);
    QGraphicsView *view = form->gvWorkspace;
    // Scene units per board unit. A view 570 high and a board 95 high give 570 / (3 * 95) = 2. A
    // board without height uses 1 to avoid the division by zero.
    const float f = d > 0 ? float(view->height()) / (kBoardsAcross * float(d)) : 1.0f;
    const QSize source = job->frame.data ? job->frame.data->size : QSize(0, 0);
    const int w2 = int(job->width), h2 = int(job->height);
    const cv::Mat K = calibration ? calibration->cameraMatrixFor(source) : cv::Mat();
    // Mapped points are moved down by one board height, the same shift that translatePerspective
    // applies to the picture below. Changing one without the other would separate the outlines
    // from the picture.
    const QPointF origin(0.0, double(float(d) * f));

    // Deletes the items of the previous update, so no pointer to them may be kept.
    schematicScene->clear();
    schematicScene->addRect(QRectF(0, 0, double(float(c) * f), double(float(d) * f)),
                            QPen(QApplication::palette().color(QPalette::Text)), Qt::NoBrush);
    const cv::Mat &Hinv = job->imageToBoard;
    // Without a homography only the board's rectangle is drawn.
    if (Hinv.empty())
        return;
    schematicScene->addPolygon(mapToScenePolygon(Hinv, rectCorners(0, 0, float(w2), float(h2)), f, origin),
                               outlinePen(255, 0, 0, kOutlineAlpha), Qt::NoBrush);
    const std::vector<cv::Point2f> outline =
        imageBorderOutline(source.width(), source.height(), calibration.get(), kOutlineSamplesPerSide);

    cv::Rect valid(0, 0, w2, h2);
    if (calibration && !K.empty() && w2 > 0 && h2 > 0) {
        try {
            if (!calibration->isFisheye) {
                cv::getOptimalNewCameraMatrix(K, calibration->distortion, cv::Size(w2, h2), 0.0, cv::Size(), &valid,
                                              false);
            } else {
                cv::Mat K2;
                cv::fisheye::estimateNewCameraMatrixForUndistortRectify(K, calibration->distortion, cv::Size(w2, h2),
                                                                        cv::Mat::eye(3, 3, CV_64F), K2, 0.0,
                                                                        cv::Size(), 1.0);
                // The shift of the principal point is taken as the border on both sides: with dx =
                // 10 and a width of 1280, the rectangle starts at 10 and is 1260 wide.
                const double dx = K2.at<double>(0, 2) - K.at<double>(0, 2);
                const double dy = K2.at<double>(1, 2) - K.at<double>(1, 2);
                valid = cv::Rect(roundEven(dx), roundEven(dy), roundEven(w2 - 2 * dx), roundEven(h2 - 2 * dy));
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "valid rectangle:" << e.what();
            valid = cv::Rect(0, 0, w2, h2);
        }
    }
    // An empty rectangle falls back to the whole frame.
    if (valid.width < 1 || valid.height < 1)
        valid = cv::Rect(0, 0, w2, h2);

    try {
        if (!job->image.empty() && c > 0 && d > 0) {
            // Rectifies at one pixel per board unit, c by d pixels, and leaves the enlargement to
            // the item's scale.
            const cv::Mat M = translatePerspective(Hinv, 0.0f, float(d));
            cv::Mat rectified;
            cv::warpPerspective(job->image, rectified, M, cv::Size(c, d), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                cv::Scalar(0));
            cv::Mat shown = rectified;
            if (rectified.channels() == 3)
                cv::cvtColor(rectified, shown, cv::COLOR_BGR2BGRA);
            QImage image;
            matToQImage(shown, image, shown.channels() == 4);
            QGraphicsPixmapItem *item = schematicScene->addPixmap(QPixmap::fromImage(image));
            item->setPos(0, 0);
            item->setScale(double(f));
        }
    } catch (const std::exception &) {
        qWarning() << "exception in warpPerspective";
    }
    // Added after the picture, so the outlines from here on lie on top of it.
    schematicScene->addPolygon(mapToScenePolygon(Hinv,
                                                 rectCorners(float(valid.x), float(valid.y), float(valid.width),
                                                             float(valid.height)),
                                                 f, origin),
                               outlinePen(0, 0, 255, kOutlineAlpha), Qt::NoBrush);
    schematicScene->addPolygon(mapToScenePolygon(Hinv, outline, f, origin), outlinePen(0, 255, 0, 255), Qt::NoBrush);
    view->setScene(schematicScene);
    view->setSceneRect(QRectF(double(-float(c) * f), double(-float(d) * f), double(kBoardsAcross * float(c) * f),
                              double(kBoardsAcross * float(d) * f)));
}
