// The downloader over TLS, judged by an outside server: Python's http.server wrapped in its
// ssl module, with a certificate openssl makes for the test, on loopback. The test trusts that
// certificate through the downloader's TLS settings; without them the handshake must fail.

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/Core_Downloader.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/PythonTlsServer.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <memory>

using testsupport::LogCapture;
using testsupport::ScriptedHttpServer;

namespace {

// The longest a test waits for one whole request, redirect pages included. The wait ends as soon
// as the request completes, so only a hung transfer costs the full 30 seconds.
constexpr int kTransferTimeoutMs = 30000;

// Serves /chain/N (N redirect pages before the end, each an upper-case anchor to /chain/N-1),
// /index (a small index) and 404 otherwise; prints each requested path.
const QByteArray kHandler = R"(
END = b'{"Home": "https://docs.test/end"}'
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print('GET ' + self.path, flush=True)
        port = self.server.server_address[1]
        if self.path.startswith('/chain/'):
            n = int(self.path[len('/chain/'):])
            body = END if n == 0 else \
                ('<html><A HREF="https://127.0.0.1:%d/chain/%d">next</A></html>' % (port, n - 1)).encode()
        elif self.path == '/index':
            body = b'{"Home": "https://docs.test/tls"}'
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
)";

// The downloader tests' server.
class TlsServer : public testsupport::PythonTlsServer
{
public:
    // An empty result means the server runs. Otherwise it is the reason it could not start, which
    // the tests print as they skip.
    QString start() { return PythonTlsServer::start(kHandler); }
};

// Copied from the downloader before it goes out of scope in fetch(), so a test can check the
// result after the downloader is gone.
struct Outcome
{
    // Stays 0 when the request timed out, and would exceed 1 if one request ended twice.
    int completes = 0;
    bool succeeded = false;
    QString errorText;
    QByteArray data;
};

// Runs one request on a downloader of its own, so no state passes from one case to the next. A
// null configuration leaves the downloader's TLS settings as they are, and the test's certificate
// is then unknown to it.
Outcome fetch(const QString &address, const QSslConfiguration *configuration)
{
    Core_Downloader downloader;
    if (configuration)
        downloader.setSslConfiguration(*configuration);
    // Connected before start(), so no completion can slip by uncounted.
    QSignalSpy completes(&downloader, &Core_Downloader::complete);
    downloader.start(address);
    // The result of the wait is not needed here: after a timeout the count is 0, and the callers'
    // check for exactly 1 fails.
    completes.wait(kTransferTimeoutMs);
    return {int(completes.count()), downloader.succeeded(), downloader.errorText(), downloader.data()};
}

} // namespace

// Walks chains of redirect pages below, at and just above the limit. The server's own list of
// requested paths shows how far the downloader went, which its result alone would not tell.
TEST(Core_DownloaderOracle, FollowsHttpsRedirectPagesUpToTheLimit)
{
    TlsServer tls;
    const QString why = tls.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QSslConfiguration trusted = tls.trusting();
    const QByteArray end = "{\"Home\": \"https://docs.test/end\"}";

    struct Case {
        int pages;          // redirect pages before the end
        bool succeeded;
        const char *errorText;
        // The end page counts too: one redirect page means /chain/1 and then /chain/0, so 2
        // transfers.
        int transfers;      // that reached the server
    };
    const Case cases[] = {
        {0, true, "", 1},
        {1, true, "", 2},
        {Core_Downloader::kMaxRedirectPages, true, "", Core_Downloader::kMaxRedirectPages + 1},
        // The sixth page is fetched, then refused: its target is never asked for.
        {Core_Downloader::kMaxRedirectPages + 1, false, "Too many redirect pages",
         Core_Downloader::kMaxRedirectPages + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pages);
        const Outcome got = fetch(tls.address(QStringLiteral("/chain/%1").arg(c.pages)), &trusted);
        EXPECT_EQ(got.completes, 1);
        EXPECT_EQ(got.succeeded, c.succeeded);
        EXPECT_EQ(got.errorText, QString::fromLatin1(c.errorText));
        if (c.succeeded) {
            EXPECT_EQ(got.data, end);
        }
        QStringList expected;
        // The paths count down from the first page. For 1 page and 2 transfers n takes 1 and 0.
        // One page over the limit, pages equals transfers, so the list stops at /chain/1 and the
        // end page /chain/0 is not expected.
        for (int n = c.pages; n > c.pages - c.transfers; --n)
            expected.append(QStringLiteral("/chain/%1").arg(n));
        // One server answers all the cases, yet the expected list holds this case's paths alone,
        // so requested() has to leave out those of earlier cases.
        EXPECT_EQ(tls.requested(c.transfers), expected);
    }
}

