/*
 * Walks a path's primitives in list order, finds where one run ends and the next begins, and
 * closes gaps by adding lines or by dropping an end vertex. The constructor does this on the live
 * path and records the result. Redo replays the record without scanning again, so the path must be
 * in the state undo left it in, or the stored indices no longer fit.
 */
#include "document/undo/UndoClosePath.h"

#include "core/LaserEvent.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/undo/PathIndexShift.h"

namespace {

// Ends this close (document units) are one point that the drawing program wrote twice.
constexpr float kSamePointGap = 0.001f;

} // namespace

UndoClosePath::UndoClosePath(PathShape *path, float tolerance) : path(path), tolerance(tolerance)
{
    Q_ASSERT(path);
    scan();
}

UndoClosePath::~UndoClosePath() = default;

QString UndoClosePath::name() const
{
    return QStringLiteral("Close path");
}

void UndoClosePath::scan()
{
    auto &prims = path->prims.items;
    if (prims.size() < 2)
        return;
    // Gaps are measured after the world transform, so the limits hold in document units: a local
    // gap of 0.2 on a path scaled by 10 counts as 2.
    const Matrix2x3 w = path->worldTransform();
    auto distance = [&](int32_t a, int32_t b) {
        return (w.map(path->vertexPos(a)) - w.map(path->vertexPos(b))).length();
    };
    // Only an end no other primitive names can go; a branch vertex keeps its users in place.
    auto mergeable = [&](int32_t vertex) { return path->vertexUseCount(vertex) == 1; };

    int32_t runStart = prims.at(0).p0;
    int32_t runFirstPrim = 0;
    int32_t mergeTarget = -1;
    int32_t mergePrim = -1;
    for (int32_t j = 1; j - 1 < prims.size(); ++j) {
        const int32_t e = prims.at(j - 1).p1;
        // The last primitive is compared with the first, which catches the gap of a single open
        // run. With three primitives, j = 3 gives d = 0.
        const int32_t d = j % static_cast<int32_t>(prims.size());
        const int32_t x = prims.at(d).p0;
        if (e == x)
            continue;
        if (e == runStart) {
            runStart = x;
            runFirstPrim = d;
            continue;
        }
        const int32_t first = prims.at(runFirstPrim).p0;
        const float toNext = distance(e, x);
        const float toFirst = distance(e, first);
        const bool canMerge = mergeable(e);
        if (canMerge && toNext < kSamePointGap) {
            mergeTarget = x;
            mergePrim = j - 1;
            break;
        }
        if (canMerge && toFirst < kSamePointGap) {
            mergeTarget = first;
            mergePrim = j - 1;
            break;
        }
        int32_t bridgeTo = -1;
        if (toNext <= tolerance)
            bridgeTo = x;
        else if (toFirst <= tolerance)
            bridgeTo = first;
        if (bridgeTo < 0)
            continue; // the gap stays
        const PathPrimitive line{PathPrimitive::Line, e, bridgeTo};
        // The line lands right after the primitive that ended at e, and the next pass looks at the
        // line itself. Its end is x or the run's start, so that pass finds no gap there.
        prims.insert(j, line);
        addedLines.append(GapLine{line, j});
        path->markContentChanged();
    }
    if (mergePrim >= 0) {
        oldPrim = prims.at(mergePrim);
        newPrim = oldPrim;
        newPrim.p1 = mergeTarget;
        droppedVertex = path->verts.at(oldPrim.p1);
        targetVertex = path->verts.at(mergeTarget);
        removedIndex = oldPrim.p1;
        primIndex = mergePrim;
        merged = true;
        mergeStep();
    }
    // Bridging lines alone change the document as much as a merge does.
    if (merged || !addedLines.isEmpty())
        sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoClosePath::mergeStep()
{
    path->prims[primIndex] = newPrim;
    // The target takes over the dropped end's c1. This comes before the shift because newPrim.p1
    // still counts the vertex about to go.
    path->verts[newPrim.p1].setC1(droppedVertex.c1());
    pathindex::shiftFrom(*path, removedIndex + 1, -1);
    path->verts.items.removeAt(removedIndex);
    path->markContentChanged();
}

void UndoClosePath::redo()
{
    // Lines go in first, in the order found: each insertIndex counts the lines before it, and
    // primIndex counts them all.
    for (const GapLine &g : std::as_const(addedLines))
        path->prims.items.insert(g.insertIndex, g.prim);
    if (merged)
        mergeStep();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoClosePath::undo()
{
    if (merged) {
        // Here the order is reversed: room is made at the removed index and the vertex returns,
        // after which oldPrim and newPrim.p1 are valid in the old numbering again.
        pathindex::shiftFrom(*path, removedIndex, 1);
        path->verts.items.insert(removedIndex, droppedVertex);
        path->prims[primIndex] = oldPrim;
        path->verts[newPrim.p1] = targetVertex;
    }
    for (auto g = addedLines.crbegin(); g != addedLines.crend(); ++g)
        path->prims.items.removeAt(g->insertIndex);
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
