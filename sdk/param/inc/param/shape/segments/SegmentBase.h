#pragma once

// A curve segment of one of five kinds behind one polymorphic base; every kind loads and
// saves itself, and the factories make one from its kind or from its saved object.

#include "param_export.h"

#include "utils/functional/SdkError.h"

#include <cstdint>
#include <memory>

class SeriObject;

enum class SegmentType : std::int32_t {
    Line = 1,
    Arc = 2,
    Bezier = 3,
    NURBS = 4,
    CardinalSpline = 5,
};

struct PARAM_EXPORT SegmentBase
{
    explicit SegmentBase(SegmentType t) : type(t) {}
    SegmentBase(const SegmentBase &) = default;
    SegmentBase(SegmentBase &&) = default;
    SegmentBase &operator=(const SegmentBase &) = default;
    SegmentBase &operator=(SegmentBase &&) = default;

    // Reads "type" only, strictly; the code is returned as it is.
    virtual SdkError load(const SeriObject &obj);
    // Writes "type" only.
    virtual SdkError save(SeriObject &obj) const;
    virtual ~SegmentBase();

    // A default segment of the kind; empty for a value that names no kind.
    static std::shared_ptr<SegmentBase> createSegment(SegmentType kind);
    // The segment of the object's "type", loaded from it; empty when the type names no kind
    // or the load fails.
    static std::shared_ptr<SegmentBase> createSegment(const SeriObject &obj);

    SegmentType type;
};
