/*
 * Loads and saves one device definition as JSON and answers questions about it, such as its typed
 * settings, its icon, the scan shift at a speed or a position held within the bed. fromJson reads
 * names first, because the bed size warnings use them, then tables and layers, then replaces
 * Settings, and reads macros last, since they may still sit among the settings. The typed getters
 * and setters all work on that one Settings object, so the stored JSON type decides whether a
 * getter succeeds. Layers live in owning lists that copy deeply, so two definitions never share a
 * layer object.
 */
#include "document/DeviceDefinition.h"

#include "document/CameraSize.h"
#include "document/JsonValues.h"

#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Read defaults for keys whose absence resets the field.
constexpr float kReadDefaultWidth = 300.0f;
// Width and height fall back to these when the key is absent, and also when the value is unusable
// and the device type offers no size.
constexpr float kReadDefaultHeight = 200.0f;
// The settings keys are numbered from 0 to 5.
constexpr int kLegacyMacroCount = 6;
// A warning shows at most this much of a value that is not a number.
constexpr int kShownValueChars = 40;

// Only a definition with exactly this Name loads and saves its working layers under "CutList";
// others store just their default layers.
const QString kJczFiber = QStringLiteral("JCZFiber");

// Takes JSON numbers only: the text "12" gives the fallback, as a missing key does. The caller
// always gets a value, so a field assigned from this is reset when its key is absent.
float numberOr(const QJsonObject &in, const char *key, float fallback)
{
    const QJsonValue v = in.value(QLatin1String(key));
    return v.isDouble() ? jsonToFloat(v.toDouble()) : fallback;
}

// Missing keys and values of another type both give an empty string, so callers cannot tell them
// from a stored empty text.
QString stringOr(const QJsonObject &in, const QString &key)
{
    const QJsonValue v = in.value(key);
    return v.isString() ? v.toString() : QString();
}

// A row field that is missing or not a number reads as 0.
void readTable(const QJsonObject &in, const char *key, QList<ReverseInterval> &table)
{
    // A missing key leaves the table as it was, while an empty array empties it. This lets a later
    // profile object replace the rows or leave them alone.
    const QJsonValue v = in.value(QLatin1String(key));
    if (!v.isArray())
        return;
    QList<ReverseInterval> rows;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        ReverseInterval r;
        r.Speed = numberOr(o, "Speed", 0.0f);
        r.LineShift = numberOr(o, "LineShift", 0.0f);
        r.StartAdjust = numberOr(o, "StartAdjust", 0.0f);
        rows.append(r);
    }
    table = rows;
}

// The counterpart of readTable: the same three keys, with the rows in their present order, which
// scanOffsetForSpeed depends on.
QJsonArray tableToJson(const QList<ReverseInterval> &table)
{
    QJsonArray out;
    for (const ReverseInterval &r : table) {
        QJsonObject o;
        o.insert(QLatin1String("Speed"), double(r.Speed));
        o.insert(QLatin1String("LineShift"), double(r.LineShift));
        o.insert(QLatin1String("StartAdjust"), double(r.StartAdjust));
        out.append(o);
    }
    return out;
}

// Reads layer objects into new layers, sorted into the image and the other list.
void readLayerArray(const QJsonObject &in, const char *key, DeviceLayerList &layers,
                    DeviceLayerList &imageLayers)
{
    // Adds to both lists and never clears them. A missing key or an entry that is not an object
    // adds nothing.
    const QJsonValue v = in.value(QLatin1String(key));
    if (!v.isArray())
        return;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            continue;
        auto layer = std::make_unique<CutSetting>();
        // The layer has to be read before it is sorted, because whether it is an image layer
        // depends on its content.
        CutSetting::fromJson(e.toObject(), layer.get());
        if (layer->isImage())
            imageLayers.append(std::move(layer));
        else
            layers.append(std::move(layer));
    }
}

