/*
 * Drives the selection tool through mouse and key events on a shown view, and checks what the user
 * would see: shape bounds, selection, cursor, handles and the names on the undo stack. The fixture
 * fixes the scale at 1 mm per pixel, so scene coordinates in the tests translate directly into
 * pointer positions. Gestures are built from press, moveTo and release, which share
 * `heldModifiers` with the tool's keyboard query. The undo stack is global and is cleared around
 * each test. A test that sets the selection directly must call rebuildHandles before it uses the
 * handles, since no click has told the tool about the change.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "document/text/PinnedFonts.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <random>

namespace {

// Kept at file level because the keyboard query is a plain function without access to the fixture.
// QTest's mouse moves carry no modifiers, so during a drag this variable is how held keys reach
// the tool.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers heldQuery()
{
    return heldModifiers;
}

// The real view at 1 mm per pixel with the selection tool current, snapping off unless a test
// turns it on, and the one undo history. Two 20 x 10 boxes: `left` at (100, 100) and `right`
// at (200, 100).
class SelectTool : public ::testing::Test
{
protected:
    // Zoom and centre take effect through updateTransform, so the scale is checked only after that
    // call. Every pointer position below relies on it: at another scale the handle offsets and
    // drag distances would not come out as the tests expect.
    void SetUp() override
    {
        appGlobals.undoStack.clear();
        heldModifiers = Qt::NoModifier;
        ToolKeyboard::setQuery(heldQuery);
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view->windowHandle()));
        bed.view->zoom = 0.5f; // 800 px over the 400 mm workspace
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
        left = add(fixtures::rectPoints(100, 100, 20, 10));
        right = add(fixtures::rectPoints(200, 100, 20, 10));
        bed.view->setTool(SelectionTool::kToolId);
        tool = dynamic_cast<SelectionTool *>(bed.view->tool.get());
        ASSERT_NE(tool, nullptr);
    }

    // The view leaves the selection tool while the document and selection still exist; `bed` is
    // destroyed only after TearDown returns. The keyboard hook is global and has to be unset for
    // the tests that follow.
    void TearDown() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // The builder's pointer is released before the shape is handed to the document. The returned
    // pointer is a plain reference for the test to read bounds and nodes through, not something to
    // delete.
    PathShape *add(const QList<Point2> &points)
    {
        PathShape *raw = fixtures::polyline(points, true).release();
        bed.document.addShape(raw, false);
        return raw;
    }

    // Rounds to whole pixels, so at this scale a pointer position can be up to half a millimetre
    // off the scene point asked for, as with the shear handle at y 112.5.
    QPoint at(Point2 scene) const { return bed.view->mapToView(scene).toPoint(); }

    void press(Point2 p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Set before the event is sent, so that a query made while the press is being handled
        // already sees the keys.
        heldModifiers = mods;
        QTest::mousePress(bed.view.get(), Qt::LeftButton, mods, at(p));
    }
    void moveTo(Point2 p) { QTest::mouseMove(bed.view.get(), at(p)); }
    void release(Point2 p)
    {
        // The keys are let go only after the release has been handled, because the tool may still
        // ask for them when it finishes the gesture.
        QTest::mouseRelease(bed.view.get(), Qt::LeftButton, heldModifiers, at(p));
        heldModifiers = Qt::NoModifier;
    }
    // A drag in a few steps, as a hand would make it.
    void drag(Point2 from, Point2 to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(from, mods);
        // From (100, 105) to (130, 125) the pointer passes (107.5, 110), (115, 115) and (122.5,
        // 120) and then reaches the end point, where the release follows. The last move and the
        // release share a position, so the preview and the final result should agree.
        for (int i = 1; i <= 4; ++i)
            moveTo(Point2(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        release(to);
    }
    void click(Point2 p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(p, mods);
        release(p);
    }

    // The newest step comes first: a select followed by a move reads "Move selection", "Select
    // object".
    QStringList log() const { return appGlobals.undoStack.undoNames(); }

    testsupport::EditWindowBed bed;
    PathShape *left = nullptr;
    PathShape *right = nullptr;
    // Borrowed from the view, which owns the current tool. A setTool call replaces that tool and
    // leaves this pointer stale.
    SelectionTool *tool = nullptr;
};

TEST_F(SelectTool, ClicksSelectOnceAndEmptySpaceClears)
{
    // (100, 105) is the middle of the left edge of `left`, so the click hits its outline and not
    // just the inside of the box.
    click({100, 105});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{left});
    EXPECT_EQ(log(), QStringList{"Select object"});

    click({100, 105}); // the only selected shape again
    EXPECT_EQ(log(), QStringList{"Select object"});

    click({300, 250});
    EXPECT_TRUE(bed.selection.isEmpty());
    EXPECT_EQ(log(), QStringList({"Clear selection", "Select object"}));
    appGlobals.undoStack.undo();
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{left});

    // The undo above left only the select step. The first click clears the selection again and
    // makes two steps; the second changes nothing and must not push a third.
    click({300, 250});
    click({300, 250}); // nothing selected, nothing picked
    EXPECT_EQ(log().size(), 2);
}

TEST_F(SelectTool, PressAndDragOnAnUnselectedShapeSelectsThenMovesAsTwoSteps)
{
    const Rect2 before = left->bounds();
    drag({100, 105}, {130, 125});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{left});
    EXPECT_EQ(log(), QStringList({"Move selection", "Select object"}));
    EXPECT_NEAR(left->bounds().x, before.x + 30, 1e-4);
    EXPECT_NEAR(left->bounds().y, before.y + 20, 1e-4);

    // The first undo takes back the move alone, and the shape stays selected. Only the second one
    // empties the selection, which shows that the press and the drag were recorded separately.
    appGlobals.undoStack.undo();
    EXPECT_NEAR(left->bounds().x, before.x, 1e-4);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{left});
    appGlobals.undoStack.undo();
    EXPECT_TRUE(bed.selection.isEmpty());
}

TEST_F(SelectTool, AWholeDragIsOneStepAndEscapeMidDragLeavesNone)
{
    bed.selection.setShapes({left, right});
    tool->rebuildHandles(false);
    const Rect2 l0 = left->bounds();
    const Rect2 r0 = right->bounds();

    // The move handle sits at the selection's centre.
    const Point2 centre = tool->selectionBox.center();
    // The joint box runs from (100, 100) to (220, 110), so its centre is (160, 105), in the gap
    // between the shapes. Only the move handle can catch a press there; without it the press would
    // land on empty space.
    drag(centre, {centre.x + 10, centre.y - 5});
    EXPECT_EQ(log(), QStringList{"Move selection"});
    EXPECT_NEAR(right->bounds().x, r0.x + 10, 1e-4);
    EXPECT_NEAR(left->bounds().y, l0.y - 5, 1e-4);
    appGlobals.undoStack.undo();
    EXPECT_EQ(left->bounds(), l0);
    EXPECT_EQ(right->bounds(), r0);

    // With the history emptied, the later check that the log is empty covers just the aborted
    // drag.
    appGlobals.undoStack.clear();
    tool->rebuildHandles(false);
    press(centre);
    moveTo({centre.x + 20, centre.y});
    moveTo({centre.x + 40, centre.y});
    EXPECT_NEAR(left->bounds().x, l0.x + 40, 1e-4); // the preview shows
    QTest::keyClick(bed.view.get(), Qt::Key_Escape);
    EXPECT_FALSE(tool->isBusy());
    // The button comes up after Escape has already ended the drag. This late release must neither
    // commit the preview nor change the selection of two shapes.
    release({centre.x + 40, centre.y});
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(left->bounds(), l0);
    EXPECT_EQ(right->bounds(), r0);
    EXPECT_EQ(bed.selection.size(), 2);
}

TEST_F(SelectTool, ModifiersByClickAndByBand)
{
    // Bands run left to right (a window) from just outside the handles of `left`.
    struct Case
    {
        const char *what;
        QList<PathShape *> before;
        Qt::KeyboardModifiers mods;
        bool band;
        Point2 at; // the click point, or the band's far corner
        QList<PathShape *> after;
    };
    // The band starts at (97, 97), and its far corner (125, 115) encloses all of `left`, which
    // ends at (120, 110), while `right` starts at x 200. The far corner (97, 60) moves away from
    // `left`, so that band holds nothing.
    const Point2 onLeft{100, 105};
    const Point2 empty{300, 250};
    const Case cases[] = {
        {"shift click appends", {right}, Qt::ShiftModifier, false, onLeft, {right, left}},
        {"shift click on empty space keeps", {right}, Qt::ShiftModifier, false, empty, {right}},
        {"ctrl click toggles off", {right, left}, Qt::ControlModifier, false, onLeft, {right}},
        {"ctrl click toggles on", {right}, Qt::ControlModifier, false, onLeft, {right, left}},
        {"ctrl click on empty space keeps", {right}, Qt::ControlModifier, false, empty, {right}},
        {"ctrl shift click removes", {right, left}, Qt::ControlModifier | Qt::ShiftModifier, false, onLeft, {right}},
        {"ctrl shift click on an unselected shape", {right}, Qt::ControlModifier | Qt::ShiftModifier, false, onLeft,
         {right}},
        {"shift band appends", {right}, Qt::ShiftModifier, true, {125, 115}, {right, left}},
        {"ctrl band toggles", {left}, Qt::ControlModifier, true, {125, 115}, {}},
        {"ctrl shift band removes", {right, left}, Qt::ControlModifier | Qt::ShiftModifier, true, {125, 115}, {right}},
        {"shift band over nothing keeps", {right}, Qt::ShiftModifier, true, {97, 60}, {right}},
        {"plain band replaces", {right}, Qt::NoModifier, true, {125, 115}, {left}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        QList<Shape *> before(c.before.begin(), c.before.end());
        bed.selection.setShapes(before);
        tool->rebuildHandles(false);
        if (c.band)
            drag({97, 97}, c.at, c.mods);
        else
            click(c.at, c.mods);
        // Order counts in this comparison: an appended shape goes to the end, so {right} becomes
        // {right, left} and not the reverse.
        const QList<Shape *> after(c.after.begin(), c.after.end());
        EXPECT_EQ(bed.selection.shapes, after);
        // A gesture that leaves the selection as it was must not push a step, or undo would appear
        // to do nothing. An actual change is one step, however many shapes it touches.
        EXPECT_EQ(log().size(), after == before ? 0 : 1);
        if (after != before) {
            appGlobals.undoStack.undo();
            EXPECT_EQ(bed.selection.shapes, before);
        }
    }
}

TEST_F(SelectTool, GuideLinesPulledFromTheTopEdge)
{
    // Given in view pixels, not scene millimetres, because what starts a guide line is nearness to
    // the edge of the view: here 5 pixels below the top.
    const QPoint topPress(400, 5);
    struct Case
    {
        int releaseY;
        bool added;
    };
    // Both drags pass through y 20, well inside the view. Ending at 35 adds the guide, while
    // coming back to 7 drops it, so the release position decides and not the furthest point
    // reached.
    for (const Case c : {Case{35, true}, Case{7, false}}) {
        SCOPED_TRACE(c.releaseY);
        appGlobals.undoStack.clear();
        const int before = bed.document.allShapes(false).size();
        heldModifiers = Qt::NoModifier;
        QTest::mousePress(bed.view.get(), Qt::LeftButton, Qt::NoModifier, topPress);
        QTest::mouseMove(bed.view.get(), QPoint(400, 20));
        QTest::mouseMove(bed.view.get(), QPoint(400, c.releaseY));
        QTest::mouseRelease(bed.view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, c.releaseY));
        const QList<Shape *> shapes = bed.document.allShapes(false);
        ASSERT_EQ(shapes.size(), before + (c.added ? 1 : 0));
        if (!c.added) {
            EXPECT_TRUE(log().isEmpty());
            continue;
        }
        EXPECT_EQ(log(), QStringList{"Add Guide Line"});
        // Only `left` and `right` were in the document before the drag, so the remaining shape is
        // the new guide.
        Shape *guide = nullptr;
        for (Shape *s : shapes) {
            if (s != left && s != right)
                guide = s;
        }
        ASSERT_NE(guide, nullptr);
        const Rect2 b = guide->bounds();
        // The release pixel is mapped back to the scene, so the expected height holds for whatever
        // centre and zoom the view has.
        const float releaseY = bed.view->mapToScene(QPoint(400, c.releaseY)).y;
        EXPECT_FLOAT_EQ(b.width, 80000.0f);
        EXPECT_FLOAT_EQ(b.height, 0.0f);
        EXPECT_FLOAT_EQ(b.y, releaseY);
        appGlobals.undoStack.undo();
        EXPECT_EQ(bed.document.allShapes(false).size(), before);
    }
}

TEST_F(SelectTool, AutoScrollStepsByTheDistanceBeyondTheEdge)
{
    struct Case
    {
        QPoint pointer;
        QPointF expectedPan; // view pixels the content moves per tick
    };
    const Case cases[] = {
        {{-100, 300}, {54 * 0.25, 0}},
        {{900, 300}, {-50 * 0.25, 0}},
        {{400, 300}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pointer.x());
        // The previous case has panned the view, so the centre is restored before each
        // measurement.
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        bed.view->updateTransform();
        // A press on empty space puts the tool in the middle of a gesture, the state in which
        // scrolling applies.
        press({300, 250});
        // The pointer is written straight into the tool and the tick is called by hand, so a
        // single step is measured. At x -100 the content must move 13.5 pixels to the right, at
        // 900 it must move 12.5 to the left, and inside the view it stays put.
        tool->viewPos = c.pointer;
        // The pan is read off as the shift of the scene origin on screen, which needs no knowledge
        // of how the view stores its position.
        const QPointF originBefore = bed.view->mapToView(Point2(0, 0));
        tool->scrollTick();
        const QPointF moved = bed.view->mapToView(Point2(0, 0)) - originBefore;
        EXPECT_NEAR(moved.x(), c.expectedPan.x(), 1e-3);
        EXPECT_NEAR(moved.y(), c.expectedPan.y(), 1e-3);
        release({300, 250});
    }
}

TEST_F(SelectTool, RotateKeys)
{
    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool mirrorX;
        float degrees; // clockwise on screen
    };
    // The modifiers pick the step: 90 degrees plain, 45 with Shift, 15 with Ctrl and 1.5 with
    // both. Period turns clockwise and comma the other way. The mirrored case expects the same
    // turn on screen, so the rotation in the scene has to be reversed there. The last case has no
    // usable key code and must be recognised by its text alone.
    const Case cases[] = {
        {"ctrl period", Qt::Key_Period, Qt::ControlModifier, ".", false, 15.0f},
        {"ctrl shift period", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, ".", false, 1.5f},
        {"period", Qt::Key_Period, Qt::NoModifier, ".", false, 90.0f},
        {"shift comma", Qt::Key_Comma, Qt::ShiftModifier, "<", false, -45.0f},
        {"comma mirrored", Qt::Key_Comma, Qt::NoModifier, ",", true, -90.0f},
        {"less-than by its character only", Qt::Key_unknown, Qt::ShiftModifier, "<", false, -45.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.view->updateTransform();
        bed.selection.setShapes({right});
        const Point2 corner = right->bounds().minCorner();
        // The node position is used without a world transform here because `right` was built in
        // scene coordinates and each case ends with an undo. After the rotation the transform has
        // to be applied.
        const QPointF screenBefore = bed.view->mapToView(Point2(right->vertexPos(1)));
        (void)corner;
        // Built by hand because key code and text must be set independently of each other for the
        // case that has only a character.
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
        QCoreApplication::sendEvent(bed.view.get(), &event);
        ASSERT_EQ(log().size(), 1);
        EXPECT_EQ(log().first(), "Rotate Selection");
        // Vertex 1 turned about the box centre as the screen shows it.
        const QPointF centre = bed.view->mapToView(Point2(210, 105));
        const QPointF after = bed.view->mapToView(right->worldTransform().map(right->vertexPos(1)));
        const double a0 = std::atan2(screenBefore.y() - centre.y(), screenBefore.x() - centre.x());
        const double a1 = std::atan2(after.y() - centre.y(), after.x() - centre.x());
        double turned = (a1 - a0) * 180.0 / M_PI;
        // The difference of two atan2 angles can fall outside one turn, so it is brought into the
        // range above -180 up to 180. A raw difference of 315 degrees, for example, becomes -45.
        while (turned <= -180.0)
            turned += 360.0;
        while (turned > 180.0)
            turned -= 360.0;
        EXPECT_NEAR(turned, c.degrees, 1e-2); // screen y runs down: positive is clockwise
        appGlobals.undoStack.undo();
        bed.prefs.ViewMirrorX = false;
        bed.view->updateTransform();
    }
}

// --- Handles ---

TEST_F(SelectTool, HandleLayoutAroundA20By10Box)
{
    bed.selection.setShapes({left}); // (100, 100) to (120, 110)
    tool->rebuildHandles(false);
    EXPECT_EQ(tool->status, "  Min (100.0x, 100.0y) to Max (120.0x, 110.0y)  1 objects");
    struct Expected
    {
        int kind;
        int position;
        float x;
        float y;
    };
    // Positions are side bits: 1 right, 2 left, 4 bottom, 8 top, so 6 is the bottom-left corner.
    // Scale handles stand 10 mm outside the box and rotate handles 18 mm. A shear handle sits
    // halfway between two scale handles, such as y 112.5 between 105 and 120. Shear and rotate
    // handles carry the bits of the opposite side or corner: the rotate handle at the bottom left,
    // (82, 82), has 9, which is right and top.
    const Expected expected[] = {
        {HandleScale, 6, 90, 90},      {HandleScale, 4, 110, 90},       {HandleScale, 5, 130, 90},
        {HandleScale, 2, 90, 105},     {HandleMove, 0, 110, 105},       {HandleScale, 1, 130, 105},
        {HandleScale, 10, 90, 120},    {HandleScale, 8, 110, 120},      {HandleScale, 9, 130, 120},
        {HandleShear, 2, 130, 112.5f}, {HandleShear, 4, 120, 120},      {HandleRotate, 9, 82, 82},
        {HandleRotate, 10, 138, 82},   {HandleRotate, 5, 82, 128},      {HandleRotate, 6, 138, 128},
    };
    // An ASSERT, since the loop indexes `expected` by the tool's own count. The comparison goes
    // index by index, so the order of the handles is part of what is checked.
    ASSERT_EQ(tool->handles.size(), int(std::size(expected)));
    for (int i = 0; i < tool->handles.size(); ++i) {
        SCOPED_TRACE(i);
        const ToolHandle &h = tool->handles[i];
        EXPECT_EQ(h.kind, expected[i].kind);
        EXPECT_EQ(h.position, expected[i].position);
        EXPECT_NEAR(h.x, expected[i].x, 1e-4);
        EXPECT_NEAR(h.y, expected[i].y, 1e-4);
    }

    // A zero-height box has no handle with a y bit.
    PathShape *line = add({{0, 50}, {30, 50}});
    bed.selection.setShapes({line});
    tool->rebuildHandles(false);
    for (const ToolHandle &h : tool->handles) {
        if (h.kind == HandleScale) {
            // Scaling in y would divide by a height of zero, so only handles with pure left or
            // right bits may be offered.
            EXPECT_EQ(h.position & HandleSide::YBits, 0);
        }
    }
    // Locked shapes get four markers that nothing under the pointer reacts to.
    left->setState(ShapeState::locked, true);
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    ASSERT_EQ(tool->handles.size(), 4);
    for (const ToolHandle &h : tool->handles)
        EXPECT_EQ(h.kind, HandleCornerMarker);
    left->setState(ShapeState::locked, false);

    // Mirrored in X, the rotate handles swap their left and right bits.
    bed.prefs.ViewMirrorX = true;
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    // Stays 0 if no rotate handle is found at that place, which fails the check below just as a
    // wrong position would.
    int rotateAt82x82 = 0;
    for (const ToolHandle &h : tool->handles) {
        if (h.kind == HandleRotate && std::fabs(h.x - 82) < 1e-3 && std::fabs(h.y - 82) < 1e-3)
            rotateAt82x82 = h.position;
    }
    // Unmirrored, this handle had 9, right and top. Swapping the left and right bits gives 10,
    // left and top, while the scene point stays the same.
    EXPECT_EQ(rotateAt82x82, 10);
    bed.prefs.ViewMirrorX = false;
}

TEST_F(SelectTool, HandleDrags)
{
    // A drag moves the box edge by as much as the handle, although the handle stands 10 mm outside
    // it. Pulling the right handle 10 mm out takes the edge from 120 to 130: about the left edge
    // at 100 the factor is 30 / 20 = 1.5 and the width 30. About the centre at 110 it is 20 / 10 =
    // 2, giving a width of 40 that starts at 90.
    struct Case
    {
        const char *what;
        Point2 from;
        Point2 to;
        Qt::KeyboardModifiers mods;
        Rect2 bounds; // of `left` after the release
        const char *step;
    };
    // left is (100, 100) 20 x 10; its right scale handle is at (130, 105).
    const Case cases[] = {
        {"right handle 10 mm out: 1.5 about the left edge", {130, 105}, {140, 105}, Qt::NoModifier,
         {100, 100, 30, 10}, "Scale Selection"},
        {"with ctrl about the centre", {130, 105}, {140, 105}, Qt::ControlModifier, {90, 100, 40, 10},
         "Scale Selection"},
        {"corner without shift: uniform by the larger factor", {130, 120}, {150, 125}, Qt::NoModifier,
         {100, 100, 40, 20}, "Scale Selection"},
        {"corner with shift: free", {130, 120}, {150, 125}, Qt::ShiftModifier, {100, 100, 40, 15},
         "Scale Selection"},
        {"move handle", {110, 105}, {125, 95}, Qt::NoModifier, {115, 90, 20, 10}, "Move selection"},
    };
    // The corner cases move the handle by (20, 5), so the factors are 40 / 20 = 2 in x and 15 / 10
    // = 1.5 in y. Without Shift both axes take the 2, giving 40 x 20; with Shift each keeps its
    // own, giving 40 x 15.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        bed.selection.setShapes({left});
        tool->rebuildHandles(false);
        const Rect2 before = left->bounds();
        drag(c.from, c.to, c.mods);
        const Rect2 b = left->bounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-3);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-3);
        EXPECT_NEAR(b.width, c.bounds.width, 1e-3);
        EXPECT_NEAR(b.height, c.bounds.height, 1e-3);
        EXPECT_EQ(log(), QStringList{c.step});
        appGlobals.undoStack.undo();
        // Each case starts from the same 20 x 10 box, so the undo is both a check and the
        // preparation for the next case.
        const Rect2 back = left->bounds();
        EXPECT_NEAR(back.x, before.x, 1e-4);
        EXPECT_NEAR(back.width, before.width, 1e-4);
        EXPECT_NEAR(back.height, before.height, 1e-4);
    }
}

TEST_F(SelectTool, RotateWithShiftSnapsTo15DegreesAndShearHomePushesNothing)
{
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    // The rotate handle beyond the top-right corner (138, 128), from the centre (110, 105).
    heldModifiers = Qt::ShiftModifier;
    press({138, 128}, Qt::ShiftModifier);
    // The handle starts at about 39.4 degrees from the centre. The target lies 17 degrees
    // clockwise of it at the same radius, and the nearest multiple of 15 is 15, which the status
    // has to show as a positive angle.
    const double a0 = std::atan2(128 - 105, 138 - 110);
    const double a1 = a0 - 17.0 * M_PI / 180.0;
    const float r = std::hypot(28.0f, 23.0f);
    moveTo({138, 120});
    moveTo({float(110 + r * std::cos(a1)), float(105 + r * std::sin(a1))});
    EXPECT_EQ(tool->status, "15.0 deg");
    release({float(110 + r * std::cos(a1)), float(105 + r * std::sin(a1))});
    EXPECT_EQ(log(), QStringList{"Rotate Selection"});
    appGlobals.undoStack.undo();

    appGlobals.undoStack.clear();
    // The undo moved the shape without a gesture of the tool, so the handles have to be laid out
    // again before the shear handle can be pressed.
    tool->rebuildHandles(false);
    const Rect2 before = left->bounds();
    press({130, 112.5f}); // the shear handle of the right side
    moveTo({130, 130});
    // Returning to the press position makes the shear zero. The half millimetre rounds to the same
    // pixel both times, so the pointer really is back where it began and no step may be pushed.
    moveTo({130, 112.5f});
    release({130, 112.5f});
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(left->bounds(), before);
}

TEST_F(SelectTool, ScaleOntoTheAnchorKeepsAnInvertiblePlacement)
{
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    const Matrix2x3 before = left->transform;
    // The right handle (130, 105) dragged 20 mm left: the box edge lands on its left edge.
    drag({130, 105}, {110, 105});
    // The edge goes from 120 to 100, right onto the anchor, which would be a factor of 0 and a
    // singular transform that cannot be inverted. The factor is held at 0.0001 instead, so the
    // width becomes 20 x 0.0001 = 0.002 mm.
    EXPECT_EQ(log(), QStringList{"Scale Selection"});
    const Rect2 b = left->bounds();
    EXPECT_NEAR(b.width, 20.0f * 1e-4f, 1e-5);
    EXPECT_GT(std::fabs(left->worldTransform().determinant()), 0.0f);
    appGlobals.undoStack.undo();
    // Compared exactly: undo has to bring back the stored placement, since dividing by so small a
    // factor would lose precision.
    EXPECT_EQ(left->transform, before);
    EXPECT_NEAR(left->bounds().width, 20.0f, 1e-4);
}

TEST_F(SelectTool, HoverSetsTheCursorOfTheHandleKind)
{
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    struct Case
    {
        Point2 at;
        Qt::CursorShape shape;
    };
    // Scene y runs up while screen y runs down, so the handle at (130, 90) is the lower right
    // corner on screen and takes the falling diagonal. The shear handle on the right side slides
    // vertically and the one on top horizontally, which is why their cursors differ from those of
    // the scale handles beside them.
    const Case cases[] = {
        {{110, 105}, Qt::SizeAllCursor},  {{130, 105}, Qt::SizeHorCursor},   {{110, 120}, Qt::SizeVerCursor},
        {{130, 90}, Qt::SizeFDiagCursor}, {{130, 120}, Qt::SizeBDiagCursor}, {{130, 112.5f}, Qt::SizeVerCursor},
        {{120, 120}, Qt::SizeHorCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        // A blank cursor is set before each move, so a shape left over from the previous case
        // cannot make the check pass.
        bed.view->setCursor(Qt::BlankCursor);
        moveTo(c.at);
        EXPECT_EQ(bed.view->cursor().shape(), c.shape);
    }
    // The rotate handles beyond the corners show the rotate cursor of their corner, a
    // picture with its hot spot in the middle.
    const struct
    {
        Point2 at;
        const char *picture;
    } rotateCases[] = {
        {{82, 82}, "lowerleft"}, {{138, 82}, "lowerright"}, {{82, 128}, "upperleft"}, {{138, 128}, "upperright"}};
    for (const auto &c : rotateCases) {
        SCOPED_TRACE(c.picture);
        bed.view->setCursor(Qt::BlankCursor);
        moveTo(c.at);
        const QCursor shown = bed.view->cursor();
        ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.hotSpot(), QPoint(12, 12));
        // A pixmap may hold its pixels in another format than the loaded file, so the file's image
        // is converted first and the comparison is left to the pixels.
        EXPECT_EQ(shown.pixmap().toImage(),
                  QImage(QStringLiteral(":/res/icons/cursor-rotate-%1.png").arg(QLatin1String(c.picture)))
                      .convertToFormat(shown.pixmap().toImage().format()));
    }
    // Each rotate handle draws its corner's picture, pushed 8 px towards the box: the arrow's
    // dark stroke at half opacity lies within the 32 px square there.
    (void)bed.view->grab();
    // Taken after the grab above has made the view paint, so the buffer shows the current handles.
    const QImage drawn = bed.view->backBuffer;
    for (const auto &c : rotateCases) {
        SCOPED_TRACE(c.picture);
        const QPoint v = at(c.at);
        // The signs point from the handle to the box centre on screen. For (82, 82), at the lower
        // left, they are +1 and -1, so the 32 px square starts 8 px left of the handle and 24 px
        // above it.
        const int sx = v.x() < at({110, 105}).x() ? 1 : -1;
        const int sy = v.y() < at({110, 105}).y() ? 1 : -1;
        // Counts pixels darker than grey 160. Requiring more than 20 keeps a few stray dark pixels
        // from passing for the picture.
        int dark = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                dark += qGray(drawn.pixel(v.x() - 16 + 8 * sx + x, v.y() - 16 + 8 * sy + y)) < 160 ? 1 : 0;
        EXPECT_GT(dark, 20);
    }
    // Locked shapes' markers leave the cursor to what lies under it.
    left->setState(ShapeState::locked, true);
    tool->rebuildHandles(false);
    bed.view->setCursor(Qt::BlankCursor);
    moveTo({100, 100});
    EXPECT_NE(bed.view->cursor().shape(), Qt::SizeAllCursor);
    const Rect2 before = left->bounds();
    // The drag starts on the corner of the locked shape, where an unlocked one could be picked up
    // and moved.
    drag({100, 100}, {80, 80});
    EXPECT_EQ(left->bounds(), before);
    left->setState(ShapeState::locked, false);
}

// While a single text's bend handle is dragged, the circle its baseline bends onto: through
// the text's origin and the bend point, centred on the text's own y axis.
TEST_F(SelectTool, DraggingABendHandleDrawsTheBendCircle)
{
    TextShape text;
    text.font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    text.height = 10.0f;
    text.alignH = TextShape::AlignLeft;
    text.alignV = TextShape::AlignBottom;
    text.setText(QStringLiteral("HHHH"));
    Matrix2x3 m;
    m.translate(Point2(250, 100));
    text.setTransform(m);
    // The text lives on this stack: nothing may hold it once the test ends, early or not.
    const auto forget = qScopeGuard([&] {
        // The guard is declared after `text` and so runs before it is destroyed. The history and
        // the selection let go of the shape first; the handles are then rebuilt from an empty
        // selection.
        appGlobals.undoStack.clear();
        bed.selection.clear();
        tool->rebuildHandles(false);
    });
    bed.selection.setShapes({&text});
    tool->rebuildHandles(false);
    ASSERT_FALSE(tool->handles.isEmpty());
    // The bend handle is the last one added. The empty check comes first because last() must not
    // be called on an empty list.
    ASSERT_EQ(tool->handles.last().kind, HandleTextBend);
    const Point2 handle(tool->handles.last().x, tool->handles.last().y);

    // Draws the tool alone on a white image, without the document, so whatever is not white was
    // painted by the tool.
    const auto overlay = [&] {
        QImage image(bed.view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool->draw(&painter, bed.view->viewTransform);
        painter.end();
        return image;
    };
    const auto painted = [&](const QImage &image, Point2 scene) {
        // The cosmetic pen may fall either side of the exact point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(at(scene) + QPoint(dx, dy)) != QColor(Qt::white))
                    return true;
        return false;
    };

    // The bend point (40, 20) puts the circle's centre at (0, 50) with radius 50.
    press(handle);
    // The text's origin is at (250, 100), so the second move to (290, 120) is the local point (40,
    // 20). A circle through it and the origin with its centre at (0, c) needs 1600 + (20 - c)² =
    // c², which gives c = 50.
    moveTo({285, 115});
    moveTo({290, 120});
    ASSERT_EQ(text.bendHandle, Point2(40, 20));
    const QImage dragging = overlay();
    struct Probe
    {
        Point2 local;
        bool onCircle;
    };
    // The first four points lie exactly 50 from the centre (0, 50). The last two are the centre
    // itself and a point about 39 away from it, so a filled disc would fail just as a missing
    // circle would.
    for (const Probe &p : {Probe{{0, 0}, true}, Probe{{50, 50}, true}, Probe{{-50, 50}, true}, Probe{{0, 100}, true},
                           Probe{{0, 50}, false}, Probe{{25, 20}, false}}) {
        SCOPED_TRACE(testing::Message() << p.local.x << ", " << p.local.y);
        EXPECT_EQ(painted(dragging, Point2(250 + p.local.x, 100 + p.local.y)), p.onCircle);
    }
    // A bend point on the baseline is no bend: no circle of infinite radius.
    moveTo({290, 100});
    // With y at 0 the centre height (x² + y²) / 2y has no finite value, so the drawing has to
    // leave this case out.
    ASSERT_EQ(text.bendHandle.y, 0.0f);
    const QImage flat = overlay();
    EXPECT_FALSE(painted(flat, {250, 100}));
    EXPECT_FALSE(painted(flat, {290, 100}));
    release({290, 100});
    // The circle belongs to the drag and must be gone once the button is up.
    EXPECT_FALSE(painted(overlay(), {250, 100}));
}

TEST_F(SelectTool, LetterKeysGoToTheHostAndTheHintFollowsTheSelection)
{
    using Command = ViewHost::SelectionCommand;
    const std::pair<int, Command> keys[] = {
        {Qt::Key_B, Command::AlignBottom},    {Qt::Key_C, Command::AlignVCenters},
        {Qt::Key_E, Command::AlignHCenters},  {Qt::Key_H, Command::FlipHorizontal},
        {Qt::Key_L, Command::AlignLeft},      {Qt::Key_P, Command::MoveToPageCenter},
        {Qt::Key_R, Command::AlignRight},     {Qt::Key_T, Command::AlignTop},
        {Qt::Key_V, Command::FlipVertical},
    };
    QList<Command> expected;
    for (const auto &[key, command] : keys) {
        QTest::keyClick(bed.view.get(), Qt::Key(key));
        expected.append(command);
    }
    // `expected` gets no entry for this key, so a Ctrl+B passed on as an alignment would make the
    // lists differ in length.
    QTest::keyClick(bed.view.get(), Qt::Key_B, Qt::ControlModifier); // not a tool key with Ctrl
    EXPECT_EQ(bed.host.selectionCommands, expected);

    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 20;
    rect->halfHeight = 10;
    Matrix2x3 m;
    m.translate(Point2(300, 200));
    rect->setTransform(m);
    RectShape *r = rect.release();
    bed.document.addShape(r, false);
    // The rectangle is 40 x 20 around (300, 200), so this is the middle of its left edge. The hint
    // appears for the rectangle and has to go when a plain path is selected instead.
    click({280, 200});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{r});
    EXPECT_EQ(bed.host.highlitMessage, "Hold the (Ctrl/\u2318) key to show the corner radius control");
    click({100, 105});
    EXPECT_TRUE(bed.host.highlitMessage.isEmpty());
}

TEST_F(SelectTool, CornerRadiusSignAndPolygonSidesClamp)
{
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 20;
    rect->halfHeight = 10;
    Matrix2x3 m;
    m.translate(Point2(300, 200));
    rect->setTransform(m);
    RectShape *r = rect.release();
    bed.document.addShape(r, false);

    struct RadiusCase
    {
        Point2 to; // local to the rectangle
        float radius;
    };
    // The rectangle's corner is at local (20, 10). Dragging the handle to (12, 9) is 8 in from it
    // along x and 1 along y; (19, 2) is 1 along x and 8 along y. The larger distance gives the
    // radius, and its axis the sign: positive for x, negative for y.
    for (const RadiusCase c : {RadiusCase{{12, 9}, 8.0f}, RadiusCase{{19, 2}, -8.0f}}) {
        SCOPED_TRACE(c.radius);
        appGlobals.undoStack.clear();
        bed.selection.setShapes({r});
        tool->rebuildHandles(false);
        // The radius handle of a square-cornered rectangle appears only while Ctrl is down, so the
        // key event has to reach the tool before the handle can be looked up.
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QCoreApplication::sendEvent(bed.view.get(), &ctrl);
        ASSERT_FALSE(tool->handles.isEmpty());
        ASSERT_EQ(tool->handles.last().kind, HandleCornerRadius);
        EXPECT_NEAR(tool->handles.last().x, 320, 1e-4);
        EXPECT_NEAR(tool->handles.last().y, 210, 1e-4);
        drag({320, 210}, {300 + c.to.x, 200 + c.to.y}, Qt::ControlModifier);
        EXPECT_NEAR(r->cornerRadius, c.radius, 1e-4);
        // The number of steps is left open here: everything is undone, so the next case starts
        // from a radius of 0.
        while (appGlobals.undoStack.canUndo())
            appGlobals.undoStack.undo();
        EXPECT_EQ(r->cornerRadius, 0.0f);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::sendEvent(bed.view.get(), &up);
        EXPECT_NE(tool->handles.last().kind, HandleCornerRadius);
    }

    auto polygon = std::make_unique<PolygonShape>();
    polygon->halfWidth = 20;
    polygon->halfHeight = 20;
    polygon->sides = 6;
    Matrix2x3 pm;
    pm.translate(Point2(300, 50));
    polygon->setTransform(pm);
    PolygonShape *p = polygon.release();
    bed.document.addShape(p, false);
    struct SidesCase
    {
        Point2 to; // local
        int sides;
    };
    // The number of sides runs from 3 at the top to 20 at the right. The first two targets lie
    // just past those ends, at x -5 and y -1, and must be clamped. The diagonal is halfway, 11.5,
    // and gives 11.
    for (const SidesCase c : {SidesCase{{-5, 20}, 3}, SidesCase{{20, -1}, 20}, SidesCase{{20, 20}, 11}}) {
        SCOPED_TRACE(c.sides);
        appGlobals.undoStack.clear();
        // Reset by hand because the previous case is not undone.
        p->sides = 6;
        bed.selection.setShapes({p});
        // Passing true brings out the extra handle directly, without the Ctrl key event that the
        // rectangle above needed.
        tool->rebuildHandles(true);
        ASSERT_EQ(tool->handles.last().kind, HandlePolygonSides);
        const Point2 h(tool->handles.last().x, tool->handles.last().y);
        heldModifiers = Qt::ControlModifier;
        drag(h, {300 + c.to.x, 50 + c.to.y}, Qt::ControlModifier);
        EXPECT_EQ(p->sides, c.sides);
    }
}

TEST_F(SelectTool, AMoveWhoseGrabbedNodeSnapsLandsExactlyOnTheTarget)
{
    bed.prefs.setObjSnapEnabled(true);
    bed.prefs.setObjSnapDistance(10.0f);
    bed.selection.setShapes({left});
    tool->rebuildHandles(false);
    // The top-right node of `left` (120, 110) dragged near the bottom-left node of `right`.
    drag({120.5f, 110.0f}, {198.0f, 101.5f});
    EXPECT_EQ(log(), QStringList{"Move selection"});
    const Rect2 b = left->bounds();
    // The press is half a millimetre beside the node, and the drop is 2.5 mm from the target at
    // (200, 100), within the 10 mm snap distance. The node has to land on the target itself, so
    // neither the grab offset nor the distance left at the drop may remain in the result.
    EXPECT_FLOAT_EQ(b.right(), 200.0f);
    EXPECT_FLOAT_EQ(b.top(), 100.0f);
}

// Whatever a drag did, undo gives back every shape exactly and redo what the last preview
// showed.
TEST_F(SelectTool, PreviewsUndoExactlyAndRedoToTheLastPreview)
{
    // Reads the nodes through the world transform, so the comparison holds whether a drag changed
    // the transform or the nodes themselves.
    auto worldNodes = [](PathShape *s) {
        QList<Point2> out;
        const Matrix2x3 w = s->worldTransform();
        for (int i = 0; i < s->vertCount(); ++i)
            out.append(w.map(s->vertexPos(i)));
        return out;
    };
    // A fixed seed repeats the same rounds in each run, so a failing round number can be looked at
    // again.
    std::mt19937 rng(109);
    std::uniform_real_distribution<float> jitter(-40.0f, 40.0f);
    const Qt::KeyboardModifiers modChoices[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        appGlobals.undoStack.clear();
        bed.selection.setShapes({left, right});
        tool->rebuildHandles(false);
        const QList<Point2> l0 = worldNodes(left);
        const QList<Point2> r0 = worldNodes(right);
        // Copied, not referenced: the tool may rebuild its handle list during the drag, while the
        // start position is still needed for the moves.
        const ToolHandle h = tool->handles[int(rng() % unsigned(tool->handles.size()))];
        const Qt::KeyboardModifiers mods = modChoices[rng() % 4];
        press({h.x, h.y}, mods);
        Point2 last{h.x, h.y};
        for (int i = 0; i < 3; ++i) {
            last = Point2(h.x + jitter(rng), h.y + jitter(rng));
            moveTo(last);
        }
        // Taken before the release, so it holds the last preview, which a redo has to reproduce.
        const QList<Point2> shown = worldNodes(left);
        release(last);
        ASSERT_LE(log().size(), 1);
        // A gesture without effect pushes no step and leaves nothing to undo. The count at the end
        // requires more than 30 of the 40 rounds to have been checked, so skipping cannot hollow
        // out the test.
        if (log().isEmpty())
            continue;
        ++checked;
        appGlobals.undoStack.undo();
        const QList<Point2> l1 = worldNodes(left);
        const QList<Point2> r1 = worldNodes(right);
        for (int i = 0; i < l0.size(); ++i) {
            // Neighbouring floats around 100 are several millionths apart, so this tolerance
            // amounts to exact equality. Undo must restore stored values and not apply an inverse
            // transform; the redo below may differ by rounding.
            EXPECT_NEAR(l1[i].x, l0[i].x, 1e-9);
            EXPECT_NEAR(l1[i].y, l0[i].y, 1e-9);
            EXPECT_NEAR(r1[i].x, r0[i].x, 1e-9);
            EXPECT_NEAR(r1[i].y, r0[i].y, 1e-9);
        }
        appGlobals.undoStack.redo();
        const QList<Point2> l2 = worldNodes(left);
        for (int i = 0; i < l2.size(); ++i) {
            EXPECT_NEAR(l2[i].x, shown[i].x, 1e-3);
            EXPECT_NEAR(l2[i].y, shown[i].y, 1e-3);
        }
        // Puts the shapes back for the next round. Clearing the history, as each round does first,
        // would not move them.
        appGlobals.undoStack.undo();
    }
    EXPECT_GT(checked, 30);
}

TEST_F(SelectTool, DoubleClicksEditTheShapeUnderThem)
{
    // A radiused rectangle's radius handle: the radius goes to 0 as one step.
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 20;
    rect->halfHeight = 10;
    rect->cornerRadius = 5;
    Matrix2x3 m;
    m.translate(Point2(300, 200));
    rect->setTransform(m);
    RectShape *r = rect.release();
    bed.document.addShape(r, false);
    bed.selection.setShapes({r});
    tool->rebuildHandles(true);
    ASSERT_EQ(tool->handles.last().kind, HandleCornerRadius);
    const Point2 radiusHandle(tool->handles.last().x, tool->handles.last().y);
    tool->mouseDoubleClick(radiusHandle);
    // The double click has done its work on the press, so the release that follows must be ignored
    // and not end up as a click or a second step.
    EXPECT_TRUE(tool->swallowRelease);
    release(radiusHandle);
    EXPECT_EQ(r->cornerRadius, 0.0f);
    EXPECT_EQ(log().size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(r->cornerRadius, 5.0f);

    // A text: the editor opens a moment later, the dialog when the preference asks for it.
    appGlobals.undoStack.clear();
    TextShape text;
    bed.prefs.AlwaysTextDlg = true;
    bed.selection.setShapes({&text});
    tool->rebuildHandles(false);
    tool->mouseDoubleClick({300, 250});
    // Nothing may open during the call itself. The request arrives later through the event loop,
    // which qWaitFor keeps running for up to two seconds.
    EXPECT_TRUE(bed.host.textEdits.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bed.host.textEdits.isEmpty(); }, 2000));
    // One entry means that the editor was asked for once, and true is the dialog form that the
    // preference selects.
    EXPECT_EQ(bed.host.textEdits, QList<bool>{true});

    // A bar code: the editor opens, and the double click also acts as a press whose release
    // only ends it.
    BarCodeShape code;
    bed.selection.setShapes({&code});
    tool->rebuildHandles(false);
    tool->mouseDoubleClick({300, 250});
    EXPECT_TRUE(tool->isBusy());
    release({300, 250});
    EXPECT_FALSE(tool->isBusy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bed.host.barCodeEdits == 1; }, 2000));
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{&code});
    EXPECT_TRUE(log().isEmpty());
    // The text and the bar code live on this stack, so the selection has to let go of them before
    // they are destroyed at the end of the test.
    bed.selection.clear();
}

} // namespace
