#pragma once
// The network half of Connection_HTTP_Sync: lives on the connection's HTTP thread, owns the
// access manager and every reply, and is reached only through blocking queued signals. The
// stored reply and its finished mark are guarded by `mutex` so the caller can poll them.

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class Connection_HTTP_Sync_Private : public QObject
{
    Q_OBJECT

public:
    Connection_HTTP_Sync_Private();
    ~Connection_HTTP_Sync_Private() override;

    // A transfer with no progress for this long is aborted and finishes with an error.
    static constexpr int kTransferTimeoutMs = 1000;

    // Called from any thread: the stored reply, and whether it has finished.
    QNetworkReply *currentReply(bool *finished);

    // Runs on the HTTP thread: aborts a pending reply.
    void abortPending();
    // Runs on the HTTP thread: aborts and deletes the stored reply at once.
    void dropReply();

    // Escapes a file name for the quoted filename parameter of a form-data header.
    static QByteArray quotedFileName(const QByteArray &filename);

public slots:
    void getRequest(QUrl url);
    void postJson(QUrl url, const QJsonObject &bodyObj);
    void postFile(QUrl url, const QByteArray &filename, const QByteArray &fileData);
    void deleteResource(QUrl url);
    void setReplyNull(QObject *obj = nullptr);

private:
    void setReply(QNetworkReply *newReply);

    QNetworkReply *reply = nullptr;
    bool replyFinished = false;
    QMutex mutex;
    QNetworkAccessManager *manager = nullptr; // child of this object
    QNetworkRequest request;
};