// Writes one half of a list, the tool layers or the others. toJson calls it once for each half
// because they are stored under different keys.
void appendLayers(QJsonArray &out, const DeviceLayerList &layers, bool toolLayers)
{
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const CutSetting *layer = layers.at(i);
        if (!layer || layer->isToolLayer() != toolLayers)
            continue;
        QJsonObject o;
        layer->writeJson(o, false);
        out.append(o);
    }
}

} // namespace

// The new list starts empty and leaves the work to the assignment, so the rule for copying layers
// stands in one place.
DeviceLayerList::DeviceLayerList(const DeviceLayerList &other)
{
    *this = other;
}

// Copies each layer object, not just the pointer, and keeps empty entries so that positions match.
DeviceLayerList &DeviceLayerList::operator=(const DeviceLayerList &other)
{
    if (this == &other)
        return *this;
    // The copies are complete before the old layers go. If copying one of them throws, this list
    // still holds what it had.
    std::vector<std::unique_ptr<CutSetting>> copies;
    copies.reserve(other.m_layers.size());
    for (const auto &layer : other.m_layers)
        copies.push_back(layer ? std::make_unique<CutSetting>(*layer) : nullptr);
    clear();
    m_layers = std::move(copies);
    return *this;
}

DeviceLayerList::~DeviceLayerList()
{
    clear();
}

// Takes over ownership. A null pointer is stored as an empty entry, which the copying and writing
// code allows for.
void DeviceLayerList::append(std::unique_ptr<CutSetting> layer)
{
    m_layers.push_back(std::move(layer));
}

// Removes layers from the back, so they are destroyed in the reverse of the order in which they
// were added.
void DeviceLayerList::clear()
{
    while (!m_layers.empty())
        m_layers.pop_back();
}

// The pointers are only lent: the list still owns the layers, and they become invalid once it is
// cleared, assigned or destroyed. Empty entries appear as null.
QList<CutSetting *> DeviceLayerList::toList() const
{
    QList<CutSetting *> out;
    for (const auto &layer : m_layers)
        out.append(layer.get());
    return out;
}

// "None" until a creator sets the real kind, so a definition never names a random kind.
DeviceDefinition::DeviceDefinition()
    : connectionKind(ConnectionKindId::None)
{
}

// Builds a new definition from the defaults of a protocol. The first connection kind listed is the
// preferred one; with an empty list the kind stays None.
DeviceDefinition DeviceDefinition::fromDeviceType(const ProtocolDescriptor &type)
{
    DeviceDefinition device;
    if (!type.connectionKinds.isEmpty())
        device.connectionKind = type.connectionKinds.constFirst();
    device.Name = type.name;
    device.DisplayName = type.name;
    device.Width = type.defaultWidth;
    device.Height = type.defaultHeight;
    device.MirrorX = type.defaultMirrorX;
    device.MirrorY = type.defaultMirrorY;
    device.HomeOnStartup = type.defaultHomeOnStartup;
    // Z support has no field of its own. It is kept in Settings, where getBool finds it under the
    // same key.
    device.setBool(QStringLiteral("EnableZ"), type.defaultEnableZ);
    return device;
}

