// The material library dock on its own (no main window): thickness labels, the tree's order,
// choosing, loading, saving and unloading library files, entry edits and their writing, the
// compatibility rule of the buttons, and the merge's hand-over.
#include "ui/library/CutLibraryWidget.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "support/LibraryFixtures.h"
#include "support/Oracle.h"
#include "support/HostileFiles.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/library/CutLibraryMergeWidget.h"
#include "ui/library/Ui_CutLibraryMergeWidget.h"
#include "ui/library/Ui_CutLibraryWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <tuple>

using testsupport::InstalledMessageBoxes;
using testsupport::FixtureEntry;
using testsupport::ScriptedLibraryDock;
using testsupport::ScriptedMessageBoxes;
using testsupport::fileBytes;
using testsupport::writeLibraryFile;

namespace {

// Values passed to appGlobals.displayUnits.setKind(). SetUp() and TearDown() both go back to the
// metric kind, so a test that switches to inches leaves nothing behind for the next one.
constexpr int kMetricKind = 0;
constexpr int kInchKind = 2;

// Column 0 of the direct children, in the order the tree shows them. Under a material these are
// thickness labels, and under a thickness node they are entry descriptions.
QStringList childTexts(QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

QStringList topTexts(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Has xmllint parse the file, so that a saved library is judged by something other than the code
// that wrote it. If the tool cannot be started the result is false, so a machine without xmllint
// fails these tests instead of passing them quietly.
bool xmlWellFormed(const QString &path)
{
    const testsupport::ToolResult r =
        testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return r.started && r.exitCode == 0;
}

// Gives each test a fresh dock over the process-wide appGlobals, with message and file boxes
// answered from a script. Tests set the answers in boxes before the action that opens a box, then
// read boxes.shown and boxes.fileRequests to see what was asked.
class CutLibraryWidgetTest : public ::testing::Test
{
protected:
    // The global library is emptied and the units set before the dock is built, so the dock never
    // starts from what an earlier test left. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        appGlobals.cutLibrary.clear();
        appGlobals.cutLibrary.filePath.clear();
        appGlobals.cutLibrary.displayName.clear();
        appGlobals.displayUnits.setKind(kMetricKind);
        device.Name = QStringLiteral("Library test");
        dock = std::make_unique<ScriptedLibraryDock>();
        dock->updateUnits();
    }
    // The dock goes first, while the device and library it works on still exist. The device
    // pointer is then cleared because it may point at this fixture's own member, which dies with
    // the fixture.
    void TearDown() override
    {
        dock.reset();
        appGlobals.device = nullptr;
        appGlobals.cutLibrary.clear();
        appGlobals.cutLibrary.filePath.clear();
        appGlobals.cutLibrary.displayName.clear();
        appGlobals.displayUnits.setKind(kMetricKind);
    }

    QString file(const QString &name) const { return dir.filePath(name); }
    // Makes the fixture's device the active one, which the tests of LastDevLibraryPath need.
    // TearDown() resets appGlobals.device but does not touch DeviceList, so a test that calls this
    // ends with forgetDevice() to take the pointer to the fixture's member out of the list.
    void useDevice()
    {
        appGlobals.prefs->DeviceList.append(&device);
        appGlobals.device = &device;
    }
    void forgetDevice() { appGlobals.prefs->DeviceList.removeAll(&device); }
    // Selects the entry's node as the only selection. The ASSERT returns from this helper alone,
    // so the calling test runs on with the failure recorded. The entry must already have a node,
    // which is why tests that add entries straight to the library call rebuildTree() first.
    void select(const CutLibraryEntry *entry)
    {
        QTreeWidgetItem *item = dock->findEntryItem(entry);
        ASSERT_NE(item, nullptr);
        dock->ui->twCuts->clearSelection();
        item->setSelected(true);
    }
    // Titles of the boxes shown so far, oldest first. The list grows over the whole test unless
    // boxes.shown is cleared, so an expected list also proves that no extra box came up.
    QStringList shownTitles() const
    {
        QStringList out;
        for (const auto &s : boxes.shown)
            out << s.title;
        return out;
    }

    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    // Must be declared after boxes: members are built in order and destroyed in reverse, so boxes
    // exists for as long as it is installed.
    InstalledMessageBoxes installed{boxes};
    QTemporaryDir dir;
    DeviceDefinition device;
    std::unique_ptr<ScriptedLibraryDock> dock;
};

} // namespace

TEST_F(CutLibraryWidgetTest, ThicknessLabelsFollowTheDisplayUnits)
{
    struct Case
    {
        int kind;
        float mm;
        const char *title;
        const char *label;
    };
    // Inch labels are fractions below one inch and whole numbers where they fit: 3.175 / 25.4 =
    // 0.125 gives "1/8 in" and 50.8 / 25.4 = 2 gives "2 in". 38.1 / 25.4 = 1.5 falls back to four
    // decimals. Zero is a real thickness, while a negative one means none and shows the title, or
    // "(no thickness)" when the title is empty.
    const Case cases[] = {
        {kMetricKind, 3.0f, "", "3.00mm"},     {kInchKind, 3.175f, "", "1/8 in"},
        {kInchKind, 50.8f, "", "2 in"},        {kInchKind, 38.1f, "", "1.5000 in"},
        {kMetricKind, 0.0f, "", "0.00mm"},     {kInchKind, 0.0f, "", "0 in"},
        {kInchKind, 19.05f, "", "3/4 in"},     {kMetricKind, -1.0f, "", "(no thickness)"},
        {kInchKind, -1.0f, "Etch", "Etch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.displayUnits.setKind(c.kind);
        EXPECT_EQ(thicknessLabel(c.mm, QString::fromLatin1(c.title)), QString::fromLatin1(c.label));
    }
}

TEST_F(CutLibraryWidgetTest, UnitChangeRelabelsThicknessNodesAndRangesTheEntry)
{
    CutLibrary &lib = appGlobals.cutLibrary;
    // The text after the thickness is the description and the one after that the title. The title
    // names the node only when the thickness is negative, so the second entry sits under "Light".
    lib.addEntry("Ply", 3.175f, "Cut", "", CutSetting(), false);
    lib.addEntry("Ply", -1.0f, "Mark", "Light", CutSetting(), false);
    dock->rebuildTree(true);
    QTreeWidgetItem *ply = dock->ui->twCuts->topLevelItem(0);
    // The float nearest to 3.175 lies slightly below it, about 3.17499995, so two decimals give
    // 3.17 and not 3.18.
    EXPECT_EQ(childTexts(ply), (QStringList{"Light", "3.17mm"}));

    appGlobals.displayUnits.setKind(kInchKind);
    dock->updateUnits();
    // The item fetched before the unit change is read again here, so updateUnits() has to relabel
    // the nodes in place. If it rebuilt the tree, ply would point at a deleted item.
    EXPECT_EQ(childTexts(ply), (QStringList{"Light", "1/8 in"}));
    QNumEntry *entry = dock->ui->neThickness;
    EXPECT_EQ(entry->unitMode(), int(QNumEntry::Imperial));
    // The upper limit is a round number in each unit and not a conversion: 12 in is 304.8 mm,
    // while the metric limit below is 300.
    EXPECT_DOUBLE_EQ(entry->maximum(), 12.0);
    EXPECT_EQ(entry->decimals(), 4);
    EXPECT_EQ(dock->ui->lblUnits->text(), appGlobals.displayUnits.lengthAbbrev);

    appGlobals.displayUnits.setKind(kMetricKind);
    dock->updateUnits();
    EXPECT_EQ(entry->unitMode(), int(QNumEntry::Metric));
    EXPECT_DOUBLE_EQ(entry->maximum(), 300.0);
    EXPECT_EQ(entry->decimals(), 2);
}

TEST_F(CutLibraryWidgetTest, TreeKeepsCaseDistinctMaterialsAndNoThicknessNodesFirst)
{
    CutLibrary &lib = appGlobals.cutLibrary;
    // Entries go in out of order, and two materials differ only in case, so the order and the
    // separation seen below must come from the tree and not from the order of insertion.
    lib.addEntry("acrylic", 3.0f, "Cut", "", CutSetting(), false);
    lib.addEntry("Acrylic", 6.0f, "Cut", "", CutSetting(), false);
    lib.addEntry("Acrylic", 3.0f, "Cut", "", CutSetting(), false);
    lib.addEntry("Acrylic", -1.0f, "Etch", "", CutSetting(), false);
    lib.addEntry("Acrylic", -1.0f, "Etch", "Engrave", CutSetting(), false);
    CutLibraryEntry *locked = lib.addEntry("Acrylic", 1.5f, "Score", "", CutSetting(), true);
    dock->rebuildTree(false);

    QTreeWidget *tree = dock->ui->twCuts;
    // Names compare by character code, which puts "A" before "a". A comparison that ignored case
    // could fold the two materials into one node.
    ASSERT_EQ(topTexts(tree), (QStringList{"Acrylic", "acrylic"}));
    QTreeWidgetItem *upper = tree->topLevelItem(0);
    EXPECT_EQ(childTexts(upper), (QStringList{"(no thickness)", "Engrave", "1.50mm", "3.00mm", "6.00mm"}));
    // A thickness node carries its thickness under Qt::UserRole, with -1 for none. The type is
    // checked as well because toFloat() would also convert an int, and entry nodes keep their
    // integer id under the same role.
    EXPECT_EQ(upper->child(0)->data(0, Qt::UserRole).toFloat(), -1.0f);
    EXPECT_EQ(upper->child(0)->data(0, Qt::UserRole).typeId(), QMetaType::Float);

    QTreeWidgetItem *lockedItem = dock->findEntryItem(locked);
    ASSERT_NE(lockedItem, nullptr);
    EXPECT_EQ(lockedItem->data(0, Qt::UserRole).toInt(), locked->id);
    // A locked entry is marked by a background slightly darker than the window colour, taken from
    // the tree's own palette so that it follows the theme.
    EXPECT_EQ(lockedItem->background(0).color(), tree->palette().color(QPalette::Window).darker(106));

    // Only an entry node selects an entry.
    upper->setSelected(true);
    EXPECT_EQ(dock->selectedEntry(), nullptr);
    upper->setSelected(false);
    lockedItem->setSelected(true);
    EXPECT_EQ(dock->selectedEntry(), locked);
}

TEST_F(CutLibraryWidgetTest, RandomLibraryGivesSortedSiblingsAtEveryLevel)
{
    // The fixed seed makes every run build the same library, so a failure can be repeated.
    QRandomGenerator rng(154);
    // Chosen to catch a comparison that ignores case or follows a locale: pairs that differ only
    // in case, a leading underscore, which sorts between "Z" and "a" by code, and a non-ASCII
    // first letter, which sorts after "z".
    const QStringList materials{"Birch", "birch", "Acrylic", "MDF", "mdf", "Zebrano", "Äpfel", "Cork", "cork", "_x"};
    const QStringList titles{"", "Etch", "engrave", "Deep"};
    CutLibrary &lib = appGlobals.cutLibrary;
    // The entry nodes the tree should hold, each keyed by its full path of labels. A set is used
    // because random draws repeat, and entries with the same material, label and description share
    // one node.
    std::set<std::tuple<QString, QString, QString>> nodes;
    for (int i = 0; i < 5000; ++i) {
        const QString material = materials.at(rng.bounded(materials.size()));
        const bool none = rng.bounded(5) == 0;
        // Steps of a quarter from 0.00 to 99.75 are exact in a float and in two decimals, so
        // different thicknesses never share a label and the set's keys match the tree's nodes one
        // to one.
        const float thickness = none ? -1.0f : float(rng.bounded(400)) * 0.25f;
        const QString title = none ? titles.at(rng.bounded(titles.size())) : QString();
        const QString description = QStringLiteral("d%1").arg(rng.bounded(60));
        lib.addEntry(material, thickness, description, title, CutSetting(), false);
        nodes.insert({material, thicknessLabel(thickness, title), description});
    }
    dock->rebuildTree(false);

    QTreeWidget *tree = dock->ui->twCuts;
    const QStringList tops = topTexts(tree);
    // The comparison is strict, so it checks for repeated siblings as well as for their order.
    for (int i = 1; i < tops.size(); ++i)
        ASSERT_LT(tops.at(i - 1), tops.at(i)) << i;
    size_t entryNodes = 0;
    for (int m = 0; m < tree->topLevelItemCount(); ++m) {
        QTreeWidgetItem *material = tree->topLevelItem(m);
        int t = 0;
        // Walks the leading nodes without a thickness, which are ordered by label, and leaves t at
        // the first real thickness. From there the order is numeric: as text, "10.00mm" would come
        // before "2.00mm". A node without thickness further down would fail the numeric check,
        // because -1 is below whatever precedes it.
        for (; t < material->childCount() && material->child(t)->data(0, Qt::UserRole).toFloat() < 0.0f; ++t) {
            if (t > 0)
                ASSERT_LT(material->child(t - 1)->text(0), material->child(t)->text(0));
        }
        for (int k = t + 1; k < material->childCount(); ++k) {
            ASSERT_LT(material->child(k - 1)->data(0, Qt::UserRole).toFloat(),
                      material->child(k)->data(0, Qt::UserRole).toFloat());
        }
        for (int k = 0; k < material->childCount(); ++k) {
            const QStringList entries = childTexts(material->child(k));
            entryNodes += size_t(entries.size());
            for (int e = 1; e < entries.size(); ++e)
                ASSERT_LT(entries.at(e - 1), entries.at(e));
        }
    }
    // The order checks would pass on a tree that dropped entries, so the count of entry nodes is
    // compared with the distinct paths collected above.
    EXPECT_EQ(entryNodes, nodes.size());
}

TEST_F(CutLibraryWidgetTest, SaveAsKeepsTheSuffixInAnyCaseAndAppendsItOtherwise)
{
    struct Case
    {
        const char *chosen;
        const char *written;
    };
    // Only the end of the name counts. "b.CLB" already has the suffix and keeps its case, while
    // "y.clb.txt" ends in something else and gets ".clb" added.
    const Case cases[] = {{"a.clb", "a.clb"}, {"b.CLB", "b.CLB"}, {"x", "x.clb"}, {"y.clb.txt", "y.clb.txt.clb"}};
    appGlobals.cutLibrary.addEntry("Ply", 3.0f, "Cut", "", CutSetting(), false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        // The inner list holds the files picked in a dialog: {{path}} is a pick of one file and
        // {{}} is a cancel.
        boxes.fileAnswers = {{file(QString::fromLatin1(c.chosen))}};
        ASSERT_TRUE(dock->saveLibrary(true));
        const QString written = file(QString::fromLatin1(c.written));
        EXPECT_TRUE(QFile::exists(written));
        EXPECT_TRUE(xmlWellFormed(written));
        // Without a device the library still follows the file it was saved to.
        EXPECT_EQ(appGlobals.cutLibrary.filePath, written);
        EXPECT_FALSE(appGlobals.cutLibrary.modified);
        const auto &request = boxes.fileRequests.last();
        EXPECT_EQ(request.caption, "Save Cut Library");
        EXPECT_EQ(request.filter, "Kerfora Cut Libraries (*.clb)");
        EXPECT_EQ(request.suffix, "clb");
        EXPECT_EQ(request.mode, int(MessageBoxes::SaveFile));
    }
    // A cancelled dialog writes nothing and keeps the library as it was.
    appGlobals.cutLibrary.modified = true;
    boxes.fileAnswers = {{}};
    EXPECT_FALSE(dock->saveLibrary(true));
    EXPECT_TRUE(appGlobals.cutLibrary.modified);
}

TEST_F(CutLibraryWidgetTest, FailedSaveShowsTheBoxAndKeepsTheLibraryModified)
{
    appGlobals.cutLibrary.addEntry("Ply", 3.0f, "Cut", "", CutSetting(), false);
    // /proc accepts no new files, not even from root, so the write fails whatever user runs the
    // tests. The library has no path yet, so even saveLibrary(false) has to ask for one and takes
    // this answer.
    boxes.fileAnswers = {{QStringLiteral("/proc/kerfora-library-test.clb")}};
    EXPECT_FALSE(dock->saveLibrary(false));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().icon, "critical");
    EXPECT_EQ(boxes.shown.first().title, "Library save failed");
    EXPECT_EQ(boxes.shown.first().text, "The library failed to save");
    EXPECT_TRUE(appGlobals.cutLibrary.modified);
    // The path that failed must not be adopted, or later saves would go to it without asking. The
    // modified flag stays set because the entry is still only in memory.
    EXPECT_TRUE(appGlobals.cutLibrary.filePath.isEmpty());
}

TEST_F(CutLibraryWidgetTest, ChooserListsLibrariesSortedWithMissingFilesMarked)
{
    ASSERT_TRUE(writeLibraryFile(file("one.clb"), {{"Ply", 3.0f, "Cut"}}, "Zinc"));
    ASSERT_TRUE(writeLibraryFile(file("two.clb"), {{"Ply", 3.0f, "Cut"}}));
    // Covers the three ways a row gets its text: the display name stored in the file ("Zinc"), the
    // file's base name when none was given ("two"), and the base name behind a marker when the
    // file is not there ("gone").
    appGlobals.prefs->MaterialLibraries = {file("one.clb"), file("gone.clb"), file("two.clb")};
    dock->refreshLibraryChoices();

    QComboBox *combo = dock->ui->cmbLibraryChoice;
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // "<No Library>" is pinned to the top and not sorted there, since "<" comes after "(" by
    // character code. The other rows are ordered by their shown text, not by their path or their
    // place in the preferences.
    EXPECT_EQ(texts, (QStringList{"<No Library>", "(File Missing) gone", "Zinc", "two"}));
    EXPECT_EQ(combo->itemData(0).toString(), QString());
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString(), "No library selected");
    // The path travels as the row's data, because the text may be a display name that says nothing
    // about where the file lies.
    EXPECT_EQ(combo->itemData(2).toString(), file("one.clb"));
    EXPECT_EQ(combo->itemData(2, Qt::ToolTipRole).toString(), file("one.clb"));
    EXPECT_FALSE(dock->ui->pbUnload->isEnabled());

