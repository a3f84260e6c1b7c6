// Discovery, binding and address setting on links of our own: the test's network namespace
// joined by veth pairs to two board namespaces, each with the board emulator on port 2000.
// Making namespaces needs root and ip netns; without them the tests skip.
#include "transfer/TransferPackage.h"
#include "transfer/UdpTransfer.h"

#include "support/PeerProcess.h"
#include "support/PythonOracle.h"
#include "TransferTestLines.h"

#include "utils/network/UdpSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <atomic>
#include <functional>
#include <random>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdktest::PeerProcess;

const std::string kSuffix = std::to_string(getpid());
const std::string kOwn = "kf-td-own-" + kSuffix;
const std::string kBoardB = "kf-td-b-" + kSuffix;
const std::string kBoardC = "kf-td-c-" + kSuffix;
const std::string kHostB = "10.203.1.1";
const std::string kPeerB = "10.203.1.2";
const std::string kHostC = "10.203.2.1";
const std::string kPeerC = "10.203.2.2";
const std::string kMarker = "6d61726b"; // "mark"

bool run(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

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

struct Datagram
{
    std::string source;
    std::string hex;
};

// The emulator in a board namespace, listening on 0.0.0.0:2000.
class Board
{
public:
    Board(const std::string &ns, const std::string &address, std::vector<std::string> args)
        : m_peer(command(ns, address, std::move(args)))
    {
        ready = m_peer.readLine() == "port 2000";
    }

    Datagram next()
    {
        std::istringstream line(m_peer.readLine());
        std::string rx, ms;
        Datagram d;
        line >> rx >> ms >> d.source >> d.hex;
        return d;
    }

    bool ready = false;

private:
    static std::vector<std::string> command(const std::string &ns, const std::string &address,
                                            std::vector<std::string> args)
    {
        std::vector<std::string> all = {"ip", "netns", "exec", ns, KF_PYTHON3, "-u",
                                        KF_SDK_SUPPORT_DIR "/board_emulator.py", "--bind", "0.0.0.0",
                                        "--port", "2000", "--address", address};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    PeerProcess m_peer;
};

// A datagram that is no request, sent after an operation: when it is the next the board
// records, the operation sent nothing.
void sendMarker(const std::string &peer)
{
    inNamespace(kOwn, [&] {
        UdpSocket socket;
        ASSERT_EQ(socket.open(), SdkError::Success);
        std::int64_t length = 4;
        ASSERT_EQ(socket.sendto("mark", length, SocketAddr(peer.c_str(), 2000)), SdkError::Success);
    });
}

std::vector<std::string> boardArgs(const std::vector<std::string> &boards)
{
    std::vector<std::string> args;
    for (const std::string &b : boards) {
        args.push_back("--board");
        args.push_back(b);
    }
    return args;
}

DevPar boundRecord(BOARD_PROTOCOL protocol)
{
    DevPar dev;
    dev.ipAddr = "10.203.1.50";
    dev.macAddr = "00-1a-2b-3c-4d-5e";
    dev.hostIp = kHostB;
    dev.bindIp = "0.0.0.0";
    dev.protocol = protocol;
    return dev;
}

class UdpDiscoveryNamespaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0 || !run("ip netns add " + kOwn)) {
            s_skip = "making network namespaces needs root and ip netns";
            return;
        }
        const std::string own = "ip -n " + kOwn;
        const bool made = run("ip netns add " + kBoardB) && run("ip netns add " + kBoardC)
            && run("ip link add tdv1 netns " + kOwn + " type veth peer name tdp1 netns " + kBoardB)
            && run("ip link add tdv2 netns " + kOwn + " type veth peer name tdp2 netns " + kBoardC)
            && run(own + " addr add " + kHostB + "/24 brd + dev tdv1")
            && run(own + " addr add " + kHostC + "/24 brd + dev tdv2")
            && run("ip -n " + kBoardB + " addr add " + kPeerB + "/24 brd + dev tdp1")
            && run("ip -n " + kBoardC + " addr add " + kPeerC + "/24 brd + dev tdp2")
            && run(own + " link set tdv1 up") && run(own + " link set tdv2 up") && run(own + " link set lo up")
            && run("ip -n " + kBoardB + " link set tdp1 up") && run("ip -n " + kBoardC + " link set tdp2 up");
        if (!made)
            s_skip = "the veth links could not be made";
    }

    static void TearDownTestSuite()
    {
        for (const std::string &name : {kOwn, kBoardB, kBoardC})
            run("ip netns del " + name);
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        UdpTransfer::setSearchCardTimeout(200);
    }

    static inline std::string s_skip;
};

