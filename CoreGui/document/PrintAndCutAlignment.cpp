#include "document/PrintAndCutAlignment.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"

#include <QDebug>

#include <cmath>

namespace {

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
        m.centre = Point2(m.bounds.x + m.bounds.width / 2.0f, m.bounds.y + m.bounds.height / 2.0f);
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

PrintAndCutAlignment &printAndCutAlignment()
{
    static PrintAndCutAlignment alignment;
    return alignment;
}
