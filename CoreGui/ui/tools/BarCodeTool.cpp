/*
 * Turns a drag into a square box, and the box into a new bar code with its dialog open. mousePress
 * stores the start point, mouseMove keeps the latest one and calls refresh, which works out
 * boxCentre and boxSize once the pointer has gone far enough, and mouseRelease has the bar code
 * built from that box. While the selection tool holds the press, or no press is active, moves,
 * refreshes and drawing go to SelectionTool; a press released without a drag is settled there too.
 */
#include "ui/tools/BarCodeTool.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BarCodeShape.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BarCodeCreation.h"
#include "ui/tools/BasicShapeTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace {

const AppPrefs &prefs()
{
    // Default preferences stand in while the global ones are null, so callers can read fields
    // without a check.
    static const AppPrefs fallback;
    return appGlobals.prefs ? *appGlobals.prefs : fallback;
}

} // namespace

QString BarCodeTool::hint()
{
    return QCoreApplication::translate("BarCodeTool", "Click and drag to create and size a new bar code");
}

BarCodeTool::BarCodeTool(EditWindow *view) : SelectionTool(view)
{
    pressed = false;
    dragStarted = false;
    clickSelects = false;
    view->host().showHighlitMessage(hint(), false);
    setToolCursor(kBarCodeCursor);
}

BarCodeTool::~BarCodeTool()
{
    view->host().clearHighlitMessage();
    setArrowCursor();
}

// Checked by press, move, refresh and release; draw and statusText do not ask, so painting goes on
// while the dialog is open.
bool BarCodeTool::blocked() const
{
    return view->host().modelessDialogOpen();
}

void BarCodeTool::mousePress(Point2 p)
{
    if (blocked())
        return;
    view->host().clearHighlitMessage();
    // The base class goes first because its handling of the press decides dragMode, which
    // selectionHasPress reads on the next line.
    SelectionTool::mousePress(p);
    if (selectionHasPress())
        return;
    SnapResult scratch;
    scratch.clear();
    snapPoint(p, nullptr, -1, -1, &scratch, kShapeToolSnapFlags, false);
    updateGuides(ToolKeyboard::modifiers() & Qt::AltModifier, false, &scratch, p);
    pressPoint = currentPoint = p;
    pressed = true;
    dragStarted = false;
    refresh();
}

void BarCodeTool::mouseMove(Point2 p)
{
    if (blocked())
        return;
    if (selectionHasPress() || !pressed) {
        SelectionTool::mouseMove(p);
        return;
    }
    snap.clear();
    snapPoint(p, nullptr, -1, -1, &snap, kShapeToolSnapFlags, false);
    switch (snap.kind) {
    case SnapCenter:
    case SnapIntersection: setIntersectionCursor(); break;
    case SnapNode: setPointCursor(); break;
    case SnapOnEdge:
    case SnapMidpoint: setLineCursor(); break;
    default: setToolCursor(kBarCodeCursor); break;
    }
    currentPoint = p;
    refresh();
}

void BarCodeTool::refresh()
{
    if (blocked())
        return;
    if (selectionHasPress() || !pressed) {
        update(kBarCodeCursor);
        return;
    }
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    // No result is asked for here, so `snap` still holds what the last mouseMove found, and
    // updateGuides gets that.
    snapPoint(currentPoint, nullptr, -1, -1, nullptr, kShapeToolSnapFlags, false);
    // A bar code is square whatever Shift says.
    square = true;
    updateGuides(mods & Qt::AltModifier, false, &snap, currentPoint);
    if (!dragStarted) {
        // Dividing by viewPixelSize turns the scene distance into pixels, so the threshold feels
        // the same at any zoom: 2 mm at a pixel size of 0.25 counts as 8. Once dragStarted is set
        // the test is skipped, and the box may shrink again below the threshold.
        const float px = std::hypot(currentPoint.x - pressPoint.x, currentPoint.y - pressPoint.y) / viewPixelSize;
        if (px < prefs().DragSelThreshold)
            return;
        dragStarted = true;
    }
    const ShapeBox box = shapeBoxFromDrag(pressPoint, currentPoint, true, mods & Qt::ControlModifier);
    boxCentre = box.centre;
    boxSize = box.size;
    viewChangedPending = true;
}

