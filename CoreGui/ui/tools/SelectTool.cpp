/*
 * Turns pointer and key input into selection changes, handle drags, guide lines and quick commands
 * on the selected shapes. mousePress settles what a drag would do and stores it in dragMode,
 * mouseMove starts the drag once the pointer has travelled far enough, and mouseRelease commits
 * the result. While a drag runs, its change lives in pendingEdit and reaches the undo stack only
 * at the release, so cancelling or destroying the tool can still undo it. Handles must be rebuilt
 * whenever the selection changes, because activeHandle and the move handle lookup read that list.
 */
#include "ui/tools/SelectTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoChangeRectCornerRadius.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeTextBend.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/shapeops/ArrangeCommands.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QTimerEvent>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
// How far the view scrolls per auto-scroll tick, in view pixels per pixel beyond the edge,
// and the largest distance beyond each edge that still speeds it up.
constexpr float kScrollFactor = 0.25f;
constexpr float kScrollReachLeft = 54.0f;
constexpr float kScrollReachOther = 50.0f;
// A guide line runs this far either way from the scene origin.
constexpr float kGuideHalfLength = 40000.0f;
constexpr int kGuideLayerSlot = 30;
constexpr float kAltPickFactor = 3.0f;
constexpr int kDeferredEditMs = 1;
const QColor kGuideLineColour(243, 105, 38);
const QColor kConstraintRayColour(64, 0, 255, 64);
constexpr float kConstraintRayPx = 2000.0f;
// Native virtual key codes of the comma and period keys where the platform reports them.
constexpr quint32 kNativeComma = 188;
constexpr quint32 kNativePeriod = 190;

ShapeSelection &mainSelection()
{
    // The selection must exist before the tool is built, since the constructor already reads it
    // through showShapeHint.
    return *appGlobals.selection;
}

// The circle the bend lays a single text's baseline on, while its bend handle is dragged: it
// touches the baseline at the text's origin and runs through the bend point.
void drawBendCircle(QPainter *painter, const QTransform &sceneToView)
{
    static const QColor kBendCircleColour(0, 0, 255, 96);
    constexpr float kMinRadius = 0.001f;
    constexpr float kMaxRadius = 10000000.0f;
    const ShapeSelection &selection = mainSelection();
    if (selection.size() != 1 || selection.shapes.first()->kind() != ShapeKind::Text)
        return;
    auto *text = static_cast<TextShape *>(selection.shapes.first());
    const Point2 b = text->bendHandle;
    // The circle has its centre at (0, r) and passes through the origin, which gives r = (x² + y²)
    // / 2y. A handle at (3, 1) gives r = 5, and a negative y puts the centre on the other side of
    // the baseline.
    const float r = (b.x * b.x + b.y * b.y) / (2.0f * b.y);
    // A handle level with the baseline divides by zero and gives infinity or NaN. The negated test
    // rejects both, as NaN fails every comparison.
    if (!(std::fabs(r) > kMinRadius && std::fabs(r) < kMaxRadius))
        return;
    painter->save();
    painter->setTransform(Matrix2x3::combinedWith(text->worldTransform(), sceneToView));
    QPen pen(kBendCircleColour);
    // A cosmetic pen keeps its width in pixels although the painter now carries the text's own
    // scale.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QPointF(0.0, r), double(std::fabs(r)), double(std::fabs(r)));
    painter->restore();
}

bool documentOpen()
{
    return appGlobals.document != nullptr;
}

AppPrefs &prefs()
{
    // With no application preferences, callers share one default object, so they never need a null
    // check.
    static AppPrefs fallback;
    return appGlobals.prefs ? *appGlobals.prefs : fallback;
}

bool hasCtrl(Qt::KeyboardModifiers m)
{
    return m & Qt::ControlModifier;
}

bool hasShift(Qt::KeyboardModifiers m)
{
    return m & Qt::ShiftModifier;
}

} // namespace

SelectionTool::SelectionTool(EditWindow *view) : UIToolWithGuides(view)
{
    guidesVisible = false;
    showHorizontalGuide = false;
    pressSnap.clear();
    buildRotateImages();
    showShapeHint();
}

SelectionTool::~SelectionTool()
{
    stopScrollTimer();
    // An edit still pending was never pushed, so the undo stack cannot take it back; it has to be
    // undone here.
    if (pendingEdit) {
        // A drag torn down with the tool leaves the shapes as they were.
        pendingEdit->undo();
        pendingEdit.reset();
    }
    if (hintShown)
        view->host().clearHighlitMessage();
}

