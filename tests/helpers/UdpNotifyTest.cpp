// The file hand-over helper run as its own program: with this test's window running (the
// test holds the instance lock and the window listens on the test's command port) it hands a
// relative file over as its absolute path, the window opens it, and it ends with 2; with no
// window it starts the program beside it with the file and ends with 0; without a file, 1.
#include "ui/mainwindow/MainWindow.h"

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"
#include "document/LaserDocument.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr int kRunMs = 20000;

// Runs the helper while this process's event loop serves the window; its exit code, or
// `timedOut` when it did not end.
int runHelper(const QString &program, const QStringList &args, const QString &workDir)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.setWorkingDirectory(workDir);
    helper.start(program, args);
    EXPECT_TRUE(helper.waitForStarted(5000)) << helper.errorString().toStdString();
    const QDeadlineTimer deadline(kRunMs);
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(helper.state(), QProcess::NotRunning) << "udpnotify did not end";
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        helper.waitForFinished(5000);
    }
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    return helper.exitCode();
}

class UdpNotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The instance lock in a runtime folder of the test's own.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        runtime = home.root() + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        MessageBoxes::install(&boxes);
    }
    void TearDown() override
    {
        releaseSingleInstanceLock();
        if (appGlobals.document)
            appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    QByteArray savedRuntime;
    QString runtime;
};

} // namespace

TEST_F(UdpNotifyTest, ARunningWindowOpensTheFileItNames)
{
    window = std::make_unique<MainWindow>();
    ASSERT_EQ(takeSingleInstanceLock(), InstanceLock::Taken);
    const QString plan = QDir(home.workDir()).absoluteFilePath(QStringLiteral("plan.kfpj"));
    {
        QFile file(plan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KerforaProject AppVersion=\"2.0.01\" "
                   "FormatVersion=\"0\"/>\n");
    }
    EXPECT_EQ(runHelper(QStringLiteral(KF_UDPNOTIFY), {QStringLiteral("plan.kfpj")}, home.workDir()), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appGlobals.document && appGlobals.document->filePath == plan; }, 5000))
        << "the window did not open " << plan.toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(UdpNotifyTest, WithoutAWindowItStartsTheProgramBesideItWithTheFile)
{
    // A copy of the helper beside a stand-in program that writes down its arguments.
    const QString folder = home.root() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString helper = folder + QStringLiteral("/udpnotify");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KF_UDPNOTIFY), helper));
    const QString record = home.root() + QStringLiteral("/started.txt");
    {
        QFile program(folder + QStringLiteral("/Kerfora"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\n");
    }
    QFile::setPermissions(folder + QStringLiteral("/Kerfora"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(anotherInstanceHoldsLock());

    EXPECT_EQ(runHelper(helper, {QStringLiteral("cut me.svg")}, home.workDir()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 5000)) << "the program was not started";
    QFile started(record);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()),
              QDir(home.workDir()).absoluteFilePath(QStringLiteral("cut me.svg")) + QLatin1Char('\n'));

    EXPECT_EQ(runHelper(helper, {}, home.workDir()), 1) << "no file given";
}
