// The slot resizer judged by Shapely on random turned rectangles with a notch (or a tab) of one
// random size on each edge: after the resize Shapely measures the distance between each
// notch's walls (width) or the walls' lengths (depth, tab height), and the Hausdorff distance
// between the outlines before and after once the notches' surroundings are cut away.

#include "document/shapeops/SlotResizer.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr double kSizeTol = 1e-4;
// Untouched vertices keep their stored values, and the ends that slide along an edge stay on
// it: what is left is the clipping arithmetic of the measure itself.
constexpr double kUnmovedTol = 1e-9;
constexpr int kCasesPerMode = 12;

struct Sample
{
    std::unique_ptr<PathShape> path;
    std::vector<std::array<int, 4>> notches; // vertex indices of the wall ends A, B, C, D
};

// A rectangle of random size with one feature of the given width and depth on each edge at a
// random place (cut in, or standing out when outward), turned and moved by a random transform.
Sample randomPart(std::mt19937 &rng, float width, float depth, bool outward)
{
    std::uniform_real_distribution<float> side(40.0f, 100.0f);
    std::uniform_real_distribution<float> along(0.25f, 0.75f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * std::numbers::pi_v<float>);
    std::uniform_real_distribution<float> shift(-200.0f, 200.0f);
    const float w = side(rng), h = side(rng);
    const std::array<Point2, 4> corners{Point2{0, 0}, Point2{w, 0}, Point2{w, h}, Point2{0, h}};
    Sample s;
    QList<Point2> pts;
    for (int i = 0; i < 4; ++i) {
        const Point2 a = corners[size_t(i)];
        const Point2 b = corners[size_t((i + 1) % 4)];
        const Point2 e = (b - a).normalized();
        // Left of a counter-clockwise edge is inside.
        const Point2 inward = Point2{-e.y, e.x} * (outward ? -1.0f : 1.0f);
        const float at = (b - a).length() * along(rng) - width / 2;
        pts.append(a);
        const int first = int(pts.size());
        const Point2 wallA = a + e * at;
        pts.append(wallA);
        pts.append(wallA + inward * depth);
        pts.append(wallA + inward * depth + e * width);
        pts.append(wallA + e * width);
        s.notches.push_back({first, first + 1, first + 2, first + 3});
    }
    s.path = fixtures::polyline(pts, true);
    s.path->cutSetting = cutSettingAt(1, false);
    Matrix2x3 m;
    m.fromRotation(angle(rng));
    m.translate({shift(rng), shift(rng)});
    s.path->setTransform(m);
    return s;
}

QJsonArray worldRing(Shape *shape)
{
    auto *p = static_cast<PathShape *>(shape);
    // In double, so that the measure does not round document positions to float again.
    const Matrix2x3 w = p->worldTransform();
    QJsonArray ring;
    for (int i = 0; i < p->vertCount(); ++i) {
        const Point2 v = p->vertexPos(i);
        ring.append(QJsonArray{double(v.x) * w.m11 + double(v.y) * w.m21 + w.dx,
                               double(v.x) * w.m12 + double(v.y) * w.m22 + w.dy});
    }
    return ring;
}

constexpr const char *kMeasure = R"PY(
from shapely.geometry import LineString
from shapely.ops import unary_union
for case in json.load(sys.stdin):
    before, after = Polygon(case["before"]), Polygon(case["after"])
    zones = []
    for ring in (case["before"], case["after"]):
        for a, b, c, d in case["notches"]:
            zones.append(Polygon([ring[a], ring[b], ring[c], ring[d]]).buffer(0.05))
    zone = unary_union(zones)
    rest = before.exterior.difference(zone).hausdorff_distance(after.exterior.difference(zone))
    row = [rest]
    ring = case["after"]
    for a, b, c, d in case["notches"]:
        first, second = LineString([ring[a], ring[b]]), LineString([ring[c], ring[d]])
        row += [first.distance(second), first.length, second.length]
    print(" ".join(repr(v) for v in row))
)PY";

