// The bridge relay kind against a loopback bridge with a thread of its own, byte-exact on the
// wire.

#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "support/LoopbackPeer.h"

#include "support/RefusingPort.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>

using testsupport::LoopbackPeer;

namespace {

constexpr int kConnectMs = 3000;

// Takes int so that values above 0x7F, such as 0xDA, can be listed in braces without a narrowing
// error; char(v) keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The same number goes into every port argument, so the relay reaches the test's bridge whichever
// one it dials.
void aimAt(Connection_TCP_Relay &relay, uint16_t port)
{
    relay.setNetworkPorts(port, port);
    relay.setAddress(QStringLiteral("127.0.0.1"), port);
}

// Waits for one packet and answers its payload; empty when none came.
QByteArray readPacket(Connection_TCP_Relay &relay)
{
    // The result of waitFor is dropped: a timeout shows as an empty payload, which no received
    // packet can be mistaken for because empty frames leave none.
    QByteArray payload;
    LoopbackPeer::waitFor([&] { return relay.Read(payload); }, kConnectMs);
    return payload;
}

// The bridge is declared first and so destroyed last: the relay goes down while its peer still
// exists.
struct Linked
{
    LoopbackPeer bridge;
    Connection_TCP_Relay relay;

    bool open()
    {
        aimAt(relay, bridge.port());
        // OpenWait reports only the relay's end, so the second wait makes sure the bridge's thread
        // has its client before a test sends from there.
        return relay.OpenWait(kConnectMs)
               && LoopbackPeer::waitFor([&] { return bridge.clientConnected(); }, kConnectMs);
    }
};

} // namespace

TEST(Connection_TCP_Relay, EachWriteIsOneFrameOnTheWire)
{
    Linked link;
    ASSERT_TRUE(link.open());
    EXPECT_EQ(link.relay.Write(bytes({0xDA, 0x00, 0x05}).constData(), 3), 3);
    EXPECT_EQ(link.relay.Write("", 0), 0);
    const QByteArray kilo(1024, char(0x99));
    EXPECT_EQ(link.relay.Write(kilo.constData(), 1024), 1024);

    // A sent frame is 0x4C, the payload length in two bytes with the high one first, then the
    // payload: 3 gives 00 03 and 1024 gives 04 00. The empty write must add nothing between the
    // two frames.
    const QByteArray expected = bytes({0x4C, 0x00, 0x03, 0xDA, 0x00, 0x05})
                                + bytes({0x4C, 0x04, 0x00}) + kilo;
    // Waiting for at least the expected size lets surplus bytes fail in the hex comparison below
    // instead of as a timeout.
    ASSERT_TRUE(LoopbackPeer::waitFor(
        [&] { return link.bridge.received(0).size() >= expected.size(); }, kConnectMs));
    EXPECT_EQ(link.bridge.received(0).toHex(' '), expected.toHex(' '));
    link.relay.WaitForWritesDone(1000);
    EXPECT_TRUE(link.relay.outgoing.isEmpty());
}

TEST(Connection_TCP_Relay, ReceivedFramesAreDecodedAndEmptyOnesDropped)
{
    Linked link;
    ASSERT_TRUE(link.open());
    QByteArray buffer("kept");
    EXPECT_FALSE(link.relay.Read(buffer));
    EXPECT_FALSE(link.relay.ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));

    // The empty frame comes first in the same send, so decoding must step over its three header
    // bytes and carry on with the next frame.
    link.bridge.send(bytes({0x52, 0x00, 0x00}) + bytes({0x41, 0x00, 0x02}) + "hi");
    EXPECT_EQ(readPacket(link.relay), QByteArray("hi"));
    QThread::msleep(20);
    EXPECT_FALSE(link.relay.Read(buffer)); // the empty frame left no packet

    // A payload cut at every byte boundary, in separate writes, comes out once and whole.
    const QByteArray frame = bytes({0xD4, 0x00, 0x05}) + "hello";
    // The frame has 8 bytes: cuts 1 and 2 split the header, 3 falls right behind it, and 4 to 7
    // split the payload.
    for (int cut = 1; cut < frame.size(); ++cut) {
        SCOPED_TRACE(cut);
        link.bridge.send(frame.left(cut));
        // Without the pause both pieces could arrive together and the cut would go untested.
        QThread::msleep(3);
        EXPECT_TRUE(link.relay.incoming.isEmpty());
        link.bridge.send(frame.mid(cut));
        QByteArray line;
        // ReadLine hands out a whole packet here although "hello" has no line end.
        ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.relay.ReadLine(line); }, kConnectMs));
        EXPECT_EQ(line, QByteArray("hello"));
        EXPECT_FALSE(link.relay.Read(line));
    }
}

