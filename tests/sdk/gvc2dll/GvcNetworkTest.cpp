// Network cards against the board emulator on loopback addresses of this test's own: range
// searches counted in host order and bounded, results by index, registering by index and by
// address, removing, and the static address.

#include "GvcFixture.h"

#include "support/PeerProcess.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <cstring>
#include <thread>

namespace {

using sdktest::GvcBed;
using sdktest::PeerProcess;

// A /24 inside 127.0.0.0/8 that no other test process picks at the same time.
std::string subnet()
{
    const unsigned pid = static_cast<unsigned>(getpid());
    return "127." + std::to_string(150 + pid % 100) + "." + std::to_string((pid / 100) % 256) + ".";
}

unsigned address(const std::string &text)
{
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &a), 1) << text;
    return a.s_addr;
}

// One emulated board listening on port 2000 of its own address. It prints a line per frame it
// receives; these tests send it far fewer than its output pipe holds.
class Board
{
public:
    Board(const std::string &ip, const std::string &state)
        : m_peer({KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--bind", ip, "--port", "2000",
                  "--board", "ip=" + ip + ",state=" + state + ",bind=127.0.0.1"})
    {
        m_ready = m_peer.started() && m_peer.readLine().rfind("port", 0) == 0;
    }
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    bool ready() const { return m_ready; }

private:
    PeerProcess m_peer;
    bool m_ready = false;
};

long residentKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

class GvcNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(init_dll(), GVC_OK);
        ASSERT_EQ(eth_set_search_cards_timeout(kReplyWaitMs), GVC_OK);
    }
    static constexpr unsigned kReplyWaitMs = 20;
    GvcBed bed{0};
    const std::string net = subnet();
};

TEST_F(GvcNetwork, RangeIsCountedInHostOrderAndBounded)
{
    Board first(net + "1", "1");
    Board last(net + "254", "1");
    Board outside(net + "255", "1");
    ASSERT_TRUE(first.ready() && last.ready() && outside.ready());

    // .1 up to but not including .255: 254 addresses, of which two answer.
    const long before = residentKb("VmRSS:");
    EXPECT_EQ(eth_search_cards_range(address(net + "1"), address(net + "255")), 2);
    EXPECT_LT(residentKb("VmHWM:") - before, 50 * 1024);
    EXPECT_EQ(static_cast<unsigned>(eth_get_ip_search(0)), address(net + "1"));
    EXPECT_EQ(static_cast<unsigned>(eth_get_ip_search(1)), address(net + "254"));
    EXPECT_EQ(eth_get_ip_search(2), 0);
    EXPECT_EQ(eth_get_ip_search(-1), 0);

    // An empty, a reversed or a too wide range searches nothing and leaves no results.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(eth_search_cards_range(address(net + "1"), address(net + "1")), 0);
    EXPECT_EQ(eth_get_ip_search(0), 0);
    EXPECT_EQ(eth_search_cards_range(address(net + "254"), address(net + "1")), 0);
    EXPECT_EQ(eth_search_cards_range(address("10.0.0.0"), address("10.1.0.1")), 0);
    EXPECT_EQ(eth_search_cards_range(address("0.0.0.1"), address("255.255.255.255")), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(GvcNetwork, RegisteringRemovingAndReaddressing)
{
    Board bound(net + "7", "1");
    Board unbound(net + "8", "0");
    ASSERT_TRUE(bound.ready() && unbound.ready());
    ASSERT_EQ(eth_search_cards_range(address(net + "7"), address(net + "9")), 2);

    // The unbound board does not confirm the bind: nothing is registered.
    EXPECT_EQ(eth_assign_card(1, 3), GVC_BOARD_FAILED);
    EXPECT_EQ(eth_count_cards(), 0);
    EXPECT_EQ(eth_assign_card(2, 3), GVC_OUT_OF_RANGE);
    EXPECT_EQ(eth_assign_card_ip(address(net + "9"), 3), GVC_OUT_OF_RANGE);

    // The bound one is registered and opened; it takes lists like a USB card.
    eth_assign_card(0, 3);
    EXPECT_EQ(eth_count_cards(), 1);
    EXPECT_EQ(count_cards(), 0);
    EXPECT_EQ(eth_assign_card(0, 3), GVC_CARD_TAKEN);
    EXPECT_EQ(static_cast<unsigned>(eth_get_ip(3)), address(net + "7"));
    EXPECT_EQ(n_set_start_list(3, 1), GVC_OK);

    // By address, whatever the bind answered.
    EXPECT_EQ(eth_assign_card_ip(address(net + "8"), 4), GVC_OK);
    EXPECT_EQ(eth_count_cards(), 2);
    // Its registration shows it unbound, so it is not unbound here.
    EXPECT_EQ(eth_remove_card(4), GVC_BUSY);
    EXPECT_EQ(remove_card(4), GVC_OK);
    EXPECT_EQ(eth_remove_card(4), GVC_OUT_OF_RANGE);

    int ip = 0, mask = 0, gateway = 0;
    const std::string moved = net + "77";
    ASSERT_EQ(n_eth_set_static_ip(3, address(moved), address("255.255.0.0"), address(net + "254")), GVC_OK);
    ASSERT_EQ(n_eth_get_static_ip(3, &ip, &mask, &gateway), GVC_OK);
    EXPECT_EQ(static_cast<unsigned>(ip), address(moved));
    EXPECT_EQ(static_cast<unsigned>(mask), address("255.255.0.0"));
    EXPECT_EQ(static_cast<unsigned>(gateway), address(net + "254"));
    EXPECT_EQ(static_cast<unsigned>(eth_get_ip(3)), address(moved));
    EXPECT_EQ(n_eth_get_static_ip(3, nullptr, &mask, &gateway), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_eth_get_static_ip(9, &ip, &mask, &gateway), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_eth_set_static_ip(9, 0, 0, 0), GVC_OUT_OF_RANGE);
}

// Moves the calling thread into a network namespace of its own whose only interface is the
// loopback, brought up; the reason when that cannot be done.
std::string enterLoopbackOnlyNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace could be made: ") + std::strerror(errno);
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return "no socket in the new namespace";
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(probe, SIOCSIFFLAGS, &request) == 0;
    ::close(probe);
    return up ? std::string() : "the loopback of the new namespace could not be brought up";
}

TEST(GvcLoopbackOnly, TheRangeSearchFindsABoardOnTheLoopbackOfAHostWithNoOtherInterface)
{
    std::string skip;
    // The namespace is the thread's own; the board started from it lives there too.
    std::thread inside([&] {
        skip = enterLoopbackOnlyNamespace();
        if (!skip.empty())
            return;
        GvcBed bed(0);
        ASSERT_EQ(init_dll(), GVC_OK);
        ASSERT_EQ(eth_set_search_cards_timeout(200), GVC_OK);
        const std::string ip = subnet() + "9";
        Board board(ip, "1");
        ASSERT_TRUE(board.ready());
        EXPECT_EQ(eth_search_cards_range(address(ip), htonl(ntohl(address(ip)) + 1)), 1);
        EXPECT_EQ(static_cast<unsigned>(eth_get_ip_search(0)), address(ip));
        eth_assign_card(0, 5);
        EXPECT_EQ(eth_count_cards(), 1);
        EXPECT_EQ(n_set_start_list(5, 1), GVC_OK);
    });
    inside.join();
    if (!skip.empty())
        GTEST_SKIP() << skip;
}

} // namespace
