#include "laser/DeviceCatalog.h"

#include "document/DeviceDefinition.h"

#include <QStringList>

namespace {

const char *const kConfigName = "Name";

void copySettings(const QJsonObject &from, QJsonObject &to)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        to.insert(it.key(), it.value());
}

void setProfilePath(DeviceDefinition &device, const QString &path)
{
    device.ProfilePath = path;
    device.splitProfilePath();
}

// Catalogue values are layered onto the definition; a config without a valid "Type" still
// contributes its other values, so the result of fromJson does not matter here.
void applyConfig(DeviceDefinition &device, const QJsonObject &config)
{
    device.fromJson(config);
}

bool namesType(const QJsonObject &config, const QString &deviceType)
{
    const QJsonValue name = config.value(QLatin1String(kConfigName));
    return name.isString() && name.toString() == deviceType;
}

} // namespace

void DeviceCatalog::deviceToProfile(const DeviceDefinition &device, DeviceProfile &profile) const
{
    // Writing sets an empty "ProfilePath" to "Name", so it writes a copy.
    DeviceDefinition written(device);
    QJsonObject json;
    written.toJson(json, false);
    profile.deviceJson = json;

    profile.key = written.ProfilePath;
    profile.splitPath();
    profile.deviceType = device.Name;
    profile.key = profile.deviceType;

    profile.guid = device.GUID;
    profile.displayName = device.DisplayName;
    profile.connectionKind = device.connectionKind;
    profile.address = device.Info;
    profile.width = device.Width;
    profile.height = device.Height;
    profile.originRight = device.MirrorX;
    profile.originRear = device.MirrorY;
    profile.homeOnStartup = device.HomeOnStartup;
    copySettings(device.Settings, profile.settings);
}

bool DeviceCatalog::profileToDevice(const DeviceProfile &profile, DeviceDefinition *device,
                                    bool useCatalogue) const
{
    if (!device)
        return false;
    if (!profile.deviceJson.isEmpty())
        device->fromJson(profile.deviceJson);

    if (useCatalogue && !profile.key.isEmpty()) {
        VendorEntry vendor;
        ModelEntry model;
        if (lookup(profile.key, vendor, model)) {
            if (vendor.found)
                applyConfig(*device, vendor.config);
            if (model.found)
                applyConfig(*device, model.config);
        }
    }

    setProfilePath(*device, profile.key);
    device->Name = profile.deviceType;
    device->GUID = profile.guid;
    if (!profile.displayName.isEmpty())
        device->DisplayName = profile.displayName;
    device->connectionKind = profile.connectionKind;
    if (!profile.address.isEmpty())
        device->Info = profile.address;
    device->Width = profile.width;
    device->Height = profile.height;
    device->MirrorX = profile.originRight;
    device->MirrorY = profile.originRear;
    device->HomeOnStartup = profile.homeOnStartup;
    copySettings(profile.settings, device->Settings);
    return true;
}

bool DeviceCatalog::lookup(const QString &path, VendorEntry &vendor, ModelEntry &model) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const auto v = vendors.constFind(parts.at(0));
    if (v == vendors.constEnd()) {
        vendor = VendorEntry();
    } else {
        vendor = v.value();
        vendor.found = true;
    }
    if (parts.size() < 2 || parts.at(1).isEmpty())
        return true;
    const auto m = vendor.models.constFind(parts.at(1));
    if (m == vendor.models.constEnd())
        return false;
    model = m.value();
    model.found = true;
    return true;
}

void DeviceCatalog::resolveProfilePath(DeviceProfile &profile) const
{
    for (const VendorEntry &vendor : vendors) {
        if (namesType(vendor.config, profile.deviceType)) {
            profile.key = profile.deviceType;
        } else {
            for (const ModelEntry &model : vendor.models) {
                if (namesType(model.config, profile.deviceType)) {
                    profile.key = vendor.name + QLatin1Char('/') + model.name;
                    break;
                }
            }
        }
        profile.splitPath();
    }
}

bool DeviceCatalog::mergeProfile(DeviceProfile &profile, const VendorEntry &vendor,
                                 const ModelEntry &model, bool keepUserValues) const
{
    const DeviceProfile typed = profile;
    DeviceDefinition merged;
    if (!profileToDevice(typed, &merged, true))
        return false;
    if (vendor.found)
        applyConfig(merged, vendor.config);
    if (model.found)
        applyConfig(merged, model.config);
    deviceToProfile(merged, profile);

    if (keepUserValues) {
        profile.displayName = typed.displayName;
        profile.width = typed.width;
        profile.height = typed.height;
        profile.originRight = typed.originRight;
        profile.originRear = typed.originRear;
        profile.address = typed.address;
        profile.homeOnStartup = typed.homeOnStartup;
    }
    return true;
}
