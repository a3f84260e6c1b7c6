// Range draws from the process-wide generator: fixed bounds, the full-range path, the
// generator's words against the standard MT19937 and a chi-squared check of uniformity.
#include "utils/Random.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace rnd = utils::random;

namespace {

TEST(Random, EqualBoundsGiveThatValueForEveryType)
{
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(rnd::rand(std::int16_t{5}, std::int16_t{5}), 5);
        EXPECT_EQ(rnd::rand(std::uint16_t{5}, std::uint16_t{5}), 5u);
        EXPECT_EQ(rnd::rand(std::int32_t{5}, std::int32_t{5}), 5);
        EXPECT_EQ(rnd::rand(std::uint32_t{5}, std::uint32_t{5}), 5u);
        EXPECT_EQ(rnd::rand(std::int64_t{5}, std::int64_t{5}), 5);
        EXPECT_EQ(rnd::rand(std::uint64_t{5}, std::uint64_t{5}), 5u);
    }
}

TEST(Random, SmallRangesReachBothBoundsAndStayInside)
{
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        const auto v = rnd::rand(std::int32_t{0}, std::int32_t{1});
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);

    for (int i = 0; i < 1000; ++i) {
        const auto s = rnd::rand(std::int64_t{-3}, std::int64_t{3});
        ASSERT_GE(s, -3);
        ASSERT_LE(s, 3);
        const double d = rnd::rand(0.0, 1.0);
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 1.0);
        const float f = rnd::rand(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
}

