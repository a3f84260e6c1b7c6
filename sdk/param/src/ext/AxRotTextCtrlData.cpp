/*
 * Loads, saves and clones a flat axis record of seven values. The keys equal the field names and
 * are the same in load and save, so a record that was written can be read back into the same
 * fields.
 */
#include "param/ext/AxRotTextCtrlData.h"

#include "param/SeriSteps.h"

AxRotTextCtrlData::AxRotTextCtrlData() = default;
AxRotTextCtrlData::AxRotTextCtrlData(const AxRotTextCtrlData &other) = default;
AxRotTextCtrlData::AxRotTextCtrlData(AxRotTextCtrlData &&other) noexcept = default;
AxRotTextCtrlData &AxRotTextCtrlData::operator=(const AxRotTextCtrlData &other) = default;
AxRotTextCtrlData &AxRotTextCtrlData::operator=(AxRotTextCtrlData &&other) noexcept = default;
AxRotTextCtrlData::~AxRotTextCtrlData() = default;

AxRotTextCtrlData *AxRotTextCtrlData::clone() const
{
    // Copies through the defaulted copy constructor; the caller owns the result and must delete
    // it.
    return new AxRotTextCtrlData(*this);
}

SdkError AxRotTextCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("diameter", diameter)
        .value("bPathHeadOn", bPathHeadOn)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .value("blockGapCompensate", blockGapCompensate)
        .result();
}

// Has the keys of AxRingCtrlData plus "blockGapCompensate", but the two classes keep separate
// chains, so a change to one does not reach the other.
SdkError AxRotTextCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("diameter", diameter)
        .value("bPathHeadOn", bPathHeadOn)
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .value("blockGapCompensate", blockGapCompensate)
        .result();
}
