// The G-code worker thread against a scripted controller: the handshake and start-up queries by
// dialect, the replies it acts on while idle, single commands through SendCommand, polling, a
// lost and regained link, and stopping. Every wait is on a condition with a time-out.
#include "core/AppGlobals.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "support/RecordingMessageSink.h"
#include "support/RecordingSerialConnection.h"
#include "support/GCodeWorkerWaits.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <functional>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000; // each start-up query waits for its answer

// A driver, its message sink and the scripted controller it talks to. The driver (and with it
// the worker) goes before the peer.
struct WorkerRig
{
    explicit WorkerRig(Protocol_GCode *gcode, bool homeOnStartup = false)
        : driver(gcode)
    {
        driver->messageCallback = &sink;
        driver->homeOnStartup = homeOnStartup;
    }
    bool start()
    {
        driver->SetConnection(&peer);
        return driver->Initialize();
    }
    Protocol_GCode_Thread *worker() const { return driver->workerThread; }
    // The handshake has been answered and every start-up step has run and been answered.
    bool startedUp(int ms = kStartupMs)
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, ms);
    }
    int messagesWith(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &m : sink.messages())
            n += (m.first == text && m.second == level) ? 1 : 0;
        return n;
    }
    // Injects a line the worker shows at level 0, and waits until it has been read: every line
    // injected before it has been handled by then.
    bool handled(const QByteArray &marker)
    {
        peer.inject(marker);
        return ScriptedGrblPeer::waitFor(
            [&] { return messagesWith(QString::fromLatin1(marker), ProtocolMsgCallback::kLevelInfo) > 0; });
    }

    ScriptedGrblPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_GCode> driver;
};

QList<QByteArray> withoutRepeats(QList<QByteArray> lines)
{
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace

// ---- Handshake and start-up by dialect -----------------------------------------------------

struct StartupCase
{
    const char *name;
    std::function<Protocol_GCode *()> make;
    QByteArray banner;
    int laserMode;
    bool allowSettingsFetch;
    bool homeOnStartup;
    QList<QByteArray> lines; // what the controller receives, in order (probe repeats folded)
    QString controllerName;
    bool versionWarning;
};

TEST(GCodeWorkerHandshake, StartupByDialect)
{
    const QByteArray grbl11 = "Grbl 1.1f ['$' for help]";
    const QByteArray grbl09 = "Grbl 0.9j ['$' for help]";
    const auto grbl = [] { return new Protocol_GRBL; };
    const QList<StartupCase> cases = {
        {"GRBL 1.1f, M4, settings fetch, homing", grbl, grbl11, 1, true, true,
         {"G0", "$I", "$$", "$#", "$H"}, "Grbl 1.1f", false},
        {"GRBL 0.9j in variable power mode warns", grbl, grbl09, 1, true, false,
         {"G0", "$I", "$$", "$#"}, "Grbl 0.9j", true},
        {"GRBL 0.9j in constant power mode is quiet", grbl, grbl09, 0, true, false,
         {"G0", "$I", "$$", "$#"}, "Grbl 0.9j", false},
        {"AllowSettingsFetch off skips $$", grbl, grbl11, 1, false, false,
         {"G0", "$I", "$#"}, "Grbl 1.1f", false},
        {"Marlin: no queries, not identified", [] { return new Protocol_Marlin; }, "start", 1, true, false,
         {"G0"}, "", false},
        {"Smoothieware is named, homes with its own text", [] { return new Protocol_Smoothie; },
         "Smoothie command shell", 1, true, true, {"G0", "$X", "G28.2 XY"}, "Smoothie", false},
    };
    for (const StartupCase &c : cases) {
        SCOPED_TRACE(c.name);
        WorkerRig rig(c.make(), c.homeOnStartup);
        rig.peer.banner = c.banner;
        rig.peer.grblRealtime = rig.driver->IsGrbl();
        rig.peer.answers["$I"] = {"[VER:1.1f.20170801:]", "[OPT:V,15,128]", "ok"};
        rig.peer.answers["$$"] = {"$13=0", "$130=400.000 (x max travel, mm)", "ok"};
        rig.driver->laserMode = c.laserMode;
        if (auto *g = dynamic_cast<Protocol_GRBL *>(rig.driver.get()))
            g->allowSettingsFetch = c.allowSettingsFetch;
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.startedUp());
        EXPECT_EQ(withoutRepeats(rig.peer.lines()), c.lines);
        EXPECT_TRUE(rig.driver->IsConnected());
        EXPECT_EQ(rig.driver->reportedName(), c.controllerName);
        EXPECT_EQ(rig.worker()->firmwareIdentified.load(), !c.controllerName.isEmpty());
        EXPECT_EQ(rig.messagesWith("Waiting for connection...", 0), 1);
        const int warnings = rig.messagesWith("Your Grbl may not support Variable Power mode (M4)", 2)
            + rig.messagesWith("If your laser does not turn off between cuts,", 2)
            + rig.messagesWith("switch to the GRBL-M3 device", 2);
        EXPECT_EQ(warnings, c.versionWarning ? 3 : 0);
        EXPECT_EQ(rig.messagesWith("Homing", 0), c.homeOnStartup ? 1 : 0);
        if (rig.driver->IsGrbl()) {
            EXPECT_EQ(rig.worker()->receiveBufferBudget.load(), 128); // from [OPT:V,15,128]
            float travel = 0.0f;
            EXPECT_EQ(rig.driver->reportedSetting(130, travel), c.allowSettingsFetch);
        }
        EXPECT_EQ(rig.peer.overruns(), 0);
    }
}

