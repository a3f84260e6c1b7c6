// The card's list worker against a recording executor: what each list command sends, the
// geometry of jumps and marked polylines, and the run's control (repeat, list change, stop,
// pause, a failed flush) and status.

#include "WorkerBed.h"

#include "executor/CalibFunc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using sdktest::ExecutorCall;
using sdktest::WorkerBed;

namespace {

using Values = std::vector<double>;

// Takes out the flushes, the start call and the state queries, which belong to running a list, so
// that what remains can be matched one to one with the list's commands.
std::vector<ExecutorCall> boardCommands(const std::vector<ExecutorCall> &calls)
{
    std::vector<ExecutorCall> out;
    for (const ExecutorCall &c : calls)
        if (c.name != "exeCurCmd" && c.name != "setStartMark" && c.name != "getDevState")
            out.push_back(c);
    return out;
}

// Converts millimetres to board units with default parameters. The result matches what the worker
// sends only while a test leaves the card's galvo and red light parameters at their defaults.
DevPoint board(double x, double y)
{
    DevPoint out;
    LmcParam lmc;
    CalibFunc::LP2DPEX(MarkCtrlData().markType, MmPoint(x, y), out, lmc.galvoParam, lmc.redParam, false, nullptr);
    return out;
}

TEST(ListWorker, MarkedLinesAreCutToTheLongestPieceAtTheMarkingSpeed)
{
    struct Case {
        float runSpeed;
        std::size_t lines;
        double time;
    };
    // 2 mm pieces at 100 mm/s; at 10 mm/s a piece is at most 0.65535 mm: ceil(10 / 0.65535)
    // = 16 pieces of 0.625 mm.
    for (const Case &k : {Case{100.0f, 5, 20000.0}, Case{10.0f, 16, 62500.0}}) {
        WorkerBed bed;
        bed.pen().runSpeed = k.runSpeed;
        ASSERT_EQ(set_start_list(1), 0);
        jump_abs(0, 0);
        mark_abs(10, 0);
        set_end_of_list();
        ASSERT_EQ(execute_list(1), 0);
        ASSERT_TRUE(bed.finish());
        const auto lines = bed.exec->callsNamed("sendLineToAbs");
        ASSERT_EQ(lines.size(), k.lines) << k.runSpeed;
        EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), 1u);
        // Microseconds per piece: 2 mm at 100 mm/s is 20000, and 0.625 mm at 10 mm/s is 62500.
        EXPECT_NEAR(lines.front().args[2], k.time, 1.0);
        // The last piece must land on exactly the board point of the uncut line's end, so cutting
        // leaves no rounding error behind.
        const DevPoint end = board(10, 0);
        EXPECT_EQ(lines.back().args[0], end.x);
        EXPECT_EQ(lines.back().args[1], end.y);
        int status = 0;
        int pos = 0;
        ASSERT_EQ(get_status(&status, &pos), 0);
        // The position advances by 12 for the jump and for each piece, not for each mark_abs: 72
        // for 5 pieces, 204 for 16. The end of the list adds nothing.
        EXPECT_EQ(pos, static_cast<int>(12 * (k.lines + 1)));
    }
}

TEST(ListWorker, CornerAndJumpDelaysFollowTheAnglesAndDistances)
{
    WorkerBed bed;
    // Both limits on a piece, the one from the speed and the card's own, have to be out of the
    // way, or extra pieces would add delays of their own.
    bed.pen().runSpeed = 10000.0f; // pieces of 655 mm: nothing is cut
    bed.card->lmcParam.markParam.markLineMaxLen = 0.0f; // no limit
    bed.pen().cornerDelay = 80;
    bed.pen().shutDelay = 33;
    set_start_list(1);
    jump_abs(30, 0);  // 30 mm beyond the 20 mm of jumpMaxDist: the longest delay
    jump_abs(20, 0);  // 10 mm: 100 + 400 * 10 / 20
    mark_abs(30, 0);  // a right angle follows
    mark_abs(30, 10); // straight on
    mark_abs(30, 20); // back the way it came
    mark_abs(30, 10); // last: the laser-off delay
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    ASSERT_TRUE(bed.finish());
    // The first jump starts from (0, 0), so it is 30 mm long and gets the full 500; the second
    // gives 100 + 200 = 300.
    EXPECT_EQ(bed.arg("sendMoveToAbs", 3), (Values{500, 300}));
    EXPECT_EQ(bed.arg("sendMoveToAbs", 2), (Values{7500, 2500})); // at 4000 mm/s
    // The delay is 80 * (1 - cos(turn)): a right angle gives 80, straight on 0, and a reversal
    // 160. Each one depends on the line that follows, so the worker has to know the next point
    // before it sends a line.
    EXPECT_EQ(bed.arg("sendLineToAbs", 3), (Values{80, 0, 160, 33}));
}

