// Rotate, shear and scale judged against QTransform's own composition; names and events of the
// whole family; exact undo of rotations, transform sets, bakes and model turns; and who owns
// the copies a mirror makes.

#include "document/undo/UndoBakeTransform.h"
#include "document/undo/UndoMirrorShapes.h"
#include "document/undo/UndoRotateModel.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleModel.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoSetShapeTransforms.h"
#include "document/undo/UndoShearShapes.h"

#include "document/shapes/EllipseShape.h"
#include "document/shapes/ModelShape.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <functional>
#include <memory>
#include <numbers>

using namespace undoscene;

namespace {

constexpr int kSelectionGeometryChanged = 1006;
constexpr int kShapePropertiesChanged = 1014;

// QTransform takes its six affine values in this same order and multiplies row vectors, so a
// product of such transforms reads left to right: the leftmost factor acts first.
QTransform qt(const Matrix2x3 &m)
{
    return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
}

// The outline's vertices in document coordinates, or through `through` when given.
QList<QPointF> worldOutline(Shape &s, const QTransform *through = nullptr)
{
    // A given transform replaces the shape's own instead of being added to it, so the caller must
    // already have multiplied the shape's transform in.
    const QTransform m = through ? *through : qt(s.transform);
    QList<QPointF> out;
    // Compares vertex positions only, in the shape's local coordinates before mapping; the pointer
    // overload lets a test ask where the outline ought to land without touching the shape.
    for (const PathVertex &v : s.outlinePath()->verts.items)
        out.append(m.map(QPointF(v.vx, v.vy)));
    return out;
}

} // namespace

