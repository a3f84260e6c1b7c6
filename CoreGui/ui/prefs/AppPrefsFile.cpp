// The preferences file: the record's saved fields walked through its field table, with the
// exceptions the file format has always had, and the careful read and write of the file.
#include "ui/prefs/AppPrefs.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/FileOps.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/JsonValues.h"
#include "document/LayerPaletteEntry.h"
#include "ui/prefs/AppPrefsField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr char kUnits[] = "units";
constexpr char kRecentFiles[] = "RecentFiles";
constexpr char kMaterialLibraries[] = "MaterialLibraries";
constexpr char kArtLibraries[] = "ArtLibraries";
constexpr char kSerialPortExcludes[] = "SerialPortExcludes";
constexpr char kDeviceList[] = "DeviceList";
constexpr char kWindowState[] = "WindowState";
constexpr char kCutList[] = "CutList";
constexpr char kToolCutList[] = "ToolCutList";
constexpr char kDefaultCutSetting[] = "DefaultCutSetting";
constexpr char kDefaultImgSetting[] = "DefaultImgSetting";
constexpr char kLegacyLoadDefaultLayers[] = "LoadDefaultLayers";
constexpr char kLoadDefaultCutLayers[] = "LoadDefaultCutLayers";
constexpr char kEnableRTL[] = "EnableRTL";
constexpr char kLastBarCodeEvalType[] = "LastBarCode_EvalType";
constexpr char kSimpleProjectSetting[] = "SimpleProjectSetting";
constexpr char kSaveDragHandleStates[] = "SaveDragHandleStates";
constexpr const char *kHandleKeys[] = {"ShowScaleHandles", "ShowMoveHandles", "ShowRotateHandles",
                                       "ShowShearHandles"};
constexpr const char *kFontListKeys[] = {"FontFavorites", "FontRecents", "FontsHidden"};
constexpr const char *kTrailingKeys[] = {"ProjectSaveVersion", "LastAcceptedEULA", "CompatWarningHash"};
constexpr char kFontFlags[] = "flags";
constexpr char kFontName[] = "name";

// Tool-layer entries of the palette carry the two slots after the colour slots.
constexpr int32_t kMaxPaletteIndex = kLayerSlotCount - 1;
// Given to every layer of the target's lists at the end of fromJson.
constexpr int32_t kNoPriority = -1;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Compares by content, since equal names in the table and in these arrays need not share an
// address.
bool isOneOf(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (qstrcmp(n, name) == 0)
            return true;
    }
    return false;
}

bool isHandleKey(const char *name)
{
    for (const char *k : kHandleKeys) {
        if (qstrcmp(k, name) == 0)
            return true;
    }
    return false;
}

// Fields the file reads and writes by a rule of their own instead of the table's reader.
bool hasOwnRule(const AppPrefsField &f)
{
    // Only the four plain kinds can go through the table's reader in fromJson. Lists, bytes and
    // the other kinds always count as special, so a new field of such a kind is not read until
    // fromJson gets a step for it.
    if (f.kind != AppPrefsField::Bool && f.kind != AppPrefsField::Int && f.kind != AppPrefsField::Float
        && f.kind != AppPrefsField::Text)
        return true;
    if (isHandleKey(f.name))
        return true;
    return isOneOf(f.name, {kUnits, kLoadDefaultCutLayers, kEnableRTL, kLastBarCodeEvalType,
                            kSimpleProjectSetting});
}

// Fields held back from the first pass of fromJson and written near its end, after devices, layers
// and fonts.
bool isTrailingKey(const char *name)
{
    for (const char *k : kTrailingKeys) {
        if (qstrcmp(k, name) == 0)
            return true;
    }
    return false;
}

void writeField(AppPrefs &prefs, const char *name, const QJsonValue &value)
{
    // A name the table does not know is ignored without a message.
    if (const AppPrefsField *f = findAppPrefsField(key(name)))
        f->write(prefs, value);
}

