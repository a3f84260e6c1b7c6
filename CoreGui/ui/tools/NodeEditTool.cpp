/*
 * Turns pointer and key input into node edits on the selected paths. A press picks the nearest
 * node, else a segment, else starts a rubber band, and records the choice as the drag kind; moves
 * snap the pointer and rebuild a preview, and release pushes that preview on the undo stack, joins
 * paths, or selects. The preview is an undo command held in pendingEdit, and the previous one has
 * to be undone before the next is built. Node entries hold plain shape pointers and vertex
 * indices, so entry points drop stale ones before using them. While no button is down, `anchor`
 * follows the pointer, and the letter keys act on what lies near it.
 */
#include "ui/tools/NodeEditTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/Matrix2x3.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoClosePath.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoEditPrims.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoDeleteVertex.h"
#include "document/undo/UndoSplitPrimitive.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Stands for "no node found" in mousePress: larger than any pick distance, so the node branch
// fails and the clearance test passes.
constexpr float kFar = 1e26f;
// The flag set a hover snap starts from, and the one a click insertion snaps with.
constexpr SnapFlags kHoverSnapFlags = 0x2000;
constexpr SnapFlags kInsertSnapFlags = kHoverSnapFlags | SnapFlag::SkipLocked;
// A press this many pick sizes from a node is too close to the node to bend the segment.
constexpr float kBendNodeClearance = 1.5f;
// Drags start at this multiple of the drag-selection threshold.
constexpr float kDragStartFactor = 2.0f;
// Below this a control-point direction has no length to keep.
constexpr float kMinDirectionLength = 0.00001f;
// The bend divides by t and 1 - t; a pointer at the very end of a segment is held this far in.
constexpr float kMinBendT = 0.001f;
// A dropped end closes or joins within this (mm); the close and join tolerances sit just
// around it so a node placed by the snap always qualifies.
constexpr float kJoinDistance = 0.005f;
constexpr float kCloseTolerance = 0.006f;
constexpr float kJoinTolerance = 0.0025f;
// The letter keys with a short reach look this far (pixels) rather than a pick size.
constexpr float kShortReachPx = 4.0f;
constexpr float kMiddleParameter = 0.5f;
// Ctrl and Shift together nudge by this part of the Ctrl step.
constexpr float kFineNudgeDivisor = 10.0f;

// One row per tool bar button. `mode` decides which button shows as checked, and `slot` is
// connected to the button's trigger, so a row's two values have to name the same mode.
struct ActionSpec
{
    const char *objectName;
    const char *icon;
    const char *tooltip;
    int32_t mode;
    void (NodeEditTool::*slot)(bool);
};

// In tool bar order.
const ActionSpec kActionSpecs[NodeEditTool::kActionCount] = {
    {"actionSelectNodes", ":/res/icons/cursor-128.png", "Click to select shapes or nodes", SelectNodes,
     &NodeEditTool::actionSelectNodes_triggered},
    {"actionInsertNode", ":/res/icons/add-node-128.png",
     "Click on a line or curve to insert a new node (or press the I key)", InsertNode,
     &NodeEditTool::actionInsertNode_triggered},
    {"actionDeleteNode", ":/res/icons/del-node-128.png", "Click to delete an existing node (or press the D key)",
     DeleteNode, &NodeEditTool::actionDeleteNode_triggered},
    {"actionDeleteLine", ":/res/icons/del-line-128.png",
     "Click to delete an existing line or curve (or press the D key)", DeleteLine,
     &NodeEditTool::actionDeleteLine_triggered},
    {"actionMakeSmoothNode", ":/res/icons/corner-to-smooth-128.png",
     "Click to smooth an existing node (or press the S key)", MakeSmoothNode,
     &NodeEditTool::actionMakeSmoothNode_triggered},
    {"actionMakeCornerNode", ":/res/icons/smooth-to-corner-128.png",
     "Click to convert a smooth node to a corner (or press the C key)", MakeCornerNode,
     &NodeEditTool::actionMakeCornerNode_triggered},
    {"actionBreakNode", ":/res/icons/break-node-128.png", "Click to break a shape at a node (or press the B key)",
     BreakNode, &NodeEditTool::actionBreakNode_triggered},
    {"actionMakeCurve", ":/res/icons/line-to-curve-128.png", "Click to convert a line to a curve (or press the S key)",
     MakeCurve, &NodeEditTool::actionMakeCurve_triggered},
    {"actionMakeLine", ":/res/icons/curve-to-line-128.png", "Click to convert a curve to a line (or press the L key)",
     MakeLine, &NodeEditTool::actionMakeLine_triggered},
    {"actionAlignSelection", ":/res/icons/align-to-axis-128.png",
     "Click to align the currently selected shapes to the closest axis to the clicked line (or press the A key)",
     AlignSelection, &NodeEditTool::actionAlignSelection_triggered},
};

// Converts a screen distance to scene units, so pick distances feel the same at every zoom.
float px(float pixels)
{
    return pixels * viewPixelSize;
}

float dragThresholdPx()
{
    return appGlobals.prefs ? appGlobals.prefs->DragSelThreshold : 2.0f;
}

// The parts are left out on purpose: a vertex has one entry at most, whether it was picked by its
// node or by a control point.
bool sameEntry(const NodeHit &a, const NodeHit &b)
{
    return a.vertex == b.vertex && a.shape == b.shape;
}