TEST(UndoTransformCommands, RotateShearAndScaleAgreeWithQTransformAndUndoExactly)
{
    // The pivot lies off the origin on both axes, so a command that ignored its centre, or mixed
    // up the axes or a sign, would miss the expected points.
    const Point2 c(3.0f, -2.0f);
    const QTransform toOrigin = QTransform::fromTranslate(-c.x, -c.y);
    const QTransform back = QTransform::fromTranslate(c.x, c.y);
    // More than a rotation: its rows have lengths of about 0.85 and 1.17, so the path cases start
    // from a transform that already stretches unevenly.
    Matrix2x3 tilted(0.8f, 0.3f, -0.4f, 1.1f, 2.5f, 1.5f);
    Matrix2x3 thirty;
    thirty.fromRotation(std::numbers::pi_v<float> / 6.0f).setTranslation({-1.0f, 2.0f});
    // A quarter turn swaps the rectangle's axes against the document's, so a document scale of (2,
    // 1) has to lengthen the rectangle's local height and leave its width alone.
    Matrix2x3 quarter;
    quarter.fromRotation(std::numbers::pi_v<float> / 2.0f).setTranslation({1.0f, 1.0f});

    struct Case
    {
        const char *what;
        // Builds a fresh shape for its row, so what one command does cannot leak into the next
        // row.
        std::function<std::unique_ptr<Shape>()> make;
        // Returns a raw pointer to a command that has already run, since the constructors apply
        // the change; the loop takes ownership of it.
        std::function<UndoNode *(Shape *)> command;
        QTransform about; // the operation about the origin
    };
    const auto path = [tilted] {
        std::unique_ptr<Shape> p = fixtures::polyline({{0, 0}, {2, 1}, {1, 3}, {-1, 2}}, true);
        p->setTransform(tilted);
        return p;
    };
    // The matrix is captured by value in the inner lambda because it is a parameter of the outer
    // one and is gone once the outer one returns.
    const auto rect = [](Matrix2x3 m) {
        return [m] {
            auto r = std::make_unique<RectShape>();
            r->halfWidth = 2.0f;
            r->halfHeight = 0.5f;
            r->setTransform(m);
            return std::unique_ptr<Shape>(std::move(r));
        };
    };
    const auto ellipse = [thirty] {
        auto e = std::make_unique<EllipseShape>();
        e->halfWidth = 1.5f;
        e->halfHeight = 0.75f;
        e->setTransform(thirty);
        return std::unique_ptr<Shape>(std::move(e));
    };
    // Turns an angle into a factory that accepts the shape later. Angle and pivot are copied into
    // it, as the angle parameter does not outlive this call.
    const auto rotate = [c](float a) {
        return [a, c](Shape *s) { return new UndoRotateShapes({s}, a, c); };
    };
    const auto shear = [c](Point2 sh) {
        return [sh, c](Shape *s) { return new UndoShearShapes({s}, sh, c); };
    };
    const auto scale = [c](Point2 f) {
        return [f, c](Shape *s) { return new UndoScaleShapes({s}, f, c); };
    };
    // Our positive angle turns +x towards -y; QTransform's towards +y.
    const Case cases[] = {
        {"rotate a path", path, rotate(0.7f), QTransform().rotateRadians(-0.7)},
        {"rotate a rectangle", rect(thirty), rotate(-2.0f), QTransform().rotateRadians(2.0)},
        {"shear a path", path, shear({0.3f, -0.2f}), QTransform().shear(0.3, -0.2)},
        {"shear a rectangle", rect(quarter), shear({0.5f, 0.0f}), QTransform().shear(0.5, 0.0)},
        {"scale a path", path, scale({2.0f, 0.5f}), QTransform::fromScale(2.0, 0.5)},
        {"scale a skewed rectangle", rect(thirty), scale({2.0f, 1.0f}), QTransform::fromScale(2, 1)},
        {"resize a quarter-turned rectangle", rect(quarter), scale({2.0f, 1.0f}),
         QTransform::fromScale(2, 1)},
        {"resize an ellipse uniformly", ellipse, scale({1.5f, 1.5f}), QTransform::fromScale(1.5, 1.5)},
        {"flip a quarter-turned rectangle", rect(quarter), scale({1.0f, -1.0f}),
         QTransform::fromScale(1, -1)},
        {"mirror a path through the centre", path, scale({-1.0f, -1.0f}),
         QTransform::fromScale(-1, -1)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        auto shape = row.make();
        const Matrix2x3 before = shape->transform;
        // Reads as own placement, pivot to origin, operation, pivot back. For the quarter-turned
        // rectangle scaled by (2, 1), the centre (1, 1) goes to (-2, 3), then (-4, 3), then back
        // to (-1, 1).
        const QTransform expected = qt(before) * toOrigin * row.about * back;
        // Has to be computed before the command is made, because making it changes the shape and
        // the outline read here would no longer be the starting one.
        const QList<QPointF> want = worldOutline(*shape, &expected);

        std::unique_ptr<UndoNode> command(row.command(shape.get()));
        // Judging the outline instead of the matrix accepts a result however the command splits it
        // between the shape's transform and its own dimensions.
        const QList<QPointF> got = worldOutline(*shape);
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // The shapes hold floats while QTransform works in doubles, so the two routes agree
            // only within rounding.
            EXPECT_NEAR(got[i].x(), want[i].x(), 1e-5) << i;
            EXPECT_NEAR(got[i].y(), want[i].y(), 1e-5) << i;
        }
        const Matrix2x3 applied = shape->transform;

        command->undo();
        // Compared without a tolerance: applying the inverse operation would in general leave
        // rounding errors, so undo has to bring back the saved matrix.
        EXPECT_EQ(shape->transform, before);
        command->redo();
        EXPECT_EQ(shape->transform, applied);
    }
}

