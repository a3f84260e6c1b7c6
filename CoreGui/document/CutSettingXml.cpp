// The XML form of a cut layer: value elements inside the layer element that the caller
// opens ("CutSetting" or "CutSetting_Img" in projects, "CutSetting" in libraries).

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/XmlValues.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <memory>
#include <variant>

namespace {

// Palette indexes 0 to 29 belong to colour layers. What lies above is a tool slot, and
// toolLayerName counts the tool names from here.
constexpr int32_t kLastColourIndex = 29;
// The highest palette index a layer keeps after reading; fromXml folds a larger one onto slot 30
// or 31.
constexpr int32_t kLastSlotIndex = 31;
// The element name by which fromXml picks the image layer list. It matters only when the caller
// gives no target, because the list is searched only then.
constexpr char kImageElement[] = "CutSetting_Img";

// How a pass key is written.
enum class Write {
    // Compares with a default-constructed SubLayer. Text fields ignore this choice: writeKey
    // writes them whenever they are not empty.
    WhenDifferent,
    Always,
    // The lead block exists only for a Line pass with leadIn or leadOut set; outside it the key is
    // skipped, whatever its value.
    LeadWhenDifferent, // only in the lead block
    LeadAlways,
};

using Field = std::variant<bool SubLayer::*, int32_t SubLayer::*, float SubLayer::*, QString SubLayer::*>;

// One row ties an XML key to a SubLayer member, so writeKey and readKey work from the same table.
// A new plain field needs one row here and no code in either direction; its place in the table
// sets its place in the output.
struct PassKey
{
    const char *key;
    // The alternative held here carries the type: std::visit turns it into a typed member pointer,
    // and the matching read or write helper is chosen at compile time.
    Field field;
    // Used by the writer alone. The reader takes a lead key even on a pass that has no lead block.
    Write write;
};

// Pass keys in the order they are written.
const PassKey kPassKeys[] = {
    {"suboutput", &SubLayer::suboutput, Write::WhenDifferent},
    {"minPower", &SubLayer::minPower, Write::WhenDifferent},
    {"maxPower", &SubLayer::maxPower, Write::Always},
    {"minPower2", &SubLayer::minPower2, Write::WhenDifferent},
    {"maxPower2", &SubLayer::maxPower2, Write::Always},
    {"speed", &SubLayer::speed, Write::Always},
    {"defaultSpeed", &SubLayer::defaultSpeed, Write::WhenDifferent},
    // Kept through the XML round trip; the JSON form carries them too.
    {"defaultPower1", &SubLayer::defaultPower1, Write::WhenDifferent},
    {"defaultPower2", &SubLayer::defaultPower2, Write::WhenDifferent},
    {"kerf", &SubLayer::kerf, Write::WhenDifferent},
    {"zOffset", &SubLayer::zOffset, Write::WhenDifferent},
    {"uOffset", &SubLayer::uOffset, Write::WhenDifferent},
    {"enableLaser1", &SubLayer::enableLaser1, Write::WhenDifferent},
    {"enableLaser2", &SubLayer::enableLaser2, Write::WhenDifferent},
    {"startDelay", &SubLayer::startDelay, Write::WhenDifferent},
    {"endDelay", &SubLayer::endDelay, Write::WhenDifferent},
    {"throughPower", &SubLayer::throughPower, Write::WhenDifferent},
    {"throughPower2", &SubLayer::throughPower2, Write::WhenDifferent},
    {"enableCutThroughStart", &SubLayer::enableCutThroughStart, Write::WhenDifferent},
    {"enableCutThroughEnd", &SubLayer::enableCutThroughEnd, Write::WhenDifferent},
    {"frequency", &SubLayer::frequency, Write::WhenDifferent},
    {"overrideFrequency", &SubLayer::overrideFrequency, Write::WhenDifferent},
    {"PPI", &SubLayer::PPI, Write::WhenDifferent},
    {"enablePPI", &SubLayer::enablePPI, Write::WhenDifferent},
    {"QPulseWidth", &SubLayer::QPulseWidth, Write::WhenDifferent},
    {"LaserOn_TC", &SubLayer::LaserOn_TC, Write::WhenDifferent},
    {"LaserOff_TC", &SubLayer::LaserOff_TC, Write::WhenDifferent},
    {"End_TC", &SubLayer::End_TC, Write::WhenDifferent},
    {"Polygon_TC", &SubLayer::Polygon_TC, Write::WhenDifferent},
    {"JumpSpeed", &SubLayer::JumpSpeed, Write::WhenDifferent},
    {"MinJumpDelay", &SubLayer::MinJumpDelay, Write::WhenDifferent},
    {"MaxJumpDelay", &SubLayer::MaxJumpDelay, Write::WhenDifferent},
    {"JumpDistLimit", &SubLayer::JumpDistLimit, Write::WhenDifferent},
    {"wobbleStep", &SubLayer::wobbleStep, Write::WhenDifferent},
    {"wobbleSize", &SubLayer::wobbleSize, Write::WhenDifferent},
    {"wobbleEnable", &SubLayer::wobbleEnable, Write::WhenDifferent},
    {"useAltSource", &SubLayer::useAltSource, Write::WhenDifferent},
    {"OverrideGalvoTimings", &SubLayer::OverrideGalvoTimings, Write::WhenDifferent},
    {"runBlower", &SubLayer::runBlower, Write::WhenDifferent},
    {"autoBlower", &SubLayer::autoBlower, Write::WhenDifferent},
    {"blowerSpeedOverride", &SubLayer::blowerSpeedOverride, Write::WhenDifferent},
    {"blowerSpeedPercent", &SubLayer::blowerSpeedPercent, Write::WhenDifferent},
    {"overcut", &SubLayer::overcut, Write::WhenDifferent},
    {"rampLength", &SubLayer::rampLength, Write::WhenDifferent},
    {"rampOuter", &SubLayer::rampOuter, Write::WhenDifferent},
    {"numPasses", &SubLayer::numPasses, Write::WhenDifferent},
    {"zPerPass", &SubLayer::zPerPass, Write::WhenDifferent},
    {"anglePerPass", &SubLayer::anglePerPass, Write::WhenDifferent},
    {"perforate", &SubLayer::perforate, Write::WhenDifferent},
    {"perfLen", &SubLayer::perfLen, Write::WhenDifferent},
    {"perfSkip", &SubLayer::perfSkip, Write::WhenDifferent},
    {"dotMode", &SubLayer::dotMode, Write::WhenDifferent},
    {"dotTime", &SubLayer::dotTime, Write::WhenDifferent},
    {"dotSpacing", &SubLayer::dotSpacing, Write::WhenDifferent},
    {"leadIn", &SubLayer::leadIn, Write::LeadWhenDifferent},
    {"leadOut", &SubLayer::leadOut, Write::LeadWhenDifferent},
    {"leadLength", &SubLayer::leadLength, Write::LeadAlways},
    {"leadAngle", &SubLayer::leadAngle, Write::LeadAlways},
    // "leadStyle" and "scanOpt" are enumerations, handled beside this table.
    {"bidir", &SubLayer::bidir, Write::WhenDifferent},
    {"crossHatch", &SubLayer::crossHatch, Write::WhenDifferent},
    {"overscan", &SubLayer::overscan, Write::WhenDifferent},
    {"overscanPercent", &SubLayer::overscanPercent, Write::WhenDifferent},
    {"dccValue", &SubLayer::dccValue, Write::WhenDifferent},
    {"dotWidth", &SubLayer::dotWidth, Write::WhenDifferent},
    {"useDotCorrection", &SubLayer::useDotCorrection, Write::WhenDifferent},
    {"isCleanup", &SubLayer::isCleanup, Write::WhenDifferent},
    {"floodFill", &SubLayer::floodFill, Write::WhenDifferent},
    {"interval", &SubLayer::interval, Write::WhenDifferent},
    {"angle", &SubLayer::angle, Write::WhenDifferent},
    {"autoRotate", &SubLayer::autoRotate, Write::WhenDifferent},
    {"tabsEnabled", &SubLayer::tabsEnabled, Write::WhenDifferent},
    {"subname", &SubLayer::subname, Write::WhenDifferent},
    {"forceConstantPower", &SubLayer::forceConstantPower, Write::WhenDifferent},
};
// "leadStyle" and then "scanOpt" are written just before this key.
constexpr char kEnumsBefore[] = "bidir";

// The position of a name is the number kept in leadStyle, so "arc" reads as 1. Reordering the
// names would change the meaning of stored layers.
const char *const kLeadStyleNames[] = {"line", "arc"};
// Positions are the scanOpt values here too. Three names are understood on reading, while writeXml
// emits the key only for Individual and ByGroup.
const char *const kScanOptNames[] = {"individual", "byGroup", "mergeAll"};

// Exact, case-sensitive search: "Arc" does not match "arc" and gives -1. Callers test for that and
// leave the field as it was. The count must not exceed the length of the array, which is not known
// here.
int32_t indexOfName(const QString &text, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (text == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

// Writes one field as a child element. The generic lambda is compiled once for each member type of
// Field, and the defaults come from a second SubLayer read through the same member pointer, so
// value and default cannot get mixed up between fields.
void writeKey(QXmlStreamWriter &w, const PassKey &k, const SubLayer &pass, const SubLayer &def)
{
    const QString key = QString::fromLatin1(k.key);
    const bool always = k.write == Write::Always || k.write == Write::LeadAlways;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(pass.*member)>;
            // The type is tested with if constexpr so that the branches for other types are
            // dropped. An ordinary if would have to compile the isEmpty call for a float member as
            // well.
            if constexpr (std::is_same_v<T, bool>) {
                always ? writeValueBool(w, key, pass.*member) : writeValueBool(w, key, pass.*member, def.*member);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                always ? writeValueInt(w, key, pass.*member) : writeValueInt(w, key, pass.*member, def.*member);
            } else if constexpr (std::is_same_v<T, float>) {
                always ? writeValueFloatAlways(w, key, pass.*member)
                       : writeValueFloat(w, key, pass.*member, def.*member);
            } else {
                // There is no default to compare with for text: an empty string is left out, and a
                // reader then keeps what the field already holds.
                if (!(pass.*member).isEmpty())
                    writeValueString(w, key, pass.*member);
            }
        },
        k.field);
}

// Fills the one field the row points to and passes on whether the value could be read. The reader
// stays on the element, which the caller must skip afterwards. Every branch returns the same type,
// as std::visit requires of its visitor.
bool readKey(QXmlStreamReader &r, const PassKey &k, SubLayer &pass)
{
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(pass.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                return readValueBool(r, pass.*member);
            else if constexpr (std::is_same_v<T, int32_t>)
                return readValueInt(r, pass.*member);
            else if constexpr (std::is_same_v<T, float>)
                return readValueFloat(r, pass.*member);
            else
                return readValueString(r, pass.*member);
        },
        k.field);
}