// Chooses a bed size in millimetres. An absent key gives the general default without a warning; a
// wrong type or a size out of bounds gives the default of the device type, if it has one, and adds
// a warning. With "Width" stored as the text "400", a type default of 600 gives 600, and without a
// type the result is 300.
float DeviceDefinition::bedSize(const QJsonObject &in, const char *key, float missing, float typeDefault)
{
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isUndefined())
        return missing;
    // Relies on Name and DisplayName being read already, so fromJson calls this only after both.
    const QString name = DisplayName.isEmpty() ? Name : DisplayName;
    if (!v.isDouble()) {
        // A text or null where the size belongs is said as plainly as a size out of bounds.
        const float used = typeDefault > 0.0f ? typeDefault : missing;
        // QJsonDocument can hold only an array or an object, so the value is wrapped in an array
        // and the two brackets are cut off again: [null] is shown as null.
        const QByteArray shown = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        readWarnings.append(QCoreApplication::translate("DeviceDefinition",
                                                        "The device '%1' has a %2 of %3, not a number: %4 mm is "
                                                        "used instead.")
                                .arg(name, QString::fromLatin1(key).toLower(),
                                     QString::fromUtf8(shown.mid(1, shown.size() - 2)).left(kShownValueChars))
                                .arg(double(used)));
        qWarning().noquote() << readWarnings.constLast();
        return used;
    }
    const double read = v.toDouble();
    // Both bounds are allowed values. The check is made on the double, before it is narrowed to
    // float.
    if (std::isfinite(read) && read >= double(kMinBedSize) && read <= double(kMaxBedSize))
        return float(read);
    const float used = typeDefault > 0.0f ? typeDefault : missing;
    readWarnings.append(QCoreApplication::translate("DeviceDefinition",
                                                    "The device '%1' has a %2 of %3 mm, outside %4 to %5 mm: "
                                                    "%6 mm is used instead.")
                            .arg(name, QString::fromLatin1(key).toLower(), QString::number(read, 'g', 6))
                            .arg(double(kMinBedSize))
                            .arg(double(kMaxBedSize))
                            .arg(double(used)));
    qWarning().noquote() << readWarnings.constLast();
    return used;
}

// Takes the first two parts of the path, ignoring empty ones: "/a//b/c" gives "a" and "b", and the
// third part is not used.
void DeviceDefinition::splitProfilePath()
{
    const QStringList parts = ProfilePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    profilePart1.clear();
    if (!parts.isEmpty())
        profilePart1 = parts.at(0);
    if (parts.size() >= 2)
        profilePart2 = parts.at(1);
}

