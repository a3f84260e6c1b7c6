// The JSON form of a cut layer: a flat object whose first pass sits among the layer's keys,
// further passes in "SubLayers". Values equal to a fresh record's are left out; the reader
// starts from a reset record, so a missing key means the default.

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/JsonValues.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Last slot index that foldSlotIndex keeps as it is; slots count from 0, hence the minus one.
constexpr int32_t kMaxSlotIndex = kLayerSlotCount - 1;

// The old single key for both cut-through flags: any non-bool value switches both off.
void readCutThroughPair(const QJsonObject &in, const char *key, bool &start, bool &end)
{
    const QJsonValue v = in.value(QLatin1String(key));
    // A missing key leaves both flags as they stand, so defaults or values read earlier survive.
    // JSON null is a value, not undefined, and therefore switches both off.
    if (v.isUndefined())
        return;
    const bool on = v.isBool() && v.toBool();
    start = on;
    end = on;
}

// Writes without looking at the default. Widening a float to double is exact, so converting the
// stored number back gives the same float.
void putFloat(QJsonObject &out, const char *key, float value)
{
    out.insert(QLatin1String(key), double(value));
}

// Floats are compared for inequality, so a NaN is always written.
void putFloatIfNot(QJsonObject &out, const char *key, float value, float def)
{
    if (!(value == def))
        putFloat(out, key, value);
}

// The default is passed in by the caller, normally from a fresh record; the layer's priority is
// the exception and is compared with a fixed -1.
void putIntIfNot(QJsonObject &out, const char *key, int32_t value, int32_t def)
{
    if (value != def)
        out.insert(QLatin1String(key), value);
}

void putBoolIfNot(QJsonObject &out, const char *key, bool value, bool def)
{
    if (value != def)
        out.insert(QLatin1String(key), value);
}

// Turns any index from a file into a usable slot. Negative values, including the -1 that stands
// for a missing index, become slot 0. Values past the end land on the first tool slot when even
// and on the one after it when odd, so they keep the tool role instead of overwriting an ordinary
// layer.
int32_t foldSlotIndex(int32_t index)
{
    if (index < 0)
        return 0;
    if (index > kMaxSlotIndex)
        return (index % 2 == 0) ? kFirstToolSlot : kFirstToolSlot + 1;
    return index;
}

// Numbers the tool slots from 1: kFirstToolSlot gives "T1" and kFirstToolSlot + 1 gives "T2". The
// width of one in the format adds no padding.
QString toolSlotName(int32_t index)
{
    return QString::asprintf("T%01d", index - (kFirstToolSlot - 1));
}

// Fills the line half of an old combined layer. Its values sit in the same flat object as the fill
// half, told apart by the "post_" prefix. The caller passes a fresh pass, so keys that are absent
// leave the defaults in place.
void readLegacyLinePass(const QJsonObject &in, SubLayer &s)
{
    readJsonFloat(in, "post_minPower", s.minPower);
    readJsonFloat(in, "post_maxPower", s.maxPower);
    readJsonFloat(in, "post_minPower2", s.minPower2);
    readJsonFloat(in, "post_maxPower2", s.maxPower2);
    readJsonFloat(in, "post_speed", s.speed);
    readJsonFloat(in, "post_kerf", s.kerf);
    readJsonFloat(in, "post_zOffset", s.zOffset);
    readJsonFloat(in, "post_perfLen", s.perfLen);
    readJsonFloat(in, "post_perfSkip", s.perfSkip);
    readJsonFloat(in, "post_dotTime", s.dotTime);
    readJsonFloat(in, "post_dotSpacing", s.dotSpacing);
    readJsonFloat(in, "post_startDelay", s.startDelay);
    readJsonFloat(in, "post_endDelay", s.endDelay);
    readJsonFloat(in, "post_throughPower", s.throughPower);
    readJsonFloat(in, "post_throughPower2", s.throughPower2);
    readJsonBool(in, "post_defaultPower1", s.defaultPower1);
    readJsonBool(in, "post_defaultPower2", s.defaultPower2);
    readJsonBool(in, "post_defaultSpeed", s.defaultSpeed);
    readJsonBool(in, "post_enableLaser1", s.enableLaser1);
    readJsonBool(in, "post_enableLaser2", s.enableLaser2);
    readJsonBool(in, "post_perforate", s.perforate);
    readJsonBool(in, "post_dotMode", s.dotMode);
    // Here the combined key comes first and the separate keys win over it.
    readCutThroughPair(in, "post_enableCutThrough", s.enableCutThroughStart, s.enableCutThroughEnd);
    readJsonBool(in, "post_enableCutThroughStart", s.enableCutThroughStart);
    readJsonBool(in, "post_enableCutThroughEnd", s.enableCutThroughEnd);
}

} // namespace

