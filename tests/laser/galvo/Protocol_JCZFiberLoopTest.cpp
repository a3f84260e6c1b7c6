// The JCZ worker's loop against an emulated board: connecting and detecting, starting and
// feeding jobs, pause and the inputs, the outputs of repeat sequences, termination, lost
// links and the driver's end.

#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "support/JczBoardEmulator.h"
#include "support/LogCapture.h"
#include "support/RecordingMessageSink.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using jcztest::JczBoardEmulator;
using JczRequest = Protocol_JCZFiber_Thread::JczRequest;

namespace {

// Polls on the test thread, about once a millisecond. The condition is asked before the clock, so
// one that already holds returns without a sleep, and false comes back only when limitMs has
// passed with the condition still unmet.
bool waitFor(const std::function<bool()> &done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Each test gets a driver wired to an emulated link and a message sink. The driver holds plain
// pointers to both, so it has to be gone before they are.
class JczLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        protocol = std::make_unique<Protocol_JCZFiber>();
        protocol->SetConnection(&usb);
        protocol->messageCallback = &sink;
        // Shortens the pause between connection attempts, so the tests that lose the link stay
        // quick. Set here because the worker is not started before Initialize.
        worker().reconnectMs = 20;
    }
    void TearDown() override
    {
        // The driver goes first, while the link and the sink it points to still exist. The global
        // flag is cleared as well, because a test that leaves early on a failed ASSERT would hand
        // it on to the next one.
        protocol.reset();
        galvoRunnerOpen = false;
    }
    Protocol_JCZFiber_Thread &worker() { return protocol->thread(); }

    // Starts the worker and waits until the board is Ready.
    void startReady()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(protocol->Initialize());
        ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kReady; }));
    }
    // Queues a job of `packets` packets (the last final) and asks for it.
    void queueJob(int packets, bool mark)
    {
        Protocol_JCZFiber_Thread &w = worker();
        // Fills packets - 1 whole packets with no-ops; the ListBegin below then stands alone in
        // the last one. For packets = 3 that is 2 x kPacketCommands no-ops plus one command, for
        // packets = 1 the loop does nothing.
        for (int p = 0; p + 1 < packets; ++p)
            for (int i = 0; i < Protocol_JCZFiber_Thread::kPacketCommands; ++i)
                w.addListCommand(ListNop);
        w.addListCommand(ListBegin);
        w.closeList();
        // The flags are in place before the request is posted, because the worker may pick the job
        // up at once. requestDone cleared after the post could wipe out the worker's own answer.
        w.marking = mark;
        w.framing = !mark;
        w.requestDone = false;
        ASSERT_TRUE(w.postRequest(JczRequest::JobPending));
    }
    bool jobDone()
    {
        // Called straight after queueJob, so it counts on IsBusy being true from the moment the
        // request is posted.
        return waitFor([&] { return !protocol->IsBusy(); });
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &[text, level] : sink.messages())
            out.append(text);
        return out;
    }
    // Index of the first command `opcode` at or after `from`; -1 when none.
    static long indexOf(const std::vector<JczBoardEmulator::Words> &c, uint16_t opcode,
                        size_t from = 0)
    {
        // The index returned counts from the start of the record, not from `from`, so it can be
        // compared directly with the packet positions.
        for (size_t i = from; i < c.size(); ++i)
            if (c[i][0] == opcode)
                return long(i);
        return -1;
    }

    JczBoardEmulator usb;
    testsupport::RecordingMessageSink sink;
    testsupport::LogCapture log;
    std::unique_ptr<Protocol_JCZFiber> protocol;
};

