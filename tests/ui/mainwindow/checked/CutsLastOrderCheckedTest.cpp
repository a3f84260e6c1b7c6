// The cuts-last comparator, built here with the standard library's checked algorithms
// (_GLIBCXX_DEBUG): its energy is never NaN, it is a strict weak ordering also over layers with
// a speed or a power of 0, and a checked stable sort of such layers gives the cuts-last order.
#include "ui/mainwindow/CutsLastOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

#ifndef _GLIBCXX_DEBUG
#error "this test is meant to be built with _GLIBCXX_DEBUG (tests/CMakeLists.txt)"
#endif

constexpr int32_t kLine = 0;
constexpr int32_t kFill = 1;
constexpr int32_t kOffsetFill = 2;
constexpr int32_t kLegacyScan = 3;
constexpr int32_t kImage = 4;
constexpr int32_t kTool = 5;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Named
{
    const char *name;
    CutsLastKey key;
};

CutsLastKey key(int32_t type, int32_t passes, float power, float speed, int32_t slot = 0)
{
    CutsLastKey k;
    k.type = type;
    k.numPasses = passes;
    k.power = power;
    k.speed = speed;
    k.slot = slot;
    return k;
}

// Layers as older project files and default-speed layers bring them: speeds and powers of 0
// beside ordinary ones, in an order that is not the cuts-last one.
const std::vector<Named> &zeroSpeedFixture()
{
    static const std::vector<Named> layers = {
        {"T2", key(kTool, 1, 0, 0, 31)},
        {"line 100", key(kLine, 1, 50, 100)},
        {"fill stopped", key(kFill, 1, 50, 0)},
        {"fill 2 passes", key(kFill, 2, 50, 100)},
        {"fill dark", key(kFill, 1, 0, 0)},
        {"T1", key(kTool, 1, 0, 0, 30)},
        {"line stopped", key(kLine, 1, 50, 0)},
        {"fill 1 pass", key(kFill, 1, 50, 100)},
        {"image dark", key(kImage, 1, 0, 100)},
        {"scan 0/0", key(kLegacyScan, 0, 0, 0)},
        {"offset fill", key(kOffsetFill, 1, 30, 100)},
    };
    return layers;
}

// The energy as the bare formula gives it: NaN for 0/0.
bool bareFormulaLess(const CutsLastKey &a, const CutsLastKey &b)
{
    if (cutsLastRank(a.type) != cutsLastRank(b.type))
        return cutsLastRank(a.type) < cutsLastRank(b.type);
    if (a.type == kTool)
        return a.slot < b.slot;
    return a.numPasses * a.power / a.speed < b.numPasses * b.power / b.speed;
}

// The first broken law of a strict weak ordering over every pair and triple; empty when none.
template<typename Less>
std::string strictWeakOrderFault(const std::vector<Named> &items, Less less)
{
    const auto equivalent = [&](const CutsLastKey &a, const CutsLastKey &b) {
        return !less(a, b) && !less(b, a);
    };
    for (const Named &a : items) {
        if (less(a.key, a.key))
            return std::string("not irreflexive at ") + a.name;
        for (const Named &b : items) {
            if (less(a.key, b.key) && less(b.key, a.key))
                return std::string("not asymmetric: ") + a.name + ", " + b.name;
            for (const Named &c : items) {
                if (less(a.key, b.key) && less(b.key, c.key) && !less(a.key, c.key))
                    return std::string("not transitive: ") + a.name + ", " + b.name + ", " + c.name;
                if (equivalent(a.key, b.key) && equivalent(b.key, c.key) && !equivalent(a.key, c.key))
                    return std::string("equivalence not transitive: ") + a.name + ", " + b.name + ", "
                        + c.name;
            }
        }
    }
    return {};
}

