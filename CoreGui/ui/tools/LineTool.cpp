/*
 * Draws a path node by node: a click places a node, and a drag from it pulls out two mirrored
 * handles. The segment that follows the cursor is a real step on the undo stack, so updateLive
 * mostly works by undoing the previous live step through dropPending and pushing a fresh one for
 * the current state. Releasing the button forgets pendingStep, which turns the live step into a
 * placed one. mousePress picks the state: first segment, more nodes, continuing an open path from
 * one of its ends, or joining another path. However a path ends, tidyPath first turns flat curves
 * into lines and the working fields are reset.
 */
#include "ui/tools/LineTool.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoAddLinePoint.h"
#include "document/undo/UndoBakeTransform.h"
#include "document/undo/UndoClosePath.h"
#include "document/undo/UndoEditPrims.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoReversePath.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>

// Global rather than a member, so the choice made with the H key outlives the tool object. It
// affects just the markers and handles in draw.
bool showLineNodes = true;

namespace {

// A press that travels less than this many view pixels is a click, not a drag.
constexpr float kDragThresholdPx = 12.0f;
// The share of a neighbour's distance a smooth node's control point reaches.
constexpr float kSmoothHandleShare = 0.35f;
// Neighbour vectors shorter than this (squared, mm) give no direction.
constexpr float kMinHandleSquared = 1e-6f;
// Gap (mm) the closing step bridges when the last node lands on the first.
constexpr float kCloseTolerance = 1e-4f;
// Control points this near the chord (mm) make a curve a line when the path is tidied.
constexpr float kChordTolerance = 1e-4f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kMmToInch = 0.03937008f;
// Length (pixels) of the Shift guide rays.
constexpr float kRayLength = 2000.0f;
constexpr int kCornerCursor = 7;
constexpr int kHandleSnapFlags = SnapFlag::NoControlPoints;
// Half the side of a node marker in view pixels, indexed by the NodeCursorSize preference: 3 gives
// a square 6 pixels wide.
constexpr std::array<int32_t, 4> kMarkerSizes{3, 4, 5, 7};

const char *const kHintText = "Press the (S) key to toggle between smooth and corner point mode";

// The head of the undo list is its newest step. dropPending compares against it to learn whether
// the live step is still on top.
UndoNode *newestStep()
{
    return static_cast<UndoNode *>(appGlobals.undoStack.undoList.head);
}

QString addLineName()
{
    return QCoreApplication::translate("UndoAddLinePoint", "Add line", "undo name for 'Add line'");
}

// Both control points start on the node itself. A cubic between two such nodes is straight, which
// tidyPath later recognises and stores as a line.
PathVertex vertexAt(Point2 p, bool smooth)
{
    PathVertex v;
    v.setPos(p);
    v.setC0(p);
    v.setC1(p);
    v.sm = smooth ? 1 : 0;
    return v;
}

// The sign is returned in x, and zero counts as positive.
Point2 signedOne(float v)
{
    return {v < 0.0f ? -1.0f : 1.0f, 0.0f};
}

} // namespace

LineTool::LineTool(EditWindow *view) : UITool(view)
{
    updateMarkerSize();
    showHint();
}

LineTool::~LineTool()
{
    // Leaving the tool mid-path ends the path as Escape does: the live node follows the cursor
    // and was never placed, so it must not stay behind in the document.
    if (!undoing && (path || pointCount > 0)) {
        // The live step has to go first: endPath appends its tidying to the last step, which must
        // be the one that placed the last node.
        dropPending();
        endPath();
    }
    clearHint();
    ToolCursor::loadToolCursors();
    setToolCursor(ToolCursor::kArrowIndex);
}

void LineTool::showHint()
{
    // Hovering calls this on every mouse move, so the flag keeps the message from being posted
    // again and again.
    if (hintShown)
        return;
    view->host().showHighlitMessage(QCoreApplication::translate("LineTool", kHintText), false);
    hintShown = true;
}

void LineTool::clearHint()
{
    if (!hintShown)
        return;
    view->host().clearHighlitMessage();
    hintShown = false;
}

void LineTool::updateMarkerSize()
{
    const AppPrefs *prefs = appGlobals.prefs;
    if (!prefs) {
        markerSize = kMarkerSizes.back();
        return;
    }
    // A preference outside the table leaves the previous size in force.
    if (prefs->NodeCursorSize >= 0 && prefs->NodeCursorSize < int(kMarkerSizes.size()))
        markerSize = kMarkerSizes[size_t(prefs->NodeCursorSize)];
}

void LineTool::setCornerPointCursor()
{
    setToolCursor(kCornerCursor);
}

// --- Snapping and the Shift constraint ---