// Reads one JSON object over the present state, so profiles can be layered. Some fields are reset
// when their key is absent, others keep their value. The result is false only when "Type" names no
// known connection kind; everything else has been read by then, and connectionKind keeps its
// earlier value.
bool DeviceDefinition::fromJson(const QJsonObject &in)
{
    readJsonString(in, "Name", Name);

    readJsonString(in, "ProfilePath", ProfilePath);
    // Without a path of its own the device is filed under its name. This must happen before the
    // path is split.
    if (ProfilePath.isEmpty())
        ProfilePath = Name;
    splitProfilePath();

    const QString typeText = stringOr(in, QStringLiteral("Type"));
    readJsonString(in, "Info", Info);

    // Prepares a name in case "DisplayName" is absent: Name "A" and Type "B" give "A - B", and an
    // empty type gives just "A".
    DisplayName = typeText.isEmpty() ? Name : Name + QStringLiteral(" - ") + typeText;
    readJsonString(in, "DisplayName", DisplayName);

    // Reset before their keys are read further down, so a profile without these keys means no
    // mirroring.
    MirrorX = false;
    MirrorY = false;
    readJsonString(in, "GUID", GUID);
    // Emptied just before the two size checks, which may add to it, so it describes the latest
    // read only.
    readWarnings.clear();
    // The protocol is found by the device name and may be null. Its size then counts as 0, which
    // bedSize takes as no default.
    const ProtocolDescriptor *type = findProtocolDescriptor(Name);
    const float width = bedSize(in, "Width", kReadDefaultWidth, type ? type->defaultWidth : 0.0f);
    const float height = bedSize(in, "Height", kReadDefaultHeight, type ? type->defaultHeight : 0.0f);
    const float processX = numberOr(in, "ProcessOffsetX", 0.0f);
    const float processY = numberOr(in, "ProcessOffsetY", 0.0f);
    const float laser2X = numberOr(in, "Laser2OffsetX", 0.0f);
    const float laser2Y = numberOr(in, "Laser2OffsetY", 0.0f);

    readJsonBool(in, "MirrorX", MirrorX);
    readJsonBool(in, "MirrorY", MirrorY);
    readJsonBool(in, "HomeOnStartup", HomeOnStartup);
    readJsonString(in, "LastCamera", LastCamera);
    readJsonString(in, "LastCameraName", LastCameraName);
    readJsonString(in, "LastDevLibraryPath", LastDevLibraryPath);
    readJsonBool(in, "EnableProcessOffset", EnableProcessOffset);
    readJsonBool(in, "EnableLaser2Offset", EnableLaser2Offset);
    readJsonBool(in, "ReverseIntervalCompensation", ReverseIntervalCompensation);
    readJsonString(in, "Checklist", Checklist);

    // Each table is replaced as a whole if its key holds an array; rows of two profiles are never
    // mixed.
    readTable(in, "ReverseIntervals", ReverseIntervals);
    readTable(in, "ReverseIntervals2", ReverseIntervals2);

    readJsonFloat(in, "MoveJogDistance", MoveJogDistance);
    readJsonFloat(in, "MoveJogSpeed", MoveJogSpeed);
    readJsonFloat(in, "MoveJogZDistance", MoveJogZDistance);
    readJsonFloat(in, "MoveJogZSpeed", MoveJogZSpeed);
    readJsonFloat(in, "ToolPower", ToolPower);
    readJsonBool(in, "JogContinuous", JogContinuous);
    readJsonBool(in, "PositionTimerEnable", PositionTimerEnable);

    // Profiles are layered by reading several objects in turn: the lists keep growing.
    readLayerArray(in, "DefaultCutList", defaultCutList, defaultImageCutList);
    // toJson writes "CutList" under the same condition, so a change to one needs the same change
    // to the other.
    if (Name == kJczFiber)
        readLayerArray(in, "CutList", cutList, imageCutList);

    const QJsonValue coords = in.value(QLatin1String("UserCoords"));
    // An array replaces the whole list, even when it is empty. Entries that are not objects are
    // skipped.
    if (coords.isArray()) {
        QList<UserCoord> list;
        const QJsonArray array = coords.toArray();
        for (const QJsonValue &e : array) {
            if (!e.isObject())
                continue;
            const QJsonObject o = e.toObject();
            UserCoord c;
            readJsonString(o, "Name", c.Name);
            readJsonFloat(o, "XPos", c.XPos);
            readJsonFloat(o, "YPos", c.YPos);
            readJsonFloat(o, "ZPos", c.ZPos);
            readJsonBool(o, "IncludeZ", c.IncludeZ);
            list.append(c);
        }
        UserCoords = list;
    }

    // Assigned whether or not the keys were there, so a profile without offsets sets them back to
    // 0.
    Width = width;
    Height = height;
    ProcessOffsetX = processX;
    ProcessOffsetY = processY;
    Laser2OffsetX = laser2X;
    Laser2OffsetY = laser2Y;

    const QJsonValue settings = in.value(QLatin1String("Settings"));
    if (settings.isObject()) {
        // The settings are exchanged as a whole, not merged key by key: a setting missing from the
        // new object is gone afterwards. If "Settings" itself is missing, the present ones stay.
        Settings = settings.toObject();
        dropCameraSizeOutOfRange(*this);
    }

    // Has to follow the assignment of Settings, because macros in the settings form are taken out
    // of that object.
    readMacros(in);

    // Resolved last, so that an unknown kind cannot keep the other values from being read.
    const ConnectionKind *kind = findConnectionKindByName(typeText);
    if (!kind)
        return false;
    connectionKind = kind->kindId;
    return true;
}

