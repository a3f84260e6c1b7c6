// The device windows reached from the main window's own buttons and menus, offscreen, each
// driven through its buttons and kept as a screenshot: the Move panel's saved positions
// (Manage), the bundle export read back by Import Bundle into a fresh settings folder, and the
// devices list, whose Delete, Duplicate, Export and Import change the saved device list.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/ModalScript.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/bundles/BundleArchive.h"
#include "ui/bundles/BundleExportDialog.h"
#include "ui/bundles/BundleImportDialog.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/move/StoredCoordinatesEditor.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ModalScript;
using testsupport::modalIs;
using testsupport::ScriptedMessageBoxes;

namespace {

constexpr int kScriptMs = 60000;

QStringList deviceNames(const AppPrefs &prefs)
{
    QStringList names;
    for (const DeviceDefinition *d : prefs.DeviceList)
        names.append(d->DisplayName);
    return names;
}

template<typename T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // As a mouse click does it, also on a panel whose dock is not shown offscreen.
    button->click();
}

class MainWindowDeviceWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Workshop laser"));
        testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Garage laser"));
        ASSERT_TRUE(savePreferences(scratch.setup()));
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        window.reset();
        appGlobals.device = nullptr;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed {boxes};
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Manage on the Move panel: a position added at the head's place, renamed, is in the panel's
// box after OK and in the device's list; Cancel changes nothing.
TEST_F(MainWindowDeviceWindowsTest, SavedPositionAddedInManageAppearsInTheMovePanel)
{
    ASSERT_NE(appGlobals.prefs, nullptr);
    DeviceDefinition *device = appGlobals.prefs->DeviceList.first();
    device->UserCoords = {UserCoord {QStringLiteral("Home corner"), 1.0f, 2.0f, 0.0f, false}};
    // The window's device selector is filled and its first device activated, as at a start.
    sendLaserEvent(LaserEventType::DevicesChanged);
    ASSERT_EQ(appGlobals.device, device);
    auto *manage = child<QPushButton>(window.get(), "pbManagePositions");
    auto *box = child<QComboBox>(window.get(), "cbSavedPositions");
    ASSERT_TRUE(manage && box);

    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ModalScript script;
        script.then("the saved positions editor", modalIs<StoredCoordinatesEditor>(), [ok](QWidget *w) {
            auto *editor = static_cast<StoredCoordinatesEditor *>(w);
            EXPECT_EQ(editor->lblNote->text(), QStringLiteral("All positions are stored in machine coordinates"));
            ASSERT_EQ(editor->table->rowCount(), 1);
            click(editor->pbAddCurrent);
            ASSERT_EQ(editor->table->rowCount(), 2);
            // The new row proposes a name, renamed in its cell.
            EXPECT_EQ(editor->table->item(1, StoredCoordinatesEditor::NameColumn)->text(), QStringLiteral("Position 2"));
            editor->table->item(1, StoredCoordinatesEditor::NameColumn)->setText(QStringLiteral("Material corner"));
            auto *x = qobject_cast<QDoubleSpinBox *>(editor->table->cellWidget(1, StoredCoordinatesEditor::XColumn));
            ASSERT_TRUE(x);
            x->setValue(123.5);
            // Moved up, it comes first.
            editor->table->selectRow(1);
            click(editor->pbMoveUp);
            if (ok)
                testsupport::keepWidgetShot(editor, "stored_coordinates_editor.png");
            click(editor->buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        });
        click(manage);
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        if (!ok) {
            ASSERT_EQ(device->UserCoords.size(), 1);
            EXPECT_EQ(box->count(), 1);
            continue;
        }
        ASSERT_EQ(device->UserCoords.size(), 2);
        EXPECT_EQ(device->UserCoords.at(0).Name, QStringLiteral("Material corner"));
        EXPECT_FLOAT_EQ(device->UserCoords.at(0).XPos, 123.5f);
        EXPECT_EQ(device->UserCoords.at(1).Name, QStringLiteral("Home corner"));
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), QStringLiteral("Material corner"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("Home corner"));
    }
}

