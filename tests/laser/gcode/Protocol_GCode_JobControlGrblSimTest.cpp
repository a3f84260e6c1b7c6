// Pausing, resuming and stopping a long raster job on grbl-sim, and a job line the simulator
// refuses, through the GRBL driver on an emulated USB serial adapter. The harness's relay on
// the wire counts the bytes the host has in flight (never above GRBL's 127) and asks the
// simulator for status reports on its own behalf. Skipped unless KF_GRBL_SIM names the binary.
#include "GrblSimJobs.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace grblsimjobs;
using testsupport::GrblSimRelay;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

constexpr int kGrblBuffer = 127;
constexpr int kStopMs = 5000; // the abort path takes two 200 ms waits
constexpr int kReportMs = 3000;
// After a reset the simulator stands still: reaching Idle is a matter of reports only.
const int kAfterResetMs = testsupport::grblSimBudgetMs(0.0);
constexpr int kSettleMs = 300; // for a real-time command to take effect before the next report
constexpr unsigned char kReset = 0x18;
constexpr int kDarkWithinMs = 50; // from Stop to no laser power in force
constexpr int kHostSlackMs = 150; // the relay's own hand-over on a loaded machine

class GCodeJobControlGrblSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
    }

    // The simulator at `timeFactor` times real time (asked for; no budget counts on it), the
    // driver started up against it.
    void startRig(int timeFactor)
    {
        std::string error;
        testsupport::GrblSimOptions options;
        options.timeFactor = timeFactor;
        ASSERT_TRUE(rig.bringUp(error, options)) << error;
    }

    // A long raster job (150 rows of 20 mm at 20 mm/s: minutes of motion even at the raised
    // rates), written by the GRBL driver.
    QByteArray longRaster()
    {
        jobplans::Plan plan;
        rasterPlan(plan, 150, 200, 0.1f);
        return writeProgram(rig.device, plan);
    }

    // Hands `job` over and waits until the simulator has answered `lines` of it and reports
    // that it is moving. Answering a line waits at most for the motion of the lines before it.
    void startJob(const QByteArray &job, int lines = 40)
    {
        const int64_t sentBefore = rig.relay().counts().oks;
        const int budgetMs = testsupport::grblSimProgramBudgetMs(countedLines(job).mid(0, lines).join('\n'));
        ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(waitUntil([&] { return rig.relay().counts().oks - sentBefore >= lines; }, budgetMs));
        ASSERT_TRUE(waitUntil([&] { return reportState().startsWith("Run"); }, kReportMs))
            << "the simulator never reported Run";
    }

    // Sets laser mode ($32) on the simulator and has the driver read it back, as its start-up
    // query does: Stop holds the machine first only where laser mode is on.
    void setLaserMode(bool on)
    {
        ASSERT_TRUE(rig.driver->SendCommand(on ? "$32=1\n" : "$32=0\n", true));
        ASSERT_TRUE(rig.driver->SendCommand("$$\n", true));
        ASSERT_EQ(rig.driver->LaserModeOff(), !on);
    }

    // The spindle (laser) value of a report's "FS:" field; -1 without one.
    double reportedPower()
    {
        const QByteArray report = rig.statusReport(kReportMs);
        const qsizetype fs = report.indexOf("FS:");
        const qsizetype comma = fs < 0 ? -1 : report.indexOf(',', fs);
        if (comma < 0)
            return -1.0;
        qsizetype end = comma + 1;
        while (end < report.size() && report.at(end) != '|' && report.at(end) != '>')
            ++end;
        return report.mid(comma + 1, end - comma - 1).toDouble();
    }

    QByteArray reportState()
    {
        const std::optional<StatusReport> r = parseStatus(rig.statusReport(kReportMs));
        return r ? r->state : QByteArray();
    }

    // Waits until the relay has handed the host's real-time byte `c` on `count` times in all.
    bool forwarded(unsigned char c, int64_t count)
    {
        return waitUntil([&] { return rig.relay().realtimeForwarded(c) >= count; }, kReportMs);
    }

    // The index of the first message from `from` on with `text` (or starting with it, when
    // `prefix`) at `level`; -1 when there is none.
    qsizetype messageIndex(const QString &text, int level, qsizetype from = 0, bool prefix = false) const
    {
        const auto all = rig.messages.messages();
        for (qsizetype i = from; i < all.size(); ++i) {
            const bool same = prefix ? all.at(i).first.startsWith(text) : all.at(i).first == text;
            if (same && all.at(i).second == level)
                return i;
        }
        return -1;
    }

    jobplans::ScopedUnitKind mm{0};
    GrblSimRig rig;
};

