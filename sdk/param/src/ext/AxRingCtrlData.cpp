/*
 * Loads, saves and clones a flat axis record of six values, with the same keys in both directions.
 * The record does no range checks of its own here; values pass between the fields and the JSON
 * object as they are.
 */
#include "param/ext/AxRingCtrlData.h"

#include "param/SeriSteps.h"

AxRingCtrlData::AxRingCtrlData() = default;
AxRingCtrlData::AxRingCtrlData(const AxRingCtrlData &other) = default;
AxRingCtrlData::AxRingCtrlData(AxRingCtrlData &&other) noexcept = default;
AxRingCtrlData &AxRingCtrlData::operator=(const AxRingCtrlData &other) = default;
AxRingCtrlData &AxRingCtrlData::operator=(AxRingCtrlData &&other) noexcept = default;
AxRingCtrlData::~AxRingCtrlData() = default;

AxRingCtrlData *AxRingCtrlData::clone() const
{
    // Allocated with new, so the caller has to delete it.
    return new AxRingCtrlData(*this);
}

SdkError AxRingCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("diameter", diameter)
        .value("bPathHeadOn", bPathHeadOn)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}

// Keep these keys the same as those in load, since a key changed on one side only breaks reading
// back saved records.
SdkError AxRingCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("diameter", diameter)
        .value("bPathHeadOn", bPathHeadOn)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .result();
}
