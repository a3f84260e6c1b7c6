#include "laser/gcode/GCodeTemplateVars.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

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
        if (index < 0)
            continue;
        // The name's entry, and only it, takes the value.
        GCodeTemplateVars vars;
        vars.setValue(index, 1.5f, false);
        for (int32_t i = 0; i < GCodeTemplateVars::kEntryCount; ++i)
            EXPECT_EQ(vars.entry(i).absoluteSet, i == c.index) << i;
    }
}

TEST(GCodeTemplateVars, RelativeAndAbsoluteValuesAreKeptApart)
{
    GCodeTemplateVars vars;
    vars.setValue(2, 3.0f, false);
    vars.setValue(2, 5.0f, true);
    GCodeTemplateVars::Entry z = vars.entry(2);
    EXPECT_EQ(z.absolute, 3.0f);
    EXPECT_TRUE(z.absoluteSet);
    EXPECT_EQ(z.relative, 5.0f);
    EXPECT_TRUE(z.relativeSet);

    GCodeTemplateVars fresh;
    fresh.setValue(2, 5.0f, true);
    z = fresh.entry(2);
    EXPECT_FALSE(z.absoluteSet);
    EXPECT_EQ(z.absolute, 0.0f);
    EXPECT_TRUE(z.relativeSet);

    fresh.setSpeed(1200.0f);
    const GCodeTemplateVars::Entry speed = fresh.entry(GCodeTemplateVars::indexOf(u"feedrate"));
    EXPECT_EQ(speed.absolute, 1200.0f);
    EXPECT_TRUE(speed.absoluteSet);
    EXPECT_FALSE(speed.relativeSet);

    // Outside the table nothing is written and nothing is read.
    fresh.setValue(-1, 9.0f, false);
    fresh.setValue(GCodeTemplateVars::kEntryCount, 9.0f, false);
    EXPECT_FALSE(fresh.entry(-1).absoluteSet);
    EXPECT_FALSE(fresh.entry(GCodeTemplateVars::kEntryCount).absoluteSet);
}

} // namespace
