// The TCP kind against a loopback peer with a thread of its own.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_TCP.h"
#include "support/DroppingPeer.h"
#include "support/LogCapture.h"
#include "support/LoopbackPeer.h"
#include "support/MinimalProtocol.h"

#include "support/RefusingPort.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>

#include <memory>
#include <vector>

using testsupport::DroppingPeer;
using testsupport::LogCapture;
using testsupport::LoopbackPeer;

namespace {

// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 400;
constexpr int kConnectMs = 3000;

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('A' + i % 23);
    return bytes;
}

void aimAt(Connection_TCP &tcp, uint16_t port)
{
    tcp.setNetworkPorts(port, port);
    tcp.setAddress(QStringLiteral("127.0.0.1"), port);
}

// A port nothing listens on: the system handed it out and it was closed again.
int64_t msToClose(Connection &c)
{
    QElapsedTimer timer;
    timer.start();
    c.Close();
    return timer.elapsed();
}

} // namespace

TEST(Connection_TCP, FactoryRowsAndAddressSetter)
{
    registerConnectionKinds();
    const struct
    {
        int32_t id;
        bool isRelay;
    } rows[] = {{ConnectionKindId::TCP, false}, {ConnectionKindId::TCP_R, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<Connection> c = createConnection(row.id, false);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetType(), row.id);
        EXPECT_EQ(c->MaxDatagramSize(), 0);
        EXPECT_TRUE(c->IsAvailable());
        EXPECT_FALSE(c->IsOpen());
        EXPECT_EQ(row.isRelay, dynamic_cast<Connection_TCP *>(c.get()) == nullptr);
    }

    const struct
    {
        const char *host;
        uint16_t localPort;
        bool numeric;
        bool logsPortsNotSet;
    } cases[] = {
        {"192.168.1.20", 23, true, false},
        {"::1", 8080, true, false},
        {"10.0.0.5", 0, true, true},
        {"localhost", 23, false, false}, // never looked up
        {"laser.example", 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        Connection_TCP tcp;
        tcp.setNetworkPorts(c.localPort, 4242);
        LogCapture log;
        tcp.setAddress(QString::fromLatin1(c.host), 9999);
        EXPECT_EQ(!tcp.address.isNull(), c.numeric);
        EXPECT_EQ(tcp.remotePort, 4242); // the setter's port is not used
        EXPECT_EQ(log.contains(QStringLiteral("Connection failed - ports not set")),
                  c.logsPortsNotSet);
    }
}

TEST(Connection_TCP, WriteFillsTheRingAndWaitsForTheFirstConnection)
{
    LoopbackPeer peer;
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    const QByteArray data = pattern(40000);
    EXPECT_EQ(tcp.Write(data.constData(), 40000), Connection_TCP::kWriteRingSize);
    EXPECT_EQ(tcp.Write(data.constData() + 32768, 7232), 0);
    EXPECT_EQ(tcp.Write(data.constData(), 0), 0);

    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    // Until the worker has sent something the ring stays full.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return !peer.received(0).isEmpty(); }, kConnectMs));
    int32_t more = 0;
    ASSERT_TRUE(LoopbackPeer::waitFor(
        [&] { return (more = tcp.Write(data.constData() + 32768, 7232)) > 0; }, kConnectMs));
    int32_t done = 32768 + more;
    while (done < 40000) {
        tcp.WaitForSpace(40000 - done);
        done += tcp.Write(data.constData() + done, 40000 - done);
    }
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.received(0).size() >= 40000; }, 5000));
    EXPECT_EQ(peer.received(0), data);
    EXPECT_EQ(peer.accepted(), 1);
}

