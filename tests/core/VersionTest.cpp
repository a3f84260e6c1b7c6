/*
 * Checks version handling from three sides: reading a text into a VersionInfo, ordering two such
 * values, and comparing two plain strings with compareVersions, plus the identity built into the
 * program. The ordering test builds its operands from text, so a parsing error can show up there
 * too. The parser accepts loose text and falls back to zeros, while compareVersions refuses what
 * is not in three-part form.
 */
#include "core/Version.h"

#include <gtest/gtest.h>

TEST(Version, ParsesNumbersChannelAndBuildNumber)
{
    // build is 0 where the text names a channel without a number, so "1.7.08-Dev" expects Dev and
    // 0.
    struct Case { const char *text; int major, minor, patch, channel; double build; };
    const Case cases[] = {
        {"2.0.01", 2, 0, 1, BuildChannel_Release, 0},
        {"1.5.03-Beta2", 1, 5, 3, BuildChannel_Beta, 2},
        {"1.5.03 RC", 1, 5, 3, BuildChannel_Release, 0}, // a blank is no separator
        {"1.5.03-RC-4", 1, 5, 3, BuildChannel_RC, 4},
        {"2.1.00-RC-2", 2, 1, 0, BuildChannel_RC, 2},
        {"2.0.01-Beta3", 2, 0, 1, BuildChannel_Beta, 3},
        {"1.7.08-Dev", 1, 7, 8, BuildChannel_Dev, 0},
        {"1.7.08-Nightly12", 1, 7, 8, BuildChannel_Nightly, 12},
        {"1.7.08-Alpha1", 1, 7, 8, BuildChannel_Alpha, 1},
        {"1_5_03", 1, 5, 3, BuildChannel_Release, 0}, // any separator character
        {"Kerfora 1.6.02 build", 1, 6, 2, BuildChannel_Release, 0},
        {"no version here", 0, 0, 0, BuildChannel_Release, 0},
        {"", 0, 0, 0, BuildChannel_Release, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const VersionInfo v = parseVersionString(QString::fromUtf8(c.text));
        // The text is kept as given, leading zeros included: "1.5.03" stays so although patch
        // reads 3.
        EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.patch, c.patch);
        EXPECT_EQ(v.channel, c.channel);
        EXPECT_DOUBLE_EQ(v.buildNumber, c.build);
        // parsed therefore cannot tell "no version here" from a real 0.0.0.
        EXPECT_TRUE(v.parsed); // also for a text without a version
    }
}

TEST(Version, ComparesMembersInOrderOfSignificance)
{
    enum Relation { Older, Equal, Newer };
    struct Case { const char *a; const char *b; Relation relation; };
    const Case cases[] = {
        {"1.5.03-RC1", "1.5.03", Older},
        {"1.5.03-RC1", "1.5.03-Beta7", Newer},
        {"1.5.03-Beta2", "1.5.03-Beta10", Older}, // build numbers compare as numbers
        {"1.5.3", "1.5.03", Equal},
        {"2.0.0", "1.9.99", Newer},
        {"1.10.0", "1.9.0", Newer},
        {"1.5.4-Dev", "1.5.3", Newer},
        {"1.5.3-Dev", "1.5.3-Nightly", Older},
        {"1.5.3-Alpha", "1.5.3-Nightly", Newer},
    };
    for (const Case &c : cases) {
        // The std::string comes first because two char pointers cannot be joined with +.
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const VersionInfo a(QString::fromUtf8(c.a));
        const VersionInfo b(QString::fromUtf8(c.b));
        EXPECT_EQ(a.equals(b), c.relation == Equal);
        EXPECT_EQ(a.isOlderThan(b), c.relation == Older);
        EXPECT_EQ(a.isNewerThan(b), c.relation == Newer);
        // With the operands swapped the answer must flip, and for Equal both calls must stay
        // false.
        EXPECT_EQ(b.isOlderThan(a), c.relation == Newer);
        EXPECT_EQ(b.isNewerThan(a), c.relation == Older);
    }
}

// The expected values are tied to the current version: raising it means changing both text
// literals and the number members together.
TEST(Version, BuildIdentity)
{
    const VersionInfo current = VersionInfo::current();
    EXPECT_EQ(current.text, QStringLiteral("2.0.01"));
    EXPECT_EQ(current.major, 2);
    EXPECT_EQ(current.minor, 0);
    EXPECT_EQ(current.patch, 1);
    EXPECT_EQ(current.channel, BuildChannel_Release);
    EXPECT_DOUBLE_EQ(current.buildNumber, 0.0);
    EXPECT_EQ(versionText(), QStringLiteral("2.0.01"));
    EXPECT_TRUE(buildSuffix().isEmpty());
    EXPECT_EQ(buildChannelName(), QStringLiteral("Release"));
    EXPECT_TRUE(releaseFileAddress().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(releaseFileAddress().endsWith(QStringLiteral("/Kerfora/cv_private/Release.json")))
        << releaseFileAddress().toStdString();
    EXPECT_EQ(returnOne(), 1);
    EXPECT_TRUE(returnTrue());
    EXPECT_FALSE(returnFalse());
}

// Results are 1, 0 and -1 for newer, equal and older, and -2 for texts that cannot be compared.
// Since -2 is negative too, a caller must rule it out before reading the sign as "older". Two
// identical texts give 0 even when empty, but "2.0" against "2.0.0" gives -2, as a missing part is
// not taken as 0.
TEST(Version, ComparesThreePartTexts)
{
    struct Case { const char *a; const char *b; int expected; };
    const Case cases[] = {
        {"2.0.01", "2.0.01", 0},  {"2.0.1", "2.0.01", 0},  {"2.1.0", "2.0.9", 1},
        {"1.9.9", "2.0.0", -1},   {"2.0.10", "2.0.9", 1},  {"2.0", "2.0.0", -2},
        {"2.0.0", "2.0.0.1", -2}, {"", "2.0.0", -2},        {"", "", 0},
        {"1.10.0", "1.9.9", 1},   {"2.0.0", "10.0.0", -1}, {"1.2", "1.2.0", -2},
        {"1.2.3.4", "1.2.3", -2}, {"1.2.x", "1.2.0", -2},  {"1.2.0", "1.2.x", -2},
        // A part that is not a whole decimal number never compares, so a pre-release, a
        // signed or a padded part is not taken as newer.
        {"1.2.3-beta", "1.2.2", -2}, {"1.2.+4", "1.2.3", -2}, {"1.2. 4", "1.2.3", -2},
        {"1..3", "1.0.3", -2},    {"1.2.99999999999999999999", "1.2.3", -2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}