TEST(ListWorker, EachCommandSendsItsValues)
{
    WorkerBed bed;
    // The laser type is the first value of each sendFiberPower call expected below.
    bed.card->lmcParam.laserParam.laserType = LaserType_YAG;
    set_start_list(1);
    long_delay(7);
    // The Q-switch delay is the third value of sendLightOnDelay. It is remembered:
    // set_laser_delays further down sends its 11 and 22 together with this 5.
    set_qswitch_delay_list(5);
    inc_mark_count();
    set_laser_power(-1);  // clamped to 0, not kept as 255
    set_laser_power(150); // clamped to 100
    set_firstpulse_killer_list(9);
    // The board call takes the mask first, so the two arguments arrive as 0xF, 3.
    write_io_port_mask_list(3, 0xF);
    write_da_1_list(77);
    write_da_2_list(78);
    write_da_x_list(5, 1); // no such output: nothing sent
    set_laser_delays(11, 22);
    enable_laser(40);
    disable_laser(41);
    // 12.7 is cut to 12 pulses, and 2.5 and 3.5 reach the executor in the opposite order.
    set_axis_move(1, 12.7, 1, 2.5, 3.5, 40);
    // The low byte of 0x1FF is used, and the one command becomes two calls, sendPortPara and
    // sendHardwareBlock.
    if_cond(0x1FF);
    // Long times are split into pieces of at most 50000: 120000 becomes 50000, 50000 and 20000. An
    // exact 50000 gives one piece with no empty remainder, and 0 sends nothing yet is counted in
    // the position.
    laser_on_list(120000);
    laser_on_list(50000);
    laser_on_list(0);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    ASSERT_TRUE(bed.finish());
    const std::vector<ExecutorCall> expected = {
        {"sendDelayTime", {7}},
        {"sendLightOnDelay", {0, 100, 5}},
        {"sendCountOnce", {}},
        {"sendFiberPower", {LaserType_YAG, 30, 25, 0, 20}},
        {"sendFiberPower", {LaserType_YAG, 30, 25, 100, 20}},
        {"sendPreionFPS", {9, 9}},
        {"sendOutPortStateAll", {0xF, 3}},
        {"sendDASignal", {77, 0, 0}},
        {"sendDA2Signal", {78, 0, 0}},
        {"sendLightOnDelay", {11, 22, 5}},
        {"sendMOSignal", {1, 40}},
        {"sendMOSignal", {0, 41}},
        {"sendMovePulse", {1, 0, 0, 12, 1, 3.5, 2.5, 40}},
        {"sendPortPara", {1, 0xFF}},
        {"sendHardwareBlock", {0xFF, 0}},
        {"sendLineToRel", {0, 0, 0, 50000}},
        {"sendLineToRel", {0, 0, 0, 50000}},
        {"sendLineToRel", {0, 0, 0, 20000}},
        {"sendLineToRel", {0, 0, 0, 50000}},
    };
    const std::vector<ExecutorCall> got = boardCommands(bed.exec->calls());
    // Stops the test on a length mismatch, because the loop indexes both vectors.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name) << i;
        EXPECT_EQ(got[i].args, expected[i].args) << i << " " << expected[i].name;
    }
    int status = 0;
    int pos = 0;
    get_status(&status, &pos);
    // 18 counted commands: the analogue output to no index counts as well, and each laser-on
    // time counts once however many pieces it sends.
    EXPECT_EQ(pos, 12 * 18);
    // The pen keeps the clamped value, not the 150 that was asked for.
    EXPECT_EQ(bed.pen().laserPower, 100);
}

