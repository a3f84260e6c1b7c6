// The G-code line writers byte for byte: each row starts a program on one firmware, runs a
// few writer calls and compares the whole text they appended.
#include "core/AppGlobals.h"
#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Factory = std::function<Protocol_GCode *()>;
using Script = std::function<void(Protocol_GCode &, QByteArray &)>;

// Each row holds a factory, not an object, so the writer is built inside runRows when the row's
// units are already in force. Nothing is shared between rows, so one row's modal state can't leak
// into the next.
template <typename T>
Factory make()
{
    // The lambda yields a T*, which Factory turns into a Protocol_GCode*. The raw pointer belongs
    // to the caller; runRows puts it straight into a unique_ptr.
    return [] { return new T; };
}

// The device's display units for the lifetime of one case.
class ScopedUnitKind
{
public:
    // The old kind is read in the initializer list, before the body changes it, so the destructor
    // has the right value to put back.
    explicit ScopedUnitKind(int kind) : m_saved(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(kind);
    }
    // Runs on each way out of the scope, including an early return from a failed ASSERT, so a
    // failing case doesn't leave its units behind in the global settings for later tests.
    ~ScopedUnitKind() { appGlobals.deviceUnits.setKind(m_saved); }

private:
    int m_saved;
};

// What a job writer does before its first move: a relative program at 20 mm/s and 50 %,
// nothing written yet.
void startProgram(Protocol_GCode &p)
{
    // Rows that need four places, mostly the inch ones, set this again in their script.
    p.outDecimals = 3;
    p.relativeMode = true;
    // Neither 0 (travel) nor 1 (cut), so the first move has to write its motion word and, on
    // switched firmware, its laser command.
    p.motionMode = -1;
    p.originX = p.originY = p.originZ = 0.0f;
    // In a relative program the next delta is measured from here, so the first cut to (10.5, 20)
    // comes out as X10.5Y20.
    p.currentX = p.currentY = p.currentZ = 0.0;
    // A feed and a power that no row asks for. The first line then carries F and S even when the
    // power is 0, which a start value of 0 would hide.
    p.lastFeed = -1.0f;
    p.lastPower = -1.0f;
    // In mm/s, while F is per minute: 20 x 60 gives the F1200 seen in the expected texts.
    p.speed = 20.0f;
    // In percent. The S it becomes depends on the firmware: S500 on GRBL, S127.5 where full power
    // is 255, and 0.5 on LinuxCNC.
    p.power = 50.0f;
}

// One case of the tables. The expected text covers everything the script appended, line ends and
// trailing blanks included, so a change in spacing alone fails the row.
struct Row
{
    const char *what;
    Factory factory;
    // Passed to deviceUnits.setKind. With 0 the rows expect millimetres; those with 2, 3 and 5
    // expect lengths in inches.
    int unitKind;
    Script script;
    QByteArray expected;
};

// Runs each row on a fresh writer. The order matters: units first, then the writer, then
// startProgram, which overwrites whatever the constructor set. The script comes last and may
// change any of it for its own row.
void runRows(const std::vector<Row> &rows)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the writer and so destroyed after it: the row's units hold for the
        // writer's whole life.
        ScopedUnitKind units(row.unitKind);
        std::unique_ptr<Protocol_GCode> p(row.factory());
        startProgram(*p);
        QByteArray out;
        row.script(*p, out);
        // EXPECT, not ASSERT, so one wrong row doesn't stop the rows after it; SCOPED_TRACE names
        // the row in the failure text.
        EXPECT_EQ(out, row.expected);
        EXPECT_FALSE(p->numberError);
    }
}

void cut(Protocol_GCode &p, QByteArray &out, float x, float y)
{
    // After the output come whether to write Z, the Z target, and whether to force every word. A
    // plain cut leaves all three off, so its text depends on the change in position, power and
    // feed.
    p.CutMoveCommand(1, Point2(x, y), out, false, 0.0f, false);
}

void travel(Protocol_GCode &p, QByteArray &out, float x, float y)
{
    p.CutMoveCommand(0, Point2(x, y), out, false, 0.0f, false);
}

// The head at (x, y) after a cut at `power`, with the feed of the program already written.
void afterCut(Protocol_GCode &p, double x, double y, float power)
{
    // Sets the tracked state directly instead of emitting a move, so nothing reaches the output
    // and the row compares only what its own calls write.
    p.currentX = x;
    p.currentY = y;
    p.motionMode = 1;
    // p.power isn't touched. A row that passes the program's 50 gets no S on its next cut; one
    // that then changes p.power gets a new S.
    p.lastPower = power;
    // The remembered feed is held as the speed in mm/s, not as the F value. A script that wants
    // another speed to count as already written must set p.speed before this call.
    p.lastFeed = p.speed;
}

void setRotary(Protocol_GCode &p, char letter, float steps, float diameter)
{
    p.rotaryOn = true;
    p.rotaryLetter = letter;
    // The rows pass a diameter of 100 / pi, which makes the circumference 100 mm and keeps the
    // scale easy to read.
    p.rotaryCircumference = diameter * 3.1415927f;
    // Output units per millimetre of surface: 360 steps over 100 mm give 3.6, so a 10 mm design
    // move turns the axis by 36.
    p.rotaryScale = steps / p.rotaryCircumference;
}

} // namespace

