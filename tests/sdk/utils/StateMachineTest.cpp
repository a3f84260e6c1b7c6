// The state machine's routes and transitions, its copy rules, and its lock handovers: every
// call runs under a watchdog, so a self-deadlock fails the test instead of hanging it.
#include "utils/StateMachine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using StatePtr = std::shared_ptr<StateBase>;

// Runs work on its own thread; a call that has not returned within the limit is taken for a
// deadlock, which the process cannot recover from, so it stops here with the reason.
template <typename Work> void withinWatchdog(Work work, const char *what)
{
    auto done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "watchdog: %s did not return\n", what);
        std::fflush(stderr);
        std::_Exit(3);
    }
    done.get();
}

std::shared_ptr<EventBase> event(std::uint32_t id)
{
    return std::make_shared<EventBase>(id);
}

// The callback is a plain function, so what it sees goes to file-level records.
std::mutex g_seenLock;
std::vector<std::pair<StatePtr, StatePtr>> g_seen;
StateMachine *g_machineForCallback = nullptr;
StatePtr g_currentSeenInCallback;

void recordChange(const StatePtr &next, const StatePtr &previous)
{
    std::lock_guard guard(g_seenLock);
    g_seen.emplace_back(next, previous);
    if (g_machineForCallback)
        g_currentSeenInCallback = g_machineForCallback->currentState();
}

bool refuse(const std::shared_ptr<EventBase> &, const StatePtr &, const StatePtr &)
{
    return false;
}

class StateMachineRoutes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_machineForCallback = nullptr;
        g_currentSeenInCallback.reset();
        machine.setStateCallback(&recordChange);
        machine.addState(a);
        machine.addState(b);
        a->addTransition(7, b, nullptr);
    }
    void TearDown() override { g_machineForCallback = nullptr; }

    void trigger(std::uint32_t id)
    {
        withinWatchdog([&] { machine.triggerEvent(event(id)); }, "triggerEvent");
    }

    StateMachine machine;
    StatePtr a = std::make_shared<StateBase>();
    StatePtr b = std::make_shared<StateBase>();
};

TEST_F(StateMachineRoutes, RoutedEventMovesAndReportsNewThenPrevious)
{
    trigger(7); // no current state yet: nothing happens
    EXPECT_EQ(machine.currentState(), nullptr);
    EXPECT_TRUE(g_seen.empty());

    machine.setInitialState(a);
    EXPECT_TRUE(g_seen.empty()) << "setInitialState reports nothing";
    trigger(7);
    EXPECT_EQ(machine.currentState(), b);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].first, b);
    EXPECT_EQ(g_seen[0].second, a);
}

TEST_F(StateMachineRoutes, UnroutedRefusedAndVanishedRoutesChangeNothing)
{
    auto c = std::make_shared<StateBase>();
    c->addTransition(1, b, &refuse);
    {
        auto gone = std::make_shared<StateBase>(); // never added: dies at the end of the block
        c->addTransition(2, gone, nullptr);
    }
    machine.addState(c);

    const struct
    {
        StatePtr from;
        std::uint32_t event;
        const char *why;
    } cases[] = {
        {a, 8, "no route for the event"},
        {c, 1, "the action refuses"},
        {c, 2, "the target no longer exists"},
    };
    for (const auto &row : cases) {
        g_seen.clear();
        machine.setInitialState(row.from);
        trigger(row.event);
        EXPECT_EQ(machine.currentState(), row.from) << row.why;
        EXPECT_TRUE(g_seen.empty()) << row.why;
    }
}

TEST_F(StateMachineRoutes, FirstRouteForAnEventStays)
{
    auto c = std::make_shared<StateBase>();
    machine.addState(c);
    a->addTransition(7, c, nullptr);
    machine.setInitialState(a);
    trigger(7);
    EXPECT_EQ(machine.currentState(), b);
}

TEST_F(StateMachineRoutes, AddingAStateTwiceKeepsOneEntry)
{
    auto c = std::make_shared<StateBase>();
    withinWatchdog([&] { machine.addState(c); }, "addState");
    withinWatchdog([&] { machine.addState(c); }, "addState");
    EXPECT_EQ(c.use_count(), 2) << "the test's pointer and one list entry";
}

