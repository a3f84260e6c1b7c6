#pragma once
// A preferences record as full as a user's: every recent file and 20 devices of two types, for
// the benchmarks that save and read the preferences file.

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/prefs/AppPrefs.h"

#include <QJsonObject>

inline constexpr int kFullPrefsDevices = 20;

inline void fillFullPreferences(AppPrefs &prefs)
{
    registerConnectionKinds();
    registerDeviceTypes();
    for (int i = 0; i < AppPrefs::kMaxRecentFiles; ++i)
        prefs.RecentFiles.append(QStringLiteral("/home/user/projects/sign %1/job.kfp").arg(i));
    for (int i = 0; i < kFullPrefsDevices; ++i) {
        auto *d = new DeviceDefinition;
        d->fromJson(QJsonObject{{"Name", i % 2 ? "GRBL" : "Ruida"}, {"Type", "Serial"}});
        d->GUID = prefs.newDeviceGuid();
        d->Settings.insert("GridSpacing", 10.0 + i);
        prefs.DeviceList.append(d);
    }
}
