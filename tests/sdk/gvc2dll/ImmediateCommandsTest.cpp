// The flat interface's immediate commands against a recording executor: what each changes on
// the card, what it sends, and what it answers for cards that are not registered or opened.

#include "WorkerBed.h"

#include "support/TempFolder.h"

#include "executor/CalibFunc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sdktest::ExecutorCall;
using sdktest::WorkerBed;

namespace {

using Values = std::vector<double>;
// The bed registers its own card at index 0. Index 1 is filled by addUnopenedCard(), and index 7
// has no entry at all, so the two constants tell "known but not open" from "not known".
constexpr int kUnopened = 1;
constexpr int kUnregistered = 7;

// Card 1: registered with a card object, but never opened.
CardMarker &addUnopenedCard()
{
    // Needs a WorkerBed alive first, since its constructor creates GvcMark::instance. The card
    // gets an entry and a marker but no executor and no worker.
    GvcMark::instance->cards[kUnopened] = DevPar{};
    auto c = std::make_shared<CardMarker>();
    GvcMark::instance->markers[kUnopened] = c;
    // The reference outlives the local pointer because the registry's markers hold a share of the
    // object.
    return *c;
}

// Drops the arguments so that a test can compare which calls were made and in what order.
std::vector<std::string> names(const std::vector<ExecutorCall> &calls)
{
    std::vector<std::string> out;
    for (const ExecutorCall &c : calls)
        out.push_back(c.name);
    return out;
}

TEST(ImmediateCommands, CardChecksAnswerPerCommand)
{
    WorkerBed bed;
    CardMarker &unopened = addUnopenedCard();
    int status = 0, pos1 = 0, pos2 = 0;
    // The correction table is looked up by card object alone.
    EXPECT_EQ(n_select_cor_table(kUnregistered, 1), GVC_NOT_READY);
    // The same command answers differently for the two cards: no registry entry is out of range,
    // while an entry without an open board is not ready.
    EXPECT_EQ(n_set_offset(kUnregistered, 0, 1, 1), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_set_offset(kUnopened, 0, 1, 1), GVC_NOT_READY);
    // The read has no separate error result, so both unusable cards yield 0xFFFF. The output
    // status below yields 0 instead.
    EXPECT_EQ(n_read_io_port(kUnopened), 0xFFFF);
    EXPECT_EQ(n_read_io_port(kUnregistered), 0xFFFF);
    EXPECT_EQ(n_get_io_status(kUnopened), 0);
    EXPECT_EQ(n_get_axis_status(kUnregistered, &status, &pos1, &pos2), GVC_NOT_READY);
    // This goes to the bed's working card, so the refusal comes from the null status pointer and
    // not from the card check.
    EXPECT_EQ(get_axis_status(nullptr, &pos1, &pos2), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_set_delay_mode(kUnopened, 1, 1, 2, 3.0), GVC_NOT_READY);
    EXPECT_EQ(n_set_jump_speed_ctrl(kUnregistered, 5.0), GVC_OUT_OF_RANGE);
    // Scan-ahead parameters need only the registration and a card object.
    EXPECT_EQ(n_set_scanahead_params(kUnopened, 110, 1, 0, 1, 0, 0, 0), 0);
    // The value is written to the card object itself, which is why no executor is needed.
    EXPECT_TRUE(unopened.lmcParam.galvoParam.bXYFlip);
    // The frequency is 1000 divided by the first argument (20.0 gives 50 in the timing test
    // below), so a period of 0.0 has none and is refused.
    EXPECT_EQ(set_laser_pulses_ctrl(0.0, 1.0, 1), GVC_OUT_OF_RANGE);
}

TEST(ImmediateCommands, CorrectionFileLoadsOnAnUnopenedCard)
{
    WorkerBed bed;
    CardMarker &unopened = addUnopenedCard();
    sdktest::TempFolder folder;
    const std::string path = folder.path() + "/field.ucf";
    // Everything but the field size stays at its default; 163.0 is the value to recognise after
    // loading.
    GalvoParam saved;
    saved.galvoSize = 163.0;
    ASSERT_TRUE(CalibFunc::saveUcf(path, saved));

    // The missing file has to be tried first: a successful load turns bUseCorFile on, and the
    // check that a failed one leaves it off would then prove nothing.
    EXPECT_EQ(n_load_correction_file(kUnopened, (folder.path() + "/missing.ucf").c_str(), 1), 1);
    EXPECT_FALSE(unopened.lmcParam.galvoParam.bUseCorFile);
    EXPECT_EQ(n_load_correction_file(kUnopened, path.c_str(), 1), 0);
    EXPECT_DOUBLE_EQ(unopened.lmcParam.galvoParam.galvoSize, 163.0);
    EXPECT_TRUE(unopened.lmcParam.galvoParam.bUseCorFile);

    // 256 is 0x100, whose low byte is 0, so it counts as table 0. Calls without the n_ prefix act
    // on the selected card, here the bed's card 0 and not the card loaded above.
    ASSERT_EQ(select_cor_table(256), 0); // only the low byte counts
    EXPECT_FALSE(bed.card->lmcParam.galvoParam.bUseCorFile);
    // Eight different values, so that two swapped arguments would show up in the comparison.
    ASSERT_EQ(set_manual_correction_params(101, 102, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6), 0);
    const GalvoBox &box = bed.card->lmcParam.galvoParam.boxCorPar;
    EXPECT_EQ((Values{box.scaleX, box.scaleY, box.bucketX, box.bucketY, box.prrlX, box.prrlY, box.trapeX,
                      box.trapeY}),
              (Values{101, 102, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6}));
}

TEST(ImmediateCommands, ScanAheadFlagsTakeTheLowBytes)
{
    WorkerBed bed;
    // The third flag is 0x101: its low byte is 1, so it reads as set.
    ASSERT_EQ(set_scanahead_params(110, 1, 0, 0x101, 12.5, 3, 4), 0);
    const GalvoParam &g = bed.card->lmcParam.galvoParam;
    EXPECT_DOUBLE_EQ(g.galvoSize, 110.0);
    EXPECT_TRUE(g.bXYFlip);
    EXPECT_FALSE(g.bXInvert);
    EXPECT_TRUE(g.bYInvert);
    // The flags are kept twice, as booleans and as integers in calPar. The integer must be 1 for
    // 0x101 as well, not 257.
    EXPECT_EQ(g.calPar.nXYFlip, 1);
    EXPECT_EQ(g.calPar.nXInvert, 0);
    EXPECT_EQ(g.calPar.nYInvert, 1);
    EXPECT_FLOAT_EQ(g.rotateAngle, 12.5f);
    EXPECT_EQ(g.offset.x, 3.0);
    EXPECT_EQ(g.offset.y, 4.0);
}

TEST(ImmediateCommands, RedLightModeSlowsJumpsAndClearsTheInputTrigger)
{
    WorkerBed bed;
    // This run prepares two things: if_cond leaves the input trigger enabled on the card, and the
    // jump leaves the position at (30, 0), from which the later goto_xy measures its distance.
    set_start_list(1);
    if_cond(3);
    jump_abs(30, 0);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    ASSERT_TRUE(bed.finish());
    EXPECT_TRUE(bed.card->lmcParam.ioParam.triggerMarkGpi.bEnable);

    ASSERT_EQ(set_laser_mode(3, 1), 0);
    EXPECT_EQ(bed.card->lmcParam.laserParam.laserType, LaserType_Mopa);
    EXPECT_FALSE(bed.card->lmcParam.ioParam.triggerMarkGpi.bEnable);
    EXPECT_EQ(bed.card->lmcParam.ioParam.triggerMarkGpi.index, 0);
    // arg() gathers every recorded call, so a single value also proves that sendMarkPara was sent
    // once.
    EXPECT_EQ(bed.arg("sendMarkPara", 0), (Values{1}));
    // Jump delays now grow from 10 to 90 over 40 mm.
    ASSERT_EQ(set_delay_mode(0, 10, 90, 40.0), 0);

    // With the executor reporting a stopped run, the jump has to send setStartMark before it
    // moves.
    bed.exec->stopRun = true;
    ASSERT_EQ(goto_xy(0, 0), 0); // 30 mm back at the red light's 3000 mm/s
    const std::vector<std::string> all = names(bed.exec->calls());
    // The record still holds the earlier run, so only its last five calls are compared; the size
    // check keeps end() - 5 inside the vector.
    ASSERT_GE(all.size(), 5u);
    const std::vector<std::string> tail(all.end() - 5, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"isStopRun", "setStartMark", "sendMoveToAbs", "sendDelayTime",
                                              "exeCurCmd"}));
    // Times are in microseconds. The list's 30 mm at 4000 mm/s take 7500, and the same way back at
    // 3000 mm/s takes 10000.
    EXPECT_EQ(bed.arg("sendMoveToAbs", 2), (Values{7500, 10000}));
    // The 30 mm are within the 40 mm range, so the delay is interpolated: 10 + 60 = 70.
    EXPECT_EQ(bed.arg("sendMoveToAbs", 3).back(), 10 + 80 * 30 / 40);
    EXPECT_EQ(bed.arg("exeCurCmd", 0).back(), 1);
}