TEST(GCodeEmitters, CutMoveWritesOnlyWhatChanged)
{
    const std::vector<Row> rows = {
        {"first cut after a reset carries S and F", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) { cut(p, o, 10.5f, 20.0f); },
         "G1 X10.5Y20S500F1200\n"},
        {"cut to the current point with a new power", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // The head already stands on the target and the feed is written, so the power is the
             // one thing that can differ. The line is then G1 with S0 and no axis word.
             afterCut(p, 3, 4, 50);
             p.power = 0;
             cut(p, o, 3, 4);
         },
         "G1 S0\n"},
        {"cut to the current point, nothing changed", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             afterCut(p, 3, 4, 50);
             // 0.002 mm counts as no movement. With power and feed unchanged too, not even a line
             // end may be written.
             cut(p, o, 3.002f, 4);
         },
         ""},
        {"travel to the current point after a travel", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.motionMode = 0;
             travel(p, o, 0.001f, 0);
         },
         ""},
        {"travel to the current point after a cut still changes the mode",
         make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // The last move was a cut, so the G0 must go out although no axis moves. The blank
             // after the motion word stays, hence "G0 " before the line end.
             afterCut(p, 0, 0, 50);
             travel(p, o, 0, 0);
         },
         "G0 \n"},
        {"a run of cuts repeats only what changed", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // The four cuts walk round a rectangle. Each changes one axis, and the third and
             // fourth also change power (30 % gives S300) and speed (10 mm/s gives F600).
             cut(p, o, 1, 0);
             cut(p, o, 1, 2);
             p.power = 30;
             cut(p, o, 0, 2);
             p.speed = 10;
             cut(p, o, 0, 0);
         },
         "G1 X1S500F1200\nG1 Y2\nG1 X-1S300\nG1 Y-2F600\n"},
        {"omitted motion words: G1 on the first line only", make<Protocol_GRBL_LPC>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // This writer also drops the zero before the decimal point: 0.5 is X.5 and -0.25 is
             // Y-.25. The motion word returns at the travel, where the mode changes from 1 to 0.
             cut(p, o, 0.5f, 0);
             cut(p, o, 1, 0);
             cut(p, o, 1, -0.25f);
             travel(p, o, 0, 0);
         },
         "G1 X.5S500F1200\nX.5\nY-.25\nG0 X-1Y.25\n"},
        {"force writes every word", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             afterCut(p, 0, 0, 50);
             // Position, power and feed all match the tracked state, so without force this call
             // would write nothing.
             p.CutMoveCommand(1, Point2(0, 0), o, true, 0.0f, true);
         },
         "G1 X0Y0Z0S500F1200\n"},
        {"ForceSValueOutput puts S on every cut", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.forceSValue = true;
             cut(p, o, 1, 0);
             // S500 appears again although the power is the same; F is still left out, so the flag
             // affects S alone.
             cut(p, o, 2, 0);
         },
         "G1 X1S500F1200\nG1 X1S500\n"},
        {"absolute moves carry targets from the origin", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.relativeMode = false;
             p.originX = 100;
             // The tracked position is relative to the origin: target 105 less origin 100 is 5,
             // where the head already is, so the travel writes Y alone. The cut to 112.25 then
             // becomes X12.25.
             p.currentX = 5;
             travel(p, o, 105, 7);
             cut(p, o, 112.25f, 7);
         },
         "G0 Y7\nG1 X12.25S500F1200\n"},
        {"Z word, no sign", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // The second argument reverses the design axes: X1 goes out as X-1. The Z value keeps
             // its own sign.
             p.SetOutputAxes(false, true);
             p.CutMoveCommand(0, Point2(1, 0), o, true, -2.5f, false);
         },
         "G0 X-1Z-2.5\n"},
        {"exchanged and negative output axes", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // With the axes exchanged, design X 10 is written as Y-10 and design Y 20 as X-20.
             // The design X word still comes first, so Y precedes X in the text.
             p.SetOutputAxes(true, true);
             cut(p, o, 10, 20);
         },
         "G1 Y-10X-20S500F1200\n"},
        {"inches: lengths and feed converted", make<Protocol_GRBL>(), 3,
         [](Protocol_GCode &p, QByteArray &o) {
             // Four places apply to the lengths. The feed, 1200 / 25.4 = 47.2441, is still written
             // with three, as F47.244.
             p.outDecimals = 4;
             cut(p, o, 25.4f, 12.7f);
         },
         "G1 X1Y0.5S500F47.244\n"},
        {"inches with millimetre speeds", make<Protocol_GRBL>(), 5,
         [](Protocol_GCode &p, QByteArray &o) {
             p.outDecimals = 4;
             cut(p, o, 2.54f, 0);
         },
         "G1 X0.1S500F47.244\n"},
        {"rotary on Y: output letter, scale and sign", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.SetOutputAxes(false, true);
             // 200 steps on 100 mm of circumference: 10 mm becomes 20 units, and the reversed axis
             // makes it Y-20. The feed stays at F1200, unlike the A axis in the next row.
             setRotary(p, 'Y', 200, 100 / 3.1415927f); // 2 units per mm
             cut(p, o, 0, 10);
         },
         "G1 Y-20S500F1200\n"},
        {"rotary on A: rotary units, the feed follows the turn", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.SetOutputAxes(false, true);
             // A takes no sign from SetOutputAxes: the turn is A36 while X in the same program is
             // reversed to X-10.
             setRotary(p, 'A', 360, 100 / 3.1415927f); // 3.6 degrees per mm
             // No linear axis moves, so the feed is that of the turn itself: 1200 x 36 / 10 =
             // 4320.
             cut(p, o, 0, 10);                          // 36 degrees, 10 mm of arc
             // Once X moves as well, F is the linear share of the path: 1200 x 10 / 14.142 =
             // 848.53. The speed is still 20 mm/s, yet F has to be written again because the
             // direction changed.
             cut(p, o, 10, 20);                         // 10 mm across as well
         },
         "G1 A36S500F4320\nG1 X-10A36F848.53\n"},
        {"rotary on Z: Z carries design Y", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             setRotary(p, 'Z', 100, 100 / 3.1415927f); // 1 unit per mm
             cut(p, o, 0, 10);
         },
         "G1 Z10S500F1200\n"},
        {"spindle mode switches around travel and cut", make<Protocol_GRBL_M3>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // M5 comes out even before the first travel, as the mode was not yet known. After
             // that a switch is written only where travel and cut alternate, so the second cut has
             // no M3.
             travel(p, o, 1, 0);
             cut(p, o, 2, 0);
             cut(p, o, 3, 0);
             travel(p, o, 4, 0);
         },
         "M5\nG0 X1\nM3\nG1 X1S127.5F1200\nG1 X1\nM5\nG0 X1\n"},
        {"dynamic mode never switches", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             travel(p, o, 1, 0);
             cut(p, o, 2, 0);
             // Measured from the cut's end at 2, so X2. Neither an M5 nor an S0 is expected in
             // this mode.
             travel(p, o, 4, 0);
         },
         "G0 X1\nG1 X1S500F1200\nG0 X2\n"},
        {"CanCam: switched laser, no blanks, no S", make<Protocol_CanCam>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             cut(p, o, 10, 20);
             // A skipped move must leave the tracked position at 10. The next travel shows it:
             // X-10, not X-10.008.
             cut(p, o, 10.008f, 20); // below CanCam's 0.01
             travel(p, o, 0, 20.5f);
         },
         "M03\nG1X10Y20F1200\nM05\nG0X-10Y0.5\n"},
        {"CanCam absolute: coordinates move by 0.01", make<Protocol_CanCam>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.relativeMode = false;
             // The same 0.01 limit applies to an absolute coordinate: 0.008 differs too little
             // from 0, so the Y word is left out.
             travel(p, o, 5, 0.008f);
         },
         "M05\nG0X5\n"},
        {"Marlin: M106 power, blanks, travel feed once", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             cut(p, o, 10, 20);
             // F6000 is the writer's own travel speed of 100 mm/s, which startProgram doesn't set.
             // It is written on the first travel and not repeated on the second.
             travel(p, o, 11, 20);
             travel(p, o, 12, 20);
         },
         "M106 S127.5\nG1 X10 Y20F1200\nM106 S0 \nG0 X1 F6000\nG0 X1\n"},
        {"Marlin: no travel feed when none is set", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // Zero means that no travel speed is set, so the F word is dropped instead of being
             // written as F0.
             p.skipWhiteSpeed = 0;
             travel(p, o, 1, 0);
         },
         "M106 S0 \nG0 X1\n"},
        {"Marlin: inline power", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // The cast is valid because this row's factory builds a Protocol_Marlin. With this
             // option the power follows the move as "I S127.5", and no M106 line is written for
             // the cut.
             static_cast<Protocol_Marlin &>(p).marlinUseInlinePower = true;
             cut(p, o, 10, 0);
             cut(p, o, 20, 0);
             travel(p, o, 21, 0);
         },
         "G1 X10F1200 I S127.5\nG1 X10\nM05\nG0 X1 F6000\n"},
        {"Marlin: M3 spindle on tool 2", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             auto &m = static_cast<Protocol_Marlin &>(p);
             m.marlinUseM3 = true;
             // The tool number goes into both switch commands, as P2 after M03 and after M05.
             m.marlinToolIndex = 2;
             cut(p, o, 0, 1);
             travel(p, o, 0, 2);
         },
         "M03 P2 S127.5\nG1 Y1F1200\nM05 P2\nG0 Y1 F6000\n"},
        {"Marlin: rotary A in three places, no sign", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.SetOutputAxes(true, true);
             setRotary(p, 'A', 360, 100 / 3.1415927f);
             // 0.1234 x 3.6 = 0.44424, written as A0.444. X is neither exchanged nor reversed
             // despite SetOutputAxes(true, true), and the feed stays at F1200 although both axes
             // move.
             cut(p, o, 1, 0.1234f);
         },
         "M106 S127.5\nG1 X1 A0.444F1200\n"},
        {"SnapMaker: percent and S, rotary module on X", make<Protocol_SnapMaker>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             setRotary(p, 'B', 360, 100 / 3.1415927f);
             // Here design X turns the work: 10 mm becomes B36 and Y stays linear. The feed is the
             // linear share, 1200 x 5 / 11.18 = 536.66.
             cut(p, o, 10, 5);
             travel(p, o, 10, 0);
         },
         "M03 P50 S127.5\nG1 B36 Y5F536.66\nM05\nG0 Y-5 F6000\n"},
        // A roller on Y keeps the ordinary axes: the rotary-on-X form would give two Y words.
        {"SnapMaker: roller on Y, one Y word", make<Protocol_SnapMaker>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             setRotary(p, 'Y', 200, 100 / 3.1415927f);
             // 5 mm x 2 units gives Y10. Both axes count as linear, so the feed remains F1200.
             cut(p, o, 10, 5);
             travel(p, o, 0, 0);
         },
         "M03 P50 S127.5\nG1 X10 Y10F1200\nM05\nG0 X-10 Y-10 F6000\n"},
        // The settings leave the travel feed at 0 when none is set; a forced travel still
        // writes no "F0", and a set feed is written again.
        {"Marlin: a forced travel writes the feed only when one is set", make<Protocol_Marlin>(),
         0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.skipWhiteSpeed = 0;
             p.CutMoveCommand(0, Point2(5, 0), o, false, 0.0f, true);
             p.skipWhiteSpeed = 100;
             p.CutMoveCommand(0, Point2(6, 0), o, false, 0.0f, true);
             // Feed and laser state are the same as on the line before; force repeats both the
             // M106 S0 and the F6000.
             p.CutMoveCommand(0, Point2(7, 0), o, false, 0.0f, true);
         },
         "M106 S0 \nG0 X5 Y0\nM106 S0 \nG0 X1 Y0 F6000\nM106 S0 \nG0 X1 Y0 F6000\n"},
        {"LinuxCNC: power on analog output 0", make<Protocol_LinuxCNC>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             cut(p, o, 10, 20);
             p.power = 75;
             // The power is written as a fraction with one decimal, so 75 % goes out as Q0.8.
             cut(p, o, 10, 30);
             travel(p, o, 0, 0);
         },
         "M67 E0 Q0.5\nG1 X10 Y20F1200\nM67 E0 Q0.8\nG1 Y10\nM67 E0 Q0\nG0 X-10 Y-30 F6000\n"},
    };
    runRows(rows);
}

