/*
 * Builds the dialog that edits the device list in the preferences and adds lasers to it. Both ways
 * of adding, from a search or by hand, meet in appendDevice, which checks the device type, and
 * deviceAppended, which announces the result. Delete, duplicate and import change the list
 * themselves and then call devicesChanged, which announces, saves and redraws. Rows of the list
 * widget match positions in `appGlobals.prefs->DeviceList`, so a row number serves as a device
 * index throughout. The preferences, the current device and the display units are shared through
 * `appGlobals`, and the preferences are checked for null before use.
 */
#include "ui/devices/DevicesDialog.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFolder.h"
#include "laser/DeviceTypes.h"
#include "laser/Protocol.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/wizards/NewDeviceWizard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char *const kGrbl = "GRBL";
const char *const kJczFiber = "JCZFiber";
const char *const kTarvoFiber = "TARVOFiber";
// Compared for exact equality with the width the controller reported; whole numbers like these are
// exact in a float, so 290 matches and 290.5 does not.
constexpr float kXCarveOrShapeokoWidths[] = {290.0f, 540.0f, 790.0f, 425.0f};
constexpr float kXCarveOrShapeokoMinWidth = 800.0f;
constexpr float kXCarveOrShapeokoMaxWidth = 850.0f;
// The answers of the three-choice question (MessageBoxes): the first button, the second, and
// the value that makes the third the default.
constexpr int kFirstChoice = 0;
constexpr int kSecondChoice = 1;
// Passed into the question, not compared with its result, so it has nothing to do with
// kSecondChoice although both are 1.
constexpr int kDefaultThirdChoice = 1;
const QString kUnitsKey = QStringLiteral("Units");
const QString kSettingsKey = QStringLiteral("Settings");

// `over` on top of `base`, key by key; the two "Settings" objects are merged the same way, so a
// partial definition adds to what the device has rather than replacing it.
QJsonObject overlaid(QJsonObject base, const QJsonObject &over)
{
    // With base {"Name":"A","Settings":{"x":1,"y":2}} and over {"Settings":{"y":5}} the result
    // keeps the name and holds x=1, y=5. A "Settings" value that is not an object takes the other
    // branch and replaces the base's value whole.
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.key() == kSettingsKey && it.value().isObject()) {
            // A base without "Settings" yields an empty object here, so the extra keys simply
            // become the new one.
            QJsonObject settings = base.value(kSettingsKey).toObject();
            const QJsonObject extra = it.value().toObject();
            for (auto s = extra.begin(); s != extra.end(); ++s)
                settings.insert(s.key(), s.value());
            // `settings` is a copy of the nested object, so the merged keys reach `base` only
            // through this insert.
            base.insert(kSettingsKey, settings);
        } else {
            base.insert(it.key(), it.value());
        }
    }
    return base;
}

} // namespace

QString imagePresetsFilePath()
{
    return presetsFolder() + QStringLiteral("/image_presets.kfimg");
}

