// The EEPROM and the offline flash of both board generations against the board emulator on
// loopback UDP: the EEPROM's chunks, its busy and empty replies, user data with its check value,
// and offline downloads whose image the emulator writes to a file.

#include "CommandPackets.h"

#include "support/PeerProcess.h"

#include "executor/GvcCmd.h"
#include "transfer/UdpTransfer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using sdktest::Bytes;

constexpr std::uint32_t kHost = 0x7F000001;

// A board bound to this host that always has room and an idle flash, so that only the memory
// commands go to the emulator.
template <class Generation>
class MemoryProbe : public sdktest::ExecutorProbe<Generation>
{
public:
    // An executor starts stopped and unbound. Setting both fields here spares the tests an init,
    // whose bind and mode queries would otherwise reach the emulator as well.
    MemoryProbe()
    {
        this->m_devInfo.bBind = true;
        this->m_bStop = false;
    }

    // Answers without asking the board, whatever the refresh argument says. The values are written
    // to the cached state first and then copied out, so code that reads the cache and code that
    // reads the result agree.
    bool getDevState(DevBaseState &state, bool) override
    {
        constexpr std::uint32_t kRoomyKb = 4095;
        this->m_devState.freeBufferKb = kRoomyKb;
        this->m_devState.bConnected = true;
        this->m_devState.bFlashBusy = false;
        state = this->m_devState;
        return true;
    }
};

// The process id keeps test runs that share a directory apart; within one run the caller's name
// has to differ, which is why the tests add the protocol number to it.
std::string tempPath(const std::string &name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/kf_memory_emulator_" + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened gives an empty result rather than an error, so callers notice it
// through their size or content comparison.
Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The emulator on its own loopback address, with the transport and an executor of the
// generation the protocol names.
struct EmulatedBoard
{
    // Fatal gtest assertions cannot be used in a constructor. Failures are therefore recorded as
    // non-fatal and kept in ready, which each test has to assert before it touches executor: that
    // pointer stays null when the emulator did not start.
    EmulatedBoard(int protVer, const std::string &ip, std::vector<std::string> flags)
        : peer(arguments(protVer, ip, std::move(flags)))
    {
        const std::string first = peer.readLine();
        // The emulator's first line has to begin with "port "; the number follows from position 5,
        // so "port 40001" gives 40001.
        ready = first.rfind("port ", 0) == 0;
        EXPECT_TRUE(ready) << first;
        if (!ready)
            return;
        in_addr a{};
        inet_pton(AF_INET, ip.c_str(), &a);
        param.hostIp = kHost;
        param.devIp = ntohl(a.s_addr);
        param.devPort = static_cast<std::uint32_t>(std::stoi(first.substr(5)));
        transfer = std::make_unique<UdpTransfer>(&param);
        // Protocol 7 uses enlarged framing. This has to agree with the --enlarge flag passed in
        // arguments, or the two ends would frame differently.
        transfer->setHeadTail(true, protVer == 7);
        ready = transfer->openDev();
        EXPECT_TRUE(ready);
        if (protVer == 5)
            executor = std::make_unique<MemoryProbe<Executor5>>();
        else
            executor = std::make_unique<MemoryProbe<Executor7>>();
        // The executor receives a plain pointer while this struct keeps ownership of the transfer.
        executor->setTransfer(transfer.get());
    }

    // The payload of the next frame the emulator reports.
    Bytes nextFrame()
    {
        // A report is four fields separated by blanks, the last being the frame in hex. A line
        // with fewer fields gives an empty payload, which the caller's size check catches.
        std::istringstream line(peer.readLine());
        std::string rx, ms, source, hex;
        if (!(line >> rx >> ms >> source >> hex))
            return {};
        Bytes frame;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            frame.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // Drops the six bytes in front of the payload. Whatever follows the payload stays on the
        // end, so callers compare ranges and not whole frames.
        return Bytes(frame.begin() + 6, frame.end());
    }

    // Static because it runs while peer, the first member, is being initialised and the others do
    // not exist yet. The -u switch turns off Python's output buffering; without it the port line
    // could sit in the pipe's buffer while the constructor waits for it.
    static std::vector<std::string> arguments(int protVer, const std::string &ip, std::vector<std::string> flags)
    {
        std::vector<std::string> a{KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--bind", ip,
                                   "--protocol", std::to_string(protVer)};
        if (protVer == 7)
            a.emplace_back("--enlarge");
        a.insert(a.end(), flags.begin(), flags.end());
        return a;
    }

    // Declaration order matters: members are destroyed in reverse, so the executor goes before the
    // transfer it points to, the transfer before the parameters it was built from, and the
    // emulator process last.
    sdktest::PeerProcess peer;
    bool ready = false;
    UdpControlParam param;
    std::unique_ptr<UdpTransfer> transfer;
    std::unique_ptr<Executor> executor;
};

// The multiplier alone would repeat every 256 bytes. Mixing in i >> 5 breaks that: with seed 7,
// byte 0 is 7 while byte 256 is 15, so data placed a page off does not match.
std::vector<unsigned char> pattern(std::size_t n, unsigned seed = 7)
{
    std::vector<unsigned char> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>((i * 31 + seed) ^ (i >> 5));
    return out;
}

// The user area starts at base; the EEPROM's last address is the 16 KiB one.
void writeHeader(Executor &e, std::uint32_t base)
{
    const std::uint32_t last = 16383;
    // Two big-endian 32-bit values. A base of 0x100 gives 00 00 01 00, and 16383 gives 00 00 3F
    // FF.
    const unsigned char header[8] = {static_cast<unsigned char>(base >> 24), static_cast<unsigned char>(base >> 16),
                                     static_cast<unsigned char>(base >> 8),  static_cast<unsigned char>(base),
                                     static_cast<unsigned char>(last >> 24), static_cast<unsigned char>(last >> 16),
                                     static_cast<unsigned char>(last >> 8),  static_cast<unsigned char>(last)};
    // A fatal assertion leaves only this helper; the calling test carries on and fails at its next
    // step.
    ASSERT_TRUE(e.setEepromData(0, header, 8));
    unsigned start = 0;
    unsigned size = 0;
    ASSERT_TRUE(e.getUserRamInfo(start, size));
    // The first 64 bytes from base are kept back, so base 0x100 gives a user area starting at 320.
    // The size comes back as the stored last address, with nothing subtracted.
    EXPECT_EQ(start, base + 64);
    EXPECT_EQ(size, last);
}

} // namespace

