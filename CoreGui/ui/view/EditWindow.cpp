/*
 * Keeps the mapping between workspace millimetres and view pixels, and drives the cursor readout,
 * the overlay and the timed animation. The zoom methods change the centre and zoom, then pass
 * through afterZoom, which rebuilds both transforms, tells the tool and asks for a repaint.
 * Panning shifts the existing transforms instead, since the scale stays the same. Mouse positions
 * become scene points through the inverse transform, so it must be current before they are mapped.
 */
#include "ui/view/EditWindow.h"

#include "core/AppGlobals.h"
#include "document/shapes/BitmapShape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/ShapeFlattenCache.h"
#include "ui/view/ViewHost.h"

#include <QGuiApplication>
#include <QLocale>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

float viewPixelSize = 1.0f;
float viewPixelsPerMm = 1.0f;

namespace {
constexpr float kMmPerInch = 0.03937008f;
constexpr int kInchKinds = 2; // display-unit kinds from this one on show inches
constexpr int kMmDecimals = 2;
constexpr int kInchDecimals = 3;
// A grid point this many snap distances (in view pixels per mm) away still catches the cursor.
constexpr float kGridCatchFactor = 5.0f;
// The phase runs from 0 to 100 inclusive, so a full cycle takes 101 ticks, about ten seconds in an
// active window.
constexpr float kDashPhaseEnd = 100.0f;

// Returns the limit itself when z lies outside, which is what lets zoomAt test for a limit with an
// exact float comparison.
float clampZoom(float z)
{
    return std::clamp(z, EditWindow::kMinZoom, EditWindow::kMaxZoom);
}

Point2 workspaceSize()
{
    return appGlobals.workspace.workspaceSize;
}
} // namespace

EditWindow::EditWindow(QWidget *parent)
    : QWidget(parent)
    , queryModifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
    , viewHost(&ViewHost::none())
{
    const Point2 size = workspaceSize();
    viewCenter = {size.x * 0.5f, size.y * 0.5f};
    // Without tracking, Qt sends move events only while a button is down, and the readout would
    // stop following the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    tickTimer = startTimer(kTickMs, Qt::CoarseTimer);
}

EditWindow::~EditWindow()
{
    // A jog key still held must not leave the head moving once the view is gone.
    releaseKeypadJogs();
    // The tool goes first, while the host can still answer it; its destructor may reach the
    // main window only through the host.
    tool.reset();
    if (overlay) {
        overlay.reset();
        viewHost->setSaveBackgroundCaptureEnabled(false);
    }
}

// The host is not owned and must outlive the view, whose destructor still calls it. The pointer is
// never null, so the other methods use it unchecked.
void EditWindow::setHost(ViewHost *host)
{
    viewHost = host ? host : &ViewHost::none();
}

void EditWindow::updateTransform()
{
    const Point2 size = workspaceSize();
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    viewTransform.reset();
    // Each QTransform call acts before the earlier ones, so a point is first taken relative to the
    // centre, then scaled, then moved to the middle of the widget.
    viewTransform.translate(w * 0.5f, h * 0.5f);
    // Without a device the workspace has no size; the view then shows 1 px per mm at zoom 1
    // rather than a transform that maps every pixel to one point.
    const bool sized = size.x > 0.0f && size.y > 0.0f;
    // The smaller ratio keeps the whole workspace visible: 800 by 600 px over 400 by 200 mm at
    // zoom 1 gives min(2, 3) = 2 px per mm, hence a viewPixelSize of 0.5.
    const float s = sized ? std::min(w / size.x * zoom, h / size.y * zoom) : zoom;
    const AppPrefs *prefs = appGlobals.prefs;
    const float sx = (prefs && prefs->ViewMirrorX) ? -s : s;
    // Scene y grows upwards and widget y downwards, so the unmirrored case is the negative one.
    const float sy = (prefs && prefs->ViewMirrorY) ? s : -s;
    viewTransform.scale(sx, sy);
    viewTransform.translate(-viewCenter.x, -viewCenter.y);
    // A widget of zero width or height makes the scale 0. Qt then returns the identity as the
    // inverse, which keeps viewPixelSize at 1 and its reciprocal finite.
    inverseTransform = viewTransform.inverted();
    viewPixelSize = static_cast<float>(std::fabs(inverseTransform.m11()));
    viewPixelsPerMm = 1.0f / viewPixelSize;
}

