#pragma once
// Profiles: separate sets of settings, each a settings folder of its own. The default profile
// is the configuration folder itself; every other one is "profiles/<id>" beside "profiles.json",
// the registry of names and icons. A profile is never switched inside a running process:
// choosing one starts the program again on its folder. Free functions for the GUI thread.

#include <QString>
#include <QVariantMap>

// Keys of the registry that are not profile ids.
inline constexpr char kProfileShowAtStart[] = "**ShowAtStart**";
inline constexpr char kProfileDefault[] = "**default**";

// Exactly eight letters and digits: the only ids that name a folder under "profiles". The ids
// come from a file the user may edit or import, and a path built from ".." or "a/b" would
// reach outside it.
bool isValidProfileId(const QString &id);

// Reads "profiles.json" into map: a missing file is true and empty; a file that cannot be
// opened (a FIFO, a device, one over the bound) is false with "Unable to open file: <path>" and
// the reason on a second line; a file that does not parse is false with the parser's text; a top value that is not an object gives "Profile config is
// malformed" (false) and still the defaults. "**default**" is always set anew and
// "**ShowAtStart**" added as false when missing.
bool loadProfileList(QVariantMap &map, QString &error);
// Writes map, without "**default**", indented, replacing the file safely.
bool saveProfileList(const QVariantMap &map, QString &error);
// A fresh id of eight letters and digits; not compared with the existing ones.
QString newProfileId();

// Which profile this process runs on, from its settings folder. The outputs start as the
// default profile's; false when the registry cannot be read or the folder is not managed.
bool currentProfileInfo(QString &id, QString &name, QString &icon, bool &isCore);

// Copies the source profile's "prefs.ini" (nothing else) into a new profile folder and adds
// the copy to map under newId; the registry file is not written.
bool duplicateProfile(const QString &sourceId, QVariantMap &map, QString &newId, QString &error);
// True when the profile's folder exists or was made.
bool ensureProfileFolder(const QString &id);
// Removes the profile's folder with its contents, then its entry of map. The default profile's
// folder (the empty id) is never removed.
bool deleteProfileFolder(const QString &id, QVariantMap &map, QString &error);
// Starts a new process of the program for a profile. The base starts this program, detached;
// a test gives one that starts a stand-in.
class ProfileLauncher
{
public:
    virtual ~ProfileLauncher() = default;
    // folder empty: the default profile, started without "--prefsdir".
    virtual void start(const QString &folder, bool keepArguments);
};

// Starts the program on the profile's folder (the empty id: the default profile), passing this
// process's arguments on with keepArguments. An id that is not a profile id starts nothing.
void launchProfile(const QString &id, bool keepArguments, ProfileLauncher &launcher);
void launchProfile(const QString &id, bool keepArguments);
