// The art library model on scratch files: the name rules, the list of loaded libraries, reloading
// changed files, the name-clash prompt with scripted boxes, damaged and hostile files, and a
// rewrite that fails (a read error, a full disk) leaving the library file byte for byte.

#include "ui/art/ArtLibrary.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/art/ArtFileFormat.h"
#include "support/ArtLibraryFixtures.h"
#include "support/DeflateBomb.h"
#include "support/FullTmpfs.h"
#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using testsupport::addRectGraphic;
using testsupport::fileBytes;
using testsupport::RawArtFile;
using testsupport::WatchingArtReader;

namespace {

// Takes ArtLibrary through its cycle on files in a temporary folder: graphics are added in memory
// as pending, rewrite or closing brings them into the file, and a second library loads that file
// to show what it really holds. The static open, add, close and closeAll work on a list of loaded
// libraries shared by the whole process, so the fixture empties it after each test. Damaged files
// are put together from a raw header, blocks and records, with a reader that notes how far reads
// go. The failed rewrites are judged by snapshots taken before and after.
QStringList namesOf(const ArtLibrary &library)
{
    QStringList out;
    for (const ArtIndexEntry &e : library.entries())
        out << e.name;
    return out;
}

class ArtLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The list of loaded libraries outlives the test object, so a library left in it would upset
    // the counts of the next test. Closing can still write pending graphics, and at this point the
    // folder still exists.
    void TearDown() override { ArtLibrary::closeAll(); }

    QString pathOf(const QString &file) const { return dir.filePath(file); }

    // A library file holding graphics of these names, written; the library stays in memory.
    std::unique_ptr<ArtLibrary> written(const QString &file, const QStringList &names)
    {
        // A fatal ASSERT needs a function returning void, so failures are only recorded here and
        // the library is returned regardless. It is not put in the list of loaded libraries: a
        // caller that drops the result keeps just the file. Using a file name again starts that
        // file over.
        auto library = std::make_unique<ArtLibrary>();
        EXPECT_TRUE(library->createEmpty(pathOf(file)));
        for (const QString &n : names)
            EXPECT_TRUE(addRectGraphic(*library, n)) << n.toStdString();
        EXPECT_TRUE(library->rewrite());
        return library;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ArtLibraryTest, NamesKeepNaturalOrderAndCaseOnlyDiffersInPlace)
{
    // Digits compare as numbers, so a9 comes before a10, and case is ignored, so B falls between
    // a10 and Star. x007 and x7 have the same number but are two names; the one with more zeros
    // goes first.
    std::unique_ptr<ArtLibrary> library = written("Shapes.kfart", {"B", "a10", "a9", "x7", "x007", "Star"});
    EXPECT_EQ(namesOf(*library), QStringList({"a9", "a10", "B", "Star", "x007", "x7"}));

    // star is Star's name in another case: in use.
    EXPECT_FALSE(addRectGraphic(*library, "star"));
    // renameEntry reports through this where the graphic ended up, since a new name can move it in
    // the ordered list.
    int at = -1;
    const int star = library->findEntry("Star");
    ASSERT_GE(star, 0);
    // A rename onto another graphic's name is refused; a case-only rename stays in place.
    EXPECT_FALSE(library->renameEntry(star, "B", at));
    ASSERT_TRUE(library->renameEntry(star, "STAR", at));
    EXPECT_EQ(at, star);
    // zz sorts behind x7, so the graphic moves from the front to the last place, index 5 of 6.
    ASSERT_TRUE(library->renameEntry(library->findEntry("a9"), "zz", at));
    EXPECT_EQ(at, library->entries().size() - 1);
    ASSERT_TRUE(library->rewrite());

    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library->path()));
    EXPECT_EQ(namesOf(reread), QStringList({"a10", "B", "STAR", "x007", "x7", "zz"}));
    EXPECT_EQ(reread.name(), QStringLiteral("Shapes"));
}

