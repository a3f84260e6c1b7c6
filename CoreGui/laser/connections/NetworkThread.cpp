/*
 * Keeps a TCP link going from a worker thread: a pass of run connects when there is no socket,
 * then sends a piece of the write ring and moves what arrived into the read ring. A null socket is
 * the signal to connect, so discarding it leads a lost link back to connectSocket. The owner's
 * backoff decides when that may happen and its failure note says what went wrong. No event loop
 * runs here, so the socket makes progress through its blocking wait calls.
 */
#include "laser/connections/NetworkThread.h"

#include "laser/connections/ByteRing.h"
#include "laser/connections/ConnectionFailure.h"
#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/Connection_TCP.h"
#include "laser/connections/StoppableWaits.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kFullRingRetryMs = 1;

} // namespace

// Keeps pointers into the owner, which must therefore outlive the worker and have its address and
// port set beforehand.
NetworkThread::NetworkThread(Connection_TCP *owner_)
    : owner(owner_)
    , readRing(&owner_->readRing)
    , writeRing(&owner_->writeRing)
    , address(owner_->address)
    , remotePort(owner_->remotePort)
{
}

// Defined here, where QTcpSocket is a complete type: unique_ptr cannot delete the type the header
// only declares.
NetworkThread::~NetworkThread() = default;

bool NetworkThread::sleepUnlessStopped(int32_t ms) const
{
    return ::sleepUnlessStopped(stopRequested, ms);
}

void NetworkThread::discardSocket()
{
    if (socket) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        socket.reset();
    }
    connected = false;
}

void NetworkThread::loseLink()
{
    // One loss can bring two calls in a pass: sendStep loses the link, then receiveStep finds no
    // socket. The first call lowers `connected`, so the loss is noted and counted once. The error
    // must be read before discardSocket deletes the socket.
    if (connected.load()) {
        owner->failure.note(socket ? socketFailureText(socket->error(), socket->errorString())
                                   : socketFailureText(QAbstractSocket::RemoteHostClosedError, QString()));
        owner->backoff.linkLost(owner->clockMs());
    }
    discardSocket();
    writeRing->reset();
}

void NetworkThread::failAttempt(const QString &why)
{
    owner->failure.note(why);
    owner->backoff.attemptFailed();
}

bool NetworkThread::connectSocket()
{
    connected = false;
    // Stamped before the address is checked, so an unusable address waits out the same intervals
    // as a peer that refuses.
    owner->backoff.attemptStarted(owner->clockMs());
    if (address.isNull()) {
        // A host name is never looked up: no attempt could reach it.
        failAttempt(QCoreApplication::translate("Connection", "not a numeric IP address"));
        return false;
    }
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address, remotePort, QIODevice::ReadWrite);
    waitForConnection(*socket, stopRequested, kConnectWaitMs);
    const bool ok = socket->state() == QAbstractSocket::ConnectedState;
    if (!ok) {
        // A stop request cut the attempt short: that is not the peer's failure.
        if (!stopRequested.load()) {
            // A socket still busy connecting when the wait ends has no error of its own to report,
            // so a timeout is noted for it.
            const bool timedOut = socket->state() != QAbstractSocket::UnconnectedState;
            failAttempt(timedOut ? socketFailureText(QAbstractSocket::SocketTimeoutError, QString())
                                 : socketFailureText(socket->error(), socket->errorString()));
        }
        discardSocket();
        return false;
    }
    owner->failure.clear();
    owner->backoff.linkOpened(owner->clockMs());
    ++owner->linkGeneration; // before connected: whoever sees the link sees its number
    connected = true;
    return true;
}

int32_t NetworkThread::sendStep(uint8_t *scratch)
{
    // Bytes are taken only once the socket has handed the last ones to the system, so a peer
    // that stops reading holds them in the ring, where WaitForSpace sees them.
    if (socket->bytesToWrite() > 0) {
        socket->waitForBytesWritten(kIoWaitMs);
        return 0;
    }
    const int32_t queued = writeRing->count();
    if (queued <= 0)
        return 0;
    const int32_t taken = writeRing->read(scratch, std::min(queued, kSendChunk));
    if (taken <= 0)
        return 0;
    logConnectionTraffic("O:", reinterpret_cast<const char *>(scratch), taken, TrafficFormat::Hex);
    if (socket->write(reinterpret_cast<const char *>(scratch), taken) >= 0)
        socket->waitForBytesWritten(kIoWaitMs);
    // The wait above is where a broken link shows itself. Bytes already taken from the ring are
    // not sent again on the next link.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        qWarning().noquote() << "Socket write error:" << socket->errorString();
        loseLink();
    }
    return taken;
}

bool NetworkThread::storeReceived(const uint8_t *piece, int32_t length)
{
    int32_t done = 0;
    // With 1000 bytes and room for 600, the first pass stores 600 and a later one, after a pause,
    // the other 400. A stop request drops the remainder.
    while (done < length) {
        done += readRing->write(piece + done, length - done);
        if (done < length && !sleepUnlessStopped(kFullRingRetryMs))
            return false;
    }
    return true;
}

int32_t NetworkThread::receiveStep(uint8_t *scratch)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        loseLink();
        return 0;
    }
    if (socket->bytesAvailable() <= 0 && !socket->waitForReadyRead(kIoWaitMs))
        return 0;
    // With the ring full nothing is read and the bytes stay in the socket; with 300 bytes free, a
    // read takes at most 300.
    const int32_t chunk = std::min(kReadChunk, readRing->capacity() - readRing->count());
    if (chunk <= 0)
        return 0;
    int32_t received = 0;
    // Free space is not measured again between reads, so later pieces may wait in storeReceived,
    // and sending pauses meanwhile.
    while (!stopRequested.load()) {
        const qint64 n = socket->read(reinterpret_cast<char *>(scratch), chunk);
        if (n <= 0)
            break;
        logConnectionTraffic("  I:", reinterpret_cast<const char *>(scratch), int32_t(n),
                             TrafficFormat::Hex);
        if (!storeReceived(scratch, int32_t(n)))
            break;
        received += int32_t(n);
    }
    return received;
}

void NetworkThread::run()
{
    // One buffer serves both steps because they run in turn and neither keeps it. A piece is never
    // longer than the ring it comes from or goes to.
    std::vector<uint8_t> scratch(size_t(std::max(readRing->capacity(), writeRing->capacity())));
    while (!stopRequested.load()) {
        if (!socket) {
            const int32_t wait = owner->backoff.waitMs(owner->clockMs());
            if (wait > 0) {
                // Goes back to the loop's test afterwards, so a stop request that cut the sleep
                // short ends the thread without another attempt.
                sleepUnlessStopped(wait);
                continue;
            }
            if (!connectSocket())
                continue;
        }
        const int32_t sent = sendStep(scratch.data());
        const int32_t received = receiveStep(scratch.data());
        if (sent == 0 && received == 0)
            QThread::msleep(kIdleSleepMs);
    }
    // Must precede discardSocket, which lowers `connected`. A link closed on request clears the
    // failure count, so the next worker starts with quick attempts.
    if (connected.load())
        owner->backoff.linkClosed();
    discardSocket();
}
