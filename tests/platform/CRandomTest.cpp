// The portable rand stand-in: the Microsoft C run-time's sequence, with state per object.

#include "platform/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST(CRandom, GivesTheRunTimesSequenceAndKeepsItsOwnState)
{
    CRandom random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected)
        EXPECT_EQ(random.next(), v);

    // Reseeding restarts the sequence; another generator or the C library's rand in between
    // does not move it.
    random.seed(1);
    CRandom other(1);
    EXPECT_EQ(other.next(), 41);
    std::srand(7);
    (void)std::rand();
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(other.next(), 18467);

    // Every value stays in 0..kMax over a long run.
    int lowest = CRandom::kMax;
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int v = random.next();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, CRandom::kMax);
}

} // namespace
