/*
 * Builds small groups of rectangles and checks what GroupShape reports about them and does to
 * them. Rectangles come from rectAt at known centres, so expected boxes, orders and counts can be
 * worked out by hand. Groups take ownership of added children, and most assertions then go through
 * the group: counting, bounds, reordering, hit testing, layer flags, cloning and transform
 * propagation. Several tests depend on cached state, so the order in which they read, change and
 * mark shapes matters.
 */
#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A w x h rectangle centred on (cx, cy).
RectShape *rectAt(float cx, float cy, float w = 2.0f, float h = 2.0f)
{
    // The caller owns the raw pointer until addChild gives it to a group, which deletes its
    // children along with itself.
    auto *r = new RectShape;
    r->halfWidth = w / 2;
    r->halfHeight = h / 2;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

QList<float> centresX(const GroupShape &g)
{
    QList<float> xs;
    // Follows the sibling links from the first child, so the list shows the child order as well as
    // the positions.
    for (Shape *s = g.firstChild(); s; s = s->nextShape())
        xs.append(s->bounds().center().x);
    return xs;
}

// Keeps the source of each clone callback in call order, which lets a test check both how many
// shapes were copied and which came last.
struct CountingObserver : CloneObserver {
    QList<Shape *> sources;
    void shapeCloned(Shape *, Shape *source) override { sources.append(source); }
};

} // namespace

TEST(GroupShape, EmptyGroup)
{
    GroupShape g;
    EXPECT_EQ(g.kind(), ShapeKind::Group);
    EXPECT_EQ(g.outlinePath(), nullptr);
    EXPECT_EQ(g.bounds(), Rect2(0, 0, 0, 0));
    EXPECT_TRUE(g.isClosed());
    // With no child that is visible or has output, an empty group gives the same answers as one
    // whose children are all hidden.
    EXPECT_TRUE(g.isHidden());
    EXPECT_FALSE(g.isOutputEnabled());
    EXPECT_TRUE(g.isFillable());
    EXPECT_EQ(g.countShapes(), 0);
    EXPECT_TRUE(g.leafShapes().isEmpty());
    EXPECT_EQ(g.propertyCount(), 3);
}

TEST(GroupShape, NestedGroupsCountAndListTheirLeaves)
{
    auto *inner = new GroupShape;
    Shape *a = rectAt(0, 0);
    Shape *b = rectAt(5, 0);
    Shape *c = rectAt(10, 0);
    inner->addChild(a, true);
    inner->addChild(b, true);
    inner->addChild(c, true);
    GroupShape outer;
    outer.addChild(inner, true);
    // The inner group counts along with its three leaves, but outer does not count itself.
    EXPECT_EQ(outer.countShapes(), 4);
    EXPECT_EQ(outer.leafShapes(), (QList<Shape *>{a, b, c}));
    EXPECT_EQ(a->parent, inner);
    EXPECT_EQ(inner->parent, &outer);
    EXPECT_TRUE(outer.isDescendant(c));
    EXPECT_TRUE(outer.isDescendant(inner));
    EXPECT_FALSE(inner->isDescendant(&outer));
    // A deeper group adds itself and its members.
    auto *deep = new GroupShape;
    deep->addChild(rectAt(20, 0), false);
    // Inserting after nullptr puts the group at the front, so its leaf at x = 20 becomes the first
    // leaf of outer. The count rises by two, from 4 to 6.
    inner->insertChildAfter(deep, nullptr, true);
    EXPECT_EQ(outer.countShapes(), 6);
    EXPECT_EQ(outer.leafShapes().size(), 4);
    EXPECT_EQ(outer.leafShapes().first()->bounds().center().x, 20.0f);
}