TEST(Connection_TCP_Relay, NoBridgeIsReportedQuickly)
{
    Connection_TCP_Relay relay;
    const testsupport::RefusingPort refusing;
    aimAt(relay, refusing.port());
    EXPECT_FALSE(relay.bridgeMissing());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(relay.OpenWait(5000));
    // A refused connection must end the wait early, far below the 5000 ms allowed.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(relay.bridgeMissing());
    QThread::msleep(200); // later attempts keep the flag
    EXPECT_TRUE(relay.bridgeMissing());
    timer.restart();
    relay.Close();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(relay.bridgeMissing()); // it went with the worker
}

TEST(Connection_TCP_Relay, OpenTwiceStartsOneWorkerAndItReconnects)
{
    Linked link;
    ASSERT_TRUE(link.open());
    link.relay.Open();
    QThread::msleep(100);
    EXPECT_EQ(link.bridge.accepted(), 1);

    link.bridge.stopListening();
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return !link.relay.IsOpen(); }, kConnectMs));
    // The bridge stays down until an attempt has failed; listening again sooner could let the
    // worker reconnect without ever setting the flag.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.relay.bridgeMissing(); }, kConnectMs));
    link.bridge.listen();
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.relay.IsOpen(); }, kConnectMs));
    EXPECT_TRUE(link.relay.bridgeMissing()); // lasts until the worker is deleted
    link.relay.Write("x", 1);
    ASSERT_TRUE(LoopbackPeer::waitFor(
        [&] { return link.bridge.received(1) == bytes({0x4C, 0x00, 0x01, 'x'}); }, kConnectMs));
}

TEST(Connection_TCP_Relay, ALeaseOnAnUnreachableBridgeEndsInTimeAndResendsNothing)
{
    Linked link;
    aimAt(link.relay, link.bridge.port());
    QElapsedTimer timer;
    {
        ConnectionLease lease(&link.relay, kConnectMs, 0);
        ASSERT_TRUE(link.relay.IsOpen());
        ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.bridge.clientConnected(); }, kConnectMs));
        link.bridge.stopListening();
        ASSERT_TRUE(LoopbackPeer::waitFor([&] { return !link.relay.IsOpen(); }, kConnectMs));
        for (char c : QByteArray("abc"))
            EXPECT_EQ(link.relay.Write(&c, 1), 1); // not open: queued without waiting
        // The three one-byte writes stay separate entries and are not merged.
        EXPECT_EQ(link.relay.outgoing.size(), 3);
        // Started as the last statement of the scope, the timer measures only the lease's
        // destructor.
        timer.start();
    }
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_FALSE(link.relay.IsOpen());
    EXPECT_TRUE(link.relay.outgoing.isEmpty());

    link.bridge.listen();
    // An attempt made before the bridge listens would be refused, and OpenWait could then give up
    // early.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.bridge.listening(); }, kConnectMs));
    ASSERT_TRUE(link.relay.OpenWait(kConnectMs));
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return link.bridge.accepted() == 2; }, kConnectMs));
    // Leaves time for leftovers of "abc" to show up on the second connection, whose index is 1.
    QThread::msleep(100);
    EXPECT_TRUE(link.bridge.received(1).isEmpty());
}

TEST(Connection_TCP_Relay, ShutdownOfADrainedLinkIsQuick)
{
    Linked link;
    ASSERT_TRUE(link.open());
    link.relay.Write("abc", 3);
    QElapsedTimer timer;
    timer.start();
    link.relay.Shutdown();
    // Nothing waits for the bridge after the write, so this time may include sending the three
    // bytes.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(link.relay.IsOpen());
}
