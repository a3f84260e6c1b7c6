// The board frame: its wire layout, the checksum's four covered positions, buffer growth,
// clipped reads and writes, the byte-4 and byte-5 helpers and the acknowledgement checks.
#include "transfer/TransferPackage.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const TransferPackage &frame)
{
    const auto *data = reinterpret_cast<const unsigned char *>(frame.getDataPtr());
    return Bytes(data, data + frame.getPackageLen());
}

std::vector<std::string> texts(const sdktest::LogCaptureScope &capture)
{
    std::vector<std::string> out;
    for (const sdktest::CapturedLine &line : capture.service->lines) {
        EXPECT_EQ(line.module, "Transfer");
        out.push_back(line.text);
    }
    return out;
}

// A received frame: bytes copied in and the length set to the count, as a core does.
void receive(TransferPackage &frame, const Bytes &bytes)
{
    std::memcpy(frame.getDataPtr(), bytes.data(), bytes.size());
    frame.setPackageLenCore(static_cast<unsigned short>(bytes.size()));
}

} // namespace

TEST(TransferPackage, NewFrameIsZeroedWithRoomForOneBlock)
{
    const TransferPackage frame;
    EXPECT_EQ(frame.getCapacity(), 1536u);
    EXPECT_EQ(frame.getPackageLen(), 0);
    const char *data = frame.getDataPtr();
    EXPECT_TRUE(std::all_of(data, data + 1536, [](char c) { return c == 0; }));
    EXPECT_FALSE(frame.isPackageLenOK());
    EXPECT_FALSE(frame.isHeaderOK());
}

TEST(TransferPackage, CommandFrameMatchesTheWireLayout)
{
    Bytes payload(12, 0);
    payload[0] = 0xF0;
    payload[1] = 0x13;
    TransferPackage frame;
    ASSERT_TRUE(frame.init(payload.data(), 12, false));
    const Bytes expected = {0xFE, 0xFF, 0x00, 0x14, 0x00, 0x00, 0xF0, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03};
    EXPECT_EQ(bytesOf(frame), expected);
    EXPECT_TRUE(frame.isPackageOK());
    // The checksum covers neither byte 4 nor byte 5.
    frame.setSeqReCh(1, 9, 3);
    frame.setBroadCast();
    EXPECT_TRUE(frame.isPackageOK());
    EXPECT_EQ(frame.getSeqReCh().value, 0xB9);
    EXPECT_EQ(frame.getNetERRKeep().value, 0x10);
}

TEST(TransferPackage, PaddingFollowsTheEnlargeRule)
{
    struct Case { int size; bool enlarge; int len; };
    const Case cases[] = {
        {3, true, 20}, {13, true, 22}, {20, true, 28}, {12, true, 20}, {1, true, 20},
        {3, false, 11}, {13, false, 21}, {1, false, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.enlarge ? " enlarged" : " plain"));
        Bytes payload(static_cast<std::size_t>(c.size), 0xA5);
        TransferPackage frame;
        ASSERT_TRUE(frame.init(payload.data(), c.size, c.enlarge));
        ASSERT_EQ(frame.getPackageLen(), c.len);
        const Bytes bytes = bytesOf(frame);
        EXPECT_EQ((bytes[2] << 8) | bytes[3], c.len);
        for (int i = 6 + c.size; i < c.len - 1; ++i)
            EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << "padding at " << i;
        EXPECT_TRUE(frame.isPackageOK());
    }
}

