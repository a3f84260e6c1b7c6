// Kerf outlines of planned jobs compared with Shapely's buffer of the same polygons with holes:
// areas within 0.2 % and boundaries within 0.0125 mm, growing and shrinking.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/PathShape.h"

#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ShapelyCompare.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Both geometries are rebuilt by the even-odd rule (orientation does not matter); the input is
// buffered with round joins, and per case our area, Shapely's and the Hausdorff distance of
// the boundaries (sampled every 0.02 mm) are printed.
const char *kCompareScript = R"PY(
for case in json.load(sys.stdin):
    ref = even_odd(case["input"]).buffer(case["kerf"], 256, join_style=1)
    ours = even_odd(case["result"])
    h = boundary_distance(ours.boundary, ref.boundary, 0.02)
    print("%.6f %.6f %.6f" % (ours.area, ref.area, h))
)PY";

constexpr double kMaxBoundaryDistance = 0.0125;

// A star-shaped polygon: a random radius in [rMin, rMax] at each of n evenly spaced angles.
QList<Point2> randomRing(std::mt19937 &rng, Point2 c, float rMin, float rMax, int n, bool ccw)
{
    std::uniform_real_distribution<float> radius(rMin, rMax);
    QList<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * i / n * (ccw ? 1.0f : -1.0f);
        const float r = radius(rng);
        pts.append(Point2(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    return pts;
}

} // namespace

TEST(CutBuilderFinishOracle, KerfMatchesShapelyBufferOnRandomPolygonsWithHoles)
{
    std::mt19937 rng(4801);
    std::uniform_int_distribution<int> sides(6, 16);
    std::uniform_int_distribution<int> coin(0, 1);
    QJsonArray cases;
    QStringList labels;
    for (int trial = 0; trial < 6; ++trial) {
        const float kerf = trial % 2 == 0 ? 0.1f : -0.1f;
        QList<QList<Point2>> rings;
        rings.append(randomRing(rng, {0, 0}, 22, 30, sides(rng), coin(rng) != 0));
        // Holes well apart and well inside the outline, in either direction.
        rings.append(randomRing(rng, {-9, 0}, 3, 6, sides(rng), coin(rng) != 0));
        rings.append(randomRing(rng, {9, 0}, 3, 6, sides(rng), coin(rng) != 0));

        LayerPaletteEntry slot;
        slot.owned = false;
        CutSetting layer;
        layer.setPaletteEntry(&slot);
        layer.mainSubLayer().kerf = kerf;
        std::vector<std::unique_ptr<PathShape>> shapes;
        QList<Shape *> list;
        for (const QList<Point2> &r : rings) {
            shapes.push_back(fixtures::polyline(r, true));
            shapes.back()->cutSetting = &layer;
            list.append(shapes.back().get());
        }
        testsupport::FakeProtocol protocol;
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        QJsonArray result;
        {
            CutBuilder plan;
            plan.buildCuts(list, Point2(0, 0), &protocol, Matrix2x3::identity());
            ASSERT_FALSE(plan.cancelled);
            ASSERT_EQ(plan.output.size(), 3);
            for (Shape *s : plan.output) {
                const auto *p = static_cast<const PathShape *>(s);
                QList<Point2> pts;
                for (int i = 0; i < p->primCount(); ++i)
                    pts.append(p->vertexPos(p->prims.at(i).p0));
                result.append(testsupport::pointsJson(pts));
            }
        }
        layer.setPaletteEntry(nullptr);
        QJsonArray in;
        for (const QList<Point2> &r : rings)
            in.append(testsupport::pointsJson(r));
        cases.append(QJsonObject{{"input", in}, {"kerf", kerf}, {"result", result}});
        labels.append(QStringLiteral("trial %1, kerf %2").arg(trial).arg(kerf));
    }

    const testsupport::ShapelyRows r = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    ASSERT_EQ(r.rows.size(), labels.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        const QList<double> &v = r.rows[i];
        ASSERT_EQ(v.size(), 3);
        const double ours = v[0];
        const double ref = v[1];
        EXPECT_NEAR(ours, ref, 0.002 * ref);
        // The offset comes back as fitted arcs that are flattened again at half the output
        // tolerance; the two steps together stray a little beyond 0.01 on sharp corners.
        EXPECT_LT(v[2], kMaxBoundaryDistance);
    }
}
