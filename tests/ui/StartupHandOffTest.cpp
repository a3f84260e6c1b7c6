// A second start while the program runs: what it hands over on the command port, what it does
// with the answer, and when it becomes a full instance instead. The running instance and the
// later starts are start-up driver children sharing one scratch runtime folder; this test holds
// the running window's command port itself, a real CommandPort on the test's own ports, served
// tick by tick while a later start runs.

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"
#include "ui/mainwindow/CommandPort.h"

#include "support/ScratchHome.h"
#include "support/StartupRun.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <vector>

using testsupport::DriverOptions;
using testsupport::DriverResult;
using testsupport::StartupScratch;

namespace {

// The running instance stays up until the test ends it.
constexpr char kStaysUpMs[] = "120000";
constexpr int kRacePairs = 20;
constexpr int kPairsAtOnce = 4;
// How often the test's command port is served while a later start runs: more often than the
// window's 250 ms, which only makes the runs shorter.
constexpr int kServeTickMs = 20;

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

// The running window's side of the port: records the files handed over and answers as the
// window does, "!" while a dialog is open.
class WindowTarget : public CommandPortTarget
{
public:
    bool busy = false;
    QStringList loaded;

    bool dialogOpen() const override { return busy; }
    bool loadFile(const QString &path, bool) override
    {
        loaded << path;
        return true;
    }
};

// Runs a later start while `port` (when given) serves `target`.
DriverResult runServed(const StartupScratch &scratch, const DriverOptions &options, CommandPort *port,
                       CommandPortTarget &target)
{
    std::unique_ptr<QProcess> process = testsupport::startDriver(scratch, options);
    process->waitForStarted(options.timeoutMs);
    const QDeadlineTimer deadline(options.timeoutMs);
    while (process->state() == QProcess::Running && !deadline.hasExpired()) {
        if (port)
            port->tick(target);
        process->waitForFinished(kServeTickMs);
    }
    return testsupport::finishDriver(*process, int(qMax<qint64>(0, deadline.remainingTime())));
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
        const char *loaded; // null: nothing is handed over and a full instance runs
        bool primary;       // of a full instance
    };
    const Case cases[] = {
        {"absolute path", {"{work}/plan.kfpj"}, "", true, "{work}/plan.kfpj", false},
        {"non-ASCII path", {"{work}/Schilder für Jörg ✓.kfpj"}, "", true, "{work}/Schilder für Jörg ✓.kfpj", false},
        // Made absolute against the folder of the start that sends it.
        {"relative path", {"plan.kfpj"}, "/jobs", true, "{work}/jobs/plan.kfpj", false},
        {"relative path upwards", {"../plan.kfpj"}, "/jobs", true, "{work}/plan.kfpj", false},
        {"the last argument goes", {"{work}/a.kfpj", "{work}/b.kfpj"}, "", true, "{work}/b.kfpj", false},
        {"no argument", {}, "", true, nullptr, false},
        {"-d first", {"-d", "{work}/plan.kfpj"}, "", true, nullptr, false},
        {"--forcenew", {"--forcenew", "{work}/plan.kfpj"}, "", true, nullptr, true},
        {"reuse switched off", {"{work}/plan.kfpj"}, "", false, nullptr, false},
    };

    QObject owner;
    CommandPort port(&owner, programPorts().command, programPorts().reply);
    ASSERT_TRUE(port.bind()) << "127.0.0.1:" << port.port() << " is taken";
    WindowTarget window;

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(scratch.workFolder() + QStringLiteral("/jobs")));
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    ASSERT_TRUE(QFile::exists(scratch.lockFile()));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.loaded.clear();
        DriverOptions options;
        for (const char *arg : c.args)
            options.args << withFolders(arg, scratch);
        options.workFolder = scratch.workFolder() + QLatin1String(c.workSubfolder);
        // The setting comes from a settings folder of the second start's own.
        StartupScratch own;
        ASSERT_TRUE(own.setReuseSingleInstance(c.reuse));
        options.env.insert(QStringLiteral("KF_SETTINGSFOLDER"), own.settingsFolder());

        const DriverResult r = runServed(scratch, options, &port, window);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (c.loaded) {
            EXPECT_EQ(window.loaded, QStringList{withFolders(c.loaded, scratch)});
            // Handed over: no splash, no window.
            EXPECT_FALSE(r.has("splash-visible-while-building")) << r.out.toStdString();
            EXPECT_FALSE(r.has("window-built"));
            EXPECT_EQ(r.value("primary"), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(window.loaded.isEmpty()) << window.loaded.join(',').toStdString();
            EXPECT_EQ(r.value("window-shown"), QStringLiteral("1")) << r.out.toStdString();
            EXPECT_EQ(r.value("primary"), QLatin1String(c.primary ? "1" : "0"));
        }
        // Only the first instance holds the lock.
        EXPECT_EQ(r.value("destroyed-lock-held"), r.has("destroyed") ? QStringLiteral("0") : QString());
        EXPECT_TRUE(QFile::exists(scratch.lockFile()));
    }
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

