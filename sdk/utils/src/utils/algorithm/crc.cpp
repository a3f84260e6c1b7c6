/*
 * Computes CRC-8, CRC-16, CRC-32 and CRC-64 checksums over a byte range, as a number or as
 * uppercase hex text. The type of the algorithm enum picks the overload and with it the result
 * width; its value picks a set of constants, which a switch turns into one instantiation of
 * compute. The Boost engine lives only for that call, so a checksum can't be continued across
 * calls and the whole input has to be in one range. The hex functions call the numeric ones and
 * hand the value to hexText.
 */
#include "utils/algorithm/crc.h"

#include "utils/StringHelpers.h"

#include <boost/crc.hpp>

namespace utils::algorithm::crc {

namespace {

// Boost's optimal computer keeps one byte-wise table per width, polynomial and reflection,
// built on first use behind a function-local static, so members that share those three share
// one table and concurrent first calls are safe.
template <std::size_t Bits, std::uint64_t Poly, std::uint64_t Init, std::uint64_t XorOut, bool Reflect>
std::uint64_t compute(const char *data, std::uint64_t length)
{
    // The single Reflect flag sets both input and output reflection, so a model that reflects just
    // one side can't be expressed here. Boost takes Init unreflected and mirrors it itself when
    // Reflect is true: the 0xC6C6 of CRC_16_CRC_A starts the register at 0x6363.
    boost::crc_optimal<Bits, Poly, Init, XorOut, Reflect, Reflect> engine;
    // process_bytes takes a std::size_t; on a 32-bit build a longer range goes in pieces.
    constexpr std::uint64_t kPiece = static_cast<std::size_t>(-1);
    // A zero length skips the loop, so data isn't read and may be null. The result is then the
    // start register combined with XorOut: 0xFF ^ 0x00 = 0xFF for CRC_8_CDMA2000, 0x00 ^ 0x55 =
    // 0x55 for CRC_8_ITU.
    while (length > 0) {
        const std::uint64_t n = length < kPiece ? length : kPiece;
        engine.process_bytes(data, static_cast<std::size_t>(n));
        data += n;
        length -= n;
    }
    // XorOut is applied here. The value has at most Bits bits, so the narrowing casts in the
    // callers lose nothing.
    return engine.checksum();
}

// The text has no leading zeros, so its length varies: 0x0A becomes "A" and 0 becomes "0". A
// caller that needs a fixed width has to pad it. bufferSize must not exceed the 64 bytes of the
// local buffer.
template <typename Value>
std::string hexText(Value value, std::size_t bufferSize)
{
    // Room for every digit of the widest value plus the terminator, whatever the width asks.
    char buffer[64] = {};
    // The cast gives %llX the unsigned long long it expects, whichever width Value has.
    const int written = utils::sprintf(buffer, bufferSize, "%llX", static_cast<unsigned long long>(value));
    return written > 0 ? std::string(buffer, static_cast<std::size_t>(written)) : std::string();
}

} // namespace

std::uint8_t crc(const char *data, std::uint64_t length, CRC8Algorithms algorithm)
{
    // A null pointer with a nonzero length gives 0 and nothing is read. As 0 is also a possible
    // checksum, a caller that must tell the two apart has to check the pointer itself.
    if (data == nullptr && length != 0)
        return 0;
    // The arguments after the width are polynomial, start value, final XOR and reflection. The
    // polynomial omits its top bit, so 0x07 means 0x107, and it is written unreflected even where
    // the last argument is true.
    switch (algorithm) {
    case CRC_8: return static_cast<std::uint8_t>(compute<8, 0x07, 0x00, 0x00, false>(data, length));
    case CRC_8_CDMA2000: return static_cast<std::uint8_t>(compute<8, 0x9B, 0xFF, 0x00, false>(data, length));
    case CRC_8_DARC: return static_cast<std::uint8_t>(compute<8, 0x39, 0x00, 0x00, true>(data, length));
    case CRC_8_DVB_S2: return static_cast<std::uint8_t>(compute<8, 0xD5, 0x00, 0x00, false>(data, length));
    case CRC_8_EBU: return static_cast<std::uint8_t>(compute<8, 0x1D, 0xFF, 0x00, true>(data, length));
    case CRC_8_I_CODE: return static_cast<std::uint8_t>(compute<8, 0x1D, 0xFD, 0x00, false>(data, length));
    // Differs from CRC_8 only in the final XOR, so 0xF4 there becomes 0xF4 ^ 0x55 = 0xA1 here.
    case CRC_8_ITU: return static_cast<std::uint8_t>(compute<8, 0x07, 0x00, 0x55, false>(data, length));
    case CRC_8_MAXIM: return static_cast<std::uint8_t>(compute<8, 0x31, 0x00, 0x00, true>(data, length));
    case CRC_8_ROHC: return static_cast<std::uint8_t>(compute<8, 0x07, 0xFF, 0x00, true>(data, length));
    case CRC_8_WCDMA: return static_cast<std::uint8_t>(compute<8, 0x9B, 0x00, 0x00, true>(data, length));
    }
    // Reached only when algorithm holds a value outside the listed cases, for example after a cast
    // from an integer.
    return 0;
}

std::uint16_t crc(const char *data, std::uint64_t length, CRC16Algorithms algorithm)
{
    if (data == nullptr && length != 0)
        return 0;
    switch (algorithm) {
    case CRC_16_ARC: return static_cast<std::uint16_t>(compute<16, 0x8005, 0x0000, 0x0000, true>(data, length));
    case CRC_16_AUG_CCITT: return static_cast<std::uint16_t>(compute<16, 0x1021, 0x1D0F, 0x0000, false>(data, length));
    case CRC_16_BUYPASS: return static_cast<std::uint16_t>(compute<16, 0x8005, 0x0000, 0x0000, false>(data, length));
    case CRC_16_CCITT_FALSE: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xFFFF, 0x0000, false>(data, length));
    case CRC_16_CDMA2000: return static_cast<std::uint16_t>(compute<16, 0xC867, 0xFFFF, 0x0000, false>(data, length));
    case CRC_16_DDS_110: return static_cast<std::uint16_t>(compute<16, 0x8005, 0x800D, 0x0000, false>(data, length));
    case CRC_16_DECT_R: return static_cast<std::uint16_t>(compute<16, 0x0589, 0x0000, 0x0001, false>(data, length));
    case CRC_16_DECT_X: return static_cast<std::uint16_t>(compute<16, 0x0589, 0x0000, 0x0000, false>(data, length));
    case CRC_16_DNP: return static_cast<std::uint16_t>(compute<16, 0x3D65, 0x0000, 0xFFFF, true>(data, length));
    case CRC_16_EN_13757: return static_cast<std::uint16_t>(compute<16, 0x3D65, 0x0000, 0xFFFF, false>(data, length));
    case CRC_16_GENIBUS: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xFFFF, 0xFFFF, false>(data, length));
    case CRC_16_KERMIT: return static_cast<std::uint16_t>(compute<16, 0x1021, 0x0000, 0x0000, true>(data, length));
    // CRC_16_ARC with the result inverted: 0xBB3D there is 0x44C2 here.
    case CRC_16_MAXIM: return static_cast<std::uint16_t>(compute<16, 0x8005, 0x0000, 0xFFFF, true>(data, length));
    case CRC_16_MCRF4XX: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xFFFF, 0x0000, true>(data, length));
    case CRC_16_MODBUS: return static_cast<std::uint16_t>(compute<16, 0x8005, 0xFFFF, 0x0000, true>(data, length));
    case CRC_16_RIELLO: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xB2AA, 0x0000, true>(data, length));
    case CRC_16_T10_DIF: return static_cast<std::uint16_t>(compute<16, 0x8BB7, 0x0000, 0x0000, false>(data, length));
    case CRC_16_TELEDISK: return static_cast<std::uint16_t>(compute<16, 0xA097, 0x0000, 0x0000, false>(data, length));
    case CRC_16_TMS37157: return static_cast<std::uint16_t>(compute<16, 0x1021, 0x89EC, 0x0000, true>(data, length));
    case CRC_16_USB: return static_cast<std::uint16_t>(compute<16, 0x8005, 0xFFFF, 0xFFFF, true>(data, length));
    case CRC_16_X_25: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xFFFF, 0xFFFF, true>(data, length));
    case CRC_16_XMODEM: return static_cast<std::uint16_t>(compute<16, 0x1021, 0x0000, 0x0000, false>(data, length));
    case CRC_16_CRC_A: return static_cast<std::uint16_t>(compute<16, 0x1021, 0xC6C6, 0x0000, true>(data, length));
    }
    return 0;
}

