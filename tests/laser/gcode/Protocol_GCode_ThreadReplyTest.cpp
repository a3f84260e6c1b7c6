// The reply parser of the G-code workers: acknowledgements, errors and alarms with their
// explanations, settings lines, firmware messages, capture, and the GRBL, Marlin and
// Smoothieware position reports as they reach the tool state.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "GCodeReplyTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using gcodetest::ReplyRig;
using gcodetest::ToolStateSnapshot;
using Messages = QList<std::pair<QString, int>>;

namespace {

// Table rows name their driver by value, because each row has to run on a newly built one;
// makeDriver turns the name into the object.
enum class Driver { Grbl, Marlin, LinuxCNC, Smoothie };

// Gives a new driver on each call. The switch has no default, so a compiler can warn when an
// enumerator is added without a case; the null at the end is reached only by a value outside the
// enum.
Protocol_GCode *makeDriver(Driver kind)
{
    switch (kind) {
    case Driver::Grbl: return new Protocol_GRBL;
    case Driver::Marlin: return new Protocol_Marlin;
    case Driver::LinuxCNC: return new Protocol_LinuxCNC;
    case Driver::Smoothie: return new Protocol_Smoothie;
    }
    return nullptr;
}

// Positions are compared as text. An axis that is not valid becomes "-", so it can't pass for a 0.
// QString::number keeps six significant digits, which hides float noise: 25.4f widened to double
// is about 25.3999996 and still prints as 25.4.
QString text(const AxisPosition &p)
{
    auto axis = [](const OptionalFloat &f) {
        return f.valid ? QString::number(double(f.value)) : QStringLiteral("-");
    };
    return QStringLiteral("(%1, %2, %3, %4)").arg(axis(p.x), axis(p.y), axis(p.z), axis(p.u));
}

// Puts all three positions in one string, so that a single comparison also catches a change in a
// position the line should have left alone.
QString text(const ToolStateSnapshot &s)
{
    return QStringLiteral("machine %1 work %2 offset %3").arg(text(s.machine), text(s.work), text(s.offset));
}

// The braces fill the snapshot by position, so the order machine, work, offset has to stay the one
// ToolStateSnapshot declares.
ToolStateSnapshot snap(AxisPosition machine, AxisPosition work, AxisPosition offset)
{
    return {machine, work, offset};
}

// Rows with three axes leave u at 0, which is what the tool state is expected to hold for a fourth
// axis that no report has carried.
AxisPosition P(float x, float y, float z, float u = 0.0f)
{
    return AxisPosition(x, y, z, u);
}

// The expected value of a position that nothing has published yet: the first snapshot of most
// position rows still has it in two places.
const AxisPosition O = P(0, 0, 0);

} // namespace

