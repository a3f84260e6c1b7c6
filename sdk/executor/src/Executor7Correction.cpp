// The galvo correction that a protocol-7 board applies itself: the box correction as one packet
// of 2.14 fixed-point factors, and the equal-scale tables, clipped to the field, as a run of
// point packets per axis.

#include "executor/Executor7.h"

#include "param/galvo/GalvoParam.h"

#include "CommandCounts.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace executor_counts;

namespace {

constexpr std::uint16_t kCodeGalvoBox = 0x0224;
constexpr std::uint16_t kCodeEquiScaleFirst = 0x02A0;
constexpr std::uint16_t kCodeEquiScaleSecond = 0x02A1;
constexpr std::uint16_t kBoxLength = 24;
constexpr std::uint16_t kEquiLength = 14;

constexpr float kBoxOne = 16384.0f;   // 1.0 in the box factors
constexpr float kSlopeOne = 4096.0f;  // 1.0 in the table slopes
constexpr double kScalePercent = 100.0;

constexpr std::uint8_t kTableStart = 1;
constexpr std::uint8_t kTablePoint = 0;
constexpr std::uint8_t kTableEnd = 2;

// Two table values are the same point within a micrometre.
constexpr double kSameTol = 0.001;
// Keeps a value just below a whole board unit from dropping a unit when truncated.
constexpr double kDevNudge = 0.01;

// A fixed-point factor: formed in single precision, truncated toward zero, and kept inside
// the signed 16-bit field.
std::uint16_t boxFactor(float value)
{
    const float t = std::trunc(value);
    if (!(t == t))
        return 0;
    const float lo = std::numeric_limits<std::int16_t>::min();
    const float hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(t < lo ? lo : (t > hi ? hi : t)));
}

struct TablePoint
{
    double s;
    double t;
};

bool differs(double a, double b)
{
    return std::fabs(a - b) > kSameTol;
}

bool pointDiffers(const TablePoint &a, const TablePoint &b)
{
    return differs(a.s, b.s) && differs(a.t, b.t);
}

// The pair (set, measured) clipped to -limit .. limit: it starts at the lower field edge, keeps
// the inside points that differ from their predecessor and ends at the upper field edge.
void clipTable(std::vector<double> &set, std::vector<double> &measured, double limit)
{
    std::vector<double> outS;
    std::vector<double> outT;
    bool low = false;
    TablePoint lowPoint{0.0, 0.0};
    TablePoint previous{0.0, 0.0};
    const std::size_t n = std::min(set.size(), measured.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TablePoint p{set[i], measured[i]};
        if (p.s < -limit || p.t < -limit) {
            low = true;
            lowPoint = p;
            previous = p;
            continue;
        }
        if (p.s > limit || p.t > limit) {
            if (pointDiffers(p, previous)) {
                const float k = static_cast<float>((p.s - previous.s) / (p.t - previous.t));
                double sc = (limit - previous.t) * k + previous.s;
                double tc = limit;
                if (sc > limit) {
                    sc = limit;
                    tc = (limit - previous.s) / k + previous.t;
                }
                outS.push_back(sc);
                outT.push_back(tc);
            }
            break;
        }
        if (low) {
            low = false;
            if (pointDiffers(p, lowPoint)) {
                const float k = static_cast<float>((p.s - lowPoint.s) / (p.t - lowPoint.t));
                double sc = (-limit - p.t) * k + p.s;
                double tc = -limit;
                if (sc < -limit) {
                    sc = -limit;
                    tc = (-limit - p.s) / k + p.t;
                }
                outS.push_back(sc);
                outT.push_back(tc);
            }
        }
        if (pointDiffers(p, previous)) {
            outS.push_back(p.s);
            outT.push_back(p.t);
        }
        previous = p;
    }
    set = std::move(outS);
    measured = std::move(outT);
}

// A table position in board units, inside 0 .. resolution.
std::uint32_t devPosition(double mm, const GalvoParam &galvo)
{
    const double v = std::trunc(mm * galvo.unitPerMm + galvo.nCenter + kDevNudge);
    if (!(v > 0.0))
        return 0;
    if (v > galvo.nResolution)
        return static_cast<std::uint32_t>(galvo.nResolution);
    return static_cast<std::uint32_t>(v);
}