void LineTool::snapPress(Point2 &p, Qt::KeyboardModifiers mods, SnapResult &objectHit)
{
    AppPrefs *prefs = appGlobals.prefs;
    const bool ctrl = mods & Qt::ControlModifier;
    // Ctrl inverts the preference for as long as it is held: snapping that is on goes off, and
    // snapping that is off comes on. Without preferences, Ctrl alone turns object snapping on.
    const bool objectSnap = (prefs && prefs->objSnapEnabled()) != ctrl;
    const bool gridSnap = prefs && prefs->gridSnapEnabled();
    objectHit.clear();
    // An object hit goes to the caller's result, while a plain grid snap goes to the member. A
    // press that met just the grid therefore leaves objectHit empty and cannot start a
    // continuation or a join.
    if (objectSnap)
        snapPointWith(p, true, gridSnap, path, pointCount, pointCount - 1, &objectHit, kHandleSnapFlags, false);
    else if (gridSnap)
        snapPointWith(p, false, true, path, pointCount, pointCount - 1, &snap, kHandleSnapFlags, false);
}

void LineTool::snapHover(Point2 &p, Qt::KeyboardModifiers mods)
{
    AppPrefs *prefs = appGlobals.prefs;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool objectSnap = (prefs && prefs->objSnapEnabled()) != ctrl;
    const bool gridSnap = prefs && prefs->gridSnapEnabled();
    // Cleared even when no snapping follows, since mouseMove picks the cursor from snap.kind and
    // would otherwise show the previous hit.
    snap.clear();
    if (objectSnap)
        snapPointWith(p, true, gridSnap, path, pointCount, pointCount - 1, &snap, kHandleSnapFlags, false);
    else if (gridSnap)
        snapPointWith(p, false, true, path, pointCount, pointCount - 1, &snap, kHandleSnapFlags, false);
}

void LineTool::constrainPoint(Point2 &point, Point2 reference)
{
    // Before the first node is pressed there is no reference to measure from.
    if (pointCount < 1 && !buttonDown)
        return;
    const Point2 d = point - reference;
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float len = d.length();
    // Chooses the nearest of horizontal, vertical and diagonal. An offset of (10, 3) has length
    // 10.4 and 2 * (10 - 3) = 14 is more, so it becomes (10, 0). For (10, 7) the length is 12.2
    // against 6, so the last branch makes it (10, 10). A zero offset matches no branch and leaves
    // the point alone.
    if (ax > ay && 2.0f * (ax - ay) > len) {
        point = reference + Point2(d.x, 0.0f);
    } else if (ay > ax && 2.0f * (ay - ax) > len) {
        point = reference + Point2(0.0f, d.y);
    } else if (len > 2.0f * std::fabs(ax - ay)) {
        // The longer side sets the reach of the diagonal, so the point does not fall short of the
        // cursor on either axis.
        const float m = std::max(ax, ay);
        point = reference + Point2(m * signedOne(d.x).x, m * signedOne(d.y).x);
    }
    constrained = true;
}

// --- Input ---

void LineTool::mousePress(Point2 p)
{
    lastMouse = p;
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    onOpenEnd = false;
    constrained = false;
    clearHint();

    // LineContinue means an end has been picked up but no node added yet, so the next press there
    // places the first new node. From the other two states a press moves on to ordinary adding.
    if (pointCount >= 2) {
        if (state == LineFirstSegment || state == LineContinuePress) {
            state = LineAddPoints;
        } else if (state == LineContinue) {
            state = LineContinuePress;
            // The coming drag overwrites dragHandles, but continuePath still needs the handles
            // pulled out of the old end while the new node is being shaped.
            savedHandles[0] = dragHandles[0];
            savedHandles[1] = dragHandles[1];
        }
    } else {
        state = LineFirstSegment;
    }

    SnapResult objectHit;
    snapPress(p, mods, objectHit);
    auto *other = static_cast<PathShape *>(objectHit.shape);
    // Another path qualifies when it is open, has segments, lies on the current layer and was hit
    // exactly on a node. The path being drawn is excluded, since landing on its own start is
    // handled by the closing test.
    const bool onOpenPath = other && objectHit.shape != path && other->kind() == ShapeKind::Path
                            && !other->isClosed() && other->primCount() > 0
                            && other->paletteEntry() == currentLayerSlot() && objectHit.kind == SnapNode;
    if (onOpenPath) {
        if (pointCount <= 0) {
            // An end is recognised by vertex index, from the last segment's p1 or the first
            // segment's p0. A hit on an inner node matches neither, and the press then starts a
            // new path.
            const bool atEnd = objectHit.index == other->prims.at(other->primCount() - 1).p1;
            const bool atStart = objectHit.index == other->prims.at(0).p0;
            if (atEnd || atStart) {
                // Taking over the vertex count makes pointCount - 1 the index of the end to draw
                // from, just as for a path drawn from scratch.
                pointCount = other->vertCount();
                prevPoint = p;
                path = other;
                // The pressed node exists already, so this keeps mouseRelease from counting it as
                // a new one.
                onOpenEnd = true;
                // New nodes are appended behind the last vertex, so a path picked up at its start
                // has to be reversed first; continuePath does that while this flag is set.
                fromStart = !atEnd;
                state = LineContinue;
            }
        } else {
            prevPoint = p;
            // Any node of the other path is accepted here, not just an end. If the join then
            // achieves nothing, joinPath returns to adding points.
            joinTarget = other;
            onOpenEnd = true;
            state = LineJoin;
        }
    }

    // The constraint runs after snapping, so with Shift held the angle wins over the snapped
    // position.
    if (mods & Qt::ShiftModifier)
        constrainPoint(p, prevPoint);
    currentPoint = pressPoint = p;
    buttonDown = true;
    dragging = false;
    smoothPoint = smoothMode;
}

