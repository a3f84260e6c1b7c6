#pragma once

// Events that test threads record, and bounded waits for them: the lock tests wait on a
// condition with a time-out, never sleep.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

class EventLog
{
public:
    void record(const std::string &event)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }

    // True once the event is recorded, false when the time-out passes first.
    bool waitFor(const std::string &event, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, timeout, [&] {
            return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
        });
    }

    std::vector<std::string> events()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

// How long a test lets a blocked thread prove that it stays blocked, and how long it waits
// for one that should go on.
constexpr std::chrono::milliseconds kStaysBlocked{100};
constexpr std::chrono::milliseconds kGoesOn{10000};

} // namespace sdktest
