/*
 * Stores a line as its start and end records; saving puts the base class's type first and gives up
 * if that fails.
 */
#include "param/shape/segments/LineSegment.h"

#include "param/SeriSteps.h"

SdkError LineSegment::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj).record("start", start).record("end", end).result();
}

SdkError LineSegment::save(SeriObject &obj) const
{
    const SdkError code = SegmentBase::save(obj);
    if (code != SdkError::Success)
        return code;
    return SeriSaveSteps(obj).record("start", start).record("end", end).result();
}
