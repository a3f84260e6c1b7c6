// The reconnect schedule of the streaming connections as a pure value: quick attempts first,
// then at most one every two seconds, and what starts the quick ones again.

#include "laser/connections/ReconnectBackoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The literal times in the stories below are worked out for this quick interval and a slow one of
// 2000 ms, so changing either value means recomputing them.
constexpr int32_t kQuick = 100;
constexpr int32_t kSlow = ReconnectBackoff::kSlowIntervalMs;

// One step of a story: at `atMs` something happens, then the wait at that moment is checked.
struct Step
{
    // None leaves the backoff untouched, so a step can check the wait purely as time passes.
    enum Event { Attempt, Fail, Open, Lose, Close, Reset, None };
    int64_t atMs;
    Event event;
    int32_t waitAfter; // waitMs(atMs) once the event happened
};

// One backoff lives through the whole story, so failures and attempt times carry over from step to
// step. The wait is read at the same moment as the event, right after it.
void play(const std::vector<Step> &story)
{
    ReconnectBackoff backoff(kQuick);
    for (size_t i = 0; i < story.size(); ++i) {
        const Step &s = story[i];
        SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(s.atMs) + " ms");
        switch (s.event) {
        case Step::Attempt: backoff.attemptStarted(s.atMs); break;
        case Step::Fail: backoff.attemptFailed(); break;
        case Step::Open: backoff.linkOpened(s.atMs); break;
        case Step::Lose: backoff.linkLost(s.atMs); break;
        case Step::Close: backoff.linkClosed(); break;
        case Step::Reset: backoff.reset(); break;
        case Step::None: break;
        }
        EXPECT_EQ(backoff.waitMs(s.atMs), s.waitAfter);
    }
}

} // namespace

TEST(ReconnectBackoff, TheFirstFewFailuresAreQuickTheRestSlow)
{
    // The switch lies between 2 and 3 failures: the third failure in a row is the first that
    // brings the slow interval. The 1000 row shows that the interval does not grow further.
    const struct
    {
        int32_t failures;
        int32_t interval;
    } cases[] = {{0, kQuick}, {1, kQuick}, {2, kQuick}, {3, kSlow}, {4, kSlow}, {1000, kSlow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        EXPECT_EQ(ReconnectBackoff::intervalMs(c.failures, kQuick), c.interval);
    }
}

TEST(ReconnectBackoff, StoriesOfAPeerThatRefusesDropsOrComesBack)
{
    // Waits count from the start of the last attempt, not from its failure: an attempt at 100 that
    // fails at 101 leaves 100 + 100 - 101 = 99 ms. Opening a link does not restore the quick
    // interval by itself: opened at 2210 after a slow attempt at 2200, the wait is still 1990. How
    // the link ends decides: a loss at 60000 gives 0, while the third link dropped within 2 ms
    // gives 200 + 2000 - 202 = 1998.
    const struct
    {
        const char *name;
        std::vector<Step> story;
    } cases[] = {
        {"a refusing peer: three quick attempts, then one every two seconds, counted from the "
         "start of the last",
         {{0, Step::None, 0},
          {0, Step::Attempt, kQuick},
          {0, Step::Fail, kQuick},
          {40, Step::None, 60},
          {100, Step::Attempt, kQuick},
          {101, Step::Fail, kQuick - 1},
          {200, Step::Attempt, kQuick},
          {200, Step::Fail, kSlow},
          {1700, Step::None, 500},
          {2200, Step::None, 0},
          {2200, Step::Attempt, kSlow},
          {3700, Step::Fail, 500}, // a timed-out attempt: no extra wait after its 1.5 s
          {4200, Step::Attempt, kSlow}}},
        {"a link that stayed up: the next attempt is at once and the quick ones come again",
         {{0, Step::Attempt, kQuick}, {0, Step::Fail, kQuick},
          {100, Step::Attempt, kQuick}, {100, Step::Fail, kQuick},
          {200, Step::Attempt, kQuick}, {200, Step::Fail, kSlow},
          {2200, Step::Attempt, kSlow}, {2210, Step::Open, kSlow - 10},
          {60000, Step::Lose, 0},
          {60000, Step::Attempt, kQuick}, {60000, Step::Fail, kQuick}}},
        {"a peer that accepts and drops at once counts each link as a failed attempt",
         {{0, Step::Attempt, kQuick}, {1, Step::Open, kQuick - 1}, {2, Step::Lose, kQuick - 2},
          {100, Step::Attempt, kQuick}, {101, Step::Open, kQuick - 1}, {102, Step::Lose, kQuick - 2},
          {200, Step::Attempt, kQuick}, {201, Step::Open, kQuick - 1}, {202, Step::Lose, kSlow - 2},
          {2200, Step::Attempt, kSlow}}},
        {"a link the owner closed is no failure, so opening again is quick",
         {{0, Step::Attempt, kQuick}, {0, Step::Fail, kQuick},
          {100, Step::Attempt, kQuick}, {100, Step::Fail, kQuick},
          {200, Step::Attempt, kQuick}, {200, Step::Fail, kSlow},
          {2200, Step::Attempt, kSlow}, {2200, Step::Open, kSlow},
          {2300, Step::Close, 0}}},
        {"a new target starts over at once",
         {{0, Step::Attempt, kQuick}, {0, Step::Fail, kQuick},
          {100, Step::Attempt, kQuick}, {100, Step::Fail, kQuick},
          {200, Step::Attempt, kQuick}, {200, Step::Fail, kSlow},
          {300, Step::Reset, 0},
          {300, Step::Attempt, kQuick}, {300, Step::Fail, kQuick}}},
    };
    // play builds a new backoff for each story, so the rows are independent and can be reordered.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        play(c.story);
    }
}
