// The warp and deform tools on an offscreen design view: the mesh, its mirror keys, the hand-
// over to the mapping and the undo choreography that collapses a session into one step.
#include "support/EditWindowBed.h"
#include "support/LoggingUndoCommand.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoChangeWarpPoints.h"
#include "document/undo/UndoNode.h"
#include "ui/tools/DeformTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/tools/WarpTool.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keyboard state shared by the whole file. drag() calls the tools' handlers directly, so no Qt
// event carries modifiers; a tool sees Shift or Alt only through fakeKeyboard(). A test therefore
// sets this before its drag and puts it back afterwards.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeyboard()
{
    return heldKeys;
}

// A 100 mm square, selected, in a view at 1 mm per pixel with every snap off.
class MeshToolTest : public ::testing::Test
{
protected:
    // Sets up the globals the tools read, then a square that is both in the document and selected.
    MeshToolTest()
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&fakeKeyboard);
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        // With both scales at 1 a distance has the same number in pixels and in millimetres, so
        // the tests can write pixel reaches as scene coordinates.
        viewPixelSize = 1.0f;
        viewPixelsPerMm = 1.0f;
        // release() gives up the smart pointer's hold before the document gets the shape. The raw
        // pointer stays behind for identity checks: an undo has to bring back this very object,
        // not an equal one.
        square = fixtures::rect(0.0f, 0.0f, 100.0f, 100.0f).release();
        bed.document.addShape(square, false);
        bed.selection.add(square);
    }
    ~MeshToolTest() override
    {
        // The tool goes first because closing it can still push a step onto the undo stack. The
        // stack is global, so it is emptied next, while the document and the log its commands
        // refer to are still alive.
        bed.view->tool.reset();
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Returns null when the view installed a tool of another type, so callers assert on it. The
    // view owns the tool, and the pointer is dead once another tool is set.
    template <typename Tool>
    Tool *useTool(int id)
    {
        bed.view->setTool(id);
        return dynamic_cast<Tool *>(bed.view->tool.get());
    }

    // One press, a single move straight to the target and a release there, all in scene
    // coordinates.
    static void drag(UITool *tool, Point2 from, Point2 to)
    {
        tool->mousePress(from);
        tool->mouseMove(to);
        tool->mouseRelease(to);
    }

    // The one selected shape, which while the tool runs is the mapped copy.
    PathShape *selectedPath() const
    {
        // Null also covers an empty or multiple selection, so callers assert before they look at
        // vertices.
        if (bed.selection.shapes.size() != 1)
            return nullptr;
        return bed.selection.shapes.first()->outlinePath();
    }

    // Compares each axis on its own within 0.001, since mapped vertices come out of float
    // arithmetic.
    static bool hasVertexNear(const PathShape *path, Point2 p)
    {
        for (int i = 0; i < path->vertCount(); ++i) {
            const Point2 v = path->vertexPos(i);
            if (std::fabs(v.x - p.x) < 1e-3f && std::fabs(v.y - p.y) < 1e-3f)
                return true;
        }
        return false;
    }

    // Declared before the bed and so destroyed after it; logging commands write here even while
    // they are being deleted.
    QStringList log;
    testsupport::EditWindowBed bed;
    PathShape *square = nullptr;
};

} // namespace

// Corners are numbered row by row: 0 at (0, 0), 1 at (100, 0), 2 at (0, 100), 3 at (100, 100).
TEST_F(MeshToolTest, WarpMirrorKeysMoveThePartnersFromTheirBase)
{
    struct Case
    {
        Qt::KeyboardModifiers keys;
        Point2 expected[4];
    };
    // Corner 0 moves by (5, -3). Shift gives corner 1 the offset with x negated: (100 - 5, 0 - 3)
    // = (95, -3). Alt gives corner 2 the offset with y negated: (0 + 5, 100 + 3) = (5, 103). With
    // both held, corner 3 takes both negations and lands on (95, 103).
    const Case cases[] = {
        {Qt::NoModifier, {{5, -3}, {100, 0}, {0, 100}, {100, 100}}},
        {Qt::ShiftModifier, {{5, -3}, {95, -3}, {0, 100}, {100, 100}}},
        {Qt::AltModifier, {{5, -3}, {100, 0}, {5, 103}, {100, 100}}},
        {Qt::ShiftModifier | Qt::AltModifier, {{5, -3}, {95, -3}, {5, 103}, {95, 103}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.keys));
        auto *tool = useTool<WarpTool>(ToolCatalogue::kWarpId);
        ASSERT_NE(tool, nullptr);
        heldKeys = c.keys;
        drag(tool, {0, 0}, {5, -3});
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(tool->corners[i].x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(tool->corners[i].y, c.expected[i].y) << i;
        }
        heldKeys = Qt::NoModifier;
        // Leaving the tool folds the session into one step, so a single undo restores the selected
        // square for the next case.
        bed.view->setTool(1);
        appGlobals.undoStack.undo();
        ASSERT_EQ(bed.selection.shapes, QList<Shape *>{square});
    }
}

