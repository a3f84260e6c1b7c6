// The JCZ driver's device side: its settings and their defaults, the capability answers, the
// reset to an uncorrected field, the red-pointer frames (with blanking) and the external axis,
// the last ones against the emulated board.

#include "document/DeviceDefinition.h"
#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "planning/JobSetup.h"
#include "support/JczBoardEmulator.h"
#include "support/LogCapture.h"

#include "JczTestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using jcztest::JczBoardEmulator;
using JczRequest = Protocol_JCZFiber_Thread::JczRequest;

namespace {

// Polls about once a millisecond on the test thread while the worker runs on its own. The
// condition is tested before the clock, so one that already holds succeeds whatever the limit. A
// false return means the time ran out, and the callers turn that into a failed assertion.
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

TEST(JczSettings, ADeviceWithoutKeysRunsOnTheDefaults)
{
    // The device is declared before the driver, which keeps a pointer to it, and so outlives it.
    DeviceDefinition device;
    Protocol_JCZFiber p;
    p.SetDevice(&device);
    p.LoadSettings();
    EXPECT_EQ(p.FrameSpeed, 4000.0f);
    EXPECT_EQ(p.MaxSpeed, 7000.0f);
    EXPECT_EQ(p.Default_JumpSpeed, 4000.0f);
    EXPECT_EQ(p.Default_MinJumpDelay, 200);
    EXPECT_EQ(p.Default_MaxJumpDelay, 400);
    EXPECT_EQ(p.Laser_Type, 1);
    EXPECT_EQ(p.Laser_FiberType, 0);
    EXPECT_EQ(p.fieldSize, 100.0f);
    EXPECT_EQ(p.DoneMarkDuration, 50);
    EXPECT_FALSE(p.RedLightBlanking);
    EXPECT_EQ(p.RedLightJumpDelay, 100);
    EXPECT_TRUE(p.StartMarkPulseMode);
    EXPECT_TRUE(p.CorrectionFile.isEmpty());
    // LoadSettings also passes the values on, so the worker's copies must already match without a
    // separate applyWorkerSettings. A port bit of -1 means that no output is assigned.
    const Protocol_JCZFiber_Thread &w = p.thread();
    EXPECT_EQ(w.board.laserType, 1);
    EXPECT_TRUE(w.board.pwmEnabled);
    EXPECT_EQ(w.board.maxFrequency, 80.0f);
    EXPECT_EQ(w.board.tickleFrequency, 5.0f);
    EXPECT_EQ(w.ports.readyBit, -1);
    EXPECT_EQ(w.ports.doneMarkDurationMs, 50);
    EXPECT_TRUE(w.markTrigger.releaseMode);
    EXPECT_EQ(w.redRestPoint, Point2(0.0f, 0.0f)) << "the rest point is the field centre";
    EXPECT_FALSE(p.SupportsPulseWidth()) << "a RAYCUS source has no pulse width";
    EXPECT_FALSE(p.HasAltSource());
    EXPECT_FALSE(p.HasDualSource());
}

TEST(JczSettings, StoredKeysAreReadAndAWrongTypeKeepsTheValue)
{
    DeviceDefinition device;
    device.Width = 150.0f;
    device.Height = 200.0f;
    device.setFloat(QStringLiteral("FrameSpeed"), 2500.0f);
    // Three kinds of mismatch are covered: a text for a number and a bool for an int leave the
    // default in place, while a float for an int is accepted and cut, so 250.7 becomes 250 and is
    // not rounded up.
    device.setString(QStringLiteral("MaxSpeed"), QStringLiteral("fast"));
    device.setFloat(QStringLiteral("Default_MinJumpDelay"), 250.7f);
    device.setBool(QStringLiteral("Laser_Type"), false);
    device.setInt(QStringLiteral("DoorProtectPortBit"), 4);
    device.setBool(QStringLiteral("DoorProtectBitHigh"), false);
    device.setBool(QStringLiteral("StartMarkPulseMode"), false);
    device.setInt(QStringLiteral("DoneMarkDuration"), 120);
    device.setFloat(QStringLiteral("Laser_MaxFreq"), 60.0f);
    device.setInt(QStringLiteral("ChooseLaser2PortBit"), 16);
    device.setFloat(QStringLiteral("RedDotRestX"), 10.0f);
    Protocol_JCZFiber p;
    p.SetDevice(&device);
    p.LoadSettings();
    EXPECT_EQ(p.FrameSpeed, 2500.0f);
    EXPECT_EQ(p.MaxSpeed, 7000.0f) << "a text where a number belongs";
    EXPECT_EQ(p.Default_MinJumpDelay, 250) << "ints are truncated";
    EXPECT_EQ(p.Laser_Type, 1) << "a bool where an int belongs";
    EXPECT_EQ(p.fieldSize, 200.0f) << "the larger side";
    EXPECT_TRUE(p.HasAltSource());
    const Protocol_JCZFiber_Thread &w = p.thread();
    EXPECT_EQ(w.ports.doorBit, 4);
    EXPECT_FALSE(w.ports.doorHigh);
    EXPECT_FALSE(w.markTrigger.releaseMode);
    EXPECT_EQ(w.ports.doneMarkDurationMs, 120);
    EXPECT_EQ(w.board.maxFrequency, 60.0f);
    EXPECT_EQ(w.board.fieldSize, 200.0f);
    // The rest point reaches the worker in galvo steps, with the whole field spanning 65535 of
    // them: 10 * 65535 / 200 = 3276.75. Zero stays zero, as the origin is the centre of the field.
    EXPECT_NEAR(w.redRestPoint.x, 10.0f * 65535.0f / 200.0f, 0.01f);
    EXPECT_NEAR(w.redRestPoint.y, 0.0f, 0.01f);
}

TEST(JczSettings, AFiberSourceAlwaysRunsWithPwm)
{
    // Each device stores PWM as off. For type 1 the loading overrides that, in the driver's own
    // setting as well as in the worker's copy; the other two types keep what was stored.
    const struct
    {
        int laserType;
        bool pwm;
    } rows[] = {{1, true}, {0, false}, {2, false}};
    for (const auto &row : rows) {
        DeviceDefinition device;
        device.setInt(QStringLiteral("Laser_Type"), row.laserType);
        device.setBool(QStringLiteral("Laser_PWMEnabled"), false);
        Protocol_JCZFiber p;
        p.SetDevice(&device);
        p.LoadSettings();
        EXPECT_EQ(p.Laser_PWMEnabled, row.pwm) << row.laserType;
        EXPECT_EQ(p.thread().board.pwmEnabled, row.pwm) << row.laserType;
    }
}

TEST(JczSettings, PulseWidthComesWithUvOrAMopaSourceThatHasItOn)
{
    // Type 2 has a pulse width whatever the source and the switch say. Type 1 needs source 1 or 3
    // and the switch on, so sources 0 and 2 fail even with it. Type 0 has none. The fields are set
    // directly, since the answer is worked out from them at the time of the call.
    const struct
    {
        int laserType, source;
        bool widthEnabled, supported;
    } rows[] = {
        {2, 0, false, true}, {2, 1, true, true}, {1, 1, true, true},  {1, 3, true, true},
        {1, 1, false, false}, {1, 0, true, false}, {1, 2, true, false}, {0, 1, true, false},
    };
    for (const auto &row : rows) {
        Protocol_JCZFiber p;
        p.Laser_Type = row.laserType;
        p.Laser_FiberType = row.source;
        p.Laser_QPulseWidthEnabled = row.widthEnabled;
        EXPECT_EQ(p.SupportsPulseWidth(), row.supported)
            << row.laserType << " " << row.source << " " << row.widthEnabled;
    }
}

TEST(JczSettings, ResetGalvoStateKeepsTheLaserAndThePorts)
{
    DeviceDefinition device;
    device.Width = 300.0f;
    device.setInt(QStringLiteral("Laser_Type"), 2);
    device.setInt(QStringLiteral("BusyPortBit"), 6);
    // No such file exists, so the tables asserted below come from the bulge setting. That gives
    // the reset both a file name and computed tables to clear.
    device.setString(QStringLiteral("CorrectionFile"), QStringLiteral("/nowhere/lens.cor"));
    device.setFloat(QStringLiteral("Galvo_1_Bulge"), 1.01f);
    device.setFloat(QStringLiteral("FieldAngle"), 30.0f);
    device.setFloat(QStringLiteral("Galvo_2_Scale"), 1.2f);
    Protocol_JCZFiber p;
    p.SetDevice(&device);
    p.LoadSettings();
    ASSERT_TRUE(p.thread().hasCorrectionTables());
    p.ResetGalvoState();
    EXPECT_EQ(p.Laser_Type, 2);
    EXPECT_EQ(p.BusyPortBit, 6);
    EXPECT_EQ(p.thread().ports.busyBit, 6);
    EXPECT_TRUE(p.CorrectionFile.isEmpty());
    // The reset goes to the fixed default of 100, not back to the 300 of the device, and the
    // worker's copy follows. A caller who wants the device's field again has to load the settings
    // once more.
    EXPECT_EQ(p.fieldSize, 100.0f);
    EXPECT_EQ(p.FieldAngle, 0.0f);
    EXPECT_EQ(p.Galvo_1_Bulge, 1.0f);
    EXPECT_EQ(p.Galvo_2_Scale, 1.0f);
    EXPECT_FALSE(p.thread().hasCorrectionTables());
    // Clearing the tables on this side does not change what the board holds, so the upload has to
    // be marked as pending again.
    EXPECT_TRUE(p.thread().startupParamsPending);
    EXPECT_NEAR(p.thread().speedFactor, 0.8375373, 1e-6);
    EXPECT_EQ(p.thread().board.fieldSize, 100.0f);
}

// The frame loop's blanking writes keep every output but the red light at the level the
// running frame gives it; the frame bit stays set.
TEST(JczFrames, BlankingChangesOnlyTheRedLightBit)
{
    // The dark value is the frame bit 0x100 plus whatever the other outputs need. With ready on
    // bit 1 and active low, its idle level is high, which adds 0x2 and gives 0x102. Lit is the
    // same word with bit 3 added, so 0x10A in that row.
    const struct
    {
        int readyBit;
        bool readyHigh;
        uint16_t dark;
    } rows[] = {
        {-1, true, 0x100},
        {1, false, 0x102}, // an active-low ready output is held inactive (high) during frames
        {1, true, 0x100},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.readyBit);
        Protocol_JCZFiber p;
        p.RedLightPortBit = 3;
        p.RedLightBlanking = true;
        p.RedLightJumpDelay = 100;
        p.ReadyPortBit = row.readyBit;
        p.ReadyBitHigh = row.readyHigh;
        p.applyWorkerSettings();
        p.ResetFrameShapes();
        p.SetFrameShapes({Point2(-10, -10), Point2(20, 10), Point2(-30, -30), Point2(40, 30)},
                         QPointF());
        // The call fills the queue and returns with the loop still marked as running. No worker
        // was started, so the request stays pending and the packets stay in the queue for the test
        // to take.
        p.RunFrameLoop();
        EXPECT_TRUE(p.frameLoopRunning);
        EXPECT_EQ(p.thread().request, JczRequest::JobPending);
        EXPECT_TRUE(p.thread().framing);
        EXPECT_FALSE(p.thread().marking);
        const QList<JczPacket> packets = jcztest::takeAll(p.thread());
        ASSERT_EQ(packets.size(), Protocol_JCZFiber::kFrameQueueDepth);
        const auto commands = jcztest::commandsOf(packets);
        int writes = 0;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            if (commands[i][0] != ListWritePort)
                continue;
            // The writes alternate and start dark, so an even count means the red light goes off
            // and an odd one that it comes back on.
            const bool darkWrite = writes % 2 == 0;
            EXPECT_EQ(commands[i][1], darkWrite ? row.dark : uint16_t(row.dark | 0x8)) << i;
            // Dark: the delay, the gap's jump, the delay, then lit again.
            if (darkWrite && i + 3 < commands.size()) {
                EXPECT_EQ(commands[i - 1][0], ListDelay);
                // The red light's delay of 100 goes into the list as 10, so the list counts in
                // units ten times as large.
                EXPECT_EQ(commands[i - 1][1], 10);
                EXPECT_EQ(commands[i + 1][0], ListJump);
                EXPECT_EQ(commands[i + 2][0], ListDelay);
            }
            ++writes;
        }
        // Without a minimum, a frame that held no port writes at all would pass the loop above.
        EXPECT_GT(writes, 40);
    }
}