void SelectionTool::stopScrollTimer()
{
    // Zero means no timer is running, so this may be called at any time, also twice in a row.
    if (scrollTimer) {
        killTimer(scrollTimer);
        scrollTimer = 0;
    }
}

int SelectionTool::firstMoveHandle() const
{
    for (int i = 0; i < handles.size(); ++i) {
        if (handles[i].kind == HandleMove)
            return i;
    }
    return -1;
}

void SelectionTool::mousePress(Point2 p)
{
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    // Selecting is the default; the guide line and handle branches below override it. The
    // per-press flags are reset here so nothing carries over from the last press.
    dragMode = DragSelect;
    guidesVisible = false;
    currentPoint = pressPoint = p;
    pressed = true;
    pressSnapApplied = false;
    dragStarted = false;
    constrained = false;
    swallowRelease = false;
    clickedShape = nullptr;

    int h = handleAt(p);
    pressBox = selectionBox;
    // Alt swaps the click tolerance for three times the snap distance. The result is in pixels and
    // becomes scene units only at the hit test.
    const float tolerancePx =
        (mods & Qt::AltModifier) ? prefs().objSnapDistance() * kAltPickFactor : prefs().clickSelTolerance();
    pressSnap.clear();
    // Remembers that the pointer was on a handle itself, since h may later be set to the move
    // handle for a press on a shape's outline.
    bool fromHandleAt = h >= 0;

    // Only a plain press off the handles can start a guide line or grab a shape directly. With
    // Shift or Ctrl the press stays a selection, which the release resolves.
    if (h < 0 && !hasShift(mods) && !hasCtrl(mods) && documentOpen()) {
        const QPointF v = view->mapToView(p);
        if (v.x() < kGuideEdgePx || v.y() < kGuideEdgePx) {
            setLineCursor();
            dragMode = DragGuideLine;
            // In the corner where both edge strips meet, the nearer edge decides. A press at (200,
            // 5) is by the top and gives a horizontal line, one at (5, 200) a vertical one.
            horizontalGuideLine = v.y() <= v.x();
            return;
        }
        QList<Shape *> hits;
        appGlobals.document->hitTestShapes(p, tolerancePx * viewPixelSize, hits, false, true);
        Shape *hit = hits.isEmpty() ? nullptr : hits.first();
        if (hit && prefs().FilledView) {
            // In filled view the shape found at the point takes precedence over the outline hit,
            // which stays only when nothing is found. A shape without a cut setting passes -1 as
            // its priority.
            int32_t priority = hit->cutSetting ? hit->cutPriority() : -1;
            if (Shape *filled = appGlobals.document->findShapeAt(p, priority, false))
                hit = filled;
        }
        if (hit) {
            // A shape already selected leaves clickedShape null, so dragging it moves the whole
            // selection instead of reducing it to that shape.
            if (!hit->isSelected())
                clickedShape = hit;
            Point2 q = p;
            snapPointWith(q, prefs().objSnapEnabled(), prefs().gridSnapEnabled(), nullptr, -1, -1, &pressSnap,
                          SnapFlag::NoControlPoints, false);
            if (pressSnap.shape && pressSnap.shape->isHidden())
                pressSnap.kind = SnapNone;
            // Pressing on a shape acts like pressing the move handle. With no handles yet this
            // gives -1, and mouseMove picks up the move handle once the shape is selected.
            if (clickSelects)
                h = firstMoveHandle();
        }
    }

    if (h >= 0) {
        activeHandle = handles[h];
        // Keeps the gap between pointer and handle: a handle at (50, 20) pressed at (48, 21) gives
        // (2, -1).
        grabOffset = Point2(activeHandle.x - p.x, activeHandle.y - p.y);
        dragMode = activeHandle.kind;
        // A drag by the move handle itself takes the centre of the selection box as its snap
        // point, while a drag by a shape keeps the point found on it above.
        if (fromHandleAt && activeHandle.kind == HandleMove) {
            pressSnap.clear();
            pressSnap.kind = SnapCenter;
            const Point2 c = pressBox.center();
            pressSnap.x = c.x;
            pressSnap.y = c.y;
        }
        if (activeHandle.kind == HandleRotate || activeHandle.kind == HandleModelRotate)
            view->setCursor(Qt::ArrowCursor);
    }
}