    // Choosing a row loads it; "<No Library>" unloads without asking to forget the file.
    combo->setCurrentIndex(3);
    EXPECT_EQ(appGlobals.cutLibrary.filePath, file("two.clb"));
    EXPECT_EQ(appGlobals.cutLibrary.entries().size(), 1u);
    EXPECT_TRUE(dock->ui->pbUnload->isEnabled());
    EXPECT_TRUE(dock->ui->pbRename->isEnabled());
    combo->setCurrentIndex(0);
    EXPECT_TRUE(appGlobals.cutLibrary.filePath.isEmpty());
    EXPECT_TRUE(appGlobals.cutLibrary.entries().empty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(CutLibraryWidgetTest, LoadFailureIsReportedAndAfterTheFirstDeviceSwitchOnlyOnce)
{
    useDevice();
    ASSERT_TRUE(writeLibraryFile(file("good.clb"), {{"Ply", 3.0f, "Cut"}}));
    dock->loadLibrary(file("good.clb"));
    // A successful load is remembered on the active device. The failures that follow are measured
    // against this library, which has to stay active through all of them.
    ASSERT_EQ(device.LastDevLibraryPath, file("good.clb"));
    const QString missing = file("missing.clb");

    // Before any device switch each failed load is reported, so two attempts give two boxes.
    dock->loadLibrary(missing);
    dock->loadLibrary(missing);
    ASSERT_EQ(shownTitles(), (QStringList{"Library load failed", "Library load failed"}));
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("The library failed to load (%1)\nNo such file or directory").arg(missing));
    EXPECT_EQ(boxes.shown.first().icon, "critical");
    EXPECT_EQ(boxes.shown.first().buttons.value(1), "Unlink Library");
    EXPECT_EQ(appGlobals.cutLibrary.filePath, file("good.clb"));

    boxes.shown.clear();
    // Once a device switch has been marked, one failure is reported and later ones stay silent. A
    // second mark does not bring the report back, so the three loads below give a single box.
    dock->markDeviceSwitched();
    dock->loadLibrary(missing);
    dock->loadLibrary(missing);
    dock->markDeviceSwitched();
    dock->loadLibrary(missing);
    EXPECT_EQ(shownTitles(), (QStringList{"Library load failed"}));
    EXPECT_EQ(appGlobals.cutLibrary.filePath, file("good.clb"));
    forgetDevice();
}

TEST_F(CutLibraryWidgetTest, UnlinkLibraryClearsTheDeviceLibraryAndOffersToForgetIt)
{
    useDevice();
    const QString missing = file("missing.clb");
    // Both the device and the list of known libraries point at the missing file. The first box
    // clears the device's link, and only a Yes in the second takes the file off the list.
    device.LastDevLibraryPath = missing;
    appGlobals.prefs->MaterialLibraries = {missing};
    boxes.okOrChoiceAnswers = {false}; // "Unlink Library"
    boxes.yesNoAnswers = {true};       // forget it
    dock->loadLibrary(missing);
    EXPECT_TRUE(device.LastDevLibraryPath.isEmpty());
    EXPECT_EQ(shownTitles(), (QStringList{"Library load failed", "Unload Material Library"}));
    EXPECT_EQ(boxes.shown.last().defaultButton, "No");
    EXPECT_TRUE(appGlobals.prefs->MaterialLibraries.isEmpty());
    forgetDevice();
}

TEST_F(CutLibraryWidgetTest, UnloadWritesTheFileEvenWhenUnchanged)
{
    const QString path = file("lib.clb");
    ASSERT_TRUE(writeLibraryFile(path, {{"Ply", 3.0f, "Cut"}, {"Ply", 6.0f, "Cut"}}));
    dock->loadLibrary(path);
    ASSERT_EQ(appGlobals.cutLibrary.entries().size(), 2u);
    ASSERT_FALSE(appGlobals.cutLibrary.modified);
    // With the file gone from disk and the library unmodified, the file can only come back if the
    // unload itself writes it. It has to do so before it empties the library, which the two
    // entries read back below confirm.
    ASSERT_TRUE(QFile::remove(path));

    dock->unloadLibrary(false);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(xmlWellFormed(path));
    CutLibrary back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.entries().size(), 2u);
    EXPECT_TRUE(appGlobals.cutLibrary.entries().empty());
    EXPECT_TRUE(appGlobals.cutLibrary.filePath.isEmpty());
    EXPECT_TRUE(dock->ui->twCuts->topLevelItemCount() == 0);
}

