// The machine settings window's settings files: writing one from the table, loading one as
// edits, and the time-stamped backups of the current device.
#include "ui/dialogs/MachineSettings.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/dialogs/Ui_MachineSettings.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/PropertyTreeEditor.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

const QString kNameKey = QStringLiteral("Name");
const QString kSettingsKey = QStringLiteral("Settings");
const QString kIdKey = QStringLiteral("ID");
const QString kDescKey = QStringLiteral("Desc");
const QString kValueKey = QStringLiteral("Value");
const QString kBackupStamp = QStringLiteral("yyyyMMdd_hhmmss");
const QString kExtension = QStringLiteral(".kfset");

// Backups of one second are "<stamp>.kfset", "<stamp>-2.kfset", "<stamp>-3.kfset", ...: the
// order they were made in is the stamp, then the number (1 for none).
std::pair<QString, int> backupOrder(const QString &name)
{
    const QString base = name.chopped(kExtension.size());
    const qsizetype dash = base.lastIndexOf(QLatin1Char('-'));
    bool numbered = false;
    const int n = dash > 0 ? base.mid(dash + 1).toInt(&numbered) : 0;
    if (numbered && n >= 2)
        return {base.left(dash), n};
    return {base, 1};
}

// A JSON value as its text, for log lines.
QString jsonText(const QJsonValue &value)
{
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}

// A message names a value or a setting by at most this many characters: a file may hold
// texts of thousands.
constexpr int kUnusedNameChars = 40;

QString shownValue(const QJsonValue &value)
{
    const QString text = jsonText(value);
    return text.size() > kUnusedNameChars ? text.left(kUnusedNameChars) + QChar(0x2026) : text;
}

// "0x64", "64", "0XA0001": the id, or false when the text is no hexadecimal number.
bool parseSettingId(const QString &text, int32_t &id)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok, 16);
    if (!ok || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))
        || n > qlonglong(INT32_MAX))
        return false;
    id = int32_t(n);
    return true;
}

// A JSON number that is a whole number within the int32 range.
bool wholeInt32(const QJsonValue &value, int &out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(INT32_MIN) || d > double(INT32_MAX))
        return false;
    out = int(d);
    return true;
}

} // namespace

bool isPlainBackupFolderName(const QString &guid)
{
    // The GUID comes from a device definition, which may have been imported: it names one
    // folder and never climbs out of the backups.
    return !guid.isEmpty() && guid != QLatin1String(".") && guid != QLatin1String("..")
           && !guid.contains(QLatin1Char('/')) && !guid.contains(QLatin1Char('\\'));
}

bool MachineSettings::writeSettingsFile(const QString &path, bool rememberFolder, bool useControllerValues)
{
    const MachineSettingValues &source = useControllerValues ? controllerValues : values;
    QJsonArray settings;
    for (const MachineSettingRow &row : table.rows) {
        if (row.type == MachineSettingRow::Heading)
            continue;
        const auto found = source.constFind(row.id);
        if (found == source.cend())
            continue;
        QJsonValue value;
        switch (row.type) {
        case MachineSettingRow::OnOff:
            value = found->toBool();
            break;
        case MachineSettingRow::Whole:
            value = found->toInt();
            break;
        case MachineSettingRow::Real:
            value = found->toDouble();
            break;
        case MachineSettingRow::Choice: {
            value = QJsonValue::Null;
            const int reported = found->toInt();
            for (const auto &option : row.options) {
                if (option.value == reported) {
                    value = option.text; // the first entry of that value
                    break;
                }
            }
            break;
        }
        default:
            continue; // read-only text and unknown kinds are never written
        }
        QJsonObject element;
        element.insert(kIdKey, QStringLiteral("0x") + QString::number(row.id, 16));
        element.insert(kDescKey, row.name);
        element.insert(kValueKey, value);
        settings.append(element);
    }
    QJsonObject root;
    root.insert(kSettingsKey, settings);
    if (protocol)
        root.insert(kNameKey, protocol->GetName());

    FileOps files;
    const SafeWriteStep step =
        replaceFileSafely(path, QJsonDocument(root).toJson(QJsonDocument::Indented), files, &lastWriteError);
    if (step != SafeWriteStep::Done) {
        qWarning().noquote() << "Machine settings: could not write" << path << "-" << safeWriteStepName(step);
        return false;
    }
    if (rememberFolder && appGlobals.prefs)
        appGlobals.prefs->LastMachineSettingsPath = QFileInfo(path).absolutePath();
    return true;
}

