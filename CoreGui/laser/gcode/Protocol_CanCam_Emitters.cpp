// CanCam's line writers: the laser is switched on and off (M03/M05) rather than powered by S
// words, motion words carry no blank, and positions compare at the controller's 0.01 mm.

#include "laser/gcode/Protocol_CanCam.h"

#include <cmath>

namespace {

// CanCam resolves hundredths: a target closer than this is the current point.
constexpr double kCanCamSameTol = 0.01;
// A relative delta smaller than this is not written.
constexpr double kCanCamDeltaTol = 0.005;
constexpr float kCanCamChangeTol = 0.01f;
constexpr int kRotaryPlaces = 3;
constexpr double kAbsoluteRotaryXScale = 100.0;
constexpr double kFastWhiteMinMm = 1.0;

} // namespace

void Protocol_CanCam::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool, float,
                                     bool force)
{
    const double tx = target.x - originX;
    const double ty = target.y - originY;
    const double dx = tx - currentX;
    const double dy = ty - currentY;
    if (!force && std::fabs(dx) < kCanCamSameTol && std::fabs(dy) < kCanCamSameTol)
        return;

    if (kind == 1 && motionMode != 1)
        out.append(LaserOffCommand(true, true));
    else if (kind == 0 && motionMode != 0)
        out.append(LaserOffCommand(false, false));
    if (!omitRepeatedMotion || motionMode != kind) {
        out.append(kind == 1 ? "G1" : "G0");
        motionMode = kind;
    }

    const double tol = relativeMode ? kCanCamDeltaTol : kCanCamSameTol;
    const float lf = outputLengthFactor();
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    bool wroteX = false;
    if (std::fabs(dx) >= tol || force) {
        const double factor = static_cast<double>(lf) * axisSign;
        out.append(axisLetterX);
        wx = appendLength((relativeMode ? dx : tx) * factor, outDecimals, out) / factor;
        wroteX = true;
    }
    if (std::fabs(dy) >= tol || force) {
        const double v = relativeMode ? dy : ty;
        if (rotaryLetter == 'A') {
            const double factor = static_cast<double>(rotaryScale) * lf;
            out.append('A');
            wy = appendLength(v * factor, kRotaryPlaces, out) / factor;
        } else {
            const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
            out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
            wy = appendLength(v * factor, outDecimals, out) / factor;
        }
    }

    if (kind == 1) {
        if (std::fabs(lastPower - power) >= kCanCamChangeTol || force)
            lastPower = power;
        float f = speed;
        if (rotaryOn && rotaryLetter == 'A') {
            double rx = 0.0;
            if (wroteX)
                rx = relativeMode ? wx
                                  : std::round(wx * kAbsoluteRotaryXScale) / kAbsoluteRotaryXScale
                                        - currentX;
            f = rotaryFeed(rx, relativeMode ? wy : wy - currentY);
        }
        if (std::fabs(lastFeed - f) > kCanCamChangeTol || force) {
            out.append('F');
            appendFeed(f, out);
            lastFeed = f;
        }
    }
    out.append('\n');

    if (relativeMode) {
        currentX += wx;
        currentY += wy;
    } else {
        currentX = wx;
        currentY = wy;
    }
}

void Protocol_CanCam::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (std::fabs(dx) < kCanCamSameTol && std::fabs(dy) < kCanCamSameTol)
        return;

    const int mode = (kind == 1 || !useG0) ? 1 : 0;
    if (mode == 1) {
        if (std::fabs(power - lastPower) >= kCanCamChangeTol)
            out.append(LaserOffCommand(std::fabs(power) >= kCanCamChangeTol, true));
        if (!omitRepeatedMotion || motionMode != 1)
            out.append("G1");
    } else if (!omitRepeatedMotion) {
        if (motionMode != 0)
            out.append(LaserOffCommand(false, false));
        out.append("G0");
    } else if (motionMode != 0) {
        out.append("G0");
    }
    motionMode = mode;

    const float lf = outputLengthFactor();
    double wx = 0.0;
    double wy = 0.0;
    if (std::fabs(dx) >= kCanCamDeltaTol) {
        const double factor = static_cast<double>(lf) * axisSign;
        out.append(axisLetterX);
        wx = appendLength(dx * factor, outDecimals, out) / factor;
    }
    if (std::fabs(dy) >= kCanCamDeltaTol) {
        const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
        out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
        wy = appendLength(dy * factor, outDecimals, out) / factor;
    }

    if (motionMode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > lastFeed;
        float f = speed;
        if (burn && rotaryOn && rotaryLetter == 'A')
            f = rotaryFeed(wx, wy);
        if (std::fabs(lastFeed - f) >= kCanCamChangeTol && !fastWhite) {
            out.append('F');
            appendFeed(f, out);
            lastFeed = f;
        }
        if (burn) {
            if (std::fabs(lastPower - power) >= kCanCamChangeTol)
                lastPower = power;
        } else {
            if (fastWhite) {
                out.append('F');
                appendFeed(skipWhiteSpeed, out);
                lastFeed = skipWhiteSpeed;
            }
            lastPower = 0.0f;
        }
    }
    out.append('\n');
    currentX += wx;
    currentY += wy;
}
