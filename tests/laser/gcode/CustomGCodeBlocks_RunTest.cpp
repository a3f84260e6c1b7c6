// Running compiled custom G-code blocks: the bytes a sequence of runs writes, the modes put back
// between runs, comment lines, the escaped bytes and the number text.

#include "laser/gcode/CustomGCodeBlocks.h"

#include "core/AppGlobals.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Switches the global unit kind for one scope. Objects of this type must outlive the runs they are
// meant for, since the expected numbers depend on the kind in force while a block is written.
class ScopedUnitKind
{
public:
    explicit ScopedUnitKind(int kind) : m_saved(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(kind);
    }
    ~ScopedUnitKind() { appGlobals.deviceUnits.setKind(m_saved); }

private:
    int m_saved;
};

// Numbers handed to setFlavor. The cases below show where they matter: kGrbl and kGrblM3 send the
// pause byte without a line break, kSmoothie ends the line, and kUccnc writes nothing for the unit
// mode commands.
constexpr int kGrbl = 1;
constexpr int kGrblM3 = 2;
constexpr int kSmoothie = 5;
constexpr int kUccnc = 8;
// Numbers handed to setKind on the global units. Lengths and speeds convert separately:
// kInchLengthMmPerMin writes 25.4 mm as X1 but 25.4 mm/s as F60... that is, 1524 mm/min divided by
// 25.4.
constexpr int kMm = 0;
constexpr int kInchPerSec = 2;
constexpr int kInchLengthMmPerMin = 5;

constexpr int kX = GCodeTemplateVars::kX;
constexpr int kY = GCodeTemplateVars::kY;
constexpr int kSpeed = GCodeTemplateVars::kSpeed;
constexpr int kPower = GCodeTemplateVars::kPower;
constexpr int kFreq = GCodeTemplateVars::kFrequency;
constexpr int kQPulse = GCodeTemplateVars::kQPulse;

// The blocks every run sequence draws on, by key.
QMap<QString, QString> fixtureBlocks()
{
    // A bracketed letter is written only together with its value, a star marks a word whose line
    // is left out while the value has not changed, and |REL| runs the line in relative mode.
    // raster and pierce are empty on purpose of the cases that run them, and broken names an
    // unknown variable so that it does not compile.
    return {
        {QStringLiteral("move_cut"), QStringLiteral("G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}")},
        {QStringLiteral("move_rapid"), QStringLiteral("G0 [X]{x}[Y]{y}[Z]{z}[A]{rot}")},
        {QStringLiteral("raster"), QString()},
        {QStringLiteral("pierce"), QString()},
        {QStringLiteral("pause"), QStringLiteral("!")},
        {QStringLiteral("resume"), QStringLiteral("~")},
        {QStringLiteral("op_start"), QStringLiteral("M100 F{*freq}\nM101 Q{*qpulse}")},
        {QStringLiteral("user_g91"), QStringLiteral("G91")},
        {QStringLiteral("user_g20"), QStringLiteral("G20")},
        {QStringLiteral("jog"), QStringLiteral("|REL|G0 [X]{x}[Y]{y}")},
        {QStringLiteral("fixed_x"), QStringLiteral("G0 X{x}")},
        {QStringLiteral("jog_cancel"), QStringLiteral("\\x85")},
        {QStringLiteral("feed_plus"), QStringLiteral("\\x91")},
        {QStringLiteral("abort"), QStringLiteral("\\x18")},
        {QStringLiteral("noted"), QStringLiteral("G0 ;\u00e9t\u00e9")},
        {QStringLiteral("broken"), QStringLiteral("G1 {nothing}")},
    };
}

// kValue and kDelta choose the last argument of setValue; kNotPresent calls clearPresent instead
// and ignores the value.
enum SetKind { kValue, kDelta, kNotPresent };

struct Set
{
    int index;
    float value;
    SetKind kind = kValue;
};

// One run: a block key, or (key nullptr) the mode command `mode`.
struct Step
{
    const char *key;
    int mode;
    // Applied in order before the run, so a later entry can undo an earlier one, as when y is set
    // to 2 and then cleared for the run.
    std::vector<Set> sets;
    // Only the bytes this step adds; what earlier steps wrote is not repeated here.
    std::string want;
    bool result = true;
    bool full = false;
};

// The steps of one case share their blocks and variables, so each expected text depends on the
// steps before it and reordering them changes the outcome.
struct RunCase
{
    const char *name;
    int unitKind;
    int flavor;
    bool verbose;
    bool relativeAxes;
    std::vector<Step> steps;
};

// Leaves result at true and full at false. A step that must fail or write in full is spelled out
// as a Step instead.
Step run(const char *key, std::vector<Set> sets, std::string want)
{
    return Step{key, 0, std::move(sets), std::move(want)};
}

// The null key is what makes the test call emitModeCommand rather than runBlock.
Step mode(int kind, std::string want, bool result = true)
{
    return Step{nullptr, kind, {}, std::move(want), result};
}

const char *const kCut = "move_cut";

// Turns output into printable text so that a mismatch in a control or high byte can be read in the
// failure message; byte 0x85 shows as \x85.
std::string shown(const QByteArray &bytes)
{
    std::string s;
    for (const char c : bytes) {
        // char may be signed, in which case 0x85 would be negative and print with extra digits, so
        // the byte is made unsigned first.
        const auto u = static_cast<unsigned char>(c);
        if (u == '\n')
            s += "\\n";
        else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
        } else
            s += c;
    }
    return s;
}

} // namespace

