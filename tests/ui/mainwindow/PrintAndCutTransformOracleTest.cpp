// The print-and-cut transform judged by numpy: for each pair of targets the script builds the
// two-point similarity by hand (scale |w|/|v| or 1, the turn from v onto w, d1 onto m1 + offset)
// and both the matrix and the images of the design's corners must agree.
#include "ui/mainwindow/PrintAndCutTransform.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTol = 1e-5; // mm, and for the matrix's linear entries

// Reads all rows from stdin and writes one result per row in the same order, since the test
// matches them by index. L works on column vectors, so its entries go out transposed. The turn t
// is not wrapped: for the +170 row v points at about 15 degrees and w at about -175, giving t =
// -190, which has the same cosine and sine as 170.
const QByteArray kScript = R"PY(
import json, sys
import numpy as np

out = []
for row in json.load(sys.stdin):
    d1, d2, m1, m2, o = (np.array(row[k], dtype=float) for k in ("d1", "d2", "m1", "m2", "offset"))
    v, w = d2 - d1, m2 - m1
    s = np.linalg.norm(w) / np.linalg.norm(v) if row["scaled"] else 1.0
    t = np.arctan2(w[1], w[0]) - np.arctan2(v[1], v[0])
    L = s * np.array([[np.cos(t), -np.sin(t)], [np.sin(t), np.cos(t)]])
    T = m1 + o - L @ d1
    corners = [(L @ np.array(c, dtype=float) + T).tolist() for c in row["corners"]]
    # Row-vector form: x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy.
    out.append({"m": [L[0, 0], L[1, 0], L[0, 1], L[1, 1], T[0], T[1]], "corners": corners})
json.dump(out, sys.stdout)
)PY";

struct Row
{
    std::string label;
    PrintAndCutPairs pairs;
    // Added to the measured side, after turn and scale, so it shifts the result by exactly this
    // much in mm.
    Point2 offset;
    bool scaled = true;
};

// Widening float to double is exact, so numpy works on the same coordinates as the C++ code.
QJsonArray xy(Point2 p)
{
    return {double(p.x), double(p.y)};
}

// The design's extent about its two targets, as a job around them would have.
std::vector<Point2> cornersAround(const PrintAndCutPairs &p)
{
    // Minimum and maximum make the order of the targets irrelevant. Targets (20, 30) and (50, 45)
    // give a box from (15, 25) to (55, 50).
    const float left = std::min(p.firstDesign.x, p.secondDesign.x) - 5.0f;
    const float right = std::max(p.firstDesign.x, p.secondDesign.x) + 5.0f;
    const float bottom = std::min(p.firstDesign.y, p.secondDesign.y) - 5.0f;
    const float top = std::max(p.firstDesign.y, p.secondDesign.y) + 5.0f;
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// The print turned by `degrees` (anticlockwise in the design's y-up view) and printed at
// `scale`, placed with its first target at m1.
PrintAndCutPairs turned(Point2 d1, Point2 d2, Point2 m1, double degrees, double scale)
{
    const double t = degrees * M_PI / 180.0;
    const double vx = d2.x - d1.x, vy = d2.y - d1.y;
    // For (10, 10), (40, 30) placed at (45, 12) with 90 degrees and 1.02, v = (30, 20) turns into
    // (-20, 30), scales to (-20.4, 30.6) and puts m2 at (24.6, 42.6). The rounding to float does
    // no harm, as both sides get the rounded point.
    const Point2 m2(float(m1.x + scale * (vx * std::cos(t) - vy * std::sin(t))),
                    float(m1.y + scale * (vx * std::sin(t) + vy * std::cos(t))));
    return {d1, d2, m1, m2};
}

} // namespace

