// Random nested layouts made and judged by Shapely: under InnerToOuter the travel optimiser
// takes every contained outline before the outlines containing it, whatever else it weighs.

#include "planning/OrderContext.h"

#include "planning/OrderingPass.h"

#include "support/PathBuilders.h"
#include "support/ShapelyLayouts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fixtures::OrderingPass;

// The expected order comes from Shapely's containment lists, so the optimiser is never judged by
// its own geometry. Any ASSERT that fails ends the whole test, with the remaining seeds and flag
// sets left unrun.
TEST(OptimizeByScoreOracle, ContainedOutlinesGoBeforeTheirContainers)
{
    using O = OrderContext;
    // InnerToOuter is in each set; the later sets add competing criteria that could tempt the
    // optimiser to take a container early.
    const uint32_t flagSets[] = {
        O::InnerToOuter,
        O::InnerToOuter | O::ReduceTravel | O::OptimalEntryPoint | O::AllowReverse,
        O::InnerToOuter | O::ByDirection | O::ReduceTravel | O::HideBacklash | O::ReduceDirChanges
            | O::OptimalEntryPoint | O::ChooseCorners | O::AllowReverse,
    };
    fixtures::OrderingBed bed;
    // Summed over the three seeds, one for each holder listed: an outline with two holders adds 2.
    // The check after the loops stops the test passing on layouts where nothing nests.
    int nestedPairs = 0;
    for (int seed : {11, 12, 13}) {
        const testsupport::ShapelyLayout layout = testsupport::shapelyNestedLayout({seed, 60, 16, 1.0, 35.0});
        ASSERT_TRUE(layout.ok) << layout.error.constData();
        std::vector<QList<Point2>> outlines;
        std::vector<QList<int>> holders;
        for (const testsupport::ShapelyPolygon &poly : layout.polygons) {
            outlines.push_back(poly.points);
            holders.push_back(poly.holders);
            nestedPairs += static_cast<int>(poly.holders.size());
        }
        ASSERT_GE(outlines.size(), 30u);

        for (uint32_t flags : flagSets) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " flags 0x" << std::hex << flags);
            // A new pass for each flag set, so shapes already ordered under one set never feed the
            // next.
            OrderingPass pass;
            std::vector<PathShape *> paths;
            for (const QList<Point2> &pts : outlines)
                paths.push_back(pass.add(fixtures::polyline(pts, true)));
            pass.prepare();
            OrderContext ctx = pass.scoreContext(flags, {120, -20});
            ctx.run();
            ASSERT_EQ(ctx.shapes.size(), static_cast<qsizetype>(paths.size()));
            // Holder numbers index the polygon list, and paths was filled in that same order, so h
            // can index paths directly.
            for (size_t i = 0; i < paths.size(); ++i)
                for (int h : holders[i])
                    EXPECT_LT(ctx.shapes.indexOf(paths[i]), ctx.shapes.indexOf(paths[h]))
                        << "outline " << i << " is inside " << h;
        }
    }
    EXPECT_GT(nestedPairs, 20) << "the layouts must nest";
}
