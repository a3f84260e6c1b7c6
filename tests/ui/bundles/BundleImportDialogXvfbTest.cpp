// The bundle import dialog on a real X server, in a scratch settings folder and a private
// temporary folder: a good bundle lists its entries and OK brings in both device profiles (with
// the names and identifiers the device list gives colliding ones) and the hotkeys file; a bundle
// of every kind brings in the preferences, the libraries (the preferences and a device pointed
// at their new place) and the devices; what would replace a different file of the user's is
// asked first and a No leaves that file byte for byte; preferences that are none never reach
// "prefs.ini"; every hostile bundle is refused naming its entry and writes nothing anywhere; a
// broken profile is named while the rest comes in; a cut archive gives the read-failure box.
// The bundles are written by Python's zipfile. The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.
#include "ui/bundles/BundleImport.h"
#include "ui/bundles/BundleImportDialog.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/BundleFixtures.h"
#include "support/BundleLibraryFixtures.h"
#include "support/LaserEventRecorder.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using testsupport::BundleFixtureEntry;
using testsupport::deviceProfileBytes;
using testsupport::onModal;
using testsupport::writeBundleFixture;

namespace {

// Name of the environment variable that tells the two runs of this program apart. The last test
// hands it to runUnderXvfb(), and inChild() looks for it. Each dialog test skips itself where it
// is absent, as those tests need a display.
const char *const kChildVariable = "KF_BUNDLE_XVFB_CHILD";

bool inChild()
{
    // Only the presence of the variable counts; set to an empty value it still marks the child.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Lists everything below root as sorted paths, so that two listings taken at different times can
// be compared with ==. Only names are compared: a file rewritten in place gives the same listing,
// which is why the tests check contents separately.
QStringList treeOf(const QString &root)
{
    QStringList out;
    // Hidden and System bring in dot files and dangling links, which a stray write could leave
    // behind. Links are listed but not followed, as FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    // QDirIterator promises no order, so without the sort two listings of an unchanged folder
    // could differ.
    out.sort();
    return out;
}

// The dialog with its hotkeys reload replaced by a recorder. The base method is not called, so a
// test sees when the reload is asked for and with which path, without the reload itself being
// done.
class RecordingImportDialog : public BundleImportDialog
{
public:
    using BundleImportDialog::BundleImportDialog;
    QStringList reloads;
    QByteArray hotkeysAtReload;

protected:
    void reloadHotkeys(const QString &hotkeysPath) override
    {
        reloads.append(hotkeysPath);
        // Read during the call, not after exec(): a reload asked for before the file was written
        // would leave other bytes here, even if the file were right in the end.
        hotkeysAtReload = testsupport::readBytes(hotkeysPath);
    }
};

// The surroundings of one import: scratch home and settings, a folder for the bundles, and message
// boxes that answer from a script. Tests that loop over cases build a new one in each turn, so no
// device, file or recorded box carries over to the next case.
struct BundleBed
{
    BundleBed()
    {
        boxes.install(&scripted);
        // The user's own device, there before any import. A device count of 1 therefore means that
        // nothing came in, and a bundled profile with this name and identifier is a collision.
        testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Laser"))->GUID =
            QStringLiteral("AAAAAAAAAA");
    }
    // A destructor's body runs before the members are destroyed, so the scripted boxes are
    // uninstalled while they still exist. Left installed, the pointer would dangle once the bed is
    // gone.
    ~BundleBed() { MessageBoxes::install(nullptr); }
    // Gives a path among the fixtures only; the caller still has to write the bundle there.
    QString bundle(const char *name) const { return fixtures.filePath(QLatin1String(name)); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir fixtures;
    testsupport::ScriptedMessageBoxes scripted;
    MessageBoxes &boxes = scripted;
};

// Imported files are compared with this byte for byte, so the tests using it also show that the
// hotkeys file is placed as it came and not written anew.
const QByteArray kHotkeys = R"({"version":1,"shortcuts":{"actionImport":"Ctrl+Shift+I"}})";

TEST(BundleImportDialogXvfb, GoodBundleImportsBothDevicesAndTheHotkeys)
{
    // GTEST_SKIP returns from the test body, so it has to stand before the first widget is made.
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString path = bed.bundle("good.kfzip");
    // The first profile collides with the bed's device in both name and identifier, the second in
    // neither, so one import shows the renaming and the untouched case side by side.
    ASSERT_TRUE(writeBundleFixture(path, {{"Laser.kfdev", deviceProfileBytes("Laser", "AAAAAAAAAA")},
                                          {"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")},
                                          {"hotkeys.json", kHotkeys}}));
    // Taken after the bundle is written, so that the bundle counts as already there and only what
    // the import leaves can differ.
    const QStringList tempBefore = treeOf(QDir::tempPath());
    testsupport::LaserEventRecorder events;

    RecordingImportDialog dialog(path, nullptr, 0);
    ASSERT_TRUE(dialog.loadError().isEmpty()) << dialog.loadError().toStdString();
    ASSERT_EQ(dialog.entryList->topLevelItemCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const QTreeWidgetItem *row = dialog.entryList->topLevelItem(r);
        EXPECT_EQ(row->checkState(0), Qt::Checked) << row->text(0).toStdString();
        EXPECT_TRUE(row->flags() & Qt::ItemIsUserCheckable);
    }
    // Armed before exec(), which blocks in its own event loop until the click closes the dialog.
    // Set up afterwards, the click would never come.
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    QStringList names, guids;
    for (const DeviceDefinition *d : bed.scratch.prefs.DeviceList) {
        names.append(d->DisplayName);
        guids.append(d->GUID);
    }
    // The user's "Laser" keeps its name and first place. The bundled one becomes "Laser (1)" with
    // a new identifier of 10 characters, while "Cutter" collides with nothing and keeps both its
    // name and "BBBBBBBBBB".
    EXPECT_EQ(names, QStringList({"Laser", "Laser (1)", "Cutter"}));
    // Fatal, because the at() calls below need three elements.
    ASSERT_EQ(guids.size(), 3);
    EXPECT_NE(guids.at(1), QStringLiteral("AAAAAAAAAA"));
    EXPECT_EQ(guids.at(1).size(), 10);
    EXPECT_EQ(guids.at(2), QStringLiteral("BBBBBBBBBB"));

    const QString hotkeysPath = bed.scratch.folder() + QStringLiteral("/hotkeys.json");
    EXPECT_EQ(testsupport::readBytes(hotkeysPath), kHotkeys);
    // The registry is asked to reload only once the file it reads is in place.
    EXPECT_EQ(dialog.reloads, QStringList{hotkeysPath});
    EXPECT_EQ(dialog.hotkeysAtReload, kHotkeys);

    const auto received = events.take();
    // Two devices and the hotkeys came in, yet the import sends one event, not one for each entry.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().first, 1003);
    // No hotkeys file was there before, so there was nothing to ask about, and nothing failed.
    EXPECT_TRUE(bed.scripted.shown.isEmpty());
    // The extraction folder went with the import: the hotkeys file is all that is new.
    QStringList tempExpected = tempBefore;
    tempExpected.append(hotkeysPath);
    tempExpected.sort();
    // The scratch settings folder lies below the temporary path, so the new hotkeys file shows up
    // in this listing and is added to the expectation, which is then sorted as treeOf() sorts.
    EXPECT_EQ(treeOf(QDir::tempPath()), tempExpected);
}

// Three entries go in and two rows come out: the folder entry "devices/" gets no row, and the
// unknown "library.clb" gets one that cannot be chosen.
TEST(BundleImportDialogXvfb, OtherEntriesAreListedButNeverImported)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString path = bed.bundle("mixed.kfvendor");
    ASSERT_TRUE(writeBundleFixture(path, {{"devices/", {}},
                                          {"devices/Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")},
                                          {"library.clb", "<lib/>"}}));
    testsupport::LaserEventRecorder events;
    BundleImportDialog dialog(path, nullptr, 1);
    EXPECT_EQ(dialog.flag(), 1);
    ASSERT_EQ(dialog.entryList->topLevelItemCount(), 2);
    QTreeWidgetItem *device = dialog.entryList->topLevelItem(0);
    const QTreeWidgetItem *other = dialog.entryList->topLevelItem(1);
    EXPECT_EQ(device->text(0), QStringLiteral("devices/Cutter.kfdev"));
    EXPECT_EQ(other->text(1), QStringLiteral("Not imported by this version"));
    EXPECT_EQ(other->checkState(0), Qt::Unchecked);
    // Being unchecked is not enough: a disabled row also keeps the user from checking an entry
    // that the import cannot handle.
    EXPECT_FALSE(other->flags() & Qt::ItemIsEnabled);

