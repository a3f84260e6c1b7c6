/*
 * Turns mouse input into a two-step rotation: the first click fixes a centre, and a drag from a
 * second point turns the selected shapes about it. Each refresh during the drag takes the previous
 * preview back and builds a new one from the shapes' starting state, so rounding does not pile up.
 * The release hands the pending records to the undo stack, while `finish` and the destructor undo
 * them. `step` and `buttonDown` together decide what a mouse event means.
 */
#include "ui/tools/TwoPointRotateTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

constexpr SnapFlags kSnapFlags = SnapFlag::NoControlPoints;
constexpr int kRotateCursor = 9;
constexpr int kIntersectionCursor = 1;
constexpr int kPointCursor = 0;
constexpr int kLineCursor = 2;
constexpr int kLineCenterCursor = 3;

constexpr const char *kCentreMessage =
    QT_TRANSLATE_NOOP("TwoPointRotate", "Select the first point - the center of rotation");
constexpr const char *kSecondPointMessage =
    QT_TRANSLATE_NOOP("TwoPointRotate", "Click and drag the 2nd point, where you will rotate from");
constexpr const char *kDragMessage =
    QT_TRANSLATE_NOOP("TwoPointRotate", "Drag the 2nd point to rotate, hold [Shift] to also scale");

// The messages above are only marked for translation; the lookup happens here, at display time,
// and has to use the same context string to find them.
QString trRotate(const char *text)
{
    return QCoreApplication::translate("TwoPointRotate", text);
}

// Kinds without a picture of their own, such as grid points, guides and no snap at all, keep the
// rotate cursor.
int cursorForSnap(int kind)
{
    switch (kind) {
    case SnapCenter:
    case SnapIntersection:
        return kIntersectionCursor;
    case SnapNode:
        return kPointCursor;
    case SnapOnEdge:
        return kLineCursor;
    case SnapMidpoint:
        return kLineCenterCursor;
    default:
        return kRotateCursor;
    }
}

bool held(Qt::KeyboardModifier key)
{
    return ToolKeyboard::modifiers().testFlag(key);
}

void drawMarker(QPainter *painter, const QTransform &sceneToView, Point2 p)
{
    const QPointF v = sceneToView.map(p.toQPointF());
    const qreal r = TwoPointRotateTool::kMarkerRadiusPx;
    painter->drawEllipse(v, r, r);
}

} // namespace

TwoPointRotateTool::TwoPointRotateTool(EditWindow *view) : UITool(view)
{
    if (appGlobals.selection)
        shapes = appGlobals.selection->shapes;
    view->host().showHighlitMessage(trRotate(kCentreMessage), false);
}

TwoPointRotateTool::~TwoPointRotateTool()
{
    // An unfinished drag must not leave its preview in the shapes, because the records that can
    // take it back go away with the tool.
    discard();
}

void TwoPointRotateTool::mousePress(Point2 p)
{
    if (!held(Qt::ControlModifier))
        snapPoint(p, nullptr, -1, -1, nullptr, kSnapFlags, false);
    if (step == 0) {
        centre = p;
    } else {
        referencePoint = currentPoint = p;
        hasReference = true;
        view->host().showHighlitMessage(trRotate(kDragMessage), false);
    }
    buttonDown = true;
}

void TwoPointRotateTool::mouseMove(Point2 p)
{
    snap.clear();
    const bool objSnap = appGlobals.prefs && appGlobals.prefs->objSnapEnabled();
    // Ctrl inverts the object-snap preference here: with the preference off, holding Ctrl snaps;
    // with it on, holding Ctrl moves freely. When no snapping runs, the cleared `snap` gives the
    // plain rotate cursor.
    if (held(Qt::ControlModifier) != objSnap) {
        const bool gridSnap = appGlobals.prefs && appGlobals.prefs->gridSnapEnabled();
        // During the drag the selected shapes are excluded, since the preview moves them and the
        // point would chase its own result.
        snapPointWith(p, true, gridSnap, nullptr, -1, -1, &snap, kSnapFlags, step == 1 && buttonDown);
    }
    setToolCursor(cursorForSnap(snap.kind));
    if (step == 1 && buttonDown) {
        currentPoint = p;
        refresh();
    }
}