// Order matters in here: each button and the list must exist and carry its object name before the
// slots are connected by name, and the first fill of the list comes last because it also sets the
// buttons' state.
DevicesDialog::DevicesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DevicesDialog"));
    setWindowTitle(tr("Devices"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    lblPurpose = new QLabel(tr("Add the laser this program will run: search for it, or add it by hand."), this);
    lblPurpose->setObjectName(QStringLiteral("lblPurpose"));
    lblPurpose->setWordWrap(true);
    layout->addWidget(lblPurpose);
    lwDevices = new QListWidget(this);
    lwDevices->setObjectName(QStringLiteral("lwDevices"));
    layout->addWidget(lwDevices);
    auto *listButtons = new QHBoxLayout;
    pbEdit = new QPushButton(tr("Edit…"), this);
    pbEdit->setObjectName(QStringLiteral("pbEdit"));
    pbDelete = new QPushButton(tr("Delete"), this);
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    pbDuplicate = new QPushButton(tr("Duplicate"), this);
    pbDuplicate->setObjectName(QStringLiteral("pbDuplicate"));
    pbImport = new QPushButton(tr("Import…"), this);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbExport = new QPushButton(tr("Export…"), this);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    for (QPushButton *button : {pbEdit, pbDelete, pbDuplicate, pbImport, pbExport})
        listButtons->addWidget(button);
    layout->addLayout(listButtons);
    // The handler touches the edit, delete, duplicate, import and export buttons, so the
    // connection is made only once they are all created.
    connect(lwDevices, &QListWidget::currentRowChanged, this, [this] { updateListButtons(); });
    connect(lwDevices, &QListWidget::itemDoubleClicked, this, [this] { on_pbEdit_clicked(); });

    pbSearch = new QPushButton(tr("Search for Devices…"), this);
    pbSearch->setObjectName(QStringLiteral("pbSearch"));
    pbAddManually = new QPushButton(tr("Add Manually…"), this);
    pbAddManually->setObjectName(QStringLiteral("pbAddManually"));
    pbClose = new QPushButton(tr("Close"), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    for (QPushButton *button : {pbSearch, pbAddManually, pbClose})
        layout->addWidget(button);
    // Connected by hand since there is no slot named after this button; reject is virtual, so the
    // click lands in the override below.
    connect(pbClose, &QPushButton::clicked, this, &QDialog::reject);
    // Matches slots such as on_pbEdit_clicked to the child whose object name is "pbEdit". Renaming
    // a button's object name or its slot alone breaks the link, and the compiler does not notice.
    QMetaObject::connectSlotsByName(this);
    refreshDeviceList();
}

DevicesDialog::~DevicesDialog() = default;

void DevicesDialog::reject()
{
    // Close, Escape and the window's close button all end here.
    done(addedAny ? QDialog::Accepted : QDialog::Rejected);
}

void DevicesDialog::setFirstRun(bool on)
{
    firstRun = on;
}

int DevicesDialog::perMinuteKind(int kind)
{
    // The kinds come in pairs of the same distances: per second even, per minute odd.
    return kind % 2 == 0 ? kind + 1 : kind;
}

// Builds the device in layers, later ones winning: the record's names and connection, then its
// partial settings, then the measured size, simulator settings, S scale and baud rate. Moving the
// size above the settings would let the settings reset it.
DeviceDefinition DevicesDialog::deviceFromDiscovered(const DiscoveredDevice &record, const QString &guid,
                                                     bool listIsEmpty, int displayUnitKind)
{
    DeviceDefinition device;
    device.GUID = guid;
    device.Name = record.name;
    device.DisplayName = record.displayName;
    device.connectionKind = record.connectionKind;
    device.HomeOnStartup = record.homeOnStartup;
    if (!record.settings.isEmpty()) {
        // Reading a partial definition resets what it does not name (display name, size,
        // mirroring), so it is read on top of the device as it stands.
        QJsonObject current;
        device.toJson(current, false);
        // A failed read is only logged; the device still goes on with whatever it holds and with
        // the values set below.
        if (!device.fromJson(overlaid(current, record.settings)))
            qWarning().noquote() << "Devices: the found controller's settings name no connection kind";
        // Set again because the definition just read could have brought or reset this value, while
        // the new device must keep the GUID the caller made for it.
        device.GUID = guid;
    }
    device.Width = record.width;
    device.Height = record.height;
    record.simSettings.save(&device);
    // Zero or less means the record has no S scale to offer, so the device's own value stays; a
    // baud rate of 0 is treated the same way below.
    if (record.sScale > 0)
        device.setInt(QStringLiteral("S_Scale"), record.sScale);
    if (record.baudRate != 0)
        device.setInt(QStringLiteral("BaudRate"), record.baudRate);
    // The two cases exclude each other: a DSP controller gets the mirrored Y axis, and its
    // `enableDtr` is not looked at.
    if (record.isDsp)
        device.MirrorY = true;
    else if (record.enableDtr)
        device.setBool(QStringLiteral("EnableDTR"), true);
    // Only the first device may choose the units. With display kind 2 the device gets 3; with kind
    // 3 it stays 3. Once the list holds a device, the user's units are left alone.
    if (record.speedsPerMinute && listIsEmpty)
        device.setInt(kUnitsKey, perMinuteKind(displayUnitKind));
    return device;
}

int DevicesDialog::runDiscoveryWizard(DeviceDiscoveryWizard &wizard)
{
    return wizard.exec();
}

int DevicesDialog::runNewDeviceWizard(NewDeviceWizard &wizard)
{
    return wizard.exec();
}

// Works on a heap copy of `built`, so the caller's object is untouched. Returns the new device's
// index, for example 2 when the list held two devices before, or -1 with the list unchanged.
int DevicesDialog::appendDevice(const DeviceDefinition &built)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return -1;
    auto device = std::make_unique<DeviceDefinition>(built);
    // The rules are applied before the append, so a device of unknown type never enters the list;
    // the unique_ptr frees the copy on that path.
    if (!applyDeviceTypeRules(*device)) {
        qWarning().noquote() << "Devices: no device type" << device->Name << "- the device is not added";
        return -1;
    }
    // From here the list holds the raw pointer and the device lives until deleteDevice frees it.
    prefs->DeviceList.append(device.release());
    return int(prefs->DeviceList.size()) - 1;
}

// Call only with an index appendDevice returned as 0 or more: that also proves the preferences
// exist, which are used here without a check.
void DevicesDialog::deviceAppended(int index, bool perMinuteUnits)
{
    // The units change before the events go out, so that whoever reacts to them already finds the
    // new units.
    if (perMinuteUnits)
        appGlobals.prefs->setUnits(perMinuteKind(appGlobals.displayUnits.kind));
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::DevicesChanged);
    addedAny = true;
    emit deviceAdded(index);
}

