// The downloader against a scripted HTTP server on loopback: what a request delivers, which
// redirect pages it follows or refuses, how it fails, and that every request ends with one
// `complete`, also when a new start abandons a running one.

#include "core/Core_Downloader.h"

#include "support/LogCapture.h"
#include "support/RefusingPort.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>

using testsupport::LogCapture;
using testsupport::ScriptedHttpServer;

namespace {

constexpr int kTransferTimeoutMs = 20000;
constexpr int kStallTimeoutMs = 2000;

} // namespace

TEST(Core_Downloader, FindsOnlyTheUpperCaseAnchorsAddress)
{
    struct Case { const char *body; const char *address; };
    const Case cases[] = {
        {"plain text", ""},
        {"<p><A HREF=\"https://host/next\">here</A></p>", "https://host/next"},
        {"<a href=\"https://host/next\">here</a>", ""},
        {"<A href=\"https://host/next\">here</A>", ""},
        {"<A HREF=\"https://first\"> <A HREF=\"https://second\">", "https://first"},
        {"<A HREF=\"https://cut-off", ""},
        {"<A HREF=\"x\"", "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(redirectPageAddress(c.body), QString::fromLatin1(c.address));
    }
}

TEST(Core_Downloader, DeliversFollowsOrRefusesWhatTheServerSends)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    const testsupport::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const quint16 closedPort = refusing.port();
    const QByteArray plain = "{\"Home\": \"https://docs.test/\"}";
    const QByteArray lowerAnchor = "<a href=\"https://127.0.0.1:1/next\">moved</a>";
    server.setBody("/plain", plain);
    server.setBody("/lower", lowerAnchor);
    server.setBody("/http-anchor", "<A HREF=\"" + server.address("/plain").toUtf8() + "\">moved</A>");
    server.setBody("/https-anchor",
                   "<A HREF=\"https://127.0.0.1:" + QByteArray::number(closedPort) + "/next\">moved</A>");
    server.setBody("/other-scheme", "<A HREF=\"file:///etc/passwd\">moved</A>");
    server.setCutBody("/cut", QByteArray(4000, 'x'), 1000);

    struct Case {
        const char *path;
        bool succeeded;
        const char *errorText;    // exactly, unless anyError
        bool anyError;            // some network error text
        QByteArray data;
        QStringList requested;    // what the server saw
    };
    const Case cases[] = {
        {"/plain", true, "", false, plain, {"/plain"}},
        {"/lower", true, "", false, lowerAnchor, {"/lower"}},
        // Refused before a second transfer starts: the plain page is never asked for.
        {"/http-anchor", false, "Redirect refused", false, {}, {"/http-anchor"}},
        {"/other-scheme", false, "Redirect refused", false, {}, {"/other-scheme"}},
        // Followed: the second transfer (to a closed port) decides the outcome.
        {"/https-anchor", false, "", true, {}, {"/https-anchor"}},
        {"/missing", false, "", true, {}, {"/missing"}},
        {"/cut", false, "", true, {}, {"/cut"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.requested.clear();
        Core_Downloader downloader;
        // A cut connection now and then leaves the transfer open instead of failing it; then
        // the stall guard ends it, with the same outcome.
        downloader.setStallTimeout(kStallTimeoutMs);
        QSignalSpy completes(&downloader, &Core_Downloader::complete);
        LogCapture log;
        downloader.start(server.address(QString::fromLatin1(c.path)));
        ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
        EXPECT_EQ(completes.count(), 1);
        EXPECT_EQ(downloader.succeeded(), c.succeeded);
        if (c.anyError) {
            EXPECT_FALSE(downloader.errorText().isEmpty());
            EXPECT_NE(downloader.errorText(), QString::fromLatin1(Core_Downloader::kRedirectRefused));
        } else {
            EXPECT_EQ(downloader.errorText(), QString::fromLatin1(c.errorText));
        }
        if (c.succeeded) {
            EXPECT_EQ(downloader.data(), c.data);
            const QString total = QString::number(c.data.size());
            EXPECT_TRUE(log.contains(QStringLiteral("downloaded %1 of %1").arg(total)))
                << log.messages().join('\n').toStdString();
        }
        EXPECT_EQ(server.requested, c.requested);
        EXPECT_FALSE(downloader.busy());
    }
}

TEST(Core_Downloader, RequestCanBeRepeatedAndEachEndsOnce)
{
    ScriptedHttpServer server;
    server.setBody("/first", "one");
    server.setBody("/second", "two");
    Core_Downloader downloader;
    QSignalSpy completes(&downloader, &Core_Downloader::complete);

    downloader.start(server.address("/missing"));
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_FALSE(downloader.succeeded());
    // A failed request leaves nothing behind for the next one.
    downloader.start(server.address("/first"));
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_TRUE(downloader.succeeded());
    EXPECT_TRUE(downloader.errorText().isEmpty());
    EXPECT_EQ(downloader.data(), "one");
    downloader.start(server.address("/second"));
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_EQ(downloader.data(), "two");
    EXPECT_EQ(completes.count(), 3);
}

TEST(Core_Downloader, StartWhileRunningAbandonsTheRunningTransfer)
{
    ScriptedHttpServer server;
    server.setSilent("/slow");
    server.setBody("/fast", "fast body");
    Core_Downloader downloader;
    QSignalSpy completes(&downloader, &Core_Downloader::complete);

    downloader.start(server.address("/slow"));
    QTRY_VERIFY_WITH_TIMEOUT(server.requested.contains("/slow"), kTransferTimeoutMs);
    ASSERT_TRUE(downloader.busy());
    downloader.start(server.address("/fast"));
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    // The abandoned transfer neither completed nor mixed its (absent) body in.
    EXPECT_EQ(completes.count(), 1);
    EXPECT_TRUE(downloader.succeeded());
    EXPECT_EQ(downloader.data(), "fast body");
}

TEST(Core_Downloader, ASilentServerEndsTheRequestAsFailed)
{
    ScriptedHttpServer server;
    server.setSilent("/silent");
    Core_Downloader downloader;
    downloader.setStallTimeout(kStallTimeoutMs);
    QSignalSpy completes(&downloader, &Core_Downloader::complete);

    downloader.start(server.address("/silent"));
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_EQ(completes.count(), 1);
    EXPECT_FALSE(downloader.succeeded());
    EXPECT_FALSE(downloader.errorText().isEmpty());
    EXPECT_EQ(server.requested, QStringList{"/silent"});
}
