// ro_mmfile's lines judged by Python: re.split(rb'\r?\n') for the LF separator and
// bytes.split(b';') for another, the final empty piece dropped, over fixed-seed random files
// of CR, LF, ';' and letters. Some files are a whole page long, so that a scan past the end
// of the mapping would fault.
#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Writes random files, reads each through ro_mmfile with both separators and compares the result
// with Python's answer. A file yields one text: for each separator, the lines as byte numbers, the
// count of lines read and lineCount(). The C++ answers are gathered first, then a single Python
// run gets the file names on its input and prints its answers in the same order, so the folder
// must live until that run is over.
TEST(MmFileOracle, LinesAgreeWithPythonSplits)
{
    constexpr int kFiles = 1000;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    sdktest::TempFolder tmp;
    std::mt19937 random(2123);
    // The shortest file has one byte, since ro_mmfile refuses to open an empty one.
    std::uniform_int_distribution<int> length(1, 60);
    std::uniform_int_distribution<int> symbol(0, 5);
    const char symbols[] = {'\r', '\n', ';', 'a', 'b', '\r'};

    std::ostringstream input;
    std::vector<std::string> ours;
    for (int i = 0; i < kFiles; ++i) {
        // Every fiftieth file, 20 of the 1000, fills exactly one page, leaving no zero-filled rest
        // behind its last byte.
        const std::size_t size = i % 50 == 0 ? page : static_cast<std::size_t>(length(random));
        std::string bytes(size, 'a');
        for (char &c : bytes)
            c = symbols[symbol(random)];
        const std::string name = tmp.write("f" + std::to_string(i), bytes);
        input << name << '\n';

        std::ostringstream answer;
        for (const char separator : {'\n', ';'}) {
            utils::ro_mmfile f(name, 0, 0, separator);
            EXPECT_TRUE(f.isOpen());
            const char *line = nullptr;
            std::uint64_t len = 0;
            std::uint64_t count = 0;
            while (f.readLine(line, len) == SdkError::Success) {
                EXPECT_GE(line, f.data());
                EXPECT_LE(line + len, f.data() + f.size());
                // Bytes go out as numbers so that CR and LF inside a line cannot be mistaken for
                // layout. A file holding a; and read with the semicolon gives 97,| 1 1.
                for (std::uint64_t k = 0; k < len; ++k)
                    answer << static_cast<int>(static_cast<unsigned char>(line[k])) << ',';
                answer << '|';
                ++count;
            }
            answer << ' ' << count << ' ' << f.lineCount() << '\n';
        }
        ours.push_back(answer.str());
    }

    const sdktest::PythonAnswer python = sdktest::runPython(
        "import sys, re\n"
        "def show(pieces):\n"
        "    if pieces and pieces[-1] == b'':\n"
        "        pieces = pieces[:-1]\n"
        "    text = ''.join(''.join(str(b) + ',' for b in p) + '|' for p in pieces)\n"
        "    return '%s %d %d\\n' % (text, len(pieces), len(pieces))\n"
        "for name in sys.stdin.read().split('\\n')[:-1]:\n"
        "    data = open(name, 'rb').read()\n"
        "    sys.stdout.write(show(re.split(rb'\\r?\\n', data)) + show(data.split(b';')) + '\\x00')\n",
        input.str());
    ASSERT_TRUE(python.ran) << python.error;
    std::istringstream out(python.output);
    for (int i = 0; i < kFiles; ++i) {
        std::string theirs;
        // Each answer holds two newlines, one per separator, so a NUL byte ends it.
        ASSERT_TRUE(std::getline(out, theirs, '\0'));
        EXPECT_EQ(ours[static_cast<std::size_t>(i)], theirs) << "file " << i;
    }
}
