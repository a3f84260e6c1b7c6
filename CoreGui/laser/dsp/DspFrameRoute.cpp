/*
 * Builds the closed loop a frame runs, in millimetres. dspFrameShift turns the start mode into one
 * offset, which dspFrameRoute adds to the whole outline before it looks for the entry point, so
 * the head and the placed points are compared in the same coordinates. dspMicrometres gives the
 * integer form.
 */
#include "laser/dsp/DspFrameRoute.h"

#include "laser/dsp/DspWaitClock.h"
#include "laser/dsp/Protocol_DSP.h"
#include "planning/JobSetup.h"

#include <cmath>

namespace {
constexpr double kMicrometresPerMm = 1000.0;
} // namespace

Point2 dspFrameShift(int32_t startFrom, Point2 head, Point2 userOrigin, Point2 jobOrigin)
{
    switch (startFrom) {
    case JobSetup::StartFromCurrentPosition:
        return Point2(head.x - jobOrigin.x, head.y - jobOrigin.y);
    case JobSetup::StartFromUserOrigin:
        return Point2(userOrigin.x - jobOrigin.x, userOrigin.y - jobOrigin.y);
    default:
        return Point2();
    }
}

QList<Point2> dspFrameRoute(const QList<Point2> &outline, Point2 shift, Point2 head)
{
    QList<Point2> placed;
    placed.reserve(outline.size());
    for (const Point2 &p : outline)
        placed.append(Point2(p.x + shift.x, p.y + shift.y));
    // The search and the wrap-round below need at least one point: placed[nearest] and the modulo
    // by the size fail on an empty list.
    if (placed.isEmpty())
        return placed;

    qsizetype nearest = 0;
    double best = 0.0;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const double d = std::hypot(double(placed[i].x - head.x), double(placed[i].y - head.y));
        // Only a strictly nearer point replaces the choice, so ties keep the earlier point.
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }

    QList<Point2> route;
    route.reserve(placed.size() + 1);
    // With four points and nearest = 2 the order is 2, 3, 0, 1, and the append after the loop adds
    // 2 again.
    for (qsizetype k = 0; k < placed.size(); ++k)
        route.append(placed[(nearest + k) % placed.size()]);
    route.append(placed[nearest]);
    return route;
}

int32_t dspMicrometres(float mm)
{
    return int32_t(std::lround(double(mm) * kMicrometresPerMm));
}

DspWaitClock &Protocol_DSP::frameClock() const
{
    return waitClock ? *waitClock : DspWaitClock::system();
}
