// The machine commands of the G-code family byte for byte: each row builds a driver with a
// recording link, runs one command and compares the small jobs and commands it handed on.
#include "GCodeMotionTestDriver.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/TrackedPosition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

using testsupport::CapturingDriver;
using testsupport::IdleWorker;
using testsupport::LinkRecord;
using testsupport::ScopedUnitKind;

namespace {

// The expected texts below hold these sizes as literals (X300, X-300, Y200, and X11.811 for 300 /
// 25.4), so a change here means changing those rows too.
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

// A driver with the device it works on. The driver keeps a plain pointer to the device, so device
// is declared first: members are destroyed in reverse order and the driver goes before it.
struct Rig
{
    std::unique_ptr<DeviceDefinition> device;
    std::unique_ptr<Protocol_GCode> driver;
    // The same object as driver, seen as its recorder. It is not owned and is valid only as long
    // as driver is.
    LinkRecord *link = nullptr;
};

using Factory = std::function<Rig()>;

// Gives a function that builds a rig, not a rig, so that a table can name the firmware class while
// each row still gets a fresh driver when it runs.
template <typename T>
Factory make()
{
    return [] {
        Rig rig;
        rig.device = std::make_unique<DeviceDefinition>();
        rig.device->Width = kBedWidth;
        rig.device->Height = kBedHeight;
        // The concrete type is needed for both conversions below, to the recorder and to
        // Protocol_GCode; after the reset only the base pointer is left in driver.
        auto *d = new CapturingDriver<T>(rig.device.get());
        rig.link = d;
        rig.driver.reset(d);
        return rig;
    };
}

// One command with everything it may hand on. Both lists are compared whole, so an empty list
// claims that nothing went out that way.
struct Row
{
    const char *what;
    Factory factory;
    int unitKind;
    std::function<void(Protocol_GCode &)> setup; // may be empty
    std::function<bool(Protocol_GCode &)> action;
    QList<QByteArray> jobs;
    QList<QByteArray> commands;
    // True unless a row says otherwise; the rows for refused commands end with false.
    bool result = true;
};

// Switches JogXY, JogZ and JogA from G0/G1 programs to $J= lines. StartContinuousJog writes $J=
// without it, as its rows show.
void grblJog(Protocol_GCode &p)
{
    p.enableGrblJog = true;
}

// The second argument turns the workspace negative, so +X heads for -300 and -X for 0. The first
// one swaps the axes and is used by the ZeroAxis(1) row.
void negativeWorkspace(Protocol_GCode &p)
{
    p.SetOutputAxes(false, true);
}

// Gives the driver a worker that knows GRBL's maximum rates for X, Y and Z. The three values
// differ so that the F word shows which setting was read: F2000 can only come from 111.
void reportMaxRates(Protocol_GCode &p)
{
    auto *worker = new IdleWorker(&p);
    worker->report(110, 3000.0f);
    worker->report(111, 2000.0f);
    worker->report(112, 600.0f);
    p.workerThread = worker;
}

// Takes int because a value such as 0x85 in a braced list of char is a narrowing error where char
// is signed. The cast keeps the bit pattern.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Runs each row on its own driver and compares the answer, the jobs and the commands, so the right
// text sent by the wrong route fails as well.
TEST(GCodeMotionTexts, ByteExact)
{
    // 0x85 is GRBL's real-time jog cancel; the driver is expected to send it with a line end.
    const QByteArray cancel = bytes({0x85, '\n'});
    // Speeds are per second and F is per minute: 20 gives F1200. Power 50 gives S500. With unit
    // kind 3 the lengths become inches, so 25.4 mm is X1, 1 mm is Y0.0394 and a speed of 25.4 is
    // F60.
    const std::vector<Row> rows = {
        {"relative 10 mm X at speed 0: three lines, then M2", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(10, 0, 0, 0, 0); },
         {"G21 \nG91\nG0  X10 Y0\nM2\n"}, {}},
        {"Marlin ends no jog with M2", make<Protocol_Marlin>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(10, 0, 0, 0, 0); }, {"G21 \nG91\nG0  X10 Y0\n"}, {}},
        {"speed and power: F, S and the laser left firing", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(-2.5f, 4, 20, 50, 0); },
         {"G21 \nG91\nG1  X-2.5 Y4 F1200 S500\nM2\nM3\nG1 F100 S500\n"}, {}},
        {"machine coordinates with G53 and the closing G90", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(100, 50, 0, 0, 1); },
         {"G21 \nG90\nG53G0  X100 Y50\nG90\nM2\n"}, {}},
        {"work coordinates", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(1, 2, 0, 0, 2); }, {"G21 \nG54\nG90\nG0  X1 Y2\nM2\n"},
         {}},
        {"inch units: G20, four places, inch feed", make<Protocol_GRBL>(), 3, {},
         [](Protocol_GCode &p) { return p.JogXY(25.4f, 1, 25.4f, 0, 0); },
         {"G20 \nG91\nG1  X1 Y0.0394 F60 S0\nM2\n"}, {}},
        {"Z relative with its blank after Z", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogZ(-1.5f, 0, 0, 0); }, {"G21 \nG91\nG0 Z -1.5\nG90\nM2\n"},
         {}},
        {"Z in machine coordinates at a speed", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogZ(5, 10, 0, 1); }, {"G21 \nG90\nG53G1 Z 5F600 S0\nG90\nM2\n"},
         {}},
        {"A relative", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogA(90, 0, 0, 0); }, {"G21 G91 G0  A90\nG90\nM2\n"}, {}},
        {"XYZ in one program", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 0); },
         {"G21 G91\nG1  X1 Y2 F600\nG1  Z3 F300\nG90\nM2\n"}, {}},
        {"XYZ in machine coordinates: G53 on both lines", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 0, 0, 0, 1); },
         {"G21 G90\nG53G0  X1 Y2\nG53G0  Z3\nG90\nM2\n"}, {}},
        {"$J= with G21 and its extra blank", make<Protocol_GRBL>(), 0, grblJog,
         [](Protocol_GCode &p) { return p.JogXY(10, 0, 20, 0, 0); }, {"$J=G91G21  X10 Y0 F1200"}, {}},
        {"$J= speed 0 takes setting 110", make<Protocol_GRBL>(), 1,
         [](Protocol_GCode &p) {
             // This row needs both setups: the switch selects the $J= text, and the worker
             // supplies the rate that replaces speed 0.
             grblJog(p);
             reportMaxRates(p);
         },
         [](Protocol_GCode &p) { return p.JogXY(0, 5, 0, 0, 0); }, {"$J=G91G21  X0 Y5 F180000"}, {}},
        {"relative $J= A keeps the harmless Z0", make<Protocol_GRBL>(), 0, grblJog,
         [](Protocol_GCode &p) { return p.JogA(5, 20, 0, 0); }, {"$J=G91G21  Z0 A5 F1200"}, {}},
        {"machine $J= A carries no Z word", make<Protocol_GRBL>(), 0, grblJog,
         [](Protocol_GCode &p) { return p.JogA(5, 20, 0, 1); }, {"$J=G53G90G21  A5 F1200"}, {}},
        {"$J= Z", make<Protocol_GRBL>(), 0, grblJog,
         [](Protocol_GCode &p) { return p.JogZ(-2, 5, 0, 0); }, {"$J=G91G21  Z-2 F300"}, {}},
        {"continuous +X to the bed width", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', 1, 20); }, {},
         {"$J=G21 G53G90 X300 F1200\n"}},
        {"continuous -X to 0", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', -1, 20); }, {},
         {"$J=G21 G53G90 X0 F1200\n"}},
        {"continuous +Y to the bed height", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('Y', 1, 20); }, {},
         {"$J=G21 G53G90 Y200 F1200\n"}},
        {"continuous Z up, unclamped", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('Z', 1, 5); }, {},
         {"$J=G21 G53G90 Z10000 F300\n"}},
        {"continuous Z down", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('Z', -1, 5); }, {},
         {"$J=G21 G53G90 Z-10000 F300\n"}},
        {"negative workspace: +X heads for -Width", make<Protocol_GRBL>(), 0, negativeWorkspace,
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', 1, 20); }, {},
         {"$J=G21 G53G90 X-300 F1200\n"}},
        {"negative workspace: -X heads for 0", make<Protocol_GRBL>(), 0, negativeWorkspace,
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', -1, 20); }, {},
         {"$J=G21 G53G90 X0 F1200\n"}},
        {"continuous speed 0 in mm/min units takes setting 111", make<Protocol_GRBL>(), 1,
         reportMaxRates, [](Protocol_GCode &p) { return p.StartContinuousJog('Y', 1, 0); }, {},
         {"$J=G21 G53G90 Y200 F2000\n"}},
        {"continuous jog in inches", make<Protocol_GRBL>(), 3, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', 1, 25.4f); }, {},
         {"$J=G20 G53G90 X11.811 F60\n"}},
        {"the stop sends the jog cancel", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', 1, 20) && p.StopContinuousJog('X'); },
         {}, {"$J=G21 G53G90 X300 F1200\n", cancel}},
        {"a stop without a start sends nothing", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.StopContinuousJog('X', 1); }, {}, {}},
        {"ZeroAxis(0)", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.ZeroAxis(0); }, {"G10 L20 P1 X0"}, {}},
        {"ZeroAxis(1) with swapped axes writes X", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p) { p.SetOutputAxes(true, false); },
         [](Protocol_GCode &p) { return p.ZeroAxis(1); }, {"G10 L20 P1 X0"}, {}},
        {"ZeroAxis(3) refused", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.ZeroAxis(3); }, {}, {}, false},
        {"Marlin cannot zero", make<Protocol_Marlin>(), 0, {},
         [](Protocol_GCode &p) { return p.ZeroAxis(0); }, {}, {}, false},
        {"home", make<Protocol_GRBL>(), 0, {}, [](Protocol_GCode &p) { return p.Home(); }, {},
         {"$H\n"}},
        {"home at a speed is the same home", make<Protocol_Marlin>(), 0, {},
         [](Protocol_GCode &p) { return p.Home(50.0f); }, {}, {"G28\n"}},
        {"no probe text: focus refused", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.AutoFocus(); }, {}, {}, false},
        {"a number that cannot be written sends nothing", make<Protocol_GRBL>(), 0, {},
         [](Protocol_GCode &p) { return p.JogXY(3e10f, 0, 0, 0, 0); }, {}, {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Set before the driver is built and the command runs, as the texts depend on it. Each row
        // names its own kind, so rows can be reordered.
        ScopedUnitKind units(row.unitKind);
        // A fresh rig keeps swapped axes, the $J= switch or a running continuous jog from reaching
        // the next row.
        Rig rig = row.factory();
        if (row.setup)
            row.setup(*rig.driver);
        // The answer and the texts are separate claims: a stop without a start sends nothing and
        // still answers true, while ZeroAxis(3) sends nothing and answers false.
        EXPECT_EQ(row.action(*rig.driver), row.result);
        EXPECT_EQ(rig.link->jobs, row.jobs);
        EXPECT_EQ(rig.link->commands, row.commands);
        // Rows that expect no job have no flags, so this loop checks nothing for them.
        for (int flags : rig.link->jobFlags)
            EXPECT_EQ(flags, 1) << "jogs and zeroing are small jobs";
    }
}