TEST(GCodeEmitters, ZMoveWritesChangesOnly)
{
    // The inner lambda copies the value: the script runs later, inside runRows, when the argument
    // of this call no longer exists.
    auto z = [](float value) {
        return [value](Protocol_GCode &p, QByteArray &o) { p.ZMoveCommand(value, o); };
    };
    const std::vector<Row> rows = {
        {"absolute Z", make<Protocol_GRBL>(), 0, z(5), "G0 Z5\n"},
        {"absolute Z within the tolerance", make<Protocol_GRBL>(), 0, z(0.002f), ""},
        {"relative Z in an absolute program", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // An absolute program must be switched to G91 for a relative Z step and back to G90
             // right after it, or the XY targets that follow would be read as deltas.
             p.relativeMode = false;
             p.relativeZ = true;
             p.currentZ = 1;
             // 2.254 - 1 = 1.254 is written as Z1.25: the relative step has two decimals although
             // outDecimals is 3.
             p.ZMoveCommand(2.254f, o);
             p.ZMoveCommand(2.252f, o); // rounds to no move
         },
         "G91\nG0 Z1.25\nG90\n"},
        {"relative Z in a relative program", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             p.relativeZ = true;
             p.ZMoveCommand(-1, o);
             // The target is still an absolute height: from -1 to -3 gives Z-2. The program is
             // already relative, so no G91 or G90 surrounds it.
             p.ZMoveCommand(-3, o);
         },
         "G0 Z-1\nG0 Z-2\n"},
        {"spindle mode: laser off after a cut", make<Protocol_GRBL_M3>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             afterCut(p, 0, 0, 50);
             p.ZMoveCommand(5, o);
             // The first Z move already switched the laser off, so this one writes no second M5.
             p.ZMoveCommand(6, o);
         },
         "M5\nG0 Z5\nG0 Z6\n"},
        {"rotary on Z: no Z moves", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             // With the rotary on Z, that letter carries design Y. A focus move would turn the
             // workpiece, so nothing is written.
             setRotary(p, 'Z', 100, 30);
             p.ZMoveCommand(5, o);
         },
         ""},
        {"inches", make<Protocol_GRBL>(), 2,
         [](Protocol_GCode &p, QByteArray &o) {
             p.outDecimals = 4;
             p.ZMoveCommand(12.7f, o);
         },
         "G0 Z0.5\n"},
        {"Marlin: laser off first, exact comparison", make<Protocol_Marlin>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             afterCut(p, 0, 0, 50);
             p.currentZ = 5;
             // An equal height writes nothing, not even the laser-off command, although the last
             // move was a cut.
             p.ZMoveCommand(5, o);
             // The 0.002 that the GRBL row above ignores is written here, since any difference
             // from the tracked height counts.
             p.ZMoveCommand(5.002f, o);
         },
         "M106 S0 \nG0 Z5.002\n"},
    };
    runRows(rows);
}

