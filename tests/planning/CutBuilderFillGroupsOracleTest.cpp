// Fill units judged by Shapely: random nested layouts on one fill layer, in every scan option,
// with and without flood fill and same-layer nesting. Each unit must hold the outlines the
// nesting gives it, its even-odd area must be Shapely's symmetric difference of those
// outlines, and no outline may be lost or used twice.

#include "planning/CutBuilder.h"

#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/LayerGroup.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ShapelyLayouts.h"

#include "FillGroupsBed.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

// Reads the rings of a path whose primitives run ring after ring, each closed by index.
QList<QList<Point2>> ringsOf(const PathShape &path)
{
    QList<QList<Point2>> rings;
    QList<Point2> ring;
    int start = -1;
    // A start of -1 means the walk stands between two rings. The first primitive's p0 then becomes
    // the start, and the primitive whose p1 comes back to it ends the ring: 0-1, 1-2, 2-3, 3-0
    // give one ring of four points, and a following 4-5 opens the next.
    for (const PathPrimitive &prim : path.prims.items) {
        if (start < 0)
            start = prim.p0;
        // Taking only p0 leaves the closing vertex unrepeated, so the ring's length equals the
        // outline's vertex count, which ringKey depends on.
        ring.append(path.vertexPos(prim.p0));
        if (prim.p1 == start) {
            rings.append(ring);
            ring.clear();
            start = -1;
        }
    }
    // A tail that does not close is returned too, so it reaches the caller's lookup instead of
    // vanishing silently.
    if (!ring.isEmpty())
        rings.append(ring);
    return rings;
}

QJsonArray ringJson(const QList<Point2> &ring)
{
    QJsonArray out;
    for (Point2 p : ring)
        out.append(QJsonArray{p.x, p.y});
    return out;
}

// A ring's identity: its first vertex bit for bit and its length.
QString ringKey(const QList<Point2> &ring)
{
    // The ring must not be empty. Copying the raw bits into integers keeps decimal rounding out of
    // the key. The key also depends on the starting vertex, so a merge that rotated a ring would
    // make it unrecognisable here.
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &ring.first().x, sizeof x);
    std::memcpy(&y, &ring.first().y, sizeof y);
    return QStringLiteral("%1:%2:%3").arg(x).arg(y).arg(ring.size());
}

// Prints one line per unit: the area of "ours", a space, the area of "expected". Folding with
// symmetric difference keeps the points covered by an odd number of rings, so nested squares of
// side 10, 6 and 2 give 100 - 36 + 4 = 68. A unit without rings makes reduce raise, which the test
// sees as a nonzero exit code.
const char *const kAreasScript = R"(
import json, sys
from functools import reduce
from shapely.geometry import Polygon
data = json.load(sys.stdin)
def area(rings):
    return reduce(lambda a, b: a.symmetric_difference(b), [Polygon(r) for r in rings]).area
for unit in data:
    print(repr(area(unit["ours"])), repr(area(unit["expected"])))
)";

} // namespace