TEST_F(CutLibraryWidgetTest, LibraryWithAnXmlErrorIsRefusedAndItsFileKeepsEveryEntry)
{
    // Ten entries, the file broken right after the third.
    QList<FixtureEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries.append({QStringLiteral("Ply"), float(i + 1), QStringLiteral("Cut %1").arg(i)});
    const QString path = file("broken.clb");
    ASSERT_TRUE(writeLibraryFile(path, entries));
    QByteArray bytes = fileBytes(path);
    // Each search starts one past the last hit, the first at 0, so at ends on the third closing
    // tag. A missing tag gives -1, which the check below catches. The broken text is inserted
    // after the tag's eight characters, leaving three whole entries before it.
    int at = -1;
    for (int i = 0; i < 3; ++i)
        at = bytes.indexOf("</Entry>", at + 1);
    ASSERT_GT(at, 0);
    bytes.insert(at + int(qstrlen("</Entry>")), "\n<Entry Thickness=\"4\" <<broken");
    {
        // The inner scope closes the file, which flushes it, before anything loads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // CutLibrary::load() returns true for this file and keeps the three entries it read before the
    // error, so the dock cannot go by the return value and must look at hadXmlError(). Taking the
    // partial library as active would let the next save drop the other seven entries.
    CutLibrary partial;
    ASSERT_TRUE(partial.load(path));
    ASSERT_TRUE(partial.hadXmlError());
    ASSERT_EQ(partial.entries().size(), 3u);

    useDevice();
    device.LastDevLibraryPath = path;
    dock->loadLibrary(path);
    ASSERT_EQ(shownTitles(), (QStringList{"Library load failed"}));
    EXPECT_TRUE(boxes.shown.first().text.startsWith(QStringLiteral("The library failed to load (%1)").arg(path)));
    EXPECT_TRUE(boxes.shown.first().text.contains(partial.xmlErrorText())) << boxes.shown.first().text.toStdString();
    EXPECT_TRUE(appGlobals.cutLibrary.filePath.isEmpty());
    EXPECT_TRUE(appGlobals.cutLibrary.entries().empty());

    // An unload and an entry made afterwards reach no file.
    dock->unloadLibrary(false);
    CutSetting layer;
    dock->layer = &layer;
    // Setting dock->layer notifies nobody, so the buttons have to be refreshed by hand. Without
    // this Create would still be disabled and ignore the click.
    dock->updateButtons();
    QTest::mouseClick(dock->ui->pbCreate, Qt::LeftButton);
    dock->ui->leMaterial->setText(QStringLiteral("Ply"));
    dock->ui->leDescription->setText(QStringLiteral("New cut"));
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(appGlobals.cutLibrary.entries().size(), 1u);
    // Compared byte for byte, since rewriting the file even with the three readable entries would
    // lose data.
    EXPECT_EQ(fileBytes(path), bytes);
    forgetDevice();
}

// Load, clicked as the user does, on files that are no library: refused at once (a pipe is not
// waited on), the active library kept, and the box gives the reason.
TEST_F(CutLibraryWidgetTest, LoadOfAFileThatIsNoLibrarySaysWhyAndKeepsTheActiveOne)
{
    // A library is loaded first so that a refused file has something to damage: an empty dock
    // could not show that the active library was kept.
    ASSERT_TRUE(writeLibraryFile(file("good.clb"), {{"Ply", 3.0f, "Cut"}}));
    dock->loadLibrary(file("good.clb"));
    ASSERT_EQ(appGlobals.cutLibrary.entries().size(), 1u);
    using testsupport::writingBytes;
    // notAFileCasesThen() puts its own cases, paths that are not regular files, in front of these
    // three. The sparse file reports a size of 3 GB while taking up hardly any disk space, which
    // tests the size limit cheaply.
    const std::vector<testsupport::HostileFileCase> cases = testsupport::notAFileCasesThen({
        {"a 3 GB sparse file",
         [](const QString &p) { return testsupport::makeSparseFile(p, testsupport::kHostileSparseBytes); },
         "larger than"},
        {"an empty file", writingBytes(""), "the file is empty"},
        {"another kind of XML", writingBytes("<SomethingElse/>"), "it is not a material library"},
    });
    for (const testsupport::HostileFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, numbered by its place in the vector, because what a case
        // makes need not be a plain file that the next one could overwrite.
        const QString path = file(QStringLiteral("hostile%1.clb").arg(int(&c - cases.data())));
        ASSERT_TRUE(c.make(path));
        boxes.shown.clear();
        boxes.fileAnswers = {{path}};
        QTest::mouseClick(dock->ui->pbLoad, Qt::LeftButton);
        ASSERT_EQ(shownTitles(), (QStringList{"Library load failed"}));
        const QString text = boxes.shown.first().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The library failed to load (%1)\n").arg(path))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
        EXPECT_EQ(appGlobals.cutLibrary.filePath, file("good.clb"));
        EXPECT_EQ(appGlobals.cutLibrary.entries().size(), 1u);
    }
}

TEST_F(CutLibraryWidgetTest, EntryChangesAreWrittenToTheLibraryFile)
{
    const QString path = file("lib.clb");
    ASSERT_TRUE(writeLibraryFile(path, {{"Ply", 3.0f, "Cut"}}));
    dock->loadLibrary(path);
    CutSetting layer = testsupport::settingWith(42.0f, CutType::Line);
    dock->layer = &layer;
    dock->updateButtons();
    // Loads the file afresh each time, so the checks see what reached the disk and not what the
    // dock holds in memory. It uses EXPECT because ASSERT does not compile in a function that
    // returns a value. The paths are sorted so that the order of entries() does not matter; they
    // read material/thickness with four decimals/description.
    auto entriesInFile = [&] {
        CutLibrary back;
        EXPECT_TRUE(back.load(path));
        EXPECT_TRUE(xmlWellFormed(path));
        QStringList out;
        for (const auto &[id, e] : back.entries())
            out << e->linkPath();
        out.sort();
        return out;
    };

    // Create from the layer.
    QTest::mouseClick(dock->ui->pbCreate, Qt::LeftButton);
    ASSERT_EQ(dock->ui->swPanes->currentWidget(), dock->ui->pgEdit);
    EXPECT_FALSE(dock->ui->cbNoThickness->isChecked());
    // The spaces around the name must be trimmed: the entry is expected as "Oak/6.0000/Deep".
    dock->ui->leMaterial->setText(QStringLiteral("  Oak "));
    dock->ui->neThickness->setValueInUnits(6.0, QNumEntry::Metric);
    dock->ui->leDescription->setText(QStringLiteral("Deep"));
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(dock->ui->swPanes->currentWidget(), dock->ui->pgButtons);
    EXPECT_EQ(entriesInFile(), (QStringList{"Oak/6.0000/Deep", "Ply/3.0000/Cut"}));
    // Entry edits made through the dock are written at once, so nothing is left unsaved after OK.
    EXPECT_FALSE(appGlobals.cutLibrary.modified);

    // Edit Desc moves the entry to another material; the old one goes from the tree and file.
    CutLibraryEntry *oak = appGlobals.cutLibrary.findEntry(QStringLiteral("Oak/6.0000/Deep"));
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->setting.mainSubLayer().speed, 42.0f);
    select(oak);
    QTest::mouseClick(dock->ui->pbEditDesc, Qt::LeftButton);
    EXPECT_EQ(dock->ui->leMaterial->text(), "Oak");
    dock->ui->leMaterial->setText(QStringLiteral("Walnut"));
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(topTexts(dock->ui->twCuts), (QStringList{"Ply", "Walnut"}));
    EXPECT_EQ(entriesInFile(), (QStringList{"Ply/3.0000/Cut", "Walnut/6.0000/Deep"}));

    // Duplicate opens the copy's names; Cancel keeps the copy as made.
    select(oak);
    QTest::mouseClick(dock->ui->pbDuplicate, Qt::LeftButton);
    EXPECT_EQ(dock->ui->leDescription->text(), "Deep_copy");
    QTest::mouseClick(dock->ui->pbCancel, Qt::LeftButton);
    EXPECT_EQ(entriesInFile(), (QStringList{"Ply/3.0000/Cut", "Walnut/6.0000/Deep", "Walnut/6.0000/Deep_copy"}));

    // Edit Cut takes the editor's copy; Cancel in the editor changes nothing.
    dock->editor = [](CutSetting *, CutSetting &) { return false; };
    select(oak);
    QTest::mouseClick(dock->ui->pbEditMat, Qt::LeftButton);
    EXPECT_EQ(oak->setting.mainSubLayer().speed, 42.0f);
    dock->editor = [](CutSetting *s, CutSetting &out) {
        out = *s;
        out.mainSubLayer().speed = 7.0f;
        return true;
    };
    QTest::mouseClick(dock->ui->pbEditMat, Qt::LeftButton);
    EXPECT_EQ(oak->setting.mainSubLayer().speed, 7.0f);
    // Read back from disk, because the check on oak shows only the change in memory.
    CutLibrary back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.findEntry(QStringLiteral("Walnut/6.0000/Deep"))->setting.mainSubLayer().speed, 7.0f);

    // Delete asks (No keeps it), Shift deletes at once.
    boxes.yesNoAnswers = {false};
    QTest::mouseClick(dock->ui->pbDelete, Qt::LeftButton);
    EXPECT_EQ(shownTitles(), (QStringList{"Delete Library Entry"}));
    EXPECT_EQ(boxes.shown.last().defaultButton, "No");
    EXPECT_EQ(entriesInFile().size(), 3);
    dock->shift = true;
    select(oak);
    QTest::mouseClick(dock->ui->pbDelete, Qt::LeftButton);
    // Still the one box from the refused delete, so holding Shift asked nothing.
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(entriesInFile(), (QStringList{"Ply/3.0000/Cut", "Walnut/6.0000/Deep_copy"}));
}