GvcCmd *tablePacket(std::uint16_t code, std::uint8_t kind)
{
    auto *cmd = new GvcCmd(code, false);
    cmd->resize(kEquiLength - 4, true);
    putByte(*cmd, 4, kind);
    return cmd;
}

} // namespace

void Executor7::sendGalvoBoxParam(GalvoParam galvo)
{
    const GalvoBox &box = galvo.boxCorPar;
    const float sx = static_cast<float>(box.scaleX / kScalePercent);
    const float sy = static_cast<float>(box.scaleY / kScalePercent);
    const float px = static_cast<float>(box.prrlX - 1.0);
    const float py = static_cast<float>(box.prrlY - 1.0);
    const float gx = galvo.bXInvert ? -1.0f : 1.0f;
    const float gy = galvo.bYInvert ? -1.0f : 1.0f;
    float m11 = 0;
    float m12 = 0;
    float m21 = 0;
    float m22 = 0;
    if (!galvo.bXYFlip) {
        m11 = gx * sx * kBoxOne;
        m12 = py * sx * gx * kBoxOne;
        m21 = px * sy * gy * kBoxOne;
        m22 = gy * sy * kBoxOne;
    } else {
        m11 = px * sy * gx * kBoxOne;
        m12 = gx * sy * kBoxOne;
        m21 = gy * sx * kBoxOne;
        m22 = py * sx * gy * kBoxOne;
    }
    auto *cmd = new GvcCmd(kCodeGalvoBox, false);
    cmd->resize(kBoxLength - 4, true);
    putBytes(*cmd, 4, boxFactor(static_cast<float>(box.trapeX - 1.0) * kBoxOne), 2);
    putBytes(*cmd, 6, boxFactor(static_cast<float>(box.trapeY - 1.0) * kBoxOne), 2);
    putBytes(*cmd, 8, boxFactor(static_cast<float>(box.bucketX - 1.0) * kBoxOne), 2);
    putBytes(*cmd, 10, boxFactor(static_cast<float>(box.bucketY - 1.0) * kBoxOne), 2);
    putBytes(*cmd, 12, boxFactor(m11), 2);
    putBytes(*cmd, 14, boxFactor(m12), 2);
    putBytes(*cmd, 16, boxFactor(m21), 2);
    putBytes(*cmd, 18, boxFactor(m22), 2);
    queuePacket(cmd);
}

void Executor7::sendGalvoEquiScaleParam(GalvoParam galvo)
{
    GalvoEquiScale &equi = galvo.equiCorPar;
    if (!equi.bEquiScaleCor)
        return;
    const auto negate = [](std::vector<double> &values) {
        for (double &v : values)
            v = -v;
    };
    if (galvo.bXInvert) {
        negate(equi.setValX);
        negate(equi.actualValX);
    }
    if (galvo.bYInvert) {
        negate(equi.setValY);
        negate(equi.actualValY);
    }
    const double limit = galvo.galvoSize / 2.0;
    clipTable(equi.setValX, equi.actualValX, limit);
    clipTable(equi.setValY, equi.actualValY, limit);

    const auto upload = [this, &galvo](std::uint16_t code, const std::vector<double> &set,
                                       const std::vector<double> &measured) {
        queuePacket(tablePacket(code, kTableStart));
        const std::size_t n = std::min(set.size(), measured.size());
        for (std::size_t i = 0; i < n; ++i) {
            GvcCmd *cmd = tablePacket(code, kTablePoint);
            putBytes(*cmd, 6, devPosition(set[i], galvo), 3);
            putBytes(*cmd, 9, devPosition(measured[i], galvo), 3);
            if (i > 0) {
                const float slope = static_cast<float>((set[i] - set[i - 1]) / (measured[i] - measured[i - 1]));
                // Equal measured positions give no slope.
                if (std::isfinite(slope))
                    putBytes(*cmd, 12, boxFactor(slope * kSlopeOne), 2);
            }
            queuePacket(cmd);
        }
        queuePacket(tablePacket(code, kTableEnd));
    };
    const bool swapped = galvo.bXYFlip;
    upload(swapped ? kCodeEquiScaleSecond : kCodeEquiScaleFirst, equi.setValX, equi.actualValX);
    upload(swapped ? kCodeEquiScaleFirst : kCodeEquiScaleSecond, equi.setValY, equi.actualValY);
}
