/*
 * Converts a project's option sections between XML and plain records, and moves machine values
 * between such records and the current driver and device. The section readers loop over child
 * elements, pass over names they don't know and leave a field as the caller set it when its
 * element is absent. Reading a job origin also changes the shared preferences, so loading has
 * effects beyond the record. On a save, writeMachineSections fills temporary records from the
 * driver and writes those that differ from a fresh one. On a load, the apply functions push a
 * record back, the rotary ones only through rotaryTarget.
 */
#include "document/ProjectSections.h"

#include "core/AppGlobals.h"
#include "document/AutoFeedPrefs.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/GalvoRotaryConfig.h"
#include "document/LaserDocument.h"
#include "document/UIPrefs.h"
#include "document/XmlValues.h"
#include "laser/Protocol.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The stored words of AutoFeedPrefs::Feeder_DistanceType, by value.
constexpr const char *kDistanceTypeWords[] = {"JOB_HEIGHT", "Y_LENGTH", "MANUAL"};

// The tests run in order and are case-sensitive: "Y_LENGTH_2" gives YLength, a text holding both
// words gives JobHeight, and empty or unknown text gives Manual.
int32_t distanceTypeFromText(const QString &text)
{
    // Containment, not equality: files carry the words inside longer texts.
    if (text.contains(QLatin1String(kDistanceTypeWords[AutoFeedPrefs::JobHeight])))
        return AutoFeedPrefs::JobHeight;
    if (text.contains(QLatin1String(kDistanceTypeWords[AutoFeedPrefs::YLength])))
        return AutoFeedPrefs::YLength;
    return AutoFeedPrefs::Manual;
}

QString distanceTypeWord(int32_t type)
{
    // Only the two values tested here are used as table indices. A stored value such as 7 or -1
    // would run past the three entries, so it is written as the Manual word and reads back as
    // Manual.
    if (type == AutoFeedPrefs::JobHeight || type == AutoFeedPrefs::YLength)
        return QLatin1String(kDistanceTypeWords[type]);
    return QLatin1String(kDistanceTypeWords[AutoFeedPrefs::Manual]);
}

// A job-origin key: a value that is missing or does not parse reads as 0.
int32_t readJobOriginValue(const QXmlStreamReader &reader)
{
    int32_t v = 0;
    readValueInt(reader, v);
    return v;
}

} // namespace

// --- UIPrefs ---

UIPrefs uiPrefsFromPreferences()
{
    // Returned by value, so the caller can edit its record without touching the preferences.
    return DocumentPrefs::optimizePrefs();
}

// The two selection flags are or-ed with the preferences, so copying can turn them on but not off.
// With the preference on and the source flag off, the copy has it on and differs from its source.
// The other fields, the job origin included, come over unchanged.
UIPrefs copyUIPrefs(const UIPrefs &source)
{
    UIPrefs p = source;
    const UIPrefs &prefs = DocumentPrefs::optimizePrefs();
    p.Optimize_CutSelected = prefs.Optimize_CutSelected || source.Optimize_CutSelected;
    p.Optimize_UseSelectedOrigin =
        prefs.Optimize_UseSelectedOrigin || source.Optimize_UseSelectedOrigin;
    return p;
}

// The arguments are not interchangeable: the preferences are or-ed into `other` only, while `self`
// is compared as it stands. With Optimize_CutSelected on in the preferences and off in both
// records, the result is false. Pass the edited record first. A field added to UIPrefs has to be
// added here too, or changes to it go unnoticed.
bool uiPrefsEqual(const UIPrefs &self, const UIPrefs &other)
{
    const UIPrefs &prefs = DocumentPrefs::optimizePrefs();
    // The parentheses matter, because == binds tighter than ||.
    return (prefs.Optimize_CutSelected || other.Optimize_CutSelected) == self.Optimize_CutSelected
           && (prefs.Optimize_UseSelectedOrigin || other.Optimize_UseSelectedOrigin)
                  == self.Optimize_UseSelectedOrigin
           && self.Optimize_ByLayer == other.Optimize_ByLayer
           && self.Optimize_ByGroup == other.Optimize_ByGroup
           && self.Optimize_ByPriority == other.Optimize_ByPriority
           && self.Optimize_WhichDirection == other.Optimize_WhichDirection
           && self.Optimize_InnerToOuter == other.Optimize_InnerToOuter
           && self.Optimize_ByDirection == other.Optimize_ByDirection
           && self.Optimize_ReduceTravel == other.Optimize_ReduceTravel
           && self.Optimize_HideBacklash == other.Optimize_HideBacklash
           && self.Optimize_ReduceDirChanges == other.Optimize_ReduceDirChanges
           && self.Optimize_ChooseCorners == other.Optimize_ChooseCorners
           && self.Optimize_AllowReverse == other.Optimize_AllowReverse
           && self.Optimize_RemoveOverlaps == other.Optimize_RemoveOverlaps
           && self.Optimize_OptimalEntryPoint == other.Optimize_OptimalEntryPoint
           && self.Optimize_OverlapDist == other.Optimize_OverlapDist
           && self.CutOrigin == other.CutOrigin && self.AlignH == other.AlignH
           && self.AlignV == other.AlignV;
}

