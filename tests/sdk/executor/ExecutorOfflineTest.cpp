// Offline programs of both generations against a board with an 8 MiB serial flash behind the
// real transport framing: erase and page commands and their refusals, the program size, the
// re-mark bracket, and whole downloads, including a board that stops answering part-way.

#include "executor/AxisBed.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using axistest::AxisBed;
using sdktest::Bytes;

// Answers erases (the sector becomes 0xFF) and page writes (kept in its image), stopping from a
// given page write on. Page writes of protocol 7 carry no address: their page number places them.
class FlashBoard
{
public:
    // One accepted page write. For protocol 5 pages and number stay zero, and for protocol 7 the
    // address is worked out from the number.
    struct Page
    {
        unsigned address;
        unsigned pages;
        unsigned number;
        Bytes data;
    };

    // The responder keeps a pointer to this object, so the board has to stay where it was built
    // for as long as frames are sent.
    explicit FlashBoard(bool p7, sdktest::ScriptedTransfer &transfer) : m_p7(p7)
    {
        transfer.setResponder([this](Transfer::PortType port, const Bytes &written) -> std::optional<Bytes> {
            if (port != Transfer::PortCmd || written.size() < sdktest::kFramePayloadPos + 2)
                return std::nullopt;
            // Guards the records and the busy counter while a frame is handled. The tests read the
            // public fields without it, after the executor's call has returned.
            std::lock_guard<std::mutex> lock(m_mutex);
            const Bytes p(written.begin() + sdktest::kFramePayloadPos, written.end() - 2);
            const unsigned code = (p[0] << 8) | p[1];
            if (code == (m_p7 ? 0xAAA4u : 0x0115u)) {
                // The sector address is 24 bits, big-endian, and begins two bytes later in
                // protocol 7.
                const std::size_t at = m_p7 ? 5 : 3;
                const unsigned address = (p[at] << 16) | (p[at + 1] << 8) | p[at + 2];
                erases.push_back(address);
                for (unsigned i = 0; i < 4096; ++i)
                    image[address + i] = 0xFF;
                events += 'E';
                m_busyLeft = busyPolls;
            } else if (code == (m_p7 ? 0xAAA0u : 0x0113u)) {
                // Counted before the silence check, so pageFrames includes writes left unanswered
                // while pages holds only accepted ones. The difference shows a retry.
                ++pageFrames;
                if (silentFromPage != 0 && pageFrames >= silentFromPage)
                    return std::nullopt;
                Page page;
                const std::size_t dataAt = m_p7 ? 8 : 12;
                page.pages = m_p7 ? (p[4] << 8) | p[5] : 0;
                page.number = m_p7 ? (p[6] << 8) | p[7] : 0;
                // Page numbers start at 1, hence the subtraction: page 4 lands at 768. A number of
                // 0 would wrap round to a huge address.
                page.address = m_p7 ? (page.number - 1) * 256 : (p[3] << 16) | (p[4] << 8) | p[5];
                // Takes at most 256 bytes, and fewer when the frame ends sooner, so a short page
                // shows up as short data instead of reading past the frame.
                page.data.assign(p.begin() + dataAt, p.begin() + std::min(p.size(), dataAt + 256));
                for (std::size_t i = 0; i < page.data.size(); ++i)
                    image[page.address + i] = page.data[i];
                pages.push_back(page);
                events += 'P';
                m_busyLeft = busyPolls;
            } else if (!m_p7 && code == 0x0101u && answerState) {
                // State byte (reply byte 2): bit 6 flash busy; reply byte 6: free buffer in 4 KiB.
                Bytes tail(10, 0);
                // The reply opens with the two echoed code bytes, so tail[0] is reply byte 2 and
                // tail[4] is reply byte 6.
                tail[0] = m_busyLeft > 0 ? 0x40 : 0x00;
                tail[4] = 0xFF;
                events += m_busyLeft > 0 ? 'b' : 's';
                // Counts down once per state reply. With busyPolls at 2 the next two replies are
                // busy and the third is idle.
                if (m_busyLeft > 0)
                    --m_busyLeft;
                return sdktest::echoReply(written, tail, m_p7);
            } else {
                return std::nullopt;
            }
            return sdktest::echoReply(written, Bytes(10, 0), m_p7);
        });
    }

    std::vector<unsigned> erases;
    std::vector<Page> pages;
    std::map<unsigned, unsigned char> image;
    int pageFrames = 0;
    // Number of the first page write left without an answer, counting from 1; zero means each one
    // is answered.
    int silentFromPage = 0;
    // Protocol 5: state replies, the flash busy for busyPolls of them after each erase or page.
    bool answerState = false;
    int busyPolls = 0;
    // E erase, P page, b busy state, s idle state.
    std::string events;

private:
    bool m_p7;
    std::mutex m_mutex;
    int m_busyLeft = 0;
};