TEST(ExecutorMemoryEmulator, EepromWritesGoInChunksAndReadBack)
{
    for (int protVer : {5, 7}) {
        const std::string dump = tempPath("eeprom" + std::to_string(protVer));
        EmulatedBoard board(protVer, protVer == 5 ? "127.0.71.5" : "127.0.71.7", {"--eeprom", "--eeprom-dump", dump});
        ASSERT_TRUE(board.ready);
        const std::vector<unsigned char> data = pattern(70);
        ASSERT_TRUE(board.executor->setEepromData(100, data.data(), 70)) << protVer;
        // Address and length - 1 of each chunk, then its bytes.
        const std::size_t at = protVer == 7 ? 4 : 2;
        // 70 bytes from address 100 split into 32, 32 and 6, so the chunks start at 100, 132 and
        // 164 and carry the lengths 31, 31 and 5.
        const unsigned want[3][2] = {{100, 31}, {132, 31}, {164, 5}};
        for (const auto &chunk : want) {
            const Bytes p = board.nextFrame();
            // Index at + 4 + chunk[1] is the last data byte, because the length field is one less
            // than the count. The frame must be longer than that index before the bytes are
            // compared.
            ASSERT_GT(p.size(), at + 4 + chunk[1]) << protVer;
            EXPECT_EQ((p[0] << 8) | p[1], protVer == 7 ? 0xAAD3 : 0x0183) << protVer;
            EXPECT_EQ((p[at] << 8) | p[at + 1], static_cast<int>(chunk[0])) << protVer;
            EXPECT_EQ(p[at + 2], chunk[1]) << protVer;
            EXPECT_TRUE(std::equal(p.begin() + at + 4, p.begin() + at + 5 + chunk[1], data.begin() + (chunk[0] - 100)));
        }
        const Bytes memory = readFile(dump);
        ASSERT_EQ(memory.size(), 16384u) << protVer;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), memory.begin() + 100)) << protVer;
        // Address 170 is the first one past the 70 bytes; it must still hold zero, so the short
        // last chunk was not padded out to 32.
        EXPECT_EQ(memory[170], 0) << protVer;
        // Prefilled so that a read which succeeds without delivering data cannot pass.
        std::vector<unsigned char> back(70, 0xEE);
        ASSERT_TRUE(board.executor->getEepromData(100, back.data(), 70)) << protVer;
        EXPECT_EQ(back, data) << protVer;
        std::remove(dump.c_str());
    }
}

