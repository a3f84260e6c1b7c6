// A second start while the program runs: what it hands over on the loopback port, and when it
// becomes a full instance instead. The running instance and the later starts are start-up
// driver children sharing one scratch runtime folder; this test is the receiver, a real UDP
// socket on the hand-off port.

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"

#include "support/Oracle.h"
#include "support/StartupRun.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <vector>

using testsupport::DriverOptions;
using testsupport::DriverResult;
using testsupport::StartupScratch;

namespace {

constexpr int kDatagramWaitMs = 5000;
// After the sender has ended, anything it sent is already queued on the loopback interface.
constexpr int kNothingMoreWaitMs = 300;
// The running instance stays up until the test ends it.
constexpr char kStaysUpMs[] = "120000";
constexpr int kRacePairs = 20;
// Other programs on this machine may hold the port for a moment (their own tests of it).
constexpr int kPortFreeWaitMs = 60000;
constexpr int kPortRetryMs = 50;
constexpr int kPairsAtOnce = 4;

// The first instance, holding the lock from the moment it reports its window shown.
class RunningInstance
{
public:
    explicit RunningInstance(const StartupScratch &scratch)
    {
        DriverOptions options;
        options.env.insert(QStringLiteral("KF_DRIVER_CLOSE_MS"), QString::fromLatin1(kStaysUpMs));
        process = testsupport::startDriver(scratch, options);
        up = testsupport::waitForReport(*process, "window-shown", out);
    }
    ~RunningInstance()
    {
        process->kill();
        process->waitForFinished();
    }
    std::unique_ptr<QProcess> process;
    QByteArray out;
    bool up = false;
};

// Every datagram that arrives within waitMs of the first, or none.
std::vector<QByteArray> receive(QUdpSocket &receiver, int waitMs)
{
    std::vector<QByteArray> got;
    QDeadlineTimer deadline(waitMs);
    while (receiver.hasPendingDatagrams() || receiver.waitForReadyRead(int(deadline.remainingTime()))) {
        while (receiver.hasPendingDatagrams())
            got.push_back(receiver.receiveDatagram().data());
        if (deadline.hasExpired())
            break;
        deadline = QDeadlineTimer(kNothingMoreWaitMs);
    }
    return got;
}

// Binds the receiver once nobody else holds the port, within kPortFreeWaitMs.
bool bindWhenFree(QUdpSocket &receiver)
{
    QDeadlineTimer deadline(kPortFreeWaitMs);
    while (!receiver.bind(QHostAddress(QHostAddress::LocalHost), programPorts().command)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(kPortRetryMs);
    }
    return true;
}

QString withFolders(const char *arg, const StartupScratch &scratch)
{
    return QString::fromUtf8(arg).replace(QStringLiteral("{work}"), scratch.workFolder());
}

} // namespace

TEST(StartupHandOff, ASecondStartHandsItsFileOverOrRunsBesideTheFirst)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> args;
        const char *workSubfolder; // the second start's working folder below {work}
        bool reuse;
        const char *sent; // null: nothing is sent and a full instance runs
        bool primary;     // of a full instance
    };
    const Case cases[] = {
        {"absolute path", {"{work}/plan.kfpj"}, "", true, "LOADFILE:{work}/plan.kfpj", false},
        {"non-ASCII path", {"{work}/Schilder für Jörg ✓.kfpj"}, "", true,
         "LOADFILE:{work}/Schilder für Jörg ✓.kfpj", false},
        // Made absolute against the folder of the start that sends it.
        {"relative path", {"plan.kfpj"}, "/jobs", true, "LOADFILE:{work}/jobs/plan.kfpj", false},
        {"relative path upwards", {"../plan.kfpj"}, "/jobs", true, "LOADFILE:{work}/plan.kfpj", false},
        {"the last argument goes", {"{work}/a.kfpj", "{work}/b.kfpj"}, "", true, "LOADFILE:{work}/b.kfpj", false},
        {"no argument", {}, "", true, nullptr, false},
        {"-d first", {"-d", "{work}/plan.kfpj"}, "", true, nullptr, false},
        {"--forcenew", {"--forcenew", "{work}/plan.kfpj"}, "", true, nullptr, true},
        {"reuse switched off", {"{work}/plan.kfpj"}, "", false, nullptr, false},
    };

    QUdpSocket receiver;
    ASSERT_TRUE(bindWhenFree(receiver)) << receiver.errorString().toStdString();

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(scratch.workFolder() + QStringLiteral("/jobs")));
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    ASSERT_TRUE(QFile::exists(scratch.lockFile()));
    ASSERT_TRUE(receive(receiver, kNothingMoreWaitMs).empty());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DriverOptions options;
        for (const char *arg : c.args)
            options.args << withFolders(arg, scratch);
        options.workFolder = scratch.workFolder() + QLatin1String(c.workSubfolder);
        // The setting comes from a settings folder of the second start's own.
        StartupScratch own;
        ASSERT_TRUE(own.setReuseSingleInstance(c.reuse));
        options.env.insert(QStringLiteral("KF_SETTINGSFOLDER"), own.settingsFolder());

        const DriverResult r = testsupport::runDriver(scratch, options);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const std::vector<QByteArray> got = receive(receiver, c.sent ? kDatagramWaitMs : kNothingMoreWaitMs);
        if (c.sent) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got.front(), withFolders(c.sent, scratch).toUtf8());
            // Handed over: no splash, no window.
            EXPECT_FALSE(r.has("splash-visible-while-building")) << r.out.toStdString();
            EXPECT_FALSE(r.has("window-built"));
            EXPECT_EQ(r.value("primary"), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(got.empty()) << got.front().toStdString();
            EXPECT_EQ(r.value("window-shown"), QStringLiteral("1")) << r.out.toStdString();
            EXPECT_EQ(r.value("primary"), QLatin1String(c.primary ? "1" : "0"));
        }
        // Only the first instance holds the lock.
        EXPECT_EQ(r.value("destroyed-lock-held"), r.has("destroyed") ? QStringLiteral("0") : QString());
        EXPECT_TRUE(QFile::exists(scratch.lockFile()));
    }
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

