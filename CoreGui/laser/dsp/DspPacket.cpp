#include "laser/dsp/DspPacket.h"

#include "laser/RuidaScramble.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define KF_RUIDA_SSE2 1
#endif

namespace {

constexpr uint32_t kGroupMask = 0x7F;
constexpr uint32_t kAbsTopMask = 0x0F;
constexpr int kGroupBits = 7;
constexpr uint32_t kRelSignBit = 0x2000;
constexpr int kRelRange = 0x4000;
constexpr qsizetype kXorBlock = 64;

uint8_t byteAt(const QByteArray &bytes, qsizetype i)
{
    return uint8_t(bytes[i]);
}

bool hasBytes(const QByteArray &bytes, qsizetype at, qsizetype count)
{
    return at >= 0 && count <= bytes.size() && at <= bytes.size() - count;
}

void appendGroups(uint32_t top, uint32_t v, QByteArray &out)
{
    // One append of the five bytes: the job files write millions of these.
    const char bytes[kDspAbsSize] = {char(top), char((v >> 21) & kGroupMask),
                                     char((v >> 14) & kGroupMask), char((v >> 7) & kGroupMask),
                                     char(v & kGroupMask)};
    out.append(bytes, kDspAbsSize);
}

} // namespace

void appendAbs(int value, QByteArray &out)
{
    const auto v = uint32_t(value);
    appendGroups((v >> 28) & kAbsTopMask, v, out);
}

void appendAbs7(int value, QByteArray &out)
{
    // Bits 34-28 of the sign-extended value: bits 31-28, and the sign in the three above.
    const auto v = uint32_t(value);
    const int64_t wide = int64_t(value);
    appendGroups(uint32_t(uint64_t(wide) >> 28) & kGroupMask, v, out);
}

void appendRel(int value, QByteArray &out)
{
    const auto v = uint32_t(value);
    const char bytes[kDspShortSize] = {char((v >> kGroupBits) & kGroupMask), char(v & kGroupMask)};
    out.append(bytes, kDspShortSize);
}

void appendRelXY(int dx, int dy, QByteArray &out)
{
    appendRel(dx, out);
    appendRel(dy, out);
}

void appendShort(int value, QByteArray &out)
{
    appendRel(value, out);
}

void appendWord(int value, QByteArray &out)
{
    const auto v = uint32_t(value);
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

bool readAbs(const QByteArray &bytes, qsizetype at, int32_t &value)
{
    if (!hasBytes(bytes, at, kDspAbsSize))
        return false;
    uint32_t v = 0;
    for (qsizetype i = 0; i < kDspAbsSize; ++i)
        v = (v << kGroupBits) | (byteAt(bytes, at + i) & kGroupMask);
    value = int32_t(v);
    return true;
}

bool readShort(const QByteArray &bytes, qsizetype at, int &value)
{
    if (!hasBytes(bytes, at, kDspShortSize))
        return false;
    value = int((uint32_t(byteAt(bytes, at) & kGroupMask) << kGroupBits)
                | (byteAt(bytes, at + 1) & kGroupMask));
    return true;
}

bool readRel(const QByteArray &bytes, qsizetype at, int &value)
{
    int raw = 0;
    if (!readShort(bytes, at, raw))
        return false;
    value = (uint32_t(raw) & kRelSignBit) ? raw - kRelRange : raw;
    return true;
}

bool readWord(const QByteArray &bytes, qsizetype at, int &value)
{
    if (!hasBytes(bytes, at, 2))
        return false;
    value = int(uint32_t(byteAt(bytes, at)) << 8 | byteAt(bytes, at + 1));
    return true;
}

uint16_t ruidaChecksum(const uint8_t *bytes, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return uint16_t(sum);
}

namespace {

// The Ruida transform over count bytes in place, answering the sum of the transformed bytes.
// Sixteen bytes at a time where the processor allows: the bit swap stays inside each byte (the
// 16-bit shifts only move bits the mask keeps), the plus one is a byte-wise add, and the sum of
// absolute differences against zero adds up eight bytes per lane.
uint32_t scrambleRuidaRun(uint8_t key, uint8_t *bytes, size_t count)
{
    uint64_t sum = 0;
    size_t i = 0;
#ifdef KF_RUIDA_SSE2
    constexpr size_t kLane = 16;
    const __m128i lowBit = _mm_set1_epi8(0x01);
    const __m128i keyBytes = _mm_set1_epi8(char(key));
    const __m128i zero = _mm_setzero_si128();
    // Bits 0 and 7 differ where `differ` has bit 0 set; flipping both then swaps them.
    const auto transform = [&](__m128i plain) {
        const __m128i differ = _mm_and_si128(_mm_xor_si128(plain, _mm_srli_epi16(plain, 7)), lowBit);
        const __m128i swapped = _mm_xor_si128(plain, _mm_or_si128(differ, _mm_slli_epi16(differ, 7)));
        return _mm_add_epi8(_mm_xor_si128(swapped, keyBytes), lowBit);
    };
    __m128i lanes = zero;
    __m128i lanes2 = zero;
    for (; i + 2 * kLane <= count; i += 2 * kLane) {
        const __m128i out = transform(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)));
        const __m128i out2 =
            transform(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + kLane)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), out);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i + kLane), out2);
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(out, zero));
        lanes2 = _mm_add_epi64(lanes2, _mm_sad_epu8(out2, zero));
    }
    for (; i + kLane <= count; i += kLane) {
        const __m128i out = transform(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), out);
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(out, zero));
    }
    lanes = _mm_add_epi64(lanes, lanes2);
    sum = uint64_t(_mm_cvtsi128_si64(lanes)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#endif
    for (; i < count; ++i) {
        bytes[i] = scrambleRuidaByte(key, bytes[i]);
        sum += bytes[i];
    }
    return uint32_t(sum);
}

} // namespace