TEST(JczFrames, WithoutBlankingAFrameIsJumpsOnly)
{
    Protocol_JCZFiber p;
    p.RedLightPortBit = 3;
    p.applyWorkerSettings();
    p.ResetFrameShapes();
    p.SetFrameShapes({Point2(-10, -10), Point2(20, 10)}, QPointF(5, 5));
    // Frame positions count from the centre, so half the default field of 100 is taken off the
    // offset: 5 - 50 = -45.
    EXPECT_FLOAT_EQ(p.frameOffset.x(), 5.0f - 50.0f);
    p.RunFrameLoop();
    const auto commands = jcztest::commandsOf(jcztest::takeAll(p.thread()));
    for (const auto &c : commands)
        EXPECT_NE(c[0], ListWritePort);
    // Stopping does more than end the loop: it drops the shapes and replaces the pending request
    // with Stop, so that a worker would not start the old frame.
    p.StopExecution();
    EXPECT_FALSE(p.frameLoopRunning);
    EXPECT_TRUE(p.frameShapes.isEmpty());
    EXPECT_EQ(p.thread().request, JczRequest::Stop);
    // A frame of one point gives one jump and returns.
    Protocol_JCZFiber q;
    q.SetFrameShapes({Point2(1, 1)}, QPointF());
    q.RunFrameLoop();
    EXPECT_LE(q.thread().queuedPacketCount(), 1);
}