TEST_F(CutLibraryWidgetTest, MissingNameAsksAndShortNamesKeepTheEditPage)
{
    CutSetting layer;
    dock->layer = &layer;
    dock->updateButtons();
    QTest::mouseClick(dock->ui->pbCreate, Qt::LeftButton);
    // A single letter counts as a missing name. When creating, this raises a question: Yes returns
    // to the fields and No drops the new entry, so nothing has been added to the library by then.
    dock->ui->leMaterial->setText(QStringLiteral("P"));
    dock->ui->leDescription->setText(QStringLiteral("Cut"));
    boxes.yesNoAnswers = {true}; // go back
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(shownTitles(), (QStringList{"Missing name or description"}));
    EXPECT_EQ(boxes.shown.last().defaultButton, "Yes");
    EXPECT_EQ(dock->ui->swPanes->currentWidget(), dock->ui->pgEdit);
    boxes.yesNoAnswers = {false}; // drop it
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(dock->ui->swPanes->currentWidget(), dock->ui->pgButtons);
    EXPECT_TRUE(appGlobals.cutLibrary.entries().empty());

    // Editing: a one-letter description is ignored without a message.
    CutLibraryEntry *e = appGlobals.cutLibrary.addEntry("Ply", 3.0f, "Cut", "", CutSetting(), false);
    dock->rebuildTree(true);
    select(e);
    QTest::mouseClick(dock->ui->pbEditDesc, Qt::LeftButton);
    dock->ui->leDescription->setText(QStringLiteral("x"));
    QTest::mouseClick(dock->ui->pbOK, Qt::LeftButton);
    EXPECT_EQ(dock->ui->swPanes->currentWidget(), dock->ui->pgEdit);
    EXPECT_EQ(e->description, "Cut");
    // Both boxes come from the create attempts above. An edit with too short a name stays on the
    // page silently and leaves the entry's old description.
    EXPECT_EQ(boxes.shown.size(), 2);
}

