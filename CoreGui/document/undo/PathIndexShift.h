#pragma once
// Renumbering steps the path commands share: they keep every primitive on the same vertex
// while a vertex is inserted or removed, or the vertex list turns.

#include "document/shapes/PathShape.h"

#include <QList>

#include <cstdint>

namespace pathindex {

// Adds delta to every primitive index that is at least `from`.
inline void shiftFrom(PathShape &path, int32_t from, int32_t delta)
{
    for (PathPrimitive &p : path.prims.items) {
        if (p.p0 >= from)
            p.p0 += delta;
        if (p.p1 >= from)
            p.p1 += delta;
    }
}

// Vertex i moves to (i + by) mod n, and the primitives follow their vertices.
inline void rotateVertices(PathShape &path, int32_t by)
{
    const int32_t n = path.vertCount();
    if (n == 0)
        return;
    const int32_t step = ((by % n) + n) % n;
    if (step == 0)
        return;
    const QList<PathVertex> &old = path.verts.items;
    QList<PathVertex> turned(n);
    for (int32_t i = 0; i < n; ++i)
        turned[(i + step) % n] = old.at(i);
    path.verts.items = std::move(turned);
    for (PathPrimitive &p : path.prims.items) {
        p.p0 = (p.p0 + step) % n;
        p.p1 = (p.p1 + step) % n;
    }
}

} // namespace pathindex
