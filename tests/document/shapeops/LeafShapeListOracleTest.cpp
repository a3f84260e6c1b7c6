// Overlap removal judged by Shapely: on fixed-seed sheets of touching and overlapping
// axis-aligned rectangles on a lattice, what is left cuts the union of all the outlines exactly
// once, and no two kept paths share any length. Duplicate detection agrees with equals_exact
// on copies moved by about the tolerance, and overlap detection reports the sides that
// shared_paths finds between neighbouring lattice squares.

#include "document/shapeops/LeafShapeList.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>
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

namespace {

// Input: pairs of lines "x y x y ..." (first the shape, then its copy). Output: 1 or 0 per pair,
// whether the two are equal within the tolerance given as the first argument line.
const char *kEqualsExact = R"PY(
import sys
from shapely.geometry import LineString
lines = sys.stdin.read().splitlines()
t = float(lines[0])
out = []
for a, b in zip(lines[1::2], lines[2::2]):
    va, vb = list(map(float, a.split())), list(map(float, b.split()))
    ga = LineString(list(zip(va[0::2], va[1::2])))
    gb = LineString(list(zip(vb[0::2], vb[1::2])))
    out.append("1" if ga.equals_exact(gb, t) else "0")
print(" ".join(out))
)PY";

QByteArray pointsLine(const std::vector<Point2> &pts)
{
    QByteArray line;
    for (Point2 p : pts)
        line += QStringLiteral("%1 %2 ").arg(p.x, 0, 'g', 9).arg(p.y, 0, 'g', 9).toUtf8();
    return line + "\n";
}

} // namespace

TEST(LeafShapeListOracle, CopiesAreDuplicatesExactlyWhenEqualsExactHolds)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> offset(-2.0f * kTolerance, 2.0f * kTolerance);
    std::uniform_real_distribution<float> coord(0.0f, 50.0f);
    std::uniform_int_distribution<int> count(2, 7);
    // Each pair: a shape (a closed ring repeats its first point) and the copy beside it.
    std::vector<std::pair<std::vector<Point2>, std::vector<Point2>>> pairs;
    // Equal bounds, but the diagonal runs the other way: never a duplicate.
    pairs.push_back({{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}});
    while (pairs.size() < 200) {
        std::vector<Point2> shape;
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
            shape.emplace_back(coord(rng), coord(rng));
        if (pairs.size() % 2)
            shape.push_back(shape.front());
        const Point2 d(offset(rng), offset(rng));
        // Float rounding decides offsets a hair from the tolerance either way; leave those out.
        if (std::fabs(std::fabs(d.x) - kTolerance) < 1e-4f || std::fabs(std::fabs(d.y) - kTolerance) < 1e-4f)
            continue;
        // Outlines match within the tolerance on each axis (the planner's duplicate check counts
        // on it), equals_exact by distance: a diagonal move between the two has no common answer.
        if (std::max(std::fabs(d.x), std::fabs(d.y)) <= kTolerance && d.length() > kTolerance - 1e-4f)
            continue;
        std::vector<Point2> copy;
        for (Point2 p : shape)
            copy.push_back(p + d);
        pairs.push_back({shape, copy});
    }

    QByteArray input = QByteArray::number(kTolerance) + "\n";
    for (const auto &[a, b] : pairs)
        input += pointsLine(a) + pointsLine(b);
    const testsupport::ToolResult r = testsupport::runPython(kEqualsExact, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> verdicts = r.out.trimmed().split(' ');
    ASSERT_EQ(verdicts.size(), static_cast<qsizetype>(pairs.size()));
    EXPECT_EQ(verdicts.first(), "0");
    int equal = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = [](const std::vector<Point2> &pts) {
            const bool closed = pts.size() > 2 && pts.front() == pts.back();
            return fixtures::polyline(closed ? std::vector<Point2>(pts.begin(), pts.end() - 1) : pts, closed);
        };
        auto a = path(pairs[i].first);
        auto b = path(pairs[i].second);
        LeafShapeList list;
        list.shapes = {a.get(), b.get()};
        const bool want = verdicts.at(static_cast<qsizetype>(i)) == "1";
        equal += want ? 1 : 0;
        EXPECT_EQ(list.findDuplicates(nullptr).size(), want ? 1 : 0);
    }
    // Both answers must be well represented for the comparison to mean anything.
    EXPECT_GT(equal, 30);
    EXPECT_LT(equal, 170);
}

