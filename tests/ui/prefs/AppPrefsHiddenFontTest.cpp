// The hidden-font test of the preferences: a name found regardless of case in the sorted
// hidden list, then told apart by the SHX bit among the entries of that name.

#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

namespace {

// Makes an entry whose flags hold the SHX bit or nothing, so the tests differ only in spelling and
// kind.
KFFont font(const char *name, bool shx = false)
{
    KFFont f;
    f.name = QString::fromLatin1(name);
    f.flags = shx ? quint32(FontIsShx) : 0u;
    return f;
}

TEST(AppPrefsHiddenFont, FindsNamesRegardlessOfCaseAndMatchesTheShxBit)
{
    struct Case
    {
        const char *what;
        QList<KFFont> hidden; // in the order the list is kept: by lower-case name
        KFFont asked;
        bool hiddenWant;
    };
    // Three spellings of one name stand together with the kinds mixed. Wherever a search lands
    // among them, it has to consider the neighbours on both sides to find the right kind.
    const QList<KFFont> run = {font("Alpha"), font("mono", true), font("Mono"), font("MONO", true),
                                  font("Zulu")};
    // The name is present but only as SHX, so finding it is not enough to call the system font
    // hidden.
    const QList<KFFont> shxRun = {font("Alpha"), font("Mono", true), font("mono", true), font("Zulu")};
    const Case cases[] = {
        {"empty list", {}, font("Arial"), false},
        {"one entry, same name", {font("Arial")}, font("Arial"), true},
        {"one entry, other case", {font("arial")}, font("ARIAL"), true},
        {"one entry, other kind", {font("Arial")}, font("Arial", true), false},
        {"one entry, other name", {font("Arial")}, font("Arialx"), false},
        {"a run with both kinds, system asked", run, font("mOnO"), true},
        {"a run with both kinds, SHX asked", run, font("Mono", true), true},
        {"a run of SHX entries only, system asked", shxRun, font("Mono"), false},
        {"a run of SHX entries only, SHX asked", shxRun, font("MONO", true), true},
        {"first place", run, font("alpha"), true},
        {"last place", run, font("zulu"), true},
        {"before the first", run, font("Aaa"), false},
        {"after the last", run, font("Zz"), false},
        {"between two names", run, font("Nova"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppPrefs prefs;
        // The list is set directly, without hideFont(), so each case must already be in sorted
        // order.
        prefs.FontsHidden = c.hidden;
        EXPECT_EQ(prefs.isFontHidden(c.asked), c.hiddenWant);
    }
}

TEST(AppPrefsHiddenFont, AgreesWithTheOrderHideFontKeeps)
{
    AppPrefs prefs;
    // The names arrive unsorted and in mixed case. An order by character code would put Beta and
    // Gamma before alpha, and the lookup, which ignores case, could then miss entries.
    for (const char *name : {"zeta", "Beta", "alpha", "Gamma", "delta"})
        prefs.hideFont(font(name));
    // The same name with the other kind becomes an entry of its own, and both are found below.
    prefs.hideFont(font("BETA", true));
    for (const char *name : {"ZETA", "beta", "Alpha", "gamma", "Delta"})
        EXPECT_TRUE(prefs.isFontHidden(font(name))) << name;
    EXPECT_TRUE(prefs.isFontHidden(font("beta", true)));
    // alpha was hidden only as a system font, so its SHX namesake stays visible.
    EXPECT_FALSE(prefs.isFontHidden(font("alpha", true)));
}

} // namespace