TEST(JczFrames, AnOutlineFrameNeverStartedIsWithdrawn)
{
    // No worker runs: the frame's request is still pending when the time is up.
    Protocol_JCZFiber p;
    p.tightFrameMs = 50;
    ASSERT_TRUE(p.ShowTightFrame({Point2(0, 0), Point2(10, 0)}, JobSetup(), 0.0f, 0.0f, false,
                                 true));
    // ShowTightFrame gives up when its time is over, even though nobody took the request. Its
    // packets are still queued, because emptying the queue is left to the worker that handles the
    // Stop.
    EXPECT_EQ(p.thread().request, JczRequest::Stop) << "not left pending to start later";
    EXPECT_EQ(p.thread().queuedPacketCount(), Protocol_JCZFiber::kFrameQueueDepth);
}

// Unlike the tests above, these run the real worker thread against the emulator. A test fills in
// the device and the emulator first and then calls startReady, so that start-up already sees those
// values.
class JczDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        protocol = std::make_unique<Protocol_JCZFiber>();
        protocol->SetConnection(&usb);
        protocol->SetDevice(&device);
        // Shortens the pause between connection attempts, so that a start that needs another try
        // does not slow the test.
        protocol->thread().reconnectMs = 20;
    }
    // Destroys the driver while the emulator, the device and the log capture it works with still
    // exist.
    void TearDown() override { protocol.reset(); }
    // Initialize returns before the board is ready, so this waits until the worker reports it and
    // has nothing left to do. The assertions are in a helper: a failure ends the helper and marks
    // the test as failed, but the test body goes on.
    void startReady()
    {
        ASSERT_TRUE(protocol->Initialize());
        ASSERT_TRUE(waitFor([&] {
            return protocol->thread().connState == Protocol_JCZFiber_Thread::kReady
                   && !protocol->IsBusy();
        }));
    }

    JczBoardEmulator usb;
    DeviceDefinition device;
    testsupport::LogCapture log;
    std::unique_ptr<Protocol_JCZFiber> protocol;
};