// The base builds the scripted transfer before flash is constructed, so the transfer exists when
// the flash installs its responder on it.
template <class Generation>
struct FlashBed : AxisBed<Generation>
{
    explicit FlashBed(int protVer) : AxisBed<Generation>(protVer), flash(protVer == 7, this->board.transfer) {}
    FlashBoard flash;
};

// An offline program of n packets of the given size, each byte numbered.
template <class Generation>
Bytes queueProgram(Generation &e, int packets, std::uint16_t total)
{
    Bytes expected;
    for (int i = 0; i < packets; ++i) {
        auto *cmd = new GvcCmd(static_cast<std::uint16_t>(0x0A00 + i), total == GvcCmd::kLongFormLength);
        // A 12-byte packet uses the fixed long form as built. Other totals use the short form,
        // resized to the total less its header.
        if (total != GvcCmd::kLongFormLength)
            cmd->resize(static_cast<std::uint16_t>(total - GvcCmd::kShortHeaderLength), true);
        // Header bytes are left alone. The data depends on both packet and position, so packet 3
        // starts with 3 + 4 = 7.
        for (std::uint16_t b = 4; b < total; ++b)
            cmd->data()[b] = static_cast<unsigned char>(i + b);
        expected.insert(expected.end(), cmd->data(), cmd->data() + cmd->length());
        EXPECT_TRUE(e.addCmd(cmd));
    }
    return expected;
}

} // namespace

TEST(ExecutorOffline, FlashCommandsRefuseAddressesOffTheFlash)
{
    for (int protVer : {5, 7}) {
        // The two beds are different types, so both holders are declared outside the branch; e and
        // flash only point into the one that is filled and remain valid until the end of the loop
        // pass.
        std::unique_ptr<FlashBed<Executor5>> bed5;
        std::unique_ptr<FlashBed<Executor7>> bed7;
        Executor *e = nullptr;
        FlashBoard *flash = nullptr;
        if (protVer == 5) {
            bed5 = std::make_unique<FlashBed<Executor5>>(5);
            e = bed5->executor.get();
            flash = &bed5->flash;
        } else {
            bed7 = std::make_unique<FlashBed<Executor7>>(7);
            e = bed7->executor.get();
            flash = &bed7->flash;
        }
        EXPECT_TRUE(e->setOfflineClearFile(0x1000)) << protVer;
        // The last 4096-byte sector of the 8 MiB. 0x1800 below is refused for lying inside a
        // sector, and 0x800000 for being the first address past the end.
        EXPECT_TRUE(e->setOfflineClearFile(0x7FF000)) << protVer;
        EXPECT_FALSE(e->setOfflineClearFile(0x1800)) << protVer;
        EXPECT_FALSE(e->setOfflineClearFile(0x800000)) << protVer;
        // Only the two accepted addresses arrived, so a refusal happens before anything is sent.
        EXPECT_EQ(flash->erases, (std::vector<unsigned>{0x1000, 0x7FF000})) << protVer;
        unsigned char page[256] = {};
        // 0x7FFF00 + 256 is exactly 0x800000, so this is the last page that fits. Starting at
        // 0x7FFF80 would run 128 bytes over the end, and a page of 100 bytes is refused even at a
        // valid address.
        EXPECT_TRUE(e->setOfflineWriteOnePage(1, 1, 0x7FFF00, page, 256)) << protVer;
        EXPECT_FALSE(e->setOfflineWriteOnePage(1, 1, 0x7FFF80, page, 256)) << protVer;
        EXPECT_FALSE(e->setOfflineWriteOnePage(1, 1, 0x800000, page, 256)) << protVer;
        EXPECT_FALSE(e->setOfflineWriteOnePage(1, 1, 0x1000, page, 100)) << protVer;
        EXPECT_EQ(flash->pageFrames, 1) << protVer;
    }
}

