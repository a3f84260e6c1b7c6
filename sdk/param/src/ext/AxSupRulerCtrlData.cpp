/*
 * Loads, saves and clones a flat axis record of eight values, using one step chain for each
 * direction. Both chains name the same keys, and the outcome of the chain is what the caller gets
 * back.
 */
#include "param/ext/AxSupRulerCtrlData.h"

#include "param/SeriSteps.h"

AxSupRulerCtrlData::AxSupRulerCtrlData() = default;
AxSupRulerCtrlData::AxSupRulerCtrlData(const AxSupRulerCtrlData &other) = default;
AxSupRulerCtrlData::AxSupRulerCtrlData(AxSupRulerCtrlData &&other) noexcept = default;
AxSupRulerCtrlData &AxSupRulerCtrlData::operator=(const AxSupRulerCtrlData &other) = default;
AxSupRulerCtrlData &AxSupRulerCtrlData::operator=(AxSupRulerCtrlData &&other) noexcept = default;
AxSupRulerCtrlData::~AxSupRulerCtrlData() = default;

AxSupRulerCtrlData *AxSupRulerCtrlData::clone() const
{
    // The caller owns this heap copy and must delete it.
    return new AxSupRulerCtrlData(*this);
}

// tickCount and minSpace are taken as they read, with no check here for zero or negative values,
// so code that uses them cannot rely on a range from this method.
SdkError AxSupRulerCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("rType", rType)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("tickCount", tickCount)
        .value("minSpace", minSpace)
        .value("diameter", diameter)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}

SdkError AxSupRulerCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("rType", rType)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("tickCount", tickCount)
        .value("minSpace", minSpace)
        .value("diameter", diameter)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}
