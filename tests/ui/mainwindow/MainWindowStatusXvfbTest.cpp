// The status line's three looks and the machine-size prompt on a real X server, with the
// built-in light theme: each highlight style gives the label its own background, and the
// prompt is drawn for real, closed with Escape, and leaves the size check on. Screenshots are
// kept under screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run
// or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/theme/Core_Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

// Two tests in one program split the work by an environment variable. The Run test, started
// normally, hands the variable's name, a test filter and a screen size to the xvfb helper; the
// drawing test does its checks only in a process where the variable is set and skips itself
// elsewhere. The drawing test lends its own theme, message boxes and device to program-wide state,
// so it withdraws them before they go out of scope.
const char *const kChildVariable = "KF_STATUS_XVFB_CHILD";
constexpr int kShownMs = 5000;

// Only presence counts: the variable marks the child even when its value is empty.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Creates the folder first, because QImage::save does not make missing directories. A failed save
// is recorded without stopping the test, and the path is returned either way.
QString keep(const QImage &shot, const QString &name)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << std::endl;
    return path;
}

// A driver that reports a 600 x 500 mm work area.
class ReportingProtocol : public testsupport::FakeProtocol
{
public:
    bool reportedMachineSize(float &width, float &height) override
    {
        width = 600.0f;
        height = 500.0f;
        return true;
    }
};

Protocol *makeReporting()
{
    return new ReportingProtocol;
}

// Built during static initialisation, before any test runs. The test's device carries the same
// name and connection kind.
const ProtocolDescriptor reportingType(QStringLiteral("Test Size Report"), QString(), ConnectionKindId::None,
                                       makeReporting);

TEST(MainWindowStatusXvfb, HighlightStylesAndTheMismatchPromptAsDrawn)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowStatusXvfbRun)";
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
    device.Name = QStringLiteral("Test Size Report");
    device.DisplayName = QStringLiteral("Bench");
    device.connectionKind = ConnectionKindId::None;
    device.Width = 400.0f;
    device.Height = 300.0f;
    {
        // The inner scope destroys the window while the theme, the boxes and the device it works
        // with still exist.
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));

        QList<QImage> looks;
        // Pending events are handled before the grab, so that queued style and layout changes show
        // in the picture.
        const auto shoot = [&](const QString &name) {
            QApplication::processEvents();
            looks << window.statusLabel2->grab().toImage();
            keep(looks.last(), name);
        };
        window.showHighlitMessage(QStringLiteral("Material library saved."), true);
        shoot(QStringLiteral("status_success.png"));
        window.showHighlitMessage(QStringLiteral("Click and drag to create and size a new bar code"), false);
        shoot(QStringLiteral("status_info.png"));
        window.ClearHighlitMessage_Slot();
        window.statusLabel2->setText(QStringLiteral("Ready"));
        shoot(QStringLiteral("status_normal.png"));
        // The corner pixel is the label's background: three styles, three backgrounds.
        ASSERT_EQ(looks.size(), 3);
        // The size check above ends the test first if a picture is missing, so these indexes stay
        // in range.
        const QRgb success = looks[0].pixel(1, 1), info = looks[1].pixel(1, 1), normal = looks[2].pixel(1, 1);
        EXPECT_NE(success, info);
        EXPECT_NE(success, normal);
        EXPECT_NE(info, normal);

        appGlobals.device = &device;
        window.activateDevice(&device, QString(), false);
        ASSERT_NE(appGlobals.protocol, nullptr);
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the prompt's own event loop. The cast gives null while no modal window is up
        // or when it is not a message box, and the next tick, 20 ms later, looks again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before the grab and the key press, so no further tick handles the same box
            // twice.
            poll.stop();
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Machine Size Mismatch"));
            keep(box->grab().toImage(), QStringLiteral("machine_size_mismatch.png"));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Must start before the call below, which blocks until the box is closed; the Escape sent
        // by the timer is what lets it return.
        poll.start();
        window.ShowMachineSizeMismatch();
        EXPECT_TRUE(seen);
        bool fetch = true;
        EXPECT_FALSE(device.getBool(QStringLiteral("AllowSettingsFetch"), fetch)) << "closing is no Ignore";
        // The device keeps its own 400 mm although the driver reported 600 mm.
        EXPECT_FLOAT_EQ(device.Width, 400.0f);

        // Deactivated while the global pointer still names the device, and before the window
        // closes.
        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        window.close();
    }
    MessageBoxes::install(nullptr);
    appGlobals.themeStyles.attach(nullptr);
}

TEST(MainWindowStatusXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this test out of the child's run: "MainWindowStatusXvfb.*" does
    // not match "MainWindowStatusXvfbRun.". The screen is large enough for the 1400 x 900 window.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowStatusXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
