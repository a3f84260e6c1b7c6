// Band slicing: exact parts of squares and circles cut to bands along X and Y, what lies
// inside or outside, and the kinds that are skipped.

#include "planning/BandSlicing.h"

#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct OwnedShapes
{
    QList<Shape *> list;
    ~OwnedShapes() { qDeleteAll(list); }
};

PathShape *asPath(Shape *s)
{
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->kind(), ShapeKind::Path);
    return static_cast<PathShape *>(s);
}

// Counter-clockwise circle of four quarter cubics starting at (r, 0).
std::unique_ptr<PathShape> circle(float r)
{
    const float h = r * 0.5523f;
    auto path = std::make_unique<PathShape>();
    path->addCurve({r, 0}, {r, h}, {h, r}, {0, r});
    path->addCurve({0, r}, {-h, r}, {-r, h}, {-r, 0});
    path->addCurve({-r, 0}, {-r, -h}, {-h, -r}, {0, -r});
    path->addCurve({0, -r}, {h, -r}, {r, -h}, {r, 0});
    return path;
}

} // namespace

TEST(SliceShapesToBand, ClipsCrossingPathsIntoExactParts)
{
    // The square (0, 0)-(10, 10), counter-clockwise from the origin.
    struct Case {
        const char *name;
        float from, to;
        bool alongX;
        std::vector<Point2> verts;
        std::vector<std::pair<int, int>> prims;
    };
    const Case cases[] = {
        {"right half along X", 5, 20, true,
         {{5, 0}, {10, 0}, {10, 10}, {5, 10}}, {{0, 1}, {1, 2}, {2, 3}}},
        {"middle strip along X", 2, 8, true,
         {{2, 0}, {8, 0}, {8, 10}, {2, 10}}, {{0, 1}, {2, 3}}},
        {"lower half along Y", -5, 5, false,
         {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, {{0, 1}, {1, 2}, {3, 4}}},
        {"right edge on from", 10, 20, true,
         {{10, 0}, {10, 10}}, {{0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PathShape> square = fixtures::rect(0, 0, 10, 10);
        square->shapeIndex = 4;
        square->cutOrder = 3;
        const QList<PathVertex> before = square->verts.items;
        OwnedShapes out;
        sliceShapesToBand({square.get()}, c.from, c.to, c.alongX, out.list);
        ASSERT_EQ(out.list.size(), 1);
        PathShape *clipped = asPath(out.list[0]);
        ASSERT_EQ(clipped->vertCount(), static_cast<int>(c.verts.size()));
        for (int i = 0; i < clipped->vertCount(); ++i) {
            SCOPED_TRACE(i);
            const PathVertex &v = clipped->verts.at(i);
            EXPECT_FLOAT_EQ(v.vx, c.verts[i].x);
            EXPECT_FLOAT_EQ(v.vy, c.verts[i].y);
            EXPECT_EQ(v.c0x, 1.0f);
            EXPECT_EQ(v.c0y, 0.0f);
            EXPECT_EQ(v.c1x, 1.0f);
            EXPECT_EQ(v.c1y, 0.0f);
            EXPECT_EQ(v.sm, 0);
        }
        ASSERT_EQ(clipped->primCount(), static_cast<int>(c.prims.size()));
        for (int i = 0; i < clipped->primCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(clipped->prims.at(i), (PathPrimitive{PathPrimitive::Line, c.prims[i].first, c.prims[i].second}));
        }
        // The clipped path keeps the source's base state, has bounds of its own, and the source is as it was.
        EXPECT_EQ(clipped->shapeIndex, 4);
        EXPECT_EQ(clipped->cutOrder, 3);
        const Rect2 &box = clipped->bounds();
        EXPECT_FLOAT_EQ(c.alongX ? box.x : box.y, std::max(c.from, 0.0f));
        EXPECT_EQ(square->verts.items, before);
        EXPECT_EQ(square->primCount(), 4);
    }
}

TEST(SliceShapesToBand, ClonesPathsInsideAndSkipsTheRest)
{
    GroupShape group;
    const std::unique_ptr<PathShape> inside = circle(3.0f);
    inside->sourceGroup = &group;
    const std::unique_ptr<PathShape> touchingTo = fixtures::rect(20, 0, 5, 5);
    const std::unique_ptr<PathShape> beyond = fixtures::rect(-30, 0, 5, 5);
    auto grouped = fixtures::rect(0, 0, 1, 1);
    group.addChild(grouped.release(), false);
    BitmapShape bitmap;

    // Band -5 <= x < 20: the circle lies inside, one square starts at x = to, one ends before from.
    OwnedShapes out;
    sliceShapesToBand({touchingTo.get(), inside.get(), nullptr, &group, &bitmap, beyond.get()}, -5, 20, true,
                      out.list);
    ASSERT_EQ(out.list.size(), 1);
    PathShape *copy = asPath(out.list[0]);
    EXPECT_NE(copy, inside.get());
    EXPECT_EQ(copy->prims.items, inside->prims.items);
    EXPECT_EQ(copy->verts.items, inside->verts.items);
    EXPECT_TRUE(copy->prims.at(0).isCubic());
    EXPECT_EQ(copy->sourceGroup, &group);
}

TEST(SliceShapesToBand, CutsCurvesAsChords)
{
    // Circle of radius 10 at the origin, band 0 <= x < 20: the two right quarters remain as
    // chords, the left quarters shrink to points on x = 0 and are dropped.
    const std::unique_ptr<PathShape> c = circle(10.0f);
    OwnedShapes out;
    sliceShapesToBand({c.get()}, 0, 20, true, out.list);
    ASSERT_EQ(out.list.size(), 1);
    PathShape *clipped = asPath(out.list[0]);
    const Point2 expected[] = {{10, 0}, {0, 10}, {0, -10}, {10, 0}};
    ASSERT_EQ(clipped->vertCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clipped->vertexPos(i), expected[i]);
    }
    ASSERT_EQ(clipped->primCount(), 2);
    EXPECT_EQ(clipped->prims.at(0), (PathPrimitive{PathPrimitive::Line, 0, 1}));
    EXPECT_EQ(clipped->prims.at(1), (PathPrimitive{PathPrimitive::Line, 2, 3}));
}

TEST(SliceShapesToBand, DropsAPathThatKeepsNoPrimitive)
{
    // The band holds only the diamond's left corner: no segment of any length remains.
    const std::unique_ptr<PathShape> diamond = fixtures::polyline({{0, 5}, {5, 0}, {10, 5}, {5, 10}}, true);
    OwnedShapes out;
    sliceShapesToBand({diamond.get()}, -1.0f, 0.00005f, true, out.list);
    EXPECT_TRUE(out.list.isEmpty());
}
