// find, count and the hexadecimal dump judged by Python's str.find, str.count and
// bytes.hex(' ') on fixed-seed random texts over a small alphabet, so that matches, overlaps
// and near misses are common.
#include "utils/StringHelpers.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

TEST(StringHelpersOracle, FindCountAndDumpAgreeWithPython)
{
    constexpr int kCases = 1000;
    std::mt19937 random(1245);
    std::uniform_int_distribution<int> textLength(0, 200);
    std::uniform_int_distribution<int> needleLength(1, 6);
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    std::ostringstream input;
    std::vector<std::string> ours;
    for (int i = 0; i < kCases; ++i) {
        std::string text(static_cast<std::size_t>(textLength(random)), 'a');
        for (char &c : text)
            c = static_cast<char>('a' + letter(random));
        std::string needle(static_cast<std::size_t>(needleLength(random)), 'a');
        for (char &c : needle)
            c = static_cast<char>('a' + letter(random));
        std::string bytes(static_cast<std::size_t>(textLength(random) % 40), '\0');
        for (char &c : bytes)
            c = static_cast<char>(byte(random));
        const std::u16string wideText(text.begin(), text.end());
        const std::u16string wideNeedle(needle.begin(), needle.end());

        const char *hit = utils::find(text.data(), text.size(), needle.data(), needle.size());
        const char16_t *wideHit = utils::find(wideText.data(), wideText.size(), wideNeedle.data(), wideNeedle.size());
        std::ostringstream answer;
        answer << (hit ? hit - text.data() : -1) << ' ' << (wideHit ? wideHit - wideText.data() : -1) << ' '
               << utils::count(text.data(), text.size(), needle.data(), needle.size()) << ' '
               << utils::count(wideText.data(), wideText.size(), wideNeedle.data(), wideNeedle.size()) << ' '
               << utils::dumpToHexString(bytes.data(), bytes.size(), ' ') << '|';
        ours.push_back(answer.str());
        input << text << ' ' << needle << ' ' << utils::dumpToHexString(bytes.data(), bytes.size(), '_') << '\n';
    }
    // Each line: text, needle and the bytes (as our own dump, read back with fromhex) -> the
    // same answer line our side printed.
    const std::string script = R"PY(
import sys
for line in sys.stdin:
    parts = line.rstrip('\n').split(' ')
    text, needle, raw = parts[0], parts[1], parts[2]
    data = bytes.fromhex(raw.replace('_', ''))
    f = text.find(needle)
    c = text.count(needle)
    print('%d %d %d %d %s|' % (f, f, c, c, data.hex(' ').upper()))
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    int judged = 0, wrong = 0, found = 0;
    while (std::getline(lines, line)) {
        if (judged < kCases && line != ours[judged] && ++wrong <= 10)
            ADD_FAILURE() << "case " << judged << ": python " << line << " ours " << ours[judged];
        if (line.rfind("-1 ", 0) != 0)
            ++found;
        ++judged;
    }
    EXPECT_EQ(judged, kCases);
    EXPECT_EQ(wrong, 0);
    // The alphabet is small enough that most needles occur.
    EXPECT_GT(found, kCases / 4);
}
