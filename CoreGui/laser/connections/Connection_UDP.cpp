#include "laser/connections/Connection_UDP.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionTrafficLog.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>
#include <QtDebug>

namespace {

constexpr int32_t kOpenRetryMs = 15;
// The controllers' own header inside each datagram.
constexpr int32_t kDatagramOverhead = 12;
constexpr int kDottedParts = 4;

// A socket bound to every address reports IPv4 senders as IPv4-mapped IPv6 addresses.
QHostAddress plainSender(const QHostAddress &sender)
{
    if (sender.protocol() == QAbstractSocket::IPv6Protocol) {
        bool isV4 = false;
        const quint32 v4 = sender.toIPv4Address(&isV4);
        if (isV4)
            return QHostAddress(v4);
    }
    return sender;
}

} // namespace

std::vector<NetworkInterfaceRecord> networkInterfaceRecords()
{
    std::vector<NetworkInterfaceRecord> records;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        NetworkInterfaceRecord r;
        r.valid = iface.isValid();
        r.up = iface.flags().testFlag(QNetworkInterface::IsUp);
        r.type = iface.type();
        r.mtu = iface.maximumTransmissionUnit();
        records.push_back(r);
    }
    return records;
}

int32_t maxDatagramSizeOf(const std::vector<NetworkInterfaceRecord> &interfaces)
{
    int32_t m = 0;
    for (const NetworkInterfaceRecord &r : interfaces) {
        if (!r.valid || !r.up)
            continue;
        if (r.type != QNetworkInterface::Ethernet && r.type != QNetworkInterface::Wifi)
            continue;
        if (m == 0 || r.mtu < m)
            m = r.mtu;
    }
    return m - kDatagramOverhead > 0 ? m - kDatagramOverhead : 0;
}

QString normaliseDottedAddress(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    QString out;
    out.reserve(text.size() + kDottedParts);
    int index = 0;
    for (QString part : parts) {
        while (part.size() >= 2 && part.startsWith(QLatin1Char('0')))
            part.remove(0, 1);
        out += part;
        if (index < kDottedParts - 1)
            out += QLatin1Char('.');
        ++index;
    }
    return out;
}

Connection_UDP::Connection_UDP(QObject *parent)
    : Connection(parent)
{
}

Connection_UDP::~Connection_UDP()
{
    Close();
}

int32_t Connection_UDP::GetType()
{
    return ConnectionKindId::UDP;
}

void Connection_UDP::Close()
{
    socket.reset();
}

int32_t Connection_UDP::MaxDatagramSize()
{
    return maxDatagramSizeOf(networkInterfaceRecords());
}

bool Connection_UDP::IsAvailable()
{
    return true;
}

bool Connection_UDP::IsOpen()
{
    return socket != nullptr;
}

bool Connection_UDP::OpenWait(int32_t timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (IsOpen())
            break;
        Open();
        if (!IsOpen())
            QThread::msleep(kOpenRetryMs);
    }
    return IsOpen();
}

void Connection_UDP::Open()
{
    if (socket)
        return;
    auto fresh = std::make_unique<QUdpSocket>();
    // Every local address, so replies arrive on whichever interface the controller is on.
    if (!fresh->bind(localPort)) {
        qWarning().noquote() << "Connection failed";
        return;
    }
    socket = std::move(fresh);
}

void Connection_UDP::Disconnect()
{
    Close();
}

void Connection_UDP::Shutdown()
{
    Disconnect();
}

int32_t Connection_UDP::Write(const char *data, int32_t length)
{
    // A datagram of no bytes is still a datagram on the wire, and a controller may take it as a
    // packet: nothing to send means nothing is sent.
    if (!socket || !data || length <= 0)
        return 0;
    // Qt delivers a datagram for a null address to the local host; nothing may go there.
    if (address.isNull())
        return 0;
    logConnectionTraffic("O:", data, length, TrafficFormat::Hex);
    // Datagrams are not buffered: the send result is the socket's report of the bytes written.
    const qint64 sent = socket->writeDatagram(data, length, address, remotePort);
    return sent > 0 ? static_cast<int32_t>(sent) : 0;
}

bool Connection_UDP::Read(QByteArray &buffer)
{
    if (!socket || !socket->hasPendingDatagrams())
        return false;
    const qint64 size = socket->pendingDatagramSize();
    if (size < 0)
        return false;
    // One spare byte so even a datagram of no bytes is taken off the socket.
    QByteArray datagram(static_cast<qsizetype>(size) + 1, Qt::Uninitialized);
    QHostAddress sender;
    const qint64 got = socket->readDatagram(datagram.data(), size + 1, &sender);
    if (got < 0)
        return false;
    if (plainSender(sender) != plainSender(address))
        return false;
    buffer.append(datagram.constData(), static_cast<qsizetype>(got));
    logConnectionTraffic("I:", buffer.constData(), static_cast<int32_t>(buffer.size()),
                         TrafficFormat::Hex);
    return true;
}

bool Connection_UDP::ReadLine(QByteArray &)
{
    return false;
}

void Connection_UDP::setNetworkPorts(uint16_t local, uint16_t remote)
{
    localPort = local;
    remotePort = remote;
}

void Connection_UDP::setAddress(const QString &host, uint16_t)
{
    Close();
    // Numeric forms only; a name is never looked up.
    address = QHostAddress(normaliseDottedAddress(host));
    if (localPort == 0)
        qWarning().noquote() << "Connection failed - ports not set";
}