// Looks up a row by key. The hash is built on the first call and holds pointers into kPassKeys,
// which lives as long as the program, so they stay valid. An unknown key gives a null pointer
// through value().
const QHash<QString, const PassKey *> &passKeyIndex()
{
    static const QHash<QString, const PassKey *> index = [] {
        QHash<QString, const PassKey *> h;
        for (const PassKey &k : kPassKeys)
            h.insert(QString::fromLatin1(k.key), &k);
        return h;
    }();
    return index;
}

// The type names of the XML form; type 3 and unknown types have none.
QString typeNameForXml(int32_t type)
{
    return CutSetting::cutTypeStoredName(type);
}

// Type from a stored name; -1 leaves the type unchanged. "Scan+Cut" is handled by the caller.
int32_t typeFromXmlName(const QString &name)
{
    const int32_t t = CutSetting::cutTypeFromStoredName(name);
    // Mapping the combined type to -1 means that a SubLayer element with "Scan+Cut" keeps its
    // default type; only fromXml can split it into two passes.
    return t == CutType::LegacyScanCut ? -1 : t;
}

// Expects an index above 29: slot 30 gives "T1" and slot 31 gives "T2".
QString toolLayerName(int32_t index)
{
    return QString::asprintf("T%01d", index - kLastColourIndex);
}