// Appends the string elements of an array value; other elements are skipped.
void appendStrings(const QJsonValue &value, QStringList &list, qsizetype limit)
{
    // A value that is not an array yields an empty one, so nothing is appended. Strings already in
    // the list count towards the limit: with 8 held and a limit of 10, at most two more are taken.
    // Duplicates are kept.
    for (const QJsonValue &e : value.toArray()) {
        if (list.size() >= limit)
            break;
        if (e.isString())
            list.append(e.toString());
    }
}

// Adds the fonts of an array to those already held, in file order. A font counts as known when
// both flags and name match, so reading the same array twice leaves the list as it was after the
// first time.
void mergeFonts(const QJsonValue &value, QList<KFFont> &list)
{
    if (!value.isArray())
        return;
    for (const QJsonValue &e : value.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        KFFont font;
        const QJsonValue flags = o.value(key(kFontFlags));
        // The value passes through a signed 32-bit integer, so -1 comes out as 4294967295. Flags
        // that are missing or not a number become 0.
        font.flags = flags.isDouble() ? quint32(jsonToInt32(flags.toDouble())) : 0;
        const QJsonValue name = o.value(key(kFontName));
        font.name = name.isString() ? name.toString() : QString();
        const bool known = std::any_of(list.cbegin(), list.cend(), [&](const KFFont &f) {
            return f.flags == font.flags && f.name == font.name;
        });
        if (!known)
            list.append(font);
    }
}

// Drops every character that is not a hex digit before decoding, so "01 0a-FF" gives the three
// bytes 01, 0A and FF.
QByteArray hexDigitsToBytes(const QString &text)
{
    QByteArray digits;
    for (char c : text.toLatin1()) {
        // The cast matters: isxdigit is undefined for negative values, which a Latin-1 character
        // above 127 has where char is signed.
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.append(c);
    }
    return QByteArray::fromHex(digits);
}

// The layer of the target's lists that a layer object addresses: the image list for the type
// "Image", the cut-layer list otherwise; an index beyond the slots folds onto the two tool
// layers by parity, as the layer reader does.
CutSetting *addressedLayer(const QJsonObject &in, const AppPrefsTarget &target)
{
    const QJsonValue typeValue = in.value(QLatin1String("type"));
    const bool image = typeValue.isString() && typeValue.toString() == QLatin1String("Image");
    const QJsonValue indexValue = in.value(QLatin1String("index"));
    // A missing or non-numeric index becomes -1, which the next step turns into slot 0.
    int32_t slot = indexValue.isDouble() ? jsonToInt32(indexValue.toDouble()) : -1;
    // Past the last colour slot only the parity counts: an index of 1000 goes to kFirstToolSlot
    // and 1001 to the slot after it.
    if (slot < 0)
        slot = 0;
    else if (slot > kMaxPaletteIndex)
        slot = (slot % 2 == 0) ? kFirstToolSlot : kFirstToolSlot + 1;
    const QList<CutSetting *> *list = image ? target.imageLayers : target.cutLayers;
    // A target may lack this list or hold a shorter one; readLayers then skips the object.
    if (!list || slot >= list->size())
        return nullptr;
    return list->at(slot);
}

// Fills layers from an array of layer objects. For the global lists the choice of layer is left to
// CutSetting::fromJson; for other lists addressedLayer picks it, so that the running program's
// layers are not the ones addressed.
void readLayers(const QJsonValue &value, const AppPrefsTarget &target)
{
    if (!value.isArray())
        return;
    // Compares addresses, not contents. A target that mixes one global list with a list of its own
    // takes the addressedLayer path for both.
    const bool globalLists = target.cutLayers == &appGlobals.cutLayers
                             && target.imageLayers == &appGlobals.toolLayers;
    for (const QJsonValue &e : value.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        if (globalLists) {
            CutSetting::fromJson(o, nullptr);
        } else if (CutSetting *layer = addressedLayer(o, target)) {
            // Refilled in place like a global layer: its slot stays its own.
            LayerPaletteEntry *entry = layer->paletteEntry;
            // An owned entry has its flag lowered while fromJson fills the layer. The pointer is
            // used again after that call, so the entry has to stay alive through it. An entry that
            // is not owned is not put back.
            const bool owned = entry && entry->owned;
            if (owned)
                entry->owned = false;
            CutSetting::fromJson(o, layer);
            if (owned) {
                // The entry goes back onto the layer before its flag is raised again; keep these
                // two steps in this order.
                layer->setPaletteEntry(entry);
                entry->owned = true;
            }
        }
    }
}

