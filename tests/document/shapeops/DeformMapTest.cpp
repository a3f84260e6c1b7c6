// The mesh deform: how paths are cut before they bend, that the identity net gives every shape
// back and an affine net maps handles as it maps points, which kinds give what, the guards
// against a source rectangle or a net without extent, the log lines, and that the sources
// stay as they were.

#include "document/shapeops/DeformMap.h"

#include "document/shapeops/MeshWarpFixtures.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include "core/LogHandler.h"
#include "core/geometry/CubicBezier.h"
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

const Rect2 kSquare(0.0f, 0.0f, 100.0f, 100.0f); // maxLength 20 mm

QString primitiveTypes(const PathShape &p)
{
    QString s;
    for (int i = 0; i < p.primCount(); ++i)
        s += p.prims.at(i).isCubic() ? QLatin1Char('C') : QLatin1Char('L');
    return s;
}

bool allFinite(const PathShape &p)
{
    for (int i = 0; i < p.vertCount(); ++i) {
        const PathVertex &v = p.verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
            if (!std::isfinite(f))
                return false;
    }
    return true;
}

std::unique_ptr<PathShape> lineOf(Point2 a, Point2 b)
{
    return fixtures::polyline({a, b}, false);
}

// The cubic a primitive of p draws, or a straight one for a line.
CubicBezier curveOf(const PathShape &p, int prim)
{
    CubicBezier c;
    if (p.bezierAt(prim, c))
        return c;
    const Point2 a = p.vertexPos(p.prims.at(prim).p0);
    const Point2 b = p.vertexPos(p.prims.at(prim).p1);
    return {a, a, b, b};
}

} // namespace

// Every rule of the subdivision, one row each: the primitives it makes, the vertices it keeps,
// and where the pieces end.
TEST(DeformMapSubdivision, CutsEachPrimitiveByItsLength)
{
    struct Case
    {
        const char *label;
        std::function<std::unique_ptr<PathShape>()> make;
        QString types;
        int vertices;
        bool continuous = true;
    };
    const Case cases[] = {
        {"100 mm line: five straight cubics", [] { return lineOf({0, 0}, {100, 0}); }, "CCCCC", 6},
        {"3 mm line stays a line", [] { return lineOf({0, 0}, {3, 0}); }, "L", 2},
        {"5 mm line, a quarter of maxLength: one straight cubic", [] { return lineOf({0, 0}, {0, 5}); }, "C", 2},
        {"10 mm line: one straight cubic", [] { return lineOf({0, 0}, {6, 8}); }, "C", 2},
        {"20 mm line, not above maxLength: one cubic", [] { return lineOf({0, 0}, {20, 0}); }, "C", 2},
        {"20.5 mm line: two cubics", [] { return lineOf({0, 0}, {20.5f, 0}); }, "CC", 3},
        {"closed 100 mm square: the last piece ends on vertex 0", [] { return fixtures::rect(0, 0, 100, 100); },
         "CCCCCCCCCCCCCCCCCCCC", 20},
        {"end 5e-5 mm from the start closes onto it",
         [] { return fixtures::polyline({{0, 0}, {2, 0}, {2, 2}, {0.00005f, 0}}, false); }, "LLL", 3},
        {"end 1e-3 mm from the start stays open",
         [] { return fixtures::polyline({{0, 0}, {2, 0}, {2, 2}, {0.001f, 0}}, false); }, "LLL", 4},
        {"gap of 0.02 mm: the next line starts at the last vertex",
         [] {
             auto p = lineOf({0, 0}, {2, 0});
             p->appendPath(*lineOf({2.02f, 0}, {2.02f, 2}));
             return p;
         },
         "LL", 3},
        {"gap of 0.05 mm: the next line starts a vertex of its own",
         [] {
             auto p = lineOf({0, 0}, {2, 0});
             p->appendPath(*lineOf({2.05f, 0}, {2.05f, 2}));
             return p;
         },
         "LL", 4, false},
        {"quarter circle of radius 50 (78.5 mm): four cubics",
         [] {
             auto p = circle(0, 0, 50);
             p->prims.items.resize(1);
             return p;
         },
         "CCCC", 5},
        {"circle of radius 2 (12.6 mm): copied", [] { return circle(0, 0, 2); }, "CCCC", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DeformMap map;
        map.sourceRect = kSquare;
        const auto source = c.make();
        std::unique_ptr<PathShape> out(map.subdividePath(source.get(), 20.0f));
        EXPECT_EQ(primitiveTypes(*out), c.types);
        EXPECT_EQ(out->vertCount(), c.vertices);
        EXPECT_TRUE(out->transform.isIdentity());
        EXPECT_TRUE(out->hasValidIndices());
        // Every primitive continues from the one before it unless the source had a gap.
        int joined = 0;
        for (int i = 1; i < out->primCount(); ++i)
            joined += out->prims.at(i).p0 == out->prims.at(i - 1).p1 ? 1 : 0;
        EXPECT_EQ(joined == out->primCount() - 1, c.continuous);
    }
}

// Lines cut into straight cubics of equal length with their handles at 0.33 and 0.66; a long
// cubic cut at equal parameter steps, its pieces tracing the original curve.
TEST(DeformMapSubdivision, PiecesFollowTheSourceGeometry)
{
    DeformMap map;
    map.sourceRect = kSquare;
    const auto line = lineOf({0, 10}, {100, 10});
    std::unique_ptr<PathShape> cut(map.subdividePath(line.get(), 20.0f));
    ASSERT_EQ(cut->primCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const CubicBezier c = curveOf(*cut, i);
        EXPECT_NEAR(c.start.x, 20.0f * float(i), 1e-4f);
        EXPECT_NEAR(c.end.x, 20.0f * float(i + 1), 1e-4f);
        EXPECT_NEAR(c.control1.x, c.start.x + 0.33f * 20.0f, 1e-4f);
        EXPECT_NEAR(c.control2.x, c.start.x + 0.66f * 20.0f, 1e-4f);
        EXPECT_FLOAT_EQ(c.control1.y, 10.0f);
    }

    auto quarter = circle(0, 0, 50);
    quarter->prims.items.resize(1);
    CubicBezier whole;
    ASSERT_TRUE(quarter->bezierAt(0, whole));
    std::unique_ptr<PathShape> pieces(map.subdividePath(quarter.get(), 20.0f));
    ASSERT_EQ(pieces->primCount(), 4);
    for (int k = 0; k < 4; ++k) {
        const CubicBezier c = curveOf(*pieces, k);
        for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
            const Point2 expected = whole.pointAt((float(k) + t) / 4.0f);
            EXPECT_LT((c.pointAt(t) - expected).length(), 1e-3f) << "piece " << k << " t " << t;
        }
    }
}

