// Print and cut on the offscreen window with a recording driver whose head position the test
// sets: the targets and the two alignments through the form's actions, the refusals with their
// boxes, the reset (by hand and by target validation), the rotary mirror the output keeps when
// no alignment applies, and the wizard.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutAlignment.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/PnCDialog.h"
#include "ui/mainwindow/PrintAndCutTransform.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <memory>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// The bed the device, the workspace and the machine all get in SetUp; its height is also the
// offset in the rotary mirror the tests expect.
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;
constexpr int kLineToolId = 2;

// Makes three inaccessible members of the window callable from the tests and changes no behaviour,
// so what runs is the window's own code.
class PncWindow : public MainWindow
{
public:
    using MainWindow::refillStartFromChoices;
    using MainWindow::setMoveDockEnabled;
    using MainWindow::updatePrintAndCutTransform;
};

// Builds a square of side 2 * `half` whose position lies wholly in its translation: rectAt({40,
// 30}, 3) covers 37 to 43 across and 27 to 33 up, and its centre is the design point of the
// target.
RectShape *rectAt(Point2 centre, float half)
{
    auto *r = new RectShape;
    r->halfWidth = half;
    r->halfHeight = half;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// Flattens a matrix so that a failed comparison prints its six numbers. The comparison is exact,
// without a tolerance, so the expected matrix has to come from the same calculation on the same
// inputs.
QList<float> entries(const Matrix2x3 &m)
{
    return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
}

// The targets live in the global printAndCutAlignment(), the device and driver are reached through
// appGlobals, and the resulting matrix is read from the window's outputTransform. Since the
// globals outlast a test, the fixture resets the alignment before and after each one and lends the
// globals pointers to its own members only in between.
class MainWindowPrintAndCutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Targets left by an earlier test would otherwise be standing when the new window is made.
        printAndCutAlignment().reset();
        window = std::make_unique<PncWindow>();
        device.Name = QStringLiteral("Print and cut test");
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        window->refillStartFromChoices();
        // The tests tell by this mode whether an alignment took effect: a successful one moves it
        // to absolute coordinates, a refused one leaves it here.
        window->setStartFromMode(JobSetup::StartFromCurrentPosition, false);
        ASSERT_EQ(window->startFromMode(), int(JobSetup::StartFromCurrentPosition));
        first = rectAt({40, 30}, 3);
        second = rectAt({140, 90}, 3);
        appGlobals.document->addShape(first, true);
        appGlobals.document->addShape(second, true);
    }
    // The order matters: the selection is emptied while its shapes still exist, and the globals
    // let go of the fake driver and the device before the window is destroyed, so its destructor
    // finds null there rather than a half-dismantled fixture.
    void TearDown() override
    {
        window->setSelection({});
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
        printAndCutAlignment().reset();
    }

    Ui_MainWindow &ui() { return *window->ui; }
    // Only changes what the driver will report; no move is sent. The target commands read the
    // position when they run, so this has to come before them.
    void headAt(Point2 p)
    {
        fake.reportedPosition = AxisPosition(p.x, p.y);
    }
    // The selection made and the action pressed as the operator would.
    void target(QAction *action, Shape *shape, Point2 head)
    {
        headAt(head);
        window->setSelection({shape});
        // A failed ASSERT returns from this helper alone, and the calling test carries on with its
        // next statement.
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }
    // First before second, because the second target is checked against the first one's shape and
    // head position. Each shape stays selected only for its own command, so `second` is the
    // selection left behind.
    void setBothTargets()
    {
        target(ui().actionSet_First_Target_Position, first, m1);
        target(ui().actionSet_Second_Target_Position, second, m2);
    }
    // Pairs the centres of the two shapes with the head positions m1 and m2, with no process
    // offset. It uses the shared transform function, so comparing with it shows that the window
    // passes the right points and scaling choice, not that the mathematics is right.
    Matrix2x3 expected(bool scaled) const
    {
        return printAndCutTransform({{40, 30}, {140, 90}, m1, m2}, {0, 0}, scaled);
    }

    // The scratch folders are declared first, so they exist before the window and are destroyed
    // after everything else in the fixture.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol fake;
    std::unique_ptr<PncWindow> window;
    // Plain pointers to shapes handed to the document in SetUp; the fixture never deletes them.
    RectShape *first = nullptr;
    RectShape *second = nullptr;
    // The print lies turned and a little larger on the bed.
    const Point2 m1{60, 20};
    // The heads are (65.2, 91.5) apart, about 112.4 long, and the shape centres (100, 60), about
    // 116.6 long. The spans differ by a factor of about 0.963 and a turn of about 23.6 degrees, so
    // the scaled and unscaled alignments give different matrices.
    const Point2 m2{125.2f, 111.5f};
};

} // namespace

