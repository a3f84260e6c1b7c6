#pragma once
// A Kerfora Bridge on a loopback address of its own: it takes relay frames on TCP and passes
// each payload as one datagram to a controller's UDP port on 127.0.0.1, and frames what comes
// back. Without a controller port it takes the frames and answers nothing (a bridge with no
// laser). A new connection replaces the one before. Served on a thread of its own.

#include <QHostAddress>

#include <atomic>
#include <cstdint>
#include <thread>

namespace testsupport {

class BridgePeer
{
public:
    // Listens on `address`:`port` (0: a free one); the controller's port 0 means none.
    BridgePeer(const QHostAddress &address, uint16_t port, uint16_t controllerPort);
    ~BridgePeer();
    BridgePeer(const BridgePeer &) = delete;
    BridgePeer &operator=(const BridgePeer &) = delete;

    // The port listened on, 0 when the address could not be bound.
    uint16_t port() const { return m_port.load(); }
    int connections() const { return m_connections.load(); }

private:
    void run(QHostAddress address, uint16_t port);

    const uint16_t m_controllerPort;
    std::atomic<uint16_t> m_port{0};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace testsupport
