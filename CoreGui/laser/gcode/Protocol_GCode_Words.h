#pragma once
// The pieces the G-code line writers of every dialect share: the number words written into a
// GCodeLine by the driver's unit rules (lengths, feeds, S values), the cut feed and the tracked
// position of a move, and the two halves of a Z move. Protocol_GCode_Base's appendLength,
// appendFeed and appendSValue are the number words written straight into a buffer.

#include "core/AppGlobals.h"
#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <cmath>

namespace gcodewords {

inline constexpr float kSecondsPerMinute = 60.0f;
inline constexpr float kMmPerInch = 25.4f;
inline constexpr float kPercent = 100.0f;
// Unit kinds 4 and 5 show inches but keep millimetre speeds; feeds are still inches per minute.
inline constexpr int kFirstMmSpeedInchKind = 4;
inline constexpr int kLastMmSpeedInchKind = 5;
// Relative Z moves are rounded to hundredths of a millimetre.
inline constexpr double kZStepScale = 100.0;
// The X target of an absolute rotary move counts to hundredths for its feed.
inline constexpr double kAbsoluteRotaryXScale = 100.0;

// A white move longer than this (mm) on either axis may run at the white speed.
inline constexpr double kFastWhiteMinMm = 1.0;

// True when a move of `delta` along one axis is long enough to be written.
inline bool moved(double delta)
{
    return std::fabs(delta) >= kGCodeLengthTol;
}

// Output length units per millimetre, from the device's display units: the rule of
// Protocol_GCode_Base::outputLengthFactor, read where every line needs it.
inline float lengthFactor()
{
    return appGlobals.deviceUnits.lengthFactor;
}

// Any number by the driver's leading-zero rule; returns the value as written.
inline double number(Protocol_GCode_Base &p, float value, int places, GCodeLine &line)
{
    return line.number(value, places, p.stripLeadingZero, p.numberError);
}

// A length in output units, taken to a float as every number is; returns the exact decimal
// value written, in double precision (0 after a number error).
inline double length(Protocol_GCode_Base &p, double value, int places, GCodeLine &line)
{
    return number(p, static_cast<float>(value), places, line);
}

// A written output length back in design millimetres. Division by exactly 1 changes nothing,
// so millimetre output skips the division, which is on the path from one line to the next.
inline double inDesignUnits(double written, double factor)
{
    return factor == 1.0 ? written : written / factor;
}

// The X word (the output X letter, the length factor, the axis sign) for a design delta or
// target; returns the design value written.
inline double xWord(Protocol_GCode_Base &p, double v, GCodeLine &line)
{
    const double factor = static_cast<double>(lengthFactor()) * p.axisSign;
    line.put(p.axisLetterX);
    return inDesignUnits(length(p, v * factor, p.outDecimals, line), factor);
}

// A feed word's value: mm/s as length units per minute with outDecimals - 1 places.
inline void feed(Protocol_GCode_Base &p, float mmPerSec, GCodeLine &line)
{
    float perMinute = mmPerSec * kSecondsPerMinute;
    const int kind = Protocol_GCode_Base::outputUnitKind();
    if (kind >= kFirstMmSpeedInchKind && kind <= kLastMmSpeedInchKind)
        perMinute /= kMmPerInch;
    else
        perMinute *= lengthFactor();
    number(p, perMinute, p.outDecimals - 1, line);
}

// An S word's value: power percent / 100 times sScale with sDecimals places.
inline void sValue(Protocol_GCode_Base &p, float powerPercent, GCodeLine &line)
{
    number(p, powerPercent / kPercent * p.sScale, p.sDecimals, line);
}

// ---- Parts of the move lines ------------------------------------------------------------------

// The feed of a cut: the speed, or with the rotary axis on A the feed that keeps the surface
// speed over the X and A values just written (design units; targets in G90).
inline float cutFeed(const Protocol_GCode_Base &p, bool wroteX, double wx, double wy)
{
    if (!(p.rotaryOn && p.rotaryLetter == 'A'))
        return p.speed;
    double rx = 0.0;
    if (wroteX)
        rx = p.relativeMode
            ? wx
            : std::round(wx * kAbsoluteRotaryXScale) / kAbsoluteRotaryXScale - p.currentX;
    return p.rotaryFeed(rx, p.relativeMode ? wy : wy - p.currentY);
}

// The F word of a cut when its feed moved by more than `tolerance` (mm/s), or with `force`.
inline void cutFeedWord(Protocol_GCode_Base &p, float f, float tolerance, bool force,
                        GCodeLine &line)
{
    if (std::fabs(p.lastFeed - f) > tolerance || force) {
        line.put('F');
        feed(p, f, line);
        p.lastFeed = f;
    }
}

// The tracked position after a move that wrote wx and wy: deltas in G91, targets in G90.
inline void trackXY(Protocol_GCode_Base &p, double wx, double wy)
{
    if (p.relativeMode) {
        p.currentX += wx;
        p.currentY += wy;
    } else {
        p.currentX = wx;
        p.currentY = wy;
    }
}

// ---- Z moves ---------------------------------------------------------------------------------

// The first half of a Z move to `z` (mm): false when there is nothing to move (the rotary axis
// took the Z output, or Z is there already; an absolute target compares exactly with
// `exactTarget`, else within the length tolerance). Relative Z steps in hundredths, in `dz`,
// and an absolute program switches to G91 for it.
inline bool beginZMove(Protocol_GCode_Base &p, float z, bool exactTarget, double &dz,
                       QByteArray &out)
{
    if (p.rotaryLetter == 'Z')
        return false;
    if (p.relativeZ) {
        dz = std::round((z - p.currentZ) * kZStepScale) / kZStepScale;
        if (dz == 0.0)
            return false;
        if (!p.relativeMode)
            out.append("G91\n");
        return true;
    }
    dz = 0.0;
    return exactTarget ? static_cast<double>(z) != p.currentZ
                       : std::fabs(z - p.currentZ) >= kGCodeLengthTol;
}

// The second half, after the dialect's laser-off: the move line, and back to G90 after a
// relative step in an absolute program.
inline void endZMove(Protocol_GCode_Base &p, float z, double dz, QByteArray &out)
{
    const float lf = lengthFactor();
    out.append("G0 Z");
    const double written = p.appendLength((p.relativeZ ? dz : z) * lf, p.outDecimals, out) / lf;
    out.append('\n');
    p.motionMode = 0;
    if (p.relativeZ) {
        p.currentZ += written;
        if (!p.relativeMode)
            out.append("G90\n");
    } else {
        p.currentZ = written;
    }
}

} // namespace gcodewords
