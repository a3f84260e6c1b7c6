// Raster stretches compared with Shapely: on random polygons with holes, at random angles and
// intervals, every scan line's stretches must equal that line's even-odd intersection with
// the rings, and the stretches times the interval must add up to the area.

#include "planning/RasterScanner.h"

#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"

#include "document/shapes/PathShape.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Per case: lines whose stretches differ from Shapely's pieces (a piece shorter than 0.03
// may be missing on either side: the scanner drops pairs closer than 0.01), the worst end
// difference of matched pieces, our area, Shapely's area and the rings' perimeter.
const char *kCompareScript = R"PY(
from shapely.geometry import LineString

def pieces(geom):
    out = []
    parts = geom.geoms if hasattr(geom, "geoms") else [geom]
    for p in parts:
        if p.geom_type == "LineString" and not p.is_empty:
            xs = [c[0] for c in p.coords]
            out.append([min(xs), max(xs)])
        elif p.geom_type in ("MultiLineString", "GeometryCollection"):
            out.extend(pieces(p))
    out.sort()
    merged = []
    for a, b in out:
        if merged and a - merged[-1][1] < 1e-9:
            merged[-1][1] = max(merged[-1][1], b)
        else:
            merged.append([a, b])
    return merged

TOL = 1e-3
SHORT = 0.03
for case in json.load(sys.stdin):
    m11, m12, m21, m22, dx, dy = case["toScan"]
    rings = [[(x * m11 + y * m21 + dx, x * m12 + y * m22 + dy) for x, y in r] for r in case["rings"]]
    poly = even_odd(rings)
    perimeter = sum(Polygon(r).exterior.length for r in rings)
    minx, miny, maxx, maxy = poly.bounds
    bad = 0
    worst = 0.0
    ours_area = 0.0
    for y, ours in zip(case["lineY"], case["stretches"]):
        ours = sorted(ours)
        ours_area += sum(b - a for a, b in ours) * case["interval"]
        ref = pieces(poly.intersection(LineString([(minx - 1, y), (maxx + 1, y)])))
        used = [False] * len(ours)
        for a, b in ref:
            hit = None
            for i, (c, d) in enumerate(ours):
                if not used[i] and abs(a - c) <= TOL and abs(b - d) <= TOL:
                    hit = i
                    break
            if hit is None:
                if b - a >= SHORT:
                    bad += 1
            else:
                used[hit] = True
                worst = max(worst, abs(a - ours[hit][0]), abs(b - ours[hit][1]))
        bad += sum(1 for i, (c, d) in enumerate(ours) if not used[i] and d - c >= SHORT)
    print("%d %.9f %.6f %.6f %.6f" % (bad, worst, ours_area, poly.area, perimeter))
)PY";