TEST_F(JczDevice, TheOutlineFrameRunsWithTheRedLightAndIsTerminated)
{
    device.setInt(QStringLiteral("RedLightPortBit"), 3);
    startReady();
    protocol->tightFrameMs = 300;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(protocol->ShowTightFrame({Point2(0, 0), Point2(10, 0), Point2(10, 10)}, JobSetup(),
                                         0.0f, 0.0f, false, true));
    EXPECT_GE(clock.elapsed(), 300);
    ASSERT_TRUE(waitFor([&] { return !protocol->IsBusy(); }));
    // The packets are read through a copy because the worker thread may be adding to the list.
    EXPECT_GE(usb.packetsCopy().size(), 2);
    EXPECT_EQ(usb.countOf(CmdAbort), 1) << "the worker's termination ends the frame";
    bool redLit = false;
    // 0x108 is the frame bit 0x100 and the red light's bit 3. Both must be in the same write; a
    // red light shown on its own would not count.
    for (const auto &w : usb.only(CmdWritePort))
        redLit = redLit || (w[1] & 0x108) == 0x108;
    EXPECT_TRUE(redLit) << "the red light with the frame bit";
    EXPECT_EQ(protocol->thread().queuedPacketCount(), 0);
}

TEST_F(JczDevice, TheRedLightFollowsSetRedLightWhileIdle)
{
    device.setInt(QStringLiteral("RedLightPortBit"), 2);
    startReady();
    // Start-up has already written the port, so the wait below asks for a further write as well as
    // for the bit. Switching off needs no such count, because the last write is then known to have
    // the bit set.
    const int before = int(usb.only(CmdWritePort).size());
    protocol->SetRedLight(true);
    bool stored = false;
    // The choice is also written to the device's settings. getBool reports whether the key was
    // there and fills in its value, and both have to be true.
    EXPECT_TRUE(device.getBool(QStringLiteral("RedLightAlways"), stored) && stored);
    ASSERT_TRUE(waitFor([&] {
        const auto w = usb.only(CmdWritePort);
        return int(w.size()) > before && (w.back()[1] & 0x4);
    }));
    protocol->SetRedLight(false);
    ASSERT_TRUE(waitFor([&] { return (usb.only(CmdWritePort).back()[1] & 0x4) == 0; }));
}

