// The design view's input: tool switching, mouse and wheel, the keys (zoom, nudges, Escape,
// Space, Delete), input-method text, and keypad jogging through the real machine control over a
// recording driver, where every continuous jog the view starts is let go exactly once.

#include "support/EditWindowBed.h"

#include "core/LaserEvent.h"
#include "document/undo/UndoStack.h"
#include "laser/MachineControlTestFixture.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"
#include "ui/tools/UITool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <vector>

using testsupport::EditWindowBed;

namespace {

using namespace machinecontroltest;

// Rounds to whole units, halves away from zero, so float noise from the pixel-to-scene mapping
// cannot upset the string comparisons: (201.9999, 150.0) reads "202,150".
QString pointText(Point2 p)
{
    return QStringLiteral("%1,%2").arg(std::lround(p.x)).arg(std::lround(p.y));
}

// Logs what the view hands it and answers as the test says.
class RecordingTool : public UITool
{
public:
    using UITool::UITool;
    // The tool is gone by the time a test wants to know how it ended, so the destructor writes the
    // answers into variables of the test. Both pointers are optional, and what they point to must
    // outlive the tool. The log is copied here, so it includes calls made just before destruction,
    // such as finish().
    ~RecordingTool() override
    {
        if (destroyed)
            *destroyed = true;
        if (callsAtEnd)
            *callsAtEnd = calls;
    }

    void mousePress(Point2 p) override { calls << QStringLiteral("press ") + pointText(p); }
    void refresh() override {}
    // The flag is overwritten on each move, not just raised, so a move with raiseViewChanged off
    // also withdraws a request still pending.
    void mouseMove(Point2 p) override
    {
        calls << QStringLiteral("move ") + pointText(p);
        viewChangedPending = raiseViewChanged;
    }
    void mouseRelease(Point2 p) override { calls << QStringLiteral("release ") + pointText(p); }
    void mouseDoubleClick(Point2 p) override { calls << QStringLiteral("double ") + pointText(p); }
    bool isBusy() override { return busy; }
    // True tells the view that something was in progress and has been ended; on Escape the tool
    // then keeps its place instead of giving way to the selection tool.
    bool finish() override
    {
        calls << QStringLiteral("finish");
        return finishAnswer;
    }
    void draw(QPainter *, const QTransform &) override {}
    // The key is noted before the answer is given, so a key the tool refuses is still listed.
    // Tests use this to tell a key that was offered and declined from one that never reached the
    // tool. Only presses arrive here, so releases leave no trace in the list.
    bool keyPress(QKeyEvent *event) override
    {
        keys << event->key();
        return takeKeys;
    }
    bool inputText(const QString &text) override
    {
        texts << text;
        return takeText;
    }
    const char *name() const override { return "Recording"; }

