/*
 * Drives the node editing tool through simulated pointer and key input, then checks path vertices,
 * the shape selection, the undo count and painted pixels. The fixture makes the tool current in a
 * view, and its helpers add a path, run a press-move-release gesture and count undo steps.
 * Modifier keys and the nudge clock come from globals read through small functions, so a test sets
 * them before the input they should affect. The undo stack and the pixel scale are shared globals
 * as well, which is why the fixture sets them up and several case tables clear the history and
 * selection between rows.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/NodeEditTool.h"
#include "ui/tools/NodeHighlightTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// Read both by fakeKeys, for pointer gestures, and by pressKey, for the event it builds. A value
// set here lasts until it is set again, and the fixture constructor resets it so that no modifier
// leaks into the next test.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeys()
{
    return heldKeys;
}

// Bernstein form of a cubic, computed here independently of the tool so that it can check the
// tool's result. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8; at 0 and 1 only the end point a
// or b counts.
Point2 cubicAt(Point2 a, Point2 c0, Point2 c1, Point2 b, float t)
{
    const float u = 1.0f - t;
    return a * (u * u * u) + c0 * (3.0f * u * u * t) + c1 * (3.0f * u * t * t) + b * (t * t * t);
}

// Half a millimetre per pixel, snapping off unless a test asks for it, the node tool current
// and an empty history.
class NodeEdit : public ::testing::Test
{
protected:
    // The cast yields null if the view built some other tool, which the first test asserts
    // against. The two scale globals must stay reciprocal: 0.5 mm per pixel times 2 pixels per mm
    // is 1. hs is then the pick size in millimetres, the unit that the pointer positions use.
    NodeEdit()
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&fakeKeys);
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        // The stack outlives a single fixture, so steps left by an earlier test would otherwise be
        // counted by undoSteps.
        appGlobals.undoStack.clear();
        bed.view->setTool(ToolCatalogue::kNodeEditId);
        tool = dynamic_cast<NodeEditTool *>(bed.view->tool.get());
        viewPixelSize = 0.5f;
        viewPixelsPerMm = 2.0f;
        hs = toolHandleSize * viewPixelSize;
    }
    // This body runs before the members are destroyed, so the bed, its document and both layers
    // still exist while the tool is switched and the history is emptied. Clearing the query last
    // keeps fakeKeys in place during that switch.
    ~NodeEdit() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Ownership leaves the unique_ptr here, and the returned pointer is only for looking at the
    // shape. A null layer means layerA. The path is selected by default because the tool edits
    // selected paths; pass false to get a path that is merely in the document.
    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *layer = nullptr, bool select = true)
    {
        PathShape *raw = path.release();
        raw->cutSetting = layer ? layer : &layerA;
        bed.document.addShape(raw, true);
        if (select)
            bed.selection.add(raw);
        return raw;
    }

    // Press, a few moves on the way and the release.
    void drag(Point2 from, Point2 to, int steps = 4)
    {
        // The hover move comes first, as it would with a real pointer, so the tool has already
        // seen the position when the press arrives.
        tool->mouseMove(from);
        tool->mousePress(from);
        // Counting starts at 1 because the press already stands at the start point. With four
        // steps from (0, 0) to (0, 10) the moves are at 2.5, 5, 7.5 and 10, so the last move and
        // the release coincide. With zero steps there would be no move before the release.
        for (int i = 1; i <= steps; ++i)
            tool->mouseMove(from + (to - from) * (float(i) / float(steps)));
        tool->mouseRelease(to);
    }

    // Counts what the shared stack holds now, not what one action added, so a test that loops over
    // cases has to clear the stack before it compares with a fixed number.
    int undoSteps() const { return appGlobals.undoStack.undoList.count; }

    // Shapes in the bed's document point at these layers. Members are destroyed in reverse order,
    // so declaring the layers before the bed keeps them alive until the bed is gone.
    CutSetting layerA;
    CutSetting layerB;
    testsupport::EditWindowBed bed;
    // Borrowed from the view, which holds the tool in a smart pointer. Any later setTool on the
    // view can leave this pointer stale.
    NodeEditTool *tool = nullptr;
    float hs = 0.0f;
};

// The null check has to be an ASSERT and come first, since the lines after it dereference the
// tool.
TEST_F(NodeEdit, CatalogueBuildsTheToolWithItsTenModeActions)
{
    ASSERT_NE(tool, nullptr);
    EXPECT_STREQ(tool->name(), "NodeEdit");
    ASSERT_NE(tool->toolBar(), nullptr);
    EXPECT_EQ(tool->toolBar()->objectName(), QStringLiteral("tbNodeTools"));
    EXPECT_EQ(tool->toolBar()->actions().size(), NodeEditTool::kActionCount);
    EXPECT_TRUE(tool->actions[0]->isChecked());
    // Each action checks itself alone and sets its mode.
    tool->actions[7]->trigger(); // the seventh slot: line to curve
    EXPECT_EQ(tool->mode, MakeCurve);
    for (int i = 0; i < NodeEditTool::kActionCount; ++i)
        EXPECT_EQ(tool->actions[i]->isChecked(), i == 7) << i;
}

// Offsets are given in handle sizes, so the cases keep their meaning if toolHandleSize changes.
// Half a handle is within reach of the node, 1.25 is past it but still too close to bend, and 3 is
// clear of it. No hover move is sent, so the hit has to come from the press position itself.
TEST_F(NodeEdit, PressPicksNodeBandOrBendByDistance)
{
    add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    struct Case
    {
        float offsetInHandles; // along the segment from its first node
        int32_t kind;
    };
    const Case cases[] = {
        {0.5f, DragNodes},
        {1.25f, DragRubberBand}, // over the segment, but too near the node to bend
        {3.0f, DragSegment},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetInHandles);
        // Drops the node selection left by the previous case; otherwise the count of zero expected
        // for a band or a bend could fail on an old entry.
        tool->finish();
        tool->mousePress({c.offsetInHandles * hs, 0.0f});
        EXPECT_EQ(tool->dragKind, c.kind);
        // Checked before the release: a press on an unselected node selects it at once, while a
        // band or a bend selects nothing at that point.
        EXPECT_EQ(tool->selectedNodes().size(), c.kind == DragNodes ? 1 : 0);
        tool->mouseRelease({c.offsetInHandles * hs, 0.0f});
    }
}

TEST_F(NodeEdit, CtrlPressTogglesANodeAndTheDragMovesTheOthers)
{
    PathShape *path = add(fixtures::polyline({{0, 0}, {50, 0}, {100, 0}}, false));
    // Starts 20 mm outside the path so that the press hits neither node nor segment and opens a
    // rubber band. The band then spans x from -20 to 120 and takes in all three nodes.
    tool->mousePress({-20, -20});
    tool->mouseMove({120, 20});
    tool->mouseRelease({120, 20});
    ASSERT_EQ(tool->selectedNodes().size(), 3);

    heldKeys = Qt::ControlModifier;
    tool->mousePress({50, 0});
    tool->mouseRelease({50, 0});
    ASSERT_EQ(tool->selectedNodes().size(), 2);

    heldKeys = Qt::NoModifier;
    // Pressing a node that is already selected must keep the other selected nodes, or only the
    // first one would move. Nodes 0 and 2 rise by 10, and node 1, toggled off above, stays at (50,
    // 0).
    drag({0, 0}, {0, 10});
    EXPECT_EQ(path->verts.items[0].pos(), Point2(0, 10));
    EXPECT_EQ(path->verts.items[1].pos(), Point2(50, 0));
    EXPECT_EQ(path->verts.items[2].pos(), Point2(100, 10));
}

TEST_F(NodeEdit, NodeDragMovesNodeAndControlsInOneStepWithoutDrift)
{
    auto cubic = fixtures::polyline({{0, 0}, {100, 0}}, false);
    cubic->prims.items[0].T = PathPrimitive::Cubic;
    cubic->verts.items[0].setC0({30, 20});
    cubic->verts.items[0].setC1({-10, 3});
    cubic->verts.items[1].setC1({70, 20});
    PathShape *path = add(std::move(cubic));
    // A copy, not a reference: it has to hold the old values while the drag changes the vertex in
    // place.
    const PathVertex before = path->verts.items[0];

    // Many small moves there and back end where the pointer ends: every step starts afresh.
    tool->mousePress({0, 0});
    // These forty moves wander to about (14.8, 4.4) before the pointer goes to its real end. If
    // every move added its own small delta to the vertex, rounding errors would pile up and the
    // near-exact comparisons below could fail.
    for (int i = 1; i <= 40; ++i)
        tool->mouseMove({0.37f * float(i), 0.11f * float(i)});
    tool->mouseMove({12.5f, -7.25f});
    tool->mouseRelease({12.5f, -7.25f});
    const PathVertex &v = path->verts.items[0];
    EXPECT_FLOAT_EQ(v.vx, 12.5f);
    EXPECT_FLOAT_EQ(v.vy, -7.25f);
    EXPECT_FLOAT_EQ(v.c0x, before.c0x + 12.5f);
    EXPECT_FLOAT_EQ(v.c0y, before.c0y - 7.25f);
    EXPECT_FLOAT_EQ(v.c1x, before.c1x + 12.5f);
    EXPECT_FLOAT_EQ(v.c1y, before.c1y - 7.25f);
    // Forty-one moves between press and release must leave a single step, so one undo restores the
    // whole vertex, control points included.
    EXPECT_EQ(undoSteps(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(path->verts.items[0], before);
}

TEST_F(NodeEdit, ControlPointDragTurnsTheSmoothOppositeAndKeepsItsLength)
{
    auto cubic = fixtures::polyline({{0, 0}, {100, 0}, {200, 0}}, false);
    for (PathPrimitive &p : cubic->prims.items)
        p.T = PathPrimitive::Cubic;
    PathVertex &mid = cubic->verts.items[1];
    mid.sm = 1;
    mid.setC1({80, 0});  // incoming, 20 long
    mid.setC0({130, 0}); // outgoing, 30 long
    PathShape *path = add(std::move(cubic));

    // The fixed seed gives the same engine sequence in every run, so a failure can be repeated.
    // The path is not rebuilt between rounds: each drag starts from the last result, and a small
    // error in the kept length would show up as growing drift.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-60.0f, 60.0f);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Has to be read again in every round, because the previous drag moved the control point
        // that the next press must hit.
        const Point2 from = path->verts.items[1].c0();
        const Point2 to(100.0f + coord(rng), coord(rng));
        drag(from, to);
        const PathVertex &v = path->verts.items[1];
        EXPECT_NEAR(v.c0x, to.x, 1e-4f);
        EXPECT_NEAR(v.c0y, to.y, 1e-4f);
        EXPECT_NEAR((v.c1() - v.pos()).length(), 20.0f, 1e-4f);
        // Opposite: the node lies between the two control points.
        const Point2 a = v.c0() - v.pos();
        const Point2 b = v.c1() - v.pos();
        // A cross product near zero means both arms lie on one line, and a negative dot product
        // means they point away from each other. For arms (30, 0) and (-20, 0) these are 0 and
        // -600. The tolerance is wider than for the lengths because the cross product grows with
        // both arms.
        EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1e-2f);
        EXPECT_LT(a.x * b.x + a.y * b.y, 0.0f);
        EXPECT_EQ(v.pos(), Point2(100, 0));
    }
}

TEST_F(NodeEdit, BendMovesTheCurvePointAtItsParameterByThePointerOffset)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
    // Stays away from 0 and 1 so that the press lands well inside the segment, not near an end
    // node where it would pick the node or a band.
    std::uniform_real_distribution<float> param(0.2f, 0.8f);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        auto shape = fixtures::polyline({{0, 0}, {120, 0}}, false);
        shape->prims.items[0].T = PathPrimitive::Cubic;
        // With offsets of up to 40 either way, the first control point lies in x 0 to 80 and y 10
        // to 90, and the second in x 40 to 120 with the same y range. The curve therefore always
        // bulges upwards.
        shape->verts.items[0].setC0({40 + coord(rng), 50 + coord(rng)});
        shape->verts.items[1].setC1({80 + coord(rng), 50 + coord(rng)});
        // Nothing here removes the earlier curves from the document, so clearing the selection
        // leaves the new path as the only selected one.
        bed.selection.clear();
        PathShape *path = add(std::move(shape));
        const PathVertex a = path->verts.items[0];
        const PathVertex b = path->verts.items[1];
        const float t0 = param(rng);
        const Point2 on = cubicAt(a.pos(), a.c0(), b.c1(), b.pos(), t0);
        tool->mousePress(on);
        ASSERT_EQ(tool->dragKind, DragSegment);
        // The tool finds its own parameter for the pressed point, which may differ slightly from
        // t0. The promise is about the tool's parameter, so both curve points are taken at t.
        const float t = tool->bendTarget().t;
        const Point2 start = cubicAt(a.pos(), a.c0(), b.c1(), b.pos(), t);
        const Point2 d(coord(rng) * 0.5f, coord(rng) * 0.5f);
        // The stop halfway shows that a move works from the shape at the press. If each move bent
        // the already bent curve by its full offset, the point would end at 1.5 times d.
        tool->mouseMove(on + d * 0.5f);
        tool->mouseMove(on + d);
        tool->mouseRelease(on + d);
        const PathVertex &na = path->verts.items[0];
        const PathVertex &nb = path->verts.items[1];
        const Point2 moved = cubicAt(na.pos(), na.c0(), nb.c1(), nb.pos(), t) - start;
        EXPECT_NEAR(moved.x, d.x, 1e-4f * 100.0f); // float, over coordinates of about 100 mm
        EXPECT_NEAR(moved.y, d.y, 1e-4f * 100.0f);
        // A bend may only change control points; both end nodes must keep their exact positions.
        EXPECT_EQ(na.pos(), a.pos());
        EXPECT_EQ(nb.pos(), b.pos());
    }
}

TEST_F(NodeEdit, BendingALineMakesACurveThatOneUndoTakesBack)
{
    PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    drag({50, 0}, {50, 20});
    EXPECT_TRUE(path->prims.items[0].isCubic());
    // At 0.5 each control point counts for 3/8 and both nodes have y = 0, so reaching y = 20 needs
    // control point heights that add up to about 53.3. The control points thus rise further than
    // the pointer does.
    const Point2 mid = cubicAt(path->verts.items[0].pos(), path->verts.items[0].c0(), path->verts.items[1].c1(),
                               path->verts.items[1].pos(), 0.5f);
    EXPECT_NEAR(mid.x, 50.0f, 1e-3f);
    EXPECT_NEAR(mid.y, 20.0f, 1e-3f);
    EXPECT_EQ(undoSteps(), 1);
    // The same single step must restore both the line type and the complete vertices, not just the
    // node positions.
    appGlobals.undoStack.undo();
    EXPECT_TRUE(path->prims.items[0].isLine());
    EXPECT_EQ(path->verts.items[0], PathVertex::at({0, 0}));
    EXPECT_EQ(path->verts.items[1], PathVertex::at({100, 0}));
}

// The pointer goes to (20, 3), about 8.5 degrees, so the nearest allowed direction is 0. The
// result is x = 20 and not 20.22, the full length of the drag: the offset is projected onto the
// direction, not turned onto it.
TEST_F(NodeEdit, ShiftHoldsANodeDragToFortyFiveDegrees)
{
    PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    heldKeys = Qt::ShiftModifier;
    drag({0, 0}, {20, 3});
    EXPECT_NEAR(path->verts.items[0].vx, 20.0f, 1e-4f);
    EXPECT_NEAR(path->verts.items[0].vy, 0.0f, 1e-4f);
}

TEST_F(NodeEdit, DroppedEndClosesJoinsOrOnlyMoves)
{
    // The fixture turns object snapping off, but this test depends on it: the drop is about 1.1 mm
    // off the target and has to be pulled onto it exactly.
    bed.prefs.setObjSnapEnabled(true);
    bed.prefs.setObjSnapDistance(10.0f);
    struct Case
    {
        const char *what;
        bool ownEnd;
        bool sameLayer;
        bool closes;
        bool joins;
    };
    const Case cases[] = {
        {"own other end", true, true, true, false},
        {"other path, same layer", false, true, false, true},
        {"other path, other layer", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        bed.selection.clear();
        PathShape *first = add(fixtures::polyline({{0, 0}, {50, 0}, {50, 50}}, false));
        PathShape *second = nullptr;
        if (!c.ownEnd)
            second = add(fixtures::polyline({{100, 50}, {150, 50}}, false), c.sameLayer ? &layerA : &layerB);
        const Point2 target = c.ownEnd ? Point2(0, 0) : Point2(100, 50);
        const Point2 end(50, 50);
        // Dropped a little off the target: the node snap carries it home.
        drag(end, target + Point2(1.0f, 0.5f));
        // The move and the close or join that follows it must share one step, so the user never
        // has to undo twice for one gesture.
        EXPECT_EQ(undoSteps(), 1);
        if (c.closes) {
            // The dropped end is merged into the start it lies on: the path ends where it begins.
            EXPECT_EQ(first->prims.items.last().p1, first->prims.items.first().p0);
        } else if (c.joins) {
            ASSERT_EQ(bed.selection.size(), 1);
            Shape *joined = bed.selection.shapes.first();
            EXPECT_NE(joined, first);
            EXPECT_NE(joined, second);
            // Three nodes and two nodes make four, because the dropped end and the end it meets
            // become one. The result is a new shape, and both source paths leave the document.
            EXPECT_EQ(joined->outlinePath()->verts.items.size(), 4);
            EXPECT_FALSE(bed.document.shapes.contains(first));
            EXPECT_FALSE(bed.document.shapes.contains(second));
        } else {
            EXPECT_EQ(first->prims.items.size(), 2);
            // The snap works across layers, so the end still lands exactly on the target; only the
            // join is withheld.
            EXPECT_EQ(first->verts.items[2].pos(), target);
            EXPECT_TRUE(bed.document.shapes.contains(second));
        }
        if (c.closes || c.joins) {
            // After a join the dragged node belongs to a path that is no longer in the document,
            // so keeping it selected would refer to something the user cannot see.
            EXPECT_TRUE(tool->selectedNodes().isEmpty());
        }
        bed.selection.clear();
        appGlobals.undoStack.clear();
    }
}

TEST_F(NodeEdit, ClickOnAnotherShapeSelectsItAndEmptyCanvasKeepsTheSelection)
{
    PathShape *a = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    // Added without selecting it, so that the click further down has another shape to switch to.
    PathShape *b = add(fixtures::polyline({{0, 50}, {100, 50}}, false), nullptr, false);
    tool->mousePress({200, 200});
    tool->mouseRelease({200, 200});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{a});
    // A fifth of a millimetre off the end of the second path, which is 0.4 pixels: a near hit has
    // to be enough. The click replaces the selection and does not add to it.
    tool->mousePress({100, 50.2f});
    tool->mouseRelease({100, 50.2f});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{b});
}

// Milliseconds, advanced by hand, so the timing of a key run does not depend on how fast the test
// executes.
int64_t fakeNow = 0;

int64_t fakeClock()
{
    return fakeNow;
}

// Sends a press without a release and returns whether the tool took the key. The event lives on
// the stack, so it is valid only during the call.
bool pressKey(NodeEditTool *tool, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, heldKeys);
    return tool->keyPress(&event);
}

// The merge window lies somewhere from 250 to 400 ms. The slow run moves the node just as far as
// the quick one, 2 times 5 mm, and differs only in its undo steps. Arrows follow the screen: with
// x mirrored, Left moves towards larger x, and with y mirrored, Up moves towards smaller y.
TEST_F(NodeEdit, ArrowRunsMergeWithinTheWindowAndFollowTheMirror)
{
    struct Case
    {
        const char *what;
        bool mirrorX;
        bool mirrorY;
        int key;
        int64_t gapMs;
        int steps;
        Point2 moved; // after two presses, normal step 5 mm
    };
    const Case cases[] = {
        {"quick run", false, false, Qt::Key_Right, 250, 1, {10, 0}},
        {"slow run", false, false, Qt::Key_Right, 400, 2, {10, 0}},
        {"mirrored x, left", true, false, Qt::Key_Left, 10, 1, {10, 0}},
        {"mirrored y, up", false, true, Qt::Key_Up, 10, 1, {0, -10}},
        {"down", false, false, Qt::Key_Down, 10, 1, {0, -10}},
    };
    tool->nudgeClock = &fakeClock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        bed.selection.clear();
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.prefs.ViewMirrorY = c.mirrorY;
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
        // A click without a move selects just the first node, which is why the second one is
        // expected to stay at (100, 0).
        tool->mousePress({0, 0});
        tool->mouseRelease({0, 0});
        ASSERT_EQ(tool->selectedNodes().size(), 1);
        // The clock is set back for every case, to before the last press of the previous one (1250
        // after the first row). The first press must still record a step of its own in the cleared
        // history.
        fakeNow = 1000;
        EXPECT_TRUE(pressKey(tool, c.key));
        fakeNow += c.gapMs;
        EXPECT_TRUE(pressKey(tool, c.key));
        EXPECT_EQ(undoSteps(), c.steps);
        EXPECT_NEAR(path->verts.items[0].vx, c.moved.x, 1e-4f);
        EXPECT_NEAR(path->verts.items[0].vy, c.moved.y, 1e-4f);
        EXPECT_EQ(path->verts.items[1].pos(), Point2(100, 0));
    }
    bed.prefs.ViewMirrorX = false;
    bed.prefs.ViewMirrorY = false;
}

// Arrow keys count as handled even with no node selected, so they do not travel on to other
// handlers, yet they must not add an empty undo step. A key the tool has no use for, F5 here, is
// reported as not handled.
TEST_F(NodeEdit, ArrowsWithNothingSelectedAreSwallowedAndChangeNothing)
{
    PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        EXPECT_TRUE(pressKey(tool, key));
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(path->verts.items[0].pos(), Point2(0, 0));
    EXPECT_FALSE(pressKey(tool, Qt::Key_F5));
}

TEST_F(NodeEdit, InsertKeysSplitTheSegmentUnderThePointerWithinFourPixels)
{
    struct Case
    {
        int key;
        float offPx; // pointer distance from the segment
        bool inserts;
        float x;     // of the new node
    };
    const Case cases[] = {
        {Qt::Key_I, 0.0f, true, 30.0f},
        {Qt::Key_I, 3.5f, true, 30.0f},
        {Qt::Key_I, 4.5f, false, 0.0f},
        {Qt::Key_M, 0.0f, true, 50.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.offPx);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
        tool->mouseMove({30.0f, c.offPx * viewPixelSize});
        // The key is reported as handled even on a miss; only the vertex and undo counts tell the
        // two outcomes apart.
        EXPECT_TRUE(pressKey(tool, c.key));
        ASSERT_EQ(path->verts.items.size(), c.inserts ? 3 : 2);
        EXPECT_EQ(undoSteps(), c.inserts ? 1 : 0);
        if (c.inserts) {
            bool found = false;
            // Searches the whole list, so the test does not depend on where in it the new vertex
            // is stored.
            for (const PathVertex &v : path->verts.items)
                found = found || (std::abs(v.vx - c.x) < 1e-3f && std::abs(v.vy) < 1e-3f);
            EXPECT_TRUE(found);
        }
    }
}

// The white background lets whiteAt tell painted pixels from untouched ones. The visible rectangle
// is set far larger than the test shapes so that none of them falls outside it, and the painter is
// ended before the image is handed back.
QImage paintOverlay(UITool *tool, const QTransform &sceneToView)
{
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    tool->visibleSceneRect = Rect2(-1000, -1000, 2000, 2000);
    QPainter painter(&image);
    tool->draw(&painter, sceneToView);
    painter.end();
    return image;
}

// toPoint rounds to the nearest pixel. A point outside the image gives an invalid colour, which is
// not white and would count as painted, so probes have to lie within 800 by 600.
bool whiteAt(const QImage &image, QPointF p)
{
    return image.pixelColor(p.toPoint()) == QColor(Qt::white);
}

TEST_F(NodeEdit, OverlayMarkersAtTheLargestCursorSize)
{
    bed.prefs.NodeCursorSize = 3;
    auto shape = fixtures::polyline({{100, 100}, {150, 100}, {200, 100}}, false);
    for (PathVertex &v : shape->verts.items)
        v.sm = 1;
    add(std::move(shape));
    const QTransform &t = bed.view->viewTransform;
    const QImage image = paintOverlay(tool, t);
    const QPointF first = t.map(QPointF(100, 100));
    const QPointF middle = t.map(QPointF(150, 100));
    struct Probe
    {
        const char *what;
        QPointF at;
        bool painted;
    };
    const Probe probes[] = {
        {"first node, inside radius 11", first + QPointF(9.5, 0), true},
        {"first node, outside radius 11", first + QPointF(12.5, 0), false},
        {"first node, diagonal inside", first + QPointF(7, 7), true},
        {"middle node, inside radius 8", middle + QPointF(0, 6.5), true},
        {"middle node, outside radius 8", middle + QPointF(0, 9.5), false},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(!whiteAt(image, p.at), p.painted) << p.what;
    // The open path's first node is green, the middle one the smooth fill.
    const QColor firstColour = image.pixelColor((first + QPointF(5, 0)).toPoint());
    // Compares channels and not exact colours, so a change of shade passes as long as the hue
    // stays green here and blue below.
    EXPECT_GT(firstColour.green(), firstColour.red());
    const QColor middleColour = image.pixelColor(middle.toPoint());
    EXPECT_GT(middleColour.blue(), middleColour.red());
}

TEST_F(NodeEdit, HighlightShowsControlPointsOnTheirNodeWhereTheEditorDoesNot)
{
    auto shape = fixtures::polyline({{100, 100}, {200, 100}}, false);
    shape->prims.items[0].T = PathPrimitive::Cubic;
    shape->verts.items[0].setC0({100, 100}); // on its node
    shape->verts.items[1].setC1({150, 150});
    add(std::move(shape));
    const QTransform &t = bed.view->viewTransform;
    const QPointF onNode = t.map(QPointF(100, 100));
    const QPointF control = t.map(QPointF(150, 150));
    // Has to be painted before the switch below, because the view then replaces the tool that this
    // pointer refers to.
    const QImage editor = paintOverlay(tool, t);
    EXPECT_FALSE(whiteAt(editor, control));
    bed.view->setTool(ToolCatalogue::kNodeHighlightId);
    UITool *highlight = bed.view->tool.get();
    ASSERT_NE(dynamic_cast<NodeHighlightTool *>(highlight), nullptr);
    const QImage marks = paintOverlay(highlight, t);
    // 4 by 4 node markers, 2 by 2 control squares: nothing painted three pixels off a node.
    EXPECT_FALSE(whiteAt(marks, onNode));
    // A marker 4 pixels wide reaches 2 pixels from its centre, so 3.5 in both directions is
    // clearly outside it.
    EXPECT_TRUE(whiteAt(marks, onNode + QPointF(3.5, 3.5)));
    EXPECT_FALSE(whiteAt(marks, control));
    // Built by hand because pressKey accepts only the node editing tool.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(highlight->keyPress(&key));
    // The view holds another tool by now, so the fixture's pointer is cleared to keep it from
    // being used.
    tool = nullptr;
}

// The path has five nodes and four segments. Removing the three inner nodes leaves one segment
// running straight from 0 to 400, while removing a segment at either end takes its outer node with
// it and leaves four nodes and three segments.
TEST_F(NodeEdit, DeletingNodesOrSegmentsIsOneStepEach)
{
    struct Case
    {
        const char *what;
        int keyOnSegment;       // -1: delete the three inner nodes instead
        float x;                // pointer over the segment starting at this x
        int vertsLeft;
        int primsLeft;
        bool shapeLeft;
    };
    const Case cases[] = {
        {"three nodes", -1, 0, 2, 1, true},
        {"first segment", Qt::Key_D, 10, 4, 3, true},
        {"last segment", Qt::Key_D, 310, 4, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, false));
        if (c.keyOnSegment < 0) {
            // The band covers x from 50 to 350, which takes in the nodes at 100, 200 and 300 and
            // leaves out both ends.
            tool->mousePress({50, -10});
            tool->mouseMove({350, 10});
            tool->mouseRelease({350, 10});
            ASSERT_EQ(tool->selectedNodes().size(), 3);
            EXPECT_TRUE(pressKey(tool, Qt::Key_D));
            EXPECT_TRUE(tool->selectedNodes().isEmpty());
        } else {
            // The pointer ends at 60 for the first segment and at 360 for the last, each well away
            // from a node, so the key acts on the segment.
            tool->mouseMove({c.x + 50, 0});
            EXPECT_TRUE(pressKey(tool, c.keyOnSegment));
        }
        EXPECT_EQ(undoSteps(), 1);
        EXPECT_EQ(bed.document.shapes.contains(path), c.shapeLeft);
        // Counts vertices that some segment still refers to, not the length of the list, so the
        // result holds whether or not deleted nodes stay in storage. The break keeps an inner
        // node, which two segments share, from being counted twice.
        int used = 0;
        for (int i = 0; i < path->verts.items.size(); ++i) {
            for (const PathPrimitive &p : path->prims.items)
                if (p.p0 == i || p.p1 == i) {
                    ++used;
                    break;
                }
        }
        EXPECT_EQ(used, c.vertsLeft);
        EXPECT_EQ(path->prims.items.size(), c.primsLeft);
        if (c.keyOnSegment < 0) {
            EXPECT_EQ(path->verts.items[path->prims.items[0].p0].pos(), Point2(0, 0));
            EXPECT_EQ(path->verts.items[path->prims.items[0].p1].pos(), Point2(400, 0));
        }
        appGlobals.undoStack.undo();
        EXPECT_EQ(path->prims.items.size(), 4);
    }
}

TEST_F(NodeEdit, DeletingTheOnlySegmentDeletesTheShape)
{
    PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    tool->mouseMove({50, 0});
    EXPECT_TRUE(pressKey(tool, Qt::Key_D)); // no node within reach: the segment goes
    EXPECT_FALSE(bed.document.shapes.contains(path));
    EXPECT_EQ(undoSteps(), 1);
    appGlobals.undoStack.undo();
    // Compares pointers, so undo has to bring back the same object and not a copy of it.
    EXPECT_TRUE(bed.document.shapes.contains(path));
}

TEST_F(NodeEdit, SmoothingAMiddleNodeCurvesBothLinesAndAnEndNodeStaysACorner)
{
    struct Case
    {
        const char *what;
        Point2 at;
        int vertex;
        bool smooth;
        Point2 c0, c1;     // of the smoothed node
        Point2 farC0;      // vertex 0's outgoing control point
        Point2 farC1;      // vertex 2's incoming control point (middle case)
    };
    // For the middle node the tangent runs at 45 degrees between the two lines. Control points 35
    // mm away on 100 mm lines are about 24.75 along each axis, giving (124.75, 24.75) and (75.25,
    // -24.75), and the far ends get 15 mm. The end node has only one line, so its control point
    // lies straight back along it, 35 mm below (100, 100).
    const Case cases[] = {
        {"middle", {100, 0}, 1, true, {100.0f + 35.0f * 0.70710678f, 35.0f * 0.70710678f},
         {100.0f - 35.0f * 0.70710678f, -35.0f * 0.70710678f}, {15, 0}, {100, 85}},
        {"end", {100, 100}, 2, false, {PathVertex::kUnsetControlX, PathVertex::kUnsetControlY}, {100, 65}, {0, 0},
         {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}, {100, 100}}, false));
        tool->mouseMove(c.at);
        EXPECT_TRUE(pressKey(tool, Qt::Key_S));
        EXPECT_EQ(undoSteps(), 1);
        const PathVertex &v = path->verts.items[c.vertex];
        EXPECT_EQ(v.sm != 0, c.smooth);
        EXPECT_NEAR(v.c1x, c.c1.x, 1e-3f);
        EXPECT_NEAR(v.c1y, c.c1.y, 1e-3f);
        if (c.smooth) {
            EXPECT_NEAR(v.c0x, c.c0.x, 1e-3f);
            EXPECT_NEAR(v.c0y, c.c0.y, 1e-3f);
            EXPECT_TRUE(path->prims.items[0].isCubic());
            EXPECT_TRUE(path->prims.items[1].isCubic());
            EXPECT_NEAR(path->verts.items[0].c0x, c.farC0.x, 1e-3f);
            EXPECT_NEAR(path->verts.items[0].c0y, c.farC0.y, 1e-3f);
            EXPECT_NEAR(path->verts.items[2].c1x, c.farC1.x, 1e-3f);
            EXPECT_NEAR(path->verts.items[2].c1y, c.farC1.y, 1e-3f);
        } else {
            // Only the line that meets the end node becomes a curve; the other one is not touched.
            EXPECT_TRUE(path->prims.items[1].isCubic());
            EXPECT_TRUE(path->prims.items[0].isLine());
        }
        appGlobals.undoStack.undo();
        EXPECT_TRUE(path->prims.items[0].isLine());
        EXPECT_TRUE(path->prims.items[1].isLine());
    }
}

TEST_F(NodeEdit, AlignTurnsTheClickedLineOntoTheNearestFortyFiveDegrees)
{
    struct Case
    {
        float degrees;
        float turn;
        float after;
    };
    // The turn is the current angle minus the target angle, so its sign is the opposite of the
    // change: 30 - (-15) = 45, 20 - 20 = 0 and -100 - (-10) = -90.
    const Case cases[] = {{30, -15, 45}, {20, 20, 0}, {-100, -10, -90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(NodeEditTool::alignmentTurn(c.degrees), c.turn, 1e-4f);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        const float r = c.degrees / 57.29578f;
        const Point2 end(100.0f * std::cos(r), 100.0f * std::sin(r));
        PathShape *path = add(fixtures::polyline({{0, 0}, end}, false));
        // The middle of the line is 50 mm from both nodes, so the key finds the segment and not a
        // node.
        tool->mouseMove(end * 0.5f);
        EXPECT_TRUE(pressKey(tool, Qt::Key_A));
        EXPECT_EQ(undoSteps(), 1);
        // The angle is measured after the world transform, so the test holds whether the tool
        // turns the vertices or the shape's transform.
        const Matrix2x3 world = path->worldTransform();
        const Point2 d = world.map(path->verts.items[1].pos()) - world.map(path->verts.items[0].pos());
        EXPECT_NEAR(std::atan2(d.y, d.x) * 57.29578f, c.after, 1e-2f);
    }
}

// At this scale 5 pixels are 2.5 mm and 3.5 pixels 1.75 mm, on either side of the 2 mm reach. The
// key is reported as handled in both cases, so only the vertex shows whether it acted.
TEST_F(NodeEdit, CornerKeyReachesFourPixelsOnly)
{
    auto shape = fixtures::polyline({{0, 0}, {100, 0}, {200, 0}}, false);
    shape->verts.items[1].sm = 1;
    PathShape *path = add(std::move(shape));
    tool->mouseMove({100, 5.0f * viewPixelSize});
    EXPECT_TRUE(pressKey(tool, Qt::Key_C));
    EXPECT_EQ(path->verts.items[1].sm, 1);
    tool->mouseMove({100, 3.5f * viewPixelSize});
    EXPECT_TRUE(pressKey(tool, Qt::Key_C));
    EXPECT_EQ(path->verts.items[1].sm, 0);
}

// Lists the node positions in segment order: the start of the first segment, then the end of every
// segment. It relies on the segments being stored as one connected run and does not check for
// gaps. A path without segments gives an empty list, and a closed one repeats its start at the
// end.
QList<Point2> positionsAlong(Shape *shape)
{
    PathShape *path = shape->outlinePath();
    QList<Point2> out;
    for (const PathPrimitive &p : path->prims.items) {
        if (out.isEmpty())
            out.append(path->verts.items[p.p0].pos());
        out.append(path->verts.items[p.p1].pos());
    }
    return out;
}

TEST_F(NodeEdit, SplittingAnOpenPathPutsBothPartsInItsPlace)
{
    struct Case
    {
        const char *what;
        int key;
        Point2 at;
        QList<Point2> first;
        QList<Point2> second;
    };
    // The break is aimed 2.5 mm, or 5 pixels, off the node at 200. That node appears in both
    // parts, so four nodes become five, whereas deleting the middle segment just deals the four
    // out as two and two.
    const Case cases[] = {
        // Break: the part from the node to the end is listed first.
        {"break at an inner node", Qt::Key_B, {200, 5.0f * 0.5f}, {{200, 0}, {300, 0}}, {{0, 0}, {100, 0}, {200, 0}}},
        {"delete the middle segment", Qt::Key_D, {150, 0}, {{0, 0}, {100, 0}}, {{200, 0}, {300, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        // One path is selected before the one that gets split and one after it, so the checks can
        // tell that both parts take the old place in the selection and are not appended at the
        // end.
        PathShape *other = add(fixtures::polyline({{0, 100}, {10, 100}}, false));
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}}, false));
        PathShape *after = add(fixtures::polyline({{0, 200}, {10, 200}}, false));
        tool->mouseMove(c.at);
        EXPECT_TRUE(pressKey(tool, c.key));
        EXPECT_EQ(undoSteps(), 1);
        ASSERT_EQ(bed.selection.size(), 4);
        EXPECT_EQ(bed.selection.shapes[0], other);
        EXPECT_EQ(positionsAlong(bed.selection.shapes[1]), c.first);
        EXPECT_EQ(positionsAlong(bed.selection.shapes[2]), c.second);
        EXPECT_EQ(bed.selection.shapes[3], after);
        EXPECT_FALSE(bed.document.shapes.contains(path));
        appGlobals.undoStack.undo();
        EXPECT_TRUE(bed.document.shapes.contains(path));
        // Undo has to restore the selection too: the two parts go and the original path is
        // selected again.
        EXPECT_EQ(bed.selection.size(), 3);
    }
}

TEST_F(NodeEdit, BreakOpensAClosedPathAtTheNodeAndReachesFurtherThanCorner)
{
    auto shape = fixtures::polyline(fixtures::rectPoints(0, 0, 100, 100), true);
    shape->verts.items[2].sm = 1;
    PathShape *path = add(std::move(shape));
    ASSERT_TRUE(path->isClosed());
    // Five pixels off: beyond the corner key's four, within the pick size.
    ASSERT_GT(toolHandleSize, 5.0f);
    tool->mouseMove({100, 100.0f + 5.0f * viewPixelSize});
    EXPECT_TRUE(pressKey(tool, Qt::Key_C));
    EXPECT_EQ(path->verts.items[2].sm, 1);
    // A corner key that finds no node must not leave an empty step, or the count of one after the
    // break would be wrong.
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(pressKey(tool, Qt::Key_B));
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FALSE(path->isClosed());
    const QList<Point2> along = positionsAlong(path);
    ASSERT_FALSE(along.isEmpty());
    // Opening the path at a node leaves all its sides in place, so the path now both starts and
    // ends at (100, 100). It is still the same object, not a replacement.
    EXPECT_EQ(along.first(), Point2(100, 100));
    EXPECT_EQ(along.last(), Point2(100, 100));
}

TEST_F(NodeEdit, InsertingClickPutsANodeOnTheSegmentThatTheSamePressDrags)
{
    struct Case
    {
        const char *what;
        bool insertMode;
        Qt::KeyboardModifiers keys;
    };
    const Case cases[] = {{"insert mode", true, Qt::NoModifier}, {"Ctrl click", false, Qt::ControlModifier}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        // Sets the mode explicitly for both cases, since the first one leaves insert mode switched
        // on.
        c.insertMode ? tool->actions[1]->trigger() : tool->actions[0]->trigger();
        PathShape *path = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
        heldKeys = c.keys;
        tool->mousePress({40, 0});
        EXPECT_EQ(tool->dragKind, DragNodes);
        // Ctrl is held for the press alone, so the moves and the release that follow are seen as a
        // plain drag.
        heldKeys = Qt::NoModifier;
        tool->mouseMove({40, 10});
        tool->mouseMove({40, 20});
        tool->mouseRelease({40, 20});
        ASSERT_EQ(path->verts.items.size(), 3);
        // The inner parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        EXPECT_EQ(positionsAlong(path), (QList<Point2>{{0, 0}, {40, 20}, {100, 0}}));
        EXPECT_EQ(undoSteps(), 2); // the insertion, then the drag
        // In insert mode the new node is not left selected, while after a Ctrl click it is.
        EXPECT_EQ(tool->selectedNodes().isEmpty(), c.insertMode);
    }
}

// The node selection holds shapes the user can delete or undo away at any time; nothing the
// tool does afterwards may reach them.
TEST_F(NodeEdit, NodesOfADeletedPathAreDroppedAndNeverTouched)
{
    PathShape *live = add(fixtures::polyline({{0, 0}, {100, 0}}, false));
    PathShape *doomed = add(fixtures::polyline({{0, 50}, {100, 50}}, false));
    tool->mousePress({-10, -10});
    tool->mouseMove({110, 60});
    tool->mouseRelease({110, 60});
    ASSERT_EQ(tool->selectedNodes().size(), 4);

    // Undo and redo bring the path back and take it away once more while its nodes are still in
    // the tool's selection. After the history is cleared the doomed pointer must not be
    // dereferenced.
    appGlobals.undoStack.push(new UndoDeleteShapes(QList<Shape *>{doomed}, false, true));
    appGlobals.undoStack.undo();
    appGlobals.undoStack.redo();
    // Freed for good: the history no longer holds it either.
    appGlobals.undoStack.clear();

    // No pixel is compared; the point is that drawing copes with a selection that still names the
    // freed path.
    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    tool->draw(&painter, bed.view->viewTransform);
    painter.end();
    tool->refresh();
    tool->mouseMove({5, 5});
    // Left and then Right cancel out, so the first node is at the origin again for the drag below.
    for (int key : {Qt::Key_Left, Qt::Key_Right})
        pressKey(tool, key);
    ASSERT_EQ(tool->selectedNodes().size(), 2);
    for (const NodeHit &h : tool->selectedNodes())
        EXPECT_EQ(h.shape, live);
    drag({0, 0}, {0, 10});
    EXPECT_EQ(live->verts.items[0].pos(), Point2(0, 10));
    EXPECT_EQ(live->verts.items[1].pos(), Point2(100, 10));
    tool->mouseMove({50, 10});
    // Runs through the key commands only to see that they are handled. Their effect on the
    // remaining path is not checked, just that no selected node belongs to any other shape.
    for (int key : {Qt::Key_I, Qt::Key_M, Qt::Key_Up, Qt::Key_A, Qt::Key_C, Qt::Key_L, Qt::Key_S, Qt::Key_E,
                    Qt::Key_T, Qt::Key_D})
        EXPECT_TRUE(pressKey(tool, key));
    for (QAction *a : tool->actions)
        a->trigger();
    for (const NodeHit &h : tool->selectedNodes())
        EXPECT_EQ(h.shape, live);
    EXPECT_FALSE(tool->finish());
}

// Each way into the tool is the first to meet the freed path, so each must drop it by itself.
TEST_F(NodeEdit, EveryEntryPointIsTheFirstToMeetAFreedPath)
{
    struct Case
    {
        const char *what;
        std::function<void(NodeEditTool *, EditWindow *)> run;
    };
    // The inner lambda copies k, because it runs long after the outer call and its parameter are
    // gone.
    const auto key = [](int k) {
        return [k](NodeEditTool *t, EditWindow *) { pressKey(t, k); };
    };
    const Case cases[] = {
        {"draw", [](NodeEditTool *t, EditWindow *v) { paintOverlay(t, v->viewTransform); }},
        {"hover", [](NodeEditTool *t, EditWindow *) { t->mouseMove({5, 5}); }},
        {"press", [](NodeEditTool *t, EditWindow *) { t->mousePress({0, 0}); t->mouseMove({0, 9}); t->mouseRelease({0, 9}); }},
        {"arrow", key(Qt::Key_Left)},
        {"D", key(Qt::Key_D)},
        {"S", key(Qt::Key_S)},
        {"E", key(Qt::Key_E)},
        {"T", key(Qt::Key_T)},
        {"delete action", [](NodeEditTool *t, EditWindow *) { t->actions[2]->trigger(); }},
        {"escape", [](NodeEditTool *t, EditWindow *) { t->finish(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        appGlobals.undoStack.clear();
        // An earlier case can leave another mode active through its toolbar action, and the band
        // selection below expects the first mode.
        tool->actions[0]->trigger();
        PathShape *live = add(fixtures::polyline({{0, 0}, {100, 0}, {100, 30}}, false));
        PathShape *doomed = add(fixtures::polyline({{0, 50}, {100, 50}}, false));
        tool->mousePress({-10, -10});
        tool->mouseMove({110, 60});
        tool->mouseRelease({110, 60});
        appGlobals.undoStack.push(new UndoDeleteShapes(QList<Shape *>{doomed}, false, true));
        appGlobals.undoStack.clear();
        c.run(tool, bed.view.get());
        // The number of nodes left is not checked, since it depends on the entry point: some cases
        // delete or deselect nodes of the live path as well.
        for (const NodeHit &h : tool->selectedNodes())
            EXPECT_EQ(h.shape, live);
    }
}

} // namespace
