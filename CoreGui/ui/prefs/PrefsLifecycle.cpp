#include "ui/prefs/PrefsLifecycle.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"
#include "core/Version.h"
#include "ui/prefs/BackupHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace {

constexpr char kContext[] = "PrefsLifecycle";
// Whole reads of a file that opens but does not parse: one caught while another program
// rewrites it may read whole a moment later.
constexpr int kLoadAttempts = 3;
constexpr int kReadNoFile = 1;
constexpr int kReadDone = 0;
constexpr char kNewSuffix[] = ".new";

// The texts' translation context, declared so that lupdate files them under it too.
struct PrefsLifecycleTexts
{
    Q_DECLARE_TR_FUNCTIONS(PrefsLifecycle)
};

QString productName()
{
    return QString::fromLatin1(kAppName);
}

QString programFolderOf(const PrefsFileSetup &setup)
{
    return setup.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                         : setup.programFolder;
}

QString backupFileFilter()
{
    return QStringLiteral("*.") + QLatin1String(kPrefsBackupExtension);
}

// Lays the keys of the override file over what scratch holds and hands the result on; a
// missing or broken override changes nothing. The keys are merged before the record reads
// them: read on its own, a file without "units" (or the few other keys the format resets
// when absent) would put those back to their defaults.
void applyOverride(const QString &path, AppPrefs &scratch, AppPrefs &global)
{
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        qWarning().noquote() << "Couldn't open the override file" << path << read.reason;
        // Not the program's to move: it is left as it is.
        if (read.refusal != FileReadRefusal::Missing)
            SettingsFileReport::instance().add(
                {path, false, PrefsLifecycleTexts::tr("the preferences without the file's settings"), path,
                 read.reason});
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "Ignoring the override file" << path << error.errorString();
        return;
    }
    QJsonObject merged = scratch.toJson();
    const QJsonObject override = doc.object();
    for (auto it = override.begin(); it != override.end(); ++it)
        merged.insert(it.key(), it.value());
    scratch.fromJson(merged);
    global.copyFrom(scratch);
}

// Puts the backup in the place of "prefs.ini" without destroying the file it replaces: that
// file goes aside as "prefs.ini.unreadable" (it may only have been unreadable for the moment,
// and it holds the last save, which no backup does), and the backup arrives through ".new"
// so that "prefs.ini" is never a half copy.
bool placeBackup(const QString &backup, FileOps &files)
{
    const QString path = prefsFilePath();
    const QString aside = path + QLatin1String(kUnreadablePrefsSuffix);
    const QString fresh = path + QLatin1String(kNewSuffix);
    const bool hadFile = QFileInfo::exists(path);
    if (hadFile && setUnreadableFileAside(path, files) != aside)
        return false;
    if (QFileInfo::exists(fresh))
        files.remove(fresh);
    if (files.copy(backup, fresh) && files.rename(fresh, path))
        return true;
    qWarning().noquote() << "Couldn't copy the backup" << backup << "to" << path;
    files.remove(fresh);
    if (hadFile)
        files.rename(aside, path);
    return false;
}

// Copies "prefs.ini" into the backup folder under the save's time, after making room so that
// at most kMaxPrefsBackups remain with the new copy.
void backUpPrefsFile(const QString &path, FileOps &files, const QDateTime &now)
{
    const QString folder = prefsBackupFolder();
    QStringList names = QDir(folder).entryList({backupFileFilter()}, QDir::Files);
    // Plain text order, not the locale's: the names are time stamps, and any other name in
    // the folder goes where its characters put it.
    std::sort(names.begin(), names.end());
    if (names.size() >= kMaxPrefsBackups) {
        const qsizetype excess = names.size() - (kMaxPrefsBackups - 1);
        for (qsizetype i = 0; i < excess; ++i) {
            const QString old = folder + QLatin1Char('/') + names.at(i);
            if (!files.remove(old))
                qWarning().noquote() << "Couldn't remove the old preferences backup" << old;
        }
    }
    const QString target = folder + QLatin1Char('/') +
                           now.toString(QLatin1String(kBackupTimestampFormat)) + QLatin1Char('.') +
                           QLatin1String(kPrefsBackupExtension);
    // A second save within the same second keeps the first backup of that second.
    if (QFileInfo::exists(target))
        return;
    if (!files.copy(path, target))
        qWarning().noquote() << "Couldn't back up the preferences to" << target;
}

