/*
 * Builds small outlines of known size and compares the tabs placed on them with positions worked
 * out by hand. Many cases go through tabPoints on a shape whose layer carries the tab settings;
 * the call brings the shape's stored list up to date and returns it in local coordinates. Its
 * first argument chooses between the two tab sets, the second lets stored tabs through although
 * tabs are off in the layer. A layer is declared before the shapes that point at it, so that it
 * outlives them. Other cases call snapTabPoint or tabsAlongPath directly.
 */
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TabGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<PathShape> polygon(std::initializer_list<Point2> points)
{
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(points.size());
    for (Point2 p : points)
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i < n; ++i)
        path->prims.append({PathPrimitive::Line, i, (i + 1) % n});
    return path;
}

// Counter-clockwise from its minimum corner, which is where its outline starts.
std::unique_ptr<PathShape> squareAt(float x, float y, float size)
{
    return polygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// A line layer with automatic tabs on.
std::unique_ptr<CutSetting> tabLayer()
{
    auto layer = std::make_unique<CutSetting>();
    layer->subLayers[0].type = CutType::Line;
    layer->subLayers[0].tabsEnabled = true;
    layer->tabs.manualTabs = false;
    return layer;
}

void expectPoints(const QList<Point2> &got, const QList<Point2> &want)
{
    // A differing size leaves this helper here, before the loop could index past the shorter list;
    // the calling test itself goes on.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f);
    }
}

} // namespace

TEST(TabGenerator, CountAndSpacingModesOnASquare)
{
    struct Case
    {
        const char *name;
        bool useSpacing;
        float spacing;
        int count;
        bool limitMax;
        int countMax;
        QList<Point2> tabs;
    };
    // The outline is 40 long. A count of n puts tabs 40 / n apart, starting half a step in: 4 tabs
    // sit at 5, 15, 25 and 35, a single one at 20, the corner (10, 10). Spacing 15 on its own
    // starts at 0 and gives 0, 15 and 30. If a bound changes that number, the tabs are spread as
    // for a count: at most 2 gives 10 and 30.
    const QList<Point2> midpoints = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const Case cases[] = {
        {"count 4: side midpoints", false, 50, 4, false, -1, midpoints},
        {"count 1: half way round", false, 50, 1, false, -1, {{10, 10}}},
        {"spacing 15 from the start", true, 15, 1, false, -1, {{0, 0}, {10, 5}, {0, 10}}},
        {"spacing 15, at least 4: centred", true, 15, 4, false, -1, midpoints},
        {"spacing 15, at most 2: centred", true, 15, 1, true, 2, {{10, 0}, {0, 10}}},
        {"spacing 15, at most 5: no bound applies", true, 15, 1, true, 5, {{0, 0}, {10, 5}, {0, 10}}},
        {"spacing 0: nothing", true, 0, 4, false, -1, {}},
        {"count 0: nothing", false, 15, 0, false, -1, {}},
    };
    // The tabs are local: a moved shape gets the same list.
    const Matrix2x3 placements[] = {Matrix2x3(), Matrix2x3(0, 1, -1, 0, 100, 50)};
    for (const Case &c : cases) {
        for (const Matrix2x3 &m : placements) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(m.dx);
            auto layer = tabLayer();
            layer->tabs.tabsUseSpacing = c.useSpacing;
            layer->tabs.tabSpacing = c.spacing;
            layer->tabs.tabCount = c.count;
            layer->tabs.limitMaxTabs = c.limitMax;
            layer->tabs.tabCountMax = c.countMax;
            auto square = squareAt(0, 0, 10);
            square->cutSetting = layer.get();
            square->setTransform(m);
            square->tabs1 = {{3, 3}}; // stale: replaced by the run
            expectPoints(square->tabPoints(true, false), c.tabs);
            EXPECT_FALSE(square->hasState(ShapeState::tabsManual1));
            EXPECT_FALSE(square->hasState(ShapeState::outputDirty));
        }
    }
}

