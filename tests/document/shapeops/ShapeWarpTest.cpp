// The four-corner warp: the identity corners give every shape back bit for bit, a line stays
// a line, which kinds give what, the guards against a source rectangle without extent and
// against corners that fold the image flat, the quarter turn that the y form of the solve
// exists for, and that the sources stay as they were.

#include "document/shapeops/ShapeWarp.h"

#include "document/shapeops/MeshWarpFixtures.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace meshwarp;

namespace {

const Rect2 kRect(12.5f, -7.25f, 80.0f, 60.0f);

void setTrapezoid(ShapeWarp &warp, const Rect2 &rect)
{
    warp.sourceRect = rect;
    warp.corners[0] = {rect.x, rect.y};
    warp.corners[1] = {rect.x + 0.3f * rect.width, rect.y + rect.height};
    warp.corners[2] = {rect.x + rect.width, rect.y};
    warp.corners[3] = {rect.x + 0.7f * rect.width, rect.y + rect.height};
}

// The path's vertices in document coordinates, as the warp reads them.
QList<PathVertex> worldVertices(PathShape &outline, const Matrix2x3 &world)
{
    QList<PathVertex> out;
    for (int i = 0; i < outline.vertCount(); ++i) {
        PathVertex v = outline.verts.at(i);
        v.setPos(world.map(v.pos()));
        v.setC0(world.map(v.c0()));
        v.setC1(world.map(v.c1()));
        out.append(v);
    }
    return out;
}

} // namespace

// Corners equal to the source rectangle's own: every shape comes back exactly, vertices,
// handles (set or not) and flag bytes, with the primitive list unchanged.
TEST(ShapeWarp, IdentityCornersGiveEveryShapeBackExactly)
{
    ShapeWarp warp;
    setIdentityCorners(warp, kRect);

    auto disc = circle(40, 20, 17.3f);
    disc->verts[2].sm = 3;
    auto star = fixtures::polyline(fixtures::regularPoints({50, 10}, 31.7f, 9), true);
    RectShape rect;
    rect.halfWidth = 11.1f;
    rect.halfHeight = 6.3f;
    Matrix2x3 turned;
    turned.rotate(0.7f);
    turned.setTranslation({33.3f, 21.9f});
    rect.setTransform(turned);
    GroupShape group;
    group.setTransform(Matrix2x3::fromTranslation({1.7f, -2.9f}));
    group.addChild(circle(30, 30, 9.1f).release(), false);

    auto check = [](Shape *r, PathShape &outline, const Matrix2x3 &world) {
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind(), ShapeKind::Path);
        auto *p = static_cast<PathShape *>(r);
        EXPECT_TRUE(p->transform.isIdentity());
        EXPECT_TRUE(p->prims.items == outline.prims.items);
        EXPECT_TRUE(p->verts.items == worldVertices(outline, world));
    };
    for (PathShape *p : {disc.get(), star.get()}) {
        std::unique_ptr<Shape> r(warp.warpShape(p));
        check(r.get(), *p, p->worldTransform());
    }
    std::unique_ptr<Shape> r(warp.warpShape(&rect));
    check(r.get(), *rect.outlinePath(), rect.worldTransform());
    std::unique_ptr<Shape> g(warp.warpShape(&group));
    ASSERT_EQ(g->kind(), ShapeKind::Group);
    check(static_cast<GroupShape *>(g.get())->firstChild(), *static_cast<PathShape *>(group.firstChild()),
          group.firstChild()->worldTransform());
}

// A straight line not parallel to an edge stays one line primitive: only its ends move,
// where the interpolated map itself would bend it (its middle maps off the chord).
TEST(ShapeWarp, StraightLineStaysStraight)
{
    ShapeWarp warp;
    setTrapezoid(warp, kRect);
    const Point2 a(20, 0);
    const Point2 b(85, 45);
    auto line = fixtures::polyline({a, b}, false);
    std::unique_ptr<Shape> r(warp.warpShape(line.get()));
    auto *p = static_cast<PathShape *>(r.get());
    ASSERT_EQ(p->primCount(), 1);
    EXPECT_TRUE(p->prims.at(0).isLine());
    auto norm = [](Point2 q) { return Point2((q.x - kRect.x) / kRect.width, (q.y - kRect.y) / kRect.height); };
    const Point2 wa = warp.warpPoint(norm(a));
    const Point2 wb = warp.warpPoint(norm(b));
    EXPECT_LT((p->vertexPos(0) - wa).length(), 1e-4f);
    EXPECT_LT((p->vertexPos(1) - wb).length(), 1e-4f);
    const Point2 wm = warp.warpPoint(norm((a + b) * 0.5f));
    EXPECT_GT(distanceToLine(wm, wa, wb), 0.5f);
}

