#pragma once
// Units and small rules the DSP job-file writers share: rounding to whole controller units,
// the power scale, and the scan-mode byte of a Ruida layer.

#include <cstdint>
#include <initializer_list>

// Controller units per millimetre (and per second of a delay given in ms x 1000).
inline constexpr double kDspUnitsPerMm = 1000.0;
// Bounds records use a 10 µm grid.
inline constexpr double kDspGridPerMm = 100.0;
inline constexpr int kDspGridUm = 10;
// The 14-bit power of a percentage, and its floor.
inline constexpr double kDspPowerPerPercent = 163.83;
inline constexpr int kDspMinPower = 16;
// Ruida layers from this number on are not in the layer table and run as layer 0.
inline constexpr int kRuidaLayerLimit = 32;

// Nearest integer, halves away from zero. Values past the 32-bit range (and NaN) are held at
// the range's ends (NaN as 0): the controller cannot take them, and the conversion must not
// be undefined.
inline int dspRound(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    const double r = value < 0 ? -static_cast<double>(static_cast<int64_t>(-value + 0.5))
                               : static_cast<double>(static_cast<int64_t>(value + 0.5));
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(r);
}

// A position on the 10 µm grid, in µm.
inline int dspGrid(double mm)
{
    const int64_t um = static_cast<int64_t>(dspRound(mm * kDspGridPerMm)) * kDspGridUm;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(um)));
}

// The far corner on the 10 µm grid: (round(x x 100) + round(size x 100)) x 10 µm, kept to 32
// bits the way the controller reads it.
inline int dspGridFar(double mm, double sizeMm)
{
    const int64_t units = int64_t(dspRound(mm * kDspGridPerMm)) + dspRound(sizeMm * kDspGridPerMm);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(units * kDspGridUm)));
}

// a - b kept to 32 bits without overflowing.
inline int dspWrapSub(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(int64_t(a) - b)));
}

// The encodings of appendAbs and appendRel written into a caller's buffer, for the records
// the body writes once per burn: one append of a whole record is much cheaper than one per
// byte.
inline char *putDspAbs(char *at, int value)
{
    const auto v = static_cast<uint32_t>(value);
    at[0] = char((v >> 28) & 0x0F);
    at[1] = char((v >> 21) & 0x7F);
    at[2] = char((v >> 14) & 0x7F);
    at[3] = char((v >> 7) & 0x7F);
    at[4] = char(v & 0x7F);
    return at + 5;
}
// appendAbs7: the top group holds bits 34-28 of the sign-extended value.
inline char *putDspAbs7(char *at, int value)
{
    const auto v = static_cast<uint32_t>(value);
    at[0] = char((static_cast<uint64_t>(static_cast<int64_t>(value)) >> 28) & 0x7F);
    at[1] = char((v >> 21) & 0x7F);
    at[2] = char((v >> 14) & 0x7F);
    at[3] = char((v >> 7) & 0x7F);
    at[4] = char(v & 0x7F);
    return at + 5;
}
inline char *putDspRel(char *at, int value)
{
    const auto v = static_cast<uint32_t>(value);
    at[0] = char((v >> 7) & 0x7F);
    at[1] = char(v & 0x7F);
    return at + 2;
}

// A record's fixed bytes written into a caller's buffer, beside the encodings above.
inline char *putDspBytes(char *at, std::initializer_list<uint8_t> bytes)
{
    for (const uint8_t b : bytes)
        *at++ = char(b);
    return at;
}

// Which of the pair means a bidirectional scan differs between the layer table and the
// layer-settings record.
enum class RuidaScanSense { LayerTable, LayerSettings };

// 0 for line and offset-fill layers and for angles other than 0/180/90/-90 (within 1e-5,
// after bringing the angle into (-180, 180]).
int ruidaScanMode(bool vectorLayer, bool bidir, float angle, RuidaScanSense sense);