QList<Point2> starRing(std::mt19937 &rng, Point2 centre, float rMin, float rMax, int n, bool ccw)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Jittered even angles: every gap stays below half a turn, so the ring is simple.
    QList<float> angles;
    for (int i = 0; i < n; ++i)
        angles.append((static_cast<float>(i) + 0.8f * unit(rng)) / static_cast<float>(n) * 6.2831855f);
    QList<Point2> pts;
    for (float a : angles) {
        const float r = rMin + (rMax - rMin) * unit(rng);
        pts.append({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    if (!ccw)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

TEST(RasterScannerOracle, StretchesMatchShapelyLineIntersections)
{
    constexpr int kCases = 24;
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QJsonArray cases;
    QList<float> intervals;
    for (int n = 0; n < kCases; ++n) {
        // An outer star-shaped ring of radius 0.6R..R, and up to three holes of radius at
        // most 0.15R around a circle of 0.3R, 120 degrees apart, so no rings overlap.
        const float radius = 5.0f + unit(rng) * 35.0f;
        const Point2 centre{unit(rng) * 200.0f - 100.0f, unit(rng) * 200.0f - 100.0f};
        QList<QList<Point2>> rings;
        rings.append(starRing(rng, centre, 0.6f * radius, radius, 5 + static_cast<int>(unit(rng) * 40),
                              unit(rng) < 0.5f));
        const int holes = static_cast<int>(unit(rng) * 4);
        for (int h = 0; h < holes; ++h) {
            const float a = h * 2.0943951f;
            const Point2 c{centre.x + 0.3f * radius * std::cos(a), centre.y + 0.3f * radius * std::sin(a)};
            rings.append(starRing(rng, c, 0.05f * radius, 0.15f * radius, 3 + static_cast<int>(unit(rng) * 12),
                                  unit(rng) < 0.5f));
        }
        float angle = unit(rng) * 360.0f - 180.0f;
        if (n % 6 == 0)
            angle = static_cast<float>((n / 6) * 90); // the axis-parallel scans too
        const float interval = 0.05f + unit(rng) * 1.45f;

        std::vector<std::unique_ptr<PathShape>> owned;
        QList<Shape *> list;
        QJsonArray ringJson;
        for (const QList<Point2> &r : rings) {
            owned.push_back(fixtures::polyline(r, true));
            list.append(owned.back().get());
            ringJson.append(testsupport::pointsJson(r));
        }
        RasterScanner sc;
        sc.rasterize(list, angle, interval, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;

        // Back into scan space (in double), each stretch to the line it lies on.
        const Matrix2x3 &m = sc.toScan;
        const auto scanOf = [&m](const PathVertex &v) {
            return std::pair<double, double>{double(v.vx) * m.m11 + double(v.vy) * m.m21 + m.dx,
                                             double(v.vx) * m.m12 + double(v.vy) * m.m22 + m.dy};
        };
        const float gridTop = static_cast<float>(sc.firstLine) * sc.interval + sc.interval * 0.5f;
        QJsonArray lineY;
        std::vector<QJsonArray> perLine(static_cast<size_t>(sc.lineCount));
        for (int i = 0; i < sc.lineCount; ++i)
            lineY.append(gridTop + static_cast<float>(i) * sc.interval);
        for (const PathPrimitive &p : out->prims.items) {
            if (p.p0 == p.p1)
                continue;
            const auto a = scanOf(out->verts.at(p.p0));
            const auto b = scanOf(out->verts.at(p.p1));
            const long line = std::lround((a.second - gridTop) / sc.interval);
            ASSERT_TRUE(line >= 0 && line < sc.lineCount) << line;
            ASSERT_NEAR(a.second, b.second, 1e-3);
            perLine[static_cast<size_t>(line)].append(
                QJsonArray{std::min(a.first, b.first), std::max(a.first, b.first)});
        }
        QJsonArray stretches;
        for (const QJsonArray &l : perLine)
            stretches.append(l);
        const QJsonArray toScan{m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
        cases.append(QJsonObject{{"rings", ringJson},
                                 {"toScan", toScan},
                                 {"interval", sc.interval},
                                 {"lineY", lineY},
                                 {"stretches", stretches}});
        intervals.append(sc.interval);
    }

    const testsupport::ShapelyRows r = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    ASSERT_EQ(r.rows.size(), kCases);
    for (int n = 0; n < kCases; ++n) {
        SCOPED_TRACE(n);
        const QList<double> &f = r.rows[n];
        ASSERT_EQ(f.size(), 5);
        EXPECT_EQ(f[0], 0.0) << "lines whose stretches differ";
        EXPECT_LE(f[1], 1e-3);
        // Each line stands for a strip one interval wide; the strips differ from the area
        // only where an edge ends or turns inside one, by at most the interval per unit of
        // outline.
        const double ours = f[2];
        const double area = f[3];
        const double perimeter = f[4];
        EXPECT_NEAR(ours, area, intervals[n] * perimeter) << "area " << area;
    }
}

} // namespace