TEST(ExecutorOffline, ProgramSizeAndRamSize)
{
    AxisBed<Executor5> bed5(5);
    bed5.executor->setOfflineMode(true);
    queueProgram(*bed5.executor, 10, 12);
    unsigned size = 0;
    ASSERT_TRUE(bed5.executor->getOfflineCmdSize(size));
    // Ten packets of 12 bytes. With long offline commands the same queue counts 16 bytes per
    // packet, so it reports 160 although nothing was added.
    EXPECT_EQ(size, 120u);
    bed5.executor->m_devInfo.sysInfo.bLongOfflineCmd = true;
    ASSERT_TRUE(bed5.executor->getOfflineCmdSize(size));
    EXPECT_EQ(size, 160u);
    ASSERT_TRUE(bed5.executor->getOfflineRamSize(size));
    EXPECT_EQ(size, 0x100000u);

    AxisBed<Executor7> bed7(7);
    // The size is read big-endian from the second group of four bytes: 00 20 00 00 is 0x200000.
    // Protocol 5 above gave 0x100000 without a reply being set here.
    bed7.board.answer(0xAAA2, Bytes{0, 0, 0, 0, 0x00, 0x20, 0x00, 0x00, 0, 0, 0, 0});
    ASSERT_TRUE(bed7.executor->getOfflineRamSize(size));
    EXPECT_EQ(size, 0x200000u);
    // The earlier answer is dropped before the command is silenced, so the next call meets no
    // reply.
    bed7.board.forgetReplies();
    bed7.board.silence(0xAAA2);
    size = 77;
    EXPECT_FALSE(bed7.executor->getOfflineRamSize(size));
    // A failed query leaves the caller's value alone.
    EXPECT_EQ(size, 77u);
}

TEST(ExecutorOffline, ReMarkBracketOnlyOnBoardsThatReMark)
{
    AxisBed<Executor5> plain(5);
    // A board without the feature is not an error: the call succeeds, but nothing is queued and
    // the flag stays off, so callers need not ask first.
    EXPECT_TRUE(plain.executor->sendReMarkStart());
    EXPECT_TRUE(plain.queued().empty());
    EXPECT_FALSE(plain.executor->m_bReMark);

    AxisBed<Executor5> bed(5);
    bed.executor->m_devInfo.sysInfo.bReMark = true;
    EXPECT_TRUE(bed.executor->sendReMarkStart());
    EXPECT_TRUE(bed.executor->m_bReMark);
    EXPECT_TRUE(bed.executor->sendReMarkEnd());
    EXPECT_FALSE(bed.executor->m_bReMark);
    // The executor stands stopped, so the flushes leave both packets queued.
    EXPECT_EQ(bed.codes(), "2f90 2f92");
    EXPECT_EQ(axistest::hexOf(bed.queued()[0]), "2f9000000000000000000000");
}

TEST(ExecutorOffline, DownloadsWriteTheImagePageByPage)
{
    {
        FlashBed<Executor5> bed(5);
        bed.executor->setOfflineMode(true);
        // 25 packets of 12 bytes are 300 bytes: one sector to erase and two pages, the second with
        // 44 program bytes.
        const Bytes program = queueProgram(*bed.executor, 25, 12);
        SdkError error = SdkError::Success;
        ASSERT_TRUE(bed.executor->OfflineDownload(error));
        EXPECT_EQ(bed.flash.erases, std::vector<unsigned>{0});
        ASSERT_EQ(bed.flash.pages.size(), 2u);
        EXPECT_EQ(bed.flash.pages[1].address, 256u);
        Bytes second(program.begin() + 256, program.end());
        // The remaining 212 bytes of the last page must be 0xFF, the value of erased flash, and
        // not zero.
        second.resize(256, 0xFF);
        EXPECT_EQ(bed.flash.pages[1].data, second);
        for (std::size_t i = 0; i < program.size(); ++i)
            ASSERT_EQ(bed.flash.image[static_cast<unsigned>(i)], program[i]) << i;
    }
    {
        FlashBed<Executor7> bed(7);
        bed.executor->setOfflineMode(true);
        Bytes program = queueProgram(*bed.executor, 50, 20);
        // 1000 program bytes and the trailer of 24 fill four pages exactly, so here no further
        // filling is needed.
        ASSERT_EQ(program.size(), 1000u);
        SdkError error = SdkError::Success;
        ASSERT_TRUE(bed.executor->OfflineDownload(error));
        ASSERT_EQ(bed.flash.pages.size(), 4u);
        for (unsigned i = 0; i < 4; ++i) {
            // Each page carries the total as well as its own number, and the board places it by
            // that number alone.
            EXPECT_EQ(bed.flash.pages[i].pages, 4u);
            EXPECT_EQ(bed.flash.pages[i].number, i + 1);
        }
        program.resize(1024, 0xFF); // the trailer of 24 bytes 0xFF
        for (std::size_t i = 0; i < program.size(); ++i)
            ASSERT_EQ(bed.flash.image[static_cast<unsigned>(i)], program[i]) << i;
    }
}

