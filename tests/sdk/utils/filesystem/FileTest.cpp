// Stream files: the six modes, block and line reads with their result codes, the read
// position, the separator of lineCount, and the wide file's UTF-8 crossing.
#include "utils/filesystem/file.h"
#include "utils/filesystem/path.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utils::FileMode;

} // namespace

// A failed open must not cost the caller the file already held: after two refused names the line
// "abc" can still be read from its start.
TEST(File, OpenRejectsBadModesAndKeepsTheOldFileOnFailure)
{
    sdktest::TempFolder tmp;
    const std::string name = tmp.write("x", "abc");
    utils::file f;
    // Both numbers are cast in from outside the valid modes and must be refused before a file is
    // opened.
    EXPECT_EQ(f.open(name, static_cast<FileMode>(4)), SdkError::InvalidArgument);
    EXPECT_EQ(f.open(name, static_cast<FileMode>(128)), SdkError::InvalidArgument);
    EXPECT_FALSE(f.isOpen());
    ASSERT_EQ(f.open(name, FileMode::Read), SdkError::Success);
    EXPECT_EQ(f.open(tmp.file("missing"), FileMode::Read), SdkError::NotOpen);
    EXPECT_EQ(f.open(tmp.file("no/such/folder"), FileMode::Write), SdkError::NotOpen);
    ASSERT_TRUE(f.isOpen());
    std::string line;
    EXPECT_EQ(f.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "abc");

    utils::file closed;
    EXPECT_TRUE(closed.isEOF());
    // Position 0 is a valid answer for an open file, so a closed one answers with all bits set.
    EXPECT_EQ(closed.tell(), ~std::uint64_t(0));
    EXPECT_EQ(closed.size(), 0u);
    EXPECT_EQ(closed.lineCount(), 0u);
    std::uint64_t len = 1;
    char c;
    EXPECT_EQ(closed.read(&c, len), SdkError::NotOpen);
    EXPECT_EQ(closed.readLine(line), SdkError::NotOpen);
    EXPECT_EQ(closed.write('a'), SdkError::NotOpen);
}

// Each block closes its file at the closing brace, so the next one opens what the last one left on
// disk: two bytes, then four, then none.
TEST(File, ModesSetSizesAndPositions)
{
    sdktest::TempFolder tmp;
    const utils::path name(tmp.file("w.bin"));
    {
        utils::file f(name, FileMode::Write);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.write('a'), SdkError::Success);
        EXPECT_EQ(f.write("b", 1), SdkError::Success);
        EXPECT_EQ(f.size(), 2u);
        EXPECT_EQ(f.tell(), 2u);
        EXPECT_TRUE(f.isEOF());  // write modes
        // flushed at once: another reader sees both bytes while the file is open
        EXPECT_EQ(sdktest::TempFolder::read(tmp.file("w.bin")), "ab");
    }
    {
        // The size starts from the two bytes already in the file, not from what this object
        // writes.
        utils::file f(name, FileMode::Append);
        EXPECT_EQ(f.size(), 2u);
        EXPECT_EQ(f.write("cd", 2), SdkError::Success);
        EXPECT_EQ(f.size(), 4u);
    }
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("w.bin")), "abcd");
    {
        utils::file f(name, FileMode::Read);
        EXPECT_EQ(f.size(), 4u);
        EXPECT_EQ(f.tell(), 0u);
        EXPECT_FALSE(f.isEOF());
        // Offset -1 from the end of four bytes is position 3.
        f.seek(-1, utils::FilePosition::End);
        EXPECT_EQ(f.tell(), 3u);
        f.seek(1, static_cast<utils::FilePosition>(7));  // any other origin is Begin
        EXPECT_EQ(f.tell(), 1u);
        // Moves from 1 to 2, so the two bytes read next are "cd", the last of "abcd".
        f.seek(1, utils::FilePosition::Current);
        char two[2];
        std::uint64_t len = 2;
        EXPECT_EQ(f.read(two, len), SdkError::Success);
        EXPECT_EQ(std::string(two, 2), "cd");
        EXPECT_EQ(f.write('x'), SdkError::WrongMode);
    }
    {
        // Opening for writing empties the file, which the read after this block confirms.
        utils::file f(name, FileMode::WriteText);
        EXPECT_EQ(f.size(), 0u);
        char c;
        std::uint64_t len = 1;
        EXPECT_EQ(f.read(&c, len), SdkError::WrongMode);
        std::string line;
        EXPECT_EQ(f.readLine(line), SdkError::WrongMode);
    }
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("w.bin")), "");
}

