#pragma once

#include "param/shape/PathConcept.h"
#include "param/shape/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

struct PARAM_EXPORT CardinalSplineSegment : SegmentBase
{
    CardinalSplineSegment() : SegmentBase(SegmentType::CardinalSpline) {}

    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    double tension = 0;
    PathConcept<Point2dConcept<double>> knots;
};
