#pragma once
// The far end of a TCP link for tests: a QTcpServer on 127.0.0.1 (an ephemeral port) with its
// own thread, which accepts one client at a time, records what each accepted connection
// received and sends what the test queues. Every control is safe to call from the test's
// thread; the sockets live on the peer's thread only.

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace testsupport {

class LoopbackPeer
{
public:
    // `receiveBuffer` > 0 makes the kernel's receive buffer of accepted sockets that small,
    // and their segments small, so a peer that stops reading pushes back soon.
    explicit LoopbackPeer(int receiveBuffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    uint16_t port() const { return m_port.load(); }
    // Connections accepted so far.
    int accepted() const { return m_accepted.load(); }
    bool clientConnected() const { return m_clientConnected.load(); }
    // The bytes the `index`-th accepted connection (from 0) received.
    QByteArray received(int index) const;
    // Queues bytes for the current client; each call goes out as its own write.
    void send(const QByteArray &bytes);
    void setReading(bool on) { m_reading = on; }
    // Sends every received byte straight back (still recorded).
    void setEcho(bool on) { m_echo = on; }
    // Aborts the current client once it has received at least `bytes` in total.
    void dropAfter(int bytes) { m_dropAfter = bytes; }
    // Hands the peer's side to `serve`, called on the peer's thread on every pass (about each
    // millisecond) with the bytes received since the last call, and `opened` true on the first
    // call for a newly accepted client; what it answers is sent to the client. A controller
    // model behind a real socket. Set before a client connects.
    using Server = std::function<QByteArray(const QByteArray &received, bool opened)>;
    void setServer(Server serve)
    {
        QMutexLocker lock(&m_mutex);
        m_serve = std::move(serve);
    }
    // Closes the server and the client; listen() opens the same port again.
    void stopListening() { m_listen = false; }
    void listen() { m_listen = true; }
    bool listening() const { return m_listening.load(); }

    // Polls `done` every millisecond for at most `ms`; answers its last value.
    static bool waitFor(const std::function<bool()> &done, int ms);

private:
    void run();

    const int m_receiveBuffer;
    std::atomic<uint16_t> m_port{0};
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_clientConnected{false};
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_echo{false};
    std::atomic<int> m_dropAfter{-1};
    std::atomic<bool> m_listen{true};
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_quit{false};
    mutable QMutex m_mutex;
    QList<QByteArray> m_received;
    QList<QByteArray> m_toSend;
    Server m_serve;
    std::thread m_thread;
};

} // namespace testsupport
