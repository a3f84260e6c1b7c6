// The input debouncer driven sample by sample on a hand-set clock, its log lines, and one
// thread updating while another takes.

#include "core/LogHandler.h"
#include "laser/InputTrigger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kHoldMs = 40;

class ManualClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return now.load(std::memory_order_relaxed); }
    std::atomic<int64_t> now{0};
};

struct Sample
{
    int64_t atMs;
    bool pressed;
    bool fires; // the flag goes from clear to set on this sample
};

struct Trigger
{
    explicit Trigger(bool releaseMode, bool latched, const char *name = "Frame")
    {
        t.clock = &clock;
        t.holdMs = kHoldMs;
        t.releaseMode = releaseMode;
        t.latched = latched;
        t.name = QString::fromLatin1(name);
    }
    // Feeds the samples; a latched flag is taken after each so every fire shows on its own.
    void run(const std::vector<Sample> &samples)
    {
        for (const Sample &s : samples) {
            SCOPED_TRACE(testing::Message() << "sample at " << s.atMs << " ms, "
                                            << (s.pressed ? "pressed" : "released"));
            clock.now = s.atMs;
            const bool before = t.triggered;
            t.update(s.pressed);
            EXPECT_EQ(!before && t.triggered, s.fires);
            if (t.latched)
                takeInputTrigger(t);
        }
    }
    ManualClock clock;
    InputTrigger t;
};

TEST(InputTrigger, HoldModeFiresOncePerLongPressAndRearmsAfterALongRelease)
{
    Trigger frame(false, true);
    frame.run({
        {0, true, false}, {20, true, false}, {50, true, true},         // held past 40 ms
        {80, true, false}, {200, true, false},                        // holding fires no more
        {210, false, false}, {240, false, false}, {240, true, false}, // a 30 ms release
        {300, true, false},                                           // ...re-arms nothing
        {310, false, false}, {351, false, false},                     // released > 40 ms
        {400, true, false}, {441, true, true},                        // armed again
    });
    EXPECT_EQ(frame.t.stage, 3);
}

TEST(InputTrigger, ReleaseModeFiresAfterALongPressOnly)
{
    Trigger mark(true, true, "Mark");
    mark.run({
        {0, true, false}, {30, true, false}, {35, false, false}, // too short
        {40, false, false},
        {100, true, false}, {130, true, false}, {160, true, false}, // 60 ms, held
        {170, false, false},                                        // the release ends it
        {180, false, true},                                         // first sample after it
        {190, false, false},
    });
    EXPECT_EQ(mark.t.stage, 0);

    // Pressed again right after the release: the press is dropped, nothing fires.
    Trigger again(true, true, "Mark");
    again.run({{0, true, false}, {60, true, false}, {70, false, false}, {75, true, false},
               {80, false, false}, {90, false, false}});
}

TEST(InputTrigger, BounceRestartsFromIdle)
{
    Trigger frame(false, true);
    frame.run({
        {0, true, false}, {20, false, false}, {30, true, false}, // bounce: timing starts at 30
        {60, true, false}, {70, true, false}, {71, true, true},
    });
}

TEST(InputTrigger, LatchedFlagIsTakenOnceLevelFlagFollowsTheRelease)
{
    ManualClock clock;
    InputTrigger frame;
    frame.clock = &clock;
    frame.holdMs = kHoldMs;
    frame.latched = true;
    frame.update(true);
    clock.now = 41;
    frame.update(true);
    EXPECT_TRUE(takeInputTrigger(frame));
    EXPECT_FALSE(takeInputTrigger(frame));
    // The release does not bring a taken event back.
    clock.now = 50;
    frame.update(false);
    clock.now = 100;
    frame.update(false);
    EXPECT_FALSE(takeInputTrigger(frame));

    InputTrigger stop;
    stop.clock = &clock;
    stop.holdMs = kHoldMs;
    stop.name = QStringLiteral("Stop");
    struct Step
    {
        int64_t atMs;
        bool pressed;
        bool flag;
    };
    const Step steps[] = {
        {100, true, false}, {141, true, true},  {150, false, true},  {180, false, true},
        {185, true, true},  {190, false, true}, {230, false, true},  {231, false, false},
        {240, false, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.atMs);
        clock.now = s.atMs;
        stop.update(s.pressed);
        // A level is read as often as asked.
        EXPECT_EQ(takeInputTrigger(stop), s.flag);
        EXPECT_EQ(takeInputTrigger(stop), s.flag);
    }
}

