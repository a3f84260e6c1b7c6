#include "core/StartupSettings.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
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
void reportUnread(const QString &path)
{
    SettingsFileReport::instance().add(
        {path, false, QCoreApplication::translate("StartupSettings", "the default start-up settings"), path});
}

} // namespace

QString StartupSettings::filePath()
{
    return settingsFolder() + QLatin1String(kFileName);
}

bool StartupSettings::load()
{
    QFile file(filePath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Unable to read the start-up settings" << file.fileName() << "-"
                             << file.errorString();
        reportUnread(file.fileName());
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "The start-up settings" << file.fileName()
                             << "are malformed; using the defaults -" << error.errorString();
        reportUnread(file.fileName());
        return false;
    }
    const QJsonValue reuse = doc.object().value(QLatin1String(kReuseSingleInstanceKey));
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
    QJsonObject object;
    object.insert(QLatin1String(kReuseSingleInstanceKey), ReuseSingleInstance);
    const QString path = filePath();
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
    delete appGlobals.startupSettings;
    appGlobals.startupSettings = nullptr;
}
