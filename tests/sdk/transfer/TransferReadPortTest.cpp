// Reading one block: what arrives, whether it is usable, what is copied out and which line
// says why a block was refused.
#include "transfer/Transfer.h"

#include "support/ScriptedTransfer.h"
#include "TransferTestLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using sdktest::Bytes;
using sdktest::ScriptedTransfer;

namespace {

Bytes fixChecksum(Bytes frame)
{
    const std::size_t len = frame.size();
    frame[len - 1] = static_cast<unsigned char>(frame[6] + frame[7] + frame[len - 4] + frame[len - 3]);
    return frame;
}

} // namespace

TEST(TransferReadPort, BadFramesAreReportedOneByOne)
{
    const Bytes reply = sdktest::boardFrame({0x01, 0x23, 0x44, 0x55}, false, 0x83);
    Bytes swapped = reply;
    std::swap(swapped[0], swapped[1]);
    Bytes longField = reply;
    longField[3] = static_cast<unsigned char>(longField[3] + 1);
    Bytes badSum = reply;
    badSum.back() = static_cast<unsigned char>(badSum.back() + 1);
    const Bytes netErr = sdktest::boardFrame({0x01, 0x23, 0x44, 0x55}, false, 0x83, 0x04);
    const Bytes ackFirst = sdktest::boardFrame(Bytes(12, 0xFB), false, 0x05);
    const Bytes ackRetry = sdktest::boardFrame(Bytes(12, 0xFB), false, 0x15);
    const Bytes ackShort = sdktest::boardFrame(Bytes(4, 0xFB), false, 0x05);
    const Bytes ackResent = sdktest::boardFrame(Bytes(12, 0xFA), false, 0x15);
    const std::string isPackageFail = "Transfer::ReadPort isPackageOK fail";
    const std::string ackFail = "Transfer::readPort isMsgReceived error";

    struct Case {
        const char *name;
        Transfer::PortType port;
        std::optional<Bytes> frame;
        bool result;
        bool ok;
        int outLen; // -1: untouched
        int outSeq; // -1: untouched
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good reply", Transfer::PortCmd, reply, true, true, 4, 3, {}},
        {"good acknowledgement", Transfer::PortData, ackFirst, true, true, 12, 5, {}},
        {"acknowledgement after resend", Transfer::PortData, ackResent, true, true, 12, 5, {}},
        {"nothing arrives", Transfer::PortCmd, std::nullopt, false, true, -1, -1, {"Transfer::readPort fail"}},
        {"FF FE header", Transfer::PortCmd, fixChecksum(swapped), true, false, -1, -1, {isPackageFail}},
        {"length field above the bytes received", Transfer::PortCmd, longField, true, false, -1, -1, {isPackageFail}},
        {"eight bytes", Transfer::PortCmd, Bytes{0xFE, 0xFF, 0x00, 0x08, 0x81, 0, 0, 0}, true, false, -1, -1,
         {isPackageFail}},
        {"wrong checksum", Transfer::PortCmd, badSum, true, false, -1, -1, {isPackageFail}},
        {"NetERR 2", Transfer::PortCmd, netErr, true, false, 4, 3, {"Transfer::readPort NetERR check fail, NetErr:2"}},
        {"acknowledgement with retry bits 1", Transfer::PortData, ackRetry, true, false, 12, 5,
         {"isMsgReceivedNotFirst checkData failed", ackFail}},
        {"acknowledgement shorter than 20 bytes", Transfer::PortData, ackShort, true, false, 4, 5,
         {"isMsgReceivedFirst check package size failed: need size=12 recv size=4",
          "isMsgReceivedNotFirst check retry_send flag failed", ackFail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        if (c.frame)
            transfer.queueReply(c.port, *c.frame);
        sdktest::LogCaptureScope capture;
        unsigned char dst[64] = {};
        int outLen = -1;
        unsigned char outSeq = 0xEE;
        bool ok = false;
        EXPECT_EQ(transfer.readPort(c.port, dst, sizeof dst, outLen, outSeq, ok, true), c.result);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(outLen, c.outLen);
        EXPECT_EQ(outSeq, c.outSeq < 0 ? 0xEE : c.outSeq);
        if (c.outLen > 0)
            EXPECT_TRUE(std::equal(dst, dst + c.outLen, c.frame->begin() + 6));
        else
            EXPECT_EQ(dst[0], 0) << "nothing copied";
        EXPECT_EQ(transferLines(capture), c.lines);
    }
}

TEST(TransferReadPort, ChangingBytesFourAndFiveAfterTheChecksumKeepsAFrameValid)
{
    Bytes frame = sdktest::boardFrame({0x01, 0x23, 0x00, 0x00, 0x00, 0x00}, false, 0x81);
    frame[4] = 0x8F;
    frame[5] = 0x10; // broadcast only: no NetERR
    ScriptedTransfer transfer;
    transfer.queueReply(Transfer::PortCmd, frame);
    unsigned char dst[16] = {};
    int outLen = 0;
    unsigned char outSeq = 0;
    bool ok = false;
    EXPECT_TRUE(transfer.readPort(Transfer::PortCmd, dst, sizeof dst, outLen, outSeq, ok, true));
    EXPECT_TRUE(ok);
    EXPECT_EQ(outSeq, 15);
    EXPECT_EQ(outLen, 6);
}

TEST(TransferReadPort, LongRepliesAreCutToTheCallersBuffer)
{
    // 1536 bytes on the wire, of which the caller has room for 16: exactly 16 are copied
    // into a heap buffer of exactly that size, so a byte more would be an ASan report.
    Bytes payload(1528);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7 + 1);
    payload[0] = 0x01;
    payload[1] = 0x23;
    for (const bool headTail : {true, false}) {
        SCOPED_TRACE(headTail ? "framed" : "raw");
        ScriptedTransfer transfer(CommTypeUdp, headTail, false);
        const Bytes wire = headTail ? sdktest::boardFrame(payload, false, 0x81) : Bytes(1536, 0x01);
        ASSERT_EQ(wire.size(), 1536u);
        transfer.queueReply(Transfer::PortCmd, wire);
        auto reply = std::make_unique<unsigned char[]>(16);
        int replyLen = 16;
        unsigned char cmd[2] = {0x01, 0x23};
        ASSERT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply.get(), replyLen, false));
        EXPECT_EQ(replyLen, 16);
        const Bytes expected = headTail ? Bytes(payload.begin(), payload.begin() + 16) : Bytes(16, 0x01);
        EXPECT_EQ(Bytes(reply.get(), reply.get() + 16), expected);
    }
}