int indexOfEntry(const QList<NodeHit> &list, const NodeHit &hit)
{
    for (int i = 0; i < list.size(); ++i) {
        if (sameEntry(list[i], hit))
            return i;
    }
    return -1;
}

// Compares addresses without following the pointer, so it can be asked about a shape that has
// already been freed.
bool listedInSelection(const Shape *shape)
{
    ShapeSelection *selection = appGlobals.selection;
    return shape && selection && selection->shapes.contains(const_cast<Shape *>(shape));
}

// The opposite control point turned about the node onto the far side of `moved`, its length
// kept. With `moved` on the node there is no direction, and the length goes on unturned.
Point2 mirroredControl(Point2 node, Point2 moved, Point2 opposite)
{
    // With the node at (0,0), `moved` at (3,4) and `opposite` 10 away, the direction is (-0.6,
    // -0.8) and the result (-6, -8).
    Point2 direction = node - moved;
    if (direction.length() > kMinDirectionLength)
        direction.normalize();
    return node + direction * (node - opposite).length();
}

} // namespace

// Builds the tool bar from the table and starts in node selection. Without a view nobody takes the
// tool bar, it keeps no parent, and the destructor deletes it directly.
NodeEditTool::NodeEditTool(EditWindow *view) : UITool(view)
{
    markerSize = nodeMarkerSize();
    bendHit = SegmentHit{};

    tb = new QToolBar();
    tb->setObjectName(QStringLiteral("tbNodeTools"));
    for (int i = 0; i < kActionCount; ++i) {
        const ActionSpec &spec = kActionSpecs[i];
        QAction *a = new QAction(this);
        a->setObjectName(QLatin1String(spec.objectName));
        a->setCheckable(true);
        a->setToolTip(tr(spec.tooltip));
        a->setIcon(QIcon(QLatin1String(spec.icon)));
        tb->addAction(a);
        connect(a, &QAction::triggered, this, spec.slot);
        actions[i] = a;
    }
    if (view)
        view->host().addToolBarRow(tb);
    checkModeAction(SelectNodes);
    mode = SelectNodes;
}

// The actions are disconnected first, because a tool bar waiting for deleteLater outlives this
// object for a while.
NodeEditTool::~NodeEditTool()
{
    for (QAction *a : actions)
        disconnect(a, nullptr, this, nullptr);
    pendingEdit.reset();
    // A tool bar the main window took is its child and goes with the next event-loop pass;
    // one nobody took is ours alone.
    if (tb->parent())
        tb->deleteLater();
    else
        delete tb;
}

// --- Node selection ---

bool NodeEditTool::isCandidatePath(Shape *shape)
{
    return listedInSelection(shape) && shape->kind() == ShapeKind::Path && !shape->isHidden() && !shape->isLocked();
}

void NodeEditTool::dropStaleNodes()
{
    // The selection list is the tool's reach: a shape that left it (deleted, undone away,
    // deselected) may be freed already, so its entries are compared by address and dropped
    // before anything dereferences them.
    for (int i = nodeSelection.size() - 1; i >= 0; --i) {
        const NodeHit &e = nodeSelection[i];
        bool live = listedInSelection(e.shape);
        if (live) {
            // Reached only for shapes still in the selection, so following the pointer is allowed
            // from here. The vertex index is checked too, since an undo or a deletion may have
            // shortened the path.
            PathShape *path = e.shape->outlinePath();
            live = path && e.vertex >= 0 && e.vertex < path->verts.items.size();
        }
        if (!live)
            nodeSelection.removeAt(i);
    }
    // Kept while the button is down, because the release still has to decide whether the drop
    // joins two paths.
    if (snapTargetShape && !listedInSelection(snapTargetShape) && !buttonDown) {
        snapTargetShape = nullptr;
        snapTargetVertex = -1;
    }
}

const QList<NodeHit> &NodeEditTool::selectedNodes()
{
    dropStaleNodes();
    return nodeSelection;
}