// The path's world transform is applied, the result has none of its own.
TEST(DeformMapSubdivision, WorksInDocumentCoordinates)
{
    DeformMap map;
    map.sourceRect = kSquare;
    GroupShape group;
    group.setTransform(Matrix2x3::fromTranslation({10, 20}));
    PathShape *path = lineOf({0, 0}, {3, 0}).release();
    path->setTransform(Matrix2x3::fromScale(2.0f));
    group.addChild(path, false);
    std::unique_ptr<PathShape> out(map.subdividePath(path, 20.0f));
    ASSERT_EQ(out->vertCount(), 2);
    EXPECT_EQ(out->vertexPos(0), Point2(10, 20));
    EXPECT_EQ(out->vertexPos(1), Point2(16, 20));
    EXPECT_EQ(primitiveTypes(*out), "C"); // 6 mm after the scale: no longer below 5 mm
}

// The identity net gives every shape back, within 1e-5 of its subdivided outline: paths of
// lines and of cubics, a generated outline under a rotation, members of a moved group, and a
// path of two runs, which comes back as a group of two.
TEST(DeformMap, IdentityNetGivesEveryShapeBack)
{
    DeformMap map;
    setIdentityNet(map, Rect2(-20.0f, 5.0f, 120.0f, 90.0f));
    const float maxLength = std::max(0.5f, (120.0f + 90.0f) / 10.0f);

    auto star = fixtures::polyline(fixtures::regularPoints({40, 50}, 35, 7), true);
    auto disc = circle(30, 40, 25);
    RectShape rect;
    rect.halfWidth = 15;
    rect.halfHeight = 8;
    Matrix2x3 turned;
    turned.rotate(0.4f);
    turned.setTranslation({50, 60});
    rect.setTransform(turned);
    GroupShape group;
    group.setTransform(Matrix2x3::fromTranslation({5, -3}));
    group.addChild(circle(20, 30, 10).release(), false);
    auto ring = fixtures::rect(0, 10, 60, 60);
    ring->appendPath(*fixtures::rect(10, 20, 30, 30, false));

    const auto compare = [&](Shape *deformed, PathShape &outline, const Matrix2x3 &world) {
        ASSERT_NE(deformed, nullptr);
        ASSERT_EQ(deformed->kind(), ShapeKind::Path);
        auto *d = static_cast<PathShape *>(deformed);
        PathShape placed;
        placed.prims = outline.prims;
        placed.verts = outline.verts;
        placed.setTransform(world);
        std::unique_ptr<PathShape> expected(map.subdividePath(&placed, maxLength));
        ASSERT_EQ(d->primCount(), expected->primCount());
        ASSERT_EQ(d->vertCount(), expected->vertCount());
        EXPECT_TRUE(d->prims.items == expected->prims.items);
        for (int i = 0; i < d->vertCount(); ++i)
            EXPECT_LT(maxDifference(d->verts.at(i), expected->verts.at(i)), 1e-5f) << "vertex " << i;
    };

    for (PathShape *p : {star.get(), disc.get()}) {
        std::unique_ptr<Shape> r(map.deformShape(p));
        compare(r.get(), *p, p->worldTransform());
    }
    {
        std::unique_ptr<Shape> r(map.deformShape(&rect));
        compare(r.get(), *rect.outlinePath(), rect.worldTransform());
    }
    {
        std::unique_ptr<Shape> r(map.deformShape(&group));
        ASSERT_EQ(r->kind(), ShapeKind::Group);
        auto *g = static_cast<GroupShape *>(r.get());
        ASSERT_EQ(g->countShapes(), 1);
        compare(g->firstChild(), *static_cast<PathShape *>(group.firstChild()),
                group.firstChild()->worldTransform());
    }
    {
        std::unique_ptr<Shape> r(map.deformShape(ring.get()));
        ASSERT_EQ(r->kind(), ShapeKind::Group);
        auto *g = static_cast<GroupShape *>(r.get());
        ASSERT_EQ(g->countShapes(), 2);
        QList<Shape *> runs;
        ring->splitSubpaths(runs);
        Shape *member = g->firstChild();
        for (Shape *run : runs) {
            compare(member, *static_cast<PathShape *>(run), ring->worldTransform());
            member = member->nextShape();
        }
        qDeleteAll(runs);
    }
}

