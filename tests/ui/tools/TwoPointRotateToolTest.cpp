// The two-point rotate tool on an offscreen view: the angle and scale its drag previews, the
// one step its release records, and the presses that record nothing.

#include "ui/tools/TwoPointRotateTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoStack.h"
#include "support/EditWindowBed.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"
#include "ui/tools/UIToolSnapping.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using testsupport::EditWindowBed;

constexpr float kTol = 1e-5f;
constexpr float kHalfPi = 1.5707963267948966f;

// Kept at namespace scope because ToolKeyboard takes a plain function, which cannot capture the
// fixture. A case sets it before the press or move that should see the keys.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;
Qt::KeyboardModifiers answerHeldKeys()
{
    return heldKeys;
}

// Records the highlighted messages as "info: ...", "success: ..." and "clear".
class MessageHost : public testsupport::ScriptedViewHost
{
public:
    void showHighlitMessage(const QString &text, bool success) override
    {
        messages.append((success ? QStringLiteral("success: ") : QStringLiteral("info: ")) + text);
    }
    void clearHighlitMessage() override { messages.append(QStringLiteral("clear")); }

    QStringList messages;
};

class TwoPointRotateToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        heldKeys = Qt::NoModifier;
        // Installed before freshTool() builds the tool, so the keys it asks for come from heldKeys
        // and not from the machine running the test.
        ToolKeyboard::setQuery(&answerHeldKeys);
        // The points of the cases are exact; nothing may pull them aside.
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        // Replaces the bed's own host so that the messages can be read back; TearDown has to undo
        // this.
        bed.view->setHost(&host);
        bed.selection.add(square.get());
        freshTool();
    }

    // A new tool over the same selection, with an empty history and no keys held.
    void freshTool()
    {
        // The old tool goes first, because destroying it mid-drag takes back its preview and sends
        // "clear" to the host. Assigning the new tool straight over it would run that after the
        // history and messages were emptied. The messages are cleared before the new tool is
        // built, so whatever it says on starting is kept.
        tool.reset();
        appGlobals.undoStack.clear();
        heldKeys = Qt::NoModifier;
        host.messages.clear();
        tool = std::make_unique<TwoPointRotateTool>(bed.view.get());
        // Called only to discard the events gathered so far; the result is not needed.
        eventTypes();
    }
    void TearDown() override
    {
        // Goes while the host, the view and the shape are still alive, since the tool uses them
        // when it is destroyed.
        tool.reset();
        appGlobals.undoStack.clear();
        // The host is declared after the bed and so is destroyed before it; without this line the
        // view would outlive the host it points to.
        bed.view->setHost(&bed.host);
        ToolKeyboard::setQuery(nullptr);
    }

    // Press and release on one spot. On a fresh tool this picks the centre and takes step from 0
    // to 1.
    void click(Point2 p)
    {
        tool->mousePress(p);
        tool->mouseRelease(p);
    }

    std::vector<int> eventTypes()
    {
        // No event loop runs in these tests, so posted events are delivered by hand before the
        // recorder is read.
        QCoreApplication::sendPostedEvents();
        std::vector<int> types;
        for (const auto &e : recorder.take())
            types.push_back(e.first);
        return types;
    }

    // Outlives the bed, whose selection it sits in.
    std::unique_ptr<PathShape> square = fixtures::rect(30.0f, 0.0f, 10.0f, 10.0f);
    EditWindowBed bed;
    MessageHost host;
    testsupport::LaserEventRecorder recorder;
    std::unique_ptr<TwoPointRotateTool> tool;
};

} // namespace

