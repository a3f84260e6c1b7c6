// Mapped files: line splitting inside the mapping, the open and write bounds with their
// codes and lines, moves, and the encoding guess of a file.
#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

#include "support/CapturingLogService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads from the current position, not from the start, and stops at the first code other than
// Success. Each line is copied, so the result stays valid after the mapping is gone.
std::vector<std::string> allLines(utils::ro_mmfile &f)
{
    std::vector<std::string> lines;
    const char *line = nullptr;
    std::uint64_t length = 0;
    while (f.readLine(line, length) == SdkError::Success)
        lines.emplace_back(line, length);
    return lines;
}

std::size_t errorCount(const sdktest::CapturingLogService &service)
{
    std::size_t n = 0;
    for (const auto &line : service.lines)
        n += line.level == LogLevel::Error ? 1 : 0;
    return n;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(RoMmFile, SplitsLinesInsideTheMapping)
{
    sdktest::TempFolder tmp;
    struct Case { std::string bytes; char separator; Lines lines; std::uint64_t count; };
    // For LF a single CR in front of the separator is dropped, while a CR elsewhere or at the end
    // of the file stays in the line. With another separator CR and LF are ordinary bytes. A
    // separator at the very end opens no further line, so two LFs give two empty lines and not
    // three.
    const Case cases[] = {
        {"a\r\nb\n\nc", '\n', {"a", "b", "", "c"}, 4},
        {"ab\rcd\n", '\n', {"ab\rcd"}, 1},
        {"a\nb\r", '\n', {"a", "b\r"}, 2},
        {"\r", '\n', {"\r"}, 1},
        {"x;y;", ';', {"x", "y"}, 2},
        {"a\r\n;b", ';', {"a\r\n", "b"}, 2},
        {"\n\n", '\n', {"", ""}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        utils::ro_mmfile f(tmp.write("m", c.bytes), 0, 0, c.separator);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.size(), c.bytes.size());
        EXPECT_EQ(f.lineCount(), c.count);
        EXPECT_FALSE(f.isEOF());
        const char *first = nullptr;
        std::uint64_t length = 0;
        ASSERT_EQ(f.readLine(first, length), SdkError::Success);
        EXPECT_EQ(first, f.data());  // not copied
        f.setReadAtBegin();
        EXPECT_EQ(allLines(f), c.lines);
        EXPECT_TRUE(f.isEOF());
        EXPECT_EQ(f.readLine(first, length), SdkError::EndOfData);
        EXPECT_EQ(f.lineCount(), c.count);
    }
}

TEST(RoMmFile, SeparatorMovesAndReopening)
{
    sdktest::TempFolder tmp;
    utils::ro_mmfile f(tmp.write("m", "a;b\nc;d"), 0, 0, '\n');
    const char *line = nullptr;
    std::uint64_t length = 0;
    ASSERT_EQ(f.readLine(line, length), SdkError::Success);
    EXPECT_EQ(std::string(line, length), "a;b");
    // The new separator applies from the current position, just behind the first LF, so only c and
    // d are left to read. lineCount() still covers the whole file: a, then b LF c, then d.
    f.setSeperator(';');
    EXPECT_EQ(allLines(f), (Lines{"c", "d"}));
    EXPECT_EQ(f.lineCount(), 3u);

    utils::ro_mmfile carried(std::move(f));
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.data(), nullptr);
    carried.setReadAtBegin();
    EXPECT_EQ(allLines(carried), (Lines{"a", "b\nc", "d"}));

    utils::ro_mmfile target;  // separator LF
    // Move assignment takes over the mapping but target keeps its own separator, unlike the move
    // construction above, which carried the semicolon along.
    target = std::move(carried);
    target.setReadAtBegin();
    EXPECT_EQ(allLines(target), (Lines{"a;b", "c;d"}));

    // a failed reopen keeps the old mapping and its read position
    target.setReadAtBegin();
    ASSERT_EQ(target.readLine(line, length), SdkError::Success);
    EXPECT_EQ(target.open(tmp.file("missing"), 0, 0), SdkError::NotFound);
    EXPECT_EQ(target.open(tmp.write("empty", ""), 0, 0), SdkError::OpenFailed);
    ASSERT_TRUE(target.isOpen());
    EXPECT_EQ(allLines(target), (Lines{"c;d"}));
    // a good one replaces it, offset and length not used
    EXPECT_EQ(target.open(tmp.write("other", "0123456789"), 4, 2), SdkError::Success);
    EXPECT_EQ(target.size(), 10u);
    EXPECT_EQ(allLines(target), (Lines{"0123456789"}));

    target.close();
    EXPECT_FALSE(target.isOpen());
    EXPECT_FALSE(target.isEOF());
    EXPECT_EQ(target.lineCount(), 0u);
    EXPECT_EQ(target.size(), 0u);
    EXPECT_EQ(target.readLine(line, length), SdkError::NotOpen);
}

