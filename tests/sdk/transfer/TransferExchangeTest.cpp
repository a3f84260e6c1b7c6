// The command and data exchanges against a scripted board: sequence numbers and resends on
// the wire, the reads and sendings a bad or silent board costs, the lines each failure writes,
// the error count, the pause after the slow command, virtual and raw modes, and blocks that
// cannot be framed.
#include "transfer/Transfer.h"

#include "support/ScriptedTransfer.h"
#include "TransferTestLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <memory>
#include <string>

using sdktest::Bytes;
using sdktest::CoreEvent;
using sdktest::ScriptedTransfer;

namespace {

// A board that answers each data frame with the acknowledgement its retry number calls for.
std::optional<Bytes> acknowledge(const Bytes &written, bool enlarge)
{
    // Bits 4 to 6 of byte 4 hold the retry number: 0x01 is a first sending, 0x11 the first resend.
    const bool resent = ((written[4] >> 4) & 7) != 0;
    Bytes payload(12, 0);
    // An enlarged acknowledgement starts with FA and tells the sendings apart in its second byte,
    // 01 or 02. A plain one repeats a single value twelve times, FB for a first sending and FA for
    // a resend.
    if (enlarge) {
        payload[0] = 0xFA;
        payload[1] = resent ? 0x02 : 0x01;
    } else {
        payload.assign(12, resent ? 0xFA : 0xFB);
    }
    // Byte 4 is sent back as it came, so the reply carries the sequence number of the frame it
    // answers.
    return sdktest::boardFrame(payload, enlarge, written[4]);
}

// Gives the transfer a well-behaved board: data frames get their acknowledgement, commands get
// their own code followed by 00 07, a payload of four bytes.
void answerEverything(ScriptedTransfer &transfer, bool enlarge = false)
{
    // enlarge is captured by value because the responder runs after this function has returned.
    transfer.setResponder([enlarge](Transfer::PortType port, const Bytes &written) -> std::optional<Bytes> {
        if (port == Transfer::PortData)
            return acknowledge(written, enlarge);
        return sdktest::echoReply(written, {0x00, 0x07}, enlarge);
    });
}

// Answers an int so that a failed comparison prints a number and not a character; at() throws on a
// frame too short to have the byte.
int byte4(const Bytes &frame)
{
    return frame.at(4);
}

} // namespace

TEST(TransferExchange, SequenceNumbersRunOneToFifteenPerChannelAndResendsKeepThem)
{
    ScriptedTransfer transfer;
    const unsigned char block[2] = {0x01, 0x23};
    // Each round is a first sending and one resend, so round i lands at indexes 2(i-1) and
    // 2(i-1)+1 of the list.
    for (int i = 1; i <= 16; ++i) {
        ASSERT_TRUE(transfer.writeCmd(block, 2, 0));
        ASSERT_TRUE(transfer.writeCmd(block, 2, 1));
    }
    const std::vector<Bytes> cmds = transfer.written(Transfer::PortCmd);
    ASSERT_EQ(cmds.size(), 32u);
    // Byte 4 is the channel bit 0x80, the retry number in bits 4 to 6 and the sequence number in
    // the low four bits. The resend therefore differs only in its retry number: 0x91 after 0x81.
    EXPECT_EQ(byte4(cmds[0]), 0x81);
    EXPECT_EQ(byte4(cmds[1]), 0x91);
    // Index 28 is the first sending of round 15. The next round goes back to 1 and skips 0, a
    // number that replies may carry without being checked against the command's.
    EXPECT_EQ(byte4(cmds[28]), 0x8F);
    EXPECT_EQ(byte4(cmds[30]), 0x81) << "after the fifteenth first sending";
    EXPECT_EQ(byte4(cmds[31]), 0x91);
    EXPECT_EQ(transfer.seqCmd(), 1u);

    // The data channel counts on its own, channel bit 0; retry numbers keep their 3 bits.
    ASSERT_TRUE(transfer.writeData(block, 2, 0));
    // A retry number other than 0 keeps the sequence number of the last first sending. 5 gives
    // 0x51, and 9 is cut to its low three bits, 1, which gives 0x11.
    ASSERT_TRUE(transfer.writeData(block, 2, 5));
    ASSERT_TRUE(transfer.writeData(block, 2, 9));
    const std::vector<Bytes> data = transfer.written(Transfer::PortData);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(byte4(data[0]), 0x01);
    EXPECT_EQ(byte4(data[1]), 0x51);
    EXPECT_EQ(byte4(data[2]), 0x11);
    EXPECT_EQ(transfer.seqData(), 1u);
    // The checksum does not cover byte 4, so every frame stays valid as sent.
    for (const Bytes &frame : cmds) {
        // Rebuilds a package from the recorded bytes, so that the check sees what was sent and not
        // what the sender kept.
        TransferPackage check;
        std::copy(frame.begin(), frame.end(), check.getDataPtr());
        check.setPackageLenCore(static_cast<unsigned short>(frame.size()));
        EXPECT_TRUE(check.isPackageOK());
    }
}

