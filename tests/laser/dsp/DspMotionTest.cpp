// Step jogs, pause/resume/stop and the outline frame of the Ruida, TopWisdom and Trocen drivers
// against an emulated controller over UDP loopback, whose head follows the moves it takes and
// whose job bits follow the run commands. The frame waits run on a clock the test steps.

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspFrameRoute.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspWaitClock.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/JobSetup.h"
#include "support/DspControllerEmulator.h"
#include "support/DspEmulatedHead.h"
#include "support/DspOnEmulator.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <type_traits>

namespace {

using testsupport::DspControllerEmulator;
using testsupport::DspEmulatedHead;
using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::OnEmulator;

// Spaces are dropped first, so expected packets can be written in groups, as in "c0010000
// c0020000", and still compare as one run of bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Code bytes followed by register values.
QByteArray withAbs(const char *code, std::initializer_list<int> values)
{
    // An empty code yields bare register values. The relative-jog rows use this to put an X and a
    // Y value behind a single opcode.
    QByteArray bytes = hex(code);
    for (const int v : values)
        appendAbs(v, bytes);
    return bytes;
}

QByteArray withAbs7(const char *code, std::initializer_list<int> values)
{
    // Same layout as withAbs but encoded by appendAbs7, which the TopWisdom packets use for speeds
    // and targets. The two encoders are not interchangeable in an expected packet.
    QByteArray bytes = hex(code);
    for (const int v : values)
        appendAbs7(v, bytes);
    return bytes;
}

// Moves: Ruida X/Y to a target, Trocen and TopWisdom to a point (µm).
QByteArray xy(int x, int y)
{
    // Both axes share one opcode here, and the values are absolute targets, so 100 mm is written
    // 100000. Boards without combined moves are expected to send D9 00 and D9 01 instead.
    return withAbs("d91000", {x, y});
}

QByteArray trocenMove(int x, int y)
{
    return withAbs("0001d872", {x, y});
}

QByteArray twMove(int x, int y)
{
    return withAbs7("85", {x, y});
}

// Scales percent so that 100 gives 16383, the largest 14-bit value. Rounding matters for the byte
// comparison: 12 % is 1965.96 and must become 1966, where truncation would give 1965.
QByteArray power(const char *code, float percent)
{
    QByteArray bytes = hex(code);
    appendShort(int(std::lround(double(percent) * 163.83)), bytes);
    return bytes;
}

// The commands that are not register reads (Ruida DA 00, TopWisdom D4 00, Trocen 00 01 D7 00).
QList<QByteArray> motion(const DspControllerEmulator &controller)
{
    // Reads are recognised by their opening bytes, so a packet that bundles two position reads is
    // dropped whole. Trocen needs four bytes for the test because its moves begin with 00 01 as
    // well. The order of what remains is kept, which lets the tests compare whole sequences.
    QList<QByteArray> out;
    for (const QByteArray &c : controller.commands())
        if (!c.startsWith(hex("da00")) && !c.startsWith(hex("d400"))
            && !c.startsWith(hex("0001d700")))
            out << c;
    return out;
}

// Matches the complete command, not a prefix: a packet that carries this command along with others
// does not count.
int count(const DspControllerEmulator &controller, const QByteArray &command)
{
    return int(controller.commands().count(command));
}

// Pauses advance the clock and nothing else.
struct SteppedClock : DspWaitClock
{
    int64_t nowMs() const override { return now.load(); }
    // Returns at once, so a wait of a minute costs the test no real time, while the sum of the
    // requested pauses stays exact to the millisecond.
    void sleepMs(int ms) override { now += ms; }
    // Starts at zero with each bed. Its value after a frame is therefore the total time the driver
    // asked to sleep.
    std::atomic<int64_t> now{0};
};

// Reads the process-wide tool model, not the bed, so the position outlives a test case. Bed's
// constructor sets it again for that reason.
AxisPosition tracked()
{
    return appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
}

// Takes millimetres and also zeroes the two remaining axes, so a Z or U position left by an
// earlier case cannot leak into the next one.
void track(float x, float y)
{
    appGlobals.toolModel.state()->setPosition(AxisPosition(x, y, 0.0f, 0.0f), nullptr);
}

JobSetup placed(int32_t startFrom, float originX = 0.0f, float originY = 0.0f)
{
    // Fields other than these three keep JobSetup's own defaults.
    JobSetup setup;
    setup.startFrom = startFrom;
    setup.originX = originX;
    setup.originY = originY;
    return setup;
}

JobSetup absolute()
{
    // With this start mode the frame shift is zero, so outline coordinates are machine millimetres
    // and can be compared directly with the moves sent.
    return placed(JobSetup::StartFromAbsoluteCoords);
}

// Board words that Bed hands to the emulated controller. The Ruida driver's traffic depends on
// them: in the cases below kRdc5121 gets one command per axis, kKt332n gets its Z jog as D9 03,
// and kModel6 is the one board for which a frame reads register 0x0226.
constexpr uint32_t kModel5 = 0x65000000;
constexpr uint32_t kModel6 = 0x65170000;
constexpr uint32_t kRdc5121 = 0x70000000;
constexpr uint32_t kKt332n = 0x77100000;

// A 600 x 400 mm machine on a Ruida controller of the given board, head at (10, 20) mm, the
// link held open.
template<class Driver>
struct Bed
{
    // The initialisers of head and lease use on, so on must be declared before them: members are
    // built in declaration order, whatever the order written here.
    explicit Bed(DspFamily family, uint32_t hardware = kModel5,
                 int32_t kind = ConnectionKindId::UDP)
        : on(family, kind), head(on.controller), lease(on.link.get(), 1000, 0)
    {
        // The bounds test relies on these numbers: X = 600 and Y = 400 are the last positions that
        // raise no question.
        device.Width = 600.0f;
        device.Height = 400.0f;
        on.driver.setDevice(&device);
        // Replaces the driver's time source. Without it the frame waits would take real seconds
        // and the exact clock checks could not hold.
        on.driver.waitClock = &clock;
        // The branch is discarded for the other driver types, so answerOffset has to exist in just
        // the drivers named here. Trocen answers are read at a different offset over UDP than over
        // the other link kinds.
        if constexpr (std::is_same_v<Driver, Protocol_Trocen>)
            on.driver.answerOffset =
                kind == ConnectionKindId::UDP ? Protocol_Trocen::kNetworkAnswerOffset : 0;
        if constexpr (std::is_same_v<Driver, Protocol_Topwisdom>)
            on.driver.answerOffset = 0;
        on.controller.setHardwareWord(hardware);
        // The same point in two units, µm for the emulated head and mm for the tracker. Both must
        // agree at the start, since the tests later compare each of them with the driver's result.
        // Frames are expected to return here, hence xy(10000, 20000) in their sequences.
        head.place(10000, 20000);
        track(10.0f, 20.0f);
    }
    // Runs before the members are destroyed, so the driver lets go of the device while both still
    // exist.
    ~Bed() { on.driver.setDevice(nullptr); }
    Driver &driver() { return on.driver; }
    DspControllerEmulator &controller() { return on.controller; }