// Adds the keys to an object it does not clear, which lets the layer writer merge its first pass
// into its own keys. The run-time totals and plannerMark are not stored. A new stored field needs
// a line here and a matching one in readJson, under the same key.
void SubLayer::writeJson(QJsonObject &out, int32_t index) const
{
    // This fresh record supplies the defaults. Changing an initialiser in SubLayer therefore
    // changes which values are left out and also what a missing key means in layers already
    // stored.
    const SubLayer d;
    out.insert(QLatin1String("type"), CutSetting::cutTypeStoredName(type));
    if (index >= 0)
        out.insert(QLatin1String("index"), index);

    putBoolIfNot(out, "suboutput", suboutput, d.suboutput);
    putFloatIfNot(out, "minPower", minPower, d.minPower);
    // maxPower, maxPower2 and speed are written even at their defaults, unlike their neighbours: a
    // pass with both powers at 20 stores "maxPower" but no "minPower".
    putFloat(out, "maxPower", maxPower);
    putBoolIfNot(out, "defaultPower1", defaultPower1, d.defaultPower1);
    putFloatIfNot(out, "minPower2", minPower2, d.minPower2);
    putFloat(out, "maxPower2", maxPower2);
    putBoolIfNot(out, "defaultPower2", defaultPower2, d.defaultPower2);
    putFloat(out, "speed", speed);
    putBoolIfNot(out, "defaultSpeed", defaultSpeed, d.defaultSpeed);
    putFloatIfNot(out, "kerf", kerf, d.kerf);
    putFloatIfNot(out, "zOffset", zOffset, d.zOffset);
    putFloatIfNot(out, "uOffset", uOffset, d.uOffset);
    putIntIfNot(out, "numPasses", numPasses, d.numPasses);
    putFloatIfNot(out, "zPerPass", zPerPass, d.zPerPass);
    putFloatIfNot(out, "anglePerPass", anglePerPass, d.anglePerPass);
    putBoolIfNot(out, "enableLaser1", enableLaser1, d.enableLaser1);
    putBoolIfNot(out, "enableLaser2", enableLaser2, d.enableLaser2);
    putBoolIfNot(out, "perforate", perforate, d.perforate);
    putFloatIfNot(out, "perfLen", perfLen, d.perfLen);
    putFloatIfNot(out, "perfSkip", perfSkip, d.perfSkip);
    putBoolIfNot(out, "dotMode", dotMode, d.dotMode);
    putFloatIfNot(out, "dotTime", dotTime, d.dotTime);
    putFloatIfNot(out, "dotSpacing", dotSpacing, d.dotSpacing);
    putFloatIfNot(out, "startDelay", startDelay, d.startDelay);
    putFloatIfNot(out, "endDelay", endDelay, d.endDelay);
    putFloatIfNot(out, "throughPower", throughPower, d.throughPower);
    putFloatIfNot(out, "throughPower2", throughPower2, d.throughPower2);
    putBoolIfNot(out, "enableCutThroughStart", enableCutThroughStart, d.enableCutThroughStart);
    putBoolIfNot(out, "enableCutThroughEnd", enableCutThroughEnd, d.enableCutThroughEnd);
    putIntIfNot(out, "frequency", frequency, d.frequency);
    putBoolIfNot(out, "overrideFrequency", overrideFrequency, d.overrideFrequency);
    putIntIfNot(out, "PPI", PPI, d.PPI);
    putBoolIfNot(out, "enablePPI", enablePPI, d.enablePPI);
    putFloatIfNot(out, "QPulseWidth", QPulseWidth, d.QPulseWidth);
    putIntIfNot(out, "LaserOn_TC", LaserOn_TC, d.LaserOn_TC);
    putIntIfNot(out, "LaserOff_TC", LaserOff_TC, d.LaserOff_TC);
    putIntIfNot(out, "End_TC", End_TC, d.End_TC);
    putIntIfNot(out, "Polygon_TC", Polygon_TC, d.Polygon_TC);
    putFloatIfNot(out, "JumpSpeed", JumpSpeed, d.JumpSpeed);
    putIntIfNot(out, "MinJumpDelay", MinJumpDelay, d.MinJumpDelay);
    putIntIfNot(out, "MaxJumpDelay", MaxJumpDelay, d.MaxJumpDelay);
    putFloatIfNot(out, "JumpDistLimit", JumpDistLimit, d.JumpDistLimit);
    putFloatIfNot(out, "wobbleStep", wobbleStep, d.wobbleStep);
    putFloatIfNot(out, "wobbleSize", wobbleSize, d.wobbleSize);
    putBoolIfNot(out, "wobbleEnable", wobbleEnable, d.wobbleEnable);
    putBoolIfNot(out, "useAltSource", useAltSource, d.useAltSource);
    putBoolIfNot(out, "OverrideGalvoTimings", OverrideGalvoTimings, d.OverrideGalvoTimings);
    putBoolIfNot(out, "runBlower", runBlower, d.runBlower);
    putBoolIfNot(out, "autoBlower", autoBlower, d.autoBlower);
    putBoolIfNot(out, "blowerSpeedOverride", blowerSpeedOverride, d.blowerSpeedOverride);
    putFloatIfNot(out, "blowerSpeedPercent", blowerSpeedPercent, d.blowerSpeedPercent);
    putFloatIfNot(out, "overcut", overcut, d.overcut);
    putFloatIfNot(out, "rampLength", rampLength, d.rampLength);
    putBoolIfNot(out, "rampOuter", rampOuter, d.rampOuter);

    // Leads only mean something on a line pass that has one.
    if (type == CutType::Line && (leadIn || leadOut)) {
        // Inside this block length and angle are written even when zero, and the style even when
        // it is the default arc. For any other pass the lead settings are dropped, so they come
        // back as defaults after a reload.
        putBoolIfNot(out, "leadIn", leadIn, false);
        putBoolIfNot(out, "leadOut", leadOut, false);
        putFloat(out, "leadLength", leadLength);
        putFloat(out, "leadAngle", leadAngle);
        if (leadStyle == LeadStyle::Straight)
            out.insert(QLatin1String("leadStyle"), QLatin1String("line"));
        else if (leadStyle == LeadStyle::Arc)
            out.insert(QLatin1String("leadStyle"), QLatin1String("arc"));
    }

    // MergeAll is the default and gets no key, though the reader accepts "mergeAll" as well.
    if (scanOpt == ScanOpt::Individual)
        out.insert(QLatin1String("scanOpt"), QLatin1String("individual"));
    else if (scanOpt == ScanOpt::ByGroup)
        out.insert(QLatin1String("scanOpt"), QLatin1String("byGroup"));

    putBoolIfNot(out, "bidir", bidir, d.bidir);
    putBoolIfNot(out, "crossHatch", crossHatch, d.crossHatch);
    putBoolIfNot(out, "overscan", overscan, d.overscan);
    putFloatIfNot(out, "overscanPercent", overscanPercent, d.overscanPercent);
    putFloatIfNot(out, "dccValue", dccValue, d.dccValue);
    putFloatIfNot(out, "dotWidth", dotWidth, d.dotWidth);
    putBoolIfNot(out, "useDotCorrection", useDotCorrection, d.useDotCorrection);
    putBoolIfNot(out, "isCleanup", isCleanup, d.isCleanup);
    putBoolIfNot(out, "floodFill", floodFill, d.floodFill);
    putFloatIfNot(out, "interval", interval, d.interval);
    putFloatIfNot(out, "angle", angle, d.angle);
    putBoolIfNot(out, "autoRotate", autoRotate, d.autoRotate);
    putBoolIfNot(out, "tabsEnabled", tabsEnabled, d.tabsEnabled);
    if (!subname.isEmpty())
        out.insert(QLatin1String("subname"), subname);
    putBoolIfNot(out, "forceConstantPower", forceConstantPower, d.forceConstantPower);
}