    QStringList calls;
    QList<int> keys;
    QStringList texts;
    // The answers below may be changed at any time after installation. By default the tool is
    // idle, has nothing to finish, declines keys and accepts text.
    bool busy = false;
    bool finishAnswer = false;
    bool takeKeys = false;
    bool takeText = true;
    bool raiseViewChanged = false;
    bool *destroyed = nullptr;
    QStringList *callsAtEnd = nullptr;
};

// The view owns the tool; the returned pointer is only for looking at it and dangles once another
// tool is installed. The id is independent of the tool's class, so the same recorder can stand in
// for the line tool (2), the rectangle tool (3) or the text tool (11), and the view applies its
// rules for that id.
RecordingTool *installRecordingTool(EditWindow &view, int id)
{
    auto tool = std::make_unique<RecordingTool>(&view);
    RecordingTool *raw = tool.get();
    view.setCurrentTool(std::move(tool), id);
    return raw;
}

// Sends a key event as the window system would and answers whether the view accepted it.
bool sendKey(EditWindow &view, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             bool autoRepeat = false)
{
    // Sending the event straight to the view needs neither focus nor a shown window, and it lets
    // the test set the auto-repeat flag. Delivery is synchronous, so the event can live on the
    // stack and its accepted state can be read right afterwards.
    QKeyEvent event(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted();
}

bool pressKey(EditWindow &view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
{
    return sendKey(view, QEvent::KeyPress, key, mods, autoRepeat);
}

bool releaseKey(EditWindow &view, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
{
    return sendKey(view, QEvent::KeyRelease, key, mods, autoRepeat);
}

// Only the vertical angle delta is filled in and the pixel delta stays null, as with a plain mouse
// wheel; Qt counts 120 units for one ordinary notch. The global position is derived from the local
// one so that the two agree.
void sendWheel(EditWindow &view, QPoint pos, int delta)
{
    QWheelEvent event(QPointF(pos), QPointF(view.mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &event);
}

// Lists of ids compared as vectors: QList's own comparison hands memcmp a null pointer for an
// empty list, which the undefined-behaviour sanitizer stops on.
std::vector<int> ids(const QList<int> &list)
{
    return {list.begin(), list.end()};
}

// Takes 0 to 9. Qt gives the digits of the keypad and of the main keyboard the same key codes, so
// a caller must also pass Qt::KeypadModifier for the event to count as a keypad key.
int keypad(int digit)
{
    return Qt::Key_0 + digit;
}

// The design view over the recording driver of the machine-control tests: the control is the
// published one, the driver offers continuous X/Y jogging (switched off until a test turns it
// on), jog steps are 10 mm at 50 mm/s, and the scripted main window switches tools for real.
class EditWindowInput : public MachineControlTest
{
protected:
    // The undo stack is global and could carry steps over from an earlier test, so it is emptied
    // before this one starts. The control is published before the bed is prepared, so a jog key
    // pressed in any test finds it.
    void SetUp() override
    {
        MachineControlTest::SetUp();
        Core_MachineControl::setInstance(&control);
        fake.answers["SupportsContinuousJogXY"] = true;
        appGlobals.undoStack.clear();
        prepare(bed);
    }

    // Undo steps can refer to the fixture's shapes, which die after TearDown, so the stack is
    // emptied while they still exist. The published pointer is withdrawn before the base class
    // tears down, so nobody can reach the control through it after that.
    void TearDown() override
    {
        appGlobals.undoStack.clear();
        Core_MachineControl::setInstance(nullptr);
        MachineControlTest::TearDown();
    }

    // The view asks for the modifiers through queryModifiers instead of reading the real keyboard,
    // which a test cannot press. The callback reads the fixture's held member at the time of the
    // call, so a test may change it between keys. The jog test prepares further beds of its own
    // with this.
    void prepare(EditWindowBed &b)
    {
        b.host.switchView = b.view.get();
        b.view->queryModifiers = [this] { return held; };
    }

    EditWindow &view() { return *bed.view; }

    // Tests that compare scene positions call this first, since it fixes the scale they count in:
    // 20 pixels to the right are 10 mm, so pixel (420, 300) is the scene's (210, 150).
    // updateTransform() has to follow the new zoom for the mapping to use it.
    void showView()
    {
        view().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view().windowHandle()));
        view().zoom = 1.0f; // 2 px per mm: pixel (400, 300) is the scene's (200, 150)
        view().updateTransform();
    }

    // The jog operations the driver saw, without the position queries that follow a stop.
    QStringList jogs() const
    {
        // Keeps the order in which the driver was called, so a test can check sequences as well as
        // counts. It covers everything since fake.log was last cleared.
        QStringList out;
        for (const QString &op : fake.operations()) {
            if (!op.startsWith(QLatin1String("GetPosition")))
                out << op;
        }
        return out;
    }

    // What the view is told when it asks for the modifiers. It is separate from the modifiers
    // carried by a key event, so a test that needs both must set both.
    Qt::KeyboardModifiers held = Qt::NoModifier;
    // Before the bed, so that they outlive the selection that lists them.
    std::unique_ptr<PathShape> square = fixtures::polyline({{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true);
    std::unique_ptr<PathShape> bar = fixtures::polyline({{50, 50}, {90, 50}, {90, 60}}, true);
    EditWindowBed bed;
};

// --- Tool switching ---

TEST_F(EditWindowInput, SetToolReplacesTheToolAndHoldsLeftDragOnlyForTheHandTool)
{
    // A distinctive cursor, to show later that leaving the hand tool brings back the one in force
    // before it.
    view().setCursor(Qt::CrossCursor);
    bool oldToolGone = false;
    QStringList oldToolCalls;
    RecordingTool *old = installRecordingTool(view(), 1);
    // Both pointers have to be set before setTool() below, which destroys the recorder; old must
    // not be used after that call.
    old->destroyed = &oldToolGone;
    old->callsAtEnd = &oldToolCalls;
    bed.prefs.ToolButtonSize = 3;
    bed.prefs.ToolButtonSizeHDPI = -2;

    view().setTool(15);
    EXPECT_TRUE(oldToolGone);
    EXPECT_EQ(oldToolCalls, QStringList{"finish"}); // its operation in progress was ended first
    ASSERT_TRUE(view().tool);
    EXPECT_STREQ(view().tool->name(), "ViewDrag");
    EXPECT_EQ(view().toolId, 15);
    EXPECT_TRUE(view().leftDragMode);
    EXPECT_EQ(view().cursor().shape(), Qt::ClosedHandCursor);
    const QRect g = view().geometry();
    // The new tool is given the view's geometry at the switch, so it knows the visible area before
    // any event reaches it.
    EXPECT_EQ(view().tool->viewRect, Rect2(float(g.x()), float(g.y()), float(g.width()), float(g.height())));

    bed.host.highResolution = true;
    view().setTool(16);
    EXPECT_STREQ(view().tool->name(), "NodeEdit");
    EXPECT_FALSE(view().leftDragMode);
    EXPECT_EQ(view().cursor().shape(), Qt::CrossCursor);
    // Each of the two switches passed on one size: 3 from ToolButtonSize while the host was not
    // high resolution, then -2 from ToolButtonSizeHDPI once it was. Installing the recorder before
    // them added no entry.
    EXPECT_EQ(ids(bed.host.toolButtonSizes), std::vector<int>({3, -2}));

    view().setTool(0);
    EXPECT_FALSE(view().tool);
    EXPECT_EQ(view().toolId, 0);
    // Without a tool the view's own bindings still answer.
    EXPECT_TRUE(pressKey(view(), Qt::Key_Escape));
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
    const float zoomBefore = view().zoom;
    EXPECT_TRUE(pressKey(view(), Qt::Key_Plus));
    EXPECT_FLOAT_EQ(view().zoom, zoomBefore * 1.25f);
}

// --- Mouse ---

// A drag with the middle button, or with the left one while the hand tool is current, keeps
// the scene point under the pointer, on plain and mirrored views, and neither reaches the tool
// nor touches the read-out.
TEST_F(EditWindowInput, PanDragKeepsTheScenePointUnderThePointer)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        int toolId;
        bool mirrorX;
        bool mirrorY;
        Qt::CursorShape cursorAfter;
    };
    const Case cases[] = {
        {"middle", Qt::MiddleButton, 1, false, false, Qt::CrossCursor},
        {"middle, mirrored in X", Qt::MiddleButton, 1, true, false, Qt::CrossCursor},
        {"middle, mirrored in both", Qt::MiddleButton, 1, true, true, Qt::CrossCursor},
        {"left with the hand tool", Qt::LeftButton, 15, false, true, Qt::ClosedHandCursor},
    };
    showView();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tool is dropped before the cursor is set, because leaving the hand tool restores an
        // older cursor and would overwrite the cross. With the hand tool the drag has to end on
        // the closed hand, otherwise on the cross.
        view().setTool(0);
        view().setCursor(Qt::CrossCursor);
        RecordingTool *tool = nullptr;
        if (c.toolId == 15)
            view().setTool(15);
        else
            tool = installRecordingTool(view(), c.toolId);
        // The mirroring is read from the preferences when the transform is rebuilt, so
        // updateTransform() must come before mapToScene() is asked for the grabbed point.
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.prefs.ViewMirrorY = c.mirrorY;
        view().updateTransform();

        const QPoint start(300, 200), end(357, 261);
        const Point2 grabbed = view().mapToScene(start);
        QTest::mousePress(&view(), c.button, Qt::NoModifier, start);
        EXPECT_EQ(view().cursor().shape(), Qt::ClosedHandCursor);
        // A marker text: any read-out written during the drag would replace it.
        bed.host.cursorText = QStringLiteral("untouched");
        // The drag goes through a point in between, so the pan must add up correctly over several
        // moves and not just for a single one.
        QTest::mouseMove(&view(), QPoint(320, 230));
        QTest::mouseMove(&view(), end);
        EXPECT_EQ(bed.host.cursorText, QStringLiteral("untouched"));
        QTest::mouseRelease(&view(), c.button, Qt::NoModifier, end);
        EXPECT_FALSE(view().panning);
        EXPECT_EQ(view().cursor().shape(), c.cursorAfter);
        const Point2 under = view().mapToScene(end);
        // The pointer ends 57 pixels right of and 61 below its start, yet the scene point below it
        // may differ by no more than one pixel's worth, whichever axes are mirrored.
        EXPECT_NEAR(under.x, grabbed.x, viewPixelSize);
        EXPECT_NEAR(under.y, grabbed.y, viewPixelSize);
        if (tool) {
            // The list must be wholly empty: no press, move or release of the drag was passed on,
            // and the pan did not finish the tool's operation.
            EXPECT_EQ(tool->calls, QStringList());
        }
    }
    bed.prefs.ViewMirrorX = bed.prefs.ViewMirrorY = false;
}

TEST_F(EditWindowInput, ButtonsReachTheToolOnlyWithADocument)
{
    showView();
    RecordingTool *tool = installRecordingTool(view(), 1);
    const QPoint centre(400, 300); // the scene's (200, 150)
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(&view(), QPoint(420, 300));
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, centre);
    // The move went 20 pixels right of the centre, which at 2 px per mm is 10 mm, hence 210.
    EXPECT_EQ(tool->calls, QStringList({"press 200,150", "move 210,150", "release 200,150"}));
    // The move had put 210.00 in the read-out, so the 200.00 seen here was written at the release.
    EXPECT_EQ(bed.host.cursorText, QStringLiteral("x: 200.00, y: 150.00 mm  "));

    tool->calls.clear();
    bed.host.cursorText.clear();
    // Without a document, presses and releases must not reach the tool, while moves still update
    // the read-out: pixel 440 is 40 pixels, or 20 mm, right of the centre, giving 220.00.
    appGlobals.document = nullptr;
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(&view(), QPoint(440, 300));
    EXPECT_EQ(bed.host.cursorText, QStringLiteral("x: 220.00, y: 150.00 mm  ")); // moves still read out
    bed.host.cursorText.clear();
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(bed.host.cursorText, QString()); // no read-out after a left release either
    EXPECT_EQ(tool->calls, QStringList());
    // The document pointer is a global that outlives this test, so it is put back before the
    // fixture is torn down.
    appGlobals.document = &bed.document;
}

// A right click ends the line being drawn; it means nothing to other tools or without a
// document.
TEST_F(EditWindowInput, RightClickFinishesOnlyTheLineTool)
{
    struct Case
    {
        int toolId;
        bool document;
        bool finishes;
    };
    // Only id 2 with a document finishes. The row without a document and the rows with other ids
    // each change one condition, so a failure shows which one was ignored.
    const Case cases[] = {{2, true, true}, {2, false, false}, {1, true, false}, {3, true, false}};
    showView();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toolId);
        RecordingTool *tool = installRecordingTool(view(), c.toolId);
        appGlobals.document = c.document ? &bed.document : nullptr;
        QTest::mouseClick(&view(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        // Looks only for the finish and ignores any other calls the click may have logged.
        EXPECT_EQ(tool->calls.contains(QStringLiteral("finish")), c.finishes);
    }
    appGlobals.document = &bed.document;
}

TEST_F(EditWindowInput, ReleaseOfAShapeToolReturnsToSelectionWhenThePreferenceSaysSo)
{
    struct Case
    {
        int toolId;
        bool revert;
        bool returns;
    };
    // Ids 3, 10 and 14 go back to selection after a release. Ids 2 and 11 stay even with the
    // preference on, and id 3 stays when it is off.
    const Case cases[] = {{3, true, true}, {10, true, true}, {14, true, true},
                          {2, true, false}, {11, true, false}, {3, false, false}};
    showView();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toolId);
        // With no view to switch, the host merely notes the id it is asked for, so the recorder
        // stays installed and the request can be read from selectedTools.
        bed.host.switchView = nullptr;
        bed.host.selectedTools.clear();
        installRecordingTool(view(), c.toolId);
        bed.prefs.RevertToSelectModeAfterShape = c.revert;
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        EXPECT_EQ(ids(bed.host.selectedTools), c.returns ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(EditWindowInput, MoveSendsTheToolsRepaintRequestAndDoubleClicksGoTheirWays)
{
    showView();
    testsupport::LaserEventRecorder events;
    RecordingTool *tool = installRecordingTool(view(), 1);
    // Qt drops a move to where the pointer already is, so the pointer first goes elsewhere.
    QTest::mouseMove(&view(), QPoint(10, 10));
    // Discards whatever the installation and the first move raised, so that the count below
    // belongs to the second move alone.
    events.take();
    // Set after the first move, so only the next one asks for a repaint. The view must send a
    // single ViewChanged event for it and clear the flag, or later moves would send it again.
    tool->raiseViewChanged = true;
    QTest::mouseMove(&view(), QPoint(404, 300));
    EXPECT_TRUE(tool->calls.contains(QStringLiteral("move 202,150")));
    EXPECT_FALSE(tool->viewChangedPending);
    const auto received = events.take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, int(LaserEventType::ViewChanged));

    QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_TRUE(tool->calls.contains(QStringLiteral("double 200,150")));
    EXPECT_EQ(bed.host.frameRequests, 0);
    // A middle double click asks the host to frame the view, while the left one above went to the
    // tool and left the request count at 0.
    QTest::mouseDClick(&view(), Qt::MiddleButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(bed.host.frameRequests, 1);
}

// --- Wheel ---

TEST_F(EditWindowInput, WheelAccumulatesFortyUnitsPerZoomStep)
{
    // A full notch is 120 units, or three steps of 40, so one step is the cube root of the notch's
    // factor: about 1.0557 in and 0.9473 out. The notch factors 1.1764705 and 0.85 are
    // reciprocals, so a notch in and a notch back cancel out.
    const float stepIn = std::pow(1.1764705f, 1.0f / 3.0f);
    const float stepOut = std::pow(0.85f, 1.0f / 3.0f);
    struct Case
    {
        const char *name;
        QList<int> deltas;
        bool invert;
        QList<float> factors; // the zoom change of each event
        int remainder;
    };
    // Units short of 40 are carried to the next event. In the fine wheel row the sum runs 10, 20,
    // 30, then 40 gives one step and leaves 0, and the fifth event leaves 10. A delta of -50 gives
    // one step out and leaves -10; inverted it counts as +50, so it steps in and the remainder is
    // +10.
    const Case cases[] = {
        {"20 twice", {20, 20}, false, {1.0f, stepIn}, 0},
        {"fine wheel", {10, 10, 10, 10, 10}, false, {1.0f, 1.0f, 1.0f, stepIn, 1.0f}, 10},
        {"-50", {-50}, false, {stepOut}, -10},
        {"one notch", {120}, false, {1.1764705f}, 0},
        {"one notch back", {-120}, false, {0.85f}, 0},
        {"one notch inverted", {120}, true, {0.85f}, 0},
        {"-50 inverted", {-50}, true, {stepIn}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view().zoom = 1.0f;
        // A remainder left by the previous row would shift the point where the next step falls, so
        // each row starts from zero.
        view().wheelRemainder = 0;
        bed.prefs.InvertMouseZoom = c.invert;
        view().updateTransform();
        for (int i = 0; i < c.deltas.size(); ++i) {
            const float before = view().zoom;
            const QPoint at(200, 150);
            const Point2 under = view().mapToScene(at);
            sendWheel(view(), at, c.deltas[i]);
            // Compares the zoom before and after each single event, so the rows also prove at
            // which event a step happens, not just the total.
            EXPECT_NEAR(view().zoom / before, c.factors[i], 1e-6) << "event " << i;
            // Zooming must be centred on the pointer: the scene point beneath it may move by no
            // more than half a pixel's worth.
            const Point2 after = view().mapToScene(at);
            EXPECT_NEAR(after.x, under.x, viewPixelSize * 0.5f);
            EXPECT_NEAR(after.y, under.y, viewPixelSize * 0.5f);
        }
        EXPECT_EQ(view().wheelRemainder, c.remainder);
    }
}

// --- Keys ---

TEST_F(EditWindowInput, SpaceLendsTheHandToolWhileHeldUnlessTheToolIsBusy)
{
    struct Case
    {
        const char *name;
        std::function<void(EditWindow &)> setup;
        bool switches;
    };
    const Case cases[] = {
        {"idle node tool", [](EditWindow &v) { v.setTool(16); }, true},
        {"busy node tool", [](EditWindow &v) { installRecordingTool(v, 16)->busy = true; }, false},
        {"no tool", [](EditWindow &v) { v.setTool(0); }, false},
        {"the hand tool itself", [](EditWindow &v) { v.setTool(15); }, false},
    };
    showView();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(view());
        // Both ids are read after the row's setup and before the key goes down: one is the tool
        // Space has to give back, the other the tool that a release of Space returns to when the
        // hand tool was already chosen.
        const int before = view().toolId;
        const int back = view().returnToolId;
        bed.host.selectedTools.clear();

        EXPECT_TRUE(pressKey(view(), Qt::Key_Space));
        const int during = c.switches ? 15 : before;
        EXPECT_EQ(view().toolId, during);
        EXPECT_EQ(view().spaceGrab, c.switches);
        // The keyboard is grabbed for the length of the loan, so the release still arrives if the
        // focus moves. Without a switch there must be no grab.
        EXPECT_EQ(QWidget::keyboardGrabber(), c.switches ? &view() : nullptr);
        // The key's repeats change nothing.
        EXPECT_TRUE(pressKey(view(), Qt::Key_Space, Qt::NoModifier, true));
        // Some window systems report a held key as pairs of release and press marked as
        // auto-repeat. Such a release must not end the loan, nor the press after it start another
        // one.
        EXPECT_TRUE(releaseKey(view(), Qt::Key_Space, Qt::NoModifier, true));
        EXPECT_TRUE(pressKey(view(), Qt::Key_Space, Qt::NoModifier, true));
        EXPECT_EQ(view().toolId, during);
        EXPECT_EQ(ids(bed.host.selectedTools), c.switches ? std::vector<int>{15} : std::vector<int>{});

        EXPECT_TRUE(releaseKey(view(), Qt::Key_Space));
        EXPECT_FALSE(view().spaceGrab);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        if (c.switches) {
            EXPECT_EQ(view().toolId, before);
            // One switch to the hand tool and one back; an extra entry would mean that a repeat
            // had switched as well.
            EXPECT_EQ(ids(bed.host.selectedTools), std::vector<int>({15, before}));
        } else if (before == 15) {
            // Space also leaves a hand tool chosen from the tool bar.
            EXPECT_EQ(ids(bed.host.selectedTools), std::vector<int>({back}));
        } else {
            EXPECT_EQ(view().toolId, before);
        }
    }
}

TEST_F(EditWindowInput, EscapeClearsTheSelectionAsOneStepOrEndsTheTool)
{
    // The selection tool with a selection: one undoable step, and the tool stays.
    view().setTool(1);
    bed.selection.setShapes({square.get(), bar.get()});
    EXPECT_TRUE(pressKey(view(), Qt::Key_Escape));
    EXPECT_TRUE(bed.selection.isEmpty());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Clear selection"});
    EXPECT_EQ(view().toolId, 1);
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
    appGlobals.undoStack.undo();
    // Undo brings back the same shapes in the same order, not just the same number of them.
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>({square.get(), bar.get()}));

    // An idle rectangle tool gives way to the selection tool.
    view().setTool(3);
    EXPECT_TRUE(pressKey(view(), Qt::Key_Escape));
    EXPECT_EQ(view().toolId, 1);
    // The counter is never reset in this test, so 1 also shows that the selection tool's own
    // Escape above asked for no refresh.
    EXPECT_EQ(bed.host.selectionRefreshes, 1);
    EXPECT_EQ(bed.selection.size(), 2); // only the selection tool's Escape clears it

    // A tool that had something to end keeps its place.
    RecordingTool *tool = installRecordingTool(view(), 2);
    // The finish answers that something was ended, so this Escape is used up by it and the line
    // tool remains current.
    tool->finishAnswer = true;
    EXPECT_TRUE(pressKey(view(), Qt::Key_Escape));
    EXPECT_EQ(tool->calls, QStringList{"finish"});
    EXPECT_EQ(view().toolId, 2);
}

// The arrows move the selection the way they point on screen, by the step the modifiers
// choose, as one undo step that quick repeats join; the read-out shows the selection's centre.
TEST_F(EditWindowInput, ArrowsNudgeTheSelectionAsOneMergedStep)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        bool mirrorX;
        bool mirrorY;
        Point2 step;
    };
    // NormalMoveIncrement 5, ShiftMoveIncrement 20, ControlMoveIncrement 1.
    const Case cases[] = {
        {"Shift+Up mirrored in Y", Qt::Key_Up, Qt::ShiftModifier, false, true, {0.0f, -20.0f}},
        {"Up", Qt::Key_Up, Qt::NoModifier, false, false, {0.0f, 5.0f}},
        {"Ctrl+Left mirrored in X", Qt::Key_Left, Qt::ControlModifier, true, false, {1.0f, 0.0f}},
        {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, false, false, {0.1f, 0.0f}},
        {"Down", Qt::Key_Down, Qt::NoModifier, false, false, {0.0f, -5.0f}},
    };
    view().setTool(1);
    bed.selection.setShapes({square.get()});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each row with an empty stack keeps its nudge from joining the step of the row
        // before, and makes the single name below proof of merging.
        appGlobals.undoStack.clear();
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.prefs.ViewMirrorY = c.mirrorY;
        // The view chooses the step from the modifiers it queries, so they have to match those in
        // the key event.
        held = c.mods;
        const Point2 start = square->bounds().center();
        EXPECT_TRUE(pressKey(view(), c.key, c.mods));
        EXPECT_TRUE(pressKey(view(), c.key, c.mods, true));
        const Point2 moved = square->bounds().center();
        // The key is pressed once and repeated once, so the shape moves by two steps. In the first
        // row, up on a view mirrored in Y is towards smaller y: 20 twice takes the centre from
        // (20, 20) to (20, -20).
        EXPECT_NEAR(moved.x - start.x, 2 * c.step.x, 1e-4);
        EXPECT_NEAR(moved.y - start.y, 2 * c.step.y, 1e-4);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Move selection"});
        EXPECT_TRUE(view().cursorPosValid);
        EXPECT_NEAR(view().cursorScenePos.x, moved.x, 1e-4);
        EXPECT_NEAR(view().cursorScenePos.y, moved.y, 1e-4);
        // A single undo has to take back both the press and its repeat.
        appGlobals.undoStack.undo();
        EXPECT_NEAR(square->bounds().center().x, start.x, 1e-4);
        EXPECT_NEAR(square->bounds().center().y, start.y, 1e-4);
    }
    bed.prefs.ViewMirrorX = bed.prefs.ViewMirrorY = false;

    // Nothing selected: no step at all.
    bed.selection.clear();
    appGlobals.undoStack.clear();
    // The key is still accepted with nothing selected, so it does not go on to the main window;
    // only the undo step is left out.
    EXPECT_TRUE(pressKey(view(), Qt::Key_Left));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST_F(EditWindowInput, ZoomDeleteAndUnusedKeys)
{
    testsupport::LaserEventRecorder events;
    installRecordingTool(view(), 1);
    view().zoom = 1.0f;
    EXPECT_TRUE(pressKey(view(), Qt::Key_Plus));
    EXPECT_TRUE(pressKey(view(), Qt::Key_Equal));
    EXPECT_TRUE(pressKey(view(), Qt::Key_Minus));
    // Plus and Equal both zoom in by 1.25 and Minus zooms out by 0.8, its reciprocal, so the three
    // keys together end at 1.25.
    EXPECT_NEAR(view().zoom, 1.25f * 1.25f * 0.8f, 1e-6);

    EXPECT_TRUE(pressKey(view(), Qt::Key_Delete));
    EXPECT_TRUE(pressKey(view(), Qt::Key_Backspace));
    EXPECT_EQ(bed.host.deleteRequests, 2);
    view().keyboardCaptured = true; // text being typed keeps Delete
    EXPECT_TRUE(pressKey(view(), Qt::Key_Delete));
    EXPECT_EQ(bed.host.deleteRequests, 2);
    view().keyboardCaptured = false;

    // Keys the view does not use stay unaccepted for the main window's shortcuts.
    logs.clear();
    EXPECT_FALSE(pressKey(view(), Qt::Key_F5));
    EXPECT_TRUE(logs.messages().contains(QStringLiteral("key press: 0x1000034 (F5)")));
    EXPECT_FALSE(releaseKey(view(), Qt::Key_F5));
    EXPECT_FALSE(pressKey(view(), Qt::Key_Shift, Qt::ShiftModifier));
    EXPECT_FALSE(releaseKey(view(), Qt::Key_Shift));
    // Lets anything that was queued be delivered before the events are counted.
    QCoreApplication::processEvents();
    const auto received = events.take();
    // The recorder has run since the start of the test, so these two, one for pressing Shift and
    // one for releasing it, are the only events that all the keys above raised.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, int(LaserEventType::KeyModifiersChanged));
    EXPECT_EQ(received[1].first, int(LaserEventType::KeyModifiersChanged));
}

