// An outside judge of the form's menus: dogtail walks them through the accessibility bus
// (AT-SPI) of a real X session, as a screen reader would see them, and compares every entry's
// text and enabled state with tests/data/mainwindow/form_fixture.json. The test runs itself
// again under xvfb-run and dbus-run-session; it is skipped where those, at-spi2-core or
// python3-dogtail are missing.

#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <iostream>

namespace {

const char *const kChildVariable = "KF_MAINWINDOW_ATSPI_CHILD";
const QString kDataDir = QStringLiteral(KF_TEST_DATA_DIR "/mainwindow");
constexpr int kWalkMs = 120000;
constexpr int kChildRunMs = 180000;

QString walker()
{
    return kDataDir + QStringLiteral("/walk_menus_dogtail.py");
}

bool dogtailMissing()
{
    QProcess probe;
    probe.start(QStringLiteral(KF_PYTHON3), {QStringLiteral("-c"), QStringLiteral("import dogtail, pyatspi")});
    return !probe.waitForFinished(30000) || probe.exitCode() != 0;
}

// In the run under the X server and the session bus: show the form and let the walker read it
// while this process answers the accessibility calls.
void walkTheMenus()
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QProcess walk;
    walk.setProcessChannelMode(QProcess::MergedChannels);
    // The accessibility calls are answered by this thread's event loop: waited on in a running
    // loop, not in passes with sleeps between them, each of the walk's many calls is answered
    // at once.
    QSignalSpy ended(&walk, &QProcess::finished);
    walk.start(QStringLiteral(KF_PYTHON3),
               {walker(), QCoreApplication::applicationName(),
                kDataDir + QStringLiteral("/form_fixture.json")});
    ASSERT_TRUE(walk.waitForStarted());
    EXPECT_TRUE(walk.state() == QProcess::NotRunning || ended.wait(kWalkMs)) << "the menu walk did not end";
    std::cout << walk.readAll().toStdString();
    EXPECT_EQ(walk.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(walk.exitCode(), 0) << "the walk found differences (above)";
}

TEST(MainWindowMenusOracle, DogtailReadsTheCatalogueMenus)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        walkTheMenus();
        return;
    }
    for (const char *tool : {"xvfb-run", "dbus-run-session"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian xvfb, dbus-daemon)";
    if (!QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        GTEST_SKIP() << "at-spi-bus-launcher is not installed (Debian at-spi2-core)";
    if (dogtailMissing())
        GTEST_SKIP() << "dogtail is not installed (Debian python3-dogtail)";

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt answers on the accessibility bus only when asked to or when a desktop says so.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("0"));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("xvfb-run"),
                testsupport::xvfbServerNumberArguments()
                    + QStringList{QStringLiteral("-s"), QStringLiteral("-screen 0 1920x1080x24"),
                                  QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                                  QCoreApplication::applicationFilePath(),
                                  QStringLiteral("--gtest_filter=MainWindowMenusOracle.*")});
    ASSERT_TRUE(child.waitForFinished(kChildRunMs)) << "the run under xvfb-run did not end";
    std::cout << child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "see the output of the run above";
}

} // namespace