Point2 EditWindow::mapToScene(QPoint v) const
{
    return Point2::fromQPointF(inverseTransform.map(QPointF(v)));
}

QPointF EditWindow::mapToView(Point2 p) const
{
    return viewTransform.map(p.toQPointF());
}

void EditWindow::afterZoom()
{
    // Comes before viewChanged so that the tool reads the new pixel size and transforms.
    updateTransform();
    if (tool)
        tool->viewChanged();
    update();
}

void EditWindow::zoomAt(QPoint p, float factor)
{
    // Exactly at a limit a request past it changes nothing, the centre included; a request that
    // only crosses the limit keeps the centre of the full factor.
    if ((zoom == kMinZoom && factor < 1.0f) || (zoom == kMaxZoom && factor > 1.0f))
        return;
    // Must be mapped before the zoom changes, while the inverse still matches what is on screen.
    const Point2 q = mapToScene(p);
    const float dx = q.x - viewCenter.x;
    const float dy = q.y - viewCenter.y;
    // Keeps the point under the cursor in place. With the centre at 100, the cursor at 140 and
    // factor 2, the centre becomes 100 - 20 + 40 = 120; the point is then 20 mm away at twice the
    // scale, the same pixel distance.
    viewCenter.x = viewCenter.x - dx / factor + dx;
    viewCenter.y = viewCenter.y - dy / factor + dy;
    zoom = clampZoom(zoom * factor);
    afterZoom();
}

void EditWindow::zoomBy(float factor)
{
    zoom = clampZoom(zoom * factor);
    afterZoom();
}

void EditWindow::zoomToRect(Point2 a, Point2 b)
{
    constexpr float kFitMargin = 0.96f;
    const Point2 size = workspaceSize();
    viewCenter = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    float ex = std::fabs(a.x - b.x);
    float ey = std::fabs(a.y - b.y);
    // A point or a line is fitted as if it were 1 mm across.
    if (ex == 0.0f)
        ex = 1.0f;
    if (ey == 0.0f)
        ey = 1.0f;
    // The tighter axis decides: a 100 by 100 mm rectangle in a 400 by 200 mm workspace gives
    // min(4, 2) * 0.96 = 1.92.
    zoom = clampZoom(std::min(size.x / ex, size.y / ey) * kFitMargin);
    afterZoom();
}

void EditWindow::panBy(QPointF d)
{
    const float g = viewPixelSize;
    const float mx = static_cast<float>(d.x()) * g;
    const float my = static_cast<float>(d.y()) * g;
    viewCenter.x -= mx;
    viewCenter.y += my;
    // Matches the centre shift above, so a later full rebuild yields the same view. At 0.5 mm per
    // pixel, dragging 10 px right moves the centre 5 mm left and the drawing 10 px right.
    viewTransform.translate(mx, -my);
    inverseTransform = viewTransform.inverted();
    update();
}