TEST_F(GCodeJobControlGrblSim, PauseHoldsTheSimulatorAndResumeRunsItAgain)
{
    startRig(1);
    rig.relay().resetMaxBytesInFlight();
    startJob(longRaster());

    const int64_t holds = rig.relay().realtimeForwarded('!');
    ASSERT_TRUE(rig.driver->Pause());
    EXPECT_TRUE(rig.driver->IsPaused());
    ASSERT_TRUE(forwarded('!', holds + 1)) << "no feed hold reached the simulator";
    // GRBL reports "Hold:1" while it slows down and takes no cycle start until the hold is
    // complete ("Hold:0").
    EXPECT_TRUE(waitUntil([&] { return reportState() == "Hold:0"; }, kReportMs))
        << "the simulator did not come to a complete hold";
    // Held: nothing more is answered, and nothing more is sent.
    const GrblSimRelay::Counts held = rig.relay().counts();
    QThread::msleep(kSettleMs);
    EXPECT_EQ(rig.relay().counts().linesSent, held.linesSent);

    const int64_t starts = rig.relay().realtimeForwarded('~');
    ASSERT_TRUE(rig.driver->Resume(false));
    ASSERT_TRUE(forwarded('~', starts + 1)) << "no cycle start reached the simulator";
    EXPECT_TRUE(waitUntil([&] { return reportState().startsWith("Run"); }, kReportMs))
        << "the simulator did not run again after the resume";
    EXPECT_FALSE(rig.driver->IsPaused());
    EXPECT_TRUE(waitUntil([&] { return rig.relay().counts().oks > held.oks; }, kReportMs))
        << "the stream did not go on after the resume";

    ASSERT_TRUE(rig.driver->Stop());
    EXPECT_TRUE(rig.jobDone(kStopMs));
    EXPECT_FALSE(bool(rig.driver->lastReplyOk));
    EXPECT_LE(rig.relay().maxBytesInFlight(), kGrblBuffer);
}

