// User data against a board with its own EEPROM, its check value judged by Python's zlib.crc32:
// the descriptor a write leaves, a read that checks it, a flipped byte, a descriptor from before
// check values were stored, and a protocol-7 read split at 4096 bytes.

#include "executor/EepromBoard.h"

#include "support/CapturingLogService.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using eepromtest::EepromBoard;

// Start of the user area in the board's memory. From here the tests find the data size at offset
// 32, the check value at 36 and the data itself at 64.
constexpr std::uint32_t kBase = 0x100;

// Looks for a captured line from the Executor module with exactly this level and containing the
// text, so a message logged at another level does not count.
bool loggedAt(const sdktest::LogCaptureScope &scope, LogLevel level, const std::string &text)
{
    for (const sdktest::CapturedLine &line : scope.service->lines)
        if (line.module == "Executor" && line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

// A board with memory and an executor that already knows the user area. The area's start and last
// address are written to words 0 and 4 before getUserRamInfo reads them. The check is an EXPECT
// because a fatal gtest assertion cannot be used in a constructor.
template <class Generation>
struct Bed
{
    explicit Bed(int protVer) : board(protVer), executor(std::make_unique<sdktest::ExecutorPeer<Generation>>())
    {
        executor->setTransfer(&board.transfer);
        board.put32(0, kBase);
        board.put32(4, EepromBoard::kSize - 1);
        unsigned start = 0;
        unsigned size = 0;
        EXPECT_TRUE(executor->getUserRamInfo(start, size));
    }
    EepromBoard board;
    std::unique_ptr<sdktest::ExecutorPeer<Generation>> executor;
};

// Repeatable test data. The shifted term keeps blocks 256 bytes apart from being equal: byte 0 is
// 17, byte 256 is 17 ^ 32 = 49.
std::vector<unsigned char> pattern(std::size_t n)
{
    std::vector<unsigned char> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>((i * 131 + 17) ^ (i >> 3));
    return out;
}

std::string hexOf(const std::vector<unsigned char> &bytes)
{
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// Sends the bytes as hex text through standard input and reads a decimal number back. The unsigned
// parse is needed because a CRC-32 can be as high as 4294967295, beyond a signed 32-bit long.
std::uint32_t zlibCrc(const std::vector<unsigned char> &data)
{
    const sdktest::PythonAnswer answer =
        sdktest::runPython("import sys, zlib\nprint(zlib.crc32(bytes.fromhex(sys.stdin.read().strip())))\n",
                           hexOf(data));
    EXPECT_TRUE(answer.ran) << answer.error;
    return static_cast<std::uint32_t>(std::strtoul(answer.output.c_str(), nullptr, 10));
}

} // namespace

TEST(ExecutorEepromOracle, UserDataCarriesItsCrc32AndReadsBackChecked)
{
    sdktest::LogCaptureScope scope;
    Bed<Executor5> bed(5);
    // Long enough to have a check value of 0x80000000 or more, where a signed parse saturated.
    std::vector<unsigned char> data = pattern(300);
    data[0] = 0;
    std::uint32_t crc = zlibCrc(data);
    // Varies only the first byte and recomputes until the top bit of the check value is set; the
    // other 299 bytes keep the pattern.
    for (unsigned char fix = 1; crc < 0x80000000u; ++fix) {
        data[0] = fix;
        crc = zlibCrc(data);
    }
    ASSERT_TRUE(bed.executor->writeUserData(data.data(), 300));
    EXPECT_EQ(bed.board.get32(kBase + 32), 300u);
    EXPECT_EQ(bed.board.get32(kBase + 36), crc);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bed.board.memory.begin() + kBase + 64));

    unsigned size = 0;
    ASSERT_TRUE(bed.executor->getUserDataSize(size));
    EXPECT_EQ(size, 300u);
    std::vector<unsigned char> back(300);
    EXPECT_TRUE(bed.executor->readUserData(back.data(), 300));
    EXPECT_EQ(back, data);
    // The success message is logged at Error level too, so the two outcomes differ by their text
    // and not by their level.
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM read data crc OK"));

    // One flipped bit in the EEPROM is caught.
    bed.board.memory[kBase + 64 + 150] ^= 0x01;
    // The descriptor still holds the size and check value of the original data, so only the value
    // computed from the changed byte 150 can disagree.
    EXPECT_FALSE(bed.executor->readUserData(back.data(), 300));
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM read data crc fail"));
}

TEST(ExecutorEepromOracle, ADescriptorWithoutCheckValueReadsWithAWarning)
{
    sdktest::LogCaptureScope scope;
    Bed<Executor7> bed(7);
    const std::vector<unsigned char> data = pattern(40);
    // The data goes straight into the memory, because writeUserData would store a check value
    // along with it.
    std::copy(data.begin(), data.end(), bed.board.memory.begin() + kBase + 64);
    bed.board.put32(kBase + 32, 40);
    // A zero here stands for no stored value: the read succeeds and leaves a warning instead of
    // comparing.
    bed.board.put32(kBase + 36, 0);
    unsigned size = 0;
    ASSERT_TRUE(bed.executor->getUserDataSize(size));
    std::vector<unsigned char> back(40);
    EXPECT_TRUE(bed.executor->readUserData(back.data(), 40));
    EXPECT_EQ(back, data);
    EXPECT_TRUE(loggedAt(scope, LogLevel::Warning, "EEPROM data has no check value"));
}

TEST(ExecutorEepromOracle, AProtocol7ReadPast4096BytesIsSplit)
{
    Bed<Executor7> bed(7);
    const std::vector<unsigned char> data = pattern(5000);
    std::copy(data.begin(), data.end(), bed.board.memory.begin() + kBase + 64);
    bed.board.put32(kBase + 32, 5000);
    // The check value covers all 5000 bytes, so it can match only after both parts have been
    // joined.
    bed.board.put32(kBase + 36, zlibCrc(data));
    unsigned size = 0;
    ASSERT_TRUE(bed.executor->getUserDataSize(size));
    // Forgets the reads made while fetching the area and the size, leaving only those of the data
    // to count.
    bed.board.preReads.clear();
    std::vector<unsigned char> back(5000);
    EXPECT_TRUE(bed.executor->readUserData(back.data(), 5000));
    EXPECT_EQ(back, data);
    ASSERT_EQ(bed.board.preReads.size(), 2u);
    EXPECT_EQ(bed.board.preReads[0].address, kBase + 64);
    // The recorded length is one less than the number of bytes: 4095 for the first part and 903
    // for the second, together 4096 + 904 = 5000.
    EXPECT_EQ(bed.board.preReads[0].lengthByte + 1, 4096u);
    EXPECT_EQ(bed.board.preReads[1].address, kBase + 64 + 4096);
    EXPECT_EQ(bed.board.preReads[1].lengthByte + 1, 904u);
}