bool inputLocaleIsRightToLeft()
{
    // The input method belongs to QGuiApplication. Under a plain QCoreApplication, or with no
    // application object, the cast gives null and the system locale decides.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::inputMethod())
        return QGuiApplication::inputMethod()->locale().textDirection() == Qt::RightToLeft;
    return QLocale::system().textDirection() == Qt::RightToLeft;
}

} // namespace

AppPrefsTarget AppPrefsTarget::global()
{
    // These pointers lead to the live globals, so reading a file with this target changes the
    // running program's layers, default settings and units directly.
    AppPrefsTarget t;
    t.cutLayers = &appGlobals.cutLayers;
    t.imageLayers = &appGlobals.toolLayers;
    t.defaultCutSetting = &appGlobals.defaultCutSetting;
    t.defaultImageSetting = &appGlobals.defaultImageSetting;
    t.displayUnits = &appGlobals.displayUnits;
    return t;
}

QJsonObject AppPrefs::toJson(const AppPrefsTarget &target) const
{
    QJsonObject out;
    for (const AppPrefsField &f : appPrefsFields()) {
        if (!f.saved())
            continue;
        // The drag handle states are left out of the file while the option is off; fromJson
        // applies the same condition.
        if (isHandleKey(f.name) && !SaveDragHandleStates)
            continue;
        switch (f.kind) {
        case AppPrefsField::TextList:
            // An empty list gets no key at all, except RecentFiles, which is written as an empty
            // array.
            if (qstrcmp(f.name, kRecentFiles) != 0 && f.read(*this).toArray().isEmpty())
                continue;
            out.insert(key(f.name), f.read(*this));
            break;
        case AppPrefsField::Bytes:
            // Two lower-case hex digits per byte: 01 FF becomes "01ff". This branch takes
            // WindowState whatever the field's name, so another field of this kind would need a
            // case of its own.
            out.insert(key(f.name), QString::fromLatin1(WindowState.toHex()));
            break;
        default:
            out.insert(key(f.name), f.read(*this));
            break;
        }
    }

    QJsonArray cutList;
    QJsonArray toolCutList;
    // Layers of both lists go into the same two arrays; on reading, type and index lead each
    // object back to its layer.
    for (const QList<CutSetting *> *list : {target.cutLayers, target.imageLayers}) {
        if (!list)
            continue;
        for (const CutSetting *s : *list) {
            QJsonObject o;
            s->writeJson(o, false);
            // This test and the palette test below are independent. A layer whose main sub-layer
            // is not a tool but whose palette entry is one lands in both arrays, and other layers
            // may land in one or neither.
            if (s->constMainSubLayer().type != CutType::Tool)
                cutList.append(o);
            const LayerPaletteEntry *entry = s->paletteEntry;
            if (entry && entry->kind == LayerPaletteEntry::KindTool && entry->index <= kMaxPaletteIndex)
                toolCutList.append(o);
        }
    }
    out.insert(key(kCutList), cutList);
    out.insert(key(kToolCutList), toolCutList);
    if (target.defaultCutSetting) {
        QJsonObject o;
        target.defaultCutSetting->writeJson(o, false);
        out.insert(key(kDefaultCutSetting), o);
    }
    if (target.defaultImageSetting) {
        QJsonObject o;
        target.defaultImageSetting->writeJson(o, false);
        out.insert(key(kDefaultImgSetting), o);
    }
    return out;
}

