/*
 * Carries packets between the owner's lists and a bridge: run connects when there is no socket,
 * sends one framed packet, then reads what has arrived through the decoder. A list is locked only
 * while a packet is taken or appended, not during socket work. Losing the link discards the socket
 * and the half-read frame together, and the next pass connects again. Failed attempts are spaced
 * by a fixed pause.
 */
#include "laser/connections/NetworkThread_R.h"

#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/StoppableWaits.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QtDebug>

#include <algorithm>

namespace {

// Picks out the errors that mean nothing answered at the address. Others, such as a missing
// permission to open sockets, say nothing about the bridge.
bool meansNoBridge(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return true;
    default:
        return false;
    }
}

} // namespace

NetworkThread_R::NetworkThread_R(Connection_TCP_Relay *owner_)
    : owner(owner_)
    , address(owner_->address)
    , remotePort(owner_->remotePort)
{
}

NetworkThread_R::~NetworkThread_R() = default;

bool NetworkThread_R::sleepUnlessStopped(int32_t ms) const
{
    return ::sleepUnlessStopped(stopRequested, ms);
}

void NetworkThread_R::discardSocket()
{
    if (socket) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        socket.reset();
    }
    // A frame cut by the lost link must not swallow the start of the next link's stream.
    decoder.reset();
    connected = false;
}

bool NetworkThread_R::connectAttempt()
{
    // True here means "do not pause and retry", not "connected": there may be no socket. The
    // caller must test stopRequested before going on, as run does.
    if (stopRequested.load())
        return true;
    connected = false;
    if (!socket)
        socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address, remotePort, QIODevice::ReadWrite);
    waitForConnection(*socket, stopRequested, kConnectWaitMs);
    const bool ok = socket->state() == QAbstractSocket::ConnectedState;
    if (ok) {
        // Set after connecting, as the options need an open socket. A small system buffer leaves
        // more of a long frame counted in bytesToWrite, which writesDrained is based on; low delay
        // sends short frames without waiting to merge them.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferSize);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    } else if (!stopRequested.load()) {
        QAbstractSocket::SocketError error = socket->error();
        // Still connecting when the wait ran out.
        if (error == QAbstractSocket::UnknownSocketError)
            error = QAbstractSocket::SocketTimeoutError;
        qWarning().noquote() << "Bridge relay connection failed, socket error" << int(error)
                             << socket->errorString();
        // A plain timeout counts too, through the substitution above. Attempts go on even after
        // the flag is set.
        if (meansNoBridge(error))
            bridgeMissing = true;
        discardSocket();
    } else {
        discardSocket();
    }
    connected = ok;
    return ok;
}

bool NetworkThread_R::sendStep()
{
    RelayPacket packet;
    {
        // The lock ends with this block, so a thread that queues a packet does not wait for the
        // network.
        QMutexLocker lock(&owner->outgoingMutex);
        if (owner->outgoing.isEmpty())
            return false;
        packet = owner->outgoing.takeFirst();
    }
    writesDrained = false;
    const QByteArray frame = relayFrame(packet);
    if (socket) {
        if (socket->write(frame) >= 0)
            socket->waitForBytesWritten(kIoWaitMs);
        if (socket->state() != QAbstractSocket::ConnectedState) {
            qWarning().noquote() << "Socket write error:" << socket->errorString();
            discardSocket();
        }
    }
    logConnectionTraffic("O:", frame.constData(), int32_t(frame.size()), TrafficFormat::Hex);
    return true;
}

int32_t NetworkThread_R::receiveStep()
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        discardSocket();
        return 0;
    }
    // A wait of 0 does not block, but it lets the socket notice new bytes or a closed link, which
    // nothing else does without an event loop.
    if (socket->bytesAvailable() <= 0 && !socket->waitForReadyRead(0))
        return 0;
    char piece[kReadChunk];
    int32_t received = 0;
    for (;;) {
        // Never reads past the current header or payload. A frame with 3000 payload bytes is read
        // as 3, 1024, 1024 and 952, and the last piece completes the packet.
        const int32_t want = std::min(decoder.wanted(), kReadChunk);
        const qint64 n = socket->read(piece, want);
        if (n <= 0)
            return received;
        received += int32_t(n);
        RelayPacket packet;
        if (decoder.feed(piece, int32_t(n), packet)) {
            QMutexLocker lock(&owner->incomingMutex);
            owner->incoming.append(std::move(packet));
        }
        logConnectionTraffic("  I:", piece, int32_t(n), TrafficFormat::Hex);
    }
}

void NetworkThread_R::run()
{
    QElapsedTimer idle;
    idle.start();
    while (!stopRequested.load()) {
        if (!socket && !connectAttempt()) {
            sleepUnlessStopped(kRetryPauseMs);
            continue;
        }
        if (stopRequested.load())
            break;
        const bool sent = sendStep();
        if (socket) {
            // Keeps the socket's own buffer moving: without an event loop only a wait flushes it.
            if (socket->bytesToWrite() > 0)
                socket->waitForBytesWritten(0);
            // If the link breaks with bytes unsent, the flag stays false until a later socket has
            // nothing left to send.
            if (!writesDrained.load() && socket->bytesToWrite() == 0)
                writesDrained = true;
        }
        const int32_t received = receiveStep();
        if (received > 0)
            idle.restart();
        if (sent)
            idle.restart();
        // Polls without sleeping for the first half millisecond after traffic, so a quick reply is
        // picked up at once. Restarting the clock after a nap gives another such stretch before
        // the next one.
        if (!sent && received == 0 && idle.nsecsElapsed() > kIdleNs) {
            QThread::msleep(kIdleSleepMs);
            idle.restart();
        }
    }
    discardSocket();
}