// tcpdump on a board's link, started before the request: the first request datagram it sees.
class Capture
{
public:
    Capture(const std::string &ns, const std::string &link)
        : m_peer({"ip", "netns", "exec", ns, "sh", "-c",
                  "exec tcpdump -i " + link + " -n -l -t -x -c 1 udp dst port 2000 2>&1"})
    {
        for (std::string line = m_peer.readLine(); !line.empty(); line = m_peer.readLine())
            if (line.find("listening on") != std::string::npos) {
                ready = true;
                break;
            }
    }

    // "source > destination" and the UDP payload in hex.
    void result(std::string &route, std::string &payload)
    {
        std::string hex;
        for (std::string line = m_peer.readLine(); !line.empty(); line = m_peer.readLine()) {
            const std::size_t arrow = line.find(" > ");
            if (line.rfind("IP ", 0) == 0 && arrow != std::string::npos)
                route = line.substr(3, line.find(':') - 3);
            const std::size_t colon = line.find(":  ");
            if (line.find("0x") != std::string::npos && colon != std::string::npos)
                for (char c : line.substr(colon + 3))
                    if (std::isxdigit(static_cast<unsigned char>(c)))
                        hex.push_back(static_cast<char>(std::tolower(c)));
        }
        // The IPv4 header (20 bytes, no options) and the UDP header (8) come first.
        payload = hex.size() > 56 ? hex.substr(56) : std::string();
    }

    bool ready = false;

private:
    PeerProcess m_peer;
};

} // namespace

TEST_F(UdpDiscoveryNamespaceTest, EachInterfaceSendsOneRequestAndHearsUnicastAndBroadcastAnswers)
{
    Capture onB(kBoardB, "tdp1");
    Capture onC(kBoardC, "tdp2");
    if (!onB.ready || !onC.ready)
        GTEST_SKIP() << "tcpdump could not capture on the links";
    Board b(kBoardB, kPeerB, {"--board", "ip=10.203.1.50,state=1,bind=" + kHostB});
    Board c(kBoardC, kPeerC, {"--board", "ip=10.203.2.50,state=2,broadcast=1"});
    ASSERT_TRUE(b.ready && c.ready);

    std::map<std::string, DevPar> devices;
    devices["10.203.9.9"] = DevPar(); // kept: the map is only added to
    int found = 0;
    inNamespace(kOwn, [&] { found = UdpTransfer::getDeviceList(devices, 0); });
    EXPECT_EQ(found, 3);
    ASSERT_EQ(devices.count("10.203.1.50"), 1u);
    ASSERT_EQ(devices.count("10.203.2.50"), 1u);
    const DevPar &viaB = devices["10.203.1.50"];
    EXPECT_EQ(viaB.hostIp, kHostB);
    EXPECT_TRUE(viaB.bBind);
    EXPECT_TRUE(viaB.isBoundByThisHost());
    EXPECT_EQ(viaB.protocol, BOARD_PROTOCOL_1);
    EXPECT_EQ(viaB.searchMark, 0);
    const DevPar &viaC = devices["10.203.2.50"];
    EXPECT_EQ(viaC.hostIp, kHostC) << "the broadcast answer is heard on its interface";
    EXPECT_EQ(viaC.protocol, BOARD_PROTOCOL_0);

    const std::string request = "feff00148010f013" + std::string(20, '0') + "0003";
    for (auto [capture, host] : {std::pair{&onB, kHostB}, std::pair{&onC, kHostC}}) {
        SCOPED_TRACE(host);
        std::string route, payload;
        capture->result(route, payload);
        EXPECT_EQ(route.substr(0, host.size() + 1), host + ".");
        EXPECT_NE(route.find(" > 255.255.255.255.2000"), std::string::npos) << route;
        EXPECT_EQ(payload, request);
    }
    // One request per interface: the next datagram each board records is the marker.
    EXPECT_EQ(b.next().hex, request);
    EXPECT_EQ(c.next().hex, request);
    sendMarker(kPeerB);
    sendMarker(kPeerC);
    EXPECT_EQ(b.next().hex, kMarker);
    EXPECT_EQ(c.next().hex, kMarker);
}

