// The device list of the preferences record: identifiers, reading and writing the list,
// importing device profiles and dropping devices no driver knows.
#include "ui/prefs/AppPrefs.h"

#include "core/AppGlobals.h"
#include "core/SafeFileRead.h"
#include "document/DeviceDefinition.h"
#include "laser/ProtocolDescriptor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <algorithm>

QJsonArray AppPrefs::devicesToJson(const QList<DeviceDefinition *> &devices)
{
    QJsonArray out;
    for (DeviceDefinition *d : devices) {
        // Null entries are left out, so the array can be shorter than the list and devices after a
        // null move down one position.
        if (!d)
            continue;
        QJsonObject o;
        // The writer's answer does not matter: whatever it wrote is the device.
        d->toJson(o, false);
        out.append(o);
    }
    return out;
}

// The list owns its devices. Each one is dropped as the current device before it is deleted, so
// appGlobals.device never points at freed memory. DefaultDevice is left as it was.
void AppPrefs::clearDevices()
{
    for (DeviceDefinition *&d : DeviceList) {
        if (!d)
            continue;
        if (appGlobals.device == d)
            appGlobals.device = nullptr;
        delete d;
        d = nullptr;
    }
    DeviceList.clear();
}

namespace {

constexpr int kGuidLength = 10;

// Device names of earlier versions and the driver names that replace them; the first row
// whose old name matches exactly applies.
struct LegacyDeviceName
{
    const char *oldName;
    const char *newName;
};
constexpr LegacyDeviceName kLegacyDeviceNames[] = {
    {"Smoothie", "Smoothieware"},
    {"Cohesion3D (Smoothie)", "Smoothieware"},
    {"Cohesion3D (GRBL)", "GRBL-LPC"},
    {"Gerbil (GRBL)", "GRBL"},
    {"Gistroy (GRBL)", "GRBL"},
    {"Due (GRBL)", "GRBL"},
    {"LaserLine NX-01", "GRBL"},
    {"Kent Lasers Solo-SE", "Trocen-AWC"},
    {"Quarn Laser - HP", "Trocen-AWC"},
    {"LaserUp (Ruida)", "Ruida"},
    {"Quarn Laser", "Ruida"},
    {"Glowmark 2", "Glowmark 2 / Core"},
};

// This board must not home when it is activated.
constexpr const char *kNoHomingDevice = "Glowmark 2 / Core";

// The homing check comes after the renaming, so it catches both a stored "Glowmark 2", just
// renamed, and a device already stored under the new name.
void renameLegacyDevice(DeviceDefinition &d)
{
    for (const LegacyDeviceName &row : kLegacyDeviceNames) {
        if (d.Name == QLatin1String(row.oldName)) {
            d.Name = QString::fromLatin1(row.newName);
            break;
        }
    }
    if (d.Name == QLatin1String(kNoHomingDevice))
        d.HomeOnStartup = false;
}

// Deletes `d`, first letting go of it as the current device.
void deleteDevice(DeviceDefinition *d)
{
    if (appGlobals.device == d)
        appGlobals.device = nullptr;
    delete d;
}

} // namespace

// Braces and dashes included, the UUID text has 38 characters, and its Base64 form has 51 letters
// and digits plus one padding sign, which the filter drops. The start is then drawn from 0 to 40,
// because bounded() excludes its limit of 41, and ten characters are taken from there. A result
// already used in DeviceList is thrown away and drawn again.
QString AppPrefs::newDeviceGuid() const
{
    for (;;) {
        const QByteArray text = QUuid::createUuid().toString(QUuid::WithBraces).toLatin1().toBase64();
        QString guid;
        for (char c : text) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                guid.append(QLatin1Char(c));
        }
        if (guid.size() > kGuidLength) {
            const int start = int(QRandomGenerator::global()->bounded(guid.size() - kGuidLength));
            guid = guid.mid(start, kGuidLength);
        }
        const bool taken = std::any_of(DeviceList.begin(), DeviceList.end(),
                                       [&](const DeviceDefinition *d) { return d && d->GUID == guid; });
        if (!taken)
            return guid;
    }
}

