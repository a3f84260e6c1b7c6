// Cutting a circle with a cutter, judged by Shapely: on a line layer the pieces of both sides
// together are as long as the circle and every inside piece's middle lies inside the cutter,
// every outside piece's outside it; on a fill layer the two areas add up to the circle's.

#include "document/shapeops/ShapeCut.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "support/BooleanFixtures.h"
#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Per case: the circle's length, the pieces' total length, how many inside and outside
// pieces have their middle on the wrong side (0.01 mm in from the cutter's edge counts as
// on it), the circle's area and the two sides' areas added.
const char *kCompareScript = R"PY(
from shapely.geometry import LineString

def union(rings):
    g = Polygon()
    for r in rings:
        g = g.union(Polygon(r))
    return g

for case in json.load(sys.stdin):
    circle = Polygon(case["circle"][0])
    cutter = even_odd(case["cutter"])
    pieces = [LineString(r) for r in case["inside"] + case["outside"]]
    wrong_in = sum(1 for r in case["inside"]
                   if cutter.exterior.distance(LineString(r).interpolate(0.5, normalized=True)) > 0.01
                   and not cutter.contains(LineString(r).interpolate(0.5, normalized=True)))
    wrong_out = sum(1 for r in case["outside"]
                    if cutter.exterior.distance(LineString(r).interpolate(0.5, normalized=True)) > 0.01
                    and cutter.contains(LineString(r).interpolate(0.5, normalized=True)))
    areas = even_odd(case["insideAreas"]).area + even_odd(case["outsideAreas"]).area
    print("%.6f %.6f %d %d %.6f %.6f" % (circle.exterior.length, sum(p.length for p in pieces),
                                          wrong_in, wrong_out, circle.area, areas))
)PY";

QJsonArray ringsJson(const QList<Shape *> &shapes)
{
    QJsonArray out;
    for (Shape *s : shapes)
        for (const QList<Point2> &r : fixtures::ringsOf(s))
            out.append(testsupport::pointsJson(r));
    return out;
}

} // namespace

TEST(ShapeCutOracle, PiecesKeepTheCirclesLengthAndAreasItsArea)
{
    buildDefaultCutLayers();
    CutSetting *lineLayer = cutSettingAt(1, false);
    CutSetting *fillLayer = cutSettingAt(2, false);
    fillLayer->mainSubLayer().type = CutType::Fill;

    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<Shape>()> cutter;
    };
    const Case cutters[] = {
        {"rectangle over one side", [] { return fixtures::rect(-10, -10, 12, 20); }},
        {"band across", [] { return fixtures::rect(-10, -2, 20, 4); }},
        {"star", [] { return fixtures::polyline(fixtures::starRing({1, 1}, 9, 3, 5, 0.3f), true); }},
        {"circle", [] { return fixtures::circle({4, 3}, 4); }},
    };
    QJsonArray cases;
    QStringList labels;
    for (const Case &c : cutters) {
        const std::unique_ptr<Shape> cutter = c.cutter();
        const QJsonArray circleRing = ringsJson({fixtures::circle({0, 0}, 5).get()});
        auto lineCircle = fixtures::circle({0, 0}, 5);
        lineCircle->cutSetting = lineLayer;
        auto fillCircle = fixtures::circle({0, 0}, 5);
        fillCircle->cutSetting = fillLayer;
        ShapeCut lines;
        lines.setShapes({lineCircle.get(), cutter.get()});
        lines.run();
        ShapeCut areas;
        areas.setShapes({fillCircle.get(), cutter.get()});
        areas.run();
        EXPECT_FALSE(lines.insidePieces.isEmpty() || lines.outsidePieces.isEmpty()) << c.what;
        EXPECT_EQ(areas.insidePieces.size(), 1) << c.what;
        EXPECT_EQ(areas.outsidePieces.size(), 1) << c.what;
        cases.append(QJsonObject{{"circle", circleRing},
                                 {"cutter", ringsJson({cutter.get()})},
                                 {"inside", ringsJson(lines.insidePieces)},
                                 {"outside", ringsJson(lines.outsidePieces)},
                                 {"insideAreas", ringsJson(areas.insidePieces)},
                                 {"outsideAreas", ringsJson(areas.outsidePieces)}});
        labels.append(QLatin1String(c.what));
    }

    const testsupport::ShapelyRows r = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    ASSERT_EQ(r.rows.size(), labels.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        const QList<double> &v = r.rows[i];
        ASSERT_EQ(v.size(), 6);
        EXPECT_NEAR(v[1], v[0], 1e-3);
        EXPECT_EQ(v[2], 0.0) << "inside pieces outside the cutter";
        EXPECT_EQ(v[3], 0.0) << "outside pieces inside the cutter";
        // The areas went through the 0.025 mm flattening and the arc refit.
        EXPECT_NEAR(v[5], v[4], 0.05);
    }
}
