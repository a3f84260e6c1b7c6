// Random nested layouts made and judged by Shapely: the parent of every node must be the
// smallest polygon that contains it.

#include "document/pathengine/PathTree.h"

#include "support/PathBuilders.h"
#include "support/ShapelyLayouts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(PathTreeOracle, ParentIsSmallestContainingPolygon)
{
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        const testsupport::ShapelyLayout layout = testsupport::shapelyNestedLayout({seed, 80, 12, 0.5, 30.0});
        ASSERT_TRUE(layout.ok) << layout.error.constData();

        std::vector<std::unique_ptr<PathShape>> owned;
        QList<Shape *> list;
        QList<int> expectedParent;
        for (const testsupport::ShapelyPolygon &poly : layout.polygons) {
            owned.push_back(fixtures::polyline(poly.points, true));
            list.append(owned.back().get());
            expectedParent.append(poly.parent);
        }
        ASSERT_GE(list.size(), 40);

        PathTree tree;
        tree.logTiming = false;
        tree.build(list, false, false, true);
        int nested = 0;
        for (int i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            const PathTreeNode *node = tree.nodes[i];
            const int parent = node->parent ? node->parent->index : -1;
            EXPECT_EQ(parent, expectedParent[i]);
            nested += parent >= 0;
            // All outlines are closed, so the hole bit follows the depth.
            const auto *path = static_cast<const PathShape *>(list[i]);
            EXPECT_EQ((path->plannerFlags & PathShape::secondTreeMark) != 0, (node->depth & 1) != 0);
        }
        EXPECT_GT(nested, 5) << "the layout should actually nest";
    }
}
