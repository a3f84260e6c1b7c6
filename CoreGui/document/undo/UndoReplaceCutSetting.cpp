/*
 * Exchanges settings between the target and `other`, so one swap serves as apply, undo and redo.
 * The constructor loads `other` with the new settings and swaps once, after which `other` holds
 * the old ones; undo and redo must therefore alternate.
 */
#include "document/undo/UndoReplaceCutSetting.h"

#include "core/LaserEvent.h"

namespace {

constexpr int32_t kAllSubLayers = -1; // copyParameters' "every pass"

} // namespace

UndoReplaceCutSetting::UndoReplaceCutSetting(CutSetting *target, const CutSetting &newSettings,
                                             bool paramsOnly)
    : target(target), paramsOnly(paramsOnly)
{
    Q_ASSERT(target);
    if (paramsOnly)
        other.copyParameters(newSettings, kAllSubLayers);
    else
        other = newSettings;
    swapSettings();
}

QString UndoReplaceCutSetting::name() const
{
    return QStringLiteral("Change cut settings");
}

void UndoReplaceCutSetting::undo()
{
    swapSettings();
}

void UndoReplaceCutSetting::redo()
{
    swapSettings();
}

void UndoReplaceCutSetting::swapSettings()
{
    if (paramsOnly) {
        // The target's parameters are set aside first because the copy into the target overwrites
        // them. Only what copyParameters carries changes sides; the rest of `other` is never
        // written to the target.
        CutSetting held;
        held.copyParameters(*target, kAllSubLayers);
        target->copyParameters(other, kAllSubLayers);
        other.copyParameters(held, kAllSubLayers);
    } else {
        const CutSetting held(*target);
        *target = other;
        other = held;
    }
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEventArg(LaserEventType::ShowCutSetting, target);
}
