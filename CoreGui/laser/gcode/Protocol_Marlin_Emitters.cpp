// The Marlin family's line writers (Marlin, SnapMaker, LinuxCNC): power by a laser command
// before the move (M106/M03, or LinuxCNC's M67) or inline on it, blanks between words, the
// travel feed on G0 moves, and SnapMaker's rotary module on the X output.

#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "laser/gcode/GCodeNumber.h"

#include <cmath>

namespace {

// A relative delta smaller than this is not written.
constexpr double kMarlinDeltaTol = 0.005;
constexpr float kFeedChangeTol = 0.01f;
constexpr float kPercent = 100.0f;
constexpr int kRotaryPlaces = 3;
constexpr int kInlinePowerPlaces = 1;
constexpr int kLaserPercentPlaces = 1;
constexpr int kLaserSPlaces = 3;
constexpr int kAnalogPowerPlaces = 1;
constexpr double kFastWhiteMinMm = 1.0;
constexpr double kZStepScale = 100.0;

bool moved(double delta)
{
    return std::fabs(delta) >= kGCodeLengthTol;
}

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
                             QByteArray &out, double &wx, double &wy)
{
    const float lf = Protocol_GCode_Base::outputLengthFactor();
    if (rotaryOnX(p)) {
        // The rotary module turns with design X; design Y stays on Y.
        if (writeX) {
            const double factor = static_cast<double>(p.rotaryScale) * lf;
            out.append(p.rotaryLetter);
            wx = p.appendLength(vx * factor, p.outDecimals, out) / factor;
        }
        if (writeY) {
            out.append(writeX ? " Y" : "Y");
            wy = p.appendLength(vy * lf, p.outDecimals, out) / lf;
        }
        return;
    }
    if (writeX) {
        out.append('X');
        wx = p.appendLength(vx * lf, p.outDecimals, out) / lf;
    }
    if (writeY) {
        if (writeX)
            out.append(' ');
        out.append(p.rotaryLetter);
        if (p.rotaryLetter == 'A') {
            wy = p.appendLength(vy * p.rotaryScale, kRotaryPlaces, out) / p.rotaryScale;
        } else {
            const double factor = static_cast<double>(p.rotaryScale) * lf;
            wy = p.appendLength(vy * factor, p.outDecimals, out) / factor;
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
    if (!omitRepeatedMotion || motionMode != kind) {
        out.append(kind == 1 ? "G1 " : "G0 ");
        motionMode = kind;
    }

    const double tol = relativeMode ? kMarlinDeltaTol : kGCodeLengthTol;
    const bool writeX = std::fabs(dx) >= tol || force;
    const bool writeY = std::fabs(dy) >= tol || force;
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    appendMarlinAxes(*this, relativeMode ? dx : tx, writeX, relativeMode ? dy : ty, writeY, out,
                     wx, wy);

    if (kind == 1) {
        float f = speed;
        if (snapMakerHeader && rotaryOn && rotaryLetter == 'B') {
            const double turned = relativeMode ? wx : wx - currentX;
            const double linear = writeY ? (relativeMode ? wy : wy - currentY) : 0.0;
            f = rotaryFeed(linear, turned);
        }
        if (std::fabs(lastFeed - f) > kFeedChangeTol || force) {
            out.append('F');
            appendFeed(f, out);
            lastFeed = f;
        }
        if (marlinUseInlinePower && (!nearlyEqual(lastPower, power) || force || forceSValue)) {
            out.append(" I S");
            appendNumber(power / kPercent * sScale, kInlinePowerPlaces, out);
            lastPower = power;
        }
    } else if (skipWhiteSpeed != 0.0f && (skipWhiteSpeed != lastFeed || force)) {
        // A travel feed of 0 means none is set: "F0" would leave the controller at no feed.
        out.append(" F");
        appendFeed(skipWhiteSpeed, out);
        lastFeed = skipWhiteSpeed;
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

void Protocol_Marlin::ZMoveCommand(float z, QByteArray &out)
{
    if (rotaryLetter == 'Z')
        return;
    double dz = 0.0;
    if (relativeZ) {
        dz = std::round((z - currentZ) * kZStepScale) / kZStepScale;
        if (dz == 0.0)
            return;
        if (!relativeMode)
            out.append("G91\n");
    } else if (static_cast<double>(z) == currentZ) {
        return;
    }
    LaserOnCommand(0, out, false);
    const float lf = outputLengthFactor();
    out.append("G0 Z");
    const double written = appendLength((relativeZ ? dz : z) * lf, outDecimals, out) / lf;
    out.append('\n');
    motionMode = 0;
    if (relativeZ) {
        currentZ += written;
        if (!relativeMode)
            out.append("G90\n");
    } else {
        currentZ = written;
    }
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
    if (!omitRepeatedMotion || motionMode != 1)
        out.append("G1 ");
    motionMode = 1;

    double wx = 0.0;
    double wy = 0.0;
    if (rotaryOnX(*this)) {
        appendMarlinAxes(*this, dx, writeX, dy, writeY, out, wx, wy);
    } else {
        const float lf = outputLengthFactor();
        if (writeX) {
            const double factor = static_cast<double>(lf) * axisSign;
            out.append(axisLetterX);
            wx = appendLength(dx * factor, outDecimals, out) / factor;
        }
        if (writeY) {
            if (rotaryLetter == 'A') {
                out.append('A');
                wy = appendLength(dy * rotaryScale, kRotaryPlaces, out) / rotaryScale;
            } else {
                const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
                out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
                wy = appendLength(dy * factor, outDecimals, out) / factor;
            }
        }
    }

    const bool fastWhite = !burn
        && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
        && skipWhiteSpeed > lastFeed;
    if (!nearlyEqual(lastFeed, speed) && !fastWhite) {
        out.append(" F");
        appendFeed(speed, out);
        lastFeed = speed;
    }
    if (marlinUseInlinePower) {
        if (burn) {
            if (!nearlyEqual(power, lastPower)) {
                out.append(" I S");
                appendNumber(power / kPercent * sScale, kInlinePowerPlaces, out);
                lastPower = power;
            }
        } else {
            out.append(" I S0");
            lastPower = 0.0f;
        }
    }
    if (fastWhite) {
        out.append(" F");
        appendFeed(skipWhiteSpeed, out);
        lastFeed = skipWhiteSpeed;
    }
    out.append('\n');
    currentX += wx;
    currentY += wy;
}

void Protocol_Marlin::LaserOnCommand(int kind, QByteArray &out, bool force)
{
    if (kind == 1) {
        if (marlinUseInlinePower || (power == lastPower && !force))
            return;
        if (snapMakerHeader) {
            out.append("M03 P");
            appendNumber(power, kLaserPercentPlaces, out);
            out.append(' ');
        } else {
            out.append(marlinUseM3 ? "M03 " : "M106 ");
            if (marlinToolIndex != 0) {
                out.append('P');
                out.append(QByteArray::number(marlinToolIndex));
                out.append(' ');
            }
        }
        out.append('S');
        appendNumber(power / kPercent * sScale, kLaserSPlaces, out);
        out.append('\n');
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
        out.append("M67 E0 Q");
        appendNumber(power / kPercent * sScale, kAnalogPowerPlaces, out);
        out.append('\n');
        lastPower = power;
    } else if (kind == 0) {
        if (lastPower == 0.0f && !force)
            return;
        out.append("M67 E0 Q0\n");
        lastPower = 0.0f;
    }
}