    // The user unchecks the device: OK then imports nothing and tells nobody.
    device->setCheckState(0, Qt::Unchecked);
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // OK with nothing chosen still counts as accepted. That nothing happened shows in the device
    // count, the events and the missing hotkeys file, not in the result of exec().
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(bed.scratch.prefs.DeviceList.size(), 1);
    EXPECT_TRUE(events.take().empty());
    EXPECT_FALSE(QFile::exists(bed.scratch.folder() + QStringLiteral("/hotkeys.json")));
}

TEST(BundleImportDialogXvfb, ABrokenProfileIsNamedAndTheRestStillComesIn)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString path = bed.bundle("broken.kfzip");
    // The broken profile, JSON that ends inside an array, stands first. The import has to go on
    // past a failure to reach "Cutter".
    ASSERT_TRUE(writeBundleFixture(path, {{"Broken.kfdev", "{\"DeviceList\": ["},
                                          {"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")}}));
    testsupport::LaserEventRecorder events;
    BundleImportDialog dialog(path, nullptr, 0);
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The user's "Laser" and the bundle's "Cutter". Fatal, as at(1) is read next.
    ASSERT_EQ(bed.scratch.prefs.DeviceList.size(), 2);
    EXPECT_EQ(bed.scratch.prefs.DeviceList.at(1)->DisplayName, QStringLiteral("Cutter"));
    ASSERT_EQ(bed.scripted.shown.size(), 1);
    EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("critical"));
    EXPECT_EQ(bed.scripted.shown.front().title, QStringLiteral("Import Bundle"));
    // The box has to name the entry that failed and must not name the one that came in.
    EXPECT_TRUE(bed.scripted.shown.front().text.contains(QStringLiteral("Broken.kfdev")));
    EXPECT_FALSE(bed.scripted.shown.front().text.contains(QStringLiteral("Cutter.kfdev")));
    const auto received = events.take();
    // One success is enough for the event to be sent, even beside a failure.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().first, 1003);
}

