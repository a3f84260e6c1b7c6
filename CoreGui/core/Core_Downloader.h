#pragma once
// Fetches one file over HTTP(S) for the documentation index and the update check. A request
// may pass through redirect pages (a body holding an upper-case HTML anchor), each followed
// as a new transfer of the same request; `complete` comes once, when the request ends. Owned
// by its user; GUI thread only, the transfers report through the event loop.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QSslError;

class Core_Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Core_Downloader(QObject *parent = nullptr);
    ~Core_Downloader() override;

    // Starts a GET request for address. A request still running is abandoned first: its reply
    // is dropped unread and it never reaches `complete`.
    void start(const QString &address);

    // The body received so far (of the last transfer of the request).
    const QByteArray &data() const { return m_data; }
    // Whether the last request ended without an error.
    bool succeeded() const { return m_succeeded; }
    // Why the last request failed: the network error's text, or one of the redirect texts
    // below; empty when none.
    const QString &errorText() const { return m_errorText; }
    // Whether a transfer is running.
    bool busy() const { return m_reply != nullptr; }

    // The TLS settings of every later transfer (the trusted certificates, for one); without
    // it, the system's. Certificate errors are never overridden either way.
    void setSslConfiguration(const QSslConfiguration &configuration);

    // A transfer that exchanges nothing for this long ends as failed. A request has to end
    // with its one `complete`, and a silent server, or the network stack after a connection
    // cut at an unlucky moment (seen with Qt 6.4), may otherwise keep it open for good.
    static constexpr int kStallTimeoutMs = 60000;
    // For later transfers; kStallTimeoutMs until set.
    void setStallTimeout(int milliseconds);

    // A redirect page's address must be https: anything else ends the request with this text.
    static const char kRedirectRefused[];
    // The most redirect pages one request follows; one more ends it with kTooManyRedirects.
    static constexpr int kMaxRedirectPages = 5;
    static const char kTooManyRedirects[];

signals:
    void complete();

private slots:
    void downloadProgress(qint64 received, qint64 total);
    void downloadHttpReadyRead();
    void downloadFinished();
    void downloadError(QNetworkReply::NetworkError code);
    void downloadSSLError(const QList<QSslError> &errors);

private:
    void beginTransfer(const QString &address);
    void dropTransfer();
    void releaseTransfer();
    void endRequest(bool succeeded);

    QByteArray m_data;
    bool m_succeeded = false;
    QString m_errorText;
    QString m_tlsErrorText; // why the certificate was refused, while that transfer ends
    QNetworkAccessManager *m_manager = nullptr; // a child while a transfer runs
    QNetworkReply *m_reply = nullptr;
    int m_redirectPages = 0; // followed so far in this request
    int m_stallTimeoutMs = kStallTimeoutMs;
    std::optional<QSslConfiguration> m_sslConfiguration;
};

// The address a redirect page leads to: the text between "<A HREF=\"" (upper case, the first
// one in body) and the next double quote; empty when body has none.
QString redirectPageAddress(const QByteArray &body);