TEST(TransferExchange, FramesBuiltOneAfterAnotherCarryNothingOfTheLastOne)
{
    // Frames of one thread share a buffer: a short frame after a long one, a raw block after
    // a frame and a frame after one too large to share must all be the bytes a fresh frame
    // would give.
    struct Step { bool headTail; bool enlarge; int len; };
    // With 8 bytes of framing the blocks of 1528 and 1529 make frames of 1536 and 1537 bytes, the
    // same two sizes as the raw blocks near the end, so framed and raw blocks both cross that
    // size. Short steps follow long ones so that leftovers would show.
    const Step steps[] = {
        {true, true, 1024}, {true, false, 3}, {true, true, 5}, {false, false, 40}, {false, false, 2},
        {true, false, 1528}, {true, false, 1529}, {true, true, 1}, {false, false, 1536}, {false, false, 1537},
        {true, false, 12},
    };
    ScriptedTransfer transfer;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n);
        Bytes block(static_cast<std::size_t>(step.len));
        // The step number shifts the pattern: step 0 begins 80 83 86, step 1 begins 81 84 87.
        // Bytes left from the step before therefore cannot pass for the right ones.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>(0x80 + i * 3 + static_cast<std::size_t>(n));
        transfer.setHeadTail(step.headTail, step.enlarge);
        ASSERT_TRUE(transfer.writeCmd(block.data(), step.len, 0));
        Bytes expected = block;
        if (step.headTail) {
            TransferPackage fresh;
            ASSERT_TRUE(fresh.init(block.data(), step.len, step.enlarge));
            const auto *data = reinterpret_cast<const unsigned char *>(fresh.getDataPtr());
            expected.assign(data, data + fresh.getPackageLen());
            // The fresh package knows nothing of the transfer's count, so byte 4 is filled in
            // here: command channel, retry 0 and the number that writeCmd has just used.
            expected[4] = static_cast<unsigned char>(0x80 | transfer.seqCmd());
        }
        EXPECT_EQ(transfer.written(Transfer::PortCmd).back(), expected);
        ++n;
    }
}