// Under a net laid out by an affine map A, every vertex and every handle lands on A of the
// subdivided source: the handle keeps its direction through the map and its length is the
// mapped one, even for a map that shears and scales the axes differently.
TEST(DeformMap, AffineNetMapsHandlesAsItMapsPoints)
{
    const Rect2 rect(0, 0, 80, 60);
    const Matrix2x3 a(1.3f, 0.4f, -0.7f, 0.9f, 12.0f, -5.0f);
    DeformMap map;
    setNet(map, rect, [&](Point2 p) { return a.map(p); });
    auto disc = circle(40, 30, 22);
    disc->verts[1].setC0({30, 60}); // a handle out of the curve's symmetry
    std::unique_ptr<Shape> r(map.deformShape(disc.get()));
    std::unique_ptr<PathShape> sub(map.subdividePath(disc.get(), std::max(0.5f, 14.0f)));
    auto *d = static_cast<PathShape *>(r.get());
    ASSERT_EQ(d->vertCount(), sub->vertCount());
    for (int i = 0; i < d->vertCount(); ++i) {
        const PathVertex &v = sub->verts.at(i);
        const PathVertex &m = d->verts.at(i);
        EXPECT_LT((m.pos() - a.map(v.pos())).length(), 1e-4f) << i;
        EXPECT_LT((m.c0() - a.map(v.c0())).length(), 1e-3f) << i;
        EXPECT_LT((m.c1() - a.map(v.c1())).length(), 1e-3f) << i;
    }
}

// Kinds: an array gives nothing; a group gives a group of the members that give a shape; an
// image with image deforming off gives its outline as a path on the image's layer; with it on,
// an image whose outline lacks four vertices gives nothing.
TEST(DeformMap, EachKindGivesWhatItShould)
{
    DeformMap map;
    setBentNet(map, kSquare);

    ArrayShape array;
    EXPECT_EQ(map.deformShape(&array), nullptr);

    GroupShape group;
    group.addChild(lineOf({10, 10}, {50, 50}).release(), false);
    group.addChild(new ArrayShape, false);
    group.addChild(new GroupShape, false);
    std::unique_ptr<Shape> g(map.deformShape(&group));
    ASSERT_EQ(g->kind(), ShapeKind::Group);
    EXPECT_EQ(static_cast<GroupShape *>(g.get())->countShapes(), 2); // the path and the empty group
    EXPECT_EQ(g->parent, nullptr);

    CutSetting layer;
    auto image = imageShape(greyImage(20, 10, 1000, [](int x, int) { return x * 10; }),
                            Matrix2x3::fromTranslation({50, 50}));
    image->cutSetting = &layer;
    image->reserved = 41;
    map.deformBitmaps = false;
    std::unique_ptr<Shape> outline(map.deformShape(image.get()));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->kind(), ShapeKind::Path);
    EXPECT_EQ(outline->cutSetting, &layer);
    EXPECT_EQ(outline->reserved, 41u);
    EXPECT_TRUE(outline->isClosed());

    // An outline of three corners.
    PathShape *corners = image->outlinePath();
    corners->verts.items.removeLast();
    corners->prims.items.resize(3);
    corners->prims[2].p1 = 0;
    map.deformBitmaps = true;
    testsupport::LogCapture log;
    EXPECT_EQ(map.deformShape(image.get()), nullptr);
    EXPECT_TRUE(log.contains("four corners"));
}