// Runs each command against a link that is busy and then against one that is not connected. It
// must answer false, send nothing and leave the stored origin and finish position alone.
TEST(GCodeMotionGates, BusyOrNotConnectedRefusesAndSendsNothing)
{
    // The two $J= functions are called directly, so their own check is tested and not just that of
    // JogXY and JogZ.
    const std::vector<std::pair<const char *, std::function<bool(Protocol_GCode &)>>> commands = {
        {"JogXY", [](Protocol_GCode &p) { return p.JogXY(1, 1, 0, 0, 0); }},
        {"JogZ", [](Protocol_GCode &p) { return p.JogZ(1, 0, 0, 0); }},
        {"JogA", [](Protocol_GCode &p) { return p.JogA(1, 0, 0, 0); }},
        {"JogXYZ", [](Protocol_GCode &p) { return p.JogXYZ(1, 1, 1, 0, 0, 0, 0); }},
        {"$J= XY", [](Protocol_GCode &p) { return p.grblJogXY(1, 1, 0, 0); }},
        {"$J= ZA", [](Protocol_GCode &p) { return p.grblJogZA(1, 0, 0, 0); }},
        {"Home", [](Protocol_GCode &p) { return p.Home(); }},
        {"ZeroAxis", [](Protocol_GCode &p) { return p.ZeroAxis(0); }},
        {"GetPosition",
         [](Protocol_GCode &p) {
             // The outputs are only there to satisfy the signature; what counts is the false
             // answer.
             OptionalFloat x, y;
             return p.GetPositionXY(x, y);
         }},
        {"SetUserOrigin", [](Protocol_GCode &p) { return p.SetUserOrigin(1); }},
        {"SetFinishPosition", [](Protocol_GCode &p) { return p.SetFinishPosition(); }},
    };
    for (int state = 0; state < 2; ++state) {
        for (const auto &[name, command] : commands) {
            SCOPED_TRACE(std::string(name) + (state == 0 ? " busy" : " not connected"));
            Rig rig = make<Protocol_GRBL>()();
            // State 0 is busy but connected, state 1 idle but not connected. Only one reason to
            // refuse is present at a time, so neither check can hide the absence of the other.
            rig.link->busy = state == 0;
            rig.link->connected = state == 0;
            // Values that differ from each other and from 0, so that both an overwrite and a reset
            // by the last two commands would show.
            rig.driver->userOriginX = 7.0f;
            rig.driver->userFinishX = 8.0f;
            EXPECT_FALSE(command(*rig.driver));
            EXPECT_TRUE(rig.link->jobs.isEmpty());
            EXPECT_TRUE(rig.link->commands.isEmpty());
            EXPECT_EQ(rig.driver->userOriginX, 7.0f);
            EXPECT_EQ(rig.driver->userFinishX, 8.0f);
        }
    }
}

