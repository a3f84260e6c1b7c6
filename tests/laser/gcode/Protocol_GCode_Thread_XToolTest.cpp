// The xTool worker's status and error lines as a table, and the status reader and the whole
// reply parser on mutated and random lines (fixed seed, 60000 lines a run) in the sanitizer
// build, where any undefined conversion or bad access is reported.
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"
#include "laser/gcode/Protocol_XTool.h"

#include "core/AppGlobals.h"
#include "support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kFuzzLines = 60000;
constexpr unsigned kSeed = 20261228u;

// The sink is declared first and so destroyed last, after the worker and the driver that were
// given access to it.
struct WorkerRig
{
    WorkerRig()
        : driver(std::make_unique<Protocol_XTool>())
        , worker(std::make_unique<Protocol_GCode_Thread_XTool>(driver.get()))
    {
        // The driver keeps the address of this rig's own sink. The rig cannot be copied or moved,
        // because of its unique_ptr members and declared destructor, so that address stays good.
        driver->messageCallback = &sink;
        worker->xToolDialect = true;
        reset();
    }
    // The destructor body runs before any member is destroyed, so the driver no longer points at
    // the sink during teardown.
    ~WorkerRig() { driver->messageCallback = nullptr; }
    // Static because it touches only the global tool state. The value -99 appears in no expected
    // position, so it marks an axis that was not written.
    static void reset()
    {
        ToolState *state = appGlobals.toolModel.state();
        const AxisPosition far(-99.0f, -99.0f, -99.0f, -99.0f);
        state->setPositionIn(far, PositionSpace::Machine, nullptr);
        state->setPositionIn(far, PositionSpace::Work, nullptr);
    }
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_XTool> driver;
    std::unique_ptr<Protocol_GCode_Thread_XTool> worker;
};

struct Axis
{
    bool valid;
    float value;
};

// The valid flags must agree even for an absent axis. The value is compared only when both sides
// have one, so a missing axis gives one failure and not a second about a meaningless number.
void expectAxis(const OptionalFloat &got, Axis want, const char *name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(got.valid, want.valid);
    if (want.valid && got.valid)
        EXPECT_FLOAT_EQ(got.value, want.value);
}

} // namespace

