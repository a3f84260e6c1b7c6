// The controller-settings tables, the GRBL and Marlin conversions and line writers, reading
// and writing against a scripted controller, and the travel check after start-up.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Core_MachineControl.h"
#include "laser/MachineSettingsTable.h"
#include "laser/gcode/FirmwareSettings.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "planning/MotionSimSettings.h"

#include "GCodeReplyTestRig.h"
#include "support/LogCapture.h"
#include "support/RecordingMessageSink.h"
#include "support/GCodeWorkerWaits.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

// One expected table row in plain literals, so the lists below do not lean on the code they check.
// In `type`, 0 is an on/off value, 1 a whole number, 2 a real, 3 a choice and 4 a heading, as the
// rows show; 5 occurs once, for Marlin's unit type.
struct ExpectedRow
{
    // Not unique: headings carry 0 or -2, and 0 is also the real setting $0. A lookup by id alone
    // can land on a heading.
    int32_t id;
    const char *name; // UTF-8
    int32_t type;
    // Both stay 0 for rows that are not numbers, so 0 to 0 there means no range.
    double minimum, maximum;
    int32_t decimals;
    // The flag is needed because 0 is a valid preset: $13 has the preset 0, while $20 has none and
    // also shows 0 in the next field.
    bool hasPreset;
    double preset;
};

// An ordinary row's id is its $ number. A row for one bit of a mask has the setting in the upper
// 16 bits and the bit in the lower ones: 131074 is 2 * 65536 + 2, bit 2 of $2, the Z axis. $10,
// $2, $3 and $23 are split this way. The order counts too, since rows are compared by position.
const ExpectedRow kGrblRows[] = {
    {0, "General config", 4, 0, 0, 0, false, 0},
    {655360, "Status: Position reporting ($10)", 3, 0, 0, 0, true, 0},
    {655361, "Status: Show buffer data ($10)", 0, 0, 0, 0, false, 0},
    {11, "Junction deviation (mm) ($11)", 2, 0, 5, 4, false, 0},
    {12, "Arc tolerance (mm) ($12)", 2, 0, 5, 4, false, 0},
    {13, "Report inches ($13)", 0, 0, 0, 0, true, 0},
    {0, "Homing and Limits", 4, 0, 0, 0, false, 0},
    {20, "Soft limits ($20)", 0, 0, 0, 0, false, 0},
    {21, "Hard limits ($21)", 0, 0, 0, 0, false, 0},
    {22, "Homing cycle ($22)", 0, 0, 0, 0, false, 0},
    {24, "Homing feed rate (slow) (mm/min) ($24)", 2, 0, 10000, 2, false, 0},
    {25, "Homing seek rate (fast) (mm/min) ($25)", 2, 0, 10000, 2, false, 0},
    {26, "Homing debounce (ms) ($26)", 1, 0, 1000, 0, false, 0},
    {27, "Homing pull-off (mm) ($27)", 2, 0, 100, 3, false, 0},
    {30, "Max spindle speed (RPM), S-Value max ($30)", 1, 0, 60000, 0, false, 0},
    {31, "Min spindle speed (RPM), S-Value min ($31)", 1, 0, 60000, 0, false, 0},
    {32, "Laser mode enable ($32)", 0, 0, 0, 0, true, 1},
    {33, "PWM Frequency (hz) ($33)", 1, 0, 20000, 0, false, 0},
    {34, "PWM off value (%) ($34)", 1, 0, 100, 0, false, 0},
    {35, "PWM min value (%) ($35)", 1, 0, 100, 0, false, 0},
    {36, "PWM max value (%) ($36)", 1, 0, 100, 0, false, 0},
    {-2, "Outputs setup", 4, 0, 0, 0, false, 0},
    {0, "Step pulse (microseconds) ($0)", 1, 0, 10000, 0, false, 0},
    {1, "Step idle delay (ms) ($1)", 1, 0, 1000, 0, false, 0},
    {4, "Step enable invert ($4)", 0, 0, 0, 0, false, 0},
    {5, "Limit pins invert ($5)", 0, 0, 0, 0, false, 0},
    {6, "Probe pin invert ($6)", 0, 0, 0, 0, false, 0},
    {131072, "X Step pin invert ($2)", 0, 0, 0, 0, false, 0},
    {196608, "X Direction pin invert ($3)", 0, 0, 0, 0, false, 0},
    {1507328, "X Homing direction invert ($23)", 0, 0, 0, 0, false, 0},
    {100, "X Steps per mm ($100)", 2, 0, 10000, 3, false, 0},
    {110, "X Max rate (mm/min) ($110)", 2, 0, 100000, 3, false, 0},
    {120, "X Acceleration (mm/sec^2) ($120)", 2, 0, 100000, 3, false, 0},
    {130, "X Max travel (mm) ($130)", 2, 0, 100000, 3, false, 0},
    {140, "X driver current (amps) ($140)", 2, 0, 5, 3, false, 0},
    {131073, "Y Step pin invert ($2)", 0, 0, 0, 0, false, 0},
    {196609, "Y Direction pin invert ($3)", 0, 0, 0, 0, false, 0},
    {1507329, "Y Homing direction invert ($23)", 0, 0, 0, 0, false, 0},
    {101, "Y Steps per mm ($101)", 2, 0, 10000, 3, false, 0},
    {111, "Y Max rate (mm/min) ($111)", 2, 0, 100000, 3, false, 0},
    {121, "Y Acceleration (mm/sec^2) ($121)", 2, 0, 100000, 3, false, 0},
    {131, "Y Max travel (mm) ($131)", 2, 0, 100000, 3, false, 0},
    {141, "Y driver current (amps) ($141)", 2, 0, 5, 3, false, 0},
    {131074, "Z Step pin invert ($2)", 0, 0, 0, 0, false, 0},
    {196610, "Z Direction pin invert ($3)", 0, 0, 0, 0, false, 0},
    {1507330, "Z Homing direction invert ($23)", 0, 0, 0, 0, false, 0},
    {102, "Z Steps per mm ($102)", 2, 0, 10000, 3, false, 0},
    {112, "Z Max rate (mm/min) ($112)", 2, 0, 100000, 3, false, 0},
    {122, "Z Acceleration (mm/sec^2) ($122)", 2, 0, 100000, 3, false, 0},
    {132, "Z Max travel (mm) ($132)", 2, 0, 100000, 3, false, 0},
    {142, "Z driver current (amps) ($142)", 2, 0, 5, 3, false, 0},
    {131075, "A Step pin invert ($2)", 0, 0, 0, 0, false, 0},
    {196611, "A Direction pin invert ($3)", 0, 0, 0, 0, false, 0},
    {1507331, "A Homing direction invert ($23)", 0, 0, 0, 0, false, 0},
    {103, "A Steps per mm ($103)", 2, 0, 10000, 3, false, 0},
    {113, "A Max rate (mm/min) ($113)", 2, 0, 100000, 3, false, 0},
    {123, "A Acceleration (mm/sec^2) ($123)", 2, 0, 100000, 3, false, 0},
    {133, "A Max travel (mm) ($133)", 2, 0, 100000, 3, false, 0},
    {143, "A driver current (amps) ($143)", 2, 0, 5, 3, false, 0},
};