TEST_F(MeshToolTest, HitTestPrefersTheLowerIndexAndReachesTenPixels)
{
    auto *tool = useTool<WarpTool>(ToolCatalogue::kWarpId);
    ASSERT_NE(tool, nullptr);
    // Pull corner 1 in so that it sits as far from (10, 0) as corner 0 does.
    tool->corners[1] = Point2(20, 0);
    struct Case
    {
        Point2 at;
        int index;
    };
    // The reach is inclusive: a distance of 10 still hits and 10.5 does not. On a tie the lower
    // index wins.
    const Case cases[] = {
        {{10, 0}, 0},     // corners 0 and 1 equally near
        {{0, 10}, 0},     // exactly the reach
        {{0, 10.5f}, -1}, // just beyond it
        {{50, 50}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tool->pointAt(c.at), c.index) << c.at.x << "," << c.at.y;

    // A press that grabs nothing leaves the document and the history alone.
    drag(tool, {-11, 0}, {-30, -30});
    // The press at (-11, 0) is 11 pixels from corner 0, one beyond the reach, so the move that
    // follows has no point to carry and no mapped copy replaces the square.
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{square});
    EXPECT_TRUE(bed.document.containsShape(square));
}

TEST_F(MeshToolTest, WarpHandsEachCornerToTheMatchingCornerOfTheShape)
{
    // In the order of the mesh indices, so corners[i] is where point i starts.
    const Point2 corners[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto *tool = useTool<WarpTool>(ToolCatalogue::kWarpId);
        ASSERT_NE(tool, nullptr);
        // The offset differs in x and y, so swapped axes would miss the expected vertex: corner 1
        // must reach (120, 7), not (7, 120).
        const Point2 to(corners[i].x + 20, corners[i].y + 7);
        drag(tool, corners[i], to);
        const PathShape *copy = selectedPath();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, square);
        EXPECT_TRUE(hasVertexNear(copy, to));
        // The three corners that were not dragged must stay put, which catches a handover that
        // moves the wrong corner as well.
        for (int j = 0; j < 4; ++j)
            if (j != i) {
                EXPECT_TRUE(hasVertexNear(copy, corners[j])) << j;
            }
        bed.view->setTool(1);
        appGlobals.undoStack.undo();
    }
}

// The tool numbers its 4 x 4 points row by row, while the mapping takes them column by column.
// Without the transposition, pulling index 3 would move the corner at (0, 100) instead of the one
// at (100, 0).
TEST_F(MeshToolTest, DeformHandsItsGridOverTransposed)
{
    auto *tool = useTool<DeformTool>(ToolCatalogue::kDeformId);
    ASSERT_NE(tool, nullptr);
    // Index 3 is column 3 of row 0: the corner (100, 0).
    drag(tool, {100, 0}, {120, -10});
    const PathShape *copy = selectedPath();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(hasVertexNear(copy, {120, -10}));
    EXPECT_TRUE(hasVertexNear(copy, {0, 100}));
    EXPECT_TRUE(hasVertexNear(copy, {100, 100}));
}

TEST_F(MeshToolTest, OnlyTheFirstDragWaitsForTheThreshold)
{
    auto *tool = useTool<WarpTool>(ToolCatalogue::kWarpId);
    ASSERT_NE(tool, nullptr);
    // Half the threshold is too short to start a session's first drag, yet it must count in full
    // once the mesh has been moved: the corner stays at 100, goes to 110, then to 110 + small.
    const float small = bed.prefs.DragSelThreshold * 0.5f;
    drag(tool, {100, 100}, {100 + small, 100});
    EXPECT_FLOAT_EQ(tool->corners[3].x, 100.0f);
    drag(tool, {100, 100}, {110, 100});
    drag(tool, {110, 100}, {110 + small, 100});
    EXPECT_FLOAT_EQ(tool->corners[3].x, 110.0f + small);
}

