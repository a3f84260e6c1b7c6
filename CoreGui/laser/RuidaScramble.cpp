#include "laser/RuidaScramble.h"

#include <algorithm>

namespace {

// Every job file begins with an origin-mode record.
constexpr uint8_t kJobFileFirstByte = 0xD8;

} // namespace

bool findRuidaKeyByte(uint8_t &key, uint8_t scrambled, uint8_t plain)
{
    for (int k = 0; k < 256; ++k) {
        key = uint8_t(k);
        if (descrambleRuidaByte(key, scrambled) == plain)
            return true;
    }
    key = 255;
    return false;
}

bool isKnownRuidaKey(uint8_t key)
{
    return std::find(kRuidaKeyBytes.begin(), kRuidaKeyBytes.end(), key) != kRuidaKeyBytes.end();
}

void RuidaKeyState::setKey(uint8_t k)
{
    key = k;
    ack = scrambleRuidaByte(k, kRuidaAckPlain);
}

void rdDescramblerInit(RuidaKeyState &state)
{
    state.setKey(kRuidaDefaultKey);
}

void rdDescramblerSeed(RuidaKeyState &state, uint8_t first, int64_t count)
{
    uint8_t key = kRuidaDefaultKey;
    if (count > 0 && findRuidaKeyByte(key, first, kJobFileFirstByte) && isKnownRuidaKey(key))
        state.setKey(key);
    else
        state.setKey(kRuidaDefaultKey);
}

void rdDescrambleBytes(const RuidaKeyState &state, const uint8_t *in, uint8_t *out, size_t count)
{
    // Byte for byte independent, so the compiler turns the loop into vector operations; the
    // restrict promise spares it the run-time overlap check.
    const uint8_t key = state.key;
    const uint8_t *__restrict from = in;
    uint8_t *__restrict to = out;
    for (size_t i = 0; i < count; ++i)
        to[i] = descrambleRuidaByte(key, from[i]);
}
