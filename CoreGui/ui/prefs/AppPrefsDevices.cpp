// The device list of the preferences record: identifiers, reading and writing the list,
// importing device profiles and dropping devices no driver knows.
#include "ui/prefs/AppPrefs.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"

QJsonArray AppPrefs::devicesToJson(const QList<DeviceDefinition *> &devices)
{
    QJsonArray out;
    for (DeviceDefinition *d : devices) {
        if (!d)
            continue;
        QJsonObject o;
        // The writer's answer does not matter: whatever it wrote is the device.
        d->toJson(o, false);
        out.append(o);
    }
    return out;
}

void AppPrefs::clearDevices()
{
    for (DeviceDefinition *&d : DeviceList) {
        if (!d)
            continue;
        if (appGlobals.device == d)
            appGlobals.device = nullptr;
        delete d;
        d = nullptr;
    }
    DeviceList.clear();
}
