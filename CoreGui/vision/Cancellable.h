#pragma once
// The shared flag by which the owner of a task queue tells the jobs it has queued that their
// results are no longer wanted. Copies share one flag; set on the owner's thread, read on both.

#include <atomic>
#include <memory>

struct Cancellation
{
    std::atomic<bool> cancelled{false};
};

class Cancellable
{
public:
    Cancellable() : m_flag(std::make_shared<Cancellation>()) {}
    // A handle without a flag (for instance one moved from) counts as cancelled.
    explicit Cancellable(std::nullptr_t) {}

    void cancel()
    {
        if (m_flag)
            m_flag->cancelled.store(true);
    }
    bool isCancelled() const { return !m_flag || m_flag->cancelled.load(); }

private:
    std::shared_ptr<Cancellation> m_flag;
};
