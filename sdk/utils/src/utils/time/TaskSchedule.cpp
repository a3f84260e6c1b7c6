/*
 * Runs callables at wall-clock seconds, once or as a repeating series. The add calls store a
 * TaskEntry under an ID taken from a fixed queue of free ones; one thread walks the table about
 * once a second, posts due entries to the pool and drops expired ones. A dropped or removed entry
 * gives its ID back for reuse. The table is guarded by m_lock, while the ID queue is lock-free and
 * is used without it in add. load has to come before instance, which returns null until then.
 */
#include "utils/time/TaskSchedule.h"

#include "utils/log/UtilsLog.h"
#include "utils/platform/SchedulerClock.h"
#include "utils/thread/SharedMutex.h"
#include "utils/thread/Thread.h"
#include "utils/thread/ThreadPool.h"

#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <map>

namespace utils {

namespace {

constexpr std::uint64_t kMaxTaskCount = 128;
constexpr std::int64_t kTickNanoseconds = 1000000000;
constexpr std::uint32_t kPollMs = 1;

// Upgrade ownership of the table for a walk or a lookup, turned exclusive for each removal
// and back; released on every way out, a stop point's unwinding included.
class UpgradeOwnership
{
public:
    explicit UpgradeOwnership(SharedMutex &lock)
        : m_lock(lock)
    {
        m_lock.lockUpgrade();
    }
    ~UpgradeOwnership()
    {
        if (m_exclusive)
            m_lock.unlock();
        else
            m_lock.unlockUpgrade();
    }
    UpgradeOwnership(const UpgradeOwnership &) = delete;
    UpgradeOwnership &operator=(const UpgradeOwnership &) = delete;

    void makeExclusive()
    {
        m_lock.unlockUpgradeAndLock();
        m_exclusive = true;
    }
    void makeUpgrade()
    {
        m_lock.unlockAndLockUpgrade();
        m_exclusive = false;
    }

private:
    SharedMutex &m_lock;
    bool m_exclusive = false;
};

class ExclusiveOwnership
{
public:
    explicit ExclusiveOwnership(SharedMutex &lock)
        : m_lock(lock)
    {
        m_lock.lock();
    }
    ~ExclusiveOwnership() { m_lock.unlock(); }
    ExclusiveOwnership(const ExclusiveOwnership &) = delete;
    ExclusiveOwnership &operator=(const ExclusiveOwnership &) = delete;

private:
    SharedMutex &m_lock;
};

std::atomic<TaskSchedule *> g_instance{nullptr};

} // namespace

struct TaskEntry
{
    TaskSchedule::Task function;
    std::int64_t nextRun = 0;
    std::int64_t period = 0;
    std::int64_t expiry = TaskSchedule::neverExpire;
};

class TaskScheduleImpl : public Thread
{
public:
    TaskScheduleImpl()
        : m_pool(Thread::hardwareConcurrency())
    {
        // The queue doubles as the task limit: once 128 entries hold all the IDs, the next add
        // finds it empty and fails.
        for (std::uint64_t id = 1; id <= kMaxTaskCount; ++id)
            m_freeIds.push(id);
        start();
    }

    // The thread uses every member: it is stopped and joined before any of them goes, and
    // the posted tasks finish before the pool does. The members then go in reverse order of
    // declaration: the free IDs, the lock, the pool, the table.
    ~TaskScheduleImpl() override
    {
        stopAndJoin();
        m_pool.waitAll();
        std::uint64_t id = 0;
        while (m_freeIds.pop(id)) {
        }
    }

    std::uint64_t add(TaskEntry &&entry)
    {
        std::uint64_t id = 0;
        if (!m_freeIds.pop(id)) {
            UTILS_LOG(LogLevel::Error, "max task count exceed, only %llu tasks supportted.",
                      static_cast<unsigned long long>(kMaxTaskCount));
            return TaskSchedule::invalidTaskID;
        }
        ExclusiveOwnership exclusive(m_lock);
        m_tasks.emplace(id, std::move(entry));
        return id;
    }