TEST_F(UdpDiscoveryNamespaceTest, RepliesBecomeRecordsOrAreSkippedWithTheirLine)
{
    struct Case { std::string board; std::string ip; bool added; bool bBind; int protocol; std::string line; };
    const std::vector<Case> cases = {
        {"ip=10.203.1.60,state=0", "10.203.1.60", true, false, 1, ""},
        {"ip=10.203.1.61,state=1,bind=10.203.1.1", "10.203.1.61", true, true, 1, ""},
        {"ip=10.203.1.62,state=2", "10.203.1.62", true, false, 0, ""},
        {"ip=10.203.1.63,state=3,mask=255.255.0.0,gw=10.203.0.254,mac=a0-b1-c2-d3-e4-f5,bind=10.203.1.9",
         "10.203.1.63", true, true, 0, ""},
        {"ip=10.203.1.60,state=3", "", false, false, 0, ""}, // the first reply for an ip wins
        {"ip=10.203.1.70,form=byte2", "10.203.1.70", false, false, 0, "UdpTransfer::getDeviceList szRetMsg fail"},
        {"ip=10.203.1.71,form=badsum", "10.203.1.71", false, false, 0, "UdpTransfer::getDeviceList isPackageOK fail"},
        {"ip=10.203.1.72,form=code", "10.203.1.72", false, false, 0, "UdpTransfer::getDeviceList 13F0 fail"},
        {"ip=10.203.1.73,form=short", "10.203.1.73", false, false, 0, "UdpTransfer::getDeviceList isPackageOK fail"},
    };
    std::vector<std::string> specs;
    std::vector<std::string> expectedLines;
    for (const Case &c : cases) {
        specs.push_back(c.board);
        if (!c.line.empty())
            expectedLines.push_back(c.line);
    }
    Board b(kBoardB, kPeerB, boardArgs(specs));
    ASSERT_TRUE(b.ready);
    sdktest::LogCaptureScope capture;
    std::map<std::string, DevPar> devices;
    int found = -1;
    inNamespace(kOwn, [&] { found = UdpTransfer::getDeviceList(kHostB, kPeerB, devices, 0); });
    EXPECT_EQ(found, 4);
    EXPECT_EQ(transferLines(capture), expectedLines);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.board);
        if (c.ip.empty())
            continue;
        ASSERT_EQ(devices.count(c.ip), c.added ? 1u : 0u);
        if (!c.added)
            continue;
        const DevPar &dev = devices[c.ip];
        EXPECT_EQ(dev.bBind, c.bBind);
        EXPECT_EQ(static_cast<int>(dev.protocol), c.protocol);
        EXPECT_EQ(dev.hostIp, kHostB);
        EXPECT_EQ(dev.port, 2000);
    }
    EXPECT_FALSE(devices["10.203.1.60"].bBind) << "the duplicate's state 3 did not replace the first";
    const DevPar &full = devices["10.203.1.63"];
    EXPECT_EQ(full.mask, "255.255.0.0");
    EXPECT_EQ(full.gateway, "10.203.0.254");
    EXPECT_EQ(full.macAddr, "a0-b1-c2-d3-e4-f5");
    EXPECT_EQ(full.bindIp, "10.203.1.9");
    EXPECT_FALSE(full.isBoundByThisHost());
}

TEST_F(UdpDiscoveryNamespaceTest, OneSearchReadsAtMostTwentyFourReplies)
{
    std::vector<std::string> specs;
    for (int i = 0; i < 30; ++i)
        specs.push_back("ip=10.203.1." + std::to_string(100 + i));
    Board b(kBoardB, kPeerB, boardArgs(specs));
    ASSERT_TRUE(b.ready);
    std::map<std::string, DevPar> byTarget, byList;
    int found = -1, listed = -1;
    inNamespace(kOwn, [&] {
        found = UdpTransfer::getDeviceList(kHostB, kPeerB, byTarget, 0);
        // The list form waits for one reply per address and interface.
        listed = UdpTransfer::getDeviceListByIP({kPeerB, "10.203.1.250"}, byList, 0);
    });
    EXPECT_EQ(found, 24);
    EXPECT_EQ(byTarget.count("10.203.1.123"), 1u);
    EXPECT_EQ(byTarget.count("10.203.1.124"), 0u);
    EXPECT_GE(listed, 1);
    EXPECT_EQ(byList.count("10.203.1.100"), 1u);
    EXPECT_EQ(byList["10.203.1.100"].hostIp, kHostB);
    // The list request carries no broadcast flag.
    EXPECT_EQ(b.next().hex.substr(10, 2), "10");
    EXPECT_EQ(b.next().hex.substr(10, 2), "00");
}

