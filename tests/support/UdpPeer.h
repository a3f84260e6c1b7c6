#pragma once
// A UDP socket of another process (a small Python program), for tests of who owns a socket:
// bound to 127.0.0.1, it may send one datagram and keeps its socket until the peer goes, or
// closes it right after sending. As another user when asked to (see anotherUserUnavailable,
// support/ScratchHome.h).

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testsupport {

struct UdpPeerOptions
{
    bool anotherUser = false;
    quint16 bindPort = 0;           // 0: any free port
    bool shareAddress = false;      // SO_REUSEADDR, so that a socket of this process may share the port
    QByteArray datagram;            // sent to 127.0.0.1:sendTo once bound, when sendTo is not 0
    quint16 sendTo = 0;
    bool closeAfterSending = false; // the socket closes (and the peer ends) right after
};

class UdpPeer
{
public:
    // Starts the peer and waits until its socket is bound and its datagram sent.
    explicit UdpPeer(const UdpPeerOptions &options);
    ~UdpPeer();
    UdpPeer(const UdpPeer &) = delete;
    UdpPeer &operator=(const UdpPeer &) = delete;

    bool isReady() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; } // why it is not ready

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace testsupport