// Each case clicks the centre at the origin, presses on the reference point, drags, and checks the
// preview before and the history after the release. A fresh tool for each case keeps them
// independent.
TEST_F(TwoPointRotateToolTest, DragPreviewsTheTurnAndReleaseRecordsOneStep)
{
    struct Case
    {
        const char *what;
        bool shift;
        Point2 reference;
        Point2 dragTo;
        // In radians, and negative for a turn from +x towards +y, as the first case has it.
        float angle;
        // Empty means that no scale may be pending at all, which differs from a pending scale of
        // 1.
        std::optional<float> scale;
        const char *stepName;
    };
    // The expected factor is the drag point's distance from the centre over the reference's: 20 /
    // 10 = 2, 5 / 10 = 0.5, and 10 / 10 = 1 for the quarter turn. That case still records "Scale
    // Selection", because Shift and not the size of the factor decides the step's name.
    const Case cases[] = {
        {"a quarter turn clockwise", false, {10, 0}, {0, 10}, -kHalfPi, std::nullopt, "Rotate Selection"},
        {"the same turn with Shift keeps the size", true, {10, 0}, {0, 10}, -kHalfPi, 1.0f, "Scale Selection"},
        {"Shift along the reference doubles", true, {10, 0}, {20, 0}, 0.0f, 2.0f, "Scale Selection"},
        {"Shift towards the centre halves", true, {0, 10}, {0, 5}, 0.0f, 0.5f, "Scale Selection"},
    };
    const Rect2 before = square->bounds();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshTool();
        click({0, 0});
        ASSERT_EQ(tool->step, 1);
        // Set after the centre click, so that Shift is down for the reference press and the drag
        // only.
        heldKeys = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        tool->mousePress(c.reference);
        EXPECT_TRUE(tool->isBusy());
        tool->mouseMove(c.dragTo);
        ASSERT_NE(tool->pendingRotation, nullptr);
        EXPECT_NEAR(tool->pendingRotation->angle, c.angle, kTol);
        EXPECT_EQ(tool->pendingScale != nullptr, c.scale.has_value());
        // The check above does not stop the test, so the pointer is tested again before it is
        // used.
        if (c.scale && tool->pendingScale) {
            EXPECT_NEAR(tool->pendingScale->factors.x, *c.scale, kTol);
            EXPECT_NEAR(tool->pendingScale->factors.y, *c.scale, kTol);
        }
        // Nothing is recorded while the drag runs.
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        // Drops what the drag sent, so that the counts below cover the release alone.
        eventTypes();

        tool->mouseRelease(c.dragTo);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{c.stepName});
        EXPECT_EQ(tool->pendingRotation, nullptr);
        EXPECT_EQ(tool->pendingScale, nullptr);
        EXPECT_EQ(tool->step, 0);
        const std::vector<int> types = eventTypes();
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.back(), int(LaserEventType::RevertToSelection));
        EXPECT_EQ(std::count(types.begin(), types.end(), int(LaserEventType::RevertToSelection)), 1);

        // The one step takes back the turn and the scale together.
        appGlobals.undoStack.undo();
        const Rect2 after = square->bounds();
        // Looser than kTol: near 40 neighbouring floats lie about 4e-6 apart, so a few roundings
        // in the turn and its undoing would use up 1e-5.
        EXPECT_NEAR(after.x, before.x, 1e-3f);
        EXPECT_NEAR(after.y, before.y, 1e-3f);
        EXPECT_NEAR(after.width, before.width, 1e-3f);
        EXPECT_NEAR(after.height, before.height, 1e-3f);
    }
}

TEST_F(TwoPointRotateToolTest, TheRotationMovesTheSelection)
{
    click({0, 0});
    tool->mousePress({10, 0});
    tool->mouseMove({0, 10});
    tool->mouseRelease({0, 10});
    // The shapes follow the pointer: (30..40, 0..10) turned a quarter anticlockwise about the
    // origin lies at (-10..0, 30..40).
    const Rect2 b = square->bounds();
    // The quarter turn takes (x, y) to (-y, x), so the old y range 0..10 becomes the x range
    // -10..0, and the old x range 30..40 becomes the y range.
    EXPECT_NEAR(b.x, -10.0f, 1e-3f);
    EXPECT_NEAR(b.y, 30.0f, 1e-3f);
    EXPECT_NEAR(b.width, 10.0f, 1e-3f);
    EXPECT_NEAR(b.height, 10.0f, 1e-3f);
}

