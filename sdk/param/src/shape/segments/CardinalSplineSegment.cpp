/*
 * Reads and writes the spline's tension followed by its knots, which are points and go through the
 * shared point list helpers. Saving starts with the base class, which stores the segment type.
 */
#include "param/shape/segments/CardinalSplineSegment.h"

#include "param/SeriSteps.h"

#include "SegmentSteps.h"

SdkError CardinalSplineSegment::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("tension", tension)
        .run([&] { return segments::loadPointList(obj, "knots", knots); })
        .result();
}

SdkError CardinalSplineSegment::save(SeriObject &obj) const
{
    const SdkError code = SegmentBase::save(obj);
    if (code != SdkError::Success)
        return code;
    return SeriSaveSteps(obj)
        .value("tension", tension)
        .run([&] { return segments::savePointList(obj, "knots", knots); })
        .result();
}