// While a dialog borrows the view for panning, only the zoom keys act; the rest are swallowed.
TEST_F(EditWindowInput, DialogPanModeLeavesOnlyTheZoomKeys)
{
    view().setTool(15);
    view().setDialogPanMode(true);
    // Gives Left something to move, so the empty undo stack below shows that the key was swallowed
    // and not merely without effect.
    bed.selection.setShapes({square.get()});
    view().zoom = 1.0f;
    EXPECT_TRUE(pressKey(view(), Qt::Key_Delete));
    EXPECT_TRUE(pressKey(view(), Qt::Key_Left));
    // Outside this mode the view leaves F5 unaccepted; here it must be accepted, so that no
    // shortcut of the main window fires behind the dialog.
    EXPECT_TRUE(pressKey(view(), Qt::Key_F5));
    // Outside this mode, releasing Space leaves a hand tool chosen with setTool(15). Here it must
    // not, or the dialog would lose its panning tool.
    EXPECT_TRUE(releaseKey(view(), Qt::Key_Space));
    EXPECT_EQ(bed.host.deleteRequests, 0);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
    EXPECT_TRUE(pressKey(view(), Qt::Key_Plus));
    EXPECT_FLOAT_EQ(view().zoom, 1.25f);
}

TEST_F(EditWindowInput, InputMethodTextAndTabReachACapturingTool)
{
    RecordingTool *tool = installRecordingTool(view(), 11);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("äß"));
    QCoreApplication::sendEvent(&view(), &committed);
    // Text still being composed has no commit string and must not be passed on; only the committed
    // text reaches the tool.
    QInputMethodEvent preeditOnly(QStringLiteral("ä"), {});
    QCoreApplication::sendEvent(&view(), &preeditOnly);
    EXPECT_EQ(tool->texts, QStringList{"äß"});

    // In a window with another focusable widget, Tab moves the focus away unless the tool
    // holds the keyboard.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    // Adding the view to the layout makes the window its parent, although the bed still owns it.
    // The window would delete it as a child, so the test has to detach it again before the window
    // goes out of scope.
    layout->addWidget(&view());
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().hasFocus(); }, 2000));

    view().keyboardCaptured = true;
    tool->takeKeys = true;
    QTest::keyClick(&view(), Qt::Key_Tab);
    EXPECT_TRUE(view().hasFocus());
    EXPECT_EQ(ids(tool->keys), std::vector<int>{Qt::Key_Tab});

    view().keyboardCaptured = false;
    QTest::keyClick(&view(), Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    // The list still holds just the first Tab: the second one moved the focus without being
    // offered to the tool, even though the tool would have taken it.
    EXPECT_EQ(ids(tool->keys), std::vector<int>{Qt::Key_Tab});

    // removeWidget() only ends the layout's hold on the view; the window remains its parent until
    // setParent() below.
    window.hide();
    layout->removeWidget(&view());
    view().setParent(nullptr); // the bed owns the view
}