TEST(UndoTransformCommands, NamesAndEventsOfApplyUndoAndRedo)
{
    using Events = std::vector<int>;
    struct Case
    {
        const char *name;
        std::function<UndoNode *(Scene &)> make;
        Events events;
    };
    // The lists are compared as whole vectors, so the order of the events counts as well as their
    // kinds. Undo must send them in the same order as apply, not reversed.
    const Events geometryThenSelection{kGeometryChanged, kSelectionGeometryChanged};
    const Events propertiesThenSelection{kShapePropertiesChanged, kSelectionGeometryChanged};
    const Events selectionThenGeometry{kSelectionGeometryChanged, kGeometryChanged};
    const Case cases[] = {
        {"Rotate Selection",
         [](Scene &s) { return new UndoRotateShapes({s.crop}, 0.5f, {}); }, geometryThenSelection},
        {"Scale Selection",
         [](Scene &s) { return new UndoScaleShapes(s.crop, {2.0f, 3.0f}); }, propertiesThenSelection},
        {"Shear Selection",
         [](Scene &s) { return new UndoShearShapes({s.crop}, {0.1f, 0.0f}, {}); },
         propertiesThenSelection},
        {"Mirror Selection",
         [](Scene &s) { return new UndoMirrorShapes({s.crop}, Matrix2x3::fromScale(-1.0f)); },
         {kGeometryChanged}},
        {"Set shape positions",
         [](Scene &s) { return new UndoSetShapeTransforms({s.crop}, {Matrix2x3()}, QString()); },
         selectionThenGeometry},
        {"Align left",
         [](Scene &s) {
             // A text passed in becomes the command's name; the row above passes an empty one and
             // gets the default name.
             return new UndoSetShapeTransforms({s.crop}, {Matrix2x3()}, QStringLiteral("Align left"));
         },
         selectionThenGeometry},
        {"Bake transform", [](Scene &s) { return new UndoBakeTransform(s.path); }, {}},
        // An empty list still makes a step that tells.
        {"Rotate Selection", [](Scene &) { return new UndoRotateShapes({}, 1.0f, {}); },
         geometryThenSelection},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the command, so the command is destroyed first, while the scene's shapes
        // and document still exist.
        Scene scene;
        std::unique_ptr<UndoNode> command(c.make(scene));
        EXPECT_EQ(command->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(command->typeId(), UndoType::None);
        // Taking the events must also empty the recorder, otherwise the list read after undo would
        // still contain those of the first apply.
        EXPECT_EQ(types(scene.recorder.take()), c.events);
        command->undo();
        EXPECT_EQ(types(scene.recorder.take()), c.events);
        command->redo();
        EXPECT_EQ(types(scene.recorder.take()), c.events);
    }
}

TEST(UndoRotateShapes, SkipsLockedAndPathTextsAndRecordsAfreshOnRedo)
{
    Scene scene;
    // Skipped and accepted shapes alternate on purpose. The saved list has two entries for four
    // shapes, so the last shape's matrix sits at index 1 there and at index 3 here; pairing by the
    // original index would restore the wrong one.
    const QList<Shape *> list{scene.locked, scene.crop, scene.text, scene.source};
    QList<Matrix2x3> before;
    for (Shape *s : list)
        before.append(s->transform);

    UndoRotateShapes rotate(list, 0.3f, Point2(7.0f, 1.0f));
    EXPECT_EQ(rotate.savedTransforms, (QList<Matrix2x3>{before[1], before[3]}));
    EXPECT_EQ(scene.locked->transform, before[0]);
    EXPECT_EQ(scene.text->transform, before[2]);
    const Matrix2x3 applied = scene.source->transform;
    EXPECT_NE(applied, before[3]);

    rotate.undo();
    // Undo empties the saved list and redo fills it again from the shapes' current transforms,
    // which is what the moved shape below relies on.
    EXPECT_TRUE(rotate.savedTransforms.isEmpty());
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->transform, before[i]) << i;

    // A shape moved between undo and redo is rotated from where it is now.
    scene.source->translate(Point2(1.0f, 0.0f));
    const Matrix2x3 moved = scene.source->transform;
    rotate.redo();
    EXPECT_EQ(rotate.savedTransforms.last(), moved);
    rotate.undo();
    // Undo returns to the position recorded by the latest redo, not to the one from before the
    // first rotation.
    EXPECT_EQ(scene.source->transform, moved);
}