// Overwrites only what the object supplies and does not reset the pass, so the caller must hand in
// a fresh or reset one for missing keys to mean the defaults.
int32_t SubLayer::readJson(const QJsonObject &in)
{
    const QJsonValue t = in.value(QLatin1String("type"));
    if (t.isString()) {
        // An unknown type name parses to -1 and leaves the type as it was, so a pass read into a
        // fresh record becomes a line pass.
        const int32_t parsed = CutSetting::cutTypeFromStoredName(t.toString());
        if (parsed >= 0)
            type = parsed;
    }

    readJsonBool(in, "suboutput", suboutput);
    readJsonFloat(in, "minPower", minPower);
    readJsonFloat(in, "maxPower", maxPower);
    readJsonBool(in, "defaultPower1", defaultPower1);
    readJsonFloat(in, "minPower2", minPower2);
    readJsonFloat(in, "maxPower2", maxPower2);
    readJsonBool(in, "defaultPower2", defaultPower2);
    readJsonFloat(in, "speed", speed);
    readJsonBool(in, "defaultSpeed", defaultSpeed);
    readJsonFloat(in, "kerf", kerf);
    readJsonFloat(in, "zOffset", zOffset);
    readJsonFloat(in, "uOffset", uOffset);
    readJsonInt(in, "numPasses", numPasses);
    readJsonFloat(in, "zPerPass", zPerPass);
    readJsonFloat(in, "anglePerPass", anglePerPass);
    readJsonBool(in, "enableLaser1", enableLaser1);
    readJsonBool(in, "enableLaser2", enableLaser2);
    readJsonBool(in, "perforate", perforate);
    readJsonFloat(in, "perfLen", perfLen);
    readJsonFloat(in, "perfSkip", perfSkip);
    readJsonBool(in, "dotMode", dotMode);
    readJsonFloat(in, "dotTime", dotTime);
    readJsonFloat(in, "dotSpacing", dotSpacing);
    readJsonFloat(in, "startDelay", startDelay);
    readJsonFloat(in, "endDelay", endDelay);
    readJsonFloat(in, "throughPower", throughPower);
    readJsonFloat(in, "throughPower2", throughPower2);
    readJsonBool(in, "enableCutThroughStart", enableCutThroughStart);
    readJsonBool(in, "enableCutThroughEnd", enableCutThroughEnd);
    readJsonInt(in, "frequency", frequency);
    readJsonBool(in, "overrideFrequency", overrideFrequency);
    readJsonInt(in, "PPI", PPI);
    readJsonBool(in, "enablePPI", enablePPI);
    readJsonFloat(in, "QPulseWidth", QPulseWidth);
    readJsonInt(in, "LaserOn_TC", LaserOn_TC);
    readJsonInt(in, "LaserOff_TC", LaserOff_TC);
    readJsonInt(in, "End_TC", End_TC);
    readJsonInt(in, "Polygon_TC", Polygon_TC);
    readJsonFloat(in, "JumpSpeed", JumpSpeed);
    readJsonInt(in, "MinJumpDelay", MinJumpDelay);
    readJsonInt(in, "MaxJumpDelay", MaxJumpDelay);
    readJsonFloat(in, "JumpDistLimit", JumpDistLimit);
    readJsonFloat(in, "wobbleStep", wobbleStep);
    readJsonFloat(in, "wobbleSize", wobbleSize);
    readJsonBool(in, "wobbleEnable", wobbleEnable);
    readJsonBool(in, "useAltSource", useAltSource);
    readJsonBool(in, "OverrideGalvoTimings", OverrideGalvoTimings);
    readJsonBool(in, "runBlower", runBlower);
    readJsonBool(in, "autoBlower", autoBlower);
    readJsonBool(in, "blowerSpeedOverride", blowerSpeedOverride);
    readJsonFloat(in, "blowerSpeedPercent", blowerSpeedPercent);
    readJsonFloat(in, "overcut", overcut);
    readJsonFloat(in, "rampLength", rampLength);
    readJsonBool(in, "rampOuter", rampOuter);
    readJsonBool(in, "leadIn", leadIn);
    readJsonBool(in, "leadOut", leadOut);
    readJsonFloat(in, "leadLength", leadLength);
    readJsonFloat(in, "leadAngle", leadAngle);
    readJsonBool(in, "bidir", bidir);
    readJsonBool(in, "crossHatch", crossHatch);
    readJsonBool(in, "overscan", overscan);
    readJsonFloat(in, "overscanPercent", overscanPercent);
    readJsonFloat(in, "dccValue", dccValue);
    readJsonFloat(in, "dotWidth", dotWidth);
    readJsonBool(in, "useDotCorrection", useDotCorrection);
    readJsonBool(in, "isCleanup", isCleanup);
    readJsonBool(in, "floodFill", floodFill);
    readJsonFloat(in, "interval", interval);
    readJsonFloat(in, "angle", angle);
    readJsonBool(in, "autoRotate", autoRotate);
    readJsonBool(in, "tabsEnabled", tabsEnabled);
    readJsonBool(in, "forceConstantPower", forceConstantPower);

    // The old combined key is applied last and wins over the separate ones.
    readCutThroughPair(in, "enableCutThrough", enableCutThroughStart, enableCutThroughEnd);

    const QJsonValue lead = in.value(QLatin1String("leadStyle"));
    // Comparing whole QJsonValue objects checks the kind as well as the text, so a missing key, a
    // number or an unknown word matches neither branch and the style stays. The scan option below
    // works the same way.
    if (lead == QJsonValue(QLatin1String("arc")))
        leadStyle = LeadStyle::Arc;
    else if (lead == QJsonValue(QLatin1String("line")))
        leadStyle = LeadStyle::Straight;

    const QJsonValue scan = in.value(QLatin1String("scanOpt"));
    if (scan == QJsonValue(QLatin1String("individual")))
        scanOpt = ScanOpt::Individual;
    else if (scan == QJsonValue(QLatin1String("byGroup")))
        scanOpt = ScanOpt::ByGroup;
    else if (scan == QJsonValue(QLatin1String("mergeAll")))
        scanOpt = ScanOpt::MergeAll;

    readJsonString(in, "subname", subname);

    const QJsonValue index = in.value(QLatin1String("index"));
    // The -1 for a missing or non-numeric index matters to fromJson, which drops further passes
    // whose index is below 1.
    return index.isDouble() ? jsonToInt32(index.toDouble()) : -1;
}