TEST(BundleImportDialogXvfb, HostileBundlesAreRefusedAndWriteNothing)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    struct Case { const char *file; BundleFixtureEntry hostile; };
    // Three entries are refused for their names. In the link case the name "etc" is harmless by
    // itself, so there the refusal has to come from the entry's being a link.
    const Case cases[] = {
        {"dotdot.kfzip", {"../../evil.kfdev", deviceProfileBytes("Evil", "EEEEEEEEEE")}},
        {"abs.kfzip", {"/abs.kfdev", deviceProfileBytes("Evil", "EEEEEEEEEE")}},
        {"backslash.kfzip", {"a\\..\\b", "x"}},
        {"link.kfzip", {"etc", "/etc", true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        BundleBed bed;
        const QString path = bed.bundle(c.file);
        // A good profile first: the refusal must come before it is taken in.
        ASSERT_TRUE(writeBundleFixture(
            path, {{"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")}, c.hostile,
                   {"hotkeys.json", kHotkeys}}));
        // The folder holding the settings folder is listed too, since an entry that climbs with
        // ".." would land beside the settings and not in them.
        const QString settingsParent = QFileInfo(bed.scratch.folder()).absolutePath();
        const QStringList before[] = {treeOf(bed.scratch.folder()), treeOf(settingsParent),
                                      treeOf(QDir::tempPath())};
        bool dialogOpened = false;
        // No dialog should open. Should one open all the same, it is noted and closed, so that the
        // test fails instead of waiting forever in the dialog's event loop.
        const auto timer = onModal([&](QWidget *modal) {
            dialogOpened = true;
            modal->close();
        });
        testsupport::LaserEventRecorder events;
        // Called as a whole instead of building the dialog here, because the refusal box and the
        // decision not to open a dialog belong to this function.
        showBundleImportDialog(path, nullptr, 0);
        // No modal window came to use the callback up. It holds a reference to dialogOpened, which
        // ends with this turn of the loop, so it must not run later.
        timer->stop();

        EXPECT_FALSE(dialogOpened);
        const testsupport::ScriptedMessageBoxes::Shown expected{
            "critical", "Import Bundle",
            QStringLiteral("The bundle cannot be imported: its entry \"%1\" points outside the bundle.")
                .arg(c.hostile.name)};
        ASSERT_EQ(bed.scripted.shown.size(), 1);
        // Icon, title and text are compared together. The entry name has to appear as the archive
        // spells it, for example "../../evil.kfdev", not in a tidied form.
        EXPECT_EQ(bed.scripted.shown.front(), expected);
        // Still only the user's device: "Cutter" stood ahead of the hostile entry and was not
        // taken in either, so the whole bundle is judged before any of it is imported.
        EXPECT_EQ(bed.scratch.prefs.DeviceList.size(), 1);
        EXPECT_TRUE(events.take().empty());
        const QStringList after[] = {treeOf(bed.scratch.folder()), treeOf(settingsParent),
                                     treeOf(QDir::tempPath())};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i], before[i]) << "listing " << i;
    }
}

