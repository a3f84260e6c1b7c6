#pragma once
// A scripted Cubiio in a child process (cubiio_http_server.py): the machine's HTTP interface on
// 127.0.0.1 with a port of the system's choosing. It keeps the files uploaded to it, answers
// each path as the machine does unless the test scripts it otherwise (an answer of its own, an
// HTTP error, silence, a cut-off or garbled reply), and logs every request as it arrives.
// Stops the child when it goes.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScriptedCubiioServer
{
public:
    struct Part
    {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray body;
    };
    struct Request
    {
        QString method;
        QString path; // without the query, as "/status"
        QString query;
        QList<Part> parts;
    };

    ScriptedCubiioServer();
    ~ScriptedCubiioServer();

    // Starts the child on a free port; false when it did not come up.
    bool start();
    void stop();
    quint16 port() const { return m_port; }
    // The host text the connection takes: "127.0.0.1:<port>".
    QString host() const;

    // `path` answers 200 with `json`.
    void setJson(const QString &path, const QString &json);
    // `path` answers with the HTTP status `code`.
    void setStatus(const QString &path, int code, const QString &text = QString());
    // Reads the request and answers nothing for `seconds`.
    void setStall(const QString &path, double seconds);
    // Answers `json` after `seconds`.
    void setDelay(const QString &path, double seconds, const QString &json);
    // "close" (a long body announced, a little sent), "garbage" or "xml" (list-uploads only).
    void setKind(const QString &path, const QString &kind);
    // Back to the machine's usual answer.
    void reset(const QString &path);

    // The requests so far, in order of arrival; only those to `path` when it is given.
    QList<Request> requests(const QString &path = QString()) const;
    // Every request that is not one of the polls ("/status", "/progress").
    QList<Request> commands() const;
    void clearLog();
    // The files the machine holds.
    QMap<QString, QByteArray> files() const;
    // Waits until `count` requests to `path` have arrived; false after `timeoutMs`.
    bool waitForRequests(const QString &path, int count, int timeoutMs) const;

private:
    void writeScript();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QJsonObject m_script;
};

} // namespace testsupport