TEST(UndoMirrorShapes, CopiesLieBesideTheSourcesAndBelongToWhoeverHoldsThem)
{
    // Maps x to 20 - x and keeps y, so a point at x = 4 lands at x = 16.
    const Matrix2x3 mirror(-1.0f, 0.0f, 0.0f, 1.0f, 20.0f, 0.0f); // across x = 10
    for (bool destroyUndone : {true, false}) {
        SCOPED_TRACE(destroyUndone ? "destroyed undone" : "destroyed applied");
        Scene scene;
        // Counted after the scene is built, so its own shapes are in the baseline and the
        // difference is the copies alone.
        const int liveBefore = Shape::liveShapeCount;
        const QList<Shape *> sources{scene.crop, scene.source};
        auto command = std::make_unique<UndoMirrorShapes>(sources, mirror);
        ASSERT_EQ(command->copies.size(), 2);
        EXPECT_EQ(Shape::liveShapeCount, liveBefore + 2);
        EXPECT_EQ(scene.doc.lastShape(), command->copies[1]);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            Matrix2x3 expected;
            // The result goes into the middle argument; the factors are the first and the last.
            Matrix2x3::multiply(sources[i]->transform, &expected, mirror);
            EXPECT_EQ(command->copies[i]->transform, expected);
            EXPECT_TRUE(scene.doc.containsShape(sources[i]));
        }

        command->undo();
        // The pointers stay in the command's list after undo and still name live shapes, since the
        // command owns the copies while they are out of the document.
        for (Shape *copy : command->copies)
            EXPECT_FALSE(scene.doc.containsShape(copy));
        if (!destroyUndone)
            command->redo();
        // The command goes while the scene is still alive; once the scene was destroyed too, the
        // live count could no longer tell who held the copies.
        command.reset();
        // Undone, the command deleted its copies; applied, the document still holds them.
        EXPECT_EQ(Shape::liveShapeCount, liveBefore + (destroyUndone ? 0 : 2));
    }
}

TEST(UndoSetShapeTransforms, RestoresExactlyAndRefreshesTheTopLevelGroupOnce)
{
    Scene scene;
    auto *group = new GroupShape;
    RectShape *inner = rectAt({1.0f, 1.0f}, 5);
    RectShape *other = rectAt({-1.0f, 2.0f}, 5);
    group->addChild(inner, true);
    group->addChild(other, true);
    scene.doc.addShape(group, true);
    // Reading the bounds before the move gives the exact value undo must bring back, and means a
    // cached one would already exist when the member moves.
    const Rect2 groupBefore = group->bounds();
    const Matrix2x3 innerBefore = inner->transform;
    const Matrix2x3 cropBefore = scene.crop->transform;
    const Matrix2x3 far(0.5f, 0.1f, -0.2f, 0.7f, 60.0f, -40.0f);

    // Transforms pair with shapes by position. One shape is a member of the group and the other is
    // not, so both situations go through a single command.
    UndoSetShapeTransforms set({inner, scene.crop}, {far, far}, QString());
    EXPECT_EQ(inner->transform, far);
    EXPECT_EQ(scene.crop->transform, far);
    // The member moved far out: the group's bounds must have been marked stale.
    EXPECT_GT(group->bounds().x + group->bounds().width, 59.0f);

    set.undo();
    EXPECT_EQ(inner->transform, innerBefore);
    EXPECT_EQ(scene.crop->transform, cropBefore);
    EXPECT_EQ(group->bounds(), groupBefore);
}

