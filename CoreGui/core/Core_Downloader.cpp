#include "core/Core_Downloader.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>
#include <QUrl>

namespace {

constexpr char kAnchor[] = "<A HREF=\"";
constexpr qsizetype kAnchorLength = sizeof(kAnchor) - 1;
} // namespace

const char Core_Downloader::kRedirectRefused[] = "Redirect refused";
const char Core_Downloader::kTooManyRedirects[] = "Too many redirect pages";

QString redirectPageAddress(const QByteArray &body)
{
    const qsizetype anchor = body.indexOf(kAnchor);
    if (anchor < 0)
        return {};
    const qsizetype begin = anchor + kAnchorLength;
    // The search starts one past the address's first byte, so an address is never empty.
    const qsizetype quote = body.indexOf('"', begin + 1);
    if (quote <= begin)
        return {};
    return QString::fromUtf8(body.mid(begin, quote - begin));
}

Core_Downloader::Core_Downloader(QObject *parent) : QObject(parent) {}

Core_Downloader::~Core_Downloader()
{
    dropTransfer();
}

void Core_Downloader::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_sslConfiguration = configuration;
}

void Core_Downloader::setStallTimeout(int milliseconds)
{
    m_stallTimeoutMs = milliseconds;
}

void Core_Downloader::start(const QString &address)
{
    m_redirectPages = 0;
    beginTransfer(address);
}

void Core_Downloader::beginTransfer(const QString &address)
{
    dropTransfer();
    m_succeeded = false;
    m_errorText.clear();
    m_tlsErrorText.clear();
    m_data.clear();

    m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(m_stallTimeoutMs);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Core_Downloader::downloadProgress);
    connect(m_reply, &QIODevice::readyRead, this, &Core_Downloader::downloadHttpReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Core_Downloader::downloadFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &Core_Downloader::downloadError);
    connect(m_reply, &QNetworkReply::sslErrors, this, &Core_Downloader::downloadSSLError);
}

// A reply that is still running is cut loose first, so nothing it reports afterwards reaches
// this downloader.
void Core_Downloader::dropTransfer()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        if (m_reply->isRunning())
            m_reply->abort();
    }
    releaseTransfer();
}

// Schedules the reply and its manager for deletion and forgets both; signals the reply is
// still delivering arrive all the same.
void Core_Downloader::releaseTransfer()
{
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_manager) {
        m_manager->deleteLater();
        m_manager = nullptr;
    }
}

void Core_Downloader::downloadProgress(qint64 received, qint64 total)
{
    qDebug() << "downloaded" << received << "of" << total;
}

void Core_Downloader::downloadHttpReadyRead()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        m_data += reply->readAll();
}

void Core_Downloader::downloadError(QNetworkReply::NetworkError)
{
    if (!m_tlsErrorText.isEmpty())
        m_errorText = m_tlsErrorText;
    else if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        m_errorText = reply->errorString();
    // The reply still reports finished, and downloadFinished ends the request and lets the
    // reply and its manager go. Letting them go here could delete the reply before its finished
    // signal arrives (the error and the end may come in separate events), and the request would
    // then never end.
}

void Core_Downloader::downloadSSLError(const QList<QSslError> &errors)
{
    // Never ignored. Left to itself, the paused reply was seen to stay open for good now and
    // then after a refused certificate (Qt 6.4), so it is ended here, the certificate's
    // complaint becoming the request's error text.
    QStringList texts;
    for (const QSslError &error : errors) {
        qDebug().noquote() << "Download TLS error:" << error.errorString();
        texts.append(error.errorString());
    }
    m_tlsErrorText = texts.join(QLatin1String("; "));
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        reply->abort();
}

void Core_Downloader::downloadFinished()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender())) {
        // Bytes that arrived with the end of the transfer, after the last readyRead.
        m_data += reply->readAll();
        // A reply can end with its error set and no error signal before it, or, when the
        // connection is cut, end short of the length its header announced: neither is a page.
        if (m_errorText.isEmpty() && reply->error() != QNetworkReply::NoError)
            m_errorText = reply->errorString();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // A compressed body is announced by its compressed length, which says nothing of ours.
        const bool plainBody = reply->rawHeader("Content-Encoding").isEmpty();
        if (m_errorText.isEmpty() && plainBody && announced.isValid() && m_data.size() < announced.toLongLong())
            m_errorText = QStringLiteral("The transfer ended after %1 of its %2 bytes")
                              .arg(m_data.size())
                              .arg(announced.toLongLong());
        disconnect(reply, nullptr, this, nullptr);
    }
    releaseTransfer();

    const QString next = redirectPageAddress(m_data);
    if (next.isEmpty()) {
        endRequest(m_errorText.isEmpty());
        return;
    }
    // A redirect page must not lower the transfer's protection, whatever page it came on.
    if (QUrl(next).scheme() != QLatin1String("https")) {
        m_errorText = QLatin1String(kRedirectRefused);
        endRequest(false);
        return;
    }
    if (m_redirectPages >= kMaxRedirectPages) {
        m_errorText = QLatin1String(kTooManyRedirects);
        endRequest(false);
        return;
    }
    ++m_redirectPages;
    beginTransfer(next);
}

void Core_Downloader::endRequest(bool succeeded)
{
    m_succeeded = succeeded;
    emit complete();
}