namespace {

// Input: one square "x0 y0 x1 y1 ..." per line (its ring in drawing order). Output: a line
// "i x0 y0 x1 y1" for every segment that square i shares with a later square j.
const char *kSharedPaths = R"PY(
import sys
from shapely.geometry import LineString
from shapely.ops import shared_paths
rings = []
for line in sys.stdin.read().splitlines():
    v = list(map(float, line.split()))
    if v:
        pts = list(zip(v[0::2], v[1::2]))
        rings.append(LineString(pts + pts[:1]))
for i in range(len(rings)):
    for j in range(i + 1, len(rings)):
        if rings[i].distance(rings[j]) > 0:
            continue
        shared = shared_paths(rings[i], rings[j])
        if shared.is_empty:
            continue
        for part in [line for both in shared.geoms for line in both.geoms]:
            c = list(part.coords)
            for a, b in zip(c, c[1:]):
                print(i, a[0], a[1], b[0], b[1])
)PY";

} // namespace

TEST(LeafShapeListOracle, ReportedSidesAreThoseSharedPathsFinds)
{
    const unsigned seeds[] = {1, 2, 3};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::bernoulli_distribution present(0.6);
        std::uniform_int_distribution<int> coin(0, 1);
        std::uniform_int_distribution<int> startAt(0, 3);
        std::vector<std::unique_ptr<PathShape>> squares;
        QByteArray input;
        std::vector<std::pair<int, int>> cells;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (present(rng))
                    cells.emplace_back(x, y);
        std::shuffle(cells.begin(), cells.end(), rng);
        for (auto [x, y] : cells) {
            QList<Point2> pts = fixtures::rectPoints(float(x), float(y), 1.0f, 1.0f, coin(rng) == 1);
            std::rotate(pts.begin(), pts.begin() + startAt(rng), pts.end());
            squares.push_back(fixtures::polyline(pts, true));
            input += pointsLine(std::vector<Point2>(pts.begin(), pts.end()));
        }
        const testsupport::ToolResult r = testsupport::runPython(kSharedPaths, input);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();

        // Shapely's segments as the primitive of the earlier square they lie on.
        std::set<std::pair<int, int>> want;
        for (const QByteArray &line : r.out.trimmed().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 5)
                continue;
            const int i = f[0].toInt();
            const Point2 a(f[1].toFloat(), f[2].toFloat());
            const Point2 b(f[3].toFloat(), f[4].toFloat());
            const PathShape &sq = *squares.at(static_cast<size_t>(i));
            int found = -1;
            for (int k = 0; k < sq.primCount(); ++k) {
                const Point2 c = sq.vertexPos(sq.prims.at(k).p0);
                const Point2 d = sq.vertexPos(sq.prims.at(k).p1);
                if ((c == a && d == b) || (c == b && d == a))
                    found = k;
            }
            ASSERT_GE(found, 0) << line.constData();
            want.insert({i, found});
        }
        ASSERT_GT(want.size(), 20u);

        LeafShapeList list;
        for (const auto &sq : squares)
            list.shapes.append(sq.get());
        QList<OverlapRecord> records;
        list.findOverlaps(records, kTolerance, nullptr, 0, 1);
        std::set<std::pair<int, int>> got;
        for (const OverlapRecord &rec : std::as_const(records))
            for (int32_t k : rec.primitives)
                got.insert({static_cast<int>(list.shapes.indexOf(rec.shape)), k});
        EXPECT_EQ(got, want);
    }
}
