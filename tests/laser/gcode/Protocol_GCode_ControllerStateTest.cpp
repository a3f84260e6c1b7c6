// What the GRBL driver tells of the controller after a stop, a refusal or a fault, and what it
// sends for them: the real driver and worker over a real TCP connection to a scripted GRBL
// controller on loopback that keeps GRBL's states (motion, feed hold, reset alarm, lock). Each
// row a behaviour of the controller and what the driver's answers and the wire must show; then
// the lock as the reply parser reads it. Every wait is on a condition with a time-out.
#include "laser/MachineSettingsTable.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "GCodeJobRig.h"
#include "GCodeReplyTestRig.h"
#include "GCodeTcpRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace gcodetest;

namespace {

// Long enough that no stop or halt in the rows lets the stream finish, so a count of taken lines
// below this shows that the job was cut short.
constexpr int kJobLines = 3000;
// Counted from zero, so this is the 100th line: a job halted while it is held has had kHeldIndex +
// 1 = 100 lines taken.
constexpr int kHeldIndex = 99;       // the line the controller works on for a long while
constexpr int kMoveMs = 10000;       // a motion line keeps the modelled machine running this long
constexpr int kHeldMs = 20000;       // longer than any row runs
constexpr int kStrayAnswers = 50;
constexpr int kHaltWithinMs = 1000;  // the reset and the laser-off text after a protocol fault
// Has to stay above Protocol_GCode_Thread::kHoldSettleMs: the same row also demands that the
// driver waits that settling time after the hold before it resets.
constexpr int kResetWithinMs = 1200; // the reset after a Stop whose feed hold never settles
// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 1000;
const QByteArray kHold = QByteArrayLiteral("!");
constexpr int kDarkWithinMs = 50;      // after Stop no laser power is in force on the controller
constexpr int kMiB = 1 << 20;
constexpr int kJunkBytes = 4096;
constexpr int kQueries = 100;
constexpr int kPaceMs = 40;            // between the lines of a slow controller's "$$" answer
// What the controller reports as "$$": its rates, accelerations and junction deviation too.
const QList<QByteArray> kSettingsAnswer = {
    "$0=10", "$1=25", "$2=0", "$3=0", "$4=0", "$5=0", "$6=0", "$10=1", "$11=0.010", "$12=0.002",
    "$13=0", "$20=0", "$21=0", "$22=0", "$23=0", "$24=25.000", "$25=500.000", "$26=250",
    "$27=1.000", "$30=1000", "$31=0", "$32=1", "$100=250.000", "$101=250.000", "$102=250.000",
    "$110=500.000", "$111=500.000", "$112=500.000", "$120=10.000", "$121=10.000", "$122=10.000",
    "$130=200.000", "$131=200.000", "$132=200.000", "ok"};

// `code` is written by the driver. The callers first give it a value they don't expect (-1 where 0
// must follow, 0 where 3 must), so an answer that leaves it untouched fails the check.
bool locked(Protocol &driver, int &code)
{
    return driver.IsControllerLocked(code);
}

// The time of the first write since the mark that holds `bytes`, or -1.
qint64 writeWith(const TcpRig &rig, const QByteArray &bytes, qint64 written)
{
    // `written` is a time on the controller's clock, as nowMs() gives it, and not the mark that
    // rig.mark() sets; a write in that same millisecond still counts. The bytes have to lie whole
    // within one recorded write, as text split over two is not found.
    for (const auto &w : rig.controller.writes()) {
        if (w.atMs >= written && w.bytes.contains(bytes))
            return w.atMs;
    }
    return -1;
}

} // namespace

// One case per row: each starts its own driver and controller, so the rows run side by side.
class GCodeControllerStateRows : public ::testing::TestWithParam<int>
{
};

// Has to equal the number of entries in the table: it sets the range of test parameters, and each
// parameter is used as an index into the rows.
constexpr int kStateRows = 16;

