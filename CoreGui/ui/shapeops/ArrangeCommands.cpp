/*
 * Turns arrange commands given in screen terms into document offsets or head targets. The align
 * and rotate commands hand the view-mirror flags on, while the page moves compute matching anchor
 * points on the selection and the page and then either push an undoable move of the unlocked
 * shapes or send the laser head. Head targets pass through laserTargetWithinMachine, which clamps
 * them. Preferences, workspace and undo stack are shared through appGlobals.
 */
#include "ui/shapeops/ArrangeCommands.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "core/geometry/Rect2.h"
#include "document/DocumentPrefs.h"
#include "document/shapeops/ArrangeSelection.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoStack.h"
#include "laser/Core_MachineControl.h"
#include "ui/prefs/AppPrefs.h"

#include <QDebug>
#include <QGuiApplication>

namespace {

// Without loaded preferences the view counts as unmirrored, here and in the two helpers below.
bool mirroredX()
{
    return appGlobals.prefs && appGlobals.prefs->ViewMirrorX;
}

bool mirroredY()
{
    return appGlobals.prefs && appGlobals.prefs->ViewMirrorY;
}

Point2 flipForView(Point2 p)
{
    return appGlobals.prefs ? appGlobals.prefs->flipForView(p) : p;
}

bool controlHeld(Qt::KeyboardModifiers held)
{
    return held.testFlag(Qt::ControlModifier);
}

// The same relative point on two rectangles; page minus selection is the offset that brings them
// together.
struct Anchors
{
    Point2 selection;
    Point2 page;
};

// The flip is applied to the offset from the centre, not to the finished point, so a mirrored view
// swaps sides about each rectangle's own centre. Unmirrored, a 400 by 300 machine with ax 1 and ay
// 0 gives (200, 0) added to (200, 150), the right edge's middle at (400, 150).
Anchors anchorsOf(const ShapeSelection &selection, float ax, float ay)
{
    const Rect2 s = boundsOfShapes(selection.shapes);
    const Point2 machine = appGlobals.workspace.machineSize;
    const Rect2 page(0.0f, 0.0f, machine.x, machine.y);
    const Point2 a = flipForView(Point2(s.width / 2.0f * ax, s.height / 2.0f * ay));
    const Point2 b = flipForView(Point2(page.width / 2.0f * ax, page.height / 2.0f * ay));
    return {s.center() + a, page.center() + b};
}

// The anchors are measured over the whole selection, locked shapes included, but those stay behind
// here. When all are locked nothing is pushed, so no empty undo step appears.
void moveUnlocked(ShapeSelection &selection, Point2 offset)
{
    const QList<Shape *> list = unlockedShapes(selection);
    if (!list.isEmpty())
        appGlobals.undoStack.push(new UndoMoveShapes(list, offset));
}

// The head position in the jog-origin space when the driver answered with both axes.
bool knownLaserPosition(Point2 &out)
{
    Core_MachineControl *control = Core_MachineControl::instance();
    if (!appGlobals.protocol || !control)
        return false;
    AxisPosition position;
    // One axis alone is not enough: callers use the result as a full point. On failure out keeps
    // its former value.
    if (!control->laserPosition(position, control->jogOriginType()) || !position.x.valid
        || !position.y.valid)
        return false;
    out = Point2(position.x.value, position.y.value);
    return true;
}

} // namespace

void alignSelectionLeft(ShapeSelection &selection)
{
    // In a mirrored view the document's opposite edge shows on the left, so the edge codes 0 and 2
    // trade places.
    alignSelectionX(selection, mirroredX() ? 2 : 0, QStringLiteral("lefts"));
}

void alignSelectionRight(ShapeSelection &selection)
{
    alignSelectionX(selection, mirroredX() ? 0 : 2, QStringLiteral("rights"));
}

void alignSelectionTop(ShapeSelection &selection)
{
    // Vertically the unmirrored codes run the other way from left and right: top is 2 and bottom
    // is 0.
    alignSelectionY(selection, mirroredY() ? 0 : 2, QStringLiteral("tops"));
}

void alignSelectionBottom(ShapeSelection &selection)
{
    alignSelectionY(selection, mirroredY() ? 2 : 0, QStringLiteral("bottoms"));
}

