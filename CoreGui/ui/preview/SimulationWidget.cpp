/*
 * Replays a cut plan through a motion simulator and paints it. loadPlan() runs the simulation once
 * for the totals and the playback length, then rewinds it; from there each paint steps the
 * simulator on from where it stands and adds finished segments to a cached image. needsClear asks
 * for a new ground and frame, drawingComplete says that the playback position was reached. A
 * segment in the cache can't be taken out again, so a change of zoom, centre or size goes through
 * resetPlayback(). The timer keeps asking for paints until the drawing is complete.
 */
#include "ui/preview/SimulationWidget.h"

#include "core/AppGlobals.h"
#include "core/InterfaceTables.h"
#include "laser/Protocol.h"
#include "document/shapes/Shape.h"
#include "planning/CutBuilder.h"
#include "planning/JobEstimate.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/PreviewColours.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRepaintIntervalMs = 100;
// A paint looks at the clock only every this many segments, and gives up its turn once the
// budget is spent, so a long job builds up over several paints.
constexpr int kSegmentsPerClockCheck = 1024;
constexpr qint64 kPaintBudgetMs = 100;
constexpr int kHeadMarkerHalf = 8;
constexpr qreal kHeadPenWidth = 2.0;
constexpr qreal kFramePenWidth = 2.0;
// Wheel angle units per notch, and notches per zoom step.
constexpr int kWheelUnitsPerNotch = 40;
constexpr float kNotchesPerStep = 3.0f;
// The two factors are reciprocal (1 / 0.85 = 1.17647), so one step in and one step out come back
// to the same zoom.
constexpr float kWheelZoomIn = 1.1764705f;
constexpr float kWheelZoomOut = 0.85f;
// An empty job is shown on this square.
constexpr Rect2 kEmptyJobBounds(0.0f, 0.0f, 100.0f, 100.0f);
constexpr int kSavedRapidAlpha = 64;

bool viewMirrorX()
{
    return appGlobals.prefs && appGlobals.prefs->ViewMirrorX;
}

bool viewMirrorY()
{
    return appGlobals.prefs && appGlobals.prefs->ViewMirrorY;
}

// Smoothing is on when there are no preferences, whereas the two mirror settings above fall back
// to off.
bool antialiasing()
{
    return !appGlobals.prefs || appGlobals.prefs->Antialiasing;
}

QPointF mapped(const QTransform &t, Point2 p)
{
    return t.map(QPointF(p.x, p.y));
}

// A fraction of 0 gives the start and 1 the end: from (10, 0) to (30, 0), 0.25 gives (15, 0).
Point2 along(Point2 start, Point2 end, float fraction)
{
    return {start.x + (end.x - start.x) * fraction, start.y + (end.y - start.y) * fraction};
}

} // namespace

SimulationWidget::SimulationWidget(QWidget *parent)
    : QWidget(parent)
{
    // The simulator is set up and rewound before any plan exists, because a paint that comes
    // before loadPlan() steps it all the same.
    simulator.loadSettings(nullptr);
    headPen = QPen(previewColour(kPreviewPlungeRapid), kHeadPenWidth);
    resetPlayback();
    m_timerId = startTimer(kRepaintIntervalMs, Qt::CoarseTimer);
}

SimulationWidget::~SimulationWidget()
{
    if (m_timerId)
        killTimer(m_timerId);
}

void SimulationWidget::loadPlan(CutBuilder *newPlan, Point2 start, bool resetView)
{
    plan = newPlan;
    maxPosition = 0;
    // As the job's own estimate is made: the controller's rates, where it reported them,
    // bound it too, and the driver's closing move is part of it.
    setUpJobSimulator(simulator, plan, appGlobals.device, appGlobals.protocol, start);
    controllerLimits = simulator.controllerLimited;
    startPoint = start;

    QElapsedTimer timer;
    timer.start();
    simulator.run();
    qDebug().noquote() << "Simulation took" << timer.elapsed() << "ms";

    // Playback steps this same simulator, so the totals of the full run are copied out here and
    // stay fixed while it moves.
    cutDistance = float(simulator.cutDistance);
    cutTime = float(simulator.cutTime);
    rapidDistance = float(simulator.travelDistance);
    rapidTime = float(simulator.travelTime);
    totalTime = float(simulator.totalTime);
    // Rounding and then adding one puts the last position more than half a unit past the end of
    // the job: 10 s gives 2000 + 1 = 2001, a playback time of 10.005 s.
    maxPosition = int(totalTime * kUnitsPerSecond + 0.5f) + 1;

    simulator.restart(false);
    needsClear = true;
    drawingComplete = false;

    jobBounds = plan ? plan->outputBounds() : Rect2();
    // One side is enough: a single straight cut along an axis has a zero width or height and still
    // counts as a job to fit.
    const bool nonEmpty = jobBounds.width != 0.0f || jobBounds.height != 0.0f;

    if (maxPosition < position || position == 0)
        resetPlayback();
    position = maxPosition;
    update();

    // An empty job is centred at (50, 50) on the substitute square but leaves viewFitted unset, so
    // the next load fits the view again. The zoom is not touched, and the transform follows when
    // the cache is cleared.
    if (resetView || !viewFitted) {
        if (!nonEmpty)
            jobBounds = kEmptyJobBounds;
        homeSize = {jobBounds.width, jobBounds.height};
        viewCentre = {jobBounds.x + jobBounds.width / 2, jobBounds.y + jobBounds.height / 2};
        if (nonEmpty)
            viewFitted = true;
    }
}

