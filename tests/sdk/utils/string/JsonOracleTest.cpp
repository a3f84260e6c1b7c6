/*
 * Checks the JSON classes against Python's json module, and against jq where it is installed. In
 * one direction random trees are built, written as one document per line, sent through Python and
 * compared; in the other, Python makes up the documents and adds comments before the parser reads
 * them. Trees are compared by their written text, after both sides have gone through the same
 * parser and writer. The seeds are fixed and the helpers pass one generator along, so adding or
 * removing a draw changes all the documents after it. Without Python both tests are skipped.
 */
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using utils::JsonArray;
using utils::JsonLoad;
using utils::JsonObject;
using utils::JsonSave;

namespace {

// Used by both tests and also pasted into the second Python script, so the row count expected
// there follows it.
constexpr int kDocuments = 1000;

// Text of valid UTF-8 with control characters, quotes, backslashes and non-ASCII letters.
std::string randomText(std::mt19937 &rng)
{
    // Whole characters are the unit of choice, so any mix of pieces stays valid UTF-8. None
    // contains a zero byte, so passing a key through c_str() loses nothing.
    static const char *const pieces[] = {"a", "Z", "0", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\x1f", "\x7f",
                                         "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "key", "{", "]"};
    std::string out;
    // Zero to seven pieces. Empty keys and empty values are therefore part of the test, and so are
    // keys that come up twice in one object.
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i)
        out += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    return out;
}

// Random bits reach every size of double, down to the subnormal ones, where a uniform draw would
// stay near the top of its range. About a quarter of the results are replaced by multiples of 1/8
// from -125 to 124.875, which have short exact digits.
double randomDouble(std::mt19937 &rng)
{
    for (;;) {
        std::uint64_t bits = (std::uint64_t{rng()} << 32) | rng();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        // A pattern with all exponent bits set is infinity or NaN, which JSON has no number for,
        // so it is drawn again.
        if (std::isfinite(d))
            return rng() % 4 == 0 ? static_cast<double>(static_cast<int>(rng() % 2000) - 1000) / 8 : d;
    }
}

// Declared ahead because objects and arrays fill each other.
void fillArray(JsonArray &a, std::mt19937 &rng, int depth);

void fillObject(JsonObject &o, std::mt19937 &rng, int depth)
{
    const int members = static_cast<int>(rng() % 6);
    for (int i = 0; i < members; ++i) {
        const std::string key = randomText(rng);
        // From depth 5 on the draw stops at 6, so the two nesting cases can no longer come up.
        // That ends the recursion: the root is depth 0, so a document is at most six levels deep.
        switch (rng() % (depth < 5 ? 9 : 7)) {
        // Takes any 64-bit pattern, negative values included.
        case 0: o.set(key.c_str(), static_cast<long long>((std::uint64_t{rng()} << 32) | rng())); break;
        // Stays within 999 of the largest unsigned value, so the number does not fit a signed
        // 64-bit integer and must keep its unsigned type.
        case 1: o.set(key.c_str(), static_cast<unsigned long long>(~0ull - rng() % 1000)); break;
        case 2: o.set(key.c_str(), randomDouble(rng)); break;
        case 3: o.set(key.c_str(), rng() % 2 == 0); break;
        case 4: o.setNull(key.c_str()); break;
        case 5: o.set(key.c_str(), randomText(rng)); break;
        case 6: o.set(key.c_str(), static_cast<int>(rng() % 100) - 50); break;
        case 7: {
            JsonObject child(JsonSave::instance);
            // The child is filled completely before it is moved into its parent, as it must not be
            // used after the move.
            fillObject(child, rng, depth + 1);
            o.setJsonObject(key.c_str(), std::move(child));
            break;
        }
        default: {
            JsonArray child(JsonSave::instance);
            fillArray(child, rng, depth + 1);
            o.setJsonArray(key.c_str(), std::move(child));
            break;
        }
        }
    }
}

void fillArray(JsonArray &a, std::mt19937 &rng, int depth)
{
    const int elements = static_cast<int>(rng() % 6);
    for (int i = 0; i < elements; ++i) {
        // The same brake as in fillObject: at depth 5 only the four plain values are left.
        switch (rng() % (depth < 5 ? 6 : 4)) {
        // Runs from -2000000000 to 2294967295, so it crosses zero and goes past the signed 32-bit
        // range.
        case 0: a.add(static_cast<long long>(rng()) - 2000000000LL); break;
        case 1: a.add(randomDouble(rng)); break;
        case 2: a.add(randomText(rng)); break;
        case 3: a.add(static_cast<unsigned long long>(rng())); break;
        case 4: {
            JsonObject child(JsonSave::instance);
            fillObject(child, rng, depth + 1);
            a.addJsonObject(std::move(child));
            break;
        }
        default: {
            JsonArray child(JsonSave::instance);
            fillArray(child, rng, depth + 1);
            a.addJsonArray(std::move(child));
            break;
        }
        }
    }
}

// A line break at the end adds no empty entry: "a\nb\n" gives two lines, which lets the counts be
// compared directly.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

// Python reads our documents to the values we hold: its own dump of them, read by our parser,
// gives the same tree as our text read by our parser. (Both go through our parser because Boost
// 1.81 reads some shortest-form doubles one unit off; the digits Python writes must match ours
// for the trees to agree.) jq accepts every one of them.
TEST(JsonOracle, PythonAndJqReadOurDocuments)
{
    if (!sdktest::pythonHasModule("json"))
        GTEST_SKIP() << "Python has no json module";
    // A fixed seed gives the same sequence of draws on each run, so a reported document can be
    // produced again.
    std::mt19937 rng(2502);
    std::vector<std::string> ours;
    std::string input;
    for (int i = 0; i < kDocuments; ++i) {
        JsonObject o(JsonSave::instance);
        fillObject(o, rng, 0);
        ours.push_back(o.stringfy());
        // A break can only separate documents here, as the writer escapes the ones inside strings.
        input += ours.back() + "\n";
    }
    // Reads raw bytes so that Python's input encoding plays no part and lines end at "\n" alone.
    // Non-ASCII letters are written out unescaped and without blanks.
    const std::string script = "import json, sys\n"
                               "for line in sys.stdin.buffer:\n"
                               "    v = json.loads(line)\n"
                               "    sys.stdout.write(json.dumps(v, ensure_ascii=False, separators=(',', ':')) + '\\n')\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<std::string> theirs = lines(answer.output);
    // The two lists are matched by index, so one line lost or added would make every later pair
    // meaningless.
    ASSERT_EQ(theirs.size(), ours.size());
    int mismatches = 0;
    int driftingDocuments = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        JsonObject fromOurs(JsonLoad::instance);
        JsonObject fromPython(JsonLoad::instance);
        ASSERT_EQ(fromOurs.parser(ours[i]), SdkError::Success) << ours[i];
        ASSERT_EQ(fromPython.parser(theirs[i]), SdkError::Success) << theirs[i];
        // Counted and printed but not failed: it measures how often a double changes when our own
        // text is read back.
        if (fromOurs.stringfy() != ours[i])
            ++driftingDocuments;
        // The right side runs only for a mismatch, so all of them are counted while just the first
        // three are printed.
        if (fromPython.stringfy() != fromOurs.stringfy() && ++mismatches <= 3)
            ADD_FAILURE() << "ours   " << ours[i] << "\npython " << theirs[i];
    }
    EXPECT_EQ(mismatches, 0);
    std::printf("documents whose doubles do not survive our own text: %d of %d\n", driftingDocuments, kDocuments);