// Two ways for a second press to come to nothing: the pointer never moves, or the reference lies
// on the centre and gives no direction to measure from. The first drops the centre (step 0), the
// second keeps it (step 1).
TEST_F(TwoPointRotateToolTest, PressesThatRecordNothingAskAgain)
{
    struct Case
    {
        const char *what;
        Point2 reference;
        bool moves;
        int stepAfter;
        const char *lastMessage;
    };
    const Case cases[] = {
        {"a second press without a move asks for a new centre", {10, 0}, false, 0,
         "info: Select the first point - the center of rotation"},
        {"a reference on the centre asks for a new reference", {0, 0}, true, 1,
         "success: Click and drag the 2nd point, where you will rotate from"},
    };
    const Rect2 before = square->bounds();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshTool();
        // With Shift down a scale could arise as well as a turn, so both pending pointers are
        // worth checking.
        heldKeys = Qt::ShiftModifier;
        click({0, 0});
        tool->mousePress(c.reference);
        if (c.moves)
            tool->mouseMove({20, 0});
        EXPECT_EQ(tool->pendingRotation, nullptr);
        EXPECT_EQ(tool->pendingScale, nullptr);
        tool->mouseRelease(c.moves ? Point2(20, 0) : c.reference);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_EQ(tool->step, c.stepAfter);
        ASSERT_FALSE(host.messages.isEmpty());
        EXPECT_EQ(host.messages.last(), QString::fromUtf8(c.lastMessage));
        // Compared exactly, because the shape must not have been transformed at all; a turn that
        // was taken back could leave rounding behind.
        EXPECT_EQ(square->bounds().x, before.x);
        EXPECT_EQ(square->bounds().width, before.width);
        const std::vector<int> types = eventTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), int(LaserEventType::RevertToSelection)), 0);
    }
}

// finish() returns true when it has cancelled a drag, and false when there was nothing to cancel
// and the tool may be left.
TEST_F(TwoPointRotateToolTest, EscapeDuringTheDragTakesThePreviewBack)
{
    const Rect2 before = square->bounds();
    EXPECT_FALSE(tool->finish()) << "waiting for the centre, Escape leaves the tool";
    click({0, 0});
    EXPECT_FALSE(tool->finish()) << "between presses, Escape leaves the tool";

    heldKeys = Qt::ShiftModifier;
    tool->mousePress({10, 0});
    // A quarter turn at twice the size, 20 / 10, so both the rotation and the scale have to be
    // taken back.
    tool->mouseMove({0, 20});
    // Shows that the preview moves the shape itself; otherwise the checks after finish() would
    // pass without proving anything.
    ASSERT_NE(square->bounds().x, before.x);
    EXPECT_TRUE(tool->finish());
    EXPECT_EQ(tool->pendingRotation, nullptr);
    EXPECT_EQ(tool->pendingScale, nullptr);
    EXPECT_NEAR(square->bounds().x, before.x, 1e-4f);
    EXPECT_NEAR(square->bounds().width, before.width, 1e-4f);
    EXPECT_EQ(tool->step, 1);
    EXPECT_FALSE(tool->isBusy());
    // The button is still down when Escape arrives, so its release follows and must neither record
    // a step nor drop the centre.
    tool->mouseRelease({0, 20});
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(tool->step, 1) << "the cancelled press's release keeps waiting for the second point";

    // The next drag about the same centre records as usual.
    heldKeys = Qt::NoModifier;
    // No new centre click is made: the one chosen before Escape still holds.
    tool->mousePress({10, 0});
    tool->mouseMove({0, 10});
    tool->mouseRelease({0, 10});
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Rotate Selection"});
}

TEST_F(TwoPointRotateToolTest, LeavingTheToolMidDragTakesThePreviewBack)
{
    const Rect2 before = square->bounds();
    click({0, 0});
    tool->mousePress({10, 0});
    tool->mouseMove({0, 10});
    ASSERT_NE(square->bounds().x, before.x);
    // Leaves only what the tool says while it is being destroyed for the last check.
    host.messages.clear();
    tool.reset();
    EXPECT_NEAR(square->bounds().x, before.x, 1e-4f);
    EXPECT_NEAR(square->bounds().y, before.y, 1e-4f);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(host.messages, QStringList{"clear"});
}
