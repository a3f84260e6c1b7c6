// JCZ job building: the packets a plan becomes, layer parameters, passes, the oscillator and
// pulse width, the four ways of drawing, the start position, the position read through the
// worker, bad plans, and building while the worker takes packets.

#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "laser/galvo/JczTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using jcztest::Command;
using jcztest::Plan;

namespace {

// The word for position 0, the middle of the 16-bit range; positions left of or below the centre
// have smaller words.
constexpr uint16_t kC = 0x8000;

// No worker runs in this fixture: the test thread builds the job and then empties the packet queue
// itself, unless a test starts a thread of its own for that.
struct JczJob : ::testing::Test
{
    // Nobody answers position requests here, so without this each build would sit out the wait
    // before falling back to the centre.
    JczJob() { proto.positionWaitMs = 0; }

    // Builds the plan around the field centre and answers the job's commands.
    QList<Command> build(bool *ok = nullptr)
    {
        QByteArray job;
        QRectF bounds;
        const bool built = proto.GenerateCuts(&plan.builder, &plan.setup, job, bounds);
        if (ok)
            *ok = built;
        // Empties the queue, so the next build starts with none. After a refused plan it returns
        // whatever an earlier job had left there.
        packets = jcztest::takeAll(proto.thread());
        return jcztest::commandsOf(packets);
    }

    // A w1 of -1 accepts any first operand. As an int, 0xFFFF stays 65535 and is not mistaken for
    // it.
    static int count(const QList<Command> &cmds, uint16_t op, int w1 = -1)
    {
        return int(std::count_if(cmds.cbegin(), cmds.cend(), [&](const Command &c) {
            return c[0] == op && (w1 < 0 || c[1] == w1);
        }));
    }
    // Keeps the order of the job, so tests can compare whole sequences and not just counts.
    static QList<Command> only(const QList<Command> &cmds, std::initializer_list<uint16_t> ops)
    {
        QList<Command> out;
        for (const Command &c : cmds) {
            if (std::find(ops.begin(), ops.end(), c[0]) != ops.end())
                out.append(c);
        }
        return out;
    }

