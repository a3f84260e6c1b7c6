/*
 * Checks when queued packets leave as blocks, what ends a job, and how an offline program is cut
 * into flash pages. The online tests start from UdpCard, which initialises a BoardDouble over a
 * FakeTransfer and opens a job; they then script board states, queue packets and count blocks and
 * state queries. A job that has failed stays closed until setStartMark opens a new one. The
 * offline tests collect packets in offline mode, and OfflineDownload then erases, writes pages and
 * reports the first error.
 */
#include "ExecutorFakes.h"

#include <gtest/gtest.h>

using namespace exetest;

namespace {

// A protocol-7 card on UDP, bound by this host: 1464-byte blocks.
struct UdpCard
{
    UdpCard()
    {
        exe.setTransfer(&transfer);
        EXPECT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
        // Drops what init itself sent and asked, so that the tests count only their own traffic.
        // The setStartMark that follows must add no state query, since the tests compare exact
        // totals.
        transfer.commands.clear();
        exe.stateQueries = 0;
        exe.setStartMark();
    }
    // Queues n 12-byte packets; false at the first refusal.
    bool fill(int n)
    {
        for (int i = 0; i < n; ++i)
            if (!exe.queue(12))
                return false;
        return true;
    }
    // Declared before exe, which holds a pointer to it, so it is destroyed after exe.
    FakeTransfer transfer{CommTypeUdp};
    BoardDouble<Executor7> exe;
};

} // namespace

TEST(ExecutorFlow, QueueFlushesBeforeOverflowAndWhenExactlyFull)
{
    UdpCard card;
    ASSERT_EQ(card.exe.bufferSize(), 1464u);
    ASSERT_TRUE(card.exe.queue(1460));
    // 1460 + 12 = 1472 would pass 1464, so the waiting 1460 bytes go out alone and the new packet
    // starts the next block.
    ASSERT_TRUE(card.exe.queue(12));
    ASSERT_EQ(card.transfer.blocks.size(), 1u);
    EXPECT_EQ(card.transfer.blocks[0].size(), 1460u);
    EXPECT_EQ(card.exe.queued(), 12u);

    ASSERT_TRUE(card.fill(121)); // 12 + 121 x 12 = 1464
    ASSERT_EQ(card.transfer.blocks.size(), 2u);
    EXPECT_EQ(card.transfer.blocks[1].size(), 1464u);
    // A block that is exactly full leaves at once and does not wait for the next packet.
    EXPECT_EQ(card.exe.queued(), 0u);
    EXPECT_EQ(card.exe.stateQueries, 2); // one state query before each block
}

TEST(ExecutorFlow, BlockWaitsForTwiceItsSizePlusReserve)
{
    struct Case { std::uint32_t firstKb; int queries; };
    // Twice the block is 2928 bytes, and the reserve comes on top. 12 KiB is not enough, so a
    // second query finds 64 KiB; 13 KiB is enough at the first query. The amount needed therefore
    // lies above 12 KiB and not above 13.
    const Case cases[] = {{12, 2}, {13, 1}};
    for (const Case &c : cases) {
        UdpCard card;
        card.exe.states = {stateWithFree(c.firstKb), stateWithFree(64)};
        // 122 x 12 = 1464 bytes, exactly one block.
        ASSERT_TRUE(card.fill(122));
        EXPECT_EQ(card.transfer.blocks.size(), 1u);
        EXPECT_EQ(card.exe.stateQueries, c.queries) << c.firstKb << " KiB";
    }
}

TEST(ExecutorFlow, StoppedBoardGetsNothingAndOversizedPacketsAreRefused)
{
    UdpCard card;
    ASSERT_TRUE(card.fill(3));
    card.exe.setReset();
    // Flushing a stopped board counts as success: the three packets stay queued, and the board is
    // not even asked for its state.
    EXPECT_TRUE(card.exe.exeCurCmd(true));
    EXPECT_EQ(card.exe.queued(), 36u);
    EXPECT_TRUE(card.transfer.blocks.empty());
    EXPECT_EQ(card.exe.stateQueries, 0);

    card.exe.setStartMark();
    sdktest::LogCaptureScope logs;
    EXPECT_FALSE(card.exe.queue(1500));
    EXPECT_TRUE(logged(logs, "exceeds block size"));
    // Neither the 36 bytes from before the new start nor the refused packet is left in the queue.
    EXPECT_EQ(card.exe.queued(), 0u);
}

