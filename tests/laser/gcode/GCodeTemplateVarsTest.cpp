/*
 * Exercises the table of named values that G-code templates read. A name resolves to an index, and
 * the entry there holds a value, a delta and a last value, with a set flag for each and a presence
 * flag beside them. The tests fill a fresh table through setValue and its shorthands, then read it
 * back through entry, value and equals. The last test hands the table to compiled blocks, where
 * running a block itself changes the table, so the order of its steps matters.
 */
#include "laser/gcode/GCodeTemplateVars.h"

#include "laser/gcode/CustomGCodeBlocks.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

// Several names may share one entry: "r", "a", "u", "rot" and "rotation" all give 3. The match is
// on the whole name and on case, so "X", "speeds" and "probe" give -1 although "x", "speed" and
// "x_probe" exist.
TEST(GCodeTemplateVars, EveryNameReachesItsEntry)
{
    struct Case
    {
        const char *name;
        int32_t index;
    };
    const Case cases[] = {
        {"x", 0},        {"y", 1},         {"z", 2},        {"r", 3},        {"a", 3},
        {"u", 3},        {"rot", 3},       {"rotation", 3}, {"x_probe", 4},  {"y_probe", 5},
        {"z_probe", 6},  {"s", 7},         {"speed", 7},    {"feed", 7},     {"feedrate", 7},
        {"p", 8},        {"power", 8},     {"dwell", 9},    {"tool", 10},    {"freq", 13},
        {"qpulse", 14},  {"", -1},         {"w", -1},       {"X", -1},       {"speeds", -1},
        {"probe", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t index = GCodeTemplateVars::indexOf(QString::fromLatin1(c.name));
        EXPECT_EQ(index, c.index);
        // Names without an entry end here, because there is nothing to write or look up for -1.
        if (index < 0)
            continue;
        // The name's entry, and only it, takes the value.
        GCodeTemplateVars vars;
        vars.setValue(index, 1.5f, false);
        for (int32_t i = 0; i < GCodeTemplateVars::kEntryCount; ++i)
            EXPECT_EQ(vars.entry(i).valueSet, i == c.index) << i;
    }
}

TEST(GCodeTemplateVars, ValuesAndDeltasAreKeptApart)
{
    GCodeTemplateVars vars;
    vars.setValue(2, 3.0f, false);
    // The third argument picks the field: true writes the delta and must leave the 3 stored as the
    // value untouched.
    vars.setValue(2, 5.0f, true);
    GCodeTemplateVars::Entry z = vars.entry(2);
    EXPECT_EQ(z.value, 3.0f);
    EXPECT_TRUE(z.valueSet);
    EXPECT_EQ(z.delta, 5.0f);
    EXPECT_TRUE(z.deltaSet);

    // A second table is needed because the first already has its value set. Here a delta alone
    // must not raise valueSet.
    GCodeTemplateVars fresh;
    fresh.setValue(2, 5.0f, true);
    z = fresh.entry(2);
    EXPECT_FALSE(z.valueSet);
    EXPECT_EQ(z.value, 0.0f);
    EXPECT_TRUE(z.deltaSet);

    // The speed shorthand must land in the entry that "feedrate" names, index 7, and count as a
    // value.
    fresh.setSpeed(1200.0f);
    const GCodeTemplateVars::Entry speed = fresh.entry(GCodeTemplateVars::indexOf(u"feedrate"));
    EXPECT_EQ(speed.value, 1200.0f);
    EXPECT_TRUE(speed.valueSet);
    EXPECT_FALSE(speed.deltaSet);

    // Outside the table nothing is written and nothing is read.
    fresh.setValue(-1, 9.0f, false);
    // kEntryCount is the first index past the end, so this and -1 probe both edges of the range.
    fresh.setValue(GCodeTemplateVars::kEntryCount, 9.0f, false);
    EXPECT_FALSE(fresh.entry(-1).valueSet);
    EXPECT_FALSE(fresh.entry(GCodeTemplateVars::kEntryCount).valueSet);
}

TEST(GCodeTemplateVars, ResetClearsValuesButKeepsPresenceAndStrings)
{
    GCodeTemplateVars vars;
    EXPECT_FALSE(vars.motionModeKnown);
    EXPECT_TRUE(vars.verbose);
    EXPECT_EQ(vars.strings, QStringList{QString()});
    // Every field is filled first, so that a field the reset forgets shows up below.
    for (int32_t i = 0; i < GCodeTemplateVars::kEntryCount; ++i) {
        vars.setValue(i, 4.0f, false);
        vars.setValue(i, 2.0f, true);
        vars.setLast(i, 4.0f);
    }
    // Only two presences are cleared. A reset that raised or dropped them all would then differ
    // from the expectation in the last loop.
    vars.clearPresent(GCodeTemplateVars::kY);
    vars.clearPresent(GCodeTemplateVars::kQPulse);
    vars.motionModeKnown = true;
    vars.verbose = false;
    vars.strings = {QStringLiteral("layer 1"), QStringLiteral("job")};

    vars.resetAll();
    EXPECT_FALSE(vars.motionModeKnown);
    EXPECT_TRUE(vars.verbose);
    EXPECT_EQ(vars.strings.size(), 2);
    EXPECT_EQ(vars.speed(), 0.0f);
    for (int32_t i = 0; i < GCodeTemplateVars::kEntryCount; ++i) {
        SCOPED_TRACE(i);
        const GCodeTemplateVars::Entry e = vars.entry(i);
        EXPECT_FALSE(e.valueSet || e.deltaSet || e.lastSet);
        // The fields were set to 4, 2 and 4, so leftovers cannot cancel out and the sum is 0 only
        // when all three were cleared.
        EXPECT_EQ(e.value + e.delta + e.last, 0.0f);
        EXPECT_EQ(e.present, i != GCodeTemplateVars::kY && i != GCodeTemplateVars::kQPulse);
        // Nothing set equals anything, not even 0.
        EXPECT_FALSE(vars.equals(i, 0.0f));
        EXPECT_FALSE(vars.equals(i, 4.0f));
    }
}

TEST(GCodeTemplateVars, ValuesDeltasAndTheLengthTolerance)
{
    struct Case
    {
        float held;
        float asked;
        bool equal;
    };
    // The bound is strictly below 0.0025.
    const Case cases[] = {
        {10.002f, 10.0f, true}, {10.003f, 10.0f, false}, {-5.0f, -5.0024f, true},
        {-5.0f, -5.003f, false}, {0.0f, 0.0f, true},
    };
    // For example, 10.002 against 10 differs by 0.002 and is equal, while 10.003 differs by 0.003
    // and is not. The negative pairs show that the size of the difference counts, not its sign.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.held);
        GCodeTemplateVars vars;
        vars.setValue(GCodeTemplateVars::kX, c.held, false);
        EXPECT_EQ(vars.equals(GCodeTemplateVars::kX, c.asked), c.equal);
        // A delta is no value.
        GCodeTemplateVars deltas;
        // The delta is the very number asked for, yet equals must answer false because no value is
        // set.
        deltas.setValue(GCodeTemplateVars::kX, c.held, true);
        EXPECT_FALSE(deltas.equals(GCodeTemplateVars::kX, c.held));
    }

    GCodeTemplateVars vars;
    vars.setValue(GCodeTemplateVars::kRotary, 7.5f, false);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kRotary, false), 7.5f);
    // No fall-back from the delta to the value.
    EXPECT_EQ(vars.value(GCodeTemplateVars::kRotary, true), 0.0f);
    vars.setValue(GCodeTemplateVars::kRotary, -1.25f, true);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kRotary, true), -1.25f);

    vars.setSpeed(50.0f);
    vars.setPower(300.0f);
    vars.setDwell(0.5f);
    EXPECT_EQ(vars.speed(), 50.0f);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kPower, false), 300.0f);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kDwell, false), 0.5f);
}