// Kinds: an array gives nothing, a group a group of what its members give, a path of two runs
// a group of two paths, an image with image warping off its outline on the image's layer, and
// with it on, an image whose outline lacks four vertices nothing.
TEST(ShapeWarp, EachKindGivesWhatItShould)
{
    ShapeWarp warp;
    setTrapezoid(warp, kRect);
    ArrayShape array;
    EXPECT_EQ(warp.warpShape(&array), nullptr);

    GroupShape group;
    group.addChild(fixtures::polyline({{20, 0}, {40, 10}}, false).release(), false);
    group.addChild(new ArrayShape, false);
    std::unique_ptr<Shape> g(warp.warpShape(&group));
    ASSERT_EQ(g->kind(), ShapeKind::Group);
    EXPECT_EQ(static_cast<GroupShape *>(g.get())->countShapes(), 1);

    auto ring = fixtures::rect(20, 0, 40, 40);
    ring->appendPath(*fixtures::rect(30, 10, 10, 10, false));
    ring->reserved = 9;
    std::unique_ptr<Shape> runs(warp.warpShape(ring.get()));
    ASSERT_EQ(runs->kind(), ShapeKind::Group);
    auto *rg = static_cast<GroupShape *>(runs.get());
    ASSERT_EQ(rg->countShapes(), 2);
    for (Shape *m = rg->firstChild(); m; m = m->nextShape())
        EXPECT_EQ(m->reserved, 9u);

    CutSetting layer;
    auto image = imageShape(greyImage(20, 10, 1000, [](int x, int) { return x * 10; }),
                            Matrix2x3::fromTranslation({50, 20}));
    image->cutSetting = &layer;
    std::unique_ptr<Shape> outline(warp.warpShape(image.get()));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->kind(), ShapeKind::Path);
    EXPECT_EQ(outline->cutSetting, &layer);
    EXPECT_EQ(static_cast<PathShape *>(outline.get())->vertCount(), 4);

    PathShape *corners = image->outlinePath();
    corners->verts.items.removeLast();
    corners->prims.items.resize(3);
    corners->prims[2].p1 = 0;
    warp.warpBitmaps = true;
    testsupport::LogCapture log;
    EXPECT_EQ(warp.warpShape(image.get()), nullptr);
    EXPECT_TRUE(log.contains("four corners"));
}

// A source rectangle without extent on one axis maps that axis to 0 instead of dividing by
// it: a lone horizontal line runs along the corners 0 and 2.
TEST(ShapeWarp, SourceWithoutExtentMapsThatAxisToZero)
{
    ShapeWarp warp;
    setTrapezoid(warp, kRect);
    warp.sourceRect = Rect2(12.5f, 3.0f, 80.0f, 0.0f);
    auto line = fixtures::polyline({{12.5f, 3.0f}, {92.5f, 3.0f}}, false);
    warp.sources = {line.get()};
    warp.warpShapes(false);
    ASSERT_EQ(warp.results.size(), 1);
    std::unique_ptr<Shape> r(warp.results.takeFirst());
    auto *p = static_cast<PathShape *>(r.get());
    for (int i = 0; i < p->vertCount(); ++i) {
        const PathVertex &v = p->verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
            EXPECT_TRUE(std::isfinite(f));
    }
    EXPECT_EQ(p->vertexPos(0), warp.corners[0]);
    EXPECT_EQ(p->vertexPos(1), warp.corners[2]);
}