TEST(ListWorker, RepeatedBlocksAndListJumps)
{
    WorkerBed bed;
    // list_until(2) runs its block three times.
    set_start_list(1);
    // Marks the entry to which list_until returns. The count is of repeats, so the first pass
    // comes on top of it.
    list_repeat();
    jump_abs(1, 0);
    list_until(2);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    ASSERT_TRUE(bed.finish());
    EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), 3u);

    // A later run's until without a repeat of its own goes back to entry 0, not to the block
    // start of the run before.
    bed.exec->clear();
    set_start_list(1);
    jump_abs(10, 0);
    jump_abs(11, 0);
    jump_abs(12, 0);
    list_until(1);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    // finish() counts the flushes in the record, so without the clear above, the first run's two
    // would satisfy it before this run had ended.
    ASSERT_TRUE(bed.finish());
    const DevPoint a = board(10, 0), b = board(11, 0), c = board(12, 0);
    // One repeat of the whole list. A leftover block start of entry 1 from the first run would
    // drop the second 10 mm jump.
    EXPECT_EQ(bed.arg("sendMoveToAbs", 0), (Values{double(a.x), double(b.x), double(c.x), double(a.x),
                                                    double(b.x), double(c.x)}));
}

TEST(ListWorker, AutoChangeRunsTheOtherListFromItsPosition)
{
    WorkerBed bed;
    set_start_list(1);
    jump_abs(1, 0);
    auto_change();
    set_end_of_list();
    set_start_list(2);
    // Takes entry 0 itself, so the three jumps are entries 1 to 3, and position 3 is the jump to
    // (4, 0). The two before it are skipped.
    list_jump_pos(3);
    jump_abs(2, 0);
    jump_abs(3, 0);
    jump_abs(4, 0);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    // Flushes: list 1's end without waiting, list 2's end, and the run's last.
    ASSERT_TRUE(bed.finish(3));
    EXPECT_EQ(bed.arg("sendMoveToAbs", 0), (Values{double(board(1, 0).x), double(board(4, 0).x)}));
    // A change of list is used up when it happens. lists.list() counts from 0, so list(0) is the
    // list that the C functions call 1.
    EXPECT_EQ(bed.card->lists.list(0).autoChangePos, -1);
    EXPECT_TRUE(bed.card->lists.list(0).entries.empty());
    EXPECT_TRUE(bed.card->lists.list(1).entries.empty());
    EXPECT_FALSE(bed.card->lists.list(1).executing);
}

TEST(ListWorker, StopDropsTheRestAndTheNextHandOverRunsAgain)
{
    WorkerBed bed;
    std::atomic<int> moves{0};
    // The stop is issued from within the second move's own call, which fixes the number of moves
    // at two whatever the thread timing.
    bed.exec->onCall = [&](const ExecutorCall &c) {
        if (c.name == "sendMoveToAbs" && ++moves == 2)
            stop_execution();
    };
    set_start_list(1);
    for (int i = 0; i < 10; ++i)
        jump_abs(i, 0);
    auto_change();
    set_end_of_list();
    set_start_list(2);
    // Both lists ask for a change, so that the stop can be seen to cancel both requests.
    auto_change();
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    // A stopped run reaches one flush instead of the usual two.
    ASSERT_TRUE(bed.finish(1));
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(bed.exec->callsNamed("setStopMark").size(), 1u);
    EXPECT_EQ(bed.card->lists.list(0).autoChangePos, -1);
    EXPECT_EQ(bed.card->lists.list(1).autoChangePos, -1);

    // Replaced after finish() has returned, when the worker has let the card go and is not in the
    // middle of a call.
    bed.exec->onCall = nullptr;
    set_start_list(1);
    jump_abs(1, 1);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    // The record was not cleared: one flush from the stopped run and two from this one. The moves
    // below add up the same way, 2 + 1.
    ASSERT_TRUE(bed.finish(3));
    EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), 3u);
}