TEST_P(GCodeControllerStateRows, EachBehaviourShowsInTheDriverAndOnTheWire)
{
    // Each instance builds the whole table but runs only the row of its parameter. The helpers
    // below capture these locals by reference, which holds because the row's script and act both
    // run before the test body returns.
    QList<QByteArray> jobLines;
    const QByteArray job = plainJob(kJobLines, &jobLines);
    const QByteArray held = jobLines.at(kHeldIndex);
    // Delays the answer to any line that begins with the held line's text by 20 s. The job then
    // stands at a known place, with lines sent and unanswered, while the row does its work.
    const auto holdTheJob = [held](TcpRig &rig) {
        rig.controller.slowPrefix = held;
        rig.controller.slowMs = kHeldMs;
    };
    // Streams the long job until the controller works on the held line.
    const auto startJob = [&](TcpRig &rig) {
        // The mark comes before the job, so rig.written(), rig.lines() and rig.messages() cover
        // the job and leave out the start-up. The helper returns false when the job is refused or
        // the held line is not taken in time, and the callers assert on that.
        rig.mark();
        if (rig.driver->SendJob(job, QString(), 0) != Protocol::kJobSent)
            return false;
        return ScriptedGrblPeer::waitFor([&] { return rig.controller.count(held) == 1; }, kJobMs);
    };
    // A short job after the row's behaviour runs to its end.
    const auto nextJobRuns = [](TcpRig &rig) {
        // Once the link is open, the rows change the controller's fields through set(); plain
        // assignments to them stay in the scripts that run before start(). Without the delay back
        // at 0, a line of the short job that begins with the held text would wait 20 s as well.
        rig.controller.set([](ScriptedGrblPeer &p) { p.slowMs = 0; });
        rig.mark();
        // A failed ASSERT leaves only this helper, not the row that called it, so the row's later
        // checks still run.
        ASSERT_EQ(rig.driver->SendJob(plainJob(200), QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(rig.idle(kJobMs));
        EXPECT_TRUE(rig.driver->lastReplyOk);
        EXPECT_EQ(jobLinesTaken(rig.lines()), 200);
        EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
    };

    const auto laserMode = [](TcpRig &rig, bool on) {
        // Has to be in place before the link opens, as the driver learns the laser mode from the
        // "$$" it sends at start-up. The answer needs its closing "ok" like any other command's.
        rig.controller.answers.insert("$$", {on ? "$32=1" : "$32=0", "ok"});
    };
    // A job that sets the laser's power before its moves.
    const QByteArray powered = "M4 S300\n" + job;
    // Stop while the powered job runs; the time of the Stop on the controller's clock.
    const auto stopPowered = [&](TcpRig &rig) -> qint64 {
        // The helper returns a value, so it can't use the ASSERT macros, which leave a function
        // without one. It gives -1 for each failed step instead, and the rows turn that into a
        // failure with ASSERT_GE(stopAt, 0).
        rig.mark();
        if (rig.driver->SendJob(powered, QString(), 0) != Protocol::kJobSent
            || !ScriptedGrblPeer::waitFor([&] { return rig.controller.count(held) == 1; }, kJobMs))
            return -1;
        if (rig.controller.powerAt(rig.controller.nowMs()) <= 0.0)
            return -1; // the beam was never on: the row would show nothing
        // Read before Stop() is called, so the time spent inside Stop() counts towards the limits
        // the rows measure from here.
        const qint64 stopAt = rig.controller.nowMs();
        if (!rig.driver->Stop() || !rig.idle(Protocol_GCode_Thread::kHoldSettleMs + 3000))
            return -1;
        return stopAt;
    };
    // A reply the parser cannot read, in place of a job line's answer, halts the job.
    const auto garbledHalts = [&](TcpRig &rig) {
        rig.mark();
        // Limits the search below to writes from the job onwards, so a laser-off text sent earlier
        // can't be taken for the one that follows the fault.
        const qint64 sentAt = rig.controller.nowMs();
        ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return writeWith(rig, kLaserOff, sentAt) >= 0; }, kJobMs));
        ASSERT_TRUE(rig.idle(kJobMs));
        // The reset, then the laser-off text (in the order the controller received them).
        const QByteArray wire = rig.written();
        const qsizetype resetAt = wire.indexOf(kSoftReset);
        ASSERT_GE(resetAt, 0);
        // The search starts at the reset. A laser-off text that is missing, or that came only
        // before the reset, gives -1 and fails the same comparison.
        EXPECT_GT(wire.indexOf(kLaserOff, resetAt), resetAt);
        const QString fault = Protocol_GCode_Thread::garbledReplyText();
        EXPECT_EQ(fault, QStringLiteral("The controller sent a reply that cannot be read: the job was halted."));
        EXPECT_GE(rig.messageAt(fault, ProtocolMsgCallback::kLevelError), 0);
        // Once, as the error that halted the job: the job's ending does not repeat it.
        int said = 0;
        for (const auto &m : rig.messages())
            said += m.text == fault ? 1 : 0;
        // messageAt() above only shows that the text was said; this count also catches a second
        // one from the job's ending.
        EXPECT_EQ(said, 1);
        const ProtocolJobEnd end = rig.driver->LastJobEnd();
        EXPECT_EQ(end.kind, ProtocolJobEnd::Halted);
        EXPECT_EQ(end.text, fault);
        EXPECT_FALSE(rig.driver->lastReplyOk);
        EXPECT_TRUE(rig.driver->IsConnected());
        EXPECT_LT(jobLinesTaken(rig.lines()), kJobLines) << "halted, not run to its end";
    };
    const auto garbledAt = [&](const QByteArray &reply) {
        // `reply` is copied because the returned script runs after garbledAt() has returned, when
        // its parameter is gone. jobLines can stay a reference, since it belongs to the test body.
        return [&, reply](TcpRig &rig) {
            rig.controller.fault = ScriptedGrblPeer::Fault::ReplaceAnswer;
            rig.controller.faultLine = jobLines.at(kHeldIndex);
            rig.controller.faultReply = reply;
        };
    };
    QByteArray junk;
    // The remainder runs from 0 to 93, which gives the characters 0x21 to 0x7e: i = 0 gives '!', i
    // = 1 gives 33 + 37 = 70, 'F', and i = 3 gives 33 + 111 % 94 = 50, '2'. As 37 and 94 share no
    // factor, each of the 94 characters turns up once in every 94 steps.
    for (int i = 0; i < kJunkBytes; ++i)
        junk += char(0x21 + (i * 37) % 0x5e); // printable, never a line end

    struct Row
    {
        const char *name;
        // Handed to rig.start() as the stall bound. Only the two rows that provoke a stall take
        // kShortStallMs, so that they need not sit through the driver's full bound.
        int stallMs;
        std::function<void(TcpRig &)> script; // the controller, before the link opens
        std::function<void(TcpRig &)> act;    // after start-up: the behaviour and what follows
    };
    const Row rows[] = {
        {"Stop in motion: held, then reset, without an alarm", Protocol_GCode_Thread::kStallBoundMs,
         [&](TcpRig &rig) {
             holdTheJob(rig);
             laserMode(rig, true); // the hold darkens the beam only in laser mode
         },
         [&](TcpRig &rig) {
             ASSERT_TRUE(startJob(rig));
             // Stop has to meet a machine in motion: with an idle one there would be nothing to
             // hold, and the order checked below would prove little.
             ASSERT_EQ(rig.controller.modelState(), "Run");
             ASSERT_TRUE(rig.driver->Stop());
             ASSERT_TRUE(rig.idle(Protocol_GCode_Thread::kHoldSettleMs + 3000));
             const QByteArray wire = rig.written();
             const qsizetype holdAt = wire.indexOf(kHold);
             // This is the first reset since the mark, so one sent ahead of the hold fails the row
             // just as a missing one (-1) does.
             const qsizetype resetAt = wire.indexOf(kSoftReset);
             ASSERT_GE(holdAt, 0);
             EXPECT_GT(resetAt, holdAt);
             EXPECT_GT(wire.indexOf(kLaserOff, resetAt), resetAt);
             // GRBL raises ALARM:3 when it is reset in the middle of a motion, as the position is
             // then lost. No alarm here means that the driver let the hold come to rest before it
             // sent the reset.
             EXPECT_EQ(rig.messageAt(QStringLiteral("ALARM:"), ProtocolMsgCallback::kLevelError), -1);
             int code = -1;
             EXPECT_FALSE(locked(*rig.driver, code));
             EXPECT_EQ(code, 0);
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
             EXPECT_EQ(rig.driver->LastJobEnd().text, QStringLiteral("Stream stopped"));
             EXPECT_FALSE(rig.driver->lastReplyOk);
             nextJobRuns(rig);
             // Counted from the start of the link and not from the last mark: the job after the
             // stop ran without anyone having unlocked the controller.
             EXPECT_EQ(rig.controller.count("$X"), 0);
         }},
        {"Stop with a hold that never settles: reset within 1.2 s, the alarm read as a lock",
         Protocol_GCode_Thread::kStallBoundMs,
         [&](TcpRig &rig) {
             holdTheJob(rig);
             laserMode(rig, true);
             rig.controller.holdNeverSettles = true;
         },
         [&](TcpRig &rig) {
             ASSERT_TRUE(startJob(rig));
             // Both limits below start from times on the controller's clock, so how quickly the
             // test thread wakes up doesn't matter to them.
             const qint64 stopAt = rig.controller.nowMs();
             ASSERT_TRUE(rig.driver->Stop());
             ASSERT_TRUE(rig.idle(Protocol_GCode_Thread::kHoldSettleMs + 3000));
             const qint64 holdAt = writeWith(rig, kHold, stopAt);
             const qint64 resetAt = writeWith(rig, QByteArray(1, kSoftReset), stopAt);
             ASSERT_GE(holdAt, 0);
             ASSERT_GE(resetAt, holdAt);
             EXPECT_LE(resetAt - stopAt, kResetWithinMs);
             // The times are those at which the controller received the two writes, and they can
             // lie slightly closer together than the driver's own wait; the 50 ms allow for that.
             // Together with the limit above, this pins the reset between the settling time and
             // 1.2 s.
             EXPECT_GE(resetAt - holdAt, Protocol_GCode_Thread::kHoldSettleMs - 50);
             EXPECT_GE(rig.messageAt(QStringLiteral("ALARM:3"), ProtocolMsgCallback::kLevelError), 0);
             int code = 0;
             // The alarm came from the driver's own reset, yet it has to be kept as a lock with
             // its number, 3, beside a job end that still reads Stopped.
             EXPECT_TRUE(locked(*rig.driver, code));
             EXPECT_EQ(code, 3);
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
             // Unlocking is the operator's: nothing sent "$X" by itself, and it unlocks when sent.
             EXPECT_EQ(rig.controller.count("$X"), 0);
             EXPECT_EQ(rig.driver->UnlockCommand(), QByteArrayLiteral("$X\n"));
             // The waited form comes back once the command is answered, so the lock can be read on
             // the next line without another wait.
             ASSERT_TRUE(rig.driver->SendCommand(rig.driver->UnlockCommand(), true));
             EXPECT_FALSE(locked(*rig.driver, code));
         }},
        {"a job answered error:9 from line 1 ends refused", Protocol_GCode_Thread::kStallBoundMs, nullptr,
         [&](TcpRig &rig) {
             // Locked only now, after start-up, because the test body expects an unlocked
             // controller as soon as the link is open.
             rig.controller.set([](ScriptedGrblPeer &p) { p.locked = true; });
             rig.mark();
             // The serial grows with each job end. Exactly one more afterwards shows that this job
             // left one ending, and that the ending read below is not an earlier job's.
             const uint64_t endsBefore = rig.driver->LastJobEnd().serial;
             ASSERT_EQ(rig.driver->SendJob(plainJob(200), QString(), 0), Protocol::kJobSent);
             ASSERT_TRUE(rig.idle(kJobMs));
             const ProtocolJobEnd end = rig.driver->LastJobEnd();
             EXPECT_EQ(end.serial, endsBefore + 1);
             EXPECT_EQ(end.kind, ProtocolJobEnd::Refused);
             EXPECT_EQ(end.line, 1);
             // Every job line the controller took was refused, and the ending counts them all.
             const int refused = jobLinesTaken(rig.lines());
             // How many lines are out before the refusals stop the stream depends on the timing,
             // so the expected number is taken from the controller and not fixed. It has to be at
             // least 1, or the comparisons that follow would hold for a job that sent nothing.
             ASSERT_GE(refused, 1);
             EXPECT_EQ(end.text, QStringLiteral("Stream failed: %1 lines refused (error:9)").arg(refused));
             EXPECT_GE(rig.messageAt(end.text, ProtocolMsgCallback::kLevelStatus), 0);
             // Each refusal names the line it answers, one after another from the first.
             QStringList near;
             for (const auto &m : rig.messages()) {
                 EXPECT_FALSE(m.text.startsWith(QLatin1String("Stream completed"))) << m.text.toStdString();
                 if (m.level == ProtocolMsgCallback::kLevelDetail && m.text.startsWith(QLatin1String("On or near line ")))
                     near.append(m.text);
             }
             QStringList expectedNear;
             for (int line = 1; line <= refused; ++line)
                 expectedNear.append(QStringLiteral("On or near line %1:").arg(line));
             EXPECT_EQ(near, expectedNear);
             EXPECT_FALSE(rig.driver->lastReplyOk);
             int code = -1;
             EXPECT_TRUE(locked(*rig.driver, code));
             // "error:9" tells of a lock but carries no alarm number, so the code has to turn from
             // -1 to 0.
             EXPECT_EQ(code, 0);
         }},
        {"$32=0 at start-up", Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) { rig.controller.answers.insert("$$", {"$0=10", "$32=0", "$130=400.000", "ok"}); },
         [&](TcpRig &rig) {
             EXPECT_TRUE(rig.driver->LaserModeOff());
             EXPECT_GE(rig.sink.messages().size(), 1);
             int lines = 0;
             // Read from the sink and not through a mark, as the warning is given during start-up,
             // before the row can act.
             for (const auto &m : rig.sink.messages())
                 lines += m.text.startsWith(QLatin1String("Laser mode is off ($32=0)")) ? 1 : 0;
             EXPECT_EQ(lines, 1);
             // It follows what the controller reports on this link.
             rig.controller.set([](ScriptedGrblPeer &p) { p.answers.insert("$$", {"$32=1", "ok"}); });
             // A "$$" sent as an ordinary command has to be read for the laser mode too; if only
             // the start-up answer counted, the flag would stay set after the operator changed
             // $32.
             ASSERT_TRUE(rig.driver->SendCommand("$$\n", true));
             EXPECT_FALSE(rig.driver->LaserModeOff());
         }},
        {"the link dropped and reopened: start-up queries on the new link", Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) { rig.driver->positionTimer = true; }, // its polls are what the link drops on
         [&](TcpRig &rig) {
             ASSERT_EQ(rig.socket.accepted(), 1);
             for (const QByteArray query : {"$I\n", "$$\n", "$#\n"})
                 EXPECT_TRUE(rig.socket.received(0).contains(query)) << query.constData();
             // The limit is one byte above what this connection has received so far, so the
             // driver's next write breaks the link: with 40 bytes received it drops at the 41st.
             // The position timer supplies that write, as the row sends nothing itself.
             rig.socket.dropAfter(int(rig.socket.received(0).size()) + 1);
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.socket.accepted() == 2; }, kStartupMs));
             // "$#" is the last of the three queries, so once it has arrived the other two must
             // already be in the bytes read below.
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.socket.received(1).contains("$#\n"); },
                                                   kStartupMs));
             const QByteArray second = rig.socket.received(1);
             EXPECT_TRUE(second.contains("$I\n"));
             EXPECT_TRUE(second.contains("$$\n"));
             EXPECT_LT(second.indexOf("$I\n"), second.indexOf("$#\n"));
             // Seeing the queries on the wire doesn't mean that they were answered. The command
             // below has to wait until the worker has finished its start-up on the new link.
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerStartedUp(*rig.driver); },
                                                   kStartupMs));
             EXPECT_TRUE(rig.driver->SendCommand("G0 X1\n", true));
         }},
        {"50 unexpected ok lines mid-job halt the controller", Protocol_GCode_Thread::kStallBoundMs, holdTheJob,
         [&](TcpRig &rig) {
             ASSERT_TRUE(startJob(rig));
             const qint64 strayAt = rig.controller.nowMs();
             // GRBL's "ok" names no line, so a single stray one looks like the answer to a line
             // still outstanding. It takes a run of them to show that there are more answers than
             // lines.
             for (int i = 0; i < kStrayAnswers; ++i)
                 rig.controller.inject("ok");
             // This wait is looser than the rule it serves: the rule itself is checked below on
             // the recorded times, against kHaltWithinMs without the slack.
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return writeWith(rig, kLaserOff, strayAt) >= 0; },
                                                   kHaltWithinMs + kSlackMs));
             const qint64 resetAt = writeWith(rig, QByteArray(1, kSoftReset), strayAt);
             const qint64 laserOffAt = writeWith(rig, kLaserOff, strayAt);
             ASSERT_GE(resetAt, 0);
             EXPECT_LE(resetAt - strayAt, kHaltWithinMs);
             EXPECT_LE(laserOffAt - strayAt, kHaltWithinMs);
             // Strictly later in whole milliseconds: a reset and a laser-off text in one write
             // would carry the same time and fail here.
             EXPECT_GT(laserOffAt, resetAt);
             const QString fault = Protocol_GCode_Thread::protocolFaultText();
             EXPECT_EQ(fault,
                       QStringLiteral("The controller sent answers for lines it was never sent: the job was halted."));
             EXPECT_GE(rig.messageAt(fault, ProtocolMsgCallback::kLevelError), 0);
             ASSERT_TRUE(rig.idle(kJobMs));
             for (const auto &m : rig.messages())
                 EXPECT_FALSE(m.text == QLatin1String("Connection lost")) << m.level;
             const ProtocolJobEnd end = rig.driver->LastJobEnd();
             EXPECT_EQ(end.kind, ProtocolJobEnd::Halted);
             EXPECT_EQ(end.text, fault);
             EXPECT_FALSE(rig.driver->lastReplyOk);
             EXPECT_TRUE(rig.driver->IsConnected());
             EXPECT_EQ(jobLinesTaken(rig.lines()), kHeldIndex + 1) << "nothing past the held line";
         }},
        {"a controller that stops answering is not ready until it answers again", kShortStallMs,
         [&](TcpRig &rig) {
             rig.controller.fault = ScriptedGrblPeer::Fault::FallSilent;
             rig.controller.faultLine = jobLines.at(kHeldIndex);
         },
         [&](TcpRig &rig) {
             // Shows that the driver was ready before the fault, so the false further down comes
             // from the silence and not from the start-up.
             EXPECT_TRUE(rig.driver->IsReady());
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
             ASSERT_TRUE(rig.waitForMessage(QStringLiteral("Controller stopped answering"),
                                            ProtocolMsgCallback::kLevelError, kJobMs + kShortStallMs));
             ASSERT_TRUE(rig.idle(Protocol_GCode_Thread::kQuietEndingWaitMs + kSlackMs));
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Silent);
             EXPECT_EQ(rig.driver->LastJobEnd().text, QStringLiteral("Controller stopped answering"));
             // The socket is still open, so the link counts as connected; the silence shows only
             // in ControllerAnswering() and IsReady().
             EXPECT_TRUE(rig.driver->IsConnected());
             EXPECT_FALSE(rig.driver->ControllerAnswering());
             EXPECT_FALSE(rig.driver->IsReady());
             // Still quiet: asked for its state, it says nothing, and stays not ready.
             const qsizetype queries = rig.written().count('?');
             // Expected to run into its time-out. It lasts longer than one query interval, so the
             // count of '?' compared next must have grown in the meantime.
             EXPECT_FALSE(ScriptedGrblPeer::waitFor([&] { return rig.driver->IsReady(); },
                                                    Protocol_GCode_Thread::kStallQueryMs + 500));
             EXPECT_GT(rig.written().count('?'), queries);
             // The row sends nothing after this. The driver has to find out through its own state
             // queries that the controller is back, hence a limit of two query intervals and the
             // slack.
             rig.controller.setSilent(false);
             EXPECT_TRUE(ScriptedGrblPeer::waitFor(
                 [&] { return rig.driver->ControllerAnswering() && rig.driver->IsReady(); },
                 2 * Protocol_GCode_Thread::kStallQueryMs + kSlackMs));
         }},
        {"a waited command is answered by its own answer", Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) {
             rig.driver->positionTimer = true; // polls, each answered with a report
             // One "$H" gets both lines. Home() has to go by the first, the refusal; if the "ok"
             // behind it counted, a homing that was refused would be reported as done.
             rig.controller.answers.insert("$H", {"error:5", "ok"});
         },
         [&](TcpRig &rig) {
             // Refused, with a stray "ok" right behind the refusal.
             rig.mark();
             EXPECT_FALSE(rig.driver->Home());
             EXPECT_EQ(rig.lines().count("$H"), 1);
             // The "ok" GRBL owes for the line end of a position query does not answer the next
             // command either.
             rig.controller.set([](ScriptedGrblPeer &p) { p.answers.insert("$H", {"error:5"}); });
             // Each round puts a position query right in front of a homing that is refused. An
             // "ok" left over from the query would make Home() return true.
             for (int i = 0; i < 3; ++i) {
                 OptionalFloat x, y, z, u;
                 ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }));
                 EXPECT_TRUE(rig.driver->GetPosition(x, y, z, u));
                 EXPECT_FALSE(rig.driver->Home());
             }
             // A homing the controller takes is answered "ok", or still runs when the wait ends.
             rig.controller.set([](ScriptedGrblPeer &p) { p.answers.insert("$H", {"ok"}); });
             EXPECT_TRUE(rig.driver->Home());
             // The answer now takes 3 s, longer than Home() waits for it. Home() still returns
             // true, and IsBusy() is what tells a homing that is still running from one that has
             // finished.
             rig.controller.set([](ScriptedGrblPeer &p) {
                 p.slowPrefix = "$H";
                 p.slowMs = 3000;
             });
             EXPECT_TRUE(rig.driver->Home());
             EXPECT_TRUE(rig.driver->IsBusy());
         }},
        {"Stop with laser mode off ($32=0): reset at once, dark within 50 ms", Protocol_GCode_Thread::kStallBoundMs,
         [&](TcpRig &rig) {
             holdTheJob(rig);
             laserMode(rig, false);
         },
         [&](TcpRig &rig) {
             const qint64 stopAt = stopPowered(rig);
             ASSERT_GE(stopAt, 0);
             // powerAt() is asked about a past moment on the controller's clock, so the check can
             // come after the stop has run its course.
             EXPECT_EQ(rig.controller.powerAt(stopAt + kDarkWithinMs), 0.0);
             const qint64 resetAt = writeWith(rig, QByteArray(1, kSoftReset), stopAt);
             ASSERT_GE(resetAt, 0);
             EXPECT_LE(resetAt - stopAt, kDarkWithinMs);
             // A hold would keep the spindle output on: none goes out before the reset.
             const qint64 holdAt = writeWith(rig, kHold, stopAt);
             // A hold is accepted only when it comes after the reset, by which time the output is
             // already off.
             EXPECT_TRUE(holdAt < 0 || holdAt > resetAt) << holdAt << " " << resetAt;
             // The search begins at the reset's own millisecond, so a laser-off text received in
             // that same millisecond would be found first and fail the strict comparison.
             EXPECT_GT(writeWith(rig, kLaserOff, resetAt), resetAt);
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
             EXPECT_EQ(rig.driver->LastJobEnd().text, QStringLiteral("Stream stopped"));
         }},
        {"Stop with laser mode on ($32=1): the hold darkens the beam within 50 ms", Protocol_GCode_Thread::kStallBoundMs,
         [&](TcpRig &rig) {
             holdTheJob(rig);
             laserMode(rig, true);
         },
         [&](TcpRig &rig) {
             const qint64 stopAt = stopPowered(rig);
             ASSERT_GE(stopAt, 0);
             EXPECT_EQ(rig.controller.powerAt(stopAt + kDarkWithinMs), 0.0);
             const qint64 holdAt = writeWith(rig, kHold, stopAt);
             ASSERT_GE(holdAt, 0);
             // In laser mode it is the hold that puts the beam out, so the hold has to arrive
             // within the 50 ms here; the reset may follow once the motion has settled.
             EXPECT_LE(holdAt - stopAt, kDarkWithinMs);
             EXPECT_GT(writeWith(rig, QByteArray(1, kSoftReset), stopAt), holdAt);
             EXPECT_EQ(rig.messageAt(QStringLiteral("ALARM:"), ProtocolMsgCallback::kLevelError), -1);
             int code = -1;
             EXPECT_FALSE(locked(*rig.driver, code));
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
         }},
        {"1 MiB without a line end, then the line's ok: a stream fault", Protocol_GCode_Thread::kStallBoundMs,
         garbledAt(QByteArray(kMiB, 'A') + "ok"), garbledHalts},
        {"4 KB of junk glued to the line's ok: a stream fault", Protocol_GCode_Thread::kStallBoundMs,
         garbledAt(junk + "ok"), garbledHalts},
        {"an ok that never comes while reports show the machine running: halted within the stall bound",
         kShortStallMs,
         [&](TcpRig &rig) {
             // Replaces the 10 s that the test body set just before it ran the script.
             rig.controller.moveMs = 60000; // it reports "Run" long after the stall bound
             rig.controller.fault = ScriptedGrblPeer::Fault::ReplaceAnswer;
             rig.controller.faultLine = jobLines.at(kHeldIndex);
             rig.controller.faultReply = QByteArray(); // the answer is lost
         },
         [&](TcpRig &rig) {
             QList<QByteArray> lines;
             // 99 + 50 = 149 lines. The fault line was picked from the long job, so the fault
             // strikes only because plainJob() writes the same line at that index for both
             // lengths.
             const QByteArray shortJob = plainJob(kHeldIndex + 50, &lines);
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(shortJob, QString(), 0), Protocol::kJobSent);
             // From here the controller has taken all 149 lines but one answer is lost, so the
             // driver has 148 at most and waits for one that will not come.
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.controller.count(lines.last()) == 1; }, kJobMs));
             const qint64 lastTakenAt = rig.controller.nowMs();
             ASSERT_TRUE(rig.waitForMessage(QStringLiteral("Controller stopped answering"),
                                            ProtocolMsgCallback::kLevelError, kShortStallMs + 3 * kSlackMs));
             const qint64 haltAt = rig.messageAt(QStringLiteral("Controller stopped answering"),
                                                 ProtocolMsgCallback::kLevelError);
             // Measured from the last line taken. If each "Run" report restarted the stall clock,
             // the halt would be put off for as long as the modelled motion lasts.
             EXPECT_LE(haltAt - lastTakenAt, kShortStallMs + 2 * kSlackMs);
             ASSERT_TRUE(rig.idle(Protocol_GCode_Thread::kQuietEndingWaitMs + kShortStallMs + kSlackMs));
             // The controller kept reporting its motion meanwhile; that was no answer.
             const QByteArray after = rig.written().mid(rig.written().lastIndexOf(lines.last()));
             EXPECT_GT(after.count('?'), 0);
             // The reset and the laser-off text have to go out even though the controller still
             // owes an answer.
             EXPECT_GE(writeWith(rig, QByteArray(1, kSoftReset), lastTakenAt), 0);
             EXPECT_GE(writeWith(rig, kLaserOff, lastTakenAt), 0);
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Silent);
         }},
        {"$$ with polls running: Machine Settings reads the table", Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) {
             rig.driver->positionTimer = true;
             rig.controller.answers.insert("$$", kSettingsAnswer);
         },
         [&](TcpRig &rig) {
             // A slow controller: its answer takes longer than a second to come in full.
             rig.controller.set([](ScriptedGrblPeer &p) {
                 p.pacedPrefix = "$$";
                 p.paceMs = kPaceMs;
             });
             // Guards the row's purpose: the 35 entries at 40 ms each take 1400 ms. A shorter
             // table or a faster pace would turn this into a plain quick read.
             ASSERT_GT(kPaceMs * kSettingsAnswer.size(), 1000);
             rig.mark();
             MachineSettingsTable table;
             ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
             // The table has to come from a single request: a reader that gave up on the slow
             // answer and asked again would show two.
             EXPECT_EQ(rig.lines().count("$$"), 1);
             EXPECT_DOUBLE_EQ(table.values.value(110).toDouble(), 500.0);
             EXPECT_DOUBLE_EQ(table.values.value(121).toDouble(), 10.0);
             EXPECT_DOUBLE_EQ(table.values.value(130).toDouble(), 200.0);
         }},
        {"a macro $$ after another macro ends at its ok, and the status is back to Ready",
         Protocol_GCode_Thread::kStallBoundMs,
         [](TcpRig &rig) {
             rig.driver->positionTimer = true;
             rig.controller.answers.insert("$$", kSettingsAnswer);
         },
         [&](TcpRig &rig) {
             // A job with an estimate ran before: the macros have none of their own.
             rig.driver->SetEstimatedTime(50.0f);
             ASSERT_EQ(rig.driver->SendJob(plainJob(20), QString(), 0), Protocol::kJobSent);
             ASSERT_TRUE(rig.idle(kJobMs));
             ASSERT_TRUE(rig.driver->sendCommandSequence("G0 X1\nG0 X2\n"));
             ASSERT_TRUE(rig.idle(kJobMs));
             rig.controller.set([](ScriptedGrblPeer &p) {
                 p.pacedPrefix = "$$";
                 p.paceMs = kPaceMs;
             });
             rig.mark();
             ASSERT_TRUE(rig.driver->sendCommandSequence("$$\n"));
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.lines().count("$$") == 1; }));
             // The paced answer is still coming in, about 1.4 s of it, which leaves time to look
             // at the driver in the middle of the macro. An answer sent at once could be over
             // before this line.
             EXPECT_TRUE(rig.driver->IsBusy());
             // A negative total time stands for no estimate.
             EXPECT_LT(rig.driver->GetTotalTime(), 0.0f) << "an earlier job's estimate counts down";
             // The bound is the answer's own length and 3 s more, 1400 + 3000 = 4400 ms, so a
             // macro that ends only through the stall bound and not at its "ok" is caught if that
             // bound is longer.
             ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy() && rig.driver->IsReady(); },
                                                   kPaceMs * int(kSettingsAnswer.size()) + 3000));
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
             for (const auto &m : rig.messages())
                 EXPECT_NE(m.level, ProtocolMsgCallback::kLevelError) << m.text.toStdString();
             // Another macro is taken at once.
             ASSERT_TRUE(rig.driver->sendCommandSequence("G0 X3\n"));
             ASSERT_TRUE(rig.idle(kJobMs));
             EXPECT_EQ(rig.lines().count("G0 X3"), 1);
         }},
        {"100 status queries, then a job: no answer counted that belongs to no line",
         Protocol_GCode_Thread::kStallBoundMs, [](TcpRig &rig) { rig.driver->positionTimer = true; },
         [&](TcpRig &rig) {
             for (int i = 0; i < kQueries; ++i) {
                 OptionalFloat x, y, z, u;
                 ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }));
                 ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u)) << i;
             }
             rig.mark();
             ASSERT_EQ(rig.driver->SendJob(plainJob(200), QString(), 0), Protocol::kJobSent);
             ASSERT_TRUE(rig.idle(kJobMs));
             EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
             // Had the answer to a query been counted for the job, the replies would be ahead of
             // the lines sent. Equal counts at the end mean one answer for each line.
             EXPECT_EQ(rig.worker()->streamReplyCount, rig.worker()->streamLinesSent);
             EXPECT_EQ(rig.messageAt(Protocol_GCode_Thread::protocolFaultText(), ProtocolMsgCallback::kLevelError), -1);
             // Every query went out as GRBL's real-time byte: no line end that GRBL answers.
             EXPECT_GE(rig.controller.written().count('?'), kQueries);
             EXPECT_FALSE(rig.controller.written().contains("?\n"));
             // GRBL takes '?' out of the stream as it arrives, so a line end sent behind it would
             // be left as an empty line, and GRBL answers that with an "ok" too.
             EXPECT_EQ(rig.controller.lines().count(QByteArray()), 0);
         }},
    };
    // A row added without raising kStateRows would otherwise compile and simply not be run.
    static_assert(std::extent_v<decltype(rows)> == kStateRows);
    const Row &row = rows[GetParam()];
    SCOPED_TRACE(row.name);
    TcpRig rig(new Protocol_GRBL);
    rig.controller.modelMotion = true;
    // Set before the row's script, so that a script can put its own value in place.
    rig.controller.moveMs = kMoveMs;
    // The script may be empty, as in the row of the refused job; calling an empty std::function
    // throws.
    if (row.script)
        row.script(rig);
    ASSERT_TRUE(rig.start(row.stallMs, 3 * kStartupMs));
    int code = -1;
    // Each row starts from an unlocked controller, so a lock found later comes from what the row
    // did.
    EXPECT_FALSE(locked(*rig.driver, code));
    row.act(rig);
}