TEST_F(UdpDiscoveryNamespaceTest, BindFramesAndTheirConfirmation)
{
    Board b(kBoardB, kPeerB, {"--bind-broadcast"});
    ASSERT_TRUE(b.ready);
    sdktest::LogCaptureScope capture;
    bool sent1 = false, sent0 = false, confirmed = false, unbound = false, repeat = false, notOurs = true;
    DevPar protocol1 = boundRecord(BOARD_PROTOCOL_1);
    DevPar protocol0 = boundRecord(BOARD_PROTOCOL_0);
    DevPar other = boundRecord(BOARD_PROTOCOL_1);
    other.bBind = true;
    other.bindIp = "10.203.1.77";
    inNamespace(kOwn, [&] {
        sent1 = UdpTransfer::setBind(protocol1, kPeerB, true, 0);
        sent0 = UdpTransfer::setBind(protocol0, kPeerB, false, 0);
    });
    EXPECT_TRUE(sent1);
    EXPECT_FALSE(sent0) << "unbinding a board not bound by this host sends nothing";
    const std::string mac = "001a2b3c4d5e";
    const Datagram bind1 = b.next();
    EXPECT_EQ(bind1.hex.substr(0, 12), "feff00168010");
    EXPECT_EQ(bind1.hex.substr(12, 28), "f0fa0100" + mac + "0acb0101") << "no board address for protocol 1";
    EXPECT_EQ(bind1.source.rfind(kHostB + ":", 0), 0u);
    EXPECT_FALSE(protocol1.bBind) << "setBind leaves the record alone";

    inNamespace(kOwn, [&] {
        protocol0.bBind = false;
        sent0 = UdpTransfer::setBind(protocol0, kPeerB, true, 0);
        confirmed = UdpTransfer::setBindByBroadcast(protocol1, true, 0);
    });
    EXPECT_TRUE(sent0);
    const Datagram bind0 = b.next();
    EXPECT_EQ(bind0.hex.size(), 2u * 26);
    EXPECT_EQ(bind0.hex.substr(12, 36), "f0fa0100" + mac + "0acb01010acb0132");
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(protocol1.bBind);
    EXPECT_EQ(protocol1.bindIp, kHostB);
    EXPECT_EQ(b.next().hex.substr(12, 8), "f0fa0100");

    inNamespace(kOwn, [&] {
        repeat = UdpTransfer::setBindByBroadcast(protocol1, true, 0);
        notOurs = UdpTransfer::setBindByBroadcast(other, false, 0);
        unbound = UdpTransfer::setBindByBroadcast(protocol1, false, 0);
    });
    EXPECT_TRUE(repeat);
    EXPECT_FALSE(notOurs);
    EXPECT_TRUE(unbound);
    EXPECT_FALSE(protocol1.bBind);
    EXPECT_TRUE(protocol1.bindIp.empty());
    EXPECT_EQ(b.next().hex.substr(12, 8), "f0fa0000") << "the repeat and the not-ours unbind sent nothing";
    EXPECT_EQ(transferLines(capture, std::nullopt),
              (std::vector<std::string>{"UdpTransfer::setBind unbind fail not BindByMe",
                                        "bind板卡:10.203.1.50成功!",
                                        "UdpTransfer::setBindByBroadcast repeat bind",
                                        "UdpTransfer::setBindByBroadcast unbind fail not BindByMe",
                                        "unbind板卡:10.203.1.50成功!"}));
}

TEST_F(UdpDiscoveryNamespaceTest, UnconfirmedBindFails)
{
    Board b(kBoardB, kPeerB, {"--bind-reply", "fail"});
    ASSERT_TRUE(b.ready);
    UdpTransfer::setSearchCardTimeout(100);
    DevPar dev = boundRecord(BOARD_PROTOCOL_1);
    bool bound = true;
    inNamespace(kOwn, [&] { bound = UdpTransfer::setBindByBroadcast(dev, true, 0); });
    EXPECT_FALSE(bound);
    EXPECT_FALSE(dev.bBind);
}

