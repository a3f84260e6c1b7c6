// Jobs the GRBL driver writes, streamed through SendJob to grbl-sim on an emulated USB serial
// adapter, with the harness's relay on the wire counting the bytes the host has in flight.
// The simulator stops reading while its receive ring is full, so it can never show an
// overrun itself: the relay's count is the check. Every line must be answered "ok", and the
// simulator's machine position at the end must be where the program leaves the head.
// Skipped unless KF_GRBL_SIM names the binary.
#include "GrblSimJobs.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace grblsimjobs;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

constexpr int kGrblBuffer = 127; // bytes GRBL's 128-byte ring holds
// The simulator stands on whole steps and adds relative moves up in single precision: its end
// position is the nearest step to the program's, give or take one step.
constexpr double kPositionTol = testsupport::kGrblSimStepMm + testsupport::kGrblSimReportTol;

class GCodeStreamGrblSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        std::string error;
        testsupport::GrblSimOptions options;
        options.timeFactor = 100; // asked for; the budgets do not count on it
        ASSERT_TRUE(rig.bringUp(error, options)) << error;
    }

    // The simulator's report once it is idle again, waiting up to `ms`; empty on a time-out.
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

TEST_F(GCodeStreamGrblSim, WriterPlansRunWithEveryLineAnsweredOk)
{
    const Point2 start(10.0f, 10.0f);
    const PlanCase cases[] = {
        {"two layers, a line cut twice and a closed triangle with an overcut",
         JobSetup::StartFromCurrentPosition,
         jobplans::addTwoLayerLines},
        {"forty closed squares in absolute coordinates", JobSetup::StartFromAbsoluteCoords,
         [](jobplans::Plan &plan) {
             CutSetting *cut = plan.layer(QStringLiteral("Squares"));
             for (int i = 0; i < 40; ++i) {
                 const float x = 5.0f + float(i % 8) * 6.0f, y = 5.0f + float(i / 8) * 6.0f;
                 plan.line({{x, y}, {x + 4, y}, {x + 4, y + 3.5f}, {x, y + 3.5f}}, cut, true);
             }
         }},
        {"a greyscale raster of 30 x 120 pixels from the current position",
         JobSetup::StartFromCurrentPosition,
         [](jobplans::Plan &plan) { rasterPlan(plan, 30, 120, 0.1f); }},
        {"a raster beside a cut line in absolute coordinates", JobSetup::StartFromAbsoluteCoords,
         [](jobplans::Plan &plan) {
             rasterPlan(plan, 12, 80, 0.1f);
             plan.line({{30, 2}, {42.5f, 2}, {42.5f, 9.25f}}, plan.layer(QStringLiteral("Cut")));
         }},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        jobplans::Plan plan;
        c.build(plan);
        plan.setup.startFrom = c.startFrom;
        const QByteArray program = writeProgram(rig.device, plan);
        ASSERT_FALSE(program.isEmpty());
        const int lines = int(countedLines(program).size());

        // The budget of the whole program also bounds its end: the motion still planned when
        // the last line is answered is part of it.
        const int jobMs = testsupport::grblSimProgramBudgetMs(program);

        // The head goes to the start first, in machine coordinates, from anywhere on the bed.
        const QByteArray toStart = QByteArrayLiteral("G90 G0 X10 Y10\n");
        ASSERT_TRUE(rig.driver->SendCommand(toStart, true));
        ASSERT_TRUE(idleReport(testsupport::grblSimBudgetMs(
                        testsupport::grblSimMoveSeconds(std::hypot(rig.device.Width, rig.device.Height),
                                                        testsupport::kGrblSimFastRates.maxRateMmPerMin,
                                                        testsupport::kGrblSimFastRates)))
                        .has_value());

        rig.relay().resetMaxBytesInFlight();
        const testsupport::GrblSimRelay::Counts before = rig.relay().counts();
        const qsizetype mark = rig.messages.messages().size();
        ASSERT_EQ(rig.driver->SendJob(program, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(rig.jobDone(jobMs)) << "the job did not end";
        const testsupport::GrblSimRelay::Counts after = rig.relay().counts();

        EXPECT_TRUE(bool(rig.driver->lastReplyOk));
        // No error or halt was reported, and the job was reported complete.
        int errors = 0, completions = 0;
        for (const auto &[text, level] : rig.messages.messages().mid(mark)) {
            errors += level == 2 ? 1 : 0;
            completions += level == -1 && text.startsWith(QLatin1String("Stream completed in ")) ? 1 : 0;
        }
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(after.linesSent - before.linesSent, lines);
        EXPECT_EQ(after.oks - before.oks, lines);
        EXPECT_EQ(after.errors - before.errors, 0) << rig.relay().peerLineStartingWith("error:").constData();
        EXPECT_EQ(after.alarms - before.alarms, 0);
        EXPECT_EQ(after.bytesInFlight, 0);
        EXPECT_LE(after.maxBytesInFlight, kGrblBuffer);
        // Several lines were in flight at once: the stream counted characters.
        EXPECT_GT(after.maxBytesInFlight, 40);

        const std::optional<StatusReport> end = idleReport(jobMs);
        ASSERT_TRUE(end.has_value()) << "the simulator did not come back to Idle";
        const Point2 expected = endPoint(program, start, c.startFrom == JobSetup::StartFromAbsoluteCoords);
        EXPECT_NEAR(end->x, testsupport::grblSimStepPosition(expected.x), kPositionTol);
        EXPECT_NEAR(end->y, testsupport::grblSimStepPosition(expected.y), kPositionTol);
    }
}

} // namespace
