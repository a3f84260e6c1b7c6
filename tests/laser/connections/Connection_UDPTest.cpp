// The UDP kind against a controller played by a QUdpSocket of the test, on 127.0.0.1.

#include "core/LogHandler.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_UDP.h"
#include "support/LogCapture.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <iostream>
#include <memory>

using testsupport::LogCapture;

namespace {

// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 400;
constexpr int kArriveMs = 2000;

// The controller: bound to 127.0.0.1 on a port the system chose.
struct Controller
{
    explicit Controller(const QHostAddress &at = QHostAddress::LocalHost)
    {
        bound = socket.bind(at, 0);
    }
    uint16_t port() const { return socket.localPort(); }

    QUdpSocket socket;
    bool bound = false;
};

// Opens `udp` on a system-chosen local port, aimed at `controller`.
void openTowards(Connection_UDP &udp, const Controller &controller)
{
    udp.setNetworkPorts(0, controller.port());
    LogCapture quiet; // "ports not set": the test reads the chosen port instead
    udp.setAddress(QStringLiteral("127.0.0.1"), 0);
    ASSERT_TRUE(udp.OpenWait(1000));
}

bool waitForDatagram(QUdpSocket &socket, int ms = kArriveMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!socket.hasPendingDatagrams() && timer.elapsed() < ms)
        QThread::msleep(1);
    return socket.hasPendingDatagrams();
}

// Sends `bytes` to the connection's socket and waits until the datagram is there to read.
void sendTo(Connection_UDP &udp, QUdpSocket &from, const QByteArray &bytes)
{
    ASSERT_EQ(from.writeDatagram(bytes, QHostAddress::LocalHost, udp.socket->localPort()),
              bytes.size());
    ASSERT_TRUE(waitForDatagram(*udp.socket));
}

} // namespace

TEST(Connection_UDP, FactoryRowAndFixedAnswers)
{
    registerConnectionKinds();
    std::unique_ptr<Connection> c = createConnection(ConnectionKindId::UDP, false);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(dynamic_cast<Connection_UDP *>(c.get()), nullptr);
    EXPECT_EQ(c->GetType(), ConnectionKindId::UDP);
    EXPECT_TRUE(c->IsAvailable());
    EXPECT_FALSE(c->IsOpen());
    EXPECT_GE(c->MaxDatagramSize(), 0);

    // Closed: nothing is sent or read, and a time-out of 0 tries nothing.
    QByteArray buffer("kept");
    EXPECT_EQ(c->Write("x", 1), 0);
    EXPECT_FALSE(c->Read(buffer));
    EXPECT_FALSE(c->ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_FALSE(c->OpenWait(0));
    EXPECT_FALSE(c->IsOpen());

    c->Open();
    EXPECT_TRUE(c->IsOpen());
    EXPECT_FALSE(c->ReadLine(buffer));
    c->Disconnect();
    EXPECT_FALSE(c->IsOpen());
    EXPECT_TRUE(c->OpenWait(1000));
    c->Shutdown();
    EXPECT_FALSE(c->IsOpen());
}

TEST(Connection_UDP, NormalisesDottedAddresses)
{
    const struct
    {
        const char *text;
        const char *normalised;
    } cases[] = {
        {"192.168.001.020", "192.168.1.20"},
        {"010.000.000.001", "10.0.0.1"},
        {"0.0.0.0", "0.0.0.0"},
        {"192.168.1.100", "192.168.1.100"},
        {"00.0.000.0000", "0.0.0.0"},
        {"0a.00b.1.2", "a.b.1.2"},  // zeros go whatever follows them
        {"192..1.", "192..1."},     // empty parts stay empty
        {"", "."},                  // fewer than four parts end with "."
        {"10.002", "10.2."},
        {"10.0.0", "10.0.0."},
        {"1.2.3.4.05.6", "1.2.3.456"}, // parts after the fourth join without a separator
        {"1.2.3.4.", "1.2.3.4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(normaliseDottedAddress(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.normalised));
    }
}

TEST(Connection_UDP, SetAddressNormalisesAndWarnsWithoutPorts)
{
    const struct
    {
        const char *host;
        uint16_t localPort;
        const char *address; // "" for a null address
        bool logsPortsNotSet;
    } cases[] = {
        {"192.168.001.100", 40200, "192.168.1.100", false},
        {"192.168.001.100", 0, "192.168.1.100", true},
        {"laser.local", 40200, "", false}, // never looked up
        {"192.168.1.300", 40200, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        Connection_UDP udp;
        udp.setNetworkPorts(c.localPort, 50200);
        udp.Open();
        ASSERT_TRUE(udp.IsOpen() || c.localPort != 0);
        LogCapture log;
        udp.setAddress(QString::fromLatin1(c.host), 1234);
        EXPECT_FALSE(udp.IsOpen()); // the setter closes
        EXPECT_EQ(udp.address, QHostAddress(QString::fromLatin1(c.address)));
        EXPECT_EQ(udp.remotePort, 50200); // the setter's port is not used
        EXPECT_EQ(udp.localPort, c.localPort);
        if (c.logsPortsNotSet)
            EXPECT_EQ(log.messages(), QStringList{"Connection failed - ports not set"});
        else
            EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('|').toStdString();
    }
}

TEST(Connection_UDP, OneDatagramPerReadAppendedToTheBuffer)
{
    Controller controller;
    ASSERT_TRUE(controller.bound);
    Connection_UDP udp;
    openTowards(udp, controller);

    sendTo(udp, controller.socket, "first");
    sendTo(udp, controller.socket, "second");
    QByteArray buffer("old:");
    ASSERT_TRUE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("old:first"));
    ASSERT_TRUE(waitForDatagram(*udp.socket));
    ASSERT_TRUE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("old:firstsecond"));
    EXPECT_FALSE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("old:firstsecond"));

    // A datagram of no bytes counts as one and leaves the buffer as it was.
    sendTo(udp, controller.socket, QByteArray());
    EXPECT_TRUE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("old:firstsecond"));
    EXPECT_FALSE(udp.socket->hasPendingDatagrams());

    // A large datagram arrives whole, bytes of every value included.
    QByteArray big(4000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    sendTo(udp, controller.socket, big);
    buffer.clear();
    ASSERT_TRUE(udp.Read(buffer));
    EXPECT_EQ(buffer, big);
}