TEST(RoMmFile, OpenFailuresAndTheirLines)
{
    sdktest::TempFolder tmp;
    sdktest::LogCaptureScope capture;
    utils::ro_mmfile f;
    EXPECT_EQ(f.open(tmp.file("missing"), 0, 0), SdkError::NotFound);
    EXPECT_EQ(f.open(tmp.write("empty", ""), 0, 0), SdkError::OpenFailed);
    EXPECT_EQ(errorCount(*capture.service), 0u);
    // A directory exists but yields no file size, and this is the first failure here that logs an
    // error.
    EXPECT_EQ(f.open(tmp.path(), 0, 0), SdkError::OpenFailed);
    ASSERT_EQ(errorCount(*capture.service), 1u);
    EXPECT_NE(capture.service->lines.back().text.find("utils::path::fileSize failed: "), std::string::npos);

    // Mode bits do not stop root from opening the file, so this part runs for other users only.
    if (::geteuid() != 0) {
        const std::string locked = tmp.write("locked", "abc");
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(f.open(locked, 0, 0), SdkError::OpenFailed);
        ASSERT_EQ(errorCount(*capture.service), 2u);
        EXPECT_NE(capture.service->lines.back().text.find("ro_mmfile::open failed, failed opening file"),
                  std::string::npos)
            << capture.service->lines.back().text;
    }
    EXPECT_FALSE(f.isOpen());
}

TEST(WoMmFile, OpenBySizeAndBoundedWrites)
{
    sdktest::TempFolder tmp;
    sdktest::LogCaptureScope capture;
    const std::string name = tmp.file("out");
    const char src[16] = "0123456789abcde";
    {
        utils::wo_mmfile f(name, 10);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.size(), 10u);
        // Offset 6 plus 4 bytes ends exactly at the size of 10 and is the last fit; one byte more
        // reaches 11.
        EXPECT_EQ(f.write(src, 4, 6), SdkError::Success);
        EXPECT_EQ(f.write(src, 5, 6), SdkError::OutOfRange);
        EXPECT_EQ(f.write(src, 1, 11), SdkError::OutOfRange);
        // The sum of this offset and 2 wraps round to 1, so a plain comparison of the sum with the
        // size would let it through.
        EXPECT_EQ(f.write(src, 2, ~std::uint64_t(0)), SdkError::OutOfRange);
        EXPECT_EQ(f.write(src, 11), SdkError::OutOfRange);
        EXPECT_EQ(f.write(nullptr, 0), SdkError::InvalidArgument);
        // Without an offset the write starts at byte 0, not behind the earlier write.
        EXPECT_EQ(f.write(src, 2), SdkError::Success);
        EXPECT_EQ(f.data()[0], '0');
    }
    // The block above has ended, so the mapping is released before the file is read. The literal
    // is split because a digit straight after \0 would join the octal escape, and the length is
    // given because of the NUL bytes.
    EXPECT_EQ(sdktest::TempFolder::read(name), std::string("01\0\0\0\0" "0123", 10));

    tmp.write("big", std::string(100, 'x'));
    {
        utils::wo_mmfile f(tmp.file("big"), 16);
        EXPECT_TRUE(f.isOpen());
    }
    // A size below the old length leaves none of the old bytes: 100 letters become 16 zeros.
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("big")), std::string(16, '\0'));

    utils::wo_mmfile f;
    // Size 0 asks for an existing file to be mapped as it is, so a name that does not exist is
    // refused.
    EXPECT_EQ(f.open(tmp.file("nothing"), 0), SdkError::InvalidArgument);
    EXPECT_EQ(f.data(), nullptr);
    EXPECT_EQ(f.write(src, 1), SdkError::NotOpen);
    EXPECT_EQ(f.write(src, 1, 0), SdkError::NotOpen);
    EXPECT_EQ(errorCount(*capture.service), 0u);

    tmp.write("five", "hello");
    // The file's bytes are mapped and readable, but size() stays 0, so even one byte is out of
    // range and the content cannot be changed by write().
    ASSERT_EQ(f.open(tmp.file("five"), 0), SdkError::Success);
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.write(src, 1), SdkError::OutOfRange);
    EXPECT_EQ(f.write(src, 0), SdkError::Success);
    EXPECT_EQ(f.data()[0], 'h');

    EXPECT_EQ(f.open(tmp.write("empty", ""), 0), SdkError::OpenFailed);
    ASSERT_EQ(errorCount(*capture.service), 1u);
    EXPECT_NE(capture.service->lines.back().text.find("wo_mmfile::open failed"), std::string::npos);
    EXPECT_TRUE(f.isOpen());  // the old mapping stays
    EXPECT_EQ(f.data()[0], 'h');

    utils::wo_mmfile moved(std::move(f));
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(moved.isOpen());
    utils::wo_mmfile assigned(tmp.file("six"), 6);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.data()[0], 'h');
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("five")), "hello");
}