TEST(BundleImportDialogXvfb, CutArchiveGivesTheImportBundleBox)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString path = bed.bundle("cut.kfzip");
    // The last argument cuts the archive after it is written. The padding entry is given by its
    // size alone, 100000 bytes, with no data of its own.
    ASSERT_TRUE(writeBundleFixture(
        path, {{"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")}, {"pad.bin", {}, false, 100000}},
        true));
    bool dialogOpened = false;
    const auto timer = onModal([&](QWidget *modal) {
        dialogOpened = true;
        modal->close();
    });
    showBundleImportDialog(path, nullptr, 0);
    timer->stop();
    EXPECT_FALSE(dialogOpened);
    ASSERT_EQ(bed.scripted.shown.size(), 1);
    EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("critical"));
    EXPECT_EQ(bed.scripted.shown.front().title, QStringLiteral("Import Bundle"));
    // The box shows the path with the platform's separators, so the expected text has to be
    // converted the same way.
    EXPECT_TRUE(bed.scripted.shown.front().text.contains(QDir::toNativeSeparators(path)))
        << bed.scripted.shown.front().text.toStdString();
    EXPECT_EQ(bed.scratch.prefs.DeviceList.size(), 1);
}

// One entry of a bundle with its manifest fields (filename and size are added).
struct ManifestedEntry
{
    // Serves both as the entry's name in the archive and as "filename" in the manifest, so the two
    // agree.
    QString name;
    QByteArray data;
    // What a test wants to say beyond name and size, such as "action", "source" or
    // "link-filename". May be empty; a "filename" or "size" given here would be overwritten.
    QJsonObject fields;
};

// Writes the entries and a manifest describing them, as the export does; sizeOverride, when not
// negative, is the size the manifest gives the first entry instead of its own.
bool writeManifestedBundle(const QString &path, const QList<ManifestedEntry> &entries, qint64 sizeOverride = -1)
{
    QList<BundleFixtureEntry> files;
    QJsonArray list;
    for (const ManifestedEntry &e : entries) {
        files.append({e.name, e.data});
        QJsonObject fields = e.fields;
        fields.insert("filename", e.name);
        // The list is empty only while the first entry is handled, so the override reaches no
        // other. With sizeOverride 3 and 20 bytes of data the manifest says 3; with -1 it says 20.
        fields.insert("size", double(list.isEmpty() && sizeOverride >= 0 ? sizeOverride : e.data.size()));
        list.append(fields);
    }
    // Added last and not described in its own list: the manifest speaks only of the other entries.
    files.append({"manifest.json", QJsonDocument(QJsonObject{{"version", "2.0.01"}, {"entries", list}}).toJson()});
    return writeBundleFixture(path, files);
}

// A preferences file holding one device, with the given library lists and grid spacing.
QByteArray preferencesBytes(const QString &device, const QString &guid, const QString &library,
                            const QString &art, float gridSpacing)
{
    // Built by filling a record and letting it write itself, so the bytes have the form that
    // AppPrefs reads back. The library path goes in twice, in the list and at the device, since an
    // import has to change both.
    AppPrefs prefs;
    DeviceDefinition *d = testsupport::addNamedDevice(prefs, device);
    d->GUID = guid;
    d->LastDevLibraryPath = library;
    prefs.MaterialLibraries = {library};
    prefs.ArtLibraries = {art};
    prefs.GridSpacing = gridSpacing;
    return QJsonDocument(prefs.toJson(AppPrefsTarget{})).toJson();
}

QByteArray bytesOf(const QString &path)
{
    return testsupport::readBytes(path);
}

QStringList deviceNames(const AppPrefs &prefs)
{
    QStringList names;
    for (const DeviceDefinition *d : prefs.DeviceList)
        names.append(d->DisplayName);
    return names;
}

QList<int> eventTypes(testsupport::LaserEventRecorder &events)
{
    // Keeps only the type of each event, in the order received, so a test can compare the sequence
    // as a plain list.
    QList<int> types;
    for (const auto &e : events.take())
        types.append(e.first);
    return types;
}

