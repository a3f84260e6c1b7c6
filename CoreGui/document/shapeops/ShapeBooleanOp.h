#pragma once
// Union, intersection or difference of two shapes as new straight-line paths with arcs
// re-fitted, through Clipper on a 1/4096 mm integer grid. A plain record on its user's stack:
// the operands are not owned, the flattened copies are, and `result` goes to the caller.
// One record serves one run. GUI thread only.

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class Shape;

namespace ClipperLib {
class Clipper;
struct IntPoint;
}

class ShapeBooleanOp
{
public:
    // Operation codes of run(); any other code subtracts.
    enum : int {
        Difference = 0,
        Intersection = 1,
        Union = 2,
    };

    // Document millimetres to Clipper units.
    static constexpr double kScale = 4096.0;
    // Curves of the operands are flattened this finely, whatever the output tolerance.
    static constexpr double kFlattenTolerance = 0.025;
    // Consecutive result points closer than this on both axes become one vertex.
    static constexpr float kMergeDistance = 0.0125f;

    ShapeBooleanOp();
    ~ShapeBooleanOp();
    ShapeBooleanOp(const ShapeBooleanOp &) = delete;
    ShapeBooleanOp &operator=(const ShapeBooleanOp &) = delete;

    // Sets `result` from shapeA and shapeB; null when the answer is empty or the input
    // cannot be clipped (a log line says why). Never throws.
    void run(int kind);
    // Flattens both operands into the lists and hands them to the engine.
    void loadOperands();
    // Adds each run of lines of one flattened copy as a closed polygon.
    void addShapePaths(Shape *path, bool isClip);
    void clearPaths();

    Shape *shapeA = nullptr; // subject, not owned
    Shape *shapeB = nullptr; // clip, not owned
    QList<Shape *> subjectPaths; // owned
    QList<Shape *> clipPaths;    // owned
    Shape *result = nullptr;     // the caller takes it; never deleted here
    QList<int> layerCounts;      // per layer index: flattened paths of both operands on it
    std::unique_ptr<ClipperLib::Clipper> clipper;
    // Set when a point could not go to the engine (not finite, or beyond its range): the
    // operands are then not what the engine holds, so no answer is made.
    bool inputRejected = false;

private:
    // The loaded polygons on the integer grid, with their side and bounds. run() hands them
    // to the engine one cluster of meeting bounds at a time: polygons whose bounds do not
    // meet cannot change each other's answer, and the engine's sweep grows faster than
    // linearly with the number of edges it holds at once.
    struct Polygons;
    std::unique_ptr<Polygons> polygons;
    bool clipClusters(int kind, std::vector<std::vector<ClipperLib::IntPoint>> &solution);
};