TEST_F(ArtLibraryTest, ADuplicateIndexNameLoadsOnceWithOneLogLine)
{
    std::unique_ptr<ArtLibrary> library = written("Dup.kfart", {"Star"});
    // The index is the last part of the file, so a record appended to the bytes becomes the second
    // one as soon as the header counts 2. Both records point at the same blocks, and the offsets
    // already in the file stay right.
    QByteArray bytes = fileBytes(library->path());
    ArtFileHeader header;
    ASSERT_TRUE(decodeArtHeader(bytes, header));
    // The one record again, in another case: the same name.
    ArtIndexEntry twin = library->entries().first();
    twin.name = QStringLiteral("STAR");
    bytes += encodeArtRecord(twin);
    header.entryCount = 2;
    bytes.replace(0, kArtHeaderSize, encodeArtHeader(header));
    ASSERT_TRUE(testsupport::writeBytes(library->path(), bytes));

    // Capturing starts just before the load, so the one line counted below comes from reading the
    // doubled record.
    testsupport::LogCapture log;
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library->path()));
    EXPECT_EQ(namesOf(reread), QStringList({"Star"}));
    EXPECT_EQ(log.messages().filter("Duplicate ArtLib entry?  This shouldn't happen - ").size(), 1);
}

TEST_F(ArtLibraryTest, TheListIsInNameOrderAndOwnedThroughItsOperations)
{
    // A second folder allows two libraries whose names differ only in case, B2 and b2, to be
    // loaded side by side.
    QDir().mkpath(pathOf("other"));
    // The returned libraries are dropped at once; what remains are the files, which open then
    // loads into the list.
    written("b10.kfart", {});
    written("B2.kfart", {});
    written("other/b2.kfart", {});
    written("a.kfart", {});
    for (const char *f : {"b10.kfart", "B2.kfart", "other/b2.kfart", "a.kfart"})
        EXPECT_TRUE(ArtLibrary::open(pathOf(f))) << f;
    EXPECT_FALSE(ArtLibrary::open(pathOf("a.kfart"))) << "loaded already";
    EXPECT_FALSE(ArtLibrary::open(pathOf("none.kfart"))) << "no file";
    ASSERT_EQ(ArtLibrary::count(), 4);
    // An equal name goes behind the one loaded first.
    EXPECT_EQ(ArtLibrary::at(0)->path(), pathOf("a.kfart"));
    // B2 was opened before other/b2 and the names are equal without case, so it keeps the earlier
    // place. b10 follows both because 10 is more than 2.
    EXPECT_EQ(ArtLibrary::at(1)->path(), pathOf("B2.kfart"));
    EXPECT_EQ(ArtLibrary::at(2)->path(), pathOf("other/b2.kfart"));
    EXPECT_EQ(ArtLibrary::at(3)->path(), pathOf("b10.kfart"));
    EXPECT_EQ(ArtLibrary::at(4), nullptr);
    EXPECT_EQ(ArtLibrary::at(2)->listIndex(), 2);
    EXPECT_EQ(ArtLibrary::indexOfPath(pathOf("A.kfart")), -1) << "paths are case-sensitive";
    // No library has this path, so find falls back to the file's name, unlike indexOfPath, which
    // goes by the path alone.
    EXPECT_EQ(ArtLibrary::find("/elsewhere/b10.kfart"), ArtLibrary::at(3)) << "by name";

    auto fresh = std::make_unique<ArtLibrary>();
    ASSERT_TRUE(fresh->createEmpty(pathOf("c.kfart")));
    EXPECT_TRUE(ArtLibrary::add(std::move(fresh)));
    auto again = std::make_unique<ArtLibrary>();
    ASSERT_TRUE(again->createEmpty(pathOf("c.kfart")));
    // An equal name is no obstacle, as b2 showed; the library is refused because this path is
    // already loaded.
    EXPECT_FALSE(ArtLibrary::add(std::move(again)));
    EXPECT_EQ(ArtLibrary::at(4)->name(), QStringLiteral("c"));

    EXPECT_TRUE(ArtLibrary::close(pathOf("B2.kfart")));
    EXPECT_FALSE(ArtLibrary::close(pathOf("zzz.kfart")));
    // Five were loaded and one was closed; the close of an unknown path changed nothing.
    EXPECT_EQ(ArtLibrary::count(), 4);
    ArtLibrary::closeAll();
    EXPECT_TRUE(appGlobals.artLibraries.isEmpty());
}