void SelectionTool::refresh()
{
    update(ToolCursor::kArrowIndex);
}

void SelectionTool::mouseMove(Point2 p)
{
    // While hovering, the press point follows the pointer so refresh works from the current
    // position.
    if (!pressed) {
        pressPoint = p;
        refresh();
        return;
    }
    if (!dragStarted) {
        const Point2 d(p.x - pressPoint.x, p.y - pressPoint.y);
        // Measured in pixels: a move of 0.6 units at 0.2 units per pixel is 3 pixels. Until the
        // threshold is reached the press still counts as a click.
        if (std::hypot(d.x, d.y) / viewPixelSize < prefs().DragSelThreshold)
            return;
        dragStarted = true;
        // Dragging an unselected shape selects it first. The handles are then rebuilt, and the
        // active handle and press box taken again, because the old ones belong to the previous
        // selection.
        if (clickedShape && clickSelects) {
            appGlobals.undoStack.push(new UndoChangeSelection(clickedShape));
            clickedShape = nullptr;
            rebuildHandles(false);
            dragMode = HandleMove;
            const int m = firstMoveHandle();
            if (m >= 0)
                activeHandle = handles[m];
            pressBox = selectionBox;
            showShapeHint();
        }
    }
    currentPoint = p;
    viewPos = view->mapToView(p);
    const Rect2 local(0.0f, 0.0f, viewRect.width, viewRect.height);
    if (!local.containsPoint(Point2::fromQPointF(viewPos))) {
        // A pointer held still outside the view sends no more move events, so a timer keeps the
        // scrolling going. The check prevents a second timer from replacing the stored id.
        if (!scrollTimer)
            scrollTimer = startTimer(kScrollIntervalMs, Qt::CoarseTimer);
    } else {
        stopScrollTimer();
    }
    refresh();
    viewChangedPending = true;
}

void SelectionTool::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == scrollTimer)
        scrollTick();
}

void SelectionTool::scrollTick()
{
    // viewPos is in the view's own pixels, so the view's rectangle is taken at the origin.
    const float left = 0.0f;
    const float top = 0.0f;
    const float right = viewRect.width;
    const float bottom = viewRect.height;
    const float x = float(viewPos.x());
    const float y = float(viewPos.y());
    float e = 0.0f;
    // The sign gives the direction and the size the speed: 20 pixels beyond the left edge gives 20
    // and pans by 5 pixels a tick, while 80 beyond the right is capped to -50 and pans by -12.5.
    if (x < left)
        e = std::min(left - x, kScrollReachLeft);
    else if (x > right)
        e = -std::min(x - right, kScrollReachOther);
    float f = 0.0f;
    if (y < top)
        f = std::min(top - y, kScrollReachOther);
    else if (y > bottom)
        f = -std::min(y - bottom, kScrollReachOther);
    if (e == 0.0f && f == 0.0f)
        return;
    // Flipping a unit vector yields just the sign of each axis, so the pan follows the view's
    // orientation.
    const Point2 s = prefs().flipForView(Point2(1.0f, 1.0f));
    view->panBy(QPointF(s.x * e * kScrollFactor, s.y * f * kScrollFactor));
    // After the pan the same view pixel lies over another scene point, so the drag position is
    // worked out again before refresh uses it.
    currentPoint = view->mapToScene(QPoint(int(viewPos.x()), int(viewPos.y())));
    refresh();
}