TEST(GroupShape, BoundsUniteTheChildrenInDocumentSpace)
{
    GroupShape g;
    g.addChild(rectAt(0, 0), true);
    g.addChild(rectAt(10, 4), true);
    // The children cover -1..1 by -1..1 and 9..11 by 3..5, so the union runs from -1 to 11 in x
    // and from -1 to 5 in y.
    EXPECT_EQ(g.bounds(), Rect2(-1, -1, 12, 6));
    // Moving the group moves its children with it.
    g.translate({100, 0});
    EXPECT_EQ(g.firstChild()->bounds(), Rect2(99, -1, 2, 2));
    EXPECT_EQ(g.bounds(), Rect2(99, -1, 12, 6));
    // A child changed on its own reaches the group only once the group is marked changed.
    g.firstChild()->translate({-50, 0});
    // The group still answers with its cached box here, because moving a child directly does not
    // tell the parent.
    EXPECT_EQ(g.bounds(), Rect2(99, -1, 12, 6));
    g.markChanged();
    // The children now span 49..51 and 109..111 in x, hence the width of 62.
    EXPECT_EQ(g.bounds(), Rect2(49, -1, 62, 6));
}

TEST(GroupShape, OrderChildrenNearestStartsAtTheDirectionsCorner)
{
    struct Case {
        float dirX, dirY;
        QList<float> order;
    };
    const Case cases[] = {
        {1, -1, {10, 5, 0}},
        {-1, 1, {0, 5, 10}},
        {0, 0, {0, 5, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dirX << "," << c.dirY);
        GroupShape g;
        // Centres at x = 10, 0, 5 on one line: the group's bounds run from 0 to 10 through
        // zero-width children.
        for (float x : {10.0f, 0.0f, 5.0f})
            g.addChild(rectAt(x, 0, 0, 0), true);
        // Direction x = 1 starts at the right end and gives 10, 5, 0; x = -1 starts at the left. A
        // zero direction gives the same order as (-1, 1). Reordering must also keep the child
        // count and the parent pointers.
        g.orderChildrenNearest(c.dirX, c.dirY);
        EXPECT_EQ(centresX(g), c.order);
        EXPECT_EQ(g.children.count, 3);
        for (Shape *s = g.firstChild(); s; s = s->nextShape())
            EXPECT_EQ(s->parent, &g);
    }
    // Equal distances: of (3, 4) and (5, 0), both 5 from (0, 0), the one listed first wins.
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        GroupShape tie;
        tie.addChild(rectAt(0, 0, 0, 0), true);
        tie.addChild(rectAt(swap ? 5.0f : 3.0f, swap ? 0.0f : 4.0f, 0, 0), true);
        tie.addChild(rectAt(swap ? 3.0f : 5.0f, swap ? 4.0f : 0.0f, 0, 0), true);
        tie.orderChildrenNearest(-1, -1);
        EXPECT_EQ(centresX(tie), swap ? (QList<float>{0, 5, 3}) : (QList<float>{0, 3, 5}));
    }
}

TEST(GroupShape, HitsAndRectanglesGoToTheChildren)
{
    GroupShape g;
    g.addChild(rectAt(0, 0), true);
    g.addChild(rectAt(10, 0), true);
    // The second child spans 9..11 in x, so this point lies on its right edge.
    EXPECT_TRUE(g.hitTest({11.0f, 0.5f}, 0.1f, nullptr, true));
    EXPECT_FALSE(g.hitTest({5.0f, 0.0f}, 0.1f, nullptr, true)); // between the children
    EXPECT_TRUE(g.intersectsRect(Rect2(10.8f, -0.2f, 0.4f, 0.4f), true)); // across an edge
    EXPECT_FALSE(g.intersectsRect(Rect2(4.0f, -0.5f, 2.0f, 1.0f), true));

    QList<ShapeHit> hits;
    // The point is a corner of the second child, and that corner is reported as a single vertex
    // hit.
    g.collectHits({11.0f, 1.0f}, 0.1f, hits, 0);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Vertex);
    hits.clear();
    g.collectHits({11.0f, 1.0f}, 0.1f, hits, HitFilter::noGroups);
    EXPECT_TRUE(hits.isEmpty());
    // Locking the group hides its hits only from callers that pass skipLocked; the last call,
    // without the filter, still finds the corner.
    g.setIntProperty(ShapeProperty::Locked, 1);
    g.collectHits({11.0f, 1.0f}, 0.1f, hits, HitFilter::skipLocked);
    EXPECT_TRUE(hits.isEmpty());
    g.collectHits({11.0f, 1.0f}, 0.1f, hits, 0);
    EXPECT_EQ(hits.size(), 1);
}

