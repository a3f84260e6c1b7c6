// Scaling: which shapes take the size into their own geometry and which into their transform,
// mirrored orientations and array layouts, path-following texts, and exact undo.

#include "document/undo/UndoScaleShapes.h"

#include "document/shapes/EllipseShape.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>

using namespace undoscene;

namespace {

constexpr float kThirtyDegrees = std::numbers::pi_v<float> / 6.0f;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// Writes the translation after the rotation, so the shape turns about its own origin and that
// origin lands exactly on the given point.
Matrix2x3 turnedAt(float angle, Point2 at)
{
    Matrix2x3 m;
    m.fromRotation(angle);
    return m.setTranslation(at);
}

// The sizes are halves: 3 and 1.5 describe a shape 6 wide and 3 high before its transform.
template <typename Kind>
std::unique_ptr<Kind> primitive(float hw, float hh, float angle, Point2 at)
{
    auto s = std::make_unique<Kind>();
    s->halfWidth = hw;
    s->halfHeight = hh;
    s->setTransform(turnedAt(angle, at));
    return s;
}

// The transform T, then -c, then a scale by f, then +c, in double precision.
Matrix2x3 scaledAbout(const Matrix2x3 &t, Point2 f, Point2 c)
{
    // The x factor multiplies m11 and m21, the y factor m12 and m22, because the scale acts after
    // the transform, on document axes. With dx 10, centre 4 and factor 2 the new dx is (10 - 4) *
    // 2 + 4 = 16.
    return {float(double(t.m11) * f.x), float(double(t.m12) * f.y),
            float(double(t.m21) * f.x), float(double(t.m22) * f.y),
            float((double(t.dx) - c.x) * f.x + c.x), float((double(t.dy) - c.y) * f.y + c.y)};
}

void expectTransformNear(const Matrix2x3 &a, const Matrix2x3 &b)
{
    // An absolute tolerance: at 16, the largest coordinate expected here, it allows about five
    // float steps.
    constexpr float kTol = 1e-5f;
    EXPECT_NEAR(a.m11, b.m11, kTol);
    EXPECT_NEAR(a.m12, b.m12, kTol);
    EXPECT_NEAR(a.m21, b.m21, kTol);
    EXPECT_NEAR(a.m22, b.m22, kTol);
    EXPECT_NEAR(a.dx, b.dx, kTol);
    EXPECT_NEAR(a.dy, b.dy, kTol);
}

} // namespace

