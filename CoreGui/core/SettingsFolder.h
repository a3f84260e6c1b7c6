#pragma once
// Where the program keeps what it remembers between runs. The settings folder is chosen once
// per process: by "--prefsdir", by KF_SETTINGSFOLDER, or else the per-user configuration
// folder with the build-variant suffix. Free functions for the GUI thread; paths come back
// with forward slashes, the folders under the settings folder absolute and cleaned.

#include <QString>

// The build-variant suffix compiled in from the KF_SETTINGS_SUFFIX cache value: empty in a
// release build, so that its settings folder is the configuration folder itself.
extern const char kSettingsFolderSuffix[];

// Resolves the settings folder afresh, without the cache. withoutSuffix gives the default
// folder a release build would use.
QString resolveSettingsFolder(bool withoutSuffix);
// The settings folder of this process: resolved on the first call, kept in
// AppGlobals::settingsFolder and fixed from then on. The first call belongs to the start-up
// on the GUI thread; later calls from other threads only read the cached text.
QString settingsFolder();
// The folder "--prefsdir" or KF_SETTINGSFOLDER names, exactly as given; empty when neither does.
QString explicitSettingsFolder();

// Folders under the settings folder, created (with their parents) when missing. A folder that
// cannot be created is returned all the same: the writer that needs it reports the failure.
QString presetsFolder();
QString backupFolder();
// `name` may hold "/": every level is created.
QString backupSubfolder(const QString &name);
QString prefsBackupFolder();
QString machineSettingsBackupFolder();
// The backups of one device, `sub` being its GUID.
QString machineSettingsBackupFolder(const QString &sub);

// The profile registry lives in the configuration folder itself. Neither is created nor
// cleaned; profileFolder("") is the configuration folder, the default profile's settings folder.
QString profileFolder(const QString &id);
QString profilesFilePath();

// The folder of the environment file, under the home folder, created when missing. It does not
// depend on the settings folder, so it can be asked for before the application object exists.
QString envFolder();
