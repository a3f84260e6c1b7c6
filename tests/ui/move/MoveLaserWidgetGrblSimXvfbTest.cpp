// The move panel of a shown main window on a real X server against grbl-sim behind an emulated
// USB serial adapter: a continuous jog pressed on the panel and ended by each of the panel's
// endings leaves the simulator Idle within a second, and opening the override page leaves the
// simulator's overrides at 100 % for feed, rapids and spindle. The test runs itself again under
// xvfb-run; skipped without the simulator (KF_GRBL_SIM) or the X tools.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace {

// Checks the move panel against a simulated controller by what the controller itself reports, not
// by what the panel believes. The first test starts this program again under xvfb-run for the
// second one, and an environment variable tells the two runs apart so that each body runs on one
// side only. In the child, the globals connect a shown main window to the simulator's device and
// driver, then a jog is pressed and ended in several ways. The rig is a local of the test, so the
// globals are cleared again before the window is destroyed.
const bool kReexec = testsupport::grblSimReexec();
const char *const kChildVariable = "KF_MOVE_GRBLSIM_XVFB_CHILD";
// The head must have stopped this soon after the jog's ending.
constexpr int kIdleWithinMs = 1000;
// A generous limit for things that merely have to happen, unlike kIdleWithinMs, which is itself
// the requirement.
constexpr int kReplyMs = 3000;

// Only the presence of the variable counts, not its value.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Asks for a new report on each call. A Grbl report opens with the state, as in
// <Idle|MPos:0.000,0.000,0.000|FS:0,0>, so the prefix is enough.
bool idle(testsupport::GrblSimRig &rig)
{
    return rig.statusReport(500).startsWith("<Idle");
}

} // namespace

TEST(MoveLaserWidgetGrblSimXvfb, RunsUnderXvfb)
{
    (void)kReexec;
    // Keeps the child from starting a child of its own.
    if (inChild())
        GTEST_SKIP() << "the run under xvfb-run itself";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    // The second argument names the test below as text; renaming that test means changing it here
    // too.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MoveLaserWidgetGrblSimXvfb.JogsEndIdleAndOverridesReset"));
}

TEST(MoveLaserWidgetGrblSimXvfb, JogsEndIdleAndOverridesReset)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MoveLaserWidgetGrblSimXvfb.RunsUnderXvfb)";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // Declared before the window, so that the device and driver outlive it even when an ASSERT
    // leaves the test early.
    testsupport::GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;
    rig.device.setBool(QStringLiteral("EnableGrblJCommand"), true);

    auto window = std::make_unique<MainWindow>();
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();
    appGlobals.workspace.workspaceSize = {rig.device.Width, rig.device.Height};
    appGlobals.workspace.machineSize = {rig.device.Width, rig.device.Height};

    MoveLaserDock *dock = window->moveDock;
    ASSERT_NE(dock, nullptr);
    MoveLaserWidget *panel = dock->moveLaserWidget();
    Ui_MoveLaserWidget *f = panel->form();
    // The window came up before it had a device, so its dock has to be enabled and shown by hand.
    dock->setEnabled(true);
    dock->show();
    appGlobals.toolModel.settings()->setJogSpeed(20.0f, nullptr);
    panel->updateUnits();
    panel->updateJogButtons(true);
    QTRY_VERIFY_WITH_TIMEOUT(f->pbJogXPos->isVisible(), kReplyMs);
    f->cbJogContinuous->setChecked(true);
    // The check box has to reach the tool settings before the first press, or that press would be
    // a step jog.
    QTRY_VERIFY_WITH_TIMEOUT(appGlobals.toolModel.settings()->continuousJog(), kReplyMs);

    const struct
    {
        const char *name;
        std::function<void()> end;
    } endings[] = {
        {"mouse release", [&] { QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton); }},
        {"focus moved", [&] { f->sbJogSpeed->setFocus(Qt::TabFocusReason); }},
        {"button disabled", [&] { f->pbJogXPos->setEnabled(false); }},
        {"dock closed", [&] { dock->close(); }},
    };
    for (const auto &e : endings) {
        SCOPED_TRACE(e.name);
        // The endings leave the dock closed, the button disabled or the focus elsewhere; this puts
        // the panel back for the next round.
        dock->show();
        f->pbJogXPos->setEnabled(true);
        window->activateWindow();
        // Without a head at rest, the wait for <Jog below could be met by the jog of the round
        // before.
        ASSERT_TRUE(testsupport::waitUntil([&] { return idle(rig); }, testsupport::grblSimBudgetMs(10.0)));
        QTest::mousePress(f->pbJogXPos, Qt::LeftButton);
        const bool moving = testsupport::waitUntil(
            [&] {
                // Running the window's events between reports lets work queued by the press go
                // ahead.
                QCoreApplication::processEvents();
                return rig.statusReport(500).startsWith("<Jog");
            },
            kReplyMs);
        ASSERT_TRUE(moving) << "the jog never started";
        e.end();
        const bool stopped = testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return idle(rig);
            },
            kIdleWithinMs);
        EXPECT_TRUE(stopped) << rig.statusReport().constData();
        // Three of the endings leave the mouse button down; releasing it here lets the next round
        // begin with a real press.
        QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton);
    }

    // Overrides left by an earlier job are put back when the page opens.
    dock->show();
    // Moves the feed override away from 100 first, so that the check cannot pass without a reset.
    ASSERT_TRUE(rig.driver->OverrideSpeed(1));
    panel->showAdjustPage();
    ASSERT_EQ(f->swPanes->currentWidget(), f->pg_Adjust);
    // Grbl adds the Ov field, feed, rapids and spindle in that order, to some of its reports only.
    // The last one found is therefore kept in seen while others go by without it.
    static const QRegularExpression overrides(QStringLiteral("Ov:(\\d+),(\\d+),(\\d+)"));
    QString seen;
    const bool reset = testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            const QRegularExpressionMatch m = overrides.match(QString::fromLatin1(rig.statusReport(500)));
            if (m.hasMatch())
                seen = m.captured(0);
            return seen == QLatin1String("Ov:100,100,100");
        },
        testsupport::grblSimBudgetMs(5.0));
    EXPECT_TRUE(reset) << seen.toStdString();
    panel->showMovePage();

    // The driver and device are taken away while they still exist, and the document is marked
    // unmodified so that closing has no unsaved changes to deal with.
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    appGlobals.document->modified = false;
    window.reset();
}