void clickOk(BundleImportDialog &dialog)
{
    // Message boxes are scripted and open no window, so the dialog is the modal window the
    // callback waits for. The check on the result does not stop the test, and the caller goes on
    // to look at what was written.
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(BundleImportDialogXvfb, EveryKindComesInAndThePreferencesPointAtTheLibrariesHere)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    // Puts a preferences file on disk, so that the bundle's "prefs.ini" has something to replace
    // and the question is really asked.
    ASSERT_TRUE(bed.scratch.prefs.writeFile(bed.scratch.prefsPath()));
    // The libraries as the exporting machine had them, read here only for their bytes.
    const QString library = bed.fixtures.filePath("Birch.clb");
    const QString art = bed.fixtures.filePath("Signs.kfart");
    ASSERT_TRUE(testsupport::writeMaterialLibraryFixture(library, "Birch"));
    ASSERT_TRUE(testsupport::writeArtLibraryFixture(art, "Plaque"));
    // Paths of another machine. They stand in the bundled preferences and again as "source" in the
    // manifest, and that match is what lets the import put the new place where the old path was.
    const QString elsewhereLibrary = QStringLiteral("/exporting/machine/Birch.clb");
    const QString elsewhereArt = QStringLiteral("/exporting/machine/Signs.kfart");
    QByteArray cutterProfile = deviceProfileBytes("Cutter", "CCCCCCCCCC");
    const QString path = bed.bundle("all.kfzip");
    // Both profiles stand ahead of the preferences, which replace the whole device list. "Cutter"
    // is still expected at the end, so the import cannot simply work in archive order: the
    // preferences have to be applied before the devices are added.
    ASSERT_TRUE(writeManifestedBundle(
        path, {{"Shop laser.kfdev", deviceProfileBytes("Shop laser", "SSSSSSSSSS"), {{"action", "device"}}},
               {"Cutter.kfdev", cutterProfile,
                {{"action", "device"}, {"link-name", "Birch.clb"}, {"link-filename", "libraries/Birch.clb"}}},
               {"prefs.ini", preferencesBytes("Shop laser", "SSSSSSSSSS", elsewhereLibrary, elsewhereArt, 7.5f),
                {{"action", "preferences"}}},
               {"libraries/Birch.clb", bytesOf(library), {{"action", "library"}, {"source", elsewhereLibrary}}},
               {"art/Signs.kfart", bytesOf(art), {{"action", "art"}, {"source", elsewhereArt}}},
               {"hotkeys.json", kHotkeys, {{"action", "hotkeys"}}}}));
    // One answer for the one question expected, the replacing of "prefs.ini".
    bed.scripted.yesNoAnswers = {true};
    testsupport::LaserEventRecorder events;

    RecordingImportDialog dialog(path, nullptr, 0);
    ASSERT_TRUE(dialog.loadError().isEmpty()) << dialog.loadError().toStdString();
    // The manifest is the bundle's own table, not a row.
    QStringList rows;
    for (int r = 0; r < dialog.entryList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = dialog.entryList->topLevelItem(r);
        rows.append(row->text(0) + " = " + row->text(1));
        EXPECT_EQ(row->checkState(0), Qt::Checked) << row->text(0).toStdString();
    }
    // Rows keep the order of the archive. The second column is the kind found for the entry, and
    // all six kinds are ones the import can take.
    EXPECT_EQ(rows, QStringList({"Shop laser.kfdev = Device profile", "Cutter.kfdev = Device profile",
                                 "prefs.ini = Preferences", "libraries/Birch.clb = Material library",
                                 "art/Signs.kfart = Art library", "hotkeys.json = Keyboard shortcuts"}));
    clickOk(dialog);

    // Only the preferences replace something the user has, and they were asked about.
    ASSERT_EQ(bed.scripted.shown.size(), 1);
    EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("question"));
    EXPECT_EQ(bed.scripted.shown.front().title, QStringLiteral("Import Bundle"));
    EXPECT_TRUE(bed.scripted.shown.front().text.contains("prefs.ini"));
    EXPECT_EQ(bed.scripted.shown.front().defaultButton, QStringLiteral("No"));

    // Asked of the dialog's own functions instead of spelled out here, so the test follows the
    // folders the import uses.
    const QString placedLibrary = BundleImportDialog::materialLibraryFolder() + "/Birch.clb";
    const QString placedArt = BundleImportDialog::artLibraryFolder() + "/Signs.kfart";
    EXPECT_EQ(bytesOf(placedLibrary), bytesOf(library));
    EXPECT_EQ(bytesOf(placedArt), bytesOf(art));
    EXPECT_EQ(bytesOf(bed.scratch.folder() + "/hotkeys.json"), kHotkeys);

    // What the record holds, and what a restart reads back from "prefs.ini".
    AppPrefs reread;
    // Zero is success. Fatal, since an unread record would make each check on it below
    // meaningless.
    ASSERT_EQ(reread.readFile(bed.scratch.prefsPath(), 1, AppPrefsTarget{}), 0);
    // The same checks run on the record in memory and on the one read from disk: an import that
    // changed only one of them would look right until the next start.
    for (const AppPrefs *prefs : {static_cast<const AppPrefs *>(&bed.scratch.prefs), static_cast<const AppPrefs *>(&reread)}) {
        SCOPED_TRACE(prefs == &reread ? "read back" : "record");
        // The bundle's preferences replaced the user's device; the profile of the device they
        // bring is that device, not a second one.
        EXPECT_EQ(deviceNames(*prefs), QStringList({"Shop laser", "Cutter"}));
        EXPECT_FLOAT_EQ(prefs->GridSpacing, 7.5f);
        // Exactly one path: the other machine's has been replaced, not kept beside the new one.
        EXPECT_EQ(prefs->MaterialLibraries, QStringList{placedLibrary});
        EXPECT_EQ(prefs->ArtLibraries, QStringList{placedArt});
        ASSERT_EQ(prefs->DeviceList.size(), 2);
        // The two devices reach the same path by different routes. "Shop laser" had the other
        // machine's path in the preferences, which was changed by way of "source"; "Cutter" is
        // tied to the library entry by its "link-filename".
        EXPECT_EQ(prefs->DeviceList.at(0)->LastDevLibraryPath, placedLibrary);
        EXPECT_EQ(prefs->DeviceList.at(1)->LastDevLibraryPath, placedLibrary);
    }
    // The window stores its state first, then reads the new preferences, its devices and the
    // settings.
    EXPECT_EQ(eventTypes(events), QList<int>({1026, 1031, 1019, 1003}));
}

