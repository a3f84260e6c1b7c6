// The Glowmark Pro worker's status report: its fields as a table, and the reader on mutated and
// random lines (fixed seed) in the sanitizer build.
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include "core/AppGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

constexpr int kFuzzLines = 60000;
// The generator's output is fixed by the standard, but how the distributions map it is up to the
// library, so a failing line comes back only with the same standard library.
constexpr unsigned kSeed = 20261230u;
// No table case reports -99, so an axis that still reads -99 was not written.
constexpr float kFar = -99.0f;

// The worker is built from the driver's raw pointer, so the driver must be declared first. Members
// are destroyed in reverse order, which ends the worker while its driver still exists.
struct ReportRig
{
    ReportRig()
        : driver(std::make_unique<Protocol_Glowmark3>())
        , worker(std::make_unique<Protocol_GCode_Thread_Glowmark3>(driver.get()))
    {
        // Positions live in the process-wide appGlobals, not in the worker. Without this reset a
        // case would see the coordinates an earlier case or test left behind.
        ToolState *state = appGlobals.toolModel.state();
        const AxisPosition far(kFar, kFar, kFar, kFar);
        state->setPositionIn(far, PositionSpace::Machine, nullptr);
        state->setPositionIn(far, PositionSpace::Work, nullptr);
    }
    std::unique_ptr<Protocol_Glowmark3> driver;
    std::unique_ptr<Protocol_GCode_Thread_Glowmark3> worker;
};

struct Axis
{
    bool set;
    float value;
};

} // namespace

TEST(GlowmarkProReport, FieldsOfTheStatusLine)
{
    const Axis no{false, 0};
    struct Case
    {
        const char *line;
        int space; // 0: no position
        Axis x, y, z;
        const char *state;
        float temperature;
        const char *network;
    };
    const int M = PositionSpace::Machine;
    const int W = PositionSpace::Work;
    // Each case gets a new worker, so 20.0f is the starting temperature, expected wherever LTMP is
    // absent, unreadable or not reached.
    const Case cases[] = {
        {"<MSTA:PAUSED|MPOS:1.5,2,3|LTMP:41.2>", M, {true, 1.5f}, {true, 2}, {true, 3}, "PAUSED", 41.2f, ""},
        // Position labels in any case; Z absent when not given.
        {"<WPos:10,20>", W, {true, 10}, {true, 20}, no, "", 20.0f, ""},
        // One coordinate: nothing set, and the rest of the line is not examined.
        {"<MPOS:7|MSTA:RUN|LTMP:50>", 0, no, no, no, "", 20.0f, ""},
        {"<LTMP:abc>", 0, no, no, no, "", 20.0f, ""},
        {"<NETSCAN:home,office>", 0, no, no, no, "", 20.0f, "NETSCAN:home,office"},
        // The network reply is the whole line; the other prefixes are exact.
        {"<MSTA:IDLE|NETINF:ip=10.0.0.2|mtmp:9>", 0, no, no, no, "IDLE", 20.0f, "MSTA:IDLE|NETINF:ip=10.0.0.2|mtmp:9"},
        {"<ltmp:30|MSTA:>", 0, no, no, no, "", 20.0f, ""},
        // A piece that does not read leaves its axis out; spaces around values are trimmed.
        {"<mpos: 4 ,x,6>>", M, {true, 4}, no, {true, 6}, "", 20.0f, ""},
        {"<WPOS:,5,>", W, no, {true, 5}, no, "", 20.0f, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ReportRig rig;
        rig.worker->ParseStatusReport(c.line);
        EXPECT_EQ(rig.worker->machineState(), QString::fromLatin1(c.state));
        EXPECT_FLOAT_EQ(rig.worker->laserTemperature(), c.temperature);
        EXPECT_EQ(rig.worker->networkReply(), QString::fromLatin1(c.network));
        ToolState *state = appGlobals.toolModel.state();
        // Both spaces are checked for each line: <WPos:10,20> must set Work X and Y and leave all
        // of Machine at -99.
        for (int space : {M, W}) {
            const AxisPosition p = state->positionOf(space);
            const bool reported = space == c.space;
            const Axis axes[] = {c.x, c.y, c.z};
            const OptionalFloat got[] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                if (reported && axes[i].set)
                    EXPECT_FLOAT_EQ(got[i].value, axes[i].value);
                else if (!reported || c.space == 0)
                    EXPECT_FLOAT_EQ(got[i].value, kFar);
            }
            EXPECT_FLOAT_EQ(p.u.value, kFar); // never reported
        }
    }
}

