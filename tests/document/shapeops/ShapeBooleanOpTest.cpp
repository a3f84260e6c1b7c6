// The boolean engine on small fixtures: the result's shape, layer and area for each edge
// case, the merging of close result points, input it must refuse without a sanitizer report,
// and operands that come through a run untouched.

#include "document/shapeops/ShapeBooleanOp.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

// Shortens the expected circle areas in the table below.
constexpr double kPi = std::numbers::pi;

class ShapeBooleanOpTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once, before the first test of the suite; the cutSettingAt() lookups in
    // the tests need the layer list it builds.
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
};

// Signed area of a ring from the cross products of neighbouring points. The ring closes itself
// through the modulo, so the first point need not be repeated at the end. The sign tells which way
// round it runs: (0,0), (10,0), (10,10), (0,10) sums to 200 and gives +100, the reverse order
// -100. An empty ring gives 0.
double shoelace(const QList<Point2> &ring)
{
    double a = 0.0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const Point2 p = ring[i];
        const Point2 q = ring[(i + 1) % ring.size()];
        // The casts make the products double; in float, the difference of two large products would
        // lose digits.
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2.0;
}

// Signed areas added: Clipper answers outlines one way round and holes the other.
double netArea(Shape *shape)
{
    // A hole takes its area away by its opposite sign: a 20 x 20 outline with a 4 x 4 hole gives
    // 400 - 16 = 384. The overall sign follows the outlines' direction, which is why the tests
    // compare the absolute value.
    double a = 0.0;
    for (const QList<Point2> &r : fixtures::ringsOf(shape))
        a += shoelace(r);
    return a;
}

bool hasCubic(const PathShape &p)
{
    for (const PathPrimitive &prim : p.prims.items)
        if (prim.isCubic())
            return true;
    return false;
}

// A shape without paths passes too, so the path count has to be asserted separately.
bool allClosed(Shape *shape)
{
    for (PathShape *p : fixtures::pathsOf(shape))
        if (!p->isClosed())
            return false;
    return true;
}

// The path holds a pointer to the layer's shared setting, so a test can later tell the layer by
// comparing pointers.
std::unique_ptr<Shape> onLayer(std::unique_ptr<PathShape> p, int layer)
{
    p->cutSetting = cutSettingAt(layer, false);
    return p;
}

// Takes raw pointers because a unique_ptr cannot be moved out of an initializer list. Callers
// release() their shapes into the call and leave them to the group.
std::unique_ptr<Shape> groupOf(std::initializer_list<Shape *> members)
{
    auto g = std::make_unique<GroupShape>();
    for (Shape *m : members)
        g->addChild(m, true);
    return g;
}

} // namespace

