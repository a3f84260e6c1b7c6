// EEPROM chunks and user data of both generations against a board with its own EEPROM: chunking
// and length bytes, busy and empty replies, the range limit, a board that stops answering, the
// check value on read, and user data that does not fit.

#include "executor/EepromBoard.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using eepromtest::EepromBoard;

// Runs the real EEPROM code of Executor5 and Executor7 against a simulated board. Each test builds
// a Bed, sets the board's fault switches, makes one or more EEPROM calls and then compares the
// return value with the board's recorded writes, its memory and the captured log. A
// LogCaptureScope has to exist before the call under test, because loggedAt searches only the
// lines held by that scope, matching module, level and a part of the text. The user data tests
// first call getUserRamInfo, which takes the start address and the limit from the header in board
// memory.
bool loggedAt(const sdktest::LogCaptureScope &scope, LogLevel level, const std::string &text)
{
    for (const sdktest::CapturedLine &line : scope.service->lines)
        if (line.module == "Executor" && line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Joins one board and one executor. The executor keeps a pointer to board.transfer, so board is
// declared first and therefore destroyed last.
struct Bed
{
    explicit Bed(int protVer) : board(protVer)
    {
        // Any version other than 5 gives an Executor7, while the board gets the number unchanged,
        // so callers should pass only 5 or 7.
        if (protVer == 5)
            executor.reset(new sdktest::ExecutorPeer<Executor5>());
        else
            executor.reset(new sdktest::ExecutorPeer<Executor7>());
        executor->setTransfer(&board.transfer);
    }
    // A header naming the user area at base and the last address last.
    void header(std::uint32_t base, std::uint32_t last)
    {
        board.put32(0, base);
        board.put32(4, last);
    }
    EepromBoard board;
    std::unique_ptr<Executor> executor;
};

// Makes test data in which neighbouring bytes differ: with seed 7 it starts 7, 38, 69. The factor
// 31 is odd, so values repeat only after 256 bytes, and a chunk stored at the wrong place shows up
// in a comparison.
std::vector<unsigned char> pattern(std::size_t n, unsigned seed = 7)
{
    std::vector<unsigned char> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>((i * 31 + seed) & 0xFF);
    return out;
}

} // namespace

TEST(ExecutorEeprom, WritesGoInChunksOf32WithTheirLengthBytes)
{
    for (int protVer : {5, 7}) {
        Bed bed(protVer);
        const std::vector<unsigned char> data = pattern(70);
        ASSERT_TRUE(bed.executor->setEepromData(100, data.data(), 70)) << protVer;
        ASSERT_EQ(bed.board.writes.size(), 3u) << protVer;
        // 70 bytes split into 32 + 32 + 6. The length byte is the count minus one, which gives 31,
        // 31 and 5, and each address is the previous one plus 32.
        const unsigned want[3][2] = {{100, 31}, {132, 31}, {164, 5}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bed.board.writes[i].address, want[i][0]) << protVer;
            EXPECT_EQ(bed.board.writes[i].lengthByte, want[i][1]) << protVer;
        }
        EXPECT_TRUE(std::equal(data.begin(), data.end(), bed.board.memory.begin() + 100)) << protVer;
        // Reading back, in chunks of a size the board chooses.
        bed.board.readChunk = 29;
        std::vector<unsigned char> back(70, 0);
        ASSERT_TRUE(bed.executor->getEepromData(100, back.data(), 70)) << protVer;
        EXPECT_EQ(back, data) << protVer;
        // One request covers the whole read, with 70 - 1 = 69 as its length byte. The 29-byte
        // replies need no further request: 29 + 29 + 12 = 70.
        ASSERT_EQ(bed.board.preReads.size(), 1u);
        EXPECT_EQ(bed.board.preReads[0].address, 100u);
        EXPECT_EQ(bed.board.preReads[0].lengthByte, 69u);
    }
}

TEST(ExecutorEeprom, OneBusyCountServesTheWholeWrite)
{
    // 101 busy answers spread over two chunks pass; one more ends the write.
    for (int busyTotal : {101, 102}) {
        sdktest::LogCaptureScope scope;
        Bed bed(busyTotal == 101 ? 5 : 7);
        // Attempts 1 to 50 are busy and attempt 51 stores the first chunk. Busy answers then go on
        // from attempt 52 to busyTotal + 1, which is 51 more for a total of 101 and 52 more for
        // 102. A counter restarted for each chunk would see at most 52 and let both cases pass.
        bed.board.busyWrite = [busyTotal](int attempt) {
            return attempt <= 50 || (attempt >= 52 && attempt <= busyTotal + 1);
        };
        const std::vector<unsigned char> data = pattern(64);
        const bool ok = bed.executor->setEepromData(0, data.data(), 64);
        EXPECT_EQ(ok, busyTotal == 101);
        EXPECT_EQ(loggedAt(scope, LogLevel::Error, "EEPROM write fail too many count"), busyTotal == 102);
        EXPECT_TRUE(loggedAt(scope, LogLevel::Info, "EEPROM write fail count:" + std::to_string(busyTotal)));
        // The first chunk is stored in both cases; the second arrives only if the total stays at
        // 101.
        EXPECT_EQ(bed.board.writes.size(), busyTotal == 101 ? 2u : 1u);
    }
}