    Protocol_JCZFiber proto;
    Plan plan;
    QList<JczPacket> packets;
};

TEST_F(JczJob, AnEmptyJobReturnsToTheCentreUnlessRotary)
{
    const QList<Command> cmds = build();
    ASSERT_EQ(packets.size(), 1);
    EXPECT_TRUE(packets[0].final);
    // 4000 mm/s on a 100 mm field: round(4000 x 0.8375373).
    const QList<Command> expected = {
        {ListBegin, 0, 0, 0, 0, 0},
        {ListJumpSpeed, 3350, 0, 0, 0, 0},
        {ListJumpDelay, 40, 0, 0, 0, 0},
        {ListJumpDelay, 20, 0, 0, 0, 0}, // a jump of no length waits the shortest
        {ListJump, kC, kC, 0, 0, 0},
    };
    EXPECT_EQ(cmds, expected);
    // Building also posts the request, so a running worker would start the job without a further
    // call.
    EXPECT_EQ(proto.thread().request, Protocol_JCZFiber_Thread::JczRequest::JobPending);

    // With a rotary there is no way back to the centre, which leaves only the opening command.
    plan.setup.rotaryEnabled = true;
    EXPECT_EQ(build(), (QList<Command>{{ListBegin, 0, 0, 0, 0, 0}}));
}

TEST_F(JczJob, LayerParametersOncePerLayerAndPassesWithTheirStartDelay)
{
    // Three passes, 2 ms start delay, 40 kHz and 80 %: the words checked below are derived from
    // these.
    CutSetting *a = plan.layer([](SubLayer &s) {
        s.numPasses = 3;
        s.startDelay = 2.0f;
        s.frequency = 40000;
        s.maxPower = 80.0f;
    });
    CutSetting *b = plan.layer([](SubLayer &s) { s.frequency = 20000; s.speed = 9000.0f; });
    plan.line({{50, 50}, {60, 50}, {60, 60}}, a);
    plan.line({{40, 40}, {45, 40}}, a);
    plan.line({{30, 30}, {35, 30}}, b);
    const QList<Command> cmds = build();

    // The period is written once per layer, not per shape or pass. 40 kHz is 25 µs and gives 500,
    // so a unit is 50 ns; 20 kHz gives 1000.
    EXPECT_EQ(count(cmds, ListQSwitchPeriod), 2);
    EXPECT_EQ(count(cmds, ListQSwitchPeriod, 500), 1);
    EXPECT_EQ(count(cmds, ListQSwitchPeriod, 1000), 1);
    // 80 % of 4095 is 3276.
    EXPECT_EQ(count(cmds, ListPowerLevel, 3276), 1) << "80 % once, for both shapes of the layer";
    EXPECT_EQ(count(cmds, ListMarkSpeed, 838), 1);
    // 5863 is the word for 7000 mm/s (7000 x 0.8375373); the 9000 mm/s asked for would have given
    // 7538.
    EXPECT_EQ(count(cmds, ListMarkSpeed, 5863), 1) << "the mark speed stops at MaxSpeed";
    // Each of the six passes of layer a starts with 2 ms; layer b has no start delay.
    EXPECT_EQ(count(cmds, ListDelay, 200), 6);
    EXPECT_EQ(count(cmds, ListMark), 3 * 2 + 3 * 1 + 1);
    // The layer parameters, in order, before the first jump.
    const QList<Command> head = cmds.mid(0, 10);
    const QList<Command> expected = {
        {ListBegin, 0, 0, 0, 0, 0},
        {ListDelay, 800, 0, 0, 0, 0}, // the oscillator settles
        {ListQSwitchPeriod, 500, 0, 0, 0, 0},
        {ListPowerLevel, 3276, 0, 0, 0, 0},
        {ListJumpSpeed, 3350, 0, 0, 0, 0},
        {ListMarkSpeed, 838, 0, 0, 0, 0},
        {ListLaserOnDelay, 100, 0, 0, 0, 0},
        {ListLaserOffDelay, 100, 0, 0, 0, 0},
        {ListPolygonDelay, 10, 0, 0, 0, 0},
        {ListDelay, 200, 0, 0, 0, 0},
    };
    EXPECT_EQ(head, expected);
    EXPECT_EQ(cmds.at(10)[0], ListJumpDelay);
    EXPECT_EQ(cmds.at(11), (Command{ListJump, kC, kC, 0, 0, 0}));
    const uint16_t x = Protocol_JCZFiber_Thread::coordinateWord(proto.FieldTransform.map({10, 0}).x);
    // 10 mm of a 100 mm field is a tenth of 65535, which falls exactly between two words; the
    // tolerance accepts either.
    EXPECT_NEAR(x, kC + 6553.5, 0.5);
    // The first point is the centre, so the length in word 4 is simply the difference in X.
    EXPECT_EQ(cmds.at(12), (Command{ListMark, x, kC, 0, uint16_t(x - kC), 0}));
}

TEST_F(JczJob, OscillatorAndPulseWidthSequences)
{
    struct Case
    {
        const char *name;
        int32_t laserType;
        int32_t fiberType;
        bool pulseWidth;
        bool onDemand;
        QList<Command> expected; // oscillator, pulse-width and long-delay commands, in order
    };
    const Command moOn{ListMasterOscillator, 1, 0, 0, 0, 0};
    const Command moOff{ListMasterOscillator, 0, 0, 0, 0, 0};
    const Command settle{ListDelay, 800, 0, 0, 0, 0};
    // 10000 units of 10 µs, the 100 ms that follow a change of pulse width.
    const Command wait100{ListDelay, 10000, 0, 0, 0, 0};
    // Each new width takes the same steps: oscillator off, the width, 100 ms, oscillator on,
    // settling time. Only the case with laser type 0 ends with the oscillator switched off again,
    // and the last case shows that the width setting alone is not enough without the matching
    // source.
    const Case cases[] = {
        {"fiber, oscillator on demand", 1, 0, false, true, {moOn, settle}},
        {"fiber, oscillator always on", 1, 0, false, false, {settle}},
        {"fiber JPT, two pulse widths", 1, 1, true, true,
         {moOff, {ListPulseWidth, 200, 0, 0, 0, 0}, wait100, moOn, settle,
          moOff, {ListPulseWidth, 350, 0, 0, 0, 0}, wait100, moOn, settle}},
        {"CO2 with a JPT source, on demand", 0, 1, true, true,
         {moOff, {ListPulseWidth, 200, 0, 0, 0, 0}, wait100, moOn, settle,
          moOff, {ListPulseWidth, 350, 0, 0, 0, 0}, wait100, moOn, settle, moOff}},
        {"pulse width off on a RAYCUS source", 1, 0, true, false, {settle}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Plan fresh;
        CutSetting *a = fresh.layer([](SubLayer &s) { s.QPulseWidth = 200.0f; });
        // Rounded to the nearest whole number, so 349.6 appears as 350 in the job.
        CutSetting *b = fresh.layer([](SubLayer &s) { s.QPulseWidth = 349.6f; });
        fresh.line({{50, 50}, {51, 50}}, a);
        fresh.line({{52, 50}, {53, 50}}, b);
        // build() works on the fixture's plan, so the shapes and layers of this case are swapped
        // in. Both members go together, since the shapes refer to the layers.
        std::swap(plan.builder.output, fresh.builder.output);
        std::swap(plan.builder.jobSettings, fresh.builder.jobSettings);
        proto.Laser_Type = c.laserType;
        proto.Laser_FiberType = c.fiberType;
        proto.Laser_QPulseWidthEnabled = c.pulseWidth;
        proto.Laser_OscillatorOnDemand = c.onDemand;
        const QList<Command> cmds = build();
        QList<Command> seen;
        for (const Command &cmd : only(cmds, {ListMasterOscillator, ListPulseWidth, ListDelay})) {
            // Drops the short delays, which have nothing to do with the oscillator; the settling
            // time of 800 is the smallest one kept.
            if (cmd[0] != ListDelay || cmd[1] >= 800)
                seen.append(cmd);
        }
        EXPECT_EQ(seen, c.expected);
        // Returns the fixture's own content before `fresh` goes out of scope at the end of the
        // round.
        std::swap(plan.builder.output, fresh.builder.output);
        std::swap(plan.builder.jobSettings, fresh.builder.jobSettings);
    }
}

TEST_F(JczJob, WobbleDotImageAndVariablePower)
{
    // A wobble of 0.04 mm: circles of 8 segments, 9 points each, the first by a jump.
    CutSetting *wobble = plan.layer([](SubLayer &s) {
        s.wobbleEnable = true;
        s.wobbleSize = 0.04f;
        s.wobbleStep = 4.0f;
    });
    plan.line({{50, 50}, {60, 50}}, wobble);
    QList<Command> cmds = build();
    // Circles at 0, 4 and 8 mm (the walker's end is not circled); only the first starts
    // with a jump, the others go on from a run without a gap.
    EXPECT_EQ(count(cmds, ListMark), 8 + 9 + 9);
    const QList<Command> moves = only(cmds, {ListJump, ListMark});
    // Protects the indexes up to 9 used below.
    ASSERT_GE(moves.size(), 10);
    // The size is a diameter: the radius of 0.02 mm is 0.02 x 655.35 = 13.1 words, so 13.
    EXPECT_EQ(moves[0], (Command{ListJump, kC, kC + 13, 0, 13, 0})); // (0, R) of the first circle
    EXPECT_EQ(moves[8][0], ListMark);
    EXPECT_EQ(moves[8][1], kC);
    EXPECT_EQ(moves[8][2], kC + 13) << "the ninth point closes the circle";
    EXPECT_EQ(moves[9][0], ListMark);
    EXPECT_EQ(only(cmds, {ListJump}).size(), 2) << "the first point and the way back";

    // A dot image: power 0.5 between 1 and 3 ms gives a dot of 2000 µs.
    Plan dots;
    // For dots, the two delays are the shortest and the longest time on: 1 ms + power x 2 ms.
    // Powers 0.5, 0 and 1 give 2, 1 and 3 ms, or 200, 100 and 300 units.
    CutSetting *image = dots.layer([](SubLayer &s) {
        s.startDelay = 1.0f;
        s.endDelay = 3.0f;
        s.minPower = 0.0f;
        s.maxPower = 100.0f;
    }, CutType::Image);
    image->ditherMode = DitherMode::DotMode;
    PathShape *row = dots.line({{50, 50}, {51, 50}, {52, 50}}, image);
    const float powers[] = {0.5f, 0.0f, 1.0f};
    // c0x carries the power of each point as a fraction from 0 to 1.
    for (int i = 0; i < 3; ++i)
        row->verts[i].c0x = powers[i];
    row->verts[0].sm = 1;
    std::swap(plan.builder.output, dots.builder.output);
    std::swap(plan.builder.jobSettings, dots.builder.jobSettings);
    cmds = build();
    EXPECT_EQ(only(cmds, {ListLaserOnTime}),
              (QList<Command>{{ListLaserOnTime, 200, 0, 0, 0, 0},
                              {ListLaserOnTime, 100, 0, 0, 0, 0},
                              {ListLaserOnTime, 300, 0, 0, 0, 0}}));
    EXPECT_EQ(count(cmds, ListRunMode, 10), 1);
    // A dot is fired by its time on, so the row contains no mark at all.
    EXPECT_EQ(count(cmds, ListMark), 0);

    // Power that changes point by point runs in run mode 10 with a power per point.
    Plan varying;
    CutSetting *v = varying.layer([](SubLayer &s) { s.minPower = 0.0f; s.maxPower = 100.0f; });
    PathShape *ramp = varying.line({{50, 50}, {51, 50}, {52, 50}}, v);
    // Each segment takes the power of the point it starts from. The third point starts none, so it
    // is left alone.
    ramp->verts[0].c0x = 0.25f;
    ramp->verts[1].c0x = 0.75f;
    std::swap(plan.builder.output, varying.builder.output);
    std::swap(plan.builder.jobSettings, varying.builder.jobSettings);
    cmds = build();
    // 0.25 x 4095 is 1024 and 0.75 x 4095 is 3071, both rounded. Run mode 0 at the end takes the
    // mode back for whatever follows.
    EXPECT_EQ(only(cmds, {ListRunMode, ListPowerLevel}),
              (QList<Command>{{ListPowerLevel, 1024, 0, 0, 0, 0}, // the layer at 100 % x 0.25
                              {ListRunMode, 10, 0, 0, 0, 0},
                              {ListPowerLevel, 3071, 0, 0, 0, 0},
                              {ListRunMode, 0, 0, 0, 0, 0}}));
    // Undone in reverse order: the second swap was made while the fixture held the dots' plan, so
    // it has to be reversed first for each plan to get its own content back.
    std::swap(plan.builder.output, varying.builder.output);
    std::swap(plan.builder.jobSettings, varying.builder.jobSettings);
    std::swap(plan.builder.output, dots.builder.output);
    std::swap(plan.builder.jobSettings, dots.builder.jobSettings);
}

TEST_F(JczJob, StartFromSkipsShapesPassesAndPrimitives)
{
    CutSetting *a = plan.layer([](SubLayer &s) { s.numPasses = 2; });
    plan.line({{10, 10}, {11, 10}}, a);                         // skipped
    plan.line({{50, 50}, {51, 50}, {52, 50}, {53, 50}}, a);     // pass 1 from primitive 2
    plan.line({{60, 60}, {61, 60}}, a);                         // whole
    // Shape, pass and element all count from 0: the second shape, its second pass, and the segment
    // from its third point (52) to the fourth (53).
    plan.setup.resumeJob = true;
    plan.setup.resumeShape = 1;
    plan.setup.resumePass = 1;
    plan.setup.resumeElement = 2;
    const QList<Command> moves = only(build(), {ListJump, ListMark});
    // Plan positions are in mm with the field's centre at 50, so that is taken off before the
    // mapping.
    const auto x = [this](float mm) {
        return Protocol_JCZFiber_Thread::coordinateWord(proto.FieldTransform.map({mm - 50.0f, 0}).x);
    };
    QList<uint16_t> xs;
    for (const Command &c : moves)
        xs.append(c[1]);
    // The start position applies to the first shape only; the one after it gets both of its
    // passes.
    const QList<uint16_t> expected = {x(52), x(53),                  // shape 1, pass 1
                                      x(60), x(61), x(60), x(61),    // shape 2, two passes
                                      kC};                           // back to the centre
    EXPECT_EQ(xs, expected);
}

TEST_F(JczJob, ThePositionComesFromTheWorkerOrTheCentre)
{
    jcztest::ScriptedLink link;
    // The reply holds little-endian words, X in bytes 2 and 3 and Y in bytes 4 and 5.
    QByteArray reply(8, '\0');
    reply[2] = char(0x00);
    reply[3] = char(0x90); // X 0x9000
    reply[4] = char(0x00);
    reply[5] = char(0x70); // Y 0x7000
    link.replies = {reply};
    proto.SetConnection(&link);
    CutSetting *a = plan.layer();
    plan.line({{50, 50}, {60, 50}}, a);

    // Long enough that only an answer can end the wait, not the clock.
    proto.positionWaitMs = 5000;
    std::atomic<bool> done{false};
    // Stands in for the worker: the building thread asks, and only this thread touches the link.
    std::thread serving([&] {
        while (!done) {
            proto.thread().servePositionRequest();
            std::this_thread::yield();
        }
    });
    QList<Command> jumps = only(build(), {ListJump});
    // The flag is set before the join, or the loop would not end. The join comes before any
    // ASSERT, because leaving the test with a joinable thread would terminate the program.
    done = true;
    serving.join();
    ASSERT_FALSE(jumps.isEmpty());
    // The difference is 4096 on each axis, so the distance is 4096 x 1.41421 = 5792.6, with the
    // fraction cut off.
    EXPECT_EQ(jumps[0][4], 5792) << "from (0x1000, -0x1000) to the centre";
    EXPECT_EQ(link.written.size(), 1) << "one position read, by the worker";

    // Nobody answers: after the wait the job starts from the centre.
    proto.positionWaitMs = 60;
    QElapsedTimer timer;
    timer.start();
    jumps = only(build(), {ListJump});
    // Slightly less than the 60 ms set, to allow for the granularity of the timers.
    EXPECT_GE(timer.elapsed(), 55);
    ASSERT_FALSE(jumps.isEmpty());
    // The line starts at the centre too, so the first jump has no length.
    EXPECT_EQ(jumps[0][4], 0);
    EXPECT_EQ(link.written.size(), 1) << "the building thread wrote nothing";
}

TEST_F(JczJob, BadPlansAreRefusedOrClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CutSetting *a = plan.layer();
    // An earlier job's packets stay when a bad plan is refused.
    plan.line({{50, 50}, {51, 50}}, a);
    QByteArray job;
    QRectF bounds;
    // The packets are left in the queue on purpose, to see whether the refused plan touches them.
    ASSERT_TRUE(proto.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    const int queued = proto.thread().queuedPacketCount();

    // One coordinate that is not a number is enough to refuse the whole plan.
    PathShape *bad = plan.line({{50, 50}, {nan, 50}}, a);
    bool ok = true;
    build(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(packets.size(), queued) << "the refused plan discarded nothing";

    // The same shape is used again: a huge but finite value is accepted where NaN was not.
    bad->verts[1].vx = 1e30f; // huge: clamped to the field's edge
    bad->verts[1].c0x = 1e30f;
    plan.line({{50, 50}, {50, 50}}, a); // no length
    a->subLayers.first().frequency = 0;
    QList<Command> cmds = build(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count(cmds, ListMark, 0xFFFF), 1);
    // One mark for each of the three lines, the one without length included.
    EXPECT_EQ(count(cmds, ListMark), 3);
    EXPECT_EQ(count(cmds, ListQSwitchPeriod), 0) << "no period for a frequency of 0";

    a->subLayers.first().numPasses = 0;
    cmds = build(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count(cmds, ListMark), 0);
    EXPECT_EQ(only(cmds, {ListJump}).size(), 1) << "only the way back to the centre";

    proto.fieldSize = 0.0f;
    // The new size has an effect only after the transform is computed again.
    proto.updateFieldTransform();
    // The build before this one emptied the queue, so an empty result means that the refused plan
    // added nothing.
    EXPECT_TRUE(build(&ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(JczJob, BuildingWhileTheWorkerTakesPackets)
{
    CutSetting *a = plan.layer([](SubLayer &s) { s.numPasses = 2; });
    // Enough shapes, with two passes each, to fill well over ten packets, so that building and
    // taking really overlap.
    for (int i = 0; i < 400; ++i)
        plan.line({{10.0f + i * 0.1f, 10}, {20, 20.0f + i * 0.1f}, {30, 10}}, a, true);
    QByteArray job;
    QRectF bounds;
    // The first build runs with nobody taking packets and gives the bytes to compare with.
    ASSERT_TRUE(proto.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    QByteArray alone;
    for (const JczPacket &p : jcztest::takeAll(proto.thread()))
        alone += p.bytes;

    std::atomic<bool> done{false};
    QByteArray taken;
    int finals = 0;
    std::thread taking([&] {
        JczPacket p;
        while (true) {
            // The flag is read before the queue is emptied. Once it is true, the last packet is
            // already in the queue, so the loop below finds it; read afterwards, packets added in
            // between could be left behind.
            const bool finished = done.load();
            while (proto.thread().takePacket(p)) {
                taken += p.bytes;
                finals += p.final ? 1 : 0;
            }
            if (finished)
                break;
            proto.thread().servePositionRequest();
        }
    });
    proto.positionWaitMs = 5; // the worker has no link: its read fails, the centre is taken
    ASSERT_TRUE(proto.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    done = true;
    taking.join();
    EXPECT_GT(alone.size(), 10 * Protocol_JCZFiber_Thread::kPacketBytes);
    // Both builds start from the centre, so the streams must agree byte for byte: no packet lost,
    // doubled or out of order.
    EXPECT_EQ(taken, alone);
    // Only one packet may be marked as the last, however the two threads interleave.
    EXPECT_EQ(finals, 1);
}

} // namespace