TEST_F(JczLoop, InitializeNeedsAConnectionThenTheWorkerFindsTheBoard)
{
    // Without SetConnection there is no link to work on: Initialize refuses and starts no thread.
    Protocol_JCZFiber bare;
    EXPECT_FALSE(bare.Initialize());
    EXPECT_FALSE(bare.workerRunning());
    EXPECT_FALSE(bare.IsBusy());

    startReady();
    EXPECT_TRUE(protocol->workerRunning());
    EXPECT_EQ(worker().boardKind, 4);
    EXPECT_EQ(usb.writeTimeoutMs, 300u);
    EXPECT_EQ(usb.readTimeoutMs, 300u);
    const QStringList t = texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t.at(0), "Waiting for connection...");
    EXPECT_TRUE(t.contains("Found LMC4"));
    // Ready can be seen a little before the worker has finished its start-up work, so the idle
    // checks below wait for IsBusy to clear.
    EXPECT_TRUE(waitFor([&] { return !protocol->IsBusy(); }));
    // Idle: nothing to stop, and nothing is posted.
    EXPECT_FALSE(protocol->Stop());
    // A Stop that was refused must leave no request behind, or the next job would meet it.
    EXPECT_EQ(worker().request, JczRequest::None);
    EXPECT_EQ(protocol->GetJobProgress(), -1.0f);
    EXPECT_EQ(protocol->GetElapsedTime(), -1.0f);
}

TEST_F(JczLoop, TheListStartsAfterTheFirstPacketOfOneAndTheSecondOfMore)
{
    startReady();
    for (int packets : {1, 2, 3}) {
        SCOPED_TRACE(packets);
        // The three rounds share one board, so these counts mark where this round's records begin;
        // start-up commands and earlier jobs lie before them.
        const size_t before = usb.commandsCopy().size();
        const size_t packetsBefore = usb.packetAtCopy().size();
        queueJob(packets, true);
        ASSERT_TRUE(jobDone());
        const auto c = usb.commandsCopy();
        const auto at = usb.packetAtCopy();
        // Each entry of `at` is the length of the command record when that packet arrived, so it
        // is also the index of the first command sent after the packet.
        ASSERT_EQ(at.size(), packetsBefore + size_t(packets));
        const long run = indexOf(c, CmdRunList, before);
        ASSERT_GE(run, 0);
        // indexOf continues just past the start it found; -1 means the list was not started again
        // in this round.
        EXPECT_EQ(indexOf(c, CmdRunList, size_t(run) + 1), -1) << "one start";
        // Each packet is followed by CmdPacketWritten; the start follows the first or second.
        const size_t startAfter = at[packetsBefore + (packets == 1 ? 0 : 1)];
        EXPECT_EQ(c[startAfter][0], CmdPacketWritten);
        EXPECT_EQ(size_t(run), startAfter + 1);
        const long complete = indexOf(c, CmdListComplete, before);
        ASSERT_GE(complete, 0);
        EXPECT_EQ(c[size_t(complete)][1], 1);
        // Both comparisons are needed: with three packets the last one is written after the start,
        // so coming after the start alone would not show that the list was complete.
        EXPECT_GT(size_t(complete), at.back());
        EXPECT_GT(complete, run);
        std::vector<JczBoardEmulator::Words> ends;
        for (size_t i = before; i < c.size(); ++i)
            if (c[i][0] == CmdJobEnd41)
                ends.push_back(c[i]);
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[0][1], 3);
        // The text has no fraction of a second, so a job of a few milliseconds reads 0:00.
        EXPECT_EQ(texts().last(), "Job completed in 0:00");
    }
    EXPECT_EQ(worker().queuedPacketCount(), 0);
    EXPECT_EQ(worker().connState, Protocol_JCZFiber_Thread::kReady);
}