// With no queue and no responder each read is a silence. A time-out ends its sending after one
// read, which is why every line says tryrecv=1; only a reply that arrives but cannot be used is
// read again.
TEST(TransferExchange, SilentBoardCostsTwoCommandOrSixDataSendings)
{
    struct Case { bool data; int frames; std::vector<std::string> lines; };
    const Case cases[] = {
        {false, 2,
         {"Transfer::readPort fail", "Transfer WriteAndReadCmd recv 0123:time out, send seq=1 trysend=1 tryrecv=1",
          "Transfer::readPort fail", "Transfer WriteAndReadCmd recv 0123:time out, send seq=1 trysend=2 tryrecv=1",
          "Transfer WriteAndReadCmd 0123: final fail send seq=1 trysend=2",
          "Transfer WriteAndReadCmd error 0123: send seq=1 devCount=0 errCount=0"}},
        {true, 6, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data ? "data" : "command");
        ScriptedTransfer transfer;
        sdktest::LogCaptureScope capture;
        unsigned char block[4] = {0x01, 0x23, 0x00, 0x00};
        unsigned char reply[32] = {};
        int replyLen = sizeof reply;
        const bool done = c.data ? transfer.writeAndReadData(block, 4, reply, replyLen, true)
                                 : transfer.writeAndReadCmd(block, 4, reply, replyLen, true);
        EXPECT_FALSE(done);
        const Transfer::PortType port = c.data ? Transfer::PortData : Transfer::PortCmd;
        const std::vector<Bytes> frames = transfer.written(port);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
        // The retry number climbs while the sequence number stays 1: 0x81 and 0x91 for the
        // command, 0x01 to 0x51 for the data.
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(byte4(frames[static_cast<std::size_t>(i)]), (c.data ? 0x00 : 0x80) | (i << 4) | 1);
        const std::vector<std::string> lines = transferLines(capture);
        if (!c.data) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        // Two lines for each of the six sendings, then the final failure and the error line.
        // Sending k has its time-out line at index 2k-1, so the sixth is at 11.
        ASSERT_EQ(lines.size(), 6u * 2 + 2);
        EXPECT_EQ(lines[1], "Transfer::WriteAndReadData recv:0123:time out, send seq=1 trysend=1 tryrecv=1");
        EXPECT_EQ(lines[11], "Transfer::WriteAndReadData recv:0123:time out, send seq=1 trysend=6 tryrecv=1");
        EXPECT_EQ(lines[12], "Transfer WriteAndReadData 0123: final fail send seq=1 trysend=6");
        EXPECT_EQ(lines[13], "Transfer::WriteAndReadData error 0123: send seq=1 devCount=0 errCount=0");
    }
}

TEST(TransferExchange, UnusableRepliesAreReadAgainThreeTimesPerSending)
{
    // Each reply differs from a good answer to command 0123 with sequence number 1 in one respect:
    // another code, sequence number 4, sequence number 0, an error in byte 5, or too few bytes to
    // hold a code.
    const Bytes otherCode = sdktest::boardFrame({0x04, 0x56, 0x00, 0x01}, false, 0x81);
    const Bytes otherSeq = sdktest::boardFrame({0x01, 0x23, 0x00, 0x01}, false, 0x84);
    const Bytes seqZero = sdktest::boardFrame({0x01, 0x23, 0x00, 0x01}, false, 0x80);
    const Bytes netErr = sdktest::boardFrame({0x01, 0x23, 0x00, 0x01}, false, 0x81, 0x04);
    const Bytes oneByte = sdktest::boardFrame({0x04}, false, 0x81);
    struct Case {
        const char *name;
        Bytes reply;
        bool checkCmd;
        int cmdLen;
        bool done;
        std::string line; // written by each refused read
    };
    const Case cases[] = {
        {"wrong code, checked", otherCode, true, 4, false,
         "Transfer WriteAndReadCmd cmd check fail 0123<=>0456, send seq=1 trysend=1 tryrecv=1"},
        {"wrong code, not checked", otherCode, false, 4, true, ""},
        {"one-byte reply is not checked", oneByte, true, 4, true, ""},
        {"wrong sequence", otherSeq, true, 4, false,
         "Transfer WriteAndReadCmd 0123: seq check fail recv seq:4<=>send seq:1, trysend=1 tryrecv=1"},
        {"sequence 0 passes", seqZero, true, 4, true, ""},
        {"NetERR 2", netErr, true, 4, false, "Transfer::readPort NetERR check fail, NetErr:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransfer transfer;
        // c is captured by reference, which holds because the transfer lives only within this pass
        // of the loop.
        transfer.setResponder([&c](Transfer::PortType, const Bytes &) { return std::optional<Bytes>(c.reply); });
        sdktest::LogCaptureScope capture;
        unsigned char cmd[4] = {0x01, 0x23, 0x00, 0x00};
        unsigned char reply[32];
        int replyLen = sizeof reply;
        EXPECT_EQ(transfer.writeAndReadCmd(cmd, c.cmdLen, reply, replyLen, c.checkCmd), c.done);
        const std::vector<std::string> lines = transferLines(capture);
        if (c.done) {
            EXPECT_EQ(transfer.reads(), 1);
            EXPECT_EQ(transfer.written(Transfer::PortCmd).size(), 1u);
            EXPECT_TRUE(lines.empty());
            // The caller gets the payload only, without the 8 bytes of framing.
            EXPECT_EQ(replyLen, static_cast<int>(c.reply.size()) - 8);
            continue;
        }
        // Three reads for each of the two sendings. The responder repeats the same reply, so none
        // of them can succeed.
        EXPECT_EQ(transfer.reads(), 6);
        EXPECT_EQ(transfer.written(Transfer::PortCmd).size(), 2u);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.line);
        // The last line is the error line of the whole exchange, so the final failure stands just
        // before it.
        EXPECT_EQ(lines[lines.size() - 2], "Transfer WriteAndReadCmd 0123: final fail send seq=1 trysend=2");
    }
}