bool isToolLayerForXml(const CutSetting &s)
{
    const LayerPaletteEntry *e = s.paletteEntry;
    // Either sign is enough, the kind of the entry or its index. A setting without a palette entry
    // is written as a normal layer.
    return e && (e->kind == LayerPaletteEntry::KindTool || e->index > kLastColourIndex);
}

// The legacy "post_" keys of a layer element, read into the scratch pass.
bool readLegacyKey(QXmlStreamReader &r, const QStringView name, SubLayer &legacy)
{
    // A false result means the key was not taken, and fromXml then offers it to the main pass
    // under its full name.
    if (!name.startsWith(u"post_"))
        return false;
    // Drops the five characters of the prefix, so "post_speed" becomes "speed" and can be looked
    // up in the same table as a normal pass key.
    const QString key = name.mid(5).toString();
    if (key == u"enableCutThrough") {
        // One switch stands for both ends of the cut, and a value that cannot be read counts as
        // off for both.
        bool on = false;
        if (!readValueBool(r, on))
            on = false;
        legacy.enableCutThroughStart = on;
        legacy.enableCutThroughEnd = on;
        return true;
    }
    // Only these keys count as part of the second pass. Another name with the prefix is refused
    // here and then finds no row in the pass table, so it has no effect.
    static const QSet<QString> kLegacyKeys = {
        "minPower", "maxPower", "minPower2", "maxPower2", "speed", "kerf", "zOffset", "zPerPass",
        "anglePerPass", "startDelay", "endDelay", "throughPower", "throughPower2", "perfLen",
        "perfSkip", "dotTime", "dotSpacing", "numPasses", "defaultPower1", "defaultPower2",
        "defaultSpeed", "enableLaser1", "enableLaser2", "enableCutThroughStart",
        "enableCutThroughEnd", "perforate", "dotMode"};
    if (!kLegacyKeys.contains(key))
        return false;
    // The pointer is used without a null test because each name in the set above also has a row in
    // kPassKeys. A name added to the set needs a row there too. The key counts as handled even
    // when its value cannot be read.
    readKey(r, *passKeyIndex().value(key), legacy);
    return true;
}

} // namespace