// Fills the macro list from one of two forms. An array under "Macros" wins, even an empty one, and
// the numbered settings keys are then not looked at.
void DeviceDefinition::readMacros(const QJsonObject &in)
{
    Macros.clear();
    macroWarnings.clear();
    const QJsonValue macros = in.value(QLatin1String("Macros"));
    if (macros.isArray()) {
        const QJsonArray array = macros.toArray();
        for (const QJsonValue &e : array) {
            // The limit counts macros that were kept, not array entries, so a skipped entry uses
            // up no place. The warning is given once, as the loop ends here.
            if (Macros.size() == kMaxMacros) {
                const QString name = DisplayName.isEmpty() ? Name : DisplayName;
                macroWarnings.append(QCoreApplication::translate("DeviceDefinition",
                                                                 "The device '%1' has %2 macros: the first %3 are "
                                                                 "kept, the rest are dropped.")
                                         .arg(name)
                                         .arg(array.size())
                                         .arg(kMaxMacros));
                qWarning().noquote() << macroWarnings.constLast();
                break;
            }
            if (!e.isObject()) {
                qWarning() << "item is not a json object";
                continue;
            }
            // A missing label or content becomes an empty text and the macro is still kept, unlike
            // in the settings form below, where an empty pair is dropped.
            const QJsonObject o = e.toObject();
            Macros.append(DeviceMacro{stringOr(o, QStringLiteral("Label")),
                                      stringOr(o, QStringLiteral("Content"))});
        }
        return;
    }
    if (!macros.isUndefined())
        qWarning() << "Macros entry is not an array!";

    // The older form kept six macros as settings keys; they move to "Macros" on the next save.
    for (int i = 0; i < kLegacyMacroCount; ++i) {
        const QString labelKey = QStringLiteral("Macro%1_Label").arg(i);
        const QString contentKey = QStringLiteral("Macro%1_Content").arg(i);
        QString label;
        QString content;
        // The key is removed whenever it exists, even if its value is not a text, so nothing of
        // this form is left in Settings.
        if (Settings.contains(labelKey)) {
            label = stringOr(Settings, labelKey);
            Settings.remove(labelKey);
        }
        if (Settings.contains(contentKey)) {
            content = stringOr(Settings, contentKey);
            Settings.remove(contentKey);
        }
        if (!label.isEmpty() || !content.isEmpty())
            Macros.append(DeviceMacro{label, content});
    }
}