void LineTool::refresh()
{
    // Replaying the last cursor position reads the modifiers and smoothMode afresh, so a change
    // shows without the mouse moving.
    mouseMove(lastMouse);
}

void LineTool::mouseMove(Point2 p)
{
    lastMouse = p;
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    constrained = false;
    if (buttonDown) {
        clearHint();
        if (!dragging) {
            if (shift)
                constrainPoint(p, prevPoint);
            // Dividing by viewPixelSize turns the distance into pixels, so the threshold feels the
            // same at every zoom. At 0.5 per pixel, a move of 5 is 10 pixels and still a click,
            // while 6 is 12 pixels and starts a drag.
            if ((pressPoint - p).length() / viewPixelSize < kDragThresholdPx) {
                setArrowCursor();
                updateLive();
                return;
            }
            // Stays set until the next press, so moving back to the node does not turn the drag
            // into a click again. Dragging also makes the node smooth whatever smoothMode says.
            dragging = true;
            smoothPoint = true;
        }
        // During a drag Shift aligns the handle with the node it belongs to, not with the previous
        // node.
        if (shift)
            constrainPoint(p, pressPoint);
        dragHandles[0] = p;
        // The second handle mirrors the first through the node: a node at (10, 10) with the cursor
        // at (14, 12) gives (6, 8).
        dragHandles[1] = pressPoint * 2.0f - p;
        setFilletPointCursor();
        viewChangedPending = true;
    } else {
        smoothPoint = smoothMode;
        showHint();
        snapHover(p, mods);
        if (shift)
            constrainPoint(p, prevPoint);
        switch (snap.kind) {
        case SnapCenter:
        case SnapIntersection:
            setIntersectionCursor();
            break;
        case SnapNode:
            setPointCursor();
            break;
        case SnapOnEdge:
            setLineCursor();
            break;
        case SnapMidpoint:
            setLineCenterCursor();
            break;
        default:
            if (smoothPoint)
                setFilletPointCursor();
            else
                setCornerPointCursor();
            break;
        }
        // Set while hovering and by the press itself, so during a drag currentPoint stays at the
        // pressed node and the cursor moves just the handles.
        currentPoint = p;
    }
    updateLive();
}

void LineTool::mouseRelease(Point2 p)
{
    // A join that succeeds in the middle of a drag has already cleared buttonDown, and its release
    // must not count as a node.
    if (!buttonDown)
        return;
    // The first node's look is kept for updateFirstSegment. This must happen before the moves
    // below, which change smoothPoint and the handles.
    if (pointCount == 0) {
        firstPoint = currentPoint;
        firstSmooth = smoothPoint;
        firstHandles[0] = dragHandles[0];
        firstHandles[1] = dragHandles[1];
        keepStartHandles = dragging;
    }
    // Runs with the button still down and the count not yet raised. For a first click without any
    // movement this is the call that creates the shape, because updateFirstSegment does so just
    // while pointCount is 0.
    mouseMove(p);
    buttonDown = false;
    olderPoint = prevPoint;
    prevPoint = pressPoint;
    lastDragged = dragging;
    // Forgetting the step makes it permanent, since dropPending will no longer undo it. The two
    // exceptions have placed nothing final: LineContinue merely picked up an end, and the first
    // segment goes on editing the same new shape.
    if (state != LineContinue && state != LineFirstSegment)
        pendingStep = nullptr;
    // The reversal is part of the step that was just made permanent; a second one would turn the
    // path back.
    if (state == LineContinuePress)
        fromStart = false;
    if (closed) {
        endPath();
    } else {
        if (onOpenEnd)
            keepStartHandles = true;
        else
            ++pointCount;
        onOpenEnd = false;
    }
    // The second node completes the first segment, and from here on each node gets its own undo
    // step.
    if (state == LineFirstSegment && pointCount > 1) {
        pendingStep = nullptr;
        state = LineAddPoints;
    } else if (state == LineContinuePress) {
        state = LineAddPoints;
    }
    // With the button up, this second call starts the live segment from the node just placed to
    // the cursor.
    mouseMove(p);
}