TEST(TransferExchange, ErrorCountGrowsPerFailedExchangeAndClearsOnSuccess)
{
    ScriptedTransfer transfer;
    sdktest::LogCaptureScope capture;
    unsigned char cmd[2] = {0x00, 0x42};
    unsigned char reply[16];
    // Every exchange takes a new sequence number, while the count in its error line is still that
    // of the failures before it: 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        int replyLen = sizeof reply;
        EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    }
    EXPECT_EQ(transfer.errCount(), 3);
    std::vector<std::string> errors;
    // The blanks around the word pick out the closing line of each exchange and leave the
    // time-outs and final failures aside.
    for (const std::string &line : transferLines(capture))
        if (line.find(" error ") != std::string::npos)
            errors.push_back(line);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Transfer WriteAndReadCmd error 0042: send seq=1 devCount=0 errCount=0",
                          "Transfer WriteAndReadCmd error 0042: send seq=2 devCount=0 errCount=1",
                          "Transfer WriteAndReadCmd error 0042: send seq=3 devCount=0 errCount=2",
                      }));
    answerEverything(transfer);
    int replyLen = sizeof reply;
    EXPECT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    // One success clears the whole count of three and does not just lower it by one.
    EXPECT_EQ(transfer.errCount(), 0);
    EXPECT_EQ(replyLen, 4);
    EXPECT_EQ(Bytes(reply, reply + 4), (Bytes{0x00, 0x42, 0x00, 0x07}));
}

TEST(TransferExchange, SlowCommandIsFollowedByAPauseAndNoOtherIs)
{
    using Clock = std::chrono::steady_clock;
    // Each run builds its own transfer, so neither the sequence number nor the error count of an
    // earlier run plays a part in the time.
    auto run = [](unsigned char low) {
        ScriptedTransfer transfer;
        answerEverything(transfer);
        unsigned char cmd[2] = {0x01, low};
        unsigned char reply[16];
        int replyLen = sizeof reply;
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
        return Clock::now() - start;
    };
    // A loaded machine can only make this longer, so one run is enough for a lower limit.
    EXPECT_GE(run(0x41), std::chrono::milliseconds(30));
    // The quickest of three, so that one slow turn of a loaded machine does not count.
    Clock::duration quickest = Clock::duration::max();
    for (int i = 0; i < 3; ++i)
        quickest = std::min(quickest, run(0x40));
    EXPECT_LT(quickest, std::chrono::milliseconds(30));
}