// Adds the definition to the given object and returns true on every path. It is not const, because
// an empty ProfilePath is filled in on the member as well. With a known connection kind, nameOnly
// stops after Name and ProfilePath.
bool DeviceDefinition::toJson(QJsonObject &out, bool nameOnly)
{
    const ConnectionKind *kind = findConnectionKind(connectionKind);
    if (kind) {
        out.insert(QLatin1String("Name"), Name);
        if (ProfilePath.isEmpty())
            ProfilePath = Name;
        out.insert(QLatin1String("ProfilePath"), ProfilePath);
        if (nameOnly)
            return true;

        // The kind is stored by its short name, not its number, and fromJson looks it up by that
        // text again.
        out.insert(QLatin1String("Type"), kind->shortName);
        out.insert(QLatin1String("DisplayName"), DisplayName);
        out.insert(QLatin1String("Width"), double(Width));
        out.insert(QLatin1String("Height"), double(Height));
        out.insert(QLatin1String("MirrorX"), MirrorX);
        out.insert(QLatin1String("MirrorY"), MirrorY);
        out.insert(QLatin1String("HomeOnStartup"), HomeOnStartup);
        out.insert(QLatin1String("ProcessOffsetX"), double(ProcessOffsetX));
        out.insert(QLatin1String("ProcessOffsetY"), double(ProcessOffsetY));
        out.insert(QLatin1String("Laser2OffsetX"), double(Laser2OffsetX));
        out.insert(QLatin1String("Laser2OffsetY"), double(Laser2OffsetY));
        out.insert(QLatin1String("EnableProcessOffset"), EnableProcessOffset);
        out.insert(QLatin1String("EnableLaser2Offset"), EnableLaser2Offset);
        out.insert(QLatin1String("MoveJogDistance"), double(MoveJogDistance));
        out.insert(QLatin1String("MoveJogSpeed"), double(MoveJogSpeed));
        out.insert(QLatin1String("MoveJogZDistance"), double(MoveJogZDistance));
        out.insert(QLatin1String("MoveJogZSpeed"), double(MoveJogZSpeed));
        out.insert(QLatin1String("ToolPower"), double(ToolPower));
        out.insert(QLatin1String("MoveJogFromOrigin"), MoveJogFromOrigin);
        out.insert(QLatin1String("JogContinuous"), JogContinuous);
        out.insert(QLatin1String("PositionTimerEnable"), PositionTimerEnable);
        // An empty list writes no key, and fromJson leaves its list alone when the key is absent.
        if (!UserCoords.isEmpty()) {
            QJsonArray coords;
            for (const UserCoord &c : std::as_const(UserCoords)) {
                QJsonObject o;
                o.insert(QLatin1String("Name"), c.Name);
                o.insert(QLatin1String("XPos"), double(c.XPos));
                o.insert(QLatin1String("YPos"), double(c.YPos));
                o.insert(QLatin1String("ZPos"), double(c.ZPos));
                o.insert(QLatin1String("IncludeZ"), c.IncludeZ);
                coords.append(o);
            }
            out.insert(QLatin1String("UserCoords"), coords);
        }
        out.insert(QLatin1String("Info"), Info);
        out.insert(QLatin1String("GUID"), GUID);
        out.insert(QLatin1String("LastCamera"), LastCamera);
        out.insert(QLatin1String("LastCameraName"), LastCameraName);
        out.insert(QLatin1String("LastDevLibraryPath"), LastDevLibraryPath);
        out.insert(QLatin1String("ReverseIntervalCompensation"), ReverseIntervalCompensation);
        out.insert(QLatin1String("Checklist"), Checklist);
        if (!ReverseIntervals.isEmpty())
            out.insert(QLatin1String("ReverseIntervals"), tableToJson(ReverseIntervals));
        if (!ReverseIntervals2.isEmpty())
            out.insert(QLatin1String("ReverseIntervals2"), tableToJson(ReverseIntervals2));
    }

    if (!nameOnly) {
        // Normal and image layers share one array. That loses nothing, since readLayerArray sorts
        // them into two lists again by their content.
        QJsonArray defaults;
        appendLayers(defaults, defaultCutList, false);
        appendLayers(defaults, defaultImageCutList, false);
        out.insert(QLatin1String("DefaultCutList"), defaults);

        // Tool layers were left out above and go under their own key.
        QJsonArray tools;
        appendLayers(tools, defaultCutList, true);
        out.insert(QLatin1String("DefaultToolCutList"), tools);

        if (Name == kJczFiber) {
            QJsonArray saved;
            appendLayers(saved, cutList, false);
            appendLayers(saved, imageCutList, false);
            out.insert(QLatin1String("CutList"), saved);
        }
    }

    out.insert(QLatin1String("Settings"), Settings);
    QJsonArray macros;
    for (const DeviceMacro &m : std::as_const(Macros)) {
        QJsonObject o;
        o.insert(QLatin1String("Label"), m.Label);
        o.insert(QLatin1String("Content"), m.Content);
        macros.append(o);
    }
    // Written even when empty. The array tells the next read that the macros are in this form, so
    // the numbered settings keys are not searched.
    out.insert(QLatin1String("Macros"), macros);
    return true;
}

// Succeeds only if the stored value is a JSON bool; a 1 or the text "true" does not count. On
// failure the output keeps its value, so a caller can put its default there first.
bool DeviceDefinition::getBool(const QString &key, bool &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// JSON has a single number type, so a value stored with setFloat is accepted here too and
// converted to an integer.
bool DeviceDefinition::getInt(const QString &key, int32_t &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isDouble())
        return false;
    out = jsonToInt32(v.toDouble());
    return true;
}

bool DeviceDefinition::getFloat(const QString &key, float &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isDouble())
        return false;
    out = jsonToFloat(v.toDouble());
    return true;
}