void BarCodeTool::mouseRelease(Point2 p)
{
    if (blocked())
        return;
    // Brings the box up to the release point first; this call can also be the one that crosses the
    // threshold and starts the drag.
    mouseMove(p);
    if (selectionHasPress() || !dragStarted) {
        SelectionTool::mouseRelease(p);
        return;
    }
    if (pressed) {
        // Cleared before the dialog is opened, so a draw or refresh during that call no longer
        // sees a drag.
        pressed = false;
        clickedShape = nullptr;
        createBarCode();
    }
    dragStarted = false;
    pressed = false;
    view->host().showHighlitMessage(hint(), false);
    guidesVisible = false;
    setToolCursor(kBarCodeCursor);
}

BarCodeShape *BarCodeTool::makeBarCode() const
{
    auto *code = new BarCodeShape;
    // The shape stores half extents and is then moved to the box centre: a 30 mm box gives 15 and
    // 15.
    code->halfWidth = boxSize.x / 2.0f;
    code->halfHeight = boxSize.y / 2.0f;
    code->content.clear();
    code->translate(boxCentre);
    const LayerPaletteEntry *layer = currentLayerSlot();
    code->cutSetting = cutSettingAt(layer ? layer->index : 0, false);
    const AppPrefs &p = prefs();
    code->setEvalMode(p.LastBarCode_EvalType);
    code->setVariableOffset(p.LastBarCode_VarOffset);
    // One block: setting the type alone would put the type's default options in.
    code->settings.type = p.LastBarCode_CodeType;
    code->settings.option1 = p.LastBarCode_Opt1;
    code->settings.option2 = p.LastBarCode_Opt2;
    code->settings.option3 = p.LastBarCode_Opt3;
    code->settings.showText = p.LastBarCode_ShowText;
    code->settings.processControlChars = p.LastBarCode_ProcessControlChars;
    code->settings.inputMode = p.LastBarCode_InputMode;
    // Comes after the content and settings are filled in, the same order BarCodeCreation::close
    // keeps.
    code->markSymbolChanged();
    return code;
}

void BarCodeTool::createBarCode()
{
    BarCodeShape *code = makeBarCode();
    std::unique_ptr<BarCodeCreation> creation = BarCodeCreation::record(code);
    setArrowCursor();
    auto *dialog = new BarCodeWidget(view->window());
    dialog->setShape(code);
    // The creation must know its dialog before it is moved away on the next line; without one, an
    // accepted close would return without copying the values.
    creation->setDialog(dialog);
    view->host().showBarCodeDialog(dialog, std::move(creation));
}

void BarCodeTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (selectionHasPress() || !pressed) {
        SelectionTool::draw(painter, sceneToView);
        return;
    }
    drawGuides(painter, sceneToView);
    if (!dragStarted || (boxSize.x == 0.0f && boxSize.y == 0.0f))
        return;
    const LayerPaletteEntry *layer = currentLayerSlot();
    QPen pen(layer ? layer->color : QColor(Qt::black));
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The view transform may flip an axis and swap the corners, so the rectangle is normalized
    // before it is drawn.
    const QPointF a = sceneToView.map(QPointF(boxCentre.x - boxSize.x / 2.0f, boxCentre.y - boxSize.y / 2.0f));
    const QPointF b = sceneToView.map(QPointF(boxCentre.x + boxSize.x / 2.0f, boxCentre.y + boxSize.y / 2.0f));
    painter->drawRect(QRectF(a, b).normalized());
}

bool BarCodeTool::statusText(QString &text, bool &replace)
{
    if (selectionHasPress())
        return SelectionTool::statusText(text, replace);
    replace = false;
    text = shapeBoxStatus(boxSize, square);
    return true;
}
