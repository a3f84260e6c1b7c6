/*
 * Holds the CRC functions to known answers, for the numeric result and for its hexadecimal text.
 * The tables go through one shared loop, which asks crc::crc and crc::crcHexString about the same
 * input, so the two have to agree with the table and with each other. Other tests pin the edges:
 * zero bytes, enum values that name no algorithm, and values whose text is shorter than the
 * register. The last test calls one member from many threads at once. No test depends on state
 * left by another.
 */
#include "utils/algorithm/crc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace crc = utils::algorithm::crc;

namespace {

const std::string kDigits = "123456789";

// One row of a check table. The enum type stays a template parameter because the argument's type
// tells crc::crc which width is meant; the expected value is 64 bits wide for all of them, so a
// single comparison serves the four tables.
template <typename Algorithm>
struct Check { Algorithm algorithm; std::uint64_t value; };

} // namespace

// The catalogue's check value of every member: its CRC over the nine ASCII digits.
TEST(Crc, EveryMemberGivesItsCheckValue)
{
    const Check<crc::CRC8Algorithms> crc8[] = {
        {crc::CRC_8, 0xF4}, {crc::CRC_8_CDMA2000, 0xDA}, {crc::CRC_8_DARC, 0x15}, {crc::CRC_8_DVB_S2, 0xBC},
        {crc::CRC_8_EBU, 0x97}, {crc::CRC_8_I_CODE, 0x7E}, {crc::CRC_8_ITU, 0xA1}, {crc::CRC_8_MAXIM, 0xA1},
        {crc::CRC_8_ROHC, 0xD0}, {crc::CRC_8_WCDMA, 0x25},
    };
    const Check<crc::CRC16Algorithms> crc16[] = {
        {crc::CRC_16_ARC, 0xBB3D}, {crc::CRC_16_AUG_CCITT, 0xE5CC}, {crc::CRC_16_BUYPASS, 0xFEE8},
        {crc::CRC_16_CCITT_FALSE, 0x29B1}, {crc::CRC_16_CDMA2000, 0x4C06}, {crc::CRC_16_DDS_110, 0x9ECF},
        {crc::CRC_16_DECT_R, 0x007E}, {crc::CRC_16_DECT_X, 0x007F}, {crc::CRC_16_DNP, 0xEA82},
        {crc::CRC_16_EN_13757, 0xC2B7}, {crc::CRC_16_GENIBUS, 0xD64E}, {crc::CRC_16_KERMIT, 0x2189},
        {crc::CRC_16_MAXIM, 0x44C2}, {crc::CRC_16_MCRF4XX, 0x6F91}, {crc::CRC_16_MODBUS, 0x4B37},
        {crc::CRC_16_RIELLO, 0x63D0}, {crc::CRC_16_T10_DIF, 0xD0DB}, {crc::CRC_16_TELEDISK, 0x0FB3},
        {crc::CRC_16_TMS37157, 0x26B1}, {crc::CRC_16_USB, 0xB4C8}, {crc::CRC_16_X_25, 0x906E},
        {crc::CRC_16_XMODEM, 0x31C3}, {crc::CRC_16_CRC_A, 0xBF05},
    };
    const Check<crc::CRC32Algorithms> crc32[] = {
        {crc::CRC_32, 0xCBF43926}, {crc::CRC_32_BZIP2, 0xFC891918}, {crc::CRC_32_JAMCRC, 0x340BC6D9},
        {crc::CRC_32_MPEG_2, 0x0376E6E7}, {crc::CRC_32_POSIX, 0x765E7680},
        // Not in the catalogue: from its parameters, as crcmod computes it.
        {crc::CRC_32_SATA, 0xCF72AFE8},
        {crc::CRC_32_XFER, 0xBD0BE338}, {crc::CRC_32C, 0xE3069283}, {crc::CRC_32D, 0x87315576},
        {crc::CRC_32Q, 0x3010BF7F},
    };
    const Check<crc::CRC64Algorithms> crc64[] = {
        {crc::CRC_64, 0x6C40DF5F0B497347ull}, {crc::CRC_64_GO_ISO, 0xB90956C775A41001ull},
        {crc::CRC_64_WE, 0x62EC59E3F1A4F00Aull}, {crc::CRC_64_XZ, 0x995DC9BBDF1939FAull},
    };
    int members = 0;
    // A generic lambda, because each table has its own element type and the body has to be
    // compiled once per enum. It captures members by reference, so the count runs on across the
    // four calls.
    auto checkAll = [&](const auto &table) {
        for (const auto &c : table) {
            // The enum is cast to a number so that a failure inside the loop names the row; the
            // line alone would be the same for every row.
            SCOPED_TRACE(static_cast<int>(c.algorithm));
            EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), c.algorithm), c.value);
            // The text reads back as the value.
            EXPECT_EQ(std::stoull(crc::crcHexString(kDigits.data(), kDigits.size(), c.algorithm), nullptr, 16), c.value);
            ++members;
        }
    };
    checkAll(crc8);
    checkAll(crc16);
    checkAll(crc32);
    checkAll(crc64);
    // Guards the tables themselves: 10 + 23 + 10 + 4 rows. A row dropped from a table would
    // otherwise go unnoticed, since the loop checks only what it is given. Adding a member means
    // changing this number too.
    EXPECT_EQ(members, 47);
}