TEST(ExecutorEeprom, ABoardThatStopsAnsweringEndsTheWriteAndKeepsTheFirstChunk)
{
    for (int protVer : {5, 7}) {
        sdktest::LogCaptureScope scope;
        Bed bed(protVer);
        // The first chunk is answered and the second, at 200 + 32 = 232, is not. The 6-byte third
        // chunk at 264 must never be tried.
        bed.board.silentFromWrite = 2;
        const std::vector<unsigned char> data = pattern(70);
        EXPECT_FALSE(bed.executor->setEepromData(200, data.data(), 70)) << protVer;
        EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM write transfer fail")) << protVer;
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 32, bed.board.memory.begin() + 200)) << protVer;
        // Byte 32 of the pattern is (32 * 31 + 7) & 0xFF = 231, so a zero here proves that the
        // second chunk was not stored.
        EXPECT_EQ(bed.board.memory[232], 0) << protVer;
        // No chunk after the one that went unanswered (the transport may send that one twice).
        for (unsigned address : bed.board.attempted)
            EXPECT_TRUE(address == 200 || address == 232) << protVer << " " << address;
    }
}

TEST(ExecutorEeprom, EmptyAndOverlongReadReplies)
{
    struct Row
    {
        int protVer;
        int empties;
        unsigned announce;
        bool ok;
        const char *line;
    };
    // 101 empty replies are tolerated and the 102nd ends the read, the same bound as for busy
    // writes. The last two rows have the board announce far more than the 20 bytes asked for,
    // which must be refused because back holds only 20.
    const Row rows[] = {
        {7, 101, 0, true, nullptr},
        {5, 102, 0, false, "EEPROM read fail too many"},
        {5, 0, 250, false, "EEPROM return data size too max"},
        {7, 0, 251, false, "EEPROM return data size too max"},
    };
    for (const Row &row : rows) {
        sdktest::LogCaptureScope scope;
        Bed bed(row.protVer);
        bed.board.emptyReads = row.empties;
        bed.board.announce = row.announce;
        bed.board.readChunk = 10;
        std::vector<unsigned char> back(20, 0xEE);
        EXPECT_EQ(bed.executor->getEepromData(0, back.data(), 20), row.ok) << row.empties << " " << row.announce;
        if (row.line != nullptr) {
            EXPECT_TRUE(loggedAt(scope, LogLevel::Error, row.line)) << row.line;
        }
    }
}

TEST(ExecutorEeprom, TheHeaderSetsTheRangeLimit)
{
    sdktest::LogCaptureScope scope;
    Bed bed(5);
    const unsigned char four[4] = {1, 2, 3, 4};
    // Before any header is read the limit is 8192: 8190 + 4 = 8194 is refused, while 8188 + 4 =
    // 8192 just fits.
    EXPECT_FALSE(bed.executor->setEepromData(8190, four, 4));
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM write range too big"));
    // The range check comes before any traffic, so the board has seen no attempt.
    EXPECT_EQ(bed.board.writeAttempts, 0);
    EXPECT_TRUE(bed.executor->setEepromData(8188, four, 4));

    bed.header(0x100, 0x1FFF);
    unsigned start = 0;
    unsigned size = 0;
    ASSERT_TRUE(bed.executor->getUserRamInfo(start, size));
    // The user area starts 0x40 past the base, 0x100 + 0x40 = 0x140. The size output receives the
    // last address as it stands in the header, not a byte count.
    EXPECT_EQ(start, 0x140u);
    EXPECT_EQ(size, 0x1FFFu);
    // The last address itself is usable: 0x1FFE + 2 = 0x2000 ends right after 0x1FFF, while the
    // same two bytes one address higher would pass it.
    EXPECT_TRUE(bed.executor->setEepromData(0x1FFE, four, 2));
    EXPECT_FALSE(bed.executor->setEepromData(0x1FFF, four, 2));
    unsigned char back[2];
    EXPECT_FALSE(bed.executor->getEepromData(0x1FFF, back, 2));
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM read range too max"));
}

TEST(ExecutorEeprom, UserDataThatDoesNotFitIsRefusedWithNothingSent)
{
    sdktest::LogCaptureScope scope;
    Bed bed(7);
    bed.header(0x100, 0x3FFF);
    unsigned start = 0;
    unsigned size = 0;
    ASSERT_TRUE(bed.executor->getUserRamInfo(start, size));
    // 70000 does not fit in 16 bits. Cut to 16 bits it would become 4464, which lies within the
    // limit, so the check has to use the full length.
    const std::vector<unsigned char> big(70000, 0x5A);
    std::vector<unsigned char> back(70000);
    // Counted after getUserRamInfo, so that reading the header is not taken for traffic of the
    // refused calls.
    const std::size_t before = bed.board.transfer.written(Transfer::PortCmd).size();
    EXPECT_FALSE(bed.executor->writeUserData(big.data(), 70000));
    EXPECT_FALSE(bed.executor->readUserData(back.data(), 70000));
    // Inside 16 bits but past the limit: 0x4000 - 0x140 bytes would end at 0x4000 + 0x100.
    EXPECT_FALSE(bed.executor->writeUserData(big.data(), 0x4000 - 0x140 + 1));
    EXPECT_EQ(bed.board.transfer.written(Transfer::PortCmd).size(), before);
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM write range too big"));
    EXPECT_TRUE(loggedAt(scope, LogLevel::Error, "EEPROM read range too max"));

    // A base past 16 bits would wrap onto the header.
    Bed wrap(5);
    wrap.header(0x10000, 0x3FFF);
    ASSERT_TRUE(wrap.executor->getUserRamInfo(start, size));
    const std::size_t sent = wrap.board.transfer.written(Transfer::PortCmd).size();
    EXPECT_FALSE(wrap.executor->writeUserData(big.data(), 10));
    EXPECT_EQ(wrap.board.transfer.written(Transfer::PortCmd).size(), sent);
}