void SelectionTool::mouseRelease(Point2 p)
{
    // A press given up with Escape has nothing left to finish.
    if (!pressed)
        return;
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    // A click that never became a drag selects its shape here; for a drag, mouseMove has already
    // done so.
    if (!dragStarted && clickedShape && clickSelects) {
        appGlobals.undoStack.push(new UndoChangeSelection(clickedShape));
        rebuildHandles(false);
        showShapeHint();
    }
    // Taken before clickedShape is cleared. It keeps releaseSelection from picking again and
    // replacing the selection just made.
    const bool clickedSelected = !dragStarted && clickedShape && clickSelects;
    clickedShape = nullptr;
    guidesVisible = false;
    if (swallowRelease) {
        swallowRelease = false;
        pressed = false;
        return;
    }
    // Runs the last move while pressed is still set, so the edit ends exactly where the button was
    // let go.
    mouseMove(p);
    pressed = false;
    // Comes after that move, which may itself have started the timer if the release was outside
    // the view.
    stopScrollTimer();

    if (documentOpen() && (dragMode == DragSelect || dragMode == DragIdle)) {
        if (!clickedSelected)
            releaseSelection(p, mods);
    } else if (dragMode == HandleMove || dragMode == HandleScale || dragMode == HandleRotate
               || dragMode == HandleShear || dragMode == HandleModelScale || dragMode == HandleModelRotate) {
        // The undo stack takes over the edit, leaving pendingEdit empty for the next drag. It is
        // null when the drag never produced an edit.
        if (pendingEdit)
            appGlobals.undoStack.push(pendingEdit.release());
    } else if (dragMode == DragGuideLine) {
        addGuideLine();
    }
    // The Ctrl set of handles stays up only when Ctrl is the sole modifier held.
    rebuildHandles((mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
                   == Qt::ControlModifier);
    dragMode = DragIdle;
}

void SelectionTool::releaseSelection(Point2 p, Qt::KeyboardModifiers mods)
{
    const float d = std::hypot(pressPoint.x - currentPoint.x, pressPoint.y - currentPoint.y) / viewPixelSize;
    QList<Shape *> picked;
    pickShapes(picked, d, p, pressPoint, currentPoint);
    const QList<Shape *> &current = mainSelection().shapes;
    QList<Shape *> next = current;
    bool changed = false;
    if (!hasShift(mods) && !hasCtrl(mods)) {
        const bool bothEmpty = picked.isEmpty() && current.isEmpty();
        const bool sameSingle = picked.size() == 1 && current.size() == 1 && picked.first() == current.first();
        // The lists are compared in order, so the same shapes picked in another order still count
        // as a change. An empty pick with something selected clears the selection.
        if (!bothEmpty && !sameSingle && picked != current) {
            next = picked;
            changed = true;
        }
    } else if (!picked.isEmpty()) {
        for (Shape *s : picked) {
            const bool selected = next.contains(s);
            // Shift only adds, Ctrl toggles, and both together only remove. With A and B selected
            // and B and C picked, the results are A B C, A C, and A.
            if (hasShift(mods) && !hasCtrl(mods)) {
                if (!selected) {
                    next.append(s);
                    changed = true;
                }
            } else if (hasCtrl(mods) && !hasShift(mods)) {
                if (selected)
                    next.removeOne(s);
                else
                    next.append(s);
                changed = true;
            } else if (selected) {
                next.removeOne(s);
                changed = true;
            }
        }
    }
    // One command covers the whole pick, so a single undo restores the earlier selection.
    if (changed)
        appGlobals.undoStack.push(new UndoChangeSelection(next));
    showShapeHint();
}

void SelectionTool::addGuideLine()
{
    const QPointF v = view->mapToView(currentPoint);
    auto *line = new PathShape;
    // A line let go inside its own edge strip is given up, which is how a guide drag is called
    // off.
    if (horizontalGuideLine && v.y() >= kGuideEdgePx) {
        line->addLine({-kGuideHalfLength, currentPoint.y}, {kGuideHalfLength, currentPoint.y});
    } else if (!horizontalGuideLine && v.x() >= kGuideEdgePx) {
        line->addLine({currentPoint.x, -kGuideHalfLength}, {currentPoint.x, kGuideHalfLength});
    } else {
        // No command has received the line at this point, so it must be freed here.
        delete line;
        return;
    }
    line->cutSetting = cutSettingAt(kGuideLayerSlot, false);
    appGlobals.undoStack.push(
        new UndoImportShape(line, QCoreApplication::translate("SelectionTool", "Add Guide Line"), nullptr));
}

void SelectionTool::cancelDrag()
{
    // The edit was never pushed, so undoing and dropping it leaves no trace on the undo stack.
    // Clearing pressed then makes the coming mouse release return at once.
    if (pendingEdit) {
        pendingEdit->undo();
        pendingEdit.reset();
    }
    stopScrollTimer();
    pressed = false;
    clickedShape = nullptr;
    guidesVisible = false;
    showStatus = false;
    dragMode = DragIdle;
    rebuildHandles(false);
    viewChangedPending = true;
}

void SelectionTool::mouseDoubleClick(Point2 p)
{
    stopScrollTimer();
    ShapeSelection &sel = mainSelection();
    if (sel.size() == 1) {
        Shape *s = sel.shapes.first();
        const int h = handleAt(p);
        const int handleKind = h >= 0 ? handles[h].kind : -1;
        if (s->kind() == ShapeKind::Text) {
            auto *text = static_cast<TextShape *>(s);
            // The second click's release is still to come; without this flag it would be handled
            // as a click of its own.
            swallowRelease = true;
            if (handleKind == HandleTextBend && text->bend) {
                appGlobals.undoStack.push(new UndoChangeTextBend(text, false, text->bendHandle));
            } else {
                const bool dialog = prefs().AlwaysTextDlg;
                ViewHost *host = &view->host();
                // The editor opens after this event has been handled. The lambda captures the host
                // and not the tool, so the tool may be replaced meanwhile, and using the view as
                // context cancels the call if the view is destroyed.
                QTimer::singleShot(kDeferredEditMs, view, [host, dialog] { host->editSelectedText(dialog); });
            }
            return;
        }
        if (s->kind() == ShapeKind::Rect) {
            auto *rect = static_cast<RectShape *>(s);
            // Double-clicking the radius handle squares the corners. With a radius of 0 there is
            // nothing to reset, and the event goes on as an ordinary press.
            if (handleKind == HandleCornerRadius && rect->cornerRadius != 0.0f) {
                swallowRelease = true;
                appGlobals.undoStack.push(new UndoChangeRectCornerRadius(rect, 0.0f));
                return;
            }
        }
        if (s->kind() == ShapeKind::BarCode) {
            swallowRelease = true;
            ViewHost *host = &view->host();
            QTimer::singleShot(kDeferredEditMs, view, [host] { host->editSelectedBarCode(); });
        }
    }
    // mousePress clears the flag, so the value set for a bar code has to be carried across the
    // call.
    const bool keepSwallow = swallowRelease;
    mousePress(p);
    swallowRelease = keepSwallow;
}

void SelectionTool::viewChanged()
{
    rebuildHandles(false);
}

void SelectionTool::selectionChanged()
{
    // During a drag that shows its status the handles are left alone, because the drag still
    // depends on them.
    if (pressed && showStatus)
        return;
    rebuildHandles(false);
}

bool SelectionTool::finish()
{
    rebuildHandles(false);
    return true;
}

bool SelectionTool::statusText(QString &text, bool &replace)
{
    replace = false;
    if (!showStatus)
        return false;
    text = status;
    return true;
}

bool SelectionTool::keyPress(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Escape && pressed) {
        // A drag given up leaves the shapes and the history as they were before the press.
        cancelDrag();
        return true;
    }
    // Pressing Ctrl while idle swaps in the other set of handles. Returning false leaves the key
    // free for other uses, and a drag in progress keeps the handles it has.
    if (key == Qt::Key_Control && !pressed) {
        rebuildHandles(true);
        viewChangedPending = true;
        return false;
    }
    const bool ctrl = hasCtrl(mods);
    const bool alt = mods & Qt::AltModifier;
    const bool shift = hasShift(mods);
    // The native code still identifies the key when Qt reports another one, as when Shift turns a
    // comma into a less-than sign.
    const quint32 native = event->nativeVirtualKey();
    const bool commaKey = key == Qt::Key_Comma || native == kNativeComma;
    const bool periodKey = key == Qt::Key_Period || native == kNativePeriod;
    const QString text = event->text();
    auto rotate = [](float degrees) { rotateSelection(mainSelection(), degrees * kDegToRad); };

    if (ctrl && !alt) {
        if (commaKey || periodKey) {
            // With Ctrl the steps are fine ones: comma turns by -15 degrees, Shift and comma by
            // -1.5.
            const float step = shift ? 1.5f : 15.0f;
            rotate(commaKey ? -step : step);
            return true;
        }
        if (text == QLatin1String(","))
            rotate(-15.0f);
        else if (text == QLatin1String("."))
            rotate(15.0f);
        else if (text == QLatin1String("<"))
            rotate(-1.5f);
        else if (text == QLatin1String(">"))
            rotate(1.5f);
        return false;
    }
    if (ctrl || alt)
        return false;
    if (commaKey || periodKey) {
        const float step = shift ? 45.0f : 90.0f;
        rotate(commaKey ? -step : step);
        return true;
    }
    if (text == QLatin1String(",") || text == QLatin1String(".") || text == QLatin1String("<")
        || text == QLatin1String(">")) {
        // When only the typed character identifies the key, it gives both direction and step: "<"
        // turns by -45 degrees and "." by 90.
        const bool minus = text == QLatin1String(",") || text == QLatin1String("<");
        const float step = (text == QLatin1String(",") || text == QLatin1String(".")) ? 90.0f : 45.0f;
        rotate(minus ? -step : step);
        return true;
    }
    using Command = ViewHost::SelectionCommand;
    // Left unset on purpose: the default case returns, so every path to the call below has
    // assigned it. Shift is not excluded, so capitals work too.
    Command command;
    switch (key) {
    case Qt::Key_B: command = Command::AlignBottom; break;
    case Qt::Key_C: command = Command::AlignVCenters; break;
    case Qt::Key_E: command = Command::AlignHCenters; break;
    case Qt::Key_H: command = Command::FlipHorizontal; break;
    case Qt::Key_L: command = Command::AlignLeft; break;
    case Qt::Key_P: command = Command::MoveToPageCenter; break;
    case Qt::Key_R: command = Command::AlignRight; break;
    case Qt::Key_T: command = Command::AlignTop; break;
    case Qt::Key_V: command = Command::FlipVertical; break;
    default: return false;
    }
    view->host().runSelectionCommand(command);
    return true;
}