TEST_F(MeshToolTest, WarpSessionBecomesOneStepThatRestoresTheSquare)
{
    // A step from before the session, to show that neither the tool's undo nor the final collapse
    // reaches past the session's own steps.
    appGlobals.undoStack.push(new testsupport::LoggingUndoCommand("earlier step", &log));
    auto *tool = useTool<WarpTool>(ToolCatalogue::kWarpId);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->canUndoRedoNow());
    // The stack does hold a step here, but it is not one of the tool's.
    EXPECT_FALSE(tool->canUndo());
    drag(tool, {100, 100}, {110, 100});
    drag(tool, {110, 100}, {120, 100});
    drag(tool, {0, 0}, {-10, 0});
    EXPECT_EQ(appGlobals.undoStack.undoNames().first(), "Move Warp Points");
    EXPECT_FALSE(bed.document.containsShape(square));
    // One step per drag. After the third undo the tool refuses to go on, although the earlier step
    // is still on the stack.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tool->canUndo()) << i;
        appGlobals.undoStack.undo();
    }
    EXPECT_FALSE(tool->canUndo());
    EXPECT_TRUE(tool->canRedo());
    EXPECT_FLOAT_EQ(tool->corners[3].x, 100.0f);

    // All three point steps are on the redo list by now. Closing drops them and still records the
    // session as one step.
    bed.view->setTool(1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), (QStringList{"Warp shapes", "earlier step"}));
    EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
    appGlobals.undoStack.undo();
    EXPECT_TRUE(bed.document.containsShape(square));
    EXPECT_EQ(bed.document.allShapes(true), QList<Shape *>{square});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{square});
}

TEST_F(MeshToolTest, DeformSessionWithResetBecomesOneStep)
{
    auto *tool = useTool<DeformTool>(ToolCatalogue::kDeformId);
    ASSERT_NE(tool, nullptr);
    // base() takes column, then row, so these are indices 5 and 6, mirror partners across the
    // vertical axis. Moving the first by (-10, 5) with Shift held moves the second by (10, 5).
    const Point2 inner = tool->mesh.base(1, 1);
    const Point2 partner = tool->mesh.base(2, 1);
    heldKeys = Qt::ShiftModifier;
    drag(tool, inner, {inner.x - 10, inner.y + 5});
    EXPECT_FLOAT_EQ(tool->points[6].x, partner.x + 10);
    EXPECT_FLOAT_EQ(tool->points[6].y, partner.y + 5);
    // The double click on the moved point puts the whole mesh back and counts as an undo step of
    // its own, the second of the three names below.
    tool->mouseDoubleClick({inner.x - 10, inner.y + 5});
    heldKeys = Qt::NoModifier;
    // Compared exactly, not within a tolerance: a reset must give back the base values themselves.
    for (int i = 0; i < DeformTarget::kPointCount; ++i) {
        EXPECT_EQ(tool->points[i].x, tool->mesh.basePoints[size_t(i)].x) << i;
        EXPECT_EQ(tool->points[i].y, tool->mesh.basePoints[size_t(i)].y) << i;
    }
    drag(tool, {0, 0}, {-10, -10});
    EXPECT_EQ(appGlobals.undoStack.undoNames(),
              (QStringList{"Move Deform Points", "Move Deform Points", "Move Deform Points"}));
    for (int i = 0; i < 3; ++i)
        appGlobals.undoStack.undo();
    EXPECT_FALSE(tool->canUndo());

    bed.view->setTool(1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Deform shapes"});
    appGlobals.undoStack.undo();
    EXPECT_EQ(bed.document.allShapes(true), QList<Shape *>{square});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{square});
}

// A point edit that ends up beneath another step is out of the tool's reach when it goes; it
// must not call into the tool afterwards (AddressSanitizer reports it if it does).
TEST_F(MeshToolTest, BuriedPointEditOutlivesItsToolSafely)
{
    struct Case
    {
        int id;
        const char *what;
    };
    const Case cases[] = {{ToolCatalogue::kWarpId, "warp"}, {ToolCatalogue::kDeformId, "deform"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.view->setTool(c.id);
        // The point (100, 100) is the last one in both meshes, so the same drag serves both tools.
        drag(bed.view->tool.get(), {100, 100}, {130, 100});
        appGlobals.undoStack.push(new testsupport::LoggingUndoCommand("foreign", &log));
        bed.view->setTool(1);
        const QStringList names = appGlobals.undoStack.undoNames();
        // Newest first: the session's step, the foreign one, and the point edit that closing could
        // not drop because the foreign step lay on top of it.
        ASSERT_EQ(names.size(), 3);
        // Runs the buried edit's undo after its tool is gone; the loops below do the same for redo
        // and for a second undo.
        while (appGlobals.undoStack.canUndo())
            appGlobals.undoStack.undo();
        EXPECT_EQ(bed.document.allShapes(true), QList<Shape *>{square});
        while (appGlobals.undoStack.canRedo())
            appGlobals.undoStack.redo();
        while (appGlobals.undoStack.canUndo())
            appGlobals.undoStack.undo();
        EXPECT_EQ(bed.selection.shapes, QList<Shape *>{square});
        // Empties the global stack so that the next case counts its three steps from zero.
        appGlobals.undoStack.clear();
    }
}