TEST(TabGenerator, SkipInnerLeavesHolesWithoutTabs)
{
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        auto layer = tabLayer();
        layer->tabs.tabsUseSpacing = false;
        layer->tabs.tabCount = 4;
        layer->tabs.skipInnerTabs = skip;
        LaserDocument doc;
        // The hole spans 3 to 7 and lies inside the part; the other square starts at x = 20,
        // outside both.
        PathShape *part = squareAt(0, 0, 10).release();
        PathShape *hole = squareAt(3, 3, 4).release();
        PathShape *other = squareAt(20, 0, 10).release();
        for (PathShape *s : {part, hole, other}) {
            s->cutSetting = layer.get();
            doc.addShape(s, false);
        }

        // One call regenerates the whole layer.
        expectPoints(part->tabPoints(true, false, &doc), {{5, 0}, {10, 5}, {5, 10}, {0, 5}});
        // Read from the stored list, because asking the shape through tabPoints could fill the
        // list at that moment and hide a missing one.
        EXPECT_EQ(other->tabs1.size(), 4);
        EXPECT_EQ(hole->tabs1.size(), skip ? 0 : 4);
        EXPECT_EQ(hole->tabPoints(true, false, &doc).size(), skip ? 0 : 4);
    }
}

TEST(TabGenerator, SecondSetIsUsedWhenSelected)
{
    auto layer = tabLayer();
    layer->tabs.tabsUseSpacing = false;
    layer->tabs.tabCount = 4;
    // Copied before the changes below, so the sets differ in their count, 2 against 4, and the
    // result shows which one was used: 2 tabs are 20 apart and start at 10.
    layer->tabs2 = layer->tabs;
    layer->tabs2.tabCount = 2;
    layer->tabs2.tabsEnabled = true;
    layer->secondTabSetSelected = true;
    auto square = squareAt(0, 0, 10);
    square->cutSetting = layer.get();
    square->selectTabSet(true, false);
    expectPoints(square->tabPoints(false, false), {{10, 0}, {0, 10}});
    EXPECT_TRUE(square->tabs1.isEmpty());
}

TEST(TabGenerator, ManualTabsFollowAMovedOutline)
{
    struct Case
    {
        float tabSize;
        bool kept;
    };
    // Both tabs lie 0.5 off the outline. A tab size of 0.2 still reaches that far and pulls them
    // onto it, (5, -0.5) to (5, 0); a size of 0.1 does not, and they are dropped.
    const Case cases[] = {{0.2f, true}, {0.1f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tabSize);
        auto layer = tabLayer();
        layer->tabs.manualTabs = true;
        layer->tabs.tabSize = c.tabSize;
        auto square = squareAt(0, 0, 10);
        square->cutSetting = layer.get();
        // The outline moved half a millimetre away from where the tabs were placed.
        square->setTabPoints({{5, -0.5f}, {9, 10.5f}}, true);
        square->markOutputDirty();
        const QList<Point2> tabs = square->tabPoints(true, false);
        if (c.kept)
            expectPoints(tabs, {{5, 0}, {9, 10}});
        else
            EXPECT_TRUE(tabs.isEmpty());
        EXPECT_TRUE(square->hasState(ShapeState::tabsManual1));
    }
}

TEST(TabGenerator, SnapTabPointReachesSlightlyPastALineEnd)
{
    auto line = polygon({{0, 0}, {10, 0}});
    // Two points give a line there and one back; without the second, the path has real ends to
    // reach past.
    line->prims.items.removeLast();
    struct Case
    {
        Point2 p;
        bool snaps;
        Point2 at;
    };
    const Case cases[] = {
        {{5, 0.3f}, true, {5, 0}},
        {{10.7f, 0.2f}, true, {10.7f, 0}}, // 7 % beyond the end
        {{10.8f, 0.2f}, false, {}},        // 8 %: too far
        {{5, 2}, false, {}},               // farther than the distance
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p.x);
        Point2 p = c.p;
        ASSERT_EQ(line->snapTabPoint(p, 1.0f), c.snaps);
        if (c.snaps) {
            EXPECT_NEAR(p.x, c.at.x, 1e-4f);
            EXPECT_NEAR(p.y, c.at.y, 1e-4f);
        }
    }
}

