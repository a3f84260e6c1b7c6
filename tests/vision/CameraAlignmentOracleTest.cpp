// The alignment maths judged from outside: the homography's rescaling against numpy and
// cv2.findHomography, and the camera's bed footprint against Shapely.

#include "vision/CameraAlignment.h"
#include "vision/CameraCalibration.h"

#include "document/DeviceDefinition.h"
#include "support/Oracle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Skips the test when Debian's python3 lacks the modules the script imports.
#define RUN_PYTHON_OR_SKIP(result, script, input, modules)                                       \
    const testsupport::ToolResult result = testsupport::runPython(script, input, 120000);         \
    if (!result.started || (result.exitCode != 0 && result.err.contains("ModuleNotFoundError")))  \
        GTEST_SKIP() << "python3 with " modules " is not installed: " << result.err.toStdString(); \
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString()

cv::Mat matOf(const QJsonArray &rowMajor)
{
    cv::Mat m(3, 3, CV_64F);
    for (int i = 0; i < 9; ++i)
        m.at<double>(i / 3, i % 3) = rowMajor[i].toDouble();
    return m;
}

cv::Point2d mapped(const cv::Mat &h, cv::Point2d p)
{
    const double x = h.at<double>(0, 0) * p.x + h.at<double>(0, 1) * p.y + h.at<double>(0, 2);
    const double y = h.at<double>(1, 0) * p.x + h.at<double>(1, 1) * p.y + h.at<double>(1, 2);
    const double w = h.at<double>(2, 0) * p.x + h.at<double>(2, 1) * p.y + h.at<double>(2, 2);
    return {x / w, y / w};
}

// Random alignment homographies at 1280 x 960; for each, S H S^-1 for an image of twice the
// size, the homography findHomography fits on point pairs (S p, S H p), and those points.
const char *kHomographyScript = R"PY(
import json
import numpy as np
import cv2
rng = np.random.default_rng(5)
out = []
w, h = 1280, 960
for n in range(20):
    src = np.float64([[0, 0], [w, 0], [w, h], [0, h]])
    dst = np.float64([[20, 30], [600, 10], [640, 470], [10, 450]]) + rng.uniform(-15, 15, (4, 2))
    H = cv2.getPerspectiveTransform(src.astype(np.float32), dst.astype(np.float32)).astype(np.float64)
    S = np.diag([2.0, 2.0, 1.0])
    # The homography works in pixels on both sides; an image of twice the size doubles both.
    Hs = S @ H @ np.linalg.inv(S)
    pts = rng.uniform([0, 0], [w, h], (30, 2))
    scaled = pts * 2.0
    ones = np.hstack([pts, np.ones((30, 1))])
    bed = (S @ H @ ones.T).T
    bed = bed[:, :2] / bed[:, 2:]
    F, _ = cv2.findHomography(scaled, bed, 0)
    out.append({"H": H.ravel().tolist(), "Hs": Hs.ravel().tolist(), "F": F.ravel().tolist(),
                "points": scaled.tolist()})
print(json.dumps(out))
)PY";

} // namespace