TEST(GCodeWorkerHandshake, AnUnansweredQueryIsGivenUpAtItsBoundAndTheNextFollows)
{
    WorkerRig rig(new Protocol_GRBL);
    rig.peer.answers.insert("$$", {});
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp(Protocol_GCode_Thread::kStartupQueryBoundMs + kStartupMs));
    qint64 settingsAt = -1, offsetsAt = -1;
    for (const auto &w : rig.peer.writes()) {
        if (w.bytes == "$$\n")
            settingsAt = w.atMs;
        else if (w.bytes == "$#\n")
            offsetsAt = w.atMs;
    }
    ASSERT_GE(settingsAt, 0);
    ASSERT_GE(offsetsAt, 0);
    // Not before the bound, when an answer might still come; not long after it either.
    EXPECT_GE(offsetsAt - settingsAt, Protocol_GCode_Thread::kStartupQueryBoundMs - 20);
    EXPECT_LE(offsetsAt - settingsAt, Protocol_GCode_Thread::kStartupQueryBoundMs + 1500);
    EXPECT_EQ(rig.messagesWith(QStringLiteral("Controller stopped answering"), ProtocolMsgCallback::kLevelError), 1);
}

TEST(GCodeWorkerHandshake, ProbeLineByDriver)
{
    struct Case
    {
        const char *name;
        bool emptyProbe;
        QByteArray written;
    };
    for (const Case &c : {Case{"G0 probe", false, "G0\n"}, Case{"empty-probe flag", true, "\n"}}) {
        SCOPED_TRACE(c.name);
        WorkerRig rig(new Protocol_GRBL);
        rig.driver->emptyProbeLine = c.emptyProbe;
        rig.peer.banner.clear();
        rig.peer.setSilent(true);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.writes().size() >= 2; }));
        for (const auto &w : rig.peer.writes())
            EXPECT_EQ(w.bytes, c.written);
        // The probe is echoed only with the verbose option.
        EXPECT_EQ(rig.messagesWith(QString::fromLatin1(c.written), 0), 0);
        rig.driver->verbose = true;
        ASSERT_TRUE(ScriptedGrblPeer::waitFor(
            [&] { return rig.messagesWith(QString::fromLatin1(c.written), 0) > 0; }));
    }
}

// ---- Replies the idle worker acts on --------------------------------------------------------

