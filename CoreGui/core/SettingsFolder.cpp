#include "core/SettingsFolder.h"

#include "core/AppGlobals.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

// CMake passes the cache value to this file alone, so changing it rebuilds one object.
const char kSettingsFolderSuffix[] = KF_SETTINGS_SUFFIX;

namespace {

constexpr char kPrefsDirArgument[] = "--prefsdir";
constexpr char kSettingsFolderVariable[] = "KF_SETTINGSFOLDER";
// What the platform puts in place of an application name it was never given.
constexpr char kUntitled[] = "<untitled>";

// The per-user configuration folder: settings, profiles and the profile registry.
QString configurationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString namedFolder()
{
    // Arguments exist only once the application object does; before that nothing can name one.
    if (QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        // A "--prefsdir" in last place names nothing.
        for (qsizetype i = 0; i + 1 < args.size(); ++i) {
            if (args.at(i) == QLatin1String(kPrefsDirArgument)) {
                if (!args.at(i + 1).isEmpty())
                    return args.at(i + 1);
                break;
            }
        }
    }
    return QFile::decodeName(qgetenv(kSettingsFolderVariable));
}

QString defaultFolder(bool withoutSuffix)
{
    QString path = configurationFolder();
    // Appended to the text, not as a folder of its own: a pre-release folder lies beside the
    // release folder, never inside the folder it is copied from.
    if (!withoutSuffix)
        path += QString::fromUtf8(kSettingsFolderSuffix);
    const QString untitled = QString::fromLatin1(kUntitled);
    const QString translated = QCoreApplication::translate("SettingsFolder", kUntitled);
    if (path.contains(untitled))
        path.replace(untitled, QString::fromLatin1(kAppName));
    else if (path.contains(translated))
        path.replace(translated, QString::fromLatin1(kAppName));
    return path;
}

QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Creation failures are left for the writer of the first file to report.
QString createdFolder(const QString &path)
{
    const QString absolute = absoluteClean(path);
    if (!QDir(absolute).exists())
        QDir().mkpath(absolute);
    return absolute;
}

} // namespace

QString resolveSettingsFolder(bool withoutSuffix)
{
    QString path = namedFolder();
    if (path.isEmpty())
        path = defaultFolder(withoutSuffix);
    return absoluteClean(path);
}

QString settingsFolder()
{
    if (appGlobals.settingsFolder.isEmpty())
        appGlobals.settingsFolder = resolveSettingsFolder(false);
    return appGlobals.settingsFolder;
}

QString explicitSettingsFolder()
{
    return namedFolder();
}

QString presetsFolder()
{
    return createdFolder(settingsFolder() + QStringLiteral("/presets"));
}

QString backupFolder()
{
    return createdFolder(settingsFolder() + QStringLiteral("/backup"));
}

QString backupSubfolder(const QString &name)
{
    return createdFolder(backupFolder() + QLatin1Char('/') + name);
}

QString prefsBackupFolder()
{
    return backupSubfolder(QStringLiteral("prefs"));
}

QString machineSettingsBackupFolder()
{
    return backupSubfolder(QStringLiteral("machine_settings"));
}

QString machineSettingsBackupFolder(const QString &sub)
{
    return backupSubfolder(QStringLiteral("machine_settings/") + sub);
}

QString profileFolder(const QString &id)
{
    if (id.isEmpty())
        return configurationFolder();
    return configurationFolder() + QStringLiteral("/profiles/") + id;
}

QString profilesFilePath()
{
    return configurationFolder() + QStringLiteral("/profiles.json");
}

QString envFolder()
{
    return createdFolder(QDir::homePath() + QDir::separator() + QLatin1Char('.') + QLatin1String(kAppName));
}
