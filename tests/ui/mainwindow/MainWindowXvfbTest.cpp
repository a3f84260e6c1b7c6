// The main window's place across a restart on a real X server without a window manager: the
// close handler stores it, the destructor saves the preferences, and the next window's first
// show brings it back. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QTest>

#include <iostream>

namespace {

const char* const kChildVariable = "KF_MAINWINDOW_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }
    static bool shown(MainWindow& window)
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window, 5000);
    }
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
};

TEST_F(MainWindowXvfb, TheWindowComesBackWhereItWasLeft)
{
    QSize firstSize;
    {
        MainWindow window;
        ASSERT_TRUE(shown(window));
        firstSize = window.size();
        window.move(120, 60);
        window.resize(1000, 700);
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(1000, 700), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(window.pos(), QPoint(120, 60), 3000);
        ASSERT_TRUE(window.close());
    }
    // The first run's size is the form's, as far as the screen allows.
    EXPECT_GT(firstSize.width(), 1000);
    {
        MainWindow window;
        ASSERT_TRUE(shown(window));
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(1000, 700), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(window.pos(), QPoint(120, 60), 3000);
        const QString shot = QDir::currentPath() + "/screenshots/mainwindow_restored.png";
        QDir().mkpath(QFileInfo(shot).absolutePath());
        EXPECT_TRUE(window.grab().save(shot));
        std::cout << "screenshot: " << shot.toStdString() << std::endl;
        window.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 3000);
        ASSERT_TRUE(window.close());
    }
    {
        MainWindow window;
        ASSERT_TRUE(shown(window));
        QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 3000);
    }
}

TEST_F(MainWindowXvfb, AWindowClosedWithItsPanelsHiddenComesBackWithThem)
{
    {
        MainWindow window;
        ASSERT_TRUE(shown(window));
        ASSERT_TRUE(window.ui->dwCuts->isVisible());
        window.showSidePanels(false);
        ASSERT_FALSE(window.ui->dwCuts->isVisible());
        ASSERT_TRUE(window.close());
    }
    MainWindow window;
    ASSERT_TRUE(shown(window));
    QTest::qWait(100);
    EXPECT_TRUE(window.ui->dwCuts->isVisible());
    EXPECT_TRUE(window.ui->dwLaser->isVisible());
}

TEST(MainWindowXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