bool LineTool::keyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_S:
        smoothMode = !smoothMode;
        sendLaserEvent(LaserEventType::KeyModifiersChanged);
        return true;
    case Qt::Key_H:
        showLineNodes = !showLineNodes;
        sendLaserEvent(LaserEventType::ViewChanged);
        return true;
    case Qt::Key_C:
        // Taken while a path of two or more nodes is drawn, so the view does not hand it on;
        // placing the last node on the first is not something this tool does on a key.
        return path && pointCount >= 2 && !buttonDown;
    default:
        return false;
    }
}

bool LineTool::finish()
{
    // undoing is set around the undo call in dropPending. A call arriving during it must not end
    // the path, so it is reported as handled.
    if (undoing)
        return true;
    if (!path && pointCount == 0)
        return false;
    // With a single node placed, the pending step is still the one that imported the shape, so
    // this removes the whole path.
    dropPending();
    endPath();
    sendLaserEvent(LaserEventType::ViewChanged);
    return true;
}

// --- The live step ---

void LineTool::updateLive()
{
    switch (state) {
    case LineFirstSegment:
        updateFirstSegment();
        break;
    case LineAddPoints:
        dropPending();
        addLivePoint();
        pendingStep = newestStep();
        break;
    case LineContinuePress:
        // If hovering has already closed the path, that step stays as it is through the press, and
        // the release then ends the path.
        if (!closed)
            continuePath();
        break;
    case LineContinue:
        continuePath();
        break;
    case LineJoin:
        joinPath();
        break;
    default:
        break;
    }
}

void LineTool::updateFirstSegment()
{
    PathVertex a = vertexAt(pressPoint, firstSmooth);
    // A first node that was dragged keeps its position and handles from that drag, because by now
    // pressPoint and dragHandles may belong to the second node.
    if (keepStartHandles) {
        a.setPos(firstPoint);
        a.setC0(firstHandles[0]);
        a.setC1(firstHandles[1]);
    }
    PathVertex b = vertexAt(currentPoint, smoothPoint);
    if (buttonDown && dragging) {
        if (pointCount == 1) {
            b.setPos(pressPoint);
            b.setC0(dragHandles[0]);
            b.setC1(dragHandles[1]);
        } else if (pointCount == 0) {
            // While the first node is dragged there is no second one yet, so the second vertex
            // rides on the tip of the handle and the segment has something to show.
            a.setC0(dragHandles[0]);
            a.setC1(dragHandles[1]);
            b.setPos(dragHandles[0]);
            b.setC0(dragHandles[0]);
            b.setC1(dragHandles[0]);
        }
    }
    const int32_t kind = (firstSmooth || smoothPoint) ? PathPrimitive::Cubic : PathPrimitive::Line;
    // The shape is created and pushed once. Later calls change it in place, so the first two nodes
    // form one undo step.
    if (pointCount == 0 && !pendingStep) {
        auto *created = new PathShape;
        created->cutSetting = cutSettingAt(currentLayerSlot() ? currentLayerSlot()->index : 0, false);
        created->verts.append(a);
        created->verts.append(b);
        created->prims.append(PathPrimitive{kind, 0, 1});
        created->updateBounds();
        path = created;
        appGlobals.undoStack.push(new UndoImportShape(
            created, QCoreApplication::translate("LineTool", "New Line"), nullptr));
        pendingStep = newestStep();
    } else if (path && path->vertCount() >= 2 && path->primCount() >= 1) {
        // Once the first node is released its vertex is left alone, and just the second one
        // follows the cursor.
        if (pointCount == 0)
            path->verts[0] = a;
        path->verts[1] = b;
        path->prims[0] = PathPrimitive{kind, 0, 1};
        path->markContentChanged();
    }
    if (path)
        path->updateBounds();
    viewChangedPending = true;
}

