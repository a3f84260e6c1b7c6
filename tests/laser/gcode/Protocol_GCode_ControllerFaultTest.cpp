// The real GRBL and Marlin drivers and their worker over a real TCP connection to a scripted
// controller on loopback (a 128-byte receive buffer, faults at a chosen line): each row a
// fault and what must follow within a bound. Every wait is on a condition with a time-out.
#include "laser/connections/Connection_TCP.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "GCodeJobRig.h"
#include "GCodeTcpRig.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <type_traits>
#include <memory>

using namespace gcodetest;

namespace {

constexpr int kSlowDollarMs = 600;
constexpr int kFaultLineIndex = 499; // the 500th line
constexpr int kJobLines = 3000;
// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 1000;
const QByteArray kUnlockMessage = QByteArrayLiteral("[MSG:'$H'|'$X' to unlock]");

} // namespace

// One case per row: each starts its own driver and controller, so the rows run side by side.
class GCodeControllerFaultRows : public ::testing::TestWithParam<int>
{
};

constexpr int kFaultRows = 8;

TEST_P(GCodeControllerFaultRows, EachFaultIsFollowedByItsEndingWithinItsBound)
{
    QList<QByteArray> jobLines;
    const QByteArray job = plainJob(kJobLines, &jobLines);
    const QString stalled = QStringLiteral("Controller stopped answering");

    struct Row
    {
        const char *name;
        std::function<Protocol_GCode *()> make;
        int stallMs;
        std::function<void(TcpRig &)> script; // the controller, before the link opens
        std::function<void(TcpRig &)> fault;  // after start-up: the fault and what follows
    };
    const Row rows[] = {
        {"Stop right after SendJob", [] { return new Protocol_GRBL; }, kShortStallMs, nullptr,
         [&](TcpRig &rig) {
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
             QElapsedTimer timer;
             timer.start();
             EXPECT_TRUE(rig.driver->Stop());
             EXPECT_LT(timer.elapsed(), 100);
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.written().contains(kLaserOff); }, 3000));
             ASSERT_TRUE(rig.idle(3000 + kSlackMs));
             QByteArray written = rig.written();
             written.replace("?", "");
             EXPECT_EQ(written, QByteArray(1, kSoftReset) + kLaserOff);
             EXPECT_EQ(jobLinesTaken(rig.lines()), 0);
             EXPECT_FALSE(rig.driver->lastReplyOk);
             EXPECT_FALSE(rig.driver->IsBusy());
         }},
        {"a command never answered", [] { return new Protocol_GRBL; }, kShortStallMs,
         [](TcpRig &rig) { rig.controller.answers.insert("M7", {}); },
         [&](TcpRig &rig) {
             rig.mark();
             ASSERT_TRUE(rig.driver->SendCommand("M7\n", false));
             ASSERT_TRUE(rig.waitForMessage(stalled, ProtocolMsgCallback::kLevelError, kShortStallMs + kSlackMs));
             ASSERT_TRUE(rig.idle(kSlackMs));
             EXPECT_FALSE(rig.driver->IsBusy());
             EXPECT_FALSE(rig.driver->lastReplyOk);
             // The quiet controller was asked for its state before it was given up.
             EXPECT_TRUE(rig.written().contains('?'));
             // The link is free again for the next command.
             EXPECT_TRUE(rig.driver->SendCommand("M9\n", true));
         }},
        {"$ answers delayed 600 ms, homing on start-up", [] { return new Protocol_GRBL; },
         Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) {
             rig.driver->homeOnStartup = true;
             rig.controller.slowPrefix = "$";
             rig.controller.slowMs = kSlowDollarMs;
             rig.controller.answers.insert("$H", {"error:5"}); // homing not enabled
         },
         [&](TcpRig &rig) {
             // Each query was answered before the next went out: the homing's refusal came
             // during start-up, and the first job runs whole.
             const QList<QByteArray> startup = rig.controller.lines();
             const QList<QByteArray> queries = {"$I", "$$", "$#", "$H"};
             QList<QByteArray> asked;
             for (const QByteArray &line : startup) {
                 if (queries.contains(line))
                     asked.append(line);
             }
             EXPECT_EQ(asked, queries);
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(plainJob(200), QString(), 0), Protocol::kJobSent);
             ASSERT_TRUE(rig.idle(kJobMs));
             EXPECT_TRUE(rig.driver->lastReplyOk);
             EXPECT_EQ(jobLinesTaken(rig.lines()), 200);
             EXPECT_EQ(rig.messageAt(QStringLiteral("error:5"), ProtocolMsgCallback::kLevelError), -1);
             EXPECT_EQ(rig.messageAt(QStringLiteral("Job halted"), ProtocolMsgCallback::kLevelError), -1);
         }},
        {"Marlin Error:Printer halted at line 500", [] { return new Protocol_Marlin; },
         Protocol_GCode_Thread::kStallBoundMs,
         [&](TcpRig &rig) {
             rig.controller.grblRealtime = false;
             rig.controller.banner = "start";
             rig.controller.fault = ScriptedGrblPeer::Fault::AnswerThenFallSilent;
             rig.controller.faultLine = jobLines.at(kFaultLineIndex);
             rig.controller.faultReply = "Error:Printer halted. kill() called!";
         },
         [&](TcpRig &rig) {
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
             const QString halted = QStringLiteral("Error:Printer halted");
             ASSERT_TRUE(rig.waitForMessage(halted, ProtocolMsgCallback::kLevelError, kJobMs));
             const qint64 errorAt = rig.messageAt(halted, ProtocolMsgCallback::kLevelError);
             // Ended at once: the halted controller is not waited for.
             ASSERT_TRUE(rig.idle(Protocol_GCode_Thread::kQuietEndingWaitMs + kSlackMs));
             EXPECT_LE(rig.controller.nowMs() - errorAt, Protocol_GCode_Thread::kQuietEndingWaitMs + kSlackMs);
             EXPECT_GE(rig.messageAt(QStringLiteral("On or near line 500:"), ProtocolMsgCallback::kLevelDetail),
                       errorAt);
             EXPECT_GE(rig.messageAt(QStringLiteral("Job halted"), ProtocolMsgCallback::kLevelError), errorAt);
             EXPECT_FALSE(rig.driver->lastReplyOk);
             EXPECT_EQ(rig.lines().count(jobLines.last()), 0);
             // A halted Marlin takes a reset: the driver refuses work until then.
             EXPECT_TRUE(rig.driver->IsBusy());
             EXPECT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobRefused);
         }},
        {"silence from line 500", [] { return new Protocol_GRBL; }, 3 * Protocol_GCode_Thread::kQuietEndingWaitMs,
         [&](TcpRig &rig) {
             rig.controller.fault = ScriptedGrblPeer::Fault::FallSilent;
             rig.controller.faultLine = jobLines.at(kFaultLineIndex);
         },
         [&](TcpRig &rig) {
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
             const int stallMs = 3 * Protocol_GCode_Thread::kQuietEndingWaitMs;
             ASSERT_TRUE(rig.waitForMessage(stalled, ProtocolMsgCallback::kLevelError, kJobMs + stallMs));
             const qint64 stalledAt = rig.messageAt(stalled, ProtocolMsgCallback::kLevelError);
             // Idle again within a few seconds, not after a second stall bound.
             ASSERT_TRUE(rig.idle(stallMs));
             EXPECT_LE(rig.controller.nowMs() - stalledAt, Protocol_GCode_Thread::kQuietEndingWaitMs + kSlackMs);
             EXPECT_TRUE(rig.written().contains(kLaserOff));
             EXPECT_FALSE(rig.driver->lastReplyOk);
             EXPECT_FALSE(rig.driver->IsBusy());
         }},
        {"10 MB without a newline", [] { return new Protocol_GRBL; }, kShortStallMs, nullptr,
         [&](TcpRig &rig) {
             constexpr int kHugeBytes = 10 * 1024 * 1024;
             rig.mark();
             // One write: the line end must come before anything the controller says next.
             rig.socket.send(QByteArray(kHugeBytes, 'A') + '\n');
             ASSERT_TRUE(rig.handled("[MSG:after the flood]", kJobMs));
             int shown = 0;
             for (const auto &m : rig.messages()) {
                 if (!m.text.contains(QLatin1String("AAAA")))
                     continue;
                 ++shown;
                 EXPECT_LE(m.text.size(), Protocol_GCode_Thread::kGarbledReplyChars);
                 EXPECT_TRUE(m.text.startsWith(QLatin1String("Garbled reply: "))) << m.text.left(40).toStdString();
             }
             EXPECT_EQ(shown, 1);
             EXPECT_TRUE(rig.driver->SendCommand("M9\n", true));
         }},
        {"ALARM:1", [] { return new Protocol_GRBL; }, kShortStallMs,
         [](TcpRig &rig) {
             // GRBL with homing enabled starts locked, and says so again after every reset.
             rig.controller.banner = "Grbl 1.1f ['$' for help]\n" + kUnlockMessage;
         },
         [&](TcpRig &rig) {
             // Unlocked once, by the handshake.
             EXPECT_EQ(rig.controller.count("$X"), 1);
             rig.mark();
             rig.controller.inject("ALARM:1");
             rig.controller.inject("[MSG:Reset to continue]");
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.written().contains(kSoftReset); }, 3000));
             ASSERT_TRUE(rig.handled("[MSG:after the reset]"));
             // Anything written before this command has reached the controller once it is
             // answered.
             ASSERT_TRUE(rig.driver->SendCommand("M9\n", true));
             EXPECT_GE(rig.messageAt(QStringLiteral("ALARM:1"), ProtocolMsgCallback::kLevelError), 0);
             EXPECT_GE(rig.messageAt(kUnlockMessage, ProtocolMsgCallback::kLevelInfo), 0);
             EXPECT_EQ(rig.lines().count("$X"), 0);
             EXPECT_EQ(rig.controller.count("$X"), 1);
         }},
        {"$32=0 in $$", [] { return new Protocol_GRBL; }, kShortStallMs,
         [](TcpRig &rig) { rig.controller.answers.insert("$$", {"$0=10", "$32=0", "$130=400.000", "ok"}); },
         [&](TcpRig &rig) {
             int warnings = 0;
             for (const auto &m : rig.sink.messages()) {
                 if (m.text == QLatin1String("Laser mode is off ($32=0): the laser stays on during rapid moves")) {
                     ++warnings;
                     EXPECT_EQ(m.level, ProtocolMsgCallback::kLevelDetail);
                 }
             }
             EXPECT_EQ(warnings, 1);
         }},
    };
    static_assert(std::extent_v<decltype(rows)> == kFaultRows);
    const Row &row = rows[GetParam()];
    SCOPED_TRACE(row.name);
    TcpRig rig(row.make());
    if (row.script)
        row.script(rig);
    ASSERT_TRUE(rig.start(row.stallMs, 3 * kStartupMs));
    row.fault(rig);
}

INSTANTIATE_TEST_SUITE_P(EachRow, GCodeControllerFaultRows, ::testing::Range(0, kFaultRows));

TEST(GCodeControllerFaults, LaserModeWarningOnlyForVariablePowerPrograms)
{
    const QString warning = QStringLiteral("Laser mode is off ($32=0): the laser stays on during rapid moves");
    struct Case
    {
        const char *name;
        std::function<Protocol_GCode *()> make;
        QByteArray setting;
        int warnings;
    };
    const Case cases[] = {
        {"GRBL with $32=1", [] { return new Protocol_GRBL; }, "$32=1", 0},
        {"GRBL-M3 with $32=0", [] { return new Protocol_GRBL_M3; }, "$32=0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TcpRig rig(c.make());
        rig.controller.answers.insert("$$", {c.setting, "ok"});
        ASSERT_TRUE(rig.start(kShortStallMs, 3 * kStartupMs));
        int warnings = 0;
        for (const auto &m : rig.sink.messages())
            warnings += m.text == warning ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings);
        // Nothing to ask the operator either: the rapids run with the beam off.
        EXPECT_FALSE(rig.driver->LaserModeOff());
    }
}