// Checks each line, then the code of the first read past the last line and of the one after it.
TEST(File, ReadLineSequences)
{
    sdktest::TempFolder tmp;
    struct Case { const char *bytes; FileMode mode; std::vector<std::string> lines; SdkError after; };
    // The code after the last line depends on how the file ends. Without a final newline, reading
    // "b" already meets the end, so the next call says EndOfData. With one, the end is not met
    // until the next call tries to read, which gives ReadFailed first. Text mode drops a carriage
    // return only in front of a newline; a lone one stays in the line.
    const Case cases[] = {
        {"a\nb", FileMode::Read, {"a", "b"}, SdkError::EndOfData},
        {"a\nb\n", FileMode::Read, {"a", "b"}, SdkError::ReadFailed},
        {"a\r\nb\r\n", FileMode::Read, {"a\r", "b\r"}, SdkError::ReadFailed},
        {"a\r\nb\r\n", FileMode::ReadText, {"a", "b"}, SdkError::ReadFailed},
        {"a\rb\r", FileMode::ReadText, {"a\rb\r"}, SdkError::EndOfData},
        {"\n\n", FileMode::Read, {"", ""}, SdkError::ReadFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        utils::file f(tmp.write("lines", c.bytes), c.mode);
        ASSERT_TRUE(f.isOpen());
        std::string line;
        for (const std::string &expected : c.lines) {
            EXPECT_EQ(f.readLine(line), SdkError::Success);
            EXPECT_EQ(line, expected);
        }
        // A failed read must leave the caller's string as it was.
        line = "kept";
        EXPECT_EQ(f.readLine(line), c.after);
        EXPECT_EQ(line, "kept");
        EXPECT_EQ(f.readLine(line), SdkError::EndOfData);
    }
    // the failed state sticks: setReadAtBegin cannot move the stream again
    utils::file f(tmp.write("lines", "a\nb\n"), FileMode::Read);
    std::string line;
    f.readLine(line);
    f.readLine(line);
    EXPECT_EQ(f.readLine(line), SdkError::ReadFailed);
    f.setReadAtBegin();
    EXPECT_EQ(f.readLine(line), SdkError::ReadFailed);
    EXPECT_EQ(f.readLine(line), SdkError::ReadFailed);
    // Opening the file again is what clears the failure.
    ASSERT_EQ(f.open(tmp.file("lines"), FileMode::Read), SdkError::Success);
    EXPECT_EQ(f.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "a");
}

TEST(File, BlockReadsAndLineCounts)
{
    sdktest::TempFolder tmp;
    utils::file f(tmp.write("four", "wxyz"), FileMode::Read);
    char buffer[10] = {};
    std::uint64_t len = 10;
    // Asking for ten bytes of a four-byte file counts as a failure, although the four bytes are
    // delivered. The length stays 10, so it does not tell how many arrived.
    EXPECT_EQ(f.read(buffer, len), SdkError::ReadFailed);
    EXPECT_EQ(len, 10u);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");

    utils::file text(tmp.write("crlf", "a\r\nb"), FileMode::ReadText);
    // The length counts characters after the line ends are translated: three characters here use
    // up all four bytes of the file.
    len = 3;
    EXPECT_EQ(text.read(buffer, len), SdkError::Success);
    EXPECT_EQ(std::string(buffer, 3), "a\nb");

    utils::file lines(tmp.write("ab", "a\nb\n"), FileMode::Read);
    // The count is the separators from the read position onward plus one: two newlines give 3,
    // then 2 after the first line and 1 after the second. That last 1 stands for the empty rest,
    // which readLine then refuses.
    EXPECT_EQ(lines.lineCount(), 3u);
    std::string line;
    lines.readLine(line);
    EXPECT_EQ(lines.lineCount(), 2u);
    // Counting has to read ahead, so this checks that the read position is put back.
    EXPECT_EQ(lines.tell(), 2u);
    lines.readLine(line);
    EXPECT_EQ(lines.lineCount(), 1u);
    EXPECT_EQ(lines.readLine(line), SdkError::ReadFailed);

    utils::file semi;
    // The separator must be set before the open. It affects lineCount alone: readLine below still
    // splits at newlines and returns the whole text.
    semi.setSeperator(';');
    ASSERT_EQ(semi.open(tmp.write("semi", "x;y;z"), FileMode::Read), SdkError::Success);
    EXPECT_EQ(semi.lineCount(), 3u);
    semi.setSeperator('\n');  // ignored while open
    EXPECT_EQ(semi.lineCount(), 3u);
    EXPECT_EQ(semi.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "x;y;z");

    // An empty file counts 0 lines, not the 1 that separators plus one would give.
    EXPECT_EQ(utils::file(tmp.write("empty", ""), FileMode::Read).lineCount(), 0u);
    EXPECT_EQ(utils::file(tmp.file("out"), FileMode::Write).lineCount(), 0u);

    utils::file moved(std::move(semi));
    EXPECT_FALSE(semi.isOpen());
    EXPECT_TRUE(moved.isOpen());
    // The last line was read without a failure, so going back to the start works here. The count
    // of 3 shows that the separator moved along with the file.
    moved.setReadAtBegin();
    EXPECT_EQ(moved.lineCount(), 3u);
}

TEST(File, TextModesKeepLinuxLineEndsAsPythonSeesThem)
{
    sdktest::TempFolder tmp;
    {
        utils::file f(tmp.file("out.txt"), FileMode::WriteText);
        EXPECT_EQ(f.write("one\ntwo\n", 8), SdkError::Success);
    }
    {
        utils::file f(tmp.file("out.txt"), FileMode::AppendText);
        EXPECT_EQ(f.write("three\n", 6), SdkError::Success);
    }
    // Python opens the file in binary mode, so its counts are of the bytes on disk: two newlines
    // written and one appended, with no carriage return added.
    sdktest::PythonAnswer seen = sdktest::runPython(
        "import sys\nb = open(sys.stdin.read(), 'rb').read()\nprint(b.count(b'\\n'), b.count(b'\\r'))\n",
        tmp.file("out.txt"));
    ASSERT_TRUE(seen.ran) << seen.error;
    EXPECT_EQ(seen.output, "3 0\n");

    // The newline argument makes Python write "\r\n" for each "\n"; the bytes are checked before
    // text mode has to strip them again.
    seen = sdktest::runPython("import sys\nopen(sys.stdin.read(), 'w', newline='\\r\\n').write('a\\nb\\n')\n",
                              tmp.file("py.txt"));
    ASSERT_TRUE(seen.ran) << seen.error;
    ASSERT_EQ(sdktest::TempFolder::read(tmp.file("py.txt")), "a\r\nb\r\n");
    utils::file f(tmp.file("py.txt"), FileMode::ReadText);
    std::string line;
    EXPECT_EQ(f.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(f.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "b");
}

// Sizes and lengths of the wide file are in UTF-16 units, while the file itself holds UTF-8: the
// two units written first become five bytes.
TEST(WFile, WritesUtf8AndCountsUnits)
{
    sdktest::TempFolder tmp;
    {
        utils::wfile f(tmp.file("w.txt"), FileMode::Write);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.write(u"\u00E9\u4E2D", 2), SdkError::Success);
        EXPECT_EQ(f.size(), 2u);
        // Half of a surrogate pair has no UTF-8 form, so the write fails and neither the size nor
        // the file changes.
        const char16_t lone = 0xDC00;
        EXPECT_EQ(f.write(&lone, 1), SdkError::WriteFailed);
        EXPECT_EQ(f.size(), 2u);
        EXPECT_EQ(f.write(u'x'), SdkError::WriteFailed);  // the stream stays failed
    }
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("w.txt")), "\xC3\xA9\xE4\xB8\xAD");

    tmp.write("r.txt", "\xEF\xBB\xBF\xC3\xA9\n\xF0\x9F\x98\x80z\n");
    utils::wfile r(tmp.file("r.txt"), FileMode::Read);
    EXPECT_EQ(r.lineCount(), 3u);
    std::u16string line;
    EXPECT_EQ(r.readLine(line), SdkError::Success);
    // A byte order mark is not skipped; it arrives as the first unit of the first line.
    EXPECT_EQ(line, u"\uFEFF\u00E9");
    char16_t units[3];
    // The character after the first line needs two units. A read of one unit returns the first
    // half, and the second half must be kept for the next read, which returns it before the "z".
    std::uint64_t len = 1;
    EXPECT_EQ(r.read(units, len), SdkError::Success);
    EXPECT_EQ(units[0], 0xD83D);
    len = 2;
    EXPECT_EQ(r.read(units, len), SdkError::Success);
    EXPECT_EQ(units[0], 0xDE00);
    EXPECT_EQ(units[1], u'z');

    // The byte FF cannot occur in UTF-8, so the line is refused as a whole.
    tmp.write("bad.txt", "a\xFF\n");
    utils::wfile bad(tmp.file("bad.txt"), FileMode::Read);
    EXPECT_EQ(bad.readLine(line), SdkError::ReadFailed);
}

// The device opens normally but refuses all data for lack of space. The write itself must report
// that, not a later close, and the lost bytes must not count in the size.
TEST(File, AWriteThatDoesNotReachTheFileFailsAndStaysFailed)
{
    if (!utils::path("/dev/full").isExist())
        GTEST_SKIP() << "no /dev/full here";
    utils::file f("/dev/full", FileMode::Write);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.write("abc", 3), SdkError::WriteFailed);
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.write('d'), SdkError::WriteFailed);
    EXPECT_EQ(f.size(), 0u);
}
