// The hand-off datagram as an outside program receives it: socat bound to the hand-off port
// writes the bytes it gets to its standard output. Skipped when socat is not installed.

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"

#include "support/StartupRun.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

using testsupport::DriverOptions;
using testsupport::DriverResult;
using testsupport::StartupScratch;

namespace {

constexpr int kBindWaitMs = 10000;
constexpr int kDatagramWaitMs = 5000;
constexpr char kStaysUpMs[] = "120000";
constexpr int kPortFreeWaitMs = 60000;
constexpr int kPortRetryMs = 50;

// Starts socat on the hand-off port and waits until it says that its socket is bound. Other
// programs on this machine may hold the port for a moment; socat then ends at once and is
// started again, within kPortFreeWaitMs.
bool startReceiver(const QString &socat, QProcess &receiver)
{
    QDeadlineTimer deadline(kPortFreeWaitMs);
    while (!deadline.hasExpired()) {
        receiver.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("-u"),
                               QStringLiteral("UDP4-RECV:%1,bind=127.0.0.1").arg(programPorts().command),
                               QStringLiteral("-")});
        if (!receiver.waitForStarted())
            return false;
        QByteArray said;
        receiver.setReadChannel(QProcess::StandardError);
        while (!said.contains("starting data transfer loop") && receiver.state() == QProcess::Running
               && !deadline.hasExpired()) {
            receiver.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), kBindWaitMs)));
            said += receiver.readAllStandardError();
        }
        receiver.setReadChannel(QProcess::StandardOutput);
        if (said.contains("starting data transfer loop"))
            return true;
        receiver.waitForFinished();
        QTest::qWait(kPortRetryMs);
    }
    return false;
}

} // namespace

TEST(StartupHandOffOracle, SocatReceivesThePrefixAndTheAbsoluteUtf8Path)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        GTEST_SKIP() << "socat is not installed (Debian socat)";
    struct Case
    {
        const char *name;
        const char *arg;
        const char *workSubfolder;
        const char *sent;
    };
    const Case cases[] = {
        {"absolute", "{work}/plan.kfpj", "", "LOADFILE:{work}/plan.kfpj"},
        {"non-ASCII", "{work}/Zeichen äöü €.kfpj", "", "LOADFILE:{work}/Zeichen äöü €.kfpj"},
        {"relative", "plan.kfpj", "/jobs", "LOADFILE:{work}/jobs/plan.kfpj"},
    };

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(scratch.workFolder() + QStringLiteral("/jobs")));
    DriverOptions firstOptions;
    firstOptions.env.insert(QStringLiteral("KF_DRIVER_CLOSE_MS"), QString::fromLatin1(kStaysUpMs));
    std::unique_ptr<QProcess> first = testsupport::startDriver(scratch, firstOptions);
    QByteArray firstOut;
    ASSERT_TRUE(testsupport::waitForReport(*first, "window-shown", firstOut)) << firstOut.toStdString();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto expand = [&](const char *text) {
            return QString::fromUtf8(text).replace(QStringLiteral("{work}"), scratch.workFolder());
        };
        // One socat per row: it stops at the end of the row, so the bytes of one row are all
        // it wrote.
        QProcess receiver;
        ASSERT_TRUE(startReceiver(socat, receiver)) << receiver.readAllStandardError().toStdString();

        DriverOptions options;
        options.args = {expand(c.arg)};
        options.workFolder = scratch.workFolder() + QLatin1String(c.workSubfolder);
        const DriverResult r = testsupport::runDriver(scratch, options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.has("window-built"));

        QByteArray got;
        QDeadlineTimer deadline(kDatagramWaitMs);
        const QByteArray want = expand(c.sent).toUtf8();
        while (got.size() < want.size() && receiver.waitForReadyRead(int(deadline.remainingTime())))
            got += receiver.readAllStandardOutput();
        receiver.kill();
        receiver.waitForFinished();
        got += receiver.readAllStandardOutput();
        EXPECT_EQ(got, want);
    }
    first->kill();
    first->waitForFinished();
}