// Stores each vertex as position, outgoing control point, incoming control point, two floats
// apiece. movedEntry reads them by the same indices, so the two must change together.
void NodeEditTool::refreshSavedNodes()
{
    dropStaleNodes();
    for (NodeHit &e : nodeSelection) {
        const PathVertex &v = e.shape->outlinePath()->verts.items[e.vertex];
        const float saved[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
        std::copy(saved, saved + 6, e.saved);
    }
}

// A `vertex` of -1 drops the entries for the whole path. It runs backwards so that removals do not
// shift the entries still to be visited.
void NodeEditTool::deselectNodesOf(Shape *shape, int vertex)
{
    if (!shape || shape->kind() != ShapeKind::Path)
        return;
    PathShape *outline = shape->outlinePath();
    for (int i = nodeSelection.size() - 1; i >= 0; --i) {
        const NodeHit &e = nodeSelection[i];
        // Compared by address only: the entry's shape may be gone.
        if (e.shape == outline && (vertex == -1 || e.vertex == vertex))
            nodeSelection.removeAt(i);
    }
}

// A node counts when its position lies inside; its control points are not considered. Hits are
// added as whole nodes with their vertices saved, ready to be dragged.
void NodeEditTool::collectNodesInRect(const Rect2 &rect, QList<NodeHit> &out)
{
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return;
    for (Shape *s : std::as_const(selection->shapes)) {
        if (!isCandidatePath(s))
            continue;
        const Matrix2x3 world = s->worldTransform();
        const auto &verts = s->outlinePath()->verts.items;
        for (int i = 0; i < verts.size(); ++i) {
            const PathVertex &v = verts[i];
            if (!rect.containsPoint(world.map(v.pos())))
                continue;
            NodeHit hit;
            hit.vertex = i;
            hit.parts = NodeHit::WholeNode;
            hit.shape = s;
            const float saved[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
            std::copy(saved, saved + 6, hit.saved);
            out.append(hit);
        }
    }
}

// --- Modes ---

void NodeEditTool::checkModeAction(int newMode)
{
    for (int i = 0; i < kActionCount; ++i)
        actions[i]->setChecked(kActionSpecs[i].mode == newMode);
}

void NodeEditTool::setMode(int newMode)
{
    checkModeAction(newMode);
    mode = newMode;
}

void NodeEditTool::actionSelectNodes_triggered(bool) { setMode(SelectNodes); }
void NodeEditTool::actionInsertNode_triggered(bool) { setMode(InsertNode); }
void NodeEditTool::actionDeleteNode_triggered(bool)
{
    // The button does double duty: with two or more nodes selected it deletes them at once, and
    // the tool stays in delete mode for the clicks that follow. A single selected node is left
    // alone.
    setMode(DeleteNode);
    if (selectedNodes().size() >= 2)
        deleteSelectedNodes();
}
void NodeEditTool::actionDeleteLine_triggered(bool) { setMode(DeleteLine); }
void NodeEditTool::actionMakeSmoothNode_triggered(bool) { setMode(MakeSmoothNode); }
void NodeEditTool::actionMakeCornerNode_triggered(bool) { setMode(MakeCornerNode); }
void NodeEditTool::actionMakeCurve_triggered(bool) { setMode(MakeCurve); }
void NodeEditTool::actionMakeLine_triggered(bool) { setMode(MakeLine); }
void NodeEditTool::actionBreakNode_triggered(bool) { setMode(BreakNode); }
void NodeEditTool::actionAlignSelection_triggered(bool) { setMode(AlignSelection); }

// --- Press ---

float NodeEditTool::bendWeight(float t)
{
    // Gives the share of a bend that goes to the segment's end control point; the start gets the
    // rest. It rises from 0 at a sixth of the way to 1 at five sixths, along two mirrored cubic
    // pieces meeting at 0.5: t = 1/3 gives a = 0.5 and a weight of 0.0625, t = 2/3 gives 0.9375.
    if (t <= 1.0f / 6.0f)
        return 0.0f;
    if (t <= 0.5f) {
        const float a = (6.0f * t - 1.0f) / 2.0f;
        return 0.5f * a * a * a;
    }
    if (t <= 5.0f / 6.0f) {
        const float a = (6.0f * (1.0f - t) - 1.0f) / 2.0f;
        return 0.5f + 0.5f * (1.0f - a * a * a);
    }
    return 1.0f;
}

// Decides what the press is for and records it in `dragKind`. One-shot modes do their edit and
// return with DragNone, so the moves that follow drag nothing.
void NodeEditTool::mousePress(Point2 p)
{
    dropStaleNodes();
    pressPoint = anchor = currentPoint = p;
    buttonDown = true;
    dragStarted = false;
    constrained = false;
    dragKind = DragNone;
    snapTargetShape = nullptr;
    snapTargetVertex = -1;
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const float hs = toolHandleSize;

    NodeHit hit;
    // The search reaches twice the pick size although a node is grabbed only within one, because
    // the bend clearance below needs the distance of nodes a little farther off. It is squared, as
    // nearestNodeOfShape works with squares.
    float best2 = px(2.0f * hs) * px(2.0f * hs);
    if (ShapeSelection *selection = appGlobals.selection) {
        for (Shape *s : std::as_const(selection->shapes)) {
            if (isCandidatePath(s))
                nearestNodeOfShape(p, s, hit, best2);
        }
    }
    const float dn = hit.shape ? std::sqrt(best2) : kFar;
    SegmentHit segment;
    const float ds = nearestSelectedSegment(p, segment, hs, false, true);

    if (dn <= px(hs)) {
        switch (mode) {
        case SelectNodes: break;
        case DeleteNode:
            // Routed through the selection so that the multi-node deletion handles it; whatever
            // was selected before is dropped.
            nodeSelection = {hit};
            deleteSelectedNodes();
            return;
        case MakeSmoothNode: makeSmoothNode(hit); return;
        case MakeCornerNode: makeCornerNode(hit); return;
        case BreakNode: breakAtNode(hit); return;
        // The remaining modes act on segments, so a press on a node is swallowed instead of
        // reaching the segment beside it.
        default: return;
        }
        const bool ctrl = mods & Qt::ControlModifier;
        const bool shift = mods & Qt::ShiftModifier;
        const int existing = indexOfEntry(nodeSelection, hit);
        // A plain press on an unselected node starts a new selection. On one already selected the
        // others are kept, so the group can be dragged together.
        if (!ctrl && !shift && existing < 0)
            nodeSelection.clear();
        const int again = indexOfEntry(nodeSelection, hit);
        if (again >= 0)
            nodeSelection.removeAt(again);
        // A node that was already listed is removed and appended again, which makes it the last
        // entry, the one mouseMove takes its snap exclusions from. With Ctrl it stays removed, so
        // Ctrl toggles.
        if (!ctrl || again < 0)
            nodeSelection.append(hit);
        refreshSavedNodes();
        const PathVertex &v = hit.shape->outlinePath()->verts.items[hit.vertex];
        const Point2 local = hit.parts == NodeHit::ControlOut ? v.c0() : hit.parts == NodeHit::ControlIn ? v.c1() : v.pos();
        // The drag is measured from the grabbed point itself, not from where the pointer pressed,
        // so a snapped target puts that point exactly on it.
        anchor = hit.shape->worldTransform().map(local);
        dragKind = DragNodes;
        return;
    }
    // Between one and one and a half pick sizes from a node neither branch applies, and the press
    // starts a rubber band. That keeps a near miss on a node from bending the segment.
    if (dn > px(kBendNodeClearance * hs) && ds <= px(hs) && segment.shape) {
        if ((mods == Qt::ControlModifier || mode == InsertNode) && !segment.shape->parent) {
            insertNodeAtPress(p);
            return;
        }
        // Comes before the parent and kind tests because aligning just reads the line; a segment
        // inside a group will do.
        if (mode == AlignSelection) {
            alignSelectionToSegment(segment);
            return;
        }
        if (segment.shape->parent || segment.shape->kind() != ShapeKind::Path || !isCandidatePath(segment.shape))
            return;
        switch (mode) {
        case DeleteLine: deleteSegment(segment); return;
        case MakeLine: makeLine(segment); return;
        case MakeCurve:
            if (makeCurve(segment.shape->outlinePath(), segment.segment, nullptr))
                postLaserEvent(LaserEventType::ViewChanged);
            // The new curve can be bent with the same press, so this goes on to the drag set-up
            // instead of returning.
            break;
        case SelectNodes: break;
        default: return;
        }
        dragKind = DragSegment;
        bendHit = segment;
        // The weight is taken from the clamped parameter, so it matches the t that
        // refreshSegmentBend divides by. Both stay fixed for the whole drag.
        bendHit.t = std::clamp(segment.t, kMinBendT, 1.0f - kMinBendT);
        bendWeightValue = bendWeight(bendHit.t);
        return;
    }
    dragKind = DragRubberBand;
}

// --- Move ---

bool NodeEditTool::dragPastThreshold(Point2 p) const
{
    // Measured from pressPoint, since `anchor` may have moved to the grabbed node. With the
    // fallback threshold of 2 a drag starts at 4 pixels.
    return (p - pressPoint).length() >= px(kDragStartFactor * dragThresholdPx());
}

// Serves both hovering and dragging. Rubber bands and segment bends follow the raw pointer and
// return early; hovering and node drags go on to the snapping below.
void NodeEditTool::mouseMove(Point2 p)
{
    dropStaleNodes();
    SnapFlags flags = 0;
    Shape *excluded = nullptr;
    int excludedNode = -1;
    if (!buttonDown) {
        // Hovering carries `anchor` along, which is how the letter keys know where the pointer is.
        anchor = p;
        flags = kHoverSnapFlags;
    } else {
        switch (dragKind) {
        case DragRubberBand:
            currentPoint = p;
            refresh();
            return;
        case DragSegment:
            if (!dragStarted && !dragPastThreshold(p))
                return;
            dragStarted = true;
            currentPoint = p;
            refresh();
            return;
        case DragNodes:
            if (!nodeSelection.isEmpty()) {
                const NodeHit &e = nodeSelection.last();
                // The dragged vertex is excluded from snapping, or it would catch on its own old
                // place and edges.
                flags = SnapFlag::SkipExcludedNodeEdges;
                if (e.parts == NodeHit::ControlOut)
                    flags |= SnapFlag::SkipExcludedControlOut;
                else if (e.parts == NodeHit::ControlIn)
                    flags |= SnapFlag::SkipExcludedControlIn;
                excluded = e.shape;
                excludedNode = e.vertex;
            }
            // Until the threshold is passed no preview exists, so a plain click on a node selects
            // it without moving it.
            if (!dragStarted && !dragPastThreshold(p))
                return;
            dragStarted = true;
            currentPoint = p;
            break;
        default:
            flags = 0;
            break;
        }
    }
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    // Cleared even when Ctrl turns snapping off; otherwise the cursor and the join target would
    // use the result of an earlier move.
    snap.clear();
    if (!(mods & Qt::ControlModifier)) {
        if (buttonDown) {
            // A dragged control point does not snap to edges.
            if (!nodeSelection.isEmpty() && !(nodeSelection.last().parts & NodeHit::Position))
                flags |= SnapFlag::NoEdges;
        } else {
            flags |= SnapFlag::SkipLocked | SnapFlag::NoCentres;
        }
        Point2 snapped = p;
        snapPoint(snapped, excluded, excludedNode, -1, &snap, flags, false);
        // Snapping may still find a hidden or locked shape, so the result is discarded here and
        // the raw pointer position used.
        if (snap.shape && (snap.shape->isHidden() || snap.shape->isLocked())) {
            snap.kind = SnapNone;
            snapped = p;
        }
        if (buttonDown)
            currentPoint = snapped;
        else
            anchor = snapped;
    }
    updateCursor();
    refresh();
}

void NodeEditTool::updateCursor()
{
    if (!view)
        return;
    ToolCursor::loadToolCursors();
    // Relies on the node and control-point kinds being consecutive values of the enumeration.
    if (snap.kind >= SnapNode && snap.kind <= SnapControlIn)
        setPointCursor();
    else if (snap.kind == SnapOnEdge)
        setLineCursor();
    else if (snap.kind == SnapMidpoint)
        setLineCenterCursor();
    else if (snap.kind == SnapIntersection)
        setIntersectionCursor();
    else
        setArrowCursor();
}

// --- Preview ---

void NodeEditTool::dropPending()
{
    // Undoing must come before freeing: the held edit is already in effect on the path, and no
    // other record of the old vertices exists.
    if (pendingEdit) {
        pendingEdit->undo();
        pendingEdit.reset();
    }
}

void NodeEditTool::refresh()
{
    dropStaleNodes();
    // Cleared on each refresh and set again by refreshNodeDrag while Shift is held, so the
    // overlay's rays vanish with the key.
    constrained = false;
    if (!buttonDown)
        return;
    if (dragKind == DragNodes)
        refreshNodeDrag();
    else if (dragKind == DragSegment)
        refreshSegmentBend();
    else
        sendLaserEvent(LaserEventType::ViewChanged);
}

// Rebuilds the whole preview from the saved vertices and the current pointer instead of adding the
// last movement, so rounding does not build up during a long drag.
void NodeEditTool::refreshNodeDrag()
{
    Point2 q = currentPoint;
    if (ToolKeyboard::modifiers() & Qt::ShiftModifier) {
        // A lone control point is constrained around its node, which holds its handle to the fixed
        // angles. Anything else is constrained around the point where the drag began.
        if (nodeSelection.size() == 1 && !(nodeSelection.first().parts & NodeHit::Position)) {
            const NodeHit &e = nodeSelection.first();
            const Point2 r = e.shape->worldTransform().map({e.saved[0], e.saved[1]});
            q = r + constrainTo45(q - r);
        } else {
            q = anchor + constrainTo45(q - anchor);
        }
        constrained = true;
    }
    if (nodeSelection.isEmpty())
        return;
    // Undone first, so every edit below starts from the vertices as they were at the press.
    dropPending();
    QList<VertexEdit> edits;
    Shape *runShape = nullptr;
    Point2 offset;
    for (const NodeHit &e : std::as_const(nodeSelection)) {
        // The offset differs from shape to shape because each has its own transform. Subtracting
        // two mapped points cancels the translation, and entries of the same shape in a row share
        // the result.
        if (e.shape != runShape) {
            runShape = e.shape;
            const Matrix2x3 inverse = e.shape->worldTransform().inverted();
            offset = inverse.map(q) - inverse.map(anchor);
        }
        edits.append(movedEntry(e, offset));
    }
    // A join needs one dragged entry resting on a node. The target is set or cleared on each
    // refresh, so sliding off the node again cancels the join.
    if (edits.size() == 1 && snap.shape && snap.kind == SnapNode) {
        snapTargetShape = snap.shape;
        snapTargetVertex = snap.index;
    } else {
        snapTargetShape = nullptr;
        snapTargetVertex = -1;
    }
    pendingEdit = std::make_unique<UndoEditVerts>(edits);
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Returns the edit without applying it. The vertex is copied whole and then the dragged parts are
// set from the saved values plus `offset`, which is in the shape's own coordinates. Callers must
// have saved the vertices beforehand.
VertexEdit NodeEditTool::movedEntry(const NodeHit &e, Point2 offset)
{
    PathShape *path = e.shape->outlinePath();
    VertexEdit edit;
    edit.path = path;
    edit.vertexIndex = e.vertex;
    edit.vertex = path->verts.items[e.vertex];
    PathVertex &v = edit.vertex;
    const Point2 savedPos(e.saved[0], e.saved[1]);
    const Point2 savedC0(e.saved[2], e.saved[3]);
    const Point2 savedC1(e.saved[4], e.saved[5]);
    if (e.parts == NodeHit::WholeNode) {
        v.setPos(savedPos + offset);
        v.setC0(savedC0 + offset);
        v.setC1(savedC1 + offset);
    } else if (e.parts == NodeHit::ControlOut) {
        v.setC0(savedC0 + offset);
        // On a smooth node the other control point turns to stay in line, keeping its own distance
        // from the node.
        if (v.sm)
            v.setC1(mirroredControl(v.pos(), v.c0(), v.c1()));
    } else if (e.parts == NodeHit::ControlIn) {
        v.setC1(savedC1 + offset);
        if (v.sm)
            v.setC0(mirroredControl(v.pos(), v.c1(), v.c0()));
    }
    return edit;
}

// Bends the segment so that the grabbed point follows the pointer while both end nodes stay put.
void NodeEditTool::refreshSegmentBend()
{
    dropPending();
    PathShape *path = bendHit.shape ? bendHit.shape->outlinePath() : nullptr;
    if (!path || !listedInSelection(bendHit.shape) || bendHit.segment < 0 || bendHit.segment >= path->prims.items.size())
        return;
    const PathPrimitive prim = path->prims.items[bendHit.segment];
    const auto &verts = path->verts.items;
    if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
        return;

    // A straight segment becomes a curve first, in the same step as its bend, so one undo
    // brings the line back.
    std::unique_ptr<UndoGroup> group;
    // Leaves `group` empty when the segment is a curve already, which decides below whether the
    // bend stands alone.
    makeCurve(path, bendHit.segment, &group);

    const Matrix2x3 world = bendHit.shape->worldTransform();
    const Matrix2x3 inverse = world.inverted();
    const Point2 d = currentPoint - anchor;
    const float t = bendHit.t;
    const float u = 1.0f - t;
    const float w = bendWeightValue;
    // Moving c0 and c1 by d times k1 and k2 shifts the curve at t by 3tu²·k1 + 3t²u·k2 times d,
    // and the factors are chosen so that this sum is 1. At t = 0.5 with w = 0.5 both are 4/3, and
    // each control point contributes half of the movement.
    const float k1 = (1.0f - w) / (3.0f * t * u * u);
    const float k2 = w / (3.0f * t * t * u);

    // Read after makeCurve, so a former line starts from the control points it has just been
    // given.
    VertexEdit start{verts[prim.p0], prim.p0, path};
    VertexEdit end{verts[prim.p1], prim.p1, path};
    // The drag is in world space, so the control point is mapped out, moved and mapped back into
    // the shape's coordinates.
    start.vertex.setC0(inverse.map(world.map(start.vertex.c0()) + d * k1));
    end.vertex.setC1(inverse.map(world.map(end.vertex.c1()) + d * k2));
    if (start.vertex.sm)
        start.vertex.setC1(mirroredControl(start.vertex.pos(), start.vertex.c0(), start.vertex.c1()));
    if (end.vertex.sm)
        end.vertex.setC0(mirroredControl(end.vertex.pos(), end.vertex.c1(), end.vertex.c0()));
    auto *bend = new UndoEditVerts({start, end});
    if (group) {
        // The bend is the latest edit and goes in front, as makeCurve orders its own two.
        group->children.prepend(bend);
        pendingEdit = std::move(group);
    } else {
        pendingEdit.reset(bend);
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

// --- Release ---

void NodeEditTool::mouseRelease(Point2 p)
{
    currentPoint = p;
    // A rubber band shorter than the drag threshold is treated as a click: clearing buttonDown
    // sends it to clickSelect below.
    if (buttonDown && dragKind == DragRubberBand && (anchor - p).length() < px(dragThresholdPx()))
        buttonDown = false;
    if (buttonDown) {
        // Brings the preview and the snap target up to date with the release position, and has to
        // run while buttonDown is still set.
        mouseMove(p);
        buttonDown = false;
        switch (dragKind) {
        case DragNodes:
            if (dragStarted && snapTargetShape && snapTargetShape->kind() == ShapeKind::Path && snapTargetVertex != -1)
                joinOrClose();
            else if (pendingEdit)
                appGlobals.undoStack.push(pendingEdit.release());
            pendingEdit.reset();
            // In insert mode the node was selected just for this drag, so the next click starts
            // afresh.
            if (mode == InsertNode)
                nodeSelection.clear();
            break;
        case DragSegment:
            if (pendingEdit)
                appGlobals.undoStack.push(pendingEdit.release());
            break;
        case DragRubberBand: {
            QList<NodeHit> found;
            collectNodesInRect(Rect2(anchor, currentPoint), found);
            // Shift adds to the node selection, skipping nodes already listed; without it the
            // nodes found replace the selection, and an empty rectangle clears it.
            if (ToolKeyboard::modifiers() & Qt::ShiftModifier) {
                for (const NodeHit &h : std::as_const(found)) {
                    if (indexOfEntry(nodeSelection, h) < 0)
                        nodeSelection.append(h);
                }
            } else {
                nodeSelection = found;
            }
            break;
        }
        default:
            break;
        }
    } else {
        clickSelect(ToolKeyboard::modifiers());
    }
    dragKind = DragNone;
    snapTargetShape = nullptr;
    snapTargetVertex = -1;
}

// Records the move and, where the dropped node meets the target, the join or close as one undo
// step. The held edit leaves pendingEdit on both ways out, so the caller does not push it again.
void NodeEditTool::joinOrClose()
{
    PathShape *target = snapTargetShape->outlinePath();
    UndoStack &stack = appGlobals.undoStack;
    // The target can no longer be used, so the drag counts as an ordinary move.
    if (!target || snapTargetVertex >= target->verts.items.size()) {
        stack.push(pendingEdit.release());
        return;
    }
    const Point2 targetPos = snapTargetShape->worldTransform().map(target->verts.items[snapTargetVertex].pos());
    stack.beginGroup();
    stack.push(pendingEdit.release());
    // A copy, because the loop clears nodeSelection while it is still reading the current entry.
    const QList<NodeHit> entries = nodeSelection;
    for (const NodeHit &e : entries) {
        PathShape *path = e.shape->outlinePath();
        const Point2 pos = e.shape->worldTransform().map(path->verts.items[e.vertex].pos());
        // Compared in world space, as the two shapes may have different transforms. Shapes with
        // different cut settings are not joined, since the result could keep only one of them.
        if (e.shape->cutSetting != snapTargetShape->cutSetting || (pos - targetPos).length() >= kJoinDistance)
            continue;
        nodeSelection.clear();
        // Dropped on a node of its own path, so the path is closed instead of joined.
        if (path == target) {
            // When joinWith below returns nothing, both paths stay and the group holds the move
            // alone.
            stack.push(new UndoClosePath(path, kCloseTolerance));
        } else if (std::unique_ptr<PathShape> joined = path->joinWith(target, kJoinTolerance, kJoinTolerance)) {
            Shape *j = joined.release();
            stack.push(new UndoChangeSelection(QList<Shape *>{j}));
            stack.push(new UndoAddNewShapes(QList<Shape *>{j}, nullptr, true));
            stack.push(new UndoDeleteShapes(QList<Shape *>{path, target}, false, true));
        }
        break;
    }
    stack.endGroup();
}

// Selects shapes rather than nodes. A plain click replaces the selection, Shift adds, Ctrl
// toggles, and both together remove. Changes go through the undo stack, and a click that would
// change nothing is kept off it where that is easily seen.
void NodeEditTool::clickSelect(Qt::KeyboardModifiers mods)
{
    LaserDocument *document = appGlobals.document;
    ShapeSelection *selection = appGlobals.selection;
    if (!document || !selection)
        return;
    const float length = (anchor - currentPoint).length();
    QList<Shape *> found;
    if (length < px(dragThresholdPx())) {
        const float tolerance = appGlobals.prefs ? appGlobals.prefs->clickSelTolerance() : 0.0f;
        document->hitTestShapes(anchor, px(tolerance), found, false, true);
    } else {
        document->collectShapesInRect(Rect2(anchor, currentPoint), found, false);
    }
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    UndoStack &stack = appGlobals.undoStack;
    if (!shift && !ctrl) {
        nodeSelection.clear();
        // A plain click on empty space clears the node selection but keeps the shapes, so their
        // nodes remain editable.
        if (found.isEmpty())
            return;
        if (selection->shapes.size() == 1 && found.size() == 1 && selection->shapes.first() == found.first())
            return;
        stack.push(new UndoChangeSelection(found));
        return;
    }
    if (found.isEmpty())
        return;
    QList<Shape *> copy = selection->shapes;
    if (shift && !ctrl) {
        bool appended = false;
        for (Shape *s : std::as_const(found)) {
            if (!copy.contains(s)) {
                copy.append(s);
                appended = true;
            }
        }
        if (appended)
            stack.push(new UndoChangeSelection(copy));
    } else if (ctrl && !shift) {
        for (Shape *s : std::as_const(found)) {
            if (copy.removeOne(s))
                deselectNodesOf(s, -1);
            else
                copy.append(s);
        }
        // An empty result is not recorded, so the last shape cannot be deselected this way; the
        // tool would have nothing left to edit.
        if (!copy.isEmpty())
            stack.push(new UndoChangeSelection(copy));
    } else {
        bool removed = false;
        for (Shape *s : std::as_const(found)) {
            if (copy.removeOne(s)) {
                deselectNodesOf(s, -1);
                removed = true;
            }
        }
        if (removed && !copy.isEmpty())
            stack.push(new UndoChangeSelection(copy));
    }
    // A new selection list may leave out shapes that node entries still point to.
    dropStaleNodes();
}

// Returns true when there were nodes to deselect, so the caller can tell whether the request was
// used up here.
bool NodeEditTool::finish()
{
    dropStaleNodes();
    if (nodeSelection.isEmpty())
        return false;
    nodeSelection.clear();
    return true;
}

// --- Keys ---

bool NodeEditTool::keyPress(QKeyEvent *event)
{
    dropStaleNodes();
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Swallowed also with nothing selected: the view would move the shapes instead.
        nudge(event->key(), mods);
        return true;
    case Qt::Key_I:
        // A negative parameter asks for the place nearest the pointer instead of a fixed share of
        // the segment.
        insertNodeAtAnchor(-1.0f);
        return true;
    case Qt::Key_M:
        insertNodeAtAnchor(kMiddleParameter);
        return true;
    case Qt::Key_A: {
        SegmentHit hit;
        if (nearestSelectedSegment(anchor, hit, toolHandleSize, false, true) <= px(toolHandleSize) && hit.shape)
            alignSelectionToSegment(hit);
        return true;
    }
    case Qt::Key_B: {
        NodeHit hit;
        if (nodeNearAnchor(toolHandleSize, hit))
            breakAtNode(hit);
        return true;
    }
    case Qt::Key_C: {
        NodeHit hit;
        if (nodeNearAnchor(kShortReachPx, hit))
            makeCornerNode(hit);
        return true;
    }
    case Qt::Key_D: {
        // Tries the selected nodes, then the node under the pointer, then the segment there, and
        // stops at the first that applies, so one key press makes one deletion.
        if (!nodeSelection.isEmpty()) {
            deleteSelectedNodes();
            return true;
        }
        NodeHit node;
        if (nearestSelectedNode(anchor, node, toolHandleSize, false) <= px(toolHandleSize) && node.shape
            && node.shape->kind() == ShapeKind::Path) {
            PathShape *path = node.shape->outlinePath();
            appGlobals.undoStack.push(new UndoDeleteVertex(path, node.vertex, path->StartV));
            // Deleting a vertex shifts the indices after it, so no entry for this path can be
            // kept.
            deselectNodesOf(path, -1);
            return true;
        }
        SegmentHit segment;
        if (nearestSelectedSegment(anchor, segment, toolHandleSize, true, false) <= px(toolHandleSize) && segment.shape)
            deleteSegment(segment);
        return true;
    }
    case Qt::Key_L: {
        SegmentHit hit;
        if (segmentNearAnchor(kShortReachPx, hit))
            makeLine(hit);
        return true;
    }
    case Qt::Key_E:
        extendAtAnchor();
        return true;
    case Qt::Key_T: {
        SegmentHit segment;
        if (nearestSelectedSegment(anchor, segment, toolHandleSize, true, false) <= px(toolHandleSize) && segment.shape)
            trimSegment(segment);
        return true;
    }
    case Qt::Key_S: {
        NodeHit node;
        SegmentHit segment;
        // The node is tried first, because near a node its segments are within reach too.
        if (nodeNearAnchor(toolHandleSize, node))
            makeSmoothNode(node);
        else if (segmentNearAnchor(toolHandleSize, segment))
            makeCurveAt(segment);
        return true;
    }
    default:
        return false;
    }
}

// Moves the selected nodes one step in world space. The modifiers choose the step, and the view's
// mirroring is applied to the direction before any shape's transform.
void NodeEditTool::nudge(int key, Qt::KeyboardModifiers mods)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (nodeSelection.isEmpty() || !prefs)
        return;
    Point2 direction;
    switch (key) {
    case Qt::Key_Left: direction = {-1.0f, 0.0f}; break;
    case Qt::Key_Right: direction = {1.0f, 0.0f}; break;
    case Qt::Key_Up: direction = {0.0f, 1.0f}; break;
    default: direction = {0.0f, -1.0f}; break;
    }
    // The nodes move the way the arrow points on the mirrored screen.
    direction = prefs->flipForView(direction);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    float step = prefs->NormalMoveIncrement;
    if (ctrl && shift)
        step = prefs->ControlMoveIncrement / kFineNudgeDivisor;
    else if (ctrl)
        step = prefs->ControlMoveIncrement;
    else if (shift)
        step = prefs->ShiftMoveIncrement;
    // movedEntry works from the saved vertices, so they must be brought up to date or a second
    // nudge would start from the old place.
    refreshSavedNodes();
    QList<VertexEdit> edits;
    for (const NodeHit &e : std::as_const(nodeSelection)) {
        // mapVector leaves the translation out, and the inverse transform makes nodes of
        // differently scaled shapes move the same distance on screen.
        const Point2 offset = e.shape->worldTransform().inverted().mapVector(direction * step);
        edits.append(movedEntry(e, offset));
    }
    auto *command = new UndoEditVerts(edits);
    // The clock is optional; without one the command keeps the time stamp it was built with.
    if (nudgeClock)
        command->timeStamp = nudgeClock();
    appGlobals.undoStack.push(command);
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Splits the segment under the press and hands the new node to the node drag. It snaps for itself,
// because a press does not go through mouseMove.
void NodeEditTool::insertNodeAtPress(Point2 p)
{
    AppPrefs *prefs = appGlobals.prefs;
    snap.clear();
    Point2 snapped = p;
    snapPointWith(snapped, prefs && prefs->objSnapEnabled(), prefs && prefs->gridSnapEnabled(), nullptr, -1, -1,
                  &snap, kInsertSnapFlags, false);
    if (snap.kind != SnapNone)
        p = snapped;
    // The search helpers look from `anchor`, so it is moved to the snapped point for their sake
    // and put back if no node turns up.
    const Point2 hover = anchor;
    anchor = p;
    SegmentHit segment;
    if (segmentNearAnchor(toolHandleSize, segment) && segment.shape->kind() == ShapeKind::Path)
        appGlobals.undoStack.push(new UndoSplitPrimitive(segment.shape->outlinePath(), segment.segment, segment.t));
    // The new node is grabbed at once, so the same press can drag it.
    NodeHit node;
    // Looked up after the split, so the index is that of the new numbering.
    if (nodeNearAnchor(toolHandleSize, node)) {
        nodeSelection = {node};
        anchor = node.shape->worldTransform().map(node.shape->outlinePath()->verts.items[node.vertex].pos());
        dragKind = DragNodes;
    } else {
        anchor = hover;
    }
}

// `out` must arrive without a shape, since its shape is what tells success from failure. The
// squared reach is shared by all shapes and shrinks with each better hit, so the nearest node of
// the whole selection wins.
bool NodeEditTool::nodeNearAnchor(float reachPx, NodeHit &out)
{
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return false;
    float best2 = px(reachPx) * px(reachPx);
    for (Shape *s : std::as_const(selection->shapes)) {
        if (isCandidatePath(s))
            nearestNodeOfShape(anchor, s, out, best2);
    }
    return out.shape != nullptr;
}

// Works like nodeNearAnchor, but with a plain distance instead of a squared one. Paths without
// primitives are passed over, as they have no segment to find.
bool NodeEditTool::segmentNearAnchor(float reachPx, SegmentHit &out)
{
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return false;
    float best = px(reachPx);
    for (Shape *s : std::as_const(selection->shapes)) {
        if (isCandidatePath(s) && !s->outlinePath()->prims.items.isEmpty())
            nearestSegmentOfShape(anchor, s, out, &best);
    }
    return out.shape != nullptr;
}

// Splits the nearest segment within the short reach. A negative `t` splits where the pointer meets
// it, and any other value is used as the parameter itself.
void NodeEditTool::insertNodeAtAnchor(float t)
{
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return;
    // I inserts where the pointer snapped to, M at the middle of the segment under it.
    const Point2 at = (t < 0.0f && snap.kind != SnapNone) ? Point2(snap.x, snap.y) : anchor;
    SegmentHit hit;
    float best = px(kShortReachPx);
    for (Shape *s : std::as_const(selection->shapes)) {
        if (isCandidatePath(s) && !s->outlinePath()->prims.items.isEmpty())
            nearestSegmentOfShape(at, s, hit, &best);
    }
    if (!hit.shape)
        return;
    PathShape *path = hit.shape->outlinePath();
    // The split adds a vertex, so saved indices for this path may no longer name the same nodes.
    deselectNodesOf(path, -1);
    appGlobals.undoStack.push(new UndoSplitPrimitive(path, hit.segment, t < 0.0f ? hit.t : t));
    sendLaserEvent(LaserEventType::ViewChanged);
}