// Writes the layer's keys and its first pass into one flat object and puts the remaining passes in
// an array. Tool layers take a short form and return early, without any cut parameters. The
// withHide flag decides whether the layer's visibility goes into the output.
void CutSetting::writeJson(QJsonObject &out, bool withHide) const
{
    const CutSetting d;
    // A layer without a palette entry is written as slot 0 and treated as private, so it takes the
    // full form.
    const int32_t index = paletteEntry ? paletteEntry->index : 0;
    const int32_t kind = paletteEntry ? paletteEntry->kind : LayerPaletteEntry::KindPrivate;

    out.insert(QLatin1String("type"), typeName());
    out.insert(QLatin1String("index"), index);

    // Either condition is enough, so a layer in a tool slot gets the short form even when its
    // entry's kind says otherwise. Its name is generated from the slot, and a name set on the
    // layer is not stored.
    if (kind == LayerPaletteEntry::KindTool || index >= kFirstToolSlot) {
        out.insert(QLatin1String("name"), toolSlotName(index));
        // The key is present here in both cases and reads false when visibility is not wanted; the
        // full form below writes it only when true.
        out.insert(QLatin1String("hide"), withHide ? hide : false);
        if (frame)
            out.insert(QLatin1String("frame"), true);
        // The comparison is with -1 and not with the fresh record, so a priority of 0 is written
        // out. The full form does the same.
        putIntIfNot(out, "priority", priority, -1);
        return;
    }

    out.insert(QLatin1String("name"), name);
    if (!LinkPath.isEmpty())
        out.insert(QLatin1String("LinkPath"), LinkPath);
    // The -1 keeps the pass from writing an "index" of its own, which would replace the layer's
    // slot index in this shared object. The "type" key is inserted again by the pass and replaces
    // the one above, since inserting an existing key overwrites it.
    constMainSubLayer().writeJson(out, -1);

    // Only the remaining tab parameters of the first set are written here; the "tabsEnabled" key
    // in this object comes from the first pass.
    putBoolIfNot(out, "manualTabs", tabs.manualTabs, d.tabs.manualTabs);
    putFloatIfNot(out, "tabSize", tabs.tabSize, d.tabs.tabSize);
    putIntIfNot(out, "tabCount", tabs.tabCount, d.tabs.tabCount);
    putIntIfNot(out, "tabCountMax", tabs.tabCountMax, d.tabs.tabCountMax);
    putBoolIfNot(out, "limitMaxTabs", tabs.limitMaxTabs, d.tabs.limitMaxTabs);
    putFloatIfNot(out, "tabSpacing", tabs.tabSpacing, d.tabs.tabSpacing);
    putBoolIfNot(out, "skipInnerTabs", tabs.skipInnerTabs, d.tabs.skipInnerTabs);
    putBoolIfNot(out, "tabsUseSpacing", tabs.tabsUseSpacing, d.tabs.tabsUseSpacing);
    putFloatIfNot(out, "tabCutPower", tabs.tabCutPower, d.tabs.tabCutPower);

    putIntIfNot(out, "priority", priority, -1);
    putBoolIfNot(out, "doOutput", doOutput, d.doOutput);
    // Left out when false or not wanted, so a reader gets the state of a reset layer in both
    // cases.
    if (withHide && hide)
        out.insert(QLatin1String("hide"), true);
    putIntIfNot(out, "globalRepeat", globalRepeat, d.globalRepeat);
    putBoolIfNot(out, "usePen", usePen, d.usePen);
    putFloatIfNot(out, "cellsPerInch", cellsPerInch, d.cellsPerInch);
    putFloatIfNot(out, "halftoneAngle", halftoneAngle, d.halftoneAngle);

    // Other layer types skip these keys, so image settings made on a layer that is not an image
    // are not kept in the stored form.
    if (isImage()) {
        putBoolIfNot(out, "negative", negative, d.negative);
        putBoolIfNot(out, "passThrough", passThrough, d.passThrough);
        // Written even at its default, so a changed default cannot alter stored layers.
        const QString mode = ditherModeStoredName(ditherMode);
        // An empty name means the mode has no stored form; without the key the reader keeps the
        // mode of a reset layer.
        if (!mode.isEmpty())
            out.insert(QLatin1String("ditherMode"), mode);
        putBoolIfNot(out, "cleanupPass", cleanupPass, d.cleanupPass);
        putFloatIfNot(out, "dpi", dpi, d.dpi);
        putBoolIfNot(out, "linkDPItoInterval", linkDPItoInterval, d.linkDPItoInterval);
    }

    if (subLayers.size() > 1) {
        QJsonArray passes;
        // Pass 0 already sits among the layer's keys, so the array starts at 1. Three passes give
        // two objects with "index" 1 and 2, and the reader rebuilds the order from these numbers
        // and not from the array positions.
        for (qsizetype i = 1; i < subLayers.size(); ++i) {
            QJsonObject pass;
            subLayers.at(i).writeJson(pass, int32_t(i));
            passes.append(pass);
        }
        out.insert(QLatin1String("SubLayers"), passes);
    }
}