// Writes the pass into the element that is open. Extra passes give their position as index and get
// attributes; the main pass gives -1, because its fields sit directly in the layer element, whose
// type attribute is already written.
void SubLayer::writeXml(QXmlStreamWriter *writer, int32_t index) const
{
    QXmlStreamWriter &w = *writer;
    // Attributes have to come before the first child, since QXmlStreamWriter can add them only
    // while the start tag is still open.
    if (index >= 0) {
        w.writeAttribute(QStringLiteral("type"), typeNameForXml(type));
        w.writeAttribute(QStringLiteral("index"), QString::number(index));
    }
    // A fresh pass supplies the values that need not be written. Changing a default in SubLayer
    // therefore also changes what stored layers mean when a key is absent.
    const SubLayer def;
    // A lead needs a Line pass and at least one end switched on. Once that holds, leadLength and
    // leadAngle are written even at their defaults.
    const bool leadBlock = type == CutType::Line && (leadIn || leadOut);
    for (const PassKey &k : kPassKeys) {
        // The two enumerations have no table row, so they are slipped in when the loop reaches
        // "bidir". If that row were renamed without changing kEnumsBefore, neither would be
        // written.
        if (qstrcmp(k.key, kEnumsBefore) == 0) {
            // The value is checked before it indexes the name array, so a number outside the two
            // known styles writes nothing.
            if (leadBlock && (leadStyle == LeadStyle::Straight || leadStyle == LeadStyle::Arc))
                writeValueString(w, QStringLiteral("leadStyle"), QString::fromLatin1(kLeadStyleNames[leadStyle]));
            if (scanOpt == ScanOpt::Individual || scanOpt == ScanOpt::ByGroup)
                writeValueString(w, QStringLiteral("scanOpt"), QString::fromLatin1(kScanOptNames[scanOpt]));
        }
        const bool leadKey = k.write == Write::LeadWhenDifferent || k.write == Write::LeadAlways;
        if (leadKey && !leadBlock)
            continue;
        writeKey(w, k, *this, def);
    }
}

