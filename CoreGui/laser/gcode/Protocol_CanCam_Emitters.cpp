// CanCam's line writers: the laser is switched on and off (M03/M05) rather than powered by S
// words, motion words carry no blank, and positions compare at the controller's 0.01 mm.

#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GCode_Words.h"

#include <cmath>

namespace {

using gcodewords::kFastWhiteMinMm;

// CanCam resolves hundredths: a target closer than this is the current point.
constexpr double kCanCamSameTol = 0.01;
// A relative delta smaller than this is not written.
constexpr double kCanCamDeltaTol = 0.005;
// Shared by powers and feeds: a smaller change counts as none.
constexpr float kCanCamChangeTol = 0.01f;
constexpr int kRotaryPlaces = 3;

} // namespace

// Writes one travel or cut, absolute or relative by relativeMode; the Z arguments are ignored.
void Protocol_CanCam::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool, float,
                                     bool force)
{
    const double tx = target.x - originX;
    const double ty = target.y - originY;
    const double dx = tx - currentX;
    const double dy = ty - currentY;
    // A skipped target leaves the current point alone, so small steps add up: 0.006 mm writes
    // nothing, and a further 0.006 mm in the same direction makes 0.012 mm and is written.
    if (!force && std::fabs(dx) < kCanCamSameTol && std::fabs(dy) < kCanCamSameTol)
        return;

    // motionMode still holds the previous move here and stands for the laser's state, so a cut
    // following a cut writes no switch. This must come before the mode is updated below.
    if (kind == 1 && motionMode != 1)
        out.append(LaserOffCommand(true, true));
    else if (kind == 0 && motionMode != 0)
        out.append(LaserOffCommand(false, false));
    GCodeLine line(out);
    if (!omitRepeatedMotion || motionMode != kind) {
        line.put(kind == 1 ? "G1" : "G0");
        motionMode = kind;
    }

    const double tol = relativeMode ? kCanCamDeltaTol : kCanCamSameTol;
    // These stand for an axis whose word is left out: no movement in relative mode, the old
    // coordinate in absolute mode.
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    bool wroteX = false;
    if (std::fabs(dx) >= tol || force) {
        wx = gcodewords::xWord(*this, relativeMode ? dx : tx, line);
        wroteX = true;
    }
    if (std::fabs(dy) >= tol || force) {
        const double v = relativeMode ? dy : ty;
        const float lf = gcodewords::lengthFactor();
        if (rotaryLetter == 'A') {
            // Angles in rotary units by the length factor too, three places.
            const double factor = static_cast<double>(rotaryScale) * lf;
            line.put('A');
            wy = gcodewords::inDesignUnits(
                gcodewords::length(*this, v * factor, kRotaryPlaces, line), factor);
        } else {
            // The letter 'Y' means the plain second axis, which becomes X when the axes are
            // swapped. With a scale of 2, a length factor of 1 and a negative workspace the factor
            // is -2, so a 3 mm delta goes out as -6; the same factor then turns the written value
            // back into design units.
            const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
            line.put(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
            wy = gcodewords::inDesignUnits(
                gcodewords::length(*this, v * factor, outDecimals, line), factor);
        }
    }

    if (kind == 1) {
        // No S word goes out; the power is remembered because ScanLineCommand compares against it
        // to decide on a switch.
        if (std::fabs(lastPower - power) >= kCanCamChangeTol || force)
            lastPower = power;
        // Follows the axis words because the feed is worked out from what they returned.
        gcodewords::cutFeedWord(*this, gcodewords::cutFeed(*this, wroteX, wx, wy),
                                kCanCamChangeTol, force, line);
    }
    line.put('\n');
    gcodewords::trackXY(*this, wx, wy);
}

// Deltas are written without testing relativeMode, so the output must already be in relative mode
// when this is called.
void Protocol_CanCam::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (std::fabs(dx) < kCanCamSameTol && std::fabs(dy) < kCanCamSameTol)
        return;

    // White moves become G1 too unless the caller allows G0.
    const int mode = (kind == 1 || !useG0) ? 1 : 0;
    GCodeLine line(out);
    if (mode == 1) {
        // The change of power decides, not the kind: going from 0 to 40 writes M03, from 40 to 0
        // writes M05, and an unchanged power writes nothing.
        if (std::fabs(power - lastPower) >= kCanCamChangeTol)
            line.put(LaserOffCommand(std::fabs(power) >= kCanCamChangeTol, true));
        if (!omitRepeatedMotion || motionMode != 1)
            line.put("G1");
    } else if (!omitRepeatedMotion) {
        if (motionMode != 0)
            line.put(LaserOffCommand(false, false));
        line.put("G0");
    } else if (motionMode != 0) {
        line.put("G0");
    }
    // Set before the feed part, whose test is therefore about this move: a G0 gets no F word and
    // leaves lastFeed as it was.
    motionMode = mode;

    double wx = 0.0;
    double wy = 0.0;
    // A delta left out keeps its 0 and is not lost: with dx 5 and dy 0.003 only X is written, and
    // the 0.003 mm stays in the next line's dy.
    if (std::fabs(dx) >= kCanCamDeltaTol)
        wx = gcodewords::xWord(*this, dx, line);
    if (std::fabs(dy) >= kCanCamDeltaTol) {
        // Scan lines keep the rotary axis in lengths, A too.
        const double factor =
            static_cast<double>(rotaryScale) * gcodewords::lengthFactor() * axisSign;
        line.put(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
        wy = gcodewords::inDesignUnits(gcodewords::length(*this, dy * factor, outDecimals, line),
                                       factor);
    }

    if (motionMode == 1) {
        const bool burn = kind == 1;
        // A white speed of 0 is none: the move keeps the scan speed rather than write "F0".
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed != 0.0f && skipWhiteSpeed > lastFeed;
        float f = speed;
        // Needs the written deltas, so the feed cannot be chosen before the axis words.
        if (burn && rotaryOn && rotaryLetter == 'A')
            f = rotaryFeed(wx, wy);
        // A fast white is excluded because it writes its own F word below, and a line must not
        // carry two.
        if (std::fabs(lastFeed - f) >= kCanCamChangeTol && !fastWhite) {
            line.put('F');
            gcodewords::feed(*this, f, line);
            lastFeed = f;
        }
        if (burn) {
            if (std::fabs(lastPower - power) >= kCanCamChangeTol)
                lastPower = power;
        } else {
            if (fastWhite) {
                line.put('F');
                gcodewords::feed(*this, skipWhiteSpeed, line);
                // Makes the next burn restore its speed: after a white at 200, a burn at 100 sees
                // the difference and writes F again.
                lastFeed = skipWhiteSpeed;
            }
            // The next G1 burn of at least 0.01 then differs from 0 and gets its M03.
            lastPower = 0.0f;
        }
    }
    line.put('\n');
    // Advances by what was written rather than to the target, so any difference is made up by the
    // next delta instead of accumulating along the scan.
    currentX += wx;
    currentY += wy;
}
