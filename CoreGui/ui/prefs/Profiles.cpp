#include "ui/prefs/Profiles.h"

#include "core/JsonFile.h"
#include "core/SettingsFolder.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString translatedDefault()
{
    return QCoreApplication::translate("ProfileManager", "Default");
}

QVariantMap defaultEntry()
{
    return {{QStringLiteral("name"), translatedDefault()}, {QStringLiteral("icon"), QStringLiteral("profile_logo")}};
}

} // namespace

bool isValidProfileId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{8}$"));
    return pattern.match(id).hasMatch();
}

bool loadProfileList(QVariantMap &map, QString &error)
{
    map.clear();
    JsonFile file;
    const QString path = profilesFilePath();
    if (!file.load(path)) {
        // No file is no other profile; a file in the way that could not be opened (a FIFO, a
        // device, one too large) is told, not taken for none.
        if (!file.fileOpened && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        error = file.error;
        return false;
    }
    bool ok = true;
    if (file.root.typeId() != QMetaType::QVariantMap) {
        error = QStringLiteral("Profile config is malformed");
        ok = false;
    } else {
        map = file.root.toMap();
    }
    map.insert(QLatin1String(kProfileDefault), defaultEntry());
    if (!map.contains(QLatin1String(kProfileShowAtStart)))
        map.insert(QLatin1String(kProfileShowAtStart), false);
    return ok;
}

bool saveProfileList(const QVariantMap &map, QString &error)
{
    QVariantMap stored = map;
    stored.remove(QLatin1String(kProfileDefault));
    JsonFile file = JsonFile::fromVariant(stored);
    if (!file.save(profilesFilePath())) {
        error = QStringLiteral("Unable to open file: %1").arg(profilesFilePath());
        return false;
    }
    return true;
}

QString newProfileId()
{
    static const QRegularExpression outside(QStringLiteral("[^a-zA-Z0-9]+"));
    QString text = QString::fromLatin1(QUuid::createUuid().toString(QUuid::WithBraces).toUtf8().toBase64());
    text.remove(outside);
    if (text.size() > 8) {
        const int start = int(QRandomGenerator::global()->bounded(quint32(text.size() - 8)));
        text = text.mid(start, 8);
    }
    return text;
}

bool currentProfileInfo(QString &id, QString &name, QString &icon, bool &isCore)
{
    id = QLatin1String(kProfileDefault);
    name = translatedDefault();
    icon = QStringLiteral("profile_logo");
    isCore = true;

    QVariantMap map;
    QString error;
    if (!loadProfileList(map, error)) {
        qDebug().noquote() << "Error loading profiles:" << error;
        return false;
    }
    const QString folder = settingsFolder();
    if (profileFolder(QString()) == folder) {
        qDebug().noquote() << "Using the core prefs dir";
        return true;
    }
    const QString last = QFileInfo(folder).fileName();
    // Only a profile id names a profile folder; the other keys never do.
    if (isValidProfileId(last) && map.contains(last)) {
        const QVariantMap entry = map.value(last).toMap();
        id = last;
        name = entry.value(QStringLiteral("name")).toString();
        icon = entry.value(QStringLiteral("icon")).toString();
        isCore = false;
        return true;
    }
    qDebug().noquote() << "Not using a managed prefs dir:" << folder;
    return false;
}

bool ensureProfileFolder(const QString &id)
{
    if (!id.isEmpty() && !isValidProfileId(id))
        return false;
    return QDir().mkpath(profileFolder(id));
}

bool duplicateProfile(const QString &sourceId, QVariantMap &map, QString &newId, QString &error)
{
    newId = newProfileId();
    if (!ensureProfileFolder(sourceId)) {
        error = QStringLiteral("Source profile directory does not exist!");
        return false;
    }
    if (!ensureProfileFolder(newId)) {
        error = QStringLiteral("Unable to create new profile directory!");
        return false;
    }
    const QString source = profileFolder(sourceId) + QStringLiteral("/prefs.ini");
    if (QFile::exists(source) && !QFile::copy(source, profileFolder(newId) + QStringLiteral("/prefs.ini"))) {
        error = QStringLiteral("Error while copying the preferences!");
        return false;
    }
    const QVariantMap sourceEntry = map.value(sourceId.isEmpty() ? QLatin1String(kProfileDefault) : sourceId).toMap();
    map.insert(newId, QVariantMap{{QStringLiteral("name"), sourceEntry.value(QStringLiteral("name"))},
                                  {QStringLiteral("icon"), sourceEntry.value(QStringLiteral("icon"))}});
    return true;
}

bool deleteProfileFolder(const QString &id, QVariantMap &map, QString &error)
{
    // The empty id is the configuration folder, the default profile's settings.
    if (!isValidProfileId(id)) {
        error = QStringLiteral("Error while removing profile directory!");
        return false;
    }
    QDir folder(profileFolder(id));
    if (folder.exists() && !folder.removeRecursively()) {
        error = QStringLiteral("Error while removing profile directory!");
        return false;
    }
    map.remove(id);
    return true;
}

void ProfileLauncher::start(const QString &folder, bool keepArguments)
{
    launchNewInstance(folder, keepArguments, QString());
}

void launchProfile(const QString &id, bool keepArguments, ProfileLauncher &launcher)
{
    if (!id.isEmpty() && !isValidProfileId(id)) {
        qWarning().noquote() << "Invalid profile id:" << id;
        return;
    }
    launcher.start(id.isEmpty() ? QString() : profileFolder(id), keepArguments);
}

void launchProfile(const QString &id, bool keepArguments)
{
    ProfileLauncher launcher;
    launchProfile(id, keepArguments, launcher);
}
