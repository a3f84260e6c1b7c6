// The generic line writers of the G-code family and the unit rules and cluster writer that
// every firmware variant shares. Each writer appends to the caller's buffer and keeps the
// modal output state, so a word whose value did not change is not written again.

#include "laser/gcode/Protocol_GCode.h"

#include "core/AppGlobals.h"
#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_GCode_Words.h"

#include <algorithm>
#include <cmath>

namespace {

using gcodewords::kFastWhiteMinMm;
using gcodewords::moved;

// A feed changes the controller's rate only when it moves by more than this (mm/s).
constexpr float kFeedChangeTol = 0.01f;
// Rotary angles carry three places; the X delta of an absolute move is taken to two.
constexpr int kRotaryPlaces = 3;
constexpr float kDegreesPerTurn = 360.0f;
constexpr double kMinMoveSeconds = 1e-6;
// Cluster geometry: a zero-length segment, and how closely ratios and steps must match.
constexpr float kClusterZeroLengthSquared = 1e-7f;
constexpr float kClusterMatchTol = 0.002f;
constexpr int kMaxClusterRatio = 4;
// The pierce is a short G1 at a fixed feed, then a dwell.
constexpr int kDwellMsPlaces = 0;
constexpr int kDwellSecondsPlaces = 4;
constexpr float kMsPerSecond = 1000.0f;

// A white move is written at S0. Compared with the 0 written here, not with the caller's white
// power: after a burn at that power the controller would otherwise go on burning over white.
void appendWhitePower(Protocol_GCode_Base &p, GCodeLine &line)
{
    if (!nearlyEqual(p.lastPower, 0.0f))
        line.put("S0");
    p.lastPower = 0.0f;
}

// The Y word, or the rotary word that takes its place: A in rotary units with three places,
// another letter in output lengths; returns the design value written.
double appendYWord(Protocol_GCode_Base &p, double v, GCodeLine &line)
{
    if (p.rotaryLetter == 'A') {
        line.put('A');
        return gcodewords::length(p, v * p.rotaryScale, kRotaryPlaces, line)
            / p.rotaryScale;
    }
    const double factor =
        static_cast<double>(p.rotaryScale) * gcodewords::lengthFactor() * p.axisSign;
    line.put(p.rotaryLetter == 'Y' ? p.axisLetterY : p.rotaryLetter);
    return gcodewords::inDesignUnits(
        gcodewords::length(p, v * factor, p.outDecimals, line), factor);
}

} // namespace

// ---- Unit rules ----------------------------------------------------------------------------

float Protocol_GCode_Base::outputLengthFactor()
{
    return gcodewords::lengthFactor();
}

int Protocol_GCode_Base::outputUnitKind()
{
    return appGlobals.deviceUnits.kind;
}

double Protocol_GCode_Base::appendLength(double value, int places, QByteArray &out)
{
    GCodeLine line(out);
    return gcodewords::length(*this, value, places, line);
}

void Protocol_GCode_Base::appendFeed(float mmPerSec, QByteArray &out)
{
    GCodeLine line(out);
    gcodewords::feed(*this, mmPerSec, line);
}

void Protocol_GCode_Base::appendSValue(float powerPercent, QByteArray &out)
{
    GCodeLine line(out);
    gcodewords::sValue(*this, powerPercent, line);
}

float Protocol_GCode_Base::rotaryFeed(double linearMm, double rotaryMm) const
{
    const double a = rotaryMm * rotaryScale;
    if (a == 0.0)
        return speed;
    const double arc = a * rotaryCircumference / kDegreesPerTurn;
    const double t = std::max(kMinMoveSeconds, std::sqrt(arc * arc + linearMm * linearMm) / speed);
    return static_cast<float>(linearMm != 0.0 ? std::fabs(linearMm) / t : std::fabs(a) / t);
}

// ---- Generic writers -------------------------------------------------------------------------

