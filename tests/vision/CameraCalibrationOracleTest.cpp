// The lens calibration judged from outside: images rendered by a synthetic camera of known lens
// and poses (tests/data/vision/synthetic_camera.py, numpy with python3-opencv), the solve
// repeated by OpenCV's Python binding on the same points, and the tag detection compared with
// the AprilTag library's own detector (python3-apriltag).
//
// The images are rendered at half the camera's 2592 x 1944 to keep the run short; the solved
// matrix is compared after rescaling to the full size.

#include "vision/CameraCalibration.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>

namespace {

std::unique_ptr<testsupport::PythonFixtureRun> g_run;

QString skipReason()
{
    if (!QFileInfo::exists(QStringLiteral(KF_PYTHON3)))
        return QStringLiteral("no python3 at " KF_PYTHON3);
    if (!g_run)
        g_run = std::make_unique<testsupport::PythonFixtureRun>(QStringLiteral("vision/synthetic_camera.py"));
    // A missing module skips; any other failure of the fixture is a failure of the test.
    if (g_run->error.contains(QStringLiteral("ModuleNotFoundError")) || g_run->error.contains(QStringLiteral("did not start")))
        return QStringLiteral("synthetic camera not rendered (python3-opencv and python3-numpy needed): ")
            + g_run->error.right(300);
    return {};
}

#define SKIP_WITHOUT_FIXTURE()                                    \
    do {                                                          \
        const QString why = skipReason();                         \
        if (!why.isEmpty())                                       \
            GTEST_SKIP() << why.toStdString();                    \
        ASSERT_TRUE(g_run->error.isEmpty()) << g_run->error.toStdString(); \
    } while (0)

QList<QJsonObject> rowsOf(const QString &set)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : g_run->rows)
        if (v.toObject().value("set").toString() == set)
            out.append(v.toObject());
    return out;
}

QImage imageOf(const QJsonObject &row) { return QImage(row.value("file").toString()); }

struct StepResult { float result; bool found; int markers; };

StepResult step(CameraCalibration &c, const QImage &image)
{
    QImage out;
    StepResult r{0, false, -1};
    r.result = lensCalibrationStep(c, image, out, r.found, r.markers, false, false);
    return r;
}

// The samples as JSON for the Python side of a comparison.
QByteArray samplesJson(const CameraCalibration &c)
{
    QJsonArray objects, images;
    for (size_t v = 0; v < c.objectSamples.size(); ++v) {
        QJsonArray o, i;
        for (const cv::Point3f &p : c.objectSamples[v])
            o.append(QJsonArray{double(p.x), double(p.y), double(p.z)});
        for (const cv::Point2f &p : c.imageSamples[v])
            i.append(QJsonArray{double(p.x), double(p.y)});
        objects.append(o);
        images.append(i);
    }
    QJsonObject doc{{"objects", objects}, {"images", images},
                    {"width", c.imageSize.width()}, {"height", c.imageSize.height()},
                    {"fisheye", c.isFisheye}, {"flags", c.calibrationFlags}};
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// The same solve by OpenCV's Python binding: K (row by row) and the RMS.
const char *kSolveScript = R"PY(
import json, sys
import numpy as np
import cv2
d = json.load(sys.stdin)
obj = [np.array(v, np.float32).reshape(-1, 1, 3) for v in d["objects"]]
img = [np.array(v, np.float32).reshape(-1, 1, 2) for v in d["images"]]
w, h = d["width"], d["height"]
eps = np.finfo(np.float64).eps
if d["fisheye"]:
    K = np.array([[max(w, h) * 0.5, 0, w * 0.5 - 0.5], [0, max(w, h) * 0.5, h * 0.5 - 0.5], [0, 0, 1]])
    D = np.zeros((4, 1))
    rms, K, D, _, _ = cv2.fisheye.calibrate(obj, img, (w, h), K, D, flags=11,
        criteria=(cv2.TERM_CRITERIA_COUNT | cv2.TERM_CRITERIA_EPS, 100, eps))
else:
    rms, K, D, _, _ = cv2.calibrateCamera(obj, img, (w, h), np.eye(3), np.zeros((8, 1)),
        flags=d["flags"], criteria=(cv2.TERM_CRITERIA_COUNT | cv2.TERM_CRITERIA_EPS, 30, eps))
print(json.dumps({"rms": rms, "K": K.ravel().tolist()}))
)PY";

double loggedRms(const testsupport::LogCapture &log, const QString &prefix)
{
    double v = NAN;
    for (const QString &m : log.messages())
        if (m.startsWith(prefix))
            v = m.mid(prefix.size()).trimmed().toDouble();
    return v;
}