// When the new node lands on a smooth first node, it takes over that node's handles so the closed
// outline passes through without a kink. It also sets smoothPoint, so callers must run it before
// they decide between a line and a cubic.
void LineTool::closeOnSmoothStart(PathVertex &node, QList<VertexEdit> &edits)
{
    if (path->primCount() == 0)
        return;
    const int32_t f = path->prims.at(0).p0;
    const PathVertex first = path->verts.at(f);
    if (!pointsNearlyEqual(currentPoint, first.pos()) || !first.sm)
        return;
    if (keepStartHandles) {
        node.setPos(first.pos());
        node.setC0(first.c0());
        node.setC1(first.c1());
    } else {
        // The first node was clicked, not dragged, so its handles are worked out now that its
        // other neighbour is known. The change to it goes into the caller's edits to be undone
        // with the node.
        const PathVertex handles = smoothStartHandles(*path);
        edits.append(VertexEdit{handles, f, path});
        node.setPos(handles.pos());
        node.setC0(handles.c0());
        node.setC1(handles.c1());
    }
    smoothPoint = true;
}

void LineTool::pushClosingTest()
{
    // Compares the last segment's end with the first one's start, so it has to run after the new
    // node is pushed. The flag is set anew each time, and moving off the start clears it.
    const int32_t n = path->primCount();
    if (n > 0 && pointsNearlyEqual(path->vertexPos(path->prims.at(n - 1).p1), path->vertexPos(path->prims.at(0).p0))) {
        appGlobals.undoStack.push(new UndoClosePath(path, kCloseTolerance));
        closed = true;
    } else {
        closed = false;
    }
}

void LineTool::addLivePoint()
{
    if (!path || pointCount < 1)
        return;
    UndoStack &stack = appGlobals.undoStack;
    const int n = pointCount;
    // One group holds the node, the handle edits and the closing, so a single undo in dropPending
    // takes back the lot.
    stack.beginGroup();
    PathVertex node = vertexAt(currentPoint, smoothPoint);
    if (buttonDown && dragging) {
        node.setPos(pressPoint);
        node.setC0(dragHandles[0]);
        node.setC1(dragHandles[1]);
    }
    const bool previousSmooth = path->verts.at(n - 1).sm != 0;
    QList<VertexEdit> edits;
    closeOnSmoothStart(node, edits);
    node.sm = smoothPoint ? 1 : 0;
    // A segment is a cubic if either end is smooth. While hovering, a drag of the previous node
    // counts as well, since its handles must shape the segment.
    const bool curve = smoothPoint || previousSmooth || (!buttonDown && lastDragged);
    stack.push(new UndoAddLinePoint(path, node, curve ? PathPrimitive::Cubic : PathPrimitive::Line));
    // Worked out after the push, because the previous node's tangent depends on the new node
    // behind it.
    const PathVertex handles = smoothNodeHandles(*path, n - 1);
    const PathVertex &before = path->verts.at(n - 1);
    const bool handlesMoved = !pointsNearlyEqual(handles.c0(), before.c0()) || !pointsNearlyEqual(handles.c1(), before.c1());
    // Handles the user dragged are kept; automatic ones replace just those of a clicked node.
    if (!lastDragged && handlesMoved)
        edits.append(VertexEdit{handles, n - 1, path});
    if (!edits.isEmpty())
        stack.push(new UndoEditVerts(edits));
    pushClosingTest();
    stack.endGroup();
    viewChangedPending = true;
}

// A smooth end of a curve goes on smoothly; any other end starts the new segment as a
// corner. False when the end is left as it is.
bool LineTool::keepEndUnlessCurved(PathVertex &end, bool endSmooth) const
{
    // The last segment decides: a smooth node at the end of a line has no curve to carry on.
    const int32_t last = path->primCount() - 1;
    if (endSmooth && last >= 0 && path->prims.at(last).isCubic())
        return false;
    end.setC0(end.pos());
    return true;
}

