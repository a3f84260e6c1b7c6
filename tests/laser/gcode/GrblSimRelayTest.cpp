// The relay the grbl-sim tests and the stream benchmark put on the wire, between two socket
// pairs: its count of bytes in flight follows GRBL's receive buffer (real-time bytes left out,
// an "ok" or "error:" answering the oldest line, the reset banner emptying it), a line is
// answered only once its answer has reached the host, and a paced wire carries no more than
// its byte rate.
#include "support/GrblSimRelay.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::GrblSimRelay;

namespace {

constexpr int kWaitMs = 2000;

bool waitFor(const std::function<bool()> &done, int ms = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return done();
        QThread::msleep(1);
    }
    return true;
}

// The host's end and the peer's end of a relayed wire.
struct Wire
{
    int host = -1;      // the test writes as the host here
    int peer = -1;      // and as the peer here
    int relayHost = -1;
    int relayPeer = -1;
    GrblSimRelay relay;

    explicit Wire(double bytesPerSecond = 0.0)
    {
        int a[2], b[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, a) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, b) != 0)
            return;
        host = a[0];
        relayHost = a[1];
        peer = b[0];
        relayPeer = b[1];
        GrblSimRelay::Options options;
        options.bytesPerSecond = bytesPerSecond;
        relay.start(relayHost, relayPeer, relayPeer, options);
    }
    ~Wire()
    {
        relay.stop();
        for (int fd : {host, peer, relayHost, relayPeer})
            ::close(fd);
    }
    static void put(int fd, const QByteArray &bytes) { ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    // Everything that arrives at `fd` until `count` bytes are in.
    static QByteArray take(int fd, qsizetype count)
    {
        QByteArray got;
        char chunk[4096];
        pollfd p{fd, POLLIN, 0};
        while (got.size() < count && poll(&p, 1, kWaitMs) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            got.append(chunk, n);
        }
        return got;
    }
};

} // namespace

TEST(GrblSimRelay, CountsTheBytesOfUnansweredLinesAsGrblsBufferHoldsThem)
{
    Wire wire;
    // Two lines of 6 bytes with real-time bytes among them, and half a third line.
    const QByteArray sent = QByteArray("G1 X1\n?G1 X2\n!~\x18") + char(0x91) + "G1";
    Wire::put(wire.host, sent);
    ASSERT_EQ(Wire::take(wire.peer, sent.size()), sent); // passed on unchanged
    GrblSimRelay::Counts c = wire.relay.counts();
    EXPECT_EQ(c.bytesInFlight, 14);
    EXPECT_EQ(c.linesSent, 2);
    EXPECT_EQ(c.realtimeBytes, 5);

    struct Step
    {
        const char *peerSays;
        int inFlight; // after it has reached the host
        int64_t oks, errors, resets;
    };
    const Step steps[] = {
        {"<Idle|MPos:0.000,0.000,0.000|FS:0,0>\r\n", 14, 0, 0, 0}, // a report answers nothing
        {"ok\r", 8, 1, 0, 0}, // whole at its '\r': the host may take it before the '\n'
        {"\n", 8, 1, 0, 0},
        {"[MSG:Caution]\r\nerror:20\r\n", 2, 1, 1, 0},
        {"ok\r\n", 2, 2, 1, 0}, // no line is waiting for it: the half line stays
        {"\r\nGrbl 1.1h ['$' for help]\r\n", 0, 2, 1, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.peerSays);
        Wire::put(wire.peer, s.peerSays);
        ASSERT_EQ(Wire::take(wire.host, qsizetype(strlen(s.peerSays))), QByteArray(s.peerSays));
        ASSERT_TRUE(waitFor([&] { return wire.relay.counts().bytesInFlight == s.inFlight; }))
            << wire.relay.counts().bytesInFlight;
        c = wire.relay.counts();
        EXPECT_EQ(c.oks, s.oks);
        EXPECT_EQ(c.errors, s.errors);
        EXPECT_EQ(c.resets, s.resets);
    }
    EXPECT_EQ(c.unmatched, 1);
    EXPECT_EQ(c.maxBytesInFlight, 14);
    // Kept lines leave the "ok"s out.
    EXPECT_EQ(wire.relay.peerLines(),
              (QList<QByteArray>{"<Idle|MPos:0.000,0.000,0.000|FS:0,0>", "[MSG:Caution]", "error:20",
                                 "Grbl 1.1h ['$' for help]"}));
    EXPECT_EQ(wire.relay.realtimeForwarded(0x18), 1);

    // A carriage return ends a line too, as in GRBL: "\r\n" is two lines, each answered.
    Wire::put(wire.host, "$$\r\n");
    ASSERT_EQ(Wire::take(wire.peer, 4), QByteArray("$$\r\n"));
    ASSERT_TRUE(waitFor([&] { return wire.relay.counts().linesSent == 4; }));
    EXPECT_EQ(wire.relay.counts().bytesInFlight, 4);
}

TEST(GrblSimRelay, AnAnswerCountsOnlyOnceItHasReachedTheHost)
{
    // A slow wire: the four bytes of "ok\r\n" take 100 ms to reach the host.
    Wire wire(40.0);
    Wire::put(wire.host, "G1 X1\n");
    ASSERT_EQ(Wire::take(wire.peer, 6), QByteArray("G1 X1\n"));
    Wire::put(wire.peer, "ok\r\n");
    ASSERT_TRUE(waitFor([&] { return wire.relay.counts().peerBytes == 4; }));
    EXPECT_EQ(wire.relay.counts().bytesInFlight, 6);
    EXPECT_EQ(Wire::take(wire.host, 4), QByteArray("ok\r\n"));
    EXPECT_EQ(wire.relay.counts().bytesInFlight, 0);
    EXPECT_EQ(wire.relay.counts().oks, 1);
}

TEST(GrblSimRelay, APacedWireCarriesItsByteRate)
{
    constexpr double kRate = 11520.0;
    constexpr int kBytes = 2304; // 200 ms on the wire
    Wire wire(kRate);
    const QByteArray burst(kBytes, 'A');
    QElapsedTimer timer;
    timer.start();
    Wire::put(wire.host, burst);
    const QByteArray got = Wire::take(wire.peer, kBytes);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    EXPECT_EQ(got.size(), kBytes);
    EXPECT_GE(seconds, 0.95 * kBytes / kRate);
    EXPECT_LE(seconds, 1.5 * kBytes / kRate);
}
