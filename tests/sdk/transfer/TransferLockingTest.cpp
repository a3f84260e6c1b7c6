// One exchange at a time: two threads exchanging on one transfer never interleave their
// frames, because each exchange holds the transfer's lock from its first write to its last
// read.
#include "transfer/Transfer.h"

#include "support/ScriptedTransfer.h"

#include <gtest/gtest.h>

#include <thread>

using sdktest::Bytes;
using sdktest::CoreEvent;
using sdktest::ScriptedTransfer;

TEST(TransferLocking, ExchangesOfTwoThreadsNeverInterleave)
{
    constexpr int kExchanges = 300;
    ScriptedTransfer transfer;
    // Every other reply is lost, so many exchanges span a resend and several core calls.
    int turn = 0;
    transfer.setResponder([&turn](Transfer::PortType, const Bytes &written) -> std::optional<Bytes> {
        if (++turn % 2 == 0)
            return std::nullopt;
        return sdktest::echoReply(written);
    });
    auto worker = [&transfer](unsigned char code, int *done) {
        for (int i = 0; i < kExchanges; ++i) {
            unsigned char cmd[2] = {0x01, code};
            unsigned char reply[16];
            int replyLen = sizeof reply;
            if (transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true) && reply[1] == code)
                ++*done;
        }
    };
    int doneA = 0, doneB = 0;
    std::thread a(worker, 0x0A, &doneA);
    std::thread b(worker, 0x0B, &doneB);
    a.join();
    b.join();
    EXPECT_EQ(doneA, kExchanges);
    EXPECT_EQ(doneB, kExchanges);

    // An exchange runs from a write to the read that succeeds; nothing of the other thread
    // may fall between.
    const std::vector<CoreEvent> events = transfer.events();
    std::size_t i = 0, exchanges = 0;
    while (i < events.size()) {
        ASSERT_EQ(events[i].kind, CoreEvent::Write);
        const std::thread::id owner = events[i].thread;
        const unsigned char code = events[i].bytes.at(7);
        while (i < events.size() && events[i].kind != CoreEvent::Read) {
            ASSERT_EQ(events[i].thread, owner) << "event " << i;
            if (events[i].kind == CoreEvent::Write) {
                ASSERT_EQ(events[i].bytes.at(7), code) << "event " << i;
            }
            ++i;
        }
        ASSERT_LT(i, events.size());
        ASSERT_EQ(events[i].thread, owner) << "event " << i;
        ++i;
        ++exchanges;
    }
    EXPECT_EQ(exchanges, 2u * kExchanges);
}