void LineTool::continuePath()
{
    // A press that is not yet a drag leaves the step built while hovering in place.
    if (!path || (buttonDown && !dragging))
        return;
    dropPending();
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    // Cursor points are written into the vertices as they are, so the path's own transform is
    // baked into its vertices first.
    stack.push(new UndoBakeTransform(path));
    if (fromStart)
        stack.push(new UndoReversePath(path));
    stack.setGroupName(addLineName());

    PathVertex node = vertexAt(currentPoint, false);
    // Valid after the optional reversal too, since the end being continued is then the last
    // vertex.
    const int32_t e = pointCount - 1;
    PathVertex end = path->verts.at(e);
    bool previousSmooth = end.sm != 0;
    QList<VertexEdit> edits;
    bool editEnd = true;
    // Here the drag reshapes the picked-up end itself, and the new node merely rides on the handle
    // tip, as in the first segment.
    if (buttonDown && dragging && state == LineContinue) {
        node = vertexAt(dragHandles[0], node.sm != 0);
        end.setC0(dragHandles[0]);
        end.setC1(dragHandles[1]);
        end.sm = smoothPoint ? 1 : 0;
        previousSmooth = true;
    } else if (buttonDown && dragging && state == LineContinuePress) {
        node.setPos(pressPoint);
        node.setC0(dragHandles[0]);
        node.setC1(dragHandles[1]);
        node.sm = smoothPoint ? 1 : 0;
        // The end was dragged when it was picked up, so the handles saved by mousePress are
        // applied again; dropPending has undone the earlier edit along with its step.
        if (lastDragged) {
            end.setC0(savedHandles[0]);
            end.setC1(savedHandles[1]);
            end.sm = smoothPoint ? 1 : 0;
            previousSmooth = true;
        } else {
            editEnd = keepEndUnlessCurved(end, previousSmooth);
        }
    } else {
        node.sm = smoothPoint ? 1 : 0;
        editEnd = keepEndUnlessCurved(end, previousSmooth);
    }
    if (editEnd && !(end == path->verts.at(e)))
        edits.append(VertexEdit{end, e, path});
    closeOnSmoothStart(node, edits);
    node.sm = smoothPoint ? 1 : node.sm;
    const bool curve = smoothPoint || previousSmooth || (!buttonDown && lastDragged);
    stack.push(new UndoAddLinePoint(path, node, curve ? PathPrimitive::Cubic : PathPrimitive::Line));
    if (!edits.isEmpty())
        stack.push(new UndoEditVerts(edits));
    pushClosingTest();
    viewChangedPending = true;
    stack.endGroup();
    // Read after the group is closed, because it is the group as a whole that dropPending has to
    // undo.
    pendingStep = newestStep();
}

void LineTool::joinPath()
{
    if (!path || !joinTarget || (buttonDown && !dragging))
        return;
    UndoStack &stack = appGlobals.undoStack;
    // Unlike the other live steps, this one does not drop the pending segment: it leads to the
    // pressed node and is what the join connects.
    stack.beginGroup();
    stack.setGroupName(addLineName());
    tidyPath();
    // The join records its own step into the open group only when it joined something.
    const auto recorded = [&stack] { return static_cast<UndoGroup *>(stack.openGroups.head)->children.count; };
    const int before = recorded();
    JoinShapes join;
    join.showProgress = false;
    join.setShapes(QList<Shape *>{joinTarget, path});
    join.run();
    const bool joined = recorded() > before;
    if (joined)
        closed = true;
    else
        joinTarget = nullptr;
    stack.endGroup();
    pendingStep = newestStep();
    if (joined) {
        // Folds the join into the step before it, so one undo takes back both.
        stack.mergeLastTwo();
        pointCount = 0;
        buttonDown = smoothPoint = onOpenEnd = closed = keepStartHandles = false;
        path = nullptr;
        pendingStep = nullptr;
        joinTarget = nullptr;
        state = LineIdle;
    } else {
        state = LineAddPoints;
    }
}

void LineTool::dropPending()
{
    // If some other step is on top by now, the live one is no longer the tool's to undo and is
    // just forgotten.
    if (pendingStep && pendingStep == newestStep()) {
        undoing = true;
        appGlobals.undoStack.undo();
        undoing = false;
    }
    pendingStep = nullptr;
}

void LineTool::endPath()
{
    // With a join target set, joinPath has the tidying in hand, and a path of fewer than two nodes
    // has nothing to tidy.
    if (!joinTarget && pointCount > 1)
        tidyPath();
    pointCount = 0;
    buttonDown = smoothPoint = onOpenEnd = closed = keepStartHandles = false;
    path = nullptr;
    pendingStep = nullptr;
    joinTarget = nullptr;
    state = LineIdle;
}

void LineTool::tidyPath()
{
    if (!path || path->primCount() == 0)
        return;
    // The loop changes copies; comparing them with the path afterwards yields exactly the edits to
    // record.
    QList<PathPrimitive> prims = path->prims.items;
    QList<PathVertex> verts = path->verts.items;
    QList<PrimEdit> primEdits;
    const Point2 unset(PathVertex::kUnsetControlX, PathVertex::kUnsetControlY);
    for (int i = 0; i < prims.size(); ++i) {
        PathPrimitive &prim = prims[i];
        PathVertex &s = verts[prim.p0];
        PathVertex &e = verts[prim.p1];
        if (prim.isCubic()) {
            const bool onNodes = pointsNearlyEqual(s.c0(), s.pos()) && pointsNearlyEqual(e.c1(), e.pos());
            // Controls on the straight line between the ends bend nothing: from (0, 0) to (10, 0)
            // with controls at (3, 0) and (7, 0), both distances are 0 and the curve becomes a
            // line.
            const bool onChord = distanceToSegment(s.c0(), s.pos(), e.pos()) < kChordTolerance
                                 && distanceToSegment(e.c1(), s.pos(), e.pos()) < kChordTolerance;
            if (onNodes || onChord)
                prim.T = PathPrimitive::Line;
        }
        // Covers old lines and those just converted. Just the control facing the line is unset, so
        // a curve on the node's other side keeps its handle, though the node itself becomes a
        // corner.
        if (prim.isLine()) {
            s.setC0(unset);
            s.sm = 0;
            e.setC1(unset);
            e.sm = 0;
        }
        if (prim.T != path->prims.at(i).T)
            primEdits.append(PrimEdit{prim, i, path});
    }
    QList<VertexEdit> vertexEdits;
    for (int i = 0; i < verts.size(); ++i) {
        if (!(verts.at(i) == path->verts.at(i)))
            vertexEdits.append(VertexEdit{verts.at(i), i, path});
    }
    // Appending to the last step means that undoing the last node also undoes the tidying.
    UndoStack &stack = appGlobals.undoStack;
    if (!primEdits.isEmpty())
        stack.appendToLastStep(new UndoEditPrims(primEdits));
    if (!vertexEdits.isEmpty())
        stack.appendToLastStep(new UndoEditVerts(vertexEdits));
}

