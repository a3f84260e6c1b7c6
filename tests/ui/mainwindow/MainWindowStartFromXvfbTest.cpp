// The Start From chooser and simple mode in a shown main window on a real X server, with the
// real GRBL driver over a connection that never opens: a choice made with the keyboard in the
// chooser reaches the job options, and the laser dock and tool bars are kept as screenshots in
// normal and simple mode under screenshots/. The test runs itself again under xvfb-run; skipped
// where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_None.h"
#include "support/RecordingConnection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <iostream>

namespace {

// Only the presence of this variable is tested, so even an empty value marks the process as the
// child run.
const char *const kChildVariable = "KF_START_FROM_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Makes applyUiMode callable from the test and replaces the connection that activating a device
// asks for, so no serial port is needed.
class FakeLinkWindow : public MainWindow
{
public:
    using MainWindow::applyUiMode;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::RecordingOpenClose<Connection_None>>();
        // With opens false the link refuses to open, so the driver exists and sets up the window
        // without ever being connected.
        link->opens = false;
        return link;
    }
};


TEST(MainWindowStartFromXvfb, AKeyboardChoiceReachesTheJobOptionsAndSimpleModeFoldsTheWindow)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowStartFromXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // Declared outside the window's block because the window and appGlobals.device hold its
    // address; it has to outlive the window.
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    // Origin 0 goes with "Current Position", the entry checked before any key is sent, so the key
    // presses count from a known row.
    grbl.Settings = {{"CutOrigin", 0}};
    {
        FakeLinkWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        Ui_MainWindow &ui = *window.ui;
        QComboBox *chooser = ui.cbCutOrigin;
        ASSERT_TRUE(chooser->isVisible());
        ASSERT_EQ(chooser->currentText(), QStringLiteral("Current Position"));

        // Key focus needs an active window, and the X server grants activation asynchronously,
        // hence the retrying check before the first key.
        window.activateWindow();
        chooser->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(chooser->hasFocus(), 5000);
        // Two steps down from row 0 give mode 2, absolute coordinates, where the job origin has no
        // use and is disabled; one step up gives mode 1 and enables it again.
        QTest::keyClick(chooser, Qt::Key_Down);
        QTest::keyClick(chooser, Qt::Key_Down);
        EXPECT_EQ(chooser->currentText(), QStringLiteral("Absolute Coords"));
        EXPECT_EQ(window.startFromMode(), 2);
        EXPECT_EQ(appGlobals.document->uiPrefs.CutOrigin, 2);
        EXPECT_FALSE(ui.owJobOrigin->isEnabled());
        QTest::keyClick(chooser, Qt::Key_Up);
        EXPECT_EQ(window.startFromMode(), 1);
        EXPECT_TRUE(ui.owJobOrigin->isEnabled());

        // Lets pending layout and paint events run, so the picture shows the settled dock.
        QTest::qWait(50);
        const QImage normalDock = testsupport::keepWidgetShot(ui.dwLaser, "startfrom_laserdock_normal.png");
        testsupport::keepWidgetShot(ui.tbArrangement, "startfrom_arrange_normal.png");
        EXPECT_EQ(ui.dwLaser->minimumHeight(), 270);
        EXPECT_TRUE(ui.pbOptimizationSettings->isVisible());

        // The stored preference and the argument are changed together, so code reading either one
        // sees the same mode.
        appGlobals.prefs->SimpleMode = true;
        window.applyUiMode(true);
        QTest::qWait(50);
        const QImage simpleDock = testsupport::keepWidgetShot(ui.dwLaser, "startfrom_laserdock_simple.png");
        testsupport::keepWidgetShot(ui.tbArrangement, "startfrom_arrange_simple.png");
        EXPECT_EQ(ui.dwLaser->minimumHeight(), 120);
        EXPECT_FALSE(ui.pbOptimizationSettings->isVisible());
        EXPECT_FALSE(ui.cbCutSelected->isVisible());
        EXPECT_TRUE(chooser->isVisible()) << "a GRBL device keeps its origin controls in simple mode";
        EXPECT_TRUE(ui.tbArrangement->actions().contains(ui.actionAlignment_Tools));
        // The action stays in the bar and only its button is hidden; widgetForAction would return
        // null for an action taken out.
        EXPECT_FALSE(ui.tbArrangement->widgetForAction(ui.actionAlign_Centers)->isVisible());
        EXPECT_NE(normalDock, simpleDock);

        appGlobals.prefs->SimpleMode = false;
        window.applyUiMode(false);
        EXPECT_FALSE(ui.tbArrangement->actions().contains(ui.actionAlignment_Tools));
        ASSERT_TRUE(window.close());
    }
    // The global outlives this test while grbl does not, so the pointer is cleared once the window
    // is gone.
    appGlobals.device = nullptr;
}

TEST(MainWindowStartFromXvfbRun, UnderARealXServer)
{
    // The mirror of the other test's guard: an ordinary run starts the child here, and the child
    // skips this, which prevents endless nesting.
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot after the suite name keeps this launching suite, whose name only begins the same,
    // out of the child's filter. The screen is larger than the 1400 by 900 window.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowStartFromXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
