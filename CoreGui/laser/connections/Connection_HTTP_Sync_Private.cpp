/*
 * Starts network requests on the HTTP thread and keeps one current reply with a mark that says
 * whether it has finished. Each request slot hands its new reply to setReply, which retires the
 * previous one and connects the signals that update the mark. Other threads only read the pair
 * through currentReply. Signals that replies send while being aborted or deleted come back into
 * this object, so the mutex is never held across those calls.
 */
#include "laser/connections/Connection_HTTP_Sync_Private.h"

#include <QHttpMultiPart>
#include <QHttpPart>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// The manager is a child so that it moves to the HTTP thread together with this object.
Connection_HTTP_Sync_Private::Connection_HTTP_Sync_Private()
    : manager(new QNetworkAccessManager(this))
{
    // Set on the shared request, so each kind of request carries the same time-out.
    request.setTransferTimeout(kTransferTimeoutMs);
}

Connection_HTTP_Sync_Private::~Connection_HTTP_Sync_Private()
{
    // The reply goes first, while the manager and the mutex still exist.
    dropReply();
}

QNetworkReply *Connection_HTTP_Sync_Private::currentReply(bool *finished)
{
    // One lock covers both values, so the mark belongs to the reply that is returned.
    QMutexLocker lock(&mutex);
    if (finished)
        *finished = replyFinished;
    return reply;
}

void Connection_HTTP_Sync_Private::abortPending()
{
    QNetworkReply *pending = nullptr;
    {
        QMutexLocker lock(&mutex);
        if (reply && !replyFinished)
            pending = reply;
    }
    // Aborting emits finished right away, and its handler takes the mutex, so the lock must be
    // released by now. The pointer stays valid because replies are deleted on this same thread.
    if (pending)
        pending->abort();
}

void Connection_HTTP_Sync_Private::dropReply()
{
    QNetworkReply *old = nullptr;
    {
        QMutexLocker lock(&mutex);
        old = reply;
        reply = nullptr;
        replyFinished = false;
    }
    if (old) {
        // Cut off first, so that neither the abort nor the deletion calls back into this object.
        old->disconnect(this);
        old->abort();
        delete old;
    }
}

// For example, a"b.txt becomes a\"b.txt, while carriage returns and line feeds are dropped.
QByteArray Connection_HTTP_Sync_Private::quotedFileName(const QByteArray &filename)
{
    // A quote or line break in the name must not end the parameter or the header.
    QByteArray out;
    out.reserve(filename.size());
    for (char c : filename) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

void Connection_HTTP_Sync_Private::getRequest(QUrl url)
{
    request.setUrl(url);
    setReply(manager->get(request));
}

void Connection_HTTP_Sync_Private::postJson(QUrl url, const QJsonObject &bodyObj)
{
    request.setUrl(url);
    // A copy takes the JSON content type; set on the shared request, it would go out with later
    // requests too.
    QNetworkRequest jsonRequest = request;
    jsonRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    setReply(manager->post(jsonRequest, QJsonDocument(bodyObj).toJson(QJsonDocument::Indented)));
}

void Connection_HTTP_Sync_Private::postFile(QUrl url, const QByteArray &filename,
                                            const QByteArray &fileData)
{
    request.setUrl(url);
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
                      "form-data; name=\"data\"; filename=\"" + quotedFileName(filename) + "\"");
    part.setRawHeader("Content-Type", "text/plain");
    part.setBody(fileData);
    multiPart->append(part);
    QNetworkReply *newReply = manager->post(request, multiPart);
    // The upload reads from the multipart while it runs, so the reply owns it and both are deleted
    // together.
    multiPart->setParent(newReply);
    setReply(newReply);
}

void Connection_HTTP_Sync_Private::deleteResource(QUrl url)
{
    request.setUrl(url);
    setReply(manager->deleteResource(request));
}

// Called as a reply is being destroyed, so only its address is compared. A retired reply that goes
// after its successor was stored leaves the successor alone.
void Connection_HTTP_Sync_Private::setReplyNull(QObject *obj)
{
    QMutexLocker lock(&mutex);
    if (obj == reply) {
        reply = nullptr;
        replyFinished = false;
    }
}

void Connection_HTTP_Sync_Private::setReply(QNetworkReply *newReply)
{
    QNetworkReply *old = nullptr;
    {
        QMutexLocker lock(&mutex);
        old = reply;
    }
    // Deleted later rather than here, outside the lock; this also ends the life of the reply a
    // caller got from the request before.
    if (old)
        old->deleteLater();
    connect(newReply, &QObject::destroyed, this, &Connection_HTTP_Sync_Private::setReplyNull);
    // The caller polls this mark rather than the reply, which belongs to this thread.
    connect(newReply, &QNetworkReply::finished, this, [this, newReply] {
        QMutexLocker lock(&mutex);
        // A replaced reply can still finish before it is deleted, and must not mark the new one as
        // done.
        if (reply == newReply)
            replyFinished = true;
    });
    QMutexLocker lock(&mutex);
    reply = newReply;
    // A reply that finished before the connection was made sends no further signal; without this
    // check the caller would poll forever.
    replyFinished = newReply->isFinished();
}