// A size change can go into the half sizes only if the document axes still match the shape's own
// axes or both factors are equal. Otherwise the transform has to take it, as a stretched tilted
// rectangle is no longer a rectangle.
TEST(UndoScaleShapes, ResizesGeometryOnlyWhereTheShapeKeepsItsProportions)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<PrimitiveShape>()> make;
        Point2 factors;
        Point2 halfSizeAfter;
        // The transform after: the old linear part with signs flipped, or a scaled one.
        std::function<Matrix2x3(const Matrix2x3 &, Point2 centre)> expected;
    };
    // Away from the origin and from the shapes' positions, so a scale about the wrong point shows
    // up in the translation.
    const Point2 centre(4.0f, -2.0f);
    const Case cases[] = {
        {"uniform on an ellipse at 30 degrees",
         [] { return primitive<EllipseShape>(3.0f, 1.5f, kThirtyDegrees, {10.0f, 6.0f}); },
         {2.0f, 2.0f}, {6.0f, 3.0f},
         [](const Matrix2x3 &t, Point2 c) {
             // The linear part stays as it was since the half sizes have doubled; the position
             // moves from (10, 6) to (16, 14).
             return Matrix2x3(t.m11, t.m12, t.m21, t.m22, (t.dx - c.x) * 2.0f + c.x,
                              (t.dy - c.y) * 2.0f + c.y);
         }},
        {"(2, 1) on a quarter-turned rectangle",
         [] { return primitive<RectShape>(3.0f, 1.5f, kQuarterTurn, {10.0f, 6.0f}); },
         {2.0f, 1.0f}, {3.0f, 3.0f},
         [](const Matrix2x3 &t, Point2 c) {
             // After a quarter turn the shape's own height lies along the document's x axis, so
             // the factor 2 turns half height 1.5 into 3 and leaves half width at 3. The y factor
             // is 1, so dy stays.
             return Matrix2x3(t.m11, t.m12, t.m21, t.m22, (t.dx - c.x) * 2.0f + c.x, t.dy);
         }},
        {"(2, 1) on a rectangle at 30 degrees",
         [] { return primitive<RectShape>(3.0f, 1.5f, kThirtyDegrees, {10.0f, 6.0f}); },
         {2.0f, 1.0f}, {3.0f, 1.5f},
         [](const Matrix2x3 &t, Point2 c) { return scaledAbout(t, {2.0f, 1.0f}, c); }},
        {"(-1, 1) on an axis-aligned rectangle",
         [] { return primitive<RectShape>(3.0f, 1.5f, 0.0f, {10.0f, 6.0f}); },
         {-1.0f, 1.0f}, {3.0f, 1.5f},
         [](const Matrix2x3 &t, Point2 c) {
             // A pure mirror leaves the half sizes positive and flips the sign of the x entries.
             // The position is reflected about x = 4: 2 * 4 - 10 = -2.
             return Matrix2x3(-t.m11, t.m12, -t.m21, t.m22, 2.0f * c.x - t.dx, t.dy);
         }},
        {"(3, -2) on a rectangle turned half round",
         [] { return primitive<RectShape>(3.0f, 1.5f, std::numbers::pi_v<float>, {1.0f, 2.0f}); },
         {3.0f, -2.0f}, {9.0f, 3.0f},
         [](const Matrix2x3 &t, Point2 c) {
             // Magnitude and sign part ways: the half sizes take 3 and 2, giving 9 and 3, while
             // the minus sign flips m12 and m22. The position goes from (1, 2) to (-5, -10).
             return Matrix2x3(t.m11, -t.m12, t.m21, -t.m22, (t.dx - c.x) * 3.0f + c.x,
                              (t.dy - c.y) * -2.0f + c.y);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = c.make();
        const Matrix2x3 before = shape->transform;
        const Point2 sizeBefore(shape->halfWidth, shape->halfHeight);

        // The constructor already applies the scale; there is no separate first redo.
        UndoScaleShapes scale({shape.get()}, c.factors, centre);
        EXPECT_FLOAT_EQ(shape->halfWidth, c.halfSizeAfter.x);
        EXPECT_FLOAT_EQ(shape->halfHeight, c.halfSizeAfter.y);
        expectTransformNear(shape->transform, c.expected(before, centre));
        // Kept so that the redo can be compared exactly, without the tolerance used for the
        // computed expectation.
        const Matrix2x3 applied = shape->transform;

        // Undo gives back what was saved, not an inverse scale.
        scale.undo();
        EXPECT_EQ(shape->transform, before);
        EXPECT_EQ(Point2(shape->halfWidth, shape->halfHeight), sizeBefore);
        // Undo uses up the saved transforms and leaves the list empty.
        EXPECT_TRUE(scale.savedTransforms.isEmpty());
        scale.redo();
        EXPECT_EQ(shape->transform, applied);
    }
}

// A text has one height and no separate width, so only equal factors can go into it. With any
// other pair, or with a backup path, height and bend handle stay and the transform carries the
// scale.
TEST(UndoScaleShapes, TextsScaleTheirHeightAndBendUnlessDrawnFromABackupPath)
{
    struct Case
    {
        const char *what;
        bool backup;
        Point2 factors;
        float heightAfter;
        Point2 bendAfter;
    };
    // The height takes the factor's magnitude and the bend handle its sign too: with -0.3, height
    // 5 becomes 1.5 and the handle (3, -1) becomes (-0.9, 0.3).
    const Case cases[] = {
        {"uniform", false, {2.5f, 2.5f}, 12.5f, {7.5f, -2.5f}},
        {"uniform and negative", false, {-0.3f, -0.3f}, 1.5f, {-0.9f, 0.3f}},
        {"drawn from a backup path", true, {2.5f, 2.5f}, 5.0f, {3.0f, -1.0f}},
        {"not uniform", false, {2.5f, 1.0f}, 5.0f, {3.0f, -1.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto text = std::make_unique<TextShape>();
        text->setText(QStringLiteral("Kerf"));
        text->height = 5.0f;
        text->bend = true;
        text->bendHandle = Point2(3.0f, -1.0f);
        if (c.backup) {
            text->usesBackupPath = true;
            // release() gives up the builder's ownership, and this test does not delete the path
            // itself.
            text->backupPath = fixtures::rect(0.0f, 0.0f, 10.0f, 5.0f).release();
        }
        // Placed off the scale centre at the origin, so that the translation has to change as
        // well: a factor of 2.5 moves 1 to 2.5.
        text->setTransform(turnedAt(0.0f, {1.0f, 1.0f}));
        const Matrix2x3 before = text->transform;

        UndoScaleShapes scale({text.get()}, c.factors, Point2(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(text->height, c.heightAfter);
        EXPECT_FLOAT_EQ(text->bendHandle.x, c.bendAfter.x);
        EXPECT_FLOAT_EQ(text->bendHandle.y, c.bendAfter.y);
        if (c.backup || c.factors.x != c.factors.y) {
            // The size went into the transform instead.
            expectTransformNear(text->transform, scaledAbout(before, c.factors, {0.0f, 0.0f}));
        }

        scale.undo();
        // Height and transform must return exactly; only the bend handle is allowed rounding.
        EXPECT_EQ(text->height, 5.0f);
        // Multiplied by f and then by 1/f: equal up to float rounding.
        EXPECT_FLOAT_EQ(text->bendHandle.x, 3.0f);
        EXPECT_FLOAT_EQ(text->bendHandle.y, -1.0f);
        EXPECT_EQ(text->transform, before);
    }
}

// An array's layout turns round only when the list holds all its sources and the factors are an
// exact mirror. With one source left out, the layout must stay, since it also serves the source
// that was not mirrored.
TEST(UndoScaleShapes, MirroringEveryArraySourceMirrorsTheLayoutAndUndoTurnsItBack)
{
    struct Case
    {
        const char *what;
        Point2 factors;
        bool bothSources;
        bool colReversed;
        bool rowReversed;
        float rowShift;
        float colShift;
    };
    // A flip across x reverses the column direction and negates the row shift, 2 to -2; a flip
    // across y does the same to the row direction and the column shift, 3 to -3. A factor of
    // 1.0001 beside the -1 is enough to leave the layout alone.
    const Case cases[] = {
        {"flip across x, all sources", {-1.0f, 1.0f}, true, true, false, -2.0f, 3.0f},
        {"flip across y, all sources", {1.0f, -1.0f}, true, false, true, 2.0f, -3.0f},
        {"flip across x, one source", {-1.0f, 1.0f}, false, false, false, 2.0f, 3.0f},
        {"not an exact mirror", {-1.0f, 1.0001f}, true, false, false, 2.0f, 3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        RectShape *second = rectAt({90.0f, 10.0f}, 5);
        scene.doc.addShape(second, true);
        scene.array->addSources({second});
        // A reference, not a copy, so the checks below read the array's current values after the
        // scale and after the undo.
        ArrayParams &p = scene.array->params;
        // The shifts are nonzero and differ, so a changed sign or a swap of the two is visible.
        p.rowShift = 2.0f;
        p.colShift = 3.0f;
        const QList<Shape *> list = c.bothSources ? QList<Shape *>{scene.source, second}
                                                  : QList<Shape *>{scene.source};

        UndoScaleShapes scale(list, c.factors, Point2(85.0f, 10.0f));
        EXPECT_EQ(p.colReverseDir, c.colReversed);
        EXPECT_EQ(p.rowReverseDir, c.rowReversed);
        EXPECT_EQ(p.rowShift, c.rowShift);
        EXPECT_EQ(p.colShift, c.colShift);

        scale.undo();
        EXPECT_FALSE(p.colReverseDir);
        EXPECT_FALSE(p.rowReverseDir);
        EXPECT_EQ(p.rowShift, 2.0f);
        EXPECT_EQ(p.colShift, 3.0f);
    }
}

// Factors of (-0.3, -0.3) count as uniform for a text, but (-1, -1) is handled as a mirror
// although its factors are equal too, and a mirror passes over a text that follows a path.
TEST(UndoScaleShapes, UndoOfAMirrorSkipsAPathFollowingTextAsTheApplyDid)
{
    Scene scene;
    const Matrix2x3 textBefore = scene.text->transform;
    const float heightBefore = scene.text->height;
    const Matrix2x3 cropBefore = scene.crop->transform;
    const Matrix2x3 lockedBefore = scene.locked->transform;

    // (-1, -1) is a mirror, never uniform; the text sits between two scaled shapes.
    UndoScaleShapes scale({scene.crop, scene.text, scene.locked, scene.source},
                          Point2(-1.0f, -1.0f), Point2(0.0f, 0.0f));
    // Four shapes are listed but only two transforms are saved, as the text and the locked shape
    // are passed over. Undo has to pass over the same two, or the saved transforms would no longer
    // match their shapes.
    ASSERT_EQ(scale.savedTransforms.size(), 2);
    EXPECT_EQ(scene.text->transform, textBefore);
    EXPECT_EQ(scene.locked->transform, lockedBefore);
    // The centre is the origin, so the mirror simply negates the translation and an exact
    // comparison holds.
    EXPECT_EQ(scene.crop->transform.dx, -cropBefore.dx);

    scale.undo();
    EXPECT_EQ(scene.crop->transform, cropBefore);
    EXPECT_EQ(scene.text->transform, textBefore);
    EXPECT_EQ(scene.text->height, heightBefore);

    // A uniform scale lets the text through: its size follows, the path still places it.
    UndoScaleShapes uniform({scene.text}, Point2(2.0f, 2.0f), Point2(0.0f, 0.0f));
    EXPECT_EQ(scene.text->height, heightBefore * 2.0f);
    uniform.undo();
    EXPECT_EQ(scene.text->height, heightBefore);
}
