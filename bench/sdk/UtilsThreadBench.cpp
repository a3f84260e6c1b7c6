// The thread pool beside posting to boost.asio's pool directly, the precise sleep beside a bare
// clock_nanosleep, and the idle task scheduler's processor time beside a bare thread polling
// at the scheduler's rate. Figures are meant from a Release build.
#include "utils/thread/ThreadPool.h"
#include "utils/time/TaskSchedule.h"
#include "utils/time/Timer.h"

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace utils {

// The library start-up's switch of the timer.
struct TimerSwitch
{
    // Benchmarks that use the timer or the scheduler call this before their measured part. It can
    // run several times in one process, once for each sleep length and again for the idle run.
    static SdkError load() { return Timer::load(); }
};

} // namespace utils

namespace {

constexpr int kTasks = 1000000;
constexpr int kSleepRuns = 1000;
constexpr int kIdleSeconds = 10;

// Creating the pool, queuing a million empty tasks and draining them are all timed, so the figure
// is the cost of handing over a task, not of running it.
void BM_ThreadPoolPushTask(benchmark::State &state)
{
    for (auto _ : state) {
        utils::ThreadPool pool;
        for (int i = 0; i < kTasks; ++i)
            pool.pushTask([] {});
        pool.joinAll();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_ThreadPoolPushTask)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AsioThreadPoolPost(benchmark::State &state)
{
    for (auto _ : state) {
        boost::asio::thread_pool pool(std::thread::hardware_concurrency());
        for (int i = 0; i < kTasks; ++i)
            boost::asio::post(pool, [] {});
        // The join waits for every posted task. Without it the pool's destructor would stop the
        // pool and could drop tasks still queued.
        pool.join();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_AsioThreadPoolPost)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

double msOf(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times each of 1,000 calls by itself and sorts the results. The percentiles are plain positions
// in that order: index 500 for p50 and 990 for p99. The list is cleared per iteration, so only the
// last one is reported.
template <typename Sleep>
void sleepPercentiles(benchmark::State &state, Sleep sleep)
{
    const auto ms = static_cast<std::uint32_t>(state.range(0));
    std::vector<double> taken;
    for (auto _ : state) {
        taken.clear();
        for (int i = 0; i < kSleepRuns; ++i) {
            const auto start = std::chrono::steady_clock::now();
            sleep(ms);
            taken.push_back(msOf(std::chrono::steady_clock::now() - start));
        }
    }
    std::sort(taken.begin(), taken.end());
    state.counters["p50_ms"] = taken[taken.size() / 2];
    state.counters["p99_ms"] = taken[taken.size() * 99 / 100];
}

void BM_PreciseSleep(benchmark::State &state)
{
    utils::TimerSwitch::load();
    sleepPercentiles(state, [](std::uint32_t ms) { utils::Timer::sleep(ms); });
}
BENCHMARK(BM_PreciseSleep)->Arg(1)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareClockNanosleep(benchmark::State &state)
{
    sleepPercentiles(state, [](std::uint32_t ms) {
        // tv_nsec must stay below one second, hence the split: 20 ms gives 0 s and 20,000,000 ns,
        // and 1500 ms would give 1 s and 500,000,000 ns.
        const timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
    });
}
BENCHMARK(BM_BareClockNanosleep)->Arg(1)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Adds user and system time over all threads of the process, so work done on a scheduler's own
// thread is included.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

// The processor time of the whole process over the idle period, and its share of one core.
template <typename Idle>
void idleCpu(benchmark::State &state, Idle idle)
{
    double cpuMs = 0;
    for (auto _ : state) {
        const double before = processCpuMs();
        idle();
        cpuMs = processCpuMs() - before;
    }
    state.counters["cpu_ms"] = cpuMs;
    // The share assumes that idle lasts kIdleSeconds: 50 ms of processor time over 10 s is 0.5
    // percent of one core.
    state.counters["core_percent"] = cpuMs / (kIdleSeconds * 1e3) * 100.0;
}

void BM_IdleTaskSchedule(benchmark::State &state)
{
    utils::TimerSwitch::load();
    idleCpu(state, [] {
        // The schedule gets no tasks and lives until the lambda returns, so its start and teardown
        // count along with the idle period.
        utils::TaskSchedule schedule;
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    });
}
BENCHMARK(BM_IdleTaskSchedule)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleBarePolling(benchmark::State &state)
{
    idleCpu(state, [] {
        std::atomic<bool> done{false};
        std::thread poller([&] {
            const timespec oneMs{0, 1000000L};
            // Relaxed order is enough, as the flag guards no other data and the join does the
            // synchronizing. The poller notices the flag after its current sleep of about 1 ms.
            while (!done.load(std::memory_order_relaxed))
                clock_nanosleep(CLOCK_MONOTONIC, 0, &oneMs, nullptr);
        });
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        done = true;
        poller.join();
    });
}
// A single iteration is fixed because each one lasts the full idle period.
BENCHMARK(BM_IdleBarePolling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
