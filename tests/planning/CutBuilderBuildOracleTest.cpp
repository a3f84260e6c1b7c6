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
#include "support/PathBuilders.h"
#include "support/ShapelyLayouts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Plans three seeded layouts twice each and compares positions in the output with the containment
// list that came with the layout. The output holds the plan's own shapes, so positions are taken
// after mapping them back to document shapes through sourceOf.
TEST(CutBuilderBuildOracle, ContainedOutlinesAreCutBeforeTheirContainers)
{
    fixtures::OrderingBed bed;
    int nestedPairs = 0;
    for (int seed : {21, 22, 23}) {
        SCOPED_TRACE(seed);
        const testsupport::ShapelyLayout layout = testsupport::shapelyNestedLayout({seed, 60, 16, 1.0, 35.0});
        ASSERT_TRUE(layout.ok) << layout.error.constData();

        LayerPaletteEntry slot;
        slot.owned = false;
        CutSetting layer;
        layer.setPaletteEntry(&slot);
        std::vector<std::unique_ptr<PathShape>> outlines;
        std::vector<QList<int>> holders;
        QList<Shape *> list;
        for (const testsupport::ShapelyPolygon &poly : layout.polygons) {
            outlines.push_back(fixtures::polyline(poly.points, true));
            outlines.back()->cutSetting = &layer;
            // The planner gets raw pointers, while outlines keeps ownership and has to outlive the
            // build. One entry per polygon goes into outlines and holders, so holders[i] lists
            // indices into outlines.
            list.append(outlines.back().get());
            holders.push_back(poly.holders);
            nestedPairs += static_cast<int>(poly.holders.size());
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
        // Reset before the first assertion that can leave the test, so a failure does not carry
        // these preferences into later tests.
        DocumentPrefs::resetProjectPrefs();
        ASSERT_FALSE(plan.cancelled);
        QList<Shape *> order;
        for (Shape *s : plan.output)
            order.append(plan.sourceOf.value(s));
        // Needed before the comparisons below: a missing inner outline would give indexOf -1,
        // which is less than any container's position and would pass unnoticed.
        ASSERT_EQ(order.size(), list.size());
        for (size_t i = 0; i < outlines.size(); ++i)
            for (int h : holders[i])
                EXPECT_LT(order.indexOf(outlines[i].get()), order.indexOf(outlines[static_cast<size_t>(h)].get()))
                    << "outline " << i << " is inside " << h;
        plan.clear();
        }
        // The layer lets go of the slot while both are still in scope.
        layer.setPaletteEntry(nullptr);
    }
    // Guards against an empty proof: with no containment pairs the inner loop would compare
    // nothing and the test would pass.
    EXPECT_GT(nestedPairs, 20) << "the layouts must nest";
}
