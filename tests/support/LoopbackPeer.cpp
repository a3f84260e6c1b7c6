/*
 * Runs a one-client TCP server in a loop on its own thread. Each pass of run() follows the listen
 * flag, takes a waiting connection, writes the queued bytes, reads what has arrived and then lets
 * the serve function answer. The test's thread steers it through atomics, and through byte lists
 * and a serve function kept under one mutex.
 */
#include "support/LoopbackPeer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace testsupport {

namespace {

constexpr int kSmallSegment = 536;

} // namespace

LoopbackPeer::LoopbackPeer(int receiveBuffer)
    : m_receiveBuffer(receiveBuffer)
{
    m_thread = std::thread([this] { run(); });
    // port() is 0 until the thread listens, so construction waits for that, at most five seconds.
    waitFor([this] { return m_listening.load(); }, 5000);
}

LoopbackPeer::~LoopbackPeer()
{
    // The thread uses the members, so it has to end before they are destroyed.
    m_quit = true;
    m_thread.join();
}

QByteArray LoopbackPeer::received(int index) const
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= m_received.size())
        return QByteArray();
    // A deep copy: the peer's thread goes on appending to its own.
    const QByteArray &bytes = m_received[index];
    return QByteArray(bytes.constData(), bytes.size());
}

void LoopbackPeer::send(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_toSend.append(QByteArray(bytes.constData(), bytes.size()));
}

bool LoopbackPeer::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // One last look, as the condition may have come true during the final sleep.
        if (timer.elapsed() >= ms)
            return done();
        QThread::msleep(1);
    }
    return true;
}

void LoopbackPeer::run()
{
    QTcpServer server;
    std::unique_ptr<QTcpSocket> client;
    const auto dropClient = [&] {
        if (client)
            client->abort();
        client.reset();
        m_clientConnected = false;
    };
    bool opened = false;
    while (!m_quit.load()) {
        if (m_listen.load() && !server.isListening()) {
            if (server.listen(QHostAddress::LocalHost, m_port.load())) {
                // Set on the listening socket because accepted sockets inherit both options.
                if (m_receiveBuffer > 0) {
                    const int size = m_receiveBuffer;
                    const int fd = int(server.socketDescriptor());
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
                    // A small segment size also keeps the client's send buffer small: the
                    // system sizes it from the segment size the peer announces.
                    const int segment = kSmallSegment;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
                }
                // Stored before m_listening, so whoever sees the flag also sees the port. A later
                // listen() asks for this same number.
                m_port = server.serverPort();
                m_listening = true;
            } else {
                QThread::msleep(1);
                continue;
            }
        } else if (!m_listen.load() && server.isListening()) {
            dropClient();
            server.close();
            m_listening = false;
        }
        // With a client the check does not wait, so its traffic is not held up; without one the 1
        // ms wait paces the loop.
        if (server.isListening()
            && (server.hasPendingConnections() || server.waitForNewConnection(client ? 0 : 1))) {
            if (QTcpSocket *next = server.nextPendingConnection()) {
                dropClient();
                // The server is the parent of sockets it hands out; detached, the socket belongs
                // to `client` alone.
                next->setParent(nullptr);
                next->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                client.reset(next);
                {
                    QMutexLocker lock(&m_mutex);
                    m_received.append(QByteArray());
                    // Bytes queued before this point are lost, so a test calls send() once
                    // clientConnected() is true.
                    m_toSend.clear();
                }
                m_clientConnected = true;
                opened = true;
                ++m_accepted;
            }
        }
        if (!client) {
            if (!server.isListening())
                QThread::msleep(1);
            continue;
        }
        QList<QByteArray> out;
        Server serve;
        {
            QMutexLocker lock(&m_mutex);
            // Swapped out under the lock, so send() never waits for a socket write.
            out.swap(m_toSend);
            serve = m_serve;
        }
        for (const QByteArray &bytes : out) {
            client->write(bytes);
            client->waitForBytesWritten(5);
        }
        if (client->bytesToWrite() > 0)
            client->waitForBytesWritten(1);
        QByteArray bytes;
        if (m_reading.load() && (client->bytesAvailable() > 0 || client->waitForReadyRead(1))) {
            bytes = client->readAll();
            if (m_echo.load()) {
                client->write(bytes);
                client->waitForBytesWritten(1);
            }
            QMutexLocker lock(&m_mutex);
            m_received.last().append(bytes);
            // Counts the connection's total: with a limit of 10, reads of 6 and 6 bytes drop it at
            // 12, and all 12 stay recorded. The limit is then cleared, so the next client is kept.
            const int limit = m_dropAfter.load();
            if (limit >= 0 && m_received.last().size() >= limit) {
                m_dropAfter = -1;
                lock.unlock();
                dropClient();
                continue;
            }
        } else if (!m_reading.load()) {
            QThread::msleep(1);
        }
        // Runs even when `bytes` is empty, so the serve function can speak unprompted.
        if (serve && client) {
            const QByteArray answer = serve(bytes, opened);
            opened = false;
            if (!answer.isEmpty()) {
                client->write(answer);
                client->waitForBytesWritten(1);
            }
        }
        if (client->state() == QAbstractSocket::UnconnectedState)
            dropClient();
    }
    dropClient();
    server.close();
}

} // namespace testsupport