TEST(CutsLastOrder, EnergyIsPassesTimesPowerOverSpeedAndNeverNaN)
{
    struct Case
    {
        const char *label;
        int32_t passes;
        float power;
        float speed;
        float energy;
    };
    const Case cases[] = {
        {"1 pass at 50 % and 100 mm/s", 1, 50, 100, 0.5f},
        {"2 passes at 50 % and 100 mm/s", 2, 50, 100, 1.0f},
        {"speed 0", 1, 50, 0, kInf},
        {"negative speed", 1, 50, -5, kInf},
        {"power 0 at speed 0", 1, 0, 0, 0.0f},
        {"no passes at speed 0", 0, 50, 0, 0.0f},
        {"speed that is no number", 1, 50, std::nanf(""), kInf},
        {"power that is no number", 1, std::nanf(""), 100, 0.0f},
        {"infinite work at infinite speed", 1, kInf, kInf, kInf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const float e = cutsLastEnergy(key(kFill, c.passes, c.power, c.speed));
        EXPECT_FALSE(std::isnan(e));
        EXPECT_FLOAT_EQ(e, c.energy);
    }
}

TEST(CutsLastOrder, RanksFirstThenSlotsForToolsAndEnergyForTheRest)
{
    struct Case
    {
        const char *label;
        CutsLastKey a;
        CutsLastKey b;
        bool aFirst;
        bool bFirst;
    };
    const Case cases[] = {
        {"fill before line", key(kFill, 9, 100, 1), key(kLine, 1, 1, 100), true, false},
        {"image and offset fill rank with fills", key(kImage, 1, 10, 100), key(kLine, 1, 1, 100), true, false},
        {"the old scan type ranks with lines", key(kLegacyScan, 1, 1, 100), key(kOffsetFill, 1, 90, 10), false, true},
        {"tool last", key(kLine, 9, 100, 1), key(kTool, 1, 0, 0, 30), true, false},
        {"tools by slot", key(kTool, 1, 0, 0, 31), key(kTool, 1, 0, 0, 30), false, true},
        {"lower energy first", key(kFill, 1, 50, 100), key(kFill, 2, 50, 100), true, false},
        {"equal energy keeps its order", key(kFill, 1, 50, 100), key(kFill, 2, 50, 200), false, false},
        {"speed 0 after any finite energy", key(kLine, 1, 50, 0), key(kLine, 1000, 100, 1), false, true},
        {"two stopped layers are equal", key(kLine, 1, 50, 0), key(kLine, 3, 20, 0), false, false},
        {"power 0 first", key(kFill, 1, 0, 0), key(kFill, 1, 1, 100), true, false},
        // Across the types of one rank the energy decides too, or the order would not be one.
        {"image against fill by energy", key(kImage, 1, 80, 100), key(kFill, 1, 20, 100), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cutsLastLess(c.a, c.b), c.aFirst);
        EXPECT_EQ(cutsLastLess(c.b, c.a), c.bFirst);
    }
}

TEST(CutsLastOrder, IsAStrictWeakOrderingWhereTheBareFormulaIsNot)
{
    EXPECT_EQ(strictWeakOrderFault(zeroSpeedFixture(), cutsLastLess), "");
    // The check has teeth: the bare formula's NaN for "fill dark" (0/0) is equivalent to every
    // other fill, which the fills' own order then contradicts.
    EXPECT_NE(strictWeakOrderFault(zeroSpeedFixture(), bareFormulaLess), "");
}

TEST(CutsLastOrder, CheckedStableSortGivesTheCutsLastOrder)
{
    std::vector<Named> layers = zeroSpeedFixture();
    const auto less = [](const Named &a, const Named &b) { return cutsLastLess(a.key, b.key); };
    std::stable_sort(layers.begin(), layers.end(), less);
    std::vector<std::string> order;
    for (const Named &l : layers)
        order.emplace_back(l.name);
    const std::vector<std::string> expected = {
        // energy 0 (stable among themselves), then 0.3, 0.5, 1, infinity
        "fill dark", "image dark", "offset fill", "fill 1 pass", "fill 2 passes", "fill stopped",
        "scan 0/0", "line 100", "line stopped",
        "T1", "T2",
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(std::is_sorted(layers.begin(), layers.end(), less));
    // The checked search verifies that the range is partitioned around each probe.
    for (const Named &probe : zeroSpeedFixture()) {
        SCOPED_TRACE(probe.name);
        const auto at = std::lower_bound(layers.begin(), layers.end(), probe, less);
        ASSERT_NE(at, layers.end());
        EXPECT_FALSE(less(*at, probe));
        EXPECT_FALSE(less(probe, *at));
    }
}

} // namespace