// Here the refusal comes from the link and not from a check made beforehand, and it has to reach
// the caller as false.
TEST(GCodeMotionJobs, RefusedSmallJobAnswersFalse)
{
    Rig rig = make<Protocol_GRBL>()();
    rig.link->jobResult = Protocol::kJobRefused;
    EXPECT_FALSE(rig.driver->JogXY(1, 0, 0, 0, 0));
    EXPECT_FALSE(rig.driver->ZeroAxis(2));
    // Both texts were recorded, which proves that the commands got as far as the link before they
    // were refused.
    EXPECT_EQ(rig.link->jobs.size(), 2);
}

// A short tap: the release comes while the worker still waits for the jog line's reply.
// The cancel waits for the reply instead of being refused.
TEST(GCodeContinuousJog, ReleaseDuringTheJogLineWaitsAndCancels)
{
    Rig rig = make<Protocol_GRBL>()();
    ASSERT_TRUE(rig.driver->StartContinuousJog('X', 1, 20));
    int polls = 0;
    // Installed after the start, so only the polls of the stop are counted. It answers busy for
    // polls 1 to 4 and idle on the fifth.
    rig.link->busyAnswer = [&polls] { return ++polls < 5; };
    // Stays -1 if no command is sent, which cannot be mistaken for a poll count.
    int pollsAtSend = -1;
    rig.link->onCommand = [&](const QByteArray &) { pollsAtSend = polls; };
    EXPECT_TRUE(rig.driver->StopContinuousJog('X'));
    EXPECT_EQ(pollsAtSend, 5) << "sent once the worker was no longer busy";
    // The jog line is command 0 and the cancel command 1; the size is asserted before the index is
    // used.
    ASSERT_EQ(rig.link->commands.size(), 2);
    EXPECT_EQ(rig.link->commands[1], bytes({0x85, '\n'}));
    // The cancel must not wait for a reply: GRBL acts on a real-time byte at once and sends no
    // "ok" for it.
    EXPECT_EQ(rig.link->commandWaits[1], false);
    EXPECT_FALSE(rig.driver->continuousJogActive);
}