TEST_F(CutLibraryWidgetTest, ButtonsFollowLayerAndEntryCompatibility)
{
    CutLibrary &lib = appGlobals.cutLibrary;
    CutLibraryEntry *line = lib.addEntry("Ply", 3.0f, "Line", "", testsupport::settingWith(10, CutType::Line), false);
    CutLibraryEntry *fill = lib.addEntry("Ply", 3.0f, "Fill", "", testsupport::settingWith(10, CutType::Fill), false);
    CutLibraryEntry *image = lib.addEntry("Ply", -1.0f, "Photo", "", testsupport::settingWith(10, CutType::Image), false);
    CutLibraryEntry *locked = lib.addEntry("Ply", 3.0f, "Kept", "", testsupport::settingWith(10, CutType::Line), true);
    dock->rebuildTree(true);
    CutSetting lineLayer = testsupport::settingWith(1, CutType::Line);
    CutSetting fillLayer = testsupport::settingWith(1, CutType::Fill);
    CutSetting imageLayer = testsupport::settingWith(1, CutType::Image);
    CutSetting toolLayer = testsupport::settingWith(1, CutType::Tool);

    struct Case
    {
        const char *label;
        CutSetting *layer;
        CutLibraryEntry *entry;
        // Expected state of the buttons. Create depends on the layer alone, and apply covers
        // Assign and Link, which need a layer and an entry that fit. Edit covers Edit Cut, Edit
        // Desc and Delete, which need an unlocked entry but no layer. Duplicate needs just an
        // entry, locked or not.
        bool create, apply, edit, duplicate;
    };
    // Line and fill settings can be applied to each other's layers, but an image setting fits only
    // an image layer. A tool layer takes no entry and cannot be the source of a new one.
    const Case cases[] = {
        {"no layer, no entry", nullptr, nullptr, false, false, false, false},
        {"line layer, line entry", &lineLayer, line, true, true, true, true},
        {"line layer, fill entry", &lineLayer, fill, true, true, true, true},
        {"fill layer, line entry", &fillLayer, line, true, true, true, true},
        {"line layer, image entry", &lineLayer, image, true, false, true, true},
        {"image layer, image entry", &imageLayer, image, true, true, true, true},
        {"image layer, fill entry", &imageLayer, fill, true, false, true, true},
        {"tool layer, line entry", &toolLayer, line, false, false, true, true},
        {"line layer, locked entry", &lineLayer, locked, true, true, false, true},
        {"no layer, line entry", nullptr, line, false, false, true, true},
        {"line layer, no entry", &lineLayer, nullptr, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        dock->layer = c.layer;
        // Rows without an entry never call select(), so without this they would keep the selection
        // of the row before.
        dock->ui->twCuts->clearSelection();
        if (c.entry)
            select(c.entry);
        dock->updateButtons();
        EXPECT_EQ(dock->ui->pbCreate->isEnabled(), c.create);
        EXPECT_EQ(dock->ui->pbAssign->isEnabled(), c.apply);
        EXPECT_EQ(dock->ui->pbLink->isEnabled(), c.apply);
        EXPECT_EQ(dock->ui->pbEditMat->isEnabled(), c.edit);
        EXPECT_EQ(dock->ui->pbEditDesc->isEnabled(), c.edit);
        EXPECT_EQ(dock->ui->pbDelete->isEnabled(), c.edit);
        EXPECT_EQ(dock->ui->pbDuplicate->isEnabled(), c.duplicate);
    }
    // A locked entry is not opened by a double click either.
    dock->layer = &lineLayer;
    select(locked);
    // A double click does not pass through the Edit Cut button, so that button being disabled does
    // not stop it and the lock has to be checked on this way in too. The signal is emitted
    // directly, which needs no visible tree.
    emit dock->ui->twCuts->itemDoubleClicked(dock->findEntryItem(locked), 0);
    EXPECT_EQ(dock->editorRuns, 0);
}

TEST_F(CutLibraryWidgetTest, NewLeavesAnEmptyLibraryThatIsNamedAfterItsFirstFile)
{
    const QString path = file("lib.clb");
    ASSERT_TRUE(writeLibraryFile(path, {{"Ply", 3.0f, "Cut"}}));
    dock->loadLibrary(path);
    QTest::mouseClick(dock->ui->pbNew, Qt::LeftButton);
    EXPECT_TRUE(appGlobals.cutLibrary.entries().empty());
    EXPECT_TRUE(appGlobals.cutLibrary.filePath.isEmpty());
    EXPECT_TRUE(appGlobals.cutLibrary.displayName.isEmpty());
    // Added straight to the library, which has no file at this point. Save must therefore ask for
    // one, and the answer "fresh" gives both the path, with the suffix added, and the display
    // name.
    appGlobals.cutLibrary.addEntry("Oak", 3.0f, "Cut", "", CutSetting(), false);
    boxes.fileAnswers = {{file("fresh")}};
    QTest::mouseClick(dock->ui->pbSave, Qt::LeftButton);
    EXPECT_EQ(appGlobals.cutLibrary.displayName, "fresh");
    EXPECT_EQ(appGlobals.cutLibrary.filePath, file("fresh.clb"));
    // The dialog suggested no name, so nothing of the library that was open before New carried
    // over.
    EXPECT_TRUE(boxes.fileRequests.last().fileName.isEmpty());
}

TEST_F(CutLibraryWidgetTest, RenameChangesOnlyTheDisplayName)
{
    const QString path = file("lib.clb");
    ASSERT_TRUE(writeLibraryFile(path, {{"Ply", 3.0f, "Cut"}}, "Old name"));
    // The chooser lists the libraries in the preferences, so the file has to be there for its new
    // name to show up as the current row at the end.
    appGlobals.prefs->MaterialLibraries = {path};
    useDevice();
    dock->refreshLibraryChoices();
    dock->loadLibrary(path);
    QTest::mouseClick(dock->ui->pbRename, Qt::LeftButton);
    EXPECT_TRUE(dock->renameMode);
    // isHidden() is asked instead of isVisible() because the latter also needs every parent to be
    // shown, and this test never shows the dock.
    EXPECT_TRUE(dock->ui->cmbLibraryChoice->isHidden());
    EXPECT_FALSE(dock->ui->txtLibName->isHidden());
    // The tree is locked during a rename and the Rename button turns into Save. Return in the name
    // field finishes the rename just as that button would.
    EXPECT_FALSE(dock->ui->twCuts->isEnabled());
    EXPECT_EQ(dock->ui->pbRename->text(), "Save");
    EXPECT_EQ(dock->ui->txtLibName->text(), "Old name");
    dock->ui->txtLibName->setText(QStringLiteral("New name"));
    QTest::keyClick(dock->ui->txtLibName, Qt::Key_Return);
    EXPECT_FALSE(dock->renameMode);
    EXPECT_EQ(dock->ui->pbRename->text(), "Rename");
    EXPECT_EQ(dock->ui->cmbLibraryChoice->currentText(), "New name");
    EXPECT_TRUE(QFile::exists(path));
    CutLibrary back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.displayName, "New name");
    forgetDevice();
}

