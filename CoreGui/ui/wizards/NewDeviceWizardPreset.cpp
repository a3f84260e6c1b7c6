// How the devices dialog presets the wizard from a device it already has.

#include "ui/wizards/NewDeviceWizard.h"

#include "laser/DeviceCatalog.h"

#include <QJsonValue>

void NewDeviceWizard::presetFromDevice(DeviceDefinition device)
{
    isPreset = true;
    DeviceCatalog().deviceToProfile(device, answers);
    const QJsonValue kind = device.Settings.value(QStringLiteral("Units"));
    units.setKind(kind.isDouble() ? kind.toInt() : 0);
    rememberedName = device.DisplayName;
}
