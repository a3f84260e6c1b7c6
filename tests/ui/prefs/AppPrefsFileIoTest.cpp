// Reading and writing "prefs.ini" on disk: the read results, and a write that leaves the
// previous file and its backup byte for byte as they were whenever a step fails (refused
// moves, a full file system).
#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "document/CutLayerLists.h"
#include "support/ScratchHome.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

#include <iostream>

namespace {

constexpr char kPathVariable[] = "KF_TEST_PREFS_PATH";

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Does every file operation except the moves and removals it is told to refuse.
class RefusingFileOps : public FileOps
{
public:
    bool rename(const QString &from, const QString &to) override
    {
        if (refusedRename.first == from && refusedRename.second == to)
            return false;
        return FileOps::rename(from, to);
    }
    bool remove(const QString &path) override
    {
        if (path == refusedRemove)
            return false;
        return FileOps::remove(path);
    }
    QPair<QString, QString> refusedRename;
    QString refusedRemove;
};

class AppPrefsFileIo : public ::testing::Test
{
protected:
    void SetUp() override { buildDefaultCutLayers(); }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.prefs = nullptr;
    }
};

} // namespace

TEST_F(AppPrefsFileIo, MissingFileAndGarbageChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("prefs.ini");
    AppPrefs p;
    p.setUnits(3);
    appGlobals.displayUnits.setKind(3);
    p.SerialPortExcludes = {"/dev/ttyS1"};
    EXPECT_EQ(p.readFile(path, 1), 1);
    writeBytes(path, "{\"units\": 1, \"SerialPortExcludes\": [");
    EXPECT_EQ(p.readFile(path, 1), 2);
    EXPECT_EQ(p.units(), 3);
    EXPECT_EQ(appGlobals.displayUnits.kind, 3);
    EXPECT_EQ(p.SerialPortExcludes, QStringList{"/dev/ttyS1"});
}

// Run by UnreadableFileAfterTenTries as an unprivileged user.
TEST(AppPrefsFileIoChild, ReadUnreadable)
{
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by AppPrefsFileIo.UnreadableFileAfterTenTries";
    AppPrefs p;
    QElapsedTimer timer;
    timer.start();
    const int result = p.readFile(qEnvironmentVariable(kPathVariable), 2);
    testsupport::reportToParent("result", QString::number(result));
    testsupport::reportToParent("ms", QString::number(timer.elapsed()));
}

// A file another program holds open exclusively has no Linux counterpart (locks here are
// advisory and never stop an open), so a file without read permission stands for it.
TEST_F(AppPrefsFileIo, UnreadableFileAfterTenTries)
{
    const QString why = testsupport::unprivilegedChildUnavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString path = scratch.root() + "/prefs.ini";
    writeBytes(path, "{}");
    ASSERT_TRUE(scratch.shareWithUnprivileged());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));

    testsupport::ChildOptions options;
    options.unprivileged = true;
    options.setEnv = {{QString::fromLatin1(kPathVariable), path}};
    const testsupport::ToolResult r = testsupport::runTestChild("AppPrefsFileIoChild.ReadUnreadable", options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "result"), "2") << r.out.toStdString();
    // Ten waits of 2 ms, one after every attempt; far from the five seconds of the default.
    const int ms = testsupport::reportedValue(r.out, "ms").toInt();
    EXPECT_GE(ms, 20);
    EXPECT_LT(ms, 2000);
    EXPECT_TRUE(r.err.contains("Couldn't open preferences file for reading")) << r.err.toStdString();
}

TEST_F(AppPrefsFileIo, WriteCreatesTheFolderAndKeepsThePreviousFileAsOld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a/b/prefs.ini");
    AppPrefs p;
    p.Language = "first";
    ASSERT_TRUE(p.writeFile(path));
    const QByteArray first = readBytes(path);
    EXPECT_TRUE(first.contains("\"first\""));
    EXPECT_FALSE(QFileInfo::exists(path + ".old"));

    p.Language = "second";
    ASSERT_TRUE(p.writeFile(path));
    EXPECT_EQ(readBytes(path + ".old"), first);
    const QByteArray second = readBytes(path);

    p.Language = "third";
    ASSERT_TRUE(p.writeFile(path));
    EXPECT_EQ(readBytes(path + ".old"), second); // the earlier .old replaced
    EXPECT_TRUE(readBytes(path).contains("\"third\""));
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files), QStringList({"prefs.ini", "prefs.ini.old"}));

    AppPrefs back;
    EXPECT_EQ(back.readFile(path, 1), 0);
    EXPECT_EQ(back.Language, "third");
}

TEST_F(AppPrefsFileIo, EveryRefusedStepKeepsBothFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("prefs.ini");
    const QString oldPath = path + ".old";
    const QString newPath = path + ".new";
    const QString stash = oldPath + ".prev";
    struct Case
    {
        const char *step;
        QPair<QString, QString> rename;
        QString remove;
        bool staleStash;
    };
    const Case cases[] = {
        {"previous backup aside", {oldPath, stash}, {}, false},
        {"previous file to .old", {path, oldPath}, {}, false},
        {"new file into place", {newPath, path}, {}, false},
        {"stale stash", {}, stash, true},
    };
    AppPrefs p;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        writeBytes(path, "{\"Language\": \"previous\"}");
        writeBytes(oldPath, "{\"Language\": \"older\"}");
        if (c.staleStash)
            writeBytes(stash, "stale");
        RefusingFileOps files;
        files.refusedRename = c.rename;
        files.refusedRemove = c.remove;
        EXPECT_FALSE(p.writeFile(path, files));
        EXPECT_EQ(readBytes(path), "{\"Language\": \"previous\"}");
        EXPECT_EQ(readBytes(oldPath), "{\"Language\": \"older\"}");
        EXPECT_FALSE(QFileInfo::exists(newPath));
        QFile::remove(stash);
    }
    // A stash left by an interrupted save goes with the next one.
    writeBytes(stash, "stale");
    EXPECT_TRUE(p.writeFile(path));
    EXPECT_FALSE(QFileInfo::exists(stash));
    EXPECT_EQ(readBytes(oldPath), "{\"Language\": \"previous\"}");
}

TEST_F(AppPrefsFileIo, FullFileSystemKeepsBothFiles)
{
    if (geteuid() != 0) {
        std::cout << "[  SKIPPED ] a full file system needs root to mount a small tmpfs\n";
        GTEST_SKIP() << "not root: no small tmpfs to fill";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four pages: the two small files take one each, the preferences need many more.
    if (::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0) {
        std::cout << "[  SKIPPED ] mounting a tmpfs was refused here\n";
        GTEST_SKIP() << "mount refused";
    }
    const QString path = dir.filePath("prefs.ini");
    writeBytes(path, "{\"Language\": \"previous\"}");
    writeBytes(path + ".old", "{\"Language\": \"older\"}");
    AppPrefs p;
    p.RecentFiles = QStringList(24, QString(200, QLatin1Char('x')));
    const bool written = p.writeFile(path);
    const QByteArray now = readBytes(path);
    const QByteArray old = readBytes(path + ".old");
    const bool leftNew = QFileInfo::exists(path + ".new");
    ::umount(dir.path().toLocal8Bit().constData());
    EXPECT_FALSE(written);
    EXPECT_EQ(now, "{\"Language\": \"previous\"}");
    EXPECT_EQ(old, "{\"Language\": \"older\"}");
    EXPECT_FALSE(leftNew);
}