bool moveFileIntoFolder(const QString &file, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return QFile::rename(file, folder + QLatin1Char('/') + QFileInfo(file).fileName());
}

} // namespace

QString prefsFilePath()
{
    return settingsFolder() + QLatin1Char('/') + QLatin1String(kPrefsFileName);
}

bool loadPreferences(const PrefsFileSetup &setup)
{
    AppPrefs *global = appGlobals.prefs;
    if (!global) {
        qWarning() << "No preferences record to load into";
        return false;
    }
    const QString path = prefsFilePath();
    std::unique_ptr<AppPrefs> scratch;
    bool read = false;
    for (int attempt = 0; attempt < kLoadAttempts && !read; ++attempt) {
        scratch = std::make_unique<AppPrefs>();
        const int result = scratch->readFile(path, setup.retryMs);
        if (result == kReadNoFile)
            return false;
        read = result == kReadDone;
    }
    if (!read)
        return false;
    global->copyFrom(*scratch);
    // The program folder's file is read last, so it wins over the settings folder's.
    applyOverride(settingsFolder() + QLatin1Char('/') + QLatin1String(kOverridePrefsFileName),
                  *scratch, *global);
    applyOverride(programFolderOf(setup) + QLatin1Char('/') + QLatin1String(kOverridePrefsFileName),
                  *scratch, *global);
    // The device list has been replaced; the caller activates a device again.
    appGlobals.device = nullptr;
    return true;
}

bool loadPreferencesWithFallback(const PrefsFileSetup &setup)
{
    if (loadPreferences(setup))
        return true;
    // Whatever happens below is told to the user at the first show, unless this is a first
    // start: no file and no backup.
    const QString path = prefsFilePath();
    const bool existed = QFileInfo::exists(path);
    // Opening again only asks why (it never waits); a file that opens did not parse.
    FileReadResult why;
    if (existed)
        openRegularFile(path, kMaxSettingsFileBytes, why);
    FileOps real;
    FileOps &files = setup.files ? *setup.files : real;
    const QString defaults = PrefsLifecycleTexts::tr("the default settings");
    const QFileInfoList backups = PrefsBackupHandler().backupFiles();
    if (backups.isEmpty()) {
        // Left in place, the file would be taken for the previous settings by the next save
        // and kept as the newest backup, and the next fall-back would bring it back.
        if (existed)
            SettingsFileReport::instance().add(
                {path, false, defaults, setUnreadableFileAside(path, files), why.reason});
        return false;
    }
    const QFileInfo newest = backups.last();
    const QString backup = QDir::toNativeSeparators(newest.absoluteFilePath());
    qWarning() << "Failed to load prefs.ini";
    qWarning().noquote() << QStringLiteral("Attempting to load most recent backup: ") +
                                newest.absoluteFilePath();
    if (!placeBackup(newest.absoluteFilePath(), files)) {
        if (existed)
            SettingsFileReport::instance().add({path, false, defaults, path, why.reason});
        return false;
    }
    const QString kept = existed ? path + QLatin1String(kUnreadablePrefsSuffix) : QString();
    if (loadPreferences(setup)) {
        SettingsFileReport::instance().add(
            {path, !existed, PrefsLifecycleTexts::tr("the newest backup, %1").arg(backup), kept, why.reason});
        return true;
    }
    // A copy of a backup that does not read either is nobody's settings; the backup stays.
    files.remove(path);
    SettingsFileReport::instance().add(
        {path, !existed, PrefsLifecycleTexts::tr("the default settings (the newest backup, %1, could not be read either)").arg(backup),
         kept, why.reason});
    return false;
}

bool savePreferences(const PrefsFileSetup &setup)
{
    AppPrefs *global = appGlobals.prefs;
    if (!global) {
        qWarning() << "No preferences record to save";
        return false;
    }
    FileOps real;
    FileOps &files = setup.files ? *setup.files : real;
    const QString path = prefsFilePath();
    if (QFileInfo::exists(path))
        backUpPrefsFile(path, files,
                        setup.now.isValid() ? setup.now : QDateTime::currentDateTime());
    return global->writeFile(path, files);
}

void moveLegacyBackups()
{
    const QString folder = backupFolder();
    const QString legacy = folder + QLatin1Char('/') + QLatin1String(kLegacyBackupFolder);
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        if (!moveFileIntoFolder(file.absoluteFilePath(), legacy))
            qWarning().noquote() << QStringLiteral("Unable to move: ") + file.absoluteFilePath();
    }
    prefsBackupFolder();
    machineSettingsBackupFolder();
}

