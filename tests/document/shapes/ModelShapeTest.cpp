/*
 * Checks that ModelShape turns a 3-D mesh into a 2-D outline: either a wireframe with shared
 * vertices and no repeated lines, or a plain footprint rectangle. Expected wireframes are written
 * by hand for a triangle and computed by referenceWireframe for larger meshes, then compared entry
 * by entry in expectWireframe. Vertex and line order are part of what is compared. Other tests
 * cover edge cases of floating-point equality, bad face indices, cache invalidation after a 3-D
 * turn, and cloning.
 */
#include "document/shapes/ModelShape.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <memory>

namespace {

ModelFace face(std::initializer_list<int32_t> indices)
{
    ModelFace f;
    f.indices = indices;
    return f;
}

// The wireframe by plain linear search: vertices by exact x/y among those
// appended so far, a line unless one joins the two vertices in either direction.
struct Wireframe {
    QList<Point2> verts;
    QList<std::pair<int, int>> lines;
};

// Slow but simple counterpart to the model's own wireframe code. Vertices are numbered in order of
// first use, so a change to the order in which edges are visited changes the expected result too.
Wireframe referenceWireframe(const QList<Point3> &vertices, const QList<ModelFace> &faces,
                             const Matrix3x4 &combined)
{
    Wireframe w;
    // Projects a mesh vertex and returns its outline index, appending it if no earlier one
    // matches. Depth is ignored, so points above one another share an index. A NaN coordinate
    // matches nothing and is appended each time.
    auto vertexOf = [&](int meshIndex) {
        Point3 p;
        combined.map(vertices[meshIndex], &p);
        for (int i = 0; i < w.verts.size(); ++i) {
            if (w.verts[i].x == p.x && w.verts[i].y == p.y)
                return i;
        }
        w.verts.append({p.x, p.y});
        return int(w.verts.size() - 1);
    };
    for (const ModelFace &f : faces) {
        const auto n = f.indices.size();
        for (qsizetype e = 0; e < n; ++e) {
            // Edge 0 runs from the last index to the first, so a face {0, 1, 2} yields 2 -> 0, 0
            // -> 1, 1 -> 2. Looking up a before b fixes the vertex numbering.
            const int a = vertexOf(f.indices[e == 0 ? n - 1 : e - 1]);
            const int b = vertexOf(f.indices[e]);
            if (!w.lines.contains({a, b}) && !w.lines.contains({b, a}))
                w.lines.append({a, b});
        }
    }
    return w;
}

void expectWireframe(const PathShape &p, const Wireframe &w)
{
    // The size checks are fatal because the loops index both lists. They leave only this helper;
    // the calling test carries on.
    ASSERT_EQ(p.vertCount(), w.verts.size());
    for (int i = 0; i < p.vertCount(); ++i) {
        EXPECT_EQ(p.vertexPos(i), w.verts[i]) << "vertex " << i;
        EXPECT_EQ(p.verts.at(i).c0(), Point2(1, 0));
        EXPECT_EQ(p.verts.at(i).sm, 0);
    }
    ASSERT_EQ(p.primCount(), w.lines.size());
    for (int i = 0; i < p.primCount(); ++i) {
        EXPECT_EQ(p.prims.at(i).T, PathPrimitive::Line);
        EXPECT_EQ(std::make_pair(int(p.prims.at(i).p0), int(p.prims.at(i).p1)), w.lines[i]) << "line " << i;
    }
}

std::unique_ptr<ModelShape> triangleModel()
{
    auto m = std::make_unique<ModelShape>();
    m->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    m->faces = {face({0, 1, 2})};
    return m;
}

} // namespace

TEST(ModelShape, KindConstants)
{
    ModelShape m;
    EXPECT_EQ(m.kind(), ShapeKind::Model);
    EXPECT_TRUE(m.isClosed());
    EXPECT_FALSE(m.isHidden());
    EXPECT_FALSE(m.supportsTabs());
    EXPECT_FALSE(m.isFillable());
    EXPECT_TRUE(m.preview.isNull());
    EXPECT_EQ(m.ppmm, 4.0f);
    EXPECT_TRUE(m.asWireframe);
    ShapePropertyInfo info;
    float f = 0;
    // A model offers none of these shared properties: reading and writing them return false, and
    // it stays unlocked.
    EXPECT_FALSE(m.propertyInfo(ShapeProperty::Locked, info));
    EXPECT_FALSE(m.getFloatProperty(ShapeProperty::PowerScale, f));
    EXPECT_FALSE(m.setIntProperty(ShapeProperty::Locked, 1));
    EXPECT_FALSE(m.isLocked());
    EXPECT_FALSE(m.hitTest({0, 0}, 100.0f, nullptr, true));
    // Nothing to measure: a zero box.
    EXPECT_EQ(m.bounds(), Rect2());
    EXPECT_EQ(m.outlinePath()->primCount(), 0);
}