TEST(GCodeWorkerReplies, BufferClusterAndUnlockReports)
{
    WorkerRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    Protocol_GCode_Thread *w = rig.worker();

    struct Case
    {
        QByteArray line;
        int budget;  // after the line, starting from 200
        int cluster; // after the line, starting from 8
        int planner = 0; // planner blocks after the line, starting from 0 (not reported)
    };
    const QList<Case> cases = {
        {"[OPT:V,15,128]", 128, 8, 15},
        {"[OPT:VL,35,1024,3]", 1024, 8, 35},
        {"[OPT:,15,128]", 128, 8, 15},       // a build without options
        {"[OPT:V,,128]", 128, 8, 0},         // no planner figure: still unknown
        {"[OPT:V,1500,128]", 128, 8, 0},     // beyond the report's byte: still unknown
        {"[OPT:V,0,128]", 128, 8, 0},
        {"[OPT:V,15,abc]", 200, 8, 15},      // no digits: kept
        {"[OPT:V,15,0]", 200, 8, 15},        // 0 would stop every buffered job: kept
        {"[OPT:V,15,99999999999]", 200, 8, 15}, // beyond int32: kept
        {"[OPT:V,15,]", 200, 8, 15},         // nothing after the second comma
        {"[CLUSTER:32]", 200, 16},
        {"[CLUSTER:]", 200, 1},
        {"[CLUSTER:4]", 200, 4},
    };
    int marker = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.constData());
        w->receiveBufferBudget = 200;
        w->clusterSize = 8;
        w->plannerBlocks = 0;
        rig.peer.inject(c.line);
        ASSERT_TRUE(rig.handled("[MSG:marker " + QByteArray::number(++marker) + "]"));
        EXPECT_EQ(w->receiveBufferBudget.load(), c.budget);
        EXPECT_EQ(w->clusterSize.load(), c.cluster);
        EXPECT_EQ(w->plannerBlocks.load(), c.planner);
    }

    // Once started up, unlocking is the operator's: the unlock line is shown and nothing sent.
    for (const QByteArray &line : {QByteArray("[MSG:'$H'|'$X' to unlock]"), QByteArray("ALARM:Abort during cycle"),
                                  QByteArray("[MSG:'$H'|'$X' to unlock] ")})
        rig.peer.inject(line);
    rig.peer.inject("[MSG:'$H'|'$X' to unlockX]");
    ASSERT_TRUE(rig.handled("[MSG:marker unlock]"));
    EXPECT_EQ(rig.peer.count("$X"), 0);
    EXPECT_EQ(rig.messagesWith(QStringLiteral("[MSG:'$H'|'$X' to unlock]"), ProtocolMsgCallback::kLevelInfo), 2);
}

TEST(GCodeWorkerReplies, UnlockIsSentOnlyWhileStartingUpWithoutAnAlarm)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> buildInfo; // the answer to "$I"
        int unlocks;
    };
    const Case cases[] = {
        {"locked at start-up", {"[VER:1.1f]", "[MSG:'$H'|'$X' to unlock]", "ok"}, 1},
        {"locked after an alarm", {"ALARM:1", "[MSG:'$H'|'$X' to unlock]", "ok"}, 0},
        {"0.9 abort alarm", {"ALARM:Abort during cycle", "ok"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkerRig rig(new Protocol_GRBL);
        rig.peer.answers.insert("$I", c.buildInfo);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.startedUp());
        ASSERT_TRUE(rig.handled("[MSG:marker]"));
        EXPECT_EQ(rig.peer.count("$X"), c.unlocks);
    }
}

// ---- Single commands ------------------------------------------------------------------------

TEST(GCodeWorkerCommands, RealtimeBytesLeaveTheWorkerReady)
{
    WorkerRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    // No reply ever comes for these bytes: the worker must not wait for one.
    for (const QByteArray &text : {QByteArray(1, char(0x18)), QByteArray("~"), QByteArray("!"),
                                  QByteArray(1, char(0x85))}) {
        SCOPED_TRACE(text.toHex().constData());
        const int before = int(rig.peer.writes().size());
        ASSERT_TRUE(rig.driver->SendCommand(text, false));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] {
            const auto writes = rig.peer.writes();
            return writes.size() > before && writes.last().bytes == text && rig.driver->ready;
        }));
        EXPECT_FALSE(rig.driver->IsBusy());
    }
    // The next command goes through and its "ok" is the answer.
    EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
}