TEST(HomographyRescale, MatchesNumpyAndAFittedHomography)
{
    RUN_PYTHON_OR_SKIP(r, kHomographyScript, {}, "numpy and python3-opencv");
    const QJsonArray cases = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(cases.size(), 20);
    const QSize size(1280, 960);
    double worstFit = 0;
    for (const QJsonValue &v : cases) {
        const QJsonObject c = v.toObject();
        const cv::Mat h = matOf(c.value("H").toArray());
        CameraCalibration calib;
        calib.calibrationSize = QSize(640, 480);
        DeviceDefinition dev;
        calib.save(&dev);
        calib.saveInversePerspective(&dev, h, size);
        EXPECT_EQ(dev.Settings.value("inversePerspective").toArray().size(), 9);

        // Stored and read back at the size it was found at: the same matrix.
        const cv::Mat same = calib.perspectiveFor(size);
        EXPECT_LE(cv::norm(same, h, cv::NORM_INF), 1e-12 * cv::norm(h, cv::NORM_INF));
        // Through the record too.
        CameraCalibration loaded;
        loaded.load(&dev);
        ASSERT_TRUE(loaded.hasInversePerspective);
        EXPECT_LE(cv::norm(loaded.perspectiveFor(size), h, cv::NORM_INF), 1e-12 * cv::norm(h, cv::NORM_INF));

        // At twice the size: S H S^-1, and the points map as the fitted homography maps them.
        const cv::Mat twice = calib.perspectiveFor(size * 2);
        const cv::Mat hs = matOf(c.value("Hs").toArray());
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(twice.at<double>(i / 3, i % 3), hs.at<double>(i / 3, i % 3),
                        1e-9 * std::max(1.0, std::fabs(hs.at<double>(i / 3, i % 3))));
        const cv::Mat fitted = matOf(c.value("F").toArray());
        for (const QJsonValue &pv : c.value("points").toArray()) {
            const cv::Point2d p(pv.toArray()[0].toDouble(), pv.toArray()[1].toDouble());
            const cv::Point2d a = mapped(twice, p);
            const cv::Point2d b = mapped(fitted, p);
            worstFit = std::max({worstFit, std::fabs(a.x - b.x) / std::max(1.0, std::fabs(b.x)),
                                 std::fabs(a.y - b.y) / std::max(1.0, std::fabs(b.y))});
        }
    }
    // findHomography's own fit on exact pairs is good to a few parts in 1e7 (its refinement
    // stops there); S H S^-1 itself matched numpy to 1e-9 above.
    std::printf("worst relative difference from the fitted homography: %.3g\n", worstFit);
    EXPECT_LT(worstFit, 1e-6);
}

// Sizes whose two factors differ: an alignment found at one image size is stored at the
// calibration size and used at a third. For each row numpy gives the stored matrix
// S_found^-1 H S_found and the one used, S_used S_found^-1 H S_found S_used^-1, with
// S = diag(width / calibration width, height / calibration height, 1); the C++ side must give
// both, through the record too.
const char *kUnequalScaleScript = R"PY(
import json
import sys
import numpy as np
import cv2
rows = json.load(sys.stdin)
rng = np.random.default_rng(17)
out = []
for row in rows:
    cw, ch = row["calibration"]
    fw, fh = row["found"]
    uw, uh = row["used"]
    for n in range(5):
        src = np.float32([[0, 0], [fw, 0], [fw, fh], [0, fh]])
        dst = (np.float64([[30, 20], [0.9 * fw, 15], [0.95 * fw, 0.9 * fh], [10, 0.85 * fh]])
               + rng.uniform(-20, 20, (4, 2)))
        H = cv2.getPerspectiveTransform(src, dst.astype(np.float32)).astype(np.float64)
        Sf = np.diag([fw / cw, fh / ch, 1.0])
        Su = np.diag([uw / cw, uh / ch, 1.0])
        stored = np.linalg.inv(Sf) @ H @ Sf
        used = Su @ stored @ np.linalg.inv(Su)
        # Points of the used image go where the found alignment puts the same scene points.
        pts = rng.uniform([0, 0], [uw, uh], (20, 2))
        scene = pts * np.array([fw / uw, fh / uh])
        ones = np.hstack([scene, np.ones((20, 1))])
        m = (H @ ones.T).T
        m = m[:, :2] / m[:, 2:]
        mapped = m * np.array([uw / fw, uh / fh])
        out.append({"H": H.ravel().tolist(), "stored": stored.ravel().tolist(),
                    "used": used.ravel().tolist(), "points": pts.tolist(),
                    "mapped": mapped.tolist()})
print(json.dumps(out))
)PY";

