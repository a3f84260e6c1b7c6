// A Kelvo program (its "M101 P" line count taken out, which only the Kelvo firmware reads)
// streamed to grbl-sim: every line is answered "ok" and the job ends complete. Skipped unless
// KF_GRBL_SIM names the binary.
#include "../gcode/GrblSimJobs.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

using namespace grblsimjobs;
using testsupport::GrblSimRig;

namespace {

// A two-layer line job is generated by the Kelvo writer, filtered, and sent through the rig's own
// driver to the simulator. The verdict comes from the relay's counters, read once before the job
// and once after it ends. The constant runs grblSimReexec() while the program's statics are set
// up, ahead of the test body.
const bool kReexec = testsupport::grblSimReexec();

// Returns an empty array when GenerateCuts fails, which the caller turns into a test failure
// before anything is sent.
QByteArray kelvoProgram(DeviceDefinition &device, jobplans::Plan &plan)
{
    Protocol_GRBL_Kelvo writer(&device);
    writer.LoadSettings();
    QByteArray job;
    QRectF bounds;
    if (!writer.GenerateCuts(&plan.builder, &plan.setup, job, bounds))
        return {};
    QByteArray out;
    for (const QByteArray &line : job.split('\n')) {
        // A job that ends in a newline splits into a last empty piece, dropped here with blank
        // lines. Each kept line gets its newline back.
        if (!line.isEmpty() && !line.startsWith("M101 P"))
            out += line + '\n';
    }
    return out;
}

} // namespace

TEST(KelvoGrblSim, KelvoJobStreamsWithEveryLineAnsweredOk)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    jobplans::ScopedUnitKind mm{0};
    GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;

    jobplans::Plan plan;
    jobplans::addTwoLayerLines(plan);
    plan.setup.startFrom = JobSetup::StartFromCurrentPosition;
    const QByteArray program = kelvoProgram(rig.device, plan);
    ASSERT_FALSE(program.isEmpty());
    const int lines = int(countedLines(program).size());
    // The counters also hold what was exchanged earlier on this rig, so only differences from this
    // snapshot are compared with the job's line count.
    const testsupport::GrblSimRelay::Counts before = rig.relay().counts();
    ASSERT_EQ(rig.driver->SendJob(program, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(rig.jobDone(testsupport::grblSimProgramBudgetMs(program))) << "the job did not end";
    const testsupport::GrblSimRelay::Counts after = rig.relay().counts();
    EXPECT_TRUE(bool(rig.driver->lastReplyOk));
    EXPECT_EQ(after.linesSent - before.linesSent, lines);
    EXPECT_EQ(after.oks - before.oks, lines);
    EXPECT_EQ(after.errors - before.errors, 0) << rig.relay().peerLineStartingWith("error:").constData();
    EXPECT_EQ(after.alarms - before.alarms, 0);
}
