#include "ExecutorFakes.h"

#include "param/LmcParam.h"
#include "param/MarkCtrlData.h"
#include "param/axis/ExtAxisPar.h"
#include "param/laser/LaserParam.h"
#include "param/pen/PenParam.h"

#include <gtest/gtest.h>

#include <limits>

using namespace exetest;

namespace {

// A protocol-7 card on USB (no binding), initialised and started.
struct Card
{
    Card()
    {
        exe.setTransfer(&transfer);
        EXPECT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
        EXPECT_TRUE(exe.setStartMark());
    }
    FakeTransfer transfer{CommTypeUsb};
    BoardDouble<Executor7> exe;
};

LaserMap scaled(float factor)
{
    LaserMap m = kLinearLaserMap;
    for (float &v : m)
        v *= factor;
    return m;
}

} // namespace

TEST(ExecutorPower, MapsInterpolateBetweenTheirSteps)
{
    LaserMap steep = kLinearLaserMap;
    steep[3] = 30;
    steep[4] = 60;
    struct Case { const LaserMap *table; float x; std::uint16_t expected; };
    const Case cases[] = {{&steep, 35, 45}, {&kLinearLaserMap, 50, 50}, {&kLinearLaserMap, 150, 100},
                          {&kLinearLaserMap, -5, 0},  {&kLinearLaserMap, 0, 0},  {&kLinearLaserMap, 12.5f, 13}};
    for (const Case &c : cases)
        EXPECT_EQ(Executor::calcPower(*c.table, c.x), c.expected) << c.x;
    EXPECT_EQ(Executor::calcCurrentPower(kLinearLaserMap, 2.5f), 25);
    EXPECT_EQ(Executor::calcCurrentPower(kLinearLaserMap, 12.0f), 100);
}

TEST(ExecutorPower, PulseWidthAndAnalogueValueByLaserType)
{
    struct Case
    {
        const char *name;
        LaserType type;
        std::int16_t power;
        double width;
        std::uint16_t sent; // power handed to the laser
        std::uint16_t da;
    };
    // Pen: 60 %, 20 kHz (50 us period), pulse width 60 us, 3 A, MOPA pulse 10 %.
    const Case cases[] = {
        {"fiber from the pen", LaserType_Fiber, -1, 0.0, 30, 0},
        {"fiber given", LaserType_Fiber, 50, 0.0, 25, 0},
        {"co2 half duty", LaserType_CO2, 50, 25.0, 50, 50},
        {"uv pen width capped below the period", LaserType_UV, -1, 49.0, 60, 30},
        {"yag given", LaserType_YAG, 50, 25.0, 50, 50},
        {"qcw pen width", LaserType_QCW, 40, 60.0, 40, 40},
        {"spi from the mopa pulse", LaserType_SpiPower, -1, 5.0, 60, 0},
    };
    for (const Case &c : cases) {
        Card card;
        LaserParam laser;
        laser.laserType = c.type;
        laser.fiberPar.powerMap = scaled(0.5f);
        laser.co2Par.daEnable = true;
        laser.yagPar.daEnable = true;
        laser.uvPar.daEnable = true;
        laser.qcwPar.daEnable = true;
        PenParam pen;
        pen.laserPower = 60;
        pen.laserFreq = 20.0f;
        pen.pulseWidth = 60.0f;
        pen.current = 3.0f;
        pen.mopaPulse = 10;
        card.exe.setPower(laser, pen, c.power, 7);
        if (c.type == LaserType_SpiPower) {
            ASSERT_EQ(card.exe.spi.size(), 1u) << c.name;
            EXPECT_EQ(card.exe.spi[0], c.sent) << c.name;
            EXPECT_TRUE(card.exe.fiber.empty()) << c.name;
        } else {
            ASSERT_EQ(card.exe.fiber.size(), 1u) << c.name;
            EXPECT_NEAR(card.exe.fiber[0][2], c.width, 1e-4) << c.name;
            EXPECT_EQ(card.exe.fiber[0][3], c.sent) << c.name;
            EXPECT_EQ(card.exe.fiber[0][4], 7) << c.name;
        }
        ASSERT_EQ(card.exe.pwm.size(), 1u);
        EXPECT_NEAR(card.exe.pwm[0][0], c.width, 1e-4) << c.name;
        EXPECT_EQ(card.exe.pwm[0][1], c.power < 0 ? 1.0 : 0.0) << c.name;
        ASSERT_EQ(card.exe.da.size(), 1u);
        EXPECT_EQ(card.exe.da[0], c.da) << c.name;
    }
}

