// Reading device bundles: which entry names are refused, what opening good, hostile and broken
// archives gives (and files that are no archive at all: a pipe, a device, a folder, a sparse
// giant), and that extraction never writes outside its folder, even where a link in that folder
// or an oversized entry tries to make it. The archives come from Python's zipfile.
#include "ui/bundles/BundleArchive.h"

#include "support/BundleFixtures.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

using testsupport::BundleFixtureEntry;
using testsupport::writeBundleFixture;

namespace {

QStringList treeOf(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(BundleEntryName, RefusesEveryWayOutOfTheFolder)
{
    struct Case { const char *name; bool safe; };
    const Case cases[] = {
        {"laser.kfdev", true},
        {"devices/laser.kfdev", true},
        {"./hotkeys.json", true},
        {"a..b/c...kfdev", true},
        {"", false},
        {"../evil.kfdev", false},
        {"../../evil.kfdev", false},
        {"devices/../../evil.kfdev", false},
        {"devices/..", false},
        {"/abs.kfdev", false},
        {"a\\..\\b", false},
        {"C:x.kfdev", false},
        {"c:/Windows/x.kfdev", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSafeBundleEntryName(QString::fromUtf8(c.name)), c.safe);
    }
}

TEST(BundleArchive, OpensAndJudgesEachFixture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *file;
        QList<BundleFixtureEntry> entries;
        bool cut;
        bool opens;
        int entryCount;
        const char *unsafe;
    };
    const Case cases[] = {
        {"good.kfzip",
         {{"a.kfdev", "{}"}, {"b.kfdev", "{}"}, {"hotkeys.json", "{}"}},
         false, true, 3, ""},
        {"dotdot.kfzip", {{"a.kfdev", "{}"}, {"../../evil.kfdev", "{}"}}, false, true, 2,
         "../../evil.kfdev"},
        {"abs.kfzip", {{"/abs.kfdev", "{}"}}, false, true, 1, "/abs.kfdev"},
        {"backslash.kfzip", {{"a\\..\\b", "{}"}}, false, true, 1, "a\\..\\b"},
        {"link.kfzip", {{"a.kfdev", "{}"}, {"etc", "/etc", true}}, false, true, 2, "etc"},
        {"cut.kfzip", {{"a.kfdev", QByteArray(4000, 'x')}, {"b.kfdev", "{}"}}, true, false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        QString pyError;
        ASSERT_TRUE(writeBundleFixture(path, c.entries, c.cut, &pyError)) << pyError.toStdString();
        BundleArchive archive;
        QString error;
        ASSERT_EQ(archive.open(path, &error), c.opens) << error.toStdString();
        if (!c.opens) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(archive.entries().isEmpty());
            continue;
        }
        EXPECT_EQ(archive.entries().size(), c.entryCount);
        EXPECT_EQ(archive.firstUnsafeEntry(), QString::fromUtf8(c.unsafe));
    }
}

TEST(BundleArchive, MissingFileDoesNotOpen)
{
    QTemporaryDir dir;
    BundleArchive archive;
    QString error;
    EXPECT_FALSE(archive.open(dir.filePath("none.kfzip"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(BundleArchive, ExtractsPlainEntriesWithTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("good.kfzip");
    ASSERT_TRUE(writeBundleFixture(path, {{"devices/a.kfdev", "alpha"}, {"hotkeys.json", "{\"k\":1}"}}));
    BundleArchive archive;
    ASSERT_TRUE(archive.open(path, nullptr));
    QTemporaryDir out;
    const QByteArray expected[] = {"alpha", "{\"k\":1}"};
    for (int i = 0; i < 2; ++i) {
        QString written, error;
        ASSERT_TRUE(archive.extract(i, out.path(), &written, &error)) << error.toStdString();
        EXPECT_TRUE(written.startsWith(QDir(out.path()).canonicalPath() + '/')) << written.toStdString();
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), expected[i]);
    }
    // The same name twice would overwrite what was just taken in.
    QString error;
    EXPECT_FALSE(archive.extract(0, out.path(), nullptr, &error));
}

// Entries the name check lets through, written where extraction must still say no: into a
// folder that holds a link to elsewhere, and an entry that inflates past the limit. Nothing
// appears outside, and the refused entry leaves no file inside either.
TEST(BundleArchive, ExtractionStaysInsideItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tricky.kfzip");
    ASSERT_TRUE(writeBundleFixture(
        path, {{"sub/x.kfdev", "payload"}, {"big.kfdev", {}, false, kMaxBundleEntryBytes + 1}}));
    BundleArchive archive;
    ASSERT_TRUE(archive.open(path, nullptr));
    ASSERT_TRUE(archive.firstUnsafeEntry().isEmpty());

    QTemporaryDir outside;
    QTemporaryDir out;
    ASSERT_TRUE(QFile::link(outside.path(), out.filePath("sub")));
    const QStringList outsideBefore = treeOf(outside.path());
    const QStringList inBefore = treeOf(out.path());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(archive.entries().at(i).name.toStdString());
        QString written, error;
        EXPECT_FALSE(archive.extract(i, out.path(), &written, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(written.isEmpty());
    }
    EXPECT_EQ(treeOf(outside.path()), outsideBefore);
    EXPECT_EQ(treeOf(out.path()), inBefore);
}

// What the user may name in place of a bundle: each is refused at once, with the reason, and
// libzip never opens it (a pipe without a writer would hold the open until one came).
TEST(BundleArchive, RefusesWhatIsNoRegularFileOrTooLargeAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kAtOnceMs = 2000;
    struct Case { const char *what; const char *reason; };
    const Case cases[] = {
        {"pipe", "pipe"},
        {"/dev/zero", "device"},
        {"folder", "folder"},
        {"3 GB sparse", "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString what = QLatin1String(c.what);
        const QString path = dir.filePath(what == QLatin1String("folder") ? QStringLiteral("folder.kfzip")
                                          : QString(what).replace('/', '_') + QStringLiteral(".kfzip"));
        ASSERT_TRUE(testsupport::makeHostileFile(what, path));
        BundleArchive archive;
        QString error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(archive.open(path, &error));
        EXPECT_LT(clock.elapsed(), kAtOnceMs);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(archive.entries().isEmpty());
    }
}

// Entries read whole into memory, as the import reads the manifest: the bytes the archive
// holds, and no read of a folder entry.
TEST(BundleArchive, ReadsAnEntryByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("named.kfzip");
    ASSERT_TRUE(writeBundleFixture(path, {{"art/", {}}, {"art/a.kfart", "alpha"}, {"manifest.json", "{}"}}));
    BundleArchive archive;
    ASSERT_TRUE(archive.open(path, nullptr));
    EXPECT_EQ(archive.indexOf(QStringLiteral("manifest.json")), 2);
    EXPECT_EQ(archive.indexOf(QStringLiteral("none.json")), -1);
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(archive.read(archive.indexOf(QStringLiteral("art/a.kfart")), &bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes, QByteArray("alpha"));
    EXPECT_FALSE(archive.read(0, &bytes, &error));
    EXPECT_TRUE(bytes.isEmpty());
}