TEST(BundleImportDialogXvfb, WhatWouldReplaceTheUsersFilesIsAskedFirst)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    struct Case { const char *entry; bool differs; bool answer; };
    // Each row gives the entry, whether its bytes differ from the user's file, and the scripted
    // answer. Where they do not differ, no question may be asked, so the answer there should go
    // unused.
    const Case cases[] = {
        {"prefs.ini", true, false},           {"prefs.ini", true, true},
        {"hotkeys.json", true, false},        {"hotkeys.json", true, true},
        {"hotkeys.json", false, false},       {"libraries/Birch.clb", true, false},
        {"libraries/Birch.clb", true, true},  {"libraries/Birch.clb", false, false},
        {"art/Signs.kfart", true, false},     {"art/Signs.kfart", true, true},
        {"art/Signs.kfart", false, false},
    };
    for (const Case &c : cases) {
        const QString entry = QLatin1String(c.entry);
        SCOPED_TRACE(entry.toStdString() + (c.differs ? (c.answer ? ", Yes" : ", No") : ", the same file"));
        BundleBed bed;
        ASSERT_TRUE(bed.scratch.prefs.writeFile(bed.scratch.prefsPath()));
        // "ours" will hold a copy of the user's file and "theirs" the bytes that go into the
        // bundle, so the end state can be compared with either.
        const QString ours = bed.fixtures.filePath("ours");
        const QString theirs = bed.fixtures.filePath("theirs");
        QString target;
        if (entry == "prefs.ini") {
            target = bed.scratch.prefsPath();
            bed.scratch.prefs.GridSpacing = 3.0f; // the user's
            // Written again because the file saved above does not have the 3.0 yet; record and
            // file have to agree before the import.
            ASSERT_TRUE(bed.scratch.prefs.writeFile(target));
            ASSERT_TRUE(testsupport::writeBytes(theirs, preferencesBytes("Theirs", "TTTTTTTTTT", "/l.clb", "/a.kfart", 9.0f)));
        } else if (entry == "hotkeys.json") {
            target = bed.scratch.folder() + "/hotkeys.json";
            ASSERT_TRUE(testsupport::writeBytes(target, R"({"version":1,"shortcuts":{"action_New":"Ctrl+F2"}})"));
            ASSERT_TRUE(testsupport::writeBytes(theirs, c.differs ? kHotkeys : bytesOf(target)));
        } else if (entry.startsWith("libraries/")) {
            target = BundleImportDialog::materialLibraryFolder() + "/Birch.clb";
            ASSERT_TRUE(QDir().mkpath(BundleImportDialog::materialLibraryFolder()));
            ASSERT_TRUE(testsupport::writeMaterialLibraryFixture(target, "Our birch", 50.0f));
            // For the equal case the file is copied, not written by the fixture a second time, so
            // the bytes are the same however the library format is stored.
            ASSERT_TRUE(c.differs ? testsupport::writeMaterialLibraryFixture(theirs, "Their birch", 80.0f)
                                  : QFile::copy(target, theirs));
        } else {
            target = BundleImportDialog::artLibraryFolder() + "/Signs.kfart";
            ASSERT_TRUE(QDir().mkpath(BundleImportDialog::artLibraryFolder()));
            ASSERT_TRUE(testsupport::writeArtLibraryFixture(target, "Our plaque"));
            ASSERT_TRUE(c.differs ? testsupport::writeArtLibraryFixture(theirs, "Their plaque")
                                  : QFile::copy(target, theirs));
        }
        // Taken before the import, as a Yes replaces the target and the user's bytes could not be
        // read from it any more.
        ASSERT_TRUE(QFile::copy(target, ours));
        const QString path = bed.bundle("conflict.kfzip");
        // The manifest gives no "action" here, so the kind of the entry has to be found without
        // it.
        ASSERT_TRUE(writeManifestedBundle(path, {{entry, bytesOf(theirs), {}}}));
        bed.scripted.yesNoAnswers = {c.answer};

        RecordingImportDialog dialog(path, nullptr, 0);
        ASSERT_TRUE(dialog.loadError().isEmpty()) << dialog.loadError().toStdString();
        clickOk(dialog);

        if (c.differs) {
            ASSERT_EQ(bed.scripted.shown.size(), 1);
            EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("question"));
            EXPECT_TRUE(bed.scripted.shown.front().text.contains(entry)) << bed.scripted.shown.front().text.toStdString();
        } else {
            EXPECT_TRUE(bed.scripted.shown.isEmpty());
        }
        // A Yes to preferences cannot be checked by bytes, so the record is looked at instead:
        // spacing 9.0 and the one device "Theirs" after Yes, 3.0 and "Laser" after No. The user's
        // device is replaced, not merged.
        if (entry == "prefs.ini") {
            // The replaced preferences are the bundle's record as this version writes it.
            EXPECT_FLOAT_EQ(bed.scratch.prefs.GridSpacing, c.answer ? 9.0f : 3.0f);
            if (!c.answer) {
                EXPECT_EQ(bytesOf(target), bytesOf(ours));
            }
            EXPECT_EQ(deviceNames(bed.scratch.prefs), c.answer ? QStringList{"Theirs"} : QStringList{"Laser"});
        } else {
            // The bundle's bytes after a Yes, the user's after a No. For an equal file both are
            // the same bytes, so this shows that it was left intact.
            EXPECT_EQ(bytesOf(target), (c.answer || !c.differs) ? bytesOf(theirs) : bytesOf(ours));
        }
        // Whatever the answer, no half-finished copy may stay beside the target.
        EXPECT_FALSE(QFile::exists(target + ".new"));
    }
}