TEST_F(JczDevice, TheExternalAxisMovesOnlyWhenTheBoardIsFree)
{
    // A driver that was never initialized has no worker to carry out a request, so it has to
    // refuse at once and not wait for an answer.
    Protocol_JCZFiber idle;
    int position = 0;
    EXPECT_FALSE(idle.MoveExternalAxis(0, 100, 1000, 50, 200, false)) << "no worker";
    EXPECT_FALSE(idle.ReadExternalAxisPosition(0, 50, position));
    EXPECT_FALSE(idle.IsExternalAxisMoving());

    // Keeps the move going for a number of status polls, so that the moving state lasts long
    // enough to be seen and the second move can be refused during it.
    usb.axisMovePolls = 30;
    startReady();
    ASSERT_TRUE(protocol->MoveExternalAxis(1, 100, 1000, 50, 200, false));
    ASSERT_TRUE(waitFor([&] { return protocol->IsExternalAxisMoving(); }));
    EXPECT_FALSE(protocol->MoveExternalAxis(1, 100, 1000, 50, 400, false)) << "still moving";
    ASSERT_TRUE(waitFor([&] { return !protocol->IsExternalAxisMoving(); }));
    EXPECT_EQ(usb.countOf(CmdAxisMove), 1);
    EXPECT_EQ(usb.only(CmdAxisMove).at(0)[1], 200);

    // From here on the worker is polling the emulator on its own thread, so its fields are changed
    // under the lock.
    usb.locked([&] { usb.axisPosition = 4321; });
    ASSERT_TRUE(protocol->ReadExternalAxisPosition(1, 2000, position));
    EXPECT_EQ(position, 4321);

    // A job on the board: no move, nothing queued.
    usb.locked([&] { usb.pollsPerPacket = 1000000; });
    Protocol_JCZFiber_Thread &w = protocol->thread();
    // Builds the smallest job by hand. The flags are set before postRequest, since the worker may
    // take up the job the moment it is posted.
    w.addListCommand(ListBegin);
    w.closeList();
    w.marking = true;
    w.requestDone = false;
    ASSERT_TRUE(w.postRequest(JczRequest::JobPending));
    ASSERT_TRUE(waitFor([&] { return w.busy.load(); }));
    EXPECT_FALSE(protocol->MoveExternalAxis(1, 100, 1000, 50, 300, false));
    // The worker has already taken the job, so an empty request shows that the refused move was
    // not left behind to run later.
    EXPECT_EQ(w.request, JczRequest::None);
    usb.locked([&] { usb.pollsPerPacket = 1; });
    ASSERT_TRUE(waitFor([&] { return !protocol->IsBusy(); }));
    EXPECT_EQ(usb.countOf(CmdAxisMove), 1);
}