bool DeviceDefinition::getString(const QString &key, QString &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Returns a nested object as a converted copy; changes to it reach Settings only through setMap.
bool DeviceDefinition::getMap(const QString &key, QVariantMap &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isObject())
        return false;
    out = v.toObject().toVariantMap();
    return true;
}

// All entries must be numbers. The output is filled on the way, so for [1, 2, "x"] the result is
// false and the list holds 1 and 2; use it only after a true result.
bool DeviceDefinition::floatArray(const QString &key, QList<double> &out) const
{
    const QJsonValue v = Settings.value(key);
    if (!v.isArray())
        return false;
    out.clear();
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array) {
        if (!e.isDouble())
            return false;
        out.append(e.toDouble());
    }
    return true;
}

void DeviceDefinition::setBool(const QString &key, bool value)
{
    // Replaces whatever the key held before, whatever its type. The next read must then use the
    // getter for the new type.
    Settings.insert(key, value);
}

void DeviceDefinition::setInt(const QString &key, int32_t value)
{
    Settings.insert(key, value);
}

void DeviceDefinition::setFloat(const QString &key, float value)
{
    // JSON numbers are doubles, and widening a float to double loses nothing.
    Settings.insert(key, double(value));
}

void DeviceDefinition::setString(const QString &key, const QString &value)
{
    Settings.insert(key, value);
}

void DeviceDefinition::setFloatArray(const QString &key, const QList<double> &values)
{
    QJsonArray array;
    for (double d : values)
        array.append(d);
    Settings.insert(key, array);
}

void DeviceDefinition::setMap(const QString &key, const QVariantMap &values)
{
    // Only values that QJsonObject::fromVariantMap can express in JSON survive this step.
    Settings.insert(key, QJsonObject::fromVariantMap(values));
}

void DeviceDefinition::removeSetting(const QString &key)
{
    Settings.remove(key);
}

bool DeviceDefinition::isNetworkConnection() const
{
    // The connection-kind numbers of the laser layer, which this layer may not include.
    constexpr int32_t kUdp = 2, kTcp = 3, kTcpRelay = 4, kHttp = 7;
    // The constants repeat numbers that belong to the laser layer. If those are renumbered there,
    // the copies have to follow, since the compiler cannot check them.
    return connectionKind == kUdp || connectionKind == kTcp || connectionKind == kTcpRelay
        || connectionKind == kHttp;
}

// Tries the picture stored with the device, then the logo of its protocol, and otherwise returns
// an empty icon. Building a QPixmap needs a running QGuiApplication.
QIcon DeviceDefinition::icon() const
{
    QString encoded;
    // A picture set in "DeviceIcon" decides the result: if it cannot be decoded the icon is empty,
    // and the protocol logo is not tried.
    if (getString(QStringLiteral("DeviceIcon"), encoded) && !encoded.isEmpty()) {
        const QImage image = QImage::fromData(QByteArray::fromBase64(encoded.toLatin1()));
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }
    const ProtocolDescriptor *descriptor = findProtocolDescriptor(Name);
    if (descriptor && !descriptor->logoResource.isEmpty()) {
        const QImage logo(descriptor->logoResource);
        if (!logo.isNull())
            return QIcon(QPixmap::fromImage(logo));
    }
    return QIcon();
}