TEST(ImmediateCommands, LaserControlTimingAndDelays)
{
    struct Case {
        int protVer;
        LaserType type;
        std::vector<std::string> calls;
    };
    // Protocol 5 carries the pulse settings in the fibre power call, protocol 7 in separate
    // signals. MOPA puts its own call in front, and CO2 sends no PRR signal.
    const Case cases[] = {
        {5, LaserType_Fiber, {"sendFiberPower"}},
        {5, LaserType_Mopa, {"sendMOPALaser", "sendFiberPower"}},
        {7, LaserType_Fiber, {"sendPRRSignal", "sendPWMSignal"}},
        {7, LaserType_Mopa, {"sendMOPALaser", "sendPRRSignal", "sendPWMSignal"}},
        {7, LaserType_CO2, {"sendPWMSignal"}},
    };
    for (const Case &k : cases) {
        // A new bed for each case gives an empty record and the protocol version asked for.
        WorkerBed bed(k.protVer);
        bed.card->lmcParam.laserParam.laserType = k.type;
        // A period of 20 gives 1000 / 20 = 50 for the frequency, and 0x10007 loses its high part
        // and leaves 7.
        ASSERT_EQ(set_laser_pulses_ctrl(20.0, 4.0, 0x10007), 0);
        EXPECT_EQ(names(bed.exec->calls()), k.calls) << k.protVer << " " << k.type;
        EXPECT_FLOAT_EQ(bed.pen().laserFreq, 50.0f);
        EXPECT_FLOAT_EQ(bed.pen().pulseWidth, 4.0f);
        EXPECT_EQ(bed.pen().mopaPulse, 7);
    }
    WorkerBed bed;
    // The low byte of 256 is 0, so this call switches off and sends setStopMark; the next one
    // switches on.
    set_laser_control(256);
    set_laser_control(1);
    set_firstpulse_killer(6);
    set_qswitch_delay(9);
    write_io_port(5);
    write_io_port_mask(1, 3);
    clear_mark_count();
    // The first-pulse and Q-switch settings are each followed by a flush, while the port writes
    // and the counter reset are not.
    EXPECT_EQ(names(bed.exec->calls()),
              (std::vector<std::string>{"setStopMark", "setStartMark", "sendPreionFPS", "exeCurCmd",
                                        "sendLightOnDelay", "exeCurCmd", "setOutPortStateAll", "setOutPortStateAll",
                                        "setResetCount"}));
    // A plain port write covers all sixteen outputs with mask 0xFFFF; the masked write passes its
    // own mask, 3.
    EXPECT_EQ(bed.arg("setOutPortStateAll", 0), (Values{0xFFFF, 3}));
    EXPECT_EQ(bed.arg("sendLightOnDelay", 2), (Values{9}));
    EXPECT_EQ(bed.card->lmcParam.laserParam.uvPar.fpsTime, 6);
}

