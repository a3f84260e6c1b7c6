#pragma once
// A loopback peer that takes every connection and closes it at once, noting when each came on
// a clock of its own: as a controller that refuses, but visible to the test, so a reconnect
// schedule can be measured. The server lives on the peer's own thread.

#include "support/LoopbackPeer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace testsupport {

class DroppingPeer
{
public:
    DroppingPeer()
    {
        thread = std::thread([this] {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0))
                return;
            number = server.serverPort();
            while (!quit.load()) {
                if (!server.waitForNewConnection(5))
                    continue;
                while (QTcpSocket *socket = server.nextPendingConnection()) {
                    socket->abort();
                    delete socket;
                    QMutexLocker lock(&mutex);
                    acceptedAt.push_back(clock.elapsed());
                }
            }
        });
        LoopbackPeer::waitFor([this] { return number.load() != 0; }, 5000);
    }
    ~DroppingPeer()
    {
        quit = true;
        thread.join();
    }
    DroppingPeer(const DroppingPeer &) = delete;
    DroppingPeer &operator=(const DroppingPeer &) = delete;

    // 0 when the server could not listen.
    uint16_t port() const { return number.load(); }
    // When each connection came, in milliseconds on the peer's clock.
    std::vector<int64_t> accepts() const
    {
        QMutexLocker lock(&mutex);
        return acceptedAt;
    }
    int64_t elapsed() const { return clock.elapsed(); }

private:
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    std::atomic<uint16_t> number{0};
    std::atomic<bool> quit{false};
    mutable QMutex mutex;
    std::vector<int64_t> acceptedAt;
    std::thread thread;
};

} // namespace testsupport
