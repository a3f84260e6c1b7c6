#pragma once

// A NURBS curve as stored: degree, weighted control points and knots. The weights are not
// saved, so a loaded segment has weights 1.

#include "param/shape/PathConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <cstddef>
#include <vector>

struct WeightedPoint2d
{
    double x = 0;
    double y = 0;
    double weight = 1.0;
};

struct PARAM_EXPORT NURBSSegment : SegmentBase
{
    NURBSSegment() : SegmentBase(SegmentType::NURBS) {}

    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::size_t degree = 0;
    PathConcept<WeightedPoint2d> controlPoints;
    std::vector<double> knots;
};
