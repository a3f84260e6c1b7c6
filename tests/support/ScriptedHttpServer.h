#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests: each path answers with a
// scripted response and the connection closes after it. It runs on the test's thread, so the
// test must spin the event loop (QSignalSpy::wait, QTRY_...) while a client talks to it.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

class ScriptedHttpServer : public QObject
{
    Q_OBJECT

public:
    ScriptedHttpServer();
    ~ScriptedHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path.
    QString address(const QString &path) const;

    // 200 OK with a Content-Length and body.
    void setBody(const QString &path, const QByteArray &body);
    // 200 OK whose end is the connection's end: no Content-Length, body then close.
    void setBodyUntilClose(const QString &path, const QByteArray &body);
    // A Content-Length of the whole body, then only the first `sent` bytes and, a moment
    // later, a close.
    void setCutBody(const QString &path, const QByteArray &body, int sent);
    // The exact bytes to send before closing.
    void setRawResponse(const QString &path, const QByteArray &response);
    // Reads the request and never answers, until the client gives up.
    void setSilent(const QString &path);
    // A path without a script answers 404 with an empty body.

    // The paths requested so far, in order of arrival.
    QStringList requested;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_responses;
    QStringList m_silent;
    QStringList m_closeLater;
};

} // namespace testsupport