TEST(CustomGCodeBlocksRun, SequencesWriteExactlyTheseBytes)
{
    using std::string;
    // Speeds are held in mm/s and written per minute: 50 becomes F3000. In inches, 10 mm/s is 600
    // mm/min, and 600 / 25.4 is written as F23.622, while 1.27 mm becomes Y0.05. Without verbose a
    // G1 already in force is left out, so a change of y alone gives just Y25. With relative axes
    // on, an absolute x of 10 is not written at all and only the y delta appears.
    const RunCase cases[] = {
        {"cut, then only y changed", kMm, kGrbl, false, false,
         {run(kCut, {{kX, 10}, {kY, 20}, {kSpeed, 50}, {kPower, 30}}, "G1 X10Y20S30F3000\n"),
          run(kCut, {{kY, 25}}, "Y25\n")}},
        {"verbose repeats the G1", kMm, kGrbl, true, false,
         {run(kCut, {{kX, 10}, {kY, 20}, {kSpeed, 50}, {kPower, 30}}, "G1 X10Y20S30F3000\n"),
          run(kCut, {{kY, 25}}, "G1 Y25\n")}},
        {"a G0 between two cuts brings the G1 back", kMm, kGrbl, false, false,
         {run(kCut, {{kX, 1}}, "G1 X1\n"), run("move_rapid", {{kX, 2}}, "G0 X2\n"),
          run(kCut, {{kX, 3}}, "G1 X3\n")}},
        {"inches after the imperial mode command", kInchPerSec, kGrbl, false, false,
         {mode(4, "G20;Restore imperial mode\n"),
          run(kCut, {{kX, 25.4f}, {kY, 1.27f}, {kSpeed, 10}}, "G1 X1Y0.05F23.622\n")}},
        {"inch lengths with millimetre speeds", kInchLengthMmPerMin, kGrbl, false, false,
         {mode(4, "G20;Restore imperial mode\n"),
          run(kCut, {{kX, 25.4f}, {kSpeed, 25.4f}}, "G1 X1F60\n")}},
        {"grbl real-time bytes have no line break", kMm, kGrbl, false, false,
         {run("pause", {}, "!"), run("resume", {}, "~")}},
        {"grbl_m3 likewise", kMm, kGrblM3, false, false, {run("pause", {}, "!")}},
        {"smoothie ends its pause line", kMm, kSmoothie, false, false,
         {run("pause", {}, "!\n"), run("resume", {}, "~\n")}},
        {"change-only lines", kMm, kGrbl, false, false,
         {run("op_start", {{kFreq, 20000}, {kQPulse, 200}}, "M100 F20000\nM101 Q200\n"),
          run("op_start", {{kFreq, 20000}, {kQPulse, 200}}, ""),
          run("op_start", {{kFreq, 20000}, {kQPulse, 150}}, "M101 Q150\n")}},
        {"empty raster runs the cut move, empty pierce nothing", kMm, kGrbl, false, false,
         {run("raster", {{kX, 4}, {kPower, 12.5f}}, "G1 X4S12.5\n"), run("pierce", {}, ""),
          Step{"no_such_block", 0, {}, "", false}}},
        {"a user G91 is put back before the next block", kMm, kGrbl, false, false,
         {mode(1, "G90;Restore absolute mode\n"), run("user_g91", {}, "G91\n"),
          run("move_rapid", {{kX, 5}}, "G90;Restore absolute mode\nG0 X5\n"),
          run("move_rapid", {{kX, 6}}, "X6\n")}},
        {"a user G20 under a metric driver", kMm, kGrbl, false, false,
         {mode(3, "G21;Restore metric mode\n"), run("user_g20", {}, "G20\n"),
          run("move_rapid", {{kX, 10.1234f}}, "G21;Restore metric mode\nG0 X10.123\n")}},
        {"uccnc takes no unit words", kMm, kUccnc, false, false,
         {mode(3, ""), mode(4, ""), run("user_g20", {}, "G20\n"), run("fixed_x", {{kX, 1}}, "G0 X1\n"),
          mode(7, "", false), mode(0, "", false)}},
        // A mode command records the motion but leaves it unknown until a block writes one.
        {"motion mode commands end with a space", kMm, kGrbl, false, false,
         {mode(5, "G0 "), run("move_rapid", {{kX, 1}}, "G0 X1\n"), mode(6, "G1 "),
          run(kCut, {{kX, 2}}, "X2\n")}},
        {"a delta is written once and consumed", kMm, kGrbl, true, false,
         {mode(1, "G90;Restore absolute mode\n"),
          run("jog", {{kX, 5, kDelta}}, "G91G0 X5\nG90\n"),
          run("jog", {}, "G91G0 \nG90\n")}},
        {"relative axes count only through deltas", kMm, kGrbl, true, true,
         {run(kCut, {{kX, 10}, {kY, 3, kDelta}, {kPower, 20}}, "G1 Y3S20\n"),
          run(kCut, {{kX, -2, kDelta}}, "G1 X-2\n")}},
        {"a cleared present skips one run", kMm, kGrbl, false, false,
         {run(kCut, {{kX, 1}, {kY, 2}, {kY, 0, kNotPresent}}, "G1 X1\n"),
          run(kCut, {}, "Y2\n"), run(kCut, {}, "")}},
        {"escapes are single bytes, other text UTF-8", kMm, kGrbl, false, false,
         {run("jog_cancel", {}, "\x85\n"), run("feed_plus", {}, "\x91\n"),
          run("abort", {}, "\x18\n"), run("noted", {}, "G0 ;\xC3\xA9t\xC3\xA9\n")}},
        {"a block that did not compile writes nothing", kMm, kGrbl, false, false,
         {Step{"broken", 0, {}, "", false}}},
    };

    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before any block runs, because the unit kind is global and not a property of the
        // blocks object.
        ScopedUnitKind units(c.unitKind);
        CustomGCodeBlocks blocks;
        blocks.setCommentChars(u';', QChar(), false);
        blocks.setFlavor(c.flavor);
        blocks.setRelativeAxes(c.relativeAxes);
        blocks.compileAll(fixtureBlocks());
        // Lives as long as the case, since change-only words and short moves rely on what the
        // previous step left in it.
        GCodeTemplateVars vars;
        vars.verbose = c.verbose;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " " + (step.key ? step.key : "mode"));
            for (const Set &set : step.sets) {
                if (set.kind == kNotPresent)
                    vars.clearPresent(set.index);
                else
                    vars.setValue(set.index, set.value, set.kind == kDelta);
            }
            // The marker stands for output already in the buffer. A run that cleared or overwrote
            // it would fail the check below, and mid(1) removes it again before the bytes are
            // compared.
            QByteArray out("<");
            const bool ok = step.key
                ? blocks.runBlock(QLatin1String(step.key), out, vars, step.full)
                : blocks.emitModeCommand(step.mode, out, vars);
            EXPECT_EQ(ok, step.result);
            // What was there stays; the run appends.
            ASSERT_TRUE(out.startsWith('<'));
            EXPECT_EQ(shown(out.mid(1)), shown(QByteArray::fromStdString(step.want)));
        }
        // Holds for the cases with a failed block too: a block that is missing or did not compile
        // is reported by the return value, not by the number flag.
        EXPECT_FALSE(blocks.numberError());
    }
}