// Ids are grouped by command rather than taken from it. X, Y and Z lie 16 apart for steps,
// feedrate and acceleration (256, 272, 288 for steps), but follow one another for the jerks (340
// to 342) and home offsets (368 to 370). The report parser and the line writer tested further down
// use the same ids, so changing one here means changing it there.
const ExpectedRow kMarlinRows[] = {
    {0, "General config", 4, 0, 0, 0, false, 0},
    {1, "Marlin Unit Type", 5, 0, 0, 0, false, 0},
    {0, "Homing and Limits", 4, 0, 0, 0, false, 0},
    {256, "X Steps per <unit>", 2, 0, 10000, 3, false, 0},
    {257, "X Max feedrate (<unit>/sec)", 2, 0, 100000, 3, false, 0},
    {258, "X Max Acceleration (<unit>/sec^2)", 2, 0, 100000, 3, false, 0},
    {368, "X Home Offset", 2, 0, 100000, 3, false, 0},
    {272, "Y Steps per <unit>", 2, 0, 10000, 3, false, 0},
    {273, "Y Max feedrate (<unit>/sec)", 2, 0, 100000, 3, false, 0},
    {274, "Y Max Acceleration (<unit>/sec^2)", 2, 0, 100000, 3, false, 0},
    {369, "Y Home Offset", 2, 0, 100000, 3, false, 0},
    {288, "Z Steps per <unit>", 2, 0, 10000, 3, false, 0},
    {289, "Z Max feedrate (<unit>/sec)", 2, 0, 100000, 3, false, 0},
    {290, "Z Max Acceleration (<unit>/sec^2)", 2, 0, 100000, 3, false, 0},
    {370, "Z Home Offset", 2, 0, 100000, 3, false, 0},
    {304, "Tool starting acceleration (<unit>/s^2)", 2, 0, 10000, 3, false, 0},
    {305, "Travel starting acceleration (<unit>/s^2)", 2, 0, 10000, 3, false, 0},
    {0, "Advanced Settings", 4, 0, 0, 0, false, 0},
    {336, "Minimum segment time (µs)", 2, 0, 1000000, 3, false, 0},
    {337, "Minimum tool feedrate (<unit>/s)", 2, 0, 10000, 3, false, 0},
    {338, "Minimum travel feedrate (<unit>/s)", 2, 0, 10000, 3, false, 0},
    {339, "Junction deviation", 2, 0, 10000, 3, false, 0},
    {340, "X jerk", 2, 0, 10000, 3, false, 0},
    {341, "Y jerk", 2, 0, 10000, 3, false, 0},
    {342, "Z jerk", 2, 0, 10000, 3, false, 0},
};

