#pragma once
// A packet stream to the Kerfora Bridge, which relays each packet to a DSP controller on its
// own network. One Write is one packet; the worker (NetworkThread_R) owns the socket, frames
// and sends the packets, decodes what arrives and reconnects by itself. Called from the
// driver's thread (or the discovery wizard's); the address and ports are changed only while
// the connection is closed.

#include "laser/connections/Connection.h"
#include "laser/connections/RelayPacket.h"

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>

class NetworkThread_R;

class Connection_TCP_Relay : public Connection
{
    Q_OBJECT

public:
    explicit Connection_TCP_Relay(QObject *parent = nullptr);
    ~Connection_TCP_Relay() override;

    int32_t GetType() override;
    void Close() override;
    int32_t MaxDatagramSize() override;
    bool IsAvailable() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Disconnect() override;
    // Waits at most kShutdownWaitMs for the queue to leave: while the bridge is unreachable
    // nothing takes it.
    void Shutdown() override;
    int32_t Write(const char *data, int32_t length) override;
    void WaitForWritesDone(int32_t timeoutMs) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;
    void setNetworkPorts(uint16_t localPort, uint16_t remotePort) override;

    // As Connection_TCP::setAddress.
    void setAddress(const QString &host, uint16_t port);
    // A connection attempt of the current worker found no bridge at the address.
    bool bridgeMissing();

    static constexpr uint8_t kPacketType = 0x4C; // 'L'
    static constexpr uint16_t kBridgePort = 5005;
    // A Write waits while more than this many packets are queued.
    static constexpr int32_t kMaxWaitingPackets = 1;
    static constexpr int32_t kStopWaitMs = 2000;
    static constexpr int32_t kShutdownWaitMs = 2000;

    QHostAddress address;
    uint16_t remotePort = 0;
    uint16_t localPort = 0;

    QList<RelayPacket> incoming; // oldest first
    QMutex incomingMutex;
    QList<RelayPacket> outgoing; // oldest first
    QMutex outgoingMutex;

private:
    void stopWorker();
    int32_t outgoingCount();

    std::unique_ptr<NetworkThread_R> worker;
};