// The first page comes over plain HTTP and its anchor leads to HTTPS. The TLS settings given
// before the first transfer must still hold for the second, the only one that needs them.
TEST(Core_DownloaderOracle, AnUpperCaseAnchorOnAPlainPageIsFollowedOnce)
{
    TlsServer tls;
    const QString why = tls.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QSslConfiguration trusted = tls.trusting();
    ScriptedHttpServer plain;
    // The page's body contains the TLS server's address, so that server has to be started first.
    plain.setBody("/moved", "<html><A HREF=\"" + tls.address(QStringLiteral("/index")).toUtf8()
                                + "\">moved</A></html>");

    const Outcome got = fetch(plain.address(QStringLiteral("/moved")), &trusted);
    EXPECT_EQ(got.completes, 1);
    EXPECT_TRUE(got.succeeded) << got.errorText.toStdString();
    EXPECT_EQ(got.data, "{\"Home\": \"https://docs.test/tls\"}");
    EXPECT_EQ(plain.requested, QStringList{"/moved"});
    EXPECT_EQ(tls.requested(1), QStringList{"/index"});
}

// The same server and page as in a good request, without the trusted configuration, so the
// certificate is all that can make the difference.
TEST(Core_DownloaderOracle, AnUntrustedCertificateFailsTheRequest)
{
    TlsServer tls;
    const QString why = tls.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Set up before the request, because the TLS complaint is logged while the request runs.
    LogCapture log;

    // The system's authorities do not know the test's certificate.
    const Outcome got = fetch(tls.address(QStringLiteral("/index")), nullptr);
    EXPECT_EQ(got.completes, 1);
    EXPECT_FALSE(got.succeeded);
    EXPECT_FALSE(got.errorText.isEmpty());
    EXPECT_TRUE(got.data.isEmpty());
    // The handshake fails before any HTTP request is sent, so the handler never gets to print a
    // path.
    EXPECT_TRUE(tls.requested(0).isEmpty());
    // The certificate's complaint, as logged, is the request's error text.
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Download TLS error: ") + got.errorText))
        << log.messages().join('\n').toStdString();
}

// Takes the whole way through Core_Docs: refresh() downloads past two redirect pages, and the
// index must end up both in the settings folder and in links().
TEST(Core_DownloaderOracle, TheIndexIsStoredFromATrustedServer)
{
    TlsServer tls;
    const QString why = tls.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir folder;
    // The settings folder is global, so it is put back at the end. The checks in between are
    // EXPECT and not ASSERT, because an ASSERT would return early and leave later tests with a
    // deleted folder.
    const QString savedFolder = appGlobals.settingsFolder;
    appGlobals.settingsFolder = folder.path();

    Core_Docs docs(tls.address(QStringLiteral("/chain/2")), QStringLiteral("https://docs.test/"));
    // Has to come before refresh(), which starts the transfer with the settings in force.
    docs.downloader().setSslConfiguration(tls.trusting());
    QSignalSpy completes(&docs.downloader(), &Core_Downloader::complete);
    docs.refresh();
    EXPECT_TRUE(completes.wait(kTransferTimeoutMs));
    QFile index(folder.filePath(QStringLiteral("docs.json")));
    EXPECT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), "{\"Home\": \"https://docs.test/end\"}");
    EXPECT_EQ(docs.links().value(QStringLiteral("Home")), QStringLiteral("https://docs.test/end"));
    appGlobals.settingsFolder = savedFolder;
}