TEST(TransferPackage, ChecksumSumsPositionsSixSevenAndTheLastTwoPayloadBytesAsTheyFall)
{
    // L = 10: positions 6, 7, 6, 7, so the two payload bytes count twice.
    const unsigned char two[2] = {0x21, 0x42};
    TransferPackage ten;
    ASSERT_TRUE(ten.init(two, 2, false));
    EXPECT_EQ(static_cast<unsigned char>(ten.getDataPtr()[9]), 0xC6);

    // L = 9: positions 6, 7, 5, 6, which reach back into byte 5 and onto the zero byte L-2.
    const unsigned char one[1] = {0x7F};
    TransferPackage nine;
    ASSERT_TRUE(nine.init(one, 1, false));
    EXPECT_EQ(static_cast<unsigned char>(nine.getDataPtr()[8]), 0xFE);
    nine.setBroadCast();
    EXPECT_FALSE(nine.isPackageOK()) << "byte 5 is covered in a 9-byte frame";
    nine.calcCheckSum();
    EXPECT_EQ(static_cast<unsigned char>(nine.getDataPtr()[8]), 0x0E);
    EXPECT_TRUE(nine.isPackageOK());

    // A long frame: first two and last two payload bytes, nothing between.
    Bytes payload(40, 0x01);
    payload[0] = 0x10;
    payload[1] = 0x20;
    payload[38] = 0x30;
    payload[39] = 0x40;
    TransferPackage frame;
    ASSERT_TRUE(frame.init(payload.data(), 40, false));
    EXPECT_EQ(static_cast<unsigned char>(frame.getDataPtr()[47]), 0xA0);
    frame.getDataPtr()[20] = 0x55; // not covered
    EXPECT_TRUE(frame.isPackageOK());
    frame.getDataPtr()[44] = 0x31; // covered
    EXPECT_FALSE(frame.isPackageOK());
}

TEST(TransferPackage, LengthWritesBelowNineAreRefused)
{
    struct Case { unsigned short len; bool ok; };
    const Case cases[] = {{0, false}, {8, false}, {9, true}, {0x1234, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.len);
        TransferPackage frame;
        const unsigned char header[2] = {0xFE, 0xFF};
        frame.setData(header, 2);
        EXPECT_EQ(frame.setPackageLen(c.len), c.ok);
        EXPECT_EQ(frame.getPackageLen(), c.ok ? c.len : 2);
        const auto *data = reinterpret_cast<const unsigned char *>(frame.getDataPtr());
        EXPECT_EQ((data[2] << 8) | data[3], c.ok ? c.len : 0);
        EXPECT_GE(frame.getCapacity(), frame.getPackageLen());
    }
}

TEST(TransferPackage, CapacityGrowsInStepsOf512AndNeverShrinks)
{
    struct Case { std::size_t need; std::size_t capacity; };
    const Case cases[] = {{1537, 2048}, {3000, 3072}, {100, 1536}, {1536, 1536}, {2049, 2560}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.need);
        TransferPackage frame;
        frame.getDataPtr()[1535] = 0x5A;
        frame.incCapacity(c.need);
        EXPECT_EQ(frame.getCapacity(), c.capacity);
        EXPECT_EQ(frame.getDataPtr()[1535], 0x5A);
        const char *data = frame.getDataPtr();
        EXPECT_TRUE(std::all_of(data + 1536, data + frame.getCapacity(), [](char b) { return b == 0; }));
    }
    TransferPackage frame;
    frame.incCapacity(3000);
    frame.setCapacity(100);
    EXPECT_EQ(frame.getCapacity(), 3072u);
}

TEST(TransferPackage, MissingOrEmptyWritesAreRefusedWithTheirLine)
{
    sdktest::LogCaptureScope capture;
    const unsigned char byte = 0x11;
    TransferPackage frame;
    EXPECT_FALSE(frame.setData(nullptr, 5, 0));
    EXPECT_FALSE(frame.setData(&byte, 0, 7));
    EXPECT_FALSE(frame.getData(nullptr, 5, 0));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{"TransferPackage setData failed datasize=5",
                                                         "TransferPackage setData failed datasize=0"}));
    EXPECT_EQ(frame.getPackageLen(), 0);
    EXPECT_EQ(frame.getDataPtr()[7], 0);

    capture.service->lines.clear();
    frame.calcCheckSum();
    EXPECT_EQ(texts(capture), (std::vector<std::string>{"TransferPackage::calcCheckSum m_usPackageLen failed"}));
}