TEST(ExecutorMemoryEmulator, BusyAndEmptyRepliesUpToTheirLimit)
{
    // One busy count serves the whole write: 101 busy answers over two chunks pass, 102 fail.
    // Each read allows 101 empty replies.
    struct Row
    {
        int protVer;
        const char *flag;
        const char *count;
        const char *from;
        // Expected result of the write in the busy rows and of the read in the empty rows.
        bool ok;
    };
    const Row rows[] = {
        {5, "--eeprom-busy", "50", "1", true},  // both chunks busy 50 times: 100
        {7, "--eeprom-busy", "51", "1", false}, // 102 over the two chunks
        {5, "--eeprom-busy", "101", "2", true}, // the second chunk only
        {7, "--eeprom-busy", "102", "2", false},
        {7, "--eeprom-empty", "101", "1", true},
        {5, "--eeprom-empty", "102", "1", false},
    };
    int n = 0;
    for (const Row &row : rows) {
        const std::string ip = "127.0.72." + std::to_string(++n);
        EmulatedBoard board(row.protVer, ip,
                            {"--eeprom", "--quiet", row.flag, row.count, "--eeprom-busy-from", row.from});
        ASSERT_TRUE(board.ready);
        const std::vector<unsigned char> data = pattern(64, static_cast<unsigned>(n));
        const bool busyRow = std::string(row.flag) == "--eeprom-busy";
        // 64 bytes make exactly two chunks. Empty replies concern reading only, so in those rows
        // the write has to succeed even where the read later fails.
        EXPECT_EQ(board.executor->setEepromData(0, data.data(), 64), busyRow ? row.ok : true) << ip;
        if (busyRow)
            continue;
        std::vector<unsigned char> back(64, 0xEE);
        EXPECT_EQ(board.executor->getEepromData(0, back.data(), 64), row.ok) << ip;
        // After a failed read the buffer's contents are left unchecked.
        if (row.ok)
            EXPECT_EQ(back, data) << ip;
    }
}

TEST(ExecutorMemoryEmulator, UserDataRoundTripAndAFlippedByte)
{
    for (int protVer : {5, 7}) {
        constexpr std::uint32_t kBase = 0x100;
        const std::vector<unsigned char> data = pattern(300, 11);
        // Stored at base + 64, after the descriptor; byte 150 of the data is read back flipped.
        for (int flip : {-1, static_cast<int>(kBase + 64 + 150)}) {
            // The last number is 10 or 11 for protocol 5 and 14 or 15 for protocol 7, one per
            // combination.
            const std::string ip = "127.0.73." + std::to_string(protVer * 2 + (flip < 0 ? 0 : 1));
            // The flipped address is 256 + 64 + 150 = 470; -1 matches no address and serves as the
            // control case.
            EmulatedBoard board(protVer, ip, {"--eeprom", "--quiet", "--eeprom-flip", std::to_string(flip)});
            ASSERT_TRUE(board.ready);
            writeHeader(*board.executor, kBase);
            ASSERT_TRUE(board.executor->writeUserData(data.data(), 300)) << ip;
            unsigned size = 0;
            // The size has to be right in both cases, since the flipped byte lies in the data and
            // not in the stored size.
            ASSERT_TRUE(board.executor->getUserDataSize(size)) << ip;
            EXPECT_EQ(size, 300u) << ip;
            std::vector<unsigned char> back(300);
            // One changed byte must turn the whole read into a failure through the check value,
            // rather than hand over altered data as good.
            EXPECT_EQ(board.executor->readUserData(back.data(), 300), flip < 0) << ip;
            if (flip < 0)
                EXPECT_EQ(back, data) << ip;
        }
    }
}

