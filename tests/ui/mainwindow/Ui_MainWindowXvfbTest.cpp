// The main window's form on a real X server with no window manager: the machine-stop chords
// come from outside the program (xdotool through the X server's own keyboard map), and a
// screenshot of the whole form is kept beside the test output. The test runs itself again
// under xvfb-run; it is skipped where xvfb-run or xdotool is not installed.

#include "ui/mainwindow/Ui_MainWindow.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <iostream>

namespace {

// Set in the run under the X server.
const char *const kChildVariable = "KF_MAINWINDOW_XVFB_CHILD";
constexpr int kKeyWaitMs = 5000;

class FormOnTheXServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run only";
        ui.setupUi(&window);
        // The window puts the job commands on itself so that their chords work anywhere in it.
        window.addActions({ui.actionStop_Laser, ui.actionPause_Laser, ui.actionStartLaser});
        // F11 is no chord of the form.
        markerAction.setShortcut(QKeySequence(Qt::Key_F11));
        window.addAction(&markerAction);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_EQ(testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                        QString::number(window.winId())}),
                  0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Presses `chord` on the X server and answers how often each job action fired.
    QList<int> press(const QString &chord)
    {
        QSignalSpy stop(ui.actionStop_Laser, &QAction::triggered);
        QSignalSpy pause(ui.actionPause_Laser, &QAction::triggered);
        QSignalSpy start(ui.actionStartLaser, &QAction::triggered);
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                        chord}),
                  0);
        // One of them fires, or none. A marker key pressed afterwards arrives after every event
        // of the chord, so a second action fired by the same chord is counted too.
        QSignalSpy marker(&markerAction, &QAction::triggered);
        EXPECT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                        QStringLiteral("F11")}),
                  0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marker.size() > 0; }, kKeyWaitMs));
        return {int(stop.size()), int(pause.size()), int(start.size())};
    }

    QMainWindow window;
    Ui_MainWindow ui;
    QAction markerAction;
};

// Ctrl with the Pause/Break key gives the keysym Break with Control under X11's PC keyboard
// map; Cancel exists on no PC keyboard, but the X server's map has it, so the first chord is
// checked too.
TEST_F(FormOnTheXServer, TheMachineStopAnswersCtrlPauseBreakAndCtrlCancel)
{
    struct Case
    {
        const char *chord;
        QList<int> stopPauseStart;
    };
    const Case cases[] = {
        {"ctrl+Pause", {1, 0, 0}},
        {"ctrl+Cancel", {1, 0, 0}},
        {"Pause", {0, 1, 0}},
        {"alt+s", {0, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chord);
        EXPECT_EQ(press(QLatin1String(c.chord)), c.stopPauseStart);
    }
}

TEST_F(FormOnTheXServer, ScreenshotShowsTheDocksRightWithTheLaserDockBelow)
{
    const QRect central = ui.centralWidget->geometry();
    const QRect cuts = ui.dwCuts->geometry();
    const QRect laser = ui.dwLaser->geometry();
    EXPECT_GE(cuts.left(), central.right());
    EXPECT_EQ(laser.left(), cuts.left());
    EXPECT_GE(laser.top(), cuts.bottom());
    EXPECT_GE(laser.height(), ui.dwLaser->minimumHeight());

    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString path = QDir(shots).absoluteFilePath(QStringLiteral("mainwindow_form.png"));
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << std::endl;
}

TEST(MainWindowXvfb, RunsTheFormOnAnXServer)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FormOnTheXServer.*"));
}

} // namespace