// Follows one object through mode commands, comment settings and a rebuilt vocabulary. Each check
// builds on the state the previous commands left, so the order of the calls matters.
TEST(CustomGCodeBlocksRun, ModesAndDecimalsFollowTheWrittenWords)
{
    ScopedUnitKind units(kMm);
    CustomGCodeBlocks blocks;
    GCodeTemplateVars vars;
    EXPECT_EQ(blocks.coordinateDecimals(), 3);
    EXPECT_EQ(blocks.powerDecimals(), 1);
    EXPECT_TRUE(blocks.currentAbsolute() && blocks.wantedAbsolute());
    // A new object counts as imperial and yet has 3 coordinate decimals; the fourth comes only
    // with the imperial mode command.
    EXPECT_TRUE(blocks.currentImperial() && blocks.wantedImperial());

    QByteArray out;
    blocks.emitModeCommand(CustomGCodeBlocks::kModeImperial, out, vars);
    // Inches get one place more: 0.0001 inch is 0.00254 mm, close to the 0.001 mm that 3 decimals
    // give in metric.
    EXPECT_EQ(blocks.coordinateDecimals(), 4);
    blocks.emitModeCommand(CustomGCodeBlocks::kModeRelative, out, vars);
    // The distance mode is also kept as a template variable, 0 for relative and 1 for absolute,
    // and must move along with the flags in the blocks object.
    EXPECT_EQ(vars.value(GCodeTemplateVars::kDistanceMode, false), 0.0f);
    EXPECT_FALSE(blocks.currentAbsolute() || blocks.wantedAbsolute());
    blocks.emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, vars);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kDistanceMode, false), 1.0f);
    // With comments suppressed the mode commands still end their line.
    blocks.setCommentChars(u';', QChar(), true);
    out.clear();
    blocks.emitModeCommand(CustomGCodeBlocks::kModeMetric, out, vars);
    blocks.emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, vars);
    // Suppressing removes the comment text but not the line break; without it the two commands
    // would run together as G21G90.
    EXPECT_EQ(out, QByteArray("G21\nG90\n"));
    // "()" comments.
    blocks.setCommentChars(u'(', u')', false);
    out.clear();
    blocks.emitModeCommand(CustomGCodeBlocks::kModeRelative, out, vars);
    EXPECT_EQ(out, QByteArray("G91(Restore relative mode)\n"));

    // Rebuilding the vocabulary resets decimals and the relative-axis flag, not the modes.
    blocks.emitModeCommand(CustomGCodeBlocks::kModeImperial, out, vars);
    // Both settings are moved off their defaults first, otherwise the checks after buildVocabulary
    // could not tell a reset from a value that never changed.
    blocks.setPowerDecimals(3);
    blocks.setRelativeAxes(true);
    blocks.buildVocabulary();
    EXPECT_EQ(blocks.coordinateDecimals(), 3);
    EXPECT_EQ(blocks.powerDecimals(), 1);
    EXPECT_FALSE(blocks.relativeAxes());
    EXPECT_TRUE(blocks.currentImperial());
    // Still relative from the G91 command before, which shows that the rebuild left the distance
    // mode alone as well.
    EXPECT_FALSE(blocks.currentAbsolute());
}

// No variable is set here, so a normal run would have no values to write. With full set, the words
// come out with 0 instead, including the ones on change-only lines.
TEST(CustomGCodeBlocksRun, FullOutputWritesEveryWordAndKeepsChangeOnlyLines)
{
    ScopedUnitKind units(kMm);
    CustomGCodeBlocks blocks;
    blocks.compileAll(fixtureBlocks());
    GCodeTemplateVars vars;
    QByteArray out;
    ASSERT_TRUE(blocks.runBlock(QStringLiteral("jog"), out, vars, true));
    // The block ends with G91 here, with no mode command run before it. In the sequence test the
    // same block follows a G90 command and ends with G90.
    EXPECT_EQ(out, QByteArray("G91G0 X0Y0\nG91\n"));
    out.clear();
    ASSERT_TRUE(blocks.runBlock(QStringLiteral("op_start"), out, vars, true));
    EXPECT_EQ(out, QByteArray("M100 F0\nM101 Q0\n"));
}

TEST(CustomGCodeBlocksRun, AFailedBlockLogsItsError)
{
    CustomGCodeBlocks blocks;
    blocks.compileAll(fixtureBlocks());
    // Created after compileAll, so the message looked for is expected from the attempt to run the
    // block rather than from compiling it.
    testsupport::LogCapture log;
    GCodeTemplateVars vars;
    QByteArray out;
    EXPECT_FALSE(blocks.runBlock(QStringLiteral("broken"), out, vars));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown variable provided: {nothing}")));
}

