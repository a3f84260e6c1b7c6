// The scissor tool on an offscreen view: the highlighted stretch between the crossings (up to
// a crossing on a vertex, out to a free end), a whole uncrossed shape deleted in one step, the
// refusal of a grouped shape, the highlight cleared out of reach, and undo left available.

#include "support/ScissorScene.h"

#include "document/shapes/GroupShape.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::ScissorScene;

const QString kGroupedMessage = QStringLiteral("Indicated shape is grouped - Ungroup first to trim");

// One line crossed by another; where the pointer is decides which stretch lights up: from the
// crossing out to the free end, or up to a crossing that sits on a vertex, never beyond it.
TEST(ScissorTool, HighlightRunsBetweenTheCrossingsAroundThePointer)
{
    struct Case
    {
        const char *name;
        std::vector<Point2> target;
        float pointerX;
        std::vector<float> lit;
        std::vector<float> dark;
    };
    const Case cases[] = {
        {"towards the free end", {{0, 0}, {60, 0}}, 40, {25, 40, 57}, {5, 15}},
        {"towards the start", {{0, 0}, {60, 0}}, 10, {2, 10, 17}, {25, 45}},
        {"up to a crossing on a vertex", {{0, 0}, {20, 0}, {60, 0}}, 10, {2, 10, 17}, {25, 45}},
        {"from a crossing on a vertex", {{0, 0}, {20, 0}, {60, 0}}, 40, {25, 40, 57}, {5, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScissorScene scene;
        PathShape *target = scene.add(c.target);
        scene.add({{20, -20}, {20, 20}});
        scene.point({c.pointerX, 0});
        ASSERT_EQ(scene.tool->targetShape, target);
        ASSERT_TRUE(scene.tool->hasStretch);
        const QImage image = scene.overlay();
        for (float x : c.lit)
            EXPECT_TRUE(ScissorScene::isHighlit(image, scene.pixelOf({x, 0}))) << "x " << x;
        for (float x : c.dark)
            EXPECT_FALSE(ScissorScene::isHighlit(image, scene.pixelOf({x, 0}))) << "x " << x;
        // The crossing line is never part of the stretch.
        EXPECT_FALSE(ScissorScene::isHighlit(image, scene.pixelOf({20, 10})));
        // Undo and redo stay with the main window while the tool is current.
        EXPECT_TRUE(scene.tool->canUndo());
        EXPECT_TRUE(scene.tool->canRedo());
    }
}

// Nothing crosses the rectangle: all of it lights up and a click deletes it in one step that
// undo takes back.
TEST(ScissorTool, UncrossedShapeIsHighlightedWholeAndDeleted)
{
    ScissorScene scene;
    PathShape *square = scene.add({{0, 0}, {30, 0}, {30, 20}, {0, 20}}, true);
    scene.point({15, 0});
    ASSERT_EQ(scene.tool->targetShape, square);
    EXPECT_FALSE(scene.tool->hasStretch);
    const QImage image = scene.overlay();
    for (Point2 p : {Point2(15, 0), Point2(30, 10), Point2(15, 20), Point2(0, 10)})
        EXPECT_TRUE(ScissorScene::isHighlit(image, scene.pixelOf(p))) << p.x << "," << p.y;

    scene.tool->mousePress(ScissorScene::kOrigin + Point2(15, 0));
    scene.tool->mouseRelease(ScissorScene::kOrigin + Point2(15, 0));
    EXPECT_EQ(scene.bed.document.firstShape(), nullptr);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Delete selection")});
    EXPECT_EQ(scene.tool->targetShape, nullptr);
    appGlobals.undoStack.undo();
    EXPECT_EQ(scene.bed.document.firstShape(), square);
}

// A member of a group is never trimmed: the message says why and a click does nothing; the
// message goes once the pointer leaves every outline.
TEST(ScissorTool, GroupedShapeIsRefusedWithItsMessage)
{
    ScissorScene scene;
    auto *group = new GroupShape;
    PathShape *member = fixtures::polyline({ScissorScene::kOrigin, ScissorScene::kOrigin + Point2(60, 0)}, false).release();
    member->cutSetting = scene.layer.get();
    group->addChild(member, false);
    scene.bed.document.addShape(group, true);
    scene.add({{20, -20}, {20, 20}});

    scene.point({40, 0});
    EXPECT_EQ(scene.bed.host.highlitMessage, kGroupedMessage);
    EXPECT_EQ(scene.tool->targetShape, nullptr);
    scene.click({40, 0});
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_EQ(member->primCount(), 1);

    scene.point({40, 40});
    EXPECT_TRUE(scene.bed.host.highlitMessage.isEmpty());
}

// A stretch lights up near the outline and goes out beyond the click tolerance; a press
// freezes the target, so the release cuts what was lit when the button went down.
TEST(ScissorTool, HighlightFollowsThePointerWithinTheTolerance)
{
    ScissorScene scene;
    scene.bed.prefs.setClickSelTolerance(5.0f);
    PathShape *target = scene.add({{0, 0}, {60, 0}});
    scene.add({{20, -20}, {20, 20}});
    const float pixel = viewPixelSize;

    scene.point({40, 4.0f * pixel});
    EXPECT_EQ(scene.tool->targetShape, target);
    scene.point({40, 12.0f * pixel});
    EXPECT_EQ(scene.tool->targetShape, nullptr);
    EXPECT_FALSE(scene.tool->hasStretch);
    EXPECT_TRUE(scene.overlay() == [&] {
        QImage blank(scene.bed.view->size(), QImage::Format_ARGB32);
        blank.fill(Qt::white);
        return blank;
    }());

    scene.point({40, 0});
    scene.tool->mousePress(ScissorScene::kOrigin + Point2(40, 0));
    scene.point({40, 30}); // far off while held: the target stays
    EXPECT_EQ(scene.tool->targetShape, target);
    scene.tool->mouseRelease(ScissorScene::kOrigin + Point2(40, 30));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trim Path")});
}

} // namespace
