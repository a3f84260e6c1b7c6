#include "ui/tools/PositionLaserTool.h"

#include "core/LaserEvent.h"
#include "laser/Core_MachineControl.h"
#include "ui/shapeops/ArrangeCommands.h"
#include "ui/tools/UIToolSnapping.h"


namespace {

constexpr SnapFlags kSnapFlags = SnapFlag::NoControlPoints;

int cursorForSnap(int kind)
{
    // A node and its control points, whichever the snap found.
    if (kind >= SnapNode && kind <= SnapControlIn)
        return 0; // point
    switch (kind) {
    case SnapCenter:
    case SnapIntersection:
        return 1; // intersection
    case SnapOnEdge:
        return 2; // line
    case SnapMidpoint:
        return 3; // line centre
    default:
        return ToolCursor::kArrowIndex;
    }
}

bool samePoint(Point2 a, Point2 b)
{
    // A NaN coordinate never matches, so such a target is always sent again.
    return a.x == b.x && a.y == b.y;
}

} // namespace

PositionLaserTool::PositionLaserTool(EditWindow *view) : UITool(view)
{
    setToolCursor(ToolCursor::kArrowIndex);
}

void PositionLaserTool::mousePress(Point2 p)
{
    buttonDown = true;
    pointerPoint = p;
    refresh();
}

void PositionLaserTool::mouseMove(Point2 p)
{
    pointerPoint = p;
    refresh();
}

void PositionLaserTool::mouseRelease(Point2 p)
{
    mouseMove(p);
    buttonDown = false;
}

void PositionLaserTool::refresh()
{
    snap.clear();
    if (!ToolKeyboard::modifiers().testFlag(Qt::ControlModifier))
        snapPoint(pointerPoint, nullptr, -1, -1, &snap, kSnapFlags, false);
    setToolCursor(cursorForSnap(snap.kind));
    if (!buttonDown)
        return;
    // The held target, not the pointer, is what the head would reach: comparing it keeps a
    // drag along the outside of the bed from sending the same edge point again and again.
    Point2 target;
    if (!laserTargetWithinMachine(pointerPoint, target))
        target = pointerPoint;
    if (!samePoint(target, lastSentPoint)) {
        // Failures are logged by the machine control; the point still counts as sent.
        if (Core_MachineControl *control = Core_MachineControl::instance())
            control->SetLaserPosition(target);
        lastSentPoint = target;
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

void PositionLaserTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    (void)painter;
    (void)sceneToView;
}