bool DevicesDialog::mayBeXCarveOrShapeoko(const DiscoveredDevice &record)
{
    if (record.name != QLatin1String(kGrbl) || !record.homeOnStartup)
        return false;
    // The bed widths X-Carve and Shapeoko controllers come set up with, and a range of them.
    for (const float width : kXCarveOrShapeokoWidths) {
        if (record.width == width)
            return true;
    }
    // Both ends belong to the range: 800 and 850 qualify, 799.9 does not.
    return record.width >= kXCarveOrShapeokoMinWidth && record.width <= kXCarveOrShapeokoMaxWidth;
}

// With a mask of 3 the first macro reads "$32=1", then "$10=3", each ended by a newline so the
// controller takes them as separate commands.
QList<DeviceMacro> DevicesDialog::laserAndCncMacros(int32_t statusReportMask)
{
    const QString statusLine = QStringLiteral("$10=%1\n").arg(statusReportMask);
    return {
        DeviceMacro{QStringLiteral("Use Laser"), QStringLiteral("$32=1\n") + statusLine},
        DeviceMacro{QStringLiteral("Use CNC"), QStringLiteral("$32=0\n") + statusLine},
    };
}

QString DevicesDialog::askXCarveOrShapeoko(const DiscoveredDevice &record)
{
    const QString xCarve = QStringLiteral("X-Carve");
    const QString shapeoko = QStringLiteral("Shapeoko");
    // The width is shown in the user's locale with up to six significant digits, so 290 appears as
    // "290" without trailing zeros.
    const int answer = MessageBoxes::installed().showQuestionThreeChoice(
        tr("Machine Type"),
        tr("The GRBL controller found is %1 mm wide, as an X-Carve or a Shapeoko is. Is the machine an "
           "X-Carve or a Shapeoko?\n\nFor those two the device gets the macros \"Use Laser\" and \"Use CNC\", "
           "which switch the controller between laser and CNC work.")
            .arg(QLocale().toString(double(record.width), 'g', 6)),
        xCarve, shapeoko, tr("Neither"), kDefaultThirdChoice);
    // Any answer other than the first two buttons falls through to the empty string, which the
    // caller takes as "neither".
    if (answer == kFirstChoice)
        return xCarve;
    if (answer == kSecondChoice)
        return shapeoko;
    return {};
}