TEST(Connection_TCP, LinesAndBytesFromThePeer)
{
    LoopbackPeer peer;
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    QByteArray buffer("kept");
    EXPECT_FALSE(tcp.ReadLine(buffer)); // nothing stored: the buffer is left alone
    EXPECT_EQ(buffer, QByteArray("kept"));

    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.clientConnected(); }, kConnectMs));
    peer.send("ok");
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return tcp.readRing.count() == 2; }, kConnectMs));
    EXPECT_FALSE(tcp.ReadLine(buffer));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(tcp.readRing.count(), 2);
    buffer = "<";
    EXPECT_TRUE(tcp.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("<ok"));
    EXPECT_FALSE(tcp.Read(buffer));

    peer.send("ok\r\nerror:2\nrest");
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return tcp.readRing.count() == 16; }, kConnectMs));
    EXPECT_TRUE(tcp.ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("ok\r\n"));
    EXPECT_TRUE(tcp.ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("error:2\n"));
    EXPECT_FALSE(tcp.ReadLine(buffer));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(Connection_TCP, ALongRunWithoutLineEndComesOutAsFullRingLines)
{
    LoopbackPeer peer;
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.clientConnected(); }, kConnectMs));
    const QByteArray run = pattern(20 * 1024);
    peer.send(run);

    QByteArray got;
    QByteArray line;
    // The worker holds the rest while the ring is full, and stores it as the ring empties.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return tcp.ReadLine(line); }, kConnectMs));
    EXPECT_EQ(line.size(), Connection_TCP::kReadRingSize);
    got += line;
    ASSERT_TRUE(LoopbackPeer::waitFor(
        [&] { return tcp.readRing.count() == run.size() - got.size(); }, kConnectMs));
    EXPECT_FALSE(tcp.ReadLine(line)); // not full: no line yet
    EXPECT_TRUE(tcp.Read(got));
    EXPECT_EQ(got, run);
}

TEST(Connection_TCP, ReconnectsAfterTheServerRestarts)
{
    LoopbackPeer peer;
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    tcp.Write("before\n", 7);
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.received(0) == "before\n"; }, kConnectMs));

    peer.stopListening();
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return !tcp.IsOpen(); }, kConnectMs));
    peer.listen();
    // One attempt takes at most 1.5 s plus the 0.1 s pause.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return tcp.IsOpen(); }, 2000 + kSlackMs));
    tcp.Write("after\n", 6);
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.received(1) == "after\n"; }, kConnectMs));
    EXPECT_EQ(peer.accepted(), 2);
}

TEST(Connection_TCP, CloseIsQuickAndOpenStartsOneWorker)
{
    {
        Connection_TCP never;
        EXPECT_LT(msToClose(never), 50);
        EXPECT_FALSE(never.IsOpen());
    }
    {
        // Nothing listens: the worker is between attempts or inside one.
        Connection_TCP refused;
        const testsupport::RefusingPort refusing;
        aimAt(refused, refusing.port());
        EXPECT_FALSE(refused.OpenWait(300));
        EXPECT_LT(msToClose(refused), 2000);
        EXPECT_FALSE(refused.IsOpen());
    }
    LoopbackPeer peer;
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    tcp.Open();
    tcp.Open();
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    QThread::msleep(100);
    EXPECT_EQ(peer.accepted(), 1);
    EXPECT_LT(msToClose(tcp), 2000);
    EXPECT_FALSE(tcp.IsOpen());
    // Closed, it can be opened again.
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    EXPECT_TRUE(LoopbackPeer::waitFor([&] { return peer.accepted() == 2; }, kConnectMs));
}

TEST(Connection_TCP, ALostLinkDropsTheRestOfTheStream)
{
    LoopbackPeer peer;
    peer.dropAfter(4096);
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    const QByteArray data = pattern(Connection_TCP::kWriteRingSize);
    ASSERT_EQ(tcp.Write(data.constData(), int32_t(data.size())), int32_t(data.size()));
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));

    // The peer aborts mid-stream; the worker reconnects and sends nothing of the old stream.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.accepted() == 2; }, 4000));
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return tcp.IsOpen(); }, kConnectMs));
    EXPECT_EQ(tcp.writeRing.count(), 0);
    QThread::msleep(100);
    EXPECT_TRUE(peer.received(1).isEmpty()) << peer.received(1).size() << " old bytes resent";
    EXPECT_LT(peer.received(0).size(), data.size());
    EXPECT_EQ(peer.received(0), data.left(peer.received(0).size()));

    tcp.Write("new\n", 4);
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.received(1) == "new\n"; }, kConnectMs));
}

TEST(Connection_TCP, APeerThatStopsReadingBoundsWaitForSpaceAndClose)
{
    LoopbackPeer peer(4096);
    peer.setReading(false);
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    const QByteArray data = pattern(Connection_TCP::kWriteRingSize);
    // Fill until the system's buffers are full too and the ring stays full.
    QElapsedTimer filling;
    filling.start();
    bool stalled = false;
    while (!stalled && filling.elapsed() < 20000) {
        tcp.Write(data.constData(), int32_t(data.size()));
        stalled = tcp.writeRing.count() == Connection_TCP::kWriteRingSize
                  && !LoopbackPeer::waitFor(
                      [&] { return tcp.writeRing.count() < Connection_TCP::kWriteRingSize; }, 300);
    }
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(tcp.IsOpen());

    QElapsedTimer timer;
    timer.start();
    tcp.WaitForSpace(1);
    EXPECT_GE(timer.elapsed(), 1990);
    EXPECT_LT(timer.elapsed(), 2000 + kSlackMs);
    EXPECT_LT(msToClose(tcp), 2000);
}

