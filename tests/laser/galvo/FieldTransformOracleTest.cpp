// The JCZ field transform against numpy: random field settings and points, each mapped by an
// affine matrix numpy puts together from rotation, galvo axes and offset as homogeneous 3x3
// matrices, must land within half a board unit of ours. Fixed cases pin the right angle and
// the swapped galvos.

#include "laser/galvo/FieldTransform.h"
#include "laser/galvo/Protocol_JCZFiber.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

namespace {

// Takes the rows as JSON on stdin and prints one list of mapped points per row. The product
// applies the rotation first, then the axes, then the offset. Offsets are multiplied by the scales
// but not by the signs. With the galvos swapped, the X offset keeps scale1 but moves to the second
// output.
const char kNumpy[] = R"PY(
import json, sys
import numpy as np
rows = json.load(sys.stdin)
out = []
for r in rows:
    g = 65535.0 / r["field"]
    th = np.deg2rad(r["angle"])
    # Column vectors: the point is turned by -angle (x' = x cos + y sin, y' = -x sin + y cos),
    # then each galvo takes its axis, then the offset is added.
    R = np.array([[np.cos(th), np.sin(th), 0], [-np.sin(th), np.cos(th), 0], [0, 0, 1]])
    a1 = r["sign1"] * r["scale1"] * g
    a2 = r["sign2"] * r["scale2"] * g
    ox = r["offX"] * r["scale1"] * g
    oy = r["offY"] * r["scale2"] * g
    if r["g1x"]:
        S = np.diag([a1, a2, 1.0]); T = [ox, oy]
    else:
        S = np.array([[0, a1, 0], [a2, 0, 0], [0, 0, 1.0]]); T = [oy, ox]
    M = np.array([[1, 0, T[0]], [0, 1, T[1]], [0, 0, 1.0]]) @ S @ R
    pts = np.array(r["points"], dtype=float)
    h = np.c_[pts, np.ones(len(pts))] @ M.T
    out.append(h[:, :2].tolist())
json.dump(out, sys.stdout)
)PY";

// The seed is fixed, so a failing row comes back on the next run with the same standard library.
// Both sides get the same inputs, because a float widens to the double in the JSON without loss.
TEST(FieldTransformOracle, RandomFieldsAgreeWithNumpy)
{
    std::mt19937 rng(274);
    std::uniform_real_distribution<float> field(20.0f, 300.0f), angle(-180.0f, 180.0f),
        offset(-20.0f, 20.0f), scale(0.8f, 1.2f), unit(-1.0f, 1.0f);
    // Keeps the settings and points of a row together, to be matched by index with the numpy
    // answer.
    struct Row { FieldTransformSettings s; QList<Point2> points; };
    QList<Row> rows;
    QJsonArray input;
    for (int i = 0; i < 200; ++i) {
        Row row;
        FieldTransformSettings &s = row.s;
        s.fieldSize = field(rng);
        s.angle = angle(rng);
        s.offsetX = offset(rng);
        s.offsetY = offset(rng);
        // Alternates, so 100 rows use each galvo order.
        s.galvo1IsX = (i % 2) == 0;
        s.sign1 = unit(rng) < 0 ? -1.0f : 1.0f;
        s.sign2 = unit(rng) < 0 ? -1.0f : 1.0f;
        s.scale1 = scale(rng);
        s.scale2 = scale(rng);
        QJsonArray pts;
        for (int k = 0; k < 10; ++k) {
            // Points stay within 0.4 of the field size from the centre on each axis.
            const Point2 p(unit(rng) * s.fieldSize * 0.4f, unit(rng) * s.fieldSize * 0.4f);
            row.points.append(p);
            pts.append(QJsonArray{p.x, p.y});
        }
        // The keys must match the names the script looks up in each row.
        input.append(QJsonObject{{"field", s.fieldSize}, {"angle", s.angle}, {"offX", s.offsetX},
                                 {"offY", s.offsetY}, {"g1x", s.galvo1IsX}, {"sign1", s.sign1},
                                 {"sign2", s.sign2}, {"scale1", s.scale1}, {"scale2", s.scale2},
                                 {"points", pts}});
        rows.append(row);
    }
    const testsupport::ToolResult r =
        testsupport::runPython(kNumpy, QJsonDocument(input).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray expected = QJsonDocument::fromJson(r.out).array();
    // Output that is not valid JSON parses to an empty array, which this size check catches before
    // the loop indexes into it.
    ASSERT_EQ(expected.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Matrix2x3 m = makeFieldTransform(rows[i].s);
        const QJsonArray pts = expected.at(i).toArray();
        for (qsizetype k = 0; k < rows[i].points.size(); ++k) {
            const Point2 ours = m.map(rows[i].points[k]);
            const QJsonArray theirs = pts.at(k).toArray();
            // The transform works in float, and coordinates above 65536, which a large offset in a
            // small field can reach, are 1/128 apart. Half a unit leaves room for that rounding.
            EXPECT_NEAR(ours.x, theirs.at(0).toDouble(), 0.5) << i << "/" << k;
            EXPECT_NEAR(ours.y, theirs.at(1).toDouble(), 0.5) << i << "/" << k;
        }
    }
}

TEST(FieldTransformOracle, RightAngleSwapAndCorrectionScales)
{
    // The expected numbers rest on the defaults: 65535 / 100 = 655.35 units per mm, with signs and
    // scales of 1 and no offset.
    FieldTransformSettings s;
    s.angle = 90.0f;
    Point2 p = makeFieldTransform(s).map({10.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 0.5f);
    // Turning (10, 0) by -90 degrees gives (0, -10), and -10 x 655.35 = -6553.5.
    EXPECT_NEAR(p.y, -6553.5f, 0.01f);

    // Resets the settings so that the 90 degree angle does not carry over into the swap case.
    s = FieldTransformSettings();
    s.galvo1IsX = false;
    s.offsetX = 1.0f;
    p = makeFieldTransform(s).map({10.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 6553.5f + 655.35f, 0.01f) << "galvo 2 takes X, and the X offset";

    // A valid correction file holds the galvo scales at 1 unless told to keep them.
    Protocol_JCZFiber proto;
    // The case that keeps the scale must run first: with the override off, updateFieldTransform
    // writes 1 back into Galvo_1_Scale, and the 2 is lost.
    proto.Galvo_1_Scale = 2.0f;
    proto.corFileValid = true;
    proto.CorScaleOverride = true;
    proto.updateFieldTransform();
    EXPECT_NEAR(proto.FieldTransform.m11, 2.0f * 655.35f, 0.01f);
    proto.CorScaleOverride = false;
    proto.updateFieldTransform();
    EXPECT_NEAR(proto.FieldTransform.m11, 655.35f, 0.01f);
    EXPECT_EQ(proto.Galvo_1_Scale, 1.0f);
}

} // namespace
