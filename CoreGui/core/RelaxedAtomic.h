#pragma once
// A value one thread writes and another reads, where only the latest value matters: every
// access is a relaxed atomic load or store. Unlike std::atomic it can be copied, so a record
// holding one keeps its ordinary copy semantics.

#include <atomic>

template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic(T value = T()) : m_value(value) {}
    RelaxedAtomic(const RelaxedAtomic &other) : m_value(other.load()) {}
    RelaxedAtomic &operator=(const RelaxedAtomic &other)
    {
        store(other.load());
        return *this;
    }
    RelaxedAtomic &operator=(T value)
    {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
