// The shape maker's regions judged by GEOS through Shapely: the faces that polygonize finds in
// the noded outlines are the regions, one for one, and merging two regions that share an edge
// gives their union. Curves are flattened first, so both sides see the same straight lines.
#include "ShapeRegionFixtures.h"

#include "support/BooleanFixtures.h"
#include "support/ShapelyCompare.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Per case a line "faces regions", then per region its area, the area of the face that
// overlaps it most and the area of their symmetric difference; then per merged pair the
// merged outline's area and its symmetric difference with the union of the two regions.
const char *kCompareScript = R"PY(
from shapely.geometry import LineString
from shapely.ops import polygonize, unary_union

for case in json.load(sys.stdin):
    lines = unary_union([LineString(r + [r[0]]) for r in case["rings"]])
    faces = list(polygonize(lines))
    regions = [Polygon(r) for r in case["regions"]]
    print("%d %d" % (len(faces), len(regions)))
    for g in regions:
        face = max(faces, key=lambda f: f.intersection(g).area)
        print("%.9f %.9f %.9f" % (g.area, face.area, g.symmetric_difference(face).area))
    for m in case["merges"]:
        merged = Polygon(m["merged"])
        union = Polygon(m["a"]).union(Polygon(m["b"]))
        print("%.9f %.9f" % (merged.area, merged.symmetric_difference(union).area))
)PY";

// Rings of a region outline or input shape, flattened.
QJsonArray ringJson(Shape *s)
{
    const QList<QList<Point2>> rings = fixtures::ringsOf(s);
    return rings.isEmpty() ? QJsonArray() : testsupport::pointsJson(rings.first());
}

std::unique_ptr<PathShape> flat(std::unique_ptr<PathShape> curved)
{
    QList<Point2> ring = fixtures::ringsOf(curved.get()).first();
    ring.removeLast(); // the closing point: the polyline closes by index
    return fixtures::polyline(ring, true);
}

struct Fixture
{
    const char *name;
    std::function<void(fixtures::RegionRun &)> build;
    int regions;
};

TEST(ShapeRegionsOracle, RegionsAreThePolygonizedFacesAndMergesTheirUnions)
{
    const Fixture fixtures_[] = {
        {"two overlapping rectangles",
         [](fixtures::RegionRun &r) {
             r.add(fixtures::rect(0, 0, 20, 10));
             r.add(fixtures::rect(10, 5, 20, 10));
         },
         3},
        {"circle over a square",
         [](fixtures::RegionRun &r) {
             r.add(fixtures::rect(0, 0, 20, 20));
             r.add(flat(fixtures::circle({20, 20}, 8)));
         },
         3},
        {"three mutually overlapping circles",
         [](fixtures::RegionRun &r) {
             r.add(flat(fixtures::circle({0, 0}, 10)));
             r.add(flat(fixtures::circle({12, 0}, 10)));
             r.add(flat(fixtures::circle({6, 10}, 10)));
         },
         7},
        {"a square with a hole under a bar",
         [](fixtures::RegionRun &r) {
             auto holed = fixtures::rect(0, 0, 30, 30);
             holed->appendPath(*fixtures::rect(10, 10, 10, 10, false));
             r.add(std::move(holed));
             r.add(fixtures::rect(14, -5, 4, 40));
         },
         -1},
    };
    QJsonArray cases;
    std::vector<std::unique_ptr<fixtures::RegionRun>> runs;
    std::vector<int> mergeCounts;
    for (const Fixture &f : fixtures_) {
        auto run = std::make_unique<fixtures::RegionRun>();
        f.build(*run);
        ShapeRegions &e = run->run();
        if (f.regions >= 0) {
            EXPECT_EQ(e.regions.size(), f.regions) << f.name;
        }
        QJsonObject c;
        QJsonArray rings;
        for (auto &s : run->shapes)
            for (const QList<Point2> &ring : fixtures::ringsOf(s.get()))
                rings.append(testsupport::pointsJson(ring));
        c["rings"] = rings;
        QJsonArray regions;
        for (const ShapeRegion &r : e.regions)
            regions.append(ringJson(r.outline));
        c["regions"] = regions;
        // Every pair of regions that shares an edge, merged.
        QJsonArray merges;
        for (qsizetype i = 0; i < e.regions.size(); ++i) {
            for (qsizetype j = i + 1; j < e.regions.size(); ++j) {
                ShapeRegion a{e.regions[i].pieces, nullptr, true};
                const ShapeRegion &b = e.regions[j];
                bool done = false;
                for (int k = 0; k < a.pieces.size() && !done; ++k) {
                    for (int l = 0; l < b.pieces.size() && !done; ++l) {
                        if (!ShapeRegions::oppositePieces(a.pieces[k], b.pieces[l]))
                            continue;
                        e.mergeRegions(a, k, b, l);
                        std::unique_ptr<PathShape> merged(e.regionPath(a));
                        merges.append(QJsonObject{{"merged", ringJson(merged.get())},
                                                  {"a", ringJson(e.regions[i].outline)},
                                                  {"b", ringJson(e.regions[j].outline)}});
                        done = true;
                    }
                }
            }
        }
        mergeCounts.push_back(int(merges.size()));
        c["merges"] = merges;
        cases.append(c);
        runs.push_back(std::move(run));
    }

    const testsupport::ShapelyRows out = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(out.error.isEmpty()) << out.error.constData();
    qsizetype row = 0;
    // Vertices are single precision: at 10 to 30 mm a float's step is about 2e-6 mm, so a
    // face's outline may sit that far off the exact one all round. Its area is good to a few
    // millionths of itself, not to a fixed amount.
    constexpr double kRelativeAreaTol = 5e-6;
    constexpr double kAreaFloor = 1e-6; // mm²
    const auto tolerance = [&](double area) { return std::max(kAreaFloor, kRelativeAreaTol * area); };
    double worst = 0.0;
    double worstRelative = 0.0;
    for (size_t f = 0; f < runs.size(); ++f) {
        SCOPED_TRACE(fixtures_[f].name);
        ASSERT_LT(row, out.rows.size());
        const QList<double> head = out.rows[row++];
        EXPECT_EQ(head[0], head[1]) << "faces against regions";
        EXPECT_GT(mergeCounts[f], 0);
        for (int r = 0; r < int(head[1]); ++r) {
            const QList<double> v = out.rows[row++];
            EXPECT_NEAR(v[0], v[1], tolerance(v[1]));
            EXPECT_LT(v[2], tolerance(v[1]));
            worst = std::max({worst, std::fabs(v[0] - v[1]), v[2]});
            worstRelative = std::max(worstRelative, v[2] / v[1]);
        }
        for (int m = 0; m < mergeCounts[f]; ++m) {
            const QList<double> v = out.rows[row++];
            EXPECT_LT(v[1], tolerance(v[0]));
            worst = std::max(worst, v[1]);
            worstRelative = std::max(worstRelative, v[1] / v[0]);
        }
    }
    RecordProperty("worstAreaDifference", std::to_string(worst));
    std::printf("worst area difference %.3g mm^2, %.3g of the face\n", worst, worstRelative);
}

} // namespace