// A file the running instance did not take is never lost without a word: the second start
// tells the user and ends with 2, and opens no window of its own.
TEST(StartupHandOff, ASecondStartTellsTheUserWhenItsFileWasNotOpened)
{
    struct Case
    {
        const char *name;
        bool served; // the test's command port answers (else a program that reads nothing holds it)
        bool busy;   // a dialog is open in the running window
        const char *told;
    };
    const Case cases[] = {
        {"a dialog is open", true, true, "The running Kerfora window is busy with a dialog, so {file} was not "
                                         "opened.  Close the dialog and open the file again."},
        {"nobody answers", false, false,
         "The running Kerfora window did not answer, so {file} may not have been opened."},
    };
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    const QString file = scratch.workFolder() + QStringLiteral("/plan.kfpj");

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        std::unique_ptr<CommandPort> port;
        std::unique_ptr<QUdpSocket> silent;
        if (c.served) {
            port = std::make_unique<CommandPort>(&owner, programPorts().command, programPorts().reply);
            ASSERT_TRUE(port->bind());
        } else {
            silent = std::make_unique<QUdpSocket>();
            ASSERT_TRUE(silent->bind(QHostAddress(QHostAddress::LocalHost), programPorts().command));
        }
        WindowTarget window;
        window.busy = c.busy;
        DriverOptions options;
        options.args = {file};
        options.env.insert(QStringLiteral("KF_DRIVER_CLOSE_BOX"), QStringLiteral("1"));
        QElapsedTimer took;
        took.start();
        const DriverResult r = runServed(scratch, options, port.get(), window);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_EQ(r.value("box-text"), QString::fromUtf8(c.told).replace(QStringLiteral("{file}"), file))
            << r.out.toStdString();
        EXPECT_FALSE(r.has("window-built")) << r.out.toStdString();
        EXPECT_TRUE(window.loaded.isEmpty());
        if (!c.served) {
            EXPECT_GE(took.elapsed(), kHandOffAnswerMs) << "gave up before the answer was due";
            EXPECT_TRUE(silent->hasPendingDatagrams()) << "the file was not sent";
        }
    }
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

// The reply port may be another program's (a script that listens there for the port's
// answers): the file still goes, from a socket that stays open until the window has read it,
// and the second start ends as handed over.
TEST(StartupHandOff, WithTheReplyPortTakenTheFileStillGoes)
{
    QObject owner;
    CommandPort port(&owner, programPorts().command, programPorts().reply);
    ASSERT_TRUE(port.bind());
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress(QHostAddress::LocalHost), port.replyPort()));
    WindowTarget window;

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    DriverOptions options;
    options.args = {scratch.workFolder() + QStringLiteral("/plan.kfpj")};
    const DriverResult r = runServed(scratch, options, &port, window);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(window.loaded, QStringList{options.args.first()});
    EXPECT_FALSE(r.has("window-built")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("is taken; the running instance's answer is not awaited")) << r.err.toStdString();
    EXPECT_TRUE(listener.waitForReadyRead(2000)) << "the window's answer went elsewhere";
}

// Another user's program on the command port (user A's window while user B starts with a file)
// gets nothing: the second start tells its user at once instead of sending the path there.
TEST(StartupHandOff, ACommandPortOfAnotherUserGetsNoFile)
{
    const QString unavailable = testsupport::anotherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    testsupport::UdpPeerOptions holder;
    holder.anotherUser = true;
    holder.bindPort = programPorts().command;
    testsupport::UdpPeer otherUsersWindow(holder);
    ASSERT_TRUE(otherUsersWindow.isReady()) << otherUsersWindow.error().toStdString();

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    RunningInstance first(scratch);
    ASSERT_TRUE(first.up) << first.out.toStdString();
    DriverOptions options;
    options.args = {scratch.workFolder() + QStringLiteral("/plan.kfpj")};
    options.env.insert(QStringLiteral("KF_DRIVER_CLOSE_BOX"), QStringLiteral("1"));
    WindowTarget none;
    const DriverResult r = runServed(scratch, options, nullptr, none);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("is another user's; the file is not handed over")) << r.err.toStdString();
    EXPECT_TRUE(r.value("box-text").contains(QStringLiteral("did not answer"))) << r.out.toStdString();
    EXPECT_FALSE(r.has("window-built"));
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
