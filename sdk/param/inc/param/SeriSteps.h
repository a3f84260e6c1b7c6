#pragma once

// The load and save steps every parameter record is made of. A step is one key, one nested
// record or one fixed array; when it fails, the process-wide error handler decides: Abort ends
// the operation with the step's code (the steps before it keep what they changed), any other
// answer leaves the field as it was and goes on. A record chains its steps in field order:
//
//     return SeriLoadSteps(obj).value("power", power).text("name", name).record("io", io).result();
//
// Nothing here logs: the handler hears every failure.

#include "param_export.h"

#include "param/SeriArray.h"
#include "param/SeriObject.h"

#include "utils/ErrorHandle.h"
#include "utils/StringHelpers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

// The handler's answer to a failed step. With no handler installed yet (before utils::load)
// the answer is Abort, as the default handler would give.
PARAM_EXPORT utils::ErrorResponseType askErrorHandler(SdkError code);

namespace seri {

template <typename T>
struct StoredAs
{
    using type = T;
};
template <typename T>
    requires std::is_enum_v<T>
struct StoredAs<T>
{
    using type = std::underlying_type_t<T>;
};

// Elements 0 .. min(n, length) - 1 of the array under key, in order, stopping at the first
// element that does not read; elements past the JSON array keep their values.
template <typename T>
SdkError loadFixedArray(const SeriObject &obj, const char *key, T *field, std::size_t n)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray(key, array);
    if (code != SdkError::Success)
        return code;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, array.size()));
    for (std::size_t i = 0; i < count; ++i) {
        code = array.get(i, field[i]);
        if (code != SdkError::Success)
            return code;
    }
    return SdkError::Success;
}

template <typename T>
SdkError saveFixedArray(SeriObject &obj, const char *key, const T *field, std::size_t n)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SdkError code = array.add(field[i]);
        if (code != SdkError::Success)
            return code;
    }
    return obj.setSeriArray(key, std::move(array));
}

} // namespace seri

class SeriLoadSteps
{
public:
    explicit SeriLoadSteps(const SeriObject &obj) : m_obj(obj) {}

    // A scalar, text or enumeration field, read strictly: the field changes only when the
    // value has a kind and range the field's type can hold exactly.
    template <typename T>
    SeriLoadSteps &value(const char *key, T &field)
    {
        if (m_stopped)
            return *this;
        using Stored = typename seri::StoredAs<T>::type;
        if constexpr (std::is_same_v<Stored, T>) {
            return step(m_obj.get(key, field));
        } else {
            Stored stored = static_cast<Stored>(field);
            const SdkError code = m_obj.get(key, stored);
            if (code == SdkError::Success)
                field = static_cast<T>(stored);
            return step(code);
        }
    }

    // A text of N bytes: at most N - 1 characters, always terminated.
    template <std::size_t N>
    SeriLoadSteps &text(const char *key, char (&field)[N])
    {
        static_assert(N > 0);
        if (m_stopped)
            return *this;
        std::string stored;
        const SdkError code = m_obj.get(key, stored);
        if (code == SdkError::Success)
            utils::strncpy(field, N, stored.c_str(), N - 1);
        return step(code);
    }

    template <typename T, std::size_t N>
    SeriLoadSteps &array(const char *key, T (&field)[N])
    {
        if (m_stopped)
            return *this;
        return step(seri::loadFixedArray(m_obj, key, field, N));
    }

    template <typename T, std::size_t N>
    SeriLoadSteps &array(const char *key, std::array<T, N> &field)
    {
        if (m_stopped)
            return *this;
        return step(seri::loadFixedArray(m_obj, key, field.data(), N));
    }

    // A nested record: its own load runs on a view of the object under key, which gets this
    // object's header. A failure inside is asked about there and once more here.
    template <typename Record>
    SeriLoadSteps &record(const char *key, Record &child)
    {
        if (m_stopped)
            return *this;
        SeriObject view(utils::JsonLoad::instance);
        SdkError code = m_obj.getSeriObject(key, view);
        if (code == SdkError::Success)
            code = child.load(view);
        return step(code);
    }