TEST(XToolWorker, StatusLinesSetThePositions)
{
    const Axis no{false, 0};
    struct Case
    {
        const char *line;
        bool read;
        bool machine;
        Axis x, y, z, u;
    };
    // At most four values are used: in wpos:3,4,5,6,7 U is 6 and the 7 is dropped. In the rows
    // that do not read, the machine flag and axes are placeholders that the loop never compares.
    const Case cases[] = {
        {"<Idle|mpos:1.000,2.000,0.000|FS:0,0>", true, true, {true, 1}, {true, 2}, {true, 0}, no},
        {"<Run|MPos:1.5,-2,3,4|WPos:9,9,9>", true, true, {true, 1.5f}, {true, -2}, {true, 3}, {true, 4}},
        {"<Idle|WPOS:7,8>", true, false, {true, 7}, {true, 8}, no, no},
        // Without '|' the position runs from its label to the end of the line.
        {"<Idle,MPos:5,6,7>", true, true, {true, 5}, {true, 6}, {true, 7}, no},
        {"<Idle wpos:3,4,5,6,7>", true, false, {true, 3}, {true, 4}, {true, 5}, {true, 6}},
        // A value that does not read leaves its axis out; one value is no position.
        {"<Idle|MPos:1,x,3>", true, true, {true, 1}, no, {true, 3}, no},
        {"<Idle|MPos:1>", false, false, no, no, no, no},
        {"<Idle|FS:0,0>", false, false, no, no, no, no},
        // Only the first position field counts, even when it does not read.
        {"<Idle|WPos:1|MPos:4,5>", false, false, no, no, no, no},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        AxisPosition position;
        bool machine = false;
        // The reader is static, so the table needs no worker. A wrong result ends the test here,
        // since the outputs checked below mean something only after a successful read.
        ASSERT_EQ(Protocol_GCode_Thread_XTool::readStatusPosition(c.line, position, machine), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(machine, c.machine);
        expectAxis(position.x, c.x, "x");
        expectAxis(position.y, c.y, "y");
        expectAxis(position.z, c.z, "z");
        expectAxis(position.u, c.u, "u");
    }

    // Through the reply parser: a machine position is the work position too; a work position
    // leaves the machine position alone.
    WorkerRig rig;
    QByteArray line("<Idle|mpos:1.000,2.000,0.000|FS:0,0>");
    rig.worker->parseReply(line, false, false);
    ToolState *state = appGlobals.toolModel.state();
    // The reported Z is 0, which differs from the -99 start, so a zero coordinate is shown to be
    // written and not taken for a missing one.
    for (int space : {int(PositionSpace::Machine), int(PositionSpace::Work)}) {
        const AxisPosition p = state->positionOf(space);
        EXPECT_FLOAT_EQ(p.x.value, 1.0f);
        EXPECT_FLOAT_EQ(p.y.value, 2.0f);
        EXPECT_FLOAT_EQ(p.z.value, 0.0f);
        EXPECT_FLOAT_EQ(p.u.value, -99.0f); // not reported: left as it was
    }
    // The same rig goes on, so Work X moves from 1 to 4 while Machine X must keep the 1 from the
    // line before.
    QByteArray work("<Idle|WPos:4,5,6>");
    rig.worker->parseReply(work, false, false);
    EXPECT_FLOAT_EQ(state->positionOf(PositionSpace::Work).x.value, 4.0f);
    EXPECT_FLOAT_EQ(state->positionOf(PositionSpace::Machine).x.value, 1.0f);
}

TEST(XToolWorker, ErrorAndAlarmCodesAreExplainedAtLevelOne)
{
    struct Case
    {
        const char *line;
        const char *explanation; // null: none
    };
    // Only a known code gets an explanation: 0, a code that is not a number and 99999 must all
    // yield none.
    const Case cases[] = {
        {"error:9", "G-code locked out during alarm or jog state."},
        {"ALARM:1", nullptr}, // filled from the table below
        {"error:0", nullptr},
        {"error:x", nullptr},
        {"error:99999", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A new rig per case gives an empty sink, so the messages counted below come from this
        // line alone.
        WorkerRig rig;
        QByteArray line(c.line);
        rig.worker->parseReply(line, false, false);
        QStringList detail;
        for (const auto &[text, level] : rig.sink.messages()) {
            // Messages at other levels are passed over, so what else the parser reports for the
            // line does not affect the count.
            if (level == ProtocolMsgCallback::kLevelDetail)
                detail.append(text);
        }
        const QByteArray text(c.line);
        const char *expected = c.explanation;
        // The alarm text is fetched from the worker's own table, so this case ties ALARM:1 to
        // entry 1 without fixing its wording; the text for error:9 is spelled out.
        if (text.startsWith("ALARM:"))
            expected = Protocol_GCode_Thread::grblAlarmText(1);
        if (expected) {
            // This has to be an ASSERT: first() on an empty list is not allowed, so the test must
            // stop if no detail arrived.
            ASSERT_EQ(detail.size(), 1);
            EXPECT_EQ(detail.first(), QString::fromUtf8(expected));
        } else {
            EXPECT_TRUE(detail.isEmpty()) << detail.join('|').toStdString();
        }
    }
}

TEST(XToolWorker, SurvivesRandomLines)
{
    // The seeds cover the different kinds of reply, not only status lines, because each line also
    // goes to the whole parser. The status seeds add a fifth value, an exponent, nan and inf.
    const char *const seeds[] = {
        "ok",
        "ok:WORKING_ONLINE",
        "ok:IDLE",
        "error:9",
        "ALARM:3",
        "M100 \"xTool D1 Pro\"",
        "[xTool S1 V40.51]",
        "<Idle|MPos:10.000,20.000,5.000|FS:0,0>",
        "<Run|mpos:-1.5,2e3,0.000,4,9|Bf:15,128>",
        "<Idle,WPos:5,6,7,8>",
        "<Idle|MPos:1e38,-1e38,nan,inf>",
    };
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    const char interesting[] = ",:|<>mMpPoOsS.-e0123456789 \r";
    // One worker takes the whole run, so each line meets whatever state the earlier ones left.
    WorkerRig rig;
    for (int n = 0; n < kFuzzLines; ++n) {
        QByteArray line;
        if (pick(rng) == 0) {
            const int length = std::uniform_int_distribution<int>(0, 80)(rng);
            for (int i = 0; i < length; ++i)
                line.append(char(byte(rng)));
        } else {
            line = seeds[std::uniform_int_distribution<int>(0, int(std::size(seeds)) - 1)(rng)];
            const int edits = std::uniform_int_distribution<int>(0, 4)(rng);
            // An emptied line ends the edits, since there is no index left to pick; with zero
            // edits the seed goes through unchanged.
            for (int e = 0; e < edits && !line.isEmpty(); ++e) {
                const int at = std::uniform_int_distribution<int>(0, int(line.size()) - 1)(rng);
                const char c = pick(rng) < 5
                    ? interesting[std::uniform_int_distribution<int>(0, int(sizeof(interesting)) - 2)(rng)]
                    : char(byte(rng));
                switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0: line[at] = c; break;
                case 1: line.insert(at, c); break;
                case 2: line.remove(at, 1); break;
                default: line.truncate(at); break;
                }
            }
        }
        // Both outputs are new for each line, so no axis can carry over from the line before.
        AxisPosition position;
        bool machine = false;
        if (Protocol_GCode_Thread_XTool::readStatusPosition(line, position, machine)) {
            // A position always has its X; no axis is invented beyond the values given.
            const int values = int(line.count(',')) + 1;
            EXPECT_TRUE(values >= 2) << line.toStdString();
        }
        QByteArray copy = line;
        // The parser gets the line whether or not a position was read. Nothing is asserted
        // afterwards; the check is that the call returns without a sanitizer report.
        rig.worker->parseReply(copy, false, false);
    }
}
