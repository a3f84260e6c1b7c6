/*
 * Loads and saves a small JSON file holding one flag, and owns the lifetime of the record kept in
 * AppGlobals. loadStartupSettings() drops any earlier record, creates one with its defaults and
 * lets load() overwrite the flag when the file supplies a usable value. Content that cannot be
 * read or parsed is logged and added to SettingsFileReport, and the start goes on with the
 * defaults. save() goes the other way, through replaceFileSafely().
 */
#include "core/StartupSettings.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtDebug>

namespace {

constexpr char kFileName[] = "/startup.json";
constexpr char kReuseSingleInstanceKey[] = "ReuseSingleInstance";

// The file stays where it is: it is written only when the user changes the setting, and that
// save keeps it as ".old".
void reportUnread(const QString &path, const QString &reason)
{
    // The path goes in twice, as the broken file and as the place it is kept, which tells the
    // reader that nothing was moved.
    SettingsFileReport::instance().add(
        {path, false, QCoreApplication::translate("StartupSettings", "the default start-up settings"), path, reason});
}

} // namespace

QString StartupSettings::filePath()
{
    return settingsFolder() + QLatin1String(kFileName);
}

bool StartupSettings::load()
{
    const QString path = filePath();
    // Only a regular file within the bound: a FIFO or a device in its place must not hold up
    // the start before any window shows.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    // Tested before the general failure: with no file there is nothing to report, so the defaults
    // count as a successful load.
    if (read.refusal == FileReadRefusal::Missing)
        return true;
    if (!read.ok()) {
        qWarning().noquote() << "Unable to read the start-up settings" << path << "-" << read.reason;
        reportUnread(path, read.reason);
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON can still be an array, which parses without error, hence the second test.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "The start-up settings" << path << "are malformed; using the defaults -"
                             << error.errorString();
        reportUnread(path, QString());
        return false;
    }
    const QJsonValue reuse = doc.object().value(QLatin1String(kReuseSingleInstanceKey));
    // A missing key or another type, such as 0 or "false", keeps the current value, and load()
    // still succeeds.
    if (reuse.isBool())
        ReuseSingleInstance = reuse.toBool();
    return true;
}

bool StartupSettings::save() const
{
    FileOps files;
    return save(files);
}

bool StartupSettings::save(FileOps &files) const
{
    // Built from nothing, so other members present in the file do not survive a save.
    QJsonObject object;
    object.insert(QLatin1String(kReuseSingleInstanceKey), ReuseSingleInstance);
    const QString path = filePath();
    // settingsFolder() only works out a path; the folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const SafeWriteStep step =
        replaceFileSafely(path, QJsonDocument(object).toJson(QJsonDocument::Indented), files);
    if (step == SafeWriteStep::Done)
        return true;
    qWarning().noquote() << "Unable to save the start-up settings" << path << "-"
                         << safeWriteStepName(step);
    return false;
}

void loadStartupSettings()
{
    releaseStartupSettings();
    appGlobals.startupSettings = new StartupSettings;
    appGlobals.startupSettings->load();
}

void releaseStartupSettings()
{
    // Clearing the pointer makes a second release harmless, but pointers copied from AppGlobals
    // earlier dangle from here on.
    delete appGlobals.startupSettings;
    appGlobals.startupSettings = nullptr;
}
