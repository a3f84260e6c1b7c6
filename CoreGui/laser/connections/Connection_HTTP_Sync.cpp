/*
 * Offers blocking HTTP requests to a driver thread while the network work runs on a thread of its
 * own. A request builds its URL, emits a signal that returns once the private object has started
 * the request, then polls that object until the reply is finished. The byte stream operations of
 * the base class are stubs here. The destructor takes the private object down on its own thread
 * before it stops that thread.
 */
#include "laser/connections/Connection_HTTP_Sync.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_HTTP_Sync_Private.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QThread>
#include <QUrlQuery>
#include <QtDebug>

namespace {

// Delimiters of a query item; a key or value holding one would split or end the item.
QString queryComponent(const QByteArray &utf8)
{
    QString text = QString::fromUtf8(utf8);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        // The percent sign is escaped as well, so a literal "%41" goes out as "%2541" and is not
        // read back as "A".
        case '%': out += QLatin1String("%25"); break;
        case '&': out += QLatin1String("%26"); break;
        case '=': out += QLatin1String("%3D"); break;
        case '#': out += QLatin1String("%23"); break;
        case '+': out += QLatin1String("%2B"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// The private object gets no parent, because Qt refuses to move an object that has one to another
// thread.
Connection_HTTP_Sync::Connection_HTTP_Sync(QObject *parent)
    : Connection(parent)
    , priv(new Connection_HTTP_Sync_Private)
    , httpThread(new QThread(this))
{
    httpThread->setObjectName(QStringLiteral("Cubiio HTTP Sync Thread"));
    priv->moveToThread(httpThread);
    // Blocking delivery makes each emit return only after the slot has run, so the new reply is
    // already stored when waitForReply first looks. Emitted on the HTTP thread itself, it would
    // deadlock.
    connect(this, &Connection_HTTP_Sync::internalGetRequest, priv,
            &Connection_HTTP_Sync_Private::getRequest, Qt::BlockingQueuedConnection);
    connect(this, &Connection_HTTP_Sync::internalPostJson, priv,
            &Connection_HTTP_Sync_Private::postJson, Qt::BlockingQueuedConnection);
    connect(this, &Connection_HTTP_Sync::internalPostFile, priv,
            &Connection_HTTP_Sync_Private::postFile, Qt::BlockingQueuedConnection);
    connect(this, &Connection_HTTP_Sync::internalDelete, priv,
            &Connection_HTTP_Sync_Private::deleteResource, Qt::BlockingQueuedConnection);
    httpThread->start(QThread::InheritPriority);
}

Connection_HTTP_Sync::~Connection_HTTP_Sync()
{
    // The replies, the manager and the private part are deleted on the thread they live on,
    // before its event loop ends, so nothing is left for a deleteLater that would never run.
    if (httpThread->isRunning()) {
        // Captured by value, so the lambda does not touch this object from the other thread.
        Connection_HTTP_Sync_Private *p = priv;
        QMetaObject::invokeMethod(priv, [p] { delete p; }, Qt::BlockingQueuedConnection);
    } else {
        delete priv;
    }
    priv = nullptr;
    httpThread->quit();
    // Destroying a QThread that still runs ends the program, so the loop repeats until the thread
    // has really stopped: 200 ms at first, then 250 ms a round with a warning each time.
    if (!httpThread->wait(kQuitWaitMs)) {
        while (httpThread->isRunning()) {
            qWarning().noquote() << "Connection http sync thread isn't dead yet";
            httpThread->wait(kQuitRetryMs);
        }
    }
    qInfo().noquote() << "http sync pThread deleted successfully";
    delete httpThread;
    httpThread = nullptr;
}

int32_t Connection_HTTP_Sync::GetType() { return ConnectionKindId::HTTP; }
int32_t Connection_HTTP_Sync::MaxDatagramSize() { return 0; }
bool Connection_HTTP_Sync::IsAvailable() { return true; }
// Requests need no open link, so drivers of this kind take no leases.
bool Connection_HTTP_Sync::IsOpen() { return false; }
bool Connection_HTTP_Sync::OpenWait(int32_t) { return false; }
void Connection_HTTP_Sync::Open() {}
void Connection_HTTP_Sync::Close() {}
void Connection_HTTP_Sync::Disconnect() {}
void Connection_HTTP_Sync::Shutdown() {}
void Connection_HTTP_Sync::Reopen() {}
int32_t Connection_HTTP_Sync::Write(const char *, int32_t) { return 0; }
void Connection_HTTP_Sync::WaitForSpace(int32_t) {}
void Connection_HTTP_Sync::ClearBuffers() {}
void Connection_HTTP_Sync::WaitForWritesDone(int32_t) {}
bool Connection_HTTP_Sync::Read(QByteArray &) { return false; }
bool Connection_HTTP_Sync::ReadLine(QByteArray &) { return false; }

// The scheme is added here, so the host text comes without one, and without a closing slash
// because buildUrl puts its own in.
void Connection_HTTP_Sync::setAddress(const QString &host)
{
    baseUrl = "http://" + host.toLocal8Bit();
}

// A path that already starts with the base address is taken whole. Others are joined with a slash,
// so "status" becomes the base followed by "/status" and needs no leading slash of its own.
QUrl Connection_HTTP_Sync::buildUrl(const QByteArray &path) const
{
    if (path.startsWith(baseUrl))
        return QUrl(QString::fromLocal8Bit(path), QUrl::TolerantMode);
    return QUrl(QString::fromLocal8Bit(baseUrl + "/" + path), QUrl::TolerantMode);
}

// Keys and values are escaped before they are joined: key "a" with value "b&c" gives "a=b%26c",
// which stays one item.
QString Connection_HTTP_Sync::buildQuery(const QMap<QByteArray, QByteArray> &query)
{
    QUrlQuery items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.addQueryItem(queryComponent(it.key()), queryComponent(it.value()));
    return items.query(QUrl::FullyEncoded);
}

QNetworkReply *Connection_HTTP_Sync::get(const QByteArray &path)
{
    return get(buildUrl(path));
}

QNetworkReply *Connection_HTTP_Sync::get(const QByteArray &path,
                                         const QMap<QByteArray, QByteArray> &query)
{
    QUrl url = buildUrl(path);
    // An empty map leaves a query that is part of the path in place, while a filled one replaces
    // it. Strict mode fits because buildQuery has already encoded the text.
    if (!query.isEmpty())
        url.setQuery(buildQuery(query), QUrl::StrictMode);
    return get(url);
}

QNetworkReply *Connection_HTTP_Sync::get(const QUrl &url)
{
    emit internalGetRequest(url);
    return waitForReply();
}

QNetworkReply *Connection_HTTP_Sync::uploadFile(const QByteArray &path, const QByteArray &filename,
                                                const QByteArray &fileData)
{
    emit internalPostFile(buildUrl(path), filename, fileData);
    return waitForReply();
}

// Returns null when no reply is stored, for example after it was destroyed, so callers must test
// for that. A reply that fails or is aborted also counts as finished and comes back with its error
// set.
QNetworkReply *Connection_HTTP_Sync::waitForReply()
{
    for (;;) {
        bool finished = false;
        QNetworkReply *reply = priv->currentReply(&finished);
        if (!reply || finished)
            return reply;
        // Sleeps between polls, so a finished reply is noticed roughly 50 ms late at worst.
        QThread::msleep(kFinishPollMs);
    }
}

// Queued rather than blocking, so it returns at once. The thread in waitForReply sees the aborted
// reply as finished at a later poll.
void Connection_HTTP_Sync::abort()
{
    Connection_HTTP_Sync_Private *p = priv;
    QMetaObject::invokeMethod(priv, [p] { p->abortPending(); }, Qt::QueuedConnection);
}
