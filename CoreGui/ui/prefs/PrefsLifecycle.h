#pragma once
// How "prefs.ini" of the settings folder reaches the global preferences record and the disk:
// the start-up load with its override files and the fall-back to the newest backup, every
// save with a time-stamped backup of the file it replaces, the tidying of old backups, the
// pre-release take-over of a release build's settings, and the start of another instance.
// Free functions on the global record (appGlobals.prefs); GUI thread only.

#include "core/SettingsFileReport.h"
#include "ui/prefs/AppPrefs.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class FileOps;

inline constexpr char kPrefsFileName[] = "prefs.ini";
inline constexpr char kOverridePrefsFileName[] = "defaultprefs.ini";
// Where the fall-back puts a "prefs.ini" it could not read, so that a file that was only
// unreadable for the moment can still be recovered by hand.
inline constexpr const char *kUnreadablePrefsSuffix = kUnreadableSettingsSuffix;
inline constexpr char kPrefsBackupExtension[] = "kfprefs";
inline constexpr char kBackupTimestampFormat[] = "yyyyMMdd_hhmmss";
inline constexpr int kMaxPrefsBackups = 250;
inline constexpr char kLegacyBackupFolder[] = "legacy";
inline constexpr char kForceNewArgument[] = "--forcenew";
inline constexpr char kPrefsDirArgumentName[] = "--prefsdir";

// What the load and save steps take from their surroundings; the defaults are the running
// program's, a test gives its own.
struct PrefsFileSetup
{
    // The second place of "defaultprefs.ini"; empty: the folder of the program file.
    QString programFolder;
    // The wait between two opens of a file that does not open.
    int retryMs = AppPrefs::kReadRetryMs;
    // Null: the real file operations.
    FileOps *files = nullptr;
    // The time a backup is named after; invalid: the current local time.
    QDateTime now;
};

// "prefs.ini" of the settings folder.
QString prefsFilePath();

// Reads "prefs.ini" (three tries; a missing file ends at once) into a scratch record, copies
// it into the global record, then reads "defaultprefs.ini" of the settings folder and of the
// program folder on top of it, key by key, copying again after each. Clears the current
// device. False, with the global record unchanged, when "prefs.ini" is missing or unreadable.
bool loadPreferences(const PrefsFileSetup &setup = {});

// loadPreferences; when it fails, the newest backup by name takes the place of "prefs.ini"
// (which is kept as "prefs.ini.unreadable") and is loaded once. False when that fails too or
// there is no backup; an unreadable "prefs.ini" is set aside as "prefs.ini.unreadable" then as
// well, and a backup that does not load is not left in its place. Every fall-back from a file
// that was there, or to a backup, goes into the SettingsFileReport.
bool loadPreferencesWithFallback(const PrefsFileSetup &setup = {});

// Copies an existing "prefs.ini" into the backup folder under the time of the save (never
// replacing a backup), keeping at most 250 backups, then writes the global record. A backup
// that cannot be made does not stop the save. The result of AppPrefs::writeFile.
bool savePreferences(const PrefsFileSetup &setup = {});

// Moves the files lying directly in the backup folder into its "legacy" folder, then makes
// sure the preferences and machine-settings backup folders exist.
void moveLegacyBackups();

// Copies the content of source into target, both existing folders; files already in target
// are kept.
void copyFolderRecursively(const QString &source, const QString &target);

// The folders and build kind the pre-release take-over decides on.
struct ReleaseTransferPlaces
{
    bool preRelease = false;
    QString settingsFolder;
    QString releaseFolder;
    QString explicitFolder;

    // This process's: a pre-release build is one with a settings-folder suffix.
    static ReleaseTransferPlaces current();
};

// In a pre-release build that has neither backups nor a "prefs.ini" of its own, offers to copy
// the release build's settings folder into its own. Before the main window exists.
void transferReleasePreferences();
void transferReleasePreferences(const ReleaseTransferPlaces &places);

// The arguments of a new instance: with keepArguments the running ones after the program path
// without "--forcenew" and without "--prefsdir" and its value; then "--forcenew", then
// "--prefsdir" and folder when folder is given, and file when the running arguments are not
// kept.
QStringList newInstanceArguments(const QStringList &runningArguments, const QString &folder,
                                 bool keepArguments, const QString &file);
// Starts the running program again, detached, with newInstanceArguments. A failure to start is
// not reported.
void launchNewInstance(const QString &folder, bool keepArguments, const QString &file);
// The same with the program and the running arguments given; true when the process started,
// its id in *pid when pid is given.
bool launchNewInstance(const QString &program, const QStringList &runningArguments,
                       const QString &folder, bool keepArguments, const QString &file,
                       qint64 *pid);
