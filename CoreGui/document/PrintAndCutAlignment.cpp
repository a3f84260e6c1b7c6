#include "document/PrintAndCutAlignment.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutHost.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"

#include <QDebug>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// On-screen look of the target circles.
constexpr qreal kTargetPenWidth = 5.0;
const QColor kFirstTargetColour(Qt::red);
const QColor kSecondTargetColour(Qt::blue);
const QColor kScaledAlignColour(Qt::green);
const QColor kUnscaledAlignColour(Qt::cyan);

// Marking and validation both take the centre this way, so an unmoved shape compares equal
// to the bit.
Point2 boundsCentre(const Rect2 &b)
{
    return Point2(b.x + b.width / 2.0f, b.y + b.height / 2.0f);
}

void drawTargetCircle(QPainter *painter, const QTransform &t, const Rect2 &bounds, Point2 centre,
                      const QColor &colour)
{
    const QPolygonF corners = t.map(QPolygonF(QList<QPointF>{
        {bounds.x, bounds.y}, {bounds.right(), bounds.y}, {bounds.right(), bounds.top()}, {bounds.x, bounds.top()}}));
    const QRectF around = corners.boundingRect();
    const qreal radius = std::max(around.width(), around.height()) / 2.0;
    QPen pen(colour, kTargetPenWidth);
    painter->setPen(pen);
    painter->drawEllipse(t.map(centre.toQPointF()), radius, radius);
}

struct Measured
{
    Shape *shape = nullptr;
    Rect2 bounds;
    Point2 centre;
    Point2 actual;
    bool valid = false;
};

// The head position counts only when the driver answers and knows both axes; a half-known
// position would pair the mark with a made-up coordinate.
Measured measure(Shape *shape, Protocol *protocol)
{
    Measured m;
    m.shape = shape;
    if (shape) {
        m.bounds = shape->bounds();
        m.centre = boundsCentre(m.bounds);
    }
    OptionalFloat x;
    OptionalFloat y;
    const bool answered = protocol && protocol->GetPositionXY(x, y);
    m.actual = Point2(x.value, y.value);
    m.valid = answered && x.valid && y.valid;
    const DeviceDefinition *device = appGlobals.device;
    if (m.valid && device && device->EnableProcessOffset)
        m.actual -= Point2(device->ProcessOffsetX, device->ProcessOffsetY);
    return m;
}

void logPair(const char *ordinal, const Measured &m)
{
    if (!fileLoggingOn)
        return;
    qInfo().noquote() << QStringLiteral("%1 Target:").arg(QLatin1String(ordinal)) << m.centre.x << m.centre.y;
    qInfo().noquote() << QStringLiteral("%1 Actual:").arg(QLatin1String(ordinal)) << m.actual.x << m.actual.y;
    qInfo().noquote() << QStringLiteral("%1 Valid:").arg(QLatin1String(ordinal)) << m.valid;
}

float distanceBetween(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

bool PrintAndCutAlignment::separationHolds() const
{
    const float f = distanceBetween(firstCenter, secondCenter);
    const float g = distanceBetween(firstActual, secondActual);
    qInfo().noquote() << "target dist:" << f << "actual dist:" << g;
    // Written so that a NaN distance fails as well.
    if (!(f >= kMinSeparation) || !(g >= kMinSeparation)) {
        qInfo().noquote() << " -- Not enough separation - aborted";
        return false;
    }
    return true;
}

void PrintAndCutAlignment::setFirstTarget(Shape *shape, Protocol *protocol)
{
    const Measured m = measure(shape, protocol);
    firstTarget = m.shape;
    firstBounds = m.bounds;
    firstCenter = m.centre;
    firstActual = m.actual;
    firstValid = m.valid;
    logPair("1st", m);
    // The second pair stays, but only while it still lies far enough from the new first.
    if (firstValid && secondValid && !separationHolds())
        secondValid = false;
}

void PrintAndCutAlignment::setSecondTarget(Shape *shape, Protocol *protocol)
{
    const Measured m = measure(shape, protocol);
    secondTarget = m.shape;
    secondBounds = m.bounds;
    secondCenter = m.centre;
    secondActual = m.actual;
    secondValid = m.valid;
    logPair("2nd", m);
    if (m.valid && !separationHolds())
        secondValid = false;
}

void PrintAndCutAlignment::reset()
{
    *this = PrintAndCutAlignment();
}

void PrintAndCutAlignment::draw(QPainter *painter, const QTransform &sceneToView) const
{
    if (!firstValid && !secondValid)
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    const auto drawBoth = [&](const QColor &first, const QColor &second) {
        if (firstValid)
            drawTargetCircle(painter, sceneToView, firstBounds, firstCenter, first);
        if (secondValid)
            drawTargetCircle(painter, sceneToView, secondBounds, secondCenter, second);
    };
    drawBoth(kFirstTargetColour, kSecondTargetColour);
    if (firstValid && secondValid && alignScaled)
        drawBoth(kScaledAlignColour, kScaledAlignColour);
    if (firstValid && secondValid && alignUnscaled)
        drawBoth(kUnscaledAlignColour, kUnscaledAlignColour);
    painter->restore();
}

void PrintAndCutAlignment::validate(const LaserDocument &document, PrintAndCutHost &host)
{
    const bool wasFirst = firstValid;
    const bool wasSecond = secondValid;
    if (firstValid)
        firstValid = document.containsShape(firstTarget);
    if (secondValid)
        secondValid = firstValid && document.containsShape(secondTarget);
    // The position check needs both: a lone first target is only a mark in progress, and the
    // user may still be placing it.
    if (firstValid && secondValid) {
        // Exact on purpose: an untouched shape gives back the same bounds from the same data,
        // and any real move, however small, spoils the alignment.
        const Point2 first = boundsCentre(firstTarget->bounds());
        if (first.x != firstCenter.x || first.y != firstCenter.y) {
            firstValid = false;
            secondValid = false;
        } else {
            const Point2 second = boundsCentre(secondTarget->bounds());
            secondValid = second.x == secondCenter.x && second.y == secondCenter.y;
        }
    }
    host.showTargetsSet(firstValid, secondValid);
    if ((wasFirst && !firstValid) || (wasSecond && !secondValid)) {
        qInfo().noquote() << "validate reset";
        firstValid = false;
        secondValid = false;
        host.resetPrintAndCut();
    }
}

PrintAndCutAlignment &printAndCutAlignment()
{
    static PrintAndCutAlignment alignment;
    return alignment;
}
