#pragma once

// The last system error and the byte counters every I/O object of the library carries, and the
// counters on their own.

#include "utils_export.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace utils {

UTILS_EXPORT std::string formatSystemError(int code);

struct IoCounters
{
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> received{0};
};

class NonCopyable
{
public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;

protected:
    NonCopyable() = default;
    NonCopyable(NonCopyable &&) noexcept = default;
    NonCopyable &operator=(NonCopyable &&) noexcept = default;
    ~NonCopyable() = default;
};

// A moved-from record has no counters and may only be destroyed or assigned to.
class IoStatistics
{
public:
    IoStatistics()
        : m_counters(std::make_unique<IoCounters>())
    {
    }
    IoStatistics(const IoStatistics &other)
        : m_counters(std::make_unique<IoCounters>())
    {
        copyFrom(other);
    }
    IoStatistics(IoStatistics &&other) noexcept = default;
    IoStatistics &operator=(const IoStatistics &other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    IoStatistics &operator=(IoStatistics &&other) noexcept = default;

    void addSendBytesCount(std::uint64_t n) { m_counters->sent.fetch_add(n); }
    void addRecvBytesCount(std::uint64_t n) { m_counters->received.fetch_add(n); }
    void getStatistics(std::uint64_t &sent, std::uint64_t &received) const
    {
        sent = m_counters->sent.load();
        received = m_counters->received.load();
    }
    void resetStatistics()
    {
        m_counters->sent.store(0);
        m_counters->received.store(0);
    }
    void swap(IoStatistics &other) noexcept { m_counters.swap(other.m_counters); }

private:
    void copyFrom(const IoStatistics &other)
    {
        m_counters->sent.store(other.m_counters->sent.load());
        m_counters->received.store(other.m_counters->received.load());
    }

    std::unique_ptr<IoCounters> m_counters;
};

inline void swap(IoStatistics &a, IoStatistics &b) noexcept
{
    a.swap(b);
}

template <typename T>
class IoBase
{
public:
    IoBase(const IoBase &) = delete;
    IoBase &operator=(const IoBase &) = delete;

    void getStatistics(std::uint64_t &sent, std::uint64_t &received) const
    {
        sent = m_counters->sent.load();
        received = m_counters->received.load();
    }
    void resetStatistics()
    {
        m_counters->sent.store(0);
        m_counters->received.store(0);
    }

    // The text of the recorded error; the record is cleared, so a second call describes 0.
    std::string getLastErr() const
    {
        const int code = m_lastError;
        m_lastError = 0;
        return formatSystemError(code);
    }

    void swap(IoBase &other) noexcept
    {
        std::swap(m_lastError, other.m_lastError);
        std::swap(m_handle, other.m_handle);
        m_counters.swap(other.m_counters);
    }

    void setNativeSocket(T handle) { m_handle = handle; }
    T nativeSocket() const { return m_handle; }

protected:
    IoBase()
        : m_counters(std::make_unique<IoCounters>())
    {
    }
    explicit IoBase(T handle)
        : m_handle(handle)
        , m_counters(std::make_unique<IoCounters>())
    {
    }
    IoBase(IoBase &&other) noexcept
        : m_lastError(std::exchange(other.m_lastError, 0))
        , m_handle(std::exchange(other.m_handle, T{}))
        , m_counters(std::move(other.m_counters))
    {
    }
    IoBase &operator=(IoBase &&other) noexcept
    {
        if (this != &other) {
            m_lastError = other.m_lastError;
            m_handle = other.m_handle;
            m_counters = std::move(other.m_counters);
        }
        return *this;
    }
    ~IoBase() = default;

    void setLastErr(int code) const { m_lastError = code; }
    int lastErrorCode() const { return m_lastError; }
    void addSent(std::uint64_t n) const { m_counters->sent.fetch_add(n); }
    void addReceived(std::uint64_t n) const { m_counters->received.fetch_add(n); }

private:
    mutable int m_lastError = 0;
    T m_handle{};
    std::unique_ptr<IoCounters> m_counters;
};

} // namespace utils
