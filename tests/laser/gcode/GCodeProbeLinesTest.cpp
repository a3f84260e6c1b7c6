// The line rules of the discovery handshakes, on replies a controller gives and on short or
// garbled ones that must read as "nothing" rather than past the line's end.

#include "laser/gcode/GCodeProbeLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gcodeprobe;

// A position past the end and a character that is no digit both read as 0, so the caller cannot
// tell them from a real 0 such as the major number of "Grbl 0.9j".
TEST(GCodeProbeLines, VersionDigitsOfShortAndGarbledBanners)
{
    struct Case
    {
        const char *line;
        // Offsets of the two digits, counted from 0: "Grbl " and "[VER:" are five characters long,
        // "GrblHAL " is eight, and the minor digit follows one point later.
        qsizetype majorAt, minorAt;
        int major, minor;
    };
    // "GrblHAL 1." holds ten characters, so its major digit at 8 is read while offset 10 is the
    // first one past the end and gives 0.
    const Case cases[] = {
        {"Grbl 1.1h ['$' for help]", 5, 7, 1, 1},
        {"Grbl 0.9j", 5, 7, 0, 9},
        {"GrblHAL 1.1f", 8, 10, 1, 1},
        {"Grbl ", 5, 7, 0, 0},
        {"[VER:", 5, 7, 0, 0},
        {"[VER:1.1h.20190825:]", 5, 7, 1, 1},
        {"GrblHAL 1.", 8, 10, 1, 0},
        {"Grbl x.y", 5, 7, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(versionDigit(c.line, c.majorAt), c.major);
        EXPECT_EQ(versionDigit(c.line, c.minorAt), c.minor);
    }
}

TEST(GCodeProbeLines, SettingLinesKeepOnlyFiniteNumbers)
{
    struct Case
    {
        const char *line;
        bool ok;
        int key;
        float value;
    };
    // Text after the number is accepted only as a bracketed remark. 1e39 is a valid double but
    // exceeds the largest float, about 3.4e38, so it has to be refused before it turns into
    // infinity.
    const Case cases[] = {
        {"$130=400.000", true, 130, 400.0f},
        {"$110=5000", true, 110, 5000.0f},
        {"$0=10 (step pulse, usec)", true, 0, 10.0f},
        {"$130=abc", false, 0, 0.0f},
        {"$130=nan", false, 0, 0.0f},
        {"$130=inf", false, 0, 0.0f},
        {"$130=-inf", false, 0, 0.0f},
        {"$130=1e39", false, 0, 0.0f}, // beyond a float
        {"$130=", false, 0, 0.0f},
        {"$x=5", false, 0, 0.0f},
        {"$N0=G21", false, 0, 0.0f},
        {"$130=4=5", false, 0, 0.0f},
        {"130=400", false, 0, 0.0f},
        {"$ (=3", false, 0, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto setting = readSettingLine(c.line);
        // This has to be an ASSERT: going on after a mismatch could dereference an empty optional
        // below. It also ends the test at the first wrong row, so later rows are not tried.
        ASSERT_EQ(setting.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(setting->key, c.key);
            EXPECT_FLOAT_EQ(setting->value, c.value);
        }
    }
}

TEST(GCodeProbeLines, IdentityLines)
{
    const auto opt = readOptionReport("[OPT:V,15,128]");
    ASSERT_TRUE(opt.has_value());
    EXPECT_EQ(opt->plannerBlocks, 15);
    EXPECT_EQ(opt->rxBufferSize, 128);
    // Both numbers must be present; a report with only one counts as no report at all.
    EXPECT_FALSE(readOptionReport("[OPT:V,15]").has_value());
    EXPECT_FALSE(readOptionReport("[OPT:").has_value());
    // Fields that are present but unreadable still give a report, with 0 for the block count, so
    // having a value does not mean that the number is usable.
    const auto garbled = readOptionReport("[OPT:V,x,y]");
    ASSERT_TRUE(garbled.has_value());
    EXPECT_EQ(garbled->plannerBlocks, 0);

    struct Case
    {
        const char *line;
        const char *model;
    };
    // The "2 Pro S2" line also contains the plain "Laser Master 2", so the longer name has to win
    // over the shorter one. An Ortur model not known by name falls back to "Ortur", and another
    // maker gives an empty text.
    const Case models[] = {
        {"[MODEL:Ortur Laser Master 3]", "Ortur LM3"},
        {"[MODEL: Ortur Laser Master 2 Pro S2]", "Ortur LM2 Pro"},
        {"[MODEL:Ortur Laser Master 2]", "Ortur LM2"},
        {"[MODEL:Ortur Aufero 1]", "Ortur Aufero"},
        {"[MODEL:Ortur Fiber]", "Ortur"},
        {"[MODEL:Atomstack]", ""},
        {"[MODEL:", ""},
    };
    for (const Case &c : models) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(modelFromModelLine(c.line), QString::fromLatin1(c.model));
    }
    EXPECT_TRUE(buildLineNamesOrtur("[BUILD:Ortur 1.2]"));
    EXPECT_FALSE(buildLineNamesOrtur("[BUILD:"));
    // Both the "Using machine:" wording and the board name are required; each of the two refused
    // lines lacks one of them.
    EXPECT_TRUE(machineLineNamesMksBoard("[MSG:Using machine:MKS DLC32]"));
    EXPECT_FALSE(machineLineNamesMksBoard("[MSG:Using machine:Other]"));
    EXPECT_FALSE(machineLineNamesMksBoard("[MSG:MKS DLC32]"));
}

TEST(GCodeProbeLines, SmoothieConfigurationAndStatus)
{
    struct Case
    {
        const char *line;
        bool ok;
        float value;
    };
    // Spaces and tabs may separate name and value, and a # starts a remark, so a line beginning
    // with one sets nothing. The name must match whole, which rules out "alpha_maxx", and a size
    // of 0 is refused like an unreadable one.
    const Case cases[] = {
        {"alpha_max 300", true, 300.0f},
        {"alpha_max    \t 300   # travel of X", true, 300.0f},
        {"alpha_max\t250.5", true, 250.5f},
        {"alpha_max 300 mm", false, 0.0f},
        {"# alpha_max 300", false, 0.0f},
        {"alpha_max", false, 0.0f},
        {"alpha_max abc", false, 0.0f},
        {"alpha_max nan", false, 0.0f},
        {"alpha_max 0", false, 0.0f},
        {"alpha_maxx 300", false, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto size = readConfigSize(c.line, "alpha_max");
        ASSERT_EQ(size.has_value(), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(*size, c.value);
        }
    }
    // The fallback "-" turns a missing type into an ordinary mismatch instead of reading an empty
    // optional. The closing > is not part of the type.
    EXPECT_EQ(machineTypeOfStatus("<Idle|MPos:0,0,0|MTYP:GPRO>").value_or("-"), QByteArray("GPRO"));
    EXPECT_FALSE(machineTypeOfStatus("<Idle|MPos:0,0,0>").has_value());
}

TEST(GCodeProbeLines, LogTextEscapesEveryControlByte)
{
    // Only the bytes outside printable ASCII are replaced, each by \x and two capital hex digits;
    // the "[2J" after the escape byte stays as text.
    EXPECT_EQ(escapedForLog(QByteArray("ok\x1b[2J\x07\xff", 8)), QStringLiteral("ok\\x1B[2J\\x07\\xFF"));
    // A trailing carriage return does not make a line unprintable.
    EXPECT_TRUE(isPrintable("Grbl 1.1h\r"));
    // The explicit length keeps the zero byte in the array; built from the bare literal it would
    // end at "ok" and pass as printable.
    EXPECT_FALSE(isPrintable(QByteArray("ok\x00", 3)));
    // Where char is signed this byte is negative, so it also covers the sign handling of the range
    // check.
    EXPECT_FALSE(isPrintable("\x80"));
}