TEST(ExecutorFlow, EmptyFlushWithWaitStillWaitsForTheBoard)
{
    UdpCard card;
    // Two unfinished answers and one finished make three queries, although there is nothing to
    // send.
    card.exe.states = {stateWithFree(64, false), stateWithFree(64, false), stateWithFree(64, true)};
    EXPECT_TRUE(card.exe.exeCurCmd(true));
    EXPECT_TRUE(card.transfer.blocks.empty());
    EXPECT_EQ(card.exe.stateQueries, 3);

    sdktest::LogCaptureScope logs;
    DevBaseState idleButUnfinished = stateWithFree(64, false);
    idleButUnfinished.nBoardStat = 1;
    // This single answer repeats for ever, so a wait that looked only at bFinished would not end.
    // The status number 1 is what lets waitForFinish return, and it logs that case.
    card.exe.states = {idleButUnfinished};
    EXPECT_TRUE(card.exe.waitForFinish());
    EXPECT_TRUE(logged(logs, "Executor::waitForFinish m_devState.nBoardStat:1"));
}

TEST(ExecutorFlow, BoardThatStopsAnsweringEndsTheJob)
{
    sdktest::LogCaptureScope logs;
    UdpCard card;
    // The first block uses up the good answer; from then on each query goes unanswered.
    card.exe.states = {stateWithFree(64), std::nullopt};
    ASSERT_TRUE(card.fill(122));
    ASSERT_EQ(card.transfer.blocks.size(), 1u);
    const int resetsBefore = card.exe.resets;

    // The next block finds no board: three failed waits, then the job ends.
    EXPECT_FALSE(card.fill(122));
    EXPECT_TRUE(logged(logs, "Executor::exeCurCmd waitForEnoughCache fail"));
    // One query for the first block and three failed ones for the second.
    EXPECT_EQ(card.exe.stateQueries, 4);
    EXPECT_EQ(card.exe.resets, resetsBefore + 1);
    EXPECT_EQ(card.exe.queued(), 0u);

    // Nothing behind the lost block reaches the board until the next start.
    card.exe.setStopped(false);
    EXPECT_FALSE(card.fill(130));
    EXPECT_FALSE(card.exe.exeCurCmd(false));
    EXPECT_EQ(card.transfer.blocks.size(), 1u);
    EXPECT_EQ(card.exe.queued(), 0u);
    EXPECT_FALSE(card.exe.waitForFinish());
    EXPECT_TRUE(logged(logs, "Executor::waitForFinish !bConnected"));

    card.exe.states = {stateWithFree(64)};
    ASSERT_TRUE(card.exe.setStartMark());
    ASSERT_TRUE(card.fill(122));
    ASSERT_EQ(card.transfer.blocks.size(), 2u);
    // The new block holds only packets queued after the restart; a leftover from the lost job
    // would have changed the count or the size.
    EXPECT_EQ(card.transfer.blocks[1].size(), 1464u);
}

TEST(ExecutorFlow, FailedSendEndsTheJob)
{
    sdktest::LogCaptureScope logs;
    UdpCard card;
    card.transfer.dataFailsFrom = 2;
    ASSERT_TRUE(card.fill(122));
    EXPECT_FALSE(card.fill(122));
    EXPECT_TRUE(logged(logs, "Executor::exeCurCmd ReadAndWriteData fail"));
    // The failed block is counted because the fake records it before refusing; the job then
    // empties the queue and stops.
    EXPECT_EQ(card.transfer.blocks.size(), 2u);
    EXPECT_EQ(card.exe.queued(), 0u);
    EXPECT_TRUE(card.exe.isStopRun());
}

TEST(ExecutorFlow, FlushRefusedWhenTheBoardIsBoundElsewhere)
{
    sdktest::LogCaptureScope logs;
    UdpCard card;
    ASSERT_TRUE(card.fill(2));
    // The address differs from the host address given to init, so the flush is refused before
    // anything is sent.
    card.exe.devInfo().bindIp = "127.0.0.99";
    EXPECT_FALSE(card.exe.exeCurCmd(false));
    EXPECT_TRUE(logged(logs, "Executor::exeCurCmd not bind"));
    EXPECT_TRUE(card.transfer.blocks.empty());
}