// Runs every row on its own rig: set-up, preparatory lines, then the one line under test, whose
// return value, messages and published positions are compared before the row's own check runs.
TEST(GCodeReplyParser, LinesGiveTheirResultMessagesSettingsAndPositions)
{
    struct Row
    {
        const char *name;
        Driver driver;
        QList<QByteArray> before; // fed first, shown nothing and recorded nothing
        // The line under test, fed once after everything in "before".
        QByteArray line;
        // What parseReply returns: true for a line that ends a command, which here means "ok" in
        // its forms, "error:" and "ALARM:"; false for settings, reports, messages and empty lines.
        bool result;
        // Text and level in the order shown: 0 for an ordinary line, 2 for an error or alarm, 1
        // for the explanation that follows it.
        Messages messages;
        // One snapshot for each publication, holding the state reached so far. With MPos 10,20,5
        // and WCO 1,2,3 the offset comes first, then the work position 9,18,2 (machine minus
        // offset), then the machine position, so a listener that reacts to the machine position
        // already finds the other two up to date.
        QList<ToolStateSnapshot> changes;
        // Set-up and further expectations.
        std::function<void(ReplyRig &)> setUp = {};
        // Runs last, for state that neither messages nor snapshots show.
        std::function<void(ReplyRig &)> check = {};
        // When false, a plain "ok" still returns true but leaves no message.
        bool echoOk = true;
    };
    const QString feedText = QStringLiteral("Feed rate has not yet been set or is undefined.");
    const QString alarm2 = QStringLiteral(
        "G-code motion target exceeds machine travel. Machine position safely retained. Alarm may be "
        "unlocked. (Right-click the 'Devices' button to reset the connection)");
    const QString locked = QStringLiteral("G-code locked out during alarm or jog state.");
    // Trailing members a row leaves out take their defaults. Some figures worked out: in inches
    // 1.000 becomes 25.4 and 2.000 becomes 50.8, while a u of 1 inch from an earlier report stays
    // 25.4 and is not converted twice. With swapped and negated axes 10,20 becomes 20,10 and then
    // -20,-10. The comma form carries both positions, so the offset is their difference: 5-1, 6-2
    // and 7-3 give 4,4,4.
    const Row rows[] = {
        {"ok with echo", Driver::Grbl, {}, "ok", true, {{"ok", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_TRUE(r.driver->lastReplyOk); }},
        {"ok without echo", Driver::Grbl, {}, "ok \r\n", true, {}, {}, {}, {}, false},
        {"xTool working", Driver::Grbl, {}, "ok:WORKING_ONLINE", true, {{"ok:WORKING_ONLINE", 0}}, {},
         [](ReplyRig &r) { r.worker->xToolDialect = true; },
         [](ReplyRig &r) { EXPECT_TRUE(r.worker->deviceWorking); }},
        {"xTool idle", Driver::Grbl, {}, "ok:IDLE", true, {{"ok:IDLE", 0}}, {},
         [](ReplyRig &r) { r.worker->xToolDialect = true; r.worker->deviceWorking = true; },
         [](ReplyRig &r) { EXPECT_FALSE(r.worker->deviceWorking); }},
        {"xTool other state", Driver::Grbl, {}, "ok:PAUSED", true, {{"ok:PAUSED", 0}}, {},
         [](ReplyRig &r) { r.worker->xToolDialect = true; r.worker->deviceWorking = true; },
         [](ReplyRig &r) { EXPECT_TRUE(r.worker->deviceWorking); }},
        {"working state outside the xTool dialect", Driver::Grbl, {}, "ok:WORKING_ONLINE", true,
         {{"ok:WORKING_ONLINE", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_FALSE(r.worker->deviceWorking); }},
        {"error 22 explained", Driver::Grbl, {}, "error:22", true, {{"error:22", 2}, {feedText, 1}}, {},
         [](ReplyRig &r) { r.driver->lastReplyOk = true; },
         [](ReplyRig &r) { EXPECT_FALSE(r.driver->lastReplyOk); }},
        {"error 22 on Marlin", Driver::Marlin, {}, "error:22", true, {{"error:22", 2}}, {}},
        {"error 17 has no text", Driver::Grbl, {}, "error:17", true, {{"error:17", 2}}, {}},
        {"error code not a number", Driver::Grbl, {}, "error:Bad", true, {{"error:Bad", 2}}, {}},
        {"alarm 2 explained", Driver::Grbl, {}, "ALARM:2", true, {{"ALARM:2", 2}, {alarm2, 1}}, {}},
        {"error 9 while connecting", Driver::Grbl, {}, "error:9", true, {}, {},
         [](ReplyRig &r) { r.worker->state = Protocol_GCode_Thread::Connecting; }},
        {"error 9 when ready", Driver::Grbl, {}, "error:9", true, {{"error:9", 2}, {locked, 1}}, {},
         [](ReplyRig &r) { r.worker->state = Protocol_GCode_Thread::Ready; }},
        {"settings line", Driver::Grbl, {}, "$130=400.500", false, {{"$130=400.500", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_EQ(r.worker->reportedSettings(), (QMap<int32_t, float>{{130, 400.5f}})); }},
        {"settings line with a comment", Driver::Grbl, {}, "$13=1 (report inches, bool)", false,
         {{"$13=1 (report inches, bool)", 0}}, {}, {},
         [](ReplyRig &r) {
             // The number ends at the space, so the remark in brackets does not spoil the value.
             EXPECT_EQ(r.worker->reportedSettings(), (QMap<int32_t, float>{{13, 1.0f}}));
             EXPECT_TRUE(r.driver->ReportsInInches());
         }},
        {"startup line is no setting", Driver::Grbl, {}, "$N0=G21=G90", false, {{"$N0=G21=G90", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_TRUE(r.worker->reportedSettings().isEmpty()); }},
        {"inches", Driver::Grbl, {"$13=1 (inches)"}, "<Idle|MPos:1.000,2.000,0.000|FS:0,0>", false,
         {{"<Idle|MPos:1.000,2.000,0.000|FS:0,0>", 0}}, {snap(P(25.4f, 50.8f, 0), O, O)}},
        {"inches convert only the values a report carries", Driver::Grbl, {"$13=1", "<Idle|MPos:0,0,0,1>"},
         "<Idle|MPos:1.000,2.000,0.000>", false, {{"<Idle|MPos:1.000,2.000,0.000>", 0}},
         {snap(P(25.4f, 50.8f, 0, 25.4f), O, O)}},
        {"WCO derives the work position, published in order", Driver::Grbl, {},
         "<Idle|MPos:10.000,20.000,5.000|FS:0,0|WCO:1.000,2.000,3.000>", false,
         {{"<Idle|MPos:10.000,20.000,5.000|FS:0,0|WCO:1.000,2.000,3.000>", 0}},
         {snap(O, O, P(1, 2, 3)), snap(O, P(9, 18, 2), P(1, 2, 3)), snap(P(10, 20, 5), P(9, 18, 2), P(1, 2, 3))},
         {}, [](ReplyRig &r) { EXPECT_TRUE(r.driver->HasWorkOffsets()); }},
        {"known WCO derives the machine position", Driver::Grbl,
         {"<Idle|MPos:0,0,0|WCO:1.000,2.000,3.000>"}, "<Idle|WPos:9.000,18.000,2.000>", false,
         {{"<Idle|WPos:9.000,18.000,2.000>", 0}},
         {snap(O, P(9, 18, 2), P(1, 2, 3)), snap(P(10, 20, 5), P(9, 18, 2), P(1, 2, 3))}},
        {"without WCO the work position alone is only published", Driver::Grbl, {}, "<Idle|WPos:9.000,18.000,2.000>",
         false, {{"<Idle|WPos:9.000,18.000,2.000>", 0}}, {snap(O, P(9, 18, 2), O)}},
        {"swap and negative sign", Driver::Grbl, {}, "<Idle|MPos:10.000,20.000,0.000>", false,
         {{"<Idle|MPos:10.000,20.000,0.000>", 0}}, {snap(P(-20, -10, 0), O, O)},
         [](ReplyRig &r) { r.driver->SetOutputAxes(true, true); }},
        {"xTool copies the machine position to work", Driver::Grbl, {}, "<Idle|MPos:3.000,4.000,0.000>", false,
         {{"<Idle|MPos:3.000,4.000,0.000>", 0}}, {snap(P(3, 4, 0), O, O), snap(P(3, 4, 0), P(3, 4, 0), O)},
         [](ReplyRig &r) { r.worker->xToolDialect = true; }},
        {"older comma form reads both positions", Driver::Grbl, {},
         "<Idle,MPos:5.000,6.000,7.000,WPos:1.000,2.000,3.000,Buf:0,RX:0>", false,
         {{"<Idle,MPos:5.000,6.000,7.000,WPos:1.000,2.000,3.000,Buf:0,RX:0>", 0}},
         {snap(O, O, P(4, 4, 4)), snap(O, P(1, 2, 3), P(4, 4, 4)), snap(P(5, 6, 7), P(1, 2, 3), P(4, 4, 4))}},
        {"tool length offset does not shift derived positions", Driver::Grbl, {"[TLO:2.500]"},
         "<Idle|MPos:10.000,20.000,5.000,7.000|WCO:1.000,2.000,3.000,0.000>", false,
         {{"<Idle|MPos:10.000,20.000,5.000,7.000|WCO:1.000,2.000,3.000,0.000>", 0}},
         {snap(O, O, P(1, 2, 3, 0)), snap(O, P(9, 18, 2, 7), P(1, 2, 3, 0)),
          snap(P(10, 20, 5, 7), P(9, 18, 2, 7), P(1, 2, 3, 0))},
         {},
         [](ReplyRig &r) {
             // The tool length of 2.5 is kept as a record of its own. Work z is 5 - 3 = 2 in the
             // snapshots above; taking the tool length off as well would give -0.5.
             const GCodeWorkOffsetRecords records = r.driver->workOffsetRecords();
             EXPECT_FLOAT_EQ(records.toolLengthOffset, 2.5f);
             // The fourth axis is derived like the others: 7 - 0 = 7.
             EXPECT_FLOAT_EQ(records.workPosition.v[3], 7.0f);
             const WorkOffsets offsets = r.driver->GetWorkOffsets();
             // The offsets handed out are the WCO values alone, with no 2.5 added to z.
             EXPECT_EQ((QList<float>{offsets.x, offsets.y, offsets.z, offsets.a}), (QList<float>{1, 2, 3, 0}));
         }},
        {"unreadable machine position counts as not read", Driver::Grbl, {}, "<Idle|MPos:1.0,abc,0|FS:0,0>", false,
         {{"<Idle|MPos:1.0,abc,0|FS:0,0>", 0}}, {}},
        {"Marlin position report", Driver::Marlin, {}, "X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0",
         false, {{"X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0", 0}}, {snap(P(10, 20, 0), O, O)}},
        {"Marlin report on LinuxCNC is only shown", Driver::LinuxCNC, {},
         "X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0", false,
         {{"X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0", 0}}, {}},
        {"Smoothie status report", Driver::Smoothie, {}, "<Idle|MPos:1.0000,2.0000,3.0000|WPos:0.5000,1.5000,2.5000|F:0>",
         false, {{"<Idle|MPos:1.0000,2.0000,3.0000|WPos:0.5000,1.5000,2.5000|F:0>", 0}},
         {snap(P(1, 2, 3), O, O), snap(P(1, 2, 3), P(0.5f, 1.5f, 2.5f), O)}},
        {"Smoothie field with one value ends the line", Driver::Smoothie, {}, "<Idle|MPos:1.0000|WPos:1,2,3>", false,
         {{"<Idle|MPos:1.0000|WPos:1,2,3>", 0}}, {}},
        {"probe with flag 1", Driver::Grbl, {}, "[PRB:1.000,2.000,-3.500:1]", false, {{"[PRB:1.000,2.000,-3.500:1]", 0}},
         {}, {},
         [](ReplyRig &r) {
             const QList<AxisPosition> probes = r.worker->probeResults();
             // An assertion rather than an expectation, because first() must not be called on an
             // empty list. It leaves only this lambda, so the remaining rows still run.
             ASSERT_EQ(probes.size(), 1);
             EXPECT_EQ(text(probes.first()), text(AxisPosition(1, 2, -3.5f)));
         }},
        {"probe with flag 0", Driver::Grbl, {}, "[PRB:1.000,2.000,-3.500:0]", false, {{"[PRB:1.000,2.000,-3.500:0]", 0}},
         {}, {}, [](ReplyRig &r) { EXPECT_TRUE(r.worker->probeResults().isEmpty()); }},
        {"block before ok", Driver::Grbl, {}, "{\"st\":1}ok", true, {{"ok", 0}}, {}},
        {"unclosed block is no ok", Driver::Grbl, {}, "{ok", false, {{"{ok", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_FALSE(r.driver->lastReplyOk); }},
        {"capture, then ok", Driver::Grbl, {"first", "second"}, "ok", true, {{"ok", 0}}, {},
         [](ReplyRig &r) { r.worker->startCapture(); },
         [](ReplyRig &r) {
             // The "ok" ends the capture by itself and is not part of the captured text.
             EXPECT_FALSE(r.worker->captureOn);
             // Each captured line gets a line feed, although the lines were fed without one.
             EXPECT_EQ(r.worker->takeCapture(), QByteArray("first\nsecond\n"));
         }},
        {"reset request on GRBL resets", Driver::Grbl, {}, "[MSG:Reset to continue]", false,
         {{"[MSG:Reset to continue]", 0}}, {}, {},
         [](ReplyRig &r) {
             // 0x18 is GRBL's soft reset, a real-time byte sent alone with no line end.
             EXPECT_EQ(r.connection.written, QByteArray(1, 0x18));
             // The reset is not a command awaiting an "ok", so the driver has to be free again at
             // once and the request for a reset settled.
             EXPECT_TRUE(r.driver->ready);
             EXPECT_FALSE(r.worker->busy);
             EXPECT_FALSE(r.worker->needsReset);
         }},
        {"reset request elsewhere needs a reset", Driver::Smoothie, {}, "[MSG:Reset to continue]", false,
         {{"[MSG:Reset to continue]", 0}}, {}, {},
         [](ReplyRig &r) {
             // Without GRBL's reset byte nothing is written; the flag is all that records the
             // request.
             EXPECT_TRUE(r.connection.written.isEmpty());
             EXPECT_TRUE(r.worker->needsReset);
         }},
        {"xTool banner", Driver::Grbl, {}, "[xTool D1]", false, {{"[xTool D1]", 0}}, {}, {},
         [](ReplyRig &r) { EXPECT_TRUE(r.worker->xToolDialect); }},
        {"empty line", Driver::Grbl, {}, " \r\n", false, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Settings, dialect, capture and offsets persist from line to line within a worker, so
        // sharing a rig would let one row decide the next.
        ReplyRig rig(makeDriver(row.driver));
        // Set-up comes before the preparatory lines because it can change how they are handled:
        // the capture row must be capturing before "first" and "second" arrive.
        if (row.setUp)
            row.setUp(rig);
        for (const QByteArray &line : row.before) {
            // parseReply rewrites the array it is given, and the row is const.
            QByteArray copy = line;
            rig.worker->parseReply(copy, false, false);
        }
        // The preparatory lines may have moved positions, so those snapshots are dropped. The
        // messages are not cleared: both flags were off above, and a message from there would fail
        // the comparison below.
        rig.changes.clear();
        EXPECT_EQ(rig.feed(row.line, row.echoOk, true), row.result);
        EXPECT_EQ(rig.sink.messages(), row.messages);
        QStringList changes, expected;
        for (const ToolStateSnapshot &s : rig.changes)
            changes << text(s);
        for (const ToolStateSnapshot &s : row.changes)
            expected << text(s);
        // Comparing whole lists makes the number and order of publications count, so a repeated or
        // early one fails too.
        EXPECT_EQ(changes, expected);
        if (row.check)
            row.check(rig);
    }
}

// The parser works on the caller's array in place, and this fixes what the caller finds in it
// afterwards.
TEST(GCodeReplyParser, LineIsTrimmedUnblockedAndZeroTerminated)
{
    ReplyRig rig(new Protocol_GRBL);
    QByteArray line("{\"a\":1}ok\t \r\n");
    EXPECT_TRUE(rig.worker->parseReply(line, false, false));
    // The length is given because a plain string constructor would stop at the zero. The
    // terminator counts towards the size, so "ok" comes back as three bytes.
    EXPECT_EQ(line, QByteArray("ok\0", 3));
}

TEST(GCodeReplyParser, EveryGrblCodeWithATextIsExplained)
{
    // Codes with a text in GRBL's own tables; every other code stays silent.
    const QSet<int> errors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22,
                              23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 36, 38};
    // The range goes past both ends and through the gaps, such as 0, 17 to 19 and 37, where a null
    // pointer is the answer for "no text".
    for (int code = -1; code <= 40; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Protocol_GCode_Thread::grblErrorText(code) != nullptr, errors.contains(code));
        EXPECT_EQ(Protocol_GCode_Thread::grblAlarmText(code) != nullptr, code >= 1 && code <= 9);
    }
    EXPECT_STREQ(Protocol_GCode_Thread::grblErrorText(8),
                 "Grbl \u2018$\u2019 command cannot be used unless Grbl is IDLE. Ensures smooth operation during a job.");
    EXPECT_STREQ(Protocol_GCode_Thread::grblErrorText(38), "An invalid tool number sent to the parser");
    EXPECT_STREQ(Protocol_GCode_Thread::grblAlarmText(9),
                 "Homing fail. Could not find limit switch within search distance. Defined as 1.5 * "
                 "max_travel on search and 5 * pulloff on locate phases.");
}

// Calls the two static readers directly, without a rig, to fix how many values they need and what
// they leave behind on failure.
TEST(GCodeReplyParser, AxisAndProbeValueReaders)
{
    struct AxisCase { const char *field; bool ok; QList<float> values; };
    // The record starts filled with 9, so a 9 marks an axis that was not written. At least two
    // values are needed, those after the fourth are ignored, and a closing ">" is accepted. A
    // failure can leave the record half filled: "1,x,3" stores 1 and stops at x, giving 1,9,9,9.
    // The values may therefore be used only after a true result.
    const AxisCase axisCases[] = {
        {"MPos:1,2", true, {1, 2, 9, 9}},
        {"MPos:1,2,3", true, {1, 2, 3, 9}},
        {"MPos:1,2,3,4,5", true, {1, 2, 3, 4}},
        {"MPos:1,2,3>", true, {1, 2, 3, 9}},
        {"MPos:1", false, {9, 9, 9, 9}},
        {"MPos 1,2", false, {9, 9, 9, 9}},
        {"MPos:1,x,3", false, {1, 9, 9, 9}},
        {"MPos:1,2,3,WPos:4", false, {1, 2, 3, 9}},
        {"MPos:1,,3", false, {1, 9, 9, 9}},
    };
    for (const AxisCase &c : axisCases) {
        SCOPED_TRACE(c.field);
        GCodeAxisRecord r;
        for (float &v : r.v)
            v = 9;
        EXPECT_EQ(Protocol_GCode_Thread::parseAxisValues(QString::fromLatin1(c.field), r), c.ok);
        EXPECT_EQ((QList<float>{r.v[0], r.v[1], r.v[2], r.v[3]}), c.values);
    }

    struct ProbeCase { const char *text; bool ok; int flag; };
    // The part after "PRB:" without the bracket: at least two coordinates, a colon and a numeric
    // flag. Flag 0 is still a successful read; leaving out such a probe is up to the caller.
    const ProbeCase probeCases[] = {
        {"1,2,-3.5:1", true, 1}, {"1,2:0", true, 0}, {"1:1", false, -1},
        {"1,2,3", false, -1},    {"1,2,3:x", false, -1}, {"1,a,3:1", false, -1},
    };
    for (const ProbeCase &c : probeCases) {
        SCOPED_TRACE(c.text);
        GCodeAxisRecord r;
        // Starts at a value no good case yields, which shows that a failed read leaves the flag
        // alone.
        int flag = -1;
        EXPECT_EQ(Protocol_GCode_Thread::parseProbeValues(QString::fromLatin1(c.text), r, flag), c.ok);
        EXPECT_EQ(flag, c.flag);
    }
}

// The answer comes from the last setting reported, and each driver has its own setting and its own
// default.
TEST(GCodeReplyParser, ReportsInInchesFollowsTheReportedUnits)
{
    struct Case { const char *name; Driver driver; QList<QByteArray> lines; bool inches; };
    // GRBL follows $13 and takes millimetres until told otherwise. Marlin follows $1 and takes
    // inches until it reads 0. Smoothieware stays with millimetres even after $13=1.
    const Case cases[] = {
        {"GRBL, nothing reported", Driver::Grbl, {}, false},
        {"GRBL, $13=0", Driver::Grbl, {"$13=0"}, false},
        {"GRBL, $13=1", Driver::Grbl, {"$13=1"}, true},
        {"GRBL, last report holds", Driver::Grbl, {"$13=1", "$13=0"}, false},
        {"Marlin, nothing reported", Driver::Marlin, {}, true},
        {"Marlin, unit type 0", Driver::Marlin, {"$1=0"}, false},
        {"Marlin, unit type 1", Driver::Marlin, {"$1=1"}, true},
        {"Smoothie, $13=1", Driver::Smoothie, {"$13=1"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since the "nothing reported" ones need an empty settings map.
        ReplyRig rig(makeDriver(c.driver));
        // Taken by value, because parseReply changes the line.
        for (QByteArray line : c.lines)
            rig.worker->parseReply(line, false, false);
        EXPECT_EQ(rig.driver->ReportsInInches(), c.inches);
    }
    // Without a worker nothing was reported.
    Protocol_GRBL grbl;
    // A driver that was never initialized must answer with its default instead of reaching for a
    // worker.
    EXPECT_FALSE(grbl.ReportsInInches());
    Protocol_Marlin marlin;
    // The same call on Marlin gives the opposite default.
    EXPECT_TRUE(marlin.ReportsInInches());
}