// One window goes through targets, scaled alignment, unscaled alignment, process offset and reset.
// Each stage starts from the state the one before left, so the stages can't be reordered.
TEST_F(MainWindowPrintAndCutTest, TwoTargetsAndAnAlignmentLandTheOutputOnThePrint)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    setBothTargets();
    EXPECT_TRUE(ui().actionSet_First_Target_Position->isChecked());
    EXPECT_TRUE(ui().actionSet_Second_Target_Position->isChecked());
    // A valid second target leaves the choice of alignment to the operator.
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
    // Setting targets only records points; the output changes when an alignment is chosen.
    EXPECT_TRUE(window->outputTransform.isIdentity());

    ui().actionAlign_Output_to_Targets->trigger();
    EXPECT_TRUE(ui().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_EQ(entries(window->outputTransform), entries(expected(true)));
    // Checks the mapping by itself, without expected(): the centre of the first shape must come
    // out where the head stood for the first target, within float rounding.
    const Point2 landed = window->outputTransform.map({40, 30});
    EXPECT_NEAR(landed.x, m1.x, 1e-4f);
    EXPECT_NEAR(landed.y, m1.y, 1e-4f);
    EXPECT_TRUE(ui().lsLaserStatus->text().contains(QStringLiteral("Print and Cut (scaled)")))
        << ui().lsLaserStatus->text().toStdString();
    // The alignment is expressed in bed coordinates taken from the head, so the job can no longer
    // start from wherever the head happens to be.
    EXPECT_EQ(window->startFromMode(), int(JobSetup::StartFromAbsoluteCoords));

    ui().actionAlign_Output_to_Targets_no_scaling->trigger();
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
    EXPECT_TRUE(ui().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_EQ(entries(window->outputTransform), entries(expected(false)));
    // Makes sure the two comparisons above can tell the alignments apart; with equal matrices a
    // mix-up would go unseen.
    EXPECT_NE(expected(false), expected(true));
    // The scaled status also contains "Print and Cut", so it takes the absence of "scaled" on the
    // next line to prove that the text changed.
    EXPECT_TRUE(ui().lsLaserStatus->text().contains(QStringLiteral("Print and Cut")));
    EXPECT_FALSE(ui().lsLaserStatus->text().contains(QStringLiteral("scaled")));

    // Pressing the checked alignment again keeps it.
    ui().actionAlign_Output_to_Targets_no_scaling->trigger();
    EXPECT_TRUE(ui().actionAlign_Output_to_Targets_no_scaling->isChecked());

    // A process offset of the device moves the aligned output by itself.
    device.EnableProcessOffset = true;
    device.ProcessOffsetX = 2.0f;
    device.ProcessOffsetY = -1.0f;
    // Called by hand after the device fields are changed, so that the matrix is computed again
    // with the new offset.
    window->updatePrintAndCutTransform();
    // Unscaled, because that is the alignment still checked at this point.
    const Matrix2x3 shifted = printAndCutTransform({{40, 30}, {140, 90}, m1, m2}, {2, -1}, false);
    EXPECT_EQ(entries(window->outputTransform), entries(shifted));
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Created just before the reset, so it holds no events from the earlier stages. The event is
    // then searched for rather than compared with the whole list, as the reset may send others
    // too.
    testsupport::LaserEventRecorder events;
    ui().actionReset_Print_Cut->trigger();
    const std::vector<testsupport::RecordedEvent> sent = events.take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), testsupport::RecordedEvent{1001, nullptr}), sent.end());
    for (QAction *a : {ui().actionSet_First_Target_Position, ui().actionSet_Second_Target_Position,
                       ui().actionAlign_Output_to_Targets, ui().actionAlign_Output_to_Targets_no_scaling})
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
    // A reset by hand forgets the targets as well, unlike resetPrintAndCutAlignment(), which only
    // takes the alignment off the output.
    EXPECT_FALSE(printAndCutAlignment().firstValid);
    EXPECT_FALSE(printAndCutAlignment().secondValid);
    EXPECT_TRUE(window->outputTransform.isIdentity());
    EXPECT_FALSE(ui().lsLaserStatus->text().contains(QStringLiteral("Print and Cut")));
}