TEST(ListWorker, PauseHoldsTheRunAndRestartSkipsNothing)
{
    WorkerBed bed;
    std::atomic<int> moves{0};
    bed.exec->onCall = [&](const ExecutorCall &c) {
        if (c.name == "sendMoveToAbs" && ++moves == 3)
            pause_list();
    };
    set_start_list(1);
    for (int i = 0; i < 6; ++i)
        jump_abs(i, 0);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    // pause_list() is called during the third move, so the test waits until the pause has reached
    // the board before it reads the status.
    ASSERT_TRUE(bed.exec->waitFor("setPauseMark"));
    int bits = 0;
    read_status(&bits);
    EXPECT_TRUE(bits & 0x10);
    EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), 3u);
    ASSERT_EQ(restart_list(), 0);
    ASSERT_TRUE(bed.finish());
    std::vector<double> xs;
    for (int i = 0; i < 6; ++i)
        xs.push_back(board(i, 0).x);
    // All six positions in order, so the move during which the pause came is neither lost nor sent
    // twice.
    EXPECT_EQ(bed.arg("sendMoveToAbs", 0), xs);
}

TEST(ListWorker, AFailedFlushEndsTheRunWithTheBoardStopped)
{
    WorkerBed bed;
    bed.exec->flushFails = true;
    // Asks for a jump home after the run, which would show up as a second sendMoveToAbs if the
    // failed run went on.
    home_position(5, 5);
    set_start_list(1);
    jump_abs(1, 0);
    auto_change();
    set_end_of_list();
    set_start_list(2);
    jump_abs(2, 0);
    set_end_of_list();
    ASSERT_EQ(execute_list(1), 0);
    ASSERT_TRUE(bed.finish(1));
    EXPECT_EQ(get_last_error(), GVC_LIST_FLUSH_FAILED);
    EXPECT_EQ(bed.exec->callsNamed("setStopMark").size(), 1u);
    // Neither list 2 nor the home jump followed, and no flush after the failed one.
    EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), 1u);
    EXPECT_EQ(bed.exec->callsNamed("exeCurCmd").size(), 1u);
    EXPECT_EQ(bed.card->lists.list(0).autoChangePos, -1);
    // List 2 keeps its jump and its end-of-list entry, since it was never started.
    EXPECT_EQ(bed.card->lists.list(1).entries.size(), 2u);

    // The board is gone: the status says so, the worker is idle and takes no new list.
    bed.exec->state.bConnected = false;
    int status = 0;
    int pos = 0;
    ASSERT_EQ(get_status(&status, &pos), 0);
    // Bit 1 of the status is the connection.
    EXPECT_EQ(status & 0x2, 0);
    EXPECT_EQ(execute_list(2), GVC_NOT_CONNECTED);
    EXPECT_FALSE(bed.card->lists.list(1).executing);
}

