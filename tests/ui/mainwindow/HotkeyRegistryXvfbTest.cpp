// A shortcut the user changed, on a real X server: changed through the registry and saved by
// one window, it is the key of the window of the next start, and the form's old key no longer
// triggers the command there. The test runs itself again under xvfb-run, and the restart is a
// second process; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/HotkeyRegistry.h"

#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>

#include <iostream>

namespace {

const char kChildVariable[] = "KF_HOTKEYS_XVFB_CHILD";
const char kSavedFileVariable[] = "KF_HOTKEYS_SAVED_FILE";
const QKeySequence kNewChord(QStringLiteral("Ctrl+F11"));

bool showActive(MainWindow &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The line tool's action: Ctrl+L from the form, and a tool the view reports when triggered.
void pressAndExpectLineTool(MainWindow &window, Qt::Key key, bool expected)
{
    window.ui->actionSelect->trigger();
    ASSERT_EQ(window.ewEdit->toolId, 1);
    QTest::keyClick(&window, key, Qt::ControlModifier);
    EXPECT_EQ(window.ewEdit->toolId == ToolCatalogue::kLineId, expected);
}

TEST(HotkeyRegistryXvfb, AChangedShortcutIsTheKeyAfterARestart)
{
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        if (testsupport::xvfbToolsMissing())
            GTEST_SKIP() << "xvfb-run or xdotool is missing";
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("HotkeyRegistryXvfb.AChangedShortcutIsTheKeyAfterARestart"));
        return;
    }
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    {
        MainWindow window;
        ASSERT_TRUE(showActive(window));
        // The form's key works here, so its failing after the restart says something.
        pressAndExpectLineTool(window, Qt::Key_L, true);
        HotkeyRegistry &registry = HotkeyRegistry::instance();
        ASSERT_EQ(registry.actionByShortcut(kNewChord), nullptr) << "the new chord must be free";
        registry.setShortcut(window.ui->actionDraw_Lines, kNewChord);
        ASSERT_TRUE(registry.save(MainWindow::hotkeysFilePath()));
    }

    testsupport::ChildOptions options;
    options.setEnv.insert(QString::fromLatin1(kSavedFileVariable), MainWindow::hotkeysFilePath());
    const testsupport::ToolResult restart =
        testsupport::runTestChild(QStringLiteral("HotkeyRegistryXvfb.RestartedWindow"), options);
    std::cout << restart.out.toStdString() << restart.err.toStdString();
    EXPECT_EQ(restart.exitCode, 0) << "see the restarted window's output above";
    EXPECT_EQ(testsupport::reportedValue(restart.out, "ran"), QStringLiteral("1"));
}

// The next start: a fresh process with the saved file in its own settings folder.
TEST(HotkeyRegistryXvfb, RestartedWindow)
{
    const QString saved = qEnvironmentVariable(kSavedFileVariable);
    if (saved.isEmpty())
        GTEST_SKIP() << "run by HotkeyRegistryXvfb.AChangedShortcutIsTheKeyAfterARestart";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QFile::copy(saved, MainWindow::hotkeysFilePath()));

    MainWindow window;
    ASSERT_TRUE(showActive(window));
    EXPECT_EQ(window.ui->actionDraw_Lines->shortcut(), kNewChord);
    pressAndExpectLineTool(window, Qt::Key_F11, true);
    pressAndExpectLineTool(window, Qt::Key_L, false);
    testsupport::reportToParent("ran", QStringLiteral("1"));
}

} // namespace