bool DevicesDialog::addDiscovered(const DiscoveredDevice &record)
{
    // Most records skip the question and go straight to the new-device wizard; answering "Neither"
    // below leads to the same place.
    if (!mayBeXCarveOrShapeoko(record))
        return continueWithDiscovered(record);
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return false;
    const QString machine = askXCarveOrShapeoko(record);
    if (machine.isEmpty())
        return continueWithDiscovered(record);
    // Read before the append, because afterwards the list is never empty; the same value then
    // decides both the device's units and the program's.
    const bool listIsEmpty = prefs->DeviceList.isEmpty();
    DeviceDefinition device =
        deviceFromDiscovered(record, prefs->newDeviceGuid(), listIsEmpty, appGlobals.displayUnits.kind);
    device.DisplayName = machine;
    device.Macros = laserAndCncMacros(record.statusReportMask);
    const int index = appendDevice(device);
    if (index < 0)
        return false;
    deviceAppended(index, record.speedsPerMinute && listIsEmpty);
    return true;
}

// The record only presets the wizard. What gets appended is built from the wizard after the user
// accepted it, so changes made on its pages count and cancelling leaves the list as it was.
bool DevicesDialog::continueWithDiscovered(const DiscoveredDevice &record)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return false;
    // Taken before the wizard runs and used again after the append, so the device's units and the
    // display units follow one decision.
    const bool listIsEmpty = prefs->DeviceList.isEmpty();
    const DeviceDefinition preset =
        deviceFromDiscovered(record, prefs->newDeviceGuid(), listIsEmpty, appGlobals.displayUnits.kind);

    NewDeviceWizard wizard(this);
    wizard.presetFromDevice(preset);
    wizard.applyTypeDefaults = false;
    const bool fiber = record.name == QLatin1String(kJczFiber) || record.name == QLatin1String(kTarvoFiber);
    setWizardStartPage(&wizard, fiber ? NewDeviceWizard::kPageConfigImport : NewDeviceWizard::kPageName);
    if (runNewDeviceWizard(wizard) != QDialog::Accepted)
        return false;
    const int index = appendDevice(wizard.buildDevice());
    if (index < 0)
        return false;
    deviceAppended(index, record.speedsPerMinute && listIsEmpty);
    return true;
}

bool DevicesDialog::addManually()
{
    NewDeviceWizard wizard(this);
    if (runNewDeviceWizard(wizard) != QDialog::Accepted)
        return false;
    const int index = appendDevice(wizard.buildDevice());
    if (index < 0)
        return false;
    // A device added by hand never changes the display units, even as the first in the list.
    deviceAppended(index, false);
    return true;
}

bool DevicesDialog::searchForDevices()
{
    DeviceDiscoveryWizard wizard(this);
    if (runDiscoveryWizard(wizard) != QDialog::Accepted)
        return false;
    // `chosen` is passed by reference out of a wizard on this stack frame, which stays alive until
    // addDiscovered, including any wizard it runs, has returned.
    return addDiscovered(wizard.chosen);
}

// Adding a device ends the dialog's road: the new device is what the user came for.
void DevicesDialog::on_pbSearch_clicked()
{
    // False, from cancelling or a refused device, leaves the dialog open for another try.
    if (searchForDevices())
        accept();
}

void DevicesDialog::on_pbAddManually_clicked()
{
    if (addManually())
        accept();
}

// --- The device list ---

namespace {

// Written without the dot: the file filter, the proposed name and the suffix check each add their
// own.
constexpr char kProfileSuffix[] = "kfdev";

QString profileFilter()
{
    // A free function has no tr of its own, so the text is translated in the dialog's context.
    return DevicesDialog::tr("Device Profile (*.%1)").arg(QLatin1String(kProfileSuffix));
}

} // namespace

