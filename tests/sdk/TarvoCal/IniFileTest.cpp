// The section-and-key store: names exactly as written, the first of a repeated key, the last
// of a repeated section, and the two number conversions.
#include "TarvoCal/IniFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace tarvocal;

namespace {

// The order of the lines matters: "Key=second" has to come after "Key=v" to show that the first
// key wins, and the two [Twice] sections have to differ in their keys to show that the later one
// replaces the earlier instead of merging with it.
const char *const kStore =
    "orphan=before any section\n"
    "[Keys]\n"
    "Key=v\n"
    " Key= spaced\n"
    "Key =trailing\n"
    "key=lower\n"
    "Key=second\n"
    ";Commented=1\n"
    "bare line\n"
    "a=b=c\n"
    "empty=\n"
    "\n"
    "[Odd}\r\n"
    "x=1\r\n"
    "[Twice]\n"
    "old=1\n"
    "[Twice]\n"
    "new=2\n";

TEST(IniFile, KeepsNamesAndValuesExactlyAsWritten)
{
    sdktest::TempFolder dir;
    IniFile ini;
    ASSERT_TRUE(ini.load(dir.write("store.ini", kStore)));
    struct Case
    {
        const char *section;
        const char *key;
        std::optional<std::string> value;   // empty: missing
    };
    // A line without an equals sign is both its own key and its value, and "a=b=c" splits at the
    // first sign only. Spaces around a name belong to it, so "Key" and "Key " are two keys. The
    // [Odd} lines end in \r\n, yet x comes back as "1" without the carriage return.
    const Case cases[] = {
        {"Keys", "Key", "v"},   // the first of the repeated key
        {"Keys", " Key", " spaced"},
        {"Keys", "Key ", "trailing"},
        {"Keys", "key", "lower"},
        {"keys", "Key", std::nullopt},
        {"Keys", ";Commented", std::nullopt},
        {"Keys", "bare line", "bare line"},
        {"Keys", "a", "b=c"},
        {"Keys", "empty", ""},
        {"", "orphan", std::nullopt},
        {"Odd", "x", "1"},   // the last character of a section line is dropped unchecked
        {"Twice", "old", std::nullopt},
        {"Twice", "new", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // This text occurs nowhere in the store, so a key that is missing can be told from one
        // that is present but empty.
        const std::string missing = "<missing>";
        EXPECT_EQ(ini.getString(c.section, c.key, missing), c.value.value_or(missing));
    }
    // A second load starts from an empty store.
    ASSERT_TRUE(ini.load(dir.write("other.ini", "[Other]\nk=1\n")));
    EXPECT_EQ(ini.section("Keys"), nullptr);
    // Loading an absent file succeeds and still empties the store, so the section from the load
    // before is gone.
    EXPECT_TRUE(ini.load(dir.file("absent.ini")));
    EXPECT_EQ(ini.section("Other"), nullptr);
}

TEST(IniFile, ConvertsTheLeadingNumberAndRefusesTheRest)
{
    struct Case
    {
        const char *value;
        // nullopt means that the conversion refuses the value. That is not the same as a missing
        // key, which gives the fallback.
        std::optional<float> real;
        std::optional<std::int32_t> integer;
    };
    // The two conversions can disagree on one text. 1e39 is above the float maximum of about
    // 3.4e38 and 1e-50 is too small for a float, so both are refused as real, while the integer
    // stops at the "e" and gives 1. 2147483648 is one past the int32 maximum, so only the integer
    // is refused.
    const Case cases[] = {
        {"12abc", 12.0f, 12},
        {"  7.5", 7.5f, 7},
        {"+3", 3.0f, 3},
        {"-2147483648", -2147483648.0f, std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 2147483648.0f, std::nullopt},
        {"1e39", std::nullopt, 1},
        {"1e-50", std::nullopt, 1},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
    };
    sdktest::TempFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        IniFile ini;
        ini.load(dir.write("v.ini", std::string("[S]\nv=") + c.value + "\n"));
        // No row expects -1, so a refused value that quietly turned into the fallback would fail
        // here.
        EXPECT_EQ(ini.getFloat("S", "v", -1.0f), c.real);
        EXPECT_EQ(ini.getInt("S", "v", -1), c.integer);
    }
    IniFile ini;
    ini.load(dir.write("v.ini", "[S]\nv=1\n"));
    // The fallback is for a missing key, and on the next line for a missing section.
    EXPECT_EQ(ini.getFloat("S", "w", 2.5f), 2.5f);
    EXPECT_EQ(ini.getInt("T", "v", 9), 9);
}

} // namespace