// Reads on top of what the record holds. What a missing key does differs by field: some keep their
// value, others fall back to a fixed one. Null members of the target are skipped. The result is
// true whatever the object contains.
bool AppPrefs::fromJson(const QJsonObject &in, const AppPrefsTarget &target)
{
    // The plain keys first: none of them depends on another, and the rules below use some.
    for (const AppPrefsField &f : appPrefsFields()) {
        if (f.saved() && !hasOwnRule(f) && !isTrailingKey(f.name))
            f.write(*this, in.value(key(f.name)));
    }

    // units: a file without them means kind 0, also when read on top of another file.
    {
        const QJsonValue v = in.value(key(kUnits));
        // The display gets the kind back from units(), not from the JSON value, so both agree on
        // what setUnits stored.
        setUnits(v.isDouble() ? jsonToInt32(v.toDouble()) : 0);
        if (target.displayUnits)
            target.displayUnits->setKind(units());
    }
    // Uses the option as it stands after the plain keys were read. When it is off, the four states
    // in the file are ignored.
    if (SaveDragHandleStates) {
        for (const char *k : kHandleKeys)
            writeField(*this, k, in.value(key(k)));
    }
    {
        // The mere presence of the old key decides, not its value: even true there switches the
        // option off and the newer key is not looked at. A null counts as absent.
        const QJsonValue legacy = in.value(key(kLegacyLoadDefaultLayers));
        if (!legacy.isUndefined() && !legacy.isNull())
            LoadDefaultCutLayers = false;
        else
            writeField(*this, kLoadDefaultCutLayers, in.value(key(kLoadDefaultCutLayers)));
    }
    {
        const QJsonValue v = in.value(key(kEnableRTL));
        EnableRTL = v.isBool() ? v.toBool() : inputLocaleIsRightToLeft();
    }
    {
        const QJsonValue v = in.value(key(kLastBarCodeEvalType));
        LastBarCode_EvalType = v.isDouble() ? jsonToInt32(v.toDouble()) : 0;
    }

    // Libraries and recent files.
    {
        // Recent files are appended to those already held, up to the limit, whereas an array of
        // libraries replaces the list.
        const QJsonValue recent = in.value(key(kRecentFiles));
        if (recent.isArray())
            appendStrings(recent, RecentFiles, kMaxRecentFiles);
        // std::pair turns both key arrays into const char *, which lets names of different lengths
        // share one initializer list.
        for (auto [name, list] : {std::pair{kMaterialLibraries, &MaterialLibraries},
                                  std::pair{kArtLibraries, &ArtLibraries}}) {
            const QJsonValue v = in.value(key(name));
            if (v.isArray()) {
                list->clear();
                appendStrings(v, *list, std::numeric_limits<qsizetype>::max());
            }
        }
        // Cleared even when the key is missing, because toJson leaves an empty list out: no key
        // means no excludes.
        SerialPortExcludes.clear();
        appendStrings(in.value(key(kSerialPortExcludes)), SerialPortExcludes,
                      std::numeric_limits<qsizetype>::max());
        publishToDocument();
    }

    // Devices, each with a GUID of its own.
    {
        const QJsonValue v = in.value(key(kDeviceList));
        if (v.isArray()) {
            // Must run before the assignment, which by itself would only overwrite the pointers to
            // the old devices.
            clearDevices();
            DeviceList = parseDeviceList(v);
            QSet<QString> seen;
            for (DeviceDefinition *d : DeviceList) {
                // With the GUIDs A, A and an empty one, the first device keeps A and the other two
                // get new ones. The insert comes after the replacement, so later devices are
                // checked against new GUIDs too.
                if (d->GUID.isEmpty() || seen.contains(d->GUID))
                    d->GUID = newDeviceGuid();
                seen.insert(d->GUID);
            }
        }
    }

    // The single library path of old files becomes an entry of the library list, and each
    // device without a library of its own starts from it.
    if (!LastLibraryPath.isEmpty() && !MaterialLibraries.contains(LastLibraryPath))
        MaterialLibraries.append(LastLibraryPath);
    // With an old path P and two devices, one without a path and one with Q, the first device gets
    // P and the list gains Q.
    for (DeviceDefinition *d : DeviceList) {
        if (d->LastDevLibraryPath.isEmpty())
            d->LastDevLibraryPath = LastLibraryPath;
        else if (!MaterialLibraries.contains(d->LastDevLibraryPath))
            MaterialLibraries.append(d->LastDevLibraryPath);
    }
    // Cleared only now, since the loop above still hands the path out.
    LastLibraryPath.clear();

    // Layers.
    readLayers(in.value(key(kCutList)), target);
    // Read second, so a layer found in both arrays is filled last from this one.
    readLayers(in.value(key(kToolCutList)), target);
    {
        const QJsonValue v = in.value(key(kDefaultCutSetting));
        if (v.isObject() && target.defaultCutSetting)
            CutSetting::fromJson(v.toObject(), target.defaultCutSetting);
    }
    {
        const QJsonValue v = in.value(key(kDefaultImgSetting));
        if (v.isObject() && target.defaultImageSetting) {
            CutSetting::fromJson(v.toObject(), target.defaultImageSetting);
            // Set after the read, so that the image default stays an image setting whatever type
            // the file gives.
            target.defaultImageSetting->mainSubLayer().type = CutType::Image;
        }
    }
    // Covers layers the file did not mention as well, and follows the reads so that no priority
    // from the file remains.
    for (const QList<CutSetting *> *list : {target.cutLayers, target.imageLayers}) {
        if (!list)
            continue;
        for (CutSetting *s : *list)
            s->priority = kNoPriority;
    }

    {
        const QJsonValue v = in.value(key(kWindowState));
        // A string is decoded, any other value empties the state, and a missing or null key keeps
        // the current one.
        if (v.isString())
            WindowState = hexDigitsToBytes(v.toString());
        else if (!v.isUndefined() && !v.isNull())
            WindowState.clear();
    }

    // The positions in kFontListKeys tie each key to its list; reordering that array would mix up
    // the three lists.
    mergeFonts(in.value(key(kFontListKeys[0])), FontFavorites);
    mergeFonts(in.value(key(kFontListKeys[1])), FontRecents);
    mergeFonts(in.value(key(kFontListKeys[2])), FontsHidden);

    for (const char *k : kTrailingKeys)
        writeField(*this, k, in.value(key(k)));
    {
        const QJsonValue v = in.value(key(kSimpleProjectSetting));
        SimpleProjectSetting = v.isBool() ? v.toBool() : true;
    }
    return true;
}