TEST(ImmediateCommands, BoardReadsGiveTheirValues)
{
    WorkerBed bed;
    bed.exec->inPorts = 0x0A;
    bed.exec->outPorts = 0x30;
    bed.exec->markCount = 1234;
    EXPECT_EQ(read_io_port(), 0x0A);
    EXPECT_EQ(get_io_status(), 0x30);
    EXPECT_EQ(get_mark_count(), 1234);

    AxisState first;
    first.bMoveDone = true;
    first.bSignal2 = true;
    first.pulsePos = 400;
    bed.exec->axes = {first};
    int status = -1, pos1 = -1, pos2 = -7;
    ASSERT_EQ(get_axis_status(&status, &pos1, &pos2), 0);
    // bMoveDone and bSignal2 give bits 0 and 2, hence 0x5.
    EXPECT_EQ(status, 0x5);
    EXPECT_EQ(pos1, 400);
    EXPECT_EQ(pos2, -7); // one axis only: the second is left as it was
    // Both axes are asked for even when the board reports one.
    EXPECT_EQ(bed.arg("getAxisStates", 0), (Values{2}));

    AxisState second;
    second.bSignal1 = true;
    second.bSignal3 = true;
    second.pulsePos = -5;
    bed.exec->axes = {first, second};
    ASSERT_EQ(get_axis_status(&status, &pos1, &pos2), 0);
    // The second axis uses the same bits one byte higher: bSignal1 and bSignal3 give 0xA, shifted
    // by 8 to 0xA00.
    EXPECT_EQ(status, 0x5 | 0xA00);
    EXPECT_EQ(pos2, -5);

    bed.exec->axisReadFails = true;
    status = -1;
    EXPECT_EQ(get_axis_status(&status, &pos1, &pos2), 1);
    // A failed read must leave the caller's variables alone, so the -1 set just before survives.
    EXPECT_EQ(status, -1);
}

} // namespace