// Compares a built table with a list, field by field and in order. The array is taken by reference
// so that its length N comes from the type and a forgotten row shows as a count mismatch.
template <size_t N>
void expectRows(const MachineSettingsTable &table, const ExpectedRow (&rows)[N])
{
    // An ASSERT, because the loop indexes the table up to N and must not run when the table is
    // shorter. It leaves only this helper; the calling test goes on.
    ASSERT_EQ(table.rows.size(), qsizetype(N));
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(rows[i].name);
        const MachineSettingRow &r = table.rows.at(qsizetype(i));
        EXPECT_EQ(r.id, rows[i].id);
        // Decoded as UTF-8 because one Marlin name holds a µ.
        EXPECT_EQ(r.name, QString::fromUtf8(rows[i].name));
        EXPECT_EQ(r.type, rows[i].type);
        EXPECT_EQ(r.minimum, rows[i].minimum);
        EXPECT_EQ(r.maximum, rows[i].maximum);
        EXPECT_EQ(r.decimals, rows[i].decimals);
        EXPECT_EQ(r.hasPresetValue, rows[i].hasPreset);
        EXPECT_EQ(r.presetValue, rows[i].preset);
        EXPECT_FALSE(r.optionsFlag);
        // Only choice rows may carry options. Their content is not in the list, so the GRBL test
        // compares it separately.
        if (r.type != MachineSettingRow::Choice) {
            EXPECT_TRUE(r.options.isEmpty());
        }
    }
}

// A table that was filled before: the builders replace its rows and keep its values.
MachineSettingsTable usedTable()
{
    MachineSettingsTable t;
    t.rows << MachineSettingRow{};
    // No row of either table has the id 7, so a builder that cleared or refilled the values would
    // be noticed.
    t.values.insert(7, 1);
    return t;
}

// Puts nothing between the lines: the newlines in the expected texts must come from the line
// writers themselves.
QByteArray joined(const QList<QByteArray> &lines)
{
    QByteArray all;
    for (const QByteArray &l : lines)
        all += l;
    return all;
}

} // namespace

TEST(MachineSettingsTables, GrblRowsAsListed)
{
    MachineSettingsTable table = usedTable();
    MachineSettingsTable::buildGrbl(table);
    expectRows(table, kGrblRows);
    // Row 1 is bit 0 of $10. It is a mask bit like its neighbour but offered as a choice, so its
    // two options are the bit's values 0 and 1.
    const QList<MachineSettingsOption> options = {{0, QStringLiteral("Workspace Position")},
                                                 {1, QStringLiteral("Machine Position")}};
    EXPECT_EQ(table.rows.at(1).options, options);
    EXPECT_EQ(table.values.value(7), QVariant(1));
}

TEST(MachineSettingsTables, MarlinRowsAsListed)
{
    MachineSettingsTable table = usedTable();
    Core_MachineControl::buildMarlinSettingsTable(table);
    expectRows(table, kMarlinRows);
    EXPECT_EQ(table.values.value(7), QVariant(1));
}

// ---- GRBL conversion and lines ---------------------------------------------------------------

TEST(GrblSettings, ReportedValuesByKind)
{
    // One sample of each kind: whole numbers, masks, on/off values and reals, plus $50, which has
    // no row in the table.
    const QMap<int32_t, float> reported = {{0, 10.7f}, {2, 5.0f}, {10, 3.0f}, {11, 0.010f},
                                           {22, 0.4f}, {32, 1.0f}, {110, 5000.5f}, {50, 9.0f}, {133, 7.0f}};
    const MachineSettingValues v = grblValuesFromSettings(reported);

    // Whole numbers are truncated, not rounded: 10.7 becomes 10.
    EXPECT_EQ(v.value(0), QVariant(int32_t(10)));
    EXPECT_EQ(v.value(2), QVariant(int32_t(5)));
    // $2=5: X and Z set, Y and A clear.
    EXPECT_EQ(v.value(grblBitId(2, 0)), QVariant(true));
    // A clear bit is stored as false, not left out, so a reader can tell it from a bit that was
    // not reported.
    EXPECT_EQ(v.value(grblBitId(2, 1)), QVariant(false));
    EXPECT_EQ(v.value(grblBitId(2, 2)), QVariant(true));
    EXPECT_EQ(v.value(grblBitId(2, 3)), QVariant(false));
    // $10 has two bits only.
    EXPECT_EQ(v.value(grblBitId(10, 0)), QVariant(true));
    EXPECT_EQ(v.value(grblBitId(10, 1)), QVariant(true));
    EXPECT_FALSE(v.contains(grblBitId(10, 2)));
    // The type is checked by itself because comparing two QVariants may convert between number
    // types, and an int or a float could pass as equal.
    EXPECT_EQ(v.value(11).typeId(), QMetaType::Double);
    // The reported value is a float, so the double is the widened 0.010f, which is not exactly
    // 0.01.
    EXPECT_DOUBLE_EQ(v.value(11).toDouble(), double(0.010f));
    EXPECT_EQ(v.value(22), QVariant(false)); // truncated 0.4 is 0
    EXPECT_EQ(v.value(32), QVariant(true));
    EXPECT_EQ(v.value(110), QVariant(double(5000.5f)));
    EXPECT_EQ(v.value(133), QVariant(double(7.0f)));
    EXPECT_FALSE(v.contains(50));
    // The sum is $0, $2 with four bits, $10 with two bits, and $11, $22, $32, $110 and $133: 1 + 5
    // + 3 + 5 = 14. The mask itself stays beside its bits, and $50 adds nothing.
    EXPECT_EQ(v.size(), 14);
    EXPECT_TRUE(grblValuesFromSettings({}).isEmpty());
}