TEST(ListWorker, AnotherThreadPollsTheStatusAndStopsALongJob)
{
    WorkerBed bed;
    bed.pen().runSpeed = 10000.0f;
    bed.card->lmcParam.markParam.markLineMaxLen = 0.0f;
    // Half of these are jumps and half are marks. A jump before each mark makes every line a
    // polyline of its own, so a stop can take effect between any two.
    constexpr int kSegments = 10000;
    set_start_list(1);
    for (int i = 0; i < kSegments / 2; ++i) {
        jump_abs(0, i * 0.01);
        mark_abs(10, i * 0.01);
    }
    set_end_of_list();
    // Half-way the worker holds on until the host thread has asked for the stop.
    std::mutex gate;
    // halfWay and released are read and written under gate, as they pass between the worker and
    // the test thread.
    std::condition_variable changed;
    bool halfWay = false;
    bool released = false;
    std::atomic<int> lines{0};
    bed.exec->onCall = [&](const ExecutorCall &c) {
        // The counter is advanced only for lines, because the name is compared first. The 2500th
        // line is the one that is held.
        if (c.name != "sendLineToAbs" || ++lines != kSegments / 4)
            return;
        std::unique_lock<std::mutex> lock(gate);
        halfWay = true;
        changed.notify_all();
        // Waiting lets go of gate, so the polling loop can see halfWay. The ten seconds keep a
        // failing test from hanging the worker for good.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    };
    ASSERT_EQ(execute_list(1), 0);
    int last = 0;
    int polls = 0;
    for (;;) {
        int status = 0;
        int pos = 0;
        ASSERT_EQ(get_status(&status, &pos), 0);
        EXPECT_GE(pos, last); // the position never goes back
        last = pos;
        ++polls;
        // Taken after get_status, so that the status is asked for without holding gate.
        std::unique_lock<std::mutex> lock(gate);
        if (changed.wait_for(lock, std::chrono::milliseconds(1), [&] { return halfWay; }))
            break;
    }
    // The stop must be requested before the worker is released; otherwise it could run further
    // lines and the exact counts below would not hold.
    ASSERT_EQ(stop_execution(), 0);
    {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(bed.finish(1));
    EXPECT_GT(polls, 0);
    // The polyline under way ends; nothing after it is run.
    EXPECT_EQ(lines, kSegments / 4);
    EXPECT_EQ(bed.exec->callsNamed("sendMoveToAbs").size(), static_cast<std::size_t>(kSegments / 4));
    int status = 0;
    int pos = 0;
    get_status(&status, &pos);
    // 2500 jumps and 2500 lines at 12 each make 60000.
    EXPECT_EQ(pos, 12 * kSegments / 2);
}

TEST(ListWorker, HandOverAnswersFromTheBoardState)
{
    struct Case {
        bool connected;
        bool finished;
        int answer;
    };
    for (const Case &k : {Case{false, true, GVC_NOT_CONNECTED}, Case{true, false, GVC_BUSY}}) {
        WorkerBed bed;
        bed.exec->state.bConnected = k.connected;
        bed.exec->state.bFinished = k.finished;
        set_start_list(1);
        jump_abs(1, 0);
        set_end_of_list();
        // A refused list stays as it was built, with its jump and end-of-list entry, and is not
        // marked as executing.
        EXPECT_EQ(execute_list(1), k.answer);
        EXPECT_FALSE(bed.card->lists.list(0).executing);
        EXPECT_EQ(bed.card->lists.list(0).entries.size(), 2u);
    }
    WorkerBed bed;
    // List 0 has an error of its own, while 3 lies past the two lists.
    EXPECT_EQ(execute_list(0), GVC_LIST_ZERO);
    EXPECT_EQ(execute_list(3), GVC_OUT_OF_RANGE);
    EXPECT_EQ(execute_at_pointer(0), GVC_OUT_OF_RANGE); // no list opened yet
    EXPECT_EQ(n_execute_list(7, 1), GVC_OUT_OF_RANGE);
    // The card index is refused first, so the null pointers do not matter.
    EXPECT_EQ(n_get_status(7, nullptr, nullptr), GVC_OUT_OF_RANGE);
}

TEST(ListWorker, StatusPacksTheBoardStateAndSaturatesTheFreeBuffer)
{
    struct Case {
        bool finished;
        bool connected;
        unsigned freeKb;
        unsigned expected;
    };
    // Bit 0 is finished and bit 1 connected; the top byte is the free buffer in units of 4 KB.
    // 1000 gives 250, 1023 is rounded down to 255, and 2048 would be 512 and is held at 255.
    const Case cases[] = {
        {true, true, 1000, 0x03u | (250u << 24)},
        {true, true, 2048, 0x03u | (255u << 24)},
        {false, true, 1023, 0x02u | (255u << 24)},
        {true, false, 3, 0x01u},
    };
    WorkerBed bed;
    for (const Case &k : cases) {
        bed.exec->state.bFinished = k.finished;
        bed.exec->state.bConnected = k.connected;
        bed.exec->state.freeBufferKb = k.freeKb;
        int status = -1;
        int pos = -1;
        ASSERT_EQ(get_status(&status, &pos), 0);
        // Compared as unsigned because a free count of 128 or more sets the sign bit of the int.
        EXPECT_EQ(static_cast<unsigned>(status), k.expected) << k.freeKb;
        EXPECT_EQ(pos, 0);
    }
}

} // namespace