// Returns 0 when the file was read, 1 when there is none and 2 when it could not be read or
// parsed. The record and the target change only in the first case.
int AppPrefs::readFile(const QString &path, int retryMs, const AppPrefsTarget &target)
{
    if (!QFileInfo::exists(path)) {
        qWarning() << "No preferences file found";
        return 1;
    }
    // Only a regular file within the bound: a FIFO or a device in its place is refused at once,
    // and only a file the system refused just now is tried again.
    QByteArray bytes;
    FileReadResult read;
    for (int attempt = 0; attempt < kReadOpenAttempts; ++attempt) {
        read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
        if (read.refusal != FileReadRefusal::Unreadable)
            break;
        // Blocks the calling thread after each such refusal, the last one included. retryMs must
        // not be negative, as the cast would turn it into a huge wait.
        QThread::msleep(static_cast<unsigned long>(retryMs));
    }
    if (!read.ok()) {
        qWarning().noquote() << "Couldn't open preferences file for reading:" << read.reason;
        return 2;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << error.errorString();
        return 2;
    }
    // Valid JSON that is no object, such as an array, is read as an empty object: the rules for
    // missing keys still run and the result is 0.
    fromJson(doc.isObject() ? doc.object() : QJsonObject(), target);
    return 0;
}

bool AppPrefs::writeFile(const QString &path, const AppPrefsTarget &target) const
{
    FileOps files;
    return writeFile(path, files, target);
}

bool AppPrefs::writeFile(const QString &path, FileOps &files, const AppPrefsTarget &target) const
{
    // The folder that holds the file: "/a/b/prefs" gives "/a/b".
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "Couldn't create the preferences folder" << folder;
        return false;
    }
    const QByteArray bytes = QJsonDocument(toJson(target)).toJson(QJsonDocument::Indented);
    // Names the step that stopped the write; Done means that none did.
    const SafeWriteStep failed = replaceFileSafely(path, bytes, files);
    if (failed == SafeWriteStep::OpenNew)
        qWarning() << "Couldn't open preferences file for writing";
    else if (failed != SafeWriteStep::Done)
        qWarning().noquote() << "Couldn't write preferences file" << path << "while"
                             << safeWriteStepName(failed);
    return failed == SafeWriteStep::Done;
}