// Works on the record and on program state together, so calling it on a temporary record still
// changes the current job origin. Assign the field directly where only the record should change.
void setUIPrefsCutOrigin(UIPrefs &prefs, int32_t value)
{
    prefs.CutOrigin = value;
    DocumentPrefs::setCutOrigin(value);
}

void setUIPrefsAlignH(UIPrefs &prefs, int32_t value)
{
    prefs.AlignH = value;
    DocumentPrefs::setAlignH(value);
}

void setUIPrefsAlignV(UIPrefs &prefs, int32_t value)
{
    prefs.AlignV = value;
    DocumentPrefs::setAlignV(value);
}

// Stops at the section's end tag, where readNextStartElement returns false. It does the same on
// malformed XML and the result is still true, so a caller that cares about errors has to ask the
// reader.
bool readUIPrefs(QXmlStreamReader &reader, UIPrefs &p)
{
    while (reader.readNextStartElement()) {
        const QStringView n = reader.name();
        if (n == u"Optimize_ByLayer")
            readValueInt(reader, p.Optimize_ByLayer);
        else if (n == u"Optimize_ByGroup")
            readValueInt(reader, p.Optimize_ByGroup);
        else if (n == u"Optimize_ByPriority")
            readValueInt(reader, p.Optimize_ByPriority);
        else if (n == u"Optimize_WhichDirection")
            readValueInt(reader, p.Optimize_WhichDirection);
        else if (n == u"Optimize_InnerToOuter")
            readValueBool(reader, p.Optimize_InnerToOuter);
        else if (n == u"Optimize_ByDirection")
            readValueBool(reader, p.Optimize_ByDirection);
        else if (n == u"Optimize_ReduceTravel")
            readValueBool(reader, p.Optimize_ReduceTravel);
        else if (n == u"Optimize_HideBacklash")
            readValueBool(reader, p.Optimize_HideBacklash);
        else if (n == u"Optimize_ReduceDirChanges")
            readValueBool(reader, p.Optimize_ReduceDirChanges);
        else if (n == u"Optimize_ChooseCorners")
            readValueBool(reader, p.Optimize_ChooseCorners);
        else if (n == u"Optimize_AllowReverse")
            readValueBool(reader, p.Optimize_AllowReverse);
        else if (n == u"Optimize_RemoveOverlaps")
            readValueBool(reader, p.Optimize_RemoveOverlaps);
        else if (n == u"Optimize_OptimalEntryPoint")
            readValueBool(reader, p.Optimize_OptimalEntryPoint);
        else if (n == u"Optimize_OverlapDist")
            readValueFloat(reader, p.Optimize_OverlapDist);
        else if (n == u"Optimize_CutSelected")
            readValueBool(reader, p.Optimize_CutSelected);
        else if (n == u"Optimize_UseSelectedOrigin")
            readValueBool(reader, p.Optimize_UseSelectedOrigin);
        else if (n == u"CutOrigin")
            setUIPrefsCutOrigin(p, readJobOriginValue(reader));
        else if (n == u"AlignH")
            setUIPrefsAlignH(p, readJobOriginValue(reader));
        else if (n == u"AlignV")
            setUIPrefsAlignV(p, readJobOriginValue(reader));
        // The value readers look at the start tag without advancing, so this step moves on to the
        // child's end tag. Without it the next readNextStartElement would meet that end tag,
        // return false and end the loop after one child.
        reader.skipCurrentElement();
    }
    return true;
}

