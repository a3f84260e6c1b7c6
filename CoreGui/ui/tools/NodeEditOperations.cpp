// The node tool's one-shot edits: delete nodes or a segment, smooth and corner nodes, line to
// curve and back, and aligning the selection to a clicked line. Each is one undo step.

#include "ui/tools/NodeEditTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoBreakPath.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeletePrim.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoDeleteVertex.h"
#include "document/undo/UndoEditPrims.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoStack.h"

#include <algorithm>
#include <cmath>

namespace {

// A smoothed node's control points lie this part of the neighbouring chords away; a line
// next to it that turns into a curve gets its far control point this part along.
constexpr float kSmoothHandle = 0.35f;
// Applied to the neighbour's own control point in makeSmoothNode, and only where the joining line
// has to become a curve.
constexpr float kFarHandle = 0.15f;
// Line to curve: control points a quarter along from each end.
constexpr float kCurveHandle = 0.25f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Multiples of 45 degrees are at most 22.5 degrees away from any angle, which bounds the turn
// alignmentTurn can return.
constexpr float kAlignStepDegrees = 45.0f;

// Gives null both for a null shape and for one of another kind, so callers test the result once
// instead of checking the kind themselves.
PathShape *pathOf(Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path ? shape->outlinePath() : nullptr;
}

// Accepts a null path, which lets callers pass pathOf's result straight in. It checks the
// primitive's own vertex indices as well as `index`, so after it returns true both ends can be
// looked up in verts without another test.
bool validPrim(const PathShape *path, int index)
{
    if (!path || index < 0 || index >= path->prims.items.size())
        return false;
    const PathPrimitive &p = path->prims.items[index];
    const int n = int(path->verts.items.size());
    return p.p0 >= 0 && p.p1 >= 0 && p.p0 < n && p.p1 < n;
}

// A copy of `path` keeping the primitives [from, to) when `keepRange`, or all but those.
PathShape *copyWithPrims(PathShape *path, int from, int to, bool keepRange)
{
    // The source path is left untouched, since the undo step that replaces it must be able to
    // bring it back. With five primitives and the range [1, 3), `keepRange` yields primitives 1
    // and 2, and its opposite yields 0, 3 and 4; two calls with the same range therefore split the
    // path with nothing lost or doubled.
    auto *copy = static_cast<PathShape *>(path->clone(nullptr));
    QList<PathPrimitive> kept;
    for (int i = 0; i < path->prims.items.size(); ++i) {
        const bool inRange = i >= from && i < to;
        if (inRange == keepRange)
            kept.append(path->prims.items[i]);
    }
    copy->prims.items = kept;
    // The clone carries over StartV and every vertex of the source. StartV is cleared because
    // compactVertices renumbers the vertices, and an index taken from the source would then name a
    // different one.
    copy->StartV = -1;
    copy->compactVertices();
    copy->markChanged();
    return copy;
}

// Records, as one step named `name`, `path` giving way to the two copies in its place in
// the selection.
void replaceByTwo(PathShape *path, PathShape *first, PathShape *second, const QString &name)
{
    // Works on a copy of the list; the real selection changes through UndoChangeSelection, so undo
    // restores it.
    QList<Shape *> selection = appGlobals.selection ? appGlobals.selection->shapes : QList<Shape *>{};
    const qsizetype at = selection.indexOf(path);
    if (at >= 0) {
        selection.removeAt(at);
        // Inserting `second` and then `first` at the same position leaves them in reading order:
        // [a, path, b] becomes [a, first, second, b].
        selection.insert(at, second);
        selection.insert(at, first);
    } else {
        // A path that was not selected has no place to hand on, so both pieces go to the end of
        // the selection.
        selection << first << second;
    }
    UndoStack &stack = appGlobals.undoStack;
    // The group makes the three pushes a single undo step. The old path is deleted last, after the
    // selection has stopped listing it.
    stack.beginGroup();
    stack.setGroupName(name);
    stack.push(new UndoAddNewShapes(QList<Shape *>{first, second}, nullptr, true));
    stack.push(new UndoChangeSelection(selection));
    stack.push(new UndoDeleteShapes(QList<Shape *>{path}, false, true));
    stack.endGroup();
}

} // namespace