TEST(Connection_UDP, DropsDatagramsFromOtherSendersSilently)
{
    Controller controller;
    Controller stranger(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(controller.bound);
    if (!stranger.bound)
        GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    Connection_UDP udp;
    openTowards(udp, controller);

    LogCapture log;
    sendTo(udp, stranger.socket, "spoofed");
    QByteArray buffer("kept");
    EXPECT_FALSE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_FALSE(udp.socket->hasPendingDatagrams()); // taken off the socket, not left there
    EXPECT_TRUE(log.messages().isEmpty());

    // The controller's next datagram, seen as an IPv4-mapped sender, still gets through.
    sendTo(udp, controller.socket, "reply");
    EXPECT_TRUE(udp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("keptreply"));
}

TEST(Connection_UDP, WritesOneDatagramAndNeverToANullAddress)
{
    Controller controller;
    ASSERT_TRUE(controller.bound);
    Connection_UDP udp;
    openTowards(udp, controller);

    EXPECT_EQ(udp.Write("abc", 3), 3);
    EXPECT_EQ(udp.Write("defgh", 5), 5);
    const char *expected[] = {"abc", "defgh"};
    for (const char *e : expected) {
        ASSERT_TRUE(waitForDatagram(controller.socket));
        EXPECT_EQ(controller.socket.receiveDatagram().data(), QByteArray(e));
    }
    EXPECT_EQ(udp.Write(nullptr, 3), 0);

    // A name is not an address: nothing may be sent, not even to the local host.
    Connection_UDP unnamed;
    unnamed.setNetworkPorts(0, controller.port());
    {
        LogCapture quiet;
        unnamed.setAddress(QStringLiteral("laser.local"), 0);
    }
    ASSERT_TRUE(unnamed.OpenWait(1000));
    EXPECT_EQ(unnamed.Write("lost", 4), 0);
    // A marker sent after it must be the next thing the controller sees.
    EXPECT_EQ(udp.Write("marker", 6), 6);
    ASSERT_TRUE(waitForDatagram(controller.socket));
    EXPECT_EQ(controller.socket.receiveDatagram().data(), QByteArray("marker"));
    EXPECT_FALSE(controller.socket.hasPendingDatagrams());
}

TEST(Connection_UDP, WriteOfNoBytesSendsNothing)
{
    // Long enough for a datagram on loopback to arrive many times over.
    constexpr int kNothingArrivesMs = 200;
    Controller controller;
    ASSERT_TRUE(controller.bound);
    Connection_UDP udp;
    openTowards(udp, controller);

    const char bytes[] = "unused";
    EXPECT_EQ(udp.Write(bytes, 0), 0);
    EXPECT_EQ(udp.Write("", 0), 0);
    EXPECT_FALSE(waitForDatagram(controller.socket, kNothingArrivesMs))
        << "a datagram of " << controller.socket.pendingDatagramSize() << " bytes arrived";

    // The connection is still usable, and the next datagram is the first the controller sees.
    EXPECT_EQ(udp.Write("marker", 6), 6);
    ASSERT_TRUE(waitForDatagram(controller.socket));
    EXPECT_EQ(controller.socket.receiveDatagram().data(), QByteArray("marker"));
    EXPECT_FALSE(controller.socket.hasPendingDatagrams());
}

TEST(Connection_UDP, FileLoggingRecordsSentDatagramsAndTheWholeReadBuffer)
{
    Controller controller;
    Controller stranger(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(controller.bound);
    Connection_UDP udp;
    openTowards(udp, controller);
    const bool was = fileLoggingOn.exchange(true);
    LogCapture log;
    EXPECT_EQ(udp.Write("\x01\xab", 2), 2);
    sendTo(udp, controller.socket, QByteArray("\x02\x03"));
    QByteArray buffer("\xff");
    EXPECT_TRUE(udp.Read(buffer));
    QStringList expected{QStringLiteral("O:01ab"), QStringLiteral("I:ff0203")};
    if (stranger.bound) {
        // A dropped datagram is not logged.
        sendTo(udp, stranger.socket, QByteArray("\x04"));
        EXPECT_FALSE(udp.Read(buffer));
    }
    fileLoggingOn = was;
    EXPECT_EQ(log.messages(), expected);
}

TEST(Connection_UDP, OpenWaitRetriesWhileThePortIsHeld)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(0));
    Connection_UDP udp;
    udp.setNetworkPorts(holder.localPort(), 9);
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(udp.OpenWait(1000));
    const qint64 took = timer.elapsed();
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, 1000 + kSlackMs);
    EXPECT_FALSE(udp.IsOpen());
    const QStringList messages = log.messages();
    // One try every 15 ms or a little more.
    EXPECT_GE(messages.size(), 20);
    EXPECT_LE(messages.size(), 1000 / 15 + 2);
    EXPECT_EQ(messages.count(QStringLiteral("Connection failed")), messages.size());

    // Once the port is free the next open binds it.
    holder.close();
    log.clear();
    EXPECT_TRUE(udp.OpenWait(1000));
    EXPECT_EQ(udp.socket->localPort(), udp.localPort);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(Connection_UDP, MaxDatagramSizeFromInterfaceRecords)
{
    using T = QNetworkInterface;
    const NetworkInterfaceRecord eth1500{true, true, T::Ethernet, 1500};
    const NetworkInterfaceRecord wifi1400{true, true, T::Wifi, 1400};
    const NetworkInterfaceRecord loop65536{true, true, T::Loopback, 65536};
    const NetworkInterfaceRecord loop100{true, true, T::Loopback, 100};
    const NetworkInterfaceRecord down1000{true, false, T::Ethernet, 1000};
    const NetworkInterfaceRecord invalid1000{false, true, T::Ethernet, 1000};
    const NetworkInterfaceRecord virt1000{true, true, T::Virtual, 1000};
    const NetworkInterfaceRecord zero{true, true, T::Ethernet, 0};
    const NetworkInterfaceRecord eth9000{true, true, T::Ethernet, 9000};
    const NetworkInterfaceRecord tiny{true, true, T::Ethernet, 10};
    const struct
    {
        const char *name;
        std::vector<NetworkInterfaceRecord> records;
        int32_t size;
    } cases[] = {
        {"1500 and 1400", {eth1500, wifi1400}, 1388},
        {"1400 and 1500", {wifi1400, eth1500}, 1388},
        {"loopback does not count", {loop65536, eth1500, loop100}, 1488},
        {"down, invalid and other types do not count",
         {down1000, eth1500, invalid1000, virt1000}, 1488},
        {"MTU 0 restarts the minimum", {wifi1400, zero, eth9000}, 8988},
        {"MTU 0 last", {eth1500, zero}, 0},
        {"no qualifying interface", {loop65536, down1000}, 0},
        {"none at all", {}, 0},
        {"MTU below the overhead", {tiny}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maxDatagramSizeOf(c.records), c.size);
    }
}

