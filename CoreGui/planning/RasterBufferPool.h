#pragma once
// Keeps the vertex and primitive storage of discarded raster outputs for the next raster, so
// that planning a photo again reuses pages it already touched instead of faulting in hundreds
// of megabytes of fresh ones. One for the process, GUI thread only. The plan hands its raster
// outputs' storage back as it deletes them; the kept storage goes back to the system after
// idleReleaseMs without use, or at once through release() (a document closing).

#include "document/shapes/PooledLists.h"

#include <QList>
#include <QTimer>

#include <vector>

class PathShape;

class RasterBufferPool
{
public:
    // Below this a list comes from malloc as cheaply as from here.
    static constexpr qsizetype kMinPooledBytes = qsizetype(1) << 20;
    // A kept list serves a raster that needs at least this share of its room, so a small
    // raster does not carry a photo's storage away with it.
    static constexpr qsizetype kFitDivisor = 2;
    // Lists kept of each kind: a plan's largest raster and the one before it.
    static constexpr size_t kMaxKeptPerKind = 2;
    static constexpr int kIdleReleaseMs = 30000;
    // Freshly reserved lists from this size on are asked to be backed by large pages; below it
    // a list spans too few 2 MiB pages for the advice to pay.
    static constexpr qsizetype kLargePageAdviceBytes = qsizetype(8) << 20;

    static RasterBufferPool &instance();

    RasterBufferPool();
    RasterBufferPool(const RasterBufferPool &) = delete;
    RasterBufferPool &operator=(const RasterBufferPool &) = delete;

    // Gives path's empty lists room for vertices and prims, from kept storage where a list
    // fits, else freshly reserved (large storage with large pages where the system has them). A path that already holds items only gets its lists reserved.
    void reserve(PathShape &path, qsizetype vertices, qsizetype prims);
    // Takes the storage of a raster output about to be deleted when it is large and not shared
    // with another list; the path is left empty. Other paths are left as they are.
    void recycle(PathShape &path);
    // Returns every kept list to the system.
    void release();

    qsizetype heldBytes() const;
    int keptLists() const { return int(vertexLists.size() + primLists.size()); }

    int idleReleaseMs = kIdleReleaseMs;

private:
    void touched();

    std::vector<QList<PathVertex>> vertexLists;
    std::vector<QList<PathPrimitive>> primLists;
    QTimer idle;
};