bool SelectionTool::keyRelease(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control && !pressed) {
        rebuildHandles(false);
        viewChangedPending = true;
    }
    return false;
}

void SelectionTool::showShapeHint()
{
    ShapeSelection &sel = mainSelection();
    QString hint;
    if (sel.size() == 1) {
        const int kind = sel.shapes.first()->kind();
        if (kind == ShapeKind::Rect)
            hint = QCoreApplication::translate("SelectionTool",
                                               "Hold the (Ctrl/\u2318) key to show the corner radius control");
        else if (kind == ShapeKind::Polygon)
            hint = QCoreApplication::translate("SelectionTool",
                                               "Hold the (Ctrl/\u2318) key to show the polygon sides control");
    }
    if (!hint.isEmpty()) {
        view->host().showHighlitMessage(hint);
        hintShown = true;
        return;
    }
    // Clears the tool's own hint, or any message when the selection is not a single shape. With
    // one shape of another kind and no hint of ours showing, the message is left as it is.
    if (hintShown || sel.size() != 1) {
        view->host().clearHighlitMessage();
        hintShown = false;
    }
}

void SelectionTool::setCursorIndex(int index)
{
    // Indexes above the arrow's fall back to the arrow; lower ones pass through unchanged.
    setToolCursor(std::min(index, ToolCursor::kArrowIndex));
}

void SelectionTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (pressed) {
        // The guide preview is drawn in view pixels, so only the pointer position is mapped and
        // the line simply runs across the view.
        if (dragMode == DragGuideLine) {
            const QPointF v = view->mapToView(currentPoint);
            painter->setPen(QPen(kGuideLineColour));
            if (horizontalGuideLine)
                painter->drawLine(QPointF(0, v.y()), QPointF(10000, v.y()));
            else
                painter->drawLine(QPointF(v.x(), 0), QPointF(v.x(), 10000));
        } else if (dragMode == DragSelect || dragMode == DragIdle) {
            drawDragRect(painter, pressPoint, currentPoint);
        } else if (dragMode == HandleMove || dragMode == HandleScale) {
            drawGuides(painter, sceneToView);
        } else if (dragMode == HandleTextBend) {
            drawBendCircle(painter, sceneToView);
        }
        if (constrained) {
            const QPointF o = view->mapToView(pressPoint);
            painter->setPen(QPen(kConstraintRayColour));
            // Eight rays, 45 degrees apart, start at the press point and show the directions a
            // constrained drag may take; i = 2 gives 90 degrees.
            for (int i = 0; i < 8; ++i) {
                const float a = float(i) * 45.0f * kDegToRad;
                painter->drawLine(o, o + QPointF(kConstraintRayPx * std::cos(a), kConstraintRayPx * std::sin(a)));
            }
        }
        return;
    }
    // Handles appear only between drags, as the pressed branch above returns before reaching this.
    if (dragMode == DragSelect || dragMode == DragIdle)
        drawHandles(painter, sceneToView);
}
