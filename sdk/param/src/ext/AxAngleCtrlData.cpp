/*
 * Loads, saves and clones a flat record of six values that describe an axis-driven angle job. Both
 * directions use the same keys in one step chain, whose result is returned to the caller.
 */
#include "param/ext/AxAngleCtrlData.h"

#include "param/SeriSteps.h"

AxAngleCtrlData::AxAngleCtrlData() = default;
AxAngleCtrlData::AxAngleCtrlData(const AxAngleCtrlData &other) = default;
AxAngleCtrlData::AxAngleCtrlData(AxAngleCtrlData &&other) noexcept = default;
AxAngleCtrlData &AxAngleCtrlData::operator=(const AxAngleCtrlData &other) = default;
AxAngleCtrlData &AxAngleCtrlData::operator=(AxAngleCtrlData &&other) noexcept = default;
AxAngleCtrlData::~AxAngleCtrlData() = default;

AxAngleCtrlData *AxAngleCtrlData::clone() const
{
    // The copy is allocated with new, so the caller owns it and must delete it.
    return new AxAngleCtrlData(*this);
}

SdkError AxAngleCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("rotType", rotType)
        .value("circleCount", circleCount)
        .value("angleGap", angleGap)
        .value("bToZero", bToZero)
        .result();
}

// A field added here needs the same key in load; clone picks it up through the defaulted copy
// constructor.
SdkError AxAngleCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("rotType", rotType)
        .value("circleCount", circleCount)
        .value("angleGap", angleGap)
        .value("bToZero", bToZero)
        .result();
}