TEST_F(JczLoop, ABuiltJobStartsFromTheBoardsPositionAndRunsOnce)
{
    // Coordinates are offset by 0x8000, so the board stands at (300, 400) from the centre, a 3-4-5
    // triangle with a distance of 500.
    usb.locked([&] { usb.posX = 0x8000 + 300; usb.posY = 0x8000 + 400; });
    startReady();
    QByteArray job;
    QRectF bounds;
    QElapsedTimer clock;
    clock.start();
    // With no plan and no setup, the job still contains the way back to the centre, which is
    // enough to show where it believes it starts.
    ASSERT_TRUE(protocol->BuildGalvoJob(nullptr, nullptr, job, bounds, QPointF()));
    // Building waits up to positionWaitMs for the position; finishing sooner means that an answer
    // came and the wait did not run out.
    EXPECT_LT(clock.elapsed(), protocol->positionWaitMs) << "the worker served the position";
    ASSERT_TRUE(jobDone());
    EXPECT_EQ(usb.countOf(CmdRunList), 1);
    const QList<QByteArray> packets = usb.packetsCopy();
    ASSERT_GE(packets.size(), 1);
    // The last jump goes back to the centre from (300, 400): length 500.
    const QByteArray &p = packets.last();
    bool found = false;
    // A command is 12 bytes, six little-endian words. The casts to uint8_t stop a high byte from
    // being sign-extended: 500 is 0x01F4, stored as F4 01, and F4 as a signed char would be
    // negative.
    for (int at = 0; at + 12 <= p.size(); at += 12) {
        const auto w = [&](int i) {
            return uint16_t(uint8_t(p[at + 2 * i]) | (uint8_t(p[at + 2 * i + 1]) << 8));
        };
        if (w(0) == ListJump) {
            // Word 4 of a jump is its length.
            EXPECT_EQ(w(4), 500);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// One kind of job, and whether opening the door is expected to pause it.
struct DoorRow
{
    bool marking;
    bool pauses;
};

TEST_F(JczLoop, TheDoorPausesAMarkingJobAndNotAFrame)
{
    // Bit 2 matches the input word 0x0004 set below.
    protocol->DoorProtectPortBit = 2;
    // Stretches each packet over many status polls, so the job is still running when the input
    // changes.
    usb.pollsPerPacket = 40;
    startReady();
    for (const DoorRow row : {DoorRow{true, true}, DoorRow{false, false}}) {
        SCOPED_TRACE(row.marking);
        // The emulator's counts run on through both rows, so each row is judged by the difference.
        const int pausesBefore = usb.countOf(CmdPause);
        queueJob(3, row.marking);
        // The door opens only once the job is under way, so the row tests a running job and not
        // one held back at the start.
        ASSERT_TRUE(waitFor([&] { return worker().jobStarted.load(); }));
        usb.inputs = 0x0004;
        if (row.pauses) {
            ASSERT_TRUE(waitFor([&] { return protocol->IsPaused(); }));
            EXPECT_TRUE(protocol->IsDoorOpen());
            QThread::msleep(100);
            EXPECT_TRUE(protocol->IsPaused()) << "the door never resumes the job by itself";
            usb.inputs = 0;
            // The worker has to notice the closed door first; Resume is called only after that.
            ASSERT_TRUE(waitFor([&] { return !protocol->IsDoorOpen(); }));
            EXPECT_TRUE(protocol->Resume(false));
            ASSERT_TRUE(waitFor([&] { return !protocol->IsPaused(); }));
        }
        ASSERT_TRUE(jobDone());
        // The frame ran to its end with the door open. The input is cleared and the worker given
        // time to see it, so no row leaves an open door behind.
        usb.inputs = 0;
        ASSERT_TRUE(waitFor([&] { return !protocol->IsDoorOpen(); }));
        EXPECT_EQ(usb.countOf(CmdPause) - pausesBefore, row.pauses ? 1 : 0);
        EXPECT_EQ(usb.countOf(CmdAbort), 0);
    }
    // One resume over both rows, the one of the marking job.
    EXPECT_EQ(usb.countOf(CmdResume), 1);
}

TEST_F(JczLoop, TheStopInputEndsAMarkingJobWithTermination)
{
    protocol->StopMarkPortBit = 5;
    protocol->StopMarkBitHigh = false; // active low: the bit clear means pressed
    usb.pollsPerPacket = 40;
    // Bit 5 is 0x0020. It is high before the worker starts, because with an active-low input a
    // zero word would read as pressed from the first poll.
    usb.inputs = 0x0020;
    startReady();
    queueJob(3, true);
    ASSERT_TRUE(waitFor([&] { return worker().jobStarted.load(); }));
    usb.inputs = 0;
    ASSERT_TRUE(jobDone());
    EXPECT_TRUE(texts().contains("External stop triggered"));
    EXPECT_EQ(usb.countOf(CmdAbort), 1);
    // The packets that were not sent are dropped with the job, so none of them can run in front of
    // the next one.
    EXPECT_EQ(worker().queuedPacketCount(), 0);
}

TEST_F(JczLoop, RepeatJobsKeepTheirOutputsUntilTheSequenceEnds)
{
    // Ready, busy and done are bits 0, 1 and 2, so they read as 0x1, 0x2 and 0x4 in the port words
    // below.
    protocol->ReadyPortBit = 0;
    protocol->BusyPortBit = 1;
    protocol->DoneMarkPortBit = 2;
    protocol->DoneMarkDuration = 0;
    startReady();
    // While this global is set, the driver treats each job as part of a longer sequence and holds
    // its closing outputs back.
    galvoRunnerOpen = true;
    for (int i = 0; i < 2; ++i) {
        queueJob(1, true);
        ASSERT_TRUE(jobDone());
    }
    const auto ports = [&] {
        std::vector<uint16_t> words;
        for (const auto &w : usb.only(CmdWritePort))
            words.push_back(w[1]);
        return words;
    };
    const std::vector<uint16_t> during = ports();
    ASSERT_FALSE(during.empty());
    // The mask 0x3 keeps ready and busy only; 0x2 is busy without ready.
    EXPECT_EQ(during.back() & 0x3, 0x2) << "busy still on, ready off between the jobs";
    for (uint16_t w : during)
        EXPECT_EQ(w & 0x4, 0) << "no done pulse inside the sequence";
    // Called with the flag still set. It has to write the closing outputs itself, since the jobs
    // left them out.
    protocol->FinishSequence();
    galvoRunnerOpen = false;
    EXPECT_FALSE(protocol->IsBusy()) << "the outputs are set before the wait ends";
    const std::vector<uint16_t> after = ports();
    // The record only grows, so what follows the first during.size() words was written by
    // FinishSequence.
    const std::vector<uint16_t> tail(after.begin() + long(during.size()), after.end());
    EXPECT_EQ(tail, (std::vector<uint16_t>{0x0, 0x1, 0x5, 0x1}))
        << "busy off, ready on, then one done pulse";
}

// The time is rounded to whole seconds before it is split: 59500 ms becomes 60 s and reads 1:00,
// while 3599400 ms becomes 3599 s and stays without hours. 3725000 ms is 3600 + 120 + 5 s, so
// 1:02:05.
TEST(JczCompletionText, MinutesAndSecondsOrHoursToo)
{
    const struct
    {
        int64_t ms;
        const char *text;
    } rows[] = {
        {0, "Job completed in 0:00"},
        {65000, "Job completed in 1:05"},
        {59500, "Job completed in 1:00"},
        {3599400, "Job completed in 59:59"},
        {3725000, "Job completed in 1:02:05"},
        {36000000, "Job completed in 10:00:00"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Protocol_JCZFiber_Thread::completionText(row.ms), row.text) << row.ms;
}

TEST_F(JczLoop, TheExternalAxisMovesAndReads)
{
    startReady();
    Protocol_JCZFiber_Thread &w = worker();
    // The worker reads these fields when it takes the request, so they are filled before the post.
    w.axisParam1 = 11;
    w.axisParam2 = 22;
    w.axisParam3 = 33;
    w.axisTarget = -70000;
    w.requestDone = false;
    ASSERT_TRUE(w.postRequest(JczRequest::AxisMove));
    ASSERT_TRUE(waitFor([&] { return w.requestDone.load(); }));
    const auto move = usb.only(CmdAxisMove);
    ASSERT_EQ(move.size(), 1u);
    // The target travels as magnitude and sign: 70000 is 0x11170, so the low word is 0x1170 and
    // the high word is 1, with bit 15 set for the negative direction.
    EXPECT_EQ(move[0][1], 70000 & 0xFFFF);
    EXPECT_EQ(move[0][2], 0x8000 | 1);
    EXPECT_EQ(usb.only(CmdAxisParams).at(0)[1], 11);
    // The first word of CmdAxisParam2 holds axisParam3.
    EXPECT_EQ(usb.only(CmdAxisParam2).at(0)[1], 33);

    usb.locked([&] { usb.axisPosition = -1234; });
    w.requestDone = false;
    ASSERT_TRUE(w.postRequest(JczRequest::AxisRead));
    // The result is read only once the worker has both reported it and let go of the request.
    ASSERT_TRUE(waitFor([&] { return w.requestDone.load() && w.request == JczRequest::None; }));
    EXPECT_EQ(w.axisResult, -1234);
}

// --- The mends. ---

TEST_F(JczLoop, ARefusedPacketEndsTheJobAndTheLink)
{
    // Counted from 0: the first packet is accepted and the second refused.
    usb.refusePacketsFrom = 1;
    startReady();
    queueJob(3, true);
    // A second open shows that the worker gave the link up and took a new one.
    ASSERT_TRUE(waitFor([&] { return usb.opensCopy().size() >= 2; }));
    // The new connection may still be detecting or already be Ready when the test looks; both are
    // fine.
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kDetecting
                                     || worker().connState == Protocol_JCZFiber_Thread::kReady; }));
    EXPECT_TRUE(texts().contains("Error encountered - Disconnected"));
    const auto c = usb.commandsCopy();
    const auto at = usb.packetAtCopy();
    ASSERT_EQ(at.size(), 1u) << "nothing written after the refused packet";
    const size_t reopened = usb.opensCopy().at(1);
    std::vector<size_t> refused;
    usb.locked([&] { refused = usb.refusedAt; });
    ASSERT_FALSE(refused.empty());
    // Both values are lengths of the command record, so equal ones mean that nothing was sent
    // between the refusal and the new open.
    EXPECT_EQ(reopened, refused.front()) << "not one command after the refused packet";
    EXPECT_EQ(c[at[0]][0], CmdPacketWritten);
    // A job of several packets starts after its second one, which was refused here, so the list
    // must not have been started.
    EXPECT_EQ(indexOf(c, CmdRunList, at[0]), -1);
    EXPECT_EQ(worker().queuedPacketCount(), 0) << "the lost job is dropped";
}

TEST_F(JczLoop, AnUnplugDuringTerminationReachesDisconnected)
{
    // Keeps the job from ending by itself, so only Stop can bring it to termination.
    usb.pollsPerPacket = 1000000;
    startReady();
    queueJob(2, true);
    ASSERT_TRUE(waitFor([&] { return worker().jobStarted.load(); }));
    // The board stays busy even after the abort, which holds the worker in its termination wait.
    usb.stuckBusy = true;
    ASSERT_TRUE(protocol->Stop());
    // The unplug has to fall inside the termination, so it waits until the abort has gone out.
    ASSERT_TRUE(waitFor([&] { return usb.countOf(CmdAbort) == 1; }));
    QElapsedTimer clock;
    clock.start();
    usb.unplugged = true;
    // The limit is far above the 2 s checked below, so a slow disconnect is reported with its time
    // and not just as a wait that failed.
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kDisconnected; },
                        10000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(texts().contains("Error encountered - Disconnected"));
    EXPECT_FALSE(protocol->IsBusy());
    // Plugged in again, the board is found again.
    usb.stuckBusy = false;
    usb.locked([&] { usb.pollsPerPacket = 1; });
    usb.unplugged = false;
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kReady; }));
}

