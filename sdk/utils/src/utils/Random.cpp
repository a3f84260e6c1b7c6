#include "utils/Random.h"

#include <limits>
#include <mutex>
#include <random>
#include <type_traits>

namespace utils::random {

namespace {

struct Generator
{
    std::mutex lock;
    std::mt19937 engine{std::random_device{}()};
};

// Built while the library loads, before any caller can draw.
Generator g_generator;

std::uint32_t nextWord()
{
    return static_cast<std::uint32_t>(g_generator.engine());
}

// A value in 0..range-1 without modulo bias: words are shifted in until their mask covers
// range-1, and draws from the incomplete top band are thrown back. Caller holds the lock.
std::uint64_t below(std::uint64_t range)
{
    if (range == 1)
        return 0; // no word is taken
    if (range <= 0xFFFFFFFFull) {
        // One word covers the range: the same rule in 32-bit arithmetic, which divides faster.
        const auto range32 = static_cast<std::uint32_t>(range);
        const std::uint32_t top = 0xFFFFFFFFu / range32;
        const bool exact = 0xFFFFFFFFu % range32 == range32 - 1;
        for (;;) {
            const std::uint32_t r = nextWord();
            const std::uint32_t quotient = r / range32;
            if (quotient < top || exact)
                return r - quotient * range32;
        }
    }
    for (;;) {
        std::uint64_t r = 0;
        std::uint64_t mask = 0;
        while (mask < range - 1) {
            r = (r << 32) | nextWord();
            mask = (mask << 32) | 0xFFFFFFFFu;
        }
        if (r / range < mask / range || mask % range == range - 1)
            return r % range;
    }
}

template<typename T>
T drawInteger(T min, T max)
{
    using U = std::make_unsigned_t<T>;
    const auto range = static_cast<U>(static_cast<U>(static_cast<U>(max) - static_cast<U>(min)) + 1u);
    std::lock_guard guard(g_generator.lock);
    U offset;
    if (range == 0) {
        // The bounds span every value of the type: raw generator output.
        if constexpr (sizeof(U) == 8) {
            const std::uint64_t high = nextWord();
            offset = static_cast<U>((high << 32) | nextWord());
        } else {
            offset = static_cast<U>(nextWord());
        }
    } else {
        offset = static_cast<U>(below(range));
    }
    return static_cast<T>(static_cast<U>(static_cast<U>(min) + offset));
}

} // namespace

std::int16_t rand(std::int16_t min, std::int16_t max) { return drawInteger(min, max); }
std::uint16_t rand(std::uint16_t min, std::uint16_t max) { return drawInteger(min, max); }
std::int32_t rand(std::int32_t min, std::int32_t max) { return drawInteger(min, max); }
std::uint32_t rand(std::uint32_t min, std::uint32_t max) { return drawInteger(min, max); }
std::int64_t rand(std::int64_t min, std::int64_t max) { return drawInteger(min, max); }
std::uint64_t rand(std::uint64_t min, std::uint64_t max) { return drawInteger(min, max); }

float rand(float min, float max)
{
    std::uint32_t d;
    {
        std::lock_guard guard(g_generator.lock);
        d = nextWord();
    }
    // Single precision throughout, so the quotient may round up to exactly 1.
    const float u = static_cast<float>(d) / 4294967296.0f;
    return u * (max - min) + min;
}

double rand(double min, double max)
{
    std::uint32_t d1;
    std::uint32_t d2;
    {
        std::lock_guard guard(g_generator.lock);
        d1 = nextWord();
        d2 = nextWord();
    }
    const double u = (static_cast<double>(d1) + static_cast<double>(d2) * 4294967296.0)
                     / 18446744073709551616.0;
    return u * (max - min) + min;
}

namespace testing {
void reseed(std::uint32_t seed)
{
    std::lock_guard guard(g_generator.lock);
    g_generator.engine.seed(seed);
}
} // namespace testing

} // namespace utils::random
