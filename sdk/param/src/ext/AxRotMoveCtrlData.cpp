/*
 * Loads, saves and clones a flat axis record of fourteen values, among them three pairs of speed
 * and acceleration and two filter values. Load and save are mirror images that name the same keys
 * in the same order, and both return the result of their step chain.
 */
#include "param/ext/AxRotMoveCtrlData.h"

#include "param/SeriSteps.h"

AxRotMoveCtrlData::AxRotMoveCtrlData() = default;
AxRotMoveCtrlData::AxRotMoveCtrlData(const AxRotMoveCtrlData &other) = default;
AxRotMoveCtrlData::AxRotMoveCtrlData(AxRotMoveCtrlData &&other) noexcept = default;
AxRotMoveCtrlData &AxRotMoveCtrlData::operator=(const AxRotMoveCtrlData &other) = default;
AxRotMoveCtrlData &AxRotMoveCtrlData::operator=(AxRotMoveCtrlData &&other) noexcept = default;
AxRotMoveCtrlData::~AxRotMoveCtrlData() = default;

AxRotMoveCtrlData *AxRotMoveCtrlData::clone() const
{
    // The caller owns the copy and must delete it.
    return new AxRotMoveCtrlData(*this);
}

// The speed pairs differ only in the ending of their keys: none, Motor or Scan. Take care to bind
// each key to the field of the same name, because a swapped pair of the same type would still
// compile.
SdkError AxRotMoveCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("nProjectType", nProjectType)
        .value("fDiameter", fDiameter)
        .value("fSpeed", fSpeed)
        .value("fAccSpeed", fAccSpeed)
        .value("fSpeedMotor", fSpeedMotor)
        .value("fAccSpeedMotor", fAccSpeedMotor)
        .value("fSpeedScan", fSpeedScan)
        .value("fAccSpeedScan", fAccSpeedScan)
        .value("fSamePosFilter", fSamePosFilter)
        .value("fSharpArcFilter", fSharpArcFilter)
        .value("fSpeedStep", fSpeedStep)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}

// A new field has to be added here and in load; the defaulted copy and move members already cover
// it.
SdkError AxRotMoveCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("nProjectType", nProjectType)
        .value("fDiameter", fDiameter)
        .value("fSpeed", fSpeed)
        .value("fAccSpeed", fAccSpeed)
        .value("fSpeedMotor", fSpeedMotor)
        .value("fAccSpeedMotor", fAccSpeedMotor)
        .value("fSpeedScan", fSpeedScan)
        .value("fAccSpeedScan", fAccSpeedScan)
        .value("fSamePosFilter", fSamePosFilter)
        .value("fSharpArcFilter", fSharpArcFilter)
        .value("fSpeedStep", fSpeedStep)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}