TEST(MmFile, EncodeDetectOfAFile)
{
    sdktest::TempFolder tmp;
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.file("missing")), 10), utils::CodecType::Unknown);
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.write("empty", "")), 10), utils::CodecType::Unknown);
    // The byte order mark decides here, and a count of 0 does not prevent it. The a stands in a
    // literal of its own because it would otherwise be read as a hex digit of \xFE.
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.write("le", "\xFF\xFE" "a\0")), 0), utils::CodecType::UTF16LE);
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.write("be", "\xFE\xFF\0a")), 0), utils::CodecType::UTF16BE);
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.write("abc", "abc")), 1), utils::CodecType::UTF8);
    // the whole file counts, whatever the count
    EXPECT_EQ(utils::encodeDetect(utils::path(tmp.write("late", "abcdef\xFF")), 3), utils::CodecType::Unknown);
}

// A full disk fails the open instead of faulting on the first write: run in a mount namespace
// of its own over a 1 MiB tmpfs.
TEST(WoMmFile, FullDiskFailsTheOpen)
{
    const char *small = std::getenv("KF_SMALL_TMPFS");
    if (small != nullptr) {
        sdktest::LogCaptureScope capture;
        utils::wo_mmfile f;
        EXPECT_EQ(f.open(std::string(small) + "/big", 2 * 1024 * 1024), SdkError::OpenFailed);
        EXPECT_FALSE(f.isOpen());
        ASSERT_EQ(errorCount(*capture.service), 1u);
        EXPECT_NE(capture.service->lines.back().text.find("wo_mmfile::open failed, failed setting file size"),
                  std::string::npos)
            << capture.service->lines.back().text;
        // The inner run ends here; going on would start yet another one.
        return;
    }
    sdktest::TempFolder tmp;
    char self[4096] = {};
    // readlink() adds no terminator, so one byte of the zeroed buffer is kept back for it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    if (std::system("unshare -r -m true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no right to make a user and mount namespace (unshare -r -m)";
    // The tmpfs is mounted over the temporary folder but is visible inside the new namespace only.
    // Exit code 77 tells a refused mount from a failed test, and exec makes the test program's own
    // exit code that of the command.
    const std::string command = "unshare -r -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + tmp.path()
                              + " 2>/dev/null || exit 77; KF_SMALL_TMPFS=" + tmp.path() + " exec " + self
                              + " --gtest_filter=WoMmFile.FullDiskFailsTheOpen >/dev/null 2>&1'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no right to mount a tmpfs inside the namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run over the 1 MiB tmpfs failed";
}
