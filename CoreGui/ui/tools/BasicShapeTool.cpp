/*
 * Turns a press, drag and release into a new primitive shape, while a press that the selection
 * tool claims is passed on to SelectionTool throughout. mousePress() stores the snapped start,
 * mouseMove() updates the current point, and refresh() derives the box from both and from the
 * modifier keys held at that moment. mouseRelease() repeats the move for its own point, then
 * records the creation and the selection in one undo group. The pressed and dragStarted flags
 * decide which of these paths runs.
 */
#include "ui/tools/BasicShapeTool.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoCreatePrimitive.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Cursor indices the shape tools show over a snap target.
constexpr int kPointCursor = 0;
constexpr int kIntersectionCursor = 1;
constexpr int kLineCursor = 2;
constexpr int kLineCentreCursor = 3;

float dragThresholdPx()
{
    return appGlobals.prefs ? appGlobals.prefs->DragSelThreshold : AppPrefs().DragSelThreshold;
}

} // namespace

// Works from the absolute distances and puts the box on the side of the press point where the
// cursor is. Press (10, 10), current (4, 13) and square: dx and dy are 6 and 3, both become 6, x
// starts at 4 and y at 10, giving centre (7, 13) and size (6, 6). With fromCentre as well, the low
// corner is (4, 4), the size (12, 12) and the centre stays (10, 10).
ShapeBox shapeBoxFromDrag(Point2 press, Point2 current, bool square, bool fromCentre)
{
    float dx = std::fabs(press.x - current.x);
    float dy = std::fabs(press.y - current.y);
    if (square)
        dx = dy = std::max(dx, dy);
    float lowX = 0.0f;
    float lowY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (fromCentre) {
        lowX = press.x - dx;
        lowY = press.y - dy;
        width = 2.0f * dx;
        height = 2.0f * dy;
    } else {
        lowX = press.x > current.x ? press.x - dx : press.x;
        lowY = press.y > current.y ? press.y - dy : press.y;
        width = dx;
        height = dy;
    }
    return {Point2(lowX + width / 2.0f, lowY + height / 2.0f), Point2(width, height)};
}

QString shapeBoxStatus(Point2 size, bool square)
{
    const QLocale locale;
    if (square)
        return QStringLiteral("s: %1").arg(locale.toString(double(size.x), 'f', 2));
    return QStringLiteral("w: %1,  h: %2")
        .arg(locale.toString(double(size.x), 'f', 2), locale.toString(double(size.y), 'f', 2));
}

BasicShapeTool::BasicShapeTool(EditWindow *view) : SelectionTool(view)
{
    pressed = false;
    // A press on a shape's body must not grab the selection, so a drag from there draws.
    clickSelects = false;
}

Point2 BasicShapeTool::previewMirror()
{
    // The creation commands scale y by -1 for an upright shape; the preview works in scene
    // axes, so its y sign is the other way round.
    const Point2 scale = UndoCreatePrimitive::mirrorScale();
    return Point2(scale.x, -scale.y);
}

void BasicShapeTool::mousePress(Point2 p)
{
    // The base class goes first because it settles dragMode, which selectionHasPress() reads.
    SelectionTool::mousePress(p);
    if (selectionHasPress())
        return;
    SnapResult scratch;
    scratch.clear();
    snapPoint(p, nullptr, -1, -1, &scratch, kShapeToolSnapFlags, false);
    updateGuides(ToolKeyboard::modifiers() & Qt::AltModifier, false, &scratch, p);
    pressPoint = currentPoint = p;
    square = false;
    dragStarted = false;
    boxSize = Point2(0.0f, 0.0f);
    pressed = true;
    refresh();
}

void BasicShapeTool::mouseMove(Point2 p)
{
    if (selectionHasPress() || !pressed) {
        SelectionTool::mouseMove(p);
        return;
    }
    snap.clear();
    snapPoint(p, nullptr, -1, -1, &snap, kShapeToolSnapFlags, false);
    switch (snap.kind) {
    case SnapCenter:
    case SnapIntersection: setCursorIndex(kIntersectionCursor); break;
    case SnapNode: setCursorIndex(kPointCursor); break;
    case SnapOnEdge: setCursorIndex(kLineCursor); break;
    case SnapMidpoint: setCursorIndex(kLineCentreCursor); break;
    default: setCursorIndex(ToolCursor::kArrowIndex); break;
    }
    currentPoint = p;
    refresh();
}

void BasicShapeTool::refresh()
{
    if (selectionHasPress() || !pressed) {
        SelectionTool::refresh();
        return;
    }
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    // The keys are read here and not in the mouse handlers, so a refresh() without pointer
    // movement picks up a changed Shift or Ctrl.
    square = mods & Qt::ShiftModifier;
    const bool fromCentre = mods & Qt::ControlModifier;
    snapPoint(currentPoint, nullptr, -1, -1, nullptr, kShapeToolSnapFlags, false);
    updateGuides(mods & Qt::AltModifier, false, &snap, currentPoint);
    // Dividing by viewPixelSize compares in view pixels: 3 mm at 0.5 mm per pixel is 6 px. Once
    // passed, the threshold is not asked again until the next press, so dragging back to the start
    // still updates the box.
    if (!dragStarted) {
        const float px = std::hypot(currentPoint.x - pressPoint.x, currentPoint.y - pressPoint.y) / viewPixelSize;
        if (px < dragThresholdPx())
            return;
        dragStarted = true;
    }
    const ShapeBox box = shapeBoxFromDrag(pressPoint, currentPoint, square, fromCentre);
    boxCentre = box.centre;
    boxSize = box.size;
    viewChangedPending = true;
}

void BasicShapeTool::mouseRelease(Point2 p)
{
    mouseMove(p);
    // The drag flag outlives a creation; a release whose press never reached the tool (the
    // second release of a double click) must not create the last box again.
    if (selectionHasPress() || !dragStarted || !pressed) {
        SelectionTool::mouseRelease(p);
        return;
    }
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    UndoCreatePrimitive *command = makeUndoCommand();
    const QString stepName = command->name();
    Shape *created = command->shape;
    stack.push(command);
    stack.setGroupName(stepName);
    stack.push(new UndoChangeSelection(QList<Shape *>{created}));
    stack.endGroup();
    // SelectionTool::mouseRelease() is not called on this path, so the press is ended here and the
    // handles are rebuilt for the newly selected shape.
    clickedShape = nullptr;
    rebuildHandles(false);
    pressed = false;
    guidesVisible = false;
}

void BasicShapeTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (selectionHasPress() || !pressed) {
        SelectionTool::draw(painter, sceneToView);
        return;
    }
    drawGuides(painter, sceneToView);
    // Only a box with both sides zero is skipped; an exactly horizontal or vertical drag still
    // reaches drawPreviewShape().
    if (boxSize.x == 0.0f && boxSize.y == 0.0f)
        return;
    const LayerPaletteEntry *layer = currentLayerSlot();
    QPen pen(layer ? layer->color : QColor(Qt::black));
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    drawPreviewShape(painter, sceneToView);
}

bool BasicShapeTool::statusText(QString &text, bool &replace)
{
    if (selectionHasPress())
        return SelectionTool::statusText(text, replace);
    replace = false;
    // boxSize survives the release, so the last size stays readable until a new drawing press sets
    // it to zero.
    text = shapeBoxStatus(boxSize, square);
    return true;
}
