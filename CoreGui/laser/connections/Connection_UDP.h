#pragma once
// Datagrams to a DSP controller on the local network. There is no thread of its own: every
// operation runs on the caller's thread (the lease holder's), which also creates the socket.
// One Write sends one datagram and one Read delivers one; two drivers must not share it.

#include "laser/connections/Connection.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QUdpSocket;

// What MaxDatagramSize needs to know of one network interface.
struct NetworkInterfaceRecord
{
    bool valid = false;
    bool up = false;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    int mtu = 0;
};

// The machine's interfaces as QNetworkInterface lists them.
std::vector<NetworkInterfaceRecord> networkInterfaceRecords();
// The smallest MTU of the valid, up Ethernet and Wi-Fi interfaces less the 12 bytes the
// controllers' framing takes, or 0. An interface reporting an MTU of 0 restarts the minimum
// at the next qualifying interface.
int32_t maxDatagramSizeOf(const std::vector<NetworkInterfaceRecord> &interfaces);

// Strips the leading zeros users type into controller addresses (192.168.001.020 becomes
// 192.168.1.20). The text is rebuilt as four dotted parts: parts after the fourth follow
// without a separator, and fewer than four leave a trailing ".".
QString normaliseDottedAddress(const QString &text);

class Connection_UDP : public Connection
{
    Q_OBJECT

public:
    explicit Connection_UDP(QObject *parent = nullptr);
    ~Connection_UDP() override;

    int32_t GetType() override;
    void Close() override;
    int32_t MaxDatagramSize() override;
    bool IsAvailable() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Disconnect() override;
    void Shutdown() override;
    int32_t Write(const char *data, int32_t length) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;
    void setNetworkPorts(uint16_t localPort, uint16_t remotePort) override;

    // Closes, then takes the normalised `host` as a numeric address; anything else leaves a
    // null address that nothing is sent to. `port` is not used: the ports come from
    // setNetworkPorts.
    void setAddress(const QString &host, uint16_t port);

    QHostAddress address;
    std::unique_ptr<QUdpSocket> socket; // null while closed
    uint16_t remotePort = 0;
    uint16_t localPort = 0;
};