TEST_F(CutLibraryWidgetTest, MergeSavesUnsavedEditsBeforeReadingTheFile)
{
    const QString mine = file("mine.clb");
    const QString theirs = file("theirs.clb");
    ASSERT_TRUE(writeLibraryFile(mine, {{"Ply", 3.0f, "Cut"}}));
    ASSERT_TRUE(writeLibraryFile(theirs, {{"Oak", 3.0f, "Cut"}}));
    dock->loadLibrary(mine);
    // Added behind the dock's back, so unlike an edit made with the buttons it is not written and
    // the library stays modified. The dialog's side for this library comes from the file, so the
    // entry shows up there only if mergeLibrary() saves first.
    appGlobals.cutLibrary.addEntry("Ply", 6.0f, "Unsaved", "", CutSetting(), false);
    ASSERT_TRUE(appGlobals.cutLibrary.modified);

    QStringList seen;
    const QString merged = file("merged.clb");
    // Plays the user in the merge dialog: records what it was given, merges, then saves to a new
    // file. The file answer is replaced in here because the one set below is for the earlier
    // dialog that picks the library to merge with.
    dock->merge = [&](CutLibraryMergeWidget &dialog) {
        for (const QString &p : dialog.mergeState.yourLibrary->linkPaths())
            seen << p;
        dialog.DoMerge();
        boxes.fileAnswers = {{merged}};
        dialog.ui->buttonBox->button(QDialogButtonBox::Save)->click();
        return dialog.result();
    };
    boxes.fileAnswers = {{theirs}};
    dock->mergeLibrary();
    EXPECT_EQ(seen, (QStringList{"Ply/3.0000/Cut", "Ply/6.0000/Unsaved"}));
    // The merged file becomes the active library, and the tree is rebuilt from it with one node
    // each for Oak and Ply.
    EXPECT_EQ(appGlobals.cutLibrary.filePath, merged);
    QStringList now = appGlobals.cutLibrary.linkPaths();
    EXPECT_EQ(now, (QStringList{"Oak/3.0000/Cut", "Ply/3.0000/Cut", "Ply/6.0000/Unsaved"}));
    EXPECT_FALSE(appGlobals.cutLibrary.modified);
    EXPECT_EQ(dock->ui->twCuts->topLevelItemCount(), 2);
}