TEST(BundleImportDialogXvfb, PreferencesThatAreNoneNeverReachPrefsIni)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    QByteArray random(64 * 1024, '\0');
    // A fixed seed gives the same 65536 bytes in each run, so a failure can be repeated.
    QRandomGenerator generator(0x5eed);
    for (char &b : random)
        b = char(generator.bounded(256));
    // manifestSize goes to writeManifestedBundle() as the override, where -1 keeps the true size.
    // The reason is a part of the text the box must show.
    struct Case { const char *what; QByteArray bytes; qint64 manifestSize; const char *reason; };
    // The cases fail at different steps: some are no JSON object at all, two are valid objects
    // without a single known setting, and the last is a good preferences object of 20 bytes that
    // is refused only because the manifest says 3.
    const Case cases[] = {
        {"64 KiB of random bytes", random, -1, "not a preferences file"},
        {"a JSON array", "[1, 2]", -1, "not a preferences file"},
        {"an empty object", "{}", -1, "none of the preferences' settings"},
        {"another JSON file", R"({"colour": "red"})", -1, "none of the preferences' settings"},
        {"cut short", R"({"GridSpacing": 7.5, "DeviceList": [)", -1, "not a preferences file"},
        {"a size the manifest does not give", R"({"GridSpacing": 7.5})", 3, "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BundleBed bed;
        ASSERT_TRUE(bed.scratch.prefs.writeFile(bed.scratch.prefsPath()));
        const QByteArray before = bytesOf(bed.scratch.prefsPath());
        const QString path = bed.bundle("prefs.kfzip");
        ASSERT_TRUE(writeManifestedBundle(path, {{"prefs.ini", c.bytes, {{"action", "preferences"}}}}, c.manifestSize));
        // A Yes lies ready on purpose: if the import did ask about such a file, it would be
        // allowed to go on, and the checks below would show it.
        bed.scripted.yesNoAnswers = {true};
        testsupport::LaserEventRecorder events;
        RecordingImportDialog dialog(path, nullptr, 0);
        clickOk(dialog);

        EXPECT_EQ(bytesOf(bed.scratch.prefsPath()), before);
        EXPECT_EQ(deviceNames(bed.scratch.prefs), QStringList{"Laser"});
        // Judged before anything is asked: one box, naming the entry and the reason.
        ASSERT_EQ(bed.scripted.shown.size(), 1);
        EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("critical"));
        EXPECT_TRUE(bed.scripted.shown.front().text.contains("prefs.ini: "));
        EXPECT_TRUE(bed.scripted.shown.front().text.contains(QLatin1String(c.reason)))
            << bed.scripted.shown.front().text.toStdString();
        // 1031 is among the events of a successful preferences import, so here it must be missing.
        // Other events are left open by this check.
        EXPECT_FALSE(eventTypes(events).contains(1031));
    }
}