// Casting a float outside the int32 range, or a NaN, to an integer is undefined in C++, so the
// conversion has to clamp first. The cases include both edges: 2^31 is one above INT32_MAX and
// clamps, while -2^31 is exactly INT32_MIN.
TEST(GrblSettings, GarbledValuesSaturate)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float value; int32_t asInt; bool asBool; };
    const Case cases[] = {
        {nan, 0, false},
        {inf, INT32_MAX, true},
        {-inf, INT32_MIN, true},
        {1e30f, INT32_MAX, true},
        {-1e30f, INT32_MIN, true},
        {1099511627776.0f, INT32_MAX, true}, // 2^40
        {2147483648.0f, INT32_MAX, true},
        {-2147483648.0f, INT32_MIN, true},
        {-7.9f, -7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The same value goes through three kinds at once: $1 is a whole number, $3 a mask with
        // its bits, $20 an on/off value.
        const MachineSettingValues v = grblValuesFromSettings({{1, c.value}, {3, c.value}, {20, c.value}});
        EXPECT_EQ(v.value(1), QVariant(c.asInt));
        EXPECT_EQ(v.value(3), QVariant(c.asInt));
        // The bits come from the clamped integer: infinity gives INT32_MAX, which is odd, so bit 0
        // is set; negative infinity gives INT32_MIN, which is even, so it is clear. For -7.9 the
        // integer is -7, and its lowest bit is set.
        EXPECT_EQ(v.value(grblBitId(3, 0)), QVariant(bool(c.asInt & 1)));
        EXPECT_EQ(v.value(20), QVariant(c.asBool));
    }
}

// Mask bits are folded back into one line for their setting. Clearing bit 2 of 5 (binary 101)
// leaves 1; setting bits 1 and 3 with no mask given yields 2 + 8 = 10. A value's type decides its
// text: a bool becomes 0 or 1, an int is written plain, and a double gets six places.
TEST(GrblSettings, LinesWritten)
{
    struct Case { const char *name; MachineSettingValues values; QByteArray lines; };
    const Case cases[] = {
        {"clearing the Z bit of $2=5", {{2, int32_t(5)}, {grblBitId(2, 2), false}}, "$2=1\n"},
        {"a bit without its mask starts from 0", {{grblBitId(23, 1), true}, {grblBitId(23, 3), true}}, "$23=10\n"},
        {"two bits of $10 on its read value", {{10, int32_t(1)}, {grblBitId(10, 0), false}, {grblBitId(10, 1), true}}, "$10=2\n"},
        {"a real is written as float with six places", {{11, 0.02}}, "$11=0.020000\n"},
        {"$22 goes first", {{20, true}, {22, false}, {100, 80.0}}, "$22=0\n$20=1\n$100=80.000000\n"},
        {"other types give no line", {{5, QStringLiteral("x")}, {6, QVariant()}, {1, int32_t(25)}}, "$1=25\n"},
        {"bits of other settings are dropped", {{grblBitId(4, 0), true}}, ""},
        {"a real beyond float stays finite", {{130, 1e300}}, "$130=" + QByteArray::number(double(FLT_MAX), 'f', 6) + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(grblSettingLines(c.values)), c.lines);
    }
}

// ---- Marlin report and lines -------------------------------------------------------------------

