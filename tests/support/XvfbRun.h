#pragma once
// For window tests that need a real X server with no window manager: the test binary runs
// itself again under xvfb-run, and the run there drives its windows from outside with xdotool.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QScreen>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include "core/ProgramPorts.h"

#include <iostream>

namespace testsupport {

// Long enough for a run under xvfb-run to start its server, show its windows and end.
inline constexpr int kXvfbChildRunMs = 120000;

inline bool xvfbToolsMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

inline int xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args);
}

// Waits up to `ms` for a visible window that xdotool's search `criteria` match ("--name",
// pattern, or "--pid", id) and gives its ids. Asked again and again rather than with xdotool's
// own --sync: a window that vanishes while xdotool looks at it (a splash screen closing) ends
// xdotool with an X error, not with a miss.
inline QStringList waitForVisibleWindowMatching(const QStringList &criteria, int ms, QString *lastError = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria);
        if (search.waitForFinished(10000) && search.exitCode() == 0) {
            const QStringList ids =
                QString::fromLocal8Bit(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty())
                return ids;
        }
        if (lastError)
            *lastError = QString::fromLocal8Bit(search.readAllStandardError());
        if (waited.elapsed() > ms)
            return {};
        QThread::msleep(200);
    }
}

// Waits up to `ms` for a visible window whose name matches `pattern` and gives its ids.
inline QStringList waitForVisibleWindow(const QString &pattern, int ms, QString *lastError = nullptr)
{
    return waitForVisibleWindowMatching({QStringLiteral("--name"), pattern}, ms, lastError);
}

// Where a test keeps a screenshot: screenshots/<name> beside the test binary, so the picture
// outlives the scratch folders. The folder is made; the path is said on the output.
inline QString screenshotPath(const char *name)
{
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + QLatin1String(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::cout << "screenshot: " << path.toStdString() << std::endl;
    return path;
}

// The widget as it draws itself, kept as a screenshot.
inline QImage keepWidgetShot(QWidget *widget, const char *name)
{
    const QImage shot = widget->grab().toImage();
    EXPECT_TRUE(shot.save(screenshotPath(name))) << name;
    return shot;
}

// The window of `view` as the X server shows it after a repaint, kept as a screenshot.
inline QImage keepScreenShot(QWidget &view, const char *name)
{
    view.repaint();
    QCoreApplication::processEvents();
    const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath(name))) << name;
    return shot;
}

// The X display of this test process: one of its own, taken from the loopback port pair the
// process has claimed (support/TestPorts.h), so test programs side by side never race for a
// display the way "xvfb-run -a" does when two look for a free one at the same moment.
inline QStringList xvfbServerNumberArguments()
{
    const int command = programPorts().command;
    const int display = 1000 + (command > 20000 ? (command - 20000) / 2 : 0);
    return {QStringLiteral("-n"), QString::number(display)};
}

// Runs the tests of `filter` in this binary again under xvfb-run on the xcb platform, with
// `childVariable` set so that they know where they are, and passes the run's output on. The
// calling test fails when that run fails.
inline void runUnderXvfb(const char *childVariable, const QString &filter,
                         const QString &screen = QStringLiteral("1280x1024x24"))
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("xvfb-run"),
                xvfbServerNumberArguments()
                    + QStringList{QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen,
                                  QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForFinished(kXvfbChildRunMs)) << "the run under xvfb-run did not end";
    const QByteArray output = child.readAll();
    std::cout << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "see the output of the run under xvfb-run above";
}

} // namespace testsupport