void copyFolderRecursively(const QString &source, const QString &target)
{
    const QDir from(source);
    const QDir to(target);
    if (!from.exists() || !to.exists())
        return;
    qInfo().noquote() << "Copying " + from.absolutePath() + " to " + to.absolutePath();
    const QFileInfoList entries =
        from.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString destination = to.absolutePath() + QDir::separator() + entry.fileName();
        if (entry.isDir()) {
            if (!QFileInfo(destination).isDir())
                to.mkdir(entry.fileName());
            copyFolderRecursively(entry.absoluteFilePath(), destination);
        } else {
            qInfo().noquote() << "Copying " + entry.absoluteFilePath() + " to " + destination;
            // QFile::copy never replaces: what the target holds already stays.
            QFile::copy(entry.absoluteFilePath(), destination);
        }
    }
}

ReleaseTransferPlaces ReleaseTransferPlaces::current()
{
    ReleaseTransferPlaces places;
    places.preRelease = kSettingsFolderSuffix[0] != '\0';
    places.settingsFolder = ::settingsFolder();
    places.releaseFolder = resolveSettingsFolder(true);
    places.explicitFolder = explicitSettingsFolder();
    return places;
}

void transferReleasePreferences()
{
    transferReleasePreferences(ReleaseTransferPlaces::current());
}

void transferReleasePreferences(const ReleaseTransferPlaces &places)
{
    if (!places.preRelease)
        return;
    const QString backups = places.settingsFolder + QStringLiteral("/backup/prefs");
    QDir().mkpath(backups);
    QDir().mkpath(places.settingsFolder + QStringLiteral("/backup/machine_settings"));
    if (!QDir(backups).entryList({backupFileFilter()}, QDir::Files).isEmpty())
        return;
    if (!places.explicitFolder.isEmpty())
        return;
    if (places.settingsFolder == places.releaseFolder)
        return;
    const QString prefsName = QLatin1Char('/') + QLatin1String(kPrefsFileName);
    if (QFileInfo::exists(places.settingsFolder + prefsName) ||
        !QFileInfo::exists(places.releaseFolder + prefsName))
        return;
    const QString title = PrefsLifecycleTexts::tr("Preferences Transfer");
    MessageBoxes &boxes = MessageBoxes::installed();
    if (!boxes.showInfoQuestion(
            title,
            PrefsLifecycleTexts::tr("You appear to be running a pre-release version of %1 without existing "
               "preferences.\n\nHowever we have detected preferences from a release "
               "version.\n\nWould you like those release preferences transfered to this "
               "pre-release version?")
                .arg(productName()),
            false))
        return;
    copyFolderRecursively(places.releaseFolder, places.settingsFolder);
    boxes.showInfoMessage(title, PrefsLifecycleTexts::tr("Preferences have been transfered from: \n\n%1 \nto \n%2 \n\n"
                                    "%3 will now continue to launch with these preferences.")
                                     .arg(QDir(places.releaseFolder).absolutePath(),
                                          QDir(places.settingsFolder).absolutePath(),
                                          productName()));
}

QStringList newInstanceArguments(const QStringList &runningArguments, const QString &folder,
                                 bool keepArguments, const QString &file)
{
    const QString forceNew = QString::fromLatin1(kForceNewArgument);
    const QString prefsDir = QString::fromLatin1(kPrefsDirArgumentName);
    QStringList args;
    if (keepArguments) {
        for (qsizetype i = 1; i < runningArguments.size(); ++i) {
            const QString &a = runningArguments.at(i);
            if (a == forceNew)
                continue;
            if (a == prefsDir) {
                ++i; // its value goes with it
                continue;
            }
            args.append(a);
        }
    }
    // Without it the single-instance hand-off would pass the start on to this process.
    args.append(forceNew);
    if (!folder.isEmpty())
        args << prefsDir << folder;
    if (!keepArguments && !file.isEmpty())
        args.append(file);
    return args;
}

void launchNewInstance(const QString &folder, bool keepArguments, const QString &file)
{
    launchNewInstance(QCoreApplication::applicationFilePath(), QCoreApplication::arguments(), folder,
                      keepArguments, file, nullptr);
}

bool launchNewInstance(const QString &program, const QStringList &runningArguments,
                       const QString &folder, bool keepArguments, const QString &file,
                       qint64 *pid)
{
    return QProcess::startDetached(program,
                                   newInstanceArguments(runningArguments, folder, keepArguments, file),
                                   QString(), pid);
}