// Works in a fixed order: choose the layer, reset it, read the first pass, then the layer's keys,
// then the further passes. The type read with the first pass decides which layer keys count, so
// that step has to come before them. Values that are missing or of the wrong kind leave the reset
// state.
void CutSetting::fromJson(const QJsonObject &in, CutSetting *target)
{
    const QJsonValue typeValue = in.value(QLatin1String("type"));
    const QString typeText = typeValue.isString() ? typeValue.toString() : QString();
    const QJsonValue indexValue = in.value(QLatin1String("index"));
    const int32_t slot = foldSlotIndex(indexValue.isDouble() ? jsonToInt32(indexValue.toDouble()) : -1);

    CutSetting *s = target;
    if (s) {
        s->resetToDefaults();
        // Comes after the reset, and setPaletteEntry releases a private entry the target owned
        // before. Only this branch assigns an entry; a layer taken from the global list is not
        // given one here.
        s->setPaletteEntry(layerSlot(slot));
    } else {
        // The list is chosen by the exact text "Image"; a missing or different type goes to the
        // cut layers.
        const bool image = typeText == QLatin1String("Image");
        const QList<CutSetting *> list = cutLayerList(image);
        // Returning before the reset leaves the existing layers untouched. An empty list ends here
        // too, as slot is never negative.
        if (slot >= list.size())
            return; // no such layer to fill
        s = list.at(slot);
        s->resetToDefaults();
    }

    // The returned index is ignored because the slot has already been worked out and folded into
    // range.
    s->mainSubLayer().readJson(in);

    // The slot alone makes this a tool layer, whatever type the object names. The second reset
    // throws away the cut parameters just read, and the type, name and output flag are then set to
    // fixed values.
    if (slot >= kFirstToolSlot) {
        const bool keptFrame = s->frame;
        const bool keptHide = s->hide;
        s->resetToDefaults();
        s->name = toolSlotName(slot);
        s->mainSubLayer().type = CutType::Tool;
        s->doOutput = false;
        s->frame = keptFrame;
        s->hide = keptHide;
        return;
    }

    bool legacyCombined = false;
    // Keeps the first half as a fill pass and remembers that a line pass may have to follow. That
    // pass can be added only at the end, once it is known whether the object lists further passes.
    if (s->constMainSubLayer().type == CutType::LegacyScanCut) {
        s->mainSubLayer().type = CutType::Fill;
        legacyCombined = true;
    }

    readJsonString(in, "LinkPath", s->LinkPath);
    readJsonString(in, "name", s->name);
    // The same key was already read into the same field by the pass reader, so this repeats the
    // result.
    readJsonBool(in, "tabsEnabled", s->mainSubLayer().tabsEnabled);
    readJsonBool(in, "manualTabs", s->tabs.manualTabs);
    readJsonFloat(in, "tabSize", s->tabs.tabSize);
    readJsonInt(in, "tabCount", s->tabs.tabCount);
    readJsonInt(in, "tabCountMax", s->tabs.tabCountMax);
    readJsonBool(in, "limitMaxTabs", s->tabs.limitMaxTabs);
    readJsonFloat(in, "tabSpacing", s->tabs.tabSpacing);
    readJsonBool(in, "skipInnerTabs", s->tabs.skipInnerTabs);
    readJsonBool(in, "tabsUseSpacing", s->tabs.tabsUseSpacing);
    readJsonFloat(in, "tabCutPower", s->tabs.tabCutPower);
    readJsonInt(in, "priority", s->priority);

    // The "frame" key counts only for the tool type; on any other layer it is ignored and the flag
    // ends up true. The output flag works the other way round: a tool layer never outputs, even if
    // its object says "doOutput" is true.
    s->frame = true;
    if (s->constMainSubLayer().type == CutType::Tool) {
        s->doOutput = false;
        readJsonBool(in, "frame", s->frame);
    } else {
        readJsonBool(in, "doOutput", s->doOutput);
    }

    readJsonBool(in, "hide", s->hide);
    readJsonInt(in, "globalRepeat", s->globalRepeat);
    readJsonBool(in, "usePen", s->usePen);
    readJsonFloat(in, "cellsPerInch", s->cellsPerInch);
    readJsonFloat(in, "halftoneAngle", s->halftoneAngle);

    // Image keys found on a layer of another type are ignored, matching what the writer leaves
    // out.
    if (s->constMainSubLayer().type == CutType::Image) {
        readJsonBool(in, "negative", s->negative);
        readJsonBool(in, "passThrough", s->passThrough);
        const QJsonValue mode = in.value(QLatin1String("ditherMode"));
        if (mode.isString()) {
            const int32_t parsed = ditherModeFromStoredName(mode.toString());
            // An unknown mode name gives -1 and keeps the mode of the reset layer.
            if (parsed >= 0)
                s->ditherMode = parsed;
        }
        readJsonBool(in, "cleanupPass", s->cleanupPass);
        readJsonFloat(in, "dpi", s->dpi);
        readJsonBool(in, "linkDPItoInterval", s->linkDPItoInterval);
    }

    const QJsonValue passesValue = in.value(QLatin1String("SubLayers"));
    if (passesValue.isArray()) {
        // Ordered by their "index"; a later entry replaces an earlier one of the same index,
        // entries without a positive index are dropped, gaps close up.
        std::map<int32_t, SubLayer> byIndex;
        const QJsonArray passes = passesValue.toArray();
        for (const QJsonValue &v : passes) {
            if (!v.isObject())
                continue;
            // Declared inside the loop so that each entry starts from the defaults; a shared
            // record would carry values from one entry into the next.
            SubLayer pass;
            const int32_t index = pass.readJson(v.toObject());
            if (index >= 1)
                byIndex[index] = pass;
        }
        // The map walks its keys in ascending order. Entries with index 3, 1 and 3 become two
        // further passes: the one with index 1 at position 1 and the last one with index 3 at
        // position 2. Writing the layer again numbers them 1 and 2.
        for (const auto &entry : byIndex)
            s->subLayers.append(entry.second);
    }

    // The line half is added only when no further pass was read, so a layer that already lists its
    // passes does not get an extra one. With "maxPower" 30 and "post_maxPower" 60, the result is a
    // fill pass at 30 followed by a line pass at 60.
    if (legacyCombined && s->subLayers.size() == 1 && s->constMainSubLayer().type == CutType::Fill) {
        SubLayer line;
        line.type = CutType::Line;
        readLegacyLinePass(in, line);
        s->subLayers.append(line);
    }
}