TEST_F(ArtLibraryTest, ReloadChangedReadsOnlyNewerFilesAndKeepsVanishedOnes)
{
    written("Keep.kfart", {"One"});
    written("Gone.kfart", {"Lost"});
    ASSERT_TRUE(ArtLibrary::open(pathOf("Keep.kfart")));
    ASSERT_TRUE(ArtLibrary::open(pathOf("Gone.kfart")));
    // The list owns the libraries. These pointers stay good over reloadChanged because a reload
    // refills the same object instead of putting a new one in its place.
    ArtLibrary *keep = ArtLibrary::find(pathOf("Keep.kfart"));
    ArtLibrary *gone = ArtLibrary::find(pathOf("Gone.kfart"));
    // The record is shared, so the test can still read the counts after the reader has moved into
    // the library. The reader is set after open, so the first load is not counted.
    auto reads = std::make_shared<WatchingArtReader::Record>();
    keep->setFileReader(std::make_unique<WatchingArtReader>(reads));

    // Unchanged times: nothing is read.
    EXPECT_FALSE(ArtLibrary::reloadChanged());
    EXPECT_EQ(reads->opens, 0);

    // Another program writes the file anew, and the file is newer.
    written("Keep.kfart", {"One", "Two"});
    QFile touched(pathOf("Keep.kfart"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The time is set explicitly because the new file may be written within the same clock step as
    // the load and then would not look newer. ReadWrite leaves the content in place.
    ASSERT_TRUE(touched.setFileTime(keep->modificationTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_TRUE(QFile::remove(pathOf("Gone.kfart")));

    EXPECT_TRUE(ArtLibrary::reloadChanged());
    // A single open shows that the changed file was read once.
    EXPECT_EQ(reads->opens, 1);
    EXPECT_EQ(namesOf(*keep), QStringList({"One", "Two"}));
    EXPECT_EQ(namesOf(*gone), QStringList({"Lost"}));
    // The reload took over the new time, so Keep is no longer newer, and a vanished file alone
    // does not count as a change.
    EXPECT_FALSE(ArtLibrary::reloadChanged());
}

TEST_F(ArtLibraryTest, AReloadOfAHalfWrittenFileKeepsTheEntriesUntilTheFileReadsAgain)
{
    // Two libraries share one file: this one plays the other program, while the one opened next is
    // in the list and has to follow the changes.
    std::unique_ptr<ArtLibrary> other = written("Synced.kfart", {"One", "Two"});
    ASSERT_TRUE(ArtLibrary::open(pathOf("Synced.kfart")));
    ArtLibrary *synced = ArtLibrary::find(pathOf("Synced.kfart"));
    const QDateTime loadedAt = synced->modificationTime();
    // Times count from the first load, so a later stamp with a larger number is newer than both
    // the load and the stamp before it.
    const auto stamp = [&](int seconds) {
        QFile f(pathOf("Synced.kfart"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(loadedAt.addSecs(seconds), QFileDevice::FileModificationTime));
    };

    // Another program is halfway through writing a longer library.
    ASSERT_TRUE(addRectGraphic(*other, "Three"));
    ASSERT_TRUE(other->rewrite());
    const QByteArray full = fileBytes(pathOf("Synced.kfart"));
    {
        // The inner block closes the file before the time is stamped; a write flushed afterwards
        // would set the time again.
        QFile f(pathOf("Synced.kfart"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The index sits at the end of the file, so in the first half the header names an index
        // that does not fit, and the load must fail.
        ASSERT_EQ(f.write(full.left(full.size() / 2)), full.size() / 2);
    }
    stamp(5);
    ArtLibrary::reloadChanged();
    EXPECT_EQ(namesOf(*synced), QStringList({"One", "Two"}));

    // It finishes: the next look reads the whole file.
    {
        QFile f(pathOf("Synced.kfart"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(full), full.size());
    }
    // 10 is later than the 5 of the half file, so the finished file counts as newer even if the
    // failed attempt noted that time.
    stamp(10);
    EXPECT_TRUE(ArtLibrary::reloadChanged());
    EXPECT_EQ(namesOf(*synced), QStringList({"One", "Three", "Two"}));
}

TEST_F(ArtLibraryTest, TheClashPromptSkipsRenamesOrReplaces)
{
    using Boxes = testsupport::ScriptedMessageBoxes;
    const QString sixty = QString(60, QLatin1Char('n'));
    // choices and names are queues, used up one answer per box; choices holds button positions: 0
    // Skip, 1 Rename, 2 Replace. ok and after are what resolveNameClash hands back, and
    // entriesAfter is what the library then holds.
    struct Case
    {
        const char *name;
        QList<int> choices;
        QStringList names;
        bool ok;
        QString after;
        QStringList entriesAfter;
    };
    // In the case that asks again, "star" clashes with Star because case is ignored, so a second
    // box appears and "Sun" settles it. Rename leaves the library as it was, since only the
    // incoming name changes.
    const Case cases[] = {
        {"Skip", {0}, {}, false, "Star", {"Star"}},
        {"closing the box skips", {MessageBoxes::kBoxClosed}, {}, false, "Star", {"Star"}},
        {"Rename", {1}, {"Moon"}, true, "Moon", {"Star"}},
        {"a renamed clash asks again", {1, 1}, {"star", "Sun"}, true, "Sun", {"Star"}},
        {"a long new name is cut to 52", {1}, {sixty}, true, sixty.left(52), {"Star"}},
        {"Replace", {2}, {}, true, "Star", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ArtLibrary> library = written("Clash.kfart", {"Star"});
        Boxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        boxes.choiceAnswers = c.choices;
        boxes.nameAnswers = c.names;
        QString name = QStringLiteral("Star");
        // ok starts as the opposite of the expected value, so a call that never sets it fails the
        // check.
        bool ok = !c.ok;
        library->resolveNameClash(name, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(name, c.after);
        EXPECT_EQ(namesOf(*library), c.entriesAfter);
        // As many boxes as answers: none was left over and no extra question was asked.
        ASSERT_EQ(boxes.shown.size(), c.choices.size());
        EXPECT_EQ(boxes.shown.first(),
                  Boxes::Shown("warning", "Name already in use",
                               "That name is already in use.\nWould you like to skip this file, "
                               "rename it, or replace the existing one?",
                               {"Skip", "Rename", "Replace"}, "Skip"));
        // The request's own name goes into the expected value, so this compares the title, the
        // label and the limit of 52.
        for (const Boxes::NameRequest &r : std::as_const(boxes.nameRequests))
            EXPECT_EQ(r, (Boxes::NameRequest{"Enter new name", "Name:", 52, r.name}));
        // A replaced graphic is gone from the file too.
        ArtLibrary reread;
        // The test itself calls no rewrite after the prompt, so Replace must have written the file
        // on its own.
        ASSERT_TRUE(reread.load(library->path()));
        EXPECT_EQ(namesOf(reread), c.entriesAfter);
    }
}

TEST_F(ArtLibraryTest, DamagedFilesLoadOrRefuseWithoutReadingOutsideThem)
{
    // One good graphic to build the damaged files from.
    std::unique_ptr<ArtLibrary> good = written("Good.kfart", {"Fine"});
    const QByteArray goodBytes = fileBytes(good->path());
    const ArtIndexEntry fine = good->entries().first();
    // With one graphic the preview starts right behind the header and the data follows it, so one
    // slice holds both blocks and the index begins where the slice ends.
    const QByteArray blocks = goodBytes.mid(kArtHeaderSize, fine.previewLength + fine.dataLength);
    const qint32 indexAt = kArtHeaderSize + qint32(blocks.size());

    // A block that declares 16 bytes and inflates to a gibibyte, and one that declares it.
    const QByteArray bomb = testsupport::repeatedByteDeflated('x', 1024);
    ASSERT_FALSE(bomb.isEmpty());
    // A data block is a big-endian 32-bit length followed by the deflated bytes. Only the length
    // differs between the two bombs.
    const auto declaring = [&](qint32 n) {
        QByteArray b(4, '\0');
        qToBigEndian<qint32>(n, b.data());
        return b + bomb;
    };

    struct Case
    {
        const char *name;
        RawArtFile file;
        bool loads;
        QStringList names;
        bool dataReads;
        const char *why; // what lastError says of the file; empty: nothing
    };
    // The bomb goes behind the good blocks, where the good file's index began. The preview fields
    // still point at the good preview, which therefore reads while the data does not.
    ArtIndexEntry bombEntry = fine;
    bombEntry.name = QStringLiteral("Bomb");
    bombEntry.dataOffset = indexAt;
    ArtIndexEntry negative = fine;
    negative.name = QStringLiteral("Negative");
    negative.previewLength = -5;
    ArtIndexEntry pastEnd = fine;
    pastEnd.name = QStringLiteral("Past");
    pastEnd.dataLength = fine.dataLength + 100000;
    ArtIndexEntry below = fine;
    below.name = QStringLiteral("Header");
    // Offset 2 lies inside the 8-byte header, where no block may start.
    below.previewOffset = 2;

    const auto withBomb = [&](qint32 declared) {
        RawArtFile f;
        f.blocks = blocks + declaring(declared);
        // The length has to be set before the entry is copied into the records. The index offset
        // counts the bomb as well, so the file is sound in everything but its data.
        bombEntry.dataLength = qint32(declaring(declared).size());
        f.header = {qint32(kArtHeaderSize + f.blocks.size()), 1};
        f.records = {bombEntry};
        return f;
    };
    // An index that does not fit refuses the whole file, while a bad record only leaves out its
    // own graphic. The count of 3 needs 3 * 136 = 408 bytes of index where one record of 136 is
    // present. Bad records stand both before and after the good one, so skipping one must not
    // disturb the other.
    const Case cases[] = {
        {"the good file", {{indexAt, 1}, blocks, {fine}}, true, {"Fine"}, true, ""},
        {"index past the end", {{indexAt + 4096, 1}, blocks, {fine}}, false, {}, false, "does not fit in its"},
        {"index inside the header", {{4, 0}, blocks, {}}, false, {}, false, "does not fit in its"},
        {"a count above the records", {{indexAt, 3}, blocks, {fine}}, false, {}, false, "its index of 3 records"},
        {"a negative count", {{indexAt, -1}, blocks, {fine}}, false, {}, false, "its index of -1 records"},
        {"a count above the bound", {{indexAt, kArtMaxEntries + 1}, blocks, {fine}}, false, {}, false,
         "does not fit in its"},
        {"no header at all", {{indexAt, 0}, {}, {}}, false, {}, false, "it has no art library header"},
        {"negative lengths", {{indexAt, 2}, blocks, {fine, negative}}, true, {"Fine"}, true, "1 graphic(s) left out"},
        {"a block past the end", {{indexAt, 2}, blocks, {pastEnd, fine}}, true, {"Fine"}, true,
         "1 graphic(s) left out: their blocks lie outside the file"},
        {"a block over the header", {{indexAt, 2}, blocks, {below, fine}}, true, {"Fine"}, true, "1 graphic(s) left out"},
        {"a gibibyte declared as 16 bytes", withBomb(16), true, {"Bomb"}, false, ""},
        {"a gibibyte declared as such", withBomb(1 << 30), true, {"Bomb"}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.file.bytes();
        // Five bytes are fewer than the 8 of a header, so there is nothing to decode.
        if (QByteArray(c.name) == "no header at all")
            bytes = bytes.left(5);
        const QString path = pathOf(QStringLiteral("Damaged.kfart"));
        ASSERT_TRUE(testsupport::writeBytes(path, bytes));
        auto reads = std::make_shared<WatchingArtReader::Record>();
        ArtLibrary library;
        // The reader has to be in place before load, so that the reads of the header and index are
        // watched too.
        library.setFileReader(std::make_unique<WatchingArtReader>(reads));
        testsupport::LogCapture log;
        EXPECT_EQ(library.load(path), c.loads);
        EXPECT_EQ(namesOf(library), c.names);
        if (*c.why == '\0') {
            // The bombs load without an error because loading checks only where the blocks lie;
            // inflating waits for readGraphicData.
            EXPECT_TRUE(library.lastError().isEmpty()) << library.lastError().toStdString();
        } else {
            EXPECT_TRUE(library.lastError().contains(QLatin1String(c.why))) << library.lastError().toStdString();
        }
        QByteArray xml;
        QByteArray preview;
        for (int k = 0; k < library.entries().size(); ++k) {
            // A refused file has no entries, so this loop runs only for the files that load.
            EXPECT_EQ(library.readGraphicData(k, xml), c.dataReads);
            EXPECT_TRUE(library.readPreview(k, preview));
            EXPECT_LE(preview.size(), library.entries().at(k).previewLength);
        }
        if (c.dataReads)
            EXPECT_TRUE(xml.startsWith("<?xml"));
        // Lengths and offsets from the file must be checked before they are used, so even a
        // request beyond the end counts as a failure, whatever it would have returned.
        EXPECT_LE(reads->furthestAsked, qint64(bytes.size())) << "a read past the end of the file";
        EXPECT_EQ(fileBytes(path), bytes) << "reading changed the file";
    }
}

namespace {

// What must not change when a rewrite fails: the file and what the library holds.
struct LibraryState
{
    QByteArray file;
    QStringList names;
    int pending = 0;
    // The listing shows a temporary file left behind by a failed rewrite; hidden files are
    // included so that a dotted name does not escape it.
    QStringList folder;
    bool operator==(const LibraryState &) const = default;
};

// The file is read from disk at every call, so two states compare the real bytes and not what the
// library believes it wrote. The values stand in the order of the members.
LibraryState stateOf(const ArtLibrary &library)
{
    const QFileInfo info(library.path());
    return {fileBytes(library.path()), namesOf(library), int(library.pending().size()),
            info.dir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)};
}

} // namespace

TEST_F(ArtLibraryTest, AFailedReadLeavesTheLibraryFileAndThePendingGraphics)
{
    std::unique_ptr<ArtLibrary> library = written("Shapes.kfart", {"One", "Two"});
    ASSERT_TRUE(addRectGraphic(*library, "Three"));
    // Taken after the add, so the state includes one pending graphic, which the failed rewrite
    // must not drop.
    const LibraryState before = stateOf(*library);
    // Every read reaching the second graphic's blocks fails.
    auto reads = std::make_shared<WatchingArtReader::Record>();
    // Three is pending and sorts between the others, so index 2 is Two, the second graphic in the
    // file. One can still be copied, and the rewrite breaks off partway instead of at its start.
    library->setFileReader(std::make_unique<WatchingArtReader>(reads, library->entries().at(2).previewOffset));
    testsupport::LogCapture log;
    EXPECT_FALSE(library->rewrite());
    EXPECT_EQ(stateOf(*library), before);
    EXPECT_FALSE(library->lastError().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ArtLibrary: rewriting")));

    // Readable again: the next rewrite brings every graphic into the file.
    library->setFileReader(nullptr);
    // Three was kept as pending through the failure, so it is written now without being added
    // again.
    ASSERT_TRUE(library->rewrite());
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library->path()));
    EXPECT_EQ(namesOf(reread), QStringList({"One", "Three", "Two"}));
}

TEST_F(ArtLibraryTest, AFullDiskLeavesTheLibraryFileAndThePendingGraphics)
{
    testsupport::FullTmpfs disk(pathOf("tmpfs"));
    // Where the small file system cannot be mounted the test is skipped, with the reason, instead
    // of failing.
    if (!disk.mounted)
        GTEST_SKIP() << disk.why;
    auto library = std::make_unique<ArtLibrary>();
    ASSERT_TRUE(library->createEmpty(disk.path + "/Shapes.kfart"));
    ASSERT_TRUE(addRectGraphic(*library, "One"));
    ASSERT_TRUE(library->rewrite());
    // The disk is filled only after the first rewrite, so there is a good file to lose. Adding Two
    // still works because it stays in memory.
    disk.fill();
    ASSERT_TRUE(addRectGraphic(*library, "Two"));
    const LibraryState before = stateOf(*library);
    EXPECT_FALSE(library->rewrite());
    EXPECT_EQ(stateOf(*library), before);

    // Unloading tries once more, says so, and leaves the file as it was.
    testsupport::LogCapture log;
    // The path is copied because the library is moved into the list on the next line and gone
    // after close.
    const QString path = library->path();
    ASSERT_TRUE(ArtLibrary::add(std::move(library)));
    // close succeeds although the write fails: the library is unloaded all the same, the log tells
    // of the failure, and the file holds only One.
    EXPECT_TRUE(ArtLibrary::close(path));
    EXPECT_TRUE(log.contains(QStringLiteral("could not be written")));
    EXPECT_EQ(fileBytes(path), before.file);
}

TEST_F(ArtLibraryTest, ALeftoverTemporaryCopyIsNeitherReadNorRemoved)
{
    std::unique_ptr<ArtLibrary> library = written("Shapes.kfart", {"One"});
    // A file of this name must neither block the rewrite nor lend its content to it, and it has to
    // survive untouched.
    const QString leftover = pathOf("Shapes__tempkfart");
    const QByteArray stale("an interrupted rewrite of long ago");
    ASSERT_TRUE(testsupport::writeBytes(leftover, stale));
    ASSERT_TRUE(addRectGraphic(*library, "Two"));
    EXPECT_TRUE(library->rewrite());
    EXPECT_TRUE(library->pending().isEmpty());
    EXPECT_EQ(fileBytes(leftover), stale);
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library->path()));
    EXPECT_EQ(namesOf(reread), QStringList({"One", "Two"}));
}

TEST_F(ArtLibraryTest, ClosingWritesPendingGraphicsFirst)
{
    // Both ways of unloading must write Two, which is only pending when the library joins the
    // list. Each round starts Open.kfart over with One alone.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "closeAll" : "close");
        std::unique_ptr<ArtLibrary> library = written("Open.kfart", {"One"});
        ASSERT_TRUE(addRectGraphic(*library, "Two"));
        const QString path = library->path();
        ASSERT_TRUE(ArtLibrary::add(std::move(library)));
        if (all)
            ArtLibrary::closeAll();
        else
            EXPECT_TRUE(ArtLibrary::close(path));
        EXPECT_EQ(ArtLibrary::count(), 0);
        ArtLibrary reread;
        ASSERT_TRUE(reread.load(path));
        EXPECT_EQ(namesOf(reread), QStringList({"One", "Two"}));
    }
}

TEST_F(ArtLibraryTest, ARemovedGraphicIsGoneAndPendingOnesReadFromMemory)
{
    std::unique_ptr<ArtLibrary> library = written("Shapes.kfart", {"One", "Two"});
    ASSERT_TRUE(addRectGraphic(*library, "Three", 7, 2));
    const int three = library->findEntry("Three");
    QByteArray xml;
    ASSERT_TRUE(library->readGraphicData(three, xml)) << "a pending graphic reads from memory";
    EXPECT_TRUE(xml.contains("FormatVersion=\"1\""));
    // The helper takes half sizes: 7 and 2 give a graphic of 14 x 4.
    EXPECT_FLOAT_EQ(library->entries().at(three).width, 14.0f);
    EXPECT_FLOAT_EQ(library->entries().at(three).height, 4.0f);
    // The pending size covers the data block as well as the preview, so it exceeds the preview
    // alone.
    EXPECT_GT(library->pendingSize(), library->entries().at(three).previewLength);
    ASSERT_TRUE(library->removeEntry(library->findEntry("One")));
    // The place is looked up again because removing One moved the entries behind it. One was in
    // the file and Three only pending, so both kinds of removal are covered.
    ASSERT_TRUE(library->removeEntry(library->findEntry("Three")));
    EXPECT_TRUE(library->pending().isEmpty());
    // Only Two is left, so index 5 is out of range and is refused without effect.
    EXPECT_FALSE(library->removeEntry(5));
    ASSERT_TRUE(library->rewrite());
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(library->path()));
    EXPECT_EQ(namesOf(reread), QStringList({"Two"}));
    // One's blocks are no longer in the file, so Two must still read through the offsets the
    // rewrite gave it.
    ASSERT_TRUE(reread.readGraphicData(0, xml));
}