// Reads the child element the reader stands on into this pass and does not move past it; readXml
// and fromXml both skip it afterwards. A key that is not known changes nothing.
void SubLayer::readXmlKey(QXmlStreamReader *reader)
{
    const QStringView name = reader->name();
    if (name == u"leadStyle" || name == u"scanOpt") {
        QString text;
        if (!readValueString(*reader, text))
            return;
        // A text that is not in the list leaves the field alone, so a pass with an unknown style
        // keeps the value it had.
        if (name == u"leadStyle") {
            const int32_t v = indexOfName(text, kLeadStyleNames, 2);
            if (v >= 0)
                leadStyle = v;
        } else {
            const int32_t v = indexOfName(text, kScanOptNames, 3);
            if (v >= 0)
                scanOpt = v;
        }
        return;
    }
    // Sets both ends at once. Keys act in document order, so an "enableCutThroughStart" that
    // follows overrides the start alone.
    if (name == u"enableCutThrough") {
        bool on = false;
        if (!readValueBool(*reader, on))
            on = false;
        enableCutThroughStart = on;
        enableCutThroughEnd = on;
        return;
    }
    if (const PassKey *k = passKeyIndex().value(name.toString()))
        readKey(*reader, *k, *this);
}

// Reads a whole SubLayer element, from its start tag to its end tag, and returns the position it
// claims. The caller must not skip the element again.
int32_t SubLayer::readXml(QXmlStreamReader *reader)
{
    // Taken before the loop, because the attributes are gone once the reader moves to the first
    // child.
    const QXmlStreamAttributes attrs = reader->attributes();
    const int32_t t = typeFromXmlName(attrs.value(QLatin1String("type")).toString());
    if (t >= 0)
        type = t;
    // A missing or unreadable index becomes 0, which fromXml does not accept as an extra pass:
    // such an element is read through and then dropped.
    bool ok = false;
    int32_t index = attrs.value(QLatin1String("index")).toInt(&ok);
    if (!ok)
        index = 0;
    // Each child is skipped to its end tag. Otherwise the next readNextStartElement would meet
    // that end tag, return false and end the loop after one key.
    while (reader->readNextStartElement()) {
        readXmlKey(reader);
        reader->skipCurrentElement();
    }
    return index;
}

