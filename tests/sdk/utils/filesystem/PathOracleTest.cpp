// The file name and parent of generated Windows paths judged by Python's ntpath. The paths
// have no trailing separator, no repeated separator, no network prefix and no name that
// begins with a dot: there the two grammars part by design.
#include "utils/filesystem/path.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

// Builds a thousand random Windows paths, lets Python split all of them in one run and compares
// file name and parent one by one. Input and output are matched by position only: line n of the
// answer belongs to path n, so both sides must keep the order of paths. For C:\ab/X.1 the answer
// is X.1 and C:\ab.
TEST(PathOracle, FileNameAndParentAgreeWithNtpath)
{
    constexpr int kCases = 1000;
    std::mt19937 random(248);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> elements(1, 4);
    std::uniform_int_distribution<int> nameLength(1, 5);
    // The first letter of a name comes from this set without the dot, the others from the set with
    // it.
    const std::string firstLetters = "abXY1 _";
    const std::string letters = "abXY1 _.";
    const std::string separators = "\\/";
    std::uniform_int_distribution<std::size_t> pickFirst(0, firstLetters.size() - 1);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);

    std::vector<std::string> paths;
    std::ostringstream input;
    for (int i = 0; i < kCases; ++i) {
        std::string text;
        if (coin(random))
            text += std::string(1, static_cast<char>('C' + coin(random))) + ":";
        if (coin(random))
            text += separators[coin(random)];
        const int count = elements(random);
        for (int e = 0; e < count; ++e) {
            // A separator goes only between elements, which rules out doubled and trailing ones.
            if (e > 0)
                text += separators[coin(random)];
            text += firstLetters[pickFirst(random)];
            // nameLength counts the first letter, hence the minus one; names have 1 to 5
            // characters.
            const int length = nameLength(random) - 1;
            for (int k = 0; k < length; ++k)
                text += letters[pick(random)];
        }
        paths.push_back(text);
        input << text << '\n';
    }

    const sdktest::PythonAnswer answer = sdktest::runPython(
        "import sys, ntpath\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    head, tail = ntpath.split(line)\n"
        "    print(tail + '\\t' + head)\n",
        input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream out(answer.output);
    std::string line;
    for (const std::string &text : paths) {
        ASSERT_TRUE(std::getline(out, line));
        // No generated character is a tab, so the first tab ends the file name, even when names
        // hold blanks.
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const utils::path p(text);
        EXPECT_EQ(p.getFileNameA(), line.substr(0, tab)) << text;
        EXPECT_EQ(p.parentPathA(), line.substr(tab + 1)) << text;
    }
}
