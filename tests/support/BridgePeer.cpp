/*
 * Runs a polling loop on one thread that moves relay frames from a TCP client to a UDP socket and
 * wraps the replies for the way back. The constructor starts the thread and the destructor ends
 * it; atomics carry the port, the connection count and the stop request between threads.
 */
#include "support/BridgePeer.h"

#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/RelayFrameDecoder.h"
#include "laser/connections/RelayPacket.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <chrono>
#include <memory>

namespace testsupport {

BridgePeer::BridgePeer(const QHostAddress &address, uint16_t port, uint16_t controllerPort)
    : m_controllerPort(controllerPort)
{
    m_thread = std::thread([this, address, port] { run(address, port); });
    // Waits until run() has published its port, so port() is final once construction ends.
    while (!m_ready.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

BridgePeer::~BridgePeer()
{
    m_stop = true;
    m_thread.join();
}

void BridgePeer::run(QHostAddress address, uint16_t port)
{
    QTcpServer server;
    const bool listening = server.listen(address, port);
    m_port = listening ? server.serverPort() : 0;
    // Set after m_port, and on a failed listen too, or the constructor would wait forever.
    m_ready = true;
    if (!listening)
        return;
    QUdpSocket controller;
    if (m_controllerPort)
        controller.bind(QHostAddress::LocalHost, 0);
    // The socket is a child of the server; declared later, it is destroyed first and so not
    // deleted twice.
    std::unique_ptr<QTcpSocket> client;
    RelayFrameDecoder decoder;
    while (!m_stop.load()) {
        // Waits 5 ms only while there is no client, so polling does not delay traffic.
        if (server.waitForNewConnection(client ? 0 : 5)) {
            client.reset(server.nextPendingConnection());
            // Drops any partial frame of the previous connection.
            decoder.reset();
            ++m_connections;
        }
        if (!client)
            continue;
        if (client->state() != QAbstractSocket::ConnectedState) {
            client.reset();
            continue;
        }
        if (client->bytesAvailable() > 0 || client->waitForReadyRead(2)) {
            char piece[1024];
            for (;;) {
                const qint64 n = client->read(piece, decoder.wanted() < 1024 ? decoder.wanted() : 1024);
                if (n <= 0)
                    break;
                RelayPacket packet;
                if (decoder.feed(piece, int32_t(n), packet) && m_controllerPort)
                    controller.writeDatagram(packet.payload, QHostAddress::LocalHost, m_controllerPort);
            }
        }
        if (m_controllerPort && (controller.hasPendingDatagrams() || controller.waitForReadyRead(1))) {
            while (controller.hasPendingDatagrams()) {
                QByteArray datagram(int(controller.pendingDatagramSize()), '\0');
                controller.readDatagram(datagram.data(), datagram.size());
                client->write(relayFrame({Connection_TCP_Relay::kPacketType, datagram}));
            }
            client->waitForBytesWritten(5);
        }
    }
}

} // namespace testsupport