void EditWindow::showCursorPosition(Point2 p)
{
    // Compared before the new point is stored; the first call counts as a change. A repeat with
    // the same point still refreshes the text, which selectionChanged relies on.
    const bool changed = !cursorPosValid || p.x != cursorScenePos.x || p.y != cursorScenePos.y;
    cursorScenePos = p;
    cursorPosValid = true;

    QString toolText;
    bool replace = false;
    const bool toolSpoke = tool && tool->statusText(toolText, replace);
    QString text;
    if (toolSpoke && replace) {
        text = toolText;
    } else {
        const QLocale locale;
        if (appGlobals.displayUnits.kind >= kInchKinds) {
            text = QStringLiteral("x: %1, y: %2 in  ")
                       .arg(locale.toString(p.x * kMmPerInch, 'f', kInchDecimals),
                            locale.toString(p.y * kMmPerInch, 'f', kInchDecimals));
        } else {
            text = QStringLiteral("x: %1, y: %2 mm  ")
                       .arg(locale.toString(p.x, 'f', kMmDecimals),
                            locale.toString(p.y, 'f', kMmDecimals));
        }
        if (toolSpoke)
            text += toolText;
    }
    viewHost->setCursorPositionText(text);
    if (changed && appGlobals.prefs && appGlobals.prefs->ShowFullSpanCursor)
        update();
}

void EditWindow::showSnappedCursorPosition(QPoint v)
{
    Point2 p = mapToScene(v);
    AppPrefs *prefs = appGlobals.prefs;
    // Holding Ctrl shows the raw position. Snapping here affects the readout only, as
    // mouseMoveEvent hands the tool the unsnapped point.
    if (prefs && !(queryModifiers() & Qt::ControlModifier)) {
        Point2 g = p;
        prefs->snapToGrid(g);
        const float dist = std::hypot(g.x - p.x, g.y - p.y);
        if (dist < prefs->gridSnap() * viewPixelSize * kGridCatchFactor)
            p = g;
    }
    showCursorPosition(p);
}

void EditWindow::setLaserPosition(Point2 p)
{
    laserMarkerPos = p;
    if (showLaserMarker)
        update();
}

void EditWindow::setShowLaserPosition(bool on)
{
    showLaserMarker = on;
    update();
}

void EditWindow::setOverlayImage(BitmapShape *image)
{
    // Takes ownership of the image and destroys the one shown before.
    overlay.reset(image);
    viewHost->setSaveBackgroundCaptureEnabled(true);
    update();
}

void EditWindow::clearOverlayImage()
{
    overlay.reset();
    viewHost->setSaveBackgroundCaptureEnabled(false);
}

void EditWindow::flashCutLayer(CutSetting *layer)
{
    // The layer is not owned and must stay alive until the countdown ends, about one second at ten
    // ticks of 100 ms. A new call restarts the count.
    flashLayer = layer;
    flashTicks = kFlashTicks;
    update();
}

void EditWindow::setCurrentTool(std::unique_ptr<UITool> newTool, int id)
{
    // Destroys the previous tool without calling finish on it, unlike setTool.
    tool = std::move(newTool);
    toolId = id;
    if (!tool)
        return;
    tool->viewRect = Rect2(static_cast<float>(x()), static_cast<float>(y()),
                           static_cast<float>(width()), static_cast<float>(height()));
    if (viewHost->hasMainWindow())
        tool->viewChanged();
}

void EditWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (tool) {
        const QRect g = geometry();
        tool->viewRect = Rect2(static_cast<float>(g.x()), static_cast<float>(g.y()),
                               static_cast<float>(g.width()), static_cast<float>(g.height()));
    }
}

void EditWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == tickTimer)
        tick();
    else
        QWidget::timerEvent(event);
}

void EditWindow::tick()
{
    if (!appGlobals.document || !viewHost->hasMainWindow() || viewHost->isBusy())
        return;
    if (appGlobals.selection && !appGlobals.selection->isEmpty()) {
        dashPhase += 1.0f;
        if (dashPhase > kDashPhaseEnd)
            dashPhase = 0.0f;
        // An inactive window animates at half rate, and the flash countdown waits with it.
        if (!viewHost->isActiveWindow() && (static_cast<int>(dashPhase) & 1))
            return;
        update();
    }
    if (flashLayer) {
        if (--flashTicks <= 0)
            flashLayer = nullptr;
        // Also runs on the tick that clears the layer, so that the last highlight is painted over.
        update();
    }
}