std::uint32_t crc(const char *data, std::uint64_t length, CRC32Algorithms algorithm)
{
    if (data == nullptr && length != 0)
        return 0;
    switch (algorithm) {
    case CRC_32: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, true>(data, length));
    case CRC_32_BZIP2: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, false>(data, length));
    // CRC_32 without the final inversion, so each result is the bitwise complement of the other:
    // 0xCBF43926 there is 0x340BC6D9 here. CRC_32_MPEG_2 and CRC_32_BZIP2 are related in the same
    // way.
    case CRC_32_JAMCRC: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0xFFFFFFFF, 0x00000000, true>(data, length));
    case CRC_32_MPEG_2: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0xFFFFFFFF, 0x00000000, false>(data, length));
    // Covers just the given bytes. The POSIX cksum utility also feeds in the length after the
    // data, so its output differs from this value.
    case CRC_32_POSIX: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0x00000000, 0xFFFFFFFF, false>(data, length));
    case CRC_32_SATA: return static_cast<std::uint32_t>(compute<32, 0x04C11DB7, 0x52325032, 0x00000000, false>(data, length));
    case CRC_32_XFER: return static_cast<std::uint32_t>(compute<32, 0x000000AF, 0x00000000, 0x00000000, false>(data, length));
    case CRC_32C: return static_cast<std::uint32_t>(compute<32, 0x1EDC6F41, 0xFFFFFFFF, 0xFFFFFFFF, true>(data, length));
    case CRC_32D: return static_cast<std::uint32_t>(compute<32, 0xA833982B, 0xFFFFFFFF, 0xFFFFFFFF, true>(data, length));
    case CRC_32Q: return static_cast<std::uint32_t>(compute<32, 0x814141AB, 0x00000000, 0x00000000, false>(data, length));
    }
    return 0;
}

