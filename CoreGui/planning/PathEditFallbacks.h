#pragma once
// The few path edits the path engines need (open ends, reversing, rotating the start, arc
// fitting, splitting into flattened runs). Each one uses the path's own member once the
// shape model provides it and falls back to the small version here until then.

#include "core/geometry/CurveFlattening.h"
#include "document/shapes/PathShape.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace pathfallback {

// The first primitive that does not continue its cyclic predecessor, and that predecessor;
// false for one closed chain (or no primitives).
template <typename P>
bool openEnds(P &path, int &first, int &last)
{
    if constexpr (requires { path.openEnds(first, last); }) {
        return path.openEnds(first, last);
    } else {
        const auto &prims = path.prims.items;
        const int count = static_cast<int>(prims.size());
        for (int i = 0; i < count; ++i) {
            const int before = i == 0 ? count - 1 : i - 1;
            if (prims[i].p0 != prims[before].p1) {
                first = i;
                last = before;
                return true;
            }
        }
        return false;
    }
}

// Reverses the primitive order and direction and swaps every vertex's control points.
template <typename P>
void reverse(P &path)
{
    if constexpr (requires { path.reverse(); }) {
        path.reverse();
    } else {
        auto &verts = path.verts.items;
        for (PathVertex &v : verts) {
            std::swap(v.c0x, v.c1x);
            std::swap(v.c0y, v.c1y);
        }
        auto &prims = path.prims.items;
        std::reverse(prims.begin(), prims.end());
        for (PathPrimitive &p : prims)
            std::swap(p.p0, p.p1);
    }
}

// Moves the first count primitives behind the last (0 < count < primitive count).
template <typename P>
void rotatePrimitives(P &path, int count)
{
    if constexpr (requires { path.rotatePrimitives(count); }) {
        path.rotatePrimitives(count);
    } else {
        auto &prims = path.prims.items;
        if (count > 0 && count < prims.size())
            std::rotate(prims.begin(), prims.begin() + count, prims.end());
    }
}

// Replaces runs of lines that lie on a circle by arcs; nothing until the shape model has it.
template <typename P>
void fitArcs(P &path, float tolerance)
{
    if constexpr (requires { path.fitArcs(tolerance); })
        path.fitArcs(tolerance);
}

// Appends the shape as new straight-line paths in document coordinates, one per connected
// run, curves flattened within tolerance; groups are entered, bitmaps skipped. The caller
// owns the new paths.
void appendFlattenedRuns(Shape *shape, QList<Shape *> &out, float tolerance);

template <typename S>
void appendSubpaths(S *shape, QList<Shape *> &out, double tolerance)
{
    if constexpr (requires { shape->appendSubpaths(out, tolerance); })
        shape->appendSubpaths(out, tolerance);
    else
        appendFlattenedRuns(shape, out, static_cast<float>(tolerance));
}

} // namespace pathfallback
