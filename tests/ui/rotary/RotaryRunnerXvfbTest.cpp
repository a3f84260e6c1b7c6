// The main window's Start (F2) on a real X server with a galvo job and rotary on, over a recording
// galvo driver: "Rotary Marking" opens with the built plan, its Start marks the slices, and its
// Frame opens "Rotary Framing", which steps with the keys. Both windows are kept as
// screenshots. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool
// is missing.
#include "support/RecordingGalvoDriver.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/shapes/RectShape.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/rotary/RotaryRunner_Frame.h"
#include "ui/rotary/RotaryRunner_Galvo.h"
#include "ui/rotary/Ui_RotaryRunner_Frame.h"
#include "ui/rotary/Ui_RotaryRunner_Galvo.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_ROTARY_RUNNER_XVFB_CHILD";
constexpr int kWaitMs = 5000;
constexpr int kPollMs = 20;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Waits for a shown modal Dialog after `open` started (within it), runs `drive` on it and
// closes it unless `drive` did. False when no such dialog came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    bool came = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        came = true;
        QPointer<Dialog> guard(dialog);
        QTest::qWait(50);
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    open();
    poll.stop();
    return came;
}

class RotaryRunnerXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (RotaryRunnerXvfbRun)";
        showWindow();
        savedDevice = appGlobals.device;
        device.Width = 110.0f;
        device.Height = 110.0f;
        device.setBool(QStringLiteral("rotaryMode"), true);
        driver.rotaryEnabled = true;
        GalvoRotaryConfig config;
        config.outputCenter = 55.0f;
        driver.SetGalvoRotaryConfig(config);
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        appGlobals.workspace.workspaceSize = {110.0f, 110.0f};
        appGlobals.workspace.machineSize = {110.0f, 110.0f};
        auto *rect = new RectShape;
        rect->halfWidth = 20.0f;
        rect->halfHeight = 10.0f;
        rect->cutSetting = cutSettingAt(0, false);
        rect->setTransform(Matrix2x3::fromTranslation({55.0f, 55.0f}));
        appGlobals.document->addShape(rect, true);
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        ShownMainWindow::TearDown();
    }

    DeviceDefinition device;
    testsupport::RecordingGalvoDriver driver{&device};
    DeviceDefinition *savedDevice = nullptr;
};

} // namespace

TEST_F(RotaryRunnerXvfb, StartOpensRotaryMarkingWhichMarksTheSlicesAndFramesThem)
{
    bool sawRunner = false;
    bool sawFramer = false;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    ASSERT_TRUE(driveModal<RotaryRunner_Galvo>(
        // A galvo operator starts with F2.
        [this] { QTest::keyClick(window.get(), Qt::Key_F2); }, [&](RotaryRunner_Galvo *runner) {
            sawRunner = true;
            Ui_RotaryRunner_Galvo &ui = *runner->form();
            EXPECT_EQ(runner->windowTitle(), "Rotary Marking");
            EXPECT_EQ(ui.lblPosition->text(), "Pos: 0.000mm");
            testsupport::keepWidgetShot(runner, "rotary_marking_galvo.png");
            driver.clearLog();
            QTest::mouseClick(ui.pbStart, Qt::LeftButton);
            EXPECT_FALSE(ui.buttonBox->button(QDialogButtonBox::Close)->isEnabled());
            ASSERT_TRUE(QTest::qWaitFor([&] { return runner->runTimer == 0; }, kWaitMs));
            // 40 mm at 5 mm bands: nine slice lists, then the closing one.
            EXPECT_EQ(driver.lists.size(), 10);
            EXPECT_FALSE(driver.lists.back().rotary);
            EXPECT_TRUE(ui.pbStart->isEnabled());

            const bool framed = driveModal<RotaryRunner_Frame>(
                [&] { QTest::mouseClick(ui.pbFrame, Qt::LeftButton); }, [&](RotaryRunner_Frame *framer) {
                    sawFramer = true;
                    Ui_RotaryRunner_Frame &f = *framer->form();
                    EXPECT_EQ(framer->windowTitle(), "Rotary Framing");
                    // 40.05 mm at 15.708 mm chords: three frame slices.
                    EXPECT_EQ(f.lblStatus->text(), "Framing segment 1 of 3");
                    testsupport::keepWidgetShot(framer, "rotary_framing_galvo.png");
                    f.pbNextSlice->setFocus();
                    QTest::keyClick(f.pbNextSlice, Qt::Key_Right);
                    EXPECT_EQ(f.lblStatus->text(), "Framing segment 2 of 3");
                    QTest::keyClick(f.pbNextSlice, Qt::Key_PageDown);
                    EXPECT_EQ(f.lblStatus->text(), "Framing segment 1 of 3");
                    QTest::mouseClick(f.pbPrevSlice, Qt::LeftButton);
                    EXPECT_EQ(f.lblStatus->text(), "Framing segment 3 of 3");
                });
            EXPECT_TRUE(framed);
            QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Close), Qt::LeftButton);
        }));
    EXPECT_TRUE(sawRunner);
    EXPECT_TRUE(sawFramer);
    // The rotary job never went the ordinary way.
    EXPECT_EQ(driver.count("GenerateCuts"), 0);
}

TEST(RotaryRunnerXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("RotaryRunnerXvfb.*"), QStringLiteral("1920x1080x24"));
}