TEST_F(ShapeBooleanOpTest, EdgeCasesGiveTheExpectedShapeLayerAndArea)
{
    struct Case
    {
        const char *what;
        // Factories instead of shapes: a row's operands are built when its turn in the loop comes
        // and are gone before the next row.
        std::function<std::unique_ptr<Shape>()> a, b;
        // A plain int, so that a row can also pass a code without a name, such as 7.
        int kind;
        int paths;   // result paths; 0 for a null result
        bool group;  // the result is a group
        int layer;   // layer index of every result path, -1 unchecked
        double area; // even-odd area of the result
        bool arcs;   // the result carries re-fitted arcs
    };
    // The areas can be worked out by hand. Two 10 x 10 squares sharing a 5 x 5 corner unite to 100
    // + 100 - 25 = 175. The open path closes to half a 10 x 10 square, 50. The figure eight is two
    // triangles of base 10 and height 5, 25 + 25; as a single crossing ring its signed area would
    // cancel to 0, so 50 also shows that it was split.
    const Case cases[] = {
        {"union on layers 2 and 1: the tie goes to the lower index",
         [] { return onLayer(fixtures::rect(0, 0, 10, 10), 2); },
         [] { return onLayer(fixtures::rect(5, 5, 10, 10), 1); }, ShapeBooleanOp::Union, 1, false, 1, 175.0,
         false},
        {"union where layer 2 holds two of the three paths",
         [] {
             // The 4 x 4 square stands clear of the others and comes back as a second path, adding
             // 16 to the 175 of the row above. It also gives layer 2 two of the three operand
             // paths, which outweighs the lower index of layer 1.
             return groupOf({onLayer(fixtures::rect(0, 0, 10, 10), 2).release(),
                             onLayer(fixtures::rect(20, 0, 4, 4), 2).release()});
         },
         [] { return onLayer(fixtures::rect(5, 5, 10, 10), 1); }, ShapeBooleanOp::Union, 2, true, 2, 191.0, false},
        {"union of disjoint circles: two paths with arcs", [] { return fixtures::circle({0, 0}, 5); },
         [] { return fixtures::circle({20, 0}, 5); }, ShapeBooleanOp::Union, 2, true, 0, 2 * kPi * 25, true},
        {"difference with the clip inside: outline and hole", [] { return fixtures::rect(0, 0, 20, 20); },
         [] { return fixtures::rect(5, 5, 4, 4); }, ShapeBooleanOp::Difference, 2, true, 0, 384.0, false},
        {"intersection of disjoint shapes is null", [] { return fixtures::rect(0, 0, 5, 5); },
         [] { return fixtures::rect(10, 10, 5, 5); }, ShapeBooleanOp::Intersection, 0, false, -1, 0.0, false},
        {"an open operand counts as closed by its end-to-start segment",
         [] { return fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false); },
         [] { return fixtures::rect(-5, -5, 30, 30); }, ShapeBooleanOp::Intersection, 1, false, -1, 50.0, false},
        {"a figure eight counts by the even-odd rule",
         [] { return fixtures::polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true); },
         [] { return fixtures::rect(-5, -5, 30, 30); }, ShapeBooleanOp::Intersection, 2, true, -1, 50.0, false},
        {"codes past 2 subtract", [] { return fixtures::rect(0, 0, 10, 10); },
         [] { return fixtures::rect(5, 0, 10, 10); }, 7, 1, false, -1, 50.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Shape> a = c.a();
        std::unique_ptr<Shape> b = c.b();
        ShapeBooleanOp op;
        op.shapeA = a.get();
        op.shapeB = b.get();
        op.run(c.kind);
        // Owned from here on, so an ASSERT that leaves the test early still frees the result.
        std::unique_ptr<Shape> result(op.result);
        // The null row stops here, before the checks that dereference the result.
        if (c.paths == 0) {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        ASSERT_NE(result, nullptr);
        // Checked in both directions: several paths must come in a group, and a single path must
        // come bare, not as a group of one.
        EXPECT_EQ(result->kind() == ShapeKind::Group, c.group);
        const QList<PathShape *> paths = fixtures::pathsOf(result.get());
        ASSERT_EQ(paths.size(), c.paths);
        EXPECT_TRUE(allClosed(result.get()));
        for (PathShape *p : paths) {
            if (c.layer >= 0) {
                EXPECT_EQ(p->cutSetting, cutSettingAt(c.layer, false));
            }
            // Holds for each path of the result: the circles must come back with curves, and
            // straight-edged operands must not gain any.
            EXPECT_EQ(hasCubic(*p), c.arcs);
            // With an identity transform the vertices are already in document coordinates; the
            // tests below read vx and vy directly on that ground.
            EXPECT_TRUE(p->transform == Matrix2x3::identity());
        }
        // Circles flattened at 0.025 mm lose a little area at every chord.
        EXPECT_NEAR(std::fabs(netArea(result.get())), c.area, c.arcs ? 0.5 : 1e-3);
    }
}

// Brackets the merge distance from both sides. With a step of 0.01 the short edge from (0, 10) to
// (-0.01, 9.99) is about 0.014 mm long and collapses, leaving 4 vertices; with 0.02 it is about
// 0.028 mm long and all 5 stay.
TEST_F(ShapeBooleanOpTest, ResultPointsCloserThanTheMergeDistanceBecomeOneVertex)
{
    struct Case
    {
        float step; // the short edge's run in x and in y
        int vertices;
    };
    const Case cases[] = {{0.01f, 4}, {0.02f, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // A square with one corner cut by a short edge; its union with itself gives the same
        // five points back.
        auto a = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-c.step, 10 - c.step}}, true);
        ShapeBooleanOp op;
        op.shapeA = a.get();
        op.shapeB = a.get();
        op.run(ShapeBooleanOp::Union);
        std::unique_ptr<Shape> result(op.result);
        ASSERT_NE(result, nullptr);
        // Has to stop the test when it fails, since the static_cast below is valid for a path
        // only.
        ASSERT_EQ(result->kind(), ShapeKind::Path);
        auto *p = static_cast<PathShape *>(result.get());
        ASSERT_EQ(p->vertCount(), c.vertices);
        // A closed ring has as many primitives as vertices, so the merge must drop the short edge
        // along with its extra point.
        EXPECT_EQ(p->primCount(), c.vertices);
        if (c.vertices == 4) {
            bool midpoint = false;
            // For the 0.01 step the merged vertex is expected near (-0.005, 9.995). Comparing the
            // whole vertex with a bare one at the same position also catches a leftover handle.
            for (const PathVertex &v : p->verts.items) {
                if (std::fabs(v.vx + c.step / 2) < 1e-3f && std::fabs(v.vy - (10 - c.step / 2)) < 1e-3f)
                    midpoint = v == PathVertex::at(v.pos());
            }
            EXPECT_TRUE(midpoint) << "the merged vertex sits at the midpoint, without handles";
        }
    }
}

