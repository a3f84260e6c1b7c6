#pragma once
// A square grid of cells over a shape list; each cell holds the path pieces (primitives,
// vertices or open ends) that touch it, so the pieces near a point are found by looking at a
// few cells. Holds pointers only; the shapes belong to the caller.

#include "core/geometry/Point2.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <vector>

class PathShape;
class Shape;

struct SpatialEntry
{
    PathShape *path = nullptr;
    int32_t index = 0; // primitive (mode 2), vertex (mode 1) or end vertex (mode 0)

    bool operator==(const SpatialEntry &) const = default;
};

inline size_t qHash(const SpatialEntry &e, size_t seed = 0)
{
    return qHashMulti(seed, e.path, e.index);
}

class SpatialQuery
{
public:
    // Insertion modes.
    enum Mode : uint32_t {
        OpenEnds = 0,
        Vertices = 1,
        Primitives = 2,
    };

    explicit SpatialQuery(int resolution);

    // Rebuilds the grid over the union of the shapes' bounds and inserts every shape; logs
    // the build time when logTiming is set.
    void build(const QList<Shape *> &shapes, uint32_t mode);
    // The same build, never logging.
    void buildQuietly(const QList<Shape *> &shapes, uint32_t mode);
    void insert(Shape *shape, uint32_t mode);
    // The entries of every cell that the square of half side radius around point touches.
    void query(Point2 point, float radius, QSet<SpatialEntry> &result) const;

    // Cell of a point, not clamped.
    int columnOf(float x) const;
    int rowOf(float y) const;

    bool logTiming = true;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    uint32_t mode = Primitives;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t resolution = 0;
    std::vector<QSet<SpatialEntry>> cells; // cell (col, row) at row * resolution + col

private:
    void rebuild(const QList<Shape *> &shapes, uint32_t mode);
    void insertAt(int column, int row, const SpatialEntry &entry);
    void insertPrimitive(PathShape *path, int index);
};
