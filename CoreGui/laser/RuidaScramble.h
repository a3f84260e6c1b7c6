#pragma once
// The one-byte transform Ruida controllers apply to every byte of their packets and job files,
// its inverse, and the key state a job-file reader keeps. Plain functions on bytes; the DSP
// driver and the job-file importer share them.

#include <array>
#include <cstddef>
#include <cstdint>

// The key bytes Ruida controllers are known to use, most common first.
inline constexpr std::array<uint8_t, 12> kRuidaKeyBytes = {0x88, 0x33, 0x13, 0x11, 0x22, 0x83,
                                                           0x77, 0x76, 0x10, 0x38, 0x75, 0x60};
inline constexpr uint8_t kRuidaDefaultKey = 0x88;
// What a controller sends back for a packet it took.
inline constexpr uint8_t kRuidaAckPlain = 0xCC;

constexpr uint8_t swapRuidaOuterBits(uint8_t b)
{
    return uint8_t((b & 0x7E) | ((b & 0x01) << 7) | ((b & 0x80) >> 7));
}
// Bit 0 and bit 7 swapped, XOR key, plus 1 (mod 256).
constexpr uint8_t scrambleRuidaByte(uint8_t key, uint8_t plain)
{
    return uint8_t((swapRuidaOuterBits(plain) ^ key) + 1);
}
// Minus 1 (mod 256), XOR key, bit 0 and bit 7 swapped.
constexpr uint8_t descrambleRuidaByte(uint8_t key, uint8_t scrambled)
{
    return swapRuidaOuterBits(uint8_t(uint8_t(scrambled - 1) ^ key));
}
// Tries the keys 0 to 255 in order and leaves `key` at the first whose inverse transform turns
// `scrambled` into `plain`; 255 when none does. True when one did.
bool findRuidaKeyByte(uint8_t &key, uint8_t scrambled, uint8_t plain);
bool isKnownRuidaKey(uint8_t key);

// The key a reader of scrambled bytes works with, and the acknowledgement byte that goes with
// it; setting the key sets both.
struct RuidaKeyState
{
    uint8_t key = kRuidaDefaultKey;
    uint8_t ack = scrambleRuidaByte(kRuidaDefaultKey, kRuidaAckPlain);

    void setKey(uint8_t k);
};

// Descrambling a whole job file, byte by byte in file order.
void rdDescramblerInit(RuidaKeyState &state);
// Takes the key from the file's first byte, which is plain D8 in every job file; a first byte
// that no known key explains leaves the default key, and so does an empty file.
void rdDescramblerSeed(RuidaKeyState &state, uint8_t first, int64_t count);
inline uint8_t rdDescrambleByte(const RuidaKeyState &state, uint8_t b)
{
    return descrambleRuidaByte(state.key, b);
}
// count bytes from in descrambled into out, as rdDescrambleByte does each; the two ranges do
// not overlap.
void rdDescrambleBytes(const RuidaKeyState &state, const uint8_t *in, uint8_t *out, size_t count);