// The link starts to fail only after the jog has begun. The active flag is cleared even so, which
// leaves the false answer as the caller's sign that the cancel did not go out.
TEST(GCodeContinuousJog, CancelThatCannotBeSentAnswersFalse)
{
    Rig rig = make<Protocol_GRBL>()();
    ASSERT_TRUE(rig.driver->StartContinuousJog('Y', -1, 20));
    rig.link->commandResult = false;
    EXPECT_FALSE(rig.driver->StopContinuousJog('Y'));
    EXPECT_FALSE(rig.driver->continuousJogActive);
}

// Checks the byte for each step code, then the three ways to be refused: no worker, an unknown
// code, and a firmware without these bytes.
TEST(GCodeOverrides, RealTimeBytesByStepCode)
{
    struct Case
    {
        int code;
        int feed;
        int power;
    };
    // The bytes follow each other in the order 0, 2, -2, 1, -1, from 0x90 for feed and from 0x99
    // for power. So code -1, the fifth, is 0x94 and 0x9D.
    const Case cases[] = {{0, 0x90, 0x99}, {2, 0x91, 0x9A}, {-2, 0x92, 0x9B}, {1, 0x93, 0x9C},
                          {-1, 0x94, 0x9D}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Rig rig = make<Protocol_GRBL>()();
        auto *worker = new IdleWorker(rig.driver.get());
        rig.driver->workerThread = worker;
        EXPECT_TRUE(rig.driver->OverrideSpeed(c.code));
        EXPECT_TRUE(rig.driver->OverridePower(c.code));
        // Both bytes wait in the worker's queue in call order, feed first. They must not appear
        // among the commands, which are lines.
        EXPECT_EQ(worker->realtimeQueue, bytes({c.feed, c.power}));
        EXPECT_TRUE(rig.link->commands.isEmpty());
    }

    Rig rig = make<Protocol_GRBL>()();
    EXPECT_FALSE(rig.driver->OverridePower(2)) << "no worker";
    auto *worker = new IdleWorker(rig.driver.get());
    rig.driver->workerThread = worker;
    // The worker is present now, so these two are refused for their codes, and the queue must stay
    // empty.
    EXPECT_FALSE(rig.driver->OverridePower(3));
    EXPECT_FALSE(rig.driver->OverrideSpeed(10));
    EXPECT_TRUE(worker->realtimeQueue.isEmpty());

    // Marlin gets a worker and a code that GRBL accepts, so only the firmware can be the reason
    // for the refusal.
    Rig marlin = make<Protocol_Marlin>()();
    marlin.driver->workerThread = new IdleWorker(marlin.driver.get());
    EXPECT_FALSE(marlin.driver->OverrideSpeed(0));
}