void TwoPointRotateTool::refresh()
{
    if (buttonDown && step == 1) {
        // The old preview has to go first: the angle and factor below are totals measured from the
        // reference point, not increments on the last preview.
        takeBackPending();
        const Point2 a = referencePoint - centre;
        const Point2 b = currentPoint - centre;
        // A reference on the centre has neither a direction to turn from nor a length to
        // scale from: it previews nothing, and the release asks for another.
        if (!referenceOnCentre()) {
            // With y up, a reference at (10, 0) from the centre and a current point at (0, 10)
            // give 0 - pi/2, so a counter-clockwise drag yields a negative angle.
            const float angle = std::atan2(a.y, a.x) - std::atan2(b.y, b.x);
            pendingRotation = std::make_unique<UndoRotateShapes>(shapes, angle, centre);
            if (held(Qt::ShiftModifier)) {
                // The check on the reference keeps the divisor above zero. Lengths of 10 and 15
                // give a factor of 1.5 on both axes.
                const float s = b.length() / a.length();
                pendingScale = std::make_unique<UndoScaleShapes>(shapes, Point2(s, s), centre);
            }
        }
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

void TwoPointRotateTool::mouseRelease(Point2 p)
{
    (void)p;
    // The release of a press that Escape cancelled leaves the tool waiting in its step.
    if (!buttonDown)
        return;
    buttonDown = false;
    if (step == 0) {
        step = 1;
        view->host().showHighlitMessage(trRotate(kSecondPointMessage), true);
        return;
    }
    // The tool stays in step 1 and keeps its centre, so the next press can pick another reference.
    if (referenceOnCentre()) {
        view->host().showHighlitMessage(trRotate(kSecondPointMessage), true);
        return;
    }
    step = 0;
    view->host().clearHighlitMessage();
    // A press and release with no refresh between them built no preview, so nothing is recorded
    // and the tool asks for a new centre.
    if (!pendingRotation) {
        view->host().showHighlitMessage(trRotate(kCentreMessage), false);
        return;
    }
    if (pendingScale) {
        // The group makes turn and scale one undo step, pushed in the order they were applied.
        // release() empties the pointers, so a later discard cannot undo what has been recorded.
        appGlobals.undoStack.beginGroup();
        appGlobals.undoStack.push(pendingRotation.release());
        appGlobals.undoStack.push(pendingScale.release());
        appGlobals.undoStack.endGroup();
    } else {
        appGlobals.undoStack.push(pendingRotation.release());
    }
    postLaserEvent(LaserEventType::RevertToSelection);
}

// Cancels a running drag and reports whether there was one. The step stays at 1, so the centre
// survives, and clearing `buttonDown` makes the release that follows do nothing.
bool TwoPointRotateTool::finish()
{
    if (!buttonDown || step == 0)
        return false;
    buttonDown = false;
    discard();
    return true;
}

void TwoPointRotateTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (step < 1)
        return;
    const QPen saved = painter->pen();
    QPen pen(QColor(0, 0, 255), 2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QPointF c = sceneToView.map(centre.toQPointF());
    if (buttonDown) {
        painter->drawLine(sceneToView.map(referencePoint.toQPointF()), c);
        pen.setColor(QColor(255, 0, 0));
        painter->setPen(pen);
        painter->drawLine(sceneToView.map(currentPoint.toQPointF()), c);
        drawMarker(painter, sceneToView, currentPoint);
    }
    if (hasReference)
        drawMarker(painter, sceneToView, referencePoint);
    pen.setColor(QColor(255, 0, 0));
    painter->setPen(pen);
    drawMarker(painter, sceneToView, centre);
    painter->setPen(saved);
}

bool TwoPointRotateTool::referenceOnCentre() const
{
    return hasReference && (referencePoint - centre).length() == 0.0f;
}

void TwoPointRotateTool::takeBackPending()
{
    // The scale was applied on top of the rotation, so it has to be undone first.
    if (pendingScale) {
        pendingScale->undo();
        pendingScale.reset();
    }
    if (pendingRotation) {
        pendingRotation->undo();
        pendingRotation.reset();
    }
}

void TwoPointRotateTool::discard()
{
    takeBackPending();
    view->host().clearHighlitMessage();
}