// Each row prepares a valid state, makes one refused attempt, and checks that exactly one box
// appeared and that the matrix and the check marks are as before.
TEST_F(MainWindowPrintAndCutTest, RefusedTargetsShowTheirBoxAndLeaveTheTransform)
{
    struct Case
    {
        const char *label;
        bool aligned;       // both targets set and Align checked first, else only the first target
        bool second;        // the second target is set, else the first
        bool bothSelected;  // two shapes selected
        bool sameShape;     // the second target on the first target's shape
        Point2 head;
        bool positionFails;
        ScriptedMessageBoxes::Shown box;
    };
    // Same point as m1. The last two rows are measured from it: no distance at all gets the "must
    // move" message, while (60.9, 20), 0.9 mm away, gets the "insufficient separation" one, so
    // these are two separate refusals.
    const Point2 m1Here{60, 20};
    const Case cases[] = {
        {"two shapes selected", true, false, true, false, {10, 10}, false,
         {"warning", "Print and Cut",
          "Must only have one shape selected. Please group multiple shapes to use as a target"}},
        {"the position cannot be read", false, false, false, false, {10, 10}, true,
         {"critical", "Communication failed", "Unable to query the current position of the laser"}},
        {"second on the first's shape", false, true, false, true, {150, 90}, false,
         {"critical", "Target Set Failed", "You need to select a different target for the second position"}},
        {"second at the first's head position", false, true, false, false, m1Here, false,
         {"critical", "Target Set Failed", "You must move the laser to the location of the second target"}},
        {"second 0.9 mm from the first", false, true, false, false, {m1Here.x + 0.9f, m1Here.y}, false,
         {"critical", "Target Set Failed", "Insufficient separation between targets"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // All rows share one window, so targets and alignment from the previous row have to go
        // first.
        ui().actionReset_Print_Cut->trigger();
        // The row with the unreadable position leaves this failure in the fake; if it stayed, the
        // next row could not set its first target.
        fake.results.remove(QStringLiteral("GetPosition"));
        if (c.aligned) {
            setBothTargets();
            ui().actionAlign_Output_to_Targets->trigger();
        } else if (c.second) {
            target(ui().actionSet_First_Target_Position, first, m1Here);
        }
        // In the aligned row this is a real alignment, so an unchanged matrix shows that a refusal
        // doesn't disturb one already in force.
        const Matrix2x3 before = window->outputTransform;
        const bool alignedBefore = ui().actionAlign_Output_to_Targets->isChecked();
        ASSERT_EQ(alignedBefore, c.aligned);

        // Installed after the preparation and removed at the end of each pass, so the list holds
        // only the boxes of the refused attempt.
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        headAt(c.head);
        if (c.positionFails)
            fake.results.insert(QStringLiteral("GetPosition"), false);
        // With one shape selected, `second` is used only for a second target that is not on the
        // same shape: the row "second on the first's shape" selects `first`, the two distance rows
        // select `second`.
        window->setSelection(c.bothSelected ? QList<Shape *>{first, second}
                                            : QList<Shape *>{c.sameShape || !c.second ? first : second});
        // The wizard's buttons run these with any selection; the actions need exactly one shape.
        if (c.second)
            window->setSecondTarget();
        else
            window->setFirstTarget();
        EXPECT_EQ(boxes.shown, (QList<ScriptedMessageBoxes::Shown>{c.box}));
        EXPECT_EQ(entries(window->outputTransform), entries(before));
        EXPECT_EQ(ui().actionAlign_Output_to_Targets->isChecked(), alignedBefore);
        // Unless the row began aligned, the second target was never validly set, so its mark must
        // be off.
        EXPECT_FALSE(ui().actionSet_Second_Target_Position->isChecked() && !c.aligned);
        // The first target stays marked exactly where the preparation had set it. In the row with
        // the unreadable position nothing was set before, so it must be off.
        EXPECT_EQ(ui().actionSet_First_Target_Position->isChecked(), c.second || c.aligned);
    }
}

TEST_F(MainWindowPrintAndCutTest, AlignWithoutTwoTargetsShowsNothingAndStaysOff)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    target(ui().actionSet_First_Target_Position, first, m1);
    for (QAction *align : {ui().actionAlign_Output_to_Targets, ui().actionAlign_Output_to_Targets_no_scaling}) {
        SCOPED_TRACE(align->objectName().toStdString());
        // The actions are enabled with only one target set; the refusal happens inside the
        // command.
        ASSERT_TRUE(align->isEnabled());
        // Triggering a checkable action checks it before its handler runs, so the marks found off
        // below mean that the command took its own mark back.
        align->trigger();
        EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
        EXPECT_FALSE(ui().actionAlign_Output_to_Targets_no_scaling->isChecked());
        EXPECT_TRUE(window->outputTransform.isIdentity());
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(ui().actionSet_First_Target_Position->isChecked());
    EXPECT_EQ(window->startFromMode(), int(JobSetup::StartFromCurrentPosition));
}

TEST_F(MainWindowPrintAndCutTest, AMovedTargetResetsTheAlignment)
{
    setBothTargets();
    ui().actionAlign_Output_to_Targets->trigger();
    ASSERT_FALSE(window->outputTransform.isIdentity());
    second->setTransform(Matrix2x3::fromTranslation({141, 90}));
    // The check of the targets hangs on this event, so the test sends it after moving the shape by
    // 1 mm. The expectations follow at once, without running the event loop.
    sendLaserEvent(LaserEventType::GeometryChanged);
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
    // Both targets go, although only the second shape moved.
    EXPECT_FALSE(ui().actionSet_First_Target_Position->isChecked());
    EXPECT_FALSE(ui().actionSet_Second_Target_Position->isChecked());
    EXPECT_TRUE(window->outputTransform.isIdentity());
}

TEST_F(MainWindowPrintAndCutTest, NewAndOpenTakeTheAlignmentOffTheOutputButKeepTheTargets)
{
    setBothTargets();
    ui().actionAlign_Output_to_Targets_no_scaling->trigger();
    ASSERT_FALSE(window->outputTransform.isIdentity());
    // Called directly; no project is created or opened here, so the shapes and their targets
    // remain.
    window->resetPrintAndCutAlignment();
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(ui().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_TRUE(window->outputTransform.isIdentity());
    EXPECT_FALSE(ui().lsLaserStatus->text().contains(QStringLiteral("Print and Cut")));
    EXPECT_TRUE(printAndCutAlignment().firstValid && printAndCutAlignment().secondValid);
    // The targets still stand, so the operator can align again at once.
    ui().actionAlign_Output_to_Targets->trigger();
    EXPECT_EQ(entries(window->outputTransform), entries(expected(true)));
}

TEST_F(MainWindowPrintAndCutTest, WithoutAnAlignmentTheOutputKeepsTheRotaryMirror)
{
    device.Settings = {{"mirrorRotaryOutput", true}};
    fake.rotary = true;
    // Turns y into 200 - y and leaves x alone: (40, 30) becomes (40, 170), and the bed maps onto
    // itself.
    const Matrix2x3 mirror(1, 0, 0, -1, 0, kBedHeight);
    struct Step
    {
        const char *label;
        std::function<void()> run;
        Matrix2x3 expected;
    };
    // Starts aligned, so the first step has to take the alignment off as well as bring the mirror
    // in.
    setBothTargets();
    ui().actionAlign_Output_to_Targets->trigger();
    ASSERT_TRUE(ui().actionAlign_Output_to_Targets->isChecked());
    // The steps build on each other: the rotary switched on by the first stays on until "rotary
    // off". Until then whatever clears or recomputes the output must fall back to the mirror, and
    // afterwards to the identity.
    const Step steps[] = {
        {"rotary on, which switches the alignment off", [&] { fake.rotaryEnabled = true; window->updateRotaryOutput(true); }, mirror},
        {"first target", [&] { target(ui().actionSet_First_Target_Position, first, m1); }, mirror},
        {"second target", [&] { target(ui().actionSet_Second_Target_Position, second, m2); }, mirror},
        {"Reset Print Cut", [&] { ui().actionReset_Print_Cut->trigger(); }, mirror},
        {"recomputed", [&] { window->updatePrintAndCutTransform(); }, mirror},
        {"rotary off", [&] { fake.rotaryEnabled = false; window->updateRotaryOutput(true); }, Matrix2x3()},
        {"recomputed again", [&] { window->updatePrintAndCutTransform(); }, Matrix2x3()},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.label);
        s.run();
        EXPECT_EQ(entries(window->outputTransform), entries(s.expected));
        EXPECT_FALSE(ui().actionAlign_Output_to_Targets->isChecked());
    }
}

TEST_F(MainWindowPrintAndCutTest, TheWizardBorrowsTheViewAndTheMoveDockAndSwitchesTheOtherModesOff)
{
    appGlobals.prefs->AutoSaveSeconds = 60;
    // A child widget counts as visible only when its window is shown, and the dock's visibility is
    // checked below.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A tool other than the selection tool, whose id is 1, so that both the wizard's switch and
    // the return to the old tool can be seen.
    window->ewEdit->host().selectTool(kLineToolId);
    window->startAutoSaveTimer();
    ASSERT_NE(window->autoSaveTimerId, 0);
    window->setMoveDockEnabled(true);
    // Hidden although enabled, so the wizard has to bring it up itself.
    window->moveDock->hide();
    fake.rotaryEnabled = true;
    fake.cylinder.enabled = true;
    // Start may be off for other reasons, so the later checks are relative to this: disabled while
    // the wizard is open if it was enabled, and back to the same state afterwards.
    const bool startEnabled = ui().pbStart->isEnabled();

    // The wizard is modeless, so the trigger returns with it open and the test can go on working
    // in the main window.
    ui().actionPnCWizard->trigger();
    auto *wizard = qobject_cast<PnCDialog *>(window->currentModelessDialog());
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->isModal());
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(window->currentToolId, 1);
    EXPECT_EQ(window->autoSaveTimerId, 0);
    EXPECT_TRUE(window->ewEdit->dialogPanMode);
    EXPECT_TRUE(window->moveDock->isVisible());
    EXPECT_TRUE(window->ewEdit->isEnabled());
    EXPECT_TRUE(window->moveDock->moveLaserWidget()->isEnabled());
    EXPECT_FALSE(ui().pbStart->isEnabled() && startEnabled) << "the rest of the window is off";

    // The wizard's own buttons run the commands.
    headAt(m1);
    window->setSelection({first});
    QTest::mouseClick(wizard->firstTargetButton, Qt::LeftButton);
    headAt(m2);
    window->setSelection({second});
    QTest::mouseClick(wizard->secondTargetButton, Qt::LeftButton);
    QTest::mouseClick(wizard->alignButton, Qt::LeftButton);
    EXPECT_TRUE(ui().actionAlign_Output_to_Targets->isChecked());
    EXPECT_EQ(entries(window->outputTransform), entries(expected(true)));
    // Aligning alone sends the driver nothing that the fake records; the rotary and cylinder modes
    // are switched off only when the wizard closes.
    EXPECT_TRUE(fake.calls.isEmpty()) << fake.calls.join(',').toStdString();

    QTest::mouseClick(wizard->closeButton, Qt::LeftButton);
    EXPECT_EQ(window->currentModelessDialog(), nullptr);
    EXPECT_EQ(window->currentToolId, kLineToolId);
    // Compared with 0 and not with the earlier id, since a restarted timer may be given a
    // different one.
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_FALSE(window->ewEdit->dialogPanMode);
    EXPECT_EQ(ui().pbStart->isEnabled(), startEnabled);
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("SetRotaryEnabled")));
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("SetCylinderCorrectionEnabled")));
    EXPECT_FALSE(fake.rotaryEnabled);
    EXPECT_FALSE(fake.cylinder.enabled);
    // The alignment itself stays on.
    EXPECT_TRUE(ui().actionAlign_Output_to_Targets->isChecked());
    EXPECT_EQ(entries(window->outputTransform), entries(expected(true)));
    appGlobals.document->modified = false;
}

