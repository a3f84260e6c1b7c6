/*
 * Checks the predicates that look for closed shapes in a selection and the ordering used when
 * distributing shapes. Small trees are built from raw pointers by the helpers below, and the root
 * of each tree is held in a unique_ptr by the test. The two outline predicates are run on nested,
 * mixed and empty groups, where they give different answers.
 */
#include "document/shapeops/SelectionPredicates.h"

#include "document/shapes/GroupShape.h"
#include "support/FakeLinkedShape.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFakeKind = 5;

Shape *closedSquare()
{
    // Gives up ownership: the caller must put the result in a group or a smart pointer at once.
    return fixtures::polyline(fixtures::rectPoints(0, 0, 10, 10), true).release();
}

Shape *openLine(float y)
{
    // Three points with a bend, left unclosed; y only sets separate lines apart.
    return fixtures::polyline({{0, y}, {10, y}, {10, y + 5}}, false).release();
}

GroupShape *groupOf(std::initializer_list<Shape *> children)
{
    auto *g = new GroupShape;
    for (Shape *c : children)
        g->addChild(c, false);
    return g;
}

TEST(SelectionPredicates, GroupContainsClosedShapeSearchesNestedGroups)
{
    // The square sits two levels down, so looking at direct children alone would miss it.
    const std::unique_ptr<GroupShape> nested(groupOf({groupOf({closedSquare()})}));
    EXPECT_TRUE(groupContainsClosedShape(*nested));

    const std::unique_ptr<GroupShape> open(groupOf({openLine(0), openLine(20), groupOf({openLine(40)})}));
    EXPECT_FALSE(groupContainsClosedShape(*open));

    // A closed shape after open ones and an empty group is still found.
    const std::unique_ptr<GroupShape> late(groupOf({openLine(0), groupOf({}), closedSquare()}));
    EXPECT_TRUE(groupContainsClosedShape(*late));

    const std::unique_ptr<GroupShape> empty(groupOf({}));
    EXPECT_FALSE(groupContainsClosedShape(*empty));
}

TEST(SelectionPredicates, AllOutlinesClosedNeedsAClosedOutlineEverywhere)
{
    const std::unique_ptr<GroupShape> empty(groupOf({}));
    // With no children there is nothing to fail the test, so the answer is true, whereas
    // groupContainsClosedShape gives false for the same group.
    EXPECT_TRUE(allOutlinesClosed(*empty));

    // A shape that calls itself closed but has no outline path does not pass.
    testsupport::FakeLinkedShape noOutline(kFakeKind);
    // Confirms the premise, so that the false below can only be due to the missing outline.
    ASSERT_TRUE(noOutline.isClosed());
    EXPECT_FALSE(allOutlinesClosed(noOutline));

    const std::unique_ptr<Shape> square(closedSquare());
    EXPECT_TRUE(allOutlinesClosed(*square));
    const std::unique_ptr<Shape> line(openLine(0));
    EXPECT_FALSE(allOutlinesClosed(*line));

    const std::unique_ptr<GroupShape> closed(groupOf({closedSquare(), groupOf({closedSquare(), groupOf({})})}));
    EXPECT_TRUE(allOutlinesClosed(*closed));
    // One open line at the second level is enough to fail the whole tree, even with closed shapes
    // around it.
    const std::unique_ptr<GroupShape> deepOpen(groupOf({closedSquare(), groupOf({closedSquare(), openLine(0)})}));
    EXPECT_FALSE(allOutlinesClosed(*deepOpen));
}

TEST(SelectionPredicates, DistributeSortsByAscendingKeyAndKeepsEqualKeysInOrder)
{
    testsupport::FakeLinkedShape a(kFakeKind), b(kFakeKind), c(kFakeKind), d(kFakeKind);
    std::vector<DistributeEntry> items{{&a, 30}, {&b, 10}, {&c, 20}, {&d, 10}};
    // b and d share key 10, so they must keep their input order: b, d, c, a.
    std::stable_sort(items.begin(), items.end(), distributeKeyLess);
    std::vector<Shape *> order;
    for (const DistributeEntry &i : items)
        order.push_back(i.shape);
    EXPECT_EQ(order, (std::vector<Shape *>{&b, &d, &c, &a}));
    // Equal keys must compare as not less; std::stable_sort needs a strict ordering.
    EXPECT_FALSE(distributeKeyLess({&a, 10}, {&b, 10}));
    EXPECT_TRUE(distributeKeyLess({&a, -1}, {&b, 0}));
    EXPECT_FALSE(distributeKeyLess({&a, 0}, {&b, -1}));
}

} // namespace
