// File-type lists: suffix matching of a path's file name and both filter texts.
#include "utils/filesystem/FileTypes.h"
#include "utils/filesystem/path.h"

#include <gtest/gtest.h>

// Runs FileTypes lists through small tables of cases, each row giving an input and the answer
// expected: first the joined filter text, then that text with pieces cut out, then matching
// against a path, and last the ways to build a list. An entry may itself hold several patterns
// split by semicolons. Joining puts one separator between entries but not a second after an entry
// that already ends in one, skips empty entries and drops one semicolon at the end, so *.a;; comes
// out as *.a; here.
TEST(FileTypes, FilterStringJoinsTheEntries)
{
    struct Case { FileTypes types; const char *filter; };
    const Case cases[] = {
        {{{"*.txt"}, {"*.csv;*.tsv"}}, "*.txt;*.csv;*.tsv"},
        {{{"*.a;"}, {"*.b"}}, "*.a;*.b"},
        {{{""}, {"*.b"}}, "*.b"},
        {{{"*.a"}, {""}}, "*.a"},
        {{{"*.a;;"}}, "*.a;"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.types.getFilterString(), c.filter);
}

TEST(FileTypes, ExcludedPiecesAreCutOutOnce)
{
    // The excluded text is split at semicolons and the first exact occurrence of each piece is
    // removed, while the separators around it stay. So .t turns *.txt into *xt but leaves *.tsv
    // whole, and *.CSV cuts nothing because case counts here.
    const FileTypes types{{"*.txt"}, {"*.csv;*.tsv"}};
    struct Case { const char *excluded, *filter; };
    const Case cases[] = {
        {"*.csv", "*.txt;;*.tsv"},
        {"*.txt", ";*.csv;*.tsv"},
        {"*.xls", "*.txt;*.csv;*.tsv"},
        {"*.csv;*.tsv", "*.txt;;"},
        {".t", "*xt;*.csv;*.tsv"},
        {";;*.CSV;", "*.txt;*.csv;*.tsv"},
        {"", "*.txt;*.csv;*.tsv"},
    };
    for (const Case &c : cases) {
        const std::string excluded = c.excluded;
        EXPECT_EQ(types.getFilterString(excluded), c.filter) << c.excluded;
    }
}

TEST(FileTypes, MatchesNameSuffixesWithoutAsciiCase)
{
    struct Case { const char *patterns, *name; bool matches; };
    // Only one leading star is dropped before the suffix test, so *.* needs a name that really
    // ends in .* to match. An empty piece in front matches any name, while one after a final
    // semicolon does not count.
    const Case cases[] = {
        {"*.txt;*.CSV", "data.TXT", true},
        {"*.txt;*.CSV", "data.csv", true},
        {"*.txt;*.CSV", "data.txt.bak", false},
        {"*.txt;*.CSV", "data", false},
        {"*.txt;", "data.txt", true},
        {"*.txt;", "data.csv", false},
        {";*.txt", "anything", true},
        {"*", "anything", true},
        {"*.*", "data.txt", false},
        {"*.*", "odd.*", true},
        {"txt", "footxt", true},
        {"", "data.txt", false},
        {"*.txt", R"(C:\folder.txt\data)", false},
        {"*.txt", R"(C:\folder\DATA.Txt)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.patterns) + " / " + c.name);
        const FileTypes types{FileExtension(c.patterns, "label")};
        EXPECT_EQ(types.match(utils::path(c.name)), c.matches);
        const FileTypes unlabelled{FileExtension(c.patterns)};
        EXPECT_EQ(unlabelled.match(utils::path(c.name)), c.matches);
    }
    EXPECT_FALSE(FileTypes().match(utils::path("a.txt")));
    // the second entry matches after the first does not
    EXPECT_TRUE((FileTypes{{"*.png"}, {"*.txt"}}).match(utils::path("a.txt")));
    // a name that cannot be converted is empty: only an empty piece matches it
    const utils::path lone(std::u16string(u"a.txt") + char16_t(0xD800));
    EXPECT_FALSE(FileTypes{{"*.txt"}}.match(lone));
    EXPECT_TRUE(FileTypes{{"*"}}.match(lone));
}

TEST(FileTypes, OffersTheListConstructors)
{
    const FileExtension entry("*.txt", "Text");
    const FileTypes copies(3, entry);
    EXPECT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[2].label, "Text");
    EXPECT_EQ(FileTypes(2).size(), 2u);
    const std::vector<FileExtension> list{entry, {"*.csv"}};
    FileTypes fromList(list);
    EXPECT_EQ(fromList.getFilterString(), "*.txt;*.csv");
    FileTypes moved(std::move(fromList));
    EXPECT_EQ(moved.size(), 2u);
    FileTypes assigned;
    assigned = moved;
    EXPECT_EQ(assigned.getFilterString(), "*.txt;*.csv");
}
