/*
 * Lets the pointer add, move and remove tabs on selected outlines, and select shapes when the
 * press is away from them. mousePress chooses a pressMode, which mouseMove, mouseRelease and draw
 * follow until the release clears it. A pressed tab is taken off its shape during the drag;
 * moving, pickedTab and pickedFrom describe it, and putPickedTabBack restores it before the move
 * is pushed. shape and outlinePoint keep the marker's last place on an outline, for a release that
 * misses. Lasting changes go through the undo stack; lifting a tab and putting it back do not.
 */
#include "ui/tools/AddTabsTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeTabs.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ShapeFlattening.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInvalidCursor = 10;
constexpr int kInsertTabCursor = 11;
constexpr int kMoveTabCursor = 12;
constexpr SnapFlags kSnapFlags = SnapFlag::NoControlPoints;
// How far from a selected outline the pointer may be for the outline queries, view pixels.
constexpr float kOutlineSearchPx = 25.0f;
// The least reach of a press on an outline, and of a press onto a tab, view pixels.
constexpr float kMinPressReachPx = 5.0f;
constexpr float kMinTabReachPx = 15.0f;
// A drop is "on the outline" within the tab size but never farther than this (pixels); a tab
// within kDropTabFactor times that distance of the drop counts as already there.
constexpr float kMaxDropReach = 0.1f;
constexpr float kDropTabFactor = 1.1f;
constexpr bool kUpdateLayer = true;
constexpr bool kSearchGroups = true;
constexpr bool kPathsOnly = false;
// Takes or puts back a picked-up tab without touching the shape's manual flag.
constexpr bool kNotManual = false;
const QColor kDraggedTabFill(0, 0, 255, 96);
const QString kMoveTabName = QStringLiteral("Move tab");

// A true result also means that cutSetting is not null, which tabSizeOf relies on without
// checking.
bool hasLinePass(const Shape *shape)
{
    return shape && shape->cutSetting && shape->cutSetting->hasLine();
}

float tabSizeOf(const Shape *shape)
{
    return shape->cutSetting->tabs.tabSize;
}

// viewPixelSize is the length of one view pixel, so 2 mm at 0.05 mm per pixel is 40 pixels.
float toPixels(float mm)
{
    return mm / viewPixelSize;
}

// The outline point of the hit, in the shape's own outline coordinates.
Point2 outlinePointAt(const SegmentHit &hit)
{
    const PathShape *outline = hit.shape->outlinePath();
    if (!outline || hit.segment < 0 || hit.segment >= outline->primCount())
        return {};
    CubicBezier curve;
    // A segment that gives no curve is treated as a straight line between its end vertices: from
    // (0, 0) to (10, 0) with t = 0.25 the point is (2.5, 0).
    if (outline->bezierAt(hit.segment, curve))
        return curve.pointAt(hit.t);
    const PathPrimitive &prim = outline->prims.at(hit.segment);
    const Point2 a = outline->vertexPos(prim.p0);
    const Point2 b = outline->vertexPos(prim.p1);
    return a + (b - a) * hit.t;
}

// The nearest selected outline whose layer cuts lines, with its distance in view pixels.
struct TabbableHit
{
    SegmentHit hit;
    float distancePx = kNoHitDistance;
    bool found() const { return hit.shape != nullptr; }
};

TabbableHit nearestTabbableOutline(Point2 p)
{
    TabbableHit out;
    SegmentHit hit;
    const float distance = nearestSelectedSegment(p, hit, kOutlineSearchPx, kPathsOnly, kSearchGroups);
    // Only the one hit that the search returns is tested. If its layer has no line pass the result
    // is empty, and no other outline is tried. A found hit therefore has a shape with a cut
    // setting.
    if (!hit.shape || distance == kNoHitDistance || !hasLinePass(hit.shape))
        return out;
    out.hit = hit;
    out.distancePx = toPixels(distance);
    return out;
}

// The tab leaves the shape it was picked from, which may not be the one it is dropped on:
// the marker slides onto any selected outline.
void pushMoveTab(Shape *owner, Point2 from, Shape *onto, Point2 to)
{
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(kMoveTabName);
    stack.push(new UndoChangeTabs(owner, UndoChangeTabs::RemoveTab, from, kUpdateLayer));
    stack.push(new UndoChangeTabs(onto, UndoChangeTabs::AddTab, to, kUpdateLayer));
    stack.endGroup();
}

bool isSelectableHere(const Shape *shape)
{
    return shape->kind() != ShapeKind::Bitmap && shape->kind() != ShapeKind::BarCode;
}

} // namespace

