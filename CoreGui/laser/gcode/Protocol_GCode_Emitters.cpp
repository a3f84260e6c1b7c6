// The generic line writers of the G-code family and the unit rules and cluster writer that
// every firmware variant shares. Each writer appends to the caller's buffer and keeps the
// modal output state, so a word whose value did not change is not written again.

#include "laser/gcode/Protocol_GCode.h"

#include "core/AppGlobals.h"
#include "laser/gcode/GCodeNumber.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPow10[kGCodeMaxPlaces + 1] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// The number writer's integer range: outside it, it writes "0".
constexpr float kIntPartMin = -2147483648.0f;
constexpr float kIntPartEnd = 2147483648.0f;

constexpr float kSecondsPerMinute = 60.0f;
constexpr float kMmPerInch = 25.4f;
constexpr float kPercent = 100.0f;
// Unit kinds 4 and 5 show inches but keep millimetre speeds; feeds are still inches per minute.
constexpr int kFirstMmSpeedInchKind = 4;
constexpr int kLastMmSpeedInchKind = 5;
// A feed changes the controller's rate only when it moves by more than this (mm/s).
constexpr float kFeedChangeTol = 0.01f;
// Rotary angles carry three places; the X delta of an absolute move is taken to two.
constexpr int kRotaryPlaces = 3;
constexpr double kAbsoluteRotaryXScale = 100.0;
constexpr float kDegreesPerTurn = 360.0f;
constexpr double kMinMoveSeconds = 1e-6;
// A white move longer than this (mm) may run at the white speed.
constexpr double kFastWhiteMinMm = 1.0;
// Relative Z moves are rounded to hundredths of a millimetre.
constexpr double kZStepScale = 100.0;
// Cluster geometry: a zero-length segment, and how closely ratios and steps must match.
constexpr float kClusterZeroLengthSquared = 1e-7f;
constexpr float kClusterMatchTol = 0.002f;
constexpr int kMaxClusterRatio = 4;
// The pierce is a short G1 at a fixed feed, then a dwell.
constexpr int kDwellMsPlaces = 0;
constexpr int kDwellSecondsPlaces = 4;
constexpr float kMsPerSecond = 1000.0f;

bool moved(double delta)
{
    return std::fabs(delta) >= kGCodeLengthTol;
}

} // namespace

// ---- Unit rules ----------------------------------------------------------------------------

float Protocol_GCode_Base::outputLengthFactor()
{
    return appGlobals.deviceUnits.lengthFactor;
}

int Protocol_GCode_Base::outputUnitKind()
{
    return appGlobals.deviceUnits.kind;
}

double Protocol_GCode_Base::appendLength(double value, int places, QByteArray &out)
{
    const float written = static_cast<float>(value);
    const float result = appendNumber(written, places, out);
    if (!(written >= kIntPartMin && written < kIntPartEnd))
        return result;
    // The text is exactly round(written * 10^p) / 10^p; the double quotient is the nearest
    // double to that decimal, the same value a reader of the text gets.
    int p = places < 0 ? -places : places;
    p = std::min(p, kGCodeMaxPlaces);
    return std::round(static_cast<double>(written) * kPow10[p]) / kPow10[p];
}

void Protocol_GCode_Base::appendFeed(float mmPerSec, QByteArray &out)
{
    float feed = mmPerSec * kSecondsPerMinute;
    const int kind = outputUnitKind();
    if (kind >= kFirstMmSpeedInchKind && kind <= kLastMmSpeedInchKind)
        feed /= kMmPerInch;
    else
        feed *= outputLengthFactor();
    appendNumber(feed, outDecimals - 1, out);
}

void Protocol_GCode_Base::appendSValue(float powerPercent, QByteArray &out)
{
    appendNumber(powerPercent / kPercent * sScale, sDecimals, out);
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
    if (!omitRepeatedMotion || motionMode != kind) {
        out.append(kind == 1 ? "G1 " : "G0 ");
        motionMode = kind;
    }

    const float lf = outputLengthFactor();
    // The words carry deltas in G91 and targets in G90; what is not written does not move.
    double wx = relativeMode ? 0.0 : currentX;
    double wy = relativeMode ? 0.0 : currentY;
    double wz = relativeMode ? 0.0 : currentZ;
    bool wroteX = false;
    if (moved(dx) || force) {
        const double factor = static_cast<double>(lf) * axisSign;
        out.append(axisLetterX);
        wx = appendLength((relativeMode ? dx : tx) * factor, outDecimals, out) / factor;
        wroteX = true;
    }
    if (moved(dy) || force) {
        const double v = relativeMode ? dy : ty;
        if (rotaryLetter == 'A') {
            out.append('A');
            wy = appendLength(v * rotaryScale, kRotaryPlaces, out) / rotaryScale;
        } else {
            const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
            out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
            wy = appendLength(v * factor, outDecimals, out) / factor;
        }
    }
    if (hasZ && (moved(dz) || force)) {
        out.append('Z');
        wz = appendLength((relativeMode ? dz : tz) * lf, outDecimals, out) / lf;
    }

    if (kind == 1) {
        if (!nearlyEqual(lastPower, power) || force || forceSValue) {
            out.append('S');
            appendSValue(power, out);
            lastPower = power;
        }
        float f = speed;
        if (rotaryOn && rotaryLetter == 'A') {
            double rx = 0.0;
            if (wroteX)
                rx = relativeMode ? wx
                                  : std::round(wx * kAbsoluteRotaryXScale) / kAbsoluteRotaryXScale
                                        - currentX;
            f = rotaryFeed(rx, relativeMode ? wy : wy - currentY);
        }
        if (std::fabs(lastFeed - f) > kFeedChangeTol || force) {
            out.append('F');
            appendFeed(f, out);
            lastFeed = f;
        }
    }
    out.append('\n');

    if (relativeMode) {
        currentX += wx;
        currentY += wy;
        if (hasZ)
            currentZ += wz;
    } else {
        currentX = wx;
        currentY = wy;
        if (hasZ)
            currentZ = wz;
    }
}