TEST(HomographyRescale, UnequalScaleFactorsMatchNumpy)
{
    struct Row { QSize calibration, found, used; };
    const Row rows[] = {
        {{1920, 1080}, {1920, 1080}, {1440, 1080}}, // 16:9 alignment used at 4:3
        {{1440, 1080}, {1920, 1080}, {1440, 1080}}, // found at another aspect than calibrated
        {{2592, 1944}, {1280, 720}, {640, 480}},
        {{640, 480}, {640, 480}, {1920, 480}},      // only the width changes
        {{1280, 960}, {1280, 960}, {1280, 1440}},   // only the height
    };
    QJsonArray input;
    for (const Row &r : rows)
        input.append(QJsonObject{{"calibration", QJsonArray{r.calibration.width(), r.calibration.height()}},
                                 {"found", QJsonArray{r.found.width(), r.found.height()}},
                                 {"used", QJsonArray{r.used.width(), r.used.height()}}});
    RUN_PYTHON_OR_SKIP(res, kUnequalScaleScript, QJsonDocument(input).toJson(), "numpy and python3-opencv");
    const QJsonArray cases = QJsonDocument::fromJson(res.out).array();
    ASSERT_EQ(cases.size(), qsizetype(std::size(rows)) * 5);
    auto expectSame = [](const cv::Mat &got, const cv::Mat &want) {
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got.at<double>(i / 3, i % 3), want.at<double>(i / 3, i % 3),
                        1e-9 * std::max(1.0, std::fabs(want.at<double>(i / 3, i % 3))))
                << "element " << i / 3 << ", " << i % 3;
    };
    double worst = 0;
    for (qsizetype k = 0; k < cases.size(); ++k) {
        const Row &row = rows[k / 5];
        SCOPED_TRACE(QStringLiteral("calibration %1x%2, found %3x%4, used %5x%6")
                         .arg(row.calibration.width()).arg(row.calibration.height())
                         .arg(row.found.width()).arg(row.found.height())
                         .arg(row.used.width()).arg(row.used.height()).toStdString());
        const QJsonObject c = cases[k].toObject();
        CameraCalibration calib;
        calib.calibrationSize = row.calibration;
        DeviceDefinition dev;
        calib.save(&dev);
        calib.saveInversePerspective(&dev, matOf(c.value("H").toArray()), row.found);
        expectSame(calib.inversePerspective, matOf(c.value("stored").toArray()));
        CameraCalibration loaded;
        loaded.load(&dev);
        ASSERT_TRUE(loaded.hasInversePerspective);
        const cv::Mat used = loaded.perspectiveFor(row.used);
        expectSame(used, matOf(c.value("used").toArray()));
        const QJsonArray points = c.value("points").toArray();
        const QJsonArray want = c.value("mapped").toArray();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const cv::Point2d a = mapped(used, {points[i].toArray()[0].toDouble(), points[i].toArray()[1].toDouble()});
            worst = std::max({worst, std::fabs(a.x - want[i].toArray()[0].toDouble()),
                              std::fabs(a.y - want[i].toArray()[1].toDouble())});
        }
    }
    std::printf("worst distance from the scene points the alignment puts: %.3g px\n", worst);
    EXPECT_LT(worst, 1e-6);
}

TEST(HomographyTranslate, AddsTheShiftTimesThePerspectiveRow)
{
    const cv::Mat h = (cv::Mat_<double>(3, 3) << 0.5, 0.01, 10, -0.02, 0.48, 20, 1e-5, 2e-5, 1);
    EXPECT_EQ(cv::norm(translatePerspective(h, 0, 0), h, cv::NORM_INF), 0.0);
    const cv::Mat t = translatePerspective(h, 5, -3);
    for (const cv::Point2d p : {cv::Point2d(0, 0), cv::Point2d(640, 480), cv::Point2d(100, 900)}) {
        const cv::Point2d a = mapped(h, p);
        const cv::Point2d b = mapped(t, p);
        EXPECT_NEAR(b.x - a.x, 5, 1e-9);
        EXPECT_NEAR(b.y - a.y, -3, 1e-9);
    }
}

