/*
 * Builds segments by kind and keeps the type number that all kinds share. Each segment's save
 * writes that number through SegmentBase::save, and the createSegment that takes an object reads
 * it back, makes a segment of the matching class and lets that class's load fill in the rest.
 */
#include "param/shape/segments/SegmentBase.h"

#include "param/SeriObject.h"
#include "param/shape/segments/ArcSegment.h"
#include "param/shape/segments/BezierSegment.h"
#include "param/shape/segments/CardinalSplineSegment.h"
#include "param/shape/segments/LineSegment.h"
#include "param/shape/segments/NURBSSegment.h"

SegmentBase::~SegmentBase() = default;

SdkError SegmentBase::load(const SeriObject &obj)
{
    std::int32_t stored = 0;
    const SdkError code = obj.get("type", stored);
    if (code == SdkError::Success)
        type = static_cast<SegmentType>(stored);
    return code;
}

SdkError SegmentBase::save(SeriObject &obj) const
{
    return obj.set("type", static_cast<std::int32_t>(type));
}

std::shared_ptr<SegmentBase> SegmentBase::createSegment(SegmentType kind)
{
    switch (kind) {
    case SegmentType::Line:
        return std::make_shared<LineSegment>();
    case SegmentType::Arc:
        // The layout given here is just a start, as ArcSegment::load reads its own paramType.
        return std::make_shared<ArcSegment>(ArcParamType::StartArcEnd);
    case SegmentType::Bezier:
        return std::make_shared<BezierSegment>();
    case SegmentType::NURBS:
        return std::make_shared<NURBSSegment>();
    case SegmentType::CardinalSpline:
        return std::make_shared<CardinalSplineSegment>();
    }
    // A number cast to SegmentType may match no case, and the result is then a null pointer.
    return {};
}

std::shared_ptr<SegmentBase> SegmentBase::createSegment(const SeriObject &obj)
{
    const auto kind = static_cast<SegmentType>(obj.load<std::int32_t>("type", 0));
    std::shared_ptr<SegmentBase> segment = createSegment(kind);
    if (!segment || segment->load(obj) != SdkError::Success)
        return {};
    return segment;
}