TEST(GCodeEmitters, ScanLineCarriesDeltasAndPowerChanges)
{
    // Scans along the current row: the target takes Y from the tracked position, so X is the one
    // axis that can change. Power is set before the call because the writer reads it from p.power.
    auto scan = [](Protocol_GCode &p, QByteArray &o, int kind, float x, float power,
                   bool useG0 = false) {
        p.power = power;
        p.ScanLineCommand(kind, Point2(x, static_cast<float>(p.currentY)), o, useG0);
    };
    const std::vector<Row> rows = {
        {"burns and whites along a row", make<Protocol_GRBL>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 1, 1, 50);
             scan(p, o, 1, 2, 50);
             scan(p, o, 1, 3, 30);
             scan(p, o, 0, 4, 0);
             scan(p, o, 0, 4.002f, 0); // too short to write
             // Called directly because the helper can't move Y. The power is still 0 from the
             // white moves, so this step of kind 1 writes no S.
             p.ScanLineCommand(1, Point2(4, 0.1f), o, false);
         },
         "G1 X1F1200S500\nG1 X1\nG1 X1S300\nG1 X1S0\nG1 Y0.1\n"},
        // White moves are written at S0 while the caller's white power is the layer's
        // minimum: after a burn at exactly that power the S0 must still be written, once.
        {"white after a burn at the minimum power", make<Protocol_GRBL>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 1, 1, 10);
             // The caller's 10 equals the remembered 10. A plain comparison would write no S and
             // leave the beam at S100 across the white.
             scan(p, o, 0, 2, 10);
             scan(p, o, 0, 3, 10);
         },
         "G1 X1F1200S100\nG1 X1S0\nG1 X1\n"},
        {"SnapMaker: roller on Y in a scan", make<Protocol_SnapMaker>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             setRotary(p, 'Y', 200, 100 / 3.1415927f);
             // 0.5 mm x 2 units gives Y1. In a scan SnapMaker puts a blank before F but none
             // between X and Y.
             p.ScanLineCommand(1, Point2(1, 0.5f), o, false);
         },
         "M03 P50 S127.5\nG1 X1Y1 F1200\n"},
        {"G0 for a white move when allowed", make<Protocol_GRBL>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             // A G0 line carries neither S nor F, so both are still due on the burn after it.
             // useG0 has no effect on that burn, which stays G1.
             scan(p, o, 0, 5, 0, true);
             scan(p, o, 1, 6, 50, true);
         },
         "G0 X5\nG1 X1F1200S500\n"},
        {"omitted motion words", make<Protocol_GRBL_LPC>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 1, 0.5f, 50);
             scan(p, o, 1, 1, 40);
             scan(p, o, 0, 2, 0);
         },
         "G1 X.5F1200S500\nX.5S400\nX1S0\n"},
        {"fast white: the white speed, then back", make<Protocol_GRBL>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             p.skipWhite = true;
             p.skipWhiteSpeed = 100;
             scan(p, o, 1, 1, 50);
             // The 5 mm white runs at 100 mm/s, F6000, and the feed is remembered, so the next
             // line has to bring F1200 back.
             scan(p, o, 0, 6, 0);
             scan(p, o, 0, 6.5f, 0); // short: at the scan speed
             // The short white already restored the scan feed, so this burn needs S500 and no F.
             scan(p, o, 1, 7, 50);
         },
         "G1 X1F1200S500\nG1 X5F6000S0\nG1 X0.5F1200\nG1 X0.5S500\n"},
        {"spindle mode switches around white and burn", make<Protocol_GRBL_M3>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 0, 1, 0, true);
             scan(p, o, 1, 2, 50, true);
             scan(p, o, 1, 3, 50, true);
             // M5 does the switching here, so the white move after the burns carries no S0.
             scan(p, o, 0, 4, 0, true);
         },
         "M5\nG0 X1\nM3\nG1 X1F1200S127.5\nG1 X1\nM5\nG0 X1\n"},
        {"rotary A: rotary units and the rotary feed on burns", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             setRotary(p, 'A', 360, 100 / 3.1415927f);
             // A pure turn, so the feed is 1200 x 3.6 = 4320, as for a cut.
             p.ScanLineCommand(1, Point2(0, 10), o, false);
         },
         "G1 A36F4320S500\n"},
        {"CanCam: the laser switched by power, no S", make<Protocol_CanCam>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 1, 1, 50);
             scan(p, o, 1, 2, 50);
             scan(p, o, 0, 3, 0);
             scan(p, o, 0, 3.008f, 0); // below CanCam's 0.01
             // The laser is already off, but the motion word changes from G1 to G0 and M05 is
             // written again with it.
             scan(p, o, 0, 4, 0, true);
         },
         "M03\nG1X1F1200\nG1X1\nM05\nG1X1\nM05\nG0X1\n"},
        {"Marlin: laser commands before the move", make<Protocol_Marlin>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             scan(p, o, 1, 1, 50);
             // Equal power, so no second M106 and no F. A laser command appears only ahead of a
             // line where the power changes.
             scan(p, o, 1, 2, 50);
             scan(p, o, 0, 3, 0);
             scan(p, o, 0, 3.004f, 0); // below the Marlin delta
         },
         "M106 S127.5\nG1 X1 F1200\nG1 X1\nM106 S0 \nG1 X1\n"},
        {"Marlin: inline power", make<Protocol_Marlin>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             static_cast<Protocol_Marlin &>(p).marlinUseInlinePower = true;
             p.skipWhite = true;
             p.skipWhiteSpeed = 100;
             scan(p, o, 1, 1, 50);
             // 60 % of 255 is 153. The feed is unchanged, so the inline power directly follows the
             // axis word.
             scan(p, o, 1, 2, 60);
             // The white move puts F after the inline power, while the first burn has F before it.
             scan(p, o, 0, 5, 0);
         },
         "G1 X1 F1200 I S127.5\nG1 X1 I S153\nG1 X3 I S0 F6000\n"},
        // Skipping white without a white speed: the first white move of a program (no feed
        // written yet) runs at the scan speed; "F0" would stop the controller.
        {"Marlin: a white scan without a white speed keeps the scan speed",
         make<Protocol_Marlin>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             p.skipWhite = true;
             p.skipWhiteSpeed = 0;
             scan(p, o, 0, 5, 0);
             // No F here: the white move wrote the scan feed and remembered it.
             scan(p, o, 1, 6, 50);
         },
         "M106 S0 \nG1 X5 F1200\nM106 S127.5\nG1 X1\n"},
        {"CanCam: a white scan without a white speed keeps the scan speed",
         make<Protocol_CanCam>(), 0,
         [scan](Protocol_GCode &p, QByteArray &o) {
             p.skipWhite = true;
             p.skipWhiteSpeed = 0;
             scan(p, o, 0, 5, 0);
             scan(p, o, 1, 6, 50);
         },
         "M05\nG1X5F1200\nM03\nG1X1\n"},
    };
    runRows(rows);
}