// Fills the layer element that the caller has opened and will close. The order matters: the type
// attribute, then "index" as the first child, since fromXml without a target gives up on a layer
// that begins with something else.
void CutSetting::writeXml(QXmlStreamWriter *writer) const
{
    QXmlStreamWriter &w = *writer;
    const CutSetting def;
    const SubLayer &first = constMainSubLayer();
    const int32_t index = paletteEntry ? paletteEntry->index : 0;

    w.writeAttribute(QStringLiteral("type"), typeNameForXml(first.type));
    // No default is passed, so the index is written even when it is 0. A setting without a palette
    // entry also writes 0.
    writeValueInt(w, QStringLiteral("index"), index);

    // A tool layer stores these few values and none of its pass settings. Its name is made from
    // the slot, not taken from the name field, and fromXml rebuilds the layer the same way.
    if (isToolLayerForXml(*this)) {
        writeValueString(w, QStringLiteral("name"), toolLayerName(index));
        writeValueBool(w, QStringLiteral("hide"), hide, false);
        writeValueBool(w, QStringLiteral("frame"), frame, true);
        writeValueInt(w, QStringLiteral("priority"), priority, -1);
        return;
    }

    writeValueString(w, QStringLiteral("name"), name);
    if (!LinkPath.isEmpty())
        writeValueString(w, QStringLiteral("LinkPath"), LinkPath);
    // Position -1 keeps the pass from writing attributes, which would come too late after the
    // children above.
    first.writeXml(writer, -1);
    writeValueInt(w, QStringLiteral("priority"), priority, -1);
    writeValueBool(w, QStringLiteral("doOutput"), doOutput, true);
    writeValueBool(w, QStringLiteral("hide"), hide, false);
    writeValueInt(w, QStringLiteral("globalRepeat"), globalRepeat, 1);
    const TabParams defTabs;
    writeValueBool(w, QStringLiteral("manualTabs"), tabs.manualTabs, defTabs.manualTabs);
    writeValueFloat(w, QStringLiteral("tabSize"), tabs.tabSize, defTabs.tabSize);
    writeValueInt(w, QStringLiteral("tabCount"), tabs.tabCount, defTabs.tabCount);
    writeValueInt(w, QStringLiteral("tabCountMax"), tabs.tabCountMax, defTabs.tabCountMax);
    writeValueBool(w, QStringLiteral("limitMaxTabs"), tabs.limitMaxTabs, defTabs.limitMaxTabs);
    writeValueFloat(w, QStringLiteral("tabSpacing"), tabs.tabSpacing, defTabs.tabSpacing);
    writeValueBool(w, QStringLiteral("skipInnerTabs"), tabs.skipInnerTabs, defTabs.skipInnerTabs);
    writeValueBool(w, QStringLiteral("tabsUseSpacing"), tabs.tabsUseSpacing, defTabs.tabsUseSpacing);
    writeValueFloat(w, QStringLiteral("tabCutPower"), tabs.tabCutPower, defTabs.tabCutPower);
    writeValueBool(w, QStringLiteral("usePen"), usePen, def.usePen);
    writeValueFloat(w, QStringLiteral("cellsPerInch"), cellsPerInch, def.cellsPerInch);
    writeValueFloat(w, QStringLiteral("halftoneAngle"), halftoneAngle, def.halftoneAngle);
    // These keys describe image engraving and are written only when the main pass is an Image
    // pass; the reader accepts them for other types too.
    if (first.type == CutType::Image) {
        writeValueBool(w, QStringLiteral("negative"), negative, def.negative);
        writeValueBool(w, QStringLiteral("passThrough"), passThrough, def.passThrough);
        // A mode without a stored name gives an empty string, and the key is then left out instead
        // of being written blank.
        const QString mode = ditherModeStoredName(ditherMode);
        if (!mode.isEmpty())
            writeValueString(w, QStringLiteral("ditherMode"), mode);
        writeValueBool(w, QStringLiteral("cleanupPass"), cleanupPass, def.cleanupPass);
        writeValueFloat(w, QStringLiteral("dpi"), dpi, def.dpi);
        writeValueBool(w, QStringLiteral("linkDPItoInterval"), linkDPItoInterval, def.linkDPItoInterval);
    }
    // Starts at 1 because pass 0 has been written straight into the layer element. Each extra pass
    // carries its position, by which the reader sorts.
    for (int32_t i = 1; i < subLayers.size(); ++i) {
        w.writeStartElement(QStringLiteral("SubLayer"));
        subLayers.at(i).writeXml(writer, i);
        w.writeEndElement();
    }
}