// The end of the range is left out: the parameters are 0 to 15, the valid indices of the 16 rows.
INSTANTIATE_TEST_SUITE_P(EachRow, GCodeControllerStateRows, ::testing::Range(0, kStateRows));

// ---- The lock as the replies tell it --------------------------------------------------------

TEST(GCodeControllerState, RepliesSetAndClearTheLock)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> lines; // fed in order
        bool locked;
        // 0 stands both for no lock and for a lock whose reason has no number, so the code means
        // something only together with `locked`.
        int code;
        bool moving;
    };
    const QByteArray idle = "<Idle|MPos:0.000,0.000,0.000|FS:0,0>";
    const QByteArray alarm = "<Alarm|MPos:0.000,0.000,0.000|FS:0,0>";
    // The expected values are those after the last line fed. In the case of the number that
    // outlives its reports, "ALARM:1" sets 1, and neither the alarm report nor the unlock request
    // carries a number, so the code has to stay 1 and not fall back to 0.
    const Case cases[] = {
        {"an alarm with its number", {"ALARM:3"}, true, 3, false},
        {"an alarm without a number (0.9)", {"ALARM:Abort during cycle"}, true, 0, false},
        {"the unlock request", {"[MSG:'$H'|'$X' to unlock]"}, true, 0, false},
        {"the 0.9 unlock request", {"['$H'|'$X' to unlock]"}, true, 0, false},
        {"a report in the alarm state", {alarm}, true, 0, false},
        {"a report with the alarm's number", {"<Alarm:9|MPos:0.000,0.000,0.000>"}, true, 9, false},
        {"the alarm's number outlives its reports", {"ALARM:1", alarm, "[MSG:'$H'|'$X' to unlock]"}, true, 1, false},
        {"G-code refused for the lock", {"error:9"}, true, 0, false},
        {"another refusal says nothing of it", {"error:20"}, false, 0, false},
        {"an idle report clears it", {"ALARM:3", idle}, false, 0, false},
        {"a running report clears it", {"ALARM:2", "<Run|MPos:1.000,0.000,0.000|FS:100,0>"}, false, 0, true},
        {"so do a jog, a hold, homing, a door, check mode and sleep",
         {"error:9", "<Jog|WPos:0,0,0>", "error:9", "<Hold:0|MPos:0,0,0>", "error:9", "<Home|MPos:0,0,0>",
          "error:9", "<Door:1|MPos:0,0,0>", "error:9", "<Check|MPos:0,0,0>", "error:9", "<Sleep|MPos:0,0,0>"},
         false, 0, false},
        {"a hold still braking is motion", {"<Hold:1|MPos:0,0,0|FS:0,0>"}, false, 0, true},
        {"the old comma form", {"ALARM:3", "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>"}, false, 0, false},
        {"GRBL confirms an unlock", {"ALARM:3", "[MSG:Caution: Unlocked]"}, false, 0, false},
        {"a reset stops the motion", {"<Run|MPos:0,0,0>", "Grbl 1.1f ['$' for help]"}, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, as a lock or an alarm number left by one case would decide the
        // next. The lines go straight to the reply parser, so the state can be read right after
        // the last feed.
        ReplyRig rig(new Protocol_GRBL);
        for (const QByteArray &line : c.lines)
            rig.feed(line);
        EXPECT_EQ(rig.worker->controllerLocked.load(), c.locked);
        EXPECT_EQ(rig.worker->alarmCode.load(), c.code);
        EXPECT_EQ(rig.worker->motionReported.load(), c.moving);
    }
}

