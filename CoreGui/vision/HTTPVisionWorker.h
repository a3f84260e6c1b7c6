#pragma once
// One network camera read by HTTP, one image per request, on the GUI thread. Made and owned
// by its source; what to ask for comes from request generators given by the source. One
// request is in flight at a time, each with a transfer time-out and a bounded body.
#include "vision/ModeList.h"
#include "vision/VisionWorker.h"
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QTimer>
#include <functional>

class QNetworkAccessManager;

class HTTPVisionWorker : public VisionWorker
{
    Q_OBJECT

public:
    struct HTTPRequest
    {
        int delay = 0;
        QString url;
        std::function<void(QByteArray)> handler;
        int mode = -1;
    };
    using Generator = std::function<HTTPRequest(HTTPVisionWorker *)>;

    HTTPVisionWorker(const QString &id, const QString &name, Generator first, QObject *parent = nullptr);
    ~HTTPVisionWorker() override;

    bool isPresent() const override { return present; }

    // A request that makes no progress for this long is aborted and counts as a failed one.
    static constexpr int kTransferTimeoutMs = 10000;
    // A body beyond this is aborted and counts as a failed request.
    static constexpr qint64 kMaxBodyBytes = qint64(64) * 1024 * 1024;
    // What the network layer reads ahead of us: without a bound it takes in a fast peer's whole
    // body before the first chunk reaches the cap check.
    static constexpr qint64 kReadAheadBytes = qint64(1) * 1024 * 1024;

    QNetworkAccessManager *network = nullptr;
    QNetworkRequest request;
    QNetworkReply *reply = nullptr;
    HTTPRequest current;
    int mode = -1;
    int dropped = 0;
    QList<HTTPRequest> queue;
    QByteArray buffer;
    QTimer waitTimer;
    bool present = true;
    QString name;
    QString id;
    ModeList modes;
    Generator generator;
    QMap<int, Generator> generators;
    HTTPRequest streamRequest;

    // For the first request's handlers: the camera answered with no usable stream (or not at
    // all); it starts with no modes, and a camera that was never reached says so.
    void startWithoutModes(bool unreachable);
    // For the first request's handlers: the camera starts with the modes they filled in.
    void startWithModes();
    // For handlers: whether the reply being handled failed (error, time-out, oversize).
    bool currentFailed() const { return m_currentFailed; }

private slots:
    void wait_timeout();
    void requestProgress();
    void requestReadyRead();
    void requestMetaData();
    void requestError(QNetworkReply::NetworkError err);
    void requestFinished();

public slots:
    void startMode(int device_mode) override;
    void stopMode(int device_mode) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    void start() override;
    void stop() override;
    void accepted(void *ref) override;

private slots:
    void frameChanged(QImage image);

private:
    friend class HTTPVisionDeviceSource;
    void queueRequest(const HTTPRequest &r);
    void startNextRequest();
    void sendRequest(const HTTPRequest &r);
    void cancelRequests();
    void abortOversizedReply();

    bool m_replyFailed = false;
    bool m_currentFailed = false;
};
