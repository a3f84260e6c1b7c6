/*
 * Checks how cut libraries are built, saved as XML, loaded, merged and linked to layers. Several
 * tests add entries to a CutLibrary in memory, save it into the fixture's temporary folder, then
 * look at the bytes on disk or at a second library loaded from them. Entries are found by a link
 * path made of material, thickness and description, and merge results and layer links are checked
 * by the same path. The merge tests save both libraries first, because CutLibraryMerge opens files
 * by path. The layer test works on the global library in appGlobals and clears it before and
 * after.
 */
#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "document/CutLayerLists.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/library/CutLibraryMerge.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file, so tests that must
// tell the two apart also ask QFile::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed but runs
// on. The bytes reach the disk when f closes at the end of the function.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Structure of a library file: element names with their attributes, in document order.
QStringList structure(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // atEnd() also turns true on an XML error, so for broken input the list holds just the
    // elements read before the break.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString line = r.name().toString();
        for (const QXmlStreamAttribute &a : r.attributes())
            line += QStringLiteral(" %1=%2").arg(a.name().toString(), a.value().toString());
        out << line;
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so each has an empty folder of its own, and a
// change to line in one test does not reach the next.
class CutLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(dir.isValid());
        buildDefaultCutLayers();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CutSetting line;
};

} // namespace

TEST_F(CutLibraryTest, LinkAndDisplayPaths)
{
    // The title stands in for the thickness only when the thickness is -1 and the title is not
    // empty. With -1 and no title the link path keeps the number, as -1.0000, while the display
    // path says "no thickness"; with 3 the title "Any" is ignored.
    struct Case {
        float thickness;
        const char *title;
        const char *link;
        const char *display;
    };
    const Case cases[] = {
        {-1, "Any", "Mat/Any/Desc", "Mat > Any > Desc"},
        {-1, "", "Mat/-1.0000/Desc", "Mat > no thickness > Desc"},
        {3, "Any", "Mat/3.0000/Desc", "Mat > 3.0000mm > Desc"},
    };
    // The display path carries a unit and these units are global state, so the test sets the kind
    // that yields "mm" itself.
    appGlobals.displayUnits.setKind(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        CutLibraryEntry e;
        e.material = "Mat";
        e.description = "Desc";
        e.thickness = c.thickness;
        e.noThickTitle = c.title;
        EXPECT_EQ(e.linkPath(), c.link);
        EXPECT_EQ(e.displayPath(), c.display);
    }
}

TEST_F(CutLibraryTest, WorkedExampleStructureAndMaterialOrder)
{
    CutLibrary lib;
    lib.displayName = "Shop";
    lib.addEntry("Birch ply", 3, "Cut", "", line, false);
    ASSERT_TRUE(lib.save(path("shop.clb")));
    EXPECT_EQ(structure(readAll(path("shop.clb"))),
              QStringList({"KerforaLibrary DisplayName=Shop", "Material name=Birch ply",
                           "Entry Thickness=3.0000 Desc=Cut", "CutSetting type=Cut", "index Value=0", "name Value=",
                           "LinkPath Value=Birch ply/3.0000/Cut", "maxPower Value=20", "maxPower2 Value=20",
                           "speed Value=100", "priority Value=0"}));

    // Materials are added out of order and must be saved in case-sensitive order: capitals sort
    // before small letters, so "Zinc" comes before "acrylic".
    CutLibrary sorted;
    for (const char *m : {"Zinc", "acrylic", "Birch"})
        sorted.addEntry(m, -1, "d", "", line, false);
    ASSERT_TRUE(sorted.save(path("sorted.clb")));
    QStringList materials;
    for (const QString &s : structure(readAll(path("sorted.clb")))) {
        if (s.startsWith("Material"))
            materials << s;
    }
    EXPECT_EQ(materials, QStringList({"Material name=Birch", "Material name=Zinc", "Material name=acrylic"}));
}