TEST(GCodeControllerState, AnUnlockOrAHomingAnsweredOkUnlocks)
{
    struct Case
    {
        const char *name;
        QByteArray sent;
        QByteArray answer;
        bool locked;
    };
    const Case cases[] = {
        {"$X answered ok", "$X\n", "ok", false},
        {"$H answered ok", "$H\n", "ok", false},
        {"$H refused", "$H\n", "error:5", true},
        {"another command answered ok", "$$\n", "ok", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplyRig rig(new Protocol_GRBL);
        // Sets the lock first, so that each case shows whether the answer clears it.
        rig.feed("ALARM:1");
        // The command goes out through the worker and isn't just assumed, because a bare "ok"
        // doesn't say what it answers: the worker has to know that the command sent was "$X" or
        // "$H" to take it as an unlock. With "$$" the same "ok" leaves the lock in place.
        rig.driver->pendingText = c.sent;
        rig.worker->sendPendingText();
        EXPECT_EQ(rig.connection.written, c.sent);
        rig.feed(c.answer);
        EXPECT_EQ(rig.worker->controllerLocked.load(), c.locked);
    }
    // Other firmware is not read for a lock.
    ReplyRig marlin(new Protocol_Marlin);
    marlin.feed("error:9");
    marlin.feed("ALARM:1");
    EXPECT_FALSE(marlin.worker->controllerLocked.load());
}
