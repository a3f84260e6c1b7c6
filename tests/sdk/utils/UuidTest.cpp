// Random UUIDs: lazy creation, the copy and move rules, the text form and its parsing, with
// Python's uuid module and util-linux's uuidparse as outside judges of 10^4 values.
#include "utils/Uuid.h"

#include "support/PythonOracle.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The using-declaration re-exports assignUUID as public, so a test can give an object a chosen
// text instead of a random one.
class SettableUuid : public utils::Uuid
{
public:
    using utils::Uuid::assignUUID;
};

TEST(Uuid, ValueIsCreatedOnceAndCopiesGetTheirOwn)
{
    utils::Uuid a;
    utils::Uuid b;
    const std::string first = a.uuid();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(a.uuid(), first);
    EXPECT_NE(b.uuid(), first);

    // The source already holds a value at this point, so a copy that carried it over would show
    // the same text.
    utils::Uuid copy(a);
    EXPECT_NE(copy.uuid(), first);
    EXPECT_EQ(a.uuid(), first);

    const std::string bText = b.uuid();
    b = a; // copy assignment leaves b as it was
    EXPECT_EQ(b.uuid(), bText);
}

TEST(Uuid, MovesTakeTheValueAndSwapExchanges)
{
    utils::Uuid a;
    const std::string text = a.uuid();
    utils::Uuid moved(std::move(a));
    EXPECT_EQ(moved.uuid(), text);
    EXPECT_NE(a.uuid(), text); // NOLINT(bugprone-use-after-move): the source gets a fresh value

    utils::Uuid target;
    const std::string old = target.uuid();
    target = std::move(moved);
    EXPECT_EQ(target.uuid(), text);

    // The value has by now travelled from a through moved into target; the swap must hand it on to
    // other and bring other's own text back.
    utils::Uuid other;
    const std::string otherText = other.uuid();
    target.swap(other);
    EXPECT_EQ(target.uuid(), otherText);
    EXPECT_EQ(other.uuid(), text);
    EXPECT_NE(old, text);
}

TEST(Uuid, AssignedTextReadsBackInLowerCaseAndBadTextKeepsTheValue)
{
    SettableUuid u;
    u.assignUUID("0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(u.uuid(), "0f8fad5b-d9cb-469f-a165-70867728950e");

    // The bad texts are empty, not hexadecimal, one digit short (35 characters), and 34 digits
    // without dashes, two more than a UUID has.
    for (const char *bad : {"", "not-a-uuid", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb469fa16570867728950e11"}) {
        try {
            u.assignUUID(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const boost::bad_lexical_cast &e) {
            EXPECT_STREQ(e.what(), "bad lexical cast: source type value could not be interpreted as target");
        }
        // Checked after each refusal: a parse that wrote into the object before throwing would
        // show up here.
        EXPECT_EQ(u.uuid(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    }
}

TEST(Uuid, TenThousandValuesAreVersion4AndJudgedSoOutside)
{
    std::ostringstream all;
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string text = utils::Uuid().uuid();
        ASSERT_EQ(text.size(), 36u);
        // With dashes after 8 and 4 digits, index 14 is the version digit. Index 19 opens the
        // fourth group, where the variant bits 10 leave only 8, 9, a or b.
        ASSERT_EQ(text[14], '4') << text;
        ASSERT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
        all << text << '\n';
    }
    // The set folds duplicates together, so a repeated value would make it smaller than the loop
    // count.
    EXPECT_EQ(seen.size(), 10000u);

    const auto py = sdktest::runPython(
        "import sys, uuid\n"
        "bad = 0\n"
        "for line in sys.stdin.read().split():\n"
        "    u = uuid.UUID(line)\n"
        "    if u.version != 4 or u.variant != uuid.RFC_4122 or str(u) != line: bad += 1\n"
        "print(bad)\n",
        all.str());
    ASSERT_TRUE(py.ran) << py.error;
    EXPECT_EQ(py.output, "0\n");

    // The process id keeps the files of test runs going on at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("kf-uuid-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto list = dir / "uuids.txt";
    const auto out = dir / "parsed.txt";
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the shell command reads it.
        std::ofstream(list) << all.str();
    }
    // xargs may split the list over several uuidparse runs. -n leaves out the heading, so their
    // joined output holds nothing but rows of two words.
    const std::string command = "xargs -a '" + list.string() + "' uuidparse -n -o TYPE,VARIANT > '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string type;
    std::string variant;
    int lines = 0;
    while (in >> type >> variant) {
        ++lines;
        EXPECT_EQ(type, "random");
        EXPECT_EQ(variant, "DCE");
    }
    // Without this count an empty output would pass, as the loop would have compared nothing.
    EXPECT_EQ(lines, 10000);
    std::filesystem::remove_all(dir);
}

} // namespace
