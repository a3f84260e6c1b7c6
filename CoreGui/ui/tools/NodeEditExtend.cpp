// The node tool's edits that reach other outlines: extending an open end to the first crossing
// of its ray, and trimming a segment between crossings.

#include "ui/tools/NodeEditTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Matrix2x3.h"
#include "document/LaserDocument.h"
#include "document/shapeops/TrimTarget.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoStack.h"
#include "ui/view/EditWindow.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

// The ray is long enough to cross any bed.
constexpr float kRayLength = 10000.0f; // mm
// Crossings are captured this close to the ray, as the trim captures them.
constexpr float kCrossingTolerance = 0.05f; // mm
// A crossing nearer the ray's start than this share of its length is the end itself.
constexpr double kMinRayParameter = 0.00001;
// A direction shorter than this has none.
constexpr float kMinDirection = 1e-5f; // mm
// The E key on a segment extends its start below this parameter and its end above the other;
// between the two both.
constexpr float kExtendStartBelow = 0.7f;
constexpr float kExtendEndAbove = 0.3f;
constexpr float kShortReachPx = 4.0f;

NodeHit nodeOf(Shape *shape, int vertex)
{
    NodeHit hit;
    hit.shape = shape;
    hit.vertex = vertex;
    hit.parts = NodeHit::WholeNode;
    return hit;
}

} // namespace