TEST(TransferPackage, BlocksBeyondTheSixteenBitLengthAreRefusedNotCut)
{
    sdktest::LogCaptureScope capture;
    const Bytes big(70000, 0x33);
    TransferPackage raw;
    EXPECT_FALSE(raw.setData(big.data(), big.size()));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{"TransferPackage setData failed datasize=70000"}));
    EXPECT_EQ(raw.getPackageLen(), 0);

    // The largest frame the field carries still builds; one byte more does not.
    TransferPackage framed;
    EXPECT_TRUE(framed.init(big.data(), 0xFFFF - 8, false));
    EXPECT_EQ(framed.getPackageLen(), 0xFFFF);
    EXPECT_TRUE(framed.isPackageOK());
    EXPECT_FALSE(framed.init(big.data(), 0xFFFF - 7, false));
    // Enlargement pads an odd block by one, so it tips over a byte earlier.
    EXPECT_FALSE(framed.init(big.data(), 0xFFFF - 8, true));
    // The largest block the board driver sends is untouched.
    EXPECT_TRUE(framed.init(big.data(), 23040, true));
    EXPECT_EQ(framed.getPackageLen(), 23048);
}

TEST(TransferPackage, ReadsAndWritesAreClippedToTheCapacity)
{
    TransferPackage frame;
    Bytes src(100, 0x77);
    EXPECT_TRUE(frame.setData(src.data(), src.size(), 1530));
    EXPECT_EQ(frame.getDataPtr()[1535], 0x77);
    EXPECT_EQ(frame.getCapacity(), 1536u);

    Bytes dst(100, 0xEE);
    EXPECT_TRUE(frame.getData(dst.data(), dst.size(), 1530));
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x77), 6);
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xEE), 94);

    EXPECT_TRUE(frame.checkData(src.data(), 6, 1530));
    EXPECT_FALSE(frame.checkData(src.data(), 7, 1530)) << "a compare past the end is refused";
    EXPECT_FALSE(frame.checkData(nullptr, 2, 0));
}

TEST(TransferPackage, CopiesOwnTheirBuffer)
{
    Bytes payload(2000, 0x42);
    TransferPackage frame;
    ASSERT_TRUE(frame.init(payload.data(), 2000, true));
    const TransferPackage copy(frame);
    EXPECT_EQ(copy.getCapacity(), frame.getCapacity());
    EXPECT_EQ(bytesOf(copy), bytesOf(frame));
    EXPECT_NE(copy.getDataPtr(), frame.getDataPtr());

    TransferPackage assigned;
    assigned = frame;
    frame.getDataPtr()[10] = 0;
    EXPECT_EQ(assigned.getDataPtr()[10], 0x42);
    EXPECT_EQ(assigned.getCapacity(), 2048u);
    EXPECT_TRUE(assigned.isPackageOK());
}

TEST(TransferPackage, ByteFourAndFiveHelpersTouchOnlyTheirBits)
{
    TransferPackage frame;
    frame.setSeqReCh(1, 21, 9); // out-of-range parts are masked
    EXPECT_EQ(frame.getSeqReCh().value, 0x80 | 0x10 | 0x05);
    EXPECT_EQ(frame.getMsgChannel(), 1);
    frame.setMsgChannel(0, 6);
    EXPECT_EQ(frame.getSeqReCh().value, 0x65);
    frame.setMsgChannel(1, 7);
    frame.incrementRetryNum();
    EXPECT_EQ(frame.getSeqReCh().value, 0x85) << "retry 7 wraps to 0, channel and sequence kept";
    frame.incrementRetryNum();
    EXPECT_EQ(frame.getSeqReCh().seqReCh.mid, 1);
    EXPECT_EQ(frame.getSeqReCh().seqReCh.low, 5);

    frame.getDataPtr()[5] = 0x04;
    EXPECT_EQ(frame.getNetERRKeep().netErrKeep.netErr, 2);
    frame.setBroadCast();
    EXPECT_EQ(frame.getNetERRKeep().value, 0x10);
    EXPECT_EQ(frame.getNetERRKeep().netErrKeep.broadcast, 1);

    const unsigned char cmd[4] = {0x01, 0x23, 0x9A, 0x7B};
    frame.init(cmd, 4, false);
    EXPECT_EQ(frame.getPara0(), static_cast<char>(0x9A));
    EXPECT_EQ(frame.getPara1(), static_cast<char>(0x7B));

    EXPECT_TRUE(frame.setHeader(0xFFFE));
    EXPECT_EQ(frame.getPackageLen(), 2);
    EXPECT_TRUE(frame.isHeaderOK());
    EXPECT_FALSE(frame.setHeader(0xFEFF));
    EXPECT_FALSE(frame.isHeaderOK()) << "FF FE is the swapped header";
}