void DevicesDialog::refreshDeviceList()
{
    // Read before clear(), which drops the selection.
    const int keep = lwDevices->currentRow();
    lwDevices->clear();
    if (AppPrefs *prefs = appGlobals.prefs) {
        for (DeviceDefinition *device : std::as_const(prefs->DeviceList)) {
            // A null entry still gets a row, with empty text, so that row numbers and list indexes
            // stay in step.
            auto *row = new QListWidgetItem(device ? device->DisplayName : QString(), lwDevices);
            if (device && device == appGlobals.device) {
                QFont bold = row->font();
                bold.setBold(true);
                row->setFont(bold);
                row->setToolTip(tr("The current device"));
            }
        }
    }
    // The old row is kept where possible: after deleting the last of five devices, row 4 becomes
    // 3, and no selection (-1) becomes row 0. The count is checked first because std::clamp needs
    // a lower bound no greater than the upper one.
    if (lwDevices->count() > 0)
        lwDevices->setCurrentRow(std::clamp(keep, 0, lwDevices->count() - 1));
    // Called directly as well, since an empty list gets no new row whose signal would do it.
    updateListButtons();
}

// Checks the row against the preferences, not the widget, because the list can change before the
// rows are drawn again; -1 stands for no usable selection.
int DevicesDialog::selectedListIndex() const
{
    AppPrefs *prefs = appGlobals.prefs;
    const int row = lwDevices->currentRow();
    return prefs && row >= 0 && row < prefs->DeviceList.size() ? row : -1;
}

void DevicesDialog::updateListButtons()
{
    const bool chosen = selectedListIndex() >= 0;
    for (QPushButton *button : {pbEdit, pbDelete, pbDuplicate, pbExport})
        button->setEnabled(chosen);
    // Importing needs no selected row, only a list to add to.
    pbImport->setEnabled(appGlobals.prefs != nullptr);
}

void DevicesDialog::devicesChanged()
{
    sendLaserEvent(LaserEventType::DevicesChanged);
    sendLaserEvent(LaserEventType::SettingsChanged);
    // A failed save is logged and nothing is rolled back: the changed list stays in use for this
    // session.
    if (!savePreferences())
        qWarning().noquote() << "Devices: the preferences could not be saved after the device list changed";
    refreshDeviceList();
}

QByteArray DevicesDialog::deviceProfileBytes(DeviceDefinition *device)
{
    QJsonObject profile;
    profile.insert(QStringLiteral("DeviceList"), AppPrefs::devicesToJson({device}));
    return QJsonDocument(profile).toJson();
}

// The device leaves the list first, then the rest of the program is told, and only then is it
// freed. Freeing it earlier would leave listeners holding a dead pointer.
bool DevicesDialog::deleteDevice(int listIndex)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs || listIndex < 0 || listIndex >= prefs->DeviceList.size())
        return false;
    DeviceDefinition *device = prefs->DeviceList.at(listIndex);
    const QString title = tr("Delete Device");
    const bool current = device == appGlobals.device;
    // Only the current device can be running the job, so others may be deleted while it is busy.
    if (current && appGlobals.protocol && appGlobals.protocol->IsBusy()) {
        MessageBoxes::installed().showWarningMessage(
            title, tr("\"%1\" is running a job. It can be deleted once the job has ended.").arg(device->DisplayName),
            false, false);
        return false;
    }
    if (!MessageBoxes::installed().showWarningMessage(
            title, tr("Delete the device \"%1\"? Its settings, layers and saved positions go with it.")
                       .arg(device->DisplayName),
            true, false))
        return false;
    prefs->DeviceList.removeAt(listIndex);
    // Keeps the default pointing at the same device. With default 3, removing index 1 gives 2,
    // removing 5 leaves 3, and removing 3 itself falls back to 0.
    if (prefs->DefaultDevice == listIndex)
        prefs->DefaultDevice = 0;
    else if (prefs->DefaultDevice > listIndex)
        --prefs->DefaultDevice;
    // The window lets go of the device (and takes another) while the device still exists.
    devicesChanged();
    // Covers the case where nothing took another device during the events, for instance when the
    // last one was deleted; the global pointer must not outlive the device.
    if (appGlobals.device == device)
        appGlobals.device = nullptr;
    delete device;
    return true;
}