void Protocol_GCode::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                                    bool force)
{
    const double tx = target.x - originX;
    const double ty = target.y - originY;
    const double tz = z - originZ;
    const double dx = tx - currentX;
    const double dy = ty - currentY;
    const double dz = tz - currentZ;

    if (!force && !moved(dx) && !moved(dy) && (!hasZ || !moved(dz))) {
        if (kind == 0 && motionMode == 0)
            return;
        if (kind == 1 && motionMode == 1 && nearlyEqual(lastPower, power))
            return;
    }

    LaserOnCommand(kind, out, force);
    GCodeLine line(out);
    if (!omitRepeatedMotion || motionMode != kind) {
        line.put(kind == 1 ? "G1 " : "G0 ");
        motionMode = kind;
    }

    const float lf = gcodewords::lengthFactor();
    // The words carry deltas in G91 and targets in G90; what is not written does not move.
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    double wz = relativeMode ? 0.0 : currentZ;
    bool wroteX = false;
    if (moved(dx) || force) {
        wx = gcodewords::xWord(*this, relativeMode ? dx : tx, line);
        wroteX = true;
    }
    if (moved(dy) || force)
        wy = appendYWord(*this, relativeMode ? dy : ty, line);
    if (hasZ && (moved(dz) || force)) {
        line.put('Z');
        wz = gcodewords::length(*this, (relativeMode ? dz : tz) * lf, outDecimals, line) / lf;
    }

    if (kind == 1) {
        if (!nearlyEqual(lastPower, power) || force || forceSValue) {
            line.put('S');
            gcodewords::sValue(*this, power, line);
            lastPower = power;
        }
        gcodewords::cutFeedWord(*this, gcodewords::cutFeed(*this, wroteX, wx, wy),
                                kFeedChangeTol, force, line);
    }
    line.put('\n');

    if (hasZ)
        currentZ = relativeMode ? currentZ + wz : wz;
    gcodewords::trackXY(*this, wx, wy);
}

void Protocol_GCode::ZMoveCommand(float z, QByteArray &out)
{
    double dz = 0.0;
    if (!gcodewords::beginZMove(*this, z, false, dz, out))
        return;
    if (laserMode == 0 && motionMode != 0)
        out.append(LaserOffCommand(false, false));
    gcodewords::endZMove(*this, z, dz, out);
}

void Protocol_GCode::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (!moved(dx) && !moved(dy))
        return;

    const int mode = (kind == 1 || !useG0) ? 1 : 0;
    GCodeLine line(out);
    if (laserMode == 0 && !omitRepeatedMotion) {
        // Spindle mode switches the laser as the motion changes.
        if (motionMode != mode)
            line.put(LaserOffCommand(mode == 1, true));
        line.put(mode == 1 ? "G1 " : "G0 ");
    } else if (!omitRepeatedMotion || motionMode != mode) {
        line.put(mode == 1 ? "G1 " : "G0 ");
    }
    motionMode = mode;

    double wx = 0.0;
    double wy = 0.0;
    if (moved(dx))
        wx = gcodewords::xWord(*this, dx, line);
    if (moved(dy))
        wy = appendYWord(*this, dy, line);

    if (motionMode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > speed;
        float f = speed;
        if (burn && rotaryOn && rotaryLetter == 'A')
            f = rotaryFeed(wx, wy);
        if (!nearlyEqual(lastFeed, f) && !fastWhite) {
            line.put('F');
            gcodewords::feed(*this, f, line);
            lastFeed = f;
        }
        if (!burn) {
            if (fastWhite && lastFeed < skipWhiteSpeed) {
                line.put('F');
                gcodewords::feed(*this, skipWhiteSpeed, line);
                lastFeed = skipWhiteSpeed;
            }
            appendWhitePower(*this, line);
        } else if (!nearlyEqual(lastPower, power)) {
            line.put('S');
            gcodewords::sValue(*this, power, line);
            lastPower = power;
        }
    }
    line.put('\n');
    currentX += wx;
    currentY += wy;
}

void Protocol_GCode::DwellFireCommand(float powerPercent, float delayMs, QByteArray &out)
{
    out.append("M3\n");
    motionMode = 1;
    out.append("G1 F100 S");
    appendSValue(powerPercent, out);
    out.append('\n');
    lastPower = powerPercent;
    out.append("G4 P");
    if (DwellIsMilliseconds())
        appendNumber(delayMs, kDwellMsPlaces, out);
    else
        appendNumber(delayMs / kMsPerSecond, kDwellSecondsPlaces, out);
    out.append("\nG1 S0\nG0\n");
    motionMode = 0;
    lastPower = 0.0f;
    lastFeed = -1.0f;
    if (laserMode == 1) {
        out.append(LaserModeCommand());
        out.append('\n');
    } else {
        out.append("M5\n");
    }
}

void Protocol_GCode::LaserOnCommand(int kind, QByteArray &out, bool force)
{
    // In dynamic mode the laser stays enabled and the motion word decides.
    if (laserMode == 1)
        return;
    if (kind == 1) {
        if (motionMode != 1 || force)
            out.append(LaserOffCommand(true, true));
    } else if (kind == 0) {
        if (motionMode != 0 || force)
            out.append(LaserOffCommand(false, false));
    }
}