TEST_F(UdpDiscoveryNamespaceTest, AddressFramesMatchTheLayoutAndBadTextsSendNothing)
{
    Board b(kBoardB, kPeerB, {});
    ASSERT_TRUE(b.ready);
    DevPar dev = boundRecord(BOARD_PROTOCOL_1);
    dev.bBind = true;
    dev.mask = "255.255.0.0";
    dev.gateway = "10.203.0.1";
    sdktest::LogCaptureScope capture;
    bool all = false, fromRecord = false;
    struct Refused { const char *name; std::function<bool()> call; std::string line; };
    DevPar unbound = dev;
    unbound.bBind = false;
    DevPar badMac = dev;
    badMac.macAddr = "00-1a-2b-3c-4d";
    const std::vector<Refused> refused = {
        {"not bound", [&] { return UdpTransfer::setIPAddrAll(unbound, kPeerB, "192.168.1.20", "255.255.255.0",
                                                             "192.168.1.1", 0); }, ""},
        {"bad address", [&] { return UdpTransfer::setIPAddrAll(dev, kPeerB, "192.168.1.300", "255.255.255.0",
                                                               "192.168.1.1", 0); },
         "UdpTransfer::setIPAddrAll invalid address text: 192.168.1.300"},
        {"bad mask", [&] { return UdpTransfer::setIPAddrAllByBroadcast(dev, "192.168.1.20", "255.255.255", "192.168.1.1", 0); },
         "UdpTransfer::setIPAddrAllByBroadcast invalid address text: 255.255.255"},
        {"bad mac", [&] { return UdpTransfer::setIPAddr(badMac, kPeerB, "10.203.1.51", 0); },
         "UdpTransfer::setIPAddr invalid mac text: 00-1a-2b-3c-4d"},
        {"bad bind text", [&] {
             DevPar d = boundRecord(BOARD_PROTOCOL_0);
             d.ipAddr = "10.203.1.x";
             return UdpTransfer::setBind(d, kPeerB, true, 0);
         }, "UdpTransfer::setBind invalid address text: 10.203.1.x"},
    };
    inNamespace(kOwn, [&] {
        for (const Refused &r : refused) {
            SCOPED_TRACE(r.name);
            capture.service->lines.clear();
            EXPECT_FALSE(r.call());
            EXPECT_EQ(transferLines(capture), r.line.empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{r.line});
        }
        all = UdpTransfer::setIPAddrAll(dev, kPeerB, "192.168.1.20", "255.255.255.0", "192.168.1.1", 0);
        fromRecord = UdpTransfer::setIPAddrByBroadcast(dev, "10.203.1.51", 0);
    });
    EXPECT_TRUE(all);
    EXPECT_TRUE(fromRecord);
    const Datagram first = b.next();
    const Datagram second = b.next();

    // The frame Python's struct packs from the address layout.
    const std::string script = R"PY(
import struct, sys
def frame(payload):
    total = len(payload) + 8
    out = bytearray(struct.pack('<H', 0xFFFE) + struct.pack('>H', total) + struct.pack('BB', 0x80, 0x10))
    out += payload + bytes(2)
    out[total - 1] = (out[6] + out[7] + out[total - 4] + out[total - 3]) & 0xFF
    return out.hex()
mac = bytes.fromhex('001a2b3c4d5e')
def addr(text):
    return struct.pack('4B', *[int(p) for p in text.split('.')])
print(frame(struct.pack('4B', 0xF0, 0x10, 0x01, 0x00) + mac + addr('192.168.1.20') + addr('255.255.255.0') + addr('192.168.1.1')))
print(frame(struct.pack('4B', 0xF0, 0x10, 0x01, 0x00) + mac + addr('10.203.1.51') + addr('255.255.0.0') + addr('10.203.0.1')))
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string expectAll, expectRecord;
    std::getline(lines, expectAll);
    std::getline(lines, expectRecord);
    EXPECT_EQ(first.hex, expectAll);
    EXPECT_EQ(first.hex.substr(12, 44), "f0100100001a2b3c4d5ec0a80114ffffff00c0a80101");
    EXPECT_EQ(second.hex, expectRecord);
    EXPECT_EQ(dev.ipAddr, "10.203.1.50") << "the caller updates the record";
}

TEST_F(UdpDiscoveryNamespaceTest, CountForAFailedExchangeNeverWaitsWithoutLimit)
{
    // A board that hears the request and never answers.
    Board b(kBoardB, kPeerB, {});
    ASSERT_TRUE(b.ready);
    UdpTransfer::setSearchCardTimeout(0);
    int count = -1;
    const auto start = std::chrono::steady_clock::now();
    inNamespace(kOwn, [&] { count = UdpTransfer::getDeviceCount(0); });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(count, 0);
    EXPECT_LT(took, std::chrono::seconds(2));
    UdpTransfer::setSearchCardTimeout(200);
}