TEST(ExecutorOffline, DownloadFailuresAndTheirCodes)
{
    {
        FlashBed<Executor5> bed(5);
        SdkError error = SdkError::Success;
        // The checks run in a fixed order: offline mode first, then an empty queue, then the size.
        // The same error variable is reused, so each failure has to overwrite the code of the one
        // before.
        EXPECT_FALSE(bed.executor->OfflineDownload(error));
        EXPECT_EQ(error, ExecutorError::NotOffline);
        bed.executor->setOfflineMode(true);
        EXPECT_FALSE(bed.executor->OfflineDownload(error));
        EXPECT_EQ(error, ExecutorError::OfflineEmpty);
        queueProgram(*bed.executor, 3, 12);
        // Three packets of 12 bytes are 36, over the limit of 24. No page may have been written by
        // then.
        bed.executor->setSRamMaxSize(24);
        EXPECT_FALSE(bed.executor->OfflineDownload(error));
        EXPECT_EQ(error, ExecutorError::OfflineTooLarge);
        EXPECT_TRUE(bed.flash.pages.empty());
    }
    {
        // A board on UDP that this host has not bound.
        sdktest::ScriptedTransfer udp(CommTypeUdp, true, false);
        auto e = std::make_unique<axistest::AxisPeer<Executor5>>();
        e->setTransfer(&udp);
        e->setOfflineMode(true);
        queueProgram(*e, 1, 12);
        SdkError error = SdkError::Success;
        EXPECT_FALSE(e->OfflineDownload(error));
        // The same code that init gives for a refused bind, so it alone does not tell which step
        // failed.
        EXPECT_EQ(error, ExecutorError::BindFailed);
    }
    for (int protVer : {5, 7}) {
        // The board stops answering at the second page: false, the code, and no third page.
        sdktest::LogCaptureScope scope;
        SdkError error = SdkError::Success;
        // The beds live only inside their branches, so the counts are copied out for the shared
        // checks below.
        int frames = 0;
        std::size_t pages = 0;
        if (protVer == 5) {
            FlashBed<Executor5> bed(5);
            bed.flash.silentFromPage = 2;
            bed.executor->setOfflineMode(true);
            // 80 packets of 12 bytes are 960, or four pages; the protocol 7 program of 1000 bytes
            // also needs four. Two pages are therefore still outstanding when the board falls
            // silent.
            queueProgram(*bed.executor, 80, 12);
            EXPECT_FALSE(bed.executor->OfflineDownload(error));
            frames = bed.flash.pageFrames;
            pages = bed.flash.pages.size();
        } else {
            FlashBed<Executor7> bed(7);
            bed.flash.silentFromPage = 2;
            bed.executor->setOfflineMode(true);
            queueProgram(*bed.executor, 50, 20);
            EXPECT_FALSE(bed.executor->OfflineDownload(error));
            frames = bed.flash.pageFrames;
            pages = bed.flash.pages.size();
        }
        EXPECT_EQ(error, ExecutorError::FlashWriteFailed) << protVer;
        // Page 1 was accepted and stays in the flash; a failed download does not take back what it
        // has written.
        EXPECT_EQ(pages, 1u) << protVer;
        EXPECT_LE(frames, 3) << protVer; // page 2, perhaps sent twice by the transport
        bool logged = false;
        // The message has to name page 2, counted from 1, so the log tells where the download
        // stopped.
        for (const sdktest::CapturedLine &line : scope.service->lines)
            logged = logged || line.text.find("OfflineDownload page 2 fail") != std::string::npos;
        EXPECT_TRUE(logged) << protVer;
    }
}

TEST(ExecutorOffline, EachFlashStepWaitsUntilTheFlashIsIdle)
{
    FlashBed<Executor5> bed(5);
    // Makes the flash model answer state queries, which the other downloads here leave unanswered
    // by it.
    bed.flash.answerState = true;
    bed.flash.busyPolls = 2;
    // The flag is cleared before the download and set again at the end, so the bed is taken down
    // with its executor stopped.
    bed.executor->m_bStop = false;
    bed.executor->setOfflineMode(true);
    // Again 300 bytes, so the sequence to expect is one erase followed by two pages. The order of
    // letters is the point: a page sent while the flash was still busy would show as a P before
    // the s.
    queueProgram(*bed.executor, 25, 12);
    SdkError error = SdkError::Success;
    ASSERT_TRUE(bed.executor->OfflineDownload(error));
    // After the erase and after each page: two busy replies, then idle; each page first waits for
    // buffer room (one idle reply).
    EXPECT_EQ(bed.flash.events, "Ebbs" "sPbbs" "sPbbs");
    bed.executor->m_bStop = true;
}