// File > Bundles > Export Bundle with both devices, then Import Bundle in a window of a fresh
// settings folder: both devices arrive. The vendor export writes its own kind of file.
TEST_F(MainWindowDeviceWindowsTest, ExportedBundleIsImportedByImportBundleIntoAFreshFolder)
{
    const QString bundle = scratch.outside(QStringLiteral("two devices.kfzip"));
    {
        ModalScript script;
        script.then("the bundle export dialog", modalIs<BundleExportDialog>(), [bundle](QWidget *w) {
            auto *dialog = static_cast<BundleExportDialog *>(w);
            EXPECT_FALSE(dialog->isVendorMode());
            QStringList profiles;
            for (int r = 0; r < dialog->entryList->topLevelItemCount(); ++r)
                if (dialog->entryList->topLevelItem(r)->text(0).endsWith(QLatin1String(".kfdev")))
                    profiles.append(dialog->entryList->topLevelItem(r)->text(0));
            EXPECT_EQ(profiles, QStringList({"Workshop laser.kfdev", "Garage laser.kfdev"}));
            dialog->leTarget->setText(bundle);
            testsupport::keepWidgetShot(dialog, "bundle_export_dialog.png");
            click(dialog->buttonBox->button(QDialogButtonBox::Ok));
        });
        QAction *exportBundle = window->findChild<QAction *>(QStringLiteral("actionExport_Bundle"));
        ASSERT_NE(exportBundle, nullptr);
        ASSERT_TRUE(exportBundle->isEnabled());
        exportBundle->trigger();
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    }
    ASSERT_TRUE(QFile::exists(bundle));
    EXPECT_FALSE(QFile::exists(bundle + QStringLiteral(".new")));
    EXPECT_TRUE(boxes.shown.isEmpty());

    {
        const QString vendorBundle = scratch.outside(QStringLiteral("vendor"));
        ModalScript script;
        script.then("the vendor bundle export dialog", modalIs<BundleExportDialog>(), [vendorBundle](QWidget *w) {
            auto *dialog = static_cast<BundleExportDialog *>(w);
            EXPECT_TRUE(dialog->isVendorMode());
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Vendor Bundle"));
            dialog->leTarget->setText(vendorBundle);
            click(dialog->buttonBox->button(QDialogButtonBox::Ok));
        });
        window->findChild<QAction *>(QStringLiteral("actionExport_Vendor_Bundle"))->trigger();
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        EXPECT_TRUE(QFile::exists(vendorBundle + QStringLiteral(".kfvendor")));
    }
    window.reset();

    testsupport::ScratchPrefsFolder fresh;
    ASSERT_TRUE(fresh.isValid());
    auto second = std::make_unique<MainWindow>();
    ASSERT_TRUE(appGlobals.prefs->DeviceList.isEmpty());
    boxes.fileAnswers = {{bundle}};
    ModalScript script;
    script.then("the bundle import dialog", modalIs<BundleImportDialog>(), [](QWidget *w) {
        auto *dialog = static_cast<BundleImportDialog *>(w);
        EXPECT_TRUE(dialog->loadError().isEmpty()) << dialog->loadError().toStdString();
        testsupport::keepWidgetShot(dialog, "bundle_import_of_export.png");
        click(dialog->buttonBox->button(QDialogButtonBox::Ok));
    });
    second->findChild<QAction *>(QStringLiteral("actionImport_Bundle"))->trigger();
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    EXPECT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Workshop laser", "Garage laser"}));
    second.reset();
}

// The Devices button's list: Duplicate adds a renamed copy, Export writes a profile that Import
// reads back, and Delete (asked first) removes a device for good: it is gone after a restart.
TEST_F(MainWindowDeviceWindowsTest, DeviceListEditsAreSavedAndADeletedDeviceStaysGone)
{
    const QString profile = scratch.outside(QStringLiteral("garage.kfdev"));
    boxes.fileAnswers = {{profile}, {profile}};
    boxes.yesNoAnswers = {false, true}; // the first Delete is answered No
    ModalScript script;
    script.then("the devices dialog", modalIs<DevicesDialog>(), [profile](QWidget *w) {
        auto *dialog = static_cast<DevicesDialog *>(w);
        QListWidget *list = dialog->deviceList();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Garage laser"));

        list->setCurrentRow(1);
        click(dialog->duplicateButton());
        EXPECT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Workshop laser", "Garage laser", "Garage laser (1)"}));
        EXPECT_NE(appGlobals.prefs->DeviceList.at(2)->GUID, appGlobals.prefs->DeviceList.at(1)->GUID);

        list->setCurrentRow(1);
        click(dialog->exportButton());
        const QJsonObject written = QJsonDocument::fromJson(testsupport::readBytes(profile)).object();
        EXPECT_EQ(written.value("DeviceList").toArray().size(), 1);
        click(dialog->importButton());
        EXPECT_EQ(deviceNames(*appGlobals.prefs),
                  QStringList({"Workshop laser", "Garage laser", "Garage laser (1)", "Garage laser (2)"}));
        EXPECT_EQ(list->count(), 4);

        list->setCurrentRow(0);
        click(dialog->deleteButton()); // answered No
        EXPECT_EQ(appGlobals.prefs->DeviceList.size(), 4);
        click(dialog->deleteButton());
        EXPECT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Garage laser", "Garage laser (1)", "Garage laser (2)"}));
        EXPECT_EQ(list->count(), 3);
        testsupport::keepWidgetShot(dialog, "devices_dialog.png");
        click(dialog->closeButton());
    });
    click(child<QPushButton>(window.get(), "pbDevices"));
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown.at(1).title, QStringLiteral("Delete Device"));
    EXPECT_TRUE(boxes.shown.at(1).text.contains(QLatin1String("Workshop laser")));

    // A restart: the window goes, the preferences are read again from the folder.
    window.reset();
    window = std::make_unique<MainWindow>();
    EXPECT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Garage laser", "Garage laser (1)", "Garage laser (2)"}));
}

