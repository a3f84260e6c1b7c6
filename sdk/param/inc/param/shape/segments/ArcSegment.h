#pragma once

// An arc, stored as given: start, a point on the arc and end, or start, end and a bulge. The
// two forms share three slots; nothing computes with them.

#include "param/shape/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <cstdint>

enum class ArcParamType : std::uint8_t {
    StartArcEnd = 1,
    StartEndBulge = 2,
};

struct PARAM_EXPORT ArcSegment : SegmentBase
{
    explicit ArcSegment(ArcParamType form = ArcParamType::StartArcEnd) : SegmentBase(SegmentType::Arc), paramType(form) {}

    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    // Form 1: start, arc, end. Form 2: start, end, and the bulge in the third slot's x.
    Point2dConcept<double> &start() { return slots[0]; }
    Point2dConcept<double> &arc() { return slots[1]; }
    Point2dConcept<double> &end() { return paramType == ArcParamType::StartEndBulge ? slots[1] : slots[2]; }
    double &bulge() { return slots[2].x; }

    ArcParamType paramType;
    Point2dConcept<double> slots[3];
};
