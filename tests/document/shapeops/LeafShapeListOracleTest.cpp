// Overlap removal judged by Shapely: on fixed-seed sheets of touching and overlapping
// axis-aligned rectangles on a lattice, what is left cuts the union of all the outlines exactly
// once, and no two kept paths share any length.

#include "document/shapeops/LeafShapeList.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kTolerance = 0.025f;
constexpr double kRelativeTolerance = 1e-6;
constexpr double kSharedLengthLimit = 1e-9;

// Input: lines "R x0 y0 x1 y1" for every rectangle, then "P x y x y ..." for every kept path
// (one segment per four numbers). Output: the length of the union of the rectangles'
// boundaries, and the summed length that pairs of kept paths share.
const char *kScript = R"PY(
import sys
from shapely.geometry import LineString, MultiLineString, box
from shapely.ops import unary_union
rects, paths = [], []
for line in sys.stdin.read().splitlines():
    f = line.split()
    if not f:
        continue
    v = list(map(float, f[1:]))
    if f[0] == "R":
        rects.append(box(*v).exterior)
    else:
        paths.append(MultiLineString([((v[i], v[i + 1]), (v[i + 2], v[i + 3])) for i in range(0, len(v), 4)]))
union = unary_union(rects).length
shared = 0.0
bounds = [p.bounds for p in paths]
for i in range(len(paths)):
    a = bounds[i]
    for j in range(i + 1, len(paths)):
        b = bounds[j]
        if a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]:
            shared += paths[i].intersection(paths[j]).length
print("%.12f %.12f" % (union, shared))
)PY";

struct Sheet
{
    std::vector<std::unique_ptr<PathShape>> paths;
    QByteArray rectangles;
};

// Rectangles with corners on a 1 mm lattice in a small square, so that many share or overlap
// sides; each drawn in a random direction from a random corner.
Sheet randomSheet(unsigned seed, int count, int extent)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> corner(0, extent - 1);
    std::uniform_int_distribution<int> side(1, 5);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> startAt(0, 3);
    Sheet sheet;
    for (int i = 0; i < count; ++i) {
        const int x = corner(rng);
        const int y = corner(rng);
        const int w = side(rng);
        const int h = side(rng);
        QList<Point2> pts = fixtures::rectPoints(static_cast<float>(x), static_cast<float>(y),
                                                 static_cast<float>(w), static_cast<float>(h), coin(rng) == 1);
        std::rotate(pts.begin(), pts.begin() + startAt(rng), pts.end());
        sheet.paths.push_back(fixtures::polyline(pts, true));
        sheet.rectangles += QStringLiteral("R %1 %2 %3 %4\n").arg(x).arg(y).arg(x + w).arg(y + h).toUtf8();
    }
    return sheet;
}

} // namespace

TEST(LeafShapeListOracle, KeptPathsCutTheUnionOfOutlinesOnce)
{
    struct Case
    {
        unsigned seed;
        int count;
        int extent;
    };
    const Case cases[] = {{1, 40, 12}, {2, 60, 16}, {3, 80, 20}, {4, 30, 6}, {5, 120, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        Sheet sheet = randomSheet(c.seed, c.count, c.extent);
        LeafShapeList list;
        for (auto &p : sheet.paths)
            list.shapes.append(p.get());
        list.removeOverlaps(kTolerance, nullptr, 0, 1);

        QByteArray input = sheet.rectangles;
        double cut = 0.0;
        int kept = 0;
        for (const auto &p : sheet.paths) {
            ASSERT_TRUE(p->hasValidIndices());
            if (p->primCount() == 0)
                continue;
            ++kept;
            input += "P";
            for (const PathPrimitive &prim : std::as_const(p->prims.items)) {
                const Point2 a = p->vertexPos(prim.p0);
                const Point2 b = p->vertexPos(prim.p1);
                cut += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
                input += QStringLiteral(" %1 %2 %3 %4").arg(a.x).arg(a.y).arg(b.x).arg(b.y).toUtf8();
            }
            input += "\n";
        }
        ASSERT_GT(kept, 1);

        const testsupport::ToolResult r = testsupport::runPython(kScript, input);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> fields = r.out.trimmed().split(' ');
        ASSERT_EQ(fields.size(), 2) << r.out.constData();
        const double unionLength = fields[0].toDouble();
        const double shared = fields[1].toDouble();
        EXPECT_NEAR(cut, unionLength, kRelativeTolerance * unionLength);
        EXPECT_LT(shared, kSharedLengthLimit);
    }
}