TEST_F(CutLibraryTest, AddRemoveFindAndLock)
{
    CutLibrary lib;
    // Both entries get the same link path. Adding the second is allowed, and a lookup by that path
    // then gives the later one, b.
    CutLibraryEntry *a = lib.addEntry("Mat", 3, "Cut", "", line, false);
    CutLibraryEntry *b = lib.addEntry("Mat", 3, "Cut", "", line, false);
    CutLibraryEntry *locked = lib.addEntry("Steel", 1, "Mark", "", line, true);
    EXPECT_EQ(lib.findEntry("Mat/3.0000/Cut"), b);
    EXPECT_EQ(lib.findEntry("mat/3.0000/Cut"), nullptr); // case-sensitive
    EXPECT_EQ(a->setting.LinkPath, "Mat/3.0000/Cut");
    EXPECT_TRUE(a->setting.doOutput);

    // Adding entries may have set the flag, so it is cleared first; otherwise the check after the
    // refused removal would prove nothing.
    lib.modified = false;
    EXPECT_FALSE(lib.removeEntry(locked->id));
    EXPECT_FALSE(lib.modified);
    EXPECT_FALSE(lib.removeEntry(999));

    EXPECT_TRUE(lib.removeEntry(a->id));
    EXPECT_EQ(lib.findEntry("Mat/3.0000/Cut"), nullptr); // the path goes, whichever entry it named
    EXPECT_TRUE(lib.removeEntry(b->id));
    // With its last entry gone the material must lose its key too, not stay behind with a count of
    // zero.
    EXPECT_EQ(lib.materialCounts().count("Mat"), 0u);
    ASSERT_TRUE(lib.save(path("after.clb")));
    EXPECT_FALSE(readAll(path("after.clb")).contains("name=\"Mat\""));
}

TEST_F(CutLibraryTest, LoadRoundTripAssignmentAndAttributes)
{
    CutLibrary lib;
    lib.displayName = "Shop";
    // Set before the entries are added, so that 42 after loading can be traced to the saved file.
    line.mainSubLayer().speed = 42;
    lib.addEntry("Birch", 3, "Cut", "", line, true);
    lib.addEntry("Acrylic", -1, "Engrave", "Any", line, false);
    ASSERT_TRUE(lib.save(path("lib.clb")));

    CutLibrary loaded;
    ASSERT_TRUE(loaded.load(path("lib.clb")));
    EXPECT_FALSE(loaded.hadXmlError());
    EXPECT_FALSE(loaded.modified);
    EXPECT_EQ(loaded.displayName, "Shop");
    ASSERT_EQ(loaded.entries().size(), 2u);
    const CutLibraryEntry *birch = loaded.findEntry("Birch/3.0000/Cut");
    ASSERT_NE(birch, nullptr);
    EXPECT_TRUE(birch->locked);
    EXPECT_FLOAT_EQ(birch->setting.constMainSubLayer().speed, 42);
    ASSERT_NE(loaded.findEntry("Acrylic/Any/Engrave"), nullptr);

    CutLibrary active;
    // Gives active an entry of its own, so the checks below show that assignment replaces the
    // contents and does not add to them: two entries remain, not three, and the ids begin at 1.
    active.addEntry("X", 1, "y", "", line, false);
    active = loaded;
    EXPECT_EQ(active.entries().begin()->first, 1);
    EXPECT_EQ(active.entries().size(), 2u);
    EXPECT_FALSE(active.modified);
    EXPECT_EQ(active.filePath, path("lib.clb"));
    ASSERT_TRUE(active.save(path("again.clb")));
    // Saving the assigned copy must give the same bytes, which covers the order of entries and
    // every attribute written, not just the fields compared above.
    EXPECT_EQ(readAll(path("again.clb")), readAll(path("lib.clb")));

    // The first Entry has a thickness that is no number, a lock value of "yes" and two settings.
    // The second has no setting at all, so it yields no entry and its own attributes never reach
    // the loop below.
    writeAll(path("locks.clb"), "<KerforaLibrary><Material name=\"M\">"
                                "<Entry Thickness=\"x\" Locked=\"yes\"><CutSetting type=\"Cut\"><index Value=\"0\"/></CutSetting>"
                                "<CutSetting type=\"Scan\"><index Value=\"0\"/></CutSetting></Entry>"
                                "<Entry Thickness=\"2\" Locked=\"2\" Desc=\"d\"/></Material></KerforaLibrary>");
    CutLibrary locks;
    ASSERT_TRUE(locks.load(path("locks.clb")));
    // The root has no DisplayName, so the name comes from the file name without its extension.
    EXPECT_EQ(locks.displayName, "locks");
    ASSERT_EQ(locks.entries().size(), 2u); // two settings, two entries; the empty entry gives none
    // Both entries come from the first Entry element: "x" is read as thickness 0 and "yes" does
    // not lock.
    for (const auto &[id, e] : locks.entries()) {
        EXPECT_FALSE(e->locked);
        EXPECT_FLOAT_EQ(e->thickness, 0.0f);
    }
}

