#include "executor/GvcCmd.h"
#include "executor/GvcCmdList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const GvcCmd &cmd)
{
    return Bytes(cmd.data(), cmd.data() + cmd.length());
}

GvcCmd *packet(std::uint16_t code, std::uint16_t payload)
{
    auto *cmd = new GvcCmd(code, false);
    if (payload != 0)
        cmd->resize(static_cast<std::uint16_t>(payload - GvcCmd::kShortHeaderLength), true);
    return cmd;
}

} // namespace

TEST(GvcCmd, SettersWriteNothingPastTheEnd)
{
    GvcCmd shortCmd(0x0A00, false);
    const Bytes before = bytesOf(shortCmd);
    const std::uint32_t value = 0xAABBCCDD;
    shortCmd.setBytes(0, &value, 4, false);
    shortCmd.setBit(0, 1, true);
    shortCmd.setParam5(0xFFFF);
    shortCmd.setParam2(0xFFFF);
    EXPECT_EQ(bytesOf(shortCmd), before);

    shortCmd.resize(2, true);
    shortCmd.setBytes(1, &value, 2, true); // position 1 + 2 bytes ends past the 2-byte payload
    shortCmd.setBit(2, 0, true);
    EXPECT_EQ(bytesOf(shortCmd), (Bytes{0x0A, 0x00, 0x06, 0x00, 0x00, 0x00}));
}

TEST(GvcCmd, BitsAboveSevenLeaveTheByteAndWrapAtThirtyTwo)
{
    GvcCmd cmd(0x0212, false);
    cmd.resize(2, true);
    struct Case { unsigned bit; bool on; std::uint8_t expected; };
    const Case cases[] = {{0, true, 0x01}, {7, true, 0x81}, {8, true, 0x81}, {31, true, 0x81},
                          {33, true, 0x83}, {0, false, 0x82}, {39, false, 0x02}};
    for (const Case &c : cases) {
        cmd.setBit(0, c.bit, c.on);
        EXPECT_EQ(cmd.data()[4], c.expected) << "bit " << c.bit;
    }
}

TEST(GvcCmd, HeaderFlagIsWrittenWithTheHeader)
{
    GvcCmd cmd(0x0A00, false);
    cmd.headerFlag = 0x5A;
    cmd.resize(4, true);
    EXPECT_EQ(cmd.data()[2], 8);
    EXPECT_EQ(cmd.data()[3], 0x5A);
    cmd.resize(4, false);
    EXPECT_EQ(cmd.data()[3], 0);
}

TEST(GvcCmdList, TakeBlockPacksWholePacketsInOrder)
{
    GvcCmdList list;
    auto *a = new GvcCmd(0x0101, true);
    a->setParam1(0x1111);
    list.add(a);
    list.add(new GvcCmd(0x0202, true));
    EXPECT_EQ(list.add(packet(0x0303, 8)), 32u);

    std::uint32_t length = 99;
    std::unique_ptr<std::uint8_t[]> block = list.takeBlock(24, length);
    ASSERT_TRUE(block);
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(block[0], 0x01);
    EXPECT_EQ(block[2], 0x11);
    EXPECT_EQ(block[12], 0x02);
    EXPECT_EQ(block[24], 0x00); // the extra byte past the block
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.totalLength(), 8u);
    EXPECT_EQ(list.at(0)->code(), 0x0303);
    EXPECT_THROW(list.at(1), std::out_of_range);
}

TEST(GvcCmdList, ShortBlocksArePaddedAndOversizedHeadsStay)
{
    GvcCmdList list;
    std::uint32_t length = 7;
    EXPECT_FALSE(list.takeBlock(100, length));
    EXPECT_EQ(length, 7u);

    list.add(new GvcCmd(0x0A00, false));
    std::unique_ptr<std::uint8_t[]> block = list.takeBlock(100, length);
    ASSERT_TRUE(block);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(Bytes(block.get(), block.get() + 12), (Bytes{0x0A, 0x00, 0x04, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.totalLength(), 0u);

    list.add(packet(0x0B00, 40));
    block = list.takeBlock(24, length);
    ASSERT_TRUE(block);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(Bytes(block.get(), block.get() + 12), Bytes(12, 0));
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.totalLength(), 40u);
    EXPECT_EQ(list.headLength(), 40u);

    list.clear();
    list.clear();
    EXPECT_EQ(list.totalLength(), 0u);
    EXPECT_EQ(list.headLength(), 0u);
}