TEST_F(ShapeBooleanOpTest, CoordinatesGoToTheGridWithHalvesAwayFromZero)
{
    // Corners at +-2.5 and +-1.5 grid units: rounding half away from zero puts them on +-3
    // and +-2 (half to even would give +-2 for both, half up -2 and -1 on the negative side).
    constexpr float kUnit = 1.0f / float(ShapeBooleanOp::kScale);
    // The two corners either side of x = 0 are a few grid units apart in x but 0.1 mm apart in y,
    // which keeps the merging of close points from fusing them before the rounding can be seen.
    auto a = fixtures::polyline({{-2.5f * kUnit, -1.5f * kUnit}, {10, -1.5f * kUnit}, {10, 10},
                                 {2.5f * kUnit, 10}, {2.5f * kUnit, 5}, {-2.5f * kUnit, 4.9f}},
                                true);
    ShapeBooleanOp op;
    op.shapeA = a.get();
    op.shapeB = a.get();
    op.run(ShapeBooleanOp::Union);
    std::unique_ptr<Shape> result(op.result);
    ASSERT_NE(result, nullptr);
    QList<float> xs, ys;
    for (const PathVertex &v : static_cast<PathShape *>(result.get())->verts.items) {
        // Back in grid units, where a rounded corner is a whole number; contains() below compares
        // exactly.
        xs.append(v.vx / kUnit);
        ys.append(v.vy / kUnit);
    }
    EXPECT_TRUE(xs.contains(-3.0f));
    EXPECT_TRUE(xs.contains(3.0f));
    EXPECT_TRUE(ys.contains(-2.0f));
}