TEST(MarlinSettings, ReportParsing)
{
    struct Case { const char *name; QByteArray report; MachineSettingValues expected; };
    // The parser does not supply this text. The test puts it under id 1 beforehand, and it stays
    // when the report has no G20 or G21 line.
    const QString unknown = QStringLiteral("unknown");
    const Case cases[] = {
        {"units, steps, and the E word ignored",
         "echo:  G21    ; Units in mm (mm)\necho: M92 X80.00 Y80.00 Z400.00 E93.00\n",
         {{1, QStringLiteral("mm")}, {256, 80.0}, {272, 80.0}, {288, 400.0}}},
        {"no unit line", "echo: M203 X500.00 Y500.00 Z5.00\n",
         {{1, unknown}, {257, 500.0}, {273, 500.0}, {289, 5.0}}},
        {"the last unit line wins", "echo: G21\necho: G20 ; inches\n", {{1, QStringLiteral("inch")}}},
        {"comments, prefixes, blank lines and other M numbers",
         "echo:; Advanced: B<min_segment_time_us> S<min_feedrate> T<min_travel_feedrate> J<junc_dev>\n"
         "\n   \necho:  M205 B20000.00 S0.00 T0.00 J0.01 X7 Y8 Z0.3 ; M206 X1\n"
         "echo:  M900 K0.22\necho:  M145 S0 H180\nok\n",
         {{1, unknown}, {336, 20000.0}, {337, 0.0}, {338, 0.0}, {339, double(0.01f)},
          {340, 7.0}, {341, 8.0}, {342, double(0.3f)}}},
        {"a later word replaces an earlier one; text that is no number gives 0",
         "M206 X1 X2 Yabc\nM204 P1500 T3000 R9\nM201 Z100\nM201\n",
         {{1, unknown}, {368, 2.0}, {369, 0.0}, {304, 1500.0}, {305, 3000.0}, {290, 100.0}}},
        {"a lower-case m is no command, M without a number is ignored", "m92 X5\nMabc X5\n", {{1, unknown}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the placeholder unit, so the comparison below covers both what the parser
        // adds and what it leaves alone. Reals go through float, hence the expected double(0.01f)
        // for J0.01. In the M205 case the M206 after the semicolon is a comment and must leave no
        // home offset.
        MachineSettingValues values{{1, unknown}};
        parseMarlinReport(c.report, values);
        EXPECT_EQ(values, c.expected);
    }
    // Leading, trailing and repeated spaces produce no empty words.
    EXPECT_EQ(splitGCodeWords(QStringLiteral("  M92  X1 ")), QStringList({"M92", "X1"}));
}

// Values are gathered into one line per command, and only words with a given value appear: ids
// 336, 337 and 342 become "M205 B20000 S0.25 Z1". Trailing zeros are dropped, so 80.0 is written
// as 80, and `decimals` rounds 1.23456 to 1.2346 at four places. M500, which makes Marlin store
// its settings, ends the list even when nothing else is in it.
TEST(MarlinSettings, LinesWritten)
{
    // Takes no connection here: the line writer only needs a driver object as an argument.
    Protocol_Marlin marlin;
    struct Case { const char *name; MachineSettingValues values; int decimals; QByteArray lines; };
    const Case cases[] = {
        {"only Y jerk", {{341, 12.5}}, 3, "M205 Y12.5\nM500\n"},
        {"nothing changed still stores", {}, 3, "M500\n"},
        {"letters in the command's order, commands in the table's order",
         {{342, 1.0}, {336, 20000.0}, {337, 0.25}, {256, 80.0}, {272, 80.125}, {370, -3.0}, {305, 3000.0}},
         3, "M92 X80 Y80.125\nM204 T3000\nM205 B20000 S0.25 Z1\nM206 Z-3\nM500\n"},
        {"four places in inch mode", {{257, 1.23456}}, 4, "M203 X1.2346\nM500\n"},
        {"ids outside the commands are not written", {{1, QStringLiteral("mm")}, {999, 3.0}}, 3, "M500\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(marlinSettingLines(c.values, marlin, c.decimals)), c.lines);
    }
}

// ---- Against a scripted controller ------------------------------------------------------------

namespace {

// An upper limit for reaching the started state. Start-up sleeps for over a second by itself, so a
// much smaller limit would fail without any fault in the driver.
constexpr int kStartupMs = 6000;

// A driver with its worker running against a scripted controller. It takes ownership of the driver
// passed in.
struct LiveRig
{
    explicit LiveRig(Protocol_GCode *gcode) : driver(gcode)
    {
        // Both are set before start() brings the worker up, so start-up messages already reach the
        // sink and homing is off from the beginning.
        driver->messageCallback = &sink;
        driver->homeOnStartup = false;
    }
    bool start()
    {
        // The connection has to be in place before Initialize(). The wait that follows keeps
        // start-up's own queries out of the lines a test counts afterwards.
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, kStartupMs);
    }
    // The order of these members matters: they are destroyed in reverse, so the driver goes first,
    // while the peer and the sink it points to still exist.
    ScriptedGrblPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_GCode> driver;
};

} // namespace

TEST(GrblSettingsLive, ReadAndWrite)
{
    // The answers are set before start() because the worker already asks for settings and build
    // info while starting up.
    LiveRig rig(new Protocol_GRBL);
    rig.peer.answers["$$"] = {"$2=5",          "$11=0.010",    "$100=80.000",  "$101=160.000", "$110=6000.000",
                              "$111=3000.000", "$120=500.000", "$121=250.000", "ok"};
    rig.peer.answers["$I"] = {"[VER:1.1h.20190825:]", "[OPT:V,35,128]", "ok"};
    ASSERT_TRUE(rig.start());

    MachineSettingsTable table;
    rig.driver->GetMachineSettingsTable(table);
    // 6 general rows, 15 for homing and limits, 6 for outputs, and 8 for each of the four axes
    // make 59.
    EXPECT_EQ(table.rows.size(), 59);
    ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
    EXPECT_EQ(table.values.value(2), QVariant(int32_t(5)));
    EXPECT_EQ(table.values.value(grblBitId(2, 2)), QVariant(true));
    EXPECT_EQ(table.values.value(11).typeId(), QMetaType::Double);

    // The simulation values come from the same read.
    MotionSimSettings sim;
    EXPECT_TRUE(rig.driver->ReadSimParams(sim));
    // GRBL reports rates in mm/min and the simulation works in mm/s: 6000 / 60 = 100.
    // Accelerations are per second squared on both sides and pass unchanged.
    EXPECT_FLOAT_EQ(sim.maxSpeedX, 100.0f);
    EXPECT_FLOAT_EQ(sim.maxAccelY, 250.0f);
    // GRBL's rules over the depth its build report gave, with its junction deviation.
    EXPECT_TRUE(sim.grblMotion);
    EXPECT_FLOAT_EQ(sim.cornerTolerance, 0.01f);
    // And its steps, on which GRBL puts every target.
    EXPECT_FLOAT_EQ(sim.stepsPerMmX, 80.0f);
    EXPECT_FLOAT_EQ(sim.stepsPerMmY, 160.0f);
    // The worker stores the depth from the second field of the [OPT:...] line on its own thread,
    // so the test polls for it. Only then is the second ReadSimParams sure to see 35.
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->workerThread->plannerBlocks.load() == 35; }, 2000));
    EXPECT_TRUE(rig.driver->ReadSimParams(sim));
    EXPECT_EQ(sim.plannerBlocks, 35);

    // Five lines; the third is refused: the write stops there.
    rig.peer.answers["$1=25"] = {"error:3"};
    MachineSettingsTable changed;
    changed.values = {{0, int32_t(10)}, {1, int32_t(25)}, {4, true}, {5, false}, {22, true}};
    // Marks the end of the traffic so far; what follows this index belongs to the write.
    const int before = rig.peer.lines().size();
    EXPECT_FALSE(rig.driver->WriteMachineSettings(changed));
    // $22 is moved to the front and the rest follow by id, which makes $1=25 the third line. $4
    // and $5 are not sent after the refusal.
    EXPECT_EQ(rig.peer.lines().mid(before), QList<QByteArray>({"$22=1", "$0=10", "$1=25"}));

    rig.peer.answers.remove("$1=25");
    EXPECT_TRUE(rig.driver->WriteMachineSettings(changed));
    // Three lines from the refused write and five from the repeated one. The second write starts
    // over, so $22 and $0 go out twice.
    EXPECT_EQ(rig.peer.lines().size(), before + 3 + 5);
}