void Protocol_GCode::ZMoveCommand(float z, QByteArray &out)
{
    // The rotary axis took the Z output.
    if (rotaryLetter == 'Z')
        return;
    double dz = 0.0;
    if (relativeZ) {
        dz = std::round((z - currentZ) * kZStepScale) / kZStepScale;
        if (dz == 0.0)
            return;
        if (!relativeMode)
            out.append("G91\n");
    } else if (!moved(z - currentZ)) {
        return;
    }
    if (laserMode == 0 && motionMode != 0)
        out.append(LaserOffCommand(false, false));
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

void Protocol_GCode::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (!moved(dx) && !moved(dy))
        return;

    const int mode = (kind == 1 || !useG0) ? 1 : 0;
    if (laserMode == 0 && !omitRepeatedMotion) {
        // Spindle mode switches the laser as the motion changes.
        if (motionMode != mode)
            out.append(LaserOffCommand(mode == 1, true));
        out.append(mode == 1 ? "G1 " : "G0 ");
    } else if (!omitRepeatedMotion || motionMode != mode) {
        out.append(mode == 1 ? "G1 " : "G0 ");
    }
    motionMode = mode;

    const float lf = outputLengthFactor();
    double wx = 0.0;
    double wy = 0.0;
    if (moved(dx)) {
        const double factor = static_cast<double>(lf) * axisSign;
        out.append(axisLetterX);
        wx = appendLength(dx * factor, outDecimals, out) / factor;
    }
    if (moved(dy)) {
        if (rotaryLetter == 'A') {
            out.append('A');
            wy = appendLength(dy * rotaryScale, kRotaryPlaces, out) / rotaryScale;
        } else {
            const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
            out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
            wy = appendLength(dy * factor, outDecimals, out) / factor;
        }
    }

    if (motionMode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > speed;
        float f = speed;
        if (burn && rotaryOn && rotaryLetter == 'A')
            f = rotaryFeed(wx, wy);
        if (!nearlyEqual(lastFeed, f) && !fastWhite) {
            out.append('F');
            appendFeed(f, out);
            lastFeed = f;
        }
        if (!burn) {
            if (fastWhite && lastFeed < skipWhiteSpeed) {
                out.append('F');
                appendFeed(skipWhiteSpeed, out);
                lastFeed = skipWhiteSpeed;
            }
            // Compared with the 0 written here, not with the caller's white power: after a
            // burn at that power the controller would otherwise go on burning over white.
            if (!nearlyEqual(lastPower, 0.0f))
                out.append("S0");
            lastPower = 0.0f;
        } else if (!nearlyEqual(lastPower, power)) {
            out.append('S');
            appendSValue(power, out);
            lastPower = power;
        }
    }
    out.append('\n');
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

    if (laserMode == 1) {
        const int mode = (kind == 0 && useG0) ? 0 : 1;
        if (!omitRepeatedMotion || motionMode != mode)
            out.append(mode == 1 ? "G1 " : "G0 ");
        motionMode = mode;
    }

    const float lf = outputLengthFactor();
    double wx = 0.0;
    double wy = 0.0;
    if (moved(dx)) {
        const double factor = static_cast<double>(lf) * axisSign;
        out.append(axisLetterX);
        wx = appendLength(dx * factor, outDecimals, out) / factor;
    }
    if (moved(dy)) {
        if (rotaryLetter == 'Y') {
            const double factor = static_cast<double>(rotaryScale) * lf * axisSign;
            out.append(axisLetterY);
            wy = appendLength(dy * factor, outDecimals, out) / factor;
        } else {
            const double factor = static_cast<double>(rotaryScale) * lf;
            out.append(rotaryLetter);
            wy = appendLength(dy * factor, outDecimals, out) / factor;
        }
    }

    if (motionMode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > lastFeed;
        if (!nearlyEqual(lastFeed, speed) && !fastWhite) {
            out.append('F');
            appendFeed(speed, out);
            lastFeed = speed;
        }
        if (burn) {
            out.append('S');
            appendSValue(powers[0], out);
            for (int i = 1; i < count; ++i) {
                out.append(':');
                appendSValue(powers[i], out);
            }
            // The controller ends the line at its last power; the next line compares with it.
            lastPower = powers[count - 1];
        } else {
            if (fastWhite) {
                out.append('F');
                appendFeed(skipWhiteSpeed, out);
                lastFeed = skipWhiteSpeed;
            }
            // Compared with the 0 written here, not with the caller's white power: after a
            // burn at that power the controller would otherwise go on burning over white.
            if (!nearlyEqual(lastPower, 0.0f))
                out.append("S0");
            lastPower = 0.0f;
        }
    }
    out.append('\n');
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
