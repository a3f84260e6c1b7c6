/*
 * Answers HTTP requests with bytes prepared beforehand. The setters store a response under its
 * path; serve() gathers a request from its socket, looks the path up once and writes what it
 * finds, so a path must be scripted before its request arrives. Two path lists change that course:
 * one holds back the answer, the other delays the close.
 */
#include "support/ScriptedHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

namespace {

constexpr char kHeaderEnd[] = "\r\n\r\n";
// A cut transfer drops its connection a little after the bytes it sent, as a failing link
// does: a close that arrives with the response's first bytes can make the client ask again.
constexpr int kCutCloseDelayMs = 50;

QByteArray okHeader(qsizetype contentLength)
{
    QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    if (contentLength >= 0)
        header += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    return header + "Connection: close\r\n\r\n";
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::address(const QString &path) const
{
    // The path is filled in last, so an escape such as %20 in it is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void ScriptedHttpServer::setBody(const QString &path, const QByteArray &body)
{
    m_responses.insert(path, okHeader(body.size()) + body);
}

void ScriptedHttpServer::setBodyUntilClose(const QString &path, const QByteArray &body)
{
    m_responses.insert(path, okHeader(-1) + body);
}

void ScriptedHttpServer::setCutBody(const QString &path, const QByteArray &body, int sent)
{
    m_responses.insert(path, okHeader(body.size()) + body.left(sent));
    m_closeLater.append(path);
}

void ScriptedHttpServer::setRawResponse(const QString &path, const QByteArray &response)
{
    m_responses.insert(path, response);
}

void ScriptedHttpServer::setSilent(const QString &path)
{
    m_silent.append(path);
}

void ScriptedHttpServer::serve(QTcpSocket *socket)
{
    // A request can arrive in pieces, so the bytes so far are kept on the socket until the
    // header's closing blank line is seen.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains(kHeaderEnd) || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    // "GET /path HTTP/1.1"
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    // Noted before the silent check, so silent and unscripted paths are listed too.
    requested.append(path);
    if (m_silent.contains(path))
        return;
    socket->write(m_responses.value(
        path, QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")));
    // The socket is the timer's context: if it is deleted within the delay, the close is dropped
    // instead of using a dead pointer.
    if (m_closeLater.contains(path))
        QTimer::singleShot(kCutCloseDelayMs, socket, [socket] { socket->disconnectFromHost(); });
    else
        socket->disconnectFromHost();
}

} // namespace testsupport
