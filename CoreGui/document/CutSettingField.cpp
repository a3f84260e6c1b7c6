/*
 * Compares two cut passes, or two whole layers, field by field and returns the ids of what differs
 * as a flat list. The layer comparison checks its own fields first, then runs the pass comparison
 * on passes at the same position and merges the results. An OtherChange at the front means that
 * the ids do not cover the whole change, so a caller has to look at the first element before
 * relying on the rest. The ids carry no pass number, and neither side is modified.
 */
#include "document/CutSettingField.h"

#include "document/CutSetting.h"

namespace {

// Floats differ when unequal or when either is a NaN (so NaN never equals NaN).
bool differs(float a, float b)
{
    return !(a == b);
}

// Serves the bool, int32_t and QString fields; two float arguments pick the plain overload above,
// because an equally good non-template match is preferred to a template.
template<typename T>
bool differs(const T &a, const T &b)
{
    return !(a == b);
}

} // namespace

// Every field is compared by hand, so a new member of the pass stays invisible here until it gets
// a check of its own. The run-time values zStepTotal, rotationTotal and plannerMark take no part:
// passes that differ only in those give an empty list.
QList<int32_t> SubLayer::differences(const SubLayer &o) const
{
    using namespace CutSettingField;
    QList<int32_t> out;
    if (differs(type, o.type))
        out.append(Type);

    // Ids end up in the order of the checks below, which is not their numeric order.
    const auto add = [&out](bool d, int32_t id) {
        if (d)
            out.append(id);
    };
    add(differs(minPower, o.minPower), MinPower);
    add(differs(maxPower, o.maxPower), MaxPower);
    add(differs(minPower2, o.minPower2), MinPower2);
    add(differs(maxPower2, o.maxPower2), MaxPower2);
    add(differs(speed, o.speed), Speed);
    add(differs(kerf, o.kerf), Kerf);
    add(differs(zOffset, o.zOffset), ZOffset);
    add(differs(uOffset, o.uOffset), UOffset);
    add(differs(defaultSpeed, o.defaultSpeed), DefaultSpeed);
    add(differs(defaultPower1, o.defaultPower1), DefaultPower1);
    add(differs(defaultPower2, o.defaultPower2), DefaultPower2);
    add(differs(enableLaser1, o.enableLaser1), EnableLaser1);
    add(differs(enableLaser2, o.enableLaser2), EnableLaser2);
    add(differs(runBlower, o.runBlower), RunBlower);
    add(differs(autoBlower, o.autoBlower), AutoBlower);
    add(differs(overcut, o.overcut), Overcut);
    add(differs(leadIn, o.leadIn), LeadIn);
    add(differs(leadOut, o.leadOut), LeadOut);
    add(differs(leadLength, o.leadLength), LeadLength);
    add(differs(leadAngle, o.leadAngle), LeadAngle);
    // The id needs its qualifier because LeadStyle is also a global namespace, and with the using
    // directive the bare name would be ambiguous. ScanOpt below, and DitherMode in the layer
    // comparison, clash in the same way.
    add(differs(leadStyle, o.leadStyle), CutSettingField::LeadStyle);
    add(differs(numPasses, o.numPasses), NumPasses);
    add(differs(zPerPass, o.zPerPass), ZPerPass);
    add(differs(anglePerPass, o.anglePerPass), AnglePerPass);
    add(differs(bidir, o.bidir), Bidir);
    add(differs(crossHatch, o.crossHatch), CrossHatch);
    add(differs(scanOpt, o.scanOpt), CutSettingField::ScanOpt);
    add(differs(interval, o.interval), Interval);
    add(differs(angle, o.angle), Angle);
    add(differs(autoRotate, o.autoRotate), AutoRotate);
    add(differs(overscan, o.overscan), Overscan);
    add(differs(overscanPercent, o.overscanPercent), OverscanPercent);
    add(differs(dccValue, o.dccValue), OtherChange);
    add(differs(dotWidth, o.dotWidth), DotWidth);
    add(differs(useDotCorrection, o.useDotCorrection), UseDotCorrection);
    add(differs(isCleanup, o.isCleanup), OtherChange);
    add(differs(floodFill, o.floodFill), FloodFill);
    add(differs(frequency, o.frequency), Frequency);
    add(differs(QPulseWidth, o.QPulseWidth), QPulse);
    add(differs(tabsEnabled, o.tabsEnabled), TabsEnabled);

    // Fields without an id of their own: one OtherChange in front tells the caller that the
    // list alone does not describe the change.
    const bool other = differs(suboutput, o.suboutput) || differs(perforate, o.perforate)
        || differs(perfLen, o.perfLen) || differs(perfSkip, o.perfSkip)
        || differs(dotMode, o.dotMode) || differs(dotTime, o.dotTime)
        || differs(dotSpacing, o.dotSpacing) || differs(blowerSpeedOverride, o.blowerSpeedOverride)
        || differs(blowerSpeedPercent, o.blowerSpeedPercent)
        || differs(rampLength, o.rampLength) || differs(rampOuter, o.rampOuter)
        || differs(startDelay, o.startDelay) || differs(endDelay, o.endDelay)
        || differs(throughPower, o.throughPower) || differs(throughPower2, o.throughPower2)
        || differs(enableCutThroughStart, o.enableCutThroughStart)
        || differs(enableCutThroughEnd, o.enableCutThroughEnd)
        || differs(overrideFrequency, o.overrideFrequency) || differs(PPI, o.PPI)
        || differs(enablePPI, o.enablePPI) || differs(LaserOn_TC, o.LaserOn_TC)
        || differs(LaserOff_TC, o.LaserOff_TC) || differs(End_TC, o.End_TC)
        || differs(Polygon_TC, o.Polygon_TC) || differs(JumpSpeed, o.JumpSpeed)
        || differs(MinJumpDelay, o.MinJumpDelay) || differs(MaxJumpDelay, o.MaxJumpDelay)
        || differs(JumpDistLimit, o.JumpDistLimit) || differs(wobbleStep, o.wobbleStep)
        || differs(wobbleSize, o.wobbleSize) || differs(wobbleEnable, o.wobbleEnable)
        || differs(OverrideGalvoTimings, o.OverrideGalvoTimings)
        || differs(useAltSource, o.useAltSource) || differs(subname, o.subname)
        || differs(forceConstantPower, o.forceConstantPower);
    // Added once, however many of the fields above differ: a changed speed together with a changed
    // perfLen gives {OtherChange, Speed}.
    if (other)
        out.prepend(OtherChange);
    return out;
}