TEST_F(UdpDiscoveryNamespaceTest, MutatedAndRandomRepliesGiveOnlyWellFormedRecords)
{
    constexpr int kDatagrams = 100000;
    constexpr int kPerSearch = 24;
    std::map<std::string, DevPar> devices;
    // Counted by the responder and read by the search loop.
    std::atomic<int> sent{0};
    inNamespace(kOwn, [&] {
        UdpSocket board;
        ASSERT_EQ(board.open(), SdkError::Success);
        ASSERT_EQ(board.bind(SocketAddr("127.0.0.1", 2000)), SdkError::Success);
        std::atomic<bool> stop{false};
        std::thread responder([&] {
            std::mt19937 random(257);
            std::uniform_int_distribution<int> byte(0, 255);
            while (!stop.load() && sent < kDatagrams) {
                unsigned char request[64];
                std::size_t size = sizeof request;
                SocketAddr from;
                if (board.recvfrom(request, size, from, 50) != SdkError::Success)
                    continue;
                for (int i = 0; i < kPerSearch && sent < kDatagrams; ++i, ++sent) {
                    unsigned char payload[28] = {0xF0, 0x13};
                    for (int k = 2; k < 28; ++k)
                        payload[k] = static_cast<unsigned char>(byte(random));
                    TransferPackage frame;
                    frame.init(payload, 28, false);
                    std::vector<unsigned char> d(reinterpret_cast<unsigned char *>(frame.getDataPtr()),
                                                 reinterpret_cast<unsigned char *>(frame.getDataPtr()) + 36);
                    switch (byte(random) % 4) {
                    case 0: // a valid reply of random fields
                        break;
                    case 1: // a flipped byte anywhere, checksum left as it was
                        d[static_cast<std::size_t>(byte(random)) % d.size()] ^= static_cast<unsigned char>(1 + byte(random) % 255);
                        break;
                    case 2: // cut or lengthened, length field and checksum made to fit
                        d.resize(static_cast<std::size_t>(1 + byte(random) % 80), 0x5A);
                        if (d.size() >= 9) {
                            d[2] = static_cast<unsigned char>(d.size() >> 8);
                            d[3] = static_cast<unsigned char>(d.size() & 0xFF);
                            const std::size_t n = d.size();
                            d[n - 1] = static_cast<unsigned char>(d[6] + d[7] + d[n - 4] + d[n - 3]);
                        }
                        break;
                    default: // noise
                        d.resize(static_cast<std::size_t>(1 + byte(random) % 100));
                        for (unsigned char &c : d)
                            c = static_cast<unsigned char>(byte(random));
                    }
                    std::int64_t length = static_cast<std::int64_t>(d.size());
                    board.sendto(d.data(), length, from);
                }
            }
        });
        UdpTransfer::setSearchCardTimeout(100);
        sdktest::LogCaptureScope capture; // keeps the skip lines off the console
        for (int search = 0; search < kDatagrams / kPerSearch + 10 && sent < kDatagrams; ++search)
            UdpTransfer::getDeviceList("127.0.0.1", "127.0.0.1", devices, 0);
        stop.store(true);
        responder.join();
    });
    EXPECT_EQ(sent.load(), kDatagrams);
    EXPECT_GT(devices.size(), 10000u);
    // Dotted decimal as "%d.%d.%d.%d" writes it, and six lower-case hex pairs joined by "-".
    auto address = [](const std::string &text) {
        unsigned a = 0, b = 0, c = 0, d = 0;
        char rest = 0;
        if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a > 255 || b > 255
            || c > 255 || d > 255)
            return false;
        return text == std::to_string(a) + '.' + std::to_string(b) + '.' + std::to_string(c) + '.' + std::to_string(d);
    };
    auto mac = [](const std::string &text) {
        if (text.size() != 17)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool ok = i % 3 == 2 ? c == '-' : (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'));
            if (!ok)
                return false;
        }
        return true;
    };
    int bad = 0;
    for (const auto &[key, dev] : devices) {
        const bool ok = key == dev.ipAddr && address(dev.ipAddr) && address(dev.mask) && address(dev.gateway)
            && address(dev.bindIp) && mac(dev.macAddr) && dev.hostIp == "127.0.0.1" && dev.searchMark == 0
            && (dev.protocol == BOARD_PROTOCOL_0 || dev.protocol == BOARD_PROTOCOL_1);
        if (!ok && ++bad <= 5)
            ADD_FAILURE() << key << " " << dev.mask << " " << dev.gateway << " " << dev.macAddr << " " << dev.bindIp;
    }
    EXPECT_EQ(bad, 0);
}