// The handles of a smooth node lie along the sum of the vectors from the previous node and to the
// next, each 0.35 of the distance to its own neighbour. With neighbours (0, 0) and (20, 10) around
// (10, 0), c0 is about (14.4, 2.2) and c1 about (6.9, -1.6).
PathVertex LineTool::smoothNodeHandles(const PathShape &path, int i)
{
    PathVertex v = path.verts.at(i);
    const Point2 p = v.pos();
    if (!v.sm) {
        v.setC0(p);
        v.setC1(p);
        return v;
    }
    Point2 a;
    Point2 b;
    // At either end of the path the missing neighbour leaves a zero vector, so that side's handle
    // stays on the node and the other neighbour alone gives the direction.
    if (i >= 1)
        a = p - path.vertexPos(i - 1);
    if (i < path.vertCount() - 1)
        b = path.vertexPos(i + 1) - p;
    if (a.lengthSquared() <= kMinHandleSquared)
        a = Point2();
    if (b.lengthSquared() <= kMinHandleSquared)
        b = Point2();
    Point2 t = a + b;
    t.normalize();
    v.setC0(p + t * (kSmoothHandleShare * b.length()));
    v.setC1(p - t * (kSmoothHandleShare * a.length()));
    return v;
}

PathVertex LineTool::smoothStartHandles(const PathShape &path)
{
    if (path.vertCount() == 0) {
        PathVertex zero;
        zero.setC0({});
        zero.setC1({});
        return zero;
    }
    if (path.primCount() == 0)
        return path.verts.at(0);
    const int32_t f = path.prims.at(0).p0;
    PathVertex v = path.verts.at(f);
    const Point2 fp = v.pos();
    const Point2 g = path.vertexPos(path.prims.at(0).p1);
    // For closing, the node before the start is the end of the last segment. closeOnSmoothStart
    // calls this before the new node is added, so that is the last placed node and not the start
    // itself.
    const Point2 z = path.vertexPos(path.prims.at(path.primCount() - 1).p1);
    Point2 a = fp - z;
    Point2 b = g - fp;
    if (a.lengthSquared() <= kMinHandleSquared)
        a = Point2();
    if (b.lengthSquared() <= kMinHandleSquared)
        b = Point2();
    Point2 t = a + b;
    t.normalize();
    v.setC0(fp + t * (kSmoothHandleShare * b.length()));
    v.setC1(fp - t * (kSmoothHandleShare * a.length()));
    return v;
}

// --- Drawing and the read-out ---

void LineTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    updateMarkerSize();
    if (!painter)
        return;
    painter->save();
    if (constrained) {
        const QPointF c = sceneToView.map(pressPoint.toQPointF());
        painter->setPen(QPen(QColor(64, 0, 255, 64)));
        const float r = kRayLength;
        const QPointF rays[8] = {{0, r}, {r, r}, {r, 0}, {r, -r}, {0, -r}, {-r, -r}, {-r, 0}, {-r, r}};
        for (const QPointF &ray : rays)
            painter->drawLine(c, c + ray);
    }
    if (buttonDown && smoothPoint && dragging && !closed) {
        QPen pen(QColor(0, 128, 255, 128));
        pen.setWidth(0);
        pen.setCosmetic(true);
        painter->setPen(pen);
        const QPointF out = sceneToView.map(dragHandles[0].toQPointF());
        painter->drawLine(sceneToView.map(dragHandles[1].toQPointF()), out);
        // Once a node has been placed, the outgoing handle is drawn again in the layer's colour
        // over the pale line.
        if (pointCount > 0 && (state == LineFirstSegment || state == LineAddPoints || state == LineContinuePress)) {
            if (const LayerPaletteEntry *slot = currentLayerSlot())
                pen.setColor(slot->color);
            painter->setPen(pen);
            painter->drawLine(sceneToView.map(pressPoint.toQPointF()), out);
        }
    }
    if (path && showLineNodes) {
        const Matrix2x3 world = path->worldTransform();
        // Points are mapped to the view before drawing, so the markers keep their pixel size at
        // every zoom.
        const auto mapped = [&](Point2 p) { return sceneToView.map(world.map(p).toQPointF()); };
        const float e = float(markerSize);
        painter->setPen(Qt::NoPen);
        for (int i = 0; i < path->vertCount(); ++i) {
            const PathVertex &v = path->verts.at(i);
            const QPointF c = mapped(v.pos());
            if (v.sm) {
                painter->setBrush(QColor(0, 64, 64, 48));
                painter->drawEllipse(c, e + 1.0f, e + 1.0f);
            } else {
                painter->setBrush(QColor(64, 0, 0, 48));
                painter->drawRect(QRectF(c.x() - e, c.y() - e, 2 * e, 2 * e));
            }
        }
        const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
        const QPen handlePen(dark ? QColor(0, 0, 192, 48) : QColor(0, 64, 255, 48));
        const QBrush handleBrush(dark ? QColor(0, 0, 96, 48) : QColor(0, 0, 128, 48));
        for (int i = 0; i < path->primCount(); ++i) {
            const PathPrimitive &prim = path->prims.at(i);
            if (!prim.isCubic())
                continue;
            const PathVertex &s = path->verts.at(prim.p0);
            const PathVertex &t = path->verts.at(prim.p1);
            const QPointF ends[2] = {mapped(s.pos()), mapped(t.pos())};
            // A segment uses the outgoing control c0 of its first node and the incoming control c1
            // of its second.
            const QPointF handles[2] = {mapped(s.c0()), mapped(t.c1())};
            painter->setPen(handlePen);
            painter->setBrush(Qt::NoBrush);
            for (int k = 0; k < 2; ++k) {
                // A handle lying on its node has no length, so neither its line nor its marker is
                // drawn.
                if (ends[k] != handles[k])
                    painter->drawLine(ends[k], handles[k]);
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(handleBrush);
            for (int k = 0; k < 2; ++k) {
                if (ends[k] != handles[k])
                    painter->drawRect(QRectF(handles[k].x() - e, handles[k].y() - e, 2 * e, 2 * e));
            }
        }
    }
    painter->restore();
}

bool LineTool::statusText(QString &text, bool &replace)
{
    replace = true;
    const bool inches = appGlobals.displayUnits.kind > 1;
    const float scale = inches ? kMmToInch : 1.0f;
    const int decimals = inches ? 3 : 2;
    const QLocale locale;
    // Coordinates are in millimetres and are scaled here alone; lengths pass through it too, while
    // the angle does not.
    const auto num = [&](float v) { return locale.toString(double(v * scale), 'f', decimals); };
    QString suffix;
    if (pointCount > 1) {
        const Point2 ahead = currentPoint - prevPoint;
        const Point2 behind = olderPoint - prevPoint;
        // The angle at the last placed node between the way back and the way to the cursor. From
        // (0, 0) over (10, 0) to (10, 10) it is 90 - 180 = -90; going straight on gives 180 or
        // -180. The two checks below bring the difference back within half a turn.
        float a = std::atan2(ahead.y, ahead.x) * kRadToDeg - std::atan2(behind.y, behind.x) * kRadToDeg;
        if (a > 180.0f)
            a -= 360.0f;
        if (a < -180.0f)
            a += 360.0f;
        suffix = QStringLiteral(",  ") + locale.toString(double(a), 'f', 3);
    }
    const QString pair = QStringLiteral("x: %1,  y: %2  -  x: %3,  y: %4  (dx: %5,  dy: %6,  len: %7)");
    const auto fill = [&](Point2 from, Point2 to) {
        const Point2 d = to - from;
        return pair.arg(num(from.x), num(from.y), num(to.x), num(to.y), num(d.x), num(d.y), num(d.length()));
    };
    // During a drag the read-out runs from the node to its handle tip, otherwise from the last
    // placed node to the cursor. Before the first node is placed there is just a position to show.
    if (buttonDown && smoothPoint && dragging && !closed)
        text = fill(currentPoint, dragHandles[0]) + suffix;
    else if (pointCount > 0)
        text = fill(prevPoint, currentPoint) + suffix;
    else
        text = QStringLiteral("x: %1,  y: %2").arg(num(currentPoint.x), num(currentPoint.y));
    return true;
}
