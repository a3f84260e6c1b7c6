#pragma once
// The worker of Connection_TCP. It creates, connects, uses and deletes the socket on its own
// thread and moves bytes between the owner's rings and the socket. The owner creates, stops
// and deletes it; the two share only the rings and the atomic flags.

#include <QHostAddress>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class ByteRing;
class Connection_TCP;
class QString;
class QTcpSocket;

class NetworkThread : public QThread
{
    Q_OBJECT

public:
    explicit NetworkThread(Connection_TCP *owner);
    ~NetworkThread() override;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> connected{false};

    Connection_TCP *const owner;
    ByteRing *const readRing;
    ByteRing *const writeRing;

    static constexpr int32_t kConnectWaitMs = 1500;
    static constexpr int32_t kSendChunk = 256;
    static constexpr int32_t kReadChunk = 1024;
    static constexpr int32_t kIoWaitMs = 1;
    static constexpr int32_t kIdleSleepMs = 2;

protected:
    void run() override;

private:
    bool connectSocket();
    // Sends one piece of the write ring; answers the bytes taken.
    int32_t sendStep(uint8_t *scratch);
    // Answers the bytes stored in the read ring.
    int32_t receiveStep(uint8_t *scratch);
    // Stores `piece` whole in the read ring, waiting while it is full; false on a stop request.
    bool storeReceived(const uint8_t *piece, int32_t length);
    // The link went down: notes why, discards the socket and drops what was queued for it, so
    // a reconnected controller never receives the tail of an interrupted stream.
    void loseLink();
    // The attempt failed: notes why and counts it for the reconnect schedule.
    void failAttempt(const QString &why);
    void discardSocket();
    // Sleeps `ms` in short steps; false when a stop request cut it short.
    bool sleepUnlessStopped(int32_t ms) const;

    // Copied at construction: the owner changes them only while the worker is stopped.
    const QHostAddress address;
    const uint16_t remotePort;
    std::unique_ptr<QTcpSocket> socket;
};
