/*
 * Reads one network camera as a chain of single HTTP requests. A request goes from queue, after
 * its delay on waitTimer, to sendRequest; the reply's signals collect the body in buffer, and
 * requestFinished gives it to the request's handler. start() opens with the first generator's
 * request, while startMode begins a stream in which a finished frame request queues its successor.
 * A non-null reply marks a request in flight.
 */
#include "vision/HTTPVisionWorker.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QUrl>
#include <memory>

HTTPVisionWorker::HTTPVisionWorker(const QString &id_, const QString &name_, Generator first, QObject *parent)
    : VisionWorker(parent), network(new QNetworkAccessManager(this)), name(name_), id(id_),
      generator(std::move(first))
{
    waitTimer.setSingleShot(true);
    // The pace is a least gap between requests; a coarse timer may fire up to 5% early.
    waitTimer.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer, &QTimer::timeout, this, &HTTPVisionWorker::wait_timeout);
    // Counted from the last progress, so a slow camera that keeps sending is never cut off.
    request.setTransferTimeout(kTransferTimeoutMs);
}

HTTPVisionWorker::~HTTPVisionWorker()
{
    if (reply) {
        QNetworkReply *r = reply;
        reply = nullptr;
        // abort() emits finished at once, so the reply is cut off first; otherwise requestFinished
        // would run a handler on a worker being destroyed.
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        delete r;
    }
}

void HTTPVisionWorker::queueRequest(const HTTPRequest &r)
{
    // An empty queue does not mean idle: a request in flight has already left it, and
    // startNextRequest then returns at its reply test.
    const bool wasEmpty = queue.isEmpty();
    queue.append(r);
    if (wasEmpty)
        startNextRequest();
}

void HTTPVisionWorker::startNextRequest()
{
    // One request in flight: the next waits until the current one has finished.
    if (queue.isEmpty() || reply || waitTimer.isActive())
        return;
    // The delay counts from when nothing is in flight, not from the last send: with a delay of 40
    // and a reply that took 100 ms, requests leave 140 ms apart.
    const int delay = queue.first().delay;
    if (delay != 0)
        waitTimer.start(delay);
    else
        wait_timeout();
}

void HTTPVisionWorker::wait_timeout()
{
    if (queue.isEmpty() || reply)
        return;
    sendRequest(queue.takeFirst());
}

void HTTPVisionWorker::sendRequest(const HTTPRequest &r)
{
    if (r.url.isEmpty()) {
        // An empty URL skips the network: the handler gets an empty body, but currentFailed()
        // stays false, unlike after a failed request.
        if (r.handler) {
            m_currentFailed = false;
            r.handler(QByteArray());
        }
        startNextRequest();
        return;
    }
    current = r;
    buffer.clear();
    m_replyFailed = false;
    request.setUrl(QUrl(r.url, QUrl::TolerantMode));
    reply = network->get(request);
    reply->setReadBufferSize(kReadAheadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HTTPVisionWorker::requestMetaData);
    connect(reply, &QNetworkReply::downloadProgress, this, &HTTPVisionWorker::requestProgress);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPVisionWorker::requestReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &HTTPVisionWorker::requestError);
    connect(reply, &QNetworkReply::finished, this, &HTTPVisionWorker::requestFinished);
}

void HTTPVisionWorker::requestProgress() {}

void HTTPVisionWorker::abortOversizedReply()
{
    qWarning().noquote() << "VISION: HTTP Camera error: reply body over" << kMaxBodyBytes << "bytes from"
                         << reply->url().toString() << "- aborted";
    buffer.clear();
    buffer.squeeze();
    // Set before the abort, since requestFinished runs inside it and reads the flag. Afterwards
    // reply may be null or belong to the next request, so callers return at once.
    m_replyFailed = true;
    // The abort finishes the reply, which runs requestFinished as for any failed request.
    reply->abort();
}

// A reply with no Content-Length counts as 0 and passes here; requestReadyRead then holds it to
// the cap by what arrives.
void HTTPVisionWorker::requestMetaData()
{
    // A body announced beyond the cap is refused before any of it is read.
    if (reply && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxBodyBytes)
        abortOversizedReply();
}

