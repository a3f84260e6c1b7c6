// The program as a user starts it, on a real X server: the window maps, a second start with a
// relative file hands the file over and ends, and "CLOSE" on the command port ends the first
// one cleanly with its lock gone. Both starts run on the test process's own ports and lock
// (KERFORA_COMMAND_PORT, support/TestPorts.h), never the user's 19840 and "KerforaMutex.lock".
// The test runs itself again under xvfb-run; it is skipped where xvfb-run, xdotool or
// ImageMagick's import is missing.
#include "core/ProgramPorts.h"
#include "support/FirstRunAnswers.h"
#include "support/ScratchHome.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include <iostream>

namespace {

const char* const kChildVariable = "KF_PROGRAM_XVFB_CHILD";
// The main window's title with no saved project; a fresh start's first-run checks add the
// "No Machine" device, whose name follows.
const QString kWindowTitle = QStringLiteral("^<untitled>( - No Machine)?$");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QProcessEnvironment programEnvironment(const testsupport::ScratchHome& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.home());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_RUNTIME_DIR", home.root() + "/runtime");
    env.remove("QT_QPA_PLATFORM");
    env.remove(kChildVariable);
    return env;
}

TEST(ProgramXvfb, StartsHandsAFileOverAndClosesOnCommand)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (ProgramXvfbRun)";
    // Beside the test's output, before the scratch home moves the working folder.
    const QString shot = QDir::currentPath() + "/screenshots/program_window.png";
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.root() + "/runtime");
    QFile::setPermissions(home.root() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.setProcessEnvironment(programEnvironment(home));
    first.setWorkingDirectory(home.workDir());
    first.start(KF_PROGRAM, {"-d"});
    ASSERT_TRUE(first.waitForStarted(5000));

    // The window maps with its title: a fresh start holds an untitled project.
    QString searchError;
    const bool found = !testsupport::waitForVisibleWindow(kWindowTitle, 60000, &searchError).isEmpty();
    QByteArray log = first.readAll();
    ASSERT_TRUE(found) << "no program window mapped; xdotool said: " << searchError.toStdString()
                       << "\nthe program said:\n" << log.toStdString();
    // A fresh start has no device: it asks, and a user without a laser takes the placeholder.
    const QString answered = testsupport::answerFirstRunWithoutDevice(30000);
    ASSERT_TRUE(answered.isEmpty()) << answered.toStdString();

    QDir().mkpath(QFileInfo(shot).absolutePath());
    QTest::qWait(500);
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", shot}), 0);
    std::cout << "screenshot: " << shot.toStdString() << std::endl;
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // The menu bar along the top left and the docks down the right side are drawn: both hold
    // many colours (texts, buttons), where an empty window would hold one or two.
    const auto colours = [&picture](const QRect& area) {
        QSet<QRgb> seen;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                seen.insert(picture.pixel(x, y));
        return seen.size();
    };
    EXPECT_GT(colours(QRect(0, 0, 300, 20)), 8) << "no menu bar";
    EXPECT_GT(colours(QRect(1350, 100, 350, 700)), 8) << "no docks";

    // A second start with a relative file hands it over and ends at once. The file is a small
    // project of its own, so the first program opens it without a box to answer.
    {
        QFile plan(QDir(home.workDir()).absoluteFilePath("plan.kfpj"));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KerforaProject AppVersion=\"2.0.01\" "
                   "FormatVersion=\"0\"/>\n");
    }
    QProcess second;
    second.setProcessEnvironment(programEnvironment(home));
    second.setWorkingDirectory(home.workDir());
    QElapsedTimer took;
    took.start();
    second.start(KF_PROGRAM, {"plan.kfpj"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_LT(took.elapsed(), 2000 * 3) << "the sanitizer build is slower; a release start takes under 2 s";
    QTest::qWait(300);
    // One window, now titled after the project it opened.
    EXPECT_EQ(testsupport::waitForVisibleWindow(QStringLiteral("^plan( - No Machine)?$"), 5000).size(), 1)
        << "the file was not opened, or a second window opened";
    EXPECT_TRUE(testsupport::waitForVisibleWindow(kWindowTitle, 500).isEmpty()) << "a second window opened";

    const QByteArray expected = "LOADFILE:" + QDir(home.workDir()).absoluteFilePath("plan.kfpj").toUtf8();
    const QDeadlineTimer deadline(5000);
    while (!log.contains(expected) && !deadline.hasExpired()) {
        first.waitForReadyRead(100);
        log += first.readAll();
    }
    EXPECT_TRUE(log.contains("DGRec:")) << log.toStdString();
    EXPECT_TRUE(log.contains(expected)) << log.toStdString();

    const QString lock = home.root() + "/runtime/" + programPorts().lockName;
    EXPECT_TRUE(QFile::exists(lock));
    // The sending socket stays open until the program has read the datagram: it serves only
    // senders it can tell are this user's.
    QUdpSocket client;
    client.writeDatagram("CLOSE", QHostAddress(QHostAddress::LocalHost), programPorts().command);
    ASSERT_TRUE(first.waitForFinished(30000)) << "CLOSE did not end the program";
    log += first.readAll();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << log.right(3000).toStdString();
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(ProgramXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing() || QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or import is not installed (scripts/install-deps.sh installs them)";
    // Wide enough for the window's default 1722 x 883, docks included.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("ProgramXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
