// Jobs the custom G-code driver writes in the grbl flavour, streamed to grbl-sim on an emulated
// USB serial adapter: every line must be answered "ok", nothing may be reported as an error,
// and the simulator's machine position at the end must be where the program leaves the head.
// Skipped unless KF_GRBL_SIM names the binary.
#include "GrblSimJobs.h"

#include "laser/gcode/Protocol_GCode_Custom.h"

#include "support/GrblSimAdapter.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace grblsimjobs;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

// The initialiser runs during static initialisation, ahead of the test bodies. SetUp mentions the
// constant just so that it counts as used.
const bool kReexec = testsupport::grblSimReexec();

// The simulator stands on whole steps: its end position is the nearest step to the program's,
// give or take one step.
constexpr double kPositionTol = testsupport::kGrblSimStepMm + testsupport::kGrblSimReportTol;

// The program of a custom grbl device for `plan`; empty when it is refused.
QByteArray customProgram(jobplans::Plan &plan)
{
    // Declared before the writer, which is handed its address, so the device is destroyed after
    // the writer and the pointer stays valid throughout.
    DeviceDefinition device;
    device.Width = 300.0f;
    device.Height = 200.0f;
    device.Settings = QJsonObject{{"GCodeFlavor", "grbl"}, {"S_Scale", 1000}};
    Protocol_GCode_Custom writer;
    writer.SetDevice(&device);
    writer.LoadSettings();
    QByteArray job;
    QRectF bounds;
    // A refusal becomes an empty array, which the test's ASSERT_FALSE on isEmpty() turns into a
    // failure of the case.
    if (!writer.GenerateCuts(&plan.builder, &plan.setup, job, bounds))
        return {};
    return job;
}

class CustomJobGrblSim : public ::testing::Test
{
protected:
    // Both the skip and a failed bring-up return from here, and gtest then leaves the test body
    // out, so the body can count on a running rig.
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        std::string error;
        testsupport::GrblSimOptions options;
        options.timeFactor = 100;
        ASSERT_TRUE(rig.bringUp(error, options)) << error;
    }

    // Asks for a fresh report on each poll and keeps the latest. The state is tested again after
    // the wait because a timeout can leave a report that is not Idle, or one that did not parse;
    // both come back as nullopt.
    std::optional<StatusReport> idleReport(int ms)
    {
        std::optional<StatusReport> report;
        waitUntil(
            [&] {
                report = parseStatus(rig.statusReport());
                return report && report->state == "Idle";
            },
            ms);
        return report && report->state == "Idle" ? report : std::nullopt;
    }

    jobplans::ScopedUnitKind mm{0};
    GrblSimRig rig;
};

struct PlanCase
{
    const char *name;
    int32_t startFrom;
    std::function<void(jobplans::Plan &)> build;
};

