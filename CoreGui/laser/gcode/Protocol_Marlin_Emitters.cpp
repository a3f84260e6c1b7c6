// The Marlin family's line writers (Marlin, SnapMaker, LinuxCNC): power by a laser command
// before the move (M106/M03, or LinuxCNC's M67) or inline on it, blanks between words, the
// travel feed on G0 moves, and SnapMaker's rotary module on the X output.

#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_GCode_Words.h"

#include <cmath>

namespace {

using gcodewords::kFastWhiteMinMm;
using gcodewords::moved;

// A relative delta smaller than this is not written.
constexpr double kMarlinDeltaTol = 0.005;
constexpr float kFeedChangeTol = 0.01f;
constexpr float kPercent = 100.0f;
constexpr int kRotaryPlaces = 3;
constexpr int kInlinePowerPlaces = 1;
constexpr int kLaserPercentPlaces = 1;
constexpr int kLaserSPlaces = 3;
constexpr int kAnalogPowerPlaces = 1;

// SnapMaker's rotary module turns with design X on its own letter. A roller on Y keeps the
// ordinary axes, or the line would carry two Y words.
bool rotaryOnX(const Protocol_Marlin &p)
{
    return p.snapMakerHeader && p.rotaryOn && p.rotaryLetter != 'Y';
}

} // namespace

// Writes the X and Y words of a Marlin move for the deltas or targets vx, vy, each when its
// flag is set; returns the written values in design millimetres. A blank separates the words.
static void appendMarlinAxes(Protocol_Marlin &p, double vx, bool writeX, double vy, bool writeY,
                             GCodeLine &line, double &wx, double &wy)
{
    using gcodewords::inDesignUnits;
    using gcodewords::length;
    const float lf = gcodewords::lengthFactor();
    if (rotaryOnX(p)) {
        // The rotary module turns with design X; design Y stays on Y.
        if (writeX) {
            const double factor = static_cast<double>(p.rotaryScale) * lf;
            line.put(p.rotaryLetter);
            wx = inDesignUnits(length(p, vx * factor, p.outDecimals, line), factor);
        }
        if (writeY) {
            if (writeX)
                line.put(' ');
            line.put('Y');
            wy = inDesignUnits(length(p, vy * lf, p.outDecimals, line), lf);
        }
        return;
    }
    if (writeX) {
        line.put('X');
        wx = inDesignUnits(length(p, vx * lf, p.outDecimals, line), lf);
    }
    if (writeY) {
        if (writeX)
            line.put(' ');
        line.put(p.rotaryLetter);
        if (p.rotaryLetter == 'A') {
            wy = length(p, vy * p.rotaryScale, kRotaryPlaces, line) / p.rotaryScale;
        } else {
            const double factor = static_cast<double>(p.rotaryScale) * lf;
            wy = inDesignUnits(length(p, vy * factor, p.outDecimals, line), factor);
        }
    }
}

void Protocol_Marlin::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool, float,
                                     bool force)
{
    const double tx = target.x - originX;
    const double ty = target.y - originY;
    const double dx = tx - currentX;
    const double dy = ty - currentY;
    if (!force && !moved(dx) && !moved(dy))
        return;

    LaserOnCommand(kind, out, force);
    GCodeLine line(out);
    if (!omitRepeatedMotion || motionMode != kind) {
        line.put(kind == 1 ? "G1 " : "G0 ");
        motionMode = kind;
    }

    const double tol = relativeMode ? kMarlinDeltaTol : kGCodeLengthTol;
    const bool writeX = std::fabs(dx) >= tol || force;
    const bool writeY = std::fabs(dy) >= tol || force;
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    appendMarlinAxes(*this, relativeMode ? dx : tx, writeX, relativeMode ? dy : ty, writeY, line,
                     wx, wy);

    if (kind == 1) {
        float f = speed;
        if (snapMakerHeader && rotaryOn && rotaryLetter == 'B') {
            const double turned = relativeMode ? wx : wx - currentX;
            const double linear = writeY ? (relativeMode ? wy : wy - currentY) : 0.0;
            f = rotaryFeed(linear, turned);
        }
        gcodewords::cutFeedWord(*this, f, kFeedChangeTol, force, line);
        if (marlinUseInlinePower && (!nearlyEqual(lastPower, power) || force || forceSValue)) {
            line.put(" I S");
            gcodewords::number(*this, power / kPercent * sScale, kInlinePowerPlaces, line);
            lastPower = power;
        }
    } else if (skipWhiteSpeed != 0.0f && (skipWhiteSpeed != lastFeed || force)) {
        // A travel feed of 0 means none is set: "F0" would leave the controller at no feed.
        line.put(" F");
        gcodewords::feed(*this, skipWhiteSpeed, line);
        lastFeed = skipWhiteSpeed;
    }
    line.put('\n');
    gcodewords::trackXY(*this, wx, wy);
}