TEST(TransferExchange, DataExchangeWantsTheAcknowledgementOfItsSending)
{
    for (const bool enlarge : {false, true}) {
        SCOPED_TRACE(enlarge ? "enlarged" : "plain");
        // The silence is queued ahead of the responder: the first read uses it up, and the read
        // after the resend reaches the responder.
        ScriptedTransfer transfer(CommTypeUdp, true, enlarge);
        // The first sending's acknowledgement is lost; the resend's arrives.
        transfer.queueSilence(Transfer::PortData);
        answerEverything(transfer, enlarge);
        Bytes block(1024, 0x5C);
        unsigned char reply[256];
        std::fill(std::begin(reply), std::end(reply), 0xEE);
        int replyLen = sizeof reply;
        ASSERT_TRUE(transfer.writeAndReadData(block.data(), 1024, reply, replyLen, false));
        // Twelve bytes of acknowledgement came, so index 12 is the first byte that the exchange
        // must leave alone.
        EXPECT_EQ(replyLen, 12);
        EXPECT_EQ(reply[0], enlarge ? 0xFA : 0xFA);
        EXPECT_EQ(reply[12], 0xEE) << "the reply buffer is not zeroed before a data read";
        const std::vector<Bytes> frames = transfer.written(Transfer::PortData);
        ASSERT_EQ(frames.size(), 2u);
        // Sequence number 1 with retry 1, which is what makes the responder choose the
        // acknowledgement for a resend.
        EXPECT_EQ(byte4(frames[1]), 0x11);
        EXPECT_EQ(frames[1].size(), 1032u);
    }
}

