// The design view inside the real main window on a real X server without a window manager:
// its screenshot shows it between the tool bars and the docks, a pointer move writes the
// read-out into the status bar, a middle-button drag made with xdotool pans by the dragged
// pixels, and a wheel notch zooms about the pointer. The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTest>

#include <iostream>

#include <cmath>

namespace {

const char *const kChildVariable = "KF_EDITWINDOW_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString num(int v)
{
    return QString::number(v);
}

class EditWindowXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (EditWindowXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }

    void TearDown() override { appGlobals.workspace.workspaceSize = savedWorkspace; }

    // The window at a known place over a 400 x 300 mm workspace (a scratch home has no
    // device to give one), with the view's transform built for its size.
    bool shown(MainWindow &window)
    {
        window.move(0, 0);
        window.resize(1400, 900);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, 5000))
            return false;
        // The docks settle their sizes after the first show; the view's pixels mean nothing
        // until its size has stopped changing.
        QSize last;
        for (int still = 0, rounds = 0; still < 3 && rounds < 40; ++rounds) {
            QTest::qWait(50);
            still = window.ewEdit->size() == last ? still + 1 : 0;
            last = window.ewEdit->size();
        }
        appGlobals.workspace.workspaceSize = {400.0f, 300.0f};
        window.ewEdit->updateTransform();
        return viewPixelSize > 0.0f && std::isfinite(viewPixelSize);
    }

    // Moves the X pointer to the view's pixel `p`.
    static void pointerTo(EditWindow &view, QPoint p)
    {
        const QPoint g = view.mapToGlobal(p);
        ASSERT_EQ(testsupport::xdotool({"mousemove", "--sync", num(g.x()), num(g.y())}), 0);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    Point2 savedWorkspace = appGlobals.workspace.workspaceSize;
};

TEST_F(EditWindowXvfb, ScreenshotShowsTheViewBetweenTheDocks)
{
    MainWindow window;
    ASSERT_TRUE(shown(window));
    EditWindow &view = *window.ewEdit;
    view.repaint();
    QGuiApplication::sync();
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/mainwindow_with_view.png")));
    std::cout << "screenshot: " << (dir + QStringLiteral("/mainwindow_with_view.png")).toStdString() << std::endl;

    // The view's rectangle in the window: left of both docks, below the tool bars, and as
    // large as the view's own tools are told.
    const QRect area(view.mapTo(&window, QPoint(0, 0)), view.size());
    for (QDockWidget *dock : {window.ui->dwCuts, window.ui->dwLaser}) {
        ASSERT_TRUE(dock->isVisible());
        EXPECT_LE(area.right(), dock->geometry().left()) << dock->objectName().toStdString();
    }
    EXPECT_GT(area.width(), 600);
    EXPECT_GT(area.height(), 400);
    // What the screenshot shows there is the view's own picture.
    const QImage drawn = view.backBuffer;
    ASSERT_EQ(drawn.size(), view.size());
    int same = 0;
    int probes = 0;
    for (int y = 10; y < area.height() - 10; y += 37) {
        for (int x = 10; x < area.width() - 10; x += 41) {
            ++probes;
            same += shot.pixel(area.left() + x, area.top() + y) == drawn.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(same, probes * 9 / 10) << same << " of " << probes;
}

TEST_F(EditWindowXvfb, PointerMoveWritesTheReadOutIntoTheStatusBar)
{
    MainWindow window;
    ASSERT_TRUE(shown(window));
    EditWindow &view = *window.ewEdit;
    window.statusLabel->clear();
    const QPoint at(view.width() / 3, view.height() / 4);
    QTest::mouseMove(&view, at);
    QTRY_VERIFY_WITH_TIMEOUT(!window.statusLabel->text().isEmpty(), 3000);

    // The point read out is the one under the pointer, or the grid point that caught it.
    ASSERT_TRUE(view.cursorPosValid);
    const Point2 under = view.mapToScene(at);
    EXPECT_LT(std::hypot(view.cursorScenePos.x - under.x, view.cursorScenePos.y - under.y),
              viewPixelSize * 10.0f);
    const QLocale locale;
    const QString expected = QStringLiteral("x: %1, y: %2 mm  ")
                                 .arg(locale.toString(view.cursorScenePos.x, 'f', 2),
                                      locale.toString(view.cursorScenePos.y, 'f', 2));
    EXPECT_EQ(window.statusLabel->text(), expected);
}

TEST_F(EditWindowXvfb, MiddleDragPansByTheDraggedPixels)
{
    MainWindow window;
    ASSERT_TRUE(shown(window));
    EditWindow &view = *window.ewEdit;
    const QPoint start(view.width() / 3, view.height() / 3);
    const QPoint end = start + QPoint(173, 91);
    const Point2 grabbed = view.mapToScene(start);

    pointerTo(view, start);
    ASSERT_EQ(testsupport::xdotool({"mousedown", "2"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(view.panning, 3000);
    EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
    pointerTo(view, start + QPoint(60, 20));
    pointerTo(view, end);
    ASSERT_EQ(testsupport::xdotool({"mouseup", "2"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!view.panning, 3000);

    const Point2 under = view.mapToScene(end);
    EXPECT_NEAR(under.x, grabbed.x, viewPixelSize);
    EXPECT_NEAR(under.y, grabbed.y, viewPixelSize);
    EXPECT_NE(view.cursor().shape(), Qt::ClosedHandCursor);
}

TEST_F(EditWindowXvfb, WheelNotchZoomsAboutThePointer)
{
    MainWindow window;
    ASSERT_TRUE(shown(window));
    EditWindow &view = *window.ewEdit;
    const QPoint at(view.width() * 2 / 3, view.height() / 3);
    pointerTo(view, at);
    const Point2 under = view.mapToScene(at);
    const float zoomBefore = view.zoom;

    ASSERT_EQ(testsupport::xdotool({"click", "4"}), 0); // one notch away from the user
    QTRY_VERIFY_WITH_TIMEOUT(view.zoom != zoomBefore, 3000);
    EXPECT_NEAR(view.zoom / zoomBefore, 1.1764705f, 1e-5);
    const Point2 after = view.mapToScene(at);
    EXPECT_NEAR(after.x, under.x, viewPixelSize);
    EXPECT_NEAR(after.y, under.y, viewPixelSize);
}

TEST(EditWindowXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("EditWindowXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
