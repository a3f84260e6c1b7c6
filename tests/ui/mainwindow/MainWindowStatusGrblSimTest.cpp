// A real ALARM:2 from grbl-sim reaching the window's prompt: homing and soft limits switched on
// in the simulator, a job started from the current position that runs past the bed, the bounds
// question answered Yes, and the controller's alarm travelling through the driver's message queue
// to the "ALARM:2" help prompt. Skipped without the simulator (KF_GRBL_SIM), or with a message
// naming the step the simulator did not take.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace {

const bool kReexec = testsupport::grblSimReexec();
const QString kAlarm2Title = QStringLiteral("ALARM:2 - Common user error");

bool alarmPromptShown(const testsupport::ScriptedMessageBoxes &boxes)
{
    for (const auto &s : boxes.shown)
        if (s.title == kAlarm2Title)
            return true;
    return false;
}

} // namespace

TEST(MainWindowStatusGrblSim, SoftLimitAlarmReachesTheAlarm2Prompt)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;
    for (const char *setting : {"$22=1\n", "$20=1\n"}) {
        if (!rig.driver->SendCommand(QByteArray(setting), true))
            GTEST_SKIP() << "the simulator did not accept " << QByteArray(setting).trimmed().constData();
    }
    if (!rig.driver->SendCommand(QByteArrayLiteral("$H\n"), true)
        || !testsupport::waitUntil([&] { return rig.statusReport().startsWith("<Idle"); },
                                   testsupport::grblSimBudgetMs(30.0)))
        GTEST_SKIP() << "the simulator did not complete $H";

    auto window = std::make_unique<MainWindow>();
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();
    rig.driver->messageCallback = window.get();
    appGlobals.rotaryStateRead = true;
    appGlobals.workspace.workspaceSize = {rig.device.Width, rig.device.Height};
    appGlobals.workspace.machineSize = {rig.device.Width, rig.device.Height};
    appGlobals.prefs->ShowAlarm2Helper = true;
    window->setStartFromMode(JobSetup::StartFromCurrentPosition, false);

    // Wider than the bed: wherever the head stands, the job leaves the soft limits.
    auto *rect = new RectShape;
    rect->halfWidth = rig.device.Width;
    rect->halfHeight = 10.0f;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation({rig.device.Width / 2, rig.device.Height / 2}));
    appGlobals.document->addShape(rect, true);

    testsupport::ScriptedMessageBoxes boxes;
    boxes.yesNoAnswers = {true}; // "Cut might be out of bounds - Continue anyway?"
    testsupport::InstalledMessageBoxes installed(boxes);
    window->ui->pbStart->setEnabled(true);
    QTest::mouseClick(window->ui->pbStart, Qt::LeftButton);

    const bool prompted = testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return alarmPromptShown(boxes);
        },
        testsupport::grblSimBudgetMs(30.0));
    QStringList titles;
    for (const auto &s : boxes.shown)
        titles << s.title;
    EXPECT_TRUE(prompted) << titles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(rig.relay().counts().alarms, 1);

    // Leave the simulator unlocked for the rig's own shut-down.
    rig.driver->Stop();
    rig.driver->SendCommand(QByteArrayLiteral("$X\n"), true);
    appGlobals.document->modified = false;
    rig.driver->messageCallback = &rig.messages;
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    window.reset();
}