TEST(TransferExchange, VirtualModeSendsNothingAndKeepsTheReplyLength)
{
    ScriptedTransfer transfer;
    // The device is closed first, so that only the virtual flag can make the transfer count as
    // open.
    transfer.closeDev();
    EXPECT_EQ(transfer.getUsbSpeedType(), Transfer::UsbSpeedNone);
    transfer.setVirtual(true);
    EXPECT_TRUE(transfer.isVirtual());
    EXPECT_EQ(transfer.getUsbSpeedType(), Transfer::UsbSpeedHigh);
    sdktest::LogCaptureScope capture;
    unsigned char cmd[2] = {0x01, 0x41};
    unsigned char reply[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    int replyLen = 5;
    EXPECT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    EXPECT_TRUE(transfer.writeAndReadData(cmd, 2, reply, replyLen, true));
    // No reply exists, so the caller's length and buffer stay as they were, and both calls still
    // report success.
    EXPECT_EQ(replyLen, 5);
    EXPECT_EQ(reply[0], 9);
    EXPECT_TRUE(transfer.events().empty());
    EXPECT_TRUE(transferLines(capture).empty());
    // Sequence numbers still advance: the frames are built, only not sent.
    EXPECT_EQ(transfer.seqCmd(), 1u);
    EXPECT_EQ(transfer.seqData(), 1u);
}

TEST(TransferExchange, ClosedTransportFailsWithoutALine)
{
    ScriptedTransfer transfer;
    answerEverything(transfer);
    transfer.closeDev();
    sdktest::LogCaptureScope capture;
    unsigned char cmd[2] = {0x01, 0x23};
    unsigned char reply[8];
    int replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    EXPECT_FALSE(transfer.writeAndReadData(cmd, 2, reply, replyLen, true));
    // Looks at all captured lines of any level, not just at those transferLines picks out.
    EXPECT_TRUE(capture.service->lines.empty());
    // An exchange refused because the transport is closed is not counted as a board error.
    EXPECT_EQ(transfer.errCount(), 0);
}

TEST(TransferExchange, RawModePassesBytesUnchangedAndCountsNoSequence)
{
    ScriptedTransfer transfer(CommTypeUsb, false, false);
    // The reply ends in FE FF, the bytes that open a frame; raw mode must not look for a head in
    // it and hands over all five bytes.
    const Bytes answer = {0x01, 0x23, 0x05, 0xFE, 0xFF};
    transfer.queueReply(Transfer::PortCmd, answer);
    unsigned char cmd[3] = {0x01, 0x23, 0x09};
    unsigned char reply[256];
    int replyLen = sizeof reply;
    ASSERT_TRUE(transfer.writeAndReadCmd(cmd, 3, reply, replyLen, false));
    EXPECT_EQ(transfer.written(Transfer::PortCmd), (std::vector<Bytes>{Bytes(cmd, cmd + 3)}));
    EXPECT_EQ(Bytes(reply, reply + replyLen), answer);
    // A raw block has no byte 4 to carry a sequence number, so the count does not move.
    EXPECT_EQ(transfer.seqCmd(), 0u);
}

TEST(TransferExchange, BlocksThatCannotBeFramedNeverReachTheCore)
{
    // 70000 is more than the two-byte length field of a frame can state, and setData refuses it as
    // a raw block too.
    const Bytes big(70000, 0x11);
    struct Case { bool headTail; bool data; std::vector<std::string> lines; };
    const Case cases[] = {
        {true, false, {"Transfer::writeCmd package.init error"}},
        {true, true, {"Transfer::writeData package.init error"}},
        {false, false, {"TransferPackage setData failed datasize=70000", "Transfer::writeCmd package.setData error"}},
        {false, true, {"TransferPackage setData failed datasize=70000", "Transfer::writeData package.setData error"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.headTail ? "framed " : "raw ") + (c.data ? "data" : "command"));
        ScriptedTransfer transfer(CommTypeUdp, c.headTail, true);
        sdktest::LogCaptureScope capture;
        EXPECT_FALSE(c.data ? transfer.writeData(big.data(), 70000, 0) : transfer.writeCmd(big.data(), 70000, 0));
        EXPECT_EQ(transferLines(capture), c.lines);
        // The core records each write it accepts, so an empty list shows that the block was
        // stopped before it got there.
        EXPECT_TRUE(transfer.events().empty());
        // A block that fails to be framed uses up no sequence number.
        EXPECT_EQ(c.data ? transfer.seqData() : transfer.seqCmd(), 0u);
    }
    // The largest block the board driver sends goes out whole.
    ScriptedTransfer transfer(CommTypeUdp, true, true);
    ASSERT_TRUE(transfer.writeData(big.data(), 23040, 0));
    EXPECT_EQ(transfer.written(Transfer::PortData).at(0).size(), 23048u);
}

TEST(TransferExchange, ShortAndMissingCommandsReadNoBytesTheyWereNotGiven)
{
    ScriptedTransfer transfer;
    answerEverything(transfer);
    sdktest::LogCaptureScope capture;
    unsigned char reply[16];

    // A heap block of exactly one byte: reading a second would be an ASan report.
    auto one = std::make_unique<unsigned char[]>(1);
    one[0] = 0x7E;
    int replyLen = sizeof reply;
    EXPECT_TRUE(transfer.writeAndReadCmd(one.get(), 1, reply, replyLen, true));

    replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadCmd(nullptr, 4, reply, replyLen, true));
    replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadData(nullptr, 0, reply, replyLen, true));
    // A missing block is logged with the code 0000. The command line still says seq=1, left by the
    // one-byte command, and the data line says seq=0, since that channel has sent nothing. Its
    // errCount=1 comes from the failed command just before.
    EXPECT_EQ(transferLines(capture), (std::vector<std::string>{
                                          "Transfer::writeCmd package.init error",
                                          "Transfer WriteAndReadCmd error 0000: send seq=1 devCount=0 errCount=0",
                                          "Transfer::writeData package.init error",
                                          "Transfer::WriteAndReadData error 0000: send seq=0 devCount=0 errCount=1",
                                      }));
    // Only the one-byte command was sent.
    EXPECT_EQ(transfer.written(Transfer::PortCmd).size(), 1u);
}

