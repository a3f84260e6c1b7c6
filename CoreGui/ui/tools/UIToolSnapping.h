#pragma once
// The geometric queries the tools share: where a scene point snaps to, which segment or node
// lies nearest to the cursor, what a click or a rubber band picks, and the 45-degree
// constraint of a drag. Free functions without state; GUI thread. Every tolerance is given in
// view pixels and turned into millimetres with viewPixelSize.

#include "core/geometry/Point2.h"

#include <QList>
#include <Qt>

#include <cstdint>

class Shape;
struct SnapResult;

// Bits of the flags a snap query takes; the shapes read the low ones when they collect their
// candidates, snapPointWith the others.
using SnapFlags = int32_t;
namespace SnapFlag {
enum : int32_t {
    NoCentres = 0x2,
    NoNodes = 0x4,
    NoControlPoints = 0x8,
    SkipExcludedControlOut = 0x10,
    SkipExcludedControlIn = 0x20,
    NoEdges = 0x40,
    NoMidpoints = 0x80,
    NoGrid = 0x200,
    SkipLocked = 0x4000,
    SkipExcludedNodeEdges = 0x8000,
    IgnoreAlt = 0x40000000,
};
}

// The nearest segment of an outline.
struct SegmentHit
{
    int32_t segment = -1; // index in the shape's outline path
    float t = 0.0f;       // parameter of the nearest point on it, 0 to 1
    Shape *shape = nullptr;
};

// One node or control point of a path shape.
struct NodeHit
{
    enum Parts : int32_t {
        Position = 1,
        ControlOut = 2,
        ControlIn = 4,
        WholeNode = Position | ControlOut | ControlIn,
    };

    int32_t vertex = -1;
    int32_t parts = 0;
    Shape *shape = nullptr; // not owned
    // The vertex as it was found: x, y, c0x, c0y, c1x, c1y in the path's own coordinates.
    float saved[6] = {0, 0, 0, 0, 0, 0};
};

// The keyboard state the queries read at each step (Alt widens the snap radius). The live
// state by default; a test puts its own in.
namespace ToolKeyboard {
using Query = Qt::KeyboardModifiers (*)();
Qt::KeyboardModifiers modifiers();
// Null puts the live query back.
void setQuery(Query query);
} // namespace ToolKeyboard

// What no query found.
inline constexpr float kNoHitDistance = 1e26f;

// snapPointWith with object and grid snapping switched by the preferences.
void snapPoint(Point2 &point, Shape *excluded, int excludedNode, int secondExcluded, SnapResult *result,
               SnapFlags flags, bool excludeSelected);
// Moves point to the best snap target and fills result when one is given; when nothing snaps
// both are left alone, so callers clear the result first. `excluded` is the shape being
// edited, excludedNode its dragged node and secondExcluded one of its segments (-1 none).
void snapPointWith(Point2 &point, bool objectSnap, bool gridSnap, Shape *excluded, int excludedNode,
                   int secondExcluded, SnapResult *result, SnapFlags flags, bool excludeSelected);

// The nearest segment of one shape's outline closer than *best (mm); lowers *best.
bool nearestSegmentOfShape(Point2 point, Shape *shape, SegmentHit &out, float *best);
// Among the segments that start or end at the node, the nearest within radiusMm.
bool nearestSegmentAtNode(Shape *shape, int node, Point2 point, float radiusMm, int *segment);
// The nearest segment among the selected shapes; its distance in mm or kNoHitDistance.
float nearestSelectedSegment(Point2 point, SegmentHit &out, float radiusPx, bool pathsOnly, bool intoGroups);
// The nearest node or control point among the selected shapes; mm or kNoHitDistance.
float nearestSelectedNode(Point2 point, NodeHit &out, float radiusPx, bool includeParametric);
// The node test of one shape against the squared distance carried in and out.
void nearestNodeOfShape(Point2 point, Shape *shape, NodeHit &out, float &bestSquared);
// The nearest segment among the visible shapes of the document; mm or kNoHitDistance.
float nearestDocumentSegment(Point2 point, SegmentHit &out, float radiusPx, bool skipLocked);

// The shapes a click (dragLengthPx below the drag threshold) or a rubber band picks.
void pickShapes(QList<Shape *> &out, float dragLengthPx, Point2 clickPoint, Point2 dragStart, Point2 dragEnd);

// The vector turned horizontal, vertical or diagonal, whichever lies nearest.
Point2 constrainTo45(Point2 delta);
