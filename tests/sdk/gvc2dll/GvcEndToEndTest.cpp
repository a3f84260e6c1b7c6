// A long job through the C interface to the board emulator on a loopback address of this
// test's own: the emulator decodes the move packets of every block it receives, and they must be
// the conversion of the list's points, in order. Then a board that stops answering mid-job.
// Each runs twice: with the board on UDP, and on USB, where the scripted USB layer relays
// every bulk transfer to the same emulator.

#include "GvcFixture.h"

#include "support/PeerProcess.h"
#include "support/TempFolder.h"

#include "executor/CalibFunc.h"
#include "param/LmcParam.h"
#include "param/MarkCtrlData.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using sdktest::GvcBed;
using sdktest::PeerProcess;
using sdktest::TempFolder;

constexpr int kCard = 2;
constexpr int kSegments = 10000;
constexpr unsigned kFreeKb = 1000;
constexpr std::uint32_t kMask24 = 0xFFFFFF;

// An address inside 127.0.0.0/8 that no other test process picks at the same time.
std::string boardAddress(int which)
{
    const unsigned pid = static_cast<unsigned>(getpid());
    return "127." + std::to_string(50 + pid % 50) + "." + std::to_string((pid / 50) % 256) + "." +
           std::to_string(10 + which);
}

struct Move
{
    std::string kind;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const Move &o) const { return kind == o.kind && x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &os, const Move &m)
{
    return os << m.kind << " " << m.x << " " << m.y;
}

struct Received
{
    int blocks = 0;
    std::vector<Move> moves;
};

// A bound protocol-7 board with room in its buffer, writing what it receives to a file. It
// prints no frames: a long job would fill its output pipe. On USB it listens on a port of the
// system's choosing, for the relay.
class Board
{
public:
    Board(const std::string &ip, const std::string &movesPath, int silentAfter, bool usb = false,
          bool enlarged = true)
        : m_peer(arguments(ip, movesPath, silentAfter, usb, enlarged))
        , m_path(movesPath)
    {
        if (!m_peer.started())
            return;
        const std::string line = m_peer.readLine();
        m_ready = line.rfind("port ", 0) == 0;
        if (m_ready)
            port = std::stoi(line.substr(5));
    }
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    bool ready() const { return m_ready; }
    int port = 0;

    Received received() const
    {
        Received r;
        std::ifstream in(m_path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            Move m;
            words >> m.kind;
            if (m.kind == "block") {
                ++r.blocks;
                continue;
            }
            words >> m.x >> m.y;
            r.moves.push_back(m);
        }
        return r;
    }

private:
    static std::vector<std::string> arguments(const std::string &ip, const std::string &path, int silentAfter,
                                              bool usb, bool enlarged)
    {
        std::vector<std::string> a{KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--bind", ip,
                                   "--port", usb ? "0" : "2000", "--protocol", "7", "--board",
                                   "ip=" + ip + ",state=1,bind=peer", "--state", std::to_string(kFreeKb),
                                   "--moves", path, "--quiet"};
        if (enlarged)
            a.emplace_back("--enlarge");
        if (silentAfter >= 0) {
            a.emplace_back("--silent-after");
            a.push_back(std::to_string(silentAfter));
        }
        return a;
    }

    PeerProcess m_peer;
    std::string m_path;
    bool m_ready = false;
};

unsigned address(const std::string &text)
{
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &a), 1) << text;
    return a.s_addr;
}

// A spiral of short segments, each shorter than the card's longest line piece, so that every
// mark is one list entry and one line on the board.
std::vector<std::pair<double, double>> spiral()
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= kSegments; ++i) {
        const double t = i * 0.02;
        const double r = 5.0 + 0.004 * i;
        points.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    return points;
}

// What the board must receive for the points: a jump to the first, a line to each other one.
std::vector<Move> expectedMoves(const std::vector<std::pair<double, double>> &points)
{
    const LmcParam lmc;
    const MarkCtrlData ctrl;
    std::vector<Move> moves;
    for (std::size_t i = 0; i < points.size(); ++i) {
        DevPoint dev;
        EXPECT_TRUE(CalibFunc::LP2DPEX(ctrl.markType, CalibFunc::MmPoint(points[i].first, points[i].second), dev,
                                       lmc.galvoParam, lmc.redParam, false, nullptr));
        moves.push_back(Move{i == 0 ? "jump" : "line", static_cast<std::uint32_t>(dev.x) & kMask24,
                             static_cast<std::uint32_t>(dev.y) & kMask24});
    }
    return moves;
}