// load() returns false when the file is missing, empty or has another root element. Broken XML
// still returns true, with hadXmlError() set and the entries read so far kept, so a caller has to
// look at both.
TEST_F(CutLibraryTest, LoadFailuresAndXmlErrors)
{
    CutLibrary lib;
    EXPECT_FALSE(lib.load(path("missing.clb")));

    // An empty file is no library anyone made: refused, with the reason.
    writeAll(path("empty.clb"), "");
    EXPECT_FALSE(lib.load(path("empty.clb")));
    EXPECT_TRUE(lib.entries().empty());
    EXPECT_FALSE(lib.hadXmlError());
    EXPECT_EQ(lib.loadErrorText(), "the file is empty");

    // Broken off before the root opens, or no XML at all: still no entries, but said.
    for (const QByteArray &text : {QByteArray("<?xml vers"), QByteArray("<?xml version=\"1.0\"?>\n<KerforaLib"),
                                   QByteArray("garbage")}) {
        SCOPED_TRACE(text.toStdString());
        writeAll(path("broken.clb"), text);
        CutLibrary broken;
        EXPECT_TRUE(broken.load(path("broken.clb")));
        EXPECT_TRUE(broken.entries().empty());
        EXPECT_TRUE(broken.hadXmlError());
    }

    // This is well-formed XML, so it is the root's name alone that gets it refused.
    writeAll(path("other.clb"), "<SomethingElse/>");
    EXPECT_FALSE(lib.load(path("other.clb")));
    EXPECT_EQ(lib.loadErrorText(), "it is not a material library");

    // The text breaks off inside the second entry's setting. The first entry is complete and is
    // kept; the second gives nothing.
    writeAll(path("cut.clb"), "<KerforaLibrary><Material name=\"M\"><Entry Thickness=\"1\" Desc=\"a\">"
                              "<CutSetting type=\"Cut\"><index Value=\"0\"/></CutSetting></Entry>"
                              "<Entry Thickness=\"2\" Desc=\"b\"><CutSett");
    CutLibrary partial;
    EXPECT_TRUE(partial.load(path("cut.clb")));
    EXPECT_TRUE(partial.hadXmlError());
    EXPECT_TRUE(partial.xmlErrorText().contains("on line"));
    EXPECT_EQ(partial.entries().size(), 1u);
}

