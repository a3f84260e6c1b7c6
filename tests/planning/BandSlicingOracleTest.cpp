// Band slicing judged by Shapely: random polylines and polygons cut to random bands along X
// and Y keep exactly the length that lies inside the band.

#include "planning/BandSlicing.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kRelativeTolerance = 1e-4;
// Below 1 mm of kept length the float clipping error counts absolutely.
constexpr double kToleranceFloor = 1.0;

// One line per case: "axis from to|shape|shape|...|length" where axis is X or Y, each shape
// "closed x y x y ..." and length is what Shapely keeps of all shapes inside the band.
const char *kBandScript = R"PY(
import random, sys
from shapely.geometry import LineString, box
seed, count = map(int, sys.stdin.read().split())
rnd = random.Random(seed)
def r4(v):
    return round(v, 4)
for _ in range(count):
    along_x = rnd.random() < 0.5
    a, b = sorted(r4(rnd.uniform(-20, 120)) for _ in range(2))
    if b - a < 0.5:
        b = r4(a + 0.5)
    band = box(a, -1e4, b, 1e4) if along_x else box(-1e4, a, 1e4, b)
    shapes, total = [], 0.0
    for _ in range(rnd.randint(1, 4)):
        closed = rnd.random() < 0.5
        n = rnd.randint(3 if closed else 2, 12)
        pts = [(r4(rnd.uniform(0, 100)), r4(rnd.uniform(0, 100))) for _ in range(n)]
        ring = pts + [pts[0]] if closed else pts
        total += LineString(ring).intersection(band).length
        shapes.append("%d " % closed + " ".join("%.4f %.4f" % p for p in pts))
    print("%s %.4f %.4f|%s|%.9f" % ("X" if along_x else "Y", a, b, "|".join(shapes), total))
)PY";

// Adds up the straight distance between the ends of each primitive. That is the true length only
// because the inputs are polylines; a curve would count as its chord.
double keptLength(const QList<Shape *> &parts)
{
    double sum = 0.0;
    for (Shape *s : parts) {
        const auto *p = static_cast<PathShape *>(s);
        for (const PathPrimitive &prim : std::as_const(p->prims.items)) {
            const Point2 a = p->vertexPos(prim.p0);
            const Point2 b = p->vertexPos(prim.p1);
            // One operand is widened first, so the subtraction runs in double and adds no float
            // rounding to the error being measured.
            sum += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
        }
    }
    return sum;
}

} // namespace

TEST(BandSlicingOracle, KeptLengthMatchesShapely)
{
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        // The script reads seed and count from its standard input. A fixed seed makes a failing
        // case repeatable.
        const testsupport::ToolResult r = testsupport::runPython(kBandScript, QByteArray::number(seed) + " 150");
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();

        int cases = 0;
        for (const QByteArray &line : r.out.split('\n')) {
            // The output ends with a line break, which leaves an empty last piece after the split.
            if (line.trimmed().isEmpty())
                continue;
            SCOPED_TRACE(line.constData());
            const QList<QByteArray> parts = line.trimmed().split('|');
            // Header, at least one shape and the length; the indexing below relies on it.
            ASSERT_GE(parts.size(), 3);
            const QList<QByteArray> head = parts.first().split(' ');
            ASSERT_EQ(head.size(), 3);
            const bool alongX = head[0] == "X";
            const float from = head[1].toFloat();
            const float to = head[2].toFloat();

            std::vector<std::unique_ptr<PathShape>> owned;
            QList<Shape *> input;
            // Piece 0 is the header and the last is the length, so the shapes lie between them.
            for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
                const QList<QByteArray> nums = parts[i].split(' ');
                QList<Point2> pts;
                // Number 0 is the closed flag, so the coordinate pairs start at 1.
                for (qsizetype j = 1; j + 1 < nums.size(); j += 2)
                    pts.append(Point2(nums[j].toFloat(), nums[j + 1].toFloat()));
                // `owned` keeps the shapes alive, while `input` holds plain pointers to them for
                // the call.
                owned.push_back(fixtures::polyline(pts, nums[0] == "1"));
                input.append(owned.back().get());
            }
            const double expected = parts.last().toDouble();

            QList<Shape *> out;
            sliceShapesToBand(input, from, to, alongX, out);
            // The length must be taken before the next line deletes the pieces, which belong to
            // the caller.
            const double kept = keptLength(out);
            qDeleteAll(out);
            EXPECT_NEAR(kept, expected, kRelativeTolerance * std::max(expected, kToleranceFloor));
            ++cases;
        }
        // Catches output that is cut short, which would otherwise pass with fewer cases.
        EXPECT_EQ(cases, 150);
    }
}