    bool remove(std::uint64_t id)
    {
        UpgradeOwnership ownership(m_lock);
        const auto it = m_tasks.find(id);
        if (it == m_tasks.end())
            return false;
        ownership.makeExclusive();
        m_tasks.erase(it);
        // Given back only after the erase: if the table still held this ID, emplace in add would
        // keep the old entry and drop the new one.
        m_freeIds.push(id);
        return true;
    }

protected:
    void run() override
    {
        LoggerGuard guard(LogLevel::Debug, kUtilsLogModule, "run", __FILE__, __LINE__);
        UTILS_LOG(LogLevel::Debug, "TaskSchedule service start...");
        // Deadlines advance in fixed steps, so late wake-ups do not add up. After a slow tick the
        // missed ones follow at once: if the first takes 2.5 s, the next two run back to back at
        // 2.5 s and the one after at 3 s.
        std::int64_t next = platform::schedulerMonotonicNanoseconds() + kTickNanoseconds;
        while (!Thread::shouldStop()) {
            tick();
            while (!Thread::shouldStop() && platform::schedulerMonotonicNanoseconds() < next)
                Thread::sleep(kPollMs);
            next += kTickNanoseconds;
        }
    }

private:
    void tick()
    {
        const std::int64_t now = platform::schedulerWallSeconds();
        UpgradeOwnership ownership(m_lock);
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            // The stop point comes before the guard, so a stop can unwind the walk only between
            // entries, never between an erase and the return of its ID.
            Thread::setStopPoint();
            UnstoppableGuard unstoppable;
            TaskEntry &entry = it->second;
            if (entry.nextRun <= now) {
                // Moves one period per tick, so a late entry catches up tick by tick: with nextRun
                // 100, period 10 and now 125 it is posted on three ticks running, until nextRun is
                // 130.
                entry.nextRun += entry.period;
                // An lvalue picks the overload that posts a copy, so the entry can be erased while
                // its task is queued or running; removal does not cancel a run already posted.
                m_pool.pushTask(entry.function);
            }
            // Checked after the posting, so an entry both due and expiring runs one last time. An
            // expiry of 0 or below never matches.
            if (entry.expiry > 0 && entry.expiry <= now) {
                const std::uint64_t id = it->first;
                ownership.makeExclusive();
                it = m_tasks.erase(it);
                ownership.makeUpgrade();
                m_freeIds.push(id);
                continue;
            }
            ++it;
        }
    }

    std::map<std::uint64_t, TaskEntry> m_tasks;
    ThreadPool m_pool;
    SharedMutex m_lock;
    // boost's fixed-size queue keeps one of its nodes for itself.
    boost::lockfree::queue<std::uint64_t, boost::lockfree::capacity<kMaxTaskCount + 1>> m_freeIds;
};

SdkError TaskSchedule::load()
{
    if (g_instance.load() == nullptr)
        g_instance.store(new TaskSchedule);
    return SdkError::Success;
}

void TaskSchedule::unload()
{
    delete g_instance.exchange(nullptr);
    UTILS_LOG(LogLevel::Debug, "TaskSchedule unloaded.");
}

TaskSchedule *TaskSchedule::instance()
{
    TaskSchedule *schedule = g_instance.load();
    if (schedule == nullptr)
        UTILS_LOG(LogLevel::Error, "please call TaskSchedule::load first!");
    return schedule;
}

TaskSchedule::TaskSchedule()
    : m_impl(std::make_unique<TaskScheduleImpl>())
{
}

TaskSchedule::~TaskSchedule()
{
    // The destructor of TaskScheduleImpl stops the thread again, so stopAndJoin has to accept a
    // second call.
    m_impl->stopAndJoin();
}

std::uint64_t TaskSchedule::addSingleShotTask(std::int64_t start, Task &&function)
{
    TaskEntry entry;
    entry.function = std::move(function);
    entry.nextRun = start;
    entry.period = 0;
    // Its start is its expiry, so the tick that posts it drops it; a start before the time
    // base's first second still expires.
    entry.expiry = start > 0 ? start : 1;
    return m_impl->add(std::move(entry));
}

std::uint64_t TaskSchedule::addPeriodicTask(std::int64_t start, std::int64_t period, Task &&function,
                                            std::int64_t expiry)
{
    // A period of 0 would divide by zero below, and nextRun would never move on.
    if (period <= 0) {
        UTILS_LOG(LogLevel::Error, "a periodic task needs a period above 0 s, not %lld.",
                  static_cast<long long>(period));
        return invalidTaskID;
    }
    const std::int64_t now = platform::schedulerWallSeconds();
    if (start < now) {
        // The first point of the series at or after now, without walking there period by
        // period.
        const std::int64_t steps = (now - start + period - 1) / period;
        // For start 100, period 10 and now 125, steps is 34 / 10 = 3 and the start becomes 130; at
        // now 120 it is 29 / 10 = 2, giving 120, which is already due.
        start += steps * period;
    }
    TaskEntry entry;
    entry.function = std::move(function);
    entry.nextRun = start;
    entry.period = period;
    entry.expiry = expiry;
    return m_impl->add(std::move(entry));
}

bool TaskSchedule::removeTask(std::uint64_t id)
{
    return m_impl->remove(id);
}

} // namespace utils