// Whether the list needs a leading OtherChange is settled only after the passes have been
// compared, so the passes report it through beyondIds and the id is prepended at the end.
QList<int32_t> CutSetting::differences(const CutSetting &o) const
{
    using namespace CutSettingField;
    QList<int32_t> out;
    const auto add = [&out](bool d, int32_t id) {
        if (d)
            out.append(id);
    };

    add(differs(LinkPath, o.LinkPath), LibraryLink);
    add(differs(name, o.name), Name);

    add(differs(tabs.tabsEnabled, o.tabs.tabsEnabled), TabsEnabled);
    add(differs(tabs.manualTabs, o.tabs.manualTabs), ManualTabs);
    // This is a pending request of this layer, not a comparison: two otherwise equal layers give
    // {ClearTabs} while the flag is set, and swapping the two sides can change the result.
    add(clearTabsRequested, ClearTabs);
    // These values share one id, which tells that the tab set changed but not which value did.
    add(differs(tabs.tabSize, o.tabs.tabSize) || differs(tabs.tabCount, o.tabs.tabCount)
            || differs(tabs.tabCountMax, o.tabs.tabCountMax)
            || differs(tabs.limitMaxTabs, o.tabs.limitMaxTabs)
            || differs(tabs.tabSpacing, o.tabs.tabSpacing)
            || differs(tabs.skipInnerTabs, o.tabs.skipInnerTabs)
            || differs(tabs.tabsUseSpacing, o.tabs.tabsUseSpacing)
            || differs(tabs.tabCutPower, o.tabs.tabCutPower),
        TabParameters);

    add(differs(doOutput, o.doOutput), DoOutput);
    add(differs(frame, o.frame), Frame);
    add(differs(hide, o.hide), Hide);
    add(differs(globalRepeat, o.globalRepeat), GlobalRepeat);
    add(differs(negative, o.negative), Negative);
    add(differs(passThrough, o.passThrough), PassThrough);
    add(differs(ditherMode, o.ditherMode), CutSettingField::DitherMode);
    add(differs(dpi, o.dpi), Dpi);
    add(differs(usePen, o.usePen), UsePen);

    bool beyondIds = false;
    const bool sameCount = subLayers.size() == o.subLayers.size();
    // Passes are paired by position, so two swapped passes show up as changed fields, not as a
    // move.
    if (sameCount) {
        for (qsizetype i = 0; i < subLayers.size(); ++i) {
            const QList<int32_t> pass = subLayers.at(i).differences(o.subLayers.at(i));
            if (pass.isEmpty())
                continue;
            // A pass that leads with OtherChange passes on the flag and none of its ids: speed and
            // perfLen changed in one pass leave no Speed in the layer's list. Other lists are
            // joined without removing repeats, so a speed changed in two passes gives Speed twice.
            if (pass.constFirst() == OtherChange)
                beyondIds = true;
            else
                out.append(pass);
        }
    } else {
        // Without equal counts there is no pairing, so no pass is compared and this id stands for
        // all pass changes.
        out.append(SubLayerCount);
        beyondIds = true;
    }

    // cleanupPass and the three values below have no id of their own. Testing sameCount does not
    // change the result, since different counts have already set beyondIds.
    if (differs(cleanupPass, o.cleanupPass) || beyondIds
        || (sameCount
            && (differs(cellsPerInch, o.cellsPerInch) || differs(halftoneAngle, o.halftoneAngle)
                || differs(linkDPItoInterval, o.linkDPItoInterval)))) {
        out.prepend(OtherChange);
    }
    return out;
}
