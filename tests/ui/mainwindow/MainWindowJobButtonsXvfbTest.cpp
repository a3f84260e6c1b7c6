// A controller locked after an alarm, on a real X server with the built-in light theme: the
// laser dock's status line reads "Locked (alarm 3)" on the warning colour, and Start meets the
// real message box with Home, Unlock and Cancel, Cancel the default, which Escape answers
// without anything reaching the driver. Screenshots are kept under screenshots/. The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/theme/Core_Theme.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Shows that a controller in the alarm state is drawn as locked and that pressing Start sends it
// nothing. The same binary plays two roles, told apart by an environment variable: the parent run
// starts a child under xvfb-run, and the child does the real work. There, activating a device
// whose name matches the descriptor below creates the fake locked driver, which the window then
// reads for its status line. The modal message box blocks the click that opens it, so a timer
// started beforehand inspects and dismisses the box.
const char *const kChildVariable = "KF_JOB_BUTTONS_XVFB_CHILD";
constexpr int kShownMs = 5000;

// Looks only at whether the variable exists, so its value does not matter.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A driver whose controller reported ALARM:3 and has not been unlocked since.
class LockedProtocol : public testsupport::FakeProtocol
{
public:
    // The alarm code is what the status line shows in brackets: 3 gives "Locked (alarm 3)".
    LockedProtocol()
    {
        generatedOutput = "G0 X0 Y0\n";
        unlockText = "$X\n";
        locked = true;
        alarmCode = 3;
    }
};

Protocol *makeLocked()
{
    return new LockedProtocol;
}

// The name must equal the device's Name in the test, since that is how activation arrives at
// makeLocked.
const ProtocolDescriptor lockedType(QStringLiteral("Test Locked"), QString(), ConnectionKindId::None, makeLocked);

TEST(MainWindowJobButtonsXvfb, ALockedControllerIsShownAndItsStartRefusedAsDrawn)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowJobButtonsXvfbRun)";
    // The scratch folders, theme, boxes and device are all declared ahead of the window's block,
    // so each of them outlives the window.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    appGlobals.themeStyles.attach(&theme);
    WidgetMessageBoxes boxes;
    MessageBoxes::install(&boxes);

    DeviceDefinition device;
    device.Name = QStringLiteral("Test Locked");
    device.DisplayName = QStringLiteral("Bench");
    device.connectionKind = ConnectionKindId::None;
    device.Width = 400.0f;
    device.Height = 300.0f;
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        appGlobals.device = &device;
        window.activateDevice(&device, QString(), false);
        // The cast yields null unless activation really made the driver above, so a wrong protocol
        // stops the test here.
        auto *driverOfWindow = dynamic_cast<LockedProtocol *>(appGlobals.protocol);
        ASSERT_TRUE(driverOfWindow);
        LockedProtocol &driver = *driverOfWindow;
        appGlobals.rotaryStateRead = true;
        auto *rect = new RectShape;
        rect->halfWidth = 20.0f;
        rect->halfHeight = 10.0f;
        rect->cutSetting = cutSettingAt(0, false);
        rect->setTransform(Matrix2x3::fromTranslation({100.0f, 50.0f}));
        appGlobals.document->addShape(rect, true);

        // Housekeeping is run by hand, so the status text can be checked at once without waiting
        // for a timer.
        window.housekeepingSteps();
        LaserStatus *status = window.ui->lsLaserStatus;
        ASSERT_EQ(status->text(), QStringLiteral("Locked (alarm 3)"));
        // Lets pending repaints happen before the picture is taken.
        QApplication::processEvents();
        const QImage line = testsupport::keepWidgetShot(status, "laser_status_locked.png");
        testsupport::keepWidgetShot(window.ui->dwLaser, "laser_dock_locked.png");
        // Beside the text the line is the warning colour, as light as every state's.
        const QRect area = status->contentsRect();
        // Two pixels in from the last column, at mid height, so the sample hits background and not
        // a letter.
        const QPoint beside(area.right() - 2, area.center().y());
        EXPECT_EQ(QColor(line.pixel(beside)).name(), status->stateColour().lighter(170).name());

        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the box's own event loop while mouseClick below is still waiting. Each tick
        // returns early until a visible message box is the active modal widget.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before the checks, so that events handled during them cannot enter this code
            // a second time.
            poll.stop();
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Controller locked"));
            EXPECT_EQ(box->text(), QStringLiteral("The controller is locked after an alarm. Home the machine, "
                                                  "or unlock it, then start again."));
            QStringList shown;
            for (QAbstractButton *b : box->buttons())
                if (b->isVisible())
                    shown << b->text();
            // Sorted because the order of the buttons depends on the style's layout.
            shown.sort();
            EXPECT_EQ(shown, (QStringList{"Cancel", "Home", "Unlock"}));
            ASSERT_TRUE(box->defaultButton());
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
            testsupport::keepWidgetShot(box, "start_refused_locked.png");
            // Closing the box ends its event loop, which lets the click on Start return.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start();
        QPushButton *start = window.ui->pbStart;
        // A disabled button ignores clicks, so Start is enabled whatever state the window gave it.
        start->setEnabled(true);
        QTest::mouseClick(start, Qt::LeftButton);
        // Without this the test could pass with no box at all, as the checks in the timer would
        // never have run.
        EXPECT_TRUE(seen) << "no message box was shown";
        EXPECT_TRUE(driver.sentJobs.isEmpty());
        EXPECT_TRUE(driver.generated.isEmpty());
        EXPECT_TRUE(driver.operations().isEmpty()) << driver.operations().join(' ').toStdString();

        appGlobals.document->modified = false;
        // The device is deactivated while it is still alive and the global still points to it; the
        // driver reference is not used after this.
        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        window.close();
    }
    // Both globals point at locals of this test and must be cleared before those go out of scope.
    MessageBoxes::install(nullptr);
    appGlobals.themeStyles.attach(nullptr);
}

TEST(MainWindowJobButtonsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the pattern keeps this suite, whose name goes on with "Run", out of the child
    // run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowJobButtonsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
