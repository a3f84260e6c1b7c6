#pragma once
// The worker of Connection_TCP_Relay. It creates, connects, uses and deletes the socket on
// its own thread, sends one queued packet per pass and decodes received frames into the
// owner's incoming list. The owner creates, stops and deletes it; the two share only the
// packet lists (under the owner's mutexes) and the atomic flags.

#include "laser/connections/RelayFrameDecoder.h"

#include <QHostAddress>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class Connection_TCP_Relay;
class QTcpSocket;

class NetworkThread_R : public QThread
{
    Q_OBJECT

public:
    explicit NetworkThread_R(Connection_TCP_Relay *owner);
    ~NetworkThread_R() override;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> connected{false};
    // No packet has been taken since the socket last had nothing left to send.
    std::atomic<bool> writesDrained{true};
    // Set by a failed attempt that means no bridge listens at the address; stays set.
    std::atomic<bool> bridgeMissing{false};

    Connection_TCP_Relay *const owner;

    static constexpr int32_t kConnectWaitMs = 1500;
    static constexpr int32_t kRetryPauseMs = 100;
    static constexpr int32_t kSendBufferSize = 4096;
    static constexpr int32_t kReadChunk = 1024;
    static constexpr int32_t kIoWaitMs = 1;
    static constexpr int64_t kIdleNs = 500000; // 0.5 ms without traffic before a 1 ms nap
    static constexpr int32_t kIdleSleepMs = 1;

protected:
    void run() override;

private:
    bool connectAttempt();
    bool sendStep();
    int32_t receiveStep();
    void discardSocket();
    bool sleepUnlessStopped(int32_t ms) const;

    const QHostAddress address;
    const uint16_t remotePort;
    std::unique_ptr<QTcpSocket> socket;
    RelayFrameDecoder decoder;
};