TEST(GCodeUserOrigin, TakesThePositionOfTheSpaceAfterTheQueryIsAnswered)
{
    Rig rig = make<Protocol_GRBL>()();
    // An outdated place that must not be stored; it would be if the driver read the position
    // before the query was answered.
    testsupport::reportPosition(1, 1);
    // The peer answers the query with the head's current place.
    rig.link->onCommand = [](const QByteArray &) {
        // The two spaces get different numbers, so reading the wrong one shows: 10, 5 for work and
        // 40, 30 for machine.
        AxisPosition machine(40, 30);
        AxisPosition work(10, 5);
        appGlobals.toolModel.state()->setPositionIn(machine, PositionSpace::Machine, nullptr);
        appGlobals.toolModel.state()->setPositionIn(work, PositionSpace::Work, nullptr);
    };
    EXPECT_TRUE(rig.driver->SetUserOrigin(PositionSpace::Work));
    EXPECT_EQ(rig.link->commands, QList<QByteArray>{"?\n"});
    // The query is sent with waiting on, since the new position is known only once the answer is
    // in.
    EXPECT_EQ(rig.link->commandWaits, QList<bool>{true});
    EXPECT_EQ(rig.driver->userOriginX, 10.0f);
    EXPECT_EQ(rig.driver->userOriginY, 5.0f);
    float stored = 0.0f;
    // The origin is kept twice, in the driver and as a device setting, and both must agree.
    EXPECT_TRUE(rig.device->getFloat(QStringLiteral("UserOriginX"), stored));
    EXPECT_EQ(stored, 10.0f);

    // The same handler answers again, and this time the X of the machine space, 40, is taken.
    EXPECT_TRUE(rig.driver->SetUserOrigin(PositionSpace::Machine));
    EXPECT_EQ(rig.driver->userOriginX, 40.0f);

    // Clearing writes 0 to the setting and does not remove it, so getFloat still finds the key.
    EXPECT_TRUE(rig.driver->ClearUserOrigin());
    EXPECT_EQ(rig.driver->userOriginX, 0.0f);
    EXPECT_TRUE(rig.device->getFloat(QStringLiteral("UserOriginY"), stored));
    EXPECT_EQ(stored, 0.0f);
}