TEST_F(GCodeJobControlGrblSim, StopResetsTheSimulatorAndTheNextJobRuns)
{
    startRig(1);
    rig.relay().resetMaxBytesInFlight();
    startJob(longRaster());

    const GrblSimRelay::Counts before = rig.relay().counts();
    const int64_t resets = rig.relay().realtimeForwarded(kReset);
    const qsizetype mark = rig.messages.messages().size();
    ASSERT_TRUE(rig.driver->Stop());
    ASSERT_TRUE(rig.jobDone(kStopMs)) << "the worker did not end the job";
    EXPECT_FALSE(bool(rig.driver->lastReplyOk));
    EXPECT_GE(messageIndex(QStringLiteral("Job halted"), 2, mark), 0);
    ASSERT_TRUE(forwarded(kReset, resets + 1)) << "no soft reset reached the simulator";
    // The reset banner answers every line that was in flight.
    ASSERT_TRUE(waitUntil([&] { return rig.relay().counts().resets > before.resets; }, kReportMs));
    ASSERT_TRUE(waitUntil([&] { return rig.relay().bytesInFlight() == 0; }, kReportMs));
    EXPECT_LE(rig.relay().maxBytesInFlight(), kGrblBuffer);

    // GRBL locks itself after a reset in motion (ALARM:3), as on a real machine; the operator
    // unlocks it before the next job.
    if (rig.relay().counts().alarms > before.alarms || reportState().startsWith("Alarm")) {
        ASSERT_TRUE(rig.driver->SendCommand(QByteArrayLiteral("$X\n"), true));
    }
    ASSERT_TRUE(waitUntil([&] { return reportState() == "Idle"; }, kAfterResetMs));

    jobplans::Plan plan;
    rasterPlan(plan, 4, 30, 0.1f);
    const QByteArray second = writeProgram(rig.device, plan);
    const int lines = int(countedLines(second).size());
    rig.relay().resetMaxBytesInFlight();
    const GrblSimRelay::Counts start = rig.relay().counts();
    ASSERT_EQ(rig.driver->SendJob(second, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(rig.jobDone(testsupport::grblSimProgramBudgetMs(second))) << "the second job did not end";
    const GrblSimRelay::Counts end = rig.relay().counts();
    EXPECT_TRUE(bool(rig.driver->lastReplyOk));
    EXPECT_EQ(end.linesSent - start.linesSent, lines);
    EXPECT_EQ(end.oks - start.oks, lines);
    EXPECT_EQ(end.errors - start.errors, 0);
    EXPECT_LE(end.maxBytesInFlight, kGrblBuffer);
}

// The operator's walk: start a job, stop it while the head moves, start again. GRBL is held to
// rest before its reset, so it keeps its position, raises no alarm and takes the next job
// without an unlock.
TEST_F(GCodeJobControlGrblSim, StopMidMoveThenStartAgainRunsToTheEnd)
{
    startRig(1);
    setLaserMode(true);
    startJob(longRaster());

    const GrblSimRelay::Counts before = rig.relay().counts();
    const int64_t holds = rig.relay().realtimeForwarded('!');
    const int64_t resets = rig.relay().realtimeForwarded(kReset);
    ASSERT_TRUE(rig.driver->Stop());
    ASSERT_TRUE(forwarded('!', holds + 1)) << "no feed hold before the reset";
    ASSERT_TRUE(forwarded(kReset, resets + 1)) << "no soft reset after the hold";
    ASSERT_TRUE(rig.jobDone(kStopMs)) << "the worker did not end the job";
    EXPECT_FALSE(bool(rig.driver->lastReplyOk));
    EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
    ASSERT_TRUE(waitUntil([&] { return reportState() == "Idle"; }, kAfterResetMs));
    EXPECT_EQ(rig.relay().counts().alarms, before.alarms) << "the reset raised an alarm";
    int code = 0;
    EXPECT_FALSE(rig.driver->IsControllerLocked(code)) << "alarm " << code;

    jobplans::Plan plan;
    rasterPlan(plan, 4, 30, 0.1f);
    const QByteArray second = writeProgram(rig.device, plan);
    const int lines = int(countedLines(second).size());
    const GrblSimRelay::Counts start = rig.relay().counts();
    ASSERT_EQ(rig.driver->SendJob(second, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(rig.jobDone(testsupport::grblSimProgramBudgetMs(second))) << "the second job did not end";
    const GrblSimRelay::Counts end = rig.relay().counts();
    EXPECT_TRUE(bool(rig.driver->lastReplyOk));
    EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
    EXPECT_EQ(end.oks - start.oks, lines);
    EXPECT_EQ(end.errors - start.errors, 0);
}

// With laser mode off GRBL keeps the spindle output on through a feed hold: Stop resets at
// once, and the reports show no power from then on.
TEST_F(GCodeJobControlGrblSim, StopMidMoveWithLaserModeOffResetsAtOnce)
{
    startRig(1);
    setLaserMode(false);
    startJob(longRaster());
    const int64_t holds = rig.relay().realtimeForwarded('!');
    const int64_t resets = rig.relay().realtimeForwarded(kReset);
    QElapsedTimer sinceStop;
    sinceStop.start();
    ASSERT_TRUE(rig.driver->Stop());
    ASSERT_TRUE(forwarded(kReset, resets + 1)) << "no soft reset";
    EXPECT_LE(sinceStop.elapsed(), kDarkWithinMs + kHostSlackMs) << "the reset came late";
    EXPECT_EQ(rig.relay().realtimeForwarded('!'), holds) << "a hold keeps the beam on without laser mode";
    ASSERT_TRUE(rig.jobDone(kStopMs));
    EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Stopped);
    EXPECT_EQ(reportedPower(), 0.0);
}

TEST_F(GCodeJobControlGrblSim, ARefusedLineEndsTheJobAsAnError)
{
    startRig(100);
    jobplans::Plan plan;
    rasterPlan(plan, 40, 100, 0.1f);
    constexpr int kRefused = 60; // a counted line well inside the job
    const QByteArray job = withLineAt(writeProgram(rig.device, plan), kRefused, QByteArrayLiteral("G5 X1"));
    const int lines = int(countedLines(job).size());

    rig.relay().resetMaxBytesInFlight();
    const GrblSimRelay::Counts before = rig.relay().counts();
    const int64_t resets = rig.relay().realtimeForwarded(kReset);
    const int64_t lineMark = rig.relay().peerLineMark();
    const qsizetype mark = rig.messages.messages().size();
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    // The job ends at the refusal, before the end of its motion: the whole program bounds it.
    ASSERT_TRUE(rig.jobDone(testsupport::grblSimProgramBudgetMs(job))) << "the worker did not end the job";
    EXPECT_FALSE(bool(rig.driver->lastReplyOk));

    // The error, its explanation, the line, then the halt and the job's ending, in that order.
    const qsizetype error = messageIndex(QStringLiteral("error:20"), 2, mark);
    const qsizetype explanation
        = messageIndex(QStringLiteral("Unsupported or invalid g-code command found in block."), 1, mark);
    const qsizetype line = messageIndex(QStringLiteral("On or near line %1:").arg(kRefused), 1, mark);
    const qsizetype halted = messageIndex(QStringLiteral("Job halted"), 2, mark);
    const qsizetype ended = messageIndex(QStringLiteral("Stream failed: "), -1, mark, true);
    ASSERT_GE(error, 0);
    EXPECT_LT(error, explanation);
    EXPECT_LT(explanation, line);
    EXPECT_LT(line, halted);
    EXPECT_LT(halted, ended);
    EXPECT_LT(messageIndex(QStringLiteral("Stream completed in "), -1, mark, true), 0);
    EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Refused);

    // The error ends the job the way Stop does: the controller is reset.
    EXPECT_TRUE(forwarded(kReset, resets + 1)) << "no soft reset after the error";
    EXPECT_TRUE(waitUntil([&] { return rig.relay().counts().resets > before.resets; }, kReportMs));
    const GrblSimRelay::Counts after = rig.relay().counts();
    // One refusal; a reset in motion locks GRBL, which refuses what follows with error:9.
    int refusals = 0;
    for (const QByteArray &reply : rig.relay().peerLines(lineMark)) {
        if (reply.startsWith("error:")) {
            EXPECT_TRUE(reply == "error:20" || reply == "error:9") << reply.constData();
        }
        refusals += reply == "error:20" ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_GE(after.errors - before.errors, 1);
    EXPECT_LT(after.linesSent - before.linesSent, lines) << "the job went on after the error";
    EXPECT_LE(after.maxBytesInFlight, kGrblBuffer);
}

TEST_F(GCodeJobControlGrblSim, APulledAdapterEndsTheJobAsALostLink)
{
    startRig(1);
    startJob(longRaster());

    const qsizetype mark = rig.messages.messages().size();
    rig.adapter.unplug();
    ASSERT_TRUE(rig.jobDone(kStopMs)) << "the worker did not end the job";
    EXPECT_FALSE(bool(rig.driver->lastReplyOk));
    EXPECT_GE(messageIndex(QStringLiteral("Connection lost"), 2, mark), 0);
    EXPECT_LT(messageIndex(QStringLiteral("Job halted"), 2, mark), 0) << "a lost link is no halt";
    EXPECT_FALSE(rig.driver->workerThread->busy);
}

} // namespace