TEST(PrintAndCutTransformOracle, MatchesTheHandBuiltSimilarityInNumpy)
{
    const PrintAndCutPairs same{{20, 30}, {50, 45}, {20, 30}, {50, 45}};
    const PrintAndCutPairs print90 = turned({10, 10}, {40, 30}, {45, 12}, 90.0, 1.02);
    std::vector<Row> rows = {
        {"measured where designed", same, {0, 0}, true},
        {"measured where designed, process offset", same, {2, -1}, true},
        {"measured where designed, unscaled, process offset", same, {2, -1}, false},
        {"turned 90 at 102 %, scaled", print90, {0, 0}, true},
        {"turned 90 at 102 %, unscaled", print90, {0, 0}, false},
        {"turned +170", turned({12, 20}, {42, 28}, {40, 35}, 170.0, 0.99), {0, 0}, true},
        {"turned -170", turned({12, 20}, {42, 28}, {40, 35}, -170.0, 1.01), {0.5f, 0.25f}, true},
    };
    // The fixed seed repeats the same rows on each run with a given standard library, so a failing
    // label can be run again.
    std::mt19937 random(20260165);
    std::uniform_real_distribution<float> coordinate(0.0f, 60.0f);
    for (int i = 0; i < 20; ++i) {
        PrintAndCutPairs p;
        // Draws all four points again until both pairs lie at least 5 mm apart. Targets close
        // together would make the direction and the scale hang on rounding, and coinciding design
        // targets would divide by zero.
        do {
            p = {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)},
                 {coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
        } while (std::hypot(p.secondDesign.x - p.firstDesign.x, p.secondDesign.y - p.firstDesign.y) < 5.0f
                 || std::hypot(p.secondMeasured.x - p.firstMeasured.x, p.secondMeasured.y - p.firstMeasured.y) < 5.0f);
        rows.push_back({"random " + std::to_string(i), p, {0, 0}, i % 2 == 0});
    }

    QJsonArray input;
    for (const Row &r : rows) {
        QJsonArray corners;
        for (Point2 c : cornersAround(r.pairs))
            corners.append(xy(c));
        input.append(QJsonObject{{"d1", xy(r.pairs.firstDesign)},
                                 {"d2", xy(r.pairs.secondDesign)},
                                 {"m1", xy(r.pairs.firstMeasured)},
                                 {"m2", xy(r.pairs.secondMeasured)},
                                 {"offset", xy(r.offset)},
                                 {"scaled", r.scaled},
                                 {"corners", corners}});
    }
    const testsupport::ToolResult result = testsupport::runPython(kScript, QJsonDocument(input).toJson());
    // Tested before the exit code, because a missing numpy also ends the script with an error and
    // should skip, not fail.
    if (!result.started || result.err.contains("ModuleNotFoundError"))
        GTEST_SKIP() << "python3 with numpy is not installed: " << result.err.toStdString();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(result.out).array();
    // Output that is not valid JSON parses to an empty array and stops here, before the loop
    // indexes into it.
    ASSERT_EQ(expected.size(), qsizetype(rows.size())) << result.out.toStdString();

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.label);
        const Matrix2x3 m = printAndCutTransform(r.pairs, r.offset, r.scaled);
        const QJsonArray want = expected[qsizetype(i)].toObject()["m"].toArray();
        // The order has to match the list under "m" in the script.
        const double got[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], want[k].toDouble(), kTol) << "entry " << k;
        const std::vector<Point2> corners = cornersAround(r.pairs);
        const QJsonArray wantCorners = expected[qsizetype(i)].toObject()["corners"].toArray();
        for (size_t c = 0; c < corners.size(); ++c) {
            const double x = corners[c].x, y = corners[c].y;
            // The corners catch what the entries alone let through: an error of 1e-5 in m11 passes
            // above, yet moves a corner at x = 60 by 6e-4 mm, far beyond the tolerance.
            EXPECT_NEAR(x * m.m11 + y * m.m21 + m.dx, wantCorners[qsizetype(c)][0].toDouble(), kTol) << "corner " << c;
            EXPECT_NEAR(x * m.m12 + y * m.m22 + m.dy, wantCorners[qsizetype(c)][1].toDouble(), kTol) << "corner " << c;
        }
    }
    // The plain case, read without numpy: the identity, then only the offset.
    EXPECT_TRUE(printAndCutTransform(same, {0, 0}, true).isIdentity());
    // With equal pairs there is no turn, so the offset lands unchanged in dx and dy.
    EXPECT_EQ(printAndCutTransform(same, {2, -1}, false), Matrix2x3(1, 0, 0, 1, 2, -1));
}
