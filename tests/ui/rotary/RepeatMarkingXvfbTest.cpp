// Laser Tools > "Repeat Marking" from the shown main window on a real X server, over a
// recording galvo driver: the window opens (its Setup opens the external axis set-up), and
// with rotary on only the warning comes. Both dialogs are kept as screenshots. The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/RecordingGalvoDriver.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "document/DeviceDefinition.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/rotary/ExternalAxisSetup_Galvo.h"
#include "ui/rotary/RepeatMarking_Galvo.h"
#include "ui/rotary/Ui_ExternalAxisSetup_Galvo.h"
#include "ui/rotary/Ui_RepeatMarking_Galvo.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_REPEAT_MARKING_XVFB_CHILD";
constexpr int kWaitMs = 5000;
constexpr int kPollMs = 20;

bool inChild()
{
    // Only the variable's presence counts: set to an empty value it still marks the child run.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Waits for a shown modal Dialog after `open` started (within it), runs `drive` on it and
// closes it unless `drive` did. False when no such dialog came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    // Set from the poll while `open` is still blocked in the dialog's own event loop, so it is
    // read only after `open` returns.
    bool came = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the wait and `drive`, which both process events: a poll still running
        // would fire again on the same dialog and drive it twice.
        poll.stop();
        came = true;
        // Turns null if the dialog is destroyed while it is driven, so the check after `drive`
        // never touches a deleted dialog.
        QPointer<Dialog> guard(dialog);
        QTest::qWait(50);
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    // Has to run before `open`, which does not return while a modal dialog is up; the ticks come
    // from that dialog's event loop.
    poll.start();
    open();
    poll.stop();
    return came;
}

class RepeatMarkingXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The skip keeps the test body from running, but TearDown still follows, so the members it
        // uses need their initial values.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (RepeatMarkingXvfbRun)";
        showWindow();
        savedDevice = appGlobals.device;
        // Index 1 is the motor labelled 2. As a linear axis it makes the texts change from degrees
        // to mm once it is chosen.
        device.setInt(QStringLiteral("external1_Steps"), 200);
        device.setBool(QStringLiteral("external1_IsRotary"), false);
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        // Static, so a motor chosen in one test would carry over to the next.
        RepeatMarking_Galvo::repeatMarkMotor = 0;
        window->ui->actionRepeat_Marking->setVisible(true);
        window->ui->actionRepeat_Marking->setEnabled(true);
    }
    void TearDown() override
    {
        // Cleared before the window goes, because the main window deletes the current driver and
        // this one is a member of the fixture.
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        ShownMainWindow::TearDown();
    }
    void openFromMenu()
    {
        window->activateWindow();
        // A failure here returns from this method only; the tests notice it because no dialog or
        // warning follows.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuLaser_Tools,
                                             window->ui->actionRepeat_Marking);
    }

    // Declared before `driver`, which is given its address, and so destroyed after it.
    DeviceDefinition device;
    testsupport::RecordingGalvoDriver driver{&device};
    DeviceDefinition *savedDevice = nullptr;
};

} // namespace

TEST_F(RepeatMarkingXvfb, TheMenuOpensTheWindowAndItsSetupOpensTheExternalAxisSetup)
{
    bool sawWindow = false;
    bool sawSetup = false;
    ASSERT_TRUE(driveModal<RepeatMarking_Galvo>([this] { openFromMenu(); }, [&](RepeatMarking_Galvo *dialog) {
        sawWindow = true;
        Ui_RepeatMarking_Galvo &ui = *dialog->form();
        EXPECT_EQ(dialog->windowTitle(), "Repeat Marking");
        EXPECT_EQ(dialog->size(), QSize(507, 334));
        EXPECT_EQ(ui.lblPosition->text(), "Pos: 0.0deg");
        testsupport::keepWidgetShot(dialog, "repeat_marking_galvo.png");
        // Nested inside the outer drive: the click blocks until the set-up closes, and the inner
        // poll passes over the repeat window because the cast to the set-up's type fails.
        const bool opened = driveModal<ExternalAxisSetup_Galvo>(
            [&] { QTest::mouseClick(ui.pbSetup, Qt::LeftButton); }, [&](ExternalAxisSetup_Galvo *setup) {
                sawSetup = true;
                Ui_ExternalAxisSetup_Galvo &s = *setup->form();
                EXPECT_EQ(setup->windowTitle(), "External Axis Setup");
                EXPECT_EQ(setup->size(), QSize(580, 348));
                EXPECT_EQ(s.lblStepsPerUnit->text(), "Steps per rotation");
                testsupport::keepWidgetShot(setup, "external_axis_setup_galvo_motor1.png");
                // Clicks near the left edge, on the indicator: a radio button wider than its text
                // ignores clicks in the empty part, where its centre may lie.
                QTest::mouseClick(s.rbMotor2, Qt::LeftButton, Qt::NoModifier, QPoint(8, s.rbMotor2->height() / 2));
                EXPECT_EQ(s.lblStepsPerUnit->text(), "Steps per mm");
                testsupport::keepWidgetShot(setup, "external_axis_setup_galvo_motor2.png");
                QTest::mouseClick(s.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
        EXPECT_TRUE(opened);
        // Motor 2 was chosen there: the window now moves it, a linear axis.
        EXPECT_EQ(RepeatMarking_Galvo::repeatMarkMotor, 1);
        EXPECT_EQ(ui.lblPosition->text(), "Pos: 0.00mm");
        // Close hides the dialog, so driveModal finds nothing left to reject.
        QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Close), Qt::LeftButton);
    }));
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(sawSetup);
    // Closing stored the window's settings, the motor among them.
    int32_t motor = -1;
    EXPECT_TRUE(device.getInt(QStringLiteral("RepeatMark_Motor"), motor));
    EXPECT_EQ(motor, 1);
}

TEST_F(RepeatMarkingXvfb, WithRotaryOnOnlyTheWarningComes)
{
    driver.rotaryEnabled = true;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    bool sawWindow = false;
    // The result is ignored, as no dialog is expected. If the window did open, it would be noted
    // and rejected, failing the test instead of hanging it.
    driveModal<RepeatMarking_Galvo>([this] { openFromMenu(); }, [&](RepeatMarking_Galvo *) { sawWindow = true; });
    EXPECT_FALSE(sawWindow);
    // Fatal on a mismatch, since first() below needs a non-empty list.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Rotary mode enabled");
    EXPECT_EQ(boxes.shown.first().text,
              "You currently have rotary mode enabled.\nPlease disable rotary mode to use Repeat Marking.");
}

TEST(RepeatMarkingXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot after the suite name keeps this test, whose suite name is longer, out of the child's
    // filter, so the child does not launch itself again.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("RepeatMarkingXvfb.*"), QStringLiteral("1920x1080x24"));
}
