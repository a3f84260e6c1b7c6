#pragma once
// The galvo device settings dialog on a scratch settings folder, a fiber device of its own and
// the recording galvo driver (named "JCZFiber" unless a test renames it), with recording
// message boxes; the tests set the device's keys, then open the dialog as the Device Settings
// command does.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/RecordingGalvoDriver.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <memory>

namespace testsupport {

class GalvoSettingsBed
{
public:
    explicit GalvoSettingsBed(const QString &type = QStringLiteral("JCZFiber")) : installed(boxes)
    {
        registerConnectionKinds();
        registerDeviceTypes();
        setType(type);
        device.DisplayName = QStringLiteral("Bench fiber");
        device.Width = 110.0f;
        device.Height = 110.0f;
        device.setInt(QStringLiteral("Units"), 0);
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        appGlobals.deviceUnits.setKind(0);
    }
    ~GalvoSettingsBed()
    {
        dialog.reset();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.deviceUnits.setKind(0);
    }
    GalvoSettingsBed(const GalvoSettingsBed &) = delete;
    GalvoSettingsBed &operator=(const GalvoSettingsBed &) = delete;

    // The device type of both the device and the driver.
    void setType(const QString &type)
    {
        device.Name = type;
        driver.name = type;
    }

    DeviceSettingsDialog_Galvo &open()
    {
        dialog = std::make_unique<DeviceSettingsDialog_Galvo>();
        dialog->device = &device;
        dialog->protocol = &driver;
        dialog->show();
        return *dialog;
    }
    Ui_DeviceSettingsDialog_Galvo &ui() { return *dialog->ui(); }
    // OK as its button gives it.
    void accept() { dialog->accept(); }

    ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed;
    DeviceDefinition device;
    RecordingGalvoDriver driver{&device};
    std::unique_ptr<DeviceSettingsDialog_Galvo> dialog;
};

} // namespace testsupport