TEST(GlowmarkProReport, MachineValuesKeepTheirLastGoodReading)
{
    // One worker takes both reports, because the second is judged by what the first left.
    ReportRig rig;
    EXPECT_FLOAT_EQ(rig.worker->lnozValue(), 30.0f);
    EXPECT_EQ(rig.worker->mlidValue(), 1);
    EXPECT_EQ(rig.worker->ssdfValue(), 0);
    rig.worker->ParseStatusReport("<LNOZ:12.5|MLID:0|SSDF:7|MTYP:GM-PRO>");
    // None of these three numbers reads: "?" is no number, 1.5 is not whole and SSDF is empty. So
    // 12.5, 0 and 7 stay, while the empty MTYP replaces GM-PRO.
    rig.worker->ParseStatusReport("<LNOZ:?|MLID:1.5|SSDF:|MTYP:>");
    EXPECT_FLOAT_EQ(rig.worker->lnozValue(), 12.5f);
    EXPECT_EQ(rig.worker->mlidValue(), 0);
    EXPECT_EQ(rig.worker->ssdfValue(), 7);
    EXPECT_TRUE(rig.worker->machineType().isEmpty()); // a text is taken as it comes
    rig.worker->ParseStatusReport("<NETJOIN:ok>");
    rig.worker->clearNetworkReply();
    EXPECT_TRUE(rig.worker->networkReply().isEmpty());
}

TEST(GlowmarkProReport, SurvivesRandomLines)
{
    // Some numbers sit just outside their type: 2147483648 is one above the 32-bit int maximum,
    // -2147483649 one below the minimum, and 1e39 exceeds a float, where 1e38 still fits.
    const char *const seeds[] = {
        "<MSTA:PAUSED|MPOS:1.5,2,3|LTMP:41.2>",
        "<WPos:10,20>",
        "<NETSCAN:home,office>",
        "<LNOZ:1e38|MLID:2147483648|SSDF:-2147483649>",
        "<mpos:nan,inf,-inf|wpos:1e39,,>",
        "<NETPREF:|MTYP:x|>",
    };
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> pick(0, 9);
    // The distribution runs on int because the standard does not allow char as its type; the
    // result is cast where it is used.
    std::uniform_int_distribution<int> byte(0, 255);
    const char interesting[] = ",:|<>MSTAPOWLNEmpos.-e0123456789 \r";
    ReportRig rig;
    for (int n = 0; n < kFuzzLines; ++n) {
        QByteArray line;
        // One line in ten is 0 to 80 raw bytes; the others are a seed with up to four edits, so
        // most keep enough structure to get past the prefixes.
        if (pick(rng) == 0) {
            const int length = std::uniform_int_distribution<int>(0, 80)(rng);
            for (int i = 0; i < length; ++i)
                line.append(char(byte(rng)));
        } else {
            line = seeds[std::uniform_int_distribution<int>(0, int(std::size(seeds)) - 1)(rng)];
            const int edits = std::uniform_int_distribution<int>(0, 4)(rng);
            // The empty check is needed because an edit can remove the last byte, and the index
            // range 0 to size - 1 would then be invalid.
            for (int e = 0; e < edits && !line.isEmpty(); ++e) {
                const int at = std::uniform_int_distribution<int>(0, int(line.size()) - 1)(rng);
                // The upper bound is sizeof - 2 because sizeof counts the terminating NUL and the
                // range includes its end.
                const char c = pick(rng) < 5
                    ? interesting[std::uniform_int_distribution<int>(0, int(sizeof(interesting)) - 2)(rng)]
                    : char(byte(rng));
                switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0: line[at] = c; break;
                case 1: line.insert(at, c); break;
                case 2: line.remove(at, 1); break;
                // Cutting at 0 empties the line and so ends the edits.
                default: line.truncate(at); break;
                }
            }
        }
        rig.worker->ParseStatusReport(line);
        // A network reply is always a line that was given, without its brackets.
        const QString reply = rig.worker->networkReply();
        if (!reply.isEmpty())
            ASSERT_TRUE(reply.contains(QLatin1String("NET"))) << reply.toStdString();
    }
}
