#pragma once

// PointerGuard owns a newly created object and its deleter until the object is handed over:
// the opening code of a class builds its private record under a guard, and releases it to
// the owning pointer once every step has succeeded. A guard destroyed still holding the
// object runs the deleter on it, once.

#include <cassert>
#include <functional>
#include <utility>

namespace utils {

template <typename T>
class PointerGuard
{
public:
    using Deleter = std::function<void(T *)>;

    PointerGuard() = default;
    PointerGuard(T *pointer, Deleter deleter) : m_pointer(pointer), m_deleter(std::move(deleter)) {}

    PointerGuard(const PointerGuard &) = delete;
    PointerGuard &operator=(const PointerGuard &) = delete;

    PointerGuard(PointerGuard &&other) noexcept
        : m_pointer(std::exchange(other.m_pointer, nullptr)), m_deleter(std::move(other.m_deleter))
    {
        other.m_deleter = nullptr;
    }

    PointerGuard &operator=(PointerGuard &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
            m_deleter = std::move(other.m_deleter);
            other.m_deleter = nullptr;
        }
        return *this;
    }

    ~PointerGuard() { reset(); }

    // Hands the object to the caller; the guard then deletes nothing.
    T *release() { return std::exchange(m_pointer, nullptr); }

    T *get() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    T *operator->() const
    {
        assert(nullptr != m_pointer);
        return m_pointer;
    }

    T &operator*() const
    {
        assert(nullptr != m_pointer);
        return *m_pointer;
    }

private:
    void reset()
    {
        if (m_pointer && m_deleter)
            m_deleter(m_pointer);
        m_deleter = nullptr;
        m_pointer = nullptr;
    }

    T *m_pointer = nullptr;
    Deleter m_deleter;
};

} // namespace utils