TEST(GCodeWorkerCommands, OverridesReachAnIdleController)
{
    WorkerRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    // Feed +10 % while no job runs: the byte must not wait for a stream that never comes.
    ASSERT_TRUE(rig.driver->OverrideSpeed(2));
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.written().contains(char(0x91)); }));
}

TEST(GCodeWorkerCommands, AnswersAndRefusals)
{
    WorkerRig rig(new Protocol_GRBL);
    rig.peer.answers["G1 X9999"] = {"error:15"};
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());

    EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
    EXPECT_FALSE(rig.driver->SendCommand("G1 X9999\n", true)); // answered with an error
    EXPECT_EQ(rig.messagesWith("error:15", 2), 1);
    EXPECT_FALSE(rig.driver->SendCommand("", true));

    // A 2000-byte command goes out in pieces of 256 bytes and then waits for its reply.
    const QByteArray big = QByteArray(1999, 'G') + '\n';
    const int before = int(rig.peer.writes().size());
    EXPECT_TRUE(rig.driver->SendCommand(big, true));
    QList<int> sizes;
    const auto writes = rig.peer.writes();
    for (qsizetype i = before; i < writes.size(); ++i)
        sizes << int(writes.at(i).bytes.size());
    EXPECT_EQ(sizes, (QList<int>{256, 256, 256, 256, 256, 256, 256, 208}));
}

TEST(GCodeWorkerCommands, SmoothieEndsTheTextAndRefusesEmptyText)
{
    WorkerRig rig(new Protocol_Smoothie);
    rig.peer.banner = "Smoothie";
    rig.peer.grblRealtime = false;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    EXPECT_FALSE(rig.driver->SendCommand("", true));
    EXPECT_TRUE(rig.driver->SendCommand("version", true));
    EXPECT_EQ(rig.peer.count("version"), 1);
}

// ---- Polling --------------------------------------------------------------------------------

TEST(GCodeWorkerPolling, QueriesEveryHalfSecondOnlyWhenOn)
{
    for (const bool polling : {true, false}) {
        SCOPED_TRACE(polling ? "polling on" : "polling off");
        appGlobals.toolModel.state()->setPositionIn(AxisPosition(0.0f, 0.0f, 0.0f, 0.0f), PositionSpace::Machine,
                                                    nullptr);
        WorkerRig rig(new Protocol_GRBL);
        rig.driver->positionTimer = polling;
        rig.peer.statusReport = "<Idle|MPos:12.500,7.250,-1.000|FS:0,0>";
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.startedUp());
        const qint64 from = rig.peer.nowMs();
        const auto queries = [&] {
            QList<qint64> at;
            for (const auto &w : rig.peer.writes())
                if (w.bytes == "?" && w.atMs >= from) // GRBL's real-time query, no line end
                    at << w.atMs;
            return at;
        };
        // Two periods and a margin: on, two or three queries; off, none.
        const bool two = ScriptedGrblPeer::waitFor([&] { return queries().size() >= 2; }, 2 * 500 + 300);
        const QList<qint64> at = queries();
        if (polling) {
            ASSERT_TRUE(two);
            for (qsizetype i = 1; i < at.size(); ++i)
                EXPECT_GE(at.at(i) - at.at(i - 1), 450) << "query " << i;
            const AxisPosition machine = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
            EXPECT_FLOAT_EQ(machine.x.value, 12.5f);
            EXPECT_FLOAT_EQ(machine.y.value, 7.25f);
        } else {
            EXPECT_TRUE(at.isEmpty());
        }
    }
}

// GRBL answers "?" with its report and no "ok": the report ends the request, so the driver is
// free again at once rather than after the stall bound.
TEST(GCodeWorkerPolling, AStatusRequestEndsWithItsReport)
{
    WorkerRig rig(new Protocol_GRBL);
    rig.peer.statusReport = "<Idle|MPos:4.000,5.000,0.000|FS:0,0>";
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    ASSERT_TRUE(rig.driver->SendCommand("?", false));
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, 1000));
    EXPECT_FALSE(rig.driver->IsBusy());
    EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
}

