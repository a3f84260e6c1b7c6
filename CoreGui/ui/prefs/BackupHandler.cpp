#include "ui/prefs/BackupHandler.h"

#include "core/SafeFileRead.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

constexpr char kContext[] = "BackupHandler";
constexpr char kMachineSettingsExtension[] = "kfset";
constexpr int kValueDecimals = 5;
constexpr char kWholeNumberTail[] = ".00000";

// The texts' translation context, declared so that lupdate files them under it too.
struct BackupHandlerTexts
{
    Q_DECLARE_TR_FUNCTIONS(BackupHandler)
};

QString createdLine(const QFileInfo &file)
{
    return BackupHandlerTexts::tr("<b>Backup Created:</b> %1\n\n",
              "format string for showing time & date a backup was created, with %1 being the "
              "substituted date/time")
        .arg(backupTimestampText(file));
}

// Reads a backup file into bytes if it is a regular file within the settings size bound and
// not empty; otherwise the line that says why it was not read, and bytes are not to be used.
QString readBackupBytes(const QFileInfo &file, QByteArray &bytes)
{
    const FileReadResult read = readRegularFile(file.absoluteFilePath(), kMaxSettingsFileBytes, bytes);
    if (!read.ok())
        return BackupHandlerTexts::tr("Not read: %1").arg(read.reason.toHtmlEscaped());
    if (bytes.isEmpty())
        return BackupHandlerTexts::tr("The file is empty.");
    return QString();
}

QString settingValueText(const QJsonValue &value)
{
    if (value.isDouble()) {
        QString text = QString::number(value.toDouble(), 'f', kValueDecimals);
        if (text.endsWith(QLatin1String(kWholeNumberTail)))
            text.chop(int(qstrlen(kWholeNumberTail)));
        return text;
    }
    return value.toVariant().toString();
}

} // namespace

BackupHandler::BackupHandler(const QString &folder, const QString &nameFilter)
    : dir(folder, nameFilter, QDir::Name, QDir::Files)
{
}

QFileInfoList BackupHandler::backupFiles() const
{
    QDir listed(dir);
    listed.refresh();
    return listed.entryInfoList(QDir::Files, QDir::Name);
}

PrefsBackupHandler::PrefsBackupHandler() : PrefsBackupHandler(prefsBackupFolder()) {}

PrefsBackupHandler::PrefsBackupHandler(const QString &folder)
    : BackupHandler(folder, QStringLiteral("*.%1").arg(QLatin1String(kPrefsBackupExtension)))
{
}

QString PrefsBackupHandler::describe(const QFileInfo &file) const
{
    QString text = createdLine(file);
    // As for a machine-settings backup: a FIFO, a device, a huge file or one that is not JSON
    // is named as such, not summed up as a backup without devices.
    QByteArray bytes;
    const QString unread = readBackupBytes(file, bytes);
    if (!unread.isEmpty())
        return text + unread;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return text + BackupHandlerTexts::tr("Not read: %1").arg(error.errorString().toHtmlEscaped());
    // A target with nothing in it: the summary needs the device list alone and must leave the
    // running program's layers, default settings and units as they are. The bytes already read
    // are the ones summed up: the file is not opened a second time.
    AppPrefs scratch;
    scratch.fromJson(doc.isObject() ? doc.object() : QJsonObject(), AppPrefsTarget{});
    if (scratch.DeviceList.isEmpty()) {
        text += BackupHandlerTexts::tr("No configured devices found.\n\n");
        return text;
    }
    text += BackupHandlerTexts::tr("<h2>Devices:</h2>\n\n<ul>\n");
    for (const DeviceDefinition *d : scratch.DeviceList) {
        // Device names come from imported bundles as much as from the user.
        text += QStringLiteral("<li>%1 (%2)</li>\n")
                    .arg(d->DisplayName.toHtmlEscaped(), d->Name.toHtmlEscaped());
    }
    text += QStringLiteral("</ul>\n");
    return text;
}

QString PrefsBackupHandler::title() const
{
    return BackupHandlerTexts::tr("Load Preferences Backup", "load a preferences backup file");
}

MachineBackupHandler::MachineBackupHandler(const QString &sub)
    : MachineBackupHandler(machineSettingsBackupFolder(sub), FolderTag{})
{
}

MachineBackupHandler::MachineBackupHandler(const QString &folder, FolderTag)
    : BackupHandler(folder, QStringLiteral("*.%1").arg(QLatin1String(kMachineSettingsExtension)))
{
}

MachineBackupHandler MachineBackupHandler::inFolder(const QString &folder)
{
    return MachineBackupHandler(folder, FolderTag{});
}

QString MachineBackupHandler::describe(const QFileInfo &file) const
{
    QString text = createdLine(file);
    // The browser describes every file of the folder as it opens: one that is a FIFO or a
    // device, or is far larger than any settings file, is named as such and never read.
    QByteArray bytes;
    const QString unread = readBackupBytes(file, bytes);
    if (!unread.isEmpty())
        return text + unread;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        text += QStringLiteral("Machine settings parse error:\n%1 %2")
                    .arg(error.offset)
                    .arg(error.errorString().toHtmlEscaped());
        return text;
    }
    text += BackupHandlerTexts::tr("<h2>Settings:</h2>\n\n<ul>\n");
    const QJsonArray settings = doc.object().value(QLatin1String("Settings")).toArray();
    for (const QJsonValue &e : settings) {
        const QJsonObject o = e.toObject();
        if (!o.contains(QLatin1String("ID")) || !o.contains(QLatin1String("Value")))
            continue;
        const QString desc = o.value(QLatin1String("Desc")).toString();
        const QString value = settingValueText(o.value(QLatin1String("Value")));
        text += QStringLiteral("<li><b>%1:</b> %2</li>\n")
                    .arg(desc.toHtmlEscaped(), value.toHtmlEscaped());
    }
    text += QStringLiteral("</ul>\n");
    return text;
}

QString MachineBackupHandler::title() const
{
    return BackupHandlerTexts::tr("Load Machine Settings Backup", "load a machine settings backup file");
}

namespace {

QDateTime backupTime(const QFileInfo &file)
{
    return QDateTime::fromString(file.baseName(), QLatin1String(kBackupTimestampFormat));
}

} // namespace

QString backupTimestampText(const QFileInfo &file)
{
    const QDateTime time = backupTime(file);
    if (!time.isValid())
        return {};
    return QLocale().toString(time, QLocale::ShortFormat);
}

bool hasBackupTimestamp(const QFileInfo &file)
{
    return backupTime(file).isValid();
}