TEST(TabGenerator, LayerWithoutLineCutOrWithTabsOffGivesNoTabs)
{
    auto layer = tabLayer();
    auto square = squareAt(0, 0, 10);
    square->cutSetting = layer.get();
    layer->tabs.manualTabs = true;
    square->setTabPoints({{5, 0}}, true);

    layer->subLayers[0].type = CutType::Fill;
    EXPECT_TRUE(square->tabPoints(true, false).isEmpty());
    EXPECT_TRUE(square->tabPoints(true, true).isEmpty());

    layer->subLayers[0].type = CutType::Line;
    layer->subLayers[0].tabsEnabled = false;
    EXPECT_TRUE(square->tabPoints(true, false).isEmpty());
    // With the second argument set, the stored tab comes back while tabs are off; on the Fill
    // layer above even that gave nothing.
    expectPoints(square->tabPoints(true, true), {{5, 0}});
    EXPECT_EQ(square->tabs1.size(), 1); // the stored list is kept
}

TEST(TabGenerator, GroupBringsItsMembersUpToDate)
{
    auto layer = tabLayer();
    layer->tabs.tabsUseSpacing = false;
    layer->tabs.tabCount = 2;
    auto group = std::make_unique<GroupShape>();
    PathShape *square = squareAt(0, 0, 10).release();
    square->cutSetting = layer.get();
    group->addChild(square, false);
    EXPECT_TRUE(group->tabPoints(true, false).isEmpty()); // the group itself has no layer
    // The group's own result is empty, yet the call ran over its children: the square was never
    // asked itself.
    expectPoints(square->tabs1, {{10, 0}, {0, 10}});
}

TEST(TabGenerator, TabsAlongAnOpenPathStopAtItsEnd)
{
    auto line = polygon({{0, 0}, {10, 0}, {10, 5}});
    // Without the closing line the path is 15 long: steps of 4 from 0 stop at 12, which is (10,
    // 2), and from 1 at 13, which is (10, 3) before the shift by (1, 1).
    line->prims.items.removeLast();
    TabGenerator generator;
    expectPoints(generator.tabsAlongPath(line.get(), 4, 0, Matrix2x3()), {{0, 0}, {4, 0}, {8, 0}, {10, 2}});
    expectPoints(generator.tabsAlongPath(line.get(), 4, 1, Matrix2x3::fromTranslation({1, 1})),
                 {{2, 1}, {6, 1}, {10, 1}, {11, 4}});
    expectPoints(generator.tabsAlongPath(line.get(), 0, 0, Matrix2x3()), {{0, 0}});
    // Steps below what the walk can resolve (a tab count of 10^8, a spacing of 10^-10) end
    // instead of placing tabs on one spot forever.
    for (float tiny : {4e-7f, 1e-10f}) {
        SCOPED_TRACE(tiny);
        const QList<Point2> tabs = generator.tabsAlongPath(line.get(), tiny, 0, Matrix2x3());
        EXPECT_LE(tabs.size(), 15.0 / tiny + 1);
    }
}

TEST(TabGenerator, CurvedOutlinesGetTabsOnTheCurve)
{
    auto layer = tabLayer();
    layer->tabs.tabsUseSpacing = false;
    layer->tabs.tabCount = 6;
    EllipseShape ellipse;
    ellipse.cutSetting = layer.get();
    ellipse.halfWidth = 10;
    ellipse.halfHeight = 5;
    ellipse.setTransform(Matrix2x3(2, 0, 0, 2, 40, 40)); // tabs stay in local coordinates
    const QList<Point2> tabs = ellipse.tabPoints(true, false);
    ASSERT_EQ(tabs.size(), 6);
    for (Point2 p : tabs) {
        // On the ellipse r is 1. A tab given in document coordinates would stand out: (10, 0)
        // would arrive as (60, 40), where r is 10.
        const float r = std::sqrt((p.x / 10) * (p.x / 10) + (p.y / 5) * (p.y / 5));
        EXPECT_NEAR(r, 1.0f, 0.01f);
    }
    // Manual tabs snap onto the curve itself.
    Point2 p(0, 5.2f);
    ASSERT_TRUE(ellipse.snapTabPoint(p, 1.0f));
    EXPECT_NEAR(p.x, 0, 1e-2f);
    // Tighter than for x, because the curve is flat at its top: a small slip along it changes x
    // far more than y.
    EXPECT_NEAR(p.y, 5, 1e-3f);
}
