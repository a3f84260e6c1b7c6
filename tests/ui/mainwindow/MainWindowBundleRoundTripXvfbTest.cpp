// A user's bundle through the window's own menus on a real X server: two devices, a material
// library, an art library, changed preferences and a changed shortcut go out with File > Bundles
// > Export Bundle; on a machine that has none of the files (a fresh settings folder, the
// libraries gone from their place) File > Bundles > Import Bundle brings them in, and a window
// started again on that folder has every one of them. And Import Bundle given what is no bundle
// (a pipe without a writer, a link to /dev/zero, a folder, a 3 GB sparse file) says why at once.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/BundleLibraryFixtures.h"
#include "support/HostileFiles.h"
#include "support/ModalScript.h"
#include "support/ModalWatch.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/art/ArtLibrary.h"
#include "ui/bundles/BundleExportDialog.h"
#include "ui/bundles/BundleImportDialog.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::modalIs;
using testsupport::ModalScript;

namespace {

const char *const kChildVariable = "KF_BUNDLE_ROUND_TRIP_XVFB_CHILD";
constexpr int kScriptMs = 15000;
const QString kShortcutAction = QStringLiteral("actionZoom_to_Page");
const QKeySequence kShortcut(QStringLiteral("Ctrl+Alt+F7"));
constexpr float kGridSpacing = 7.5f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QStringList deviceNames(const AppPrefs &prefs)
{
    QStringList names;
    for (const DeviceDefinition *d : prefs.DeviceList)
        names.append(d->DisplayName);
    return names;
}

class BundleRoundTripXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (BundleRoundTripXvfbRun)";
    }

    // The window goes as at the end of a run: it saves its preferences, and the libraries it
    // had open are let go of with the process.
    void endRun()
    {
        TearDown();
        ArtLibrary::closeAll();
    }

    void runFromBundlesMenu(QAction *entry)
    {
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), window->ui->menu_File,
                                                window->ui->menuFileBundles, entry);
    }
};

