#pragma once

#include "param/shape/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

struct PARAM_EXPORT LineSegment : SegmentBase
{
    LineSegment() : SegmentBase(SegmentType::Line) {}

    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    Point2dConcept<double> start;
    Point2dConcept<double> end;
};
