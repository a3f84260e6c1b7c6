// The recurring command blocks of the DSP job files: the Ruida layer reset and layer settings,
// power blocks and power changes, Z and U moves; the TopWisdom and Trocen point moves and the
// Trocen powers.

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/dsp/DspJobPaths.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/JobSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Values of modelIndex() that get record forms of their own below.
constexpr int kModel0 = 0;
constexpr int kModel3 = 3;
constexpr int kModelRdlc320 = 1;
constexpr int kModelRdlc420 = 2;
constexpr int kModelSixLasers = 11;
constexpr int kModelCloud = 14;
constexpr int kModelKt332n = 17;

// The axis-move and layer-settings records run the Z axis at this speed (µm/s).
constexpr int kZAxisSpeed = 15000;
// Model 14 and the OstrelPolar head count Z down from this height (µm).
constexpr int kInvertedZTop = 17000;
// Lasers past the second are written at the lowest power.
constexpr int kUnusedLaserPower = 16;
// The layer selection byte of the reset: both lasers.
constexpr char kBothLasers = 0x03;

// Relative forms of the TopWisdom and Trocen moves reach below this (µm).
constexpr int kDspRelativeLimit = 8000;

// The fixed bytes of a record, in one append.
void append(QByteArray &job, std::initializer_list<uint8_t> bytes)
{
    job.append(reinterpret_cast<const char *>(bytes.begin()), qsizetype(bytes.size()));
}

// Shared by the axis-move prefix and the layer settings, so both write the Z speed record under
// the same condition: Z enabled, and not a feeder that feeds first.
bool zFeedsWithLayer(const Protocol_Ruida &p, const JobSetup &setup)
{
    return p.EnableZ && !(setup.feederEnable && setup.feedFirst);
}


} // namespace

// ---- Ruida -----------------------------------------------------------------------------------

bool Protocol_Ruida::isModelFamilyA(int model)
{
    return (model >= 3 && model <= 10) || (model >= 12 && model <= 19);
}

// Overlaps family A without containing it: 13 to 16, 18 and 19 are in both, 11 is only here, 3 to
// 10, 12 and 17 are only in A, and 0 to 2 are in neither.
bool Protocol_Ruida::isModelFamilyB(int model)
{
    return model == 11 || (model >= 13 && model <= 16) || model == 18 || model == 19;
}

// Raises anything lower to kDspMinPower. There is no upper limit here, so the percentage passed in
// bounds the result. The Trocen layer powers use this conversion too.
int Protocol_Ruida::powerValue(float percent)
{
    return std::max(kDspMinPower, dspRound(double(percent) * kDspPowerPerPercent));
}

// Follows the opening of writeLayerSettings with fixed values: mode byte 0, layer 0 and both
// lasers, whatever the layers of the job say.
void Protocol_Ruida::writeAxisMovePrefix(const JobSetup &setup, QByteArray &job)
{
    append(job, {0xCA, 0x01, 0x05});
    if (zFeedsWithLayer(*this, setup)) {
        append(job, {0xC9, 0x03});
        appendAbs(kZAxisSpeed, job);
    }
    append(job, {0xCA, 0x01, 0x00, 0xCA, 0x02, 0x00});
    if (isNewerModel(modelIndex()))
        append(job, {0xCA, 0x01, 0x30});
    append(job, {0xCA, 0x01, 0x10});
    if (modelIndex() != kModelRdlc420)
        job.append(char(0xCA)).append(char(0x03)).append(kBothLasers);
}