TEST(GCodeEmitters, PierceInMillisecondsOrSeconds)
{
    // Starts from a cut in progress and fires 40 % for 250 ms. The checks on the writer's state
    // run inside the script, so they apply to each firmware in the table.
    auto pierce = [](Protocol_GCode &p, QByteArray &o) {
        afterCut(p, 0, 0, 50);
        p.DwellFireCommand(40, 250, o);
        EXPECT_EQ(p.motionMode, 0);
        EXPECT_EQ(p.lastPower, 0.0f);
        // The pierce may write a feed of its own, such as F100, so the remembered one is dropped.
        // The next cut must then write F again; the power is known to be 0.
        EXPECT_EQ(p.lastFeed, -1.0f);
    };
    // Smoothieware fills the delay with motion: 0.01 mm up and 0.01 mm down is 0.02 mm in 250 ms,
    // or 0.08 mm/s, hence F4.8. The others use G4, with 250 ms written as P0.25 on GRBL and as
    // P250 on CanCam.
    const std::vector<Row> rows = {
        {"GRBL: seconds, then variable power", make<Protocol_GRBL>(), 0, pierce,
         "M3\nG1 F100 S400\nG4 P0.25\nG1 S0\nG0\nM4\n"},
        {"GRBL with constant power", make<Protocol_GRBL>(), 0,
         [pierce](Protocol_GCode &p, QByteArray &o) {
             // Selects the spindle command that closes the pierce: M3 here, M4 when the power is
             // variable.
             p.constantPower = true;
             pierce(p, o);
         },
         "M3\nG1 F100 S400\nG4 P0.25\nG1 S0\nG0\nM3\n"},
        {"CanCam: milliseconds, spindle off", make<Protocol_CanCam>(), 0, pierce,
         "M3\nG1 F100 S0.4\nG4 P250\nG1 S0\nG0\nM5\n"},
        {"Smoothieware: Z up and down over the delay", make<Protocol_Smoothie>(), 0, pierce,
         "G91\nG1 Z0.01 F4.8 S0.4\nG1 Z-0.01 F4.8 S0.4\nG1 S0\nG0\n"},
        {"Smoothieware in an absolute inch program", make<Protocol_Smoothie>(), 3,
         [pierce](Protocol_GCode &p, QByteArray &o) {
             // The Z steps are made under G91, so an absolute program needs G90 again before its
             // next move.
             p.relativeMode = false;
             pierce(p, o);
         },
         "G91\nG1 Z0.01 F0.19 S0.4\nG1 Z-0.01 F0.19 S0.4\nG1 S0\nG0\nG90\nG20 \n"},
    };
    runRows(rows);
}

