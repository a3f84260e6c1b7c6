#pragma once
// One ordering run over a list of plan shapes: the modes to apply, the scoring options and the
// head position they start from. A plain record on its caller's stack; it owns nothing (the
// shapes, graph and tree belong to the plan). GUI thread only.

#include "core/geometry/Point2.h"

#include <QList>

#include <cmath>
#include <cstdint>

class CutOrderGraph;
class PathShape;
class PathTree;
class QProgressDialog;
class Shape;

struct OrderContext
{
    // Values of `modes`.
    enum : int32_t {
        ByGroup = 0,    // outermost document group, nearest first
        ByLayer = 1,    // the cut setting's priority, ascending
        ByPriority = 2, // the shape's own cut order, ascending
        ByScore = 3,    // the score-based travel optimiser
    };

    // Bits of `flags`.
    enum : uint32_t {
        InnerToOuter = 0x1,
        ByDirection = 0x4,
        ReduceTravel = 0x8,
        HideBacklash = 0x10,
        ReduceDirChanges = 0x20,
        OptimalEntryPoint = 0x40,
        ChooseCorners = 0x80,
        AllowReverse = 0x100,
    };

    static constexpr float kDefaultBandSize = 25.0f;   // mm
    static constexpr float kDefaultWeightX = 1.0f;
    static constexpr float kDefaultWeightY = 1.5f;     // gantry: the y axis moves more mass
    static constexpr float kGalvoWeightY = 1.0f;

    OrderContext() = default;

    // Appends mode unless it is already listed.
    void addMode(int32_t mode);
    void setGalvo(bool galvo);

    // Orders `shapes` in place, mode after mode, each refining runs of equal `orderKey`; updates
    // `position` (and `lastDirection` through ByScore). The caller checks its progress dialog
    // for cancellation afterwards.
    void run();

    // The modes over the half-open range [start, end) of `shapes`; each writes keys from start on.
    void orderByGroup(int start, int end);
    void OrderByLayer(int start, int end);
    void orderByCutOrder(int start, int end);
    void optimizeByScore(int start, int end);

    // Travel cost from `position` to p with the axis weights.
    float weightedDistance(Point2 p) const
    {
        return Point2((p.x - position.x) * weightX, (p.y - position.y) * weightY).length();
    }
    // Direction band term of p: smaller nearer the far side in `viewDirection`, equal within
    // one band. A band width of 0 means no bands: p is then taken as it is.
    float band(Point2 p) const
    {
        Point2 snap = p;
        if (bandSize > 0.0f)
            snap = Point2(std::round(p.x / bandSize) * bandSize, std::round(p.y / bandSize) * bandSize);
        return (farPoint.x - snap.x) * viewDirection.x + (farPoint.y - snap.y) * viewDirection.y;
    }

    QList<Shape *> shapes; // not owned
    QList<int32_t> modes;
    CutOrderGraph *graph = nullptr; // ByScore only
    uint32_t flags = 0;
    Point2 direction{1.0f, 0.0f};
    float bandSize = kDefaultBandSize;
    float weightX = kDefaultWeightX;
    float weightY = kDefaultWeightY;
    Point2 position;
    Point2 lastDirection;
    Point2 viewDirection; // set by run
    Point2 farPoint;      // set by run
    PathTree *pathTree = nullptr; // ByScore only
    QProgressDialog *progressDialog = nullptr;
    int32_t progressBase = 0;
    int32_t progressSpan = 0;
};

// Sign vectors (components -1, 0 or +1) of entering the closed path at primitive g: the
// direction the cut leaves the entry in, and the direction it comes back into it from.
struct EntryDirections
{
    Point2 departure;
    Point2 arrival;
};
EntryDirections entryDirections(const PathShape &path, int g);