TEST_F(CustomJobGrblSim, EveryKindOfPlanRunsWithEveryLineAnsweredOk)
{
    // Must stay equal to the parking command sent before each job: endPoint works out the expected
    // end of a program from this position.
    const Point2 start(10.0f, 10.0f);
    const PlanCase cases[] = {
        {"a line cut twice and a closed triangle with an overcut",
         JobSetup::StartFromCurrentPosition, jobplans::addTwoLayerLines},
        {"twenty closed squares in absolute coordinates", JobSetup::StartFromAbsoluteCoords,
         [](jobplans::Plan &plan) {
             CutSetting *cut = plan.layer(QStringLiteral("Squares"));
             for (int i = 0; i < 20; ++i) {
                 // Five squares to a row at a pitch of 6. For i = 7 the corner is x = 5 + 2 * 6 =
                 // 17, y = 5 + 1 * 6 = 11. At 4 by 3.5 the squares leave gaps of 2 and 2.5, so
                 // none touch.
                 const float x = 5.0f + float(i % 5) * 6.0f, y = 5.0f + float(i / 5) * 6.0f;
                 plan.line({{x, y}, {x + 4, y}, {x + 4, y + 3.5f}, {x, y + 3.5f}}, cut, true);
             }
         }},
        {"a greyscale raster of 20 x 80 pixels from the current position",
         JobSetup::StartFromCurrentPosition,
         [](jobplans::Plan &plan) { rasterPlan(plan, 20, 80, 0.1f); }},
        {"a raster beside a cut line in absolute coordinates", JobSetup::StartFromAbsoluteCoords,
         [](jobplans::Plan &plan) {
             rasterPlan(plan, 8, 60, 0.1f);
             plan.line({{30, 2}, {42.5f, 2}, {42.5f, 9.25f}}, plan.layer(QStringLiteral("Cut")));
         }},
        {"a pierce and a dwell", JobSetup::StartFromCurrentPosition,
         [](jobplans::Plan &plan) {
             CutSetting *pierce = plan.layer(QStringLiteral("P"), CutType::Line, [](SubLayer &l) {
                 l.startDelay = 200.0f;
                 l.enableCutThroughStart = true;
                 l.throughPower = 90.0f;
             });
             CutSetting *dwell = plan.layer(QStringLiteral("D"), CutType::Line,
                                            [](SubLayer &l) { l.endDelay = 100.0f; });
             plan.line({{0, 0}, {5, 0}}, pierce);
             plan.line({{0, 3}, {5, 3}}, dwell);
         }},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        jobplans::Plan plan;
        c.build(plan);
        // Set after the builder has run, so the table's mode wins over whatever the builder put in
        // the setup.
        plan.setup.startFrom = c.startFrom;
        const QByteArray program = customProgram(plan);
        ASSERT_FALSE(program.isEmpty());
        const int lines = int(countedLines(program).size());
        const int jobMs = testsupport::grblSimProgramBudgetMs(program);

        // One simulator serves the whole table and the previous case leaves the head elsewhere, so
        // each case parks it first. The time allowed is for the bed's diagonal, the longest move
        // parking can need.
        ASSERT_TRUE(rig.driver->SendCommand(QByteArrayLiteral("G90 G0 X10 Y10\n"), true));
        ASSERT_TRUE(idleReport(testsupport::grblSimBudgetMs(
                        testsupport::grblSimMoveSeconds(std::hypot(rig.device.Width, rig.device.Height),
                                                        testsupport::kGrblSimFastRates.maxRateMmPerMin,
                                                        testsupport::kGrblSimFastRates)))
                        .has_value());

        // The counters and the message list run on across cases. Marking them after parking keeps
        // the parking line and earlier jobs out of the differences checked below.
        const testsupport::GrblSimRelay::Counts before = rig.relay().counts();
        const qsizetype mark = rig.messages.messages().size();
        ASSERT_EQ(rig.driver->SendJob(program, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(rig.jobDone(jobMs)) << "the job did not end";
        const testsupport::GrblSimRelay::Counts after = rig.relay().counts();

        EXPECT_TRUE(bool(rig.driver->lastReplyOk));
        int errors = 0;
        for (const auto &[text, level] : rig.messages.messages().mid(mark))
            errors += level == 2 ? 1 : 0;
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(after.linesSent - before.linesSent, lines);
        EXPECT_EQ(after.oks - before.oks, lines);
        EXPECT_EQ(after.errors - before.errors, 0)
            << rig.relay().peerLineStartingWith("error:").constData();
        EXPECT_EQ(after.alarms - before.alarms, 0);

        // Grbl answers "ok" when a move is buffered, not when it is finished, so the position is
        // compared once the machine reports Idle.
        const std::optional<StatusReport> end = idleReport(jobMs);
        ASSERT_TRUE(end.has_value()) << "the simulator did not come back to Idle";
        const Point2 expected =
            endPoint(program, start, c.startFrom == JobSetup::StartFromAbsoluteCoords);
        EXPECT_NEAR(end->x, testsupport::grblSimStepPosition(expected.x), kPositionTol);
        EXPECT_NEAR(end->y, testsupport::grblSimStepPosition(expected.y), kPositionTol);
    }
}

} // namespace
