/*
 * Reads and writes an arc in one of two layouts that share the same three slots. paramType goes
 * first in both directions, because it decides which keys follow and what the slots mean. In the
 * bulge layout the end point moves to slots[1] and the bulge takes only slots[2].x.
 */
#include "param/shape/segments/ArcSegment.h"

#include "param/SeriSteps.h"

SdkError ArcSegment::load(const SeriObject &obj)
{
    SeriLoadSteps steps(obj);
    steps.value("paramType", paramType);
    if (steps.result() != SdkError::Success)
        return steps.result();
    switch (paramType) {
    case ArcParamType::StartArcEnd:
        return steps.record("start", slots[0]).record("arc", slots[1]).record("end", slots[2]).result();
    case ArcParamType::StartEndBulge:
        return steps.record("start", slots[0]).record("end", slots[1]).value("bulge", slots[2].x).result();
    }
    // Reached when paramType matches neither case; no slot has been touched by then.
    return SdkError::NotSupported;
}

SdkError ArcSegment::save(SeriObject &obj) const
{
    const SdkError code = SegmentBase::save(obj);
    if (code != SdkError::Success)
        return code;
    SeriSaveSteps steps(obj);
    steps.value("paramType", paramType);
    if (steps.result() != SdkError::Success)
        return steps.result();
    switch (paramType) {
    case ArcParamType::StartArcEnd:
        return steps.record("start", slots[0]).record("arc", slots[1]).record("end", slots[2]).result();
    case ArcParamType::StartEndBulge:
        return steps.record("start", slots[0]).record("end", slots[1]).value("bulge", slots[2].x).result();
    }
    return SdkError::NotSupported;
}
