// The owner of a local UDP socket as the kernel's tables tell it: this process's own sockets
// however they are bound, a port nobody holds, and another user's socket (run under setpriv
// where the test runs as root).
#include "platform/SocketOwner.h"

#include "support/ScratchHome.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>

namespace {

using testsupport::UdpPeer;
using testsupport::UdpPeerOptions;

const QHostAddress kLoopback(QHostAddress::LocalHost);

TEST(SocketOwner, ThisProcesssSocketsAreThisUsersHoweverTheyAreBound)
{
    struct Case
    {
        const char *name;
        QHostAddress bindTo;
        QHostAddress askFor; // the address a datagram from the socket shows
    };
    const Case cases[] = {
        {"127.0.0.1", kLoopback, kLoopback},
        {"0.0.0.0", QHostAddress(QHostAddress::AnyIPv4), kLoopback},
        // Qt's own choice for a socket that sends unbound: IPv6 "::", sending IPv4 as well.
        {"dual-stack ::", QHostAddress(QHostAddress::Any), kLoopback},
        {"::1", QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHostIPv6)},
        {"IPv4 as mapped IPv6", kLoopback, QHostAddress(QStringLiteral("::ffff:127.0.0.1"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QUdpSocket socket;
        if (!socket.bind(c.bindTo, 0)) {
            EXPECT_EQ(c.bindTo.protocol(), QAbstractSocket::IPv6Protocol) << socket.errorString().toStdString();
            continue; // no IPv6 on this machine
        }
        EXPECT_EQ(udpSocketOwner(c.askFor, socket.localPort()), SocketOwner::ThisUser);
    }
}

TEST(SocketOwner, APortNobodyHoldsHasNoOwner)
{
    quint16 port = 0;
    {
        QUdpSocket socket;
        ASSERT_TRUE(socket.bind(kLoopback, 0));
        port = socket.localPort();
        ASSERT_EQ(udpSocketOwner(kLoopback, port), SocketOwner::ThisUser);
    }
    EXPECT_EQ(udpSocketOwner(kLoopback, port), SocketOwner::Unknown);
    // Another address than the socket's: a socket on 127.0.0.2 never sent from 127.0.0.1.
    QUdpSocket other;
    if (other.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)) {
        EXPECT_EQ(udpSocketOwner(kLoopback, other.localPort()), SocketOwner::Unknown);
    }
}

TEST(SocketOwner, AnotherUsersSocketIsAnotherUsersAlsoWhenThisUserSharesItsPort)
{
    const QString unavailable = testsupport::anotherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    UdpPeerOptions options;
    options.anotherUser = true;
    options.shareAddress = true;
    UdpPeer peer(options);
    ASSERT_TRUE(peer.isReady()) << peer.error().toStdString();
    EXPECT_EQ(udpSocketOwner(kLoopback, peer.port()), SocketOwner::AnotherUser);
    EXPECT_EQ(udpSocketOwner(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), peer.port()), SocketOwner::AnotherUser);

    // Both users on one address and port: which of them sent cannot be told, so it is not this
    // user's.
    QUdpSocket mine;
    ASSERT_TRUE(mine.bind(kLoopback, peer.port(), QAbstractSocket::ShareAddress)) << mine.errorString().toStdString();
    EXPECT_EQ(udpSocketOwner(kLoopback, peer.port()), SocketOwner::AnotherUser);
}

} // namespace