TEST_F(JczLoop, StartupParametersDuringAPendingJobStillStartItOnce)
{
    startReady();
    usb.locked([&] { usb.bufferPackets = 0; }); // not ready: the job waits
    queueJob(1, true);
    // Start-up has uploaded a correction already, so the new upload is counted from here.
    const int uploads = usb.countOf(CmdCorrectionBegin);
    protocol->Galvo_1_Bulge = 1.01f;
    protocol->updateCorrectionTables();
    ASSERT_TRUE(waitFor([&] { return usb.countOf(CmdCorrectionBegin) == uploads + 1
                                     && !worker().startupParamsPending; }));
    // The upload must leave the waiting request as it was and must not start the job itself.
    EXPECT_EQ(worker().request, JczRequest::JobPending);
    EXPECT_EQ(usb.countOf(CmdRunList), 0);
    usb.locked([&] { usb.bufferPackets = 4; });
    ASSERT_TRUE(jobDone());
    EXPECT_EQ(usb.countOf(CmdRunList), 1);
    EXPECT_EQ(usb.packetsCopy().size(), 1);
    // Gives the worker time for more rounds; a request left standing would show up as a second
    // start.
    QThread::msleep(50);
    EXPECT_EQ(usb.countOf(CmdRunList), 1) << "never run a second time";
}