// The two leading groups depend on the preference switches. A file written with a switch off lacks
// those elements, and readUIPrefs then leaves the matching fields at whatever the caller's record
// held.
bool writeUIPrefs(QXmlStreamWriter &w, const UIPrefs &p)
{
    if (DocumentPrefs::saveSelectionPrefsToProject()) {
        writeValueBool(w, QStringLiteral("Optimize_CutSelected"), p.Optimize_CutSelected);
        writeValueBool(w, QStringLiteral("Optimize_UseSelectedOrigin"), p.Optimize_UseSelectedOrigin);
    }
    // With this switch off, loading the file doesn't reach the job-origin setters, so the current
    // origin of the program and device survives the load.
    if (DocumentPrefs::saveJobOriginPrefsToProject()) {
        writeValueInt(w, QStringLiteral("CutOrigin"), p.CutOrigin);
        writeValueInt(w, QStringLiteral("AlignH"), p.AlignH);
        writeValueInt(w, QStringLiteral("AlignV"), p.AlignV);
    }
    writeValueInt(w, QStringLiteral("Optimize_ByLayer"), p.Optimize_ByLayer);
    writeValueInt(w, QStringLiteral("Optimize_ByGroup"), p.Optimize_ByGroup);
    writeValueInt(w, QStringLiteral("Optimize_ByPriority"), p.Optimize_ByPriority);
    writeValueInt(w, QStringLiteral("Optimize_WhichDirection"), p.Optimize_WhichDirection);
    writeValueBool(w, QStringLiteral("Optimize_InnerToOuter"), p.Optimize_InnerToOuter);
    writeValueBool(w, QStringLiteral("Optimize_ByDirection"), p.Optimize_ByDirection);
    writeValueBool(w, QStringLiteral("Optimize_ReduceTravel"), p.Optimize_ReduceTravel);
    writeValueBool(w, QStringLiteral("Optimize_HideBacklash"), p.Optimize_HideBacklash);
    writeValueBool(w, QStringLiteral("Optimize_ReduceDirChanges"), p.Optimize_ReduceDirChanges);
    writeValueBool(w, QStringLiteral("Optimize_ChooseCorners"), p.Optimize_ChooseCorners);
    writeValueBool(w, QStringLiteral("Optimize_AllowReverse"), p.Optimize_AllowReverse);
    writeValueBool(w, QStringLiteral("Optimize_RemoveOverlaps"), p.Optimize_RemoveOverlaps);
    writeValueBool(w, QStringLiteral("Optimize_OptimalEntryPoint"), p.Optimize_OptimalEntryPoint);
    writeValueFloatAlways(w, QStringLiteral("Optimize_OverlapDist"), p.Optimize_OverlapDist);
    return true;
}

// --- AutoFeedPrefs ---

bool readAutoFeedPrefs(QXmlStreamReader &reader, AutoFeedPrefs &p)
{
    // Fields without an element keep their incoming value, so pass a fresh record when absent
    // elements should mean defaults.
    while (reader.readNextStartElement()) {
        const QStringView n = reader.name();
        if (n == u"Feeder_Enable") {
            readValueBool(reader, p.Feeder_Enable);
        } else if (n == u"Feeder_FeedFirst") {
            readValueBool(reader, p.Feeder_FeedFirst);
        } else if (n == u"Feeder_FeedPause") {
            readValueBool(reader, p.Feeder_FeedPause);
        } else if (n == u"Feeder_FeedDelay") {
            readValueBool(reader, p.Feeder_FeedDelay);
        } else if (n == u"Feeder_DistanceType") {
            // Starts empty, so if no text is read the type becomes Manual rather than keeping its
            // earlier value.
            QString text;
            readValueString(reader, text);
            p.Feeder_DistanceType = distanceTypeFromText(text);
        } else if (n == u"Feeder_ManualDistance") {
            readValueFloat(reader, p.Feeder_ManualDistance);
        } else if (n == u"Feeder_DistanceAdjust") {
            readValueFloat(reader, p.Feeder_DistanceAdjust);
        } else if (n == u"Feeder_RepeatCount") {
            readValueInt(reader, p.Feeder_RepeatCount);
        }
        reader.skipCurrentElement();
    }
    return true;
}

bool writeAutoFeedPrefs(QXmlStreamWriter &w, const AutoFeedPrefs &p)
{
    writeValueBool(w, QStringLiteral("Feeder_Enable"), p.Feeder_Enable);
    writeValueBool(w, QStringLiteral("Feeder_FeedFirst"), p.Feeder_FeedFirst);
    writeValueBool(w, QStringLiteral("Feeder_FeedPause"), p.Feeder_FeedPause);
    writeValueBool(w, QStringLiteral("Feeder_FeedDelay"), p.Feeder_FeedDelay);
    // The type is stored as a word from the same table the reader searches, so the two sides agree
    // as long as the table order follows the enum values.
    writeValueString(w, QStringLiteral("Feeder_DistanceType"), distanceTypeWord(p.Feeder_DistanceType));
    writeValueFloatAlways(w, QStringLiteral("Feeder_ManualDistance"), p.Feeder_ManualDistance);
    writeValueFloatAlways(w, QStringLiteral("Feeder_DistanceAdjust"), p.Feeder_DistanceAdjust);
    writeValueInt(w, QStringLiteral("Feeder_RepeatCount"), p.Feeder_RepeatCount);
    return true;
}