// --- Keypad jogging ---

TEST_F(EditWindowInput, KeypadStepsWithContinuousJoggingOff)
{
    struct Case
    {
        int digit;
        const char *jog; // null: the key is not a jog key
    };
    // The digits jog the way they lie on the keypad, by one 10 mm step on each axis involved: 7 is
    // up and left, so -10 in X and +10 in Y. The keys 5 and 0 have no direction.
    const Case cases[] = {
        {1, "JogXY(-10, -10, 50, 0, 0)"}, {2, "JogXY(0, -10, 50, 0, 0)"}, {3, "JogXY(10, -10, 50, 0, 0)"},
        {4, "JogXY(-10, 0, 50, 0, 0)"},   {5, nullptr},                    {6, "JogXY(10, 0, 50, 0, 0)"},
        {7, "JogXY(-10, 10, 50, 0, 0)"},  {8, "JogXY(0, 10, 50, 0, 0)"},  {9, "JogXY(10, 10, 50, 0, 0)"},
        {0, nullptr},
    };
    RecordingTool *tool = installRecordingTool(view(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digit);
        fake.log.clear();
        tool->keys.clear();
        pressKey(view(), keypad(c.digit), Qt::KeypadModifier);
        pressKey(view(), keypad(c.digit), Qt::KeypadModifier, true); // a repeat jogs again
        releaseKey(view(), keypad(c.digit), Qt::KeypadModifier);
        // The press and its repeat give one step each, and the release adds none.
        EXPECT_EQ(jogs(), c.jog ? QStringList({c.jog, c.jog}) : QStringList());
        // For 5 and 0 the tool sees the press and the repeat. A jog key must not reach it at all.
        EXPECT_EQ(tool->keys.size(), c.jog ? 0 : 2); // what does not jog goes on to the tool
    }
    // The digits of the main keyboard never jog.
    fake.log.clear();
    // Same key code as the keypad's 7, but without the keypad modifier.
    pressKey(view(), keypad(7));
    EXPECT_EQ(jogs(), QStringList());
}