    // The order of these members matters. Destruction runs backwards: the lease and the head go
    // first while the link and controller in on are still there, then on with its driver, and last
    // the clock and device whose addresses the driver was given.
    DeviceDefinition device;
    SteppedClock clock;
    OnEmulator<Driver> on;
    DspEmulatedHead head;
    ConnectionLease lease;
};

using RuidaBed = Bed<Protocol_Ruida>;
using TopWisdomBed = Bed<Protocol_Topwisdom>;
using TrocenBed = Bed<Protocol_Trocen>;

// ---- The route -------------------------------------------------------------------------

TEST(DspFrameRoute, StartsAtTheNearestPointAndClosesOnIt)
{
    // A route is the outline rotated to start at the point nearest the head, with that point
    // repeated at the end. A non-empty outline of n points therefore gives n + 1, and a single
    // point gives two equal ones.
    struct Case
    {
        const char *name;
        QList<Point2> outline;
        Point2 head;
        QList<Point2> route;
    };
    // Tracing the wrapping row: from head (11, 9) the squared distance is 2 to (10, 10), 82 to
    // (10, 0) and 122 to (0, 10). The route starts at (10, 10), goes on in list order, passes the
    // end of the list to (0, 0) and closes on (10, 10).
    const Case cases[] = {
        {"empty", {}, {0, 0}, {}},
        {"one point", {{5, 5}}, {0, 0}, {{5, 5}, {5, 5}}},
        {"wraps from the nearest",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {11, 9},
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        // (0, 10) and (10, 0) are equally near: the first in the list wins.
        {"first of equals",
         {{10, 10}, {10, 0}, {0, 10}},
         {0, 0},
         {{10, 0}, {0, 10}, {10, 10}, {10, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Point2> route = dspFrameRoute(c.outline, Point2(), c.head);
        // Fatal on purpose: the loop below indexes both lists by the route's size.
        ASSERT_EQ(route.size(), c.route.size());
        for (qsizetype i = 0; i < route.size(); ++i) {
            EXPECT_FLOAT_EQ(route[i].x, c.route[i].x) << i;
            EXPECT_FLOAT_EQ(route[i].y, c.route[i].y) << i;
        }
    }
    // The nearest point is chosen after the shift.
    const QList<Point2> shifted = dspFrameRoute({{0, 0}, {100, 0}}, Point2(-100, 0), Point2(1, 0));
    // The shift turns the points into (-100, 0) and (0, 0), and the head at (1, 0) is nearest to
    // the second. Choosing before the shift would have started at -100. Two points plus the
    // closing repeat make three.
    ASSERT_EQ(shifted.size(), 3);
    EXPECT_FLOAT_EQ(shifted[0].x, 0.0f);

    struct Shift
    {
        int32_t mode;
        Point2 expected;
    };
    const Point2 head(10, 20), user(300, 200), job(100, 50);
    // Current position gives head minus job origin: 10 - 100 = -90 and 20 - 50 = -30. User origin
    // gives user minus job origin: 300 - 100 = 200 and 200 - 50 = 150. The other two modes shift
    // nothing; the controller setting is resolved by the driver, as the Trocen frame test shows.
    for (const Shift &s : {Shift{JobSetup::StartFromCurrentPosition, {-90, -30}},
                           Shift{JobSetup::StartFromUserOrigin, {200, 150}},
                           Shift{JobSetup::StartFromAbsoluteCoords, {0, 0}},
                           Shift{JobSetup::StartFromControllerSetting, {0, 0}}}) {
        SCOPED_TRACE(s.mode);
        const Point2 got = dspFrameShift(s.mode, head, user, job);
        EXPECT_FLOAT_EQ(got.x, s.expected.x);
        EXPECT_FLOAT_EQ(got.y, s.expected.y);
    }
}

// ---- Jogs --------------------------------------------------------------------------------

TEST(DspJog, RuidaMovesByTheKeyPacketsAndTellsTheTracker)
{
    // A speed of 50 mm/s travels as 50000 µm/s.
    const QByteArray speed = withAbs("c902", {50000});
    // -1000 µm keeps its two's-complement bits: top group 0x0F.
    const QByteArray minusOne = hex("0f7f7f7818");
    // Pins the encoder to literal bytes before the cases build on it. -1000 is 0xFFFFFC18; cut
    // into 7-bit groups from the low end it gives 18, 78, 7F, 7F, and the four bits left over give
    // 0F.
    ASSERT_EQ(withAbs("", {-1000}), minusOne);
    struct Case
    {
        const char *name;
        uint32_t hardware;
        // The last argument of the jogs selects the mode: 0 moves by the given distance, 1 moves
        // to the given point.
        std::function<bool(Protocol_Ruida &)> jog;
        QList<QByteArray> sent;
        // Where the emulated head ends up, as opposed to the tracked values below, which are what
        // the driver reported to the tool model in mm. Checking both catches a correct move with a
        // wrong report, and the reverse.
        int32_t headX, headY, headZ, headU; // µm
        float trackedX, trackedY, trackedZ, trackedU;
    };
    // The third byte of a move separates relative (02) from absolute (00). The board without
    // combined moves gets a Y command even for a distance of zero. In the XYZ row the second
    // speed, 20 mm/s for Z, rides at the end of the XY packet, ahead of the Z move. On the KT332N
    // the 3 mm lands in U and leaves Z at 0, for the head and the tracker alike.
    const Case cases[] = {
        {"relative -1 mm in X",
         kModel5,
         [](Protocol_Ruida &r) { return r.JogXY(-1.0f, 0.0f, 50.0f, 0.0f, 0); },
         {speed, power("c601", 0), power("c621", 0), hex("d91002") + minusOne + withAbs("", {0})},
         9000, 20000, 0, 0, 9.0f, 20.0f, 0.0f, 0.0f},
        {"RDC5121, relative",
         kRdc5121,
         [](Protocol_Ruida &r) { return r.JogXY(-1.0f, 0.0f, 50.0f, 0.0f, 0); },
         {speed, power("c601", 0), power("c621", 0), hex("d90002") + minusOne,
          withAbs("d90102", {0})},
         9000, 20000, 0, 0, 9.0f, 20.0f, 0.0f, 0.0f},
        {"absolute at 30 %",
         kModel5,
         [](Protocol_Ruida &r) { return r.JogXY(100.0f, 50.5f, 50.0f, 30.0f, 1); },
         {speed, power("c601", 30), power("c621", 30), xy(100000, 50500)},
         100000, 50500, 0, 0, 100.0f, 50.5f, 0.0f, 0.0f},
        {"Z relative",
         kModel5,
         [](Protocol_Ruida &r) { return r.JogZ(2.5f, 50.0f, 0.0f, 0); },
         {speed, power("c601", 0), power("c621", 0), withAbs("d90202", {2500})},
         10000, 20000, 2500, 0, 10.0f, 20.0f, 2.5f, 0.0f},
        {"KT332N Z on the fourth axis",
         kKt332n,
         [](Protocol_Ruida &r) { return r.JogZ(3.0f, 50.0f, 0.0f, 1); },
         {speed, power("c601", 0), power("c621", 0), withAbs("d90300", {3000})},
         10000, 20000, 0, 3000, 10.0f, 20.0f, 0.0f, 3.0f},
        {"XYZ in one sequence",
         kModel5,
         [](Protocol_Ruida &r) { return r.JogXYZ(5.0f, 6.0f, 7.0f, 50.0f, 20.0f, 0.0f, 1); },
         {speed, power("c601", 0), power("c621", 0), xy(5000, 6000) + withAbs("c902", {20000}),
          withAbs("d90200", {7000})},
         5000, 6000, 7000, 0, 5.0f, 6.0f, 7.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bed per case puts head and tracker back to (10, 20), on which the relative rows
        // depend: 10 - 1 = 9 mm.
        RuidaBed bed(DspFamily::Ruida, c.hardware);
        ASSERT_TRUE(bed.on.attached);
        // Drops whatever was recorded before the jog, so the comparison covers the jog's own
        // traffic.
        bed.controller().clearRecord();
        EXPECT_TRUE(c.jog(bed.driver()));
        EXPECT_EQ(motion(bed.controller()), c.sent);
        EXPECT_EQ(bed.head.x(), c.headX);
        EXPECT_EQ(bed.head.y(), c.headY);
        EXPECT_EQ(bed.head.z(), c.headZ);
        EXPECT_EQ(bed.head.u(), c.headU);
        const AxisPosition at = tracked();
        EXPECT_FLOAT_EQ(at.x.value, c.trackedX);
        EXPECT_FLOAT_EQ(at.y.value, c.trackedY);
        EXPECT_FLOAT_EQ(at.z.value, c.trackedZ);
        EXPECT_FLOAT_EQ(at.u.value, c.trackedU);
    }

    // A running job refuses the jog before anything moves.
    RuidaBed busy(DspFamily::Ruida);
    busy.head.setStatus(DspEmulatedHead::kRunning);
    busy.controller().clearRecord();
    EXPECT_FALSE(busy.driver().JogXY(1.0f, 1.0f, 50.0f, 0.0f, 0));
    EXPECT_TRUE(motion(busy.controller()).isEmpty());
}

TEST(DspJog, TopWisdomAndTrocenMoveToAbsolutePointsAndHaveNoZ)
{
    // The commands must be the same on both links. What differs for Trocen is where an answer's
    // payload starts, which Bed sets from the link kind.
    for (const int32_t kind : {ConnectionKindId::UDP, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kind == ConnectionKindId::UDP ? "UDP" : "libusb");
        // The four settings after the speed stay zero even though the first jog below passes 80 %
        // power: TopWisdom jogs do not carry the requested power.
        const QByteArray twMotion =
            withAbs7("c502", {40000}) + hex("c0010000 c0020000 c0080000 c0030000");
        {
            TopWisdomBed bed(DspFamily::TopWisdom, kModel5, kind);
            ASSERT_TRUE(bed.on.attached);
            // Relative: the position read, then one packet with speed, zero powers and the move.
            EXPECT_TRUE(bed.driver().JogXY(-1.0f, 2.0f, 40.0f, 80.0f, 0));
            // The move takes an absolute target, so a relative jog has to ask for the position
            // first: 10000 - 1000 = 9000 and 20000 + 2000 = 22000. Both axes are read in one
            // packet.
            EXPECT_EQ(bed.controller().commands(),
                      QList<QByteArray>({hex("d4000421 d4000431"),
                                         twMotion + twMove(9000, 22000)}));
            EXPECT_EQ(bed.head.x(), 9000);
            EXPECT_EQ(bed.head.y(), 22000);
            bed.controller().clearRecord();
            // No Z: true without traffic, so XYZ is the XY jog alone.
            EXPECT_TRUE(bed.driver().JogZ(5.0f, 10.0f, 0.0f, 0));
            EXPECT_TRUE(bed.controller().commands().isEmpty());
            EXPECT_TRUE(bed.driver().JogXYZ(30.0f, 40.0f, 5.0f, 40.0f, 10.0f, 0.0f, 1));
            // An absolute jog needs no position read, so the motion packet is the whole traffic.
            EXPECT_EQ(bed.controller().commands(),
                      QList<QByteArray>({twMotion + twMove(30000, 40000)}));
            EXPECT_EQ(bed.head.x(), 30000);
        }
        {
            TrocenBed bed(DspFamily::Trocen, kModel5, kind);
            ASSERT_TRUE(bed.on.attached);
            // Trocen reads this status ahead of its XY jogs, relative or absolute, whereas
            // TopWisdom sends no status read for them.
            const QByteArray status = hex("0001 d7000651");
            EXPECT_TRUE(bed.driver().JogXY(-1.0f, 2.0f, 40.0f, 80.0f, 0));
            EXPECT_EQ(bed.controller().commands(),
                      QList<QByteArray>({status, hex("0001 d7000421 d7000431"),
                                         trocenMove(9000, 22000)}));
            EXPECT_EQ(bed.head.x(), 9000);
            bed.controller().clearRecord();
            EXPECT_TRUE(bed.driver().JogZ(5.0f, 10.0f, 0.0f, 0));
            EXPECT_TRUE(bed.controller().commands().isEmpty());
            EXPECT_TRUE(bed.driver().JogXYZ(30.0f, 40.0f, 5.0f, 40.0f, 10.0f, 0.0f, 1));
            EXPECT_EQ(bed.controller().commands(),
                      QList<QByteArray>({status, trocenMove(30000, 40000)}));
            // A status that does not answer stops the jog before the move.
            bed.controller().clearRecord();
            // A hook that returns an engaged optional around an empty list makes the controller
            // take the command and answer nothing.
            bed.controller().setCommandHook(status, [](const QByteArray &) {
                return std::optional<QList<QByteArray>>(QList<QByteArray>{});
            });
            EXPECT_FALSE(bed.driver().JogXY(1.0f, 1.0f, 40.0f, 0.0f, 1));
            // The unanswered status read is itself on record, so the check is for the lack of
            // motion, not of traffic.
            EXPECT_TRUE(motion(bed.controller()).isEmpty());
        }
    }
}

// ---- Pause, resume, stop --------------------------------------------------------------

enum class Op { Pause, Resume, Stop };

// Goes through the Protocol base, so one table can drive the three drivers. The return after the
// switch is not reached for the three enumerators; it gives the function a value on every path.
bool run(Protocol &driver, Op op)
{
    switch (op) {
    case Op::Pause: return driver.Pause();
    case Op::Resume: return driver.Resume(false);
    case Op::Stop: return driver.Stop();
    }
    return false;
}

TEST(DspRunControl, CommandsFollowTheJobState)
{
    // A paused job keeps its running bit. Code that tests the running bit alone therefore sees a
    // paused job as still active, which is why stop works in both states.
    constexpr int32_t idle = 0, running = DspEmulatedHead::kRunning,
                      paused = DspEmulatedHead::kRunning | DspEmulatedHead::kPaused;
    struct Case
    {
        DspFamily family;
        int32_t state;
        Op op;
        const char *sent; // hex of the one command sent, or null
        // What the driver call returns; after is the job state the emulated controller is left in.
        bool result;
        int32_t after;
    };
    // The Ruida rows show commands gated by state: pause needs running and not paused, resume
    // needs both bits, stop needs running. When the gate fails, the call returns false and no run
    // command goes out. TopWisdom's stop has no such gate: it is sent to an idle controller too
    // and reports success.
    const Case cases[] = {
        {DspFamily::Ruida, idle, Op::Pause, nullptr, false, idle},
        {DspFamily::Ruida, idle, Op::Resume, nullptr, false, idle},
        {DspFamily::Ruida, idle, Op::Stop, nullptr, false, idle},
        {DspFamily::Ruida, running, Op::Pause, "d802", true, paused},
        {DspFamily::Ruida, running, Op::Resume, nullptr, false, running},
        {DspFamily::Ruida, running, Op::Stop, "d801", true, idle},
        {DspFamily::Ruida, paused, Op::Pause, nullptr, false, paused},
        {DspFamily::Ruida, paused, Op::Resume, "d803", true, running},
        {DspFamily::Ruida, paused, Op::Stop, "d801", true, idle},
        // One toggle for both: a second pause resumes.
        {DspFamily::TopWisdom, running, Op::Pause, "ce", true, paused},
        {DspFamily::TopWisdom, paused, Op::Pause, "ce", true, running},
        {DspFamily::TopWisdom, paused, Op::Resume, "ce", true, running},
        {DspFamily::TopWisdom, running, Op::Stop, "d101", true, idle},
        {DspFamily::TopWisdom, idle, Op::Stop, "d101", true, idle},
        {DspFamily::Trocen, running, Op::Pause, "0001d844", true, paused},
        {DspFamily::Trocen, paused, Op::Pause, "0001d844", true, running},
        {DspFamily::Trocen, paused, Op::Resume, "0001d844", true, running},
        {DspFamily::Trocen, running, Op::Stop, "0001d845", true, idle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << " state " << c.state << " op "
                                        << int(c.op));
        // Generic because each Bed<Driver> is a type of its own. A failing ASSERT in here leaves
        // the lambda, not the test, so the remaining cases still run.
        auto check = [&](auto &bed) {
            ASSERT_TRUE(bed.on.attached);
            // The state goes straight into the emulated head, so no start command appears in the
            // record.
            bed.head.setStatus(c.state);
            bed.controller().clearRecord();
            EXPECT_EQ(run(bed.driver(), c.op), c.result);
            const QList<QByteArray> sent = motion(bed.controller());
            if (c.sent)
                EXPECT_EQ(sent, QList<QByteArray>({hex(c.sent)}));
            else
                EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(bed.head.status(), c.after);
        };
        if (c.family == DspFamily::Ruida) {
            RuidaBed bed(c.family);
            check(bed);
        } else if (c.family == DspFamily::TopWisdom) {
            TopWisdomBed bed(c.family);
            check(bed);
        } else {
            TrocenBed bed(c.family);
            check(bed);
        }
    }
}

TEST(DspRunControl, RuidaStopsARunningJobWhoseStatusReadLostAnAnswer)
{
    // The bed-height read (0x0036) of the status read goes unanswered.
    auto dropBedHeight = [](RuidaBed &bed) {
        // The hook stays in place for the life of the bed, so the pause and resume calls further
        // down meet the same incomplete status as the stop.
        bed.controller().setCommandHook(hex("da000036"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>(QList<QByteArray>{});
        });
    };
    {
        RuidaBed bed(DspFamily::Ruida);
        bed.head.setStatus(DspEmulatedHead::kRunning);
        dropBedHeight(bed);
        bed.controller().clearRecord();
        // Stop goes ahead on the running bit it did receive. If it insisted on a complete status,
        // one lost answer would leave a moving machine running.
        EXPECT_TRUE(bed.driver().Stop());
        EXPECT_EQ(motion(bed.controller()), QList<QByteArray>({hex("d801")}));
        EXPECT_EQ(bed.head.status(), 0);
        // Pause and resume still need the whole status.
        bed.head.setStatus(DspEmulatedHead::kRunning);
        EXPECT_FALSE(bed.driver().Pause());
        bed.head.setStatus(DspEmulatedHead::kRunning | DspEmulatedHead::kPaused);
        EXPECT_FALSE(bed.driver().Resume(false));
        // The record was not cleared after the stop. Finding still just the one D8 01 shows that
        // neither pause nor resume sent anything.
        EXPECT_EQ(motion(bed.controller()), QList<QByteArray>({hex("d801")}));
    }
    {
        // A status that answers "idle" keeps the stop back.
        RuidaBed bed(DspFamily::Ruida);
        bed.controller().clearRecord();
        EXPECT_FALSE(bed.driver().Stop());
        EXPECT_TRUE(motion(bed.controller()).isEmpty());
    }
    {
        // No controller found: nothing is sent.
        RuidaBed bed(DspFamily::Ruida);
        // With no answers at all the driver probes for the controller, so the traffic is not
        // empty. That is why the check looks for the stop command instead of an empty list.
        bed.controller().setSilent(true);
        EXPECT_FALSE(bed.driver().Stop());
        // (The key search's probes under other keys read as other bytes here.)
        EXPECT_FALSE(bed.controller().commands().contains(hex("d801")));
    }
}

// ---- Ruida frame ---------------------------------------------------------------------------

const QList<Point2> kSquare = {{100, 100}, {200, 100}, {200, 150}, {100, 150}};

TEST(DspFrame, RuidaTracesTheRouteAndComesBack)
{
    const float pct = 12.0f;
    // Five commands open each frame below: speed zero, then four power settings at the same
    // percentage. The approach to the first route point still runs under the zero speed.
    const QList<QByteArray> lead = {withAbs("c902", {0}), power("c601", pct), power("c602", pct),
                                    power("c621", pct), power("c622", pct)};
    // Sent once the head is at the route's start, so it governs the outline alone; speed zero is
    // set again before the return move.
    const QByteArray frameSpeed = withAbs("c902", {80000});
    struct Case
    {
        const char *name;
        uint32_t hardware;
        QList<Point2> outline;
        JobSetup setup;
        QList<QByteArray> moves; // after the lead
    };
    // The RDC5121 row goes from (100, 100) to (200, 100) with just an X command, then to (200,
    // 150) with just a Y command. In the current-position row the shift is 10 - 90 = -80 and 20 -
    // 80 = -60, so (90, 80) becomes (10, 20) and (190, 80) becomes (110, 20). The first point is
    // where the head already stands, so no approach move goes out, and for the same reason none
    // follows the final zero speed.
    const Case cases[] = {
        {"square, absolute",
         kModel5,
         kSquare,
         absolute(),
         {xy(100000, 100000), frameSpeed, xy(200000, 100000),
          xy(200000, 150000), xy(100000, 150000),
          xy(100000, 100000), withAbs("c902", {0}), xy(10000, 20000)}},
        // The closing repeat of the one point sends no move.
        {"one point",
         kModel5,
         {{50, 60}},
         absolute(),
         {xy(50000, 60000), frameSpeed, withAbs("c902", {0}), xy(10000, 20000)}},
        // A point equal to the one before sends nothing.
        {"repeated point",
         kModel5,
         {{100, 100}, {100, 100}, {200, 100}},
         absolute(),
         {xy(100000, 100000), frameSpeed, xy(200000, 100000),
          xy(100000, 100000), withAbs("c902", {0}), xy(10000, 20000)}},
        // Without combined moves only the axes that change go.
        {"RDC5121",
         kRdc5121,
         kSquare,
         absolute(),
         {withAbs("d90000", {100000}), withAbs("d90100", {100000}), frameSpeed,
          withAbs("d90000", {200000}),
          withAbs("d90100", {150000}), withAbs("d90000", {100000}), withAbs("d90100", {100000}),
          withAbs("c902", {0}), withAbs("d90000", {10000}), withAbs("d90100", {20000})}},
        // From the current position: the job origin (90, 80) lands on the head (10, 20).
        {"current position",
         kModel5,
         {{90, 80}, {190, 80}},
         placed(JobSetup::StartFromCurrentPosition, 90, 80),
         {frameSpeed, xy(110000, 20000), xy(10000, 20000),
          withAbs("c902", {0})}},
        // From the user origin at (300, 200): the origin register pair is read.
        {"user origin",
         kModel6,
         {{0, 0}, {10, 0}},
         placed(JobSetup::StartFromUserOrigin),
         {xy(300000, 200000), frameSpeed, xy(310000, 200000),
          xy(300000, 200000), withAbs("c902", {0}), xy(10000, 20000)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuidaBed bed(DspFamily::Ruida, c.hardware);
        ASSERT_TRUE(bed.on.attached);
        // Ruida's user origin in µm, so (300, 200) mm. It is set for each case, although just the
        // user-origin row may use it; the last check in the loop proves that the others do not
        // read it.
        bed.controller().setRegister(0x0424, 300000);
        bed.controller().setRegister(0x0434, 200000);
        bed.controller().clearRecord();
        EXPECT_TRUE(bed.driver().ShowTightFrame(c.outline, c.setup, 80.0f, pct, false, false));
        // Compares the complete sequence, so an extra, absent or reordered command fails the case.
        EXPECT_EQ(motion(bed.controller()), lead + c.moves);
        EXPECT_EQ(bed.head.x(), 10000);
        EXPECT_EQ(bed.head.y(), 20000);
        EXPECT_FLOAT_EQ(tracked().x.value, 10.0f);
        EXPECT_FLOAT_EQ(tracked().y.value, 20.0f);
        const QList<QByteArray> all = bed.controller().commands();
        // Equality with a condition tests both directions: kModel6 must cause this read and the
        // other boards must not.
        EXPECT_EQ(all.contains(hex("da000226")), c.hardware == kModel6);
        EXPECT_EQ(all.contains(hex("da000424")),
                  c.setup.startFrom == JobSetup::StartFromUserOrigin);
    }
}

TEST(DspFrame, RuidaAsksBeforeLeavingTheBed)
{
    struct Case
    {
        const char *name;
        // The second outline point; the first is (100, 100), well inside the bed, so this point
        // alone decides whether the question comes.
        Point2 far;
        bool boundsCheck;
        // The scripted replies to the yes/no box, used in order. An empty list goes with the cases
        // where no box may appear.
        QList<bool> answers;
        bool asked;
        bool moved;
    };
    // The limits are inclusive: (600, 400) passes unasked, while one µm beyond either edge or
    // below zero asks. Accepting runs the frame as if nothing had been asked, and with the check
    // switched off even 100 mm too far goes out unasked.
    const Case cases[] = {
        {"on the width", {600.0f, 400.0f}, true, {}, false, true},
        {"0.001 mm past, declined", {600.001f, 100.0f}, true, {false}, true, false},
        {"0.001 mm past in Y, accepted", {100.0f, 400.001f}, true, {true}, true, true},
        {"below zero, declined", {-0.001f, 100.0f}, true, {false}, true, false},
        {"no check", {700.0f, 100.0f}, false, {}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuidaBed bed(DspFamily::Ruida);
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        boxes.yesNoAnswers = c.answers;
        bed.driver().FrameBoundsCheck = c.boundsCheck;
        bed.controller().clearRecord();
        // True for the declined cases as well: a user who says no has not caused a failure.
        EXPECT_TRUE(bed.driver().ShowTightFrame({{100, 100}, c.far}, absolute(),
                                                50.0f, 0.0f, false, false));
        // Fatal, because the checks below index the first box.
        ASSERT_EQ(boxes.shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Out of bounds"));
            EXPECT_EQ(boxes.shown[0].text,
                      QStringLiteral("Running this frame might exceed the bounds of your machine - "
                                     "are you sure?"));
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        }
        // Declined: only the status and position reads went out.
        EXPECT_EQ(motion(bed.controller()).isEmpty(), !c.moved);
        EXPECT_EQ(bed.head.moves() > 0, c.moved);
        // Holds whether the frame ran or not: the head either stayed at 10 mm or came back to it.
        EXPECT_EQ(bed.head.x(), 10000);
    }
}

TEST(DspFrame, RuidaWaitsForTheControllerAtMostAMinute)
{
    const QByteArray statusRead = hex("da000400");
    {
        // Framing for three more status reads after the return.
        RuidaBed bed(DspFamily::Ruida);
        bed.head.setBusyAfterMove(3);
        EXPECT_TRUE(bed.driver().ShowTightFrame(kSquare, absolute(),
                                                50.0f, 0.0f, false, true));
        // The first pause is 500 ms and later ones 200 ms. Reads at 500, 700 and 900 ms report
        // framing, and the one at 1100 ms reports idle.
        EXPECT_EQ(bed.clock.now.load(), 500 + 3 * 200);
        EXPECT_EQ(bed.head.status(), 0);
    }
    {
        // Still framing after a minute: the wait gives up and the frame counts as done.
        RuidaBed bed(DspFamily::Ruida);
        // -1 keeps the controller busy for good, so the time limit alone can end the wait.
        bed.head.setBusyAfterMove(-1);
        bed.controller().clearRecord();
        EXPECT_TRUE(bed.driver().ShowTightFrame(kSquare, absolute(),
                                                50.0f, 0.0f, false, true));
        // The pauses end at 500, 700, 900 and so on. The first of these at or past 60000 is 60100,
        // so the total may overshoot the limit by less than one poll interval.
        EXPECT_GE(bed.clock.now.load(), Protocol_Ruida::kFrameWaitLimitMs);
        EXPECT_LT(bed.clock.now.load(),
                  Protocol_Ruida::kFrameWaitLimitMs + Protocol_Ruida::kFrameWaitPollMs);
        // One read before the frame, then one per pause.
        EXPECT_EQ(count(bed.controller(), statusRead), 1 + 1 + (60000 - 500 + 199) / 200);
    }
    {
        // Without the wait the frame ends with the return move.
        RuidaBed bed(DspFamily::Ruida);
        bed.head.setBusyAfterMove(-1);
        EXPECT_TRUE(bed.driver().ShowTightFrame(kSquare, absolute(),
                                                50.0f, 0.0f, false, false));
        // The controller would stay busy here, yet no pause is requested: the last argument of
        // ShowTightFrame decides whether Ruida waits.
        EXPECT_EQ(bed.clock.now.load(), 0);
    }
}

// The index among the packets the controller took of the nth (0 first) command starting with
// prefix, in a run of `frame` on a fresh bed.
int packetIndexOf(const std::function<void(RuidaBed &)> &frame, const QByteArray &prefix, int nth)
{
    // Faults are placed by packet number, and this finds the number from an undisturbed run
    // instead of hard-coding it. The caller's own run must clear its record at the same point,
    // before the frame, for the numbers to line up.
    RuidaBed bed(DspFamily::Ruida);
    bed.controller().clearRecord();
    frame(bed);
    const QList<testsupport::DspReceived> got = bed.controller().received();
    // The count goes down on a matching prefix alone, since && skips the decrement otherwise. With
    // nth = 2 the first two matches are passed over and the third is returned.
    for (int i = 0; i < got.size(); ++i)
        if (got[i].plain.startsWith(prefix) && nth-- == 0)
            return i;
    // No such packet. The callers demand an index above 0, so this stops the test before a fault
    // is set in the wrong place.
    return -1;
}

TEST(DspFrame, RuidaFailuresEndTheFrameWithFalse)
{
    const auto square = [](RuidaBed &bed) {
        return bed.driver().ShowTightFrame(kSquare, absolute(), 50.0f,
                                           0.0f, false, true);
    };
    {
        // The third move goes unacknowledged: the tracker keeps the second.
        const int third = packetIndexOf([&](RuidaBed &b) { square(b); }, hex("d910"), 2);
        ASSERT_GT(third, 0);
        RuidaBed bed(DspFamily::Ruida);
        bed.controller().clearRecord();
        // The moves go to (100, 100), (200, 100) and (200, 150). With the third unacknowledged,
        // the last confirmed position is (200, 100).
        bed.controller().setFault(third, DspFault{DspFault::Silent, 0, {}});
        EXPECT_FALSE(square(bed));
        EXPECT_FLOAT_EQ(tracked().x.value, 200.0f);
        EXPECT_FLOAT_EQ(tracked().y.value, 100.0f);
        // After a failed move the driver does not attempt the return to the starting point.
        EXPECT_EQ(bed.controller().commands().count(xy(10000, 20000)), 0);
    }
    {
        // A garbled X position: no move at all.
        const int xRead = packetIndexOf([&](RuidaBed &b) { square(b); }, hex("da000421"), 0);
        ASSERT_GT(xRead, 0);
        RuidaBed bed(DspFamily::Ruida);
        bed.controller().clearRecord();
        // The answer names the X register but is too short to hold a whole five-byte value, so the
        // driver has no starting point to come back to.
        bed.controller().setFault(xRead, DspFault{DspFault::Answer, 0, {hex("da0104 21ff")}});
        EXPECT_FALSE(square(bed));
        EXPECT_TRUE(motion(bed.controller()).isEmpty());
    }
    {
        // The link goes during the wait.
        RuidaBed dry(DspFamily::Ruida);
        dry.controller().clearRecord();
        ASSERT_TRUE(dry.driver().ShowTightFrame(kSquare, absolute(),
                                                50.0f, 0.0f, false, false));
        // The number of packets a frame takes without the wait. Cutting the link four packets
        // later places the loss among the wait's status reads.
        const int beforeWait = int(dry.controller().received().size());
        RuidaBed bed(DspFamily::Ruida);
        bed.head.setBusyAfterMove(-1);
        bed.controller().clearRecord();
        bed.controller().loseLinkAfter(beforeWait + 4);
        EXPECT_FALSE(square(bed));
        // Shows that the wait ended because of the lost link, not by running into its time limit,
        // which would have counted as success.
        EXPECT_LT(bed.clock.now.load(), Protocol_Ruida::kFrameWaitLimitMs);
    }
    {
        // Running, or an empty outline: nothing moves.
        RuidaBed bed(DspFamily::Ruida);
        bed.head.setStatus(DspEmulatedHead::kRunning);
        bed.controller().clearRecord();
        EXPECT_FALSE(square(bed));
        bed.head.setStatus(0);
        EXPECT_FALSE(bed.driver().ShowTightFrame({}, JobSetup(), 50.0f, 0.0f, false, true));
        // One check for both calls above: neither the running job nor the empty outline led to a
        // move.
        EXPECT_TRUE(motion(bed.controller()).isEmpty());
    }
    {
        RuidaBed bed(DspFamily::Ruida);
        bed.controller().clearRecord();
        EXPECT_FALSE(bed.driver().ShowTightFrame({}, JobSetup(), 50.0f, 0.0f, false, true));
        // Stricter than the check above: an empty outline is turned down before even a status read
        // goes out.
        EXPECT_TRUE(bed.controller().commands().isEmpty());
    }
}

// ---- TopWisdom and Trocen frames ---------------------------------------------------------

TEST(DspFrame, TopWisdomSendsEveryRoutePointAndComesBack)
{
    // One packet with the speed and zeroed settings opens the frame, although the call passes 50
    // as power. Unlike Ruida, no separate speed change comes before the return move.
    const QByteArray speed = withAbs7("c502", {80000}) + hex("c0010000 c0020000 c0080000 c0030000");
    struct Case
    {
        const char *name;
        QList<Point2> outline;
        JobSetup setup;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        // The closing repeat is sent again.
        {"one point", {{50, 60}}, absolute(),
         {speed, twMove(50000, 60000), twMove(50000, 60000), twMove(10000, 20000)}},
        {"user origin", {{0, 0}, {10, 0}}, placed(JobSetup::StartFromUserOrigin),
         {speed, twMove(300000, 200000), twMove(310000, 200000),
          twMove(300000, 200000), twMove(10000, 20000)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TopWisdomBed bed(DspFamily::TopWisdom);
        ASSERT_TRUE(bed.on.attached);
        // TopWisdom's user origin, in registers 0x0422 and 0x0432, not the pair Ruida uses. (0, 0)
        // becomes (300000, 200000) µm and (10, 0) becomes (310000, 200000).
        bed.controller().setRegister(0x0422, 300000);
        bed.controller().setRegister(0x0432, 200000);
        bed.controller().clearRecord();
        // The last argument asks for a wait, yet the clock check below expects none: this driver
        // ends the frame with the return move either way.
        EXPECT_TRUE(bed.driver().ShowTightFrame(c.outline, c.setup, 80.0f, 50.0f, false, true));
        EXPECT_EQ(motion(bed.controller()), c.sent);
        EXPECT_EQ(bed.head.x(), 10000);
        EXPECT_EQ(bed.head.y(), 20000);
        EXPECT_EQ(bed.clock.now.load(), 0); // no wait
    }
    {
        // Positions that do not come whole: nothing moves.
        TopWisdomBed bed(DspFamily::TopWisdom);
        // The reply names the X register but has a single byte behind it, too few for a position.
        // Without a known start there is nothing to return to, so the frame must not begin.
        bed.controller().setCommandHook(hex("d4000421"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>(QList<QByteArray>{hex("d401 0421 7f")});
        });
        bed.controller().clearRecord();
        EXPECT_FALSE(bed.driver().ShowTightFrame(kSquare, JobSetup(), 80.0f, 0.0f, false, false));
        EXPECT_TRUE(motion(bed.controller()).isEmpty());
        EXPECT_FALSE(bed.driver().ShowTightFrame({}, JobSetup(), 80.0f, 0.0f, false, false));
    }
}

TEST(DspFrame, TrocenWaitsForTheHeadAfterEveryPoint)
{
    const QByteArray statusRead = hex("0001 d7000651");
    struct Case
    {
        const char *name;
        // How many status reads after a move still report busy; -1 means they keep doing so.
        int busyReads;
        // The driver pauses 200 ms before each status read. Busy for two reads means reads at 200,
        // 400 and 600 ms, so 600 ms per point and 9 reads for three points. A head that stays busy
        // is given up after 50 reads, or 10 s, per point.
        int64_t clockMs; // after the frame
        int statusReads;
    };
    // Three route points (two outline points and the closing repeat); no wait after the return.
    const Case cases[] = {
        {"idle at once", 0, 3 * 200, 3},
        {"busy for two reads", 2, 3 * 600, 9},
        {"busy for good", -1, 3 * 10000, 3 * 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrocenBed bed(DspFamily::Trocen);
        ASSERT_TRUE(bed.on.attached);
        bed.head.setBusyAfterMove(c.busyReads);
        bed.controller().clearRecord();
        // True even when the head stays busy: running out of polls moves on to the next point. The
        // waits also take place with the last argument false, so they are not tied to that option
        // here.
        EXPECT_TRUE(bed.driver().ShowTightFrame({{100, 100}, {200, 100}},
                                                absolute(), 80.0f,
                                                50.0f, false, false));
        // Moves alone, with no speed or power command, although both values are passed in.
        EXPECT_EQ(motion(bed.controller()),
                  QList<QByteArray>({trocenMove(100000, 100000), trocenMove(200000, 100000),
                                     trocenMove(100000, 100000), trocenMove(10000, 20000)}));
        EXPECT_EQ(bed.clock.now.load(), c.clockMs);
        EXPECT_EQ(count(bed.controller(), statusRead), c.statusReads);
        EXPECT_EQ(bed.head.x(), 10000);
        EXPECT_EQ(bed.head.y(), 20000);
    }

    struct Mode
    {
        const char *name;
        int32_t startFrom;
        // The last row stores 0, the value for absolute, and still expects the user origin: an
        // explicit choice in the job setup outranks the controller's register.
        int32_t originRegister; // the controller's origin-mode register, -1: unanswered
        // The job origin is (0, 0), so the first target equals the chosen origin itself: 300000
        // for the user origin, 10000 for the head's position, 0 for absolute.
        int32_t firstX;         // µm, of the point (0, 0)
    };
    // Register bits 1-2: 0 absolute, 1 user origin, 2 current position.
    const Mode modes[] = {
        {"controller: user origin", JobSetup::StartFromControllerSetting, 1 << 1, 300000},
        {"controller: current position", JobSetup::StartFromControllerSetting, 2 << 1, 10000},
        {"controller: absolute", JobSetup::StartFromControllerSetting, 0, 0},
        {"controller setting unread", JobSetup::StartFromControllerSetting, -1, 0},
        {"user origin", JobSetup::StartFromUserOrigin, 0, 300000},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.name);
        TrocenBed bed(DspFamily::Trocen);
        bed.controller().setRegister(0x0422, 300000);
        bed.controller().setRegister(0x0432, 200000);
        if (m.originRegister >= 0)
            bed.controller().setRegister(0x0579, m.originRegister);
        else
            bed.controller().setCommandHook(hex("0001 d7000579"), [](const QByteArray &) {
                // Leaving the mode unanswered does not fail the frame; it falls back to absolute
                // coordinates.
                return std::optional<QList<QByteArray>>(QList<QByteArray>{});
            });
        bed.controller().clearRecord();
        EXPECT_TRUE(
            bed.driver().ShowTightFrame({{0, 0}}, placed(m.startFrom), 80.0f, 0.0f, false, false));
        const QList<QByteArray> sent = motion(bed.controller());
        ASSERT_FALSE(sent.isEmpty());
        int32_t x = -1;
        // The value starts behind the four code bytes of the move. A sent[0] that is too short to
        // hold it fails here instead of comparing the -1 set above.
        ASSERT_TRUE(readAbs(sent[0], 4, x));
        EXPECT_EQ(x, m.firstX);
    }

    {
        // A lost move acknowledgement, or a status read that fails during the wait: false.
        TrocenBed bed(DspFamily::Trocen);
        // The position read is packet 0, the first move packet 1.
        bed.controller().clearRecord();
        // Packet 1 can be fixed because the frame sends no status read before its first move; if
        // one were added, this number would have to follow.
        bed.controller().setFault(1, DspFault{DspFault::Silent, 0, {}});
        EXPECT_FALSE(bed.driver().ShowTightFrame({{100, 100}}, absolute(),
                                                 80.0f, 0.0f, false, false));
        // As with Ruida, a lost move acknowledgement ends the frame where it is, without a return.
        EXPECT_EQ(bed.controller().commands().count(trocenMove(10000, 20000)), 0);
    }
    {
        TrocenBed bed(DspFamily::Trocen);
        // Keeps the driver polling, so the link loss falls inside the wait after the first point.
        bed.head.setBusyAfterMove(-1);
        bed.controller().clearRecord();
        bed.controller().loseLinkAfter(4); // position, move, two status reads
        EXPECT_FALSE(bed.driver().ShowTightFrame({{100, 100}}, absolute(),
                                                 80.0f, 0.0f, false, false));
        // Two reads succeed after 200 and 400 ms. The third, after 600 ms, meets the lost link and
        // ends the frame at once, far short of the 10 s limit per point.
        EXPECT_EQ(bed.clock.now.load(), 3 * 200);
    }
}

} // namespace