// The yardstick is a freshly constructed record, so changing a member's default also changes which
// records count as worth saving.
bool autoFeedPrefsNeedSaving(const AutoFeedPrefs &prefs)
{
    return !(prefs == AutoFeedPrefs());
}

// --- CylinderCorrection ---

bool CylinderCorrection::readXml(QXmlStreamReader &reader)
{
    // Fills the members in place and resets nothing first; a fresh object gives the defaults for
    // elements the file lacks.
    while (reader.readNextStartElement()) {
        const QStringView n = reader.name();
        if (n == u"Enabled")
            readValueBool(reader, Enabled);
        else if (n == u"Axis")
            readValueInt(reader, Axis);
        else if (n == u"Diameter")
            readValueFloat(reader, Diameter);
        else if (n == u"Focus")
            readValueFloat(reader, Focus);
        else if (n == u"Convex")
            readValueBool(reader, Convex);
        reader.skipCurrentElement();
    }
    return true;
}

bool CylinderCorrection::writeXml(QXmlStreamWriter &w) const
{
    writeValueBool(w, QStringLiteral("Enabled"), Enabled);
    writeValueInt(w, QStringLiteral("Axis"), Axis);
    writeValueFloatAlways(w, QStringLiteral("Diameter"), Diameter);
    writeValueFloatAlways(w, QStringLiteral("Focus"), Focus);
    writeValueBool(w, QStringLiteral("Convex"), Convex);
    return true;
}

// --- GantryRotaryConfig ---

bool GantryRotaryConfig::readXml(QXmlStreamReader &reader)
{
    // Same contract as the cylinder reader: absent elements leave members alone, unknown ones are
    // skipped, and the loop ends on the section's end tag.
    while (reader.readNextStartElement()) {
        const QStringView n = reader.name();
        if (n == u"Enabled")
            readValueBool(reader, Enabled);
        else if (n == u"Axis")
            readValueInt(reader, Axis);
        else if (n == u"Diameter")
            readValueFloat(reader, Diameter);
        else if (n == u"StepsPerRotation")
            readValueFloat(reader, StepsPerRotation);
        else if (n == u"MirrorOutput")
            readValueBool(reader, MirrorOutput);
        else if (n == u"IsChuck")
            readValueBool(reader, IsChuck);
        else if (n == u"ObjectDiameter")
            readValueFloat(reader, ObjectDiameter);
        reader.skipCurrentElement();
    }
    return true;
}

bool GantryRotaryConfig::writeXml(QXmlStreamWriter &w) const
{
    writeValueBool(w, QStringLiteral("Enabled"), Enabled);
    writeValueInt(w, QStringLiteral("Axis"), Axis);
    writeValueFloatAlways(w, QStringLiteral("Diameter"), Diameter);
    writeValueFloatAlways(w, QStringLiteral("StepsPerRotation"), StepsPerRotation);
    writeValueBool(w, QStringLiteral("MirrorOutput"), MirrorOutput);
    writeValueBool(w, QStringLiteral("IsChuck"), IsChuck);
    writeValueFloatAlways(w, QStringLiteral("ObjectDiameter"), ObjectDiameter);
    return true;
}

// --- Machine sections ---

bool saveRotaryConfigSetting()
{
    // The null test comes first, so getBool is called only on an existing device. A getBool that
    // returns false counts as off, whatever it left in `on`.
    bool on = false;
    if (!appGlobals.device || !appGlobals.device->getBool(QStringLiteral("SaveRotaryConfig"), on))
        return false;
    return on;
}

