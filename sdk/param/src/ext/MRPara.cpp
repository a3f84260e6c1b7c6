/*
 * Loads, saves and clones a flat record of five values, with the same keys in both directions.
 */
#include "param/ext/MRPara.h"

#include "param/SeriSteps.h"

MRPara::MRPara() = default;
MRPara::MRPara(const MRPara &other) = default;
MRPara::MRPara(MRPara &&other) noexcept = default;
MRPara &MRPara::operator=(const MRPara &other) = default;
MRPara &MRPara::operator=(MRPara &&other) noexcept = default;
MRPara::~MRPara() = default;

MRPara *MRPara::clone() const
{
    // The caller owns the new object and must delete it.
    return new MRPara(*this);
}

SdkError MRPara::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("fDx", fDx)
        .value("fDy", fDy)
        .value("fRa", fRa)
        .value("fCx", fCx)
        .value("fCy", fCy)
        .result();
}

// Each key must match the one in load, or the value is not found when the record is read back.
SdkError MRPara::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("fDx", fDx)
        .value("fDy", fDy)
        .value("fRa", fRa)
        .value("fCx", fCx)
        .value("fCy", fCy)
        .result();
}