// Which reports reach the console, by firmware, with the console's "Show all" off and on: the
// answer of a position query sent as a command always does; the polls' reports (answered
// after the poll's own "ok", so they come once the poll stopped waiting) and one the
// controller says unasked only with "Show all".
TEST(GCodeWorkerPolling, ReportsReachTheConsoleOnlyAsACommandsAnswerOrWithShowAll)
{
    struct Firmware
    {
        const char *name;
        std::function<Protocol_GCode *()> make;
        QByteArray query;   // the poll's line, also sent as the command
        QByteArray polled;  // the controller's answer to a poll
        QByteArray asked;   // its answer to the command
        QByteArray unasked; // said of its own accord
    };
    const Firmware firmwares[] = {
        {"GRBL", [] { return new Protocol_GRBL; }, "?", "<Idle|MPos:9.000,9.000,0.000|FS:0,0>",
         "<Idle|MPos:4.000,5.000,0.000|FS:0,0>", "<Idle|MPos:7.000,7.000,0.000|FS:0,0>"},
        {"Marlin", [] { return new Protocol_Marlin; }, "M114", "X:9.00 Y:9.00 Z:0.00 E:0.00 Count X:0 Y:0 Z:0",
         "X:4.00 Y:5.00 Z:0.00 E:0.00 Count X:0 Y:0 Z:0", "X:7.00 Y:7.00 Z:0.00 E:0.00 Count X:0 Y:0 Z:0"},
    };
    for (const Firmware &f : firmwares) {
        for (const bool showAll : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (showAll ? ", Show all on" : ", Show all off"));
            WorkerRig rig(f.make());
            const bool grbl = rig.driver->IsGrbl();
            rig.peer.grblRealtime = grbl;
            if (!grbl)
                rig.peer.banner = "start";
            // GRBL takes the poll's "?" at once, with no line end, and answers its report;
            // Marlin answers the line.
            rig.peer.statusReport = grbl ? f.polled : QByteArray();
            const QByteArray pollLine = grbl ? QByteArray() : f.query;
            if (!grbl)
                rig.peer.answers[pollLine] = {"ok", f.polled};
            rig.driver->positionTimer = true;
            ASSERT_TRUE(rig.start());
            ASSERT_TRUE(rig.startedUp());
            rig.driver->setVerboseConsole(showAll);
            const auto polls = [&] {
                int n = 0;
                for (const auto &w : rig.peer.writes())
                    n += w.bytes == (grbl ? f.query : f.query + '\n') ? 1 : 0;
                return n;
            };
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return polls() >= 3; }));
            ASSERT_TRUE(rig.handled("[MSG:polled]"));

            rig.driver->positionTimer = false;
            rig.peer.set([&](ScriptedGrblPeer &p) {
                if (grbl) {
                    p.statusReport = f.asked;
                    p.answers[pollLine] = {"ok"};
                } else {
                    p.answers[pollLine] = {f.asked, "ok"};
                }
            });
            ASSERT_TRUE(rig.handled("[MSG:poll off]"));
            rig.peer.inject(f.unasked);
            ASSERT_TRUE(rig.handled("[MSG:said]"));
            ASSERT_TRUE(rig.driver->SendCommand(f.query + '\n', false));
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }));
            ASSERT_TRUE(rig.handled("[MSG:answered]"));

            const int info = ProtocolMsgCallback::kLevelInfo;
            EXPECT_EQ(rig.messagesWith(QString::fromLatin1(f.asked), info), 1);
            EXPECT_EQ(rig.messagesWith(QString::fromLatin1(f.unasked), info), showAll ? 1 : 0);
            const int polledShown = rig.messagesWith(QString::fromLatin1(f.polled), info);
            if (showAll)
                EXPECT_GE(polledShown, 1);
            else
                EXPECT_EQ(polledShown, 0);
        }
    }
}

// ---- Losing and regaining the link ----------------------------------------------------------