// If the query fails, the old values stay in the driver and no setting is created; a failing
// getFloat on the new device shows the latter.
TEST(GCodeUserOrigin, UnansweredQueryChangesNothing)
{
    Rig rig = make<Protocol_GRBL>()();
    rig.driver->userOriginX = 3.0f;
    rig.driver->userFinishY = 4.0f;
    rig.link->commandResult = false;
    EXPECT_FALSE(rig.driver->SetUserOrigin(1));
    EXPECT_FALSE(rig.driver->SetFinishPosition());
    EXPECT_EQ(rig.driver->userOriginX, 3.0f);
    EXPECT_EQ(rig.driver->userFinishY, 4.0f);
    float stored = 0.0f;
    EXPECT_FALSE(rig.device->getFloat(QStringLiteral("UserOriginX"), stored));
    EXPECT_FALSE(rig.device->getFloat(QStringLiteral("UserFinishY"), stored));
}

// The bed includes its edges: 0, 0 and 300, 200 are accepted without a question. A place outside
// is stored only after a Yes.
TEST(GCodeFinishPosition, OutOfBoundsQuestion)
{
    struct Case
    {
        const char *what;
        float x, y;
        bool asks;
        bool yes;
        bool result;
    };
    // Rows that should not ask have No scripted. An unexpected question would then be answered No,
    // and the result would differ as well as the list of boxes.
    const Case cases[] = {
        {"inside", 100, 100, false, false, true},
        {"exactly on the far corner", kBedWidth, kBedHeight, false, false, true},
        {"the origin", 0, 0, false, false, true},
        {"just left of the bed, No", -0.001f, 10, true, false, false},
        {"beyond the height, Yes", 10, kBedHeight + 0.5f, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedMessageBoxes boxes;
        MessageBoxes::install(&boxes);
        boxes.yesNoAnswers = {c.yes};
        Rig rig = make<Protocol_GRBL>()();
        rig.driver->userFinishX = 1.0f;
        rig.driver->userFinishY = 2.0f;
        rig.driver->enableUserFinish = false;
        const float x = c.x, y = c.y;
        // The place arrives only with the answer to the query, so the bounds check has to come
        // after it.
        rig.link->onCommand = [x, y](const QByteArray &) { testsupport::reportPosition(x, y); };
        EXPECT_EQ(rig.driver->SetFinishPosition(), c.result);
        // Uninstalled before the first ASSERT, which leaves the test at once: boxes lives on the
        // stack and the global pointer to it must not outlast it.
        MessageBoxes::install(nullptr);
        if (c.asks) {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Coordinate out of bounds"));
            // Compared letter by letter, including the two blanks after the full stop. The first
            // asking row reads "-0.001 x, 10 y".
            EXPECT_EQ(boxes.shown[0].text,
                      QStringLiteral("The current position (%1 x, %2 y) is outside the "
                                     "workspace.  Are you sure?")
                          .arg(QString::number(x), QString::number(y)));
            // Enter pressed without reading must not store a place outside the bed.
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        // Acceptance also switches the finish position on, in the driver and in the device. After
        // a No, the 1, 2 and the disabled state from above must remain.
        if (c.result) {
            EXPECT_EQ(rig.driver->userFinishX, x);
            EXPECT_EQ(rig.driver->userFinishY, y);
            EXPECT_TRUE(rig.driver->enableUserFinish);
            bool enabled = false;
            EXPECT_TRUE(rig.device->getBool(QStringLiteral("EnableUserFinish"), enabled));
            EXPECT_TRUE(enabled);
        } else {
            EXPECT_EQ(rig.driver->userFinishX, 1.0f);
            EXPECT_EQ(rig.driver->userFinishY, 2.0f);
            EXPECT_FALSE(rig.driver->enableUserFinish);
        }
    }
}

// Marlin answers "M114" and only "ok" to "?": the finish position asks with the firmware's
// own query, as the user origin does.
TEST(GCodeFinishPosition, MarlinAsksWithItsOwnQuery)
{
    Rig rig = make<Protocol_Marlin>()();
    EXPECT_TRUE(rig.driver->SetFinishPosition());
    EXPECT_TRUE(rig.driver->SetUserOrigin(1));
    EXPECT_EQ(rig.link->commands, (QList<QByteArray>{"M114\n", "M114\n"}));
}

// Three ways not to arrive: a busy link, an idle head at another place, and a lost connection.
// None of them may send a job.
TEST(GCodeWaitForPosition, NeverReachedTimesOutWithoutSending)
{
    Rig rig = make<Protocol_GRBL>()();
    rig.link->busy = true; // a job runs: the position is not even asked for
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(rig.driver->waitForPosition({50, 50}, 0.1f, 200));
    // The whole 200 ms must pass; a busy link is waited for and not taken as a reason to give up.
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_TRUE(rig.link->commands.isEmpty());
    EXPECT_TRUE(rig.link->jobs.isEmpty());

    // Idle, at another place: only position queries go out, then the time-out.
    rig.link->busy = false;
    testsupport::reportPosition(0, 0);
    EXPECT_FALSE(rig.driver->waitForPosition({50, 50}, 0.1f, 200));
    EXPECT_TRUE(rig.link->jobs.isEmpty());
    EXPECT_FALSE(rig.link->commands.isEmpty());
    for (const QByteArray &c : rig.link->commands)
        EXPECT_EQ(c, QByteArray("?\n"));

    rig.link->connected = false;
    // The target is the place last reported, so the false answer can only come from the lost link
    // and not from the distance.
    EXPECT_FALSE(rig.driver->waitForPosition({0, 0}, 0.1f, 10000)) << "a lost link ends at once";
}

TEST(GCodeWaitForPosition, ReachedWithinTolerance)
{
    Rig rig = make<Protocol_GRBL>()();
    // Each axis is 0.05 off and the straight distance is about 0.071, so the place lies within 0.1
    // whichever way it is measured.
    testsupport::reportPosition(50.05f, 49.95f);
    EXPECT_TRUE(rig.driver->waitForPosition({50, 50}, 0.1f, 5000));
}

TEST(GCodePositions, GetPositionReadsTheReportedWorkPosition)
{
    Rig rig = make<Protocol_GRBL>()();
    AxisPosition work;
    // Only Y and Z are marked valid here. X gets its validity from the zero position set first,
    // and x.valid below shows that a partial report does not wipe an axis already known.
    work.y = {7.0f, true};
    work.z = {2.0f, true};
    AxisPosition zero(0, 0, 0, 0);
    appGlobals.toolModel.state()->setPositionIn(zero, PositionSpace::Work, nullptr);
    appGlobals.toolModel.state()->setPositionIn(work, PositionSpace::Work, nullptr);
    OptionalFloat x, y, z, u;
    ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u));
    EXPECT_TRUE(x.valid);
    EXPECT_EQ(y.value, 7.0f);
    EXPECT_EQ(z.value, 2.0f);
    EXPECT_EQ(rig.link->commands, QList<QByteArray>{"?\n"});

    // The position is still on record, yet an unanswered query must not pass it off as current.
    rig.link->commandResult = false;
    EXPECT_FALSE(rig.driver->GetPosition(x, y, z, u)) << "an unanswered query";
}