TEST(Random, FullRangeDrawsCoverTheType)
{
    bool negative = false;
    bool positive = false;
    bool highHalf = false;
    for (int i = 0; i < 2000; ++i) {
        const std::int16_t s = rnd::rand(std::int16_t{-32768}, std::int16_t{32767});
        negative |= s < 0;
        positive |= s > 0;
        const std::uint32_t u = rnd::rand(std::uint32_t{0}, std::uint32_t{4294967295u});
        highHalf |= u > 0x80000000u;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_TRUE(highHalf);
}

TEST(Random, SeededGeneratorMatchesStandardMt19937)
{
    const std::uint32_t seed = 20261231u;
    rnd::testing::reseed(seed);
    std::mt19937 reference(seed);
    // A full-range 32-bit draw is the raw word itself.
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(rnd::rand(std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max()), reference())
            << "word " << i;

    // A 64-bit full-range draw joins two words, the first one as the high half.
    const std::uint64_t high = reference();
    const std::uint64_t low = reference();
    EXPECT_EQ(rnd::rand(std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()), (high << 32) | low);
    const std::uint64_t high2 = reference();
    const std::uint64_t low2 = reference();
    EXPECT_EQ(rnd::rand(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
              static_cast<std::int64_t>(((high2 << 32) | low2) + 0x8000000000000000ull));

    // A small range takes one word per accepted draw: 0..9 from word w is w mod 10 unless w
    // falls in the top band 4294967290..4294967295, which is thrown back.
    for (int i = 0; i < 100; ++i) {
        std::uint32_t w = reference();
        while (w >= 4294967290u)
            w = reference();
        ASSERT_EQ(rnd::rand(std::int32_t{0}, std::int32_t{9}), static_cast<std::int32_t>(w % 10u));
    }
    rnd::testing::reseed(std::random_device{}());
}

// Algorithms 1 as written, over the reference engine's words: shift words in until their mask
// covers range - 1, throw back r when r / range >= mask / range unless mask mod range is
// range - 1, keep r mod range.
std::uint64_t referenceBelow(std::uint64_t range, std::mt19937 &reference)
{
    for (;;) {
        std::uint64_t r = 0;
        std::uint64_t mask = 0;
        while (mask < range - 1) {
            r = (r << 32) | reference();
            mask = (mask << 32) | 0xFFFFFFFFu;
        }
        if (r / range < mask / range || mask % range == range - 1)
            return r % range;
    }
}

struct RangeCase
{
    const char *name;
    std::uint64_t min;
    std::uint64_t max;
    bool wide; // drawn with the unsigned 64-bit overload, else the unsigned 32-bit one
};

// Every draw takes the same words and gives the same value as the rule written out above,
// across many blocks of the generator, ranges that throw back nearly half their words, and
// ranges that change from one draw to the next.
TEST(Random, DrawsFollowTheRuleWordForWord)
{
    const std::vector<RangeCase> cases = {
        {"digits", 0, 9, false},
        {"a power of two keeps every word", 0, 1023, false},
        {"2^31 + 1 values throw back about half", 0, 0x80000000u, false},
        {"the largest one-word range", 0, 0xFFFFFFFEu, false},
        {"two words", 0, 1ull << 40, true},
        {"2^63 + 1 values over two words", 0, 1ull << 63, true},
        {"a one-word range through the 64-bit overload", 100, 1099, true},
    };
    const std::uint32_t seed = 7u;
    rnd::testing::reseed(seed);
    std::mt19937 reference(seed);
    for (int round = 0; round < 3000; ++round) {
        for (const RangeCase &c : cases) {
            const std::uint64_t expected = c.min + referenceBelow(c.max - c.min + 1, reference);
            const std::uint64_t got = c.wide ? rnd::rand(c.min, c.max)
                                             : rnd::rand(static_cast<std::uint32_t>(c.min),
                                                         static_cast<std::uint32_t>(c.max));
            ASSERT_EQ(got, expected) << c.name << ", round " << round;
        }
        const std::int16_t small = rnd::rand(std::int16_t{-100}, std::int16_t{100});
        ASSERT_EQ(small, static_cast<std::int16_t>(-100 + static_cast<int>(referenceBelow(201, reference))));
    }
    // The generator's words themselves still follow the reference after all those blocks.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(rnd::rand(std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max()), reference());
    rnd::testing::reseed(std::random_device{}());
}

// Threads drawing at once take turns on the one generator: between them they take each of its
// words exactly once.
TEST(Random, ThreadsTakeEveryWordOnce)
{
    constexpr int kThreads = 8;
    constexpr int kDraws = 20000;
    const std::uint32_t seed = 99u;
    rnd::testing::reseed(seed);
    std::vector<std::vector<std::uint32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&drawn, t] {
            drawn[t].reserve(kDraws);
            for (int i = 0; i < kDraws; ++i)
                drawn[t].push_back(rnd::rand(std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max()));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::vector<std::uint32_t> all;
    for (const auto &words : drawn)
        all.insert(all.end(), words.begin(), words.end());
    std::vector<std::uint32_t> expected;
    std::mt19937 reference(seed);
    for (int i = 0; i < kThreads * kDraws; ++i)
        expected.push_back(reference());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    rnd::testing::reseed(std::random_device{}());
}

TEST(Random, DigitDrawsPassChiSquared)
{
    constexpr int kDraws = 1000000;
    std::array<long, 10> counts{};
    for (int i = 0; i < kDraws; ++i)
        ++counts.at(static_cast<std::size_t>(rnd::rand(std::int32_t{0}, std::int32_t{9})));
    const double expected = kDraws / 10.0;
    double chi2 = 0;
    for (long c : counts)
        chi2 += (c - expected) * (c - expected) / expected;
    // The chi-squared distribution with 9 degrees of freedom: P(X > 27.877) = 0.001.
    EXPECT_LT(chi2, 27.877) << "counts 0..9 deviate from uniform";

    // Python judges the same counts: scipy.stats.chisquare when it is there, else the closed
    // form of the chi-squared tail for an odd number of degrees of freedom.
    std::ostringstream input;
    for (long c : counts)
        input << c << ' ';
    const auto py = sdktest::runPython(
        "import sys, math\n"
        "counts = [int(t) for t in sys.stdin.read().split()]\n"
        "try:\n"
        "    from scipy.stats import chisquare\n"
        "    p = chisquare(counts).pvalue\n"
        "except ImportError:\n"
        "    e = sum(counts) / len(counts)\n"
        "    x = sum((c - e) ** 2 / e for c in counts)\n"
        "    term, series = 1.0, 0.0\n"
        "    for k in range(1, (len(counts) - 1) // 2 + 1):\n"
        "        series += term\n"
        "        term *= x / (2 * k + 1)\n"
        "    p = math.erfc(math.sqrt(x / 2)) + math.sqrt(2 * x / math.pi) * math.exp(-x / 2) * series\n"
        "print('pass' if p > 0.001 else 'fail %g' % p)\n",
        input.str());
    ASSERT_TRUE(py.ran) << py.error;
    EXPECT_EQ(py.output, "pass\n");
}

} // namespace