TEST(StartupHandOff, APortHeldByAnotherProgramStillTakesTheDatagram)
{
    // Another program on the port, which reads nothing.
    QProcess holder;
    holder.start(QStringLiteral(KF_PYTHON3),
                 {QStringLiteral("-c"),
                  QStringLiteral("import socket, time\n"
                                 "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                 "deadline = time.monotonic() + %2\n"
                                 "while True:\n"
                                 "    try:\n"
                                 "        s.bind(('127.0.0.1', %1))\n"
                                 "        break\n"
                                 "    except OSError:\n"
                                 "        if time.monotonic() > deadline: raise\n"
                                 "        time.sleep(%3)\n"
                                 "print('bound', flush=True)\n"
                                 "time.sleep(120)\n")
                      .arg(programPorts().command)
                      .arg(kPortFreeWaitMs / 1000)
                      .arg(kPortRetryMs / 1000.0)});
    ASSERT_TRUE(holder.waitForReadyRead(kPortFreeWaitMs + 10000)) << holder.readAllStandardError().toStdString();
    ASSERT_TRUE(holder.readAllStandardOutput().startsWith("bound"));

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    DriverOptions options;
    options.args = {scratch.workFolder() + QStringLiteral("/plan.kfpj")};
    const DriverResult r = testsupport::runDriver(scratch, options);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.has("window-built")) << r.out.toStdString();
    holder.kill();
    holder.waitForFinished();
}

TEST(StartupHandOff, OfTwoStartsAtTheSameMomentExactlyOneIsPrimary)
{
    int pairsDone = 0;
    while (pairsDone < kRacePairs) {
        struct Pair
        {
            std::unique_ptr<StartupScratch> scratch;
            std::unique_ptr<QProcess> a;
            std::unique_ptr<QProcess> b;
        };
        std::vector<Pair> pairs;
        for (int i = 0; i < kPairsAtOnce && pairsDone + i < kRacePairs; ++i) {
            Pair p;
            p.scratch = std::make_unique<StartupScratch>();
            ASSERT_TRUE(p.scratch->isValid());
            DriverOptions gated;
            gated.env.insert(QStringLiteral("KF_DRIVER_GATE"), QStringLiteral("1"));
            p.a = testsupport::startDriver(*p.scratch, gated);
            p.b = testsupport::startDriver(*p.scratch, gated);
            pairs.push_back(std::move(p));
        }
        // Both of a pair wait just before the single-instance test; they go on together.
        for (Pair &p : pairs) {
            QByteArray outA;
            QByteArray outB;
            ASSERT_TRUE(testsupport::waitForReport(*p.a, "gate", outA));
            ASSERT_TRUE(testsupport::waitForReport(*p.b, "gate", outB));
            p.a->write("g");
            p.b->write("g");
            p.a->waitForBytesWritten();
            p.b->waitForBytesWritten();
        }
        for (Pair &p : pairs) {
            SCOPED_TRACE(pairsDone);
            const DriverResult a = testsupport::finishDriver(*p.a);
            const DriverResult b = testsupport::finishDriver(*p.b);
            EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
            EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
            EXPECT_EQ(a.value("window-shown"), QStringLiteral("1"));
            EXPECT_EQ(b.value("window-shown"), QStringLiteral("1"));
            const int primaries = int(a.value("primary") == QStringLiteral("1")) + int(b.value("primary") == QStringLiteral("1"));
            EXPECT_EQ(primaries, 1) << "a: " << a.value("primary").toStdString() << " b: " << b.value("primary").toStdString();
            EXPECT_FALSE(QFile::exists(p.scratch->lockFile()));
            ++pairsDone;
        }
    }
}

TEST(StartupHandOff, ALockLeftByAKilledInstanceDoesNotBlockTheNextStart)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        RunningInstance killed(scratch);
        ASSERT_TRUE(killed.up) << killed.out.toStdString();
        ASSERT_TRUE(QFile::exists(scratch.lockFile()));
        killed.process->kill(); // SIGKILL: nothing of the shut-down runs
        ASSERT_TRUE(killed.process->waitForFinished(testsupport::kStartupRunMs));
    }
    ASSERT_TRUE(QFile::exists(scratch.lockFile()));

    // With a file to hand over: it must not go to the instance that is gone.
    DriverOptions options;
    options.args = {scratch.workFolder() + QStringLiteral("/plan.kfpj"), QStringLiteral("-d")};
    const DriverResult r = testsupport::runDriver(scratch, options);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.value("window-shown"), QStringLiteral("1")) << r.out.toStdString();
    EXPECT_EQ(r.value("primary"), QStringLiteral("1"));
    EXPECT_TRUE(scratch.logText().contains(QStringLiteral("Mutex created")));
    EXPECT_FALSE(QFile::exists(scratch.lockFile()));
}
