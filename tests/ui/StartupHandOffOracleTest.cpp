// The hand-off datagram as an outside program receives it: socat on the command port (the
// test's own) writes the bytes it gets to a file and answers "OK" to where they came from, as
// the running window does. Skipped when socat is not installed.

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"

#include "support/StartupRun.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using testsupport::DriverOptions;
using testsupport::DriverResult;
using testsupport::StartupScratch;

namespace {

constexpr int kBindWaitMs = 10000;
constexpr int kAnswerWaitMs = 5000;
constexpr char kStaysUpMs[] = "120000";

// Starts socat on the command port and waits until it says that its socket is bound. It takes
// one datagram, writes it to `received` and answers "OK" to the sender's address and port.
bool startReceiver(const QString &socat, const QString &received, QProcess &receiver)
{
    receiver.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"),
                           QStringLiteral("UDP4-RECVFROM:%1,bind=127.0.0.1").arg(programPorts().command),
                           QStringLiteral("SYSTEM:dd bs=65536 count=1 status=none of=%1; printf OK").arg(received)});
    if (!receiver.waitForStarted())
        return false;
    QByteArray said;
    receiver.setReadChannel(QProcess::StandardError);
    const QDeadlineTimer deadline(kBindWaitMs);
    while (!said.contains("receiving on") && receiver.state() == QProcess::Running && !deadline.hasExpired()) {
        receiver.waitForReadyRead(int(deadline.remainingTime()));
        said += receiver.readAllStandardError();
    }
    return said.contains("receiving on");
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

    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto expand = [&](const char *text) {
            return QString::fromUtf8(text).replace(QStringLiteral("{work}"), scratch.workFolder());
        };
        // One socat per row: it ends once it has answered.
        const QString received = scratch.root() + QStringLiteral("/received-%1").arg(row++);
        QProcess receiver;
        ASSERT_TRUE(startReceiver(socat, received, receiver)) << receiver.readAllStandardError().toStdString();

        DriverOptions options;
        options.args = {expand(c.arg)};
        options.workFolder = scratch.workFolder() + QLatin1String(c.workSubfolder);
        // Without socat's answer the start would stay on its box.
        options.env.insert(QStringLiteral("KF_DRIVER_CLOSE_BOX"), QStringLiteral("1"));
        const DriverResult r = testsupport::runDriver(scratch, options);
        // socat's "OK" is the answer the second start waited for.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.has("window-built"));

        EXPECT_TRUE(receiver.waitForFinished(kAnswerWaitMs)) << receiver.readAllStandardError().toStdString();
        if (receiver.state() != QProcess::NotRunning) {
            receiver.kill();
            receiver.waitForFinished();
        }
        QFile got(received);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), expand(c.sent).toUtf8());
    }
    first->kill();
    first->waitForFinished();
}
