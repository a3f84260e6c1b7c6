#pragma once
// The element records of a path and the two implicitly shared lists that hold them. Equal
// lists of a document can be interned in a SharedListPool and then share one storage.

#include "core/geometry/Point2.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class SharedListPool;

// One primitive: a line or a cubic between two vertices of the path's vertex list. The field
// names are those of the project file.
struct PathPrimitive
{
    enum : int32_t {
        Line = 0,
        Cubic = 1,
    };

    int32_t T = Line;
    int32_t p0 = 0;
    int32_t p1 = 0;

    bool isLine() const { return T == Line; }
    bool isCubic() const { return T == Cubic; }
    constexpr bool operator==(const PathPrimitive &) const = default;
};

// One vertex: its position and the control points of the curves that start (c0) and end (c1)
// here. A control point no curve uses holds (1, 0), which is how the builders recognise a
// vertex without curves. `sm` is carried along but not interpreted by the path code.
struct PathVertex
{
    static constexpr float kUnsetControlX = 1.0f;
    static constexpr float kUnsetControlY = 0.0f;

    float vx = 0.0f;
    float vy = 0.0f;
    float c0x = kUnsetControlX;
    float c0y = kUnsetControlY;
    float c1x = kUnsetControlX;
    float c1y = kUnsetControlY;
    uint8_t sm = 0;

    // A vertex at p with both control points unset.
    static constexpr PathVertex at(Point2 p) { return PathVertex{p.x, p.y}; }

    constexpr Point2 pos() const { return {vx, vy}; }
    constexpr Point2 c0() const { return {c0x, c0y}; }
    constexpr Point2 c1() const { return {c1x, c1y}; }
    constexpr void setPos(Point2 p) { vx = p.x; vy = p.y; }
    constexpr void setC0(Point2 p) { c0x = p.x; c0y = p.y; }
    constexpr void setC1(Point2 p) { c1x = p.x; c1y = p.y; }

    // Exact float comparison (a NaN equals nothing) plus the flag byte.
    constexpr bool operator==(const PathVertex &) const = default;
};

// The common part of the two pooled lists. Copying shares the storage and the pool reference;
// the first write to shared storage copies it.
template <typename T>
struct PooledListBase
{
    QList<T> items;
    SharedListPool *pool = nullptr; // not owned; null while the list is private

    int size() const { return static_cast<int>(items.size()); }
    bool isEmpty() const { return items.isEmpty(); }
    const T &at(int i) const { return items.at(i); }
    const T &operator[](int i) const { return items.at(i); }
    T &operator[](int i) { return items[i]; }
    void append(const T &item) { items.append(item); }
    bool sharesStorageWith(const PooledListBase &other) const { return items.isSharedWith(other.items); }
};

struct PooledPrimList : PooledListBase<PathPrimitive>
{
    // MD5 of each primitive's T, p0, p1 as little-endian int32, in order; empty for no items.
    QByteArray digest() const;
    // Empties the list; when it was pooled, frees the pool's copy if nobody else uses it.
    void release();
    // Every p0 and p1 names one of vertexCount vertices. Lists taken over from a file by id
    // were checked against another path's vertices, so their user must check again.
    bool indicesWithin(int vertexCount) const;
};

struct PooledVertexList : PooledListBase<PathVertex>
{
    // MD5 of each vertex's six floats (little-endian) and its flag byte, in order.
    QByteArray digest() const;
    void release();
};
