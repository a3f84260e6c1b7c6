// The program's first and second start on a new home, on a real X server: the first run finds
// no preferences and asks for the help window once, the second does not; a screenshot of the
// window ready for work is kept. The test runs itself again under xvfb-run; it is skipped where
// xvfb-run, xdotool or ImageMagick's import is missing.
#include "support/FirstRunAnswers.h"
#include "support/ScratchHome.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <iostream>

namespace {

const char *const kChildVariable = "KF_STARTUP_XVFB_CHILD";
const QByteArray kHelpAsked = "Help and notes window requested";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QProcessEnvironment programEnvironment(const testsupport::ScratchHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.home());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_RUNTIME_DIR", home.root() + "/runtime");
    env.remove("QT_QPA_PLATFORM");
    env.remove(kChildVariable);
    return env;
}

// One run of the program until its window is up and settled, then "CLOSE"; its output. On a
// fresh home the run first answers the help window, the agreement, the devices dialog and the
// question after it as a user without a laser does: the help window comes before the window's
// start-up is complete, so it is answered before waiting for that. The output goes to a file,
// so the program never stalls on a full pipe while the answers are typed.
QByteArray runOnce(const testsupport::ScratchHome &home, const QString &shot, bool freshHome)
{
    static int runs = 0;
    const QString logFile = home.root() + QStringLiteral("/run-%1.log").arg(++runs);
    const auto output = [&logFile] {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(logFile);
    program.setProcessEnvironment(programEnvironment(home));
    program.setWorkingDirectory(home.workDir());
    program.start(KF_PROGRAM, {"-d"});
    EXPECT_TRUE(program.waitForStarted(5000));
    QString searchError;
    const bool found =
        !testsupport::waitForVisibleWindow(QStringLiteral("^<untitled>"), 60000, &searchError).isEmpty();
    EXPECT_TRUE(found) << "no program window mapped; xdotool said: " << searchError.toStdString();
    if (freshHome) {
        const QString answered = testsupport::answerFirstRunWithoutDevice(30000);
        EXPECT_TRUE(answered.isEmpty()) << answered.toStdString();
    }
    const QDeadlineTimer settled(15000);
    while (!output().contains("Show window complete") && !settled.hasExpired())
        QTest::qWait(100);
    // What comes soon after start-up (a help window asked for late) still lands in the output.
    QTest::qWait(1000);
    if (!shot.isEmpty()) {
        QDir().mkpath(QFileInfo(shot).absolutePath());
        EXPECT_EQ(QProcess::execute("import", {"-window", "root", shot}), 0);
        std::cout << "screenshot: " << shot.toStdString() << std::endl;
        EXPECT_FALSE(QImage(shot).isNull());
    }
    // Ended by signal rather than over the command port, which another running program may hold.
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    const QByteArray log = output();
    EXPECT_TRUE(log.contains("Show window complete")) << log.right(4000).toStdString();
    return log;
}

TEST(StartupXvfb, TheHelpWindowIsAskedForOnTheFirstRunOnly)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (StartupXvfbRun)";
    const QString shot = QDir::currentPath() + "/screenshots/startup_ready_window.png";
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.root() + "/runtime");
    QFile::setPermissions(home.root() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray first = runOnce(home, shot, true);
    EXPECT_EQ(first.count(kHelpAsked), 1) << first.right(4000).toStdString();
    const QByteArray second = runOnce(home, QString(), false);
    EXPECT_EQ(second.count(kHelpAsked), 0) << second.right(4000).toStdString();
}

TEST(StartupXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing() || QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or import is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("StartupXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