TEST(GrblSettingsLive, NoSettingsAndUnansweredQuery)
{
    LiveRig rig(new Protocol_GRBL);
    rig.peer.answers["$$"] = {"ok"};
    ASSERT_TRUE(rig.start());

    MachineSettingsTable table;
    // A leftover value, to show whether a read replaces the old values or adds to them.
    table.values.insert(99, 1);
    ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
    // A bare "ok" is a valid, empty answer: the read succeeds and the old values go.
    EXPECT_TRUE(table.values.isEmpty());

    rig.peer.answers["$$"] = {"error:9"};
    table.values.insert(99, 1);
    EXPECT_FALSE(rig.driver->ReadMachineSettings(table));
    // A failed read, in contrast, leaves the table as it was, so an editor keeps what it showed.
    EXPECT_EQ(table.values, MachineSettingValues({{99, 1}}));
    MotionSimSettings sim;
    sim.maxSpeedX = 123.0f;
    EXPECT_FALSE(rig.driver->ReadSimParams(sim));
    // The same rule holds for the simulation: a failed read must not overwrite values already
    // there.
    EXPECT_EQ(sim.maxSpeedX, 123.0f);
}

TEST(MarlinSettingsLive, ReadKeepsTheReportAndWriteAnswersAcknowledgement)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString savedFolder = appGlobals.settingsFolder;
    // Reading the settings writes a report file into this folder, so the test points it at a
    // temporary one that is removed with `folder`.
    appGlobals.settingsFolder = folder.path();

    LiveRig rig(new Protocol_Marlin);
    rig.peer.answers["M503 S0"] = {"echo:; Linear Units:", "echo:  G21 ; (mm)",
                                   "echo:  M92 X80.00 Y80.00 Z400.00 E93.00", "ok"};
    ASSERT_TRUE(rig.start());

    MachineSettingsTable table;
    ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
    EXPECT_EQ(table.values, MachineSettingValues({{1, QStringLiteral("mm")}, {256, 80.0}, {272, 80.0}, {288, 400.0}}));
    QFile report(folder.filePath(QStringLiteral("Marlin_M503_name.gcode")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The file keeps the lines as received, with their prefixes, comments and the E word that the
    // parser drops. The closing "ok" is not part of the report.
    EXPECT_EQ(report.readAll(), "echo:; Linear Units:\necho:  G21 ; (mm)\necho:  M92 X80.00 Y80.00 Z400.00 E93.00\n");

    // An unwritable folder is skipped silently.
    appGlobals.settingsFolder = folder.filePath(QStringLiteral("missing/deeper"));
    EXPECT_TRUE(rig.driver->ReadMachineSettings(table));
    EXPECT_EQ(table.values.value(256), QVariant(80.0));

    // Only Y jerk changed: one M205 line, then M500.
    MachineSettingsTable changed;
    changed.values = {{341, 8.0}};
    int before = rig.peer.lines().size();
    EXPECT_TRUE(rig.driver->WriteMachineSettings(changed));
    EXPECT_EQ(rig.peer.lines().mid(before), QList<QByteArray>({"M205 Y8", "M500"}));

    // A refused line still lets the others go, and the write answers false.
    rig.peer.answers["M92 X81"] = {"error:Unknown command"};
    changed.values = {{256, 81.0}, {341, 8.0}};
    before = rig.peer.lines().size();
    EXPECT_FALSE(rig.driver->WriteMachineSettings(changed));
    // Unlike the GRBL writer, this one goes on after an error. M500 is sent as well, so the
    // accepted Y jerk is stored although the result is false: false does not mean that nothing
    // changed.
    EXPECT_EQ(rig.peer.lines().mid(before), QList<QByteArray>({"M92 X81", "M205 Y8", "M500"}));
    rig.peer.answers.remove("M92 X81");
    rig.peer.answers["M500"] = {"error:EEPROM"};
    // With no values M500 is the only line, so its refusal alone decides the result.
    changed.values = {};
    EXPECT_FALSE(rig.driver->WriteMachineSettings(changed));

    // An unanswered query clears the capture flag.
    rig.peer.answers["M503 S0"] = {"error:busy"};
    EXPECT_FALSE(rig.driver->ReadMachineSettings(table));
    EXPECT_FALSE(rig.driver->workerThread->captureOn);

    appGlobals.settingsFolder = savedFolder;
}

TEST(FirmwareSettings, WithoutAWorker)
{
    // Neither driver is initialized, so there is no worker to send anything. Reads and writes have
    // to return false at once rather than wait or follow a null pointer.
    Protocol_GRBL grbl;
    Protocol_Marlin marlin;
    MachineSettingsTable table;
    table.values = {{22, true}};
    EXPECT_FALSE(grbl.ReadMachineSettings(table));
    EXPECT_FALSE(grbl.WriteMachineSettings(table));
    EXPECT_FALSE(marlin.ReadMachineSettings(table));
    EXPECT_FALSE(marlin.WriteMachineSettings(table));
    // The failed reads must not have cleared the one value put in.
    EXPECT_EQ(table.values.size(), 1);
    MachineSettingsTable::buildGrbl(table);
    // Maps each axis letter to the id of its steps-per-mm setting, which needs the table but no
    // connection.
    EXPECT_EQ(grbl.GetAxisScaleSettings(table),
              (QMap<QChar, int>{{'X', 100}, {'Y', 101}, {'Z', 102}, {'A', 103}}));
}

// ---- Travel check ------------------------------------------------------------------------------

TEST(MachineConfiguration, TravelAndHomingFromReportedSettings)
{
    DeviceDefinition device;
    device.Width = 400.0f;
    device.Height = 300.0f;
    // Starts as true so that the first case, which reports $22=0, visibly changes it.
    device.controllerHomingEnabled = true;
    DeviceDefinition *savedDevice = appGlobals.device;
    appGlobals.device = &device;

    // The cases depend on their order because they share `device`. The last one reports neither
    // $132 nor $22, so it expects the 30 mm and the homing flag left by the case before it.
    // Travels are compared after rounding to whole millimetres: 399.6 gives 400 and 300.4 gives
    // 300, which match the bed.
    struct Case { const char *name; QList<QByteArray> lines; bool mismatch; float zTravel; bool homing; };
    const Case cases[] = {
        {"matching bed, homing off", {"$130=400.000", "$131=300.000", "$132=50.000", "$22=0"}, false, 50.0f, false},
        {"rounded travel matches", {"$130=399.600", "$131=300.400", "$132=20", "$22=1"}, false, 20.0f, true},
        {"wider travel", {"$130=500", "$131=300", "$132=30"}, true, 30.0f, true},
        {"no Z travel: no check", {"$130=500", "$131=300"}, false, 30.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so settings reported in one are not still known in the next;
        // only the device carries over.
        gcodetest::ReplyRig rig(new Protocol_GRBL);
        for (const QByteArray &line : c.lines)
            rig.feed(line);
        rig.driver->ParseMachineConfiguration();
        // In the last case X is 500 against a 400 mm bed, yet no mismatch is expected: without
        // $132 the sizes are not compared at all.
        EXPECT_EQ(rig.driver->machineSizeMismatch.load(), c.mismatch);
        int mismatchMessages = 0;
        for (const auto &m : rig.sink.messages())
            mismatchMessages += m.first == QStringLiteral("Machine size mismatch") ? 1 : 0;
        EXPECT_EQ(mismatchMessages, c.mismatch ? 1 : 0);
        EXPECT_EQ(float(device.controllerZTravel), c.zTravel);
        EXPECT_EQ(bool(device.controllerHomingEnabled), c.homing);
    }
    // A copied definition carries the values.
    const DeviceDefinition copy = device;
    EXPECT_EQ(float(copy.controllerZTravel), 30.0f);

    testsupport::LogCapture log;
    // The free function without its arguments and the driver without a worker must both end in the
    // same log message, hence the count of 2. The capture starts after the cases, so they cannot
    // add to it.
    parseMachineConfiguration(nullptr, nullptr);
    Protocol_GRBL grbl;
    grbl.ParseMachineConfiguration(); // no worker
    EXPECT_EQ(log.messages().count(QStringLiteral("Can't Parse Machine Configuration: No Protocol")), 2);
    appGlobals.device = savedDevice;
}

// ---- Random input ------------------------------------------------------------------------------

TEST(FirmwareSettingsFuzz, RandomReportsAndValues)
{
    testsupport::LogCapture quiet; // the writer logs every setting
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(20261227);
    // Valid report lines plus awkward numbers: -1e39 is too large for a float, 1e-50 too small,
    // and one P has no number at all.
    const QByteArray seeds[] = {"echo:  M92 X80.00 Y80.00 Z400.00 E93.00", "echo:  M205 B20000.00 S0.00 J0.01",
                                "echo:  G21 ; mm", "M206 X-1e39 Y1e-50 Znan", "M204 P T3000"};
    constexpr int kLines = 50000;
    for (int i = 0; i < kLines; ++i) {
        QByteArray line = seeds[rng.bounded(int(std::size(seeds)))];
        const int edits = rng.bounded(6);
        for (int e = 0; e < edits; ++e) {
            // The + 1 lets a byte be inserted after the last one too. Up to five are added per
            // line, and they can be any value, including zero and bytes that are not valid UTF-8.
            const int at = rng.bounded(int(line.size()) + 1);
            line.insert(at, char(rng.bounded(256)));
        }
        // About one line in ten is replaced by 0 to 79 random bytes, so the parser also meets
        // empty lines and text with no structure.
        if (rng.bounded(10) == 0) {
            line.resize(rng.bounded(80));
            for (char &ch : line)
                ch = char(rng.bounded(256));
        }
        // Starts empty, so each key found was put there by the parser: 1 for a unit line,
        // otherwise an id in the range from X steps (256) to Z home offset (370).
        MachineSettingValues values;
        parseMarlinReport(line, values);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ASSERT_TRUE(it.key() == 1 || (it.key() >= 256 && it.key() <= 370));
    }

    constexpr int kValues = 50000;
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, FLT_MAX, 2147483648.0f};
    for (int i = 0; i < kValues; ++i) {
        float value;
        // A quarter of the values are known hard cases, which random bits would seldom hit. The
        // rest are any 32 bits read as a float, so NaNs and denormals occur as well.
        if (rng.bounded(4) == 0) {
            value = special[rng.bounded(int(std::size(special)))];
        } else {
            const uint32_t bits = rng.generate();
            std::memcpy(&value, &bits, sizeof value);
        }
        // 0 to 149 covers settings with a row as well as numbers without one, for which nothing is
        // read back.
        const int32_t setting = int32_t(rng.bounded(150));
        const MachineSettingValues values = grblValuesFromSettings({{setting, value}});
        // Written back as read, with a changed bit and a real beyond the float range.
        MachineSettingValues changed = values;
        // The bit runs up to 15, well past the four axes, so the writer also gets bits it has no
        // row for.
        changed.insert(grblBitId(2, rng.bounded(16)), rng.bounded(2) == 1);
        // For a value other than zero the product is beyond float, and for large ones it overflows
        // even double to infinity.
        changed.insert(11, double(value) * 1e300);
        const QList<QByteArray> lines = grblSettingLines(changed);
        // A bit of $2 and a real for $11 are put in each time, so there is something to write even
        // when the reported setting was unknown.
        ASSERT_FALSE(lines.isEmpty());
    }
}
