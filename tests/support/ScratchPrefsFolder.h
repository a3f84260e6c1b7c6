#pragma once
// A settings folder of its own and a global preferences record for one test: while it lives,
// the settings folder is a fresh temporary folder (with a separate "program" folder beside it
// for the override file that lies next to the program), appGlobals.prefs is its record and the
// layer lists are the defaults. The previous folder and record come back when it goes.

#include "support/FileBytes.h"
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Appends a GRBL device on a serial port with the given display name to prefs' device list.
inline DeviceDefinition *addNamedDevice(AppPrefs &prefs, const QString &displayName)
{
    registerConnectionKinds();
    auto *d = new DeviceDefinition;
    d->fromJson(QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}});
    d->DisplayName = displayName;
    d->GUID = prefs.newDeviceGuid();
    prefs.DeviceList.append(d);
    return d;
}

class ScratchPrefsFolder
{
public:
    // A retry wait of 1 ms keeps an unreadable file from costing seconds.
    static constexpr int kRetryMs = 1;

    ScratchPrefsFolder() : savedFolder(appGlobals.settingsFolder), savedPrefs(appGlobals.prefs)
    {
        buildDefaultCutLayers();
        QDir().mkpath(folder());
        QDir().mkpath(programFolder());
        appGlobals.settingsFolder = folder();
        appGlobals.prefs = &prefs;
        appGlobals.device = nullptr;
    }
    ~ScratchPrefsFolder()
    {
        appGlobals.device = nullptr;
        appGlobals.prefs = savedPrefs;
        appGlobals.settingsFolder = savedFolder;
    }
    ScratchPrefsFolder(const ScratchPrefsFolder &) = delete;
    ScratchPrefsFolder &operator=(const ScratchPrefsFolder &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString folder() const { return dir.filePath(QStringLiteral("settings")); }
    QString programFolder() const { return dir.filePath(QStringLiteral("program")); }
    QString prefsPath() const { return folder() + QStringLiteral("/prefs.ini"); }
    QString backupFolder() const { return folder() + QStringLiteral("/backup/prefs"); }
    QString outside(const QString &name) const { return dir.filePath(name); }

    PrefsFileSetup setup() const
    {
        PrefsFileSetup s;
        s.programFolder = programFolder();
        s.retryMs = kRetryMs;
        return s;
    }

    // Writes a backup file under name (with ".kfprefs" appended), creating the folder.
    bool writeBackup(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(backupFolder());
        return writeBytes(backupFolder() + QLatin1Char('/') + name + QStringLiteral(".kfprefs"), bytes);
    }
    QStringList backupNames() const
    {
        return QDir(backupFolder()).entryList({QStringLiteral("*.kfprefs")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    AppPrefs prefs;

private:
    QString savedFolder;
    AppPrefs *savedPrefs;
};

} // namespace testsupport
