#pragma once
// Who owns a local UDP socket, so that the program's loopback ports serve only their own user.
// On Linux the kernel's socket tables (/proc/net/udp and /proc/net/udp6) name the user of
// every bound socket by its local address and port; on a system without such a table every
// socket counts as this user's. Any thread.

#include <QtGlobal>

class QHostAddress;

enum class SocketOwner {
    ThisUser,    // the effective user of this process
    AnotherUser, // another user, or sockets of several users share that address and port
    Unknown,     // no socket is bound there now (it has closed), or the tables cannot be read
};

// The owner of the UDP socket that datagrams from address:port come from: the one bound to
// that address and port, or to the wildcard address of its family (an IPv6 socket on "::"
// sends IPv4 datagrams too).
SocketOwner udpSocketOwner(const QHostAddress &address, quint16 port);