TEST_F(CutLibraryWidgetTest, MergeThatCannotSaveLeavesTheActiveLibraryAsItWas)
{
    const QString mine = file("mine.clb");
    const QString theirs = file("theirs.clb");
    ASSERT_TRUE(writeLibraryFile(mine, {{"Ply", 3.0f, "Cut"}}));
    ASSERT_TRUE(writeLibraryFile(theirs, {{"Oak", 3.0f, "Cut"}}));
    // An older file under the name the user picks must not become the library.
    // Its write is made to fail by a folder where the new file would go (permissions would
    // not stop root).
    const QString stale = file("stale.clb");
    ASSERT_TRUE(writeLibraryFile(stale, {{"Stale", 1.0f, "Old"}}));
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral(".new")));
    dock->loadLibrary(mine);

    bool stayedOpen = false;
    dock->merge = [&](CutLibraryMergeWidget &dialog) {
        // Shown for real because isVisible() is read below, and it would be false for a dialog
        // that was never opened.
        dialog.show();
        dialog.DoMerge();
        QPushButton *save = dialog.ui->buttonBox->button(QDialogButtonBox::Save);
        boxes.fileAnswers = {{}}; // the file dialog cancelled
        save->click();
        boxes.fileAnswers = {{stale}};
        save->click();
        // Sampled before reject(), which closes the dialog in any case. Neither the cancelled pick
        // nor the failed write may close or accept it, so the user can try another file.
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        dialog.reject();
        return dialog.result();
    };
    boxes.fileAnswers = {{theirs}};
    dock->mergeLibrary();
    EXPECT_TRUE(stayedOpen);
    // Only the failed write is reported; cancelling the file dialog raises no box.
    EXPECT_EQ(shownTitles(), (QStringList{"Library save failed"}));
    EXPECT_EQ(appGlobals.cutLibrary.filePath, mine);
    EXPECT_EQ(appGlobals.cutLibrary.linkPaths(), (QStringList{"Ply/3.0000/Cut"}));
    CutLibrary untouched;
    ASSERT_TRUE(untouched.load(stale));
    EXPECT_EQ(untouched.linkPaths(), (QStringList{"Stale/1.0000/Old"}));
}

TEST_F(CutLibraryWidgetTest, MergeWithoutALibraryFileDoesNothing)
{
    // The other library is valid and picked in the script, so what keeps the merge dialog from
    // opening is that the dock has no library file of its own. The counter proves the hook was
    // never reached.
    const QString theirs = file("theirs.clb");
    ASSERT_TRUE(writeLibraryFile(theirs, {{"Oak", 3.0f, "Cut"}}));
    int runs = 0;
    dock->merge = [&](CutLibraryMergeWidget &) {
        ++runs;
        return int(QDialog::Rejected);
    };
    boxes.fileAnswers = {{theirs}};
    dock->mergeLibrary();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
}