TEST_F(MainWindowPrintAndCutTest, AnAlignmentConfirmedByTheWizardEndsTheRotaryMirror)
{
    device.Settings = {{"mirrorRotaryOutput", true}};
    fake.rotaryEnabled = true;
    window->updateRotaryOutput(true);
    const Matrix2x3 mirror(1, 0, 0, -1, 0, kBedHeight);
    ASSERT_EQ(entries(window->outputTransform), entries(mirror));
    ASSERT_TRUE(ui().lsLaserStatus->text().contains(QStringLiteral("Mirrored")));

    ui().actionPnCWizard->trigger();
    auto *wizard = qobject_cast<PnCDialog *>(window->currentModelessDialog());
    ASSERT_NE(wizard, nullptr);
    // Goes through the form's actions while the wizard is open; target() asserts that they are
    // enabled then.
    setBothTargets();
    wizard->alignButton->click();
    // Checked before the wizard closes, while the rotary is still on: a confirmed alignment takes
    // the place of the mirror and is not combined with it.
    EXPECT_EQ(entries(window->outputTransform), entries(expected(true)));
    wizard->closeButton->click();
    // The rest depends on this: with the rotary still on, the reset below would bring the mirror
    // back.
    ASSERT_FALSE(fake.rotaryEnabled);

    // Rotary is off now: with the alignment gone the output is the design's own, not mirrored.
    ui().actionReset_Print_Cut->trigger();
    EXPECT_TRUE(window->outputTransform.isIdentity());
    EXPECT_FALSE(ui().lsLaserStatus->text().contains(QStringLiteral("Mirrored")));
}

TEST_F(MainWindowPrintAndCutTest, TheWizardClosedWithoutAnAlignmentLeavesTheOtherModes)
{
    fake.rotaryEnabled = true;
    ui().actionPnCWizard->trigger();
    auto *wizard = qobject_cast<PnCDialog *>(window->currentModelessDialog());
    ASSERT_NE(wizard, nullptr);
    // The way out that Escape takes in a dialog. With no alignment made, closing must not send the
    // driver anything, and the rotary stays on.
    wizard->reject();
    EXPECT_EQ(window->currentModelessDialog(), nullptr);
    EXPECT_TRUE(fake.calls.isEmpty()) << fake.calls.join(',').toStdString();
    EXPECT_TRUE(fake.rotaryEnabled);
}