// The current device cannot be deleted while it runs a job: a warning and nothing else.
TEST_F(MainWindowDeviceWindowsTest, TheCurrentDeviceIsNotDeletedUnderARunningJob)
{
    struct BusyProtocol : testsupport::FakeProtocol
    {
        bool IsBusy() override { return true; }
    };
    BusyProtocol busy;
    appGlobals.device = appGlobals.prefs->DeviceList.first();
    Protocol *before = appGlobals.protocol;
    appGlobals.protocol = &busy;
    DevicesDialog dialog(window.get());
    dialog.deviceList()->setCurrentRow(0);
    click(dialog.deleteButton());
    appGlobals.protocol = before;
    EXPECT_EQ(deviceNames(*appGlobals.prefs), QStringList({"Workshop laser", "Garage laser"}));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("\"Workshop laser\" is running a job. It can be deleted once the job has ended."));
}

// Edit in the list makes the chosen device current and opens the device settings on it.
TEST_F(MainWindowDeviceWindowsTest, EditOpensTheSettingsOfTheChosenDevice)
{
    struct SettingsWindow : MainWindow
    {
        QList<DeviceDefinition *> edited;
        int runDeviceSettingsDialog(bool) override
        {
            edited.append(appGlobals.device);
            return QDialog::Rejected;
        }
    };
    window.reset();
    auto settingsWindow = std::make_unique<SettingsWindow>();
    sendLaserEvent(LaserEventType::DevicesChanged);
    ASSERT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.at(0));
    ModalScript script;
    script.then("the devices dialog", modalIs<DevicesDialog>(), [](QWidget *w) {
        auto *dialog = static_cast<DevicesDialog *>(w);
        dialog->deviceList()->setCurrentRow(1);
        click(dialog->editButton());
        click(dialog->closeButton());
    });
    click(child<QPushButton>(settingsWindow.get(), "pbDevices"));
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    ASSERT_EQ(settingsWindow->edited.size(), 1);
    EXPECT_EQ(settingsWindow->edited.first(), appGlobals.prefs->DeviceList.at(1));
    EXPECT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.at(1));
    settingsWindow.reset();
}

// The archive holds the checked entries under their names, as the import reads them; a target
// that cannot be written gives the reason and leaves nothing behind.
TEST_F(MainWindowDeviceWindowsTest, BundleArchiveHoldsItsEntriesAndAFailedWriteLeavesNothing)
{
    const QList<BundleExportDialog::Entry> entries = {{QStringLiteral("Laser.kfdev"), "{\"DeviceList\": []}"},
                                                      {QStringLiteral("hotkeys.json"), "{}"}};
    const QString good = scratch.outside(QStringLiteral("out.kfzip"));
    QString why;
    ASSERT_TRUE(BundleExportDialog::writeBundle(good, entries, &why)) << why.toStdString();
    BundleArchive archive;
    ASSERT_TRUE(archive.open(good, &why)) << why.toStdString();
    ASSERT_EQ(archive.entries().size(), 2);
    EXPECT_EQ(archive.entries().at(0).name, QStringLiteral("Laser.kfdev"));
    EXPECT_EQ(archive.entries().at(1).name, QStringLiteral("hotkeys.json"));
    EXPECT_EQ(archive.entries().at(1).size, 2);

    const QString unwritable = scratch.outside(QStringLiteral("no such folder/out.kfzip"));
    why.clear();
    EXPECT_FALSE(BundleExportDialog::writeBundle(unwritable, entries, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_FALSE(QFile::exists(unwritable + QStringLiteral(".new")));
    // The names a device's profile gets in the archive.
    EXPECT_EQ(BundleExportDialog::deviceEntryName(QStringLiteral("Shop/Laser: 1")), QStringLiteral("Shop_Laser_ 1.kfdev"));
    EXPECT_EQ(BundleExportDialog::deviceEntryName(QStringLiteral("../")), QStringLiteral("___.kfdev"));
}