// The caller owns the returned devices; DeviceList is only read, to keep new identifiers apart
// from those in it. A value that is not an array gives an empty list, and elements that cannot be
// read are skipped.
QList<DeviceDefinition *> AppPrefs::parseDeviceList(const QJsonValue &value) const
{
    QList<DeviceDefinition *> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        // Reading into a local object means a refused element needs no cleanup; only an accepted
        // device is copied to the heap.
        DeviceDefinition d;
        if (!d.fromJson(element.toObject()))
            continue;
        renameLegacyDevice(d);
        if (d.GUID.isEmpty())
            d.GUID = newDeviceGuid();
        auto *copy = new DeviceDefinition;
        *copy = d;
        out.append(copy);
    }
    return out;
}

// Adds the devices behind those already listed and replaces none: a clashing identifier or display
// name is changed on the newcomer. DeviceList takes ownership.
DeviceDefinition *AppPrefs::importDevices(const QJsonObject &object)
{
    const auto list = object.constFind(QStringLiteral("DeviceList"));
    if (list == object.constEnd())
        return nullptr;
    const QList<DeviceDefinition *> added = parseDeviceList(*list);
    if (added.isEmpty())
        return nullptr;

    // Both sets grow with each device added, so clashes within the import are found as well as
    // clashes with the existing list.
    QSet<QString> names;
    QSet<QString> guids;
    for (const DeviceDefinition *d : std::as_const(DeviceList)) {
        if (d) {
            names.insert(d->DisplayName);
            guids.insert(d->GUID);
        }
    }
    for (DeviceDefinition *d : added) {
        if (guids.contains(d->GUID))
            d->GUID = newDeviceGuid();
        guids.insert(d->GUID);

        // With "Laser" and "Laser (1)" taken, an imported "Laser" tries "Laser (1)" and then
        // becomes "Laser (2)". The number goes on the unchanged DisplayName each time, so suffixes
        // do not pile up.
        QString name = d->DisplayName;
        for (int i = 1; names.contains(name); ++i) {
            name = QStringLiteral("%1 (%2)").arg(d->DisplayName).arg(i);
            d->ImportedDisplayName = d->DisplayName;
        }
        d->DisplayName = name;
        names.insert(name);
        DeviceList.append(d);
    }
    return DeviceList.last();
}

DeviceDefinition *AppPrefs::loadDeviceFile(const QString &path, QString *why)
{
    // Failures leave through here, so each is logged and explained the same way. On success `why`
    // is not touched.
    const auto refuse = [&](const QString &reason) -> DeviceDefinition * {
        qWarning().noquote() << "Device profile" << path << "not read:" << reason;
        if (why)
            *why = reason;
        return nullptr;
    };
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok())
        return refuse(read.reason);
    if (bytes.isEmpty())
        return refuse(QCoreApplication::translate("AppPrefs", "the file is empty"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Device profile parse error:" << error.errorString() << error.offset;
        return refuse(QCoreApplication::translate("AppPrefs", "it is not a device profile (%1 at byte %2)")
                          .arg(error.errorString())
                          .arg(error.offset));
    }
    // A document whose top level is not an object yields an empty object here, and so ends in the
    // refusal below.
    DeviceDefinition *added = importDevices(doc.object());
    if (!added)
        return refuse(QCoreApplication::translate("AppPrefs", "it holds no device this program knows"));
    return added;
}

void AppPrefs::removeUnknownDevices()
{
    // Going backwards keeps the indices still to be visited valid after a removal. Null entries
    // are removed too. With the default at 2, removing entry 0 makes it 1; removing entry 2 itself
    // makes it 0, where later removals leave it.
    for (int i = int(DeviceList.size()) - 1; i >= 0; --i) {
        DeviceDefinition *d = DeviceList.at(i);
        if (d && findProtocolDescriptor(d->Name))
            continue;
        if (d)
            deleteDevice(d);
        DeviceList.removeAt(i);
        // The default stays on the same laser; losing the default itself falls back to the
        // first device.
        if (i == DefaultDevice)
            DefaultDevice = 0;
        else if (i < DefaultDevice)
            --DefaultDevice;
    }
}
