// The job-file byte cursor: bytes, look-ahead and the two packed numbers, also where the data
// ends inside a number.
#include "fileio/RDReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(RDReader, BytesAndLookAheadStopAtTheEnd)
{
    RDReader r;
    r.reset().init(nullptr, 0);
    EXPECT_EQ(r.nextByte(), 0);
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.peekByte(0), 0);

    const uint8_t two[] = {0x88, 0x05};
    r.init(two, 2);
    EXPECT_EQ(r.nextByte(), 136);
    EXPECT_EQ(r.nextByte(), 5);
    EXPECT_EQ(r.nextByte(), 0);
    EXPECT_EQ(r.position, 2);

    const uint8_t one[] = {0x2A};
    r.init(one, 1);
    EXPECT_EQ(r.peekByte(0), 42);
    EXPECT_EQ(r.peekByte(1), 0);
    EXPECT_EQ(r.peekByte(std::numeric_limits<int32_t>::max()), 0);
    EXPECT_EQ(r.position, 0);

    const uint8_t zero[] = {0x00, 0x01};
    r.init(zero, 2);
    EXPECT_EQ(r.nextByte(), 0);
    EXPECT_EQ(r.position, 1);

    r.reset();
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.position, 0);
}

TEST(RDReader, PackedNumbers)
{
    struct Case { std::vector<uint8_t> bytes; int32_t value; };
    const Case int35[] = {
        {{0x00, 0x00, 0x00, 0x07, 0x68}, 1000},
        {{0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, -1},
        {{0x07, 0x7F, 0x7F, 0x7F, 0x7F}, std::numeric_limits<int32_t>::max()},
        {{0x08, 0x00, 0x00, 0x00, 0x00}, std::numeric_limits<int32_t>::min()},
        {{0x10, 0x00, 0x00, 0x00, 0x00}, 0},
    };
    for (const Case &c : int35) {
        SCOPED_TRACE(c.value);
        RDReader r;
        r.init(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(r.readInt35(), c.value);
        EXPECT_EQ(r.position, 5);
    }
    const Case int14[] = {
        {{0x00, 0x05}, 5}, {{0x3F, 0x7F}, 8191}, {{0x40, 0x00}, -8192}, {{0x7F, 0x7F}, -1}, {{0x7F, 0x0C}, -116},
    };
    for (const Case &c : int14) {
        SCOPED_TRACE(c.value);
        RDReader r;
        r.init(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(r.readInt14(), c.value);
        EXPECT_EQ(r.position, 2);
    }
}

TEST(RDReader, NumbersCutShortReadZerosAndStayInside)
{
    // The bytes beyond the declared length exist, so reading them would go unnoticed by a
    // sanitizer; they must not show up in the value.
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x07, 0x68, 0x7F, 0x7F};
    struct Case { int32_t offset; int32_t length; bool wide; int32_t value; };
    const Case cases[] = {
        {0, 4, true, 0x07 << 7}, // the last group missing
        {0, 1, true, 0},
        {0, 0, true, 0},
        {5, 1, false, -128},     // 7F then a missing 00: 0x3F80, negative
        {5, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
        RDReader r;
        r.init(bytes + c.offset, c.length);
        EXPECT_EQ(c.wide ? r.readInt35() : int32_t(r.readInt14()), c.value);
        EXPECT_EQ(r.position, c.length);
        EXPECT_EQ(r.nextByte(), 0);
    }
}

TEST(RDReader, PositionBeforeTheStartReadsZerosAndStays)
{
    // The byte before the reader's data exists, so reading it would go unnoticed by a
    // sanitizer; a number read from there must still be zero.
    const uint8_t bytes[] = {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F};
    RDReader r;
    r.init(bytes + 1, 5);
    r.position = -1;
    EXPECT_EQ(r.readInt35(), 0);
    EXPECT_EQ(r.position, -1);
    EXPECT_EQ(r.readInt14(), 0);
    EXPECT_EQ(r.position, -1);
}