TEST_F(EditWindowInput, KeypadHoldsContinuousJogsWithContinuousJoggingOn)
{
    settings()->setContinuousJog(true, nullptr);
    struct Case
    {
        int digit;
        const char *start;
        const char *stop;
    };
    const Case cases[] = {
        {2, "StartContinuousJog(Y, -1, 50)", "StopContinuousJog(Y, -1)"},
        {4, "StartContinuousJog(X, -1, 50)", "StopContinuousJog(X, -1)"},
        {6, "StartContinuousJog(X, 1, 50)", "StopContinuousJog(X, 1)"},
        {8, "StartContinuousJog(Y, 1, 50)", "StopContinuousJog(Y, 1)"},
    };
    RecordingTool *tool = installRecordingTool(view(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digit);
        fake.log.clear();
        // These calls replay a held key: a press, repeats that include a release marked as
        // auto-repeat, and the real release. Only the first press may start the jog and only the
        // last release may stop it, so the driver sees exactly two operations.
        EXPECT_TRUE(pressKey(view(), keypad(c.digit), Qt::KeypadModifier));
        EXPECT_TRUE(pressKey(view(), keypad(c.digit), Qt::KeypadModifier, true));
        EXPECT_TRUE(releaseKey(view(), keypad(c.digit), Qt::KeypadModifier, true));
        EXPECT_TRUE(pressKey(view(), keypad(c.digit), Qt::KeypadModifier, true));
        EXPECT_TRUE(releaseKey(view(), keypad(c.digit), Qt::KeypadModifier));
        EXPECT_EQ(jogs(), QStringList({c.start, c.stop}));
    }
    EXPECT_TRUE(tool->keys.isEmpty());

    // The other digits are offered to the tool and then fall to the view's bindings.
    fake.log.clear();
    // With continuous jogging on, only 2, 4, 6 and 8 jog. A diagonal key does not fall back to
    // step jogs, and as the recorder declines it too, the event ends up unaccepted.
    EXPECT_FALSE(pressKey(view(), keypad(7), Qt::KeypadModifier));
    EXPECT_EQ(ids(tool->keys), std::vector<int>{keypad(7)});
    EXPECT_EQ(jogs(), QStringList());
}

