// The main window's first show on a real X server without a window manager, so positions and
// sizes are the ones the X server gives and Shift is a key held on its keyboard (xdotool), as at
// a real start. The test runs itself again under xvfb-run; it is skipped where xvfb-run or
// xdotool is missing.
#include "ui/prefs/WindowPlacement.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "support/LogCapture.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

const char* const kChildVariable = "KF_WINDOWPLACEMENT_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A main window of the program's shape: a dock, and the show handler the program's window has.
class FixtureWindow : public QMainWindow
{
public:
    explicit FixtureWindow(const AppPrefs& prefs) : prefs(prefs)
    {
        setObjectName(QStringLiteral("MainWindow"));
        dock = new QDockWidget(QStringLiteral("Cuts / Layers"), this);
        dock->setObjectName(QStringLiteral("dwCuts"));
        addDockWidget(Qt::RightDockWidgetArea, dock);
        resize(640, 480);
    }
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        const bool first = firstShowPending;
        restoreMainWindowLayout(*this, prefs, firstShowPending);
        if (first)
            fitWindowToScreen(*this);
    }
    // Waits until the X server has the window where it is going to be.
    bool waitShown()
    {
        show();
        return QTest::qWaitForWindowExposed(this, 5000);
    }

    const AppPrefs& prefs;
    QDockWidget* dock = nullptr;
    bool firstShowPending = true;
};

// The state of a window whose dock is hidden, as the close handler stores it.
QByteArray stateWithDockHidden(const AppPrefs& prefs)
{
    FixtureWindow source(prefs);
    source.dock->hide();
    return source.saveState();
}

class WindowPlacementXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (WindowPlacementXvfbRun)";
        fileLoggingOn = true;
        prefs.WindowState = stateWithDockHidden(prefs);
        prefs.WindowPosX = 120.7f;
        prefs.WindowPosY = 90.2f;
        prefs.WindowSizeX = 800;
        prefs.WindowSizeY = 600;
    }
    void TearDown() override
    {
        fileLoggingOn = false;
        appGlobals.device = nullptr;
        dockRegistry = DockRegistry();
        QTest::qWait(50);
    }
    AppPrefs prefs;
};

TEST_F(WindowPlacementXvfb, TheSavedPlaceSizeAndStateComeBack)
{
    FixtureWindow window(prefs);
    ASSERT_TRUE(window.waitShown());
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(800, 600), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(window.pos(), QPoint(120, 90), 3000);
    EXPECT_FALSE(window.dock->isVisible()) << "the dock state was not restored";
    EXPECT_FALSE(window.firstShowPending);

    // Later shows leave the window where the user has put it since.
    window.hide();
    window.resize(500, 400);
    window.show();
    QTest::qWait(100);
    EXPECT_EQ(window.size(), QSize(500, 400));
}

TEST_F(WindowPlacementXvfb, ASavedPlaceTheScreenCannotHoldIsBoundedAndMovedInside)
{
    struct Case
    {
        const char* name;
        QPoint pos;
        QSize size;
    };
    const Case cases[] = {
        {"larger than the screen", {120, 90}, {3000, 2000}},
        {"partly off the right and the bottom", {1000, 900}, {800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.WindowPosX = float(c.pos.x());
        prefs.WindowPosY = float(c.pos.y());
        prefs.WindowSizeX = float(c.size.width());
        prefs.WindowSizeY = float(c.size.height());
        FixtureWindow window(prefs);
        ASSERT_TRUE(window.waitShown());
        QTest::qWait(100);
        const QRect available = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Without a window manager the frame is the window; room for one is left all the same.
        EXPECT_EQ(window.size(), c.size.boundedTo(available.size() - QSize(0, kWindowFrameAllowance)));
    }
}

TEST_F(WindowPlacementXvfb, MaximisedComesBackMaximised)
{
    prefs.WindowIsMaximized = true;
    FixtureWindow window(prefs);
    ASSERT_TRUE(window.waitShown());
    QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 3000);
}

TEST_F(WindowPlacementXvfb, APositionOnNoScreenKeepsTheDefaultPlaceAndSize)
{
    prefs.WindowPosX = -5000;
    prefs.WindowPosY = -5000;
    testsupport::LogCapture log;
    FixtureWindow window(prefs);
    const QPoint defaultPlace = window.pos();
    ASSERT_TRUE(window.waitShown());
    QTest::qWait(100);
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.pos(), defaultPlace);
    EXPECT_TRUE(log.contains(QStringLiteral("WinPos QPoint(-5000,-5000) not within known display bounds.")))
        << log.messages().join("\n").toStdString();
}

TEST_F(WindowPlacementXvfb, ShiftHeldRestoresNothingButTheDocksStillFollowTheDevice)
{
    QDockWidget console(QStringLiteral("Console"));
    dockRegistry.docks = {{QStringLiteral("DockState_Console"), &console}};
    dockRegistry.dockDefaults = {{QStringLiteral("DockState_Console"), false}};
    DeviceDefinition device;
    device.setBool(QStringLiteral("DockState_Console"), true);
    appGlobals.device = &device;

    ASSERT_EQ(testsupport::xdotool({"keydown", "shift"}), 0);
    FixtureWindow window(prefs);
    const bool shown = window.waitShown();
    testsupport::xdotool({"keyup", "shift"});
    ASSERT_TRUE(shown);
    QTest::qWait(100);
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_TRUE(window.dock->isVisible()) << "the window state was restored with Shift held";
    EXPECT_TRUE(console.isVisible()) << "the device's docks were not applied";
    EXPECT_FALSE(window.firstShowPending);
}

TEST_F(WindowPlacementXvfb, AnInvalidSizeRestoresNothingAndSaysSo)
{
    prefs.WindowSizeX = 0;
    testsupport::LogCapture log;
    FixtureWindow window(prefs);
    ASSERT_TRUE(window.waitShown());
    QTest::qWait(100);
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_TRUE(window.dock->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("WinSize"))) << log.messages().join("\n").toStdString();
}

TEST(WindowPlacementXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("WindowPlacementXvfb.*"));
}

} // namespace