// ---- Clustered raster lines ------------------------------------------------------------------

void Protocol_GCode_Base::emitClusterMove(int kind, Point2 target, int count,
                                          const float *powers, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (count <= 0 || (!moved(dx) && !moved(dy)))
        return;

    GCodeLine line(out);
    if (laserMode == 1) {
        const int mode = (kind == 0 && useG0) ? 0 : 1;
        if (!omitRepeatedMotion || motionMode != mode)
            line.put(mode == 1 ? "G1 " : "G0 ");
        motionMode = mode;
    }

    const float lf = gcodewords::lengthFactor();
    double wx = 0.0;
    double wy = 0.0;
    if (moved(dx))
        wx = gcodewords::xWord(*this, dx, line);
    if (moved(dy)) {
        if (rotaryLetter == 'Y') {
            wy = appendYWord(*this, dy, line);
        } else {
            // Every other rotary letter, A too, in output lengths and without the axis sign.
            const double factor = static_cast<double>(rotaryScale) * lf;
            line.put(rotaryLetter);
            wy = gcodewords::length(*this, dy * factor, outDecimals, line) / factor;
        }
    }

    if (motionMode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > lastFeed;
        if (!nearlyEqual(lastFeed, speed) && !fastWhite) {
            line.put('F');
            gcodewords::feed(*this, speed, line);
            lastFeed = speed;
        }
        if (burn) {
            line.put('S');
            gcodewords::sValue(*this, powers[0], line);
            for (int i = 1; i < count; ++i) {
                line.put(':');
                gcodewords::sValue(*this, powers[i], line);
            }
            // The controller ends the line at its last power; the next line compares with it.
            lastPower = powers[count - 1];
        } else {
            if (fastWhite) {
                line.put('F');
                gcodewords::feed(*this, skipWhiteSpeed, line);
                lastFeed = skipWhiteSpeed;
            }
            appendWhitePower(*this, line);
        }
    }
    line.put('\n');
    currentX += wx;
    currentY += wy;
}

namespace {

// The ratio of two collinear vectors a = g * b, or none (0) when they disagree by more than
// the cluster tolerance.
float clusterRatio(Point2 a, Point2 b)
{
    const float gx = b.x != 0.0f ? a.x / b.x : 0.0f;
    const float gy = b.y != 0.0f ? a.y / b.y : 0.0f;
    if (gx != 0.0f && gy != 0.0f && std::fabs(gx - gy) > kClusterMatchTol)
        return 0.0f;
    const float g = gx != 0.0f ? gx : gy;
    if (std::fabs(b.x * g - a.x) > kClusterMatchTol || std::fabs(b.y * g - a.y) > kClusterMatchTol)
        return 0.0f;
    return g;
}

// The whole number of parts 1 to 4 that g is within the tolerance of, else 0.
int wholeRatio(float g)
{
    for (int k = 1; k <= kMaxClusterRatio; ++k) {
        if (std::fabs(g - static_cast<float>(k)) <= kClusterMatchTol)
            return k;
    }
    return 0;
}

} // namespace

bool Protocol_GCode_Base::addToCluster(int &count, float *powers, Point2 &step, Point2 target,
                                       Point2 from, float power)
{
    const Point2 d{target.x - from.x, target.y - from.y};
    if (d.x * d.x + d.y * d.y < kClusterZeroLengthSquared)
        return true;
    if (count == 0) {
        powers[0] = power;
        count = 1;
        step = d;
        return true;
    }
    if (count >= maxClusterValues)
        return false;

    if (std::fabs(step.x) > std::fabs(d.x) || std::fabs(step.y) > std::fabs(d.y)) {
        // Shorter than a part: the parts so far are split into k finer ones.
        const int k = wholeRatio(clusterRatio(step, d));
        if (k == 0)
            return false;
        if (k > 1) {
            if (count > (maxClusterValues - 1) / k)
                return false;
            for (int i = count - 1; i >= 0; --i) {
                for (int j = k - 1; j >= 0; --j)
                    powers[i * k + j] = powers[i];
            }
            count *= k;
            step = d;
        }
        powers[count++] = power;
        return true;
    }

    const int k = wholeRatio(clusterRatio(d, step));
    if (k == 0 || count > maxClusterValues - k)
        return false;
    for (int j = 0; j < k; ++j)
        powers[count++] = power;
    return true;
}
