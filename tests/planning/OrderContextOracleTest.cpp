// Random nested layouts made and judged by Shapely: under InnerToOuter the travel optimiser
// takes every contained outline before the outlines containing it, whatever else it weighs.

#include "planning/OrderContext.h"

#include "planning/OrderingPass.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fixtures::OrderingPass;

namespace {

// One line per polygon: its coordinates, then "|" and the indices of every polygon containing
// it. Boundaries never touch, so containment is clear-cut.
const char *kLayoutScript = R"PY(
import math, random, sys
from shapely.geometry import Polygon
seed, count = map(int, sys.stdin.read().split())
rnd = random.Random(seed)
polys = []
tries = 0
while len(polys) < count and tries < 20000:
    tries += 1
    sides = rnd.randint(3, 16)
    r = rnd.uniform(1.0, 35.0)
    cx, cy = rnd.uniform(0, 100), rnd.uniform(0, 100)
    rot = rnd.uniform(0, 2 * math.pi)
    pts = [(cx + r * math.cos(rot + 2 * math.pi * i / sides) * rnd.uniform(0.7, 1.0),
            cy + r * math.sin(rot + 2 * math.pi * i / sides) * rnd.uniform(0.7, 1.0)) for i in range(sides)]
    if rnd.random() < 0.5:
        pts.reverse()
    p = Polygon(pts)
    if not p.is_valid:
        continue
    if any(p.boundary.distance(q.boundary) < 0.01 for q in polys):
        continue
    polys.append(p)
for p in polys:
    holders = [j for j, q in enumerate(polys) if q is not p and q.contains(p)]
    coords = list(p.exterior.coords)[:-1]
    print(" ".join("%.6f %.6f" % c for c in coords) + "|" + " ".join(map(str, holders)))
)PY";

} // namespace

TEST(OptimizeByScoreOracle, ContainedOutlinesGoBeforeTheirContainers)
{
    using O = OrderContext;
    const uint32_t flagSets[] = {
        O::InnerToOuter,
        O::InnerToOuter | O::ReduceTravel | O::OptimalEntryPoint | O::AllowReverse,
        O::InnerToOuter | O::ByDirection | O::ReduceTravel | O::HideBacklash | O::ReduceDirChanges
            | O::OptimalEntryPoint | O::ChooseCorners | O::AllowReverse,
    };
    fixtures::OrderingBed bed;
    int nestedPairs = 0;
    for (int seed : {11, 12, 13}) {
        const testsupport::ToolResult r =
            testsupport::runPython(kLayoutScript, QByteArray::number(seed) + " 60");
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<QList<Point2>> outlines;
        std::vector<QList<int>> holders;
        for (const QByteArray &line : r.out.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QList<QByteArray> parts = line.split('|');
            ASSERT_EQ(parts.size(), 2);
            const QList<QByteArray> nums = parts[0].split(' ');
            QList<Point2> pts;
            for (int i = 0; i + 1 < nums.size(); i += 2)
                pts.append(Point2(nums[i].toFloat(), nums[i + 1].toFloat()));
            outlines.push_back(pts);
            QList<int> h;
            for (const QByteArray &n : parts[1].trimmed().split(' '))
                if (!n.isEmpty())
                    h.append(n.toInt());
            holders.push_back(h);
            nestedPairs += static_cast<int>(h.size());
        }
        ASSERT_GE(outlines.size(), 30u);

        for (uint32_t flags : flagSets) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " flags 0x" << std::hex << flags);
            OrderingPass pass;
            std::vector<PathShape *> paths;
            for (const QList<Point2> &pts : outlines)
                paths.push_back(pass.add(fixtures::polyline(pts, true)));
            pass.prepare();
            OrderContext ctx = pass.scoreContext(flags, {120, -20});
            ctx.run();
            ASSERT_EQ(ctx.shapes.size(), static_cast<qsizetype>(paths.size()));
            for (size_t i = 0; i < paths.size(); ++i)
                for (int h : holders[i])
                    EXPECT_LT(ctx.shapes.indexOf(paths[i]), ctx.shapes.indexOf(paths[h]))
                        << "outline " << i << " is inside " << h;
        }
    }
    EXPECT_GT(nestedPairs, 20) << "the layouts must nest";
}