TEST(GCodeWorkerLink, CloseAndReopenRestartsTheStartup)
{
    WorkerRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    rig.peer.Close();
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsConnected(); }));
    EXPECT_FALSE(rig.driver->IsBusy());
    EXPECT_FALSE(rig.worker()->firmwareAnswered);
    EXPECT_FALSE(rig.driver->SendCommand("G0 X1\n", false));
    rig.peer.Open();
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("$#") == 2; }, kStartupMs));
    ASSERT_TRUE(rig.startedUp());
    EXPECT_EQ(rig.peer.count("$I"), 2);
    EXPECT_EQ(rig.peer.count("$$"), 2);
    EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
}

TEST(GCodeWorkerLink, PortFailureReportedOncePerAttempt)
{
    testsupport::RecordingSerialConnection serial;
    testsupport::RecordingMessageSink sink;
    auto driver = std::make_unique<Protocol_GRBL>();
    driver->messageCallback = &sink;
    driver->SetConnection(&serial);
    serial.open = false;
    serial.targetPortOpenFailed = true;
    ASSERT_TRUE(driver->Initialize());
    const QString text = "Port failed to open - already in use?";
    const auto reports = [&] {
        int n = 0;
        for (const auto &m : sink.messages())
            n += m.first == text && m.second == 0;
        return n;
    };
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return reports() == 1; }));
    QThread::msleep(200); // ten more passes while the port stays failed
    EXPECT_EQ(reports(), 1);
    serial.targetPortOpenFailed = false; // the next attempt
    QThread::msleep(100);
    serial.targetPortOpenFailed = true;
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return reports() == 2; }));
    EXPECT_FALSE(driver->IsConnected());
}

// ---- Requests never run on their own --------------------------------------------------------

TEST(GCodeWorkerRequests, SilentFirmwareGetsNoRequest)
{
    WorkerRig rig(new Protocol_GRBL);
    rig.peer.setSilent(true);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("G0") >= 2; }));
    EXPECT_TRUE(rig.driver->IsConnected()); // the handshake has started
    EXPECT_FALSE(rig.driver->SendCommand("M3 S1000\n", false));
    EXPECT_FALSE(rig.driver->sendCommandWithTimeout("G0 X5\n", true));
    // The firmware wakes up later: what was refused never reaches it.
    rig.peer.setSilent(false);
    ASSERT_TRUE(rig.startedUp());
    EXPECT_EQ(rig.peer.count("M3 S1000"), 0);
    EXPECT_EQ(rig.peer.count("G0 X5"), 0);
}

TEST(GCodeWorkerRequests, PendingRequestIsWithdrawnWhenTheLinkDrops)
{
    WorkerRig rig(new Protocol_GRBL, true);
    rig.peer.answers["$H"] = {}; // the homing never answers
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("$H") == 1; }, kStartupMs));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.worker()->state == Protocol_GCode_Thread::AwaitingReply; }));
    {
        // A request the GUI thread left just before the link went.
        QMutexLocker lock(&rig.driver->requestLock);
        rig.driver->pendingText = "M3 S1000\n";
        rig.driver->requestIsJob = false;
        rig.driver->ready = false;
        rig.driver->requestPending = true;
    }
    rig.peer.Close();
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsConnected(); }));
    EXPECT_FALSE(rig.driver->requestPending);
    EXPECT_TRUE(rig.driver->ready);
    EXPECT_FALSE(rig.driver->lastReplyOk);
    rig.peer.set([](ScriptedGrblPeer &p) { p.answers.remove("$H"); });
    rig.peer.Open();
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("$H") == 2; }, kStartupMs));
    ASSERT_TRUE(rig.startedUp());
    EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
    EXPECT_EQ(rig.peer.count("M3 S1000"), 0);
}

TEST(GCodeWorkerRequests, UnansweredStatusQueryIsResentFiveTimes)
{
    WorkerRig rig(new Protocol_Marlin);
    rig.peer.banner = "start";
    rig.peer.grblRealtime = false;
    rig.peer.answers["?"] = {}; // Marlin does not answer "?"
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    ASSERT_TRUE(rig.driver->SendCommand("?\n", false));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("?") >= 1; }));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy() && rig.driver->ready; }, 3000));
    EXPECT_EQ(rig.peer.count("?"), 1 + Protocol_GCode_Thread::kStatusQueryResends);
    EXPECT_TRUE(rig.driver->SendCommand("M114\n", true));
    EXPECT_EQ(rig.peer.count("?"), 1 + Protocol_GCode_Thread::kStatusQueryResends);
}