TEST_F(JczLoop, TheDriverEndsWithTheBoardStuckBusy)
{
    startReady();
    // Shortens the worker's waits on the board, so that the 3 s limit below tests the way out and
    // not the normal patience.
    worker().waitLimitMs = 300;
    usb.stuckBusy = true;
    QElapsedTimer clock;
    clock.start();
    // The destructor has to end the worker although the board never becomes free. TearDown then
    // resets an empty pointer, which does nothing.
    protocol.reset();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GE(usb.countOf(CmdListPrepare), 1) << "the shutdown sequence was sent";
}

TEST_F(JczLoop, AnUnplugDuringAJobDisconnectsAndConnectsAgain)
{
    usb.pollsPerPacket = 1000000;
    startReady();
    queueJob(2, true);
    ASSERT_TRUE(waitFor([&] { return worker().jobStarted.load(); }));
    usb.unplugged = true;
    // Here the link is lost in the middle of feeding or running a job, without a Stop before it.
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kDisconnected; }));
    EXPECT_TRUE(texts().contains("Error encountered - Disconnected"));
    EXPECT_EQ(worker().queuedPacketCount(), 0);
    usb.locked([&] { usb.pollsPerPacket = 1; });
    usb.unplugged = false;
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kReady; }));
    // Two opens in all: the one at the start and the one after the board was plugged in again.
    EXPECT_EQ(usb.opensCopy().size(), 2u);
}

