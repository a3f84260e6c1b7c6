#include "laser/connections/Connection_TCP.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/HostAddressValidation.h"
#include "laser/connections/NetworkThread.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtDebug>

#include <vector>

namespace {

constexpr int32_t kOpenPollMs = 15;
constexpr int32_t kSpacePollMs = 3;
constexpr int32_t kSpaceWaitMs = 2000;

} // namespace

Connection_TCP::Connection_TCP(QObject *parent)
    : Connection(parent)
{
    readRing.allocate(kReadRingSize);
    writeRing.allocate(kWriteRingSize);
    clock.start();
}

Connection_TCP::~Connection_TCP()
{
    stopWorker();
}

int32_t Connection_TCP::GetType()
{
    return ConnectionKindId::TCP;
}

void Connection_TCP::stopWorker()
{
    if (!worker)
        return;
    worker->stopRequested = true;
    if (!worker->wait(QDeadlineTimer(kStopWaitMs))) {
        // Every wait of the worker is bounded and tests the stop flag, so only a system call
        // that hangs gets here; a thread that may hold a ring's mutex is never terminated.
        qWarning() << "TCP worker did not end in time; waiting for it";
        worker->wait();
    }
    worker.reset();
}

void Connection_TCP::Close()
{
    stopWorker();
}

int32_t Connection_TCP::MaxDatagramSize()
{
    return 0;
}

bool Connection_TCP::IsAvailable()
{
    return true;
}

bool Connection_TCP::IsOpen()
{
    return worker && worker->connected.load();
}

bool Connection_TCP::OpenWait(int32_t timeoutMs)
{
    Open();
    QElapsedTimer timer;
    timer.start();
    while (!IsOpen() && timer.elapsed() < timeoutMs)
        QThread::msleep(kOpenPollMs);
    return IsOpen();
}

void Connection_TCP::Open()
{
    if (worker)
        return;
    worker = std::make_unique<NetworkThread>(this);
    worker->start(QThread::HighPriority);
}

void Connection_TCP::Disconnect()
{
    Close();
    readRing.reset();
    writeRing.reset();
}

void Connection_TCP::Shutdown()
{
    Disconnect();
}

QString Connection_TCP::GetErrorText()
{
    return failure.text();
}

QString Connection_TCP::TargetText()
{
    const QString shown = host.isEmpty() && !address.isNull() ? address.toString() : host;
    if (shown.isEmpty())
        return QString();
    return networkTargetText(shown, remotePort);
}

int32_t Connection_TCP::Write(const char *data, int32_t length)
{
    if (!data || length <= 0)
        return 0;
    return writeRing.write(reinterpret_cast<const uint8_t *>(data), length);
}

void Connection_TCP::WaitForSpace(int32_t bytes)
{
    QElapsedTimer timer;
    timer.start();
    while (writeRing.capacity() - writeRing.count() < bytes && IsOpen()
           && timer.elapsed() < kSpaceWaitMs)
        QThread::msleep(kSpacePollMs);
}

bool Connection_TCP::Read(QByteArray &buffer)
{
    std::vector<uint8_t> chunk(static_cast<size_t>(kReadRingSize));
    bool any = false;
    for (;;) {
        const int32_t n = readRing.read(chunk.data(), kReadRingSize);
        if (n <= 0)
            break;
        buffer.append(reinterpret_cast<const char *>(chunk.data()), n);
        any = true;
    }
    return any;
}

bool Connection_TCP::ReadLine(QByteArray &buffer)
{
    const int32_t stored = readRing.count();
    if (stored <= 0)
        return false;
    buffer.clear();
    std::vector<uint8_t> line(static_cast<size_t>(kReadRingSize));
    const int32_t n = readRing.readLine(line.data(), kReadRingSize);
    if (n <= 0)
        return false;
    buffer.append(reinterpret_cast<const char *>(line.data()), n);
    return true;
}

uint64_t Connection_TCP::LinkGeneration()
{
    return linkGeneration.load();
}

void Connection_TCP::setNetworkPorts(uint16_t local, uint16_t remote)
{
    localPort = local;
    remotePort = remote;
}

void Connection_TCP::setAddress(const QString &hostText, uint16_t)
{
    Close();
    host = hostText;
    // The constructor parses numeric forms only; it never resolves a name.
    address = QHostAddress(host);
    backoff.reset();
    failure.clear();
    if (localPort == 0)
        qWarning().noquote() << "Connection failed - ports not set";
}
