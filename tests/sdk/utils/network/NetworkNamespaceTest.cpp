// The adapter list, broadcasts and ARP requests on links of our own: three network namespaces,
// the test's own joined to two peers by veth pairs (MTU 1500 and 1400), plus a third link without
// an address. The namespaces need the right to make them; without it the tests skip.
#include "utils/network/IPv4Helper.h"
#include "utils/network/UdpSocket.h"

#include "support/CapturingLogService.h"
#include "support/PeerProcess.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdktest::PeerProcess;

const std::string kSuffix = std::to_string(getpid());
const std::string kOwn = "kf-own-" + kSuffix;
const std::string kPeerB = "kf-b-" + kSuffix;
const std::string kPeerC = "kf-c-" + kSuffix;
const std::string kEmpty = "kf-lo-" + kSuffix; // loopback only

std::string outputOf(std::vector<std::string> args)
{
    PeerProcess process(std::move(args));
    std::string text;
    for (std::string line = process.readLine(); !line.empty(); line = process.readLine())
        text += line + '\n';
    process.wait();
    return text;
}

bool run(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the work on a thread of its own that has joined the namespace.
void inNamespace(const std::string &name, const std::function<void()> &work)
{
    std::thread thread([&] {
        const int handle = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(handle, 0) << name;
        ASSERT_EQ(::setns(handle, CLONE_NEWNET), 0) << name;
        ::close(handle);
        work();
    });
    thread.join();
}

class NetworkNamespaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0 || !run("ip netns add " + kOwn)) {
            s_skip = "making network namespaces needs root and ip netns";
            return;
        }
        const std::string own = "ip -n " + kOwn;
        const bool made = run("ip netns add " + kPeerB) && run("ip netns add " + kEmpty) && run("ip netns add " + kPeerC)
            && run("ip link add kfv1 netns " + kOwn + " type veth peer name kfp1 netns " + kPeerB)
            && run("ip link add kfv2 netns " + kOwn + " type veth peer name kfp2 netns " + kPeerC)
            && run(own + " link set kfv1 mtu 1500") && run(own + " link set kfv2 mtu 1400")
            && run("ip -n " + kPeerC + " link set kfp2 mtu 1400")
            && run(own + " addr add 10.201.1.1/24 brd + dev kfv1")
            && run(own + " addr add 10.201.2.1/25 brd + dev kfv2")
            && run("ip -n " + kPeerB + " addr add 10.201.1.2/24 brd + dev kfp1")
            && run("ip -n " + kPeerC + " addr add 10.201.2.2/25 brd + dev kfp2")
            && run("ip link add kfv3 netns " + kOwn + " type veth peer name kfp3 netns " + kPeerB)
            && run(own + " link set kfv1 up")
            && run(own + " link set kfv2 up") && run("ip -n " + kPeerB + " link set kfp1 up")
            && run("ip -n " + kPeerC + " link set kfp2 up");
        if (!made)
            s_skip = "the veth links could not be made";
    }

    static void TearDownTestSuite()
    {
        for (const std::string &name : {kOwn, kPeerB, kPeerC, kEmpty})
            run("ip netns del " + name);
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
    }

    static inline std::string s_skip;
};

// ip's JSON -> one line per adapter with an IPv4 address: name, MAC, address, mask, broadcast
// address and MTU, sorted by name.
constexpr const char *kIpReader = R"PY(
import ipaddress, json, sys
rows = []
for link in json.load(sys.stdin):
    for a in link.get('addr_info', []):
        if a.get('family') != 'inet' or link['ifname'] == 'lo':
            continue
        net = ipaddress.IPv4Network('%s/%d' % (a['local'], a['prefixlen']), strict=False)
        rows.append('%s %s %s %s %s %d' % (link['ifname'], link['address'].upper(), a['local'], net.netmask,
                                          a['broadcast'], link['mtu']))
        break
for row in sorted(rows):
    print(row)
)PY";

TEST_F(NetworkNamespaceTest, ListsTheLinksAsIpReportsThem)
{
    const sdktest::PythonAnswer expected
        = sdktest::runPython(kIpReader, outputOf({"ip", "-n", kOwn, "-j", "addr", "show"}));
    ASSERT_TRUE(expected.ran) << expected.error;
    inNamespace(kOwn, [&] {
        std::vector<utils::Interface> list;
        ASSERT_EQ(utils::getNetworkInterfaces(list, true), 2u);
        std::vector<std::string> rows;
        for (const utils::Interface &entry : list) {
            EXPECT_EQ(entry.type, 1) << entry.description;
            rows.push_back(entry.description + ' ' + entry.macAddress + ' ' + entry.ipAddress + ' ' + entry.subnetMask
                           + ' ' + entry.broadcastAddress + ' ' + std::to_string(entry.mtu));
        }
        std::sort(rows.begin(), rows.end());
        std::string ours;
        for (const std::string &row : rows)
            ours += row + '\n';
        EXPECT_EQ(ours, expected.output);
        EXPECT_NE(ours.find(" 1400\n"), std::string::npos);

        EXPECT_EQ(utils::getNetworkInterfaces(list, true), 4u);
        std::vector<utils::Interface> all;
        ASSERT_EQ(utils::getNetworkInterfaces(all, false), 3u);
        const auto dummy = std::find_if(all.begin(), all.end(), [](const utils::Interface &entry) {
            return entry.description == "kfv3";
        });
        ASSERT_NE(dummy, all.end());
        EXPECT_EQ(dummy->ipAddress, "0.0.0.0");
    });
}