    // A record behind a base pointer: a null pointer loads nothing and the step passes.
    template <typename Record>
    SeriLoadSteps &recordPtr(const char *key, Record *child)
    {
        if (m_stopped || child == nullptr)
            return *this;
        return record(key, *child);
    }

    // A step the record runs itself, such as a member with a load of its own form; skipped
    // once the operation has stopped.
    template <typename Step>
        requires std::is_invocable_r_v<SdkError, Step>
    SeriLoadSteps &run(Step &&runStep)
    {
        if (m_stopped)
            return *this;
        return step(std::forward<Step>(runStep)());
    }

    SeriLoadSteps &step(SdkError code)
    {
        if (m_stopped || code == SdkError::Success)
            return *this;
        m_failed = true;
        if (askErrorHandler(code) == utils::ErrorResponseType::Abort) {
            m_stopped = true;
            m_result = code;
        }
        return *this;
    }

    // The code of the step that stopped the operation, else Success.
    SdkError result() const { return m_result; }
    // Whether any step failed, stopped or not.
    bool failed() const { return m_failed; }

private:
    const SeriObject &m_obj;
    SdkError m_result = SdkError::Success;
    bool m_stopped = false;
    bool m_failed = false;
};

class SeriSaveSteps
{
public:
    explicit SeriSaveSteps(SeriObject &obj) : m_obj(obj) {}

    template <typename T>
    SeriSaveSteps &value(const char *key, const T &field)
    {
        if (m_stopped)
            return *this;
        if constexpr (std::is_enum_v<T>)
            return step(m_obj.set(key, static_cast<typename seri::StoredAs<T>::type>(field)));
        else
            return step(m_obj.set(key, field));
    }

    // A text of N bytes, written up to its terminating zero.
    template <std::size_t N>
    SeriSaveSteps &text(const char *key, const char (&field)[N])
    {
        if (m_stopped)
            return *this;
        const std::size_t length = ::strnlen(field, N);
        return step(m_obj.set(key, std::string(field, length)));
    }

    template <typename T, std::size_t N>
    SeriSaveSteps &array(const char *key, const T (&field)[N])
    {
        if (m_stopped)
            return *this;
        return step(seri::saveFixedArray(m_obj, key, field, N));
    }

    template <typename T, std::size_t N>
    SeriSaveSteps &array(const char *key, const std::array<T, N> &field)
    {
        if (m_stopped)
            return *this;
        return step(seri::saveFixedArray(m_obj, key, field.data(), N));
    }

    // A nested record saved into a new object, which is stored under key only when the save
    // passed.
    template <typename Record>
    SeriSaveSteps &record(const char *key, const Record &child)
    {
        if (m_stopped)
            return *this;
        SeriObject saved(utils::JsonSave::instance);
        SdkError code = child.save(saved);
        if (code == SdkError::Success)
            code = m_obj.setSeriObject(key, std::move(saved));
        return step(code);
    }

    // A null base pointer stores an empty object.
    template <typename Record>
    SeriSaveSteps &recordPtr(const char *key, const Record *child)
    {
        if (m_stopped)
            return *this;
        if (child == nullptr)
            return step(m_obj.setSeriObject(key, SeriObject(utils::JsonSave::instance)));
        return record(key, *child);
    }

    template <typename Step>
        requires std::is_invocable_r_v<SdkError, Step>
    SeriSaveSteps &run(Step &&runStep)
    {
        if (m_stopped)
            return *this;
        return step(std::forward<Step>(runStep)());
    }

    SeriSaveSteps &step(SdkError code)
    {
        if (m_stopped || code == SdkError::Success)
            return *this;
        if (askErrorHandler(code) == utils::ErrorResponseType::Abort) {
            m_stopped = true;
            m_result = code;
        }
        return *this;
    }

    SdkError result() const { return m_result; }

private:
    SeriObject &m_obj;
    SdkError m_result = SdkError::Success;
    bool m_stopped = false;
};
