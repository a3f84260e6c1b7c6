#pragma once
// A machine that offers an HTTP interface instead of a byte stream. The driver's worker thread
// calls the request operations, which block until the reply has finished; the requests run on
// the connection's own HTTP thread. Constructed and destroyed on the user-interface thread;
// never call a request operation on the HTTP thread itself.

#include "laser/connections/Connection.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

class Connection_HTTP_Sync_Private;
class QNetworkReply;
class QThread;

class Connection_HTTP_Sync : public Connection
{
    Q_OBJECT

public:
    explicit Connection_HTTP_Sync(QObject *parent = nullptr);
    ~Connection_HTTP_Sync() override;

    int32_t GetType() override;
    int32_t MaxDatagramSize() override;
    bool IsAvailable() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Close() override;
    void Disconnect() override;
    void Shutdown() override;
    void Reopen() override;
    int32_t Write(const char *data, int32_t length) override;
    void WaitForSpace(int32_t bytes) override;
    void ClearBuffers() override;
    void WaitForWritesDone(int32_t timeoutMs) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;

    // The host text as typed: a name or an address, with an optional ":port".
    void setAddress(const QString &host);
    QUrl buildUrl(const QByteArray &path) const;

    // Each returns the finished reply (null when no request is pending). The reply stays owned
    // by the connection and is valid until this connection's next request starts.
    QNetworkReply *get(const QByteArray &path);
    QNetworkReply *get(const QByteArray &path, const QMap<QByteArray, QByteArray> &query);
    QNetworkReply *get(const QUrl &url);
    QNetworkReply *uploadFile(const QByteArray &path, const QByteArray &filename,
                              const QByteArray &fileData);

    // The query part for `query`, one item per entry in key order.
    static QString buildQuery(const QMap<QByteArray, QByteArray> &query);

    static constexpr int32_t kFinishPollMs = 50;
    static constexpr int32_t kQuitWaitMs = 200;
    static constexpr int32_t kQuitRetryMs = 250;

    QByteArray baseUrl;

public slots:
    // Aborts a pending reply, which then finishes with an error. Any thread.
    void abort();

signals:
    void internalGetRequest(QUrl url);
    void internalPostJson(QUrl url, const QJsonObject &bodyObj);
    void internalPostFile(QUrl url, const QByteArray &filename, const QByteArray &fileData);
    void internalDelete(QUrl url);

private:
    QNetworkReply *waitForReply();

    Connection_HTTP_Sync_Private *priv = nullptr; // lives on httpThread; deleted there
    QThread *httpThread = nullptr;                // child of this object
};