namespace {

const char *const kInNamespaceVar = "KF_UDP_TEST_IN_NETNS";

} // namespace

// Runs inside the namespace the next test builds; on its own it has nothing to look at.
TEST(Connection_UDP, MaxDatagramSizeInsideNamespace)
{
    if (qEnvironmentVariableIsEmpty(kInNamespaceVar))
        GTEST_SKIP() << "run by MaxDatagramSizeFromRealInterfaces";
    Connection_UDP udp;
    std::cout << "max=" << udp.MaxDatagramSize() << '\n';
}

// Two veth links with MTUs 1500 and 1400 and the loopback in a network namespace of their
// own: the answer comes from what QNetworkInterface reports for them.
TEST(Connection_UDP, MaxDatagramSizeFromRealInterfaces)
{
    if (!qEnvironmentVariableIsEmpty(kInNamespaceVar))
        GTEST_SKIP();
    const QString self = QCoreApplication::applicationFilePath();
    const QString script = QStringLiteral(
        "ip link set lo up && "
        "ip link add kfa type veth peer name kfb && ip link add kfc type veth peer name kfd && "
        "ip link set kfa mtu 1500 && ip link set kfb mtu 1500 && "
        "ip link set kfc mtu 1400 && ip link set kfd mtu 1400 && "
        "for l in kfa kfb kfc kfd; do ip link set $l up || exit 3; done && "
        "%1=1 exec \"$0\" --gtest_filter=Connection_UDP.MaxDatagramSizeInsideNamespace")
                               .arg(QString::fromLatin1(kInNamespaceVar));
    const testsupport::ToolResult probe =
        testsupport::runTool(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")});
    if (!probe.started || probe.exitCode != 0)
        GTEST_SKIP() << "network namespaces are refused here";
    const testsupport::ToolResult r = testsupport::runTool(
        QStringLiteral("unshare"),
        {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script, self});
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("max=1388\n")) << r.out.toStdString();
}