// Returns the layer number actually written, which can differ from the setting's priority. It goes
// out in the same CA 02 record that writePowerChange fills from its layerByte. `offset` is an
// output and is overwritten on each call.
int Protocol_Ruida::writeLayerSettings(const JobSetup &setup, const CutSetting &setting,
                                       const CutSetting *previous, const PathShape &path,
                                       Point2 &offset, QByteArray &job)
{
    const SubLayer &s = setting.constMainSubLayer();
    const int model = modelIndex();
    int n = setting.priority;
    const bool sameSource = previous && previous->sourceSetting
        && previous->sourceSetting == setting.sourceSetting;
    // Layer 0 stands in when the priority is outside 0 to kRuidaLayerLimit - 1, or when the
    // previous setting has the same source and this one is a further sub layer or its path runs at
    // another angle. A setting with priority 4 and sourceSubLayer 1 after one of the same source
    // is thus written as layer 0, with CA 01 05 in front.
    if (n < 0 || n >= kRuidaLayerLimit
        || (sameSource && (setting.sourceSubLayer > 0 || path.scanAngle != s.angle))) {
        append(job, {0xCA, 0x01, 0x05});
        n = 0;
    }
    if (zFeedsWithLayer(*this, setup)) {
        append(job, {0xC9, 0x03});
        appendAbs(kZAxisSpeed, job);
    }
    const auto mode = uint8_t(ruidaScanMode(dspIsVectorLayer(setting), s.bidir, path.scanAngle,
                                            RuidaScanSense::LayerSettings));
    append(job, {0xCA, 0x01, mode, 0xCA, 0x02, uint8_t(n)});

    // Cleared first so that older models, and layers that use laser 1, leave with no shift.
    offset = Point2();
    if (isNewerModel(model)) {
        // The shift applies only when laser 2 burns alone. With both lasers on, the 0x30 form is
        // written and the offset stays zero even if a laser 2 offset is configured.
        const bool laser2Only = !s.enableLaser1 && s.enableLaser2;
        if (laser2Only && (laser2OffsetX != 0.0f || laser2OffsetY != 0.0f)) {
            append(job, {0xCA, 0x01, 0x31});
            offset = Point2(laser2OffsetX, laser2OffsetY);
        } else {
            append(job, {0xCA, 0x01, 0x30});
        }
    }
    append(job, {0xCA, 0x01, 0x10, 0xCA, 0x01, uint8_t(s.runBlower ? 0x13 : 0x12), 0xC9, 0x02});
    // A speed of 0 is written for a layer set to the default speed; the layer's own speed is then
    // ignored.
    appendAbs(s.defaultSpeed ? 0 : dspRound(double(s.speed) * kDspUnitsPerMm), job);

    const bool vector = dspIsVectorLayer(setting);
    if (vector) {
        append(job, {0xC6, 0x12});
        // Both delay records are written for a vector layer even when cut-through is off, with 0
        // as the delay. Scan layers get the same two records with zeros, but after the power
        // block.
        appendAbs(s.enableCutThroughStart ? dspRound(double(s.startDelay) * kDspUnitsPerMm) : 0,
                  job);
        append(job, {0xC6, 0x13});
        appendAbs(s.enableCutThroughEnd ? dspRound(double(s.endDelay) * kDspUnitsPerMm) : 0, job);
        if (isNewerModel(model)) {
            // Never 0: it stays 1 with both cut-through options off, and a power that rounds to 0
            // is raised to 1. The start and end records carry the same value.
            int through = 1;
            if (s.enableCutThroughStart || s.enableCutThroughEnd) {
                through = dspRound(double(s.throughPower) * kDspPowerPerPercent);
                if (through == 0)
                    through = 1;
            }
            append(job, {0xC6, 0x50});
            appendShort(through, job);
            append(job, {0xC6, 0x51});
            appendShort(through, job);
        }
    }
    // Scale 1 writes the layer's full minimum and maximum.
    writePowerBlock(s, 1.0f, job);
    if (!vector) {
        append(job, {0xC6, 0x12});
        appendAbs(0, job);
        append(job, {0xC6, 0x13});
        appendAbs(0, job);
    }
    if (model != kModelRdlc420) {
        const int lasers = GetLaserCount();
        const int enabled = GetEnabledLasers();
        // With two or more lasers and just one enabled on the machine, that laser is chosen
        // whatever the layer's switches say. Otherwise the layer's switches are cut down by the
        // enabled bits: enabled = 3 with only laser 2 on in the layer gives mask 2, provided
        // Laser2Enabled is set. The mask can be 0.
        int mask = 0;
        if (lasers >= 2 && enabled == 1) {
            mask = 1;
        } else if (lasers >= 2 && Laser2Enabled && enabled == 2) {
            mask = 2;
        } else {
            if (s.enableLaser1 && (enabled & 1))
                mask |= 1;
            if (lasers >= 2 && s.enableLaser2 && Laser2Enabled && (enabled & 2))
                mask |= 2;
        }
        append(job, {0xCA, 0x03, uint8_t(mask)});
    }
    return n;
}