// 2,000 footprints: convex quadrilaterals on, across and off the bed, folded ones (two corners
// swapped) and degenerate ones (all corners on a line or a point). For each, the homography from the
// 640 x 480 image to the quadrilateral and what Shapely says the clipped footprint's bounds are;
// a folded or flat footprint is answered with the whole bed.
const char *kFootprintScript = R"PY(
import json
import numpy as np
import cv2
from shapely.geometry import Polygon, box
rng = np.random.default_rng(11)
W, H = 640, 480
bed = (0.0, 0.0, 400.0, 300.0)
bedBox = box(bed[0], bed[1], bed[0] + bed[2], bed[1] + bed[3])
src = np.float32([[0, 0], [W, 0], [W, H], [0, H]])
out = []
for n in range(2000):
    kind = ["convex", "convex", "offbed", "folded", "degenerate"][n % 5]
    c = rng.uniform(-100, 500, 2)
    r = rng.uniform(20, 250)
    ang = np.sort(rng.uniform(0, 2 * np.pi, 4))
    # Keep the corners well apart so the quadrilateral is clearly convex.
    ang = ang[0] + np.array([0, 1, 2, 3]) * np.pi / 2 + rng.uniform(-0.5, 0.5, 4)
    q = np.stack([c[0] + r * np.cos(ang), c[1] + r * np.sin(ang) * rng.uniform(0.4, 1.0)], 1)
    if kind == "offbed":
        q += np.array([700.0, 0.0]) if rng.uniform() < 0.5 else np.array([0.0, -700.0])
    if kind == "folded":
        q[[1, 2]] = q[[2, 1]]
    if kind == "degenerate":
        # Flat in single precision too: all corners on one horizontal line, or on one point.
        if n % 2:
            Hm = np.array([[0.5, 0.0, c[0]], [0.0, 0.0, c[1]], [0, 0, 1.0]])
        else:
            Hm = np.array([[0.0, 0.0, c[0]], [0.0, 0.0, c[1]], [0, 0, 1.0]])
    else:
        Hm = cv2.getPerspectiveTransform(src, q.astype(np.float32)).astype(np.float64)
    pts = cv2.perspectiveTransform(src.reshape(-1, 1, 2).astype(np.float64), Hm).reshape(-1, 2)
    poly = Polygon(pts)
    if not poly.is_valid or poly.area < 1e-6:
        expect = list(bed)
    else:
        inter = poly.intersection(bedBox)
        if inter.is_empty or inter.area == 0:
            expect = [0.0, 0.0, 0.0, 0.0]
        else:
            x0, y0, x1, y1 = inter.bounds
            expect = [x0, y0, x1 - x0, y1 - y0]
    out.append({"kind": kind, "H": Hm.ravel().tolist(), "expect": expect})
print(json.dumps(out))
)PY";

TEST(CameraFootprint, AgreesWithShapelyOnTwoThousandQuadrilaterals)
{
    RUN_PYTHON_OR_SKIP(r, kFootprintScript, {}, "python3-shapely and python3-opencv");
    const QJsonArray cases = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(cases.size(), 2000);
    const Rect2 bed(0, 0, 400, 300);
    int mismatches = 0;
    for (int i = 0; i < cases.size(); ++i) {
        const QJsonObject c = cases[i].toObject();
        const cv::Mat h = matOf(c.value("H").toArray());
        const Rect2 got = cameraFootprint(h, QSize(640, 480), bed);
        const QJsonArray e = c.value("expect").toArray();
        const float want[4] = {float(e[0].toDouble()), float(e[1].toDouble()), float(e[2].toDouble()),
                               float(e[3].toDouble())};
        const float have[4] = {got.x, got.y, got.width, got.height};
        // Single-precision corners and crossings on a bed of hundreds of millimetres.
        constexpr float kTol = 2e-3f;
        bool same = true;
        for (int k = 0; k < 4; ++k)
            same = same && std::fabs(want[k] - have[k]) <= kTol;
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << "case " << i << " (" << c.value("kind").toString().toStdString() << "): got "
                          << have[0] << ", " << have[1] << ", " << have[2] << ", " << have[3] << " want "
                          << want[0] << ", " << want[1] << ", " << want[2] << ", " << want[3];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CameraFootprint, ClipsAgainstOneLineAtATime)
{
    const BedPolygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case { const char *name; BedPolygon got; BedPolygon want; };
    const Case cases[] = {
        {"x <= 4", clipPolygonX(square, 4, true), {{0, 0}, {4, 0}, {4, 10}, {0, 10}}},
        {"x > 4", clipPolygonX(square, 4, false), {{4, 0}, {10, 0}, {10, 10}, {4, 10}}},
        {"y <= 0: the edge on the line, and its crossings", clipPolygonY(square, 0, true),
         {{0, 0}, {10, 0}, {10, 0}, {0, 0}}},
        {"y > 20", clipPolygonY(square, 20, false), {}},
        {"empty", clipPolygonX({}, 1, true), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.got.size(), c.want.size());
        for (size_t i = 0; i < c.got.size(); ++i)
            EXPECT_EQ(c.got[i], c.want[i]) << i;
    }
    // Not a 3 x 3 matrix: the whole bed.
    EXPECT_EQ(cameraFootprint(cv::Mat(), QSize(640, 480), Rect2(1, 2, 3, 4)), Rect2(1, 2, 3, 4));
}