TEST(SlotResizerOracle, ResizedNotchesMeasureTheNewSizeAndNothingElseMoves)
{
    buildDefaultCutLayers();
    std::mt19937 rng(114);
    std::uniform_real_distribution<float> notchWidth(2.0f, 6.0f);
    std::uniform_real_distribution<float> notchDepth(3.0f, 10.0f);
    std::uniform_real_distribution<float> newSize(1.5f, 12.0f);

    struct Run
    {
        int mode;
        float oldWidth, oldDepth, target;
        Sample sample;
        std::unique_ptr<Shape> clone;
    };
    std::vector<Run> runs;
    QJsonArray cases;
    for (int mode : {SlotResizer::SlotWidth, SlotResizer::SlotDepth, SlotResizer::TabHeight}) {
        for (int k = 0; k < kCasesPerMode; ++k) {
            Run run{mode, notchWidth(rng), notchDepth(rng), newSize(rng), {}, {}};
            // A new width must leave the notch on its edge.
            if (mode == SlotResizer::SlotWidth)
                run.target = std::min(run.target, 8.0f);
            run.sample = randomPart(rng, run.oldWidth, run.oldDepth, mode == SlotResizer::TabHeight);
            SlotResizer r;
            r.buildTree({run.sample.path.get()});
            r.mode = mode;
            r.oldSize = mode == SlotResizer::SlotWidth ? run.oldWidth : run.oldDepth;
            r.newSize = run.target;
            r.tolerance = 1e-3f;
            r.update();
            SCOPED_TRACE(testing::Message() << "mode " << mode << " case " << k);
            ASSERT_EQ(r.matches.size(), 4);
            QList<Shape *> result;
            ASSERT_TRUE(r.apply(result));
            run.clone.reset(result[0]);

            QJsonArray notches;
            for (const auto &n : run.sample.notches)
                notches.append(QJsonArray{n[0], n[1], n[2], n[3]});
            cases.append(QJsonObject{{"before", worldRing(run.sample.path.get())},
                                     {"after", worldRing(run.clone.get())},
                                     {"notches", notches}});
            runs.push_back(std::move(run));
        }
    }

    const testsupport::ShapelyRows rows = testsupport::runShapely(kMeasure, cases);
    if (!rows.error.isEmpty())
        GTEST_SKIP() << "Shapely did not run: " << rows.error.toStdString();
    ASSERT_EQ(rows.rows.size(), qsizetype(runs.size()));
    double worstSize = 0.0, worstRest = 0.0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run &run = runs[i];
        const QList<double> &row = rows.rows[qsizetype(i)];
        SCOPED_TRACE(testing::Message() << "mode " << run.mode << " case " << i);
        ASSERT_EQ(row.size(), 1 + 4 * 3);
        EXPECT_LE(row[0], kUnmovedTol);
        worstRest = std::max(worstRest, row[0]);
        for (int n = 0; n < 4; ++n) {
            const double gap = row[1 + n * 3], wall1 = row[2 + n * 3], wall2 = row[3 + n * 3];
            if (run.mode == SlotResizer::SlotWidth) {
                EXPECT_NEAR(gap, run.target, kSizeTol);
                EXPECT_NEAR(wall1, run.oldDepth, kSizeTol); // the depth stays
                worstSize = std::max(worstSize, std::fabs(gap - run.target));
            } else {
                EXPECT_NEAR(wall1, run.target, kSizeTol);
                EXPECT_NEAR(wall2, run.target, kSizeTol);
                EXPECT_NEAR(gap, run.oldWidth, kSizeTol); // the width stays
                worstSize = std::max({worstSize, std::fabs(wall1 - run.target),
                                      std::fabs(wall2 - run.target)});
            }
        }
    }
    RecordProperty("worstSizeError", testing::PrintToString(worstSize));
    RecordProperty("worstUnmovedDistance", testing::PrintToString(worstRest));
    std::printf("worst size error %.3g mm, worst movement away from the notches %.3g mm\n",
                worstSize, worstRest);
}

} // namespace