AddTabsTool::AddTabsTool(EditWindow *view) : UITool(view) {}

AddTabsTool::~AddTabsTool()
{
    // The view may swap tools while the button is still held; the tab must not go with us.
    putPickedTabBack();
}

// Ends the held state without an undo step. Clearing moving makes a second call do nothing, so the
// press, the release and the destructor can all call it.
void AddTabsTool::putPickedTabBack()
{
    if (!moving)
        return;
    if (pickedFrom)
        pickedFrom->addTabPoint(pickedTab, kNotManual);
    moving = false;
    pickedFrom = nullptr;
}

void AddTabsTool::refresh()
{
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Finds the tab closest to a point given in the target's own coordinates. tab is written only when
// the result is true.
bool AddTabsTool::findTabNear(Point2 local, Shape *target, Point2 &tab, float radius) const
{
    if (!target || !target->cutSetting)
        return false;
    QList<Point2> tabs = target->tabPoints(false, false, appGlobals.document);
    // The held tab has been taken off its shape, so it is added to the list by hand. A drop close
    // to where it was picked up then finds it and counts as no move.
    if (moving && target == pickedFrom)
        tabs.append(pickedTab);
    // Distances are measured after the world transform, so the radius means the same length on a
    // scaled shape as on an unscaled one.
    const Matrix2x3 world = target->worldTransform();
    const Point2 at = world.map(local);
    float best = SnapResult::kNoDistance;
    bool found = false;
    for (Point2 t : std::as_const(tabs)) {
        const float d = (world.map(t) - at).length();
        if (d < best && d <= radius) {
            best = d;
            tab = t;
            found = true;
        }
    }
    return found;
}

// Shared by both kinds of release; an empty shape in the result means that no outline was within
// reach. With a tab size of 0.5, PickAdd has a reach of 0.5 and searches for tabs within 0.55,
// while PickMove has 0.1 and 0.11.
AddTabsTool::OutlinePick AddTabsTool::pickOutlinePoint(Point2 p, int32_t kind) const
{
    OutlinePick out;
    const TabbableHit near = nearestTabbableOutline(p);
    if (!near.found())
        return out;
    const float size = tabSizeOf(near.hit.shape);
    const float reach = kind == PickAdd ? size : std::min(size, kMaxDropReach);
    if (near.distancePx > reach)
        return out;
    out.shape = near.hit.shape;
    out.point = outlinePointAt(near.hit);
    out.tabFound = findTabNear(out.point, out.shape, out.tab, kDropTabFactor * reach);
    return out;
}

// Works out the new selection in result, a copy, and returns whether there is something to change.
// With A and B selected and B and C picked, no modifier gives B and C, Shift adds to A, B and C,
// Control toggles to A and C, and both together remove, leaving A.
bool AddTabsTool::applyPickToSelection(const QList<Shape *> &picked, QList<Shape *> &result)
{
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const QList<Shape *> &current = mainSelection().shapes;
    result = current;
    if (!shift && !ctrl) {
        // Picking what is already the whole selection is no change, so repeated clicks on one
        // shape do not fill the undo stack.
        const bool bothEmpty = picked.isEmpty() && current.isEmpty();
        const bool sameSingle = picked.size() == 1 && current.size() == 1 && picked.first() == current.first();
        if (bothEmpty || sameSingle)
            return false;
        result = picked;
        return true;
    }
    if (picked.isEmpty())
        return false;
    bool changed = false;
    for (Shape *s : picked) {
        const bool selected = result.contains(s);
        if (shift && ctrl) {
            if (selected) {
                result.removeOne(s);
                changed = true;
            }
        } else if (shift) {
            if (!selected) {
                result.append(s);
                changed = true;
            }
        } else {
            if (selected)
                result.removeOne(s);
            else
                result.append(s);
            changed = true;
        }
    }
    return changed;
}

void AddTabsTool::mousePress(Point2 p)
{
    pressMode = PressNothing;
    pressed = true;
    pointerPoint = pressPoint = dragPoint = p;
    ignoreRelease = false;
    // A press never arrives with a tab still held, but one must not be dropped if it did.
    putPickedTabBack();
    shape = nullptr;
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();

    const TabbableHit near = nearestTabbableOutline(p);
    Shape *hitShape = nullptr;
    Point2 q;
    Point2 tab;
    bool tabFound = false;
    if (near.found() && near.distancePx <= std::max(tabSizeOf(near.hit.shape), kMinPressReachPx)) {
        hitShape = near.hit.shape;
        q = outlinePointAt(near.hit);
        // The tab radius is a length in the scene, so the pixel minimum is multiplied by
        // viewPixelSize: at 0.05 mm per pixel, 15 pixels are 0.75 mm. Zoomed out, a tab thus stays
        // as easy to hit.
        const float radius = std::max(tabSizeOf(hitShape), kMinTabReachPx * viewPixelSize);
        tabFound = findTabNear(q, hitShape, tab, radius);
    }

    if (!hitShape) {
        pressMode = PressSelectionDrag;
    } else if (mods.testFlag(Qt::ControlModifier)) {
        // Control clears the whole outline and needs no tab near the pointer, which is why it is
        // tested before Shift.
        appGlobals.undoStack.push(new UndoChangeTabs(hitShape, UndoChangeTabs::RemoveAllTabs, q, false));
        pressMode = PressHandled;
    } else if (mods.testFlag(Qt::ShiftModifier) && tabFound) {
        appGlobals.undoStack.push(new UndoChangeTabs(hitShape, UndoChangeTabs::RemoveTab, tab, kUpdateLayer));
        // The tab is already removed, so the release must do nothing; PressOutline here would make
        // it add a new one.
        pressMode = PressNothing;
    } else {
        pressMode = PressOutline;
        outlinePoint = q;
        shape = hitShape;
        if (tabFound) {
            // Off the shape while held, so that only the dragged marker shows.
            pickedTab = tab;
            pickedFrom = hitShape;
            moving = true;
            // The state is set first, so from here on putPickedTabBack can restore the tab however
            // the drag ends.
            hitShape->removeTabPoint(tab, kNotManual);
        }
    }
}

void AddTabsTool::mouseMove(Point2 p)
{
    pointerPoint = p;
    AppPrefs *prefs = appGlobals.prefs;
    const bool objSnap = prefs && prefs->objSnapEnabled();
    const bool gridSnap = prefs && prefs->gridSnapEnabled();
    if (pressed && pressMode == PressOutline) {
        const bool ctrl = ToolKeyboard::modifiers().testFlag(Qt::ControlModifier);
        // Control reverses object snapping for the drag: it turns it off when the preference is
        // on, and on when it is off. When the two cancel out, the pointer is used unsnapped,
        // without grid snapping either.
        if (ctrl != objSnap)
            snapPointWith(pointerPoint, true, gridSnap, nullptr, -1, -1, nullptr, kSnapFlags, false);
        const TabbableHit near = nearestTabbableOutline(pointerPoint);
        // When no outline is near, shape and outlinePoint keep their last values, so the marker
        // waits there and the release can still use that place.
        if (near.found() && near.distancePx <= kOutlineSearchPx) {
            outlinePoint = outlinePointAt(near.hit);
            shape = near.hit.shape;
        }
        setToolCursor(kMoveTabCursor);
        refresh();
        return;
    }
    if (pressed && pressMode == PressSelectionDrag) {
        setArrowCursor();
        dragPoint = p;
        refresh();
        return;
    }
    hoverSnap.clear();
    Point2 snapped = p;
    snapPointWith(snapped, objSnap, gridSnap, nullptr, -1, -1, &hoverSnap, kSnapFlags, false);
    // The cursor shows whether a press would help: a snapped shape whose layer has no line pass
    // gets the invalid cursor, because its outline cannot take tabs.
    if (hoverSnap.shape && hoverSnap.shape->cutSetting)
        setToolCursor(hoverSnap.shape->cutSetting->hasLine() ? kInsertTabCursor : kInvalidCursor);
    else
        setArrowCursor();
    refresh();
}

// Copies the tab and its owner first, since putPickedTabBack clears pickedFrom. On each path the
// tab is back on its shape before pushMoveTab runs, so the undo step starts from the state before
// the press.
void AddTabsTool::releaseMovingTab(Point2 p)
{
    const Point2 from = pickedTab;
    Shape *owner = pickedFrom;
    const OutlinePick drop = pickOutlinePoint(p, PickMove);
    // Looked up while the tab is still held, so that findTabNear counts its old place as taken.
    if (drop.shape) {
        putPickedTabBack();
        if (!drop.tabFound)
            pushMoveTab(owner, from, drop.shape, drop.point);
        return;
    }
    // The release missed the outline; the marker's last place on it decides.
    Shape *onto = nullptr;
    Point2 q2;
    if (shape) {
        // outlinePoint is in the shape's own coordinates and has to be mapped to the scene before
        // the search.
        const TabbableHit near = nearestTabbableOutline(shape->worldTransform().map(outlinePoint));
        const float reach = near.found() ? std::min(tabSizeOf(near.hit.shape), kMaxDropReach) : 0.0f;
        if (near.found() && near.distancePx <= reach) {
            q2 = outlinePointAt(near.hit);
            Point2 existing;
            if (!findTabNear(q2, near.hit.shape, existing, kDropTabFactor * reach))
                onto = near.hit.shape;
        }
    }
    // Also runs when no place was found, so a failed drop leaves the tab where it was picked up.
    putPickedTabBack();
    if (onto)
        pushMoveTab(owner, from, onto, q2);
}

void AddTabsTool::releaseNewTab(Point2 p)
{
    const OutlinePick pick = pickOutlinePoint(p, PickAdd);
    if (pick.shape) {
        appGlobals.undoStack.push(new UndoChangeTabs(pick.shape, UndoChangeTabs::AddTab, pick.point, kUpdateLayer));
        return;
    }
    // The pointer was not close enough to an outline, so the marker's last place is tried. A tab
    // already near that place means nothing is added.
    if (!shape)
        return;
    const TabbableHit near = nearestTabbableOutline(shape->worldTransform().map(outlinePoint));
    if (!near.found())
        return;
    const float size = tabSizeOf(near.hit.shape);
    if (near.distancePx > size)
        return;
    const Point2 q2 = outlinePointAt(near.hit);
    Point2 existing;
    if (findTabNear(q2, near.hit.shape, existing, kDropTabFactor * size))
        return;
    appGlobals.undoStack.push(new UndoChangeTabs(near.hit.shape, UndoChangeTabs::AddTab, q2, kUpdateLayer));
}

void AddTabsTool::releaseSelectionDrag(Point2 p)
{
    // The length of the drag in view pixels, so the pick gets the same value for the same hand
    // movement at every zoom.
    const float dragPx = toPixels((p - pressPoint).length());
    QList<Shape *> picked;
    pickShapes(picked, dragPx, p, pressPoint, p);
    QList<Shape *> next;
    if (!applyPickToSelection(picked, next))
        return;
    // Removes bitmaps and bar codes from the whole new selection, including those that were
    // selected before. An empty result is not pushed, so a plain click on nothing keeps the
    // current selection.
    next.erase(std::remove_if(next.begin(), next.end(), [](Shape *s) { return !isSelectableHere(s); }),
               next.end());
    if (!next.isEmpty())
        appGlobals.undoStack.push(new UndoChangeSelection(next));
}

void AddTabsTool::mouseRelease(Point2 p)
{
    dragPoint = p;
    // Set by a double click, whose own release must not be taken as a request for another tab or
    // selection.
    if (ignoreRelease) {
        ignoreRelease = false;
    } else if (pressMode == PressOutline && moving) {
        releaseMovingTab(p);
    } else if (pressMode == PressOutline) {
        releaseNewTab(p);
    } else if (pressMode == PressSelectionDrag) {
        releaseSelectionDrag(p);
    }
    pressed = false;
    pressMode = PressNothing;
}

void AddTabsTool::mouseDoubleClick(Point2 p)
{
    const TabbableHit near = nearestTabbableOutline(p);
    if (!near.found() || near.distancePx > std::max(tabSizeOf(near.hit.shape), kMinPressReachPx))
        return;
    // Set only once an outline is hit; a double click elsewhere leaves its release alone.
    ignoreRelease = true;
    const Point2 q = outlinePointAt(near.hit);
    const float radius = std::max(tabSizeOf(near.hit.shape), kMinTabReachPx * viewPixelSize);
    Point2 tab;
    if (findTabNear(q, near.hit.shape, tab, radius))
        appGlobals.undoStack.push(new UndoChangeTabs(near.hit.shape, UndoChangeTabs::RemoveTab, tab, kUpdateLayer));
}

void AddTabsTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    // The marker is drawn from shape and outlinePoint, so it also previews a new tab before the
    // release, not only a tab being moved.
    if (pressed && pressMode == PressOutline && shape) {
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(kDraggedTabFill);
        drawTabMarker(painter, Matrix2x3::combinedWith(shape->worldTransform(), sceneToView),
                      outlinePoint.toQPointF());
    }
    if (pressMode == PressSelectionDrag)
        drawDragRect(painter, pressPoint, dragPoint);
    if (!appGlobals.selection)
        return;
    // The tabs of every selected shape are drawn after the marker and the drag rectangle. A held
    // tab is off its shape at this time and does not appear at its old place.
    for (Shape *s : std::as_const(mainSelection().shapes))
        drawShapeTabs(painter, sceneToView, visibleSceneRect, s);
}