TEST_F(EditWindowInput, TheTextToolGetsTheKeypadDigitsAndDeleteStaysWithIt)
{
    // The text tool takes precedence over jogging in both modes. The digit 8 jogs in either of
    // them and 7 only in steps, so both kinds of jog key are tried.
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous);
        settings()->setContinuousJog(continuous, nullptr);
        RecordingTool *tool = installRecordingTool(view(), 11);
        tool->takeKeys = true;
        fake.log.clear();
        pressKey(view(), keypad(8), Qt::KeypadModifier);
        releaseKey(view(), keypad(8), Qt::KeypadModifier);
        pressKey(view(), keypad(7), Qt::KeypadModifier);
        EXPECT_EQ(jogs(), QStringList());
        EXPECT_EQ(ids(tool->keys), std::vector<int>({keypad(8), keypad(7)}));
    }
    // A text tool that holds the keyboard but leaves Delete unused: nothing is deleted.
    RecordingTool *tool = installRecordingTool(view(), 11);
    view().keyboardCaptured = true;
    EXPECT_TRUE(pressKey(view(), Qt::Key_Delete));
    EXPECT_EQ(ids(tool->keys), std::vector<int>{Qt::Key_Delete});
    EXPECT_EQ(bed.host.deleteRequests, 0);
}

