#pragma once
// Smooths paths and refits them with circular arcs and straight lines, replacing the sources
// by the new shapes in one undo step. The Optimize Shapes window keeps one per window and
// reruns it on every slider move, so the smoothed outlines are cached per smoothing distance.
// The sources belong to the document; the cache to this object; the results to the undo step.

#include <QList>

#include <cstdint>

class LaserDocument;
class PathShape;
class Shape;

class OptimizeShapes
{
public:
    OptimizeShapes() = default;
    explicit OptimizeShapes(const QList<Shape *> &sources) : sources(sources) {}
    ~OptimizeShapes();

    OptimizeShapes(const OptimizeShapes &) = delete;
    OptimizeShapes &operator=(const OptimizeShapes &) = delete;

    // smoothDistance 0 smooths nothing; a negative tolerance skips that fit (0 still runs it).
    // True with "Smooth / Optimize shapes" on the undo stack; false, with nothing recorded,
    // without sources or when none of them has an outline to rebuild. A source that gives no
    // new shape stays in the document.
    bool run(float smoothDistance, float arcTolerance, float lineTolerance);

    // Replaces a flattened run (lines, document coordinates) by the moving average of eight
    // samples taken every distance / 8 along it; a closed run is averaged across its start.
    // Runs of 0.01 mm or less, and runs that would shrink to two points or fewer, stay as
    // they are. The new vertex list joins the document's pools when one is given.
    static void smoothRun(PathShape &run, float smoothDistance, LaserDocument *document);

    // Microseconds of each phase of the last run, summed over its shapes.
    struct PhaseTimes
    {
        int64_t smooth = 0;
        int64_t copy = 0;
        int64_t bake = 0;
        int64_t arc = 0;
        int64_t line = 0;
    };

    QList<Shape *> sources;  // not owned
    QList<Shape *> smoothed; // the smoothed runs of all sources for cachedDistance; owned
    float cachedDistance = 0.0f;
    QList<Shape *> results;  // of the last run, handed to its undo step
    PhaseTimes lastTimes;
    int32_t cacheBuilds = 0; // how often the smoothed runs were made

private:
    void rebuildCache(float smoothDistance);

    QList<Shape *> smoothedFrom; // the source of each entry of smoothed
};