TEST(GCodeTemplateVars, DistanceAndMotionModes)
{
    GCodeTemplateVars vars;
    // An unset distance mode counts as relative. A value of 1 means absolute, and 0 means relative
    // again.
    EXPECT_TRUE(vars.isRelativeOrUnknown());
    vars.setValue(GCodeTemplateVars::kDistanceMode, 1.0f, false);
    EXPECT_FALSE(vars.isRelativeOrUnknown());
    vars.setValue(GCodeTemplateVars::kDistanceMode, 0.0f, false);
    EXPECT_TRUE(vars.isRelativeOrUnknown());

    vars.setMotionFeed();
    EXPECT_EQ(vars.entry(GCodeTemplateVars::kMotionMode).valueSet, true);
    EXPECT_EQ(vars.value(GCodeTemplateVars::kMotionMode, false), 1.0f);
    // Rapid is stored as 0, the same number an unset entry reads as, so valueSet is what tells the
    // two apart.
    vars.setMotionRapid();
    EXPECT_EQ(vars.value(GCodeTemplateVars::kMotionMode, false), 0.0f);
    EXPECT_TRUE(vars.entry(GCodeTemplateVars::kMotionMode).valueSet);
}

TEST(GCodeTemplateVars, AClearedPresenceSkipsExactlyOneRun)
{
    CustomGCodeBlocks blocks;
    blocks.compileAll({{QStringLiteral("move_rapid"), QStringLiteral("G0 X{x}")}});
    GCodeTemplateVars vars;
    vars.setValue(GCodeTemplateVars::kX, 2.0f, false);
    vars.clearPresent(GCodeTemplateVars::kX);
    QByteArray out;
    // With X's presence cleared, the run drops the "X{x}" word but keeps the space before it. It
    // then restores the presence and records no last value, since X was not written.
    ASSERT_TRUE(blocks.runBlock(QStringLiteral("move_rapid"), out, vars));
    EXPECT_EQ(out, QByteArray("G0 \n"));
    EXPECT_TRUE(vars.entry(GCodeTemplateVars::kX).present);
    EXPECT_FALSE(vars.entry(GCodeTemplateVars::kX).lastSet);
    out.clear();
    // The second run uses the same table with no further setup: X is written again, and 2 becomes
    // its last value.
    ASSERT_TRUE(blocks.runBlock(QStringLiteral("move_rapid"), out, vars));
    EXPECT_EQ(out, QByteArray("G0 X2\n"));
    EXPECT_EQ(vars.entry(GCodeTemplateVars::kX).last, 2.0f);
}

} // namespace