TEST_F(JczLoop, ALoaderBoardIsToldNotFlashedWithoutAnImage)
{
    usb.productId = 0x9980;
    // startReady would not do here, as this board never becomes Ready.
    ASSERT_TRUE(protocol->Initialize());
    // Waits for several attempts, so the count of 1 below shows that the message is not repeated
    // with each of them.
    ASSERT_TRUE(waitFor([&] { return usb.opensCopy().size() >= 3; }));
    EXPECT_EQ(texts().count("This board needs its firmware loaded, which this version cannot do."),
              1);
    // Firmware goes over control transfers, so an empty record means that nothing was written to
    // the board.
    usb.locked([&] { EXPECT_TRUE(usb.controls.empty()); });
    EXPECT_EQ(worker().connState, Protocol_JCZFiber_Thread::kDisconnected);
}

TEST_F(JczLoop, ALoaderBoardIsFlashedAndTheRunningBoardFoundAfter)
{
    usb.productId = 0x9980;
    // Pairs of an address and the bytes for it, here two bytes at 0x0000 and one at 0x0010. They
    // are set before the worker starts.
    worker().firmwareImage = {{0x0000, QByteArray("\x02\x10", 2)}, {0x0010, QByteArray("\x7F", 1)}};
    ASSERT_TRUE(protocol->Initialize());
    ASSERT_TRUE(waitFor([&] {
        bool flashed = false;
        usb.locked([&] {
            // The product id changes under the same lock as the count, and only after all four
            // transfers, so the worker cannot find the running board halfway through.
            flashed = usb.controls.size() >= 4;
            if (flashed)
                usb.productId = 0x9899; // the board comes back as itself
        });
        return flashed;
    }));
    ASSERT_TRUE(waitFor([&] { return worker().connState == Protocol_JCZFiber_Thread::kReady; }));
    std::vector<jcztest::ControlRecord> controls;
    usb.locked([&] { controls = usb.controls; });
    ASSERT_EQ(controls.size(), 4u) << "flashed once";
    // The two blocks of the image stand between two writes to 0xE600, first 1 and then 0, in
    // exactly this order.
    const uint16_t values[] = {0xE600, 0x0000, 0x0010, 0xE600};
    const QByteArray data[] = {QByteArray(1, '\x01'), QByteArray("\x02\x10", 2),
                               QByteArray(1, '\x7F'), QByteArray(1, '\x00')};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(controls[i].requestType, 0x40);
        EXPECT_EQ(controls[i].request, 0xA0);
        EXPECT_EQ(controls[i].value, values[i]) << i;
        EXPECT_EQ(controls[i].data, data[i]) << i;
    }
    EXPECT_GE(usb.opensCopy().size(), 2u);
}

} // namespace