TEST(InputTrigger, LogsEveryStepWhileFileLoggingIsOn)
{
    struct LoggingOn
    {
        LoggingOn() : was(fileLoggingOn.exchange(true)) {}
        ~LoggingOn() { fileLoggingOn = was; }
        bool was;
    } on;
    testsupport::LogCapture log;
    Trigger frame(false, true);
    for (const Sample &s : std::vector<Sample>{{0, true, false}, {41, true, true}, {50, false, false},
                                               {60, true, false}, {70, false, false}, {111, false, false}}) {
        frame.clock.now = s.atMs;
        frame.t.update(s.pressed);
    }
    EXPECT_EQ(log.messages(), QStringList({"Frame Stage 0 - Go to Stage 1",
                                           "Frame Stage 1...", "  bit on", "Trigger - go to Stage 3",
                                           "Frame Stage 3...", "  bit off - go Stage 4",
                                           "Frame Stage 4...", "  not off long enough - back to Stage 3",
                                           "Frame Stage 3...", "  bit off - go Stage 4",
                                           "Frame Stage 4...", "  Reset to Stage 0"}));

    log.clear();
    Trigger mark(true, true, "Mark");
    for (const Sample &s : std::vector<Sample>{{0, true, false}, {10, false, false}, {20, true, false},
                                               {70, false, false}, {80, true, false}}) {
        mark.clock.now = s.atMs;
        mark.t.update(s.pressed);
    }
    EXPECT_EQ(log.messages(), QStringList({"Mark Stage 0 - Go to Stage 1", "Mark Stage 1...", "  bit off",
                                           "  (reset - back to Stage 0)", "Mark Stage 0 - Go to Stage 1",
                                           "Mark Stage 1...", "  bit off", "  Go to Stage 2",
                                           "Mark Stage 2...", "  bit on (reset - back to Stage 0)"}));

    log.clear();
    Trigger frame2(false, true);
    frame2.clock.now = 0;
    frame2.t.update(true);
    frame2.t.update(false);
    frame2.t.stage = 2; // hold mode never gets here on its own
    frame2.t.update(false);
    EXPECT_EQ(log.messages(), QStringList({"Frame Stage 0 - Go to Stage 1", "Frame Stage 1...", "  bit off",
                                           "  Not held - Reset to Stage 0", "Frame Stage 2...",
                                           "  weird state - Go to Stage 0"}));
    EXPECT_EQ(frame2.t.stage, 0);

    log.clear();
    fileLoggingOn = false;
    frame2.t.update(true);
    EXPECT_TRUE(log.messages().isEmpty());
}

// The worker presses and releases the input for thousands of cycles while the driver takes
// the flag from another thread: every fire is taken exactly once. After a fire the worker
// keeps sampling the held input until the driver has taken it, so that no fire merges with
// the one before.
TEST(InputTrigger, NoTriggerIsLostBetweenThreads)
{
    constexpr int kPresses = 5000;
    ManualClock clock;
    InputTrigger frame;
    frame.clock = &clock;
    frame.holdMs = kHoldMs;
    frame.latched = true;
    std::atomic<bool> done{false};
    std::atomic<int> takes{0};
    std::thread driver([&] {
        while (!done.load()) {
            if (takeInputTrigger(frame))
                ++takes;
        }
        if (takeInputTrigger(frame))
            ++takes;
    });
    int fires = 0;
    int64_t now = 0;
    for (int i = 0; i < kPresses; ++i) {
        clock.now = now;
        frame.update(true);
        clock.now = now + kHoldMs + 1;
        frame.update(true);
        if (frame.stage == 3)
            ++fires;
        while (takes.load() < fires)
            frame.update(true); // held: touches nothing the driver reads
        clock.now = now + kHoldMs + 2;
        frame.update(false);
        clock.now = now + 2 * kHoldMs + 3;
        frame.update(false);
        now += 100;
    }
    done = true;
    driver.join();
    EXPECT_EQ(fires, kPresses);
    EXPECT_EQ(takes.load(), fires);
    EXPECT_FALSE(frame.triggered.load());
}

} // namespace