TEST(TrackedPosition, AbsoluteReplacesRelativeAddsOnlyKnownAxes)
{
    // This state is global and shared with the other tests, so a known start is set before
    // anything is compared.
    ToolState *state = appGlobals.toolModel.state();
    AxisPosition start(10, 20, 0, 0);
    state->setPosition(start, nullptr);

    // false means relative: 10 + 5 = 15, applied to the machine and the work position alike.
    EXPECT_TRUE(updateTrackedPositionX(5, false));
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).x.value, 15.0f);
    EXPECT_EQ(state->positionOf(PositionSpace::Work).x.value, 15.0f);
    // true means absolute: Y becomes 3 whatever it was, and X keeps its 15.
    EXPECT_TRUE(updateTrackedPositionY(3, true));
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).y.value, 3.0f);
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).x.value, 15.0f);
    // The answer tells whether anything changed. Writing the same 3 again is no change, and
    // neither is the relative step of 0 below.
    EXPECT_FALSE(updateTrackedPositionY(3, true)) << "no change, no signal";
    EXPECT_FALSE(updateTrackedPositionZAxis(0, false));
    // This call moves u and not z: 0 + 90 = 90.
    EXPECT_TRUE(updateTrackedPositionZ(90, false));
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).u.value, 90.0f);

    // Both axes go in one relative call: 15 + 1 = 16 and 3 + 2 = 5.
    AxisPosition both(1, 2);
    EXPECT_TRUE(updateTrackedPositionXY(both, false));
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).x.value, 16.0f);
    EXPECT_EQ(state->positionOf(PositionSpace::Machine).y.value, 5.0f);
}

} // namespace