// Saving writes to ".new", moves the previous file to ".old" and then renames ".new" into place. A
// failure at either of the first two steps must leave the previous file with its old content, and
// a successful save leaves neither helper file behind.
TEST_F(CutLibraryTest, SaveIsSafe)
{
    CutLibrary lib;
    lib.addEntry("M", 1, "d", "", line, false);

    ASSERT_TRUE(lib.save(path("deep/er/lib.clb"))); // missing folders are made
    writeAll(path("lib.clb"), "old");
    ASSERT_TRUE(lib.save(path("lib.clb")));
    EXPECT_FALSE(QFile::exists(path("lib.clb.old")));
    EXPECT_FALSE(QFile::exists(path("lib.clb.new")));

    // ".new" cannot be opened: a folder stands in its way.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked.clb.new"));
    writeAll(path("blocked.clb"), "old");
    {
        // The capture lives in its own block, so it covers just this save.
        testsupport::LogCapture log;
        EXPECT_FALSE(lib.save(path("blocked.clb")));
        EXPECT_TRUE(log.contains("Couldn't open library file for writing"));
    }
    EXPECT_EQ(readAll(path("blocked.clb")), "old");

    // Moving the previous file aside fails (a non-empty folder holds the ".old" name):
    // the previous file stays and the new content waits in ".new".
    writeAll(path("stuck.clb"), "old");
    ASSERT_TRUE(QDir(dir.path()).mkpath("stuck.clb.old"));
    writeAll(path("stuck.clb.old/keep"), "x");
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(lib.save(path("stuck.clb")));
        EXPECT_TRUE(log.contains("Couldn't move the previous library file aside"));
    }
    EXPECT_EQ(readAll(path("stuck.clb")), "old");
    EXPECT_TRUE(readAll(path("stuck.clb.new")).contains("KerforaLibrary"));
}

namespace {

// Does every file operation except the renames it is told to refuse.
class RefusingFileOps : public FileOps
{
public:
    // A refused rename returns false without touching the disk, so the files stay as they would
    // after a real failure.
    bool rename(const QString &from, const QString &to) override
    {
        if (refused.contains({from, to}))
            return false;
        return FileOps::rename(from, to);
    }
    // Pairs of source and target that must match exactly; refusing ".new" to the final name still
    // lets ".old" go back to it.
    QList<QPair<QString, QString>> refused;
};

} // namespace

// Covers the last step of a save, when the previous file has already been moved aside. The new
// content must stay in ".new", and the old content must survive either at its own path or in
// ".old".
TEST_F(CutLibraryTest, SaveWhoseNewFileCannotTakeThePlaceLosesNothing)
{
    // atPath and atOld give the content expected at the final name and at ".old" after the failed
    // save. In the second case the final name is empty and "old" is found only in ".old".
    struct Case
    {
        const char *name;
        bool hasPrevious;
        bool putBackFails;
        const char *atPath; // null: no file
        const char *atOld;  // null: no file
        const char *logged;
    };
    const Case cases[] = {
        {"previous file put back", true, false, "old", nullptr, "the previous one is back"},
        {"putting it back fails too", true, true, nullptr, "old", "the previous one is in"},
        {"first save", false, false, nullptr, nullptr, "it waits in"},
    };
    CutLibrary lib;
    lib.addEntry("M", 1, "d", "", line, false);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, lib0.clb to lib2.clb, so leftovers of one cannot affect
        // the next.
        const QString file = path(QStringLiteral("lib%1.clb").arg(n++));
        if (c.hasPrevious)
            writeAll(file, "old");
        RefusingFileOps files;
        // Lets the previous file move aside but stops the new one from taking its place.
        files.refused.append({file + ".new", file});
        if (c.putBackFails)
            files.refused.append({file + ".old", file});
        {
            testsupport::LogCapture log;
            EXPECT_FALSE(lib.save(file, files));
            EXPECT_TRUE(log.contains("Couldn't put the new library file in place"));
            EXPECT_TRUE(log.contains(c.logged)) << log.messages().join('\n').toStdString();
        }
        EXPECT_EQ(QFile::exists(file), c.atPath != nullptr);
        if (c.atPath) {
            EXPECT_EQ(readAll(file), c.atPath);
        }
        EXPECT_EQ(QFile::exists(file + ".old"), c.atOld != nullptr);
        if (c.atOld) {
            EXPECT_EQ(readAll(file + ".old"), c.atOld);
        }
        EXPECT_TRUE(readAll(file + ".new").contains("KerforaLibrary"));

        // Whatever was left behind, the next save goes through and tidies up.
        ASSERT_TRUE(lib.save(file));
        EXPECT_TRUE(readAll(file).contains("KerforaLibrary"));
        EXPECT_FALSE(QFile::exists(file + ".old"));
        EXPECT_FALSE(QFile::exists(file + ".new"));
    }
}