// A closed path is opened in place and stays one shape. An open path is split in two: the
// primitives between the start of its run and the first one leaving the node go into one copy, the
// rest into another. A node at either end of the run leaves nothing to split, and the path stays
// as it is.
void NodeEditTool::breakAtNode(const NodeHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (!path || hit.vertex < 0 || hit.vertex >= path->verts.items.size())
        return;
    if (path->isClosed()) {
        appGlobals.undoStack.push(new UndoBreakPath(path, hit.vertex));
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    const auto &prims = path->prims.items;
    const int n = int(prims.size());
    if (n == 0)
        return;
    // k: where the one run that does not continue its predecessor starts (n for none).
    int k = n;
    // The run need not start at primitive 0, so its start is found as the primitive whose p0
    // differs from the p1 before it, with the last primitive counting as the one before the first.
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &before = prims[i == 0 ? n - 1 : i - 1];
        if (prims[i].p0 != before.p1) {
            k = i;
            break;
        }
    }
    // For the chain 0-1-2-3-4 stored in order, k is 0. Breaking at vertex 2 gives b = 2, so
    // primitives 0 and 1 form one piece and 2 and 3 the other. No primitive starts at vertex 4, so
    // b stays 0, equals k, and the break is refused as it is at vertex 0.
    int b = 0;
    for (int i = 0; i < n; ++i) {
        if (prims[i].p0 == hit.vertex) {
            b = i;
            break;
        }
    }
    const int lo = std::min(k, b);
    const int hi = std::max(k, b);
    if (lo == hi)
        return; // an end: nothing to break off
    // Entries for this path must go before it is replaced, because the copies have their own
    // vertex numbering.
    deselectNodesOf(path, -1);
    PathShape *first = copyWithPrims(path, lo, hi, false);
    PathShape *second = copyWithPrims(path, lo, hi, true);
    replaceByTwo(path, first, second, QStringLiteral("Break Shape"));
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Deletes by index, one vertex at a time, in an order that keeps the remaining indices valid.
// Stale entries are dropped first because the loop dereferences each entry's shape.
void NodeEditTool::deleteSelectedNodes()
{
    dropStaleNodes();
    if (nodeSelection.isEmpty())
        return;
    QList<NodeHit> order = nodeSelection;
    // One shape's entries together, each shape's highest vertex first, so the lower indices
    // still name the same vertices when their turn comes.
    QList<Shape *> shapes;
    for (const NodeHit &e : std::as_const(order)) {
        if (!shapes.contains(e.shape))
            shapes.append(e.shape);
    }
    // Shapes are ranked by first appearance in the selection rather than by address, which keeps
    // the order repeatable. Vertices 2 and 5 of A with vertex 1 of B are handled as A5, A2, B1.
    std::stable_sort(order.begin(), order.end(), [&](const NodeHit &a, const NodeHit &b) {
        const qsizetype sa = shapes.indexOf(a.shape);
        const qsizetype sb = shapes.indexOf(b.shape);
        return sa != sb ? sa < sb : a.vertex > b.vertex;
    });
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    for (const NodeHit &e : std::as_const(order)) {
        PathShape *path = e.shape->outlinePath();
        // StartV is read anew for each vertex instead of once per path, so a value changed by the
        // previous deletion is picked up.
        stack.push(new UndoDeleteVertex(path, e.vertex, path->StartV));
    }
    stack.endGroup();
    // The remaining entries name vertices that have just been deleted, so the list is emptied
    // instead of being filtered.
    nodeSelection.clear();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// What happens depends on where the segment lies. Removing an inner segment of an open path leaves
// two pieces, so two copies replace it: with five primitives, deleting number 2 gives 0-1 and 3-4.
// An end segment, or one of a closed path, leaves a single piece and is removed in place. A path's
// sole segment takes the whole shape with it.
void NodeEditTool::deleteSegment(const SegmentHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (!validPrim(path, hit.segment))
        return;
    deselectNodesOf(path, -1);
    const int n = int(path->prims.items.size());
    if (!path->isClosed() && hit.segment > 0 && hit.segment < n - 1) {
        PathShape *first = copyWithPrims(path, 0, hit.segment, true);
        PathShape *second = copyWithPrims(path, hit.segment + 1, n, true);
        replaceByTwo(path, first, second, QStringLiteral("Delete line"));
    } else if (n > 1)
        appGlobals.undoStack.push(new UndoDeletePrim(path, hit.segment, path->StartV));
    else
        appGlobals.undoStack.push(new UndoDeleteShapes(QList<Shape *>{path}, false, true));
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Clears the smooth flag and leaves the control points where they are, so the outline keeps its
// form; from then on movedEntry moves one control point without turning the other. A hit on a
// control point, or a node that is a corner already, records no undo step.
void NodeEditTool::makeCornerNode(const NodeHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (!path || hit.vertex < 0 || hit.vertex >= path->verts.items.size())
        return;
    const PathVertex &v = path->verts.items[hit.vertex];
    if ((hit.parts & NodeHit::Position) && v.sm) {
        VertexEdit edit{v, hit.vertex, path};
        edit.vertex.sm = 0;
        appGlobals.undoStack.push(new UndoEditVerts({edit}));
    }
    postLaserEvent(LaserEventType::ViewChanged);
}

// Gives the node new control points from its neighbours' positions and turns adjoining lines into
// curves, as a line has no use for control points. The edits are gathered from the unchanged path
// first and pushed together at the end.
void NodeEditTool::makeSmoothNode(const NodeHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (!path || !(hit.parts & NodeHit::Position) || hit.vertex < 0 || hit.vertex >= path->verts.items.size())
        return;
    const int v = hit.vertex;
    const auto &prims = path->prims.items;
    int incoming = -1;
    int outgoing = -1;
    for (int i = 0; i < prims.size() && (incoming < 0 || outgoing < 0); ++i) {
        if (!validPrim(path, i))
            continue;
        if (prims[i].p1 == v && incoming < 0)
            incoming = i;
        else if (prims[i].p0 == v && outgoing < 0)
            outgoing = i;
    }
    // A vertex that no valid primitive uses has no neighbours to take a direction from.
    if (incoming < 0 && outgoing < 0)
        return;
    const auto &verts = path->verts.items;
    VertexEdit nodeEdit{verts[v], v, path};
    PathVertex &a = nodeEdit.vertex;
    const Point2 A = a.pos();
    QList<VertexEdit> vertexEdits;
    QList<PrimEdit> primEdits;
    const int prevIndex = incoming >= 0 ? prims[incoming].p0 : -1;
    const int nextIndex = outgoing >= 0 ? prims[outgoing].p1 : -1;
    if (incoming >= 0 && outgoing >= 0) {
        const Point2 P = verts[prevIndex].pos();
        const Point2 N = verts[nextIndex].pos();
        const float d1 = (A - P).length();
        const float d2 = (N - A).length();
        // Adding the two unit chords gives a tangent halfway between them, whatever their lengths;
        // the lengths then set the reach on each side. With P (0,0), A (10,0) and N (10,10), u is
        // about (0.71, 0.71), c0 lands near (12.5, 2.5) and c1 near (7.5, -2.5).
        Point2 u = (A - P).normalized() + (N - A).normalized();
        u.normalize();
        a.setC0(A + u * (kSmoothHandle * d2));
        a.setC1(A - u * (kSmoothHandle * d1));
        a.sm = 1;
    } else if (incoming >= 0) {
        // An end node has one neighbour and so no tangent to share: its control point lies on the
        // chord, and the node stays a corner.
        a.setC1(A + (verts[prevIndex].pos() - A) * kSmoothHandle);
        a.sm = 0;
    } else {
        a.setC0(A + (verts[nextIndex].pos() - A) * kSmoothHandle);
        a.sm = 0;
    }
    vertexEdits.append(nodeEdit);
    // The neighbour gets a control point only when its segment was a line; a segment that is
    // already a curve keeps its far end as drawn.
    if (incoming >= 0 && prims[incoming].isLine()) {
        VertexEdit prev{verts[prevIndex], prevIndex, path};
        prev.vertex.setC0(prev.vertex.pos() + (A - prev.vertex.pos()) * kFarHandle);
        vertexEdits.append(prev);
        primEdits.append({PathPrimitive{PathPrimitive::Cubic, prims[incoming].p0, prims[incoming].p1}, incoming, path});
    }
    if (outgoing >= 0 && prims[outgoing].isLine()) {
        VertexEdit next{verts[nextIndex], nextIndex, path};
        next.vertex.setC1(next.vertex.pos() + (A - next.vertex.pos()) * kFarHandle);
        vertexEdits.append(next);
        primEdits.append({PathPrimitive{PathPrimitive::Cubic, prims[outgoing].p0, prims[outgoing].p1}, outgoing, path});
    }
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Smooth Point"));
    stack.push(new UndoEditVerts(vertexEdits));
    if (!primEdits.isEmpty())
        stack.push(new UndoEditPrims(primEdits));
    stack.endGroup();
    path->markChanged();
    postLaserEvent(LaserEventType::ViewChanged);
}

// Makes a line cubic with control points on the chord, so its form does not change until one is
// moved: from (0,0) to (8,0) they lie at (2,0) and (6,0). Without `groupOut` the edit goes on the
// undo stack here. With it, the caller receives the group unpushed and owns it, which lets
// refreshSegmentBend add its bend to the same step. False means an invalid index or a segment that
// is a curve already, and `groupOut` is then left alone.
bool NodeEditTool::makeCurve(PathShape *path, int primIndex, std::unique_ptr<UndoGroup> *groupOut)
{
    if (!validPrim(path, primIndex) || path->prims.items[primIndex].isCubic())
        return false;
    const PathPrimitive prim = path->prims.items[primIndex];
    const auto &verts = path->verts.items;
    const Point2 s = verts[prim.p0].pos();
    const Point2 e = verts[prim.p1].pos();
    auto *prims = new UndoEditPrims({PrimEdit{PathPrimitive{PathPrimitive::Cubic, prim.p0, prim.p1}, primIndex, path}});
    VertexEdit start{verts[prim.p0], prim.p0, path};
    start.vertex.setC0(s + (e - s) * kCurveHandle);
    VertexEdit end{verts[prim.p1], prim.p1, path};
    end.vertex.setC1(e + (s - e) * kCurveHandle);
    QList<VertexEdit> edits{start};
    // A segment that starts and ends on one vertex needs a single edit carrying both control
    // points. Each edit holds a whole vertex, so two for the same index would overwrite each
    // other.
    if (prim.p1 == prim.p0)
        edits.first().vertex.setC1(end.vertex.c1());
    else
        edits.append(end);
    auto *controls = new UndoEditVerts(edits);
    if (groupOut) {
        auto group = std::make_unique<UndoGroup>();
        group->groupName = QStringLiteral("Edit Line");
        // Prepending puts the latest edit first in the children, an order refreshSegmentBend
        // continues when it adds the bend.
        group->children.prepend(prims);
        group->children.prepend(controls);
        *groupOut = std::move(group);
        return true;
    }
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Smooth Line"));
    stack.push(prims);
    stack.push(controls);
    stack.endGroup();
    return true;
}

void NodeEditTool::makeCurveAt(const SegmentHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (path && makeCurve(path, hit.segment, nullptr))
        postLaserEvent(LaserEventType::ViewChanged);
}

// Changes the primitive's type alone. The vertices keep their control points, but makeCurve sets
// fresh ones if the line is curved again.
void NodeEditTool::makeLine(const SegmentHit &hit)
{
    PathShape *path = pathOf(hit.shape);
    if (!validPrim(path, hit.segment) || !path->prims.items[hit.segment].isCubic())
        return;
    const PathPrimitive prim = path->prims.items[hit.segment];
    appGlobals.undoStack.push(
        new UndoEditPrims({PrimEdit{PathPrimitive{PathPrimitive::Line, prim.p0, prim.p1}, hit.segment, path}}));
    postLaserEvent(LaserEventType::ViewChanged);
}

// The clicked line supplies the angle, while the turn applies to the whole shape selection, about
// `anchor`. Curves are refused because they have no single direction.
void NodeEditTool::alignSelectionToSegment(const SegmentHit &hit)
{
    if (!hit.shape || !appGlobals.selection)
        return;
    PathShape *outline = hit.shape->outlinePath();
    if (!validPrim(outline, hit.segment) || !outline->prims.items[hit.segment].isLine())
        return;
    const PathPrimitive prim = outline->prims.items[hit.segment];
    // The angle is measured in world space, since a shape's own transform may turn or skew the
    // line the user sees.
    const Matrix2x3 world = hit.shape->worldTransform();
    const Point2 s = world.map(outline->verts.items[prim.p0].pos());
    const Point2 e = world.map(outline->verts.items[prim.p1].pos());
    const float degrees = std::atan2(e.y - s.y, e.x - s.x) * kDegreesPerRadian;
    const float d = alignmentTurn(degrees);
    appGlobals.undoStack.push(new UndoRotateShapes(appGlobals.selection->shapes, d * kRadiansPerDegree, anchor));
}

// Returns how far the angle lies past the nearest multiple of 45: 50 gives 5, 100 gives 10, and 40
// gives -5. At the halfway point, 22.5 rounds up to 45 and gives -22.5, while -22.5 gives 22.5.
float NodeEditTool::alignmentTurn(float degrees)
{
    // std::round rounds halves away from zero.
    return degrees - kAlignStepDegrees * std::round(degrees / kAlignStepDegrees);
}