TEST(ModelShape, TriangleWireframeHasThreeLinesEvenWhenListedTwice)
{
    auto m = triangleModel();
    const PathShape *p = m->outlinePath();
    // Centred on the box of the vertices; the closing edge 2 -> 0 comes first.
    Wireframe expected;
    // The box centre (5, 5) is subtracted from each vertex. Since edge 2 -> 0 is visited first,
    // mesh vertex 2 becomes outline vertex 0, mesh vertex 0 becomes 1 and mesh vertex 1 becomes 2.
    expected.verts = {{-5, 5}, {-5, -5}, {5, -5}};
    expected.lines = {{0, 1}, {1, 2}, {2, 0}};
    expectWireframe(*p, expected);

    m->faces.append(face({0, 1, 2}));
    m->faces.append(face({2, 1, 0}));
    // The faces were edited directly in the public list, so the model has to be told before it is
    // asked for the outline again. The repeated and the reversed face add no lines.
    m->markContentChanged();
    expectWireframe(*m->outlinePath(), expected);
    EXPECT_TRUE(m->outlinePath()->isClosed());
}

TEST(ModelShape, WireframeMatchesTheLinearSearchOnMeshes)
{
    struct Case {
        const char *name;
        QList<Point3> vertices;
        QList<ModelFace> faces;
        Matrix3x4 transform3d;
    };
    // A 6 x 6 grid of quads split into triangles, in a scrambled face order, seen from an
    // angle; plus a mesh whose 3-D points coincide in projection (a cube seen from the top).
    Case grid{"grid", {}, {}, {}};
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x <= 6; ++x)
            grid.vertices.append({float(x), float(y), float((x * y) % 3)});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Rows hold 7 vertices, so i + 7 is the neighbour in the next row and i + 8 the one
            // diagonally across. For x = 2, y = 1 the triangles are 9, 10, 17 and 17, 16, 9, which
            // share the diagonal 9-17.
            const int i = y * 7 + x;
            grid.faces.append(face({i, i + 1, i + 8}));
            grid.faces.append(face({i + 8, i + 7, i}));
        }
    }
    // The fixed seed gives the same scrambled order on each run, so a mismatch can be reproduced.
    QRandomGenerator rng(7);
    for (qsizetype i = grid.faces.size() - 1; i > 0; --i)
        grid.faces.swapItemsAt(i, rng.bounded(int(i + 1)));
    grid.transform3d.rotateDegrees({30, 20, 10});

    Case cube{"cube seen from the top", {}, {}, {}};
    // The bits of i are the x, y and z coordinates, so corners i and i + 4 project to one point.
    // Eight corners become four outline vertices, and the upright edges become zero-length lines.
    for (int i = 0; i < 8; ++i)
        cube.vertices.append({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    cube.faces = {face({0, 1, 3, 2}), face({4, 5, 7, 6}), face({0, 1, 5, 4}),
                  face({2, 3, 7, 6}), face({0, 2, 6, 4}), face({1, 3, 7, 5})};

    for (const Case &c : {grid, cube}) {
        SCOPED_TRACE(c.name);
        ModelShape m;
        m.vertices = c.vertices;
        m.faces = c.faces;
        m.setTransform3d(c.transform3d);
        const PathShape *p = m.outlinePath();
        // Brings combined up to date before the reference projects the vertices through it.
        m.updateMatrix();
        expectWireframe(*p, referenceWireframe(c.vertices, c.faces, m.combined));
    }
}

TEST(ModelShape, MinusZeroIsTheSamePositionAndNaNIsNone)
{
    // Turned so that the mesh origin projects to x = -0.0 and (-0.0, 0, 0) to +0.0; the
    // vertices around it keep the centre at 0.
    ModelShape m;
    // Vertex 2 belongs to no face; it is there to balance vertex 3, so the box runs from -1 to 1.
    m.vertices = {{0, 0, 0}, {-0.0f, 0, 0}, {-1, -1, 0}, {1, 1, 0}};
    m.faces = {face({0, 1, 3})};
    Matrix3x4 t;
    // 0 times -1 gives -0.0, and a sum stays -0.0 only if every term is -0.0. That is why the
    // other x terms are negative zeros too; a single +0.0 would turn the result into +0.0.
    t.m[0] = -1.0f;
    t.m[3] = -0.0f;
    t.m[6] = -0.0f;
    t.tx = -0.0f;
    m.setTransform3d(t);
    m.updateMatrix();
    Point3 a, b;
    m.combined.map(m.vertices[0], &a);
    m.combined.map(m.vertices[1], &b);
    // Both signs must really differ, or the merging checked below would prove nothing.
    ASSERT_TRUE(std::signbit(a.x));
    ASSERT_FALSE(std::signbit(b.x));
    const PathShape *p = m.outlinePath();
    // Closing edge 3 -> 0, then 0 -> 1 (the same outline vertex: a zero-length line), then
    // 1 -> 3, already there the other way round.
    ASSERT_EQ(p->vertCount(), 2);
    ASSERT_EQ(p->primCount(), 2);
    EXPECT_EQ(p->prims.at(1).p0, 1);
    EXPECT_EQ(p->prims.at(1).p1, 1);

    // A point that is not a number equals nothing, itself included.
    ModelShape n;
    n.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    n.faces = {face({0, 1, 2})};
    Matrix3x4 nan;
    // One NaN factor makes every projected x NaN. No vertex is then shared, so three edges with
    // two ends each give six vertices, and no two lines count as equal.
    nan.m[0] = std::numeric_limits<float>::quiet_NaN();
    n.setTransform3d(nan);
    EXPECT_EQ(n.outlinePath()->vertCount(), 6);
    EXPECT_EQ(n.outlinePath()->primCount(), 3);
}

TEST(ModelShape, FacesNamingMissingVerticesAreLeftOut)
{
    auto m = triangleModel();
    // With three vertices, index 3 is just past the end, -1 lies before the start and INT32_MAX is
    // far beyond. Only the third face is usable.
    m->faces = {face({0, 1, 3}), face({-1, 0, 1}), face({0, 1, 2}), face({2, 1, INT32_MAX})};
    const PathShape *p = m->outlinePath();
    EXPECT_EQ(p->vertCount(), 3);
    EXPECT_EQ(p->primCount(), 3);
    EXPECT_TRUE(p->hasValidIndices());
}

TEST(ModelShape, FootprintIsTheBoundsRectangleCentredOnTheOrigin)
{
    ModelShape m;
    m.vertices = {{0, 0, 0}, {10, 6, 3}};
    m.asWireframe = false;
    m.setTransform(Matrix2x3::fromTranslation({100, 50}));
    const PathShape *p = m.outlinePath();
    ASSERT_EQ(p->vertCount(), 4);
    // The corners are in the shape's own coordinates: a 10 x 6 box gives plus or minus 5 and 3.
    // The translation by (100, 50) shows up only in bounds().
    EXPECT_EQ(p->vertexPos(0), Point2(5, -3));
    EXPECT_EQ(p->vertexPos(1), Point2(-5, -3));
    EXPECT_EQ(p->vertexPos(2), Point2(-5, 3));
    EXPECT_EQ(p->vertexPos(3), Point2(5, 3));
    ASSERT_EQ(p->primCount(), 4);
    EXPECT_TRUE(m.outlinePath()->isClosed());
    EXPECT_EQ(m.bounds(), Rect2(95, 47, 10, 6));
    EXPECT_EQ(m.halfWidth, 5.0f);
    EXPECT_EQ(m.halfHeight, 3.0f);
}

TEST(ModelShape, BoundsFollowTheThreeDimensionalTransform)
{
    ModelShape m;
    m.vertices = {{0, 0, 0}, {10, 4, 2}};
    m.faces = {face({0, 1})};
    const Box3 &box = m.bounds3d();
    EXPECT_EQ(box.x, -5.0f);
    EXPECT_EQ(box.y, -2.0f);
    EXPECT_EQ(box.z, -1.0f);
    EXPECT_EQ(box.width, 10.0f);
    // Here depth is the extent along z, from -1 to 1.
    EXPECT_EQ(box.depth, 2.0f);
    EXPECT_EQ(m.bounds(), Rect2(-5, -2, 10, 4));

    // Builds the outline first, so the flags checked after the turn show that setTransform3d
    // marked existing caches as stale.
    m.outlinePath();
    Matrix3x4 turn;
    turn.rotateDegrees({0, 0, 90});
    m.setTransform3d(turn);
    EXPECT_EQ(m.cacheFlags & 0xFA, 0xFA);
    EXPECT_TRUE(m.previewDirty);
    // A quarter turn about z swaps the 10 and 4 extents. The comparison allows a small tolerance
    // because the sine and cosine are rounded.
    EXPECT_NEAR(m.bounds().width, 4.0f, 1e-5f);
    EXPECT_NEAR(m.bounds().height, 10.0f, 1e-5f);
    EXPECT_NEAR(m.outlinePath()->bounds().height, 10.0f, 1e-5f);
}

TEST(ModelShape, CloneCarriesTheWholeModel)
{
    auto m = triangleModel();
    Matrix3x4 t;
    t.rotateDegrees({0, 0, 45});
    m->setTransform3d(t);
    m->asWireframe = true;
    m->ppmm = 8.0f;
    m->setTransform(Matrix2x3::fromTranslation({3, 4}));
    m->setTabPoints({{1, 1}}, true);
    // clone returns a base pointer that the caller owns, so it goes straight into a unique_ptr
    // after the cast.
    std::unique_ptr<ModelShape> c(static_cast<ModelShape *>(m->clone(nullptr)));
    EXPECT_EQ(c->vertices, m->vertices);
    ASSERT_EQ(c->faces.size(), 1);
    EXPECT_EQ(c->faces[0].indices, m->faces[0].indices);
    EXPECT_EQ(c->transform3d, m->transform3d);
    EXPECT_EQ(c->transform, m->transform);
    EXPECT_EQ(c->ppmm, 8.0f);
    EXPECT_EQ(c->tabs1, m->tabs1);
    EXPECT_EQ(c->bounds(), m->bounds());
    // The outlines have equal contents but must be separate objects, each belonging to its own
    // model.
    EXPECT_EQ(c->outlinePath()->verts.items, m->outlinePath()->verts.items);
    EXPECT_NE(c->outlinePath(), m->outlinePath());
}
