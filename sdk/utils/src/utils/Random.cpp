#include "utils/Random.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <type_traits>

namespace utils::random {

namespace {

inline void pauseBriefly() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The lock around the engine: one exchange to take it and a plain store to give it back,
// where a std::mutex costs two atomic operations and two calls for a hold of a few
// nanoseconds. A thread that finds it taken spins briefly, then yields its time slice.
class SpinLock
{
public:
    void lock() noexcept
    {
        if (m_taken.exchange(true, std::memory_order_acquire)) [[unlikely]]
            waitAndLock();
    }
    void unlock() noexcept { m_taken.store(false, std::memory_order_release); }

private:
    // Kept out of line, so the draws that find the lock free carry none of it.
    __attribute__((noinline, cold)) void waitAndLock() noexcept
    {
        do {
            for (int spins = 0; m_taken.load(std::memory_order_relaxed); ++spins) {
                if (spins < kSpinsBeforeYield)
                    pauseBriefly();
                else
                    std::this_thread::yield();
            }
        } while (m_taken.exchange(true, std::memory_order_acquire));
    }

    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<bool> m_taken{false};
};

// The rejection rule for a range of at most 2^32 - 1 values, which one word covers: the word r
// is kept when r / range < 0xFFFFFFFF / range, that is r < limit below, or always when the
// range divides 2^32. The value is then r mod range, worked out by multiplying with the
// rounded-up inverse 2^64 / range, which is exact for every 32-bit word and divisor.
struct WordRule
{
    static WordRule of(std::uint32_t range)
    {
        WordRule rule;
        rule.range = range;
        rule.limit = (0xFFFFFFFFu / range) * range;
        rule.keepAll = 0xFFFFFFFFu % range == range - 1;
        rule.inverse = 0xFFFFFFFFFFFFFFFFull / range + 1;
        return rule;
    }
    bool keeps(std::uint32_t r) const { return keepAll || r < limit; }
    std::uint32_t remainder(std::uint32_t r) const
    {
        const std::uint64_t fraction = inverse * r;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * range) >> 64);
    }

    std::uint32_t range = 0; // 0: no rule worked out yet
    std::uint32_t limit = 0;
    bool keepAll = false;
    std::uint64_t inverse = 0;
};

// The standard 32-bit Mersenne Twister: the same words as std::mt19937 from the same seed.
// It tempers a whole block of 624 words each time it regenerates its state, so taking a word
// under the lock is one load; std::mt19937 keeps 64-bit state words and tempers every word
// as it is taken, which costs more than the rest of a draw.
class Mt19937
{
public:
    explicit Mt19937(std::uint32_t value) { seed(value); }

    void seed(std::uint32_t value)
    {
        m_state[0] = value;
        for (std::uint32_t i = 1; i < kWords; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        m_next = kWords;
    }

    std::uint32_t operator()()
    {
        if (m_next == kWords) [[unlikely]]
            regenerate();
        return m_tempered[m_next++];
    }

private:
    static constexpr std::uint32_t kWords = 624;
    static constexpr std::uint32_t kShift = 397;

    static std::uint32_t twist(std::uint32_t word, std::uint32_t following, std::uint32_t shifted)
    {
        const std::uint32_t y = (word & 0x80000000u) | (following & 0x7FFFFFFFu);
        return shifted ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908B0DFu);
    }

    __attribute__((noinline)) void regenerate()
    {
        std::uint32_t k = 0;
        for (; k < kWords - kShift; ++k)
            m_state[k] = twist(m_state[k], m_state[k + 1], m_state[k + kShift]);
        for (; k < kWords - 1; ++k)
            m_state[k] = twist(m_state[k], m_state[k + 1], m_state[k + kShift - kWords]);
        m_state[kWords - 1] = twist(m_state[kWords - 1], m_state[0], m_state[kShift - 1]);
        for (std::uint32_t i = 0; i < kWords; ++i) {
            std::uint32_t y = m_state[i];
            y ^= y >> 11;
            y ^= (y << 7) & 0x9D2C5680u;
            y ^= (y << 15) & 0xEFC60000u;
            y ^= y >> 18;
            m_tempered[i] = y;
        }
        m_next = 0;
    }

    std::uint32_t m_state[kWords];
    std::uint32_t m_tempered[kWords];
    std::uint32_t m_next = kWords;
};

struct Generator
{
    SpinLock lock;
    Mt19937 engine{std::random_device{}()};
    // The rule of the last one-word range drawn, kept because callers mostly draw the same
    // range again and again; guarded by the lock.
    WordRule lastRule;
};

// Built while the library loads, before any caller can draw.
Generator g_generator;

std::uint32_t nextWord()
{
    return g_generator.engine();
}

// The same rule over as many words as it takes for their mask to cover range - 1.
struct WordsRule
{
    explicit WordsRule(std::uint64_t range)
    {
        while (mask < range - 1) {
            mask = (mask << 32) | 0xFFFFFFFFu;
            ++words;
        }
        limit = (mask / range) * range;
        keepAll = mask % range == range - 1;
    }
    bool keeps(std::uint64_t r) const { return keepAll || r < limit; }

    std::uint64_t mask = 0;
    int words = 0;
    std::uint64_t limit = 0;
    bool keepAll = false;
};

// A value in 0..range-1 without modulo bias; words are drawn from the engine until one set is
// kept, all under one hold of the lock, so a draw's words follow one another.
inline __attribute__((always_inline)) std::uint32_t belowOneWord(std::uint32_t range)
{
    WordRule rule;
    std::uint32_t r;
    {
        std::lock_guard guard(g_generator.lock);
        if (g_generator.lastRule.range != range)
            g_generator.lastRule = WordRule::of(range);
        rule = g_generator.lastRule;
        do
            r = nextWord();
        while (!rule.keeps(r));
    }
    return rule.remainder(r);
}

__attribute__((noinline)) std::uint64_t belowTwoWords(std::uint64_t range)
{
    const WordsRule rule(range);
    std::uint64_t r;
    {
        std::lock_guard guard(g_generator.lock);
        do {
            r = 0;
            for (int i = 0; i < rule.words; ++i)
                r = (r << 32) | nextWord();
        } while (!rule.keeps(r));
    }
    return r % range;
}

// Inlined into each overload, so a 16- or 32-bit draw never reaches the two-word path.
inline __attribute__((always_inline)) std::uint64_t below(std::uint64_t range)
{
    if (range == 1)
        return 0; // no word is taken
    if (range <= 0xFFFFFFFFull)
        return belowOneWord(static_cast<std::uint32_t>(range));
    return belowTwoWords(range);
}

template<typename T>
T drawInteger(T min, T max)
{
    using U = std::make_unsigned_t<T>;
    const auto range = static_cast<U>(static_cast<U>(static_cast<U>(max) - static_cast<U>(min)) + 1u);
    U offset;
    if (range == 0) {
        // The bounds span every value of the type: raw generator output.
        std::lock_guard guard(g_generator.lock);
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
