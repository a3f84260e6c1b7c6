// Byte order on the host: the flag set at load and the conversions it implies.
#include "utils/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ByteOrder, FlagMatchesTheHostAndConversionsFollowIt)
{
    const std::uint32_t one = 1;
    unsigned char lowest = 0;
    std::memcpy(&lowest, &one, 1);
    EXPECT_EQ(utils::isLittleEndian(), lowest == 1);
    EXPECT_NE(utils::isLittleEndian(), utils::isBigEndian());
    if (utils::isLittleEndian()) {
        EXPECT_EQ(utils::ut_htons(0x1234), 0x3412);
        EXPECT_EQ(utils::ut_htonl(0x12345678u), 0x78563412u);
    } else {
        EXPECT_EQ(utils::ut_htons(0x1234), 0x1234);
    }
    // The 64-bit form reverses on any host.
    EXPECT_EQ(utils::ut_htonll(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(utils::ut_ntohll(utils::ut_htonll(0xDEADBEEF00C0FFEEull)), 0xDEADBEEF00C0FFEEull);
    EXPECT_EQ(utils::ut_ntohl(utils::ut_htonl(0xA1B2C3D4u)), 0xA1B2C3D4u);
    EXPECT_EQ(utils::ut_ntohs(utils::ut_htons(0xBEEF)), 0xBEEF);
}
