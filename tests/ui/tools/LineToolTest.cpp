/*
 * Plays clicks, drags, hovers and keys into the line tool and checks the path it builds, its undo
 * steps, status text and markers. After a click a live node follows the pointer as a real vertex
 * with its own undo step, and the next click fixes it in place. Escape, a right click or leaving
 * the tool takes the live node back and keeps the placed ones. Most tests call the tool directly
 * at half a millimetre per pixel, and the last fixture sends real events through a shown view at
 * one. The undo stack, view scale, held keys and marker switch are global, so the fixture resets
 * them around each test.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/LineTool.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Read by the fake query below, so a test changes the held keys by assigning here.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeys()
{
    return heldKeys;
}

constexpr float kMmPerPixel = 0.5f;

// Half a millimetre per pixel, snapping off unless a test turns it on, the line tool current
// and an empty history.
class LineToolGestures : public ::testing::Test
{
protected:
    LineToolGestures()
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&fakeKeys);
        buildDefaultCutLayers();
        // With snapping on, points could be pulled to the grid or to other shapes, and the exact
        // coordinates checked here would no longer hold.
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        appGlobals.undoStack.clear();
        bed.view->setTool(ToolCatalogue::kLineId);
        // Written after the tool is set. Drag thresholds are given in pixels, so this scale
        // decides how many millimetres they cover.
        viewPixelSize = kMmPerPixel;
        viewPixelsPerMm = 1.0f / kMmPerPixel;
    }
    // The tool is left first, because leaving may still end a path and touch the history that is
    // cleared next. The marker switch outlives a tool, so it is put back for later tests.
    ~LineToolGestures() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
        showLineNodes = true;
    }

    LineTool *tool() const { return dynamic_cast<LineTool *>(bed.view->tool.get()); }

    // A press and release without movement, then the pointer resting where it was.
    void click(Point2 p)
    {
        tool()->mouseMove(p);
        tool()->mousePress(p);
        tool()->mouseRelease(p);
    }

    // A press, a move of `travel` and the release there.
    void drag(Point2 from, Point2 travel)
    {
        tool()->mouseMove(from);
        tool()->mousePress(from);
        tool()->mouseMove(from + travel);
        tool()->mouseRelease(from + travel);
    }

    // Newest first. While a path is being drawn this includes the step of the live node.
    QStringList steps() const { return appGlobals.undoStack.undoNames(); }

    // In document order, so last() gives the path drawn most recently.
    QList<PathShape *> paths() const
    {
        QList<PathShape *> out;
        for (Shape *s : bed.document.allShapes(false)) {
            if (s->kind() == ShapeKind::Path)
                out.append(static_cast<PathShape *>(s));
        }
        return out;
    }

    // Adds an open path without selecting it. The document gets the raw pointer, and the cut
    // setting comes from the current layer, which needs the default layers built in the
    // constructor.
    PathShape *openPath(std::initializer_list<Point2> points)
    {
        PathShape *raw = fixtures::polyline(points, false).release();
        raw->cutSetting = cutSettingAt(currentLayerSlot()->index, false);
        bed.document.addShape(raw, true);
        return raw;
    }

    testsupport::EditWindowBed bed;
};

TEST_F(LineToolGestures, OneClickThenEscapeLeavesNoPathAndNoStep)
{
    click({10, 10});
    ASSERT_EQ(paths().size(), 1); // the first segment already follows the cursor
    tool()->mouseMove({40, 20});
    EXPECT_TRUE(tool()->finish());
    EXPECT_TRUE(paths().isEmpty());
    // The live segment had its own step, and finishing must remove that too, or undo would step
    // through a path that no longer exists.
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(tool()->state, LineIdle);
    // Nothing left to end: Escape now goes on to the selection tool.
    EXPECT_FALSE(tool()->finish());
}

TEST_F(LineToolGestures, TwoClicksThenEscapeLeaveOneStraightLineStep)
{
    click({0, 0});
    click({10, 0});
    // This makes a third vertex, which finishing has to drop. That is why only two remain below.
    tool()->mouseMove({30, 15}); // the live node
    ASSERT_TRUE(tool()->finish());
    EXPECT_EQ(steps(), QStringList{"New Line"});
    const QList<PathShape *> all = paths();
    ASSERT_EQ(all.size(), 1);
    const PathShape *path = all.first();
    ASSERT_EQ(path->vertCount(), 2);
    ASSERT_EQ(path->primCount(), 1);
    EXPECT_TRUE(path->prims.at(0).isLine());
    EXPECT_EQ(path->vertexPos(0), Point2(0, 0));
    EXPECT_EQ(path->vertexPos(1), Point2(10, 0));
    // The control point on each node's line side is the unset marker (1, 0).
    EXPECT_EQ(path->verts.at(0).c0(), Point2(1, 0));
    EXPECT_EQ(path->verts.at(1).c1(), Point2(1, 0));
    EXPECT_FALSE(path->verts.at(0).sm);
    EXPECT_FALSE(path->verts.at(1).sm);
}

// At 0.5 mm per pixel the two cases are drags of 5.5 mm and 6 mm. The shorter one counts as a
// click and leaves a plain corner.
TEST_F(LineToolGestures, TwelvePixelsMakeASmoothDragAndElevenAClick)
{
    struct Case
    {
        float pixels;
        bool smooth;
    };
    const Case cases[] = {{11.0f, false}, {12.0f, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pixels);
        appGlobals.undoStack.clear();
        bed.view->setTool(ToolCatalogue::kLineId);
        click({0, 0});
        const Point2 b(20, 0);
        const Point2 travel(0, c.pixels * kMmPerPixel);
        drag(b, travel);
        ASSERT_EQ(tool()->pointCount, 2);
        tool()->finish();
        // The path of the previous case stays in the document, because clearing the history does
        // not remove shapes.
        PathShape *path = paths().last();
        ASSERT_EQ(path->vertCount(), 2);
        const PathVertex &node = path->verts.at(1);
        EXPECT_EQ(node.pos(), b);
        EXPECT_EQ(bool(node.sm), c.smooth);
        // One smooth end is enough to turn the segment into a cubic, although the first node is a
        // plain corner.
        EXPECT_EQ(path->prims.at(0).isCubic(), c.smooth);
        if (c.smooth) {
            // The drag point and its mirror through the node.
            EXPECT_EQ(node.c0(), b + travel);
            EXPECT_EQ(node.c1(), b - travel);
        }
    }
}

// The offset goes to the nearer of axis and diagonal and keeps its longer component. (10, 6) lies
// at about 31 degrees and becomes (10, 10), while (10, 3) at about 17 degrees becomes (10, 0).
TEST_F(LineToolGestures, ShiftHoldsTheNextNodeToAxisOrDiagonal)
{
    struct Case
    {
        Point2 hover;
        Point2 expected;
    };
    const Case cases[] = {
        {{10, 6}, {10, 10}},
        {{10, 3}, {10, 0}},
        {{-3, 10}, {0, 10}},
        {{-10, -7}, {-10, -10}},
    };
    const Point2 origin(50, 50);
    click(origin);
    // Set after the first click, so the first node is placed freely and only the next one is held.
    heldKeys = Qt::ShiftModifier;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hover.x << "," << c.hover.y);
        tool()->mouseMove(origin + c.hover);
        EXPECT_EQ(tool()->currentPoint - origin, c.expected);
        // Vertex 1 is the live node, so the path itself follows the held point and not just the
        // tool's own record of it.
        EXPECT_EQ(paths().first()->vertexPos(1) - origin, c.expected);
        EXPECT_TRUE(tool()->constrained);
    }
}

TEST_F(LineToolGestures, ClickOnTheFirstNodeClosesAndEndsThePath)
{
    click({0, 0});
    click({20, 0});
    click({20, 20});
    tool()->mouseMove({0, 0});
    EXPECT_TRUE(tool()->closed); // the hover already shows it closed
    click({0, 0});
    EXPECT_EQ(tool()->state, LineIdle);
    EXPECT_EQ(tool()->path, nullptr);
    const QList<PathShape *> all = paths();
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all.first()->isClosed());
    // The live node merges into the first one when the path closes, so three clicked nodes stay
    // three vertices.
    EXPECT_EQ(all.first()->vertCount(), 3);
    // The closing step is named after its newest command.
    EXPECT_EQ(steps(), (QStringList{"Close path", "Add line", "New Line"}));
    // The next move starts nothing new.
    tool()->mouseMove({40, 40});
    EXPECT_EQ(paths().size(), 1);
    EXPECT_FALSE(tool()->finish());
}

// New nodes are added at the end of a path, so picking its start first reverses the path, and its
// transform is worked into the vertices. Both belong to the live step, so ending without another
// click must restore order, coordinates and transform.
TEST_F(LineToolGestures, ContinuingFromAStartNodeReversesAndBakesInsideTheLiveStep)
{
    // Needed for the click to find the existing node. With snapping off it would begin a separate
    // path.
    bed.prefs.setObjSnapEnabled(true);
    PathShape *path = openPath({{0, 0}, {20, 0}, {20, 20}});
    Matrix2x3 shift;
    shift.translate(Point2(100, 100));
    path->setTransform(shift);
    // Copies taken before the gesture. Later edits to the path do not change them.
    const QList<PathVertex> before = path->verts.items;
    const QList<PathPrimitive> primsBefore = path->prims.items;

    // The path's own (0, 0) lies here once its shift of (100, 100) is applied.
    click({100, 100}); // the start node, in the document
    EXPECT_EQ(tool()->state, LineContinue);
    tool()->mouseMove({80, 100});
    ASSERT_EQ(steps(), QStringList{"Add line"});
    ASSERT_EQ(path->vertCount(), 4);
    // With the transform baked in, vertex positions and document positions are the same, which the
    // next checks rely on.
    EXPECT_TRUE(path->transform.isIdentity());
    // Reversed: the picked start is the node before the live one.
    EXPECT_EQ(path->vertexPos(2), Point2(100, 100));
    EXPECT_EQ(path->vertexPos(3), Point2(80, 100));
    EXPECT_EQ(path->prims.at(path->primCount() - 1).p1, 3);

    ASSERT_TRUE(tool()->finish());
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(path->verts.items, before);
    // Order and indices are compared as well as positions, so a path left reversed would fail.
    EXPECT_EQ(path->prims.items, primsBefore);
    EXPECT_EQ(path->transform, shift);
}

TEST_F(LineToolGestures, ContinuingFromTheEndKeepsTheNewNodes)
{
    bed.prefs.setObjSnapEnabled(true);
    PathShape *path = openPath({{0, 0}, {20, 0}});
    click({20, 0});
    click({20, 30});
    click({40, 30});
    tool()->finish();
    ASSERT_EQ(paths().size(), 1);
    // Two original nodes and two clicked ones. The click on (20, 0) only picks the end and adds
    // none.
    ASSERT_EQ(path->vertCount(), 4);
    EXPECT_EQ(path->vertexPos(2), Point2(20, 30));
    EXPECT_EQ(path->vertexPos(3), Point2(40, 30));
    EXPECT_EQ(steps(), (QStringList{"Add line", "Add line"}));
}

TEST_F(LineToolGestures, UndoBetweenClicksEndsThePathWithThePlacedNodes)
{
    click({0, 0});
    click({20, 0});
    click({20, 20});
    tool()->mouseMove({50, 50});
    // Three placed nodes and the live one.
    ASSERT_EQ(paths().first()->vertCount(), 4);
    // The user's undo takes the live node; the main window then asks the tool to finish.
    ASSERT_TRUE(tool()->canUndoRedoNow());
    appGlobals.undoStack.undo();
    // The undo has already removed the live node, so finishing must not undo once more, which
    // would take the node at (20, 20).
    bed.view->finishToolOperation();
    EXPECT_EQ(tool()->state, LineIdle);
    const PathShape *path = paths().first();
    ASSERT_EQ(path->vertCount(), 3);
    EXPECT_EQ(path->vertexPos(2), Point2(20, 20));
    EXPECT_EQ(steps(), (QStringList{"Add line", "New Line"}));
    // The undone live step stays undone: moving on records nothing.
    tool()->mouseMove({60, 60});
    EXPECT_EQ(paths().first()->vertCount(), 3);
}

TEST_F(LineToolGestures, UndoAndRedoWaitWhileTheButtonIsHeld)
{
    click({0, 0});
    tool()->mousePress({10, 0});
    // Between press and release the node may still become a drag, so the history must not change
    // under it.
    EXPECT_FALSE(tool()->canUndoRedoNow());
    tool()->mouseRelease({10, 0});
    EXPECT_TRUE(tool()->canUndoRedoNow());
}

TEST_F(LineToolGestures, StatusGivesBothPointsTheirDistanceAndTheTurn)
{
    // A default-constructed QLocale copies the current default, which is put back at the end. The
    // expected text needs a decimal point whatever the machine's settings are.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString text;
    bool replace = false;
    // Before the first click there is only the pointer to report, so the text has a single point.
    tool()->mouseMove({3, 4});
    EXPECT_TRUE(tool()->statusText(text, replace));
    EXPECT_TRUE(replace);
    EXPECT_EQ(text, "x: 3.00,  y: 4.00");
    click({0, 0});
    click({10, 0});
    tool()->mouseMove({10, 10});
    tool()->statusText(text, replace);
    // The first segment runs along +x and the live one along +y, and the tool reports that quarter
    // turn as -90.
    EXPECT_EQ(text, "x: 10.00,  y: 0.00  -  x: 10.00,  y: 10.00  (dx: 0.00,  dy: 10.00,  len: 10.00),  -90.000");
    QLocale::setDefault(saved);
}

TEST_F(LineToolGestures, SModeMakesClickedNodesSmoothAndHHidesNodesForLaterTools)
{
    QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(tool()->keyPress(&s));
    EXPECT_TRUE(tool()->smoothMode);
    click({0, 0});
    click({20, 0});
    click({20, 20});
    tool()->finish();
    const PathShape *path = paths().first();
    ASSERT_EQ(path->vertCount(), 3);
    EXPECT_TRUE(path->verts.at(1).sm);
    EXPECT_TRUE(path->prims.at(0).isCubic());

    QKeyEvent h(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier);
    EXPECT_TRUE(tool()->keyPress(&h));
    // Leaving and returning tells the two settings apart: hidden nodes are remembered beyond the
    // tool, smooth mode is not.
    bed.view->setTool(SelectionTool::kToolId);
    bed.view->setTool(ToolCatalogue::kLineId);
    EXPECT_FALSE(showLineNodes);
    EXPECT_FALSE(tool()->smoothMode); // the smooth mode is the tool's own

    // C is taken while a path is drawn, and changes nothing.
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    // With no path being drawn the key is passed on. The same key is taken once two nodes are
    // placed.
    EXPECT_FALSE(tool()->keyPress(&c));
    click({50, 50});
    click({70, 50});
    tool()->mouseMove({70, 70});
    // Taken with a live node present, so that node and its step are compared too.
    const QStringList stepsBefore = steps();
    const QList<PathVertex> nodesBefore = paths().last()->verts.items;
    EXPECT_TRUE(tool()->keyPress(&c));
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_EQ(paths().last()->verts.items, nodesBefore);
}

TEST_F(LineToolGestures, EndingOnAnotherOpenPathJoinsThem)
{
    bed.prefs.setObjSnapEnabled(true);
    openPath({{50, 0}, {50, 40}});
    click({0, 0});
    click({30, 0});
    // Lands on the first node of the other path, which ends the drawing without Escape.
    click({50, 0});
    EXPECT_EQ(tool()->state, LineIdle);
    const QList<PathShape *> all = paths();
    ASSERT_EQ(all.size(), 1);
    // Two drawn lines and the one that was already there.
    EXPECT_EQ(all.first()->primCount(), 3);
    // The node on the other path and the join are one step.
    EXPECT_EQ(steps().size(), 2);
}

// Leaving the tool in the middle of a path ends it as Escape does, whether the view switches
// tools or the tool simply goes.
TEST_F(LineToolGestures, LeavingMidPathKeepsOnlyThePlacedNodes)
{
    enum Leave { SwitchTool, DestroyTool };
    struct Case
    {
        Leave leave;
        int clicks;
        int nodesLeft; // 0: no path at all
    };
    const Case cases[] = {
        {SwitchTool, 2, 2},
        {SwitchTool, 1, 0},
        {DestroyTool, 2, 2},
        {DestroyTool, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.leave << " after " << c.clicks);
        // Commands can refer to the shapes deleted below, so the history is emptied first.
        appGlobals.undoStack.clear();
        for (Shape *s : bed.document.allShapes(false)) {
            bed.document.removeShape(s, true);
            delete s;
        }
        // Gives every case a tool again, as the previous one left another tool or none.
        bed.view->setTool(ToolCatalogue::kLineId);
        click({0, 0});
        if (c.clicks > 1)
            click({20, 0});
        tool()->mouseMove({35, 25}); // hovering at C
        if (c.leave == SwitchTool)
            bed.view->setTool(SelectionTool::kToolId);
        else
            bed.view->tool.reset();
        const QList<PathShape *> all = paths();
        if (c.nodesLeft == 0) {
            EXPECT_TRUE(all.isEmpty());
            // A single click never made a complete segment, so its step must go together with the
            // path.
            EXPECT_TRUE(steps().isEmpty());
            continue;
        }
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all.first()->vertCount(), c.nodesLeft);
        // Vertex 1 is the second click and not the hover point (35, 25).
        EXPECT_EQ(all.first()->vertexPos(1), Point2(20, 0));
        EXPECT_EQ(steps(), QStringList{"New Line"});
    }
}

TEST_F(LineToolGestures, ClosingOnASmoothFirstNodeKeepsOrRecomputesItsHandles)
{
    // Dragged: the first node's own control points stay.
    const Point2 travel(0, 10);
    // 10 mm is 20 pixels at this scale, well over the 12 that make a drag, so the first node gets
    // handles of its own.
    drag({0, 0}, travel);
    click({30, 0});
    click({30, 30});
    click({0, 0});
    ASSERT_EQ(tool()->state, LineIdle);
    PathShape *dragged = paths().last();
    ASSERT_TRUE(dragged->isClosed());
    EXPECT_EQ(dragged->verts.at(0).c0(), travel);
    EXPECT_EQ(dragged->verts.at(0).c1(), -travel);

    // Smooth by S mode: new control points from both neighbours, 0.35 of each distance.
    QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    // Turned on after the first path is done, so only the second one has computed handles.
    tool()->keyPress(&s);
    const Point2 f(100, 0);
    click(f);
    click({130, 0});
    click({130, 40});
    click(f);
    ASSERT_EQ(tool()->state, LineIdle);
    PathShape *computed = paths().last();
    ASSERT_NE(computed, dragged);
    ASSERT_TRUE(computed->isClosed());
    const PathVertex first = computed->verts.at(0);
    // Neighbours: (130, 0) ahead at 30 mm, (130, 40) behind at 50 mm.
    Point2 t = (f - Point2(130, 40)) + (Point2(130, 0) - f);
    t.normalize();
    EXPECT_NEAR((first.c0() - (f + t * (0.35f * 30.0f))).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((first.c1() - (f - t * (0.35f * 50.0f))).length(), 0.0f, 1e-4f);
}

TEST_F(LineToolGestures, MarkersAreDrawnOnTheNodesUnlessHidden)
{
    click({50, 50});
    click({150, 50});
    tool()->mouseMove({150, 150});
    // Both states are needed: with markers hidden the node pixels must stay white, which shows
    // that the ink seen in the first pass came from the markers.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        showLineNodes = shown;
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool()->draw(&painter, QTransform()); // one pixel per millimetre
        painter.end();
        for (QPoint node : {QPoint(50, 50), QPoint(150, 50), QPoint(150, 150)})
            EXPECT_EQ(image.pixel(node) != qRgb(255, 255, 255), shown) << node.x() << "," << node.y();
        // This pixel lies on neither segment, so it stays white in both passes.
        EXPECT_EQ(image.pixel(100, 100), qRgb(255, 255, 255));
    }
}

// The same gestures as mouse and key events through the real view at 1 mm per pixel.
class LineToolInView : public LineToolGestures
{
protected:
    // The base constructor has already set half a millimetre per pixel, and this replaces it
    // through the view's own zoom. It is done here and not in a constructor because the ASSERT
    // macros return from the function, which a constructor does not allow.
    void SetUp() override
    {
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view->windowHandle()));
        bed.view->zoom = 0.5f;
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        // Recomputes the scale global from the zoom. Without it, mapped positions would still
        // follow the old zoom and centre.
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
        bed.view->setTool(ToolCatalogue::kLineId);
    }

    // Turns document millimetres into widget pixels, rounded to whole ones as mouse events need.
    QPoint at(Point2 scene) const { return bed.view->mapToView(scene).toPoint(); }
    void viewClick(Point2 p, Qt::MouseButton button = Qt::LeftButton)
    {
        // The move comes first so that the tool has seen the pointer at this place before the
        // button goes down.
        QTest::mouseMove(bed.view.get(), at(p));
        QTest::mouseClick(bed.view.get(), button, Qt::NoModifier, at(p));
    }
};

TEST_F(LineToolInView, EscapeAndRightClickEndThePathAndASecondEscapeLeavesTheTool)
{
    viewClick({100, 100});
    viewClick({150, 100});
    QTest::mouseMove(bed.view.get(), at({170, 140}));
    QTest::keyClick(bed.view.get(), Qt::Key_Escape);
    ASSERT_EQ(paths().size(), 1);
    EXPECT_EQ(paths().first()->vertCount(), 2);
    EXPECT_EQ(steps(), QStringList{"New Line"});

    viewClick({100, 200});
    viewClick({150, 200});
    QTest::mouseMove(bed.view.get(), at({170, 240}));
    viewClick({170, 240}, Qt::RightButton);
    ASSERT_EQ(paths().size(), 2);
    EXPECT_EQ(paths().last()->vertCount(), 2);
    EXPECT_EQ(steps(), (QStringList{"New Line", "New Line"}));

    // Ending a path by Escape or right click must not change the tool, so no request has reached
    // the host yet.
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
    // No path is being drawn now, so this Escape has nothing to end and asks the host for the
    // selection tool.
    QTest::keyClick(bed.view.get(), Qt::Key_Escape);
    EXPECT_EQ(bed.host.selectedTools, QList<int>{SelectionTool::kToolId});
}

} // namespace
