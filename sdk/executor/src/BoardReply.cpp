/*
 * Turns the raw bytes of board replies into state records and supplies the byte-order helpers for
 * that work. The decode functions pick fields from fixed offsets and write them into the caller's
 * record, leaving the fields a reply does not carry as they were. Axis states come last:
 * axisState7 reads an already decoded DevExtState, so decodeExtState7 has to run before it, while
 * axisState5 reads its own group reply. Callers must pass the full reply buffer of the matching
 * command, because the offsets mean nothing for another one.
 */
#include "BoardReply.h"

#include "param/axis/ExtAxisPar.h"

namespace boardreply {

namespace {

bool bit(unsigned value, unsigned n)
{
    return ((value >> n) & 1u) != 0;
}

// Reverses the four bytes: 0x12345678 becomes 0x78563412.
std::uint32_t byteSwapped(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Relative position from a raw pulse count: the origin count minus the pulses, in 32-bit
// wrap-around arithmetic, turned round for an axis that runs reversed.
std::int32_t relativePosition(std::int32_t pulsePos, bool revRot)
{
    // The subtraction is done unsigned because signed overflow is undefined. A count of
    // 0x40000064, 100 above the origin, gives -100, or 100 when revRot is set.
    std::uint32_t rel = static_cast<std::uint32_t>(kAxisOrigin) - static_cast<std::uint32_t>(pulsePos);
    if (revRot)
        rel = 0u - rel;
    return static_cast<std::int32_t>(rel);
}

// An axis record before its bits are read: at the origin, the two fixed signals set.
AxisState blankAxis(std::int32_t axisId)
{
    AxisState out;
    out.axisId = axisId;
    out.bSignal4 = true;
    out.bSignal7 = false;
    // The origin count and position 0 agree with relativePosition, so a record asked for without
    // positions reads as an axis at its origin, not as an unknown one.
    out.pulsePos = kAxisOrigin;
    out.relPos = 0;
    return out;
}

} // namespace

std::uint16_t be16(const unsigned char *at)
{
    return static_cast<std::uint16_t>((unsigned(at[0]) << 8) | at[1]);
}

std::uint32_t be24(const unsigned char *at)
{
    return (std::uint32_t(at[0]) << 16) | (std::uint32_t(at[1]) << 8) | at[2];
}

std::uint32_t be32(const unsigned char *at)
{
    // The cast comes before the shift because a byte promotes to int, and a first byte of 0x80 or
    // more shifted by 24 would not fit in it.
    return (std::uint32_t(at[0]) << 24) | be24(at + 1);
}

std::uint16_t le16(const unsigned char *at)
{
    return static_cast<std::uint16_t>((unsigned(at[1]) << 8) | at[0]);
}

void putLe16(unsigned char *at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putLe32(unsigned char *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putBe32(unsigned char *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
}

void decodeBaseState7(const unsigned char *reply, std::uint16_t boardCode, DevBaseState &state)
{
    constexpr std::uint16_t kLowFirstOutputs = 0x1700;
    const unsigned flags = reply[5];
    state.nBoardStat = reply[4];
    state.bOffline = bit(flags, 0);
    state.bFlashBusy = bit(flags, 1);
    state.bAux1 = bit(flags, 2);
    state.bAux2 = bit(flags, 3);
    state.bAux3 = bit(flags, 4);
    state.bAux4 = bit(flags, 5);
    state.bAux5 = bit(flags, 6);
    state.auxByte = reply[6];
    state.auxWord1 = be16(reply + 8);
    state.bFinished = bit(reply[12], 0);
    state.bAux6 = bit(reply[12], 1);
    // The size fills bytes 13 to 15 only; a 32-bit read from byte 12 would mix the flags there
    // into it. Bytes 00 04 00 give 1024.
    state.freeBufferKb = be24(reply + 13);
    state.inputPorts = be32(reply + 16);
    state.outputPorts = be32(reply + 20);
    // Only the outputs are turned round; inputPorts keeps its big-endian reading. Bytes 01 00 00
    // 00 are first read as 0x01000000 and then become 1.
    if (boardCode == kLowFirstOutputs)
        state.outputPorts = byteSwapped(state.outputPorts);
    state.auxWord2 = be16(reply + 24);
    state.auxWord3 = be16(reply + 26);
    state.markCount = be16(reply + 28);
    state.auxWord4 = be16(reply + 30);
}

void decodeBaseState5(const unsigned char *reply, DevBaseState &state, DevExtState &ext,
                      std::uint32_t &lastCounter)
{
    // The free buffer comes in units of 4 KiB.
    constexpr std::uint32_t kBufferStepKb = 4;
    constexpr unsigned kRunBits = 0x18;
    constexpr std::int32_t kIdle = 0;
    constexpr std::int32_t kReady = 1;
    constexpr std::int32_t kWorking = 3;

    const unsigned s = reply[2];
    state.bOffline = bit(s, 7);
    state.bFlashBusy = bit(s, 6);
    state.bFinished = bit(s, 5);
    state.bAux1 = bit(s, 1);
    // Uses bFinished, so that flag must be decoded first. A status byte of 0x08 gives kWorking,
    // 0x28 gives kReady, and 0x20 gives kIdle because neither run bit is set.
    state.nBoardStat = (s & kRunBits) == 0 ? kIdle : (state.bFinished ? kReady : kWorking);
    state.inputPorts = reply[5];
    // One byte of 4 KiB steps: 16 gives 64, and the largest size this reply can report is 255 * 4
    // = 1020.
    state.freeBufferKb = reply[6] * kBufferStepKb;
    state.auxWord2 = reply[7];
    const unsigned axes = reply[8];
    ext.axisStatus[0] = static_cast<std::uint8_t>((axes >> 1) & 3u);
    // The second axis's two bits are not neighbours: bit 0 is the low one and bit 3 the high one.
    // For 0x0B the first axis gets 1 and the second gets 3.
    ext.axisStatus[1] = static_cast<std::uint8_t>((axes & 1u) | (((axes >> 3) & 1u) << 1));

    const std::uint32_t counter = be16(reply + 9);
    if (counter != lastCounter) {
        // Adds to markCount where decodeBaseState7 assigns it, so state and lastCounter must be
        // kept from one call to the next. The 16-bit cast carries the difference over a wrap: from
        // 65530 to 4 adds 10. This holds while fewer than 65536 marks pass between two reads.
        state.markCount += static_cast<std::uint16_t>(counter - lastCounter);
        lastCounter = counter;
    }
}

void decodeExtState7(const unsigned char *reply, DevExtState &ext)
{
    ext.extWord0 = be32(reply + 4);
    ext.extWord1 = be32(reply + 8);
    // The reply carries three pulse counts and three status values; entry 3 of both arrays keeps
    // what the caller's record held.
    for (int axis = 0; axis < 3; ++axis)
        ext.axisPulse[axis] = static_cast<std::int32_t>(be32(reply + 12 + 4 * axis));
    ext.extWord3 = be32(reply + 28);
    ext.extWord4 = be32(reply + 32);
    ext.extWord5 = be32(reply + 36);
    // Two axes share a byte, the lower one in the low half: 0x5A gives 0xA for axis 0 and 5 for
    // axis 1.
    ext.axisStatus[0] = reply[40] & 0x0F;
    ext.axisStatus[1] = reply[40] >> 4;
    ext.axisStatus[2] = reply[41] & 0x0F;
    // Six bits of laser state and a two-bit value share the byte: 0xC5 gives laserState 5 and
    // extByte1 3.
    ext.laserState = reply[42] & 0x3F;
    ext.extByte1 = reply[42] >> 6;
    ext.extByte2 = reply[43];
}

// Leaves axisStatus alone; on protocol 5 those values come from decodeBaseState5.
void decodeExtState5(const unsigned char *reply, DevExtState &ext)
{
    ext.laserState = reply[2] & 0x0F;
    ext.extWord3 = be32(reply + 4);
    ext.extWord5 = be32(reply + 8);
}

std::uint16_t heartCounter7(const unsigned char *reply)
{
    return le16(reply + 4);
}

AxisState axisState7(const AxisSetting &setting, const DevExtState &ext, bool withPositions)
{
    const unsigned s = ext.axisStatus[setting.axisId];
    AxisState out = blankAxis(setting.axisId);
    // A set status bit clears its field: status 1 gives bMoveDone false and bSignal1 to bSignal3
    // true.
    out.bMoveDone = !bit(s, 0);
    out.bSignal1 = !bit(s, 1);
    out.bSignal2 = !bit(s, 2);
    out.bSignal3 = !bit(s, 3);
    if (withPositions) {
        out.pulsePos = ext.axisPulse[setting.axisId];
        out.relPos = relativePosition(out.pulsePos, setting.bRevRot);
    }
    return out;
}

AxisState axisState5(std::int32_t axisId, bool second, bool revRot, const unsigned char *reply,
                     bool withPositions)
{
    // Signal byte bits of the group's first row; the second row's sit one place higher
    // (moving, first signal) or two places higher (the last two signals).
    const unsigned g = reply[3];
    const unsigned row = second ? 1u : 0u;
    AxisState out = blankAxis(axisId);
    // The first row uses bits 0, 2, 4 and 5 of the signal byte, the second row bits 1, 3, 6 and 7.
    out.bMoveDone = !bit(g, 0 + row);
    out.bSignal1 = !bit(g, 2 + row);
    const bool firstPairClear = !bit(g, 4 + 2 * row);
    const bool secondPairClear = !bit(g, 5 + 2 * row);
    // A reversed axis swaps these two signals, in step with the sign change in relativePosition.
    // In the first row 0x10 clears bSignal2 normally and bSignal3 when revRot is set.
    out.bSignal2 = revRot ? secondPairClear : firstPairClear;
    out.bSignal3 = revRot ? firstPairClear : secondPairClear;
    if (withPositions) {
        out.pulsePos = static_cast<std::int32_t>(be32(reply + 4 + 4 * row));
        out.relPos = relativePosition(out.pulsePos, revRot);
    }
    return out;
}

} // namespace boardreply