    // Comes after the Python comparison on purpose: without jq only the last check is skipped, and
    // failures found so far still count.
    if (std::system("jq --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed";
    sdktest::TempFolder folder;
    const std::string all = folder.write("all.json", input);
    // jq reads the documents as one stream, so a single one it rejects makes the exit code
    // non-zero.
    EXPECT_EQ(std::system(("jq -c . < " + all + " > /dev/null").c_str()), 0);
}

// Documents Python writes, indented and then commented between members, parse to the same
// tree as Python's compact form of them.
TEST(JsonOracle, WeReadPythonsCommentedDocuments)
{
    if (!sdktest::pythonHasModule("json"))
        GTEST_SKIP() << "Python has no json module";
    // The top value is a dict because the parser takes only objects. Comments are added by
    // replacing a comma or an opening brace followed by a line break; breaks inside strings are
    // escaped at that point, so only the layout is hit. Each row then holds the commented and the
    // plain document, both encoded once more as JSON strings, which hides their own tabs and line
    // breaks.
    const std::string script =
        "import json, random, sys\n"
        "rng = random.Random(2503)\n"
        "def text():\n"
        "    return ''.join(rng.choice(['a', '\\u00e9', '\\u20ac', '\\U0001F600', '\\n', '\\x02', '\"', '\\\\', '/'])\n"
        "                   for _ in range(rng.randrange(6)))\n"
        "def value(depth):\n"
        "    k = rng.randrange(8 if depth < 4 else 6)\n"
        "    if k == 0: return rng.randrange(-2**63, 2**64)\n"
        "    if k == 1: return rng.uniform(-1e6, 1e6) * 10 ** rng.randrange(-300, 300)\n"
        "    if k == 2: return rng.random() < 0.5\n"
        "    if k == 3: return None\n"
        "    if k in (4, 5): return text()\n"
        "    if k == 6: return [value(depth + 1) for _ in range(rng.randrange(5))]\n"
        "    return {text(): value(depth + 1) for _ in range(rng.randrange(5))}\n"
        "for _ in range(" + std::to_string(kDocuments) + "):\n"
        "    doc = {text(): value(0) for _ in range(rng.randrange(6))}\n"
        "    pretty = json.dumps(doc, ensure_ascii=False, indent=1)\n"
        "    pretty = pretty.replace(',\\n', ', /* between */\\n').replace('{\\n', '{ // opened\\n')\n"
        "    sys.stdout.write(json.dumps(pretty) + '\\t' + json.dumps(json.dumps(doc, ensure_ascii=False)) + '\\n')\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<std::string> rows = lines(answer.output);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kDocuments));
    int mismatches = 0;
    for (const std::string &row : rows) {
        // Each column is a JSON string holding a document; our own parser unwraps it.
        JsonObject columns(JsonLoad::instance);
        // The first tab is the separator, since any tab inside a column would be escaped.
        const std::size_t tab = row.find('\t');
        // The two columns are bare strings, so they are wrapped as members p and c of an object.
        ASSERT_EQ(columns.parser("{\"p\":" + row.substr(0, tab) + ",\"c\":" + row.substr(tab + 1) + "}"),
                  SdkError::Success);
        JsonObject commented(JsonLoad::instance);
        JsonObject compact(JsonLoad::instance);
        ASSERT_EQ(commented.parser(columns.load("p", "")), SdkError::Success) << columns.load("p", "");
        ASSERT_EQ(compact.parser(columns.load("c", "")), SdkError::Success);
        // Both sides pass through the same parser, so a double read slightly off is off in both
        // and does not count as a difference.
        if (commented.stringfy() != compact.stringfy() && ++mismatches <= 3)
            ADD_FAILURE() << columns.load("p", "");
    }
    EXPECT_EQ(mismatches, 0);
}
