#pragma once
// The settings the start-up needs before the preferences exist: whether a second start hands
// its file to the running instance. Kept in "startup.json" in the settings folder. main loads
// the one record into AppGlobals::startupSettings before the single-instance test and
// releases it at shut-down. GUI thread only.

#include <QString>

class FileOps;

class StartupSettings
{
public:
    // A second start hands its file to the running instance and ends.
    bool ReuseSingleInstance = true;

    // Reads the file leniently: a missing or malformed file, or a value of the wrong type,
    // leaves the default in place (a malformed file is logged, and reported in the
    // SettingsFileReport). False when the file exists but could not be read or parsed.
    bool load();
    // Replaces the file safely (the previous one becomes ".old"); false, logged, on failure.
    bool save() const;
    bool save(FileOps &files) const;

    static QString filePath(); // settingsFolder() + "/startup.json"
};

// Creates the record held in AppGlobals and loads it (a record already there is replaced).
void loadStartupSettings();
// Deletes the record held in AppGlobals and clears the pointer.
void releaseStartupSettings();