// ---- Stopping -------------------------------------------------------------------------------

TEST(GCodeWorkerStop, DestructionEndsTheWorkerAgainstAPeerThatNeverReads)
{
    WorkerRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    rig.peer.setNeverReads(true);
    ASSERT_TRUE(rig.driver->SendCommand(QByteArray(4000, 'G') + '\n', false));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->IsBusy(); }));
    QElapsedTimer timer;
    timer.start();
    rig.driver.reset();
    RecordProperty("stopMs", int(timer.elapsed()));
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(GCodeWorkerStop, DetachingTheConnectionStopsTheWorker)
{
    WorkerRig rig(new Protocol_GRBL);
    rig.driver->positionTimer = true;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->IsConnected(); }));
    // The main window detaches the connection before it deletes it.
    rig.driver->SetConnection(nullptr);
    EXPECT_EQ(rig.driver->workerThread, nullptr);
    EXPECT_FALSE(rig.driver->IsConnected());
    const qsizetype writes = rig.peer.writes().size();
    rig.peer.Close();
    EXPECT_EQ(rig.peer.writes().size(), writes);
}

TEST(GCodeWorkerStop, InitializeWithoutConnectionStartsNothing)
{
    Protocol_GRBL driver;
    EXPECT_FALSE(driver.Initialize());
    EXPECT_EQ(driver.workerThread, nullptr);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_FALSE(driver.IsBusy());
    EXPECT_FALSE(driver.SendCommand("G0\n", false));
}

// ---- Fuzz -----------------------------------------------------------------------------------

// Random and mutated reply lines through readReplies on a worker that is not running: no
// sanitizer report, and the budget and cluster size stay usable.
TEST(GCodeWorkerFuzz, ReadRepliesOnMutatedLines)
{
    constexpr int kLines = 40000;
    WorkerRig rig(new Protocol_GRBL);
    rig.driver->SetConnection(&rig.peer);
    std::unique_ptr<Protocol_GCode_Thread> worker(rig.driver->CreateThread());
    worker->connection = &rig.peer;
    rig.peer.setSilent(true); // nothing answers what the worker writes
    const QList<QByteArray> seeds = {
        "[OPT:V,15,128]", "[CLUSTER:16]", "Grbl 1.1f ['$' for help]", "Grbl 0.9j", "M100 \"XTool S1\"",
        "[MSG:'$H'|'$X' to unlock]", "ok", "error:9", "ALARM:2", "<Idle|MPos:1,2,3|FS:0,0>",
        "$13=1", "[MSG:Reset to continue]", "Smoothie", "[WeCreat]", "[PRB:1,2,3:1]",
    };
    QRandomGenerator rng(20261227);
    for (int i = 0; i < kLines; ++i) {
        QByteArray line = seeds.at(int(rng.bounded(int(seeds.size()))));
        const int edits = int(rng.bounded(4));
        for (int e = 0; e < edits && !line.isEmpty(); ++e) {
            const int at = int(rng.bounded(int(line.size())));
            switch (rng.bounded(3)) {
            case 0: line[at] = char(rng.bounded(256)); break;
            case 1: line.remove(at, 1); break;
            default: line.insert(at, char('0' + rng.bounded(10))); break;
            }
        }
        if (rng.bounded(10) == 0) {
            line.resize(int(rng.bounded(40)));
            for (char &c : line)
                c = char(rng.bounded(256));
        }
        line.replace('\n', ' ');
        worker->xToolDialect = rng.bounded(2) == 1;
        rig.peer.inject(line);
        worker->readReplies();
        ASSERT_GT(worker->receiveBufferBudget.load(), 0) << line.toHex().constData();
        ASSERT_GE(worker->clusterSize.load(), 1);
        ASSERT_LE(worker->clusterSize.load(), 16);
    }
}