// The scale moves only the maximum, between the layer's minimum and maximum: for 10 to 50 % at
// scale 0.5 the minimum stays 10 % and the maximum becomes 30 %.
void Protocol_Ruida::writePowerBlock(const SubLayer &layer, float scale, QByteArray &job)
{
    const int model = modelIndex();
    auto pair = [scale](float lo, float hi, bool defaultPower, int &outLo, int &outHi) {
        // Default power is written as plain 0 for both ends, bypassing the floor in powerValue and
        // ignoring the scale.
        if (defaultPower) {
            outLo = outHi = 0;
            return;
        }
        outLo = powerValue(lo);
        outHi = powerValue(lo + (hi - lo) * scale);
    };
    int lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    pair(layer.minPower, layer.maxPower, layer.defaultPower1, lo1, hi1);
    pair(layer.minPower2, layer.maxPower2, layer.defaultPower2, lo2, hi2);
    auto record = [&job](uint8_t op, uint8_t code, int value) {
        char bytes[4] = {char(op), char(code)};
        putDspRel(bytes + 2, value);
        job.append(bytes, 4);
    };
    // These two models get both lasers whatever the laser count is, with the two minimums ahead of
    // the two maximums. The other models get minimum and maximum laser by laser.
    if (model == kModel0 || model == kModel3) {
        record(0xC6, 0x01, lo1);
        record(0xC6, 0x21, lo2);
        record(0xC6, 0x02, hi1);
        record(0xC6, 0x22, hi2);
        return;
    }
    const int lasers = GetLaserCount();
    // The laser index is added to the code: the third laser has its minimum at 0x02 and its
    // maximum at 0x12.
    if (model == kModelSixLasers) {
        for (int i = 0; i < lasers; ++i) {
            const int lo = i == 0 ? lo1 : i == 1 ? lo2 : kUnusedLaserPower;
            const int hi = i == 0 ? hi1 : i == 1 ? hi2 : kUnusedLaserPower;
            record(0xC1, uint8_t(0x00 + i), lo);
            record(0xC1, uint8_t(0x10 + i), hi);
        }
        return;
    }
    // The codes of the minimums by laser; each maximum has the code one higher, so 0x05 pairs with
    // 0x06. The table also limits the loop to four lasers.
    static constexpr uint8_t kCodes[] = {0x01, 0x21, 0x05, 0x07};
    for (int i = 0; i < lasers && i < int(std::size(kCodes)); ++i) {
        const int lo = i == 0 ? lo1 : i == 1 ? lo2 : kUnusedLaserPower;
        const int hi = i == 0 ? hi1 : i == 1 ? hi2 : kUnusedLaserPower;
        record(0xC6, kCodes[i], lo);
        record(0xC6, uint8_t(kCodes[i] + 1), hi);
    }
}

// Bit 0 of laserMask stands for the first laser, bit 1 for the second. Nothing is written for a
// laser whose bit is clear.
void Protocol_Ruida::writeScanPower(int laserMask, const SubLayer &layer, float scale,
                                    QByteArray &job)
{
    // A scan record is the power to burn at, not a share of the layer's range: written as
    // the share itself, a 5-45 % layer burned its darkest pixels at 100 %.
    auto value = [scale](float lo, float hi, bool defaultPower) {
        return defaultPower ? std::clamp(dspRound(double(scale) * kDspShortMax), 0, kDspShortMax)
                            : dspScanPower(lo, hi, scale);
    };
    const int q[2] = {value(layer.minPower, layer.maxPower, layer.defaultPower1),
                      value(layer.minPower2, layer.maxPower2, layer.defaultPower2)};
    if (modelIndex() == kModelSixLasers) {
        for (int i = 0; i < 2; ++i)
            if (laserMask & (1 << i)) {
                // The floor is applied on this model only; the branch below writes the values as
                // computed.
                const int v = std::max(kDspMinPower, q[i]);
                job.append(char(0xC0)).append(char(0x00 + i));
                appendShort(v, job);
                job.append(char(0xC0)).append(char(0x10 + i));
                appendShort(v, job);
            }
        return;
    }
    const int lasers = std::min(GetLaserCount(), 2);
    // Room for four records of three bytes, an opcode and a two-byte value: two for each laser.
    char record[12];
    char *end = record;
    if (lasers >= 1 && (laserMask & 1)) {
        *end++ = char(0xC7);
        end = putDspRel(end, q[0]);
        *end++ = char(0xC2);
        end = putDspRel(end, q[0]);
    }
    if (lasers >= 2 && (laserMask & 2)) {
        *end++ = char(0xC0);
        end = putDspRel(end, q[1]);
        *end++ = char(0xC3);
        end = putDspRel(end, q[1]);
    }
    job.append(record, end - record);
}

