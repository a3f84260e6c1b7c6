// The design view's input: tool switching, and the mouse, wheel, key and input-method events,
// which go to the current tool as scene points or are the view's own (panning, zoom, nudges,
// Escape, Delete, Space for temporary panning, keypad jogging of the laser).

#include "ui/view/EditWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "document/MainSelection.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoMoveShapes.h"
#include "laser/Core_MachineControl.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/view/ViewHost.h"

#include <QDebug>
#include <QFocusEvent>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <iterator>

namespace {

constexpr int kSelectionToolId = 1;
constexpr int kLineToolId = 2;
constexpr int kTextToolId = 11;
constexpr int kBarCodeToolId = 14;
constexpr int kViewDragId = ToolCatalogue::kViewDragId;
// The basic shape tools, whose one shape may send the operator back to the selection tool.
constexpr int kFirstShapeToolId = 3;
constexpr int kLastShapeToolId = 10;

// Wheel units (eighths of a degree) per zoom step; an ordinary notch of 120 is three steps.
constexpr int kWheelUnitsPerStep = 40;
constexpr float kStepsPerNotch = 3.0f;
// Zoom factors of one notch in and out; the first is 1/0.85 rounded down in single precision.
constexpr float kNotchZoomIn = 1.1764705f;
constexpr float kNotchZoomOut = 0.85f;
constexpr float kKeyZoomIn = 1.25f;
constexpr float kKeyZoomOut = 0.8f;
// Ctrl and Shift together nudge by this part of the Ctrl step.
constexpr float kFineNudgeDivisor = 10.0f;

// One step of the keypad digit keys with continuous jogging off, by digit (Num Lock on).
struct KeypadStep
{
    float dx;
    float dy;
};
constexpr KeypadStep kKeypadSteps[10] = {
    {0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1},
};

// The keys that hold a continuous jog while continuous jogging is on; the index is the bit
// of EditWindow::heldKeypadJogs.
constexpr int kContinuousJogDigits[] = {2, 4, 6, 8};

void sendContinuousJog(Core_MachineControl *control, int index, bool press)
{
    switch (index) {
    case 0: press ? control->JogYNeg_pressed() : control->JogYNeg_released(); break;
    case 1: press ? control->JogXNeg_pressed() : control->JogXNeg_released(); break;
    case 2: press ? control->JogXPos_pressed() : control->JogXPos_released(); break;
    default: press ? control->JogYPos_pressed() : control->JogYPos_released(); break;
    }
}

// The keypad digit of the event, or -1. Qt marks every keypad key with KeypadModifier (on
// Windows as well, where the native codes 0x61 to 0x69 are the same keys), and with Num Lock
// on the digits arrive as Key_0 to Key_9; with it off they are the cursor keys.
int keypadDigit(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::KeypadModifier))
        return -1;
    const int key = event->key();
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return -1;
    return key - Qt::Key_0;
}

int continuousJogIndex(int digit)
{
    for (int i = 0; i < int(std::size(kContinuousJogDigits)); ++i) {
        if (kContinuousJogDigits[i] == digit)
            return i;
    }
    return -1;
}

bool keyboardJoggingApplies(Core_MachineControl *control)
{
    return control && control->continuousJogXYActive();
}

bool documentOpen()
{
    return appGlobals.document != nullptr;
}

// Lines about tool switching and Space only go to the log file.
void debugLog(const QString &line)
{
    if (fileLoggingOn)
        qDebug().noquote() << line;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt;
}

// The keys text is typed and edited with: characters (a chord with Ctrl or Meta is a
// command, Ctrl+Alt being AltGr on Windows), Ctrl+V, and the caret and deleting keys.
bool isTypingKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_V && mods == Qt::ControlModifier)
        return true;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && (mods & ctrlAlt) != ctrlAlt)
        return false;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- Tool switching ---