void scrambleRuidaPacket(uint8_t key, QByteArray &packet)
{
    if (packet.size() < kDspPacketHeadSize)
        packet.resize(kDspPacketHeadSize);
    auto *bytes = reinterpret_cast<uint8_t *>(packet.data());
    const uint32_t sum = scrambleRuidaRun(key, bytes + kDspPacketHeadSize,
                                          size_t(packet.size() - kDspPacketHeadSize));
    bytes[0] = uint8_t(sum >> 8);
    bytes[1] = uint8_t(sum);
}

void scrambleRuidaPacket(const Protocol_Ruida &driver, QByteArray &packet)
{
    scrambleRuidaPacket(driver.keyState.key, packet);
}

void descrambleRuidaAnswer(uint8_t key, QByteArray &answer)
{
    auto *bytes = reinterpret_cast<uint8_t *>(answer.data());
    for (qsizetype i = 0; i < answer.size(); ++i)
        bytes[i] = descrambleRuidaByte(key, bytes[i]);
}

void xorDspBytes(uint8_t key, char *bytes, qsizetype count)
{
    constexpr uint64_t kSpread = 0x0101010101010101ull;
    const uint64_t pattern = kSpread * key;
    qsizetype i = 0;
    for (; i + kXorBlock <= count; i += kXorBlock) {
        uint64_t block[kXorBlock / sizeof(uint64_t)];
        std::memcpy(block, bytes + i, kXorBlock);
        for (uint64_t &word : block)
            word ^= pattern;
        std::memcpy(bytes + i, block, kXorBlock);
    }
    for (; i < count; ++i)
        bytes[i] = char(uint8_t(bytes[i]) ^ key);
}

void xorDspPacket(uint8_t key, QByteArray &packet)
{
    if (packet.size() < kDspPacketHeadSize)
        packet.resize(kDspPacketHeadSize);
    packet[0] = 0;
    packet[1] = 0;
    xorDspBytes(key, packet.data(), packet.size());
}

void xorTopWisdomPacket(const Protocol_Topwisdom &driver, QByteArray &packet)
{
    xorDspPacket(driver.keyByte, packet);
}

void xorTrocenPacket(const Protocol_Trocen &driver, QByteArray &packet)
{
    xorDspPacket(driver.keyByte, packet);
}

QMap<uint32_t, int32_t> readAnswerRecords(const QByteArray &answer, qsizetype offset,
                                          const QList<uint32_t> &tags)
{
    constexpr qsizetype kTagSize = 4;
    constexpr qsizetype kRecordSize = kTagSize + kDspAbsSize;
    QMap<uint32_t, int32_t> values;
    qsizetype at = std::max<qsizetype>(offset, 0);
    while (hasBytes(answer, at, kTagSize)) {
        int high = 0, low = 0;
        readWord(answer, at, high);
        readWord(answer, at + 2, low);
        const uint32_t tag = uint32_t(high) << 16 | uint32_t(low);
        if (!tags.contains(tag)) {
            at += kTagSize;
            continue;
        }
        int32_t value = 0;
        if (!readAbs(answer, at + kTagSize, value))
            break;
        values.insert(tag, value);
        at += kRecordSize;
    }
    return values;
}