TEST(TransferPackage, LengthCheckComparesTheFieldWithTheBytesReceived)
{
    struct Case { const char *name; Bytes bytes; bool lenOk; bool ok; };
    const Bytes good = {0xFE, 0xFF, 0x00, 0x0B, 0x81, 0x00, 0x01, 0x02, 0x03, 0x00, 0x08};
    Bytes longer = good;
    longer.push_back(0);
    Bytes swapped = good;
    std::swap(swapped[0], swapped[1]);
    Bytes badSum = good;
    badSum[10] = 0x07;
    const Case cases[] = {
        {"good", good, true, true},
        {"length field above the bytes received", longer, false, false},
        {"swapped header", swapped, true, false},
        {"wrong checksum", badSum, true, false},
        {"eight bytes", {0xFE, 0xFF, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}, false, false},
        {"two bytes", {0xFE, 0xFF}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransferPackage frame;
        receive(frame, c.bytes);
        EXPECT_EQ(frame.isPackageLenOK(), c.lenOk);
        EXPECT_EQ(frame.isPackageOK(), c.ok);
    }
}

TEST(TransferPackage, AcknowledgementChecksReadRetryBitsAndTheFirstTwoPayloadBytes)
{
    struct Case {
        const char *name;
        Bytes payload;
        bool enlarge;
        unsigned char retry;
        bool first, notFirst, askResend;
        std::vector<std::string> lines; // of isMsgReceivedFirst then isMsgReceivedNotFirst
    };
    const std::string sizeLine = "isMsgReceivedFirst check package size failed: need size=12 recv size=";
    const Bytes fb(12, 0xFB), fa(12, 0xFA), fc(12, 0xFC);
    Bytes fa01(12, 0), fa02(12, 0), fa03(12, 0);
    fa01[0] = fa02[0] = fa03[0] = 0xFA;
    fa01[1] = 0x01;
    fa02[1] = 0x02;
    fa03[1] = 0x03;
    const Case cases[] = {
        {"plain received-first", fb, false, 0, true, false, false,
         {"isMsgReceivedNotFirst check retry_send flag failed"}},
        {"plain received-first with retry bits 1", fb, false, 1, false, false, false,
         {"isMsgReceivedNotFirst checkData failed"}},
        {"plain after resend", fa, false, 2, false, true, false, {}},
        {"plain resend request", fc, false, 0, false, false, true,
         {"isMsgReceivedFirst checkData failed", "isMsgReceivedNotFirst check retry_send flag failed"}},
        {"enlarged received-first", fa01, true, 0, true, false, false,
         {"isMsgReceivedNotFirst check retry_send flag failed"}},
        {"enlarged after resend", fa02, true, 1, false, true, false, {}},
        {"enlarged resend request", fa03, true, 0, false, false, true,
         {"isMsgReceivedFirst checkData failed", "isMsgReceivedNotFirst check retry_send flag failed"}},
        {"enlarged pattern judged plain", fa01, false, 0, false, false, false,
         {"isMsgReceivedFirst checkData failed", "isMsgReceivedNotFirst check retry_send flag failed"}},
        {"short received-first", Bytes(4, 0xFB), false, 0, false, false, false,
         {sizeLine + "4", "isMsgReceivedNotFirst check retry_send flag failed"}},
        {"short after resend", Bytes(11, 0xFA), false, 1, false, false, false, {sizeLine + "11"}},
        {"short resend request", Bytes(11, 0xFC), false, 0, false, false, false,
         {sizeLine + "11", "isMsgReceivedNotFirst check retry_send flag failed"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransferPackage frame;
        ASSERT_TRUE(frame.init(c.payload.data(), static_cast<int>(c.payload.size()), false));
        frame.setSeqReCh(0, 3, c.retry);
        sdktest::LogCaptureScope capture;
        EXPECT_EQ(frame.isMsgReceivedFirst(c.enlarge), c.first);
        EXPECT_EQ(frame.isMsgReceivedNotFirst(c.enlarge), c.notFirst);
        EXPECT_EQ(frame.isMsgAskResend(c.enlarge), c.askResend);
        EXPECT_EQ(texts(capture), c.lines);
        capture.service->lines.clear();
        EXPECT_EQ(frame.isMsgReceived(c.enlarge), c.first || c.notFirst);
    }
}