TEST(TransferExchange, FailedCoreWriteEndsTheExchangeAtOnce)
{
    ScriptedTransfer transfer;
    answerEverything(transfer);
    transfer.setWriteFails(true);
    sdktest::LogCaptureScope capture;
    unsigned char cmd[2] = {0x00, 0x10};
    unsigned char reply[16];
    int replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    // A single line, with no time-out and no final failure: a write that fails is neither followed
    // by a read nor sent again.
    EXPECT_EQ(transferLines(capture),
              (std::vector<std::string>{"Transfer WriteAndReadCmd error 0010: send seq=1 devCount=0 errCount=0"}));
    EXPECT_EQ(transfer.reads(), 0);
}

TEST(TransferExchange, DataDumpsAreInfoLinesOnlyWhenAsked)
{
    ScriptedTransfer transfer;
    answerEverything(transfer);
    unsigned char cmd[2] = {0x01, 0x23};
    unsigned char reply[16];
    // One transfer serves both passes, so the logged exchange is its second and its byte 4 is
    // 0x82.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        transfer.setLogData(on);
        sdktest::LogCaptureScope capture;
        int replyLen = sizeof reply;
        ASSERT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
        const std::vector<std::string> dumps = transferLines(capture, LogLevel::Info);
        if (!on) {
            // With the dumps off, a successful exchange writes no line at any level.
            EXPECT_TRUE(capture.service->lines.empty());
            continue;
        }
        // The length fields can be checked by hand: 0x0A is 2 bytes of command and 8 of framing,
        // 0x0C is 4 bytes of reply and 8 of framing.
        EXPECT_EQ(dumps, (std::vector<std::string>{"Transfer::writeCmd:FE FF 00 0A 82 00 01 23 00 48",
                                                   "Transfer::readPort:FE FF 00 0C 82 00 01 23 00 07 00 2B"}));
    }
}

TEST(TransferExchange, CopiesKeepTheStateButNotTheLock)
{
    ScriptedTransfer transfer(CommTypeTcp, true, true);
    answerEverything(transfer, true);
    unsigned char cmd[2] = {0x01, 0x23};
    ASSERT_TRUE(transfer.writeCmd(cmd, 2, 0));
    transfer.setLogData(false);

    // The first promise tells this thread that the lock is really taken, the second tells the
    // holder to let it go.
    std::promise<void> locked, release;
    std::thread holder([&] {
        transfer.withLock([&] {
            locked.set_value();
            release.get_future().wait();
        });
    });
    locked.get_future().wait();
    // Copying must not wait for the original's lock: the holder is released only further down, so
    // a copy that took the lock would hang here.
    ScriptedTransfer copy(transfer);
    unsigned char reply[16];
    int replyLen = sizeof reply;
    // The original's lock is held by another thread; the copy's own lock is free.
    EXPECT_TRUE(copy.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    // Must come before join, since the holder's thread does not end until it is released.
    release.set_value();
    holder.join();
    // The copy went on from the number 1 it was given, while the original's count did not move.
    EXPECT_EQ(copy.seqCmd(), 2u);
    EXPECT_EQ(transfer.seqCmd(), 1u);
    EXPECT_TRUE(copy.isTypeTCP());
    EXPECT_TRUE(copy.isHeadTail());
    EXPECT_TRUE(copy.isEnlarge());
    // The port values also serve as indexes into the two-element arrays of ScriptedTransfer, so
    // they have to stay 0 and 1.
    EXPECT_EQ(int(Transfer::PortCmd), 0);
    EXPECT_EQ(int(Transfer::PortData), 1);
    EXPECT_EQ(int(Transfer::UsbSpeedFull), 2);
    EXPECT_EQ(Transfer::getDeviceCount(CommTypeUdp, 0), 0);
}