// Scan lines get a power record at each change and leave lastScale alone. Other paths rewrite the
// layer's power block, and only when the scale differs from lastScale. writeLayerSettings writes
// its block at scale 1 without touching lastScale, so the caller has to keep the two in step.
void Protocol_Ruida::writePowerChange(int from, int to, float scale, bool scanLine, int layerByte,
                                      int laserMask, const SubLayer &layer, float &lastScale,
                                      QByteArray &job)
{
    if (from == to)
        return;
    if (scanLine) {
        writeScanPower(laserMask, layer, scale, job);
        return;
    }
    if (scale == lastScale)
        return;
    lastScale = scale;
    // The layer is selected again ahead of the block, so layerByte must be the number its settings
    // were written under.
    append(job, {0xCA, 0x01, 0x05, 0xCA, 0x02});
    job.append(char(layerByte));
    writePowerBlock(layer, scale, job);
    const int model = modelIndex();
    if (model != kModelRdlc320 && model != kModelRdlc420)
        append(job, {0xCA, 0x10, 0x00});
}

// lastZUm holds the height of the last move, and a move to the same height writes nothing.
// Skipping a call or changing lastZUm elsewhere shifts the later relative moves.
void Protocol_Ruida::writeZMove(float z, QByteArray &job)
{
    int zu = dspRound(double(z) * kDspUnitsPerMm);
    if (zu == lastZUm)
        return;
    const int model = modelIndex();
    const bool kt = model == kModelKt332n;
    // Takes precedence over the inverted axis: the difference is written in the layer's own
    // direction. It is formed in 64 bits so that the subtraction cannot overflow.
    if (RelativeZOnly) {
        append(job, {0x80, uint8_t(kt ? 0x04 : 0x03)});
        appendAbs(int(int64_t(zu) - lastZUm), job);
    } else if (model == kModelCloud || OstrelPolar) {
        append(job, {0x80, uint8_t(kt ? 0x0C : 0x0B)});
        // A zu of 5000 is written as 12000, and anything above 17000 as 0. lastZUm keeps the
        // uninverted height, so the comparison at the top still works.
        appendAbs(int(std::max<int64_t>(0, int64_t(kInvertedZTop) - zu)), job);
    } else {
        // The clamped height is also what lastZUm keeps: after a move to a negative height, a move
        // to 0 writes nothing.
        zu = std::max(0, zu);
        append(job, {0x80, uint8_t(kt ? 0x0C : 0x0B)});
        appendAbs(zu, job);
    }
    lastZUm = zu;
}

// U moves are always relative to lastUUm. Model 17 gets none, and there writeZMove uses the code
// 80 04 for its relative Z move.
void Protocol_Ruida::writeUMove(float u, QByteArray &job)
{
    const int uu = dspRound(double(u) * kDspUnitsPerMm);
    if (uu == lastUUm || modelIndex() == kModelKt332n)
        return;
    append(job, {0x80, 0x04});
    appendAbs(int(int64_t(uu) - lastUUm), job);
    lastUUm = uu;
}

// ---- TopWisdom and Trocen ---------------------------------------------------------------------

