#pragma once
// The region engine of the shape maker: cuts the closed outlines of a set of shapes into the
// regions their crossings bound, builds each region's outline and merges regions that share
// an edge. Everything is in document millimetres (y up). The engine owns its sub-paths, and
// every region outline that has not been handed to a document (see ShapeRegion::outline).

#include "core/geometry/Point2.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <memory>
#include <vector>

class PathShape;
class Shape;

// One crossing between two different sub-paths.
struct PathCrossing
{
    const PathShape *pathA = nullptr; // the lower index in the sub-path list
    const PathShape *pathB = nullptr; // the higher index
    int32_t segmentA = 0;
    int32_t segmentB = 0;
    float parameterA = 0.0f; // 0..1 on segment A
    float parameterB = 0.0f;
    Point2 point;
};

// One stretch of a region outline along one sub-path, between two crossings.
struct RegionPiece
{
    const PathShape *path = nullptr;
    int32_t startSegment = 0;
    float startParameter = 0.0f;
    int32_t startCrossing = -1;
    int32_t endSegment = 0;
    float endParameter = 0.0f;
    int32_t endCrossing = -1;
    bool forward = true; // runs in the path's primitive order
};

// A region: its pieces in outline order and its outline. The outline belongs to the document
// while it is in one (its ownerDocument is set) and to the engine otherwise.
struct ShapeRegion
{
    QList<RegionPiece> pieces;
    PathShape *outline = nullptr;
    bool kept = false;
};

// One directed edge of the crossing graph.
struct RegionEdgeKey
{
    const PathShape *path = nullptr;
    int32_t fromCrossing = -1;
    int32_t toCrossing = -1;
    bool forward = true;
    bool operator==(const RegionEdgeKey &) const = default;
};

size_t qHash(const RegionEdgeKey &key, size_t seed = 0);

class ShapeRegions
{
public:
    ShapeRegions();
    ~ShapeRegions();
    ShapeRegions(const ShapeRegions &) = delete;
    ShapeRegions &operator=(const ShapeRegions &) = delete;

    // Boxes of two primitives are compared grown by this much, so a crossing that lies
    // exactly on a box edge is not lost to rounding.
    static constexpr float kBoxMargin = 0.005f;
    // The cubic crossing search stops subdividing at this size.
    static constexpr float kCubicTolerance = 0.001f;
    // A region outline closes when its ends lie this close.
    static constexpr float kCloseTolerance = 0.001f;
    // The secant that stands for a cubic's direction at a crossing reaches this far ahead.
    static constexpr float kTangentStep = 0.05f;

    // Drops from `shapes` the kinds that have no outline of their own (bitmaps, models,
    // groups, arrays) and shapes without an outline; splits the rest into sub-paths in
    // document coordinates, each closed one clockwise. Answers the shapes it kept.
    QList<Shape *> collectSubpaths(const QList<Shape *> &shapes);
    void findCrossings();
    // Traces from every crossing in each of the four directions; keeps the clockwise outlines.
    void buildRegions();
    // direction bit 0: 0 starts on path A, 1 on path B; bit 1: 1 forward, 0 backward.
    bool traceRegion(int crossing, int direction, QList<RegionPiece> &pieces);
    // The unit direction of travel of the crossing's path on `side` (0 A, 1 B).
    Point2 crossingTangent(const PathCrossing &crossing, int side, bool forward) const;
    // A new path the caller owns, on the current layer.
    PathShape *regionPath(const ShapeRegion &region) const;
    static void coalescePieces(QList<RegionPiece> &pieces);
    // R takes the merged pieces; S is left for the caller to drop.
    void mergeRegions(ShapeRegion &r, int k, const ShapeRegion &s, int l);
    // Pieces that run the same stretch of one path in opposite directions.
    static bool oppositePieces(const RegionPiece &a, const RegionPiece &b);
    void logRegion(const ShapeRegion &region) const;

    // A crossing's place along one of its paths: segment index plus parameter.
    static double positionOn(const PathCrossing &crossing, const PathShape *path);

    std::vector<std::unique_ptr<PathShape>> subpaths;
    QList<PathCrossing> crossings;
    QList<ShapeRegion> regions;
    QSet<RegionEdgeKey> tracedEdges;
    // Traces cut short because they walked more edges than the graph has.
    int overrunTraces = 0;

private:
    void findPrimitiveCrossings(int i, int j);
    void emitPiece(const RegionPiece &piece, bool first, PathShape &out) const;
};