TEST(GroupShape, LayerFlagsAcrossTheChildren)
{
    CutSetting shown;
    CutSetting hidden;
    hidden.hide = true;
    hidden.doOutput = false;
    GroupShape g;
    Shape *a = rectAt(0, 0);
    Shape *b = rectAt(5, 0);
    a->cutSetting = &hidden;
    b->cutSetting = &hidden;
    g.addChild(a, true);
    auto *inner = new GroupShape;
    inner->addChild(b, true);
    g.addChild(inner, true);
    EXPECT_TRUE(g.isHidden());
    EXPECT_FALSE(g.isOutputEnabled());
    // One visible leaf is enough to make the whole group visible and output-enabled, even when it
    // sits in a nested group.
    b->cutSetting = &shown;
    EXPECT_FALSE(g.isHidden());
    EXPECT_TRUE(g.isOutputEnabled());

    // A shape without a setting contributes nullptr to the collected set, so users of the set must
    // expect that entry.
    Shape *none = rectAt(9, 9);
    g.addChild(none, true);
    QSet<CutSetting *> settings;
    g.collectCutSettings(settings);
    EXPECT_EQ(settings, (QSet<CutSetting *>{&hidden, &shown, nullptr}));

    // A group on a layer marks the members on that layer, through nested groups.
    g.cutSetting = &shown;
    // The flags are cleared first, so whatever is set afterwards comes from markOutputDirty. Only
    // b is on the group's layer; a stays clear because it is on the other one.
    a->clearOutputDirty();
    b->clearOutputDirty();
    shown.changed = false;
    g.markOutputDirty();
    EXPECT_TRUE(b->hasState(ShapeState::outputDirty));
    EXPECT_FALSE(a->hasState(ShapeState::outputDirty));
    EXPECT_TRUE(shown.changed);
    g.clearOutputDirty();
    EXPECT_FALSE(b->hasState(ShapeState::outputDirty));
    EXPECT_FALSE(shown.changed);
}

TEST(GroupShape, RemoveChildHandsItBackAndCloneCopiesDeep)
{
    // The inner scope destroys the copy before the count is compared, so a shape left alive by
    // clone, removeChild or the destructors would show as a difference.
    const int before = Shape::liveShapeCount;
    {
        auto *g = new GroupShape;
        Shape *a = rectAt(0, 0);
        Shape *b = rectAt(5, 0);
        g->addChild(a, true);
        g->addChild(b, true);
        auto *inner = new GroupShape;
        inner->addChild(rectAt(9, 0), true);
        g->addChild(inner, true);

        CountingObserver observer;
        std::unique_ptr<Shape> copy(g->clone(&observer));
        auto *cg = static_cast<GroupShape *>(copy.get());
        EXPECT_EQ(cg->countShapes(), 4);
        EXPECT_EQ(observer.sources.size(), 5); // every copied shape, the group itself last
        EXPECT_EQ(observer.sources.last(), g);
        EXPECT_EQ(cg->bounds(), g->bounds());
        EXPECT_NE(cg->firstChild(), a);
        EXPECT_EQ(cg->firstChild()->parent, cg);

        // Removal clears the parent and passes ownership back to the caller, which is why a is
        // deleted separately at the end.
        g->removeChild(a, true);
        EXPECT_EQ(a->parent, nullptr);
        EXPECT_EQ(g->countShapes(), 3);
        // Not a child (any more): nothing happens.
        g->removeChild(a, true);
        EXPECT_EQ(g->countShapes(), 3);
        delete g; // deletes b and the inner group with its member
        delete a;
    }
    EXPECT_EQ(Shape::liveShapeCount, before);
}

TEST(GroupShape, TransformChangesReachTheChildren)
{
    GroupShape g;
    auto *r = rectAt(0, 0);
    g.addChild(r, true);
    // Fills both caches, so the dirty flags seen below can come only from the group's
    // setTransform.
    r->outlinePath();
    r->bounds();
    ASSERT_FALSE(r->hasCache(ShapeCache::outlineDirty));
    g.setTransform(Matrix2x3::fromTranslation({0, 7}));
    EXPECT_TRUE(r->hasCache(ShapeCache::boundsDirty));
    EXPECT_TRUE(r->hasCache(ShapeCache::outlineDirty));
    EXPECT_EQ(r->bounds(), Rect2(-1, 6, 2, 2));
}