TEST_F(CutLibraryTest, MergePolicies)
{
    // The speed of 77 marks settings that come from theirs, so later checks can tell which side an
    // entry was taken from.
    CutSetting other;
    other.mainSubLayer().speed = 77;
    CutLibrary mine;
    mine.addEntry("Birch", 3, "Cut", "", line, false);   // same in both
    mine.addEntry("Oak", 3, "Cut", "", line, false);     // conflict
    mine.addEntry("Steel", 1, "Mark", "", line, true);   // locked conflict
    mine.addEntry("Only", 1, "Mine", "", line, false);
    CutLibrary theirs;
    theirs.addEntry("Birch", 3, "Cut", "", line, false);
    // The title "T" does not alter the link path, because the thickness is 3, so this still
    // conflicts with the Oak entry in mine.
    theirs.addEntry("Oak", 3, "Cut", "T", other, true);
    theirs.addEntry("Steel", 1, "Mark", "", other, true);
    theirs.addEntry("birch", 3, "Cut", "", line, false); // differs by case: no conflict
    ASSERT_TRUE(mine.save(path("mine.clb")));
    ASSERT_TRUE(theirs.save(path("theirs.clb")));

    CutLibraryMerge m;
    ASSERT_TRUE(m.open(path("mine.clb"), path("theirs.clb")));

    struct Case {
        int policy;
        std::vector<std::pair<QString, int>> expected; // link path -> status, in id order
    };
    // Only Oak changes with the policy. Steel, locked in mine, comes out once with status 6 in
    // each case, and the renaming policies give Oak a second entry with a suffix. With the value
    // 7, Oak is not in the result under any name.
    const Case cases[] = {
        {CutLibraryMerge::KeepNew,
         {{"Only/1.0000/Mine", 1}, {"birch/3.0000/Cut", 2}, {"Birch/3.0000/Cut", 1}, {"Oak/3.0000/Cut", 6},
          {"Steel/1.0000/Mark", 6}}},
        {CutLibraryMerge::RenameNew,
         {{"Only/1.0000/Mine", 1}, {"birch/3.0000/Cut", 2}, {"Birch/3.0000/Cut", 1}, {"Oak/3.0000/Cut", 1},
          {"Oak_New/3.0000/Cut", 10}, {"Steel/1.0000/Mark", 6}}},
        {CutLibraryMerge::KeepOriginal,
         {{"Only/1.0000/Mine", 1}, {"birch/3.0000/Cut", 2}, {"Birch/3.0000/Cut", 1}, {"Oak/3.0000/Cut", 5},
          {"Steel/1.0000/Mark", 6}}},
        {CutLibraryMerge::RenameOriginal,
         {{"Only/1.0000/Mine", 1}, {"birch/3.0000/Cut", 2}, {"Birch/3.0000/Cut", 1}, {"Oak/3.0000/Cut", 2},
          {"Oak_Orig/3.0000/Cut", 9}, {"Steel/1.0000/Mark", 6}}},
        {7,
         {{"Only/1.0000/Mine", 1}, {"birch/3.0000/Cut", 2}, {"Birch/3.0000/Cut", 1}, {"Steel/1.0000/Mark", 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.policy);
        // The same opened pair is merged again for each policy, so a merge must start afresh: an
        // "Oak_New" left from an earlier round would break the next expected list.
        m.merge(c.policy);
        std::vector<std::pair<QString, int>> got;
        // status is keyed by entry pointer, and at() throws if an entry of the result was given no
        // status.
        for (const auto &[id, e] : m.result->entries())
            got.emplace_back(e->linkPath(), m.status.at(e.get()));
        EXPECT_EQ(got, c.expected);
    }

    m.merge(CutLibraryMerge::KeepNew);
    const CutLibraryEntry *oak = m.result->findEntry("Oak/3.0000/Cut");
    ASSERT_NE(oak, nullptr);
    // Under KeepNew the Oak entry carries the speed and the lock from theirs.
    EXPECT_FLOAT_EQ(oak->setting.constMainSubLayer().speed, 77);
    EXPECT_TRUE(oak->locked);
    m.merge(CutLibraryMerge::RenameNew);
    const CutLibraryEntry *renamed = m.result->findEntry("Oak_New/3.0000/Cut");
    ASSERT_NE(renamed, nullptr);
    // The link path stored in the setting must follow the new material name, or it would still
    // name the other Oak entry.
    EXPECT_EQ(renamed->setting.LinkPath, "Oak_New/3.0000/Cut");
    EXPECT_FLOAT_EQ(renamed->setting.constMainSubLayer().speed, 77);

    EXPECT_FALSE(m.open(path("mine.clb"), path("nothing.clb")));
}

// The suffix is added again until the link path is free: "Oak" is taken, "Oak_New" is taken too,
// so the entry from theirs becomes "Oak_New_New".
TEST_F(CutLibraryTest, SuffixedMaterialNeverCollides)
{
    CutSetting other;
    other.mainSubLayer().speed = 5;
    CutLibrary mine;
    mine.addEntry("Oak", 3, "Cut", "", line, false);
    mine.addEntry("Oak_New", 3, "Cut", "", line, false); // the first candidate is taken
    CutLibrary theirs;
    theirs.addEntry("Oak", 3, "Cut", "", other, false);
    ASSERT_TRUE(mine.save(path("a.clb")));
    ASSERT_TRUE(theirs.save(path("b.clb")));
    CutLibraryMerge m;
    ASSERT_TRUE(m.open(path("a.clb"), path("b.clb")));
    m.merge(CutLibraryMerge::RenameNew);
    EXPECT_EQ(m.result->linkPaths(),
              QStringList({"Oak/3.0000/Cut", "Oak_New/3.0000/Cut", "Oak_New_New/3.0000/Cut"}));
}

TEST_F(CutLibraryTest, LayersLinkToEntriesOfTheActiveLibraryWithTheSameCutType)
{
    CutSetting fill;
    fill.mainSubLayer().type = CutType::Fill;
    appGlobals.cutLibrary.clear();
    // The pointer is compared after a second entry has been added, so adding must not move
    // existing entries.
    CutLibraryEntry *lineEntry = appGlobals.cutLibrary.addEntry("Birch", 3, "Cut", "", line, false);
    appGlobals.cutLibrary.addEntry("Birch", 3, "Engrave", "", fill, false);

    CutSetting layer;
    EXPECT_FALSE(layer.refreshLibraryLink()); // no link path
    // Without a link a layer is its own effective setting.
    EXPECT_EQ(layer.effectiveSetting(), &layer);

    layer.LinkPath = "Birch/3.0000/Cut";
    // Cleared so that the later check shows that resolving a link does not count as changing it.
    layer.linkChanged = false;
    EXPECT_TRUE(layer.refreshLibraryLink());
    EXPECT_EQ(layer.linkedEntry, lineEntry);
    // The addresses are compared: the layer uses the library entry's setting itself, not a copy.
    EXPECT_EQ(layer.effectiveSetting(), &lineEntry->setting);
    EXPECT_FALSE(layer.linkChanged);

    // No refresh is called here, so effectiveSetting() itself must notice the new path and drop
    // the earlier linkedEntry.
    layer.LinkPath = "Birch/3.0000/Engrave"; // a fill entry for a line layer does not hold
    EXPECT_EQ(layer.effectiveSetting(), &layer);
    EXPECT_EQ(layer.linkedEntry, nullptr);
    layer.LinkPath = "Birch/3.0000/Missing";
    EXPECT_FALSE(layer.refreshLibraryLink());
    // The library is global and outlives the test, so its entries are removed for the tests that
    // follow.
    appGlobals.cutLibrary.clear();
}