// A source rectangle of no extent on one axis maps that axis to 0: a lone horizontal line
// follows the patch's lower edge, a lone vertical one its left edge, and nothing is NaN.
TEST(DeformMap, SourceWithoutExtentMapsThatAxisToZero)
{
    struct Case
    {
        const char *label;
        Rect2 rect;
        Point2 a, b;
        bool alongU;
    };
    const Case cases[] = {
        {"horizontal line, height 0", Rect2(0, 5, 100, 0), {0, 5}, {100, 5}, true},
        {"vertical line, width 0", Rect2(7, 0, 0, 60), {7, 0}, {7, 60}, false},
        {"height below 1e-6", Rect2(0, 5, 100, 5e-7f), {0, 5}, {100, 5}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DeformMap map;
        setBentNet(map, Rect2(c.rect.x, c.rect.y, std::max(c.rect.width, 50.0f), std::max(c.rect.height, 50.0f)));
        map.sourceRect = c.rect;
        auto line = lineOf(c.a, c.b);
        map.sources = {line.get()};
        map.deformShapes(false);
        ASSERT_EQ(map.results.size(), 1);
        std::unique_ptr<Shape> r(map.results.takeFirst());
        auto *p = static_cast<PathShape *>(r.get());
        EXPECT_TRUE(allFinite(*p));
        ASSERT_GT(p->vertCount(), 2);
        // Equal pieces: vertex i lies at i / n along the line.
        for (int i = 0; i < p->vertCount(); ++i) {
            const float along = float(i) / float(p->vertCount() - 1);
            const Point2 edge = c.alongU ? map.mapPoint({along, 0}) : map.mapPoint({0, along});
            EXPECT_LT((p->vertexPos(i) - edge).length(), 1e-3f) << "vertex " << i;
        }
    }
}

// Images that cannot be deformed give no image and a log line, and nothing undefined
// happens on the way: a net folded flat onto a point or a line, a net so nearly flat that
// the image would ask for an unbounded canvas, and images without pixels. A one-pixel image
// gives a finite result.
TEST(DeformMap, CollapsedNetOrEmptyImageGivesNoImage)
{
    enum Gives { No, Yes, Either };
    struct Case
    {
        const char *label;
        std::function<void(DeformMap &)> net;
        QImage image;
        Gives gives;
        const char *log;
    };
    const QImage pixels = greyImage(64, 48, 1000, [](int x, int y) { return x + y; });
    const QImage large = greyImage(2000, 1500, 20000, [](int x, int y) { return x ^ y; });
    const Case cases[] = {
        {"every control point at one place",
         [](DeformMap &m) { setNet(m, kSquare, [](Point2) { return Point2(3, 4); }); }, pixels, No,
         "no image made"},
        {"every control point on one line",
         [](DeformMap &m) { setNet(m, kSquare, [](Point2 p) { return Point2(p.x, 2.0f * p.x); }); }, pixels, No,
         "folds"},
        {"net squashed to a sliver 1e-4 mm high: no row of output",
         [](DeformMap &m) { setNet(m, kSquare, [](Point2 p) { return Point2(p.x, p.y * 1e-6f); }); }, pixels, No,
         "empty"},
        {"net squashed onto a diagonal: an unbounded canvas",
         [](DeformMap &m) { setNet(m, kSquare, [](Point2 p) { return Point2(p.x, p.x + p.y * 1e-3f); }); }, large,
         No, "budget"},
        {"one pixel", [](DeformMap &m) { setBentNet(m, kSquare); }, greyImage(1, 1, 1000, [](int, int) { return 9; }),
         Either, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DeformMap map;
        c.net(map);
        auto image = imageShape(c.image, Matrix2x3::fromTranslation({50, 50}));
        testsupport::LogCapture log;
        std::unique_ptr<Shape> r(map.deformBitmap(image.get()));
        if (c.gives != Either) {
            EXPECT_EQ(r != nullptr, c.gives == Yes);
        }
        if (c.gives == No) {
            EXPECT_TRUE(log.contains(c.log)) << log.messages().join('\n').toStdString();
        }
        if (r) {
            auto *b = static_cast<BitmapShape *>(r.get());
            EXPECT_TRUE(std::isfinite(b->width) && std::isfinite(b->height));
            EXPECT_FALSE(b->image->isNull());
        }
    }

    // No pixels at all: the image shape never took one.
    DeformMap map;
    setBentNet(map, kSquare);
    BitmapShape empty;
    empty.halfWidth = 5;
    empty.halfHeight = 5;
    testsupport::LogCapture log;
    EXPECT_EQ(map.deformBitmap(&empty), nullptr);
    EXPECT_TRUE(log.contains("no pixels"));
}

// The identity net gives the image back: same size, within 1 grey level, placed where the
// source was, to its last column and row.
TEST(DeformMap, IdentityNetGivesTheImageBack)
{
    const QImage pixels = greyImage(120, 80, 2000, [](int x, int y) { return (x * 7 + y * 3) % 251; });
    auto image = imageShape(pixels, Matrix2x3::fromTranslation({40, 30}));
    DeformMap map;
    setIdentityNet(map, Rect2(10, 10, 60, 40)); // the image: 60 x 40 mm about (40, 30)
    std::unique_ptr<Shape> r(map.deformBitmap(image.get()));
    ASSERT_NE(r, nullptr);
    auto *b = static_cast<BitmapShape *>(r.get());
    ASSERT_EQ(b->image->size(), pixels.size());
    const ImageDiff d = compareGrey(*b->image, pixels, 0);
    EXPECT_LE(d.maxGrey, 1);
    EXPECT_EQ(d.alphaMismatches, 0);
    EXPECT_NEAR(b->width, 60.0f, 0.05f);
    EXPECT_NEAR(b->height, 40.0f, 0.05f);
    EXPECT_FLOAT_EQ(b->transform.dx, 40.0f);
    EXPECT_FLOAT_EQ(b->transform.dy, 30.0f);
}

// While file logging is on the totals and the image's plan are logged.
TEST(DeformMap, LogsTotalsAndTheImagePlan)
{
    const bool was = fileLoggingOn.exchange(true);
    {
        DeformMap map;
        setBentNet(map, kSquare);
        auto line = lineOf({10, 10}, {90, 90});
        auto image = imageShape(greyImage(30, 20, 1000, [](int x, int) { return x; }),
                                Matrix2x3::fromTranslation({50, 50}));
        map.sources = {line.get(), image.get()};
        testsupport::LogCapture log;
        map.deformShapes(true);
        EXPECT_EQ(map.results.size(), 2);
        qDeleteAll(map.results);
        for (const char *text : {"build:", "deform:", "Src area:", "Dest area:", "scale:", "srcSize: 30x20",
                                 "dstSize:", "uSec:"})
            EXPECT_TRUE(log.contains(text)) << text;
    }
    fileLoggingOn = was;
}

// Deforming the shapes of a document, with and without images, leaves the document as it
// was; the results carry the layer and the reserved field and nothing else of the source.
TEST(DeformMap, LeavesTheSourcesUntouched)
{
    undoscene::Scene scene;
    scene.path->reserved = 5;
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(scene.doc);
    DeformMap map;
    setBentNet(map, Rect2(-10, -10, 120, 120));
    map.sources = undoscene::topLevel(scene.doc);
    for (bool images : {false, true}) {
        SCOPED_TRACE(images);
        map.deformShapes(images);
        EXPECT_EQ(map.results.size(), map.sources.size() - 1); // all but the array
        for (Shape *r : map.results) {
            EXPECT_EQ(r->parent, nullptr);
            EXPECT_FALSE(r->isSelected());
            EXPECT_FALSE(r->isLocked());
        }
        EXPECT_EQ(map.results.first()->reserved, 5u);
        EXPECT_EQ(map.results.first()->cutSetting, scene.path->cutSetting);
        qDeleteAll(map.results);
        map.results.clear();
        EXPECT_EQ(testsupport::DocumentSnapshot::of(scene.doc), before);
    }
}