void MachineSettings::loadSettingsFile(const QString &path)
{
    const QString unreadable = tr("Settings file could not be read");
    // A settings file is a few kB: a FIFO, a device or a huge file is refused at once.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        qDebug().noquote() << "Machine settings:" << path << "not read:" << read.reason;
        setStatus(unreadable + QStringLiteral(": ") + read.reason);
        return;
    }
    if (bytes.isEmpty()) {
        setStatus(unreadable);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "Machine settings parse error:" << error.errorString() << error.offset;
        setStatus(unreadable);
        return;
    }
    if (!doc.isObject()) {
        setStatus(unreadable);
        return;
    }
    if (appGlobals.prefs)
        appGlobals.prefs->LastMachineSettingsPath = QFileInfo(path).absolutePath();

    const QJsonObject root = doc.object();
    const QString name = root.value(kNameKey).toString();
    if (!root.contains(kNameKey) || !protocol || name != protocol->GetName()) {
        setStatus(tr("Settings file belongs to a %1 controller").arg(name));
        return;
    }

    // Compared with fresh controller values and a fresh tree.
    on_pbRead_clicked();

    QStringList unused;
    for (const QJsonValue &entry : root.value(kSettingsKey).toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject element = entry.toObject();
        if (!element.contains(kIdKey) || !element.contains(kValueKey))
            continue;
        const QString why = applyLoadedElement(element);
        if (!why.isEmpty())
            unused.append(
                QStringLiteral("%1 (%2)").arg(element.value(kDescKey).toString().left(kUnusedNameChars), why));
    }
    // Values of the wrong type are named together rather than skipped without a word.
    if (!unused.isEmpty())
        MessageBoxes::installed().showWarningMessage(
            tr("Settings not all loaded"),
            tr("%n value(s) of '%1' were not used: %2", nullptr, int(unused.size()))
                .arg(path, unused.join(QStringLiteral(", "))),
            false, true);
}

QString MachineSettings::applyLoadedElement(const QJsonObject &element)
{
    const QString desc = element.value(kDescKey).toString();
    const QJsonValue value = element.value(kValueKey);
    int32_t id = 0;
    // An id that does not read would otherwise address setting 0.
    if (!parseSettingId(element.value(kIdKey).toString(), id)) {
        qDebug().noquote() << "Could not read the id of" << desc;
        return {};
    }
    if (!values.contains(id))
        return {};
    PropertyTreeItem *item = idProperties.value(id);
    if (!item || !rowIndexes.contains(id)) {
        qDebug().noquote() << "Could not find a property for" << desc;
        return {};
    }
    const MachineSettingRow &row = table.rows.at(rowIndexes.value(id));
    PropertyTreeEditor *tree = ui->widget;
    switch (row.type) {
    case MachineSettingRow::OnOff:
        if (!value.isBool()) {
            qDebug().noquote() << "Loaded setting for" << desc << "is not bool, but" << jsonText(value);
            return tr("not on or off, but %1").arg(shownValue(value));
        }
        if (value.toBool() != values.value(id).toBool())
            tree->setValue(item, value.toBool());
        return {};
    case MachineSettingRow::Whole: {
        int whole = 0;
        // A number that is no whole int32 keeps the setting rather than setting it to 0.
        if (!wholeInt32(value, whole)) {
            qDebug().noquote() << "Loaded setting for" << desc << "is not numeric, but" << jsonText(value);
            return tr("not a number it can hold, but %1").arg(shownValue(value));
        }
        if (whole != values.value(id).toInt())
            tree->setValue(item, whole);
        return {};
    }
    case MachineSettingRow::Real:
        if (!value.isDouble()) {
            qDebug().noquote() << "Loaded setting for" << desc << "is not numeric, but" << jsonText(value);
            return tr("not a number it can hold, but %1").arg(shownValue(value));
        }
        if (value.toDouble() != values.value(id).toDouble())
            tree->setValue(item, value.toDouble());
        return {};
    case MachineSettingRow::Choice: {
        if (!value.isString()) {
            qDebug().noquote() << "Loaded setting for" << desc << "is not a string, but" << jsonText(value);
            return tr("not a text, but %1").arg(shownValue(value));
        }
        const QString text = value.toString();
        for (int k = 0; k < row.options.size(); ++k) {
            if (row.options.at(k).text == text) {
                tree->setValue(item, k);
                return {};
            }
        }
        qDebug().noquote() << "Loaded setting for" << desc << ": Enum value" << text << "not found.";
        return tr("no choice named %1").arg(shownValue(value));
    }
    default:
        return {};
    }
}

MachineSettings::BackupResult MachineSettings::writeBackup()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device || device->GUID.isEmpty())
        return BackupResult::NoDevice;
    if (!isPlainBackupFolderName(device->GUID)) {
        qWarning().noquote() << "Machine settings: no backup for a device GUID that is no folder name:" << device->GUID;
        return BackupResult::Failed;
    }
    const QString folder = machineSettingsBackupFolder(device->GUID);
    if (folder.isEmpty() || !QDir(folder).exists())
        return BackupResult::Failed;

    // A name already taken within the same second gets "-2", "-3", ...: the earlier backup
    // holds the state before the first change and is never replaced.
    const QString stamp = QDateTime::currentDateTime().toString(kBackupStamp);
    QString path = QStringLiteral("%1/%2%3").arg(folder, stamp, kExtension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2-%3%4").arg(folder, stamp).arg(n).arg(kExtension);
    if (!writeSettingsFile(path, false, true))
        return BackupResult::Failed;

    // Only a written backup makes room: the oldest go, in the order they were made.
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*") + kExtension}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return backupOrder(a) < backupOrder(b);
    });
    for (qsizetype i = 0; i < names.size() - kBackupsKept; ++i)
        dir.remove(names.at(i));
    return BackupResult::Written;
}