void HTTPVisionWorker::requestReadyRead()
{
    if (!reply)
        return;
    // Tested before reading, so buffer never passes the cap: 67,000,000 bytes held and 108,864
    // waiting make exactly 67,108,864 and are accepted, one more aborts.
    if (buffer.size() + reply->bytesAvailable() > kMaxBodyBytes) {
        abortOversizedReply();
        return;
    }
    buffer.append(reply->readAll());
}

void HTTPVisionWorker::requestError(QNetworkReply::NetworkError err)
{
    Q_UNUSED(err);
    m_replyFailed = true;
    auto *r = qobject_cast<QNetworkReply *>(sender());
    qWarning().noquote() << "VISION: HTTP Camera error: " + (r ? r->errorString() : QString());
}

void HTTPVisionWorker::requestFinished()
{
    if (!reply)
        return;
    reply->deleteLater();
    reply = nullptr;
    // The handler may start another request at once, and sendRequest then overwrites current,
    // buffer and m_replyFailed; the copies keep this reply's result unchanged.
    const HTTPRequest done = current;
    m_currentFailed = m_replyFailed;
    if (done.handler)
        done.handler(m_replyFailed ? QByteArray() : QByteArray(buffer));
    m_currentFailed = false;
    // Good or bad, a frame request queues the next one, so a camera that comes back resumes.
    if (done.mode != -1 && generators.contains(done.mode))
        queue.append(generators.value(done.mode)(this));
    startNextRequest();
}

// The aborted request's handler is not called and no successor is queued. The timer must stop too,
// because an active one holds back the next request.
void HTTPVisionWorker::cancelRequests()
{
    if (reply) {
        current.mode = -1;
        current.handler = nullptr;
        QNetworkReply *r = reply;
        reply = nullptr;
        // Its own abort notifications would find nothing to do; they are not delivered at all.
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        buffer.clear();
        r->deleteLater();
    }
    waitTimer.stop();
    queue.clear();
}

void HTTPVisionWorker::startWithoutModes(bool unreachable)
{
    modes.clear();
    modes.publish();
    announceStarted(&modes);
    if (unreachable)
        emit openFailed(name);
}

void HTTPVisionWorker::startWithModes()
{
    announceStarted(&modes);
}

void HTTPVisionWorker::start()
{
    qDebug().noquote() << "VISION HTTP: starting http camera device";
    modes.clear();
    if (generator)
        queueRequest(generator(this));
}

void HTTPVisionWorker::startMode(int device_mode)
{
    if (mode != -1)
        return;
    mode = device_mode;
    if (!generators.contains(device_mode))
        return;
    streamRequest = generators.value(device_mode)(this);
    // Stamped here for the first frame request only; requestFinished queues later ones as the
    // generator returns them, so their own mode field decides whether the stream goes on.
    streamRequest.mode = device_mode;
    buffer.clear();
    queueRequest(streamRequest);
}

void HTTPVisionWorker::stopMode(int device_mode)
{
    if (mode == -1 || mode != device_mode)
        return;
    cancelRequests();
    streamRequest = HTTPRequest();
    mode = -1;
}

void HTTPVisionWorker::stop()
{
    qDebug().noquote() << "VISION HTTP: stopping httpcamera device";
    // Does nothing when no mode runs; the cancelRequests call below then ends an opening request
    // still on its way.
    stopMode(mode);
    cancelRequests();
    generators.clear();
    emit finished();
}

void HTTPVisionWorker::frameChanged(QImage image)
{
    // Over the limit a picture is counted and discarded, not queued, so slow consumers cause no
    // backlog.
    if (framesInFlight.load() >= maxFramesInFlight) {
        ++dropped;
        return;
    }
    auto data = std::make_shared<VisionFrameData>();
    data->size = image.size();
    data->image = image;
    data->ref = data.get();
    offerFrame(mode, VisionFrame(data));
}

void HTTPVisionWorker::accepted(void *ref)
{
    Q_UNUSED(ref);
    frameReturned();
}

void HTTPVisionWorker::requestSettings()
{
    emit cameraSettings(VisionCameraSettings());
}

void HTTPVisionWorker::updateSettings(VisionCameraSettings settings)
{
    Q_UNUSED(settings);
}