TEST(ExecutorMoves, RelativeMovesAddUpInMillimetres)
{
    Card card;
    LmcParam lmc;
    MarkCtrlData ctrl;
    ctrl.markType = 2;
    EXPECT_EQ(card.exe.gotoPositionRel(lmc, {1, 0}, 100, 20, ctrl), 120u);
    EXPECT_EQ(card.exe.gotoPositionRel(lmc, {1, 0}, 100, 20, ctrl), 120u);
    EXPECT_EQ(card.exe.lastMm().x, 2.0);
    EXPECT_EQ(card.exe.lastMm().y, 0.0);
    ASSERT_EQ(card.exe.moves.size(), 2u);
    EXPECT_EQ(card.exe.moves[0].kind, 'm');
    EXPECT_EQ(card.exe.moves[0].point.x, 33314); // from the origin of board units
    EXPECT_EQ(card.exe.moves[1].point.x, 546);
    EXPECT_EQ(card.exe.moves[1].point.y, 0);

    EXPECT_EQ(card.exe.linetoPositionAbs(lmc, {0, 0}, 5, 0, ctrl), 5u);
    EXPECT_EQ(card.exe.moves.back().kind, 'L');
    EXPECT_EQ(card.exe.moves.back().point.x, 32768);
}

TEST(ExecutorMoves, NothingIsSentForABadPointOrAZeroTimeCentreMove)
{
    Card card;
    LmcParam lmc;
    MarkCtrlData ctrl;
    ctrl.markType = 2;
    const std::uint32_t before = card.exe.queued();
    EXPECT_EQ(card.exe.linetoPositionRel(lmc, {std::numeric_limits<double>::quiet_NaN(), 0}, 10, 10, ctrl), 0u);
    EXPECT_FALSE(card.exe.sendMoveToCenter(0, 500));
    EXPECT_TRUE(card.exe.moves.empty());
    EXPECT_EQ(card.exe.queued(), before);
    EXPECT_EQ(card.exe.lastMm().x, 0.0);
}

TEST(ExecutorMoves, AxisMoveWithWaitFlushesAndPollsTheAxis)
{
    Card card;
    ExtAxisPar axis;
    axis.setting.axisId = 1;
    DevExtState moving;
    moving.axisStatus[1] = 0x01;
    DevExtState still;
    card.exe.extStates = {moving, still};
    card.exe.moveAxis(axis, 100, true, true);
    ASSERT_EQ(card.exe.moves.size(), 1u);
    EXPECT_EQ(card.exe.moves[0].kind, 'm');
    EXPECT_EQ(card.transfer.blocks.size(), 1u);
    EXPECT_EQ(card.exe.extQueries, 2);
}

TEST(ExecutorStartStop, StartDropsWhatAStoppedBoardLeftQueued)
{
    Card card;
    card.exe.setReset();
    EXPECT_TRUE(card.exe.queue(12));
    EXPECT_EQ(card.exe.queued(), 12u);
    EXPECT_TRUE(card.exe.setStartMark());
    EXPECT_EQ(card.exe.queued(), 0u);
    EXPECT_FALSE(card.exe.isStopRun());

    EXPECT_TRUE(card.exe.queue(12));
    EXPECT_TRUE(card.exe.setStopMark());
    EXPECT_EQ(card.exe.queued(), 0u);
    EXPECT_TRUE(card.exe.isStopRun());
    EXPECT_TRUE(card.transfer.blocks.empty());
}