// Such a number is replaced by 0 in the text, which looks like any valid word, so the flag is the
// only sign of trouble. Both ways to reach it are tried, formatNumber directly and a block run.
TEST(CustomGCodeBlocksRun, NumbersThatCannotBeWrittenSetTheError)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3e9f, -3e9f,
                            2147483648.0f};
    for (const float v : values) {
        SCOPED_TRACE(v);
        CustomGCodeBlocks blocks;
        EXPECT_EQ(blocks.formatNumber(v, 3), QStringLiteral("0"));
        EXPECT_TRUE(blocks.numberError());
        // Cleared so that the check after the block run proves that the run itself raised the
        // flag.
        blocks.clearNumberError();

        // Through a block: the word is written as 0 and the flag tells the sender.
        ScopedUnitKind units(kMm);
        blocks.compileAll(fixtureBlocks());
        GCodeTemplateVars vars;
        vars.setValue(kY, v, false);
        QByteArray out;
        EXPECT_TRUE(blocks.runBlock(QStringLiteral("move_rapid"), out, vars));
        EXPECT_EQ(out, QByteArray("G0 Y0\n"));
        EXPECT_TRUE(blocks.numberError());
    }
    // The edges that still fit.
    CustomGCodeBlocks blocks;
    // The range is not symmetric: -2^31 fits a 32-bit integer while +2^31 does not. The largest
    // float under the upper limit is 2147483520, as floats of that size lie 128 apart.
    EXPECT_EQ(blocks.formatNumber(-2147483648.0f, 0), QStringLiteral("-2147483648"));
    EXPECT_EQ(blocks.formatNumber(2147483520.0f, 2), QStringLiteral("2147483520"));
    EXPECT_FALSE(blocks.numberError());
}

TEST(CustomGCodeBlocksRun, NumberText)
{
    struct Case
    {
        float value;
        int decimals;
        const char *text;
    };
    // Halves go away from zero, so -2.5 without decimals is -3. The sign comes from the value
    // before rounding, which makes -0.0001 read -0, while -0.0 is not below zero and reads 0.
    // Trailing zeros are dropped, so 0.001 stays short even at 9 decimals.
    const Case cases[] = {
        {1.5f, 3, "1.5"},   {0.05f, 3, "0.05"}, {2.9996f, 3, "3"},  {10.0f, 3, "10"},
        {-2.5f, 0, "-3"},   {-0.0001f, 3, "-0"}, {0.0f, 3, "0"},    {-0.0f, 3, "0"},
        {123.456f, 2, "123.46"}, {0.5f, 0, "1"}, {7.0625f, 4, "7.0625"}, {0.001f, 9, "0.001"},
        // Decimals outside 0 to 9 are held to them.
        {1.25f, -1, "1"}, {1.5f, 12, "1.5"},
    };
    CustomGCodeBlocks blocks;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " @" + std::to_string(c.decimals));
        EXPECT_EQ(blocks.formatNumber(c.value, c.decimals), QLatin1String(c.text));
        char buffer[CustomGCodeBlocks::kNumberBufferSize];
        // Filled with a visible character so that the terminating zero found after the text must
        // have been written by formatNumberInto.
        std::memset(buffer, 'x', sizeof buffer);
        const int32_t length = blocks.formatNumberInto(buffer, c.value, c.decimals);
        EXPECT_EQ(length, int32_t(std::strlen(c.text)));
        EXPECT_EQ(buffer[length], '\0');
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_FALSE(blocks.numberError());

    // Scales, rounds and divides back: 1.2346 becomes 1234.6, then 1235, then 1.235. Powers have 1
    // decimal by default, so -2.25 goes to -22.5, then -23, and ends as -2.3.
    EXPECT_EQ(blocks.roundToDecimals(1.2346f, CustomGCodeBlocks::kCoordinateDecimals), 1.235f);
    EXPECT_EQ(blocks.roundToDecimals(-2.5f, CustomGCodeBlocks::kPowerDecimals), -2.5f);
    EXPECT_EQ(blocks.roundToDecimals(-2.25f, CustomGCodeBlocks::kPowerDecimals), -2.3f);
    EXPECT_EQ(blocks.roundToDecimals(0.25f, CustomGCodeBlocks::kPowerDecimals), 0.3f);
}