TEST(ExecutorOffline, DownloadWritesSectorsAndFilledPages)
{
    struct Case { int protocol; int packets; std::uint16_t packetBytes; std::size_t pages; std::size_t fillFrom; };
    const Case cases[] = {
        {5, 25, 12, 2, 44},   // 300 bytes: 256, then 44 and 212 bytes of 0xFF
        {7, 10, 100, 4, 256}, // 1000 bytes and the 24-byte trailer: exactly four pages
    };
    for (const Case &c : cases) {
        FakeTransfer t(CommTypeUsb);
        BoardDouble<Executor5> five;
        BoardDouble<Executor7> seven;
        // A generic lambda, because the two doubles are different types. A failed ASSERT inside it
        // leaves only the lambda, not the test.
        auto run = [&](auto &exe) {
            exe.setTransfer(&t);
            ASSERT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
            SdkError error = SdkError::Success;
            // Outside offline mode a download is refused with its own error, before anything is
            // queued.
            EXPECT_FALSE(exe.OfflineDownload(error));
            EXPECT_EQ(error, ExecutorError::NotOffline);
            exe.setOfflineMode(true);
            for (int i = 0; i < c.packets; ++i)
                ASSERT_TRUE(exe.queue(c.packetBytes));
            EXPECT_TRUE(t.blocks.empty());
            exe.setOfflineDocIndex(9);
            EXPECT_EQ(exe.docTable().size(), 8u);
            // Entry 1 equals the bytes queued so far: 25 x 12 = 300 or 10 x 100 = 1000.
            EXPECT_EQ(exe.docTable()[1], static_cast<std::uint32_t>(c.packets * c.packetBytes));
            ASSERT_TRUE(exe.OfflineDownload(error));
            EXPECT_EQ(exe.patched.size(), static_cast<std::size_t>(c.packets));
            EXPECT_EQ(exe.patched[0][1], static_cast<unsigned>(c.packets * c.packetBytes));
            EXPECT_EQ(exe.erases, std::vector<unsigned>{0});
            ASSERT_EQ(exe.pageWrites.size(), c.pages);
            const auto &last = exe.pageWrites.back();
            EXPECT_EQ(last.pages, c.pages);
            EXPECT_EQ(last.page, c.pages);
            // Page numbers start at 1 and addresses at 0, so page 2 lies at 256 and page 4 at 768.
            EXPECT_EQ(last.address, (c.pages - 1) * 256);
            ASSERT_EQ(last.data.size(), 256u);
            for (std::size_t i = c.fillFrom; i < 256; ++i)
                ASSERT_EQ(last.data[i], 0xFF) << i;
            if (c.fillFrom > 0) {
                // The last byte of the program itself: index 43 for 300 bytes, and 256 - 1 - 24 =
                // 231 for protocol 7, where the trailer fills the rest of the page. It must not
                // look like fill.
                EXPECT_NE(last.data[c.fillFrom - 1 - (c.protocol == 7 ? 24 : 0)], 0xFF);
            }
            EXPECT_EQ(exe.offlineQueued(), 0u);
        };
        if (c.protocol == 5)
            run(five);
        else
            run(seven);
    }
}

TEST(ExecutorOffline, FailedFlashWriteAndOverfullProgramAreReported)
{
    FakeTransfer t(CommTypeUsb);
    BoardDouble<Executor7> exe;
    exe.setTransfer(&t);
    ASSERT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
    exe.setOfflineMode(true);
    // 50 x 12 = 600 bytes fit exactly, so the limit itself is allowed.
    exe.setSRamMaxSize(600);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(exe.queue(12));
    EXPECT_FALSE(exe.queue(12)); // 612 bytes would not fit
    exe.pageFailsAt = 2;
    SdkError error = SdkError::Success;
    EXPECT_FALSE(exe.OfflineDownload(error));
    EXPECT_EQ(error, ExecutorError::FlashWriteFailed);
    // The write stops at the first failing page; 600 bytes would have needed a third.
    EXPECT_EQ(exe.pageWrites.size(), 2u);

    exe.setOfflineMode(true);
    error = SdkError::Success;
    // The failed program is no longer queued, so a further download finds nothing to write.
    EXPECT_FALSE(exe.OfflineDownload(error));
    EXPECT_EQ(error, ExecutorError::OfflineEmpty);

    ASSERT_TRUE(exe.queue(12));
    // One small packet needs only page 1, which pageFailsAt = 2 lets through, so the error here
    // comes from the erase.
    exe.eraseOk = false;
    EXPECT_FALSE(exe.OfflineDownload(error));
    EXPECT_EQ(error, ExecutorError::FlashWriteFailed);
}