// Copies by writing the device to JSON and importing it again, in the same shape an exported
// profile has, so a duplicate goes through the import path rather than a plain copy.
bool DevicesDialog::duplicateDevice(int listIndex)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs || listIndex < 0 || listIndex >= prefs->DeviceList.size())
        return false;
    QJsonObject copy;
    copy.insert(QStringLiteral("DeviceList"), AppPrefs::devicesToJson({prefs->DeviceList.at(listIndex)}));
    DeviceDefinition *added = prefs->importDevices(copy);
    if (!added)
        return false;
    added->ImportedDisplayName.clear();
    devicesChanged();
    // The refresh kept the old row selected, so the new device is picked afterwards, found by its
    // pointer instead of assuming where the import put it.
    lwDevices->setCurrentRow(int(prefs->DeviceList.indexOf(added)));
    return true;
}

// A bad index or empty path returns false silently; only a failed write shows a message, naming
// the step at which it stopped.
bool DevicesDialog::exportDevice(int listIndex, const QString &path)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs || listIndex < 0 || listIndex >= prefs->DeviceList.size() || path.isEmpty())
        return false;
    FileOps files;
    const SafeWriteStep step = replaceFileSafely(path, deviceProfileBytes(prefs->DeviceList.at(listIndex)), files);
    if (step != SafeWriteStep::Done) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Export Device Profile"), tr("The device profile \"%1\" could not be written (%2).")
                                             .arg(QDir::toNativeSeparators(path), QLatin1String(safeWriteStepName(step))));
        return false;
    }
    return true;
}

bool DevicesDialog::importDeviceProfile(const QString &path)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs || path.isEmpty())
        return false;
    QString why;
    DeviceDefinition *added = prefs->loadDeviceFile(path, &why);
    if (!added) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Import Device Profile"),
            tr("\"%1\" is not a readable device profile.").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n')
                + tr("Reason: %1.").arg(why));
        return false;
    }
    // Done before devicesChanged, which saves the preferences and redraws the rows.
    added->ImportedDisplayName.clear();
    devicesChanged();
    lwDevices->setCurrentRow(int(prefs->DeviceList.indexOf(added)));
    return true;
}

void DevicesDialog::on_pbEdit_clicked()
{
    const int index = selectedListIndex();
    if (index >= 0)
        emit editDeviceRequested(index);
    // Directly connected slots finish before the emit returns, so this redraw picks up a name
    // changed in the settings; it also runs when no row was selected.
    refreshDeviceList();
}

void DevicesDialog::on_pbDelete_clicked()
{
    // With nothing selected the index is -1, which deleteDevice refuses; duplicating relies on the
    // same check.
    deleteDevice(selectedListIndex());
}

void DevicesDialog::on_pbDuplicate_clicked()
{
    duplicateDevice(selectedListIndex());
}

void DevicesDialog::on_pbImport_clicked()
{
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Import Device Profile"), profileFilter(), documentsFolder(), MessageBoxes::OpenOneFile, QString(),
        QString());
    if (!chosen.isEmpty())
        importDeviceProfile(chosen.first());
}

void DevicesDialog::on_pbExport_clicked()
{
    AppPrefs *prefs = appGlobals.prefs;
    const int index = selectedListIndex();
    if (!prefs || index < 0)
        return;
    const QString proposed = prefs->DeviceList.at(index)->DisplayName + QLatin1Char('.') + QLatin1String(kProfileSuffix);
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Export Device Profile"), profileFilter(), documentsFolder(), MessageBoxes::SaveFile, proposed,
        QLatin1String(kProfileSuffix));
    // The empty list is tested first, as first() may not be called on one.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString path = chosen.first();
    // A typed "Laser" becomes "Laser.kfdev", while a name that already has a suffix, such as
    // "Laser.json", is kept as given.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(kProfileSuffix);
    exportDevice(index, path);
}
