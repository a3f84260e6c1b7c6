#pragma once
// A plain byte stream to a controller listening on a TCP port. The caller fills the write
// ring and empties the read ring; the worker (NetworkThread) owns the socket, moves the bytes
// and reconnects by itself. Called from the driver's thread; the address and ports are
// changed only while the connection is closed.

#include "laser/connections/ByteRing.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionFailure.h"
#include "laser/connections/ReconnectBackoff.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class NetworkThread;

class Connection_TCP : public Connection
{
    Q_OBJECT

public:
    explicit Connection_TCP(QObject *parent = nullptr);
    ~Connection_TCP() override;

    int32_t GetType() override;
    void Close() override;
    int32_t MaxDatagramSize() override;
    bool IsAvailable() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Disconnect() override;
    void Shutdown() override;
    // The last failed attempt or dropped link; cleared when the link opens.
    QString GetErrorText() override;
    // The address as it was given and the port connected to ("192.168.1.20:23").
    QString TargetText() override;
    int32_t Write(const char *data, int32_t length) override;
    void WaitForSpace(int32_t bytes) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;
    void setNetworkPorts(uint16_t localPort, uint16_t remotePort) override;
    uint64_t LinkGeneration() override;

    // Closes, then takes `host` as a numeric IPv4 or IPv6 address; a host name is not looked
    // up and leaves a null address that never connects. `port` is not used: the ports come
    // from setNetworkPorts. A new target is tried at once, and quickly again at first.
    void setAddress(const QString &host, uint16_t port);

    // Milliseconds on the clock the reconnect schedule runs on; any thread.
    int64_t clockMs() const { return clock.elapsed(); }

    static constexpr int32_t kReadRingSize = 16384;
    static constexpr int32_t kWriteRingSize = 32768;
    // How long stopping waits for the worker.
    static constexpr int32_t kStopWaitMs = 2000;
    // Between the first attempts after a working link or a new address.
    static constexpr int32_t kQuickRetryMs = 100;

    QHostAddress address;
    uint16_t remotePort = 0;
    uint16_t localPort = 0;
    ByteRing readRing;  // filled by the worker
    ByteRing writeRing; // emptied by the worker
    // Raised by the worker on every link it makes.
    std::atomic<uint64_t> linkGeneration{0};
    QString host;       // the address text as given, for the target text
    // Used by the worker only while it runs; reset by setAddress while none runs. Kept here so
    // that closing and opening again does not start the quick attempts over.
    ReconnectBackoff backoff{kQuickRetryMs};
    ConnectionFailure failure; // noted by the worker

private:
    void stopWorker();

    std::unique_ptr<NetworkThread> worker;
    QElapsedTimer clock;
};