TEST(Crc, ZeroBytesGiveTheRegistersStartAndUnknownValuesGiveZero)
{
    // With no input the answer is the start value after the final XOR. CRC-32 starts at FFFFFFFF
    // and is XORed with FFFFFFFF, which gives 0; MODBUS and MPEG-2 have no final XOR, so their
    // start values show unchanged.
    EXPECT_EQ(crc::crc("", 0, crc::CRC_32), 0u);
    // A null pointer is acceptable as long as the length is 0.
    EXPECT_EQ(crc::crc(nullptr, 0, crc::CRC_16_MODBUS), 0xFFFFu);
    EXPECT_EQ(crc::crc("", 0, crc::CRC_32_MPEG_2), 0xFFFFFFFFu);
    EXPECT_EQ(crc::crc("", 0, crc::CRC_32_SATA), 0x52325032u);

    // Values that name no algorithm give 0 instead of failing. Zero is also a genuine result, as
    // for CRC_32 over no bytes above, so a caller can't recognise an unknown algorithm by the
    // answer. For the 16-bit enum a low value, 3, is refused as well as the high value 24.
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC8Algorithms>(10)), 0u);
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC16Algorithms>(3)), 0u);
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC16Algorithms>(24)), 0u);
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC32Algorithms>(10)), 0u);
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC64Algorithms>(4)), 0u);
    EXPECT_EQ(crc::crc(kDigits.data(), kDigits.size(), static_cast<crc::CRC64Algorithms>(255)), 0u);
    // The text form of the refusal is one zero digit, not an empty string.
    EXPECT_EQ(crc::crcHexString(kDigits.data(), kDigits.size(), static_cast<crc::CRC16Algorithms>(3)), "0");
}

// The text is the value's upper-case digits, nothing more: an earlier build wrote the letter
// X for every value, and the board's user-data check then read back 0.
TEST(Crc, HexStringsAreTheValuesDigits)
{
    EXPECT_EQ(crc::crcHexString(kDigits.data(), kDigits.size(), crc::CRC_32), "CBF43926");
    // The value is 0x0376E6E7; its leading zero is dropped, so the text has seven digits and its
    // length doesn't reveal the width of the CRC.
    EXPECT_EQ(crc::crcHexString(kDigits.data(), kDigits.size(), crc::CRC_32_MPEG_2), "376E6E7");
    EXPECT_EQ(crc::crcHexString(kDigits.data(), kDigits.size(), crc::CRC_64_XZ), "995DC9BBDF1939FA");
    EXPECT_EQ(crc::crcHexString(kDigits.data(), kDigits.size(), crc::CRC_16_DECT_X), "7F");
    // Dropping leading zeros must stop before the last digit, otherwise the value 0 would give
    // empty text.
    EXPECT_EQ(crc::crcHexString("", 0, crc::CRC_32), "0");
    // The byte whose CRC-8/SMBUS is 0x0A, found by search.
    std::string oneDigit;
    // For a single byte this CRC maps the 256 inputs one to one onto the 256 results, so the
    // search meets 0x0A exactly once. If it did not, oneDigit would stay empty and the comparison
    // below would fail.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (crc::crc(&byte, 1, crc::CRC_8) == 0x0A) {
            oneDigit = crc::crcHexString(&byte, 1, crc::CRC_8);
            break;
        }
    }
    EXPECT_EQ(oneDigit, "A");

    // Over many inputs: digits only, upper case, no leading zero, never "X", and reads back.
    for (int n = 0; n < 300; ++n) {
        // Length and fill byte both change with n. The byte wraps at 256, so n = 37 gives 259,
        // which is stored as 3; n = 0 gives the empty input.
        const std::string data(static_cast<std::size_t>(n), static_cast<char>(n * 7));
        const std::string texts[] = {crc::crcHexString(data.data(), data.size(), crc::CRC_8_ROHC),
                                     crc::crcHexString(data.data(), data.size(), crc::CRC_16_X_25),
                                     crc::crcHexString(data.data(), data.size(), crc::CRC_32C),
                                     crc::crcHexString(data.data(), data.size(), crc::CRC_64_WE)};
        // Same order of algorithms as in texts, because the loop below pairs the two arrays by
        // index.
        const std::uint64_t values[] = {crc::crc(data.data(), data.size(), crc::CRC_8_ROHC),
                                        crc::crc(data.data(), data.size(), crc::CRC_16_X_25),
                                        crc::crc(data.data(), data.size(), crc::CRC_32C),
                                        crc::crc(data.data(), data.size(), crc::CRC_64_WE)};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(texts[i]);
            // Has to stop the test here: the checks below read the first character, and
            // std::stoull throws on empty text.
            ASSERT_FALSE(texts[i].empty());
            EXPECT_EQ(texts[i].find_first_not_of("0123456789ABCDEF"), std::string::npos);
            // A leading zero is allowed only when it is the whole text.
            EXPECT_TRUE(texts[i] == "0" || texts[i][0] != '0');
            EXPECT_EQ(std::stoull(texts[i], nullptr, 16), values[i]);
        }
    }
}

// Sixteen threads make their first call to one member at once; the table is built once. The
// test is meant for ThreadSanitizer builds and checks the answers everywhere else.
TEST(Crc, FirstCallsFromManyThreadsAgree)
{
    constexpr int kThreads = 16;
    // A start gate: each thread counts itself in and spins until the count reaches 0, so the calls
    // overlap as closely as possible instead of following the order of thread creation.
    std::atomic<int> waiting{kThreads};
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::uint32_t> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            results[static_cast<std::size_t>(i)] = crc::crc(kDigits.data(), kDigits.size(), crc::CRC_32Q);
        });
    }
    // Joining comes before reading: it makes the writes to results visible here, and the threads
    // use locals of this test by reference.
    for (std::thread &t : threads)
        t.join();
    for (std::uint32_t r : results)
        EXPECT_EQ(r, 0x3010BF7Fu);
}