TEST(GCodeEmitters, ClusterLineCarriesEveryPower)
{
    // Percentages, one for each equal part of the line. On GRBL they become S200:350:0:1000. The
    // scripts hold a reference to this array, so it has to outlive runRows.
    const float powers[] = {20, 35, 0, 100};
    const std::vector<Row> rows = {
        {"four parts after a reset", make<Protocol_GRBL>(), 0,
         [&powers](Protocol_GCode &p, QByteArray &o) {
             p.emitClusterMove(1, Point2(0.4f, 0), 4, powers, o, false);
             // Same feed, so F is dropped, but the whole power list is written again for the next
             // 0.4 mm.
             p.emitClusterMove(1, Point2(0.8f, 0), 4, powers, o, false);
             p.emitClusterMove(1, Point2(0.8f, 0), 4, powers, o, false); // no move
             p.emitClusterMove(1, Point2(1.2f, 0), 0, powers, o, false); // no values
         },
         "G1 X0.4F1200S200:350:0:1000\nG1 X0.4S200:350:0:1000\n"},
        {"spindle mode writes no motion word", make<Protocol_GRBL_M3>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             const float two[] = {40, 60};
             // Motion mode and feed are already set, which leaves the axis and the powers: 40 %
             // and 60 % of 255 are S102:153.
             afterCut(p, 0, 0, 50);
             p.emitClusterMove(1, Point2(0, 0.4f), 2, two, o, false);
         },
         "Y0.4S102:153\n"},
        {"rotary A: design length units, no sign", make<Protocol_GRBL>(), 0,
         [&powers](Protocol_GCode &p, QByteArray &o) {
             p.SetOutputAxes(false, true);
             setRotary(p, 'A', 360, 100 / 3.1415927f);
             // 0.5 mm x 3.6 gives A1.8. The feed stays F1200 where a scan on this axis would write
             // F4320, and the reversed axis adds no sign.
             p.emitClusterMove(1, Point2(0, 0.5f), 1, powers, o, false);
         },
         "G1 A1.8F1200S200\n"},
        // The controller is left at the last power of the line: a white move after a line
        // ending at 100 % must carry S0 although the line began at 0 %.
        {"a white move after a line ending at full power", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             const float ending[] = {0, 100};
             p.emitClusterMove(1, Point2(0.2f, 0), 2, ending, o, false);
             p.power = 0;
             p.ScanLineCommand(0, Point2(1.2f, 0), o, false);
         },
         "G1 X0.2F1200S0:1000\nG1 X1S0\n"},
        {"a white cluster after a line ending at the minimum power", make<Protocol_GRBL>(), 0,
         [](Protocol_GCode &p, QByteArray &o) {
             const float ending[] = {50, 10};
             const float white[] = {10};
             p.emitClusterMove(1, Point2(0.2f, 0), 2, ending, o, false);
             p.power = 10;
             // The list holds 10 and the line before ended at 10, yet kind 0 is written as S0.
             // Taking the value as given would burn the white part at S100.
             p.emitClusterMove(0, Point2(1.2f, 0), 1, white, o, false);
         },
         "G1 X0.2F1200S500:100\nG1 X1S0\n"},
    };
    runRows(rows);
}