TEST_F(ShapeBooleanOpTest, BadInputGivesNoResultOrAClearOne)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<Shape>()> a, b;
        int kind;
        // Checked both ways: a row with false fails if the engine logs a line of its own.
        bool logs;   // a log line tells why
        bool result; // a (finite) result is allowed
    };
    const Case cases[] = {
        {"an empty group", [] { return std::make_unique<GroupShape>(); },
         [] { return std::make_unique<GroupShape>(); }, ShapeBooleanOp::Union, false, false},
        {"a bitmap alone",
         [] {
             // The bitmap has pixels but is expected to give no outline to combine, and the other
             // operand is an empty group, so nothing is left to unite.
             auto bmp = std::make_unique<BitmapShape>();
             QImage img(8, 8, QImage::Format_Grayscale8);
             img.fill(0);
             bmp->setImage(img, false, false, false);
             return bmp;
         },
         [] { return std::make_unique<GroupShape>(); }, ShapeBooleanOp::Union, false, false},
        {"a zero-area path", [] { return fixtures::polyline({{0, 0}, {10, 0}, {20, 0}}, true); },
         [] { return fixtures::polyline({{0, 5}, {10, 5}}, false); }, ShapeBooleanOp::Union, false, false},
        {"coordinates of 1e15 mm", [] { return fixtures::rect(1e15f, 1e15f, 1e14f, 1e14f); },
         [] { return fixtures::rect(-1e15f, -1e15f, 1e14f, 1e14f); }, ShapeBooleanOp::Union, false, true},
        {"a 1e30 transform",
         [] {
             // Scaling 10 by 1e30 gives 1e31, which a float still holds. The points are thus
             // finite but far too large, and a test for infinity alone would let them through.
             auto p = fixtures::rect(0, 0, 10, 10);
             p->transform = Matrix2x3::fromScale(1e30f);
             return p;
         },
         [] { return fixtures::rect(0, 0, 10, 10); }, ShapeBooleanOp::Union, true, false},
        {"a transform that is not a number",
         [] {
             auto p = fixtures::rect(0, 0, 10, 10);
             // Comparisons with NaN are false, so a check of the form "larger than the limit" does
             // not catch it.
             p->transform = Matrix2x3(std::nanf(""), 0, 0, 1, 0, 0);
             return p;
         },
         [] { return fixtures::rect(0, 0, 10, 10); }, ShapeBooleanOp::Union, true, false},
        {"a sliver thinner than the merge distance",
         [] { return fixtures::rect(0, 0, 0.01f, 0.01f); }, [] { return fixtures::rect(-5, -5, 10, 10); },
         ShapeBooleanOp::Intersection, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Shape> a = c.a();
        std::unique_ptr<Shape> b = c.b();
        // A new capture per row, opened before the run, so that a line logged for an earlier row
        // does not count for this one.
        testsupport::LogCapture log;
        ShapeBooleanOp op;
        op.shapeA = a.get();
        op.shapeB = b.get();
        EXPECT_NO_THROW(op.run(c.kind));
        std::unique_ptr<Shape> result(op.result);
        EXPECT_EQ(log.contains(QStringLiteral("ShapeBooleanOp:")), c.logs) << log.messages().join("|").toStdString();
        if (!c.result) {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        for (PathShape *p : fixtures::pathsOf(result.get())) {
            // Fewer than three primitives would be a leftover of merged points, not an outline.
            EXPECT_GE(p->primCount(), 3);
            for (const PathVertex &v : p->verts.items)
                EXPECT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
        }
    }
}

TEST_F(ShapeBooleanOpTest, AShapeWhosePointsAllMergeIsDroppedFromAGroup)
{
    // The union of a square with a far-off sliver: the sliver merges to nothing, and what is
    // left is the square alone, not a group of one or a path without a primitive.
    auto group = groupOf({fixtures::rect(0, 0, 10, 10).release(), fixtures::rect(50, 50, 0.01f, 0.01f).release()});
    ShapeBooleanOp op;
    op.shapeA = group.get();
    op.shapeB = group.get();
    op.run(ShapeBooleanOp::Union);
    std::unique_ptr<Shape> result(op.result);
    ASSERT_NE(result, nullptr);
    // One survivor has to come back as the path itself; the cast below depends on it.
    ASSERT_EQ(result->kind(), ShapeKind::Path);
    EXPECT_EQ(static_cast<PathShape *>(result.get())->primCount(), 4);
}

TEST_F(ShapeBooleanOpTest, OperandsAreUnchangedAndTheResultIsTheCallersAlone)
{
    LaserDocument doc;
    // The global points at a local document, so it is cleared at the end of the test, before the
    // document goes.
    appGlobals.document = &doc;
    Shape *a = onLayer(fixtures::circle({0, 0}, 5), 1).release();
    // Stretches the circle to an ellipse over x -7 to 13 and y -1 to 9. The square in the group
    // lands on 3 to 9 on both axes and its corner (9, 9) sticks out of the ellipse, so none of the
    // three operations comes out empty.
    a->transform = Matrix2x3(2, 0, 0, 1, 3, 4);
    auto *inner = fixtures::rect(2, 2, 6, 6).release();
    inner->cutSetting = cutSettingAt(2, false);
    auto *b = new GroupShape;
    b->addChild(inner, true);
    b->transform = Matrix2x3::fromTranslation({1, 1});
    doc.addShape(a, true);
    doc.addShape(b, true);
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(doc);
    for (int kind : {ShapeBooleanOp::Difference, ShapeBooleanOp::Intersection, ShapeBooleanOp::Union}) {
        SCOPED_TRACE(kind);
        // Declared outside the block, so the pointer outlives the operation object that produced
        // it.
        Shape *result = nullptr;
        {
            ShapeBooleanOp op;
            op.shapeA = a;
            op.shapeB = b;
            op.run(kind);
            result = op.result;
        }
        // The record is gone; its result is not (LSan reports it if the delete below were
        // a double one, ASan if the record had freed it).
        ASSERT_NE(result, nullptr);
        EXPECT_GT(std::fabs(netArea(result)), 1.0);
        // Deleted before the comparison, so that a result sharing parts with the operands would
        // show up there as well.
        delete result;
        EXPECT_EQ(testsupport::DocumentSnapshot::of(doc), before);
    }
    appGlobals.document = nullptr;
}