// Receives one datagram in the namespace on the port; the text is empty when none came.
std::future<std::string> receiveIn(const std::string &name, std::uint16_t port, std::promise<void> &ready)
{
    return std::async(std::launch::async, [name, port, &ready] {
        std::string text;
        inNamespace(name, [&] {
            UdpSocket socket;
            const bool bound = socket.open() == SdkError::Success
                && socket.bind(SocketAddr("0.0.0.0", port)) == SdkError::Success;
            ready.set_value();
            if (!bound)
                return;
            char buffer[64];
            std::size_t size = sizeof(buffer);
            SocketAddr from;
            if (socket.recvfrom(buffer, size, from, 3000) == SdkError::Success)
                text.assign(buffer, size);
        });
        return text;
    });
}

TEST_F(NetworkNamespaceTest, BroadcastReachesBothPeersAndReportsWhenItReachesNone)
{
    constexpr std::uint16_t kPort = 40123; // inside namespaces of our own, so no one else's
    std::promise<void> readyB;
    std::promise<void> readyC;
    std::future<std::string> atB = receiveIn(kPeerB, kPort, readyB);
    std::future<std::string> atC = receiveIn(kPeerC, kPort, readyC);
    readyB.get_future().wait();
    readyC.get_future().wait();
    inNamespace(kOwn, [&] {
        UdpSocket socket;
        ASSERT_EQ(socket.open(), SdkError::Success);
        ASSERT_EQ(socket.bind(SocketAddr("0.0.0.0", 0)), SdkError::Success);
        std::int64_t length = 5;
        EXPECT_EQ(UdpSocket::broadcast(socket, "hello", length, kPort, false), SdkError::Success);
        EXPECT_EQ(length, 5);
    });
    EXPECT_EQ(atB.get(), "hello");
    EXPECT_EQ(atC.get(), "hello");

    ASSERT_TRUE(run("ip -n " + kOwn + " link set kfv1 down"));
    ASSERT_TRUE(run("ip -n " + kOwn + " link set kfv2 down"));
    inNamespace(kOwn, [&] {
        UdpSocket socket;
        ASSERT_EQ(socket.open(), SdkError::Success);
        std::int64_t length = 5;
        EXPECT_EQ(UdpSocket::broadcast(socket, "hello", length, kPort, false), SdkError::WriteFailed);
        EXPECT_NE(socket.getLastErr(), utils::formatSystemError(0));
    });
    run("ip -n " + kOwn + " link set kfv1 up");
    run("ip -n " + kOwn + " link set kfv2 up");
}

TEST_F(NetworkNamespaceTest, ArpGivesThePeersHardwareAddressAndMissesAnAbsentOne)
{
    const sdktest::PythonAnswer expected = sdktest::runPython(
        "import json, sys\nprint(json.load(sys.stdin)[0]['address'])",
        outputOf({"ip", "-n", kPeerB, "-j", "link", "show", "kfp1"}));
    ASSERT_TRUE(expected.ran) << expected.error;
    inNamespace(kOwn, [&] {
        ARPSocket arp;
        unsigned char mac[16] = {};
        std::uint32_t length = sizeof(mac);
        ASSERT_EQ(arp.sendArpPacket("10.201.1.2", "10.201.1.1", mac, length), SdkError::Success);
        ASSERT_EQ(length, 6u);
        char text[32];
        std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x\n", mac[0], mac[1], mac[2], mac[3], mac[4],
                      mac[5]);
        EXPECT_EQ(text, expected.output);

        length = sizeof(mac);
        EXPECT_EQ(arp.sendArpPacket("10.201.1.77", "0.0.0.0", mac, length), SdkError::NotFound);
        std::uint32_t peer = 0;
        ASSERT_TRUE(utils::IPv4Helper::strIP2NetworkInt("10.201.2.2", peer));
        EXPECT_TRUE(utils::IPv4Helper::isIPAddressExist(peer, 0));
    });
}

TEST_F(NetworkNamespaceTest, BroadcastWithoutANetworkSaysSo)
{
    inNamespace(kEmpty, [&] {
        std::vector<utils::Interface> list;
        EXPECT_EQ(utils::getNetworkInterfaces(list, false), 0u);
        sdktest::LogCaptureScope capture;
        UdpSocket socket;
        ASSERT_EQ(socket.open(), SdkError::Success);
        std::int64_t length = 5;
        EXPECT_EQ(UdpSocket::broadcast(socket, "hello", length, 40123, false), SdkError::Failed);
        ASSERT_EQ(capture.service->lines.size(), 1u);
        EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
        EXPECT_NE(capture.service->lines[0].text.find("no available network, please check your network connection."),
                  std::string::npos);
    });
}

} // namespace