TEST(Connection_TCP, SaysWhereItGoesAndWhyTheLinkIsDown)
{
    const testsupport::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const QString refusedAt = QStringLiteral("127.0.0.1:%1").arg(refusing.port());
    const struct
    {
        QString host;
        uint16_t port;
        QString target;
        QString error;
    } cases[] = {
        {"127.0.0.1", refusing.port(), refusedAt, "connection refused"},
        // Names are not looked up: the status line says so instead of trying in vain.
        {"laser.local", 23, "laser.local:23", "not a numeric IP address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        Connection_TCP tcp;
        testsupport::MinimalProtocol protocol;
        protocol.SetConnection(&tcp);
        tcp.setNetworkPorts(c.port, c.port);
        tcp.setAddress(c.host, c.port);
        EXPECT_EQ(tcp.TargetText(), c.target);
        EXPECT_TRUE(tcp.GetErrorText().isEmpty()); // nothing tried yet
        EXPECT_EQ(protocol.ConnectionProblem(), c.target);
        EXPECT_FALSE(tcp.OpenWait(300));
        ASSERT_TRUE(LoopbackPeer::waitFor([&] { return !tcp.GetErrorText().isEmpty(); }, kConnectMs));
        EXPECT_EQ(tcp.GetErrorText(), c.error);
        EXPECT_EQ(protocol.ConnectionProblem(), c.target + QStringLiteral(": ") + c.error);
    }

    Connection_TCP v6;
    v6.setNetworkPorts(8080, 8080);
    v6.setAddress(QStringLiteral("::1"), 8080);
    EXPECT_EQ(v6.TargetText(), QStringLiteral("[::1]:8080"));

    // Open, nothing is wrong; once the controller goes away the reason comes back.
    LoopbackPeer peer;
    Connection_TCP tcp;
    testsupport::MinimalProtocol protocol;
    protocol.SetConnection(&tcp);
    aimAt(tcp, peer.port());
    ASSERT_TRUE(tcp.OpenWait(kConnectMs));
    EXPECT_TRUE(tcp.GetErrorText().isEmpty());
    EXPECT_TRUE(protocol.ConnectionProblem().isEmpty());
    peer.stopListening();
    const QString refusedNow = QStringLiteral("127.0.0.1:%1: connection refused").arg(peer.port());
    EXPECT_TRUE(LoopbackPeer::waitFor([&] { return protocol.ConnectionProblem() == refusedNow; }, kConnectMs))
        << protocol.ConnectionProblem().toStdString();
}

// Against a controller that takes each connection and drops it at once (as one that refuses,
// but visible to the test), the worker tries a few times quickly and then at most once every
// two seconds; a new address starts the quick attempts again.
TEST(Connection_TCP, RetriesBackOffAfterTheFirstFewAttempts)
{
    DroppingPeer peer;
    ASSERT_NE(peer.port(), 0);
    Connection_TCP tcp;
    aimAt(tcp, peer.port());
    tcp.Open();
    // Three quick attempts, then one at about 2.2 s and one at 4.2 s, where retrying at once
    // would make hundreds.
    constexpr size_t kSeen = ReconnectBackoff::kQuickAttempts + 2;
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.accepts().size() >= kSeen; },
                                      2 * ReconnectBackoff::kSlowIntervalMs + 2000));
    const std::vector<int64_t> accepts = peer.accepts();
    for (size_t i = 1; i < kSeen; ++i) {
        SCOPED_TRACE(i);
        const int64_t gap = accepts[i] - accepts[i - 1];
        if (i < ReconnectBackoff::kQuickAttempts)
            EXPECT_LT(gap, ReconnectBackoff::kSlowIntervalMs / 2);
        else
            EXPECT_GE(gap, ReconnectBackoff::kSlowIntervalMs - 50);
    }
    EXPECT_EQ(peer.accepts().size(), kSeen) << "more attempts than the schedule allows";

    // A new address (here the same one given again) is tried at once.
    const size_t before = peer.accepts().size();
    const int64_t setAt = peer.elapsed();
    aimAt(tcp, peer.port());
    tcp.Open();
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.accepts().size() > before; }, kConnectMs));
    EXPECT_LT(peer.accepts()[before] - setAt, 500);
    tcp.Close();
}