void EditWindow::setTool(int id)
{
    // A jog key held across the switch would otherwise never be let go: the next tool may be
    // the text tool, which the keypad does not reach.
    releaseKeypadJogs();
    if (toolId == kViewDragId && id != kViewDragId) {
        debugLog(QStringLiteral("ReleaseViewDrag"));
        if (leftDragMode) {
            debugLog(QStringLiteral("-- turned off LeftClickViewDrag"));
            leftDragMode = false;
            setCursor(savedCursor);
        }
    }
    toolId = id;
    if (tool) {
        debugLog(QStringLiteral("Releasing Tool: ") + QLatin1String(tool->name()));
        // An operation in progress (a line being drawn, a live preview step) is ended the way
        // the tool ends it, rather than dropped with the tool.
        tool->finish();
        tool.reset();
    }
    tool = ToolCatalogue::createTool(id, this);
    if (id == kViewDragId) {
        debugLog(QStringLiteral("SetupViewDrag"));
        if (!leftDragMode) {
            debugLog(QStringLiteral("-- turned on LeftClickViewDrag"));
            leftDragMode = true;
            savedCursor = cursor();
            setCursor(Qt::ClosedHandCursor);
        }
    }
    if (tool) {
        const QRect g = geometry();
        tool->viewRect = Rect2(float(g.x()), float(g.y()), float(g.width()), float(g.height()));
        if (viewHost->hasMainWindow()) {
            debugLog(QStringLiteral("Created Tool: ") + QLatin1String(tool->name()));
            tool->viewChanged();
            const AppPrefs *prefs = appGlobals.prefs;
            if (prefs)
                viewHost->applyToolButtonSize(viewHost->highResolutionMode() ? prefs->ToolButtonSizeHDPI
                                                                             : prefs->ToolButtonSize);
        }
    }
    update();
}

void EditWindow::finishToolOperation()
{
    if (tool)
        tool->finish();
    update();
}

void EditWindow::selectionChanged()
{
    if (!tool)
        return;
    tool->selectionChanged();
    update();
    showCursorPosition(cursorScenePos);
}

void EditWindow::keyModifiersChanged()
{
    if (!tool)
        return;
    tool->refresh();
    update();
}

bool EditWindow::forwardTextInput(const QString &text)
{
    return toolId == kTextToolId && tool && tool->inputText(text);
}

void EditWindow::releaseKeypadJogs()
{
    const unsigned held = heldKeypadJogs;
    heldKeypadJogs = 0;
    Core_MachineControl *control = Core_MachineControl::instance();
    if (!held || !control)
        return;
    for (int i = 0; i < int(std::size(kContinuousJogDigits)); ++i) {
        if (held & (1u << i))
            sendContinuousJog(control, i, false);
    }
}

// --- Mouse and wheel ---

void EditWindow::startPan(QMouseEvent *event)
{
    panning = true;
    lastPanPos = Point2::fromQPointF(event->position());
    if (!leftDragMode) {
        savedCursor = cursor();
        setCursor(Qt::ClosedHandCursor);
    }
    leftButtonPan = leftDragMode && event->button() == Qt::LeftButton;
}

void EditWindow::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::MiddleButton:
        startPan(event);
        break;
    case Qt::LeftButton:
        if (leftDragMode || toolId == kViewDragId) {
            startPan(event);
        } else if (documentOpen()) {
            if (tool)
                tool->mousePress(mapToScene(event->position().toPoint()));
            update();
        }
        break;
    case Qt::RightButton:
        // Ends the line being drawn; the context menu is the main window's.
        if (documentOpen() && tool && toolId == kLineToolId)
            tool->finish();
        break;
    default:
        break;
    }
}

void EditWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF pos = event->position();
    if (panning) {
        Point2 d(float(pos.x()) - lastPanPos.x, float(pos.y()) - lastPanPos.y);
        if (appGlobals.prefs)
            d = appGlobals.prefs->flipForView(d);
        lastPanPos = Point2::fromQPointF(pos);
        panBy(d.toQPointF());
        return;
    }
    if (tool && documentOpen()) {
        tool->mouseMove(mapToScene(pos.toPoint()));
        if (tool && tool->viewChangedPending) {
            sendLaserEvent(LaserEventType::ViewChanged);
            if (tool)
                tool->viewChangedPending = false;
        }
    }
    showSnappedCursorPosition(pos.toPoint());
}

void EditWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    const QPoint pos = event->position().toPoint();
    if (button == Qt::MiddleButton || (button == Qt::LeftButton && leftButtonPan)) {
        panning = false;
        leftButtonPan = false;
        if (!leftDragMode)
            setCursor(savedCursor);
    } else if (button == Qt::LeftButton) {
        if (!documentOpen())
            return;
        if (tool) {
            tool->mouseRelease(mapToScene(pos));
            update();
            const bool shapeTool =
                (toolId >= kFirstShapeToolId && toolId <= kLastShapeToolId) || toolId == kBarCodeToolId;
            if (shapeTool && appGlobals.prefs && appGlobals.prefs->RevertToSelectModeAfterShape)
                viewHost->selectTool(kSelectionToolId);
        }
    } else if (button == Qt::RightButton && !documentOpen()) {
        return;
    }
    showSnappedCursorPosition(pos);
}

void EditWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && documentOpen()) {
        if (tool)
            tool->mouseDoubleClick(mapToScene(event->position().toPoint()));
        update();
    } else if (event->button() == Qt::MiddleButton) {
        viewHost->triggerFrameSelection();
    }
}

void EditWindow::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int a = event->angleDelta().y();
    const bool inverted = appGlobals.prefs && appGlobals.prefs->InvertMouseZoom;
    wheelRemainder += inverted ? -a : a;
    // Fine-resolution wheels send small deltas; they add up to whole steps, and the rest
    // (with the sign of the sum) waits for the next event.
    const int n = wheelRemainder / kWheelUnitsPerStep;
    wheelRemainder %= kWheelUnitsPerStep;
    if (n == 0)
        return;
    const float p = float(n) / kStepsPerNotch;
    const float f = p > 0.0f ? std::pow(kNotchZoomIn, p) : std::pow(kNotchZoomOut, -p);
    zoomAt(event->position().toPoint(), f);
}

// --- Keys ---

bool EditWindow::keypadJogPress(QKeyEvent *event)
{
    if (tool && toolId == kTextToolId)
        return false;
    const int digit = keypadDigit(event);
    if (digit < 0)
        return false;
    const int index = continuousJogIndex(digit);
    // A key whose jog runs stays that one jog until it is let go, even if continuous jogging
    // was switched off meanwhile: its repeats must not add step jogs to the moving head.
    if (index >= 0 && (heldKeypadJogs & (1u << index)))
        return true;
    Core_MachineControl *control = Core_MachineControl::instance();
    if (!control)
        return false;
    if (keyboardJoggingApplies(control)) {
        if (index < 0)
            return false;
        if (!event->isAutoRepeat()) {
            heldKeypadJogs |= 1u << index;
            sendContinuousJog(control, index, true);
        }
        return true;
    }
    const KeypadStep step = kKeypadSteps[digit];
    if (step.dx == 0.0f && step.dy == 0.0f)
        return false;
    control->JogXY(step.dx, step.dy, true);
    return true;
}

bool EditWindow::keypadJogRelease(QKeyEvent *event)
{
    const int digit = keypadDigit(event);
    const int index = digit < 0 ? -1 : continuousJogIndex(digit);
    if (index < 0)
        return false;
    const unsigned bit = 1u << index;
    if (heldKeypadJogs & bit) {
        // The jog this view started is let go whatever applies now; only the key's final
        // release ends it.
        if (!event->isAutoRepeat()) {
            heldKeypadJogs &= ~bit;
            if (Core_MachineControl *control = Core_MachineControl::instance())
                sendContinuousJog(control, index, false);
        }
        return true;
    }
    if (tool && toolId == kTextToolId)
        return false;
    // With no jog of this view to end (it was released on focus-out or a tool switch) the
    // key is still the jog key's and goes no further.
    return keyboardJoggingApplies(Core_MachineControl::instance());
}

void EditWindow::nudgeSelection(int key)
{
    AppPrefs *prefs = appGlobals.prefs;
    ShapeSelection &selection = mainSelection();
    if (!prefs || selection.isEmpty())
        return;
    Point2 direction;
    switch (key) {
    case Qt::Key_Left: direction = {-1.0f, 0.0f}; break;
    case Qt::Key_Up: direction = {0.0f, 1.0f}; break;
    case Qt::Key_Right: direction = {1.0f, 0.0f}; break;
    default: direction = {0.0f, -1.0f}; break;
    }
    // The shapes move the way the arrow points on screen.
    direction = prefs->flipForView(direction);
    const Qt::KeyboardModifiers mods = queryModifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    float step = prefs->NormalMoveIncrement;
    if (ctrl && shift)
        step = prefs->ControlMoveIncrement / kFineNudgeDivisor;
    else if (ctrl)
        step = prefs->ControlMoveIncrement;
    else if (shift)
        step = prefs->ShiftMoveIncrement;
    // Quick repeats merge into one step in the undo stack.
    appGlobals.undoStack.push(
        new UndoMoveShapes(selection.shapes, Point2(direction.x * step, direction.y * step)));
    Rect2 united = selection.shapes.first()->bounds();
    for (Shape *s : std::as_const(selection.shapes))
        united.unite(s->bounds());
    showCursorPosition(united.center());
}

void EditWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // While a dialog borrows the view for panning, only the zoom keys work.
    if (toolId == kViewDragId && dialogPanMode && key != Qt::Key_Plus && key != Qt::Key_Minus
        && key != Qt::Key_Equal) {
        event->accept();
        return;
    }
    if (keypadJogPress(event)) {
        event->accept();
        return;
    }
    if (tool && tool->keyPress(event)) {
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        if (tool) {
            if (toolId == kSelectionToolId && !mainSelection().isEmpty()) {
                appGlobals.undoStack.push(new UndoChangeSelection(QList<Shape *>()));
            } else if (!tool->finish()) {
                viewHost->selectTool(kSelectionToolId);
                viewHost->refreshSelectionControls();
            }
        }
        event->accept();
        return;
    case Qt::Key_Space:
        debugLog(QStringLiteral("Space pressed"));
        if (!event->isAutoRepeat() && toolId != kViewDragId && tool && !tool->isBusy()) {
            debugLog(QStringLiteral("Capturing keyboard"));
            grabKeyboard();
            spaceGrab = true;
            returnToolId = toolId;
            viewHost->selectTool(kViewDragId);
        }
        event->accept();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(kKeyZoomIn);
        event->accept();
        return;
    case Qt::Key_Minus:
        zoomBy(kKeyZoomOut);
        event->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // A tool that holds the keyboard (text being typed) keeps Delete for itself.
        if (!keyboardCaptured)
            viewHost->deleteSelection();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        nudgeSelection(key);
        event->accept();
        return;
    default:
        break;
    }
    if (isModifierKey(key)) {
        postLaserEvent(LaserEventType::KeyModifiersChanged);
    } else {
        qDebug().noquote() << QStringLiteral("key press: 0x%1 (%2)")
                                  .arg(QString::number(key, 16),
                                       QKeySequence(key).toString(QKeySequence::NativeText));
    }
    // Left for the main window's shortcuts.
    event->ignore();
}

void EditWindow::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (toolId == kViewDragId && dialogPanMode) {
        event->accept();
        return;
    }
    if (keypadJogRelease(event)) {
        event->accept();
        return;
    }
    if (tool && tool->keyRelease(event)) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Space) {
        debugLog(QStringLiteral("Space released"));
        if (!event->isAutoRepeat()) {
            if (spaceGrab) {
                debugLog(QStringLiteral("Keyboard released"));
                releaseKeyboard();
                spaceGrab = false;
            }
            // Also when the hand tool came from the tool bar: Space then leaves it too.
            if (toolId == kViewDragId)
                viewHost->selectTool(returnToolId);
        }
        event->accept();
        return;
    }
    if (isModifierKey(key))
        postLaserEvent(LaserEventType::KeyModifiersChanged);
    event->ignore();
}

bool EditWindow::event(QEvent *event)
{
    // While text is typed here its keys come to the view before the window's shortcuts do:
    // Ctrl+V pastes into the text rather than pasting shapes.
    if (event->type() == QEvent::ShortcutOverride && keyboardCaptured
        && isTypingKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        qDebug() << im;
        if (!im->commitString().isEmpty() && tool && tool->inputText(im->commitString())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool EditWindow::focusNextPrevChild(bool next)
{
    // Tab and Backtab reach a tool that holds the keyboard as key presses.
    if (keyboardCaptured)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void EditWindow::focusOutEvent(QFocusEvent *event)
{
    // The release of a held jog key goes to whoever has the focus now.
    releaseKeypadJogs();
    QWidget::focusOutEvent(event);
}

void EditWindow::hideEvent(QHideEvent *event)
{
    releaseKeypadJogs();
    QWidget::hideEvent(event);
}
