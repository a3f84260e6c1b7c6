// The bundle import dialog on a real X server, in a scratch settings folder and a private
// temporary folder: a good bundle lists its entries and OK brings in both device profiles (with
// the names and identifiers the device list gives colliding ones) and the hotkeys file; every
// hostile bundle is refused naming its entry and writes nothing anywhere; a broken profile is
// named while the rest comes in; a cut archive gives the read-failure box. The bundles are written by Python's zipfile. The test runs itself again
// under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/bundles/BundleImport.h"
#include "ui/bundles/BundleImportDialog.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/BundleFixtures.h"
#include "support/LaserEventRecorder.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using testsupport::BundleFixtureEntry;
using testsupport::deviceProfileBytes;
using testsupport::onModal;
using testsupport::writeBundleFixture;

namespace {

const char *const kChildVariable = "KF_BUNDLE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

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
        hotkeysAtReload = testsupport::readBytes(hotkeysPath);
    }
};

struct BundleBed
{
    BundleBed()
    {
        boxes.install(&scripted);
        testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Laser"))->GUID =
            QStringLiteral("AAAAAAAAAA");
    }
    ~BundleBed() { MessageBoxes::install(nullptr); }
    QString bundle(const char *name) const { return fixtures.filePath(QLatin1String(name)); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir fixtures;
    testsupport::ScriptedMessageBoxes scripted;
    MessageBoxes &boxes = scripted;
};

const QByteArray kHotkeys = R"({"version":1,"shortcuts":{"actionImport":"Ctrl+Shift+I"}})";

TEST(BundleImportDialogXvfb, GoodBundleImportsBothDevicesAndTheHotkeys)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    BundleBed bed;
    const QString path = bed.bundle("good.kfzip");
    ASSERT_TRUE(writeBundleFixture(path, {{"Laser.kfdev", deviceProfileBytes("Laser", "AAAAAAAAAA")},
                                          {"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")},
                                          {"hotkeys.json", kHotkeys}}));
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
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    QStringList names, guids;
    for (const DeviceDefinition *d : bed.scratch.prefs.DeviceList) {
        names.append(d->DisplayName);
        guids.append(d->GUID);
    }
    EXPECT_EQ(names, QStringList({"Laser", "Laser (1)", "Cutter"}));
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
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().first, 1003);
    EXPECT_TRUE(bed.scripted.shown.isEmpty());
    // The extraction folder went with the import: the hotkeys file is all that is new.
    QStringList tempExpected = tempBefore;
    tempExpected.append(hotkeysPath);
    tempExpected.sort();
    EXPECT_EQ(treeOf(QDir::tempPath()), tempExpected);
}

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
    EXPECT_FALSE(other->flags() & Qt::ItemIsEnabled);

    // The user unchecks the device: OK then imports nothing and tells nobody.
    device->setCheckState(0, Qt::Unchecked);
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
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
    ASSERT_TRUE(writeBundleFixture(path, {{"Broken.kfdev", "{\"DeviceList\": ["},
                                          {"Cutter.kfdev", deviceProfileBytes("Cutter", "BBBBBBBBBB")}}));
    testsupport::LaserEventRecorder events;
    BundleImportDialog dialog(path, nullptr, 0);
    const auto timer = onModal([&](QWidget *) {
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(bed.scratch.prefs.DeviceList.size(), 2);
    EXPECT_EQ(bed.scratch.prefs.DeviceList.at(1)->DisplayName, QStringLiteral("Cutter"));
    ASSERT_EQ(bed.scripted.shown.size(), 1);
    EXPECT_EQ(bed.scripted.shown.front().icon, QStringLiteral("critical"));
    EXPECT_EQ(bed.scripted.shown.front().title, QStringLiteral("Import Bundle"));
    EXPECT_TRUE(bed.scripted.shown.front().text.contains(QStringLiteral("Broken.kfdev")));
    EXPECT_FALSE(bed.scripted.shown.front().text.contains(QStringLiteral("Cutter.kfdev")));
    const auto received = events.take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().first, 1003);
}

TEST(BundleImportDialogXvfb, HostileBundlesAreRefusedAndWriteNothing)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BundleImportDialogXvfbRun)";
    struct Case { const char *file; BundleFixtureEntry hostile; };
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
        const QString settingsParent = QFileInfo(bed.scratch.folder()).absolutePath();
        const QStringList before[] = {treeOf(bed.scratch.folder()), treeOf(settingsParent),
                                      treeOf(QDir::tempPath())};
        bool dialogOpened = false;
        const auto timer = onModal([&](QWidget *modal) {
            dialogOpened = true;
            modal->close();
        });
        testsupport::LaserEventRecorder events;
        showBundleImportDialog(path, nullptr, 0);
        timer->stop();

        EXPECT_FALSE(dialogOpened);
        const testsupport::ScriptedMessageBoxes::Shown expected{
            "critical", "Import Bundle",
            QStringLiteral("The bundle cannot be imported: its entry \"%1\" points outside the bundle.")
                .arg(c.hostile.name)};
        ASSERT_EQ(bed.scripted.shown.size(), 1);
        EXPECT_EQ(bed.scripted.shown.front(), expected);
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
    EXPECT_TRUE(bed.scripted.shown.front().text.contains(QDir::toNativeSeparators(path)))
        << bed.scripted.shown.front().text.toStdString();
    EXPECT_EQ(bed.scratch.prefs.DeviceList.size(), 1);
}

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
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(privateTemp.path()));
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BundleImportDialogXvfb.*"));
    if (hadTemp)
        qputenv("TMPDIR", savedTemp);
    else
        qunsetenv("TMPDIR");
}

} // namespace
