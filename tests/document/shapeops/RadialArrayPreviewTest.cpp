/*
 * Checks the copies a RadialArrayPreview makes when shapes are arrayed around a centre. A test
 * fills in sources, angles, centre and flags, calls rebuild(), then reads previewCopies. Expected
 * positions come from turned(), which works out the rotation separately from the preview, so a
 * wrong sign or centre shows up as a misplaced point. Sources are raw pointers to shapes the test
 * owns, and those shapes outlive the preview. The mirror setting is shared through DocumentPrefs,
 * so the fixture resets it after each test.
 */
#include "document/DocumentPrefs.h"
#include "document/shapeops/RadialArrayPreview.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/FakeLinkedShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using testsupport::FakeLinkedShape;

namespace {

constexpr float kTol = 1e-4f;

std::unique_ptr<RectShape> rectCentredAt(float cx, float cy)
{
    auto r = std::make_unique<RectShape>();
    r->halfWidth = 1;
    r->halfHeight = 1;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

// Where a point lands when turned by `degrees` about c: a positive turn goes clockwise on the
// y-up design (from +x towards -y), as every rotation of the program does.
Point2 turned(Point2 p, Point2 c, float degrees)
{
    // Computed in double and narrowed only at the end, so rounding here stays well below kTol. For
    // example, (10, 0) turned by 90 about the origin gives (0, -10).
    const double a = degrees * M_PI / 180.0;
    const double x = p.x - c.x, y = p.y - c.y;
    return {float(c.x + x * std::cos(a) + y * std::sin(a)), float(c.y - x * std::sin(a) + y * std::cos(a))};
}

void expectNear(Point2 got, Point2 want)
{
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
}

class RadialArrayPreviewTest : public testing::Test
{
protected:
    // The mirror flags are static and outlive the fixture. Resetting them here also covers a test
    // that stops early on a failed ASSERT; otherwise later tests would turn the wrong way.
    void TearDown() override { DocumentPrefs::setMirror(false, false); }
    std::unique_ptr<RectShape> source = rectCentredAt(10, 0);
};

} // namespace

TEST_F(RadialArrayPreviewTest, CopiesStepAroundTheCentre)
{
    // The step is (end - start) / count and copy i stands at start + i * step. For 30..390 with 3
    // that is 120, giving 150 and 270; the third would complete the circle and is left out. An
    // open arc such as 0..180 keeps its last copy. Zero and negative counts give no copies.
    struct Case { float start, end; int count; QList<float> angles; };
    const Case cases[] = {
        // A full circle: the source is the sixth copy.
        {0, 360, 6, {60, 120, 180, 240, 300}},
        {0, 180, 4, {45, 90, 135, 180}},
        {30, 390, 3, {150, 270}},
        {0, 90, 0, {}},
        {0, 90, -2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 x%3").arg(c.start).arg(c.end).arg(c.count).toStdString());
        RadialArrayPreview preview;
        preview.sources = {source.get()};
        preview.startAngle = c.start;
        preview.endAngle = c.end;
        preview.numCopies = c.count;
        preview.rebuild();
        // Has to be an ASSERT, because the loop below indexes previewCopies by the expected count.
        ASSERT_EQ(preview.previewCopies.size(), c.angles.size());
        for (qsizetype i = 0; i < c.angles.size(); ++i) {
            SCOPED_TRACE(c.angles[i]);
            Shape *copy = preview.previewCopies[i];
            expectNear(copy->bounds().center(), turned({10, 0}, {0, 0}, c.angles[i]));
            // Without rotateCopies the copy keeps its orientation.
            EXPECT_TRUE(copy->transform.isTranslationOnly());
        }
    }
}

TEST_F(RadialArrayPreviewTest, RotatedCopiesTurnRigidlyAboutTheCentre)
{
    auto second = rectCentredAt(14, 3);
    RadialArrayPreview preview;
    preview.sources = {source.get(), second.get()};
    preview.center = {2, 1};
    // The angles are left at their defaults, which the test expects to span a full circle: 4 gives
    // steps of 90 and three copies of each source, six in all.
    preview.numCopies = 4;
    preview.rotateCopies = true;
    preview.rebuild();
    ASSERT_EQ(preview.previewCopies.size(), 6);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float angle = 90.0f * float(i + 1);
        for (int k = 0; k < 2; ++k) {
            // Copies are grouped by step, then by source order, so step i of source k is at 2 * i
            // + k. Two mapped points are compared because the origin alone would also match a copy
            // that moved without turning.
            const Matrix2x3 &t = preview.previewCopies[2 * i + k]->transform;
            const Point2 sourceCentre = k == 0 ? Point2(10, 0) : Point2(14, 3);
            // Local point (1, 0) of the source sits at centre + (1, 0).
            expectNear(t.map({0, 0}), turned(sourceCentre, {2, 1}, angle));
            expectNear(t.map({1, 0}), turned(sourceCentre + Point2(1, 0), {2, 1}, angle));
        }
    }
}

TEST_F(RadialArrayPreviewTest, TheLastSourceCanMarkTheCentre)
{
    auto marker = rectCentredAt(3, 4);
    RadialArrayPreview preview;
    preview.sources = {source.get(), marker.get()};
    preview.center = {100, 100}; // replaced by the marker's centre
    preview.useLastAsCenter = true;
    preview.numCopies = 2;
    preview.endAngle = 360;
    preview.rebuild();
    // The marker only supplies the centre and is not copied itself, so two steps of 180 over a
    // full circle leave one copy. It lands at (-4, 8).
    ASSERT_EQ(preview.previewCopies.size(), 1);
    expectNear(preview.previewCopies[0]->bounds().center(), turned({10, 0}, {3, 4}, 180));

    // A lone source is never taken as the centre.
    preview.sources = {source.get()};
    // The centre must come out as (100, 100) again, so the earlier rebuild may not have
    // overwritten the center field with the marker's position.
    preview.rebuild();
    ASSERT_EQ(preview.previewCopies.size(), 1);
    expectNear(preview.previewCopies[0]->bounds().center(), turned({10, 0}, {100, 100}, 180));
}

TEST_F(RadialArrayPreviewTest, AViewMirroredInOneAxisTurnsTheOtherWay)
{
    struct Case { bool mx, my; float angle; };
    // Each mirrored axis reverses the turn, so two of them cancel out. The first copy goes to (0,
    // -10) for 90 and to (0, 10) for -90.
    const Case cases[] = {{false, false, 90}, {true, false, -90}, {false, true, -90}, {true, true, 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("mirror %1 %2").arg(c.mx).arg(c.my).toStdString());
        DocumentPrefs::setMirror(c.mx, c.my);
        RadialArrayPreview preview;
        preview.sources = {source.get()};
        preview.numCopies = 4;
        preview.rebuild();
        ASSERT_EQ(preview.previewCopies.size(), 3);
        expectNear(preview.previewCopies[0]->bounds().center(), turned({10, 0}, {0, 0}, c.angle));
    }
}

TEST_F(RadialArrayPreviewTest, VariableTextAdvancesByTheCopyNumber)
{
    FakeLinkedShape text(ShapeKind::Text, Rect2(9, -1, 2, 2));
    RadialArrayPreview preview;
    preview.sources = {&text};
    preview.numCopies = 3;
    // Half a circle keeps all three copies, so the offsets run 2, 4, 6.
    preview.endAngle = 180;
    preview.incAmount = 2;
    preview.rebuild();
    ASSERT_EQ(preview.previewCopies.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<FakeLinkedShape *>(preview.previewCopies[i])->serialOffset, 2 * (i + 1));
    preview.incVariableText = false;
    preview.rebuild();
    EXPECT_EQ(static_cast<FakeLinkedShape *>(preview.previewCopies[2])->serialOffset, 0);
    // Advancing the copies must leave the source text untouched.
    EXPECT_EQ(text.serialOffset, 0);
}

TEST_F(RadialArrayPreviewTest, ATextOnAPathFollowsItsPathInsteadOfTurning)
{
    auto path = std::make_unique<PathShape>();
    path->addLine({8, 0}, {12, 0});
    // Declared after the path, so it is destroyed first, while the path it links to still exists.
    FakeLinkedShape text(ShapeKind::Text, Rect2(8, 0, 4, 1));
    text.linkTo(path.get());
    RadialArrayPreview preview;
    preview.sources = {&text, path.get()};
    preview.numCopies = 4;
    preview.rotateCopies = true;
    preview.rebuild();
    ASSERT_EQ(preview.previewCopies.size(), 6);
    auto *textCopy = static_cast<FakeLinkedShape *>(preview.previewCopies[0]);
    Shape *pathCopy = preview.previewCopies[1];
    // The text comes before its path in sources, yet its copy must be linked to the path copy of
    // the same step, not to the original path.
    EXPECT_EQ(textCopy->partner(), pathCopy);
    EXPECT_TRUE(textCopy->transform.isTranslationOnly());
    expectNear(pathCopy->transform.map({12, 0}), turned({12, 0}, {0, 0}, 90));
}

TEST_F(RadialArrayPreviewTest, RebuildReplacesThePreviousPreview)
{
    // Taken with the fixture's source already alive, so the difference counts only preview copies.
    // A second rebuild that kept the first set would show alive + 10.
    const int alive = Shape::liveShapeCount;
    {
        RadialArrayPreview preview;
        preview.sources = {source.get()};
        preview.numCopies = 6;
        preview.rebuild();
        preview.rebuild();
        EXPECT_EQ(preview.previewCopies.size(), 5);
        EXPECT_EQ(Shape::liveShapeCount, alive + 5);
    }
    EXPECT_EQ(Shape::liveShapeCount, alive);
}