void NodeEditTool::extendPathAtNode(const NodeHit &hit, std::vector<std::unique_ptr<UndoNode>> &out,
                                    PathShape **replacement)
{
    if (replacement)
        *replacement = nullptr;
    LaserDocument *document = appGlobals.document;
    if (!document || !hit.shape || hit.shape->kind() != ShapeKind::Path)
        return;
    auto *path = static_cast<PathShape *>(hit.shape);
    const int v = hit.vertex;
    if (v < 0 || v >= path->verts.items.size())
        return;
    int e = -1;
    if (!path->openEndPrimitive(v, e))
        return; // an inner node or a closed path: no end to extend
    if (e < 0 || e >= path->prims.items.size()) {
        qDebug() << "Invalid vert!";
        return;
    }
    const PathPrimitive prim = path->prims.items[e];
    if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= path->verts.items.size() || prim.p1 >= path->verts.items.size()
        || prim.p0 == prim.p1)
        return;
    if (v != prim.p0 && v != prim.p1) {
        qDebug() << "vert != p0 || p1";
        return;
    }
    const bool atStart = v == prim.p0;
    const PathVertex &node = path->verts.items[v];
    const Point2 other = path->verts.items[atStart ? prim.p1 : prim.p0].pos();

    // The ray leaves the end the way the segment arrives there: along a line, or along the
    // curve's end tangent. A control point on its node gives no tangent, and the chord from
    // the segment's other end stands in for it.
    Point2 direction = prim.isCubic() ? node.pos() - (atStart ? node.c0() : node.c1()) : node.pos() - other;
    if (direction.length() < kMinDirection)
        direction = node.pos() - other;
    if (direction.length() < kMinDirection)
        return; // a segment of no length points nowhere
    direction.normalize();
    const Matrix2x3 world = path->worldTransform();
    const Point2 origin = world.map(node.pos());
    const Point2 far = world.map(node.pos() + direction * kRayLength);

    PathShape ray;
    ray.addLine(origin, far);
    TrimTarget crossings;
    crossings.tolerance = kCrossingTolerance;
    crossings.clear();
    crossings.target = path;
    QList<TrimTarget::Hit> store;
    for (Shape *s = document->firstShape(); s; s = s->nextShape()) {
        if (segmentIntersectsRect(origin, far, s->bounds()))
            crossings.collectCrossings(s, s, ray, 0, store);
    }
    if (store.isEmpty()) {
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    const TrimTarget::Hit *first = nullptr;
    const QList<TrimTarget::Hit> onRay = TrimTarget::crossingsOf(store, 0);
    for (const TrimTarget::Hit &h : onRay) {
        if (h.t > kMinRayParameter && (!first || h.t < first->t))
            first = &h;
    }
    if (!first) {
        qDebug() << "t should always be > 0 !";
        return;
    }
    const Point2 x = world.inverted().map(first->pos);

    if (!prim.isCubic()) {
        VertexEdit edit{node, v, path};
        edit.vertex.setPos(x);
        out.push_back(std::make_unique<UndoEditVerts>(QList<VertexEdit>{edit}));
    } else {
        // The straight piece goes next to the curve in run order, so the run stays one chain
        // with the new node as its end; compacting renumbers the vertices along it.
        auto *copy = static_cast<PathShape *>(path->clone(nullptr));
        copy->verts.items.append(PathVertex::at(x));
        const int y = int(copy->verts.items.size()) - 1;
        if (atStart)
            copy->prims.items.insert(e, PathPrimitive{PathPrimitive::Line, y, v});
        else
            copy->prims.items.insert(e + 1, PathPrimitive{PathPrimitive::Line, v, y});
        copy->compactVertices();
        copy->markChanged();
        QList<Shape *> selection;
        for (Shape *s = document->firstShape(); s; s = s->nextShape()) {
            if (s != path && s->isSelected())
                selection.append(s);
        }
        selection.append(copy);
        out.push_back(std::make_unique<UndoAddNewShapes>(QList<Shape *>{copy}, nullptr, true));
        out.push_back(std::make_unique<UndoDeleteShapes>(path, true));
        out.push_back(std::make_unique<UndoChangeSelection>(selection));
        if (replacement)
            *replacement = copy;
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

void NodeEditTool::extendAtAnchor()
{
    std::vector<std::unique_ptr<UndoNode>> commands;
    NodeHit node;
    if (nodeNearAnchor(kShortReachPx, node)) {
        // A control point under the pointer has no end to extend.
        if (node.parts == NodeHit::WholeNode)
            extendPathAtNode(node, commands);
    } else {
        SegmentHit segment;
        if (nearestSelectedSegment(anchor, segment, toolHandleSize, true, false) <= toolHandleSize * viewPixelSize
            && isCandidatePath(segment.shape)) {
            auto *path = static_cast<PathShape *>(segment.shape);
            if (segment.segment < 0 || segment.segment >= path->prims.items.size())
                return;
            const PathPrimitive prim = path->prims.items[segment.segment];
            const bool extendStart = segment.t < kExtendStartBelow;
            const bool extendEnd = segment.t > kExtendEndAbove;
            const PathVertex endVertex = path->verts.items[prim.p1];
            PathShape *replaced = nullptr;
            if (extendStart)
                extendPathAtNode(nodeOf(path, prim.p0), commands, &replaced);
            if (extendEnd) {
                // The first extension may have put a copy in the path's place; its end is the
                // vertex equal to the old one, which the copy keeps unchanged.
                int endIndex = prim.p1;
                if (replaced) {
                    path = replaced;
                    endIndex = int(path->verts.items.indexOf(endVertex));
                }
                if (endIndex >= 0)
                    extendPathAtNode(nodeOf(path, endIndex), commands);
            }
        }
    }
    if (commands.empty())
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Extend Path"));
    for (std::unique_ptr<UndoNode> &c : commands)
        stack.push(c.release());
    stack.endGroup();
}

void NodeEditTool::trimSegment(const SegmentHit &hit)
{
    QElapsedTimer timer;
    timer.start();
    TrimTarget trim;
    trim.tolerance = kCrossingTolerance;
    trim.clear();
    if (trim.build(hit.shape, hit.segment, hit.t))
        trim.update(true);
    qDebug().nospace() << "Trim: " << timer.elapsed() << " ms";
    sendLaserEvent(LaserEventType::ViewChanged);
}
