// Random nested layouts made and judged by Shapely: the parent of every node must be the
// smallest polygon that contains it.

#include "planning/PathTree.h"

#include "support/PathBuilders.h"

#include "support/Oracle.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Prints one line per polygon: its coordinates, then "|" and the index of the smallest
// polygon containing it (-1 for none). Boundaries never touch, so containment is clear-cut.
const char *kLayoutScript = R"PY(
import math, random, sys
from shapely.geometry import Polygon
seed, count = map(int, sys.stdin.read().split())
rnd = random.Random(seed)
polys = []
tries = 0
while len(polys) < count and tries < 20000:
    tries += 1
    sides = rnd.randint(3, 12)
    r = rnd.uniform(0.5, 30.0)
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
    parent = min(holders, key=lambda j: polys[j].area) if holders else -1
    coords = list(p.exterior.coords)[:-1]
    print(" ".join("%.6f %.6f" % c for c in coords) + "|%d" % parent)
)PY";

} // namespace

// Compares the tree with an independent answer from Shapely. The fixed seeds make each layout
// repeatable, and about half of the polygons are reversed, so the result must not depend on
// winding.
TEST(PathTreeOracle, ParentIsSmallestContainingPolygon)
{
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        const testsupport::ToolResult r = testsupport::runPython(
            kLayoutScript, QByteArray::number(seed) + " 80");
        // Without a working Python and Shapely the test fails here; it is not skipped.
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();

        std::vector<std::unique_ptr<PathShape>> owned;
        QList<Shape *> list;
        QList<int> expectedParent;
        for (const QByteArray &line : r.out.split('\n')) {
            // The output ends with a newline, so the split leaves an empty last piece.
            if (line.trimmed().isEmpty())
                continue;
            const QList<QByteArray> parts = line.split('|');
            ASSERT_EQ(parts.size(), 2);
            const QList<QByteArray> nums = parts[0].split(' ');
            QList<Point2> pts;
            // Numbers come as x y pairs. Six decimals and float precision are enough, because the
            // script keeps boundaries at least 0.01 apart and rounding cannot change what contains
            // what.
            for (int i = 0; i + 1 < nums.size(); i += 2)
                pts.append(Point2(nums[i].toFloat(), nums[i + 1].toFloat()));
            owned.push_back(fixtures::polyline(pts, true));
            list.append(owned.back().get());
            expectedParent.append(parts[1].trimmed().toInt());
        }
        // The script gives up after 20000 tries and may return fewer than the 80 polygons asked
        // for; below 40 the layout proves too little.
        ASSERT_GE(list.size(), 40);

        PathTree tree;
        tree.logTiming = false;
        tree.build(list, false, false, true);
        int nested = 0;
        for (int i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            // Relies on nodes being in list order, which is also the script's numbering, so parent
            // indices compare directly and -1 stands for no parent on both sides.
            const PathTreeNode *node = tree.nodes[i];
            const int parent = node->parent ? node->parent->index : -1;
            EXPECT_EQ(parent, expectedParent[i]);
            nested += parent >= 0;
            // All outlines are closed, so the hole bit follows the depth.
            const auto *path = static_cast<const PathShape *>(list[i]);
            // Checked both ways: an odd depth must carry the mark and an even one must not.
            EXPECT_EQ((path->plannerFlags & PathShape::secondTreeMark) != 0, (node->depth & 1) != 0);
        }
        // Without this, a layout of separate polygons would pass with -1 everywhere.
        EXPECT_GT(nested, 5) << "the layout should actually nest";
    }
}