template <class Done>
bool waitFor(Done done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

template <int UsbBoards>
class EndToEndBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(init_dll(), GVC_OK);
        ASSERT_EQ(eth_set_search_cards_timeout(300), GVC_OK);
    }

    // Registers the board at ip as kCard and fills list 1 with the job.
    void openAndFill(const std::string &ip)
    {
        ASSERT_EQ(eth_search_cards_range(address(ip), htonl(ntohl(address(ip)) + 1)), 1);
        ASSERT_EQ(eth_assign_card(0, kCard), GVC_OK);
        fill();
    }

    // Puts the relay to the board under the USB bus, registers the USB board as kCard and
    // fills list 1 with the job.
    void openUsbAndFill(const std::string &ip, int port)
    {
        bed.bus().relay = std::make_shared<sdktest::FakeUsbRelay>(ip, port);
        bed.bus().keepWritten = false;
        ASSERT_TRUE(bed.bus().relay->ready());
        ASSERT_EQ(search_cards(), 1);
        ASSERT_EQ(assign_card(0, kCard), GVC_OK);
        fill();
    }

    void fill()
    {
        ASSERT_EQ(n_set_start_list(kCard, 1), GVC_OK);
        ASSERT_EQ(n_jump_abs(kCard, points[0].first, points[0].second), GVC_OK);
        for (std::size_t i = 1; i < points.size(); ++i)
            ASSERT_EQ(n_mark_abs(kCard, points[i].first, points[i].second), GVC_OK) << i;
        ASSERT_EQ(n_set_end_of_list(kCard), GVC_OK);
    }

    // A jump and kSegments lines: the board decodes them as the conversion of the points.
    void longJobReachesTheBoard(bool usb)
    {
        const std::string ip = boardAddress(usb ? 3 : 1);
        Board board(ip, files.path() + "/moves.txt", -1, usb);
        ASSERT_TRUE(board.ready());
        if (usb)
            ASSERT_NO_FATAL_FAILURE(openUsbAndFill(ip, board.port));
        else
            ASSERT_NO_FATAL_FAILURE(openAndFill(ip));

        ASSERT_EQ(n_execute_list(kCard, 1), GVC_OK);
        ASSERT_TRUE(waitFor([&] { return board.received().moves.size() >= expected.size(); }, std::chrono::seconds(120)));
        int status = 0, pos = 0;
        ASSERT_EQ(n_get_status(kCard, &status, &pos), GVC_OK);
        const Received got = board.received();
        // The list has no home position: the run's end adds no move.
        EXPECT_EQ(got.moves, expected);
        EXPECT_GT(got.blocks, 1);
        EXPECT_EQ(n_get_last_error(kCard), GVC_OK);
        EXPECT_EQ(status & 3, 3);
    }

    // The board answers kAnsweredBlocks blocks, then nothing.
    void boardThatStopsAnsweringEndsTheRun(bool usb)
    {
        constexpr int kAnsweredBlocks = 20;
        const std::string ip = boardAddress(usb ? 4 : 2);
        Board board(ip, files.path() + "/moves.txt", kAnsweredBlocks, usb);
        ASSERT_TRUE(board.ready());
        if (usb)
            ASSERT_NO_FATAL_FAILURE(openUsbAndFill(ip, board.port));
        else
            ASSERT_NO_FATAL_FAILURE(openAndFill(ip));

        ASSERT_EQ(n_execute_list(kCard, 1), GVC_OK);
        ASSERT_TRUE(waitFor([] { return n_get_last_error(kCard) == GVC_LIST_FLUSH_FAILED; }, std::chrono::seconds(120)));
        // The hand-over waits for the card the run holds: its answer shows the worker idle again.
        EXPECT_EQ(n_execute_list(kCard, 1), GVC_NOT_CONNECTED);
        int status = -1, pos = 0;
        ASSERT_EQ(n_get_status(kCard, &status, &pos), GVC_OK);
        EXPECT_EQ(status & 2, 0);

        // The block after the last answered one was never sent, nor anything after it; what did
        // arrive is the start of the job.
        const Received got = board.received();
        EXPECT_EQ(got.blocks, kAnsweredBlocks);
        ASSERT_GT(got.moves.size(), 0u);
        ASSERT_LT(got.moves.size(), expected.size());
        EXPECT_EQ(got.moves, std::vector<Move>(expected.begin(), expected.begin() + static_cast<long>(got.moves.size())));
    }

    // The card's search reports protocol 1, whose frames are enlarged; a board that answers in
    // the plain form acknowledges nothing the host can take, so the run ends with the flush
    // failure after the first block, and only that block's moves arrived.
    void boardAnsweringPlainFramesIsNotHeard()
    {
        const std::string ip = boardAddress(5);
        Board board(ip, files.path() + "/moves.txt", -1, false, false);
        ASSERT_TRUE(board.ready());
        ASSERT_NO_FATAL_FAILURE(openAndFill(ip));
        ASSERT_EQ(n_execute_list(kCard, 1), GVC_OK);
        ASSERT_TRUE(waitFor([] { return n_get_last_error(kCard) == GVC_LIST_FLUSH_FAILED; }, std::chrono::seconds(120)));
        const Received got = board.received();
        EXPECT_EQ(got.blocks, 1);
        ASSERT_GT(got.moves.size(), 0u);
        ASSERT_LT(got.moves.size(), expected.size());
        EXPECT_EQ(got.moves, std::vector<Move>(expected.begin(), expected.begin() + static_cast<long>(got.moves.size())));
    }

    GvcBed bed{UsbBoards};
    TempFolder files;
    const std::vector<std::pair<double, double>> points = spiral();
    const std::vector<Move> expected = expectedMoves(points);
};

using GvcEndToEnd = EndToEndBed<0>;
using GvcUsbEndToEnd = EndToEndBed<1>;

TEST_F(GvcEndToEnd, ALongJobReachesTheBoardInOrderAsConvertedPoints)
{
    longJobReachesTheBoard(false);
}

TEST_F(GvcEndToEnd, ABoardThatStopsAnsweringEndsTheRun)
{
    boardThatStopsAnsweringEndsTheRun(false);
}

TEST_F(GvcEndToEnd, ABoardAnsweringInTheOtherFrameFormEndsTheRunWithTheFlushFailure)
{
    boardAnsweringPlainFramesIsNotHeard();
}

TEST_F(GvcUsbEndToEnd, ALongJobReachesTheBoardInOrderAsConvertedPoints)
{
    longJobReachesTheBoard(true);
}

TEST_F(GvcUsbEndToEnd, ABoardThatStopsAnsweringEndsTheRun)
{
    boardThatStopsAnsweringEndsTheRun(true);
}

} // namespace