// Our solve of the model's current samples beside OpenCV's Python one.
void expectSameSolveAsPython(CameraCalibration &c)
{
    const QByteArray input = samplesJson(c);
    testsupport::LogCapture log;
    c.calibrate();
    const double rms = loggedRms(log, c.isFisheye ? QStringLiteral("RMS error reported by fisheye::calibrateCamera:")
                                                  : QStringLiteral("RMS error reported by calibrateCamera:"));
    const testsupport::ToolResult r = testsupport::runPython(kSolveScript, input, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject py = QJsonDocument::fromJson(r.out).object();
    // qDebug prints six significant digits: the logged figure is only that close.
    EXPECT_NEAR(rms, py.value("rms").toDouble(), 5e-6 * py.value("rms").toDouble() + 1e-6);
    const QJsonArray k = py.value("K").toArray();
    ASSERT_EQ(k.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const double ours = c.cameraMatrix.at<double>(i / 3, i % 3);
        const double theirs = k[i].toDouble();
        EXPECT_NEAR(ours, theirs, 1e-6 * std::max(1.0, std::fabs(theirs))) << "K element " << i;
    }
}

void expectCameraWithin(const CameraCalibration &c, const QJsonObject &camera, double relative)
{
    const QSize full(camera.value("fullWidth").toInt(), camera.value("fullHeight").toInt());
    const cv::Mat k = c.cameraMatrixFor(full);
    ASSERT_FALSE(k.empty());
    struct Entry { const char *name; int row; int col; };
    const Entry entries[] = {{"fx", 0, 0}, {"fy", 1, 1}, {"cx", 0, 2}, {"cy", 1, 2}};
    for (const Entry &e : entries) {
        const double truth = camera.value(e.name).toDouble();
        std::printf("%s: %.3f (truth %.3f, %.3f %%)\n", e.name, k.at<double>(e.row, e.col), truth,
                    100.0 * (k.at<double>(e.row, e.col) - truth) / truth);
        EXPECT_NEAR(k.at<double>(e.row, e.col), truth, relative * truth) << e.name;
    }
}

} // namespace

TEST(SyntheticCamera, TagBoardImagesRecoverTheStandardLens)
{
    SKIP_WITHOUT_FIXTURE();
    const QList<QJsonObject> rows = rowsOf("tag");
    ASSERT_GE(rows.size(), 12);
    CameraCalibration c;
    for (const QJsonObject &row : rows) {
        SCOPED_TRACE(row.value("file").toString().toStdString());
        const StepResult r = step(c, imageOf(row));
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.markers, 54);
        EXPECT_NE(r.result, CameraCalibration::kNoCalibration);
    }
    ASSERT_TRUE(c.calibrated);
    EXPECT_EQ(c.captureCount, rows.size());
    EXPECT_EQ(c.imageSamples.size(), size_t(4 * rows.size()));
    const QJsonObject camera = rows.first().value("camera").toObject();
    expectCameraWithin(c, camera, 0.005);
    std::printf("k1 %.4f k2 %.4f average error %.4f px\n", c.distortion.at<double>(0),
                c.distortion.at<double>(1), double(c.averageError));
    EXPECT_NEAR(c.distortion.at<double>(0), camera.value("k1").toDouble(), 0.02);
    EXPECT_NEAR(c.distortion.at<double>(1), camera.value("k2").toDouble(), 0.02);
    EXPECT_LT(c.averageError, 0.3f);
    expectSameSolveAsPython(c);
}

TEST(SyntheticCamera, CircleGridImagesRecoverTheStandardLens)
{
    SKIP_WITHOUT_FIXTURE();
    const QList<QJsonObject> rows = rowsOf("circle");
    ASSERT_GE(rows.size(), 12);
    CameraCalibration c;
    c.patternKind = CameraCalibration::kPatternCircleGrid;
    for (const QJsonObject &row : rows) {
        SCOPED_TRACE(row.value("file").toString().toStdString());
        const StepResult r = step(c, imageOf(row));
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.markers, 44);
    }
    ASSERT_TRUE(c.calibrated);
    EXPECT_EQ(c.imageSamples.size(), size_t(rows.size()));
    const QJsonObject camera = rows.first().value("camera").toObject();
    expectCameraWithin(c, camera, 0.005);
    std::printf("k1 %.4f k2 %.4f average error %.4f px\n", c.distortion.at<double>(0),
                c.distortion.at<double>(1), double(c.averageError));
    EXPECT_NEAR(c.distortion.at<double>(0), camera.value("k1").toDouble(), 0.02);
    EXPECT_NEAR(c.distortion.at<double>(1), camera.value("k2").toDouble(), 0.02);
    EXPECT_LT(c.averageError, 0.3f);
    expectSameSolveAsPython(c);
}

TEST(SyntheticCamera, FisheyeImagesRecoverTheFisheyeLens)
{
    SKIP_WITHOUT_FIXTURE();
    const QList<QJsonObject> rows = rowsOf("fisheye");
    ASSERT_GE(rows.size(), 12);
    CameraCalibration c;
    c.isFisheye = true;
    for (const QJsonObject &row : rows) {
        SCOPED_TRACE(row.value("file").toString().toStdString());
        EXPECT_TRUE(step(c, imageOf(row)).found);
    }
    ASSERT_TRUE(c.calibrated);
    ASSERT_EQ(c.distortion.total(), 4u);
    expectCameraWithin(c, rows.first().value("camera").toObject(), 0.01);
    expectSameSolveAsPython(c);

    // The undistorted preview has the image's size.
    QImage out;
    c.UndistortImage(imageOf(rows.first()), out, false, false);
    EXPECT_EQ(out.size(), imageOf(rows.first()).size());
}

