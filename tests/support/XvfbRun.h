#pragma once
// For window tests that need a real X server with no window manager: the test binary runs
// itself again under xvfb-run, and the run there drives its windows from outside with xdotool.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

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
                {QStringLiteral("-a"), QStringLiteral("-s"),
                 QStringLiteral("-screen 0 ") + screen, QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForFinished(kXvfbChildRunMs)) << "the run under xvfb-run did not end";
    const QByteArray output = child.readAll();
    std::cout << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "see the output of the run under xvfb-run above";
}

} // namespace testsupport