std::uint64_t crc(const char *data, std::uint64_t length, CRC64Algorithms algorithm)
{
    // Shared by three of the four models, which differ in start value, final XOR or reflection.
    constexpr std::uint64_t kEcma = 0x42F0E1EBA9EA3693ull;
    constexpr std::uint64_t kOnes = 0xFFFFFFFFFFFFFFFFull;
    if (data == nullptr && length != 0)
        return 0;
    switch (algorithm) {
    case CRC_64: return compute<64, kEcma, 0, 0, false>(data, length);
    case CRC_64_GO_ISO: return compute<64, 0x1B, kOnes, kOnes, true>(data, length);
    case CRC_64_WE: return compute<64, kEcma, kOnes, kOnes, false>(data, length);
    case CRC_64_XZ: return compute<64, kEcma, kOnes, kOnes, true>(data, length);
    }
    return 0;
}

// Each width formats into a buffer of 8, 16, 32 or 64 characters; the value's digits fill
// at most 2, 4, 8 or 16 of them.
std::string crcHexString(const char *data, std::uint64_t length, CRC8Algorithms algorithm)
{
    // The 0 that crc returns for a null pointer with a nonzero length comes out as the text "0",
    // not as an empty string.
    return hexText(crc(data, length, algorithm), 8);
}

std::string crcHexString(const char *data, std::uint64_t length, CRC16Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm), 16);
}

std::string crcHexString(const char *data, std::uint64_t length, CRC32Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm), 32);
}

std::string crcHexString(const char *data, std::uint64_t length, CRC64Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm), 64);
}

} // namespace utils::algorithm::crc
