#pragma once
// The new-device wizard's catalogue of vendors and their models, each with definition values
// in device-definition JSON, and the conversions between a device definition and the flat
// profile the wizard edits. The wizard owns the catalogue; nothing here adds entries to it.

#include "laser/DeviceProfile.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

class DeviceDefinition;

class DeviceCatalog
{
public:
    struct ModelEntry
    {
        bool found = false; // set on the copy a lookup hands out
        QString name;
        QJsonObject config;
    };

    struct VendorEntry
    {
        bool found = false; // set on the copy a lookup hands out
        QString name;
        QJsonObject config; // values for every model of the vendor
        QMap<QString, ModelEntry> models;
    };

    // Keyed and visited by vendor name.
    QMap<QString, VendorEntry> vendors;

    // Copies the definition into `profile`; its "Settings" keys are added to the profile's.
    void deviceToProfile(const DeviceDefinition &device, DeviceProfile &profile) const;
    // Fills `device` from the profile's definition JSON, then (with `useCatalogue`) from the
    // catalogue entries its key names, then from the profile's own values. False only for a
    // null device.
    bool profileToDevice(const DeviceProfile &profile, DeviceDefinition *device,
                         bool useCatalogue) const;
    // `vendor` gets the entry of the path's vendor (one with `found` false when there is
    // none). True when the path names no model or a model the vendor has, then in `model`.
    bool lookup(const QString &path, VendorEntry &vendor, ModelEntry &model) const;
    // Points the profile's key at the catalogue entry whose "Name" is the profile's device
    // type; a later vendor's match replaces an earlier one's.
    void resolveProfilePath(DeviceProfile &profile) const;
    // Rebuilds the profile with the vendor's and then the model's values applied; with
    // `keepUserValues`, what the user typed (name, size, origin, address, home) stays.
    bool mergeProfile(DeviceProfile &profile, const VendorEntry &vendor, const ModelEntry &model,
                      bool keepUserValues) const;
};
