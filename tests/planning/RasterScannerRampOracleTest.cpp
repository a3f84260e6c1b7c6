// Ramp power compared with Shapely: on random outlines with holes, at random angles and
// intervals, every power run must carry power x min(d, L) / L, where d is Shapely's distance
// from the run's first sample to the rings that count (all of them with rampOuter, else the
// holes only).

#include "planning/RasterScanner.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/RasterOutput.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

using testsupport::RasterPiece;
using testsupport::ShapeInput;
using testsupport::rasterPieces;

// Per case: the distance from every point to the nearest counting ring.
const char *kDistanceScript = R"PY(
import json, sys
from shapely.geometry import LinearRing, MultiLineString, Point

out = []
for case in json.load(sys.stdin):
    edges = MultiLineString([list(LinearRing(r).coords) for r in case["rings"]])
    out.append([edges.distance(Point(p)) for p in case["points"]])
print(json.dumps(out))
)PY";

QJsonArray ringJson(const QList<Point2> &ring)
{
    QJsonArray pts;
    for (Point2 p : ring)
        pts.append(QJsonArray{p.x, p.y});
    return pts;
}

struct Expectation
{
    float power = 0.0f;
    float rampLength = 0.0f;
};

TEST(RasterScannerRampOracle, RunPowerFollowsTheDistanceToTheEdgesThatCount)
{
    constexpr int kCases = 16;
    constexpr float kPower = 0.9f;
    std::mt19937 rng(5252);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QJsonArray cases;
    std::vector<std::vector<Expectation>> expected;
    int points = 0;

    for (int k = 0; k < kCases; ++k) {
        CutSetting layer;
        layer.mainSubLayer().rampLength = 0.5f + unit(rng) * 2.5f;
        layer.mainSubLayer().rampOuter = k % 2 == 0;
        ShapeInput in;
        QJsonArray counting;
        // Two or three outlines side by side, each a regular polygon with a smaller one inside.
        const int outlines = 2 + static_cast<int>(unit(rng) * 2);
        for (int o = 0; o < outlines; ++o) {
            const Point2 c{o * 35.0f + unit(rng) * 3, unit(rng) * 3};
            const float r = 8 + unit(rng) * 6;
            const QList<Point2> outer = fixtures::regularPoints(c, r, 5 + static_cast<int>(unit(rng) * 20), true,
                                                                unit(rng));
            const QList<Point2> hole = fixtures::regularPoints(c + Point2{unit(rng) * 2, unit(rng) * 2},
                                                               r * (0.15f + unit(rng) * 0.25f),
                                                               3 + static_cast<int>(unit(rng) * 10), false, unit(rng));
            for (const QList<Point2> &ring : {outer, hole}) {
                PathShape *p = in.add(fixtures::polyline(ring, true));
                p->cutSetting = &layer;
                for (PathVertex &v : p->verts.items)
                    v.c0x = kPower;
            }
            if (layer.mainSubLayer().rampOuter)
                counting.append(ringJson(outer));
            counting.append(ringJson(hole));
        }
        const float interval = 0.1f + unit(rng) * 0.4f;
        const float angle = k % 4 == 1 ? 90.0f : unit(rng) * 360.0f;

        RasterScanner sc;
        sc.lineShift = unit(rng) * 0.2f;
        sc.rasterize(in.list, angle, interval, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;

        // Runs chain into stretches; each run's first sample lies half a sample step into it,
        // less the line's scan offset (which alternates with the sweep direction).
        const QList<RasterPiece> pieces = rasterPieces(*out);
        QJsonArray samples;
        std::vector<Expectation> powers;
        const Point2 along{sc.toDocument.m11, sc.toDocument.m12};
        for (int i = 0; i < pieces.size();) {
            int j = i + 1;
            while (j < pieces.size() && pieces[j].followsOn)
                ++j;
            const Point2 from = pieces[i].from;
            const Point2 to = pieces[j - 1].to;
            const Point2 d = to - from;
            const float len = d.length();
            const double count = std::ceil(static_cast<double>(len) / interval);
            // A stretch travelling with the scan direction was written on a forward line.
            const bool forward = d.x * along.x + d.y * along.y > 0;
            const float shift = forward ? sc.lineShift : -sc.lineShift;
            const Point2 offset = along * shift;
            for (int k2 = i; k2 < j; ++k2) {
                const Point2 q = pieces[k2].from - offset + d * static_cast<float>(0.5 / count);
                samples.append(QJsonArray{q.x, q.y});
                powers.push_back({pieces[k2].power, layer.mainSubLayer().rampLength});
            }
            i = j;
        }
        points += static_cast<int>(powers.size());
        cases.append(QJsonObject{{"rings", counting}, {"points", samples}});
        expected.push_back(powers);
    }

    const testsupport::ToolResult r =
        testsupport::runPython(kDistanceScript, QJsonDocument(cases).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started) << "python3 did not start";
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray answer = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(answer.size(), kCases);
    double worst = 0.0;
    int ramped = 0;
    for (int k = 0; k < kCases; ++k) {
        SCOPED_TRACE(k);
        const QJsonArray distances = answer[k].toArray();
        ASSERT_EQ(static_cast<size_t>(distances.size()), expected[k].size());
        for (qsizetype i = 0; i < distances.size(); ++i) {
            const Expectation &e = expected[k][static_cast<size_t>(i)];
            const double want = kPower * std::min(distances[i].toDouble(), double(e.rampLength)) / e.rampLength;
            const double diff = std::fabs(want - e.power);
            worst = std::max(worst, diff);
            ramped += e.power < kPower * 0.999f;
            ASSERT_LE(diff, 1e-4) << "run " << i << " distance " << distances[i].toDouble();
        }
    }
    // Most runs are the short ones near an edge.
    EXPECT_GT(ramped, points / 2);
    RecordProperty("runs", std::to_string(points));
    RecordProperty("worstPowerDifference", std::to_string(worst));
}

} // namespace