TEST(CustomGCodeBlocksRun, CommentLinesCannotEndTheirComment)
{
    struct Case
    {
        QChar opening;
        QChar closing;
        const char *text;
        const char *want;
    };
    // Each offending character becomes one space, so a carriage return with a line feed leaves
    // two. Parentheses are replaced only when they are the comment characters; after a semicolon
    // they are harmless and stay.
    const Case cases[] = {
        {u';', QChar(), "Cut (3mm)", ";Cut (3mm)\n"},
        {u';', QChar(), "two\nlines", ";two lines\n"},
        {u';', QChar(), "dos\r\nlines", ";dos  lines\n"},
        {u'(', u')', "Cut (3mm)", "(Cut  3mm )\n"},
        {u'(', u')', "a)b(c", "(a b c)\n"},
        {u'(', u')', "two\nlines", "(two lines)\n"},
        {u'#', QChar(), "# note\r", "## note \n"},
        // No comment characters set: ";" is the comment the compiler always knows.
        {QChar(), QChar(), "plain", ";plain\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CustomGCodeBlocks blocks;
        blocks.setCommentChars(c.opening, c.closing, false);
        EXPECT_EQ(blocks.commentLine(QString::fromLatin1(c.text)), QByteArray(c.want));
        EXPECT_EQ(blocks.commentLine(QByteArray(c.text)), QByteArray(c.want));
        // With comments suppressed nothing at all comes back, not even a line break, so the caller
        // adds no empty line to the program.
        blocks.setCommentChars(c.opening, c.closing, true);
        EXPECT_TRUE(blocks.commentLine(QString::fromLatin1(c.text)).isEmpty());
        EXPECT_TRUE(blocks.commentLine(QByteArray(c.text)).isEmpty());
    }

    // The text form is UTF-8 throughout; the bytes form puts Latin-1 comment characters around
    // the bytes it was given.
    CustomGCodeBlocks blocks;
    // Characters outside ASCII bring out the difference between the two overloads: 0xAB takes two
    // bytes, C2 AB, in UTF-8 but one byte in Latin-1.
    blocks.setCommentChars(QChar(0xAB), QChar(0xBB), false);
    EXPECT_EQ(blocks.commentLine(QStringLiteral("\u00e9")), QByteArray("\xC2\xAB\xC3\xA9\xC2\xBB\n"));
    EXPECT_EQ(blocks.commentLine(QByteArray("\xC3\xA9")), QByteArray("\xAB\xC3\xA9\xBB\n"));
}

namespace {

// The number text spelled out the plain way: the fraction rounded once as a float, then its
// digits one division at a time until nothing is left.
std::string plainNumberText(float value, int decimals)
{
    const int places = std::clamp(decimals, 0, 9);
    int64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // The conversion is defined only while the whole part fits 32 bits, so callers must keep to
    // that range; the random test below stays under 2 * 10^9.
    const int32_t whole = static_cast<int32_t>(value);
    // Kept in float throughout. Working in double would round some near-halves differently and
    // report mismatches that come only from the wider type.
    const float scaled = std::fabs(value - static_cast<float>(whole)) * static_cast<float>(scale);
    int64_t fraction = static_cast<int64_t>(std::round(scaled));
    // Widened before abs, as the magnitude of -2^31 does not fit 32 bits.
    int64_t integerPart = std::abs(static_cast<int64_t>(whole));
    // Rounding can fill the fraction up: 2.9996 at 3 places gives 1000 of 1000, which must turn
    // into 3 and not into a four-digit fraction.
    if (fraction == scale) {
        ++integerPart;
        fraction = 0;
    }
    // Taken from the value and not from the rounded parts, which is why -0.0001 at 3 places keeps
    // its minus sign and reads -0.
    std::string text = value < 0.0f ? "-" : "";
    text += std::to_string(integerPart);
    if (places > 0 && fraction > 0) {
        text += '.';
        // Stops once the rest is zero, which drops trailing zeros but keeps leading ones. For 0.05
        // at 3 places the fraction is 50: 50 / 100 writes 0, 50 / 10 writes 5, and nothing is
        // left, giving .05.
        for (int left = places; left > 0 && fraction > 0; --left) {
            scale /= 10;
            text += static_cast<char>('0' + fraction / scale);
            fraction %= scale;
        }
    }
    return text;
}

} // namespace

// Random values of every magnitude a job writes, at every count of places, against the plain
// spelling; and the rounding of coordinates and powers against std::round.
TEST(CustomGCodeBlocksRun, NumbersMatchTheirPlainSpellingOnRandomValues)
{
    CustomGCodeBlocks blocks;
    std::mt19937 random(20261228);
    // 10^9.3 is about 1.995 * 10^9, just under 2^31, so every value can be written and the error
    // flag must still be clear at the end.
    std::uniform_real_distribution<float> exponent(-8.0f, 9.3f);
    // One step beyond the range of 0 to 9 on both sides, so the clamping of the count is tested as
    // well.
    std::uniform_int_distribution<int> places(-1, 10);
    std::uniform_int_distribution<int> sign(0, 1);
    int failures = 0;
    // Gives up after five failures, as one wrong rule would otherwise fill the log with thousands
    // of messages.
    for (int i = 0; i < 300000 && failures < 5; ++i) {
        // Drawing the exponent spreads the values evenly over the decades, where drawing the value
        // itself would almost never give a small one. Of every three, one stays as drawn, one is
        // moved to the 0.001 grid and one to a half of it: 1.0 becomes 1.005 - 0.0025 = 1.0025, or
        // 1002.5 thousandths.
        float value = std::pow(10.0f, exponent(random)) * (sign(random) ? -1.0f : 1.0f);
        // Values on the written grid and on its halves, where rounding decides.
        if (i % 3 == 1)
            value = std::round(value * 1000.0f) / 1000.0f;
        else if (i % 3 == 2)
            value = (std::round(value * 200.0f) + 1.0f) / 200.0f - 0.0025f;
        const int d = places(random);
        char buffer[CustomGCodeBlocks::kNumberBufferSize];
        const int32_t length = blocks.formatNumberInto(buffer, value, d);
        const std::string expected = plainNumberText(value, d);
        if (std::string(buffer, size_t(length)) != expected) {
            ++failures;
            ADD_FAILURE() << value << " @" << d << ": " << buffer << " != " << expected;
        }
        // formatNumberInto got the raw count, but the rounding check needs a count between 0 and 9
        // so that its own scale matches the one in use.
        const int rounding = std::clamp(d, 0, 9);
        blocks.setPowerDecimals(rounding);
        float scale = 1.0f;
        for (int k = 0; k < rounding; ++k)
            scale *= 10.0f;
        const float rounded = blocks.roundToDecimals(value, CustomGCodeBlocks::kPowerDecimals);
        // Compared without tolerance: both sides do the same float steps, and powers of ten up to
        // 10^9 are exact in float.
        if (!(rounded == std::round(value * scale) / scale)) {
            ++failures;
            ADD_FAILURE() << "rounding " << value << " @" << rounding << ": " << rounded;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(blocks.numberError());
}

// The runner walks a compiled program's steps; the same program with its steps taken away runs
// its tokens. Random runs of varied blocks under random variables, units, flavours and modes
// write the same bytes both ways and leave the same variables and modes behind.
TEST(CustomGCodeBlocksRun, StepsWriteWhatTheTokensWrite)
{
    QMap<QString, QString> texts = fixtureBlocks();
    // Every key left must have a runnable program, which the loop asserts, and this block does not
    // compile.
    texts.remove(QStringLiteral("broken"));
    // The added texts aim at what steps could get wrong: several change-only lines, mode marks in
    // the middle of a block, comments after words, and literal G words that change the mode.
    texts.insert(QStringLiteral("changes"), QStringLiteral("G1 X{*x} Y{*y}\nM3 S{power}\nG4 P{*dwell}"));
    texts.insert(QStringLiteral("modes"), QStringLiteral("|ABS|G0 X{x}\n|REL|G1 [Y]{y}[F]{speed}"));
    texts.insert(QStringLiteral("restore"), QStringLiteral("|REL|G0 [Z]{z}|RESTORE|G1 [X]{x}"));
    texts.insert(QStringLiteral("comments"), QStringLiteral("G0 ;moved\nG1 [X]{x};cut {tool}\nG21 G90"));
    texts.insert(QStringLiteral("words"), QStringLiteral("G0\nG1\nG20\nG91\nM5 [Q]{qpulse}[T]{tool}"));
    const QStringList keys = texts.keys();
    const int units[] = {kMm, kInchPerSec, kInchLengthMmPerMin};
    const int flavors[] = {kGrbl, kGrblM3, kSmoothie, kUccnc};
    const float values[] = {0.0f, 1.0f, -2.5f, 0.1f, 12.3456f, 1000.0f, -0.0004f, 123456.7f};

    std::mt19937 random(1812);
    // Returns 0 to count - 1, so it can index an array of count entries directly.
    auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    for (int sequence = 0; sequence < 200; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        ScopedUnitKind unitKind(units[pick(3)]);
        const int flavor = flavors[pick(4)];
        const bool relativeAxes = pick(2) == 1;
        const bool suppress = pick(3) == 0;
        CustomGCodeBlocks stepped;
        CustomGCodeBlocks plain;
        // Both objects get identical settings. Any difference here would show up later as a false
        // mismatch between steps and tokens.
        for (CustomGCodeBlocks *blocks : {&stepped, &plain}) {
            blocks->setCommentChars(u';', QChar(), suppress);
            blocks->setFlavor(flavor);
            blocks->setRelativeAxes(relativeAxes);
            blocks->compileAll(texts);
        }
        GCodeTemplateVars steppedVars;
        GCodeTemplateVars plainVars;
        steppedVars.verbose = plainVars.verbose = pick(2) == 1;
        // The outputs grow over all 40 runs and are never cleared, so each comparison covers the
        // whole sequence so far.
        QByteArray steppedOut;
        QByteArray plainOut;
        for (int run = 0; run < 40; ++run) {
            for (int set = pick(4); set > 0; --set) {
                // Any entry of the template may be changed, not only the ones the blocks name,
                // including the entries that hold the modes.
                const int index = pick(GCodeTemplateVars::kEntryCount);
                const float value = values[pick(8)];
                // Out of five draws, three set an absolute value, one a delta and one clears the
                // present mark. All draws happen before the loop over the two sets, so both
                // receive the same change.
                const int kind = pick(5);
                for (GCodeTemplateVars *vars : {&steppedVars, &plainVars}) {
                    if (kind == 4)
                        vars->clearPresent(index);
                    else
                        vars->setValue(index, value, kind == 3);
                }
            }
            if (pick(8) == 0) {
                // Commands 1 to 6 only; the sequence test shows that 0 and 7 are refused.
                const int kind = 1 + pick(6);
                stepped.emitModeCommand(kind, steppedOut, steppedVars);
                plain.emitModeCommand(kind, plainOut, plainVars);
            }
            const QString &key = keys.at(pick(int(keys.size())));
            const bool full = pick(10) == 0;
            const CustomGCodeProgram *program = stepped.runnableProgram(key);
            ASSERT_NE(program, nullptr);
            ASSERT_TRUE(program->stepped) << key.toStdString();
            // A copy, because the flag must be cleared without touching the program held by plain.
            // Without its steps the runner falls back to the tokens.
            CustomGCodeProgram tokensOnly = *plain.runnableProgram(key);
            tokensOnly.stepped = false;
            EXPECT_TRUE(stepped.runProgram(*program, steppedOut, steppedVars, full));
            EXPECT_TRUE(plain.runProgram(tokensOnly, plainOut, plainVars, full));
            ASSERT_EQ(shown(steppedOut), shown(plainOut)) << key.toStdString();
            // Equal text is not enough: a wrong last value or a delta that was not consumed would
            // only show in a later run, so the whole state is compared after each one.
            for (int i = 0; i < GCodeTemplateVars::kEntryCount; ++i) {
                const GCodeTemplateVars::Entry a = steppedVars.entry(i);
                const GCodeTemplateVars::Entry b = plainVars.entry(i);
                ASSERT_TRUE(a.value == b.value && a.valueSet == b.valueSet
                            && a.delta == b.delta && a.deltaSet == b.deltaSet
                            && a.last == b.last && a.lastSet == b.lastSet
                            && a.present == b.present)
                    << "variable " << i << " after " << key.toStdString();
            }
            ASSERT_EQ(steppedVars.motionModeKnown, plainVars.motionModeKnown);
            ASSERT_EQ(stepped.currentAbsolute(), plain.currentAbsolute());
            ASSERT_EQ(stepped.currentImperial(), plain.currentImperial());
            ASSERT_EQ(stepped.coordinateDecimals(), plain.coordinateDecimals());
            ASSERT_EQ(stepped.numberError(), plain.numberError());
        }
    }
}

// A plain program (texts and variables only) is written in one pass, and one whose run writes a
// single pending delta by runSingleWord; with plain runs off the same programs walk their steps.
// Random runs, mostly of one axis delta under settled feeds and powers (a scan's segments), write
// the same bytes both ways and leave the same variables and modes behind.
TEST(CustomGCodeBlocksRun, PlainRunsWriteWhatTheStepsWrite)
{
    QMap<QString, QString> texts = fixtureBlocks();
    texts.remove(QStringLiteral("broken"));
    texts.insert(QStringLiteral("bare"), QStringLiteral("X{x}"));
    texts.insert(QStringLiteral("fixed"), QStringLiteral("G1 X{x} Y{y} F{speed}"));
    texts.insert(QStringLiteral("around"), QStringLiteral("M3 [S]{power} G1 [X]{x}[Y]{y} T1 ;"));
    texts.insert(QStringLiteral("ended"), QStringLiteral("G1 [X]{x}[A]{rot}\n"));
    texts.insert(QStringLiteral("lines"), QStringLiteral("G0 [X]{x}\nG1 [Y]{y}[S]{power}\nM5"));
    texts.insert(QStringLiteral("twice"), QStringLiteral("G1 [X]{x} G0 [X]{x}[Y]{y}"));
    texts.insert(QStringLiteral("held"), QStringLiteral("~G1 [X]{x}"));
    texts.insert(QStringLiteral("changes"), QStringLiteral("G1 [X]{x} Y{*y}"));
    texts.insert(QStringLiteral("modes"), QStringLiteral("|REL|G1 [X]{x}[Y]{y}"));
    const QStringList keys = texts.keys();
    const int units[] = {kMm, kInchPerSec, kInchLengthMmPerMin};
    const int flavors[] = {kGrbl, kGrblM3, kSmoothie, kUccnc};
    // 3.0e9 does not fit the 32-bit whole part, so the error flag and the replacement 0 are
    // compared on both paths too.
    const float values[] = {0.0f, 1.0f, -2.5f, 0.1f, -0.1f, 12.3456f, -0.0004f, 3.0e9f};
    const int axes[] = {kX, kY, GCodeTemplateVars::kZ, GCodeTemplateVars::kRotary};

    std::mt19937 random(4711);
    auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    int singleRuns = 0;
    for (int sequence = 0; sequence < 300; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        ScopedUnitKind unitKind(units[pick(3)]);
        const int flavor = flavors[pick(4)];
        const bool relativeAxes = pick(3) != 0;
        CustomGCodeBlocks plain;
        CustomGCodeBlocks stepped;
        // Turns off the one-pass path and the single-word shortcut in this object, which makes it
        // the reference for the other.
        stepped.setPlainRuns(false);
        for (CustomGCodeBlocks *blocks : {&plain, &stepped}) {
            blocks->setCommentChars(u';', QChar(), false);
            blocks->setFlavor(flavor);
            blocks->setRelativeAxes(relativeAxes);
            blocks->compileAll(texts);
        }
        GCodeTemplateVars plainVars;
        GCodeTemplateVars steppedVars;
        plainVars.verbose = steppedVars.verbose = pick(4) != 0;
        QByteArray plainOut;
        QByteArray steppedOut;
        // Chosen once for the whole sequence. The 60 runs repeat one block, which lets its feed
        // and power settle, the state the single-word shortcut depends on.
        const QString &key = keys.at(pick(int(keys.size())));
        for (int run = 0; run < 60; ++run) {
            // Five runs in six change nothing but the axis delta; the sixth disturbs one to four
            // variables and so tests when the shortcut must step aside.
            const int changes = pick(6) == 0 ? 1 + pick(4) : 0;
            for (int set = 0; set < changes; ++set) {
                const int index = pick(GCodeTemplateVars::kEntryCount);
                const float value = values[pick(8)];
                // Kind 5 overwrites the remembered last value, which makes a settled word count as
                // changed, or a changed one as settled, without setting a new value.
                const int kind = pick(6);
                for (GCodeTemplateVars *vars : {&plainVars, &steppedVars}) {
                    if (kind == 4)
                        vars->clearPresent(index);
                    else if (kind == 5)
                        vars->setLast(index, value);
                    else
                        vars->setValue(index, value, kind == 3);
                }
            }
            if (pick(20) == 0) {
                const int kind = 1 + pick(6);
                plain.emitModeCommand(kind, plainOut, plainVars);
                stepped.emitModeCommand(kind, steppedOut, steppedVars);
            }
            // Two times in three the choice is between x and y alone, otherwise among all four
            // axes.
            const int axis = axes[pick(pick(3) == 0 ? 4 : 2)];
            const float delta = values[pick(8)];
            plainVars.setValue(axis, delta, true);
            steppedVars.setValue(axis, delta, true);
            const CustomGCodeProgram *program = plain.runnableProgram(key);
            ASSERT_NE(program, nullptr);
            const bool full = pick(15) == 0;
            // A refusal is followed by runProgram on the same output and variables, so
            // runSingleWord must have written and consumed nothing when it returns false. Full
            // runs skip the attempt, because they need every word.
            const bool single = !full && plain.runSingleWord(*program, axis, plainOut, plainVars);
            singleRuns += single ? 1 : 0;
            if (!single) {
                EXPECT_TRUE(plain.runProgram(*program, plainOut, plainVars, full));
            }
            // Called on purpose before the real run: with plain runs off it has to refuse, and the
            // comparison below would show it if the refusal left a trace.
            EXPECT_FALSE(stepped.runSingleWord(*stepped.runnableProgram(key), axis, steppedOut,
                                               steppedVars));
            EXPECT_TRUE(stepped.runProgram(*stepped.runnableProgram(key), steppedOut, steppedVars,
                                           full));
            ASSERT_EQ(shown(plainOut), shown(steppedOut)) << key.toStdString() << " run " << run;
            for (int i = 0; i < GCodeTemplateVars::kEntryCount; ++i) {
                const GCodeTemplateVars::Entry a = plainVars.entry(i);
                const GCodeTemplateVars::Entry b = steppedVars.entry(i);
                ASSERT_TRUE(a.value == b.value && a.valueSet == b.valueSet
                            && a.delta == b.delta && a.deltaSet == b.deltaSet
                            && a.last == b.last && a.lastSet == b.lastSet
                            && a.present == b.present)
                    << "variable " << i << " after " << key.toStdString() << " run " << run;
            }
            ASSERT_EQ(plainVars.motionModeKnown, steppedVars.motionModeKnown);
            ASSERT_EQ(plainVars.value(GCodeTemplateVars::kMotionMode, false),
                      steppedVars.value(GCodeTemplateVars::kMotionMode, false));
            ASSERT_EQ(plain.currentAbsolute(), stepped.currentAbsolute());
            ASSERT_EQ(plain.currentImperial(), stepped.currentImperial());
            ASSERT_EQ(plain.coordinateDecimals(), stepped.coordinateDecimals());
            ASSERT_EQ(plain.numberError(), stepped.numberError());
        }
    }
    // Most runs above are the single-word case; a runner that never took it would prove nothing.
    EXPECT_GT(singleRuns, 1500);
}

namespace {

// `word` for each of `count` variables after a leading "G1 X{x}", cycling through `others`.
QString longBlock(int count, const QStringList &others, const QString &separator)
{
    QString text = QStringLiteral("G1 X{x}");
    // Starts at 1 because the x word at the front is the first of the count. For 3 words over y
    // and z with a space the result is G1 X{x} Y{y} Z{z}.
    for (int i = 1; i < count; ++i) {
        const QString &name = others.at((i - 1) % others.size());
        // The letter is just the first one of the name, so rot gives R{rot} here, unlike the A
        // used in the fixture blocks. The list of names must not be empty, as its size is a
        // divisor.
        text += separator + name.at(0).toUpper() + u'{' + name + u'}';
    }
    return text;
}

} // namespace

// Blocks naming many more variables than the template has: they compile, write every word they
// name, and the single-word shortcut writes what the steps write for each axis (a raster block
// of a fill job runs both ways).
TEST(CustomGCodeBlocksRun, LongBlocksWriteEveryWordTheyName)
{
    const QStringList ys{QStringLiteral("y")};
    const QStringList axes{QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("rot"),
                           QStringLiteral("tool")};
    QString kilobytes;
    // One line has 39 characters, so 106 of them are added before the size passes 4096.
    while (kilobytes.size() < 4096)
        kilobytes += QStringLiteral("G1 X{x} [Y]{y} [A]{rot} [Z]{z} T{tool}\n");
    // The final line break goes, because the run ends its last line itself and the expected text
    // gets exactly one added below.
    kilobytes.chop(1);
    struct LongCase
    {
        const char *name;
        QString text;
    };
    const LongCase cases[] = {
        {"25 in one line", longBlock(25, ys, QStringLiteral(" "))},
        {"64 in one line", longBlock(64, ys, QStringLiteral(" "))},
        {"65 in one line", longBlock(65, axes, QStringLiteral(" "))},
        {"65 on lines", longBlock(65, axes, QStringLiteral("\n"))},
        {"4 KB", kilobytes},
    };
    // values, indexes and names run in parallel: position 3, for example, pairs 40 with kRotary
    // and rot. A new variable needs an entry in all three.
    const float values[] = {10.0f, 20.0f, 30.0f, 40.0f, 2.0f};
    const int indexes[] = {kX, kY, GCodeTemplateVars::kZ, GCodeTemplateVars::kRotary,
                           GCodeTemplateVars::kTool};
    for (const LongCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUnitKind unitKind(kMm);
        CustomGCodeBlocks plain;
        CustomGCodeBlocks stepped;
        stepped.setPlainRuns(false);
        for (CustomGCodeBlocks *blocks : {&plain, &stepped}) {
            blocks->setFlavor(kGrbl);
            blocks->setRelativeAxes(true);
            blocks->compileAll({{QStringLiteral("raster"), c.text}});
            // Asserted for both objects, since the program pointers fetched below are used
            // directly.
            ASSERT_TRUE(blocks->allCompiled()) << blocks->errors().value(QStringLiteral("raster")).toStdString();
        }
        const CustomGCodeProgram *program = plain.runnableProgram(QStringLiteral("raster"));
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->plain);

        // Every value set: the full run is the text with its variables filled in.
        QString want = c.text;
        // With every value set, a bracketed letter is written like a plain one, so the expected
        // text just loses the brackets.
        want.replace(QStringLiteral("[Y]"), QStringLiteral("Y"))
            .replace(QStringLiteral("[A]"), QStringLiteral("A"))
            .replace(QStringLiteral("[Z]"), QStringLiteral("Z"));
        const char *const names[] = {"x", "y", "z", "rot", "tool"};
        for (int i = 0; i < 5; ++i)
            want.replace(u'{' + QLatin1StringView(names[i]) + u'}', QString::number(values[i]));
        want += u'\n';
        GCodeTemplateVars full;
        for (int i = 0; i < 5; ++i)
            full.setValue(indexes[i], values[i], false);
        QByteArray fullOut;
        // Relative axes write only deltas, and the values here are absolute, so the flag is turned
        // off for this one run and back on for the scan.
        plain.setRelativeAxes(false);
        EXPECT_TRUE(plain.runProgram(*program, fullOut, full, true));
        plain.setRelativeAxes(true);
        EXPECT_EQ(shown(fullOut), shown(want.toUtf8()));

        // A scan: one axis delta a run, both ways.
        GCodeTemplateVars plainVars;
        GCodeTemplateVars steppedVars;
        QByteArray plainOut;
        QByteArray steppedOut;
        int singleRuns = 0;
        // Axes repeat every 4 runs and deltas every 3, so in 12 runs each axis gets -0.5 once and
        // 1.25 twice.
        for (int run = 0; run < 12; ++run) {
            const int axis = indexes[run % 4];
            const float delta = run % 3 == 0 ? -0.5f : 1.25f;
            plainVars.setValue(axis, delta, true);
            steppedVars.setValue(axis, delta, true);
            // The shortcut may refuse; the normal run then writes the same delta, which is still
            // pending. Either way the output must match the object that walks its steps.
            if (plain.runSingleWord(*program, axis, plainOut, plainVars))
                ++singleRuns;
            else
                EXPECT_TRUE(plain.runProgram(*program, plainOut, plainVars));
            EXPECT_TRUE(stepped.runProgram(*stepped.runnableProgram(QStringLiteral("raster")),
                                           steppedOut, steppedVars));
            ASSERT_EQ(shown(plainOut), shown(steppedOut)) << "run " << run;
        }
        // The x word stands once in the one-line blocks: its runs take the shortcut.
        if (!c.text.contains(u'\n'))
            EXPECT_GT(singleRuns, 0);
    }
}