TEST_F(BundleRoundTripXvfb, ExportedBundleRestoresEverythingInAFreshSettingsFolder)
{
    // The exporting machine: its libraries in the documents, its preferences in the settings.
    const QString library = scratch.outside(QStringLiteral("documents/Birch.clb"));
    const QString art = scratch.outside(QStringLiteral("documents/Signs.kfart"));
    ASSERT_TRUE(QDir().mkpath(scratch.outside(QStringLiteral("documents"))));
    ASSERT_TRUE(testsupport::writeMaterialLibraryFixture(library, QStringLiteral("Birch")));
    ASSERT_TRUE(testsupport::writeArtLibraryFixture(art, QStringLiteral("Plaque")));
    const QByteArray libraryBytes = testsupport::readBytes(library);
    const QByteArray artBytes = testsupport::readBytes(art);
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Workshop laser"))->LastDevLibraryPath = library;
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Garage laser"));
    scratch.prefs.MaterialLibraries = {library};
    scratch.prefs.ArtLibraries = {art};
    scratch.prefs.GridSpacing = kGridSpacing;
    ASSERT_TRUE(scratch.prefs.writeFile(scratch.prefsPath()));

    showWindow();
    ASSERT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Workshop laser", "Garage laser"}));
    HotkeyRegistry &registry = HotkeyRegistry::instance();
    ASSERT_NE(registry.actionByName(kShortcutAction), nullptr);
    registry.setShortcut(registry.actionByName(kShortcutAction), kShortcut);
    ASSERT_TRUE(registry.save(scratch.folder() + QStringLiteral("/hotkeys.json")));

    const QString bundle = scratch.outside(QStringLiteral("my settings.kfzip"));
    {
        ModalScript script;
        script.then("the bundle export dialog", modalIs<BundleExportDialog>(), [bundle](QWidget *w) {
            auto *dialog = static_cast<BundleExportDialog *>(w);
            QStringList rows;
            for (int r = 0; r < dialog->entryList->topLevelItemCount(); ++r)
                rows.append(dialog->entryList->topLevelItem(r)->text(0));
            EXPECT_EQ(rows, QStringList({"Workshop laser.kfdev", "Garage laser.kfdev", "hotkeys.json", "prefs.ini",
                                         "libraries/Birch.clb", "art/Signs.kfart"}));
            dialog->leTarget->setText(bundle);
            QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        runFromBundlesMenu(window->ui->actionExport_Bundle);
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    }
    ASSERT_TRUE(QFile::exists(bundle));
    EXPECT_TRUE(boxes.shown.isEmpty());
    endRun();

    // Another machine: none of the libraries, a settings folder of its own.
    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QFile::remove(art));
    testsupport::ScratchPrefsFolder fresh;
    ASSERT_TRUE(fresh.isValid());
    showWindow();
    ASSERT_TRUE(appGlobals.prefs->DeviceList.isEmpty());
    boxes.fileAnswers = {{bundle}};
    // Whatever replaces a file the new folder already has is answered Yes.
    boxes.yesNoAnswers = {true, true, true, true, true, true};
    {
        ModalScript script;
        script.then("the bundle import dialog", modalIs<BundleImportDialog>(), [](QWidget *w) {
            auto *dialog = static_cast<BundleImportDialog *>(w);
            EXPECT_TRUE(dialog->loadError().isEmpty()) << dialog->loadError().toStdString();
            ASSERT_EQ(dialog->entryList->topLevelItemCount(), 6);
            for (int r = 0; r < 6; ++r) {
                const QTreeWidgetItem *row = dialog->entryList->topLevelItem(r);
                EXPECT_EQ(row->checkState(0), Qt::Checked) << row->text(0).toStdString();
                EXPECT_NE(row->text(1), QStringLiteral("Not imported by this version"));
            }
            testsupport::keepWidgetShot(dialog, "bundle_import_every_kind.png");
            QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        runFromBundlesMenu(window->ui->actionImport_Bundle);
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    }
    for (const auto &shown : std::as_const(boxes.shown))
        EXPECT_NE(shown.icon, QStringLiteral("critical")) << shown.text.toStdString();
    // The running window works with them at once.
    EXPECT_EQ(window->ui->cbDeviceList->count(), 2);
    EXPECT_EQ(appGlobals.prefs->ArtLibraries, QStringList{fresh.folder() + QStringLiteral("/art/Signs.kfart")});
    EXPECT_NE(ArtLibrary::find(fresh.folder() + QStringLiteral("/art/Signs.kfart")), nullptr);
    endRun();

    // The restart: a window reads the folder as a program start does.
    showWindow();
    const AppPrefs &prefs = *appGlobals.prefs;
    const QString placedLibrary = fresh.folder() + QStringLiteral("/libraries/Birch.clb");
    const QString placedArt = fresh.folder() + QStringLiteral("/art/Signs.kfart");
    EXPECT_EQ(deviceNames(prefs), QStringList({"Workshop laser", "Garage laser"}));
    EXPECT_FLOAT_EQ(prefs.GridSpacing, kGridSpacing);
    EXPECT_EQ(prefs.MaterialLibraries, QStringList{placedLibrary});
    ASSERT_EQ(prefs.DeviceList.size(), 2);
    EXPECT_EQ(prefs.DeviceList.at(0)->LastDevLibraryPath, placedLibrary);
    EXPECT_EQ(testsupport::readBytes(placedLibrary), libraryBytes);
    EXPECT_EQ(prefs.ArtLibraries, QStringList{placedArt});
    EXPECT_EQ(testsupport::readBytes(placedArt), artBytes);
    ASSERT_NE(ArtLibrary::find(placedArt), nullptr);
    EXPECT_EQ(ArtLibrary::find(placedArt)->entries().size(), 1);
    ASSERT_NE(HotkeyRegistry::instance().actionByName(kShortcutAction), nullptr);
    EXPECT_EQ(HotkeyRegistry::instance().actionByName(kShortcutAction)->shortcut(), kShortcut);
    endRun();
}

TEST_F(BundleRoundTripXvfb, ImportBundleSaysAtOnceWhyWhatIsNoBundleIsRefused)
{
    showWindow();
    constexpr qint64 kAtOnceMs = 3000;
    struct Case { const char *what; const char *file; const char *reason; };
    const Case cases[] = {
        {"pipe", "pipe.kfzip", "it is a pipe, not a file"},
        {"/dev/zero", "zero.kfzip", "it is a device, not a file"},
        {"folder", "folder.kfzip", "it is a folder, not a file"},
        {"3 GB sparse", "sparse.kfzip", "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString what = QLatin1String(c.what);
        const QString path = scratch.outside(QLatin1String(c.file));
        ASSERT_TRUE(testsupport::makeHostileFile(what, path));
        boxes.shown.clear();
        boxes.fileAnswers = {{path}};
        bool dialogOpened = false;
        const auto watch = testsupport::onModal([&](QWidget *modal) {
            dialogOpened = true;
            modal->close();
        });
        QElapsedTimer clock;
        clock.start();
        runFromBundlesMenu(window->ui->actionImport_Bundle);
        const qint64 took = clock.elapsed();
        watch->stop();
        EXPECT_LT(took, kAtOnceMs);
        EXPECT_FALSE(dialogOpened);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.front().icon, QStringLiteral("critical"));
        EXPECT_EQ(boxes.shown.front().title, QStringLiteral("Import Bundle"));
        EXPECT_TRUE(boxes.shown.front().text.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(boxes.shown.front().text.contains(QLatin1String(c.reason))) << boxes.shown.front().text.toStdString() << " after " << took << " ms";
    }
}

TEST(BundleRoundTripXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BundleRoundTripXvfb.*"));
}

} // namespace