namespace {

// An offline program of n packets of the given size, each byte numbered.
Bytes queueProgram(Executor &e, int packets, std::uint16_t total)
{
    Bytes expected;
    for (int i = 0; i < packets; ++i) {
        auto *cmd = new GvcCmd(static_cast<std::uint16_t>(0x0A00 + i), total == GvcCmd::kLongFormLength);
        // resize takes the length without the header, so the header is subtracted from the wanted
        // total.
        if (total != GvcCmd::kLongFormLength)
            cmd->resize(static_cast<std::uint16_t>(total - GvcCmd::kShortHeaderLength), true);
        // The first four bytes stay as the command built them, since they hold the code and, in
        // the short form, the length. Behind them packet 1 starts with 1 * 7 + 4 = 11.
        for (std::uint16_t b = 4; b < total; ++b)
            cmd->data()[b] = static_cast<unsigned char>(i * 7 + b);
        // Copied before the pointer goes to addCmd, after which this function no longer touches
        // the command.
        expected.insert(expected.end(), cmd->data(), cmd->data() + cmd->length());
        EXPECT_TRUE(e.addCmd(cmd));
    }
    return expected;
}

} // namespace

TEST(ExecutorMemoryEmulator, OfflineDownloadLeavesTheQueuedBytesInTheFlash)
{
    for (int protVer : {5, 7}) {
        const std::string image = tempPath("flash" + std::to_string(protVer));
        EmulatedBoard board(protVer, protVer == 5 ? "127.0.74.5" : "127.0.74.7", {"--flash", image, "--quiet"});
        ASSERT_TRUE(board.ready);
        board.executor->setOfflineMode(true);
        // 5000 bytes: two sectors, 20 pages.
        Bytes program = queueProgram(*board.executor, 250, 20);
        // 250 packets of 20 bytes. That is more than one 4096-byte sector, so the download also
        // has to cross a sector boundary.
        ASSERT_EQ(program.size(), 5000u);
        SdkError error = SdkError::Success;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(board.executor->OfflineDownload(error)) << protVer;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The time is recorded and printed only; no limit is checked.
        RecordProperty("download_ms_p" + std::to_string(protVer), std::to_string(ms));
        std::printf("protocol %d: %zu pages in %.1f ms\n", protVer, (program.size() + 255) / 256, ms);
        // Protocol 7 ends the image on 24 bytes FF; the last page is filled with FF.
        if (protVer == 7)
            program.resize(program.size() + 24, 0xFF);
        // Rounds up to whole pages: 5000 bytes, or 5024 with the ending, both become 20 * 256 =
        // 5120.
        program.resize((program.size() + 255) / 256 * 256, 0xFF);
        EXPECT_TRUE(readFile(image) == program) << protVer;
        std::remove(image.c_str());
    }
}

TEST(ExecutorMemoryEmulator, ARefusedPageEndsTheDownload)
{
    for (int protVer : {5, 7}) {
        const std::string image = tempPath("refused" + std::to_string(protVer));
        EmulatedBoard board(protVer, protVer == 5 ? "127.0.75.5" : "127.0.75.7",
                            {"--flash", image, "--flash-refuse", "3", "--quiet"});
        ASSERT_TRUE(board.ready);
        board.executor->setOfflineMode(true);
        const Bytes program = queueProgram(*board.executor, 250, 20);
        SdkError error = SdkError::Success;
        EXPECT_FALSE(board.executor->OfflineDownload(error)) << protVer;
        // The code arrives through the argument, preset to Success, so a download that merely
        // returned false would not pass.
        EXPECT_EQ(error, static_cast<SdkError>(0x500007)) << protVer;
        // Two pages arrived; nothing after the refused one.
        const Bytes flash = readFile(image);
        // Two accepted pages of 256 bytes. The size is asserted first because the comparison below
        // runs over the whole file and needs a program at least that long.
        ASSERT_EQ(flash.size(), 512u) << protVer;
        EXPECT_TRUE(std::equal(flash.begin(), flash.end(), program.begin())) << protVer;
        std::remove(image.c_str());
    }
}