TEST(CutBuilderFillGroupsOracle, FillUnitsMatchShapely)
{
    // Indexed by the ScanOpt value itself in the trace below, so the order of the names must
    // follow those values.
    const char *const optionNames[] = {"individual", "byGroup", "mergeAll"};
    for (int seed : {3, 5, 8}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const testsupport::ShapelyLayout layout = testsupport::shapelyNestedLayout({seed, 70, 12, 0.8, 30.0});
        ASSERT_TRUE(layout.ok) << layout.error.constData();
        const int n = static_cast<int>(layout.polygons.size());
        ASSERT_GE(n, 30);

        QHash<QString, int> polygonOfRing;
        int totalVertices = 0;
        int maxDepth = 0;
        for (int k = 0; k < n; ++k) {
            polygonOfRing.insert(ringKey(layout.polygons[k].points), k);
            totalVertices += static_cast<int>(layout.polygons[k].points.size());
            maxDepth = std::max(maxDepth, static_cast<int>(layout.polygons[k].holders.size()));
        }
        // Two outlines with the same key would overwrite each other in the hash and make it
        // smaller than n; rings could then not be traced back to one outline.
        ASSERT_EQ(polygonOfRing.size(), n);
        // Depth 2 is where the flood and non-flood expectations part: with only outlines and
        // direct holes, both rules put each hole in the same unit.
        ASSERT_GE(maxDepth, 2) << "the layout nests";

        // Document groups: two top groups, one group inside the first, and loose outlines.
        std::mt19937 rng(static_cast<uint32_t>(seed));
        std::uniform_int_distribution<int> pickGroup(-1, 2);
        // Drawn once per seed, so all option combinations below are judged on the same grouping.
        std::vector<int> linkOf(n);   // -1 none, 0 and 1 top groups, 2 inside group 0
        for (int &g : linkOf)
            g = pickGroup(rng);
        auto outermost = [](int link) { return link == 2 ? 0 : link; };

        QJsonArray judged;
        for (int32_t scanOpt : {ScanOpt::Individual, ScanOpt::ByGroup, ScanOpt::MergeAll}) {
            for (bool flood : {false, true}) {
                for (bool sameLayer : {false, true}) {
                    SCOPED_TRACE(testing::Message() << optionNames[scanOpt] << (flood ? ", flood" : "")
                                                    << (sameLayer ? ", same-layer nesting" : ""));
                    // The unit every outline belongs in, from Shapely's nesting: without flood
                    // fill an outermost outline takes everything inside; with it, each hole
                    // (odd depth) goes to the outline just around it.
                    auto baseOf = [&](int k) {
                        // For A around B around C around D, flood fill expects {A, B} and {C, D}:
                        // B and D have an odd number of holders and go to their parents. Without
                        // flood fill the loop below climbs from each of them to A, giving one
                        // unit.
                        if (flood)
                            return layout.polygons[k].holders.size() % 2 ? layout.polygons[k].parent : k;
                        while (layout.polygons[k].parent >= 0)
                            k = layout.polygons[k].parent;
                        return k;
                    };
                    QMap<QString, QSet<int>> expectedUnits;
                    for (int k = 0; k < n; ++k) {
                        const int base = baseOf(k);
                        // The group link of the base decides, not that of the outline itself: a
                        // hole linked to group 1 inside a base linked to 2 lands in "g0". A base
                        // without a group keeps its own "p" key even under ByGroup.
                        QString key = QStringLiteral("p%1").arg(base);
                        if (scanOpt == ScanOpt::MergeAll)
                            key = QStringLiteral("all");
                        else if (scanOpt == ScanOpt::ByGroup && linkOf[base] >= 0)
                            key = QStringLiteral("g%1").arg(outermost(linkOf[base]));
                        expectedUnits[key].insert(k);
                    }

                    // Grouping consumes the paths it merges, so each combination gets a fresh bed
                    // with newly made shapes.
                    fixtures::FillBed bed;
                    GroupShape *top[2] = {bed.group(), bed.group()};
                    GroupShape *inner = bed.group(top[0]);
                    Shape *links[3] = {top[0], top[1], inner};
                    CutSetting *layer = bed.layer(CutType::Fill, scanOpt, flood);
                    for (int k = 0; k < n; ++k)
                        bed.add(fixtures::polyline(layout.polygons[k].points, true), layer,
                                linkOf[k] >= 0 ? links[linkOf[k]] : nullptr);
                    // The expected units above do not look at sameLayer, so both settings must
                    // lead to the same units.
                    bed.run(sameLayer);

                    ASSERT_EQ(bed.plan.layerGroupList.size(), 1);
                    QList<QSet<int>> units;
                    QList<QJsonArray> unitRings;
                    int vertices = 0;
                    int groupUnits = 0;
                    for (Shape *entry : bed.plan.layerGroupList.first()->shapes) {
                        QList<PathShape *> paths;
                        // A unit arrives either as one path that holds all its rings or as a group
                        // whose children are paths; both are flattened into the same set of
                        // outlines.
                        if (entry->kind() == ShapeKind::Group) {
                            ++groupUnits;
                            for (Shape *c = static_cast<GroupShape *>(entry)->firstChild(); c; c = c->nextShape())
                                paths.append(static_cast<PathShape *>(c));
                        } else {
                            paths.append(static_cast<PathShape *>(entry));
                        }
                        QSet<int> unit;
                        QJsonArray rings;
                        for (PathShape *p : std::as_const(paths)) {
                            vertices += p->vertCount();
                            for (const QList<Point2> &ring : ringsOf(*p)) {
                                // An unknown ring gets -1, and a second unknown one in the same
                                // unit also trips the duplicate check.
                                const int k = polygonOfRing.value(ringKey(ring), -1);
                                EXPECT_GE(k, 0) << "a ring that is none of the outlines";
                                EXPECT_FALSE(unit.contains(k));
                                unit.insert(k);
                                rings.append(ringJson(ring));
                            }
                        }
                        units.append(unit);
                        unitRings.append(rings);
                    }
                    EXPECT_EQ(vertices, totalVertices) << "every vertex kept, none twice";
                    EXPECT_EQ(units.size(), expectedUnits.size());
                    EXPECT_EQ(groupUnits, bed.floodGroups.size());
                    // Without flood fill units are merged into single paths, and with Individual
                    // nothing is gathered beyond the holes, so no group shape may appear.
                    if (!flood || scanOpt == ScanOpt::Individual) {
                        EXPECT_EQ(groupUnits, 0);
                    }

                    QSet<int> seen;
                    for (qsizetype u = 0; u < units.size(); ++u) {
                        // One member is enough to find the expected unit, because each outline was
                        // put under exactly one key above.
                        const int someOutline = *units[u].cbegin();
                        QSet<int> expected;
                        for (const QSet<int> &e : std::as_const(expectedUnits))
                            if (e.contains(someOutline))
                                expected = e;
                        EXPECT_EQ(units[u], expected) << "unit " << u;
                        // The overlap check has to come before the union, otherwise each unit
                        // would overlap itself.
                        EXPECT_FALSE(seen.intersects(units[u])) << "an outline used twice";
                        seen.unite(units[u]);
                        QJsonArray expectedRings;
                        // These rings come from the layout, not from the plan. The area comparison
                        // thereby also covers vertices that ringKey, which reads only the first
                        // one, cannot tell apart.
                        for (int k : std::as_const(expected))
                            expectedRings.append(ringJson(layout.polygons[k].points));
                        judged.append(QJsonObject{{"ours", unitRings[u]}, {"expected", expectedRings}});
                    }
                    EXPECT_EQ(seen.size(), n) << "no outline lost";
                    bed.plan.clear();
                }
            }
        }

        // One Python process judges the units of all combinations for this seed; its output lines
        // are in the order in which the units were appended.
        const testsupport::ToolResult r =
            testsupport::runPython(kAreasScript, QJsonDocument(judged).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), judged.size());
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(' ');
            ASSERT_EQ(f.size(), 2);
            const double ours = f[0].toDouble();
            const double expected = f[1].toDouble();
            // The tolerance is relative: an expected area of 2000 allows a difference of 0.002.
            // Requiring a positive area keeps the comparison from passing on two empty results.
            EXPECT_GT(expected, 0.0);
            EXPECT_LE(std::fabs(ours - expected), 1e-6 * expected) << ours << " vs " << expected;
        }
    }
}