TEST_F(StateMachineRoutes, CallbackMayReadTheCurrentState)
{
    g_machineForCallback = &machine;
    machine.setInitialState(a);
    trigger(7);
    EXPECT_EQ(g_currentSeenInCallback, b);
}

TEST_F(StateMachineRoutes, CopiesShareStatesButMoveOnTheirOwn)
{
    machine.setInitialState(a);
    StateMachine copy(machine);
    withinWatchdog([&] { copy.triggerEvent(event(7)); }, "triggerEvent on a copy");
    EXPECT_EQ(copy.currentState(), b);
    EXPECT_EQ(machine.currentState(), a);
    EXPECT_EQ(g_seen.size(), 1u) << "the copy keeps the callback";

    StateMachine assigned;
    assigned = machine;
    EXPECT_EQ(assigned.currentState(), a);
}

TEST(StateBase, CopyKeepsRoutesAndStartsUnowned)
{
    auto target = std::make_shared<StateBase>();
    StateBase original;
    original.addTransition(3, target, nullptr);
    StateBase copy(original);
    EXPECT_THROW(copy.triggered(event(3)), std::bad_weak_ptr);
    EXPECT_THROW(original.triggered(event(99)), std::bad_weak_ptr) << "with or without a route";

    auto owned = std::make_shared<StateBase>(original);
    EXPECT_EQ(owned->triggered(event(3)), target);
    *owned = *owned;
    EXPECT_EQ(owned->triggered(event(3)), target);
}

TEST(StateMachineThreads, ConcurrentTriggersAndReadersStayConsistent)
{
    // A ring A -> B -> C -> A on event 1: every trigger moves exactly one step.
    StateMachine machine;
    std::vector<StatePtr> ring{std::make_shared<StateBase>(), std::make_shared<StateBase>(),
                               std::make_shared<StateBase>()};
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i]->addTransition(1, ring[(i + 1) % ring.size()], nullptr);
        machine.addState(ring[i]);
    }
    g_seen.clear();
    g_machineForCallback = nullptr;
    machine.setStateCallback(&recordChange);
    machine.setInitialState(ring[0]);

    constexpr int kTriggerThreads = 8;
    constexpr int kPerThread = 300;
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    withinWatchdog(
        [&] {
            std::vector<std::thread> readers;
            for (int r = 0; r < 3; ++r)
                readers.emplace_back([&] {
                    while (!stop.load()) {
                        EXPECT_NE(machine.currentState(), nullptr);
                        ++reads;
                    }
                });
            std::vector<std::thread> triggers;
            for (int t = 0; t < kTriggerThreads; ++t)
                triggers.emplace_back([&] {
                    for (int i = 0; i < kPerThread; ++i) {
                        machine.triggerEvent(event(1));
                        machine.addState(ring[static_cast<std::size_t>(i) % ring.size()]);
                    }
                });
            for (auto &t : triggers)
                t.join();
            stop = true;
            for (auto &r : readers)
                r.join();
        },
        "concurrent triggers");

    constexpr int kTotal = kTriggerThreads * kPerThread;
    ASSERT_EQ(g_seen.size(), static_cast<std::size_t>(kTotal));
    EXPECT_EQ(machine.currentState(), ring[kTotal % ring.size()]);
    // The reports form one unbroken chain: each starts where the one before ended.
    {
        StatePtr expectedPrevious = ring[0];
        for (const auto &[next, previous] : g_seen) {
            ASSERT_EQ(previous, expectedPrevious);
            expectedPrevious = next;
        }
    }
    EXPECT_GT(reads.load(), 0);
    g_seen.clear();
    const StatePtr last = machine.currentState();
    for (const auto &s : ring)
        EXPECT_EQ(s.use_count(), 2 + (s == last ? 2 : 0)) << "ring, list entry, and for the last: current and local; addState from many threads kept one entry per state";
}

} // namespace