// The cylinder section is handled before the rotary setting is asked, so it doesn't depend on
// "SaveRotaryConfig". Each record starts with its defaults and is then filled from the driver.
void writeMachineSections(QXmlStreamWriter &writer)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;

    // The getters leave the defaults in place when they have nothing to read from.
    CylinderCorrection cc;
    protocol->GetCylinderCorrection(cc.Enabled, cc.Axis, cc.Diameter, cc.Focus, cc.Convex);
    // The floats are compared exactly. A driver reporting disabled, axis 0, 50, 100 and convex
    // writes nothing; a diameter of 60 alone is enough to write the whole section.
    if (!cc.isDefault()) {
        writer.writeStartElement(QStringLiteral("CylinderCorrection"));
        cc.writeXml(writer);
        writer.writeEndElement();
    }

    if (!saveRotaryConfigSetting())
        return;

    // A galvo driver writes its own section and returns, so one save holds at most one rotary
    // section. The enabled state is not in the galvo record, so it is fetched separately and
    // passed alongside it.
    if (protocol->IsGalvo()) {
        GalvoRotaryConfig galvo;
        bool enabled = false;
        protocol->GetGalvoRotaryConfig(galvo);
        protocol->GetRotaryEnabled(enabled);
        if (!galvo.isDefault(enabled)) {
            writer.writeStartElement(QStringLiteral("GalvoRotaryConfig"));
            galvo.writeXml(writer, enabled);
            writer.writeEndElement();
        }
        return;
    }

    GantryRotaryConfig gantry;
    // StepsPerRotation goes before Diameter here, the reverse of the struct's order. Both are
    // floats, so a swap would compile and silently exchange the two values.
    // applyGantryRotaryConfig uses the same order.
    protocol->GetRotaryConfig(gantry.Enabled, gantry.Axis, gantry.StepsPerRotation, gantry.Diameter);
    if (DeviceDefinition *device = appGlobals.device) {
        // The driver supplies four of the values and the device these three. The results are
        // ignored on purpose of the defaults: a missing key leaves IsChuck true and ObjectDiameter
        // 50.
        device->getBool(QStringLiteral("mirrorRotaryOutput"), gantry.MirrorOutput);
        device->getBool(QStringLiteral("rotaryIsChuck"), gantry.IsChuck);
        device->getFloat(QStringLiteral("rotaryObjDiameter"), gantry.ObjectDiameter);
    }
    if (!gantry.isDefault()) {
        writer.writeStartElement(QStringLiteral("GantryRotaryConfig"));
        gantry.writeXml(writer);
        writer.writeEndElement();
    }
}

// Needs only a driver that supports the correction; neither the device nor "SaveRotaryConfig"
// plays a part, matching the way the section is written.
void applyCylinderCorrection(const CylinderCorrection &r)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsCylinderCorrection())
        return;
    protocol->SetCylinderCorrection(r.Enabled, r.Axis, r.Diameter, r.Focus, r.Convex);
}

namespace {

// The driver that may take a rotary section of the given family, or null.
Protocol *rotaryTarget(bool galvo, bool saveRotaryConfig)
{
    // Null means the section is to be ignored, for example a galvo section while a gantry driver
    // is current. The driver is tested for null before it is asked about its family, and the
    // device is required so that callers may use it without a test of their own.
    Protocol *protocol = appGlobals.protocol;
    if (!saveRotaryConfig || !protocol || protocol->IsGalvo() != galvo
        || !protocol->SupportsRotary() || !appGlobals.device)
        return nullptr;
    return protocol;
}

// Has to run before the new state is sent, since it compares the incoming state with the driver's
// present one. If the driver can't tell, the document's flag stays as it was; otherwise it is set
// either way, to false too.
void noteRotaryChange(Protocol *protocol, bool enabled, LaserDocument &document)
{
    bool current = false;
    if (protocol->GetRotaryEnabled(current))
        document.rotaryChangedByLoad = current != enabled;
}

} // namespace

void applyGantryRotaryConfig(const GantryRotaryConfig &r, LaserDocument &document,
                             bool saveRotaryConfig)
{
    Protocol *protocol = rotaryTarget(false, saveRotaryConfig);
    if (!protocol)
        return;
    // Not null here, because rotaryTarget returns a driver only when a device is current.
    DeviceDefinition *device = appGlobals.device;
    device->setBool(QStringLiteral("mirrorRotaryOutput"), r.MirrorOutput);
    device->setBool(QStringLiteral("rotaryIsChuck"), r.IsChuck);
    device->setFloat(QStringLiteral("rotaryObjDiameter"), r.ObjectDiameter);
    // Must stay ahead of SetRotaryConfig: afterwards the driver could already report the loaded
    // state and the change would be missed.
    noteRotaryChange(protocol, r.Enabled, document);
    protocol->SetRotaryConfig(r.Enabled, r.Axis, r.StepsPerRotation, r.Diameter);
}

void applyGalvoRotaryConfig(const GalvoRotaryConfig &r, bool enabled, LaserDocument &document,
                            bool saveRotaryConfig)
{
    Protocol *protocol = rotaryTarget(true, saveRotaryConfig);
    if (!protocol)
        return;
    // As for the gantry, the comparison comes before the two calls that change the driver. The
    // enabled state needs its own call because the record doesn't carry it.
    noteRotaryChange(protocol, enabled, document);
    protocol->SetGalvoRotaryConfig(r);
    protocol->SetRotaryEnabled(enabled);
}