TEST(GCodeEmitters, AddToClusterCollectsEqualCollinearParts)
{
    // A displacement and not a position: each one starts where the last accepted segment ended.
    struct Segment
    {
        float dx, dy, power;
        // The expected return value. A refused segment must leave the values and the step as they
        // were, which the final comparison confirms.
        bool taken;
    };
    struct Case
    {
        const char *what;
        // Becomes maxClusterValues, the most values one line may hold. Doubled or tripled values
        // must fit too.
        int maxValues;
        std::vector<Segment> segments;
        std::vector<float> powers; // the cluster afterwards
        // The length covered by one value at the end; it shrinks when a shorter segment splits the
        // existing values.
        float stepX, stepY;
    };
    // A segment fits when its length and the step divide evenly one way or the other. A shorter
    // one multiplies the old values: two values at a third of a step need 2 x 3 + 1 = 7 of 8
    // places and pass, three need 10 and are refused. A longer one is appended several times: four
    // steps after one value need 5 places, too many for 4.
    const std::vector<Case> cases = {
        {"four equal steps", 8, {{0.1f, 0, 20, true}, {0.1f, 0, 35, true}, {0.1f, 0, 0, true},
                                 {0.1f, 0, 100, true}}, {20, 35, 0, 100}, 0.1f, 0},
        {"a zero-length segment adds nothing", 8, {{0.1f, 0, 20, true}, {0, 0.0001f, 99, true},
                                                   {0.1f, 0, 30, true}}, {20, 30}, 0.1f, 0},
        {"a half step doubles every value first", 8,
         {{0.2f, 0, 20, true}, {0.2f, 0, 30, true}, {0.1f, 0, 40, true}},
         {20, 20, 30, 30, 40}, 0.1f, 0},
        {"a third of a step within the limit", 8, {{0, 0.3f, 20, true}, {0, 0.3f, 30, true},
                                                   {0, 0.1f, 40, true}},
         {20, 20, 20, 30, 30, 30, 40}, 0, 0.1f},
        {"a third of a step beyond the limit", 8,
         {{0.3f, 0, 20, true}, {0.3f, 0, 30, true}, {0.3f, 0, 35, true}, {0.1f, 0, 40, false}},
         {20, 30, 35}, 0.3f, 0},
        {"a quarter step within the limit", 5, {{0.4f, 0, 20, true}, {0.1f, 0, 40, true}},
         {20, 20, 20, 20, 40}, 0.1f, 0},
        {"a quarter step beyond the limit", 8,
         {{0.4f, 0, 20, true}, {0.4f, 0, 30, true}, {0.1f, 0, 40, false}}, {20, 30}, 0.4f, 0},
        {"a segment of two steps appends twice", 8, {{0.1f, 0.1f, 20, true},
                                                     {0.2f, 0.2f, 30, true}},
         {20, 30, 30}, 0.1f, 0.1f},
        {"four steps beyond the room refuse", 4, {{0.1f, 0, 20, true}, {0.4f, 0, 30, false}},
         {20}, 0.1f, 0},
        {"1.5 steps refuses", 8, {{0.2f, 0, 20, true}, {0.3f, 0, 30, false}}, {20}, 0.2f, 0},
        {"a half step of 1.5 refuses", 8, {{0.3f, 0, 20, true}, {0.2f, 0, 30, false}}, {20},
         0.3f, 0},
        {"a turn refuses", 8, {{0.1f, 0, 20, true}, {0, 0.1f, 30, false}}, {20}, 0.1f, 0},
        {"a different direction refuses", 8, {{0.1f, 0.1f, 20, true}, {0.2f, 0.1f, 30, false}},
         {20}, 0.1f, 0.1f},
        {"a full cluster refuses", 2, {{0.1f, 0, 20, true}, {0.1f, 0, 30, true},
                                       {0.1f, 0, 40, false}}, {20, 30}, 0.1f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Protocol_GRBL p;
        p.maxClusterValues = c.maxValues;
        // One element more than the cluster may hold, filled with a value that no case uses as a
        // power, so a write past the room shows up.
        std::vector<float> powers(static_cast<size_t>(c.maxValues) + 1, -7.0f);
        int count = 0;
        Point2 step;
        // Away from zero, so that the differences carry the float rounding of real coordinates and
        // equal steps aren't bit for bit equal.
        Point2 from(50, 50);
        for (const Segment &s : c.segments) {
            const Point2 to(from.x + s.dx, from.y + s.dy);
            EXPECT_EQ(p.addToCluster(count, powers.data(), step, to, from, s.power), s.taken);
            // The next segment starts at the new end only if this one joined the cluster.
            if (s.taken)
                from = to;
        }
        // ASSERT, because the loop below indexes both vectors up to count; a wrong count could
        // read past the end of the expected powers.
        ASSERT_EQ(count, static_cast<int>(c.powers.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(powers[static_cast<size_t>(i)], c.powers[static_cast<size_t>(i)]) << i;
        // Nothing was written past the cluster's room.
        EXPECT_EQ(powers[static_cast<size_t>(c.maxValues)], -7.0f);
        EXPECT_NEAR(step.x, c.stepX, 1e-5); // floats at 50 mm
        EXPECT_NEAR(step.y, c.stepY, 1e-5);
    }
}

// Relative moves at random: whatever the rounding of each written delta, the controller's
// position (the sum of what it was told) stays within half a unit of the last place of every
// coordinate it was sent, within the length tolerance of one it was not, and the tracked
// position is exactly that sum.
TEST(GCodeEmitters, RelativeMovesNeverDrift)
{
    // Three and four decimals round differently, so each gets its own walk and its own bound.
    for (const int places : {3, 4}) {
        SCOPED_TRACE(places);
        ScopedUnitKind units(0);
        Protocol_GRBL p;
        startProgram(p);
        p.outDecimals = places;
        // A fixed seed for each number of places, so a failure can be repeated. The generator is
        // the same everywhere, but the distributions may give another walk with another standard
        // library.
        std::mt19937 rng(1234u + static_cast<unsigned>(places));
        std::uniform_real_distribution<float> step(-20.0f, 20.0f);
        // Travels and cuts are mixed, since both must keep the same tracked position.
        std::uniform_int_distribution<int> kind(0, 1);
        QByteArray out;
        out.reserve(4 << 20);
        // The controller's side of the test: the sum of the written numbers, kept in double so
        // that adding them doesn't bring in float error of its own.
        double sumX = 0.0, sumY = 0.0;
        float x = 0.0f, y = 0.0f;
        double worst = 0.0;
        // The largest rounding error of one written number: 0.0005 for three places.
        const double half = 0.5 * std::pow(10.0, -places);
        // Each delta reaches the number writer as a float: half its last bit at 400 mm (a
        // wrap of the walk) is 3e-5 mm.
        const double kFloatSlack = 3.1e-5;
        for (int i = 0; i < 100000; ++i) {
            // fmod keeps the walk within 400 mm of zero on both sides. A wrap makes one long move
            // back, which tests large deltas along with the small ones.
            x = std::fmod(x + step(rng), 400.0f);
            y = std::fmod(y + step(rng), 400.0f);
            // Leaves just this move's text to be read back; older text would be added to the sums
            // a second time.
            out.clear();
            p.CutMoveCommand(kind(rng), Point2(x, y), out, false, 0.0f, false);
            const char *text = out.constData();
            bool wroteX = false, wroteY = false;
            // Reads the line as a controller would: the numbers after X and Y are added up and the
            // other words are passed over.
            for (const char *c = text; *c; ++c) {
                if (*c == 'X' || *c == 'Y') {
                    char *end = nullptr;
                    const double v = std::strtod(c + 1, &end);
                    (*c == 'X' ? sumX : sumY) += v;
                    (*c == 'X' ? wroteX : wroteY) = true;
                    // One short of the number's end, because the loop's own increment then lands
                    // on the character after it, which may be the next axis letter.
                    c = end - 1;
                }
            }
            // Exact equality on purpose. The writer has to advance by the rounded value it wrote,
            // not by the delta it was asked for; a tolerance here would hide a small error that
            // grows over 100000 moves.
            ASSERT_EQ(p.currentX, sumX) << i << ": " << text;
            ASSERT_EQ(p.currentY, sumY) << i << ": " << text;
            // A coordinate that moved less than the length tolerance is not written.
            ASSERT_LT(std::fabs(sumX - x), kGCodeLengthTol + kFloatSlack) << i;
            // The bound is the same at each step of the walk, so an error that adds up breaks it
            // sooner or later.
            ASSERT_LT(std::fabs(sumY - y), kGCodeLengthTol + kFloatSlack) << i;
            // Skipped coordinates are left out of the worst case: they may lag by up to the length
            // tolerance, which the tighter limit after the loop doesn't allow for.
            if (wroteX)
                worst = std::max(worst, std::fabs(sumX - x));
            if (wroteY)
                worst = std::max(worst, std::fabs(sumY - y));
        }
        // Checked once per number of places, over both axes and the whole walk.
        EXPECT_LE(worst, half + kFloatSlack);
        EXPECT_FALSE(p.numberError);
    }
}