TEST_F(JczDevice, AxisMovesStayInsideThePositionTheBoardCanReportBack)
{
    // The position reply holds a 24-bit magnitude and a sign: a move past it is refused, one at
    // its edge goes out in sign and magnitude and reads back as sent.
    struct Row
    {
        int steps;
        bool accepted;
        uint16_t w1;
        uint16_t w2;
    };
    // 16777215 is 0xFFFFFF: the low 16 bits fill the first word and the upper 8 the second,
    // 0x00FF. A negative move keeps that magnitude and sets bit 15 of the second word, 0x80FF. One
    // step more needs a 25th bit and is refused in either direction. The words of the refused rows
    // are not looked at.
    const Row rows[] = {
        {16777215, true, 0xFFFF, 0x00FF},
        {-16777215, true, 0xFFFF, 0x80FF},
        {16777216, false, 0, 0},
        {-16777216, false, 0, 0},
        {0x7FFFFFFF, false, 0, 0},
    };
    usb.axisMovePolls = 0; // each move is over by the next status query
    startReady();
    int moves = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.steps);
        ASSERT_EQ(protocol->MoveExternalAxis(1, 100, 1000, 50, r.steps, false), r.accepted);
        if (!r.accepted) {
            EXPECT_EQ(usb.countOf(CmdAxisMove), moves);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return usb.countOf(CmdAxisMove) == moves + 1; }));
        // The command reaches the board before the worker has cleared its request, so both are
        // awaited. The position query that follows is a request of its own and needs the slot
        // free.
        ASSERT_TRUE(waitFor([&] { return protocol->thread().request == JczRequest::None; }));
        const auto sent = usb.only(CmdAxisMove).at(moves);
        ++moves;
        EXPECT_EQ(sent[1], r.w1);
        EXPECT_EQ(sent[2], r.w2);
        int position = 0;
        ASSERT_TRUE(protocol->ReadExternalAxisPosition(1, 2000, position));
        EXPECT_EQ(position, r.steps);
    }
}

TEST_F(JczDevice, ADualSourceBoardSaysSo)
{
    // Detection reads the signature during start-up, so it has to be set first. The settings test
    // above shows the answer without a detected board, which is no.
    usb.signature = 0xA423;
    startReady();
    EXPECT_TRUE(protocol->HasDualSource());
}

} // namespace
