// The frame of the G-code family: one small program that travels to the outline point
// nearest the head, runs once around the outline (with the laser on at the given power, or
// off), and travels back to where it started.

#include "laser/gcode/Protocol_GCode.h"

#include "core/AppGlobals.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QThread>

#include <cmath>

namespace {

constexpr int kSmallJob = 1;
constexpr int kFirstInchKind = 2;
constexpr int kMmPlaces = 3;
constexpr int kInchPlaces = 4;
constexpr int kRotaryAxisCount = 5; // X, Y, Z, A, B
constexpr float kPi = 3.1415927f;
// The head counts as on the entry point within this distance (mm): no travel is written.
constexpr double kOnPointTol = 0.001;
// The waits of a blocking frame.
constexpr float kReachedTol = 0.1f; // mm
constexpr int kReachTimeoutMs = 30000;
constexpr int kM2SettleMs = 500;
constexpr int kBusyPollMs = 100;

} // namespace

bool Protocol_GCode::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                    float frameSpeed, float framePower, bool keepLaserOn, bool wait)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    int count = static_cast<int>(outline.size());
    if (outline.last().x == outline.first().x && outline.last().y == outline.first().y)
        --count;

    const int mode = jobSetup.startFrom;
    if (mode == JobSetup::StartFromUserOrigin && !IsBusy() && IsConnected())
        SendCommand(PositionQueryCommand(), true); // freshens the reported position

    if (jobSetup.rotaryEnabled) {
        rotaryOn = true;
        const int axis = jobSetup.rotaryAxis;
        rotaryLetter = axis >= 0 && axis < kRotaryAxisCount ? "XYZAB"[axis] : 'Y';
        rotaryCircumference = jobSetup.rotaryDiameter * kPi;
        rotaryScale = jobSetup.rotarySteps / rotaryCircumference;
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }

    numberError = false;
    QByteArray t("G00 G17 G40 ");
    if (outputUnitKind() >= kFirstInchKind) {
        t.append("G20 ");
        outDecimals = kInchPlaces;
    } else {
        t.append("G21 ");
        outDecimals = kMmPlaces;
    }
    t.append("G54\n");
    const bool absolute = mode == JobSetup::StartFromAbsoluteCoords;
    t.append(absolute ? "G90\n" : "G91\n");
    relativeMode = !absolute;
    motionMode = 0;
    currentX = currentY = 0.0;
    lastFeed = lastPower = -1.0f;
    power = framePower;
    speed = frameSpeed;

    OptionalFloat hx, hy, hz, hu;
    GetPosition(hx, hy, hz, hu);
    const float headX = hx.valid ? hx.value : 0.0f;
    const float headY = hy.valid ? hy.value : 0.0f;

    // The frame origin, subtracted from every point, and the point the entry is chosen by.
    Point2 origin;
    Point2 reference;
    if (mode == JobSetup::StartFromUserOrigin) {
        origin = {headX + jobSetup.originX - userOriginX, headY + jobSetup.originY - userOriginY};
        reference = origin;
    } else if (absolute) {
        reference = {headX, headY};
    } else {
        origin = {jobSetup.originX, jobSetup.originY};
        reference = origin;
    }
    originX = origin.x;
    originY = origin.y;

    int entry = 0;
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
        const double dx = double(outline[i].x) - reference.x;
        const double dy = double(outline[i].y) - reference.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (i == 0 || d < best) {
            best = d;
            entry = i;
        }
    }

    const bool travel = best > kOnPointTol;
    if (travel)
        CutMoveCommand(0, outline[entry], t, false, 0.0f, true);
    // Where the controller was told to go, relative to the frame origin in the relative modes.
    const Point2 entryWritten{static_cast<float>(currentX), static_cast<float>(currentY)};
    if (framePower > 0.0f)
        t.append(LaserOffCommand(true, false));
    for (int i = 1; i <= count; ++i)
        CutMoveCommand(1, outline[(entry + i) % count], t, false, 0.0f, i == 1 && !travel);
    const bool switchOff = framePower != 0.0f && !keepLaserOn;
    if (switchOff)
        t.append(LaserOffCommand(false, false));
    if (!absolute)
        CutMoveCommand(0, origin, t, false, 0.0f, false);
    const Point2 lastWritten{static_cast<float>(currentX), static_cast<float>(currentY)};
    if (switchOff) {
        t.append("G0\n");
        motionMode = 0;
    }
    t.append("G90\n");
    const bool endsWithM2 = wait && EndsProgramWithM2();
    if (endsWithM2)
        t.append("M2\n");

    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;

    if (numberError) {
        qWarning().noquote() << "GCode: a frame coordinate could not be written; nothing sent";
        return false;
    }
    const bool sent = SendJob(t, QString(), kSmallJob) == kJobSent;
    if (!wait || !sent)
        return sent;

    if (endsWithM2) {
        QThread::msleep(kM2SettleMs);
        while (IsBusy() && IsConnected())
            QThread::msleep(kBusyPollMs);
        return sent;
    }
    // The controller reports machine-side positions: in the relative modes the written
    // points are distances from where the head stood when the frame began.
    const Point2 base = absolute ? Point2{} : Point2{headX, headY};
    if (travel)
        waitForPosition({base.x + entryWritten.x, base.y + entryWritten.y}, kReachedTol,
                        kReachTimeoutMs);
    waitForPosition({base.x + lastWritten.x, base.y + lastWritten.y}, kReachedTol,
                    kReachTimeoutMs);
    return sent;
}
