/*
 * Checks how the start-up record is read from and written to a JSON file, and how the global copy
 * is created and freed. The tests share one global, appGlobals.settingsFolder, which a scope
 * object redirects to a temporary folder, so a StartupSettings must be loaded or saved while that
 * object is alive. Files are written and read back as raw bytes beside the class under test, so
 * its effect on the disk is judged independently. A substitute FileOps passed to save() stands in
 * for a disk that refuses the final rename.
 */
#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/StartupSettings.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Points the settings folder at a fresh folder for one test and puts the old one back.
class ScratchSettingsFolder
{
public:
    // The member initialiser copies the old path before the body overwrites it; dir is declared
    // first, so the temporary folder already exists by then.
    ScratchSettingsFolder() : saved(appGlobals.settingsFolder) { appGlobals.settingsFolder = dir.path(); }
    ~ScratchSettingsFolder()
    {
        // Frees the global record so that the next test finds a null pointer. This body runs
        // before dir is destroyed, so the folder is still there while the path is put back.
        releaseStartupSettings();
        appGlobals.settingsFolder = saved;
    }
    // The name has to be the one StartupSettings itself uses, since tests plant content here and
    // then call load().
    QString file() const { return dir.filePath(QStringLiteral("startup.json")); }
    QTemporaryDir dir;
    QString saved;
};

// True only if the file opened and took all the bytes. The QFile closes on return, so a later
// reader sees the complete content.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An empty result can mean a missing file or an empty one; where the difference matters, the
// caller asks QFile::exists.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Refuses every rename, as a folder that no longer takes new names would.
class RefusingRenames : public FileOps
{
public:
    bool rename(const QString &, const QString &) override { return false; }
};

} // namespace

TEST(StartupSettings, ReadsLenientlyAndKeepsTheDefaultForAnythingElse)
{
    struct Case
    {
        const char *name;
        const char *content; // null: no file
        bool loads;
        bool reuse;
        bool logsMalformed;
    };
    // A missing file counts as a successful load, while an empty one is malformed. The number 0 is
    // not converted to false, so reuse stays true; a valid array still fails because the top level
    // must be an object.
    const Case cases[] = {
        {"no file", nullptr, true, true, false},
        {"off", R"({"ReuseSingleInstance": false})", true, false, false},
        {"on", R"({"ReuseSingleInstance": true})", true, true, false},
        {"other keys only", R"({"Something": false})", true, true, false},
        {"not a boolean", R"({"ReuseSingleInstance": "false"})", true, true, false},
        {"a number", R"({"ReuseSingleInstance": 0})", true, true, false},
        {"cut short", R"({"ReuseSingleInstance": fa)", false, true, true},
        {"an array", R"([false])", false, true, true},
        {"empty", "", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSettingsFolder folder;
        // Null skips the write, whereas "" creates a file of zero bytes, which is a different
        // case.
        if (c.content)
            ASSERT_TRUE(writeBytes(folder.file(), c.content));
        testsupport::LogCapture log;
        StartupSettings settings;
        EXPECT_EQ(settings.load(), c.loads);
        EXPECT_EQ(settings.ReuseSingleInstance, c.reuse);
        EXPECT_EQ(log.contains(QStringLiteral("malformed")), c.logsMalformed);
        // Reading never changes the file.
        if (c.content)
            EXPECT_EQ(readBytes(folder.file()), QByteArray(c.content));
        else
            EXPECT_FALSE(QFile::exists(folder.file()));
    }
}

TEST(StartupSettings, SavesWhatTheNextStartReads)
{
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse);
        ScratchSettingsFolder folder;
        StartupSettings written;
        written.ReuseSingleInstance = reuse;
        ASSERT_TRUE(written.save());
        StartupSettings read;
        // Starts from the opposite value, so the check passes only if load() really assigns the
        // field; with reuse true, the default alone would otherwise satisfy it.
        read.ReuseSingleInstance = !reuse;
        EXPECT_TRUE(read.load());
        EXPECT_EQ(read.ReuseSingleInstance, reuse);
    }
}

TEST(StartupSettings, ARefusedSaveKeepsThePreviousFileWhole)
{
    ScratchSettingsFolder folder;
    const QByteArray previous = R"({"ReuseSingleInstance": false})";
    ASSERT_TRUE(writeBytes(folder.file(), previous));
    StartupSettings settings;
    // Differs from the false on disk, so a partial or complete overwrite would show in the byte
    // comparison.
    settings.ReuseSingleInstance = true;
    testsupport::LogCapture log;
    RefusingRenames refusing;
    EXPECT_FALSE(settings.save(refusing));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to save the start-up settings")));
    EXPECT_EQ(readBytes(folder.file()), previous);
}

TEST(StartupSettings, TheGlobalRecordIsLoadedAndReleased)
{
    ScratchSettingsFolder folder;
    ASSERT_TRUE(writeBytes(folder.file(), R"({"ReuseSingleInstance": false})"));
    // Precondition: no earlier test may have left a record behind, or the load below would prove
    // nothing.
    ASSERT_EQ(appGlobals.startupSettings, nullptr);
    loadStartupSettings();
    ASSERT_NE(appGlobals.startupSettings, nullptr);
    EXPECT_FALSE(appGlobals.startupSettings->ReuseSingleInstance);
    releaseStartupSettings();
    EXPECT_EQ(appGlobals.startupSettings, nullptr);
    releaseStartupSettings(); // twice is harmless
    EXPECT_EQ(appGlobals.startupSettings, nullptr);
}
