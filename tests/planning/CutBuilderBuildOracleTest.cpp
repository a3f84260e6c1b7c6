// Random nested layouts made and judged by Shapely, planned through the whole build in one
// pass on one Line layer with InnerToOuter: every contained outline is cut before the outlines
// containing it.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/PathShape.h"
#include "planning/OrderingPass.h"

#include "support/FakeProtocol.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

TEST(CutBuilderBuildOracle, ContainedOutlinesAreCutBeforeTheirContainers)
{
    fixtures::OrderingBed bed;
    int nestedPairs = 0;
    for (int seed : {21, 22, 23}) {
        SCOPED_TRACE(seed);
        const testsupport::ToolResult r = testsupport::runPython(kLayoutScript, QByteArray::number(seed) + " 60");
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();

        LayerPaletteEntry slot;
        slot.owned = false;
        CutSetting layer;
        layer.setPaletteEntry(&slot);
        std::vector<std::unique_ptr<PathShape>> outlines;
        std::vector<QList<int>> holders;
        QList<Shape *> list;
        for (const QByteArray &line : r.out.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QList<QByteArray> parts = line.split('|');
            ASSERT_EQ(parts.size(), 2);
            const QList<QByteArray> nums = parts[0].split(' ');
            QList<Point2> pts;
            for (int i = 0; i + 1 < nums.size(); i += 2)
                pts.append(Point2(nums[i].toFloat(), nums[i + 1].toFloat()));
            outlines.push_back(fixtures::polyline(pts, true));
            outlines.back()->cutSetting = &layer;
            list.append(outlines.back().get());
            QList<int> h;
            for (const QByteArray &n : parts[1].trimmed().split(' '))
                if (!n.isEmpty())
                    h.append(n.toInt());
            holders.push_back(h);
            nestedPairs += static_cast<int>(h.size());
        }
        ASSERT_GE(outlines.size(), 30u);

        // With the optimiser's own InnerToOuter switch off, the order graph's edges alone keep
        // the nesting.
        for (bool optimiserFlag : {true, false}) {
        SCOPED_TRACE(optimiserFlag ? "optimiser flag on" : "order graph only");
        UIPrefs prefs = DocumentPrefs::optimizePrefs();
        prefs.Optimize_ByLayer = 0;
        prefs.Optimize_ByGroup = -1;
        prefs.Optimize_ByPriority = -1;
        prefs.Optimize_InnerToOuter = optimiserFlag;
        prefs.Optimize_ReduceTravel = true;
        prefs.Optimize_OptimalEntryPoint = true;
        prefs.Optimize_AllowReverse = true;
        DocumentPrefs::setOptimizePrefs(prefs);
        testsupport::FakeProtocol protocol;
        CutBuilder plan;
        plan.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
        plan.buildCuts(list, {120, -20}, &protocol, Matrix2x3());
        DocumentPrefs::resetProjectPrefs();
        ASSERT_FALSE(plan.cancelled);
        QList<Shape *> order;
        for (Shape *s : plan.output)
            order.append(plan.sourceOf.value(s));
        ASSERT_EQ(order.size(), list.size());
        for (size_t i = 0; i < outlines.size(); ++i)
            for (int h : holders[i])
                EXPECT_LT(order.indexOf(outlines[i].get()), order.indexOf(outlines[static_cast<size_t>(h)].get()))
                    << "outline " << i << " is inside " << h;
        plan.clear();
        }
        layer.setPaletteEntry(nullptr);
    }
    EXPECT_GT(nestedPairs, 20) << "the layouts must nest";
}