namespace {

// The point moves of both: relative cuts below the limit on both axes, else the absolute form.
bool writePointMove(DspMoveState &state, int mode, float x, float y, bool topWisdom,
                    QByteArray &job)
{
    // x and y arrive in controller units and are only rounded here. The scale applies to y alone
    // and before the origin is taken off, so originY is in scaled units.
    const int ax = int(int64_t(dspRound(double(x))) - state.originX);
    const int ay = int(int64_t(dspRound(double(y) * state.yScale)) - state.originY);
    // A repeated point is dropped whatever its mode. The check on `placed` lets the first point
    // through even when it equals the initial lastX and lastY.
    if (state.placed && ax == state.lastX && ay == state.lastY)
        return true;
    const int64_t dx = int64_t(ax) - state.lastX;
    const int64_t dy = int64_t(ay) - state.lastY;
    const bool cut = mode == 1;
    // Each record goes into the file in one append.
    char record[11];
    // The first byte is kept free for the opcode, which the branches below choose.
    char *end = record + 1;
    // A relative cut needs a known last position and both distances under the limit: dx = 7999
    // with dy = 0 goes out as A2, dx = 8000 as an absolute A0. Moves without a cut are always
    // absolute.
    if (cut && state.placed && std::llabs(dx) < kDspRelativeLimit
        && std::llabs(dy) < kDspRelativeLimit) {
        if (dx != 0 && dy != 0) {
            record[0] = char(0xA1);
            end = putDspRel(putDspRel(end, int(dx)), int(dy));
        } else if (dx == 0) {
            // dy cannot be 0 as well, because an unchanged position has already returned above.
            record[0] = char(0xA3);
            end = putDspRel(end, int(dy));
        } else {
            record[0] = char(0xA2);
            end = putDspRel(end, int(dx));
        }
        // A relative cut counts as 2 and an absolute one as 1. Moves without a cut add neither to
        // the count nor to the travel sums.
        state.moveCount += 2;
        state.travelX += std::llabs(dx);
        state.travelY += std::llabs(dy);
    } else {
        record[0] = char(cut ? 0xA0 : 0x80);
        end = topWisdom ? putDspAbs7(putDspAbs7(end, ax), ay) : putDspAbs(putDspAbs(end, ax), ay);
        if (cut) {
            state.travelX += std::llabs(dx);
            state.travelY += std::llabs(dy);
            state.moveCount += 1;
        }
    }
    job.append(record, end - record);
    // Updated after moves without a cut too, since the next relative cut is measured from here.
    state.lastX = ax;
    state.lastY = ay;
    state.placed = true;
    return true;
}

} // namespace

bool Protocol_Topwisdom::writeTopWisdomMove(int mode, float x, float y, QByteArray &job)
{
    return writePointMove(moveState, mode, x, y, true, job);
}

bool Protocol_Trocen::writeTrocenMove(int mode, float x, float y, QByteArray &job)
{
    return writePointMove(moveState, mode, x, y, false, job);
}

void Protocol_Trocen::writeTrocenPower(const SubLayer &layer, float scale, QByteArray &job)
{
    // Only the first laser's power range is used, for any layer.
    const int v = dspScanPower(layer.minPower, layer.maxPower, scale);
    // C6 on a change and C7 always, in one append: this runs once per burn of a photo.
    char record[6];
    char *end = record;
    if (v != int(lastPower)) {
        *end++ = char(0xC6);
        end = putDspRel(end, v);
    }
    *end++ = char(0xC7);
    end = putDspRel(end, v);
    job.append(record, end - record);
    // Keeps the value for the next call: powers a, a, b after a different one write C6 C7, then
    // C7, then C6 C7.
    lastPower = uint16_t(v);
}

// Each laser takes eight bytes when on, a minimum and a maximum record, and four when off, so 16
// is the most the buffer has to hold. The second laser also needs Laser2Enabled. lastPower is not
// touched, so these records do not affect whether writeTrocenPower writes its C6.
void Protocol_Trocen::writeTrocenLayerPowers(const SubLayer &layer, QByteArray &job)
{
    char record[16];
    char *end = record;
    if (layer.enableLaser1) {
        end = putDspBytes(end, {0xC9, 0x01});
        end = putDspRel(end, Protocol_Ruida::powerValue(layer.minPower));
        end = putDspBytes(end, {0xC9, 0x02});
        end = putDspRel(end, Protocol_Ruida::powerValue(layer.maxPower));
    } else {
        end = putDspBytes(end, {0xC9, 0x00, 0x00, 0x00});
    }
    if (layer.enableLaser2 && Laser2Enabled) {
        end = putDspBytes(end, {0xCD, 0x01});
        end = putDspRel(end, Protocol_Ruida::powerValue(layer.minPower2));
        end = putDspBytes(end, {0xCD, 0x02});
        end = putDspRel(end, Protocol_Ruida::powerValue(layer.maxPower2));
    } else {
        end = putDspBytes(end, {0xCD, 0x00, 0x00, 0x00});
    }
    job.append(record, end - record);
}
