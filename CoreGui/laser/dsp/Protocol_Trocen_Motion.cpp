// Trocen step jogs, the pause/resume toggle and stop, and the frame that waits for the head
// after every point.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspFrameRoute.h"
#include "laser/dsp/DspWaitClock.h"
#include "planning/JobSetup.h"

#include <QDebug>

namespace {

constexpr int kToggleCommand = 0xD844;
constexpr int kStopCommand = 0xD845;

} // namespace

bool Protocol_Trocen::JogXY(float x, float y, float, float, int jogOriginType)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    int status = 0;
    // The status only has to answer: the controller refuses a move itself while busy.
    if (!connection()->IsOpen() || !readStatusWord(status))
        return false;
    if (jogOriginType == 0) {
        OptionalFloat hx, hy;
        if (!GetPositionXY(hx, hy) || !hx.valid || !hy.valid)
            return false;
        x += hx.value;
        y += hy.value;
    }
    return sendMoveTo(dspMicrometres(x), dspMicrometres(y));
}

bool Protocol_Trocen::Pause()
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    int status = 0;
    if (!connection()->IsOpen() || !readStatusWord(status))
        return false;
    return sendShortCommand(kToggleCommand);
}

bool Protocol_Trocen::Resume(bool)
{
    return Pause(); // the same toggle
}

bool Protocol_Trocen::Stop()
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (!connection()->IsOpen())
        return false;
    return sendShortCommand(kStopCommand);
}

bool Protocol_Trocen::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                     float, float, bool, bool)
{
    if (outline.isEmpty() || !connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    OptionalFloat hx, hy;
    if (!connection()->IsOpen() || !GetPositionXY(hx, hy) || !hx.valid || !hy.valid)
        return false;
    frameStartX = dspMicrometres(hx.value);
    frameStartY = dspMicrometres(hy.value);

    int32_t mode = jobSetup.startFrom;
    if (mode == JobSetup::StartFromControllerSetting) {
        int controllerMode = 0;
        if (readOriginMode(controllerMode))
            mode = controllerMode; // unread: the mode stays and nothing is shifted
    }
    float origin[2] = {0.0f, 0.0f};
    if (mode == JobSetup::StartFromUserOrigin) {
        if (GetUserOrigin(origin)) {
            qDebug().noquote() << "Trocen user origin:" << origin[0] << origin[1];
        } else {
            mode = JobSetup::StartFromControllerSetting; // no shift
        }
    }
    const Point2 head(hx.value, hy.value);
    const Point2 shift = dspFrameShift(mode, head, Point2(origin[0], origin[1]),
                                       Point2(jobSetup.originX, jobSetup.originY));
    const QList<Point2> route = dspFrameRoute(outline, shift, head);

    DspWaitClock &clock = frameClock();
    for (const Point2 &p : route) {
        if (!sendMoveTo(dspMicrometres(p.x), dspMicrometres(p.y)))
            return false;
        // The controller takes one move at a time: wait until it is idle again.
        const int64_t acknowledged = clock.nowMs();
        for (;;) {
            clock.sleepMs(kFramePollMs);
            int status = 0;
            if (!readStatusWord(status))
                return false;
            if (status == 0 || clock.nowMs() - acknowledged >= kFrameMoveWaitMs)
                break;
        }
    }
    return sendMoveTo(frameStartX, frameStartY);
}