// A library entry whose name ends in no file name cannot take a place in the settings folder:
// refused by name, and nothing is written there.
TEST(BundleImportDialogXvfb, ALibraryEntryWithoutAFileNameIsRefused)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString library = bed.fixtures.filePath("Birch.clb");
    ASSERT_TRUE(testsupport::writeMaterialLibraryFixture(library, "Birch"));
    const QString path = bed.bundle("dot.kfzip");
    // Both names end in ".", which is a folder and not a file. The bytes are a real material
    // library, so the first entry has nothing wrong but its name; the second is refused for its
    // name before its kind of content matters.
    ASSERT_TRUE(writeManifestedBundle(path, {{"libraries/.", bytesOf(library), {{"action", "library"}}},
                                             {"art/.", bytesOf(library), {{"action", "art"}}}}));
    const QStringList before = treeOf(bed.scratch.folder());
    // The window's save comes first, as the event it is asked for.
    testsupport::LaserEventRecorder events;
    RecordingImportDialog dialog(path, nullptr, 0);
    // The bundle loads without complaint, as neither name leads outside. The refusal has to come
    // later, when a place for the file is chosen.
    ASSERT_TRUE(dialog.loadError().isEmpty()) << dialog.loadError().toStdString();
    clickOk(dialog);
    // Nothing follows the first event, as nothing came in that anyone would have to be told of.
    EXPECT_EQ(eventTypes(events), QList<int>{1026});
    // Two entries fail but one box is shown, with a line of reason for each.
    ASSERT_EQ(bed.scripted.shown.size(), 1);
    EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("critical"));
    EXPECT_TRUE(bed.scripted.shown.front().text.contains("libraries/.: its name is no file name"));
    EXPECT_TRUE(bed.scripted.shown.front().text.contains("art/.: its name is no file name"));
    // treeOf() lists folders as well, so not even an empty library folder may have been made.
    EXPECT_EQ(treeOf(bed.scratch.folder()), before);
    EXPECT_TRUE(bed.scratch.prefs.MaterialLibraries.isEmpty());
}

// The only test here that does its work in the ordinary run: it starts the program again under an
// X server with the tests above selected. In the child it skips itself, or each run would start
// another.
TEST(BundleImportDialogXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // A temporary folder of the run's own, so that the before-and-after listings see only what
    // the import does and nothing of other programs.
    QTemporaryDir privateTemp;
    ASSERT_TRUE(privateTemp.isValid());
    // qgetenv() gives an empty value both for an unset variable and for an empty one, so whether
    // it was set is kept separately for the restore.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    // Set before the child starts, because the child inherits the environment and QDir::tempPath()
    // and QTemporaryDir follow TMPDIR there.
    qputenv("TMPDIR", QFile::encodeName(privateTemp.path()));
    // The dot in the pattern keeps this test's own suite out, since "BundleImportDialogXvfbRun"
    // has more letters where the dot stands.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BundleImportDialogXvfb.*"));
    // Later tests in this process need the old temporary folder again, as the private one is
    // deleted when this test ends. A variable that was not set is removed, not left empty.
    if (hadTemp)
        qputenv("TMPDIR", savedTemp);
    else
        qunsetenv("TMPDIR");
}

} // namespace