TEST(UndoBakeTransform, BakesIntoTheVerticesAndGivesThePooledListBack)
{
    Scene scene;
    // Set before the path is added; the assertion below makes sure the path's vertex list really
    // has a pool, without which the later pool check would prove nothing.
    scene.doc.shareGeometry = true;
    auto *path = fixtures::polyline({{0, 0}, {4, 0}, {4, 2}}, false).release();
    // Maps (x, y) to (10 - y, 5 + x), so (4, 0) becomes (10, 9).
    path->setTransform(Matrix2x3(0.0f, 1.0f, -1.0f, 0.0f, 10.0f, 5.0f));
    scene.doc.addShape(path, true);
    const PooledVertexList before = path->verts;
    const Matrix2x3 transformBefore = path->transform;
    ASSERT_NE(before.pool, nullptr);
    // Discards the events of the setup, so that the next take shows those of the bake alone.
    scene.recorder.take();

    auto bake = std::make_unique<UndoBakeTransform>(path);
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kGeometryChanged}));
    EXPECT_TRUE(path->transform.isIdentity());
    EXPECT_EQ(path->verts.at(1).pos(), Point2(10.0f, 9.0f)); // (4, 0) turned and moved
    const QList<PathVertex> baked = path->verts.items;

    bake->undo();
    EXPECT_EQ(path->verts.items, before.items);
    // Equal vertices are not enough: the path must point at its former pool again, not at a
    // private list with the same contents.
    EXPECT_EQ(path->verts.pool, before.pool);
    EXPECT_EQ(path->transform, transformBefore);
    bake->redo();
    EXPECT_EQ(path->verts.items, baked);
    bake.reset(); // releases its copy; the sanitizers watch the pool

    // Nothing to bake: nothing changes and nobody is told.
    auto *plain = fixtures::polyline({{0, 0}, {1, 1}}, false).release();
    scene.doc.addShape(plain, true);
    scene.recorder.take();
    const QList<PathVertex> plainVerts = plain->verts.items;
    // This path was given no transform, so the command stays inactive, and undo and redo must then
    // leave the vertices alone as well.
    UndoBakeTransform idle(plain);
    idle.undo();
    idle.redo();
    EXPECT_FALSE(idle.active);
    EXPECT_TRUE(scene.recorder.take().empty());
    EXPECT_EQ(plain->verts.items, plainVerts);
}

TEST(UndoModelCommands, TurnAndScaleTheModelAndUndoExactly)
{
    ModelShape model;
    Matrix3x4 start;
    start.tx = 3.0f;
    start.ty = -1.0f;
    start.tz = 2.0f;
    model.setTransform3d(start);

    // A quarter turn about Y alone, applied after the placement so far: y stays exactly, and
    // in this convention a point's (x, z) becomes (-z, x).
    UndoRotateModel turn(&model, Point3(0.0f, 90.0f, 0.0f));
    // A reference, not a copy: it follows the model, so it has to be read before the undo below
    // puts the start matrix back.
    const Matrix3x4 &m = model.transform3d;
    // The entries that tie y to the other axes are compared exactly, because a turn about Y has no
    // reason to bring rounding into them.
    EXPECT_EQ(m.m[1], 0.0f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[4], 1.0f);
    EXPECT_EQ(m.m[5], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    for (Point3 local : {Point3(1.0f, 5.0f, 0.0f), Point3(0.0f, 0.0f, 1.0f), Point3(-2.0f, 1.0f, 3.0f)}) {
        Point3 placed;
        Point3 turned;
        // The placed point is the input of the turn. The model's own origin, for example, is
        // placed at (3, -1, 2) and turned to (-2, -1, 3).
        start.map(local, &placed);
        m.map(local, &turned);
        EXPECT_NEAR(turned.x, -placed.z, 1e-6f);
        EXPECT_EQ(turned.y, placed.y);
        EXPECT_NEAR(turned.z, placed.x, 1e-6f);
    }
    turn.undo();
    EXPECT_EQ(model.transform3d, start);

    // The scale acts after the placement, so the translation is scaled too: (3, -1, 2) times (2,
    // 3, 0.5) gives (6, -3, 1). It starts from the plain placement because the turn was undone
    // first.
    UndoScaleModel scale(&model, Point3(2.0f, 3.0f, 0.5f));
    EXPECT_EQ(model.transform3d.tx, 6.0f);
    EXPECT_EQ(model.transform3d.ty, -3.0f);
    EXPECT_EQ(model.transform3d.tz, 1.0f);
    EXPECT_EQ(model.transform3d.m[4], 3.0f);
    scale.undo();
    EXPECT_EQ(model.transform3d, start);
    EXPECT_EQ(scale.name(), QStringLiteral("Scale Model"));
    EXPECT_EQ(turn.name(), QStringLiteral("Rotate Model"));
}
