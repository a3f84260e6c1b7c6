// Extension-axis moves of both generations: the refused calls (nothing queued, the log line), the
// order of the pair packets, and records whose values would not fit a packet field.

#include "executor/AxisBed.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using axistest::AxisBed;
using axistest::axis;
using axistest::homingAxis;

bool loggedError(const sdktest::LogCaptureScope &scope, const std::string &text)
{
    for (const sdktest::CapturedLine &line : scope.service->lines)
        if (line.module == "Executor" && line.level == LogLevel::Error && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

ExtAxisParArray axesOf(std::vector<ExtAxisPar> list)
{
    ExtAxisParArray out(0);
    for (ExtAxisPar &a : list)
        out.push_back(a);
    return out;
}

struct Refusal
{
    const char *name;
    int protVer;
    std::function<bool(Executor &)> call;
    const char *logLine; // nullptr: no line asked for
};

} // namespace

TEST(ExecutorAxes, RefusedCallsQueueNothing)
{
    ExtAxisPar noHoming = axis(0, 1);
    const std::vector<Refusal> table = {
        {"p5 homing without zeroEnable", 5, [&](Executor &e) { return e.sendAxisMovePulse(noHoming, 10, false); },
         "no zeroEnable, unable to zero"},
        {"p5 axis 4", 5, [](Executor &e) { return e.sendAxisMovePulse(axis(4), 10, false); }, "axisId must < 4"},
        {"p5 axis -1", 5, [](Executor &e) { return e.sendAxisMovePulse(axis(-1), 10, false); }, "axisId must < 4"},
        {"p5 five axes", 5,
         [](Executor &e) {
             return e.sendAxisMovePulse(axesOf({axis(0), axis(1), axis(2), axis(3), axis(0)}), {1, 1, 1, 1, 1},
                                        {false, false, false, false, false});
         },
         nullptr},
        {"p5 short pulse vector", 5,
         [](Executor &e) { return e.sendAxisMovePulse(axesOf({axis(0), axis(1)}), {1}, {false, false}); }, nullptr},
        {"p5 array homing without zeroEnable", 5,
         [&](Executor &e) { return e.sendAxisMovePulse(axesOf({axis(0), noHoming}), {1, 1}, {false, false}); },
         "no zeroEnable, unable to zero"},
        {"p7 axis 3", 7, [](Executor &e) { return e.sendAxisMovePulse(axis(3), 10, false); }, "axisId must < 2"},
        {"p7 homing without zeroEnable", 7, [&](Executor &e) { return e.sendAxisMovePulse(noHoming, 10, false); },
         "0 no zeroEnable, unable to zero"},
        {"p7 three axes", 7,
         [](Executor &e) {
             return e.sendAxisMovePulse(axesOf({axis(0), axis(1), axis(0)}), {1, 1, 1}, {false, false, false});
         },
         nullptr},
        {"p7 short direction vector", 7,
         [](Executor &e) { return e.sendAxisMovePulse(axesOf({axis(0)}), {1}, {}); }, nullptr},
        {"p7 array homing without zeroEnable", 7,
         [&](Executor &e) { return e.sendAxisMovePulse(axesOf({noHoming}), {1}, {false}); },
         "no zeroEnable, unable to zero"},
    };
    for (const Refusal &row : table) {
        sdktest::LogCaptureScope scope;
        std::size_t queued = 0;
        bool result = true;
        if (row.protVer == 5) {
            AxisBed<Executor5> bed(5);
            result = row.call(*bed.executor);
            queued = bed.queued().size();
        } else {
            AxisBed<Executor7> bed(7);
            result = row.call(*bed.executor);
            queued = bed.queued().size();
        }
        EXPECT_FALSE(result) << row.name;
        EXPECT_EQ(queued, 0u) << row.name;
        if (row.logLine != nullptr) {
            EXPECT_TRUE(loggedError(scope, row.logLine)) << row.name;
        }
    }
}

TEST(ExecutorAxes, ArrayFormsSendEachUsedPairOnce)
{
    sdktest::LogCaptureScope scope;
    AxisBed<Executor5> bed5(5);
    // Axis 7 is skipped with its line; axes 0 and 3 each bring their pair.
    EXPECT_TRUE(bed5.executor->sendAxisMovePulse(axesOf({axis(3), axis(7), axis(0)}), {30, 70, 10},
                                                 {true, false, false}));
    EXPECT_EQ(bed5.codes(), "0230 0232 0231 0233 0236 0234 0232 0235 0233");
    EXPECT_TRUE(loggedError(scope, "axisId must < 4"));
    const std::vector<axistest::Bytes> packets = bed5.queued();
    ASSERT_EQ(packets.size(), 9u);
    // The first pair carries axis 0's 10 pulses beside an idle axis 1; the second pair axis 3's 30
    // (its direction bit 1 set) beside an idle axis 2.
    EXPECT_EQ(axistest::hexOf(packets[0]), "02300000000a000000000000");
    EXPECT_EQ(axistest::hexOf(packets[5]), "0234000000000000001e0200");

    AxisBed<Executor7> bed7(7);
    EXPECT_TRUE(bed7.executor->sendAxisMovePulse(axesOf({axis(1), axis(0)}), {5, 6}, {true, false}));
    const std::vector<axistest::Bytes> one = bed7.queued();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(axistest::hexOf(one[0]).substr(0, 28), "03a01c0002000000000600000005");
    // An array of skipped axes only sends nothing.
    AxisBed<Executor7> none(7);
    EXPECT_TRUE(none.executor->sendAxisMovePulse(axesOf({axis(2)}), {5}, {true}));
    EXPECT_TRUE(none.queued().empty());
}

TEST(ExecutorAxes, PreciseHomingOfAnArrayChangesBothRecordsOfThePair)
{
    AxisBed<Executor7> bed(7);
    ExtAxisPar idle = axis(1);
    EXPECT_TRUE(bed.executor->sendAxisMovePulse(axesOf({homingAxis(0, true), idle}), {0, 0}, {false, false}));
    const std::vector<axistest::Bytes> packets = bed.queued();
    ASSERT_EQ(packets.size(), 4u);
    // Byte 5: both axes' home-switch levels flip in the third packet only.
    EXPECT_EQ(packets[1][5], 0x00);
    EXPECT_EQ(packets[2][5], 0x03);
    EXPECT_EQ(packets[3][5], 0x00);
}

TEST(ExecutorAxes, RecordsOutsideTheFieldsGiveBoundedValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char *name;
        std::function<void(ExtAxisPar &)> change;
        int pulses;
        const char *speedBytes; // bytes 14-18 and 24-25 of the protocol-7 packet, hex
    };
    const std::vector<Row> table = {
        {"no screw pitch", [](ExtAxisPar &a) { a.setting.screwPitch = 0.0f; }, 10, "ffffffffff" "ffff"},
        {"no acceleration", [](ExtAxisPar &a) { a.runData.accSpeed = 0.0f; }, 10, "07d02710ff" "ffff"},
        {"no acceleration, start at run speed",
         [](ExtAxisPar &a) {
             a.runData.accSpeed = 0.0f;
             a.runData.runSpeed = a.runData.startSpeed;
         },
         10, "07d007d000" "0000"},
        {"speed cap below start", [](ExtAxisPar &a) { a.setting.maxRunSpeed = 1.0f; }, 10, "07d003e800" "0000"},
        // A NaN run speed runs at the start speed.
        {"NaN run speed", [&](ExtAxisPar &a) { a.runData.runSpeed = nan; }, 10, "07d007d000" "0000"},
        {"huge gear ratio", [&](ExtAxisPar &a) {
             a.setting.bRotAxis = true;
             a.setting.gearRatio = inf;
         },
         10, "07d02710ff" "12c0"},
    };
    for (const Row &row : table) {
        AxisBed<Executor7> bed(7);
        ExtAxisPar a = axis(0);
        row.change(a);
        EXPECT_TRUE(bed.executor->sendAxisMovePulse(a, row.pulses, false)) << row.name;
        const std::vector<axistest::Bytes> packets = bed.queued();
        ASSERT_EQ(packets.size(), 1u) << row.name;
        const std::string hex = axistest::hexOf(packets[0]);
        EXPECT_EQ(hex.substr(28, 10) + hex.substr(48, 4), row.speedBytes) << row.name;
    }
}

TEST(ExecutorAxes, PacketsTheQueueRefusesAreNotKept)
{
    // A disabled card queues nothing; the sanitiser's leak check sees any packet left behind.
    AxisBed<Executor5> bed5(5);
    bed5.executor->setEnable(false);
    EXPECT_TRUE(bed5.executor->sendAxisMovePulse(homingAxis(2, true), 0, false));
    bed5.executor->sendMovePulse(AxisID_0, false, false, 5, false, 1.0f, 2.0f, 3);
    EXPECT_TRUE(bed5.queued().empty());
    AxisBed<Executor7> bed7(7);
    bed7.executor->setEnable(false);
    EXPECT_TRUE(bed7.executor->sendAxisMovePulse(homingAxis(0, true), 0, false));
    EXPECT_TRUE(bed7.queued().empty());
}