void SimulationWidget::resetPlayback()
{
    simulator.restart(false);
    needsClear = true;
    drawingComplete = false;
    // The partial segment shrinks to a point at the simulator's start, so no line of the previous
    // drawing is laid over the cleared picture.
    m_lastStart = m_lastEnd = simulator.startPoint;
    m_lastPower = -1.0f;
    m_lastFraction = 0.0f;
}

void SimulationWidget::zoomBy(float factor)
{
    zoom = std::clamp(zoom * factor, minZoom, maxZoom);
    resetPlayback();
    updateTransform();
    update();
}

void SimulationWidget::updateTransform()
{
    const qreal w = width();
    const qreal h = height();
    // A job without width (or height) is fitted by its other side alone; a point job by the
    // empty job's square.
    qreal s = 0.0;
    // The tighter side decides: a 100 x 100 job in a 500 x 400 widget at zoom 0.92 gives min(4.6,
    // 3.68) = 3.68 pixels per mm.
    if (homeSize.x > 0.0f && homeSize.y > 0.0f)
        s = std::min(w / homeSize.x * zoom, h / homeSize.y * zoom);
    else if (homeSize.x > 0.0f)
        s = w / homeSize.x * zoom;
    else if (homeSize.y > 0.0f)
        s = h / homeSize.y * zoom;
    else
        s = std::min(w / kEmptyJobBounds.width * zoom, h / kEmptyJobBounds.height * zoom);
    // A widget not yet laid out has no size; keep the transform invertible.
    if (!(s > 0.0))
        s = 1.0;
    const qreal sx = viewMirrorX() ? -s : s;
    // Widget y grows downwards and design y upwards, so the unmirrored view is the one with the
    // negative scale.
    const qreal sy = viewMirrorY() ? s : -s;
    QTransform t;
    // QTransform applies the last call first: a point is taken relative to the view centre, then
    // scaled, then moved to the middle of the widget.
    t.translate(w / 2, h / 2);
    t.scale(sx, sy);
    t.translate(-viewCentre.x, -viewCentre.y);
    toWidget = t;
    toDesign = t.inverted();
    // A mirrored x gives a negative m11, but the drag code needs a plain length per pixel and
    // handles the mirroring itself.
    mmPerPixel = float(std::fabs(toDesign.m11()));
}

QColor SimulationWidget::invertedLightness(const QColor &colour)
{
    // Greys have no hue; Qt reports it as -1 and accepts -1 back, so white turns into black
    // without picking up a tint.
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), 1.0f - hsl.lightnessF(), hsl.alphaF());
}

QColor SimulationWidget::shadeColour(const QColor &ground, const QColor &cut, float power)
{
    // Needs a power from 0 to 1, as the byte can't hold more. Half power truncates to 127, which
    // on a white ground with a black cut gives (255 * 128) / 255 = 128.
    const uint8_t a = uint8_t(power * 255.0f);
    auto mix = [a](int g, int c) { return (g * (255 - a) + c * a) / 255; };
    return QColor(mix(ground.red(), cut.red()), mix(ground.green(), cut.green()),
                  mix(ground.blue(), cut.blue()), mix(ground.alpha(), cut.alpha()));
}

SimulationWidget::Pens SimulationWidget::screenPens() const
{
    Pens pens;
    pens.ground = previewColour(kPreviewBackground);
    pens.cut = previewColour(previewCutRole());
    // Only the ground and the cut colour are inverted; rapid moves keep their own colour in both
    // modes.
    if (invert) {
        pens.ground = invertedLightness(pens.ground);
        pens.cut = invertedLightness(pens.cut);
    }
    pens.cutPen = QPen(pens.cut, 1);
    pens.movePen = QPen(previewColour(kPreviewMove), 1);
    return pens;
}

