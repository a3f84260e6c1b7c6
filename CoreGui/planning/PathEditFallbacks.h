#pragma once
// The few path edits the path engines need (open ends, reversing, rotating the start, arc
// fitting, splitting into flattened runs). The edits are PathShape members; splitting into
// flattened runs uses the shape's own member once the shape model provides it and falls back
// to the small version here until then.

#include "core/geometry/CurveFlattening.h"
#include "document/shapes/PathShape.h"

#include <QList>

namespace pathfallback {

// The path edits below are PathShape's own; these forwarders keep the callers' spelling.
template <typename P>
bool openEnds(P &path, int &first, int &last)
{
    return path.openEnds(first, last);
}

template <typename P>
void reverse(P &path)
{
    path.reverse();
}

template <typename P>
void rotatePrimitives(P &path, int count)
{
    path.rotatePrimitives(count);
}

template <typename P>
void fitArcs(P &path, float tolerance)
{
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
