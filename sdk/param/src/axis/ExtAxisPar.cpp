/*
 * Loads and saves the parameters of extended axes as nested JSON records. An ExtAxisPar joins an
 * AxisSetting and an AxisRunData, and its load and save hand each part to that part's own load and
 * save under a separate key. ExtAxisParArray builds lists of these records, either numbered from
 * zero or holding one given axis. The copy and move members are defaulted, so a new field is
 * copied without further work but must be added to both load and save by hand.
 */
#include "param/axis/ExtAxisPar.h"

#include "param/SeriSteps.h"

#include <cstddef>

AxisSetting::AxisSetting() = default;
AxisSetting::AxisSetting(const AxisSetting &other) = default;
AxisSetting::AxisSetting(AxisSetting &&other) noexcept = default;
AxisSetting &AxisSetting::operator=(const AxisSetting &other) = default;
AxisSetting &AxisSetting::operator=(AxisSetting &&other) noexcept = default;

void AxisSetting::revertZeroLevel()
{
    // Turns 0 into 1 and any other value into 0. Two calls restore 0 or 1, but a value such as 2
    // goes to 0 and then to 1. Only signalValidType changes; leftLimitValidType and
    // rightLimitValidType keep their values.
    signalValidType = signalValidType == 0 ? 1 : 0;
}

// Reads 27 keys straight into this object's fields, with no temporary AxisSetting in between. Each
// key is spelled like its field and must stay the same as in save, or stored data no longer finds
// its field.
SdkError AxisSetting::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("axisEnable", axisEnable)
        .value("bRevRot", bRevRot)
        .value("bRotAxis", bRotAxis)
        .value("pitchPulse", pitchPulse)
        .value("screwPitch", screwPitch)
        .value("maxRunSpeed", maxRunSpeed)
        .value("maxStartSpeed", maxStartSpeed)
        .value("maxAccSpeed", maxAccSpeed)
        .value("zeroEnable", zeroEnable)
        .value("zeroRevert", zeroRevert)
        .value("zeroSignal", zeroSignal)
        .value("zeroStartSpeed", zeroStartSpeed)
        .value("zeroRunSpeed", zeroRunSpeed)
        .value("zeroAcc", zeroAcc)
        .value("zeroOffset", zeroOffset)
        .value("zeroPreciseRunSpeed", zeroPreciseRunSpeed)
        .value("zeroOrder", zeroOrder)
        .value("zeroTimeout", zeroTimeout)
        .value("limitEnable", limitEnable)
        .value("limitLeftPosition", limitLeftPosition)
        .value("limitRightPosition", limitRightPosition)
        .value("signalValidType", signalValidType)
        .value("leftLimitValidType", leftLimitValidType)
        .value("rightLimitValidType", rightLimitValidType)
        .value("gearRatio", gearRatio)
        .value("gapCompensate", gapCompensate)
        .result();
}

// Writes the same 27 keys that load reads, so a saved setting can be read back field by field.
SdkError AxisSetting::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("axisEnable", axisEnable)
        .value("bRevRot", bRevRot)
        .value("bRotAxis", bRotAxis)
        .value("pitchPulse", pitchPulse)
        .value("screwPitch", screwPitch)
        .value("maxRunSpeed", maxRunSpeed)
        .value("maxStartSpeed", maxStartSpeed)
        .value("maxAccSpeed", maxAccSpeed)
        .value("zeroEnable", zeroEnable)
        .value("zeroRevert", zeroRevert)
        .value("zeroSignal", zeroSignal)
        .value("zeroStartSpeed", zeroStartSpeed)
        .value("zeroRunSpeed", zeroRunSpeed)
        .value("zeroAcc", zeroAcc)
        .value("zeroOffset", zeroOffset)
        .value("zeroPreciseRunSpeed", zeroPreciseRunSpeed)
        .value("zeroOrder", zeroOrder)
        .value("zeroTimeout", zeroTimeout)
        .value("limitEnable", limitEnable)
        .value("limitLeftPosition", limitLeftPosition)
        .value("limitRightPosition", limitRightPosition)
        .value("signalValidType", signalValidType)
        .value("leftLimitValidType", leftLimitValidType)
        .value("rightLimitValidType", rightLimitValidType)
        .value("gearRatio", gearRatio)
        .value("gapCompensate", gapCompensate)
        .result();
}

AxisRunData::AxisRunData() = default;
AxisRunData::AxisRunData(const AxisRunData &other) = default;
AxisRunData::AxisRunData(AxisRunData &&other) noexcept = default;
AxisRunData &AxisRunData::operator=(const AxisRunData &other) = default;
AxisRunData &AxisRunData::operator=(AxisRunData &&other) noexcept = default;

// These four values form a record of their own, which ExtAxisPar stores under "runData", apart
// from the axis setting.
SdkError AxisRunData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("startSpeed", startSpeed)
        .value("runSpeed", runSpeed)
        .value("accSpeed", accSpeed)
        .value("bPreciseZero", bPreciseZero)
        .result();
}

SdkError AxisRunData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("startSpeed", startSpeed)
        .value("runSpeed", runSpeed)
        .value("accSpeed", accSpeed)
        .value("bPreciseZero", bPreciseZero)
        .result();
}

ExtAxisPar::ExtAxisPar() = default;
ExtAxisPar::ExtAxisPar(const ExtAxisPar &other) = default;
ExtAxisPar::ExtAxisPar(ExtAxisPar &&other) noexcept = default;
ExtAxisPar &ExtAxisPar::operator=(const ExtAxisPar &other) = default;
ExtAxisPar &ExtAxisPar::operator=(ExtAxisPar &&other) noexcept = default;

SdkError ExtAxisPar::load(const SeriObject &obj)
{
    // Each record step works on a nested object, so names used inside "setting" cannot clash with
    // those inside "runData".
    return SeriLoadSteps(obj).record("setting", setting).record("runData", runData).result();
}

SdkError ExtAxisPar::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj).record("setting", setting).record("runData", runData).result();
}

// Instantiates the members of ParamArray for this element type in this translation unit, which
// needs the full definition of ExtAxisPar.
template class ParamArray<ExtAxisPar>;

ExtAxisParArray::ExtAxisParArray(int count)
{
    // Must come before the cast below: a negative count turned into std::size_t would ask for a
    // huge array. Zero and negative counts add no elements.
    if (count <= 0)
        return;
    resize(static_cast<std::size_t>(count));
    // Each axis gets its index as its id, so a count of 3 gives axisId 0, 1 and 2.
    for (int i = 0; i < count; ++i)
        (*this)[static_cast<std::size_t>(i)].setting.axisId = i;
}

ExtAxisParArray::ExtAxisParArray(const ExtAxisPar &axis)
{
    // The axis keeps the axisId it came with; unlike the constructor above, this one does not
    // renumber.
    push_back(axis);
}