TEST(SyntheticCamera, AnImageNeedsMoreThanFortyPercentOfTheTags)
{
    SKIP_WITHOUT_FIXTURE();
    const QList<QJsonObject> full = rowsOf("tag");
    const QList<QJsonObject> partial = rowsOf("partial");
    ASSERT_EQ(partial.size(), 2);
    CameraCalibration c;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(step(c, imageOf(full[i])).found);
    ASSERT_TRUE(c.calibrated);

    struct Case { int tags; bool found; int addedViews; int addedCaptures; };
    const Case cases[] = {{22, true, 4, 1}, {21, false, 0, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tags);
        QJsonObject row;
        for (const QJsonObject &r : partial)
            if (r.value("tags").toInt() == k.tags)
                row = r;
        const size_t views = c.imageSamples.size();
        const int captures = c.captureCount;
        testsupport::LogCapture log;
        const StepResult r = step(c, imageOf(row));
        EXPECT_EQ(r.found, k.found);
        EXPECT_EQ(r.markers, k.tags);
        EXPECT_EQ(c.imageSamples.size(), views + size_t(k.addedViews));
        EXPECT_EQ(c.captureCount, captures + k.addedCaptures);
        // Solved either way, from the views there are.
        EXPECT_TRUE(c.calibrated);
        EXPECT_NE(r.result, CameraCalibration::kNoCalibration);
        EXPECT_TRUE(log.contains(QStringLiteral("found %1 markers %2 %").arg(k.tags).arg(k.tags * 100 / 54)));
        EXPECT_TRUE(log.contains(QStringLiteral("Undistorting image")));
    }
}

TEST(SyntheticCamera, TagsAgreeWithTheAprilTagDetector)
{
    SKIP_WITHOUT_FIXTURE();
    const QList<QJsonObject> boards = rowsOf("board");
    ASSERT_EQ(boards.size(), 2);
    for (const QJsonObject &row : boards) {
        SCOPED_TRACE(row.value("file").toString().toStdString());
        if (!row.value("apriltag").isArray())
            GTEST_SKIP() << "python3-apriltag is not installed: detection not compared";
        cv::Mat grey;
        QSize size;
        imageToMat(imageOf(row), grey, size, false, false);
        std::vector<int> ids;
        std::vector<std::vector<cv::Point2f>> corners;
        detectCalibrationTags(grey, ids, corners);
        const QJsonArray theirs = row.value("apriltag").toArray();
        ASSERT_EQ(int(ids.size()), theirs.size());
        ASSERT_EQ(ids.size(), 54u);
        // The AprilTag library lists lb, rb, rt, lt in a y-up frame: in image terms top right,
        // top left, bottom left, bottom right. Ours run clockwise from top left.
        const int theirIndex[4] = {1, 0, 3, 2};
        // Its coordinates start at a pixel's corner, ours at its centre.
        const double kTheirOrigin = 0.5;
        double worstCentre = 0;
        double worstCorner = 0;
        for (const QJsonValue &v : theirs) {
            const QJsonObject t = v.toObject();
            const int id = t.value("id").toInt();
            const auto at = std::find(ids.begin(), ids.end(), id);
            ASSERT_NE(at, ids.end()) << "id " << id;
            const std::vector<cv::Point2f> &ours = corners[size_t(at - ids.begin())];
            const QJsonArray tc = t.value("corners").toArray();
            cv::Point2d ourCentre, theirCentre;
            for (int k = 0; k < 4; ++k) {
                const QJsonArray p = tc[theirIndex[k]].toArray();
                const cv::Point2d their(p[0].toDouble() - kTheirOrigin, p[1].toDouble() - kTheirOrigin);
                const cv::Point2d our(ours[size_t(k)]);
                ourCentre += our / 4;
                theirCentre += their / 4;
                worstCorner = std::max(worstCorner, cv::norm(our - their));
                // Same order: each of our corners is nearest to the one it is paired with.
                for (int j = 0; j < 4; ++j) {
                    const QJsonArray q = tc[theirIndex[j]].toArray();
                    if (j != k)
                        EXPECT_LT(cv::norm(our - their), cv::norm(our - cv::Point2d(q[0].toDouble() - kTheirOrigin, q[1].toDouble() - kTheirOrigin)))
                            << "id " << id << " corner " << k;
                }
            }
            worstCentre = std::max(worstCentre, cv::norm(ourCentre - theirCentre));
        }
        // The two detectors put a tag's edge at different places: OpenCV's contour runs through
        // the outermost dark pixels' centres, the AprilTag library's edge fit lies on the
        // boundary, so each side differs by about half a pixel and the corners by up to one.
        // The tag centres carry no such bias.
        EXPECT_LT(worstCentre, 0.5);
        EXPECT_LT(worstCorner, 1.25);
        std::printf("%s: worst centre %.3f px, worst corner %.3f px\n",
                    qPrintable(row.value("file").toString().section('/', -1)), worstCentre, worstCorner);
    }
}
