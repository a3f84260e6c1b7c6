#pragma once
// Stand-in for the C library's srand/rand pair, as the Microsoft C run-time computes it, with
// its state held by the caller. The same seed gives the same numbers on every platform and
// on any thread, and no other user of rand disturbs the sequence.

#include <cstdint>

class CRandom
{
public:
    static constexpr int kMax = 0x7FFF;

    explicit CRandom(std::uint32_t seed = 1) : state(seed) {}

    // Restarts the sequence, as srand(seed) does.
    void seed(std::uint32_t seed) { state = seed; }

    // The next number in 0..kMax, as rand() does.
    int next()
    {
        state = state * kMultiplier + kIncrement;
        return int((state >> 16) & std::uint32_t(kMax));
    }

private:
    static constexpr std::uint32_t kMultiplier = 214013u;
    static constexpr std::uint32_t kIncrement = 2531011u;

    std::uint32_t state;
};
