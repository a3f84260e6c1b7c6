#include "ui/devices/DevicesDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/SettingsFolder.h"
#include "laser/DeviceTypes.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/wizards/NewDeviceWizard.h"

#include <QDebug>
#include <memory>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kJczFiber = "JCZFiber";
const char *const kTarvoFiber = "TARVOFiber";
const QString kUnitsKey = QStringLiteral("Units");
const QString kSettingsKey = QStringLiteral("Settings");

// `over` on top of `base`, key by key; the two "Settings" objects are merged the same way, so a
// partial definition adds to what the device has rather than replacing it.
QJsonObject overlaid(QJsonObject base, const QJsonObject &over)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.key() == kSettingsKey && it.value().isObject()) {
            QJsonObject settings = base.value(kSettingsKey).toObject();
            const QJsonObject extra = it.value().toObject();
            for (auto s = extra.begin(); s != extra.end(); ++s)
                settings.insert(s.key(), s.value());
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
    pbSearch = new QPushButton(tr("Search for Devices…"), this);
    pbSearch->setObjectName(QStringLiteral("pbSearch"));
    pbAddManually = new QPushButton(tr("Add Manually…"), this);
    pbAddManually->setObjectName(QStringLiteral("pbAddManually"));
    pbClose = new QPushButton(tr("Close"), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    for (QPushButton *button : {pbSearch, pbAddManually, pbClose})
        layout->addWidget(button);
    connect(pbClose, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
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
        if (!device.fromJson(overlaid(current, record.settings)))
            qWarning().noquote() << "Devices: the found controller's settings name no connection kind";
        device.GUID = guid;
    }
    device.Width = record.width;
    device.Height = record.height;
    record.simSettings.save(&device);
    if (record.sScale > 0)
        device.setInt(QStringLiteral("S_Scale"), record.sScale);
    if (record.baudRate != 0)
        device.setInt(QStringLiteral("BaudRate"), record.baudRate);
    if (record.isDsp)
        device.MirrorY = true;
    else if (record.enableDtr)
        device.setBool(QStringLiteral("EnableDTR"), true);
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

int DevicesDialog::appendBuiltDevice(const NewDeviceWizard &wizard)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return -1;
    auto device = std::make_unique<DeviceDefinition>(wizard.buildDevice());
    if (!applyDeviceTypeRules(*device)) {
        qWarning().noquote() << "Devices: no device type" << device->Name << "- the device is not added";
        return -1;
    }
    prefs->DeviceList.append(device.release());
    return int(prefs->DeviceList.size()) - 1;
}

bool DevicesDialog::continueWithDiscovered(const DiscoveredDevice &record)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return false;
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
    const int index = appendBuiltDevice(wizard);
    if (index < 0)
        return false;
    if (record.speedsPerMinute && listIsEmpty)
        prefs->setUnits(perMinuteKind(appGlobals.displayUnits.kind));
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::DevicesChanged);
    addedAny = true;
    emit deviceAdded(index);
    return true;
}

bool DevicesDialog::addManually()
{
    NewDeviceWizard wizard(this);
    if (runNewDeviceWizard(wizard) != QDialog::Accepted)
        return false;
    const int index = appendBuiltDevice(wizard);
    if (index < 0)
        return false;
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::DevicesChanged);
    addedAny = true;
    emit deviceAdded(index);
    return true;
}

bool DevicesDialog::searchForDevices()
{
    DeviceDiscoveryWizard wizard(this);
    if (runDiscoveryWizard(wizard) != QDialog::Accepted)
        return false;
    return continueWithDiscovered(wizard.chosen);
}

// The dialog lists no devices yet, so once one is added there is nothing left to do in it.
void DevicesDialog::on_pbSearch_clicked()
{
    if (searchForDevices())
        accept();
}

void DevicesDialog::on_pbAddManually_clicked()
{
    if (addManually())
        accept();
}
