// A shown main window on a real X server with the real GRBL driver talking to a scripted
// controller: a status line the driver's thread reports during a job is on the status bar
// within one housekeeping tick of being queued. The status bar's screenshot is kept under
// screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool
// is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GrblTestDevices.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <iostream>
#include <memory>

namespace {

const char *const kChildVariable = "KF_MESSAGES_XVFB_CHILD";
constexpr int kStartupMs = 8000;
// One housekeeping period, with room for a loaded machine to deliver the timer event.
constexpr int kOneTickMs = 250;
constexpr int kTickSlackMs = 150;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The device's link is a scripted GRBL controller; the window owns it, as it owns any link.
class ScriptedLinkWindow : public MainWindow
{
public:
    testsupport::ScriptedGrblPeer *peer = nullptr;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::ScriptedGrblPeer>();
        // The job's first move is answered late, so the job is still running when the status
        // line is looked at, and its completion text cannot replace it first.
        link->slowPrefix = QByteArrayLiteral("G0");
        link->slowMs = 5000;
        peer = link.get();
        return link;
    }
};

TEST(MainWindowMessagesXvfb, ADriverStatusLineReachesTheStatusBarWithinOneTick)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowMessagesXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    DeviceDefinition grbl = testsupport::loopbackGrblDevice();
    {
        ScriptedLinkWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));

        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), true);
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        ASSERT_TRUE(driver);
        ASSERT_TRUE(window.peer);
        ASSERT_TRUE(driver->HasConsole());
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);

        const QString status = QStringLiteral("Layer Cut 1");
        ASSERT_EQ(driver->SendJob(QByteArrayLiteral("; Layer Cut 1\nG0 X1 Y1\nG1 X2 Y2\n"), QString(), 0),
                  Protocol::kJobSent);
        const auto queued = [&] {
            for (const auto &m : window.queuedMessages())
                if (m.first == status && m.second == ProtocolMsgCallback::kLevelStatus)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(queued() || window.statusLabel2->text() == status, kStartupMs);
        QElapsedTimer sinceQueued;
        sinceQueued.start();
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel2->text(), status, kOneTickMs + kTickSlackMs);
        std::cout << "status line shown " << sinceQueued.elapsed() << " ms after it was seen queued" << std::endl;

        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/statusbar_grbl_status.png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QImage shot = window.ui->statusBar->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(path));
        std::cout << "screenshot: " << path.toStdString() << std::endl;

        driver->Stop();
        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        ASSERT_TRUE(window.close());
    }
}

TEST(MainWindowMessagesXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowMessagesXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