void SimulationWidget::drawScreenSegment(QPainter &painter, const Pens &pens, Point2 start, Point2 end,
                                         float power) const
{
    // A negative power marks a rapid move; zero is still a cut, drawn in the ground colour when
    // shading is on.
    if (power < 0.0f) {
        if (!showTraversals)
            return;
        painter.setPen(pens.movePen);
    } else if (shadeByPower) {
        painter.setPen(QPen(shadeColour(pens.ground, pens.cut, power), 1));
    } else {
        painter.setPen(pens.cutPen);
    }
    painter.drawLine(mapped(toWidget, start), mapped(toWidget, end));
}

void SimulationWidget::clearCache(const Pens &pens)
{
    cache.fill(pens.ground);
    // The frame and the segments drawn after it must share one transform. A resize also reaches
    // the transform here, since a new cache size sets needsClear.
    updateTransform();
    needsClear = false;
    QPainter frame(&cache);
    frame.setPen(QPen(previewColour(kPreviewProps), kFramePenWidth, Qt::SolidLine));
    const Point2 ws = appGlobals.workspace.workspaceSize;
    // The flipped y axis puts the workspace origin at the bottom, so the mapped corners give a
    // negative height until normalized() reorders them.
    frame.drawRect(QRectF(mapped(toWidget, {0, 0}), mapped(toWidget, ws)).normalized());
}

void SimulationWidget::drawSegments(const Pens &pens, bool withBudget)
{
    // Once complete, nothing is added until the flag is cleared, even if position has moved on in
    // the meantime.
    if (drawingComplete)
        return;
    QPainter painter(&cache);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing());
    simulator.playbackTime = double(position) / kUnitsPerSecond;
    QElapsedTimer clock;
    clock.start();
    int64_t taken = 0;
    for (;;) {
        Point2 start, end;
        float power = -1.0f, fraction = 0.0f;
        const bool whole = simulator.step(start, end, power, fraction);
        ++taken;
        // Kept for every step, so when the budget ends a slice the head marker stands at the last
        // segment reached.
        m_lastStart = start;
        m_lastEnd = end;
        m_lastPower = power;
        m_lastFraction = fraction;
        // A false step is the one the playback time cuts short. It stays out of the cache and is
        // neither counted nor drawn here; paintEvent() draws its finished part on top.
        if (!whole) {
            drawingComplete = true;
            return;
        }
        drawScreenSegment(painter, pens, start, end, power);
        ++drawnSegments;
        // Leaving here keeps drawingComplete false and the simulator where it is, so the next
        // timer tick brings a paint that goes on from this segment.
        if (withBudget && taken % kSegmentsPerClockCheck == 0 && clock.elapsed() > kPaintBudgetMs)
            return;
    }
}

void SimulationWidget::drawPending()
{
    if (cache.isNull() || cache.size() != size()) {
        cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        resetPlayback();
    }
    const Pens pens = screenPens();
    if (needsClear)
        clearCache(pens);
    drawSegments(pens, false);
    update();
}

void SimulationWidget::paintEvent(QPaintEvent *)
{
    if (cache.isNull() || cache.size() != size()) {
        cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        resetPlayback();
    }
    const Pens pens = screenPens();
    // With nothing to cut, the ground and the frame are redrawn on each paint, whatever needsClear
    // says.
    if (needsClear || !plan || plan->output.isEmpty())
        clearCache(pens);
    // Reduced motion drops the budget: the picture appears in one paint rather than growing, and
    // that paint may take long for a large job.
    const bool reduceMotion = appGlobals.prefs && appGlobals.prefs->ReduceMotion;
    drawSegments(pens, !reduceMotion);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing());
    painter.drawImage(0, 0, cache);
    // The head stands part of the way along the last segment; that part is drawn on the widget
    // alone, so the cache holds whole segments only.
    const Point2 head = along(m_lastStart, m_lastEnd, m_lastFraction);
    drawScreenSegment(painter, pens, m_lastStart, head, m_lastPower);
    headPoint = mapped(toWidget, head);
    painter.setPen(headPen);
    painter.drawLine(headPoint - QPointF(kHeadMarkerHalf, 0), headPoint + QPointF(kHeadMarkerHalf, 0));
    painter.drawLine(headPoint - QPointF(0, kHeadMarkerHalf), headPoint + QPointF(0, kHeadMarkerHalf));
}

void SimulationWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        dragging = true;
        lastMouse = event->position().toPoint();
    }
}

void SimulationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        dragging = false;
}

void SimulationWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return;
    zoom = kFitZoom;
    viewCentre = {jobBounds.x + jobBounds.width / 2, jobBounds.y + jobBounds.height / 2};
    updateTransform();
    resetPlayback();
    update();
}

void SimulationWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging)
        return;
    const QPoint now = event->position().toPoint();
    float dx = float(now.x() - lastMouse.x());
    float dy = float(now.y() - lastMouse.y());
    if (viewMirrorX())
        dx = -dx;
    if (viewMirrorY())
        dy = -dy;
    // The centre moves against the pointer so that the job follows it: 10 pixels to the right at
    // 0.25 mm per pixel takes 2.5 mm off x. Widget y runs the other way, hence the plus below.
    viewCentre.x -= dx * mmPerPixel;
    viewCentre.y += dy * mmPerPixel;
    updateTransform();
    lastMouse = now;
    resetPlayback();
    update();
}

void SimulationWidget::timerEvent(QTimerEvent *)
{
    if (!drawingComplete)
        update();
}

void SimulationWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    const bool invertZoom = appGlobals.prefs && appGlobals.prefs->InvertMouseZoom;
    wheelRemainder += invertZoom ? -delta : delta;
    // Division truncates towards zero and the rest is carried over, so fine-grained wheels and
    // touchpads add up: 50 units give one notch and leave 10. An ordinary click of 120 units makes
    // three notches, one full zoom step.
    const int notches = wheelRemainder / kWheelUnitsPerNotch;
    wheelRemainder -= notches * kWheelUnitsPerNotch;
    if (notches == 0)
        return;
    const float power = float(notches) / kNotchesPerStep;
    const float factor = power > 0.0f ? std::pow(kWheelZoomIn, power) : std::pow(kWheelZoomOut, -power);

    // The anchor is read through the transform of the old zoom, so this must come before
    // updateTransform().
    const QPointF anchor = toDesign.map(QPointF(float(event->position().x()), float(event->position().y())));
    const float dx = float(anchor.x()) - viewCentre.x;
    const float dy = float(anchor.y()) - viewCentre.y;
    // Keeps the point under the pointer in place while the zoom is within its limits: 30 mm from
    // the centre at factor 1.5 becomes 20 mm, and 20 * 1.5 is 30 again.
    viewCentre.x = viewCentre.x - dx / factor + dx;
    viewCentre.y = viewCentre.y - dy / factor + dy;

    zoom *= factor;
    if (minZoom > zoom)
        zoom = minZoom;
    if (zoom > maxZoom)
        zoom = maxZoom;
    resetPlayback();
    updateTransform();
    update();
}

// Draws the job afresh with pens of its own instead of copying the cache, which has the screen
// colours and the workspace frame in it. It borrows the simulator, so the screen drawing has to
// start over afterwards.
bool SimulationWidget::saveImage(const QString &path, bool transparent)
{
    const QSize size = cache.isNull() ? this->size() : cache.size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int groundLevel = invert ? 0 : 255;
    image.fill(QColor(groundLevel, groundLevel, groundLevel, transparent ? 0 : 255));
    updateTransform();

    const int cutLevel = invert ? 255 : 0;
    const QPen cutPen(QColor(cutLevel, cutLevel, cutLevel), 1);
    const QPen rapidPen(QColor(255, 0, 0, kSavedRapidAlpha), 1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing());
    auto draw = [&](Point2 start, Point2 end, float power) {
        if (power < 0.0f) {
            if (!showTraversals)
                return;
            painter.setPen(rapidPen);
        } else if (shadeByPower) {
            const int level = int(power * 255.0f);
            // Full power is the far end from the ground: half power gives level 127, so grey 128
            // on white and 127 on black.
            const int grey = invert ? level : 255 - level;
            painter.setPen(QPen(QColor(grey, grey, grey), 1));
        } else {
            painter.setPen(cutPen);
        }
        painter.drawLine(mapped(toWidget, start), mapped(toWidget, end));
    };

    simulator.restart(false);
    simulator.playbackTime = double(position) / kUnitsPerSecond;
    Point2 start, end;
    float power = -1.0f, fraction = 0.0f;
    while (simulator.step(start, end, power, fraction))
        draw(start, end, power);
    // The loop ends on the cut-short segment without drawing it, so its finished part is added
    // here.
    draw(start, along(start, end, fraction), power);
    painter.end();

    // The simulator was rewound for the picture, so the screen drawing starts over too.
    resetPlayback();
    update();

    const bool written = image.save(path);
    if (!written)
        qDebug().noquote() << "Preview: the image could not be written to" << path;
    return written;
}