// Reads one layer element to its end. With a target, that setting is filled as it stands, and keys
// that are absent keep its values. Without one, the "index" child selects a layer from the
// project's list, which is reset first.
void CutSetting::fromXml(QXmlStreamReader *reader, CutSetting *target)
{
    QXmlStreamReader &r = *reader;
    const QString typeText = r.attributes().value(QLatin1String("type")).toString();
    const bool imageList = r.name() == QLatin1String(kImageElement);
    // Collects the "post_" keys apart from the main pass. It becomes a pass of its own only for a
    // "Scan+Cut" layer, at the end.
    SubLayer legacy;
    bool legacyScanCut = false;
    // Receives a layer for which the list has no slot, so that its element is still read to the
    // end; the result is thrown away on return.
    std::unique_ptr<CutSetting> scratch;
    // Ordered by the stored position, so the order of the elements does not matter. If a position
    // occurs twice, the later element wins.
    std::map<int32_t, SubLayer> extraPasses;
    int32_t index = -1;

    while (r.readNextStartElement()) {
        const QStringView name = r.name();
        if (name == u"index") {
            readValueInt(r, index);
            r.skipCurrentElement();
            // A negative index drops the layer when the slot must be found by it, but counts as 0
            // when the caller has already chosen the target.
            if (index < 0) {
                if (!target) {
                    r.skipCurrentElement(); // the layer element itself
                    return;
                }
                index = 0;
            }
            // Folds high indexes onto the two tool slots by parity: 32 and 40 become 30, while 33
            // becomes 31.
            if (index > kLastSlotIndex)
                index = index % 2 == 0 ? 30 : 31;
            if (!target) {
                const QList<CutSetting *> list = cutLayerList(imageList);
                if (index < list.size() && list.at(index)) {
                    target = list.at(index);
                    // Values equal to the default are not stored, so without the reset the old
                    // settings of this slot would show through wherever a key is absent.
                    target->resetToDefaults();
                } else {
                    scratch = std::make_unique<CutSetting>();
                    target = scratch.get();
                }
            }
            // The index outranks the type attribute: a layer in slot 30 or 31 is a tool layer
            // whatever its type text says.
            if (index > kLastColourIndex) {
                target->name = toolLayerName(index);
                target->mainSubLayer().type = CutType::Tool;
            } else if (typeText == QLatin1String("Scan+Cut")) {
                target->mainSubLayer().type = CutType::Fill;
                legacyScanCut = true;
            } else {
                const int32_t t = typeFromXmlName(typeText);
                if (t >= 0)
                    target->mainSubLayer().type = t;
            }
            // The "index" element is already skipped. Reaching the skip at the end of the loop as
            // well would swallow the rest of the layer.
            continue;
        }
        if (!target) {
            // Without a target the "index" child must come first.
            r.skipCurrentElement();
            // The first skip ends this child and the second ends the layer element, so the
            // caller's loop goes on with the next layer.
            r.skipCurrentElement();
            return;
        }
        CutSetting &s = *target;
        // Keys of the layer itself are tried first; what none of these branches takes goes to the
        // "post_" keys and then to the main pass. No branch moves the reader, which is left to the
        // shared skip below.
        if (name == u"LinkPath") {
            readValueString(r, s.LinkPath);
        } else if (name == u"name") {
            readValueString(r, s.name);
        } else if (name == u"tabsEnabled") {
            readValueBool(r, s.mainSubLayer().tabsEnabled);
        } else if (name == u"manualTabs") {
            readValueBool(r, s.tabs.manualTabs);
        } else if (name == u"limitMaxTabs") {
            readValueBool(r, s.tabs.limitMaxTabs);
        } else if (name == u"skipInnerTabs") {
            readValueBool(r, s.tabs.skipInnerTabs);
        } else if (name == u"tabsUseSpacing") {
            readValueBool(r, s.tabs.tabsUseSpacing);
        } else if (name == u"frame") {
            readValueBool(r, s.frame);
        } else if (name == u"doOutput") {
            readValueBool(r, s.doOutput);
        } else if (name == u"hide") {
            readValueBool(r, s.hide);
        } else if (name == u"usePen") {
            readValueBool(r, s.usePen);
        } else if (name == u"negative") {
            readValueBool(r, s.negative);
        } else if (name == u"passThrough") {
            readValueBool(r, s.passThrough);
        } else if (name == u"cleanupPass") {
            readValueBool(r, s.cleanupPass);
        } else if (name == u"linkDPItoInterval") {
            readValueBool(r, s.linkDPItoInterval);
        } else if (name == u"tabSize") {
            readValueFloat(r, s.tabs.tabSize);
        } else if (name == u"tabSpacing") {
            readValueFloat(r, s.tabs.tabSpacing);
        } else if (name == u"tabCutPower") {
            readValueFloat(r, s.tabs.tabCutPower);
        } else if (name == u"cellsPerInch") {
            readValueFloat(r, s.cellsPerInch);
        } else if (name == u"halftoneAngle") {
            readValueFloat(r, s.halftoneAngle);
        } else if (name == u"dpi") {
            readValueFloat(r, s.dpi);
        } else if (name == u"tabCount") {
            readValueInt(r, s.tabs.tabCount);
        } else if (name == u"tabCountMax") {
            readValueInt(r, s.tabs.tabCountMax);
        } else if (name == u"priority") {
            readValueInt(r, s.priority);
        } else if (name == u"globalRepeat") {
            readValueInt(r, s.globalRepeat);
        } else if (name == u"ditherMode") {
            QString text;
            if (readValueString(r, text)) {
                const int32_t mode = ditherModeFromStoredName(text);
                if (mode >= 0)
                    s.ditherMode = mode;
            }
        } else if (name == u"SubLayer") {
            SubLayer pass;
            const int32_t passIndex = pass.readXml(reader); // consumes the element
            // Position 0 is the main pass, whose values come from the layer element itself, so an
            // extra pass may not claim it.
            if (passIndex >= 1)
                extraPasses[passIndex] = pass;
            continue;
        } else if (!readLegacyKey(r, name, legacy)) {
            s.mainSubLayer().readXmlKey(reader);
        }
        r.skipCurrentElement();
    }

    if (!target)
        return; // no "index": nothing changes

    CutSetting &s = *target;
    // Appended in ascending order, with gaps closed: stored positions 2 and 5 become passes 1 and
    // 2 behind a lone main pass.
    for (const auto &[passIndex, pass] : extraPasses)
        s.subLayers.append(pass);

    // The second half of "Scan+Cut" becomes a Line pass, but only if no SubLayer element supplied
    // a pass and at least one "post_" value differs from the defaults.
    if (legacyScanCut && s.subLayers.size() == 1 && !legacy.differences(SubLayer()).isEmpty()) {
        legacy.type = CutType::Line;
        s.subLayers.append(legacy);
    }

    // Whatever pass keys a tool layer contained are discarded here. Frame, hide and priority are
    // saved first because the reset wipes them.
    if (s.constMainSubLayer().type == CutType::Tool) {
        const bool keptFrame = s.frame;
        const bool keptHide = s.hide;
        const int32_t keptPriority = s.priority;
        // The slot comes from the index read, then from the palette entry of the target, and
        // failing both it is the first tool slot.
        const int32_t slot = index >= 0 ? index : (s.paletteEntry ? s.paletteEntry->index : kFirstToolSlot);
        s.resetToDefaults();
        // The reset has also cleared the name and type, so both are set again after it.
        s.name = toolLayerName(slot);
        s.mainSubLayer().type = CutType::Tool;
        s.frame = keptFrame;
        s.hide = keptHide;
        s.priority = keptPriority;
        s.doOutput = false;
    }
}
