#pragma once
// Kind numbers, flag bits and hit codes shared by every shape kind. The kind numbers and the
// flag bytes are written to project files and switched on all over the program: never renumber.

#include <cstdint>

namespace ShapeKind {
enum : int {
    Path = 0,
    Ellipse = 1,
    Rect = 2,
    Text = 3,
    Polygon = 4,
    Star = 5,
    DualStar = 6,
    Bitmap = 7,
    BarCode = 8,
    Model = 9,
    Group = 10,
    Array = 11,
    Count = 12,
};
}

// Bits of Shape::cacheFlags. A set bit means stale, except for the two value bits.
namespace ShapeCache {
enum : uint8_t {
    closedValue = 0x01,
    closedDirty = 0x02,
    subpathsClosedValue = 0x04,
    subpathsClosedDirty = 0x08,
    outlineDirty = 0x10,
    boundsDirty = 0x20,
    controlBoundsDirty = 0x40,
    inverseDirty = 0x80,
};
// A new shape: everything stale, both closed answers false.
inline constexpr uint8_t kInitial = 0xFA;
// A change of position: transform-derived caches and the closed answers.
inline constexpr uint8_t kGeometryChanged =
    inverseDirty | controlBoundsDirty | boundsDirty | subpathsClosedDirty | closedDirty;
// A change of content: the generated outline and the closed answers (bounds follow separately).
inline constexpr uint8_t kContentChanged = outlineDirty | subpathsClosedDirty | closedDirty;
// What bounds() and controlBounds() look at.
inline constexpr uint8_t kAnyBoundsDirty = boundsDirty | controlBoundsDirty;
} // namespace ShapeCache

// Bits of Shape::stateFlags.
namespace ShapeState {
enum : uint8_t {
    selected = 0x01,
    locked = 0x02,
    usedByOther = 0x04,
    hasPartner = 0x08,
    tabsManual1 = 0x10,
    outputDirty = 0x20,
    useTabSet2 = 0x40,
    tabsManual2 = 0x80,
};
// A new shape: both (empty) tab lists manual, output to be generated.
inline constexpr uint8_t kInitial = tabsManual1 | outputDirty | tabsManual2;
} // namespace ShapeState

// Bits of Shape::extraFlags.
namespace ShapeExtra {
enum : uint8_t {
    auxiliarySource = 0x01,
    convertedCopy = 0x02,
    tabsComputed = 0x04, // the cut planner refreshed the tab points for a job
    // Output only as the linked partner of a selected shape (a text's path, an image's crop
    // shape); the job's shape collection sets it and clears it on arrays for whole-document jobs.
    partnerMark = 0x08,
};
}

// ShapeHit::kind values. Paths use all of them; the other kinds use the subset their snap
// points need.
namespace HitKind {
enum : int32_t {
    BoundsCentre = 1,
    Vertex = 2,
    ControlOut = 4, // a curve's first control point, index = its start vertex
    ControlIn = 5,  // a curve's second control point, index = its end vertex
    Nearest = 6,    // nearest point on a primitive, index = the primitive
    Midpoint = 7,
};
}

// Filter bits of Shape::collectHits. A set bit leaves those hits out.
namespace HitFilter {
enum : int {
    noCentre = 0x2,
    noVertices = 0x4,
    noControlPoints = 0x8,
    noNearest = 0x40,
    noMidpoints = 0x80,
    noGroups = 0x2000,
    skipLocked = 0x4000,
};
}

// ShapePropertyInfo::type values.
namespace PropertyType {
enum : int32_t {
    Bool = 0,
    Int = 1,
    Float = 2,
    Length = 3, // float, millimetres
};
}
