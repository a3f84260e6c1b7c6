#include "laser/connections/Connection_TCP_Relay.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/NetworkThread_R.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

namespace {

constexpr int32_t kOpenPollMs = 15;
constexpr int32_t kQueuePollMs = 10;

} // namespace

Connection_TCP_Relay::Connection_TCP_Relay(QObject *parent)
    : Connection(parent)
{
}

Connection_TCP_Relay::~Connection_TCP_Relay()
{
    stopWorker();
}

int32_t Connection_TCP_Relay::GetType()
{
    return ConnectionKindId::TCP_R;
}

void Connection_TCP_Relay::stopWorker()
{
    if (!worker)
        return;
    worker->stopRequested = true;
    if (!worker->wait(QDeadlineTimer(kStopWaitMs))) {
        // Every wait of the worker is bounded and tests the stop flag, so only a system call
        // that hangs gets here; a thread that may hold a list's mutex is never terminated.
        qWarning() << "Bridge relay worker did not end in time; waiting for it";
        worker->wait();
    }
    worker.reset();
}

void Connection_TCP_Relay::Close()
{
    stopWorker();
    {
        QMutexLocker lock(&incomingMutex);
        incoming.clear();
    }
    QMutexLocker lock(&outgoingMutex);
    outgoing.clear();
}

int32_t Connection_TCP_Relay::MaxDatagramSize()
{
    return 0;
}

bool Connection_TCP_Relay::IsAvailable()
{
    return true;
}

bool Connection_TCP_Relay::IsOpen()
{
    return worker && worker->connected.load();
}

bool Connection_TCP_Relay::bridgeMissing()
{
    return worker && worker->bridgeMissing.load();
}

bool Connection_TCP_Relay::OpenWait(int32_t timeoutMs)
{
    Open();
    QElapsedTimer timer;
    timer.start();
    while (!IsOpen() && worker && !worker->bridgeMissing.load() && timer.elapsed() < timeoutMs)
        QThread::msleep(kOpenPollMs);
    return IsOpen();
}

void Connection_TCP_Relay::Open()
{
    if (worker)
        return;
    worker = std::make_unique<NetworkThread_R>(this);
    worker->start(QThread::HighPriority);
}

void Connection_TCP_Relay::Disconnect()
{
    Close();
}

int32_t Connection_TCP_Relay::outgoingCount()
{
    QMutexLocker lock(&outgoingMutex);
    return int32_t(outgoing.size());
}

void Connection_TCP_Relay::Shutdown()
{
    QElapsedTimer timer;
    timer.start();
    while (outgoingCount() > 0 && worker && !worker->writesDrained.load()
           && timer.elapsed() < kShutdownWaitMs)
        QThread::msleep(kQueuePollMs);
    Disconnect();
}

int32_t Connection_TCP_Relay::Write(const char *data, int32_t length)
{
    if (!data || length <= 0)
        return 0;
    if (length > kRelayMaxPayload) {
        qWarning() << "Bridge relay packet too long:" << length << "bytes";
        return 0;
    }
    if (IsOpen()) {
        while (outgoingCount() > kMaxWaitingPackets && IsOpen())
            QThread::msleep(kQueuePollMs);
    }
    RelayPacket packet{kPacketType, QByteArray(data, length)};
    QMutexLocker lock(&outgoingMutex);
    outgoing.append(std::move(packet));
    return length;
}

void Connection_TCP_Relay::WaitForWritesDone(int32_t timeoutMs)
{
    if (!IsOpen())
        return;
    QElapsedTimer timer;
    timer.start();
    while (outgoingCount() > 0 && worker && !worker->writesDrained.load()
           && timer.elapsed() < timeoutMs && IsOpen())
        QThread::msleep(kQueuePollMs);
}

bool Connection_TCP_Relay::Read(QByteArray &buffer)
{
    RelayPacket packet;
    {
        QMutexLocker lock(&incomingMutex);
        if (incoming.isEmpty())
            return false;
        packet = incoming.takeFirst();
    }
    buffer.append(packet.payload);
    return !packet.payload.isEmpty();
}

bool Connection_TCP_Relay::ReadLine(QByteArray &buffer)
{
    return Read(buffer);
}

void Connection_TCP_Relay::setNetworkPorts(uint16_t local, uint16_t remote)
{
    localPort = local;
    remotePort = remote;
}

void Connection_TCP_Relay::setAddress(const QString &host, uint16_t)
{
    Close();
    // The constructor parses numeric forms only; it never resolves a name.
    address = QHostAddress(host);
    if (localPort == 0)
        qWarning().noquote() << "Connection failed - ports not set";
}