void rotateSelection(ShapeSelection &selection, float angle)
{
    rotateSelectionShapes(selection, angle, mirroredX(), mirroredY());
}

bool laserTargetWithinMachine(Point2 target, Point2 &held)
{
    Core_MachineControl *control = Core_MachineControl::instance();
    if (!control)
        return false;
    AxisPosition wanted;
    // Both axes are flagged as valid so that the clamp receives a complete position.
    wanted.x = OptionalFloat{target.x, true};
    wanted.y = OptionalFloat{target.y, true};
    const AxisPosition clamped = control->clampToMachine(wanted, control->jogOriginType());
    held = Point2(clamped.x.value, clamped.y.value);
    return true;
}

bool moveLaserWithinMachine(Point2 target)
{
    // A selection partly off the bed must not drive the head into the frame.
    Point2 held;
    if (!laserTargetWithinMachine(target, held)) {
        qDebug().noquote() << "Cannot SetLaserPosition: No machine control";
        return false;
    }
    // The instance was found to be non-null inside laserTargetWithinMachine, so it is used here
    // without another check.
    return Core_MachineControl::instance()->SetLaserPosition(held);
}

void moveSelectionToPageAnchor(ShapeSelection &selection, float ax, float ay, bool moveLaser)
{
    // Reads the keys as they are at this moment, not as of the last handled event; the longer
    // overload takes the state from its caller.
    moveSelectionToPageAnchor(selection, ax, ay, moveLaser, QGuiApplication::queryKeyboardModifiers());
}

void moveSelectionToPageAnchor(ShapeSelection &selection, float ax, float ay, bool moveLaser,
                               Qt::KeyboardModifiers held)
{
    // With nothing selected there is no anchor to go to: the empty bounds would send the
    // head or the shapes to the origin.
    if (selection.isEmpty())
        return;
    const Anchors anchors = anchorsOf(selection, ax, ay);
    if (moveLaser || controlHeld(held)) {
        moveLaserWithinMachine(anchors.selection);
        return;
    }
    moveUnlocked(selection, anchors.page - anchors.selection);
}

void moveSelectionToPageEdge(ShapeSelection &selection, float ax, float ay, bool moveLaser)
{
    moveSelectionToPageEdge(selection, ax, ay, moveLaser, QGuiApplication::queryKeyboardModifiers());
}

void moveSelectionToPageEdge(ShapeSelection &selection, float ax, float ay, bool moveLaser,
                             Qt::KeyboardModifiers held)
{
    if (selection.isEmpty())
        return;
    const Anchors anchors = anchorsOf(selection, ax, ay);
    if (moveLaser || controlHeld(held)) {
        Point2 target = anchors.selection;
        Point2 laser;
        // With ax -1 and ay 0 the head moves to the left edge but keeps its own y. If its position
        // is unknown, the selection's centre is used on that axis.
        if (knownLaserPosition(laser)) {
            if (ax == 0.0f)
                target.x = laser.x;
            if (ay == 0.0f)
                target.y = laser.y;
        }
        moveLaserWithinMachine(target);
        return;
    }
    Point2 offset = anchors.page - anchors.selection;
    // Exact comparison works because the anchors are the whole values -1, 0 and 1. The zero axis
    // loses its centring offset, so the shapes slide along the other one.
    if (ax == 0.0f)
        offset.x = 0.0f;
    if (ay == 0.0f)
        offset.y = 0.0f;
    moveUnlocked(selection, offset);
}

void moveSelectionToLaserPosition(ShapeSelection &selection)
{
    if (selection.isEmpty())
        return;
    const Rect2 s = boundsOfShapes(selection.shapes);
    int h = DocumentPrefs::alignH();
    int v = DocumentPrefs::alignV();
    // The job origin is stored as seen on screen, so it is adjusted for the mirrored view before
    // the anchor is taken.
    if (appGlobals.prefs)
        appGlobals.prefs->mirrorAlignment(h, v);
    const Point2 anchor = s.anchorPoint(h, v, s.center());
    const Point2 area = appGlobals.workspace.workAreaSize;
    // Fallback target, replaced when the head answers: a 300 by 200 work area gives (150, 100).
    Point2 target(area.x / 2.0f, area.y / 2.0f);
    Point2 laser;
    if (knownLaserPosition(laser))
        target = laser;
    moveUnlocked(selection, target - anchor);
}