// Corners that leave the image no area give no image and a log line, without anything
// undefined on the way; a one-pixel image gives a finite result or none, an image without
// pixels none.
TEST(ShapeWarp, CornersWithoutAreaGiveNoImage)
{
    struct Case
    {
        const char *label;
        Point2 corners[4];
        QImage image;
        bool mayGive;
    };
    const QImage pixels = greyImage(40, 30, 1000, [](int x, int y) { return x * y; });
    const Case cases[] = {
        {"all corners at one point", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, pixels, false},
        {"corners on one line", {{0, 0}, {10, 10}, {20, 20}, {30, 30}}, pixels, false},
        {"two pairs of coincident corners", {{0, 0}, {0, 0}, {40, 0}, {40, 0}}, pixels, false},
        {"one pixel", {{0, 0}, {0, 20}, {30, 0}, {35, 25}}, greyImage(1, 1, 1000, [](int, int) { return 1; }), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ShapeWarp warp;
        warp.sourceRect = kRect;
        std::copy(std::begin(c.corners), std::end(c.corners), std::begin(warp.corners));
        auto image = imageShape(c.image, Matrix2x3::fromTranslation({50, 20}));
        testsupport::LogCapture log;
        std::unique_ptr<Shape> r(warp.warpBitmap(image.get()));
        if (!c.mayGive) {
            EXPECT_EQ(r, nullptr);
            EXPECT_TRUE(log.contains("no image made")) << log.messages().join('\n').toStdString();
        }
        if (r) {
            auto *b = static_cast<BitmapShape *>(r.get());
            EXPECT_TRUE(std::isfinite(b->width) && std::isfinite(b->height));
        }
    }

    // No pixels at all: the image shape never took one.
    ShapeWarp warp;
    setTrapezoid(warp, kRect);
    BitmapShape empty;
    empty.halfWidth = 5;
    empty.halfHeight = 5;
    testsupport::LogCapture log;
    EXPECT_EQ(warp.warpBitmap(&empty), nullptr);
    EXPECT_TRUE(log.contains("no pixels"));
}

// An image turned a quarter turn, warped through the identity corners, comes back as the
// same pixels turned: the edges of the quadrilateral run parallel to the axes the other way
// round, which the x form of the solve alone cannot take back.
TEST(ShapeWarp, QuarterTurnedImageKeepsItsPixels)
{
    const int w = 60;
    const int h = 40;
    const QImage pixels = greyImage(w, h, 2000, [](int x, int y) { return (x * 13 + y * 29) % 256; });
    Matrix2x3 turn;
    turn.fromRotation(-geom::kHalfPi); // counter-clockwise on the y-up page
    turn.setTranslation({50, 50});
    auto image = imageShape(pixels, turn);
    ShapeWarp warp;
    setIdentityCorners(warp, Rect2(40, 35, 20, 30)); // the turned image's bounds
    std::unique_ptr<Shape> r(warp.warpBitmap(image.get()));
    ASSERT_NE(r, nullptr);
    const QImage out = static_cast<BitmapShape *>(r.get())->image->convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(h, w));
    int mismatches = 0;
    // Output pixel (ox, oy) shows source pixel (oy, h - 1 - ox); the border is left out.
    for (int oy = 1; oy < w - 1; ++oy)
        for (int ox = 1; ox < h - 1; ++ox)
            mismatches += std::abs(qGray(out.pixel(ox, oy)) - int(pixels.constScanLine(h - 1 - ox)[oy])) > 1 ? 1 : 0;
    EXPECT_EQ(mismatches, 0);
}

// Warping the document's shapes, images included or not, leaves the document as it was.
TEST(ShapeWarp, LeavesTheSourcesUntouched)
{
    undoscene::Scene scene;
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(scene.doc);
    ShapeWarp warp;
    setTrapezoid(warp, Rect2(-10, -10, 120, 120));
    warp.sources = undoscene::topLevel(scene.doc);
    const bool was = fileLoggingOn.exchange(true);
    for (bool images : {false, true}) {
        SCOPED_TRACE(images);
        testsupport::LogCapture log;
        warp.warpShapes(images);
        EXPECT_EQ(warp.results.size(), warp.sources.size() - 1); // all but the array
        EXPECT_EQ(log.contains("uSec:"), images);
        qDeleteAll(warp.results);
        warp.results.clear();
        EXPECT_EQ(testsupport::DocumentSnapshot::of(scene.doc), before);
    }
    fileLoggingOn = was;
}