TEST(TransferReadPort, ShortFramesReadWithoutTheCheckGiveNoPayload)
{
    for (const Bytes &frame : {Bytes{0xFE, 0xFF, 0x00, 0x08, 0x83, 0, 0, 0}, Bytes{0xFE, 0xFF, 0x00}}) {
        ScriptedTransfer transfer;
        transfer.queueReply(Transfer::PortCmd, frame);
        unsigned char dst[8] = {};
        int outLen = -1;
        unsigned char outSeq = 0;
        bool ok = false;
        EXPECT_TRUE(transfer.readPort(Transfer::PortCmd, dst, sizeof dst, outLen, outSeq, ok, false));
        EXPECT_TRUE(ok);
        EXPECT_EQ(outLen, 0);
    }
}

TEST(TransferReadPort, RawBlocksComeBackUnchangedWithSequenceZero)
{
    ScriptedTransfer transfer(CommTypeUsb, false, false);
    const Bytes block = {0xFE, 0xFF, 0x00, 0x05, 0x8A, 0x02, 0x99};
    transfer.queueReply(Transfer::PortData, block);
    unsigned char dst[32] = {};
    int outLen = 0;
    unsigned char outSeq = 0xEE;
    bool ok = false;
    EXPECT_TRUE(transfer.readPort(Transfer::PortData, dst, sizeof dst, outLen, outSeq, ok, true));
    EXPECT_TRUE(ok) << "no frame, NetERR or acknowledgement check on raw blocks";
    EXPECT_EQ(outSeq, 0);
    EXPECT_EQ(Bytes(dst, dst + outLen), block);
}