// Finds the line shift and start adjustment for a speed by linear interpolation between two table
// rows. The rows must be in ascending order of Speed, as nothing here sorts them. With rows 100
// (shift 0.1) and 200 (shift 0.3), speed 150 gives t = 0.5 and a shift of 0.2.
void DeviceDefinition::scanOffsetForSpeed(float speed, ReverseInterval &out, bool secondLaser) const
{
    // Set before the early returns, so with compensation off or an empty table the caller gets its
    // own speed and zero shifts.
    out = ReverseInterval{speed, 0.0f, 0.0f};
    if (!ReverseIntervalCompensation)
        return;
    const QList<ReverseInterval> &table = secondLaser ? ReverseIntervals2 : ReverseIntervals;
    if (table.isEmpty())
        return;
    // One row gives no slope, so its values hold for all speeds, and the speed reported stays the
    // one asked for.
    if (table.size() == 1) {
        out.LineShift = table.constFirst().LineShift;
        out.StartAdjust = table.constFirst().StartAdjust;
        return;
    }

    const qsizetype last = table.size() - 1;
    qsizetype lo = 0;
    qsizetype hi = 1;
    // Below the table the first two rows are used, which extends their line downwards.
    if (speed < table.at(0).Speed) {
        lo = 0;
        hi = 1;
    } else if (speed >= table.at(last).Speed) {
        // From the last row upwards the line through the last two rows is extended, counted from
        // the last one. With the rows 100 (0.1) and 200 (0.3), speed 300 gives a span of -100, t =
        // -1 and a shift of 0.5.
        lo = last;
        hi = last - 1;
    } else {
        hi = last; // also the answer for a NaN speed, which no row encloses
        for (qsizetype i = 1; i <= last; ++i) {
            // Stops at the first row that is not slower. A speed equal to that row's gives t = 1
            // and so the values of the row itself.
            if (!(table.at(i).Speed < speed)) {
                hi = i;
                break;
            }
        }
        lo = hi - 1;
    }

    const ReverseInterval &a = table.at(lo);
    const ReverseInterval &b = table.at(hi);
    const float span = b.Speed - a.Speed;
    // Two rows of equal speed give no slope: take the lower row's values as they are.
    const float t = span == 0.0f ? 0.0f : (speed - a.Speed) / span;
    out.LineShift = a.LineShift + (b.LineShift - a.LineShift) * t;
    out.StartAdjust = a.StartAdjust + (b.StartAdjust - a.StartAdjust) * t;
    // Comes out as the requested speed, apart from rounding. Only with two rows of equal speed is
    // it the speed of the row instead.
    out.Speed = a.Speed + t * (b.Speed - a.Speed);

    // Below the first row a zero stays zero instead of being extrapolated.
    if (lo == 0 && speed <= a.Speed) {
        // With rows 100 (0) and 200 (0.2), speed 50 would give -0.1, a shift against the measured
        // direction; it stays 0. Each of the two values is judged on its own.
        if (a.LineShift == 0.0f)
            out.LineShift = 0.0f;
        if (a.StartAdjust == 0.0f)
            out.StartAdjust = 0.0f;
    }
}

// Holds a position within 0 to Width: on a bed 300 wide, 350 becomes 300 and -5 becomes 0. The
// lower limit is applied last, so the result is not below 0 even if Width is.
float DeviceDefinition::clampX(float x) const
{
    const float v = std::min(x, Width);
    return v < 0.0f ? 0.0f : v;
}

// The same limits along the other axis, with Height as the upper end.
float DeviceDefinition::clampY(float y) const
{
    const float v = std::min(y, Height);
    return v < 0.0f ? 0.0f : v;
}

// Replaces the working layers, image or normal, with copies of the given ones. The caller keeps
// its own objects, and null entries are dropped, so later layers move up.
void DeviceDefinition::setCutList(const QList<CutSetting *> &layers, bool image)
{
    // Copy first: the given layers may be this definition's own.
    DeviceLayerList copies;
    for (const CutSetting *layer : layers) {
        if (!layer)
            continue;
        // The copy shares a slot entry and gets its own copy of a private one, so the two
        // settings never delete the same entry.
        copies.append(std::make_unique<CutSetting>(*layer));
    }
    DeviceLayerList &target = image ? imageCutList : cutList;
    // Destroys the old layers. If the given pointers came from this list they are invalid from
    // here on, which is why the copies had to be finished first.
    target.clear();
    target = std::move(copies);
}