// However a held jog key ends, each jog the view started is let go exactly once, and the
// key's repeats meanwhile add no step jogs.
TEST_F(EditWindowInput, EveryContinuousJogTheViewStartsEndsOnce)
{
    struct Case
    {
        const char *name;
        // The bed is passed by reference to its owner so that a row can also destroy the view, as
        // the last one does.
        std::function<void(EditWindowInput &, std::unique_ptr<EditWindowBed> &)> end;
    };
    const auto releaseBoth = [](EditWindow &v) {
        releaseKey(v, keypad(8), Qt::KeypadModifier);
        releaseKey(v, keypad(4), Qt::KeypadModifier);
    };
    const Case cases[] = {
        {"the keys are released", [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) { releaseBoth(*b->view); }},
        {"focus leaves the view",
         [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) {
             // Sent directly, so the row depends neither on a shown window nor on the window
             // system moving the focus.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(b->view.get(), &out);
         }},
        {"the text tool is chosen", [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) { b->view->setTool(11); }},
        {"continuous jogging is switched off while held",
         [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) {
             settings()->setContinuousJog(false, nullptr);
             // With continuous jogging off, a fresh press of this key would jog by a step. The
             // repeat belongs to a key that already holds a jog, so a JogXY in the log here would
             // fail the comparison below.
             pressKey(*b->view, keypad(8), Qt::KeypadModifier, true); // a repeat, not a step jog
             releaseBoth(*b->view);
         }},
        {"the driver stops offering it while held",
         [&](EditWindowInput &t, std::unique_ptr<EditWindowBed> &b) {
             // The stop must go out although the driver now denies continuous jogging: whether to
             // stop depends on what was started, not on what is offered at the release.
             t.fake.answers["SupportsContinuousJogXY"] = false;
             releaseBoth(*b->view);
         }},
        {"the view is hidden",
         [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) {
             // The view has not been shown until now, so it has to be shown before hiding it means
             // anything.
             b->view->show();
             b->view->hide();
         }},
        {"the view is destroyed", [&](EditWindowInput &, std::unique_ptr<EditWindowBed> &b) { b->view.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows switch off the setting or the driver's answer, so both are turned on again
        // for each row.
        settings()->setContinuousJog(true, nullptr);
        fake.answers["SupportsContinuousJogXY"] = true;
        // Each row has a view of its own, because a row may destroy it and a jog left over from
        // one row must not reach the next.
        auto rowBed = std::make_unique<EditWindowBed>();
        prepare(*rowBed);
        rowBed->view->setTool(1);
        fake.log.clear();
        pressKey(*rowBed->view, keypad(8), Qt::KeypadModifier);
        pressKey(*rowBed->view, keypad(4), Qt::KeypadModifier);
        // Keys 8 and 4 hold one jog on each axis, so every way of ending has to let go of two
        // jogs, not just the latest one.
        ASSERT_EQ(jogs(), QStringList({"StartContinuousJog(Y, 1, 50)", "StartContinuousJog(X, -1, 50)"}));
        fake.log.clear();
        c.end(*this, rowBed);
        QStringList stops = jogs();
        // The order in which the jogs are let go is left open, so the list is sorted; X then comes
        // before Y.
        stops.sort();
        EXPECT_EQ(stops, QStringList({"StopContinuousJog(X, -1)", "StopContinuousJog(Y, 1)"}));
        // Releases that still reach the view, and its end, stop nothing twice.
        if (rowBed->view)
            releaseBoth(*rowBed->view);
        rowBed.reset();
        // The log was last cleared before the row's ending, so it still holds the two stops. A
        // count of 3 or more would mean that a late release or the view's destruction had stopped
        // a jog again.
        EXPECT_EQ(jogs().size(), 2);
    }
}

} // namespace
