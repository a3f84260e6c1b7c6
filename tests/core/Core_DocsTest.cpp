// The documentation index with real files in a scratch settings folder: reading "docs.json",
// the address each help key opens (caught before any browser starts), and what a download
// from a scripted loopback server may and may not replace.

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/Core_Downloader.h"

#include "support/LogCapture.h"
#include "support/ScriptedHttpServer.h"
#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using testsupport::LogCapture;
using testsupport::ScriptedHttpServer;
using testsupport::UrlCatcher;

namespace {

constexpr int kTransferTimeoutMs = 20000;
constexpr int kStallTimeoutMs = 2000;
const QString kBase = QStringLiteral("https://docs.test/");

using Links = QMap<QString, QString>;

// A settings folder of the test's own for as long as it lives.
class ScratchSettingsFolder
{
public:
    ScratchSettingsFolder() : saved(appGlobals.settingsFolder) { appGlobals.settingsFolder = dir.path(); }
    ~ScratchSettingsFolder() { appGlobals.settingsFolder = saved; }
    ScratchSettingsFolder(const ScratchSettingsFolder &) = delete;
    ScratchSettingsFolder &operator=(const ScratchSettingsFolder &) = delete;

    QString indexPath() const { return dir.filePath(QStringLiteral("docs.json")); }
    void writeIndex(const QByteArray &bytes) const
    {
        QFile file(indexPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray readIndex() const
    {
        QFile file(indexPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;

private:
    QString saved;
};

QStringList docsLines(const LogCapture &log)
{
    return log.messages().filter(QRegularExpression(QStringLiteral("^Docs ")));
}

} // namespace

TEST(Core_Docs, LoadReadsValuesAsTextAndTreatsBrokenFilesAsNoIndex)
{
    struct Case {
        const char *name;
        const char *content; // null: no file
        bool loaded;
        Links links;
        bool parseError;
    };
    const Case cases[] = {
        {"no file", nullptr, false, {}, false},
        {"empty file", "", false, {}, false},
        {"cut short", "{\"Home\": \"https://docs.test/home\",", false, {}, true},
        {"not JSON", "<html>Sign in to the network</html>", false, {}, true},
        {"values of every kind",
         "{\"Home\": \"https://docs.test/home\", \"Count\": 42, \"Ratio\": 1.5, \"On\": true,"
         " \"Off\": false, \"List\": [1], \"Object\": {\"a\": 1}, \"Nothing\": null}",
         true,
         {{"Home", "https://docs.test/home"}, {"Count", "42"}, {"Ratio", "1.5"}, {"On", "true"},
          {"Off", "false"}, {"List", ""}, {"Object", ""}, {"Nothing", ""}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSettingsFolder folder;
        Core_Docs docs(QStringLiteral("https://files.test/v1.2.json"), kBase);
        // Whatever a load finds, nothing of the index before it is left.
        folder.writeIndex("{\"Stale\": \"https://docs.test/stale\"}");
        docs.load();
        ASSERT_TRUE(docs.loaded());
        if (c.content)
            folder.writeIndex(c.content);
        else
            QFile::remove(folder.indexPath());

        LogCapture log;
        docs.load();
        EXPECT_EQ(docs.loaded(), c.loaded);
        EXPECT_EQ(docs.links(), c.links);
        const QStringList lines = docsLines(log);
        if (c.parseError) {
            ASSERT_EQ(lines.size(), 1);
            // The parser's words, then the offset where it stopped.
            EXPECT_TRUE(lines.first().contains(
                QRegularExpression(QStringLiteral("^Docs file parse error: \\S.* \\d+$"))))
                << lines.first().toStdString();
        } else {
            EXPECT_EQ(lines, QStringList());
        }
    }
}

TEST(Core_Docs, OpenLinkSendsOnlyWebAddressesToTheBrowser)
{
    struct Case {
        const char *name;
        const char *content; // null: no index
        const char *key;
        const char *opened;
        QStringList lines;
    };
    const char *index = "{\"Home\": \"https://docs.test/home\", \"Plain\": \"http://docs.test/plain\","
                        " \"Secret\": \"file:///etc/passwd\", \"Handler\": \"kerfora-exec:run\","
                        " \"Relative\": \"docs/page\"}";
    const Case cases[] = {
        {"https page", index, "Home", "https://docs.test/home", {}},
        {"http page", index, "Plain", "http://docs.test/plain", {}},
        {"missing key", index, "Missing", "https://docs.test/", {"Docs key not found: Missing"}},
        {"not loaded", nullptr, "Home", "https://docs.test/", {}},
        {"number", "{\"Home\": 42}", "Home", "https://docs.test/", {"Docs link refused: Home"}},
        {"local file", index, "Secret", "https://docs.test/", {"Docs link refused: Secret"}},
        {"other handler", index, "Handler", "https://docs.test/", {"Docs link refused: Handler"}},
        {"no scheme", index, "Relative", "https://docs.test/", {"Docs link refused: Relative"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSettingsFolder folder;
        if (c.content)
            folder.writeIndex(c.content);
        Core_Docs docs(QStringLiteral("https://files.test/v1.2.json"), kBase);
        docs.load();
        UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")});
        LogCapture log;
        EXPECT_TRUE(docs.openLink(QString::fromLatin1(c.key)));
        EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
        EXPECT_EQ(docsLines(log), c.lines);
    }
    // The number's text is kept in the index; only its use as an address is refused.
    ScratchSettingsFolder folder;
    folder.writeIndex("{\"Home\": 42}");
    Core_Docs docs(QStringLiteral("https://files.test/v1.2.json"), kBase);
    docs.load();
    EXPECT_EQ(docs.links().value(QStringLiteral("Home")), QStringLiteral("42"));
}

TEST(Core_Docs, OpenLinkAnswersFalseWhenNoBrowserTakesTheAddress)
{
    // Only the offscreen platform is sure to have no opener of its own for https.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform, not " << QGuiApplication::platformName().toStdString();
    ScratchSettingsFolder folder;
    Core_Docs docs(QStringLiteral("https://files.test/v1.2.json"), kBase);
    UrlCatcher catcher({QStringLiteral("file")});
    LogCapture log;
    EXPECT_FALSE(docs.openLink(QStringLiteral("Home")));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST(Core_Docs, OnlyADownloadedIndexReplacesTheIndex)
{
    const QByteArray old = "{\"Home\": \"https://docs.test/old\"}\n";
    // Odd spacing and member order: the file keeps the downloaded bytes, not a rewrite of them.
    const QByteArray fresh = "{ \"Forum\" : 7,\n\t\"Home\":\"https://docs.test/new\" }  \n";

    struct Case {
        const char *name;
        std::function<void(ScriptedHttpServer &)> script;
        bool saved;
        const char *line; // the one "Docs ..." line; a prefix when it ends with ": "
    };
    const Case cases[] = {
        {"an index", [&](ScriptedHttpServer &s) { s.setBody("/v1.2.json", fresh); }, true, nullptr},
        {"a log-in page",
         [](ScriptedHttpServer &s) { s.setBody("/v1.2.json", "<html><body>Sign in first</body></html>"); },
         false, "Docs download error: not an index"},
        {"a body cut at the close",
         [](ScriptedHttpServer &s) { s.setBodyUntilClose("/v1.2.json", "{\"Home\": \"https://docs.te"); },
         false, "Docs download error: not an index"},
        {"a JSON array", [](ScriptedHttpServer &s) { s.setBody("/v1.2.json", "[\"https://docs.test/\"]"); },
         false, "Docs download error: not an index"},
        // Qt ends a body cut short of its announced length either with a network error or as
        // a finished transfer of the bytes that came, by how the close arrives; the index
        // stays either way.
        {"a body shorter than announced",
         [&](ScriptedHttpServer &s) { s.setCutBody("/v1.2.json", fresh, 10); }, false,
         "Docs download error:"},
        {"no such file", [](ScriptedHttpServer &) {}, false, "Docs download error: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSettingsFolder folder;
        folder.writeIndex(old);
        ScriptedHttpServer server;
        c.script(server);
        Core_Docs docs(server.address(QStringLiteral("/v1.2.json")), kBase);
        docs.load();
        ASSERT_TRUE(docs.loaded());
        // A cut connection now and then leaves the transfer open instead of failing it; then
        // the stall guard ends it, with the same outcome.
        docs.downloader().setStallTimeout(kStallTimeoutMs);
        QSignalSpy completes(&docs.downloader(), &Core_Downloader::complete);
        LogCapture log;

        docs.refresh();
        ASSERT_TRUE(completes.wait(kTransferTimeoutMs));

        const QStringList lines = docsLines(log);
        if (c.saved) {
            EXPECT_EQ(folder.readIndex(), fresh);
            EXPECT_EQ(docs.links(), (Links{{"Home", "https://docs.test/new"}, {"Forum", "7"}}));
            EXPECT_EQ(lines, QStringList());
        } else {
            EXPECT_EQ(folder.readIndex(), old);
            EXPECT_EQ(docs.links(), (Links{{"Home", "https://docs.test/old"}}));
            ASSERT_EQ(lines.size(), 1);
            const QString line = QString::fromLatin1(c.line);
            if (line.endsWith(QLatin1String(": "))) {
                EXPECT_TRUE(lines.first().startsWith(line)) << lines.first().toStdString();
                EXPECT_GT(lines.first().size(), line.size()); // the network's words follow
                EXPECT_NE(lines.first(), QStringLiteral("Docs download error: not an index"));
            } else if (line.endsWith(QLatin1Char(':'))) {
                EXPECT_TRUE(lines.first().startsWith(line)) << lines.first().toStdString();
            } else {
                EXPECT_EQ(lines.first(), line);
            }
        }
        // No temporary file is left beside the index.
        EXPECT_EQ(folder.entries(), QStringList{"docs.json"});
        UrlCatcher catcher;
        docs.openLink(QStringLiteral("Home"));
        EXPECT_EQ(catcher.opened.value(0),
                  QUrl(c.saved ? QStringLiteral("https://docs.test/new") : QStringLiteral("https://docs.test/old")));
    }
}

TEST(Core_Docs, AnIndexThatCannotBeWrittenKeepsThePreviousOneLoaded)
{
    ScratchSettingsFolder folder;
    folder.writeIndex("{\"Home\": \"https://docs.test/old\"}");
    ScriptedHttpServer server;
    server.setBody("/v1.2.json", "{\"Home\": \"https://docs.test/new\"}");
    Core_Docs docs(server.address(QStringLiteral("/v1.2.json")), kBase);
    docs.load();
    // A folder below a plain file cannot be created, not even by root.
    QFile blocker(folder.dir.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    appGlobals.settingsFolder = blocker.fileName() + QStringLiteral("/settings");
    QSignalSpy completes(&docs.downloader(), &Core_Downloader::complete);
    LogCapture log;

    docs.refresh();
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_TRUE(docs.downloader().succeeded());
    EXPECT_TRUE(docs.loaded());
    EXPECT_EQ(docs.links(), (Links{{"Home", "https://docs.test/old"}}));
    const QStringList lines = docsLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("Docs download error: "))) << lines.first().toStdString();
}

TEST(Core_Docs, RepeatedRefreshesStoreEachFinishedRequestOnce)
{
    ScratchSettingsFolder folder;
    ScriptedHttpServer server;
    // A body that is refused leaves one log line per handling of a finished request.
    server.setBody("/v1.2.json", "<html>not an index</html>");
    Core_Docs docs(server.address(QStringLiteral("/v1.2.json")), kBase);
    QSignalSpy completes(&docs.downloader(), &Core_Downloader::complete);
    LogCapture log;
    const QString refused = QStringLiteral("Docs download error: not an index");

    // Two in a row: the second replaces the first, which never finishes.
    docs.refresh();
    docs.refresh();
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_EQ(completes.count(), 1);
    EXPECT_EQ(docsLines(log), QStringList{refused});

    // One after the other: still one handling each, not one per refresh so far.
    docs.refresh();
    ASSERT_TRUE(completes.wait(kTransferTimeoutMs));
    EXPECT_EQ(completes.count(), 2);
    EXPECT_EQ(docsLines(log), (QStringList{refused, refused}));
}
