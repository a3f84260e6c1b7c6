// The Ruida byte transform, its inverse, the key search and the job-file key state.
#include "laser/RuidaScramble.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RuidaScramble, AcknowledgementByteFollowsTheKey)
{
    EXPECT_EQ(scrambleRuidaByte(0x88, 0xCC), 0xC6);
    EXPECT_EQ(scrambleRuidaByte(0x11, 0xCC), 0x5D);

    RuidaKeyState state;
    EXPECT_EQ(state.key, 0x88);
    EXPECT_EQ(state.ack, 0xC6);
    state.setKey(0x11);
    EXPECT_EQ(state.ack, 0x5D);
    rdDescramblerInit(state);
    EXPECT_EQ(state.key, 0x88);
    EXPECT_EQ(state.ack, 0xC6);
}

TEST(RuidaScramble, TransformMovesBitsAsDocumented)
{
    // Under key 0 the transform is the bit swap plus one, and the inverse undoes it.
    struct Case { uint8_t plain; uint8_t scrambled; };
    const Case cases[] = {{0x00, 0x01}, {0x01, 0x81}, {0x80, 0x02}, {0x81, 0x82}, {0x7E, 0x7F}, {0xFF, 0x00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.plain));
        EXPECT_EQ(scrambleRuidaByte(0, c.plain), c.scrambled);
        EXPECT_EQ(descrambleRuidaByte(0, c.scrambled), c.plain);
    }
}

TEST(RuidaScramble, DescramblingInvertsScramblingForEveryByteAndKey)
{
    for (uint8_t key : kRuidaKeyBytes) {
        bool seen[256] = {};
        for (int b = 0; b < 256; ++b) {
            const uint8_t s = scrambleRuidaByte(key, uint8_t(b));
            ASSERT_FALSE(seen[s]) << "key " << int(key) << " maps two bytes to " << int(s);
            seen[s] = true;
            ASSERT_EQ(descrambleRuidaByte(key, s), b) << "key " << int(key);
        }
    }
}

TEST(RuidaScramble, KeySearchFindsTheFirstFittingKey)
{
    for (uint8_t key : kRuidaKeyBytes) {
        SCOPED_TRACE(int(key));
        for (uint8_t plain : {uint8_t(0xD8), uint8_t(0x00), uint8_t(0xCC)}) {
            uint8_t found = 0;
            ASSERT_TRUE(findRuidaKeyByte(found, scrambleRuidaByte(key, plain), plain));
            EXPECT_EQ(found, key);
        }
    }
    // The highest key is found last, and is also what a failed search leaves.
    uint8_t found = 0;
    EXPECT_TRUE(findRuidaKeyByte(found, scrambleRuidaByte(0xFF, 0x42), 0x42));
    EXPECT_EQ(found, 0xFF);
}

TEST(RuidaScramble, SeedTakesTheKeyFromTheFirstByte)
{
    struct Case { const char *name; uint8_t first; int64_t count; uint8_t key; };
    const Case cases[] = {
        {"default key", scrambleRuidaByte(0x88, 0xD8), 100, 0x88},
        {"another known key", scrambleRuidaByte(0x33, 0xD8), 100, 0x33},
        {"the last known key", scrambleRuidaByte(0x60, 0xD8), 1, 0x60},
        {"no known key explains it", scrambleRuidaByte(0x42, 0xD8), 100, 0x88},
        {"a plain file", 0xD8, 100, 0x88},
        {"an empty file", scrambleRuidaByte(0x33, 0xD8), 0, 0x88},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuidaKeyState state;
        rdDescramblerInit(state);
        state.setKey(0x13); // the seed must not keep what came before
        rdDescramblerSeed(state, c.first, c.count);
        EXPECT_EQ(state.key, c.key);
        EXPECT_EQ(state.ack, scrambleRuidaByte(c.key, 0xCC));
        EXPECT_EQ(rdDescrambleByte(state, scrambleRuidaByte(c.key, 0x5A)), 0x5A);
    }
}

TEST(RuidaScramble, BulkDescramblingMatchesByteByByte)
{
    // Every byte value at every alignment, in lengths around the widths of vector registers,
    // so both the vector body and the byte-wise rest of the loop are compared.
    std::vector<uint8_t> in(600);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 7 + i / 256);
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 257, 511};
    for (uint8_t key : kRuidaKeyBytes) {
        RuidaKeyState state;
        state.setKey(key);
        for (size_t offset = 0; offset < 3; ++offset) {
            for (size_t length : lengths) {
                SCOPED_TRACE(testing::Message() << int(key) << " at " << offset << " x" << length);
                std::vector<uint8_t> out(length + 2, 0xEE);
                rdDescrambleBytes(state, in.data() + offset, out.data() + 1, length);
                EXPECT_EQ(out.front(), 0xEE);
                EXPECT_EQ(out.back(), 0xEE);
                for (size_t i = 0; i < length; ++i)
                    ASSERT_EQ(out[i + 1], rdDescrambleByte(state, in[offset + i])) << i;
            }
        }
    }
}