void Protocol_Marlin::ZMoveCommand(float z, QByteArray &out)
{
    double dz = 0.0;
    if (!gcodewords::beginZMove(*this, z, true, dz, out))
        return;
    LaserOnCommand(0, out, false);
    gcodewords::endZMove(*this, z, dz, out);
}

void Protocol_Marlin::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    const bool writeX = std::fabs(dx) >= kMarlinDeltaTol;
    const bool writeY = std::fabs(dy) >= kMarlinDeltaTol;
    if (!writeX && !writeY)
        return;

    const bool burn = kind == 1;
    if (!marlinUseInlinePower) {
        if (!burn)
            LaserOnCommand(0, out, false);
        else if (!nearlyEqual(power, lastPower))
            LaserOnCommand(1, out, false);
    }
    GCodeLine line(out);
    if (!omitRepeatedMotion || motionMode != 1)
        line.put("G1 ");
    motionMode = 1;

    double wx = 0.0;
    double wy = 0.0;
    if (rotaryOnX(*this)) {
        appendMarlinAxes(*this, dx, writeX, dy, writeY, line, wx, wy);
    } else {
        using gcodewords::inDesignUnits;
        using gcodewords::length;
        const float lf = gcodewords::lengthFactor();
        if (writeX) {
            const double factor = static_cast<double>(lf) * axisSign;
            line.put(axisLetterX);
            wx = inDesignUnits(length(*this, dx * factor, outDecimals, line), factor);
        }
        if (writeY) {
            if (rotaryLetter == 'A') {
                line.put('A');
                wy = length(*this, dy * rotaryScale, kRotaryPlaces, line) / rotaryScale;
            } else {
                const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
                line.put(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
                wy = inDesignUnits(length(*this, dy * factor, outDecimals, line), factor);
            }
        }
    }

    // A white speed of 0 is none: the move keeps the scan speed rather than write "F0".
    const bool fastWhite = !burn
        && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
        && skipWhiteSpeed != 0.0f && skipWhiteSpeed > lastFeed;
    if (!nearlyEqual(lastFeed, speed) && !fastWhite) {
        line.put(" F");
        gcodewords::feed(*this, speed, line);
        lastFeed = speed;
    }
    if (marlinUseInlinePower) {
        if (burn) {
            if (!nearlyEqual(power, lastPower)) {
                line.put(" I S");
                gcodewords::number(*this, power / kPercent * sScale, kInlinePowerPlaces, line);
                lastPower = power;
            }
        } else {
            line.put(" I S0");
            lastPower = 0.0f;
        }
    }
    if (fastWhite) {
        line.put(" F");
        gcodewords::feed(*this, skipWhiteSpeed, line);
        lastFeed = skipWhiteSpeed;
    }
    line.put('\n');
    currentX += wx;
    currentY += wy;
}

void Protocol_Marlin::LaserOnCommand(int kind, QByteArray &out, bool force)
{
    if (kind == 1) {
        if (marlinUseInlinePower || (power == lastPower && !force))
            return;
        GCodeLine line(out);
        if (snapMakerHeader) {
            line.put("M03 P");
            gcodewords::number(*this, power, kLaserPercentPlaces, line);
            line.put(' ');
        } else {
            if (marlinUseM3)
                line.put("M03 ");
            else
                line.put("M106 ");
            if (marlinToolIndex != 0) {
                line.put('P');
                line.put(QByteArray::number(marlinToolIndex));
                line.put(' ');
            }
        }
        line.put('S');
        gcodewords::number(*this, power / kPercent * sScale, kLaserSPlaces, line);
        line.put('\n');
        lastPower = power;
    } else if (kind == 0) {
        if (lastPower == 0.0f && !force)
            return;
        if (snapMakerHeader || marlinUseInlinePower) {
            out.append("M05");
        } else {
            out.append(marlinUseM3 ? "M05 " : "M106 S0 ");
            if (marlinToolIndex != 0) {
                out.append('P');
                out.append(QByteArray::number(marlinToolIndex));
            }
        }
        out.append('\n');
        lastPower = 0.0f;
    }
}

void Protocol_LinuxCNC::LaserOnCommand(int kind, QByteArray &out, bool force)
{
    if (kind == 1) {
        if (power == lastPower && !force)
            return;
        GCodeLine line(out);
        line.put("M67 E0 Q");
        gcodewords::number(*this, power / kPercent * sScale, kAnalogPowerPlaces, line);
        line.put('\n');
        lastPower = power;
    } else if (kind == 0) {
        if (lastPower == 0.0f && !force)
            return;
        out.append("M67 E0 Q0\n");
        lastPower = 0.0f;
    }
}
